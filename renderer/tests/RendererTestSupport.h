#pragma once
// Shared pieces of the renderer's tests: project texts, a composition whose pictures tell which
// slide and layer they show, and waiting for a process to end.

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "core/model/ShowBuilder.h"
#include "core/model/SlideShow.h"
#include "core/util/text/Strings.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/win/ProcessDescriptor.h"
#include "renderer/ModelSlideComposer.h"
#include "renderer/protocol/RendererProtocol.h"
#include "tests/TestSupport.h"

// A failure a test composition throws; its class name travels in REPLY_ERROR.
class ETestCompositionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

namespace rendertest {

// The project text of a show of count empty slides.
inline std::string ProjectText(int count, TEventEndShow end = eesReplay) {
    TSlideShow show;
    show.EventEndShow = end;
    for (int i = 0; i < count; ++i)
        show.AddSlide(std::make_unique<TSlide>(&show), false);
    return show.SaveToText("", smxFileProject);
}

// Files a test container holds besides the project and the renderer program: the stored name
// and the content. The first comes at entry 3.
using TExtraFiles = std::vector<std::pair<std::string, std::string>>;

// Builds folder/name.show with the project (as UTF-16LE with a byte-order mark), the renderer
// program and the extra files; returns its path.
inline std::string BuildContainer(const TTestFolder& folder, const std::string& name,
                                  const std::string& projectText, const std::string& renderer,
                                  const TExtraFiles& extra = {}) {
    std::vector<uint8_t> project = {0xFF, 0xFE};
    for (const char16_t unit : Utf8ToUtf16(projectText))
        project.insert(project.end(), {uint8_t(unit), uint8_t(unit >> 8)});
    TShowOptions options;
    options.OutPath = folder.Path() + name + ".show";
    options.PlayerPath = folder.Write(name + "/player", "PLAYER");
    options.RendererPath = renderer;
    options.ProjectPath = folder.Write(name + "/project.xml", project);
    for (std::size_t i = 0; i < extra.size(); ++i)
        options.Extra.push_back(
            {extra[i].first, folder.Write(name + "/extra" + std::to_string(i), extra[i].second)});
    if (const TStatus built = BuildShow(options); !built)
        throw std::runtime_error(built.Error());
    return options.OutPath;
}

// Colours that name what a test picture shows: the slide in the red byte, then for a layer
// picture the layer and the resize flag, for a flat one the preview and theme flags.
constexpr TColor32 LayerColor(int slide, int layer, bool resize) {
    return 0xFF000000u | TColor32(slide & 0xFF) << 16 | TColor32(layer) << 8 | (resize ? 1 : 0);
}
constexpr TColor32 FlatColor(int slide, bool preview, bool drawTheme) {
    return 0xFF000000u | TColor32(slide & 0xFF) << 16 | (preview ? 0x100 : 0) | (drawTheme ? 1 : 0);
}
constexpr int SlideOf(TColor32 color) {
    return int(color >> 16 & 0xFF);
}

// The layer the test composition leaves empty, as a photo without effects would.
constexpr int KEmptyLayer = 2;

inline TBitmap32 Filled(int width, int height, TColor32 color) {
    TBitmap32 picture;
    if (picture.SetSize(width, height))
        picture.Clear(color);
    return picture;
}

// Draws every flat slide in one colour through the model's drawer hook, for the scope.
class TScopedTestDrawer {
  public:
    TScopedTestDrawer() {
        SetSlideDrawer([](TBitmap32& bitmap, const TSlideShow&, const TSlide* slide, int w, int h,
                          bool preview, bool drawTheme) {
            bitmap = Filled(w, h, FlatColor(slide ? slide->IndexSlide() : -1, preview, drawTheme));
            return true;
        });
    }
    ~TScopedTestDrawer() { SetSlideDrawer({}); }
    TScopedTestDrawer(const TScopedTestDrawer&) = delete;
    TScopedTestDrawer& operator=(const TScopedTestDrawer&) = delete;
};

// Flat slides through the model (and the drawer above); layers in their colours, the empty
// layer left empty. OnCompose runs before each composition with the slide index.
class TTestComposer : public TModelSlideComposer {
  public:
    TLayerPictures ComposeLayers(TSlideShow&, int slideIndex, bool resize, int width, int height,
                                 TIOParamsVals&) override {
        Composed(slideIndex);
        TLayerPictures layers;
        for (int layer = 0; layer < KLayerPictureCount; ++layer)
            if (layer != KEmptyLayer)
                layers[layer] = Filled(width, height, LayerColor(slideIndex, layer, resize));
        return layers;
    }
    TBitmap32 ComposeFlat(TSlideShow& show, int slideIndex, int width, int height) override {
        Composed(slideIndex);
        return TModelSlideComposer::ComposeFlat(show, slideIndex, width, height);
    }

    int Compositions = 0;
    std::function<void(int slide)> OnCompose;

  private:
    void Composed(int slide) {
        ++Compositions;
        if (OnCompose)
            OnCompose(slide);
    }
};

// Waits until the process (not necessarily a child) has ended; false after the timeout.
inline bool WaitForExit(pid_t pid, std::chrono::milliseconds timeout) {
    const int fd = OpenProcessDescriptor(pid);
    if (fd < 0)
        return errno == ESRCH;
    pollfd ready{fd, POLLIN, 0};
    const bool ended = ::poll(&ready, 1, int(timeout.count())) == 1;
    ::close(fd);
    return ended;
}

} // namespace rendertest
