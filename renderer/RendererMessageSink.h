#pragma once
// Where the renderer's messages go. The core routines that tell the user something in the
// player (a missing picture, a failed save, a theme frame that does not load) stay silent in
// the renderer; the one plain message the renderer shows (an archive file that cannot be
// opened) is passed on, under the renderer's own title.

#include "core/util/language/MessageBox.h"

// The renderer's title: the caption of its plain message.
inline constexpr const char* KRendererTitle = "Frame Feeder";

class TRendererMessageSink : public IMessageSink {
  public:
    // Plain messages go to target, or to standard error without one (not owned).
    explicit TRendererMessageSink(IMessageSink* target = nullptr) : FTarget(target) {}

    // A box with an icon or buttons is dropped with the answer No; a plain one (no flags) is
    // passed on with the caption KRendererTitle.
    int Show(const std::string& caption, const std::string& text, int flags) override;

  private:
    IMessageSink* FTarget;
};
