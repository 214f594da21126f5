/*
 * Tests the filter chain end to end: how stored effect strings are read, normalised and written
 * back, which filters paint for which stages, and that each filter painted through the chain
 * matches its routine called directly. Helpers build stored strings in their escaped document
 * form, the expected normalised text of a whole chain, and chains with chosen filters switched on.
 * Overlays are PNGs written to a temporary folder. The test that reads a stock overlay from an
 * archive points the global FileArchive at it through TArchiveGuard, which clears it again on
 * destruction.
 */
#include "core/imaging/filters/tests/FilterFixtures.h"

#include "core/imaging/effects/ColorEffects.h"
#include "core/imaging/effects/EffectsManager.h"
#include "core/imaging/effects/MaskEffects.h"
#include "core/imaging/effects/MosaicEffect.h"
#include "core/imaging/filters/AutoLevels.h"
#include "core/imaging/filters/BcsFilter.h"
#include "core/imaging/filters/ColorFilters.h"
#include "core/imaging/filters/HslFilter.h"
#include "core/imaging/filters/MaskFilters.h"
#include "core/imaging/filters/Mosaic.h"
#include "core/imaging/pictures/PictureLoader.h"
#include "core/model/EffectsObject.h"
#include "core/model/FileArchive.h"
#include "core/model/ImageObject.h"
#include "core/model/Slide.h"
#include "core/model/SlideShow.h"
#include "core/util/files/FileSystem.h"
#include "core/util/text/Strings.h"
#include "platform/gr32/DraftResampler.h"
#include "platform/gr32/LinearResampler.h"
#include "platform/imageio/fixtures/PictureFixtures.h"
#include "tests/TestSupport.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace {

const std::string KHeader = R"(<?xml version="1.0" encoding="UTF-16"?>)";

// The stored form of a document text: angle brackets as character references.
std::string Stored(const std::string& xml) {
    // Every angle bracket is replaced, so a stored string holds none: '<' becomes &#60; and '>'
    // becomes &#62;.
    return ReplaceAll(ReplaceAll(xml, "<", "&#60;"), ">", "&#62;");
}

// A stored string holding these filter elements under Settings/Effects, in the order given.
std::string EffectsString(const std::string& elements) {
    // The reader looks under Settings/Effects. A document without Effects reads back as empty (see
    // ReadingStoredStrings).
    return Stored(KHeader + "<Settings><Effects>" + elements + "</Effects></Settings>");
}

// What a new chain writes for each filter, disabled.
const std::pair<const char*, const char*> KNewChain[] = {
    {"TAutoLevelsEffect", "<E>0</E><D>0</D>"},
    {"TBCSEffect", "<E>0</E><D>0</D><B>0</B><C>0</C><S>0</S><A>0</A>"},
    {"THSLEffect", "<E>0</E><D>0</D><H>0</H><S>0</S><L>0</L>"},
    {"TMosaicEffect", "<E>0</E><D>0</D><C>1000</C><L>10</L><T>2</T>"},
    {"TVignetteEffect", "<E>0</E><D>0</D><Op>255</Op><Sc>100</Sc><F>0</F>"},
    {"TOldPhotoEffect", "<E>0</E><D>0</D><F>0</F>"},
    {"TGrayScaleEffect", "<E>0</E><D>0</D>"},
    {"TNegativeEffect", "<E>0</E><D>0</D>"},
};

// The normalised string of a chain: the eight elements in chain order, each with the content
// given for it or a new chain's disabled content, then the overlays.
std::string Normalised(const std::map<std::string, std::string>& contents,
                       const std::string& overlays = "") {
    std::string elements;
    // Walks KNewChain, so the expected text follows chain order whatever order the map holds. For
    // example {{"TNegativeEffect", x}} gives seven fresh elements, then TNegativeEffect's with
    // content x last.
    for (const auto& [name, fresh] : KNewChain) {
        const auto given = contents.find(name);
        const std::string content = given != contents.end() ? given->second : fresh;
        elements += fmt::format("<{0}>{1}</{0}>", name, content);
    }
    // Overlays come after all eight filter elements, as the chain writes them.
    return EffectsString(elements + overlays);
}

// One filter to switch on in ChainWith. Stage goes into the filter's Data, which is written as D
// (esPostDynamic gives <D>2</D>). Enabled false keeps a stage on a filter that stays off.
struct TFilterState {
    const char* Name;
    TEffectState Stage;
    bool Enabled = true;
};

// A chain with every filter disabled except as listed.
std::unique_ptr<TEffectsManager> ChainWith(std::initializer_list<TFilterState> filters) {
    auto chain = std::make_unique<TEffectsManager>();
    // Every filter goes off first, because a new chain has TBCSEffect and TMosaicEffect enabled.
    for (int i = 0; i < chain->EffectsCount(); ++i)
        chain->Effect(i)->Enabled = false;
    for (const TFilterState& filter : filters) {
        // The name must match a chain class exactly, since FindEffectByName gives null for any
        // other and the result is used unchecked.
        TImageEffect* effect = chain->FindEffectByName(filter.Name);
        effect->Enabled = filter.Enabled;
        effect->Data = filter.Stage;
    }
    return chain;
}

// A read-then-write round trip. It gives the normalised form of any stored string, or empty when
// no filter is enabled or the text cannot be read.
std::string Reloaded(const std::string& stored) {
    TEffectsManager chain;
    chain.LoadFromString(stored);
    return chain.SaveToString();
}

TFileBytes PngOf(const TBitmap32& picture) {
    // Pixels go in as three bytes each, red, green and blue, row by row; alpha is not written.
    TPngSpec spec{picture.Width(), picture.Height(), 2, 8, {}, {}, {}, false};
    for (int32_t y = 0; y < picture.Height(); ++y)
        for (TColor32 c : picture.Row(y))
            spec.Pixels.insert(spec.Pixels.end(),
                               {RedComponent(c), GreenComponent(c), BlueComponent(c)});
    return EncodePng(spec);
}

// A grey ramp, light in the middle and dark towards the edges, as overlays are drawn.
TBitmap32 OverlayPicture(int32_t width, int32_t height) {
    TBitmap32 b;
    b.SetSize(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // edge is the distance to the nearest border. At (2, 5) in a 10x8 picture it is min(2,
            // 5, 7, 2) = 2, so the value is 120 + (14 + 15) % 20 = 129. From edge 5 onward every
            // pixel is 255.
            const int edge = std::min({x, y, width - 1 - x, height - 1 - y});
            b.Pixel(x, y) = Gray32(uint8_t(std::min(255, edge * 60 + (x * 7 + y * 3) % 20)));
        }
    return b;
}

// Points FileArchive at an archive for the life of the object.
class TArchiveGuard {
  public:
    // FileArchive is global. Clearing it in the destructor keeps later tests from reading an
    // archive that no longer exists.
    explicit TArchiveGuard(TFileArchive* archive) { FileArchive = archive; }
    ~TArchiveGuard() { FileArchive = nullptr; }
};

} // namespace

TEST(EffectsChain, FiltersInChainOrder) {
    TEffectsManager chain;
    // Indexes 0 to 7 follow KNewChain. Later tests reach filters by index: 1 is TBCSEffect, 4
    // TVignetteEffect, 5 TOldPhotoEffect.
    ASSERT_EQ(chain.EffectsCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(chain.Effect(i)->ClassName(), KNewChain[i].first);
        EXPECT_EQ(chain.FindEffect(KNewChain[i].first), i);
    }
    // Indexes outside 0..7 give null rather than failing.
    EXPECT_EQ(chain.Effect(-1), nullptr);
    EXPECT_EQ(chain.Effect(8), nullptr);
    EXPECT_EQ(chain.FindEffect("tgrayscaleeffect"), -1) << "class names match exactly";
    EXPECT_EQ(chain.FindEffectByName("TImageEffect"), nullptr);
    EXPECT_EQ(chain.Effect(4)->Name, "Виньетирование");

    // A new chain has the brightness and mosaic filters on: its string is not empty.
    EXPECT_EQ(chain.IsActive(), TActiveEffects{aeEffects});
    EXPECT_EQ(chain.SaveToString(),
              Normalised({{"TBCSEffect", "<E>-1</E><D>0</D><B>0</B><C>0</C><S>0</S><A>0</A>"},
                          {"TMosaicEffect", "<E>-1</E><D>0</D><C>1000</C><L>10</L><T>2</T>"}}));
}

TEST(EffectsChain, NormalisedStringReadsBackUnchanged) {
    auto chain = ChainWith({{"TGrayScaleEffect", esPostDynamic}});
    auto* vignette = static_cast<TVignetteEffect*>(chain->FindEffectByName("TVignetteEffect"));
    // The brackets in the file name become &lt; and &gt; inside F; the document's own brackets
    // then become character references, so the string holds no bracket at all.
    vignette->MaskFile = "a<b>.png";
    vignette->Opacity = 120;
    const std::string written = chain->SaveToString();
    EXPECT_EQ(written,
              Normalised({{"TGrayScaleEffect", "<E>-1</E><D>2</D>"},
                          {"TVignetteEffect",
                           "<E>0</E><D>0</D><Op>120</Op><Sc>100</Sc><F>a&lt;b&gt;.png</F>"}}));
    EXPECT_EQ(written.find_first_of("<>"), std::string::npos);

    // Reading names the stock overlay "0" by its file; from then on the string stays as it is.
    const std::string stored = Reloaded(written);
    EXPECT_EQ(stored, Normalised({{"TGrayScaleEffect", "<E>-1</E><D>2</D>"},
                                  {"TVignetteEffect",
                                   "<E>0</E><D>0</D><Op>120</Op><Sc>100</Sc><F>a&lt;b&gt;.png</F>"},
                                  {"TOldPhotoEffect", "<E>0</E><D>0</D><F>" + GetProgramFolder() +
                                                          "Resources/OldPhoto/0.jpg</F>"}}));
    // Once normalised, a second round trip changes nothing.
    EXPECT_EQ(Reloaded(stored), stored);

    TEffectsManager reread;
    reread.LoadFromString(stored);
    // Reading undoes the escaping, so the file name comes back with its brackets.
    EXPECT_EQ(static_cast<TVignetteEffect*>(reread.Effect(4))->MaskFile, "a<b>.png");
}

TEST(EffectsChain, ReadingStoredStrings) {
    // A one-character F value such as 3 is written back as this folder plus 3.jpg. A full path
    // such as /pics/dust.png is kept as it is.
    const std::string vignetteStock = GetProgramFolder() + "Resources/Vignette/";
    const std::string oldPhotoStock = GetProgramFolder() + "Resources/OldPhoto/";
    const std::string grey = "<TGrayScaleEffect><E>-1</E><D>0</D></TGrayScaleEffect>";
    const std::string greyOn = "<E>-1</E><D>0</D>";
    const std::string overlays = "<TVideoWaterMarksAndTexts><Count>1</Count><Layer0><Type>2</Type>"
                                 "<Text>Hi</Text></Layer0></TVideoWaterMarksAndTexts>";
    struct TCase {
        const char* What;
        std::string Input;
        std::string Expected;
    };
    // Several reading rules show in these rows. Unknown filter elements such as TSharpenEffect are
    // dropped, and element names inside a filter match in any case. "True" enables a filter while
    // "yes" does not, and only the first element of a class counts. Missing or unreadable values
    // take the reader's defaults, which differ from a new chain's (mosaic T 0, not 2). Overlays
    // alone, with no filter enabled, give an empty string.
    const TCase cases[] = {
        {"empty", "", ""},
        {"not a document", "hello", ""},
        {"no Effects element", Stored(KHeader + "<Settings><Other>" + grey + "</Other></Settings>"),
         ""},
        {"one filter", EffectsString(grey), Normalised({{"TGrayScaleEffect", greyOn}})},
        {"brackets not escaped", KHeader + "<Settings><Effects>" + grey + "</Effects></Settings>",
         Normalised({{"TGrayScaleEffect", greyOn}})},
        {"any order, other names, any case",
         EffectsString("<TNegativeEffect><x>1</x><e>True</e><d>1</d></TNegativeEffect>"
                       "<TSharpenEffect><E>-1</E></TSharpenEffect>" +
                       grey),
         Normalised({{"TGrayScaleEffect", greyOn}, {"TNegativeEffect", "<E>-1</E><D>1</D>"}})},
        {"only the first element of a class",
         EffectsString("<TNegativeEffect><E>0</E></TNegativeEffect>" + grey +
                       "<TNegativeEffect><E>-1</E></TNegativeEffect>"),
         Normalised({{"TGrayScaleEffect", greyOn}})},
        {"reader defaults",
         EffectsString("<TMosaicEffect><E>-1</E></TMosaicEffect><TBCSEffect><E>1</E></TBCSEffect>"
                       "<TVignetteEffect><E>-1</E></TVignetteEffect>"
                       "<TOldPhotoEffect><E>-1</E></TOldPhotoEffect>"),
         Normalised({{"TMosaicEffect", "<E>-1</E><D>0</D><C>1000</C><L>10</L><T>0</T>"},
                     {"TBCSEffect", "<E>-1</E><D>0</D><B>0</B><C>0</C><S>0</S><A>0</A>"},
                     {"TVignetteEffect",
                      "<E>-1</E><D>0</D><Op>255</Op><Sc>100</Sc><F>" + vignetteStock + "0.jpg</F>"},
                     {"TOldPhotoEffect", "<E>-1</E><D>0</D><F>" + oldPhotoStock + "0.jpg</F>"}})},
        {"bad values give defaults",
         EffectsString(
             "<TMosaicEffect><E>-1</E><D>x</D><C>many</C><L></L><T>1.5</T></TMosaicEffect>"
             "<THSLEffect><E>yes</E><H>12</H></THSLEffect>"),
         Normalised({{"TMosaicEffect", "<E>-1</E><D>0</D><C>1000</C><L>10</L><T>0</T>"},
                     {"THSLEffect", "<E>0</E><D>0</D><H>12</H><S>0</S><L>0</L>"}})},
        {"values kept",
         EffectsString(
             "<TBCSEffect><E>-1</E><D>2</D><B>-20</B><C>15</C><S>40</S><A>-1</A></TBCSEffect>"
             "<THSLEffect><E>0</E><D>1</D><H>-30</H><S>100</S><L>-5</L></THSLEffect>"
             "<TVignetteEffect><E>-1</E><D>1</D><Op>90</Op><Sc>50</Sc><F>3</F></TVignetteEffect>"
             "<TOldPhotoEffect><E>0</E><F>/pics/dust.png</F></TOldPhotoEffect>"),
         Normalised({{"TBCSEffect", "<E>-1</E><D>2</D><B>-20</B><C>15</C><S>40</S><A>-1</A>"},
                     {"THSLEffect", "<E>0</E><D>1</D><H>-30</H><S>100</S><L>-5</L>"},
                     {"TVignetteEffect",
                      "<E>-1</E><D>1</D><Op>90</Op><Sc>50</Sc><F>" + vignetteStock + "3.jpg</F>"},
                     {"TOldPhotoEffect", "<E>0</E><D>0</D><F>/pics/dust.png</F>"}})},
        {"a stage outside the enumeration is kept",
         EffectsString("<TNegativeEffect><E>-1</E><D>7</D></TNegativeEffect>"),
         Normalised({{"TNegativeEffect", "<E>-1</E><D>7</D>"}})},
        {"overlays travel with the filters", EffectsString(grey + overlays),
         Normalised({{"TGrayScaleEffect", greyOn}}, overlays)},
        {"overlays alone give no string", EffectsString(overlays), ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Reloaded(c.Input), c.Expected) << c.What;
}

TEST(EffectsChain, LoadingResetsTheChain) {
    TEffectsManager chain;
    chain.LoadFromString(EffectsString("<TGrayScaleEffect><E>-1</E></TGrayScaleEffect>"
                                       "<TVideoWaterMarksAndTexts><Count>0</Count>"
                                       "</TVideoWaterMarksAndTexts>"));
    // An overlay element, even one with zero layers, adds aeLayers to aeEffects.
    EXPECT_EQ(chain.IsActive(), (TActiveEffects{aeLayers, aeEffects}));

    chain.LoadFromString("");
    EXPECT_TRUE(chain.IsActive().Empty()) << "a new chain's enabled filters are switched off too";
    for (int i = 0; i < chain.EffectsCount(); ++i)
        EXPECT_FALSE(chain.Effect(i)->Enabled) << i;
}

// Overlays are drawn only for output, and only from layers built for them; the players build none.
TEST(EffectsChain, OverlaysCountOnlyForOutput) {
    TEffectsManager chain;
    chain.LoadFromString(EffectsString("<TVideoWaterMarksAndTexts><Count>0</Count>"
                                       "</TVideoWaterMarksAndTexts>"));
    const TBitmap32 photo = NoiseBitmap(5, 4, 2);
    TBitmap32 b = photo.Clone();
    // Only the overlay element is present and no filter is on, so nothing paints and the result is
    // false.
    EXPECT_FALSE(chain.OnPaint(b, {}, false));
    // For output the call reports true, but no layers were built, so the pixels stay as they were.
    EXPECT_TRUE(chain.OnPaint(b, {}, true));
    EXPECT_TRUE(SamePixels(b, photo));
}

TEST(EffectsChain, CopyFrom) {
    TEffectsManager source;
    source.LoadFromString(EffectsString(
        "<THSLEffect><E>-1</E><H>40</H><S>-10</S><L>5</L></THSLEffect>"
        "<TMosaicEffect><E>0</E><C>300</C><L>4</L><T>1</T></TMosaicEffect>"
        "<TBCSEffect><E>-1</E><B>10</B><A>-1</A></TBCSEffect>"
        "<TVignetteEffect><E>-1</E><Op>90</Op><Sc>70</Sc><F>x.png</F></TVignetteEffect>"
        "<TVideoWaterMarksAndTexts><Count>0</Count></TVideoWaterMarksAndTexts>"));
    TEffectsManager copy;
    copy.CopyFrom(&source);
    EXPECT_EQ(copy.SaveToString(), source.SaveToString());
    // The overlay text is copied along with the filters.
    EXPECT_EQ(copy.Layers().XMLData, source.Layers().XMLData);
    const auto& bcs = static_cast<const TBCSEffect&>(*copy.Effect(1));
    // CT is derived from the settings, so equal tables show the copy's derived state matches the
    // source's.
    EXPECT_EQ(bcs.Lut().CT, static_cast<const TBCSEffect&>(*source.Effect(1)).Lut().CT);

    // Copying from null clears the chain: nothing is active afterwards.
    copy.CopyFrom(nullptr);
    EXPECT_TRUE(copy.IsActive().Empty());
}

TEST(EffectsChain, StagesChooseWhatPaints) {
    struct TCase {
        int Stage; // as stored
        TEffectStates Stages;
        bool Paints;
    };
    // Stored stage against stages painted: esNoDynamic paints under any set, esPreDynamic under an
    // empty set or KPreStages, esPostDynamic under KPostStages, and the unknown stage 7 under both
    // sets shown.
    const TCase cases[] = {
        {esNoDynamic, {}, true},
        {esNoDynamic, KPostStages, true},
        {esNoDynamic, KPreStages, true},
        {esPreDynamic, {}, true},
        {esPreDynamic, KPostStages, false},
        {esPreDynamic, KPreStages, true},
        {esPostDynamic, KPostStages, true},
        {esPostDynamic, KPreStages, false},
        {7, KPostStages, true},
        {7, KPreStages, true},
    };
    // Taking each stage's value as its bit number, 5 holds esNoDynamic and esPostDynamic, and 3
    // holds esNoDynamic and esPreDynamic.
    EXPECT_EQ(KPostStages.Bits(), 5);
    EXPECT_EQ(KPreStages.Bits(), 3);
    const TBitmap32 photo = NoiseBitmap(6, 4, 3);
    TBitmap32 negative = photo.Clone();
    NegativeBitmap(negative);
    for (const TCase& c : cases) {
        TEffectsManager chain;
        chain.LoadFromString(EffectsString(
            fmt::format("<TNegativeEffect><E>-1</E><D>{}</D></TNegativeEffect>", c.Stage)));
        TBitmap32 b = photo.Clone();
        ASSERT_TRUE(chain.Prepare({6, 4}));
        EXPECT_EQ(chain.OnPaint(b, c.Stages, false), c.Paints)
            << c.Stage << " " << int(c.Stages.Bits());
        // A painting case must equal NegativeBitmap's result exactly; a skipped case must leave
        // every pixel unchanged.
        EXPECT_TRUE(SamePixels(b, c.Paints ? negative : photo))
            << c.Stage << " " << int(c.Stages.Bits());
    }
}

TEST(EffectsChain, PrepareNeedsAPicture) {
    TEffectsManager chain;
    // A side of zero or below fails; 1x1 is the smallest size accepted.
    EXPECT_FALSE(chain.Prepare({0, 5}));
    EXPECT_FALSE(chain.Prepare({5, -1}));
    EXPECT_TRUE(chain.Prepare({1, 1}));
}

TEST(EffectsChain, EffectRectLimitsTheFilters) {
    auto chain = ChainWith({{"TNegativeEffect", esNoDynamic}});
    // The pixel check below reads this rect as left, top, right, bottom, with right and bottom
    // excluded: columns 1 to 3 and rows 1 to 2 are filtered.
    chain->SetEffectRect(MakeRect(1, 1, 4, 3));
    const TBitmap32 photo = NoiseBitmap(6, 4, 9);
    TBitmap32 b = photo.Clone();
    EXPECT_TRUE(chain->OnPaint(b, {}, false));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
            const TColor32 p = photo.Pixel(x, y);
            // Inside the rect the negative flips the three colour bytes and keeps alpha, which XOR
            // with 0x00FFFFFF expresses.
            EXPECT_EQ(b.Pixel(x, y), inside ? (p ^ 0x00FFFFFF) : p) << x << "," << y;
        }
}

// Each filter enabled alone in a stored string, painted through the chain, against the filter
// routine called directly.
TEST(EffectsChain, EachFilterAgreesWithItsRoutine) {
    constexpr int32_t W = 16, H = 12;
    TTestFolder folder;
    const std::string overlay = folder.Write("overlay.png", PngOf(OverlayPicture(10, 8)));
    const std::string missing = folder.Path() + "missing.png";
    // Loads the overlay fitted to maxW x maxH; any error text other than empty fails the test.
    const auto loaded = [&](int32_t maxW, int32_t maxH) {
        TBitmap32 picture;
        EXPECT_EQ(LoadPictureToBitmap32(&picture, overlay, nullptr, maxW, maxH), "");
        return picture;
    };
    // The expected vignette: the overlay stretched k pixels past every side of a W x H mask with
    // linear resampling, then laid over the photo with the opacity in the top byte.
    const auto vignette = [&](int32_t k, uint32_t opacity) {
        return [=](TBitmap32& b) {
            TBitmap32 picture = loaded(W, H);
            picture.SetResampler(std::make_unique<TLinearResampler>());
            TBitmap32 mask;
            mask.SetSize(W, H);
            mask.Draw(MakeRect(-k, -k, W + k, H + k), picture.BoundsRect(), picture);
            ApplyOverlay(b, mask, opacity << 24, 1);
        };
    };
    const auto bcs = [](int32_t brightness, int32_t contrast, int32_t saturation) {
        return [=](TBitmap32& b) {
            TBCSCorrectLut lut;
            BcsTables(lut, brightness, contrast, saturation);
            BcsApply(b, lut);
        };
    };
    const auto mosaic = [](int32_t cells, int32_t angle, int32_t grout, bool hexagonal) {
        return [=](TBitmap32& b) { MosaicBitmap(b, cells, angle, grout, hexagonal, true); };
    };
    const auto unchanged = [](TBitmap32&) {};
    struct TCase {
        std::string Element;
        std::function<void(TBitmap32&)> Direct;
    };
    // BCS rows: <A>-1</A> alone gives contrast and saturation 30 each, and with C -5 the contrast
    // becomes 25; <A>0</A> with no values leaves the photo unchanged. Mosaic grout from L over the
    // mean side 14: 500 gives Round(1.75) = 2, and the default 10 gives Round(0.035) = 0.
    // Vignette: opacity 300 paints as 255, scale 100 gives k 0, and a missing file changes
    // nothing.
    const TCase cases[] = {
        {"<TAutoLevelsEffect><E>-1</E></TAutoLevelsEffect>",
         [](TBitmap32& b) { AutoLevels(b, 0.4f); }},
        {"<TBCSEffect><E>-1</E><B>20</B><C>10</C><S>-30</S></TBCSEffect>", bcs(20, 10, -30)},
        {"<TBCSEffect><E>-1</E><A>-1</A></TBCSEffect>", bcs(0, 30, 30)},
        {"<TBCSEffect><E>-1</E><C>-5</C><A>-1</A></TBCSEffect>", bcs(0, 25, 30)},
        {"<TBCSEffect><E>-1</E><A>0</A></TBCSEffect>", unchanged},
        {"<THSLEffect><E>-1</E><H>30</H><S>-40</S><L>20</L></THSLEffect>",
         [](TBitmap32& b) { HslBitmap(b, 30, -40, 20); }},
        {"<THSLEffect><E>-1</E></THSLEffect>", [](TBitmap32& b) { HslBitmap(b, 0, 0, 0); }},
        // Grout Round(14 * 1000 / 4000) = Round(3.5) = 4.
        {"<TMosaicEffect><E>-1</E><C>30</C><L>1000</L><T>0</T></TMosaicEffect>",
         mosaic(30, 45, 4, false)},
        {"<TMosaicEffect><E>-1</E><C>21</C><L>500</L><T>1</T></TMosaicEffect>",
         mosaic(21, 0, 2, false)},
        {"<TMosaicEffect><E>-1</E><C>25</C><T>2</T></TMosaicEffect>", mosaic(25, 0, 0, true)},
        {"<TMosaicEffect><E>-1</E><C>20</C><T>2</T></TMosaicEffect>", unchanged},
        {"<TMosaicEffect><E>-1</E><C>25</C><T>3</T></TMosaicEffect>", unchanged},
        // k = Round(0.3 * 14) = 4; a scale below 100 grows the overlay as its mirror above.
        {"<TVignetteEffect><E>-1</E><Op>200</Op><Sc>130</Sc><F>" + overlay +
             "</F></TVignetteEffect>",
         vignette(4, 200)},
        {"<TVignetteEffect><E>-1</E><Op>255</Op><Sc>70</Sc><F>" + overlay +
             "</F></TVignetteEffect>",
         vignette(4, 255)},
        {"<TVignetteEffect><E>-1</E><Op>300</Op><Sc>100</Sc><F>" + overlay +
             "</F></TVignetteEffect>",
         vignette(0, 255)},
        {"<TVignetteEffect><E>-1</E><F>" + missing + "</F></TVignetteEffect>", unchanged},
        {"<TOldPhotoEffect><E>-1</E><F>" + overlay + "</F></TOldPhotoEffect>",
         [&](TBitmap32& b) {
             // The old-photo expectation: the overlay is fitted, drawn with the draft resampler in
             // merge mode onto a blank W x H bitmap, laid over at full opacity, then toned.
             TBitmap32 mask = loaded(W, H);
             mask.SetResampler(std::make_unique<TDraftResampler>());
             TBitmap32 sized;
             sized.SetSize(W, H);
             mask.SetCombineMode(cmMerge);
             sized.Draw(sized.BoundsRect(), mask.BoundsRect(), mask);
             ApplyOverlay(b, sized, 0xFF000000, 0);
             ToneBitmap(b, 0);
         }},
        {"<TOldPhotoEffect><E>-1</E><F>" + missing + "</F></TOldPhotoEffect>",
         [](TBitmap32& b) { ToneBitmap(b, 0); }},
        {"<TGrayScaleEffect><E>-1</E></TGrayScaleEffect>",
         [](TBitmap32& b) { GrayscaleBitmap(b); }},
        {"<TNegativeEffect><E>-1</E></TNegativeEffect>", [](TBitmap32& b) { NegativeBitmap(b); }},
    };
    const TBitmap32 photo = NoiseBitmap(W, H, 21);
    for (const TCase& c : cases) {
        TEffectsManager chain;
        chain.LoadFromString(EffectsString(c.Element));
        ASSERT_TRUE(chain.Prepare({W, H}));
        TBitmap32 painted = photo.Clone();
        // Even the unchanged cases report painting, since an enabled filter ran though it left the
        // pixels alone.
        EXPECT_TRUE(chain.OnPaint(painted, KPostStages, false)) << c.Element;
        TBitmap32 direct = photo.Clone();
        c.Direct(direct);
        EXPECT_TRUE(SamePixels(painted, direct)) << c.Element;
    }
}

TEST(EffectsChain, FiltersPaintInChainOrderWhateverTheTextSays) {
    constexpr int32_t W = 16, H = 12;
    TEffectsManager chain;
    chain.LoadFromString(EffectsString(
        "<TNegativeEffect><E>-1</E></TNegativeEffect><TGrayScaleEffect><E>-1</E></TGrayScaleEffect>"
        "<TOldPhotoEffect><E>-1</E><F>none</F></TOldPhotoEffect>"
        "<TMosaicEffect><E>-1</E><C>30</C><L>300</L><T>1</T></TMosaicEffect>"
        "<THSLEffect><E>-1</E><H>50</H></THSLEffect><TBCSEffect><E>-1</E><B>-15</B></TBCSEffect>"
        "<TAutoLevelsEffect><E>-1</E></TAutoLevelsEffect>"));
    ASSERT_TRUE(chain.Prepare({W, H}));
    TBitmap32 painted = NoiseBitmap(W, H, 4);
    TBitmap32 direct = painted.Clone();
    // The text lists the filters almost in reverse, but painting follows the chain's fixed order,
    // which the direct calls below spell out.
    chain.OnPaint(painted, {}, false);

    AutoLevels(direct, 0.4f);
    TBCSCorrectLut lut;
    BcsTables(lut, -15, 0, 0);
    BcsApply(direct, lut);
    HslBitmap(direct, 50, 0, 0);
    // Grout Round(14 * 300 / 4000) = Round(1.05) = 1; T 1 gives upright squares.
    MosaicBitmap(direct, 30, 0, 1, false, true);
    // "none" names no readable file, so only the toning runs.
    ToneBitmap(direct, 0);
    GrayscaleBitmap(direct);
    NegativeBitmap(direct);
    EXPECT_TRUE(SamePixels(painted, direct));
}

// A scale of 100 - d crops the overlay as much as 100 + d: 50 and 150 both grow it by
// Round(0.5 * (800 + 600) / 2) = 350 pixels on every side.
TEST(EffectsChain, VignetteScaleMirrorsAround100) {
    TTestFolder folder;
    const std::string overlay = folder.Write("v.png", PngOf(OverlayPicture(80, 60)));
    TVignetteEffect below, above, grown;
    below.MaskFile = above.MaskFile = overlay;
    below.Scale = 50;
    above.Scale = 150;
    below.Init({800, 600});
    above.Init({800, 600});
    EXPECT_TRUE(SamePixels(below.Mask, above.Mask));

    TBitmap32 picture;
    ASSERT_EQ(LoadPictureToBitmap32(&picture, overlay, nullptr, 800, 600), "");
    picture.SetResampler(std::make_unique<TLinearResampler>());
    grown.Mask.SetSize(800, 600);
    // The 800x600 mask grown 350 pixels each way: 800 + 350 = 1150 and 600 + 350 = 950.
    grown.Mask.Draw(MakeRect(-350, -350, 1150, 950), picture.BoundsRect(), picture);
    EXPECT_TRUE(SamePixels(below.Mask, grown.Mask));

    // A file that cannot be read keeps the mask that was built.
    below.MaskFile = folder.Path() + "gone.png";
    // The size 400x300 is ignored along with the file, so the mask stays 800 wide.
    below.Init({400, 300});
    EXPECT_EQ(below.Mask.Width(), 800);
}

// Settings at the ends of the stored range still give the picture they tend to: the overlay
// grown without bound shows its centre everywhere, grout without bound covers the photo.
TEST(EffectsChain, ExtremeSettingsStayInRange) {
    TTestFolder folder;
    // A uniform grey overlay, so any part of it, however far grown, is grey 128.
    TPngSpec grey{40, 30, 2, 8, std::vector<uint8_t>(40 * 30 * 3, 128), {}, {}, false};
    const std::string overlay = folder.Write("grey.png", EncodePng(grey));
    // Both ends of the scale range grow the overlay without bound, and the mask must still come
    // out filled with the overlay's grey.
    for (int32_t scale : {INT32_MAX, INT32_MIN}) {
        TVignetteEffect vignette;
        vignette.MaskFile = overlay;
        vignette.Scale = scale;
        vignette.Init({800, 600});
        EXPECT_TRUE(SamePixels(vignette.Mask, Filled(800, 600, Gray32(128)))) << scale;
    }

    TMosaicEffect mosaic;
    mosaic.CountElements = 30;
    // The grout is 25 * INT32_MAX / 4000, about 13.4 million pixels, far wider than the 30x20
    // picture, so every pixel becomes opaque black.
    mosaic.LineWidth = INT32_MAX;
    TBitmap32 b = NoiseBitmap(30, 20, 8);
    mosaic.OnPaint32(b);
    EXPECT_TRUE(SamePixels(b, Filled(30, 20, 0xFF000000)));
}

// Stock overlays are named by one character and read from the show's archive when there is one.
TEST(EffectsChain, StockOverlaysComeFromTheArchive) {
    TTestFolder folder;
    const TBitmap32 picture = OverlayPicture(12, 9);
    const std::string source = folder.Write("stock.png", PngOf(picture));
    TFileArchive writer;
    // The archive entry is stored under the stock path that the one-character name 4 expands to.
    ASSERT_TRUE(writer.AddFileAs(GetProgramFolder() + "Resources/OldPhoto/4.jpg", source));
    TMemoryStream stream;
    ASSERT_TRUE(writer.SaveToStream(&stream));
    TFileArchive archive;
    ASSERT_TRUE(archive.LoadFromStream(&stream));
    // From here to the end of the test, FileArchive points at the loaded archive.
    TArchiveGuard guard(&archive);

    TEffectsManager chain;
    chain.LoadFromString(EffectsString("<TOldPhotoEffect><E>-1</E><F>4</F></TOldPhotoEffect>"));
    ASSERT_TRUE(chain.Prepare({12, 9}));
    const auto& oldPhoto = static_cast<const TOldPhotoEffect&>(*chain.Effect(5));
    EXPECT_EQ(oldPhoto.MaskFile, GetProgramFolder() + "Resources/OldPhoto/4.jpg");
    // The mask equals the picture written into the archive.
    EXPECT_TRUE(SamePixels(oldPhoto.Mask, picture));
}

// The model asks the chain whether a picture's effects are active and whether they need the
// animated (OpenGL) path.
TEST(EffectsChain, FlagsFeedTheModel) {
    struct TCase {
        const char* What;
        std::string Values;
        bool Active, OpenGL;
    };
    const auto stored = [](std::initializer_list<TFilterState> filters) {
        return ChainWith(filters)->SaveToString();
    };
    // Active needs an enabled filter. OpenGL needs an enabled filter at the pre or post stage, so
    // a disabled animated filter and the unknown stage 9 do not count. Text that cannot be read
    // counts as no string.
    const TCase cases[] = {
        {"no string", "", false, false},
        {"static filter", stored({{"TGrayScaleEffect", esNoDynamic}}), true, false},
        {"pre filter", stored({{"TGrayScaleEffect", esPreDynamic}}), true, true},
        {"post filter", stored({{"THSLEffect", esPostDynamic}}), true, true},
        {"disabled animated filter",
         stored({{"TGrayScaleEffect", esNoDynamic}, {"TNegativeEffect", esPostDynamic, false}}),
         true, false},
        {"unknown stage", EffectsString("<TNegativeEffect><E>-1</E><D>9</D></TNegativeEffect>"),
         true, false},
        {"unreadable", "&#60;Settings", false, false},
    };
    for (const TCase& c : cases) {
        TEffectsObject effects;
        effects.EffectsValues = c.Values;
        EXPECT_EQ(effects.IsActive(), c.Active) << c.What;
        EXPECT_EQ(effects.IsOpenGLMode(), c.OpenGL) << c.What;
    }
}

TEST(EffectsChain, ProjectCarriesTheStringUnchanged) {
    auto chain = ChainWith({{"TBCSEffect", esNoDynamic}, {"TVignetteEffect", esPostDynamic}});
    static_cast<TBCSEffect*>(chain->Effect(1))->SetAutoValues(true);
    // Normalised first, so the project's copy can be compared character for character.
    const std::string eff = Reloaded(chain->SaveToString());
    const std::string project =
        KHeader +
        "<LumivoProject><Slide><Name>A</Name><CountObjects>1</CountObjects><Object0>"
        "<Type>2</Type><FileName>a.jpg</FileName><Effs><Type>8</Type><Def>0</Def><Eff>" +
        eff + "</Eff></Effs></Object0></Slide></LumivoProject>";

    TSlideShow show;
    // Eff inside Effs holds the effect string, which loading must keep exactly as written.
    show.LoadFromText(project, "", smxFileProject);
    ASSERT_EQ(show.CountSlides(), 1);
    const TImageObject* image = show.GetSlide(0)->ImageObject();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->EffectsObject().EffectsValues, eff);
    // TVignetteEffect at esPostDynamic makes the picture need the OpenGL path.
    EXPECT_TRUE(image->EffectsObject().IsOpenGLMode());
    EXPECT_TRUE(show.GetSlide(0)->EffectsEnabled());
    EXPECT_EQ(Reloaded(image->EffectsObject().EffectsValues), eff);
    // Saving writes the same text back inside Eff.
    EXPECT_NE(show.SaveToText("", smxFileProject).find("<Eff>" + eff + "</Eff>"),
              std::string::npos);
}
