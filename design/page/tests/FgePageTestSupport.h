#pragma once
// Fixtures of the page, layer and view tests: a view with one small page and its history on,
// mouse scripts injected into the view, and pixel probes.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "design/DesignEngine.h"
#include "design/core/FgeXml.h"
#include "design/page/FgePage.h"
#include "design/page/view/FgeView.h"
#include "platform/ui/Clipboard.h"

// A view whose buffer shows its one page at scale 1: the page's position (its 200 x 150
// location and a one-unit border) fills the 202 x 152 buffer, so a layer point (x, y) is the
// screen point (x + 1, y + 1).
struct TFgeTestView {
    TFgeOwned<TFgeView> View;
    TFgeTestView(float Width = 200, float Height = 150) {
        StartDesignEngine();
        View = FgeCreateOwned<TFgeView>();
        View->Format()->SetSize({Width, Height});
        View->Resize(int(Width) + 2, int(Height) + 2);
        View->Empty();
        View->History()->SetEnable(true);
    }
    TFgePage& Page() const { return *View->GetActivePage(); }
    TFgeHistory& History() const { return *View->History(); }
    // The screen point of a layer point.
    static TFloatPoint Screen(float X, float Y) { return {X + 1, Y + 1}; }
};

// A clipboard of the test's own, installed for its life.
struct TTestClipboard {
    TMemoryClipboard Store;
    TTestClipboard() { SetClipboard(&Store); }
    ~TTestClipboard() { SetClipboard(nullptr); }
};

// One mouse event as a host sends it; points are layer points.
struct TMouseStep {
    enum TKind { Down, Move, Up } Kind;
    float X = 0;
    float Y = 0;
    TShiftState Shift = 0;
};

// Runs a script on the view as a window would: the view is asked what lies under the mouse at
// every move and press.
inline void RunMouse(TFgeView& View, std::initializer_list<TMouseStep> Steps) {
    for (const TMouseStep& step : Steps) {
        const TFloatPoint p = TFgeTestView::Screen(step.X, step.Y);
        switch (step.Kind) {
        case TMouseStep::Down:
            View.HitTest(p, htf_Bitmap | htf_Corner);
            View.MouseDown(mbLeft, step.Shift, p);
            break;
        case TMouseStep::Move:
            View.HitTest(p, htf_Bitmap | htf_Corner);
            View.MouseMove(TShiftState(step.Shift | ssLeft), p);
            break;
        case TMouseStep::Up:
            View.MouseUp(mbLeft, step.Shift, p);
            break;
        }
    }
}

// A click: press and release at one point.
inline void Click(TFgeView& View, float X, float Y, TShiftState Shift = 0) {
    RunMouse(View, {{TMouseStep::Down, X, Y, Shift}, {TMouseStep::Up, X, Y, Shift}});
}

// Rectangles compared within a tolerance.
inline void ExpectRectNear(const TFloatRect& Actual, const TFloatRect& Expected, float Tolerance,
                           const std::string& Context = {}) {
    EXPECT_NEAR(Actual.Left, Expected.Left, Tolerance) << Context;
    EXPECT_NEAR(Actual.Top, Expected.Top, Tolerance) << Context;
    EXPECT_NEAR(Actual.Right, Expected.Right, Tolerance) << Context;
    EXPECT_NEAR(Actual.Bottom, Expected.Bottom, Tolerance) << Context;
}

// The design as a file holds it.
inline std::string SavedDesign(TFgeView& View) {
    TFgeXml xml;
    EXPECT_TRUE(View.Save(xml, nullptr));
    const std::vector<uint8_t> bytes = xml.SaveToBytes();
    return {bytes.begin(), bytes.end()};
}
