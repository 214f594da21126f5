/*
 * Keeps the progress dialog's state without a window. SetSettingsDlg resets it for a load, Show
 * disables the parent and Hide enables it again, and a cancel click or a close by the frame sets
 * the stop flag that Stop reports.
 */
#include "core/model/ProgressDialog.h"

void THeadlessProgressForm::SetSettingsDlg(IProgressParent* parent, bool showStopButton) {
    FStop = false;
    if (parent)
        FParentForm = parent;
    FCancelEnabled = FCancelVisible = showStopButton;
    FClientHeight = showStopButton ? 120 : 90;
    FPosition = 0;
}

void THeadlessProgressForm::Show() {
    FVisible = true;
    FormActivate();
}

void THeadlessProgressForm::Hide() {
    // A second Hide does nothing, so the parent is enabled only by the first one.
    if (!FVisible)
        return;
    FVisible = false;
    FormHide();
}

void THeadlessProgressForm::FormActivate() {
    if (FParentForm)
        FParentForm->SetEnabled(false);
    FStop = false;
}

void THeadlessProgressForm::FormHide() {
    if (FParentForm)
        FParentForm->SetEnabled(true);
}

void THeadlessProgressForm::CancelBtnClick() {
    FCancelEnabled = false;
    FStop = true;
}

bool THeadlessProgressForm::FormCloseQuery() {
    if (FCancelEnabled)
        CancelBtnClick();
    return FCancelEnabled;
}
