#pragma once
// Where the programs' message boxes go. The desktop box is a sink installed by the player's
// windowing; until one is installed, messages go to standard error. Tests install a recording
// sink. Sinks are called on the GUI thread.

#include <string>
#include <vector>

// Message box flags as the callers pass them.
enum : int {
    mbYesNo = 4,
    mbIconError = 16,
    mbIconQuestion = 32,
    mbIconWarning = 48,
    mbIconInformation = 64,
};
// Results.
enum : int { idOk = 1, idYes = 6, idNo = 7 };

class IMessageSink {
  public:
    virtual ~IMessageSink() = default;
    // Shows a box and returns the button the user chose.
    virtual int Show(const std::string& caption, const std::string& text, int flags) = 0;
};

// Installs a sink (not owned; none restores the standard-error sink).
void SetMessageSink(IMessageSink* sink);
// The caption that boxes take: the caption of the active form, set by whoever shows forms.
void SetActiveFormCaption(const std::string& caption);

// A box with the active form's caption and the given flags; returns the chosen button.
int ShowMessageBox(const std::string& text, int flags);
// A plain box: no icon, the program's title as caption.
void ShowPlainMessage(const std::string& text);

// Keeps every message; answers with a preset button.
class TRecordingSink : public IMessageSink {
  public:
    struct TMessage {
        std::string Caption;
        std::string Text;
        int Flags;
    };
    explicit TRecordingSink(int answer = idOk) : FAnswer(answer) {}
    int Show(const std::string& caption, const std::string& text, int flags) override {
        Messages.push_back({caption, text, flags});
        return FAnswer;
    }
    std::vector<TMessage> Messages;

  private:
    int FAnswer;
};

// Installs a sink for the lifetime of the object, then restores the previous one.
class TScopedMessageSink {
  public:
    explicit TScopedMessageSink(IMessageSink& sink);
    ~TScopedMessageSink();
    TScopedMessageSink(const TScopedMessageSink&) = delete;
    TScopedMessageSink& operator=(const TScopedMessageSink&) = delete;

  private:
    IMessageSink* FPrevious;
};
