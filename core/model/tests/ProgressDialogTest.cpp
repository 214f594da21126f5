/*
 * Checks THeadlessProgressForm against a TParent that records enabling. SetSettingsDlg clears
 * position and stop and sets the cancel button and height. Show and Hide disable and re-enable the
 * parent, and closing the frame only cancels.
 */
#include "core/model/ProgressDialog.h"

#include <gtest/gtest.h>

namespace {

struct TParent : IProgressParent {
    bool Enabled = true;
    void SetEnabled(bool enabled) override { Enabled = enabled; }
};

// With a cancel button the client area is 120 high, without it 90; setting the dialog clears an
// earlier position and stop request.
TEST(ProgressDialog, ButtonAndHeight) {
    THeadlessProgressForm form;
    form.SetPosition(40);
    form.SetStop(true);
    form.SetSettingsDlg(nullptr, true);
    EXPECT_FALSE(form.Stop());
    EXPECT_EQ(form.Position(), 0);
    EXPECT_TRUE(form.CancelEnabled());
    EXPECT_TRUE(form.CancelVisible());
    EXPECT_EQ(form.ClientHeight(), 120);
    form.SetSettingsDlg(nullptr, false);
    EXPECT_FALSE(form.CancelEnabled());
    EXPECT_FALSE(form.CancelVisible());
    EXPECT_EQ(form.ClientHeight(), 90);
}

TEST(ProgressDialog, ClosingOnlyCancels) {
    TParent parent;
    THeadlessProgressForm form;
    form.SetSettingsDlg(&parent, true);
    form.SetSettingsDlg(nullptr, true);
    EXPECT_EQ(form.ParentForm(), &parent) << "a missing parent keeps the one given before";
    form.Show();
    EXPECT_FALSE(parent.Enabled);
    EXPECT_FALSE(form.FormCloseQuery()) << "the frame's close button cancels instead";
    EXPECT_TRUE(form.Stop());
    EXPECT_FALSE(form.CancelEnabled());
    // A second close is still refused once cancelling has begun.
    EXPECT_FALSE(form.FormCloseQuery());
    form.Hide();
    EXPECT_TRUE(parent.Enabled);
}

TEST(ProgressDialog, WithoutParent) {
    THeadlessProgressForm form;
    form.SetSettingsDlg(nullptr, false);
    form.Show();
    EXPECT_TRUE(form.Visible());
    EXPECT_FALSE(form.FormCloseQuery()) << "only the load closes a dialog without a cancel button";
    EXPECT_FALSE(form.Stop());
    form.Hide();
    EXPECT_FALSE(form.Visible());
}

} // namespace
