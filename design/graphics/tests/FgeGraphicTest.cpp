#include <gtest/gtest.h>

#include "design/graphics/FgeGraphic2.h"
#include "design/graphics/FgeGraphicList.h"
#include "design/graphics/tests/FgeGraphicsTestSupport.h"

namespace {

// A graphic that answers hits from a rectangle of its own and counts what reaches it.
class TProbe : public TFgeGraphic {
    FGE_CLASS(TProbe, TFgeGraphic)
  public:
    TFloatRect Body{0, 0, 0, 0};
    TFloatRect Handle{0, 0, 0, 0};
    TCursor BodyCursor = 1, HandleCursor = 2;
    std::vector<std::string> Calls;

    TCursor HitTest(TFloatPoint P, TFgeHitTestFlag Flag) override {
        auto in = [&](const TFloatRect& r) {
            return P.X >= r.Left && P.X < r.Right && P.Y >= r.Top && P.Y < r.Bottom;
        };
        if ((Flag & htf_Corner) && in(Handle))
            return HandleCursor;
        if ((Flag & htf_Bitmap) && in(Body))
            return BodyCursor;
        return crNone;
    }
    void MouseDown(TFgeMouseButton B, TShiftState, TFloatPoint) override {
        Calls.push_back("down" + std::to_string(B));
    }
    void MouseUp(TFgeMouseButton B, TShiftState, TFloatPoint) override {
        Calls.push_back("up" + std::to_string(B));
    }
    void MouseClick(TFgeMouseButton B, TShiftState, TFloatPoint) override {
        Calls.push_back("click" + std::to_string(B));
    }
    void MouseMove(TShiftState, TFloatPoint) override { Calls.push_back("move"); }
    void Paint(TBitmap32& Buffer, TFgePaintFlag Flag) override {
        Calls.push_back("paint" + std::to_string(Flag));
        Painted.push_back(this);
        PrintModeSeen = PrintMode();
        BufferSize = {Buffer.Width(), Buffer.Height()};
    }
    static inline std::vector<TProbe*> Painted;
    bool PrintModeSeen = false;
    TPoint BufferSize;
};

class TSizedProbe : public TFgeGraphic2 {
    FGE_CLASS(TSizedProbe, TFgeGraphic2)
  public:
    void Paint(TBitmap32& Buffer, TFgePaintFlag Flag) override {
        Flags = Flag;
        Size = {Buffer.Width(), Buffer.Height()};
        PrintModeSeen = PrintMode();
    }
    TFgePaintFlag Flags = 0;
    TPoint Size;
    bool PrintModeSeen = false;
};

// Print mode held by an owner, as a page holds it for everything below it.
struct TPrintModeHolder {
    bool Mode = false;
    void Attach(TFgeGraphic& g) {
        g.OnSetPrintMode = [this](TFgeObject*, bool m) { Mode = m; };
        g.OnGetPrintMode = [this](TFgeObject*, bool& m) { m = Mode; };
    }
};

} // namespace

TEST(FgeGraphic, WithoutHandlersCountsPixelsAt96DpiUnscaled) {
    auto g = FgeCreateOwned<TFgeGraphic>();
    EXPECT_EQ(g->Dpi(), 96);
    EXPECT_EQ(g->Units(), TFgeUnits::u_Px);
    EXPECT_EQ(g->DesignScale(), 1);
    EXPECT_FALSE(g->PrintMode());
    EXPECT_EQ(g->ScreenToView(TFloatPoint{12.5f, -3}), (TFloatPoint{12.5f, -3}));
    EXPECT_EQ(g->ViewToScreen(7.0f), 7.0f);
}

TEST(FgeGraphic, ViewportMapsViewToScreenAndBack) {
    auto g = FgeCreateOwned<TFgeGraphic>();
    g->OnGetViewport = [](TFgeObject*, TFloatPoint& s, TFloatPoint& k) {
        s = {5, 7};
        k = {2, 3};
    };
    EXPECT_EQ(g->ViewToScreen(TFloatPoint{10, 10}), (TFloatPoint{25, 37}));
    EXPECT_EQ(g->ViewToScreen(TFloatPoint{10, 10}, true), (TFloatPoint{25, 25}));
    EXPECT_EQ(g->ScreenToView(TFloatPoint{25, 37}), (TFloatPoint{10, 10}));
    EXPECT_EQ(g->ViewToScreen(TFloatRect{0, 0, 1, 1}), (TFloatRect{5, 7, 7, 10}));
    EXPECT_EQ(g->ScreenToView(25.0f), 10.0f);
    // In print mode the viewport and the design scale read as the identity.
    g->OnGetDesign = [](TFgeObject*, float& s) { s = 2; };
    EXPECT_EQ(g->OrigToDesign(TFloatRect{1, 2, 3, 4}), (TFloatRect{2, 4, 6, 8}));
    g->OnGetPrintMode = [](TFgeObject*, bool& m) { m = true; };
    EXPECT_EQ(g->DesignScale(), 1);
    EXPECT_EQ(g->ViewToScreen(TFloatPoint{10, 10}), (TFloatPoint{10, 10}));
}

// The handlers come from the nearest graphic owner, lists passed over, at construction only.
TEST(FgeGraphic, InheritsItsOwnersHandlersAtConstruction) {
    auto page = FgeCreateOwned<TFgeGraphic>();
    page->OnGetDesign = [](TFgeObject*, float& s) { s = 3; };
    page->OnGetDpi = [](TFgeObject*, float& d) { d = 300; };
    TFgeGraphicList* list = TFgeGraphicList::Create(page.get());
    TFgeGraphic* item = TFgeGraphic::Create(list);
    EXPECT_EQ(item->DesignScale(), 3);
    EXPECT_EQ(item->Dpi(), 300);
    page->OnGetUnits = [](TFgeObject*, TFgeUnits& u) { u = TFgeUnits::u_Mm; };
    EXPECT_EQ(item->Units(), TFgeUnits::u_Px); // set too late for it
    TFgeGraphic* later = TFgeGraphic::Create(list);
    EXPECT_EQ(later->Units(), TFgeUnits::u_Mm);
    FgeFree(list);
}

TEST(FgeGraphic, PrintSizesAnEmptyBufferAndPaintsInPrintMode) {
    auto g = FgeCreateOwned<TSizedProbe>();
    TPrintModeHolder holder;
    holder.Attach(*g);
    g->SetLocation({0, 0, 100.5f, 50.5f});
    TBitmap32 buffer;
    g->Print(buffer);
    EXPECT_EQ(buffer.Width(), 100); // 100.5 and 50.5 round to even
    EXPECT_EQ(buffer.Height(), 50);
    EXPECT_EQ(g->Flags, pf_Print);
    EXPECT_TRUE(g->PrintModeSeen);
    EXPECT_FALSE(holder.Mode);
    // The position (with its border) decides; a given buffer keeps its size.
    g->SetBorder({1, 2, 3, 4});
    TBitmap32 sized = SizedBitmap(7, 9);
    g->Print(sized);
    EXPECT_EQ(g->Size, (TPoint{7, 9}));
    TBitmap32 fresh;
    g->Print(fresh);
    EXPECT_EQ(fresh.Width(), 104); // 100.5 + 4 = 104.5 rounds to 104
    EXPECT_EQ(fresh.Height(), 56); // 50.5 + 6 = 56.5 rounds to 56
}

// A size no bitmap can have leaves the buffer empty and paints nothing.
TEST(FgeGraphic, PrintOfAnImpossibleSizePaintsNothing) {
    auto g = FgeCreateOwned<TSizedProbe>();
    g->SetLocation({-10000, -10000, 10000, 10000});
    g->SetBorder({10000, 10000, 10000, 10000}); // 40000 x 40000: beyond any bitmap
    g->Size = {-1, -1};
    TBitmap32 buffer;
    g->Print(buffer);
    EXPECT_TRUE(buffer.Empty());
    EXPECT_EQ(g->Size, (TPoint{-1, -1}));
}

TEST(FgeGraphic, DataTravelsThroughNotesAndAssign) {
    auto g = FgeCreateOwned<TFgeGraphic>();
    EXPECT_EQ(NoteText(*g).find("Data"), std::string::npos);
    g->SetData("anything <&>");
    EXPECT_NOTES_ROUND_TRIP(*g);
    auto copy = FgeCreateOwned<TFgeGraphic>();
    copy->Assign(g.get());
    EXPECT_EQ(copy->Data(), "anything <&>");
}

TEST(FgeGraphicList, HandlesWinOverBodiesAndTheTopItemWins) {
    auto list = FgeCreateOwned<TFgeGraphicList>();
    TProbe* bottom = TProbe::Create(list.get());
    TProbe* top = TProbe::Create(list.get());
    bottom->Body = {0, 0, 100, 100};
    bottom->Handle = {40, 40, 60, 60};
    top->Body = {50, 50, 150, 150};
    top->BodyCursor = 5;
    EXPECT_EQ(list->HitTest({55, 55}), 2); // bottom's handle beats top's body
    EXPECT_EQ(list->Active(), bottom);
    EXPECT_EQ(list->HitTest({70, 70}), 5); // the topmost body
    EXPECT_EQ(list->Active(), top);
    EXPECT_EQ(list->HitTest({10, 10}), 1);
    EXPECT_EQ(list->HitTest({500, 500}), crNone);
    EXPECT_EQ(list->Active(), nullptr);
    top->SetVisible(false);
    EXPECT_EQ(list->HitTest({120, 120}), crNone);
}

// Every release is also a click; moves reach the active item only while a button is held, and
// the active item keeps the mouse until the buttons are released.
TEST(FgeGraphicList, ReleasesAreClicksAndTheActiveItemKeepsTheMouse) {
    auto list = FgeCreateOwned<TFgeGraphicList>();
    TProbe* a = TProbe::Create(list.get());
    TProbe* b = TProbe::Create(list.get());
    a->Body = {0, 0, 10, 10};
    b->Body = {20, 0, 30, 10};
    list->HitTest({5, 5});
    list->MouseMove(0, {5, 5});
    list->MouseDown(mbLeft, ssLeft, {5, 5});
    list->MouseMove(ssLeft, {25, 5});
    EXPECT_EQ(list->HitTest({25, 5}), 1); // still a's cursor: a button is held
    EXPECT_EQ(list->Active(), a);
    list->MouseUp(mbRight, 0, {25, 5});
    EXPECT_EQ(a->Calls, (std::vector<std::string>{"down0", "move", "up1", "click1"}));
    list->MouseUp(mbLeft, 0, {25, 5});
    EXPECT_EQ(list->Buttons(), 0);
    EXPECT_EQ(list->HitTest({25, 5}), 1);
    EXPECT_EQ(list->Active(), b);
    EXPECT_TRUE(b->Calls.empty());
    // An active item that goes is no longer active.
    FgeFree(b);
    EXPECT_EQ(list->Active(), nullptr);
    list->MouseDown(mbLeft, 0, {25, 5});
    list->MouseUp(mbLeft, 0, {25, 5});
}

TEST(FgeGraphicList, PaintsVisibleItemsBottomToTop) {
    auto list = FgeCreateOwned<TFgeGraphicList>();
    TProbe* a = TProbe::Create(list.get());
    TProbe* hidden = TProbe::Create(list.get());
    TProbe* c = TProbe::Create(list.get());
    hidden->SetVisible(false);
    TProbe::Painted.clear();
    TBitmap32 buffer = SizedBitmap(4, 4);
    list->Paint(buffer, pf_Bitmap | pf_Corner);
    EXPECT_EQ(TProbe::Painted, (std::vector<TProbe*>{a, c}));
    EXPECT_EQ(a->Calls.back(), "paint3");
}
