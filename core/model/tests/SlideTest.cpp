/*
 * Tests for TSlide that check several things: the transition a new slide draws from the seeded
 * GlobalRandom, how a cut transition sets its own effect delay, reading transitions and objects
 * from XML, throwing on unconvertible values, writing the mask path, and the text-object queries
 * and position scaling. The constructor draws from GlobalRandom, so each test sets the seed before
 * it builds a slide. ReadSlide is the shared way to load a slide from XML. Object indices in the
 * query tests follow the order in which AddObject was called.
 */
#include "core/model/Slide.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/model/ImageObject.h"
#include "core/model/ProjectXmlValues.h"
#include "core/model/TextObject.h"
#include "core/model/TransitionTables.h"
#include "core/model/VerovaXML.h"
#include "core/util/basics/Random.h"
#include "core/util/files/FileSystem.h"

namespace {

// Wraps the given children in a Slide element and loads them with an empty path. Parse or load
// failures are recorded as non-fatal expectations, so the slide is still returned and the caller's
// own checks still run.
std::unique_ptr<TSlide> ReadSlide(const std::string& children, TShowModeXML mode = smxFileProject) {
    TVerovaXML doc;
    EXPECT_TRUE(doc.LoadFromString("<Slide>" + children + "</Slide>"));
    auto slide = std::make_unique<TSlide>();
    EXPECT_TRUE(slide->LoadFromXML(doc.Root(), "", mode));
    return slide;
}

// Builds a text object with only Text and Top set; every other field keeps the constructor's
// default.
std::unique_ptr<TTextObject> Text(const std::string& text, int top = 0) {
    auto t = std::make_unique<TTextObject>();
    t->Text = text;
    t->Top = top;
    return t;
}

// Each seed fixes the transition the constructor draws. Seed 23 lands on the mask transition with
// mask 3, while the other seeds draw plain effects whose mask stays -1. The delays default to -1,
// the theme is enabled and the index is -1, whatever the seed.
TEST(Slide, NewSlidesDrawTheirTransitionInOrder) {
    const struct {
        uint32_t seed;
        int32_t effect, mask;
    } cases[] = {{1, 39, -1}, {5, 7, -1}, {23, KMaskTransition, 3}};
    for (const auto& c : cases) {
        GlobalRandom().SetSeed(c.seed);
        const TSlide slide;
        EXPECT_EQ(slide.EffectIndex(), c.effect) << c.seed;
        EXPECT_EQ(slide.EffectMask, c.mask) << c.seed;
        EXPECT_EQ(slide.EffectDelay, -1);
        EXPECT_EQ(slide.TimeDelay, -1);
        EXPECT_TRUE(slide.ThemeEnabled);
        EXPECT_EQ(slide.IndexSlide(), -1);
    }
}

TEST(Slide, NewSlidesNeverGetTheCut) {
    // Seeds are taken every 7 and multiplied so that the generator starts from widely spread
    // states; the unsigned product wraps.
    for (uint32_t seed = 0; seed < 3000; seed += 7) {
        GlobalRandom().SetSeed(seed * 2654435761u);
        const TSlide slide;
        const int32_t e = slide.EffectIndex();
        // A drawn mask transition must use a mask whose EffectMask + 1 appears in MaskChoiceTable,
        // so the table is one-based with respect to EffectMask.
        if (e == KMaskTransition) {
            EXPECT_NE(
                std::find(MaskChoiceTable.begin(), MaskChoiceTable.end(), slide.EffectMask + 1),
                MaskChoiceTable.end());
        } else {
            // Any other draw must lie in 0–11 or 14–44, so 12, 13 and anything above 44 are never
            // drawn, and its mask is -1.
            EXPECT_TRUE((e >= 0 && e <= 11) || (e >= 14 && e <= 44)) << e;
            EXPECT_EQ(slide.EffectMask, -1);
        }
    }
}

// Switching to the cut from index 3 replaces a delay of 1500 with 300. Leaving the cut sets -1,
// whatever the delay was. Setting the same index again, cut or not, keeps the delay, and so does
// moving between two indices that are not the cut.
TEST(Slide, TheCutCarriesItsOwnTransitionTime) {
    const struct {
        int32_t from, to, delayBefore, delayAfter;
    } cases[] = {
        {3, KCutTransition, 1500, 300},
        {KCutTransition, 3, 300, -1},
        {KCutTransition, 3, 900, -1},
        {3, 3, 1500, 1500},
        {KCutTransition, KCutTransition, 900, 900},
        {3, 7, 1500, 1500},
    };
    for (const auto& c : cases) {
        TSlide slide;
        slide.SetEffectIndex(c.from);
        slide.EffectDelay = c.delayBefore;
        slide.SetEffectIndex(c.to);
        EXPECT_EQ(slide.EffectIndex(), c.to);
        EXPECT_EQ(slide.EffectDelay, c.delayAfter) << c.from << " -> " << c.to;
    }
}

TEST(Slide, ReadingTheTransition) {
    GlobalRandom().SetSeed(1); // the constructor draws two numbers, the Effect default the third: 9
    // With no Effect element, the slide keeps the default draw: 9 with mask -1, while TimeInterval
    // fills TimeDelay.
    auto drawn = ReadSlide("<TimeInterval>2000</TimeInterval>");
    EXPECT_EQ(drawn->EffectIndex(), 9);
    EXPECT_EQ(drawn->EffectMask, -1);
    EXPECT_EQ(drawn->TimeDelay, 2000);

    GlobalRandom().SetSeed(1);
    // The same seed is set again so the next Random(45) can show how many numbers the load drew.
    // EffectDelay comes out 300, not the 1500 that was read.
    auto cut = ReadSlide(
        "<EffectInterval>1500</EffectInterval><Effect>45</Effect><2Passes>True</2Passes>");
    EXPECT_EQ(cut->EffectDelay, 300);
    EXPECT_TRUE(cut->Effect2Passes);
    EXPECT_EQ(GlobalRandom().Random(45), 12) << "the default was drawn though Effect is present";

    // A mask transition keeps the EffectMask it reads and returns MaskFileName exactly as written.
    auto mask = ReadSlide(
        "<EffectMask>12</EffectMask><Effect>46</Effect><MaskFileName>c:\\m\\x.jpg</MaskFileName>");
    EXPECT_EQ(mask->EffectMask, 12);
    EXPECT_EQ(mask->MaskFileName(), "c:\\m\\x.jpg");

    // Seed 23 makes the constructor draw the mask transition with mask 3. In template mode the
    // Effect and EffectMask elements are then ignored, and TimeDelay comes out 5000 although no
    // TimeInterval is given.
    GlobalRandom().SetSeed(23);
    auto templ = ReadSlide("<Effect>3</Effect><EffectMask>9</EffectMask>", smxTemplate);
    EXPECT_EQ(templ->EffectIndex(), KMaskTransition) << "a template keeps the drawn transition";
    EXPECT_EQ(templ->EffectMask, 3);
    EXPECT_EQ(templ->TimeDelay, 5000);
    EXPECT_EQ(GlobalRandom().Random(45), 32) << "and draws nothing more";
}

TEST(Slide, ReadingObjects) {
    // Lists the ObjectType of each object in index order, so both which objects were read and
    // their order are compared.
    const auto types = [](const TSlide& slide) {
        std::vector<int32_t> out;
        for (int i = 0; i < slide.GetCountObjects(); ++i)
            out.push_back(slide.GetObject(i)->ObjectType());
        return out;
    };
    // In every case where no type-2 object was read, one is appended last. That is why {2} or a
    // trailing 2 appears even when the XML holds none.
    const struct {
        const char* name;
        std::string children;
        std::vector<int32_t> types;
    } cases[] = {
        {"only Object1 of two",
         "<CountObjects>2</CountObjects><Object1><Type>4</Type></Object1>",
         {4, 2}},
        {"all known classes",
         "<CountObjects>5</CountObjects><Object0><Type>1</Type></Object0><Object1><Type>2</Type></"
         "Object1>"
         "<Object2><Type>4</Type></Object2><Object3><Type>5</Type></Object3><Object4><Type>6</"
         "Type></Object4>",
         {1, 2, 4, 5, 6}},
        {"tracks, effects, 7 and untyped objects are skipped",
         "<CountObjects>4</CountObjects><Object0><Type>3</Type></Object0><Object1><Type>8</Type></"
         "Object1>"
         "<Object2><Type>7</Type></Object2><Object3></Object3>",
         {2}},
        {"objects beyond CountObjects are not read",
         "<CountObjects>1</CountObjects><Object0><Type>4</Type></Object0><Object1><Type>2</Type></"
         "Object1>",
         {4, 2}},
        {"names must match exactly",
         "<CountObjects>3</CountObjects><Object01><Type>4</Type></Object01><object1><Type>4</"
         "Type></object1>"
         "<Object+2><Type>4</Type></Object+2>",
         {2}},
        {"order follows the numbers, the first of a name wins",
         "<CountObjects>2</CountObjects><Object1><Type>4</Type></Object1><Object0><Type>1</Type></"
         "Object0>"
         "<Object0><Type>4</Type></Object0>",
         {1, 4, 2}},
        {"a huge count costs nothing",
         "<CountObjects>2000000000</CountObjects><Object0><Type>2</Type></Object0>",
         {2}},
        {"a negative count reads nothing",
         "<CountObjects>-1</CountObjects><Object0><Type>4</Type></Object0>",
         {2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(types(*ReadSlide(c.children)), c.types) << c.name;

    // The last block shows that the appended object is the picture ImageObject returns, with a
    // width of -1 and no file name.
    const auto added = ReadSlide("<Index>7</Index>");
    EXPECT_EQ(added->IndexSlide(), 7);
    const TImageObject* image = added->ImageObject();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width, -1) << "the added picture has the defaults of one made in code";
    EXPECT_TRUE(image->FileName.empty());
}

TEST(Slide, BadValuesThrow) {
    TVerovaXML doc;
    // This loads directly rather than through ReadSlide, because the load is meant to fail.
    ASSERT_TRUE(doc.LoadFromString("<Slide><CountObjects>1</CountObjects><Object0><Type>2</Type>"
                                   "<Stretch>maybe</Stretch></Object0></Slide>"));
    TSlide slide;
    // A Stretch text that cannot be converted makes LoadFromXML throw EConvertError rather than
    // return false.
    EXPECT_THROW(slide.LoadFromXML(doc.Root(), "", smxFileProject), EConvertError);
}

TEST(Slide, WritingTheMaskPath) {
    TSlide slide;
    slide.SetEffectIndex(KMaskTransition);
    slide.EffectMask = 5;
    TElementDocXML element("Slide");
    // With the mask transition set, the saved MaskFileName is built from the program folder,
    // Resources/Masks/ and EffectMask, and Effect is written as 46.
    ASSERT_TRUE(slide.SaveToXML(&element, "", smxFileProject));
    EXPECT_EQ(XmlGetText(element, "MaskFileName", ""),
              GetProgramFolder() + "Resources/Masks/5.jpg");
    EXPECT_EQ(XmlGetText(element, "Effect", ""), "46");

    slide.EffectMask = -1;
    TElementDocXML templ("Slide");
    ASSERT_TRUE(slide.SaveToXML(&templ, "", smxTemplate));
    // The default "?" tells an absent element from an empty one, so the template does write
    // MaskFileName, empty.
    EXPECT_EQ(XmlGetText(templ, "MaskFileName", "?"), "");
    EXPECT_FALSE(XmlGetChild(templ, "Effect"));
    EXPECT_FALSE(XmlGetChild(templ, "EffectMask"));
    EXPECT_FALSE(XmlGetChild(templ, "2Passes"));
}

TEST(Slide, TextObjectQueries) {
    TSlide slide;
    // A null object is refused with -1. The four objects that follow get indices 0 (picture), 1
    // ("one"), 2 (auto text "two") and 3 ("two").
    EXPECT_EQ(slide.AddObject(nullptr), -1);
    slide.AddObject(std::make_unique<TImageObject>());
    slide.AddObject(Text("one"));
    auto autoText = Text("two");
    autoText->AutoText = true;
    autoText->FontName = "Liberation Serif";
    slide.AddObject(std::move(autoText));
    slide.AddObject(Text("two"));

    EXPECT_EQ(slide.FindObject(sotText), 1);
    EXPECT_EQ(slide.FindObject(sotBackground), -1);
    // FingObjText returns the first exact, case-sensitive match.
    EXPECT_EQ(slide.FingObjText("two"), 2);
    EXPECT_EQ(slide.FingObjText("Two"), -1);
    EXPECT_EQ(slide.FoundAutoText(), 2);
    EXPECT_EQ(slide.GetObjFontByIdx(2), "Liberation Serif");
    // Objects that are not text, and indices out of range, both report "Arial".
    EXPECT_EQ(slide.GetObjFontByIdx(0), "Arial") << "not a text";
    EXPECT_EQ(slide.GetObjFontByIdx(9), "Arial");
    // Only the first "two", at index 2, is renamed, so the next search finds index 3.
    EXPECT_TRUE(slide.SetObjText("two", "2"));
    EXPECT_EQ(slide.FingObjText("two"), 3);
    EXPECT_FALSE(slide.SetObjText("none", "x"));
    EXPECT_TRUE(slide.IsTextFound());
    EXPECT_FALSE(slide.DeleteObject(4));
    EXPECT_EQ(slide.GetObject(-1), nullptr);

    // Only the picture remains afterwards. EffectsEnabled then follows that picture's effect
    // settings, as RotateEnabled shows.
    slide.DeleteTextObjects();
    EXPECT_FALSE(slide.IsTextFound());
    EXPECT_EQ(slide.GetCountObjects(), 1);
    EXPECT_FALSE(slide.EffectsEnabled());
    slide.ImageObject()->EffectsObject().RotateEnabled = true;
    EXPECT_TRUE(slide.EffectsEnabled());
}

TEST(Slide, CalcPositionsScalesTextsAndPlacedPictures) {
    TSlide slide;
    auto text = Text("t", 400);
    text->Left = 100;
    text->Width = 800;
    text->Height = 200;
    slide.AddObject(std::move(text));
    auto placed = std::make_unique<TImageObject>();
    placed->UserPosition = true;
    placed->SetLocation(10, 10);
    placed->Width = placed->Height = 2;
    slide.AddObject(std::move(placed));
    auto free = std::make_unique<TImageObject>();
    free->SetLocation(10, 10);
    slide.AddObject(std::move(free));

    // At a scale of 0.75 the text's Top goes 400→300, Width 800→600 and Height 200→150, while Left
    // stays 100.
    slide.CalcPositions(0.75);
    const auto* t = static_cast<TTextObject*>(slide.GetObject(0));
    EXPECT_EQ((std::array{t->Left, t->Top, t->Width, t->Height}), (std::array{100, 300, 600, 150}));
    const auto* p = static_cast<TImageObject*>(slide.GetObject(1));
    // The placed picture's Top 10×0.75=7.5 rounds to 8 and its Height 1.5 rounds to 2, while Left
    // stays 10.
    EXPECT_EQ((std::array{p->Left, p->Top, p->Width, p->Height}), (std::array{10, 8, 2, 2}))
        << "7.5 and 1.5 round to even";
    const auto* f = static_cast<TImageObject*>(slide.GetObject(2));
    // A picture without UserPosition is left untouched, keeping its default -1 size.
    EXPECT_EQ((std::array{f->Left, f->Top, f->Width, f->Height}), (std::array{10, 10, -1, -1}));
}

} // namespace
