/*
 * Every message box goes through one process-wide sink pointer, which starts at the standard-error
 * sink. SetMessageSink swaps the pointer, and passing null restores that default. ShowMessageBox
 * adds the caption last given to SetActiveFormCaption, and TScopedMessageSink saves and restores
 * the pointer around a scope.
 */
#include "core/util/language/MessageBox.h"

#include <cstdio>

namespace {

class TStderrSink : public IMessageSink {
  public:
    int Show(const std::string& caption, const std::string& text, int flags) override {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return (flags & mbYesNo) ? idNo : idOk;
    }
};

TStderrSink StderrSink;
IMessageSink* CurrentSink = &StderrSink;
std::string ActiveCaption = "reelrunner";

} // namespace

void SetMessageSink(IMessageSink* sink) {
    CurrentSink = sink ? sink : &StderrSink;
}

void SetActiveFormCaption(const std::string& caption) {
    ActiveCaption = caption;
}

int ShowMessageBox(const std::string& text, int flags) {
    return CurrentSink->Show(ActiveCaption, text, flags);
}

void ShowPlainMessage(const std::string& text) {
    CurrentSink->Show("reelrunner", text, 0);
}

// FPrevious is taken before the new sink goes in, so nested scopes restore in reverse order of
// creation.
TScopedMessageSink::TScopedMessageSink(IMessageSink& sink) : FPrevious(CurrentSink) {
    SetMessageSink(&sink);
}

TScopedMessageSink::~TScopedMessageSink() {
    SetMessageSink(FPrevious);
}
