#pragma once
// The progress dialog a show can report to while it loads a project: a bar and a cancel button
// in a small dialog ("Загрузка...", "Пожалуйста подождите...", "Отмена"). The players never
// set one; THeadlessProgressForm carries the dialog's behaviour without a window, and a desktop
// form draws the same state.
//
// The show calls it on the GUI thread only, from inside a load; a dialog must not start another
// load of the same show from these calls (the show refuses one).

#include <string>

// The window a dialog disables while it is active.
class IProgressParent {
  public:
    virtual ~IProgressParent() = default;
    virtual void SetEnabled(bool enabled) = 0;
};

class TProgressForm {
  public:
    virtual ~TProgressForm() = default;

    // Clears the stop flag, remembers the parent when one is given, enables and shows the
    // cancel button exactly when showStopButton is set and puts the bar at 0.
    virtual void SetSettingsDlg(IProgressParent* parent, bool showStopButton) = 0;
    virtual void SetPosition(int percent) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // The user asked to cancel.
    virtual bool Stop() const = 0;
    virtual void SetStop(bool stop) = 0;
};

class THeadlessProgressForm final : public TProgressForm {
  public:
    void SetSettingsDlg(IProgressParent* parent, bool showStopButton) override;
    void SetPosition(int percent) override { FPosition = percent; }
    // Showing activates the dialog (FormActivate), hiding runs FormHide.
    void Show() override;
    void Hide() override;
    bool Stop() const override { return FStop; }
    void SetStop(bool stop) override { FStop = stop; }

    // Disables the parent, when there is one, and clears the stop flag.
    void FormActivate();
    // Enables the parent again, when there is one.
    void FormHide();
    // Disables the cancel button and sets the stop flag.
    void CancelBtnClick();
    // Closing by the window frame: an enabled cancel button is clicked; the dialog may close
    // only when the button is still enabled afterwards, so closing only cancels the load.
    bool FormCloseQuery();

    bool Visible() const { return FVisible; }
    int Position() const { return FPosition; }
    bool CancelEnabled() const { return FCancelEnabled; }
    bool CancelVisible() const { return FCancelVisible; }
    int ClientHeight() const { return FClientHeight; } // 120 with the cancel button, 90 without
    IProgressParent* ParentForm() const { return FParentForm; }

  private:
    IProgressParent* FParentForm = nullptr; // not owned
    bool FStop = false;
    bool FVisible = false;
    bool FCancelEnabled = false;
    bool FCancelVisible = true;
    int FPosition = 0;
    int FClientHeight = 118;
};
