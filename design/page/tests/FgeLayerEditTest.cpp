// Edits of layers and pages made through their properties: each is one history note, undone and
// redone exactly; the view relays the history's actions.
#include "design/page/tests/FgePageTestSupport.h"

#include <fmt/format.h>

#include "design/page/layers/FgeLayerCurve.h"
#include "design/page/layers/FgeLayerImageKinds.h"
#include "design/page/layers/FgeLayerText.h"

namespace {

std::string RectText(const TFloatRect& R) {
    return fmt::format("({:g} {:g} {:g} {:g})", R.Left, R.Top, R.Right, R.Bottom);
}

// One edit: the layer it is made on, what it changes, and how that reads.
struct TEditCase {
    const char* Name;
    std::function<void(TFgePage&)> Make;
    std::function<void(TFgeTestView&)> Edit;
    std::function<std::string(TFgeTestView&)> State;
    // The state after the edit, when the case names it.
    std::string After = {};
};

template <class T> T& FirstLayer(TFgeTestView& View) {
    return *static_cast<T*>(View.Page().Layers()->Items(0));
}

template <class T> void MakeLayer(TFgePage& Page) {
    T::Create(&Page)->SetLocation({20, 30, 60, 90});
}

void MakeCurve(TFgePage& Page) {
    auto* curve = TFgeLayerCurve::Create(&Page);
    for (const TFixedPoint& p : {FixedPoint(20, 30), FixedPoint(40, 90), FixedPoint(60, 30)})
        curve->Polygon().Add(p);
    curve->FitClientToPolygon();
}

TEST(FgeLayerEdit, EachEditIsOneNoteUndoneAndRedone) {
    const TEditCase cases[] = {
        {"transparency", MakeLayer<TFgeLayerBitmap>,
         [](TFgeTestView& t) { FirstLayer<TFgeLayer>(t).SetTransparent(0.25f); },
         [](TFgeTestView& t) { return fmt::format("{}", FirstLayer<TFgeLayer>(t).Transparent()); }},
        {"aspect lock", MakeLayer<TFgeLayerBitmap>,
         [](TFgeTestView& t) { FirstLayer<TFgeLayerBitmap>(t).SetProp(true); },
         [](TFgeTestView& t) { return fmt::format("{}", FirstLayer<TFgeLayerBitmap>(t).Prop()); }},
        {"angle", MakeLayer<TFgeLayerPicture>,
         [](TFgeTestView& t) { FirstLayer<TFgeLayer>(t).SetAngle(45); },
         [](TFgeTestView& t) {
             const TFgeLayer& layer = FirstLayer<TFgeLayer>(t);
             return fmt::format("{} {}", layer.Angle(), RectText(layer.BoundPosition()));
         }},
        {"database tag", MakeLayer<TFgeLayerText>,
         [](TFgeTestView& t) { FirstLayer<TFgeLayerText>(t).SetDatabaseTag("Name"); },
         [](TFgeTestView& t) {
             const TFgeLayerText& text = FirstLayer<TFgeLayerText>(t);
             return text.DatabaseTag() + "=" + text.Text()->Text();
         }},
        {"curve mode", MakeCurve,
         [](TFgeTestView& t) { FirstLayer<TFgeLayerCurve>(t).SetMode(lcm_CubicSpline); },
         [](TFgeTestView& t) {
             return fmt::format("{}", int(FirstLayer<TFgeLayerCurve>(t).Mode()));
         }},
        // Layers keep their place on a resized page, and come back with it.
        {"page width doubled", MakeLayer<TFgeLayerBitmap>,
         [](TFgeTestView& t) {
             t.Page().SetLocationSize({400, 150});
         },
         [](TFgeTestView& t) {
             return RectText(t.Page().Location()) + RectText(FirstLayer<TFgeLayer>(t).Location());
         },
         "(0 0 400 150)(40 30 120 90)"},
    };
    for (const TEditCase& c : cases) {
        TFgeTestView t;
        t.View->Database().SetText("Name=Ada\r\n");
        c.Make(t.Page());
        std::vector<TFgeHistoryAction> relayed;
        t.View->OnHistoryAction = [&](TFgeObject* Sender, TFgeHistoryAction Action) {
            EXPECT_EQ(Sender, t.View.get()) << c.Name;
            relayed.push_back(Action);
        };
        const std::string before = c.State(t);
        const int notes = t.History().Count();
        c.Edit(t);
        const std::string after = c.State(t);
        EXPECT_NE(after, before) << c.Name;
        if (!c.After.empty())
            EXPECT_EQ(after, c.After) << c.Name;
        EXPECT_EQ(t.History().Count(), notes + 1) << c.Name;
        t.History().Undo();
        EXPECT_EQ(c.State(t), before) << c.Name;
        t.History().Redo();
        EXPECT_EQ(c.State(t), after) << c.Name;
        EXPECT_EQ(relayed, (std::vector<TFgeHistoryAction>{fha_Undo, fha_Redo})) << c.Name;
    }
}

// Locking a picture's aspect by hand ends its taking the picture's own proportions; freeing it
// leaves that as it is.
TEST(FgeLayerEdit, LockingAPicturesAspectEndsItsAutomaticProportions) {
    TFgeTestView t;
    auto* picture = TFgeLayerPicture::Create(&t.Page());
    EXPECT_TRUE(picture->Prop());
    picture->Image()->SetAutoProp(true);
    picture->SetProp(false);
    EXPECT_TRUE(picture->Image()->AutoProp());
    picture->SetProp(true);
    EXPECT_FALSE(picture->Image()->AutoProp());
}

} // namespace
