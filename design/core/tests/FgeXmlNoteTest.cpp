/*
 * Checks how TFgeXmlNote stores typed properties as attributes and reads them back. A value equal
 * to its default writes nothing, and each type has one written form but accepts several spellings.
 * Compound values split into one attribute per coordinate, and unreadable text yields the default.
 * The last test round-trips a whole TFgeXml through UTF-8 bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "design/core/FgeXml.h"

namespace {

std::string Text(const TFgeXml& Xml) {
    const auto bytes = Xml.SaveToBytes();
    return std::string(bytes.begin(), bytes.end());
}

// A note with one attribute holding Value.
struct TOneAttribute {
    TFgeXml Xml;
    TFgeXmlNote Note = Xml.Root();
    // Sets attribute A on a root named T directly through the node, so the reading tests can feed
    // any spelling without SetProperty's formatting.
    explicit TOneAttribute(const char* Value) {
        Note.SetName("T");
        Note.Node().append_attribute("A").set_value(Value);
    }
};

} // namespace

// Each property is set to its own default, one call per stored type, so the note must end with no
// attributes at all.
TEST(FgeXmlNote, DefaultsWriteNothing) {
    TFgeXml xml;
    TFgeXmlNote note = xml.Root();
    note.SetName("TFgeThing");
    note.SetProperty("S", std::string("x"), std::string("x"));
    note.SetProperty("B", true, true);
    note.SetProperty("I", 5, 5);
    note.SetProperty("C", TColor32(0x80FF0000), TColor32(0x80FF0000));
    note.SetProperty("F", 0.5f, 0.5f);
    note.SetProperty("P", TPoint{1, 2}, TPoint{1, 2});
    note.SetProperty("R", TFloatRect{0, 0, 10, 10}, TFloatRect{0, 0, 10, 10});
    EXPECT_TRUE(note.Node().attributes().empty());
}

TEST(FgeXmlNote, WritesTheStoredForms) {
    struct TCase {
        const char* Name;
        void (*Write)(TFgeXmlNote&);
        const char* Expected;
    };
    // Booleans are written as -1 and 0, and colors as "$" plus eight upper-case hex digits (0xAB
    // gives "$000000AB"). Floats get up to 15 significant digits with trailing zeros dropped, and
    // an E exponent at extremes (100.0f gives "100", 0.00001f gives "9.99999974737875E-6").
    const TCase cases[] = {
        {"S", [](TFgeXmlNote& n) { n.SetProperty("S", "a\"b", ""); }, "a\"b"},
        {"B", [](TFgeXmlNote& n) { n.SetProperty("B", true, false); }, "-1"},
        {"B", [](TFgeXmlNote& n) { n.SetProperty("B", false, true); }, "0"},
        {"I", [](TFgeXmlNote& n) { n.SetProperty("I", -42, 0); }, "-42"},
        {"C", [](TFgeXmlNote& n) { n.SetProperty("C", TColor32(0x80FF0000), TColor32(0)); },
         "$80FF0000"},
        {"C", [](TFgeXmlNote& n) { n.SetProperty("C", TColor32(0xAB), TColor32(0)); }, "$000000AB"},
        {"F", [](TFgeXmlNote& n) { n.SetProperty("F", 0.1f, 0.0f); }, "0.100000001490116"},
        {"F", [](TFgeXmlNote& n) { n.SetProperty("F", 100.0f, 0.0f); }, "100"},
        {"F", [](TFgeXmlNote& n) { n.SetProperty("F", -2.5f, 0.0f); }, "-2.5"},
        {"F", [](TFgeXmlNote& n) { n.SetProperty("F", 0.00001f, 0.0f); }, "9.99999974737875E-6"},
        {"F", [](TFgeXmlNote& n) { n.SetProperty("F", 1e20f, 0.0f); }, "1.00000002004088E20"},
    };
    for (const TCase& c : cases) {
        TFgeXml xml;
        TFgeXmlNote note = xml.Root();
        note.SetName("T");
        c.Write(note);
        // A missing attribute reads as "(none)", so it fails the comparison instead of matching an
        // empty expectation.
        EXPECT_EQ(note.PropertyText(c.Name).value_or("(none)"), c.Expected) << c.Expected;
    }
}

TEST(FgeXmlNote, ReadsEveryAcceptedSpelling) {
    struct TBoolCase {
        const char* Text;
        bool Def;
        bool Expected;
    };
    // Booleans accept words in any letter case and any integer, nonzero meaning true; other text,
    // such as "yes", gives back the default.
    for (const TBoolCase& c : std::initializer_list<TBoolCase>{{"-1", false, true},
                                                               {"0", true, false},
                                                               {"False", true, false},
                                                               {"TRUE", false, true},
                                                               {"7", false, true},
                                                               {"yes", true, true},
                                                               {"yes", false, false}}) {
        TOneAttribute a(c.Text);
        EXPECT_EQ(a.Note.GetProperty("A", c.Def), c.Expected) << c.Text;
    }
    struct TIntCase {
        const char* Text;
        int32_t Expected;
    };
    // Integers accept decimal or "$" hex, and "$FFFFFFFF" is taken as a 32-bit pattern that reads
    // as -1. A fraction, a value beyond 32 bits, letters or empty text give the default 99.
    for (const TIntCase& c : std::initializer_list<TIntCase>{{"12", 12},
                                                             {"-7", -7},
                                                             {"$1F", 31},
                                                             {"$FFFFFFFF", -1},
                                                             {"1.5", 99},
                                                             {"9999999999", 99},
                                                             {"abc", 99},
                                                             {"", 99}}) {
        TOneAttribute a(c.Text);
        EXPECT_EQ(a.Note.GetProperty("A", 99), c.Expected) << c.Text;
    }
    struct TColorCase {
        const char* Text;
        TColor32 Expected;
    };
    // Colors also accept decimal up to 4294967295; "$1FFFFFFFF" still reads as 0xFFFFFFFF, and a
    // word gives the default.
    for (const TColorCase& c : std::initializer_list<TColorCase>{{"$80FF0000", 0x80FF0000},
                                                                 {"4294967295", 0xFFFFFFFF},
                                                                 {"$1FFFFFFFF", 0xFFFFFFFF},
                                                                 {"red", 0x12345678}}) {
        TOneAttribute a(c.Text);
        EXPECT_EQ(a.Note.GetProperty("A", TColor32(0x12345678)), c.Expected) << c.Text;
    }
    struct TSingleCase {
        const char* Text;
        float Expected;
    };
    // Floats accept a comma or a point as the decimal separator, and an exponent; the 15-digit
    // form of 0.1f reads back as exactly 0.1f.
    for (const TSingleCase& c : std::initializer_list<TSingleCase>{{"0,25", 0.25f},
                                                                   {"0.25", 0.25f},
                                                                   {"0.100000001490116", 0.1f},
                                                                   {"1E-5", 0.00001f},
                                                                   {"x", 3.0f}}) {
        TOneAttribute a(c.Text);
        EXPECT_EQ(a.Note.GetProperty("A", 3.0f), c.Expected) << c.Text;
    }
}

TEST(FgeXmlNote, CompoundValuesWriteOnlyTheCoordinatesThatDiffer) {
    TFgeXml xml;
    TFgeXmlNote note = xml.Root();
    note.SetName("T");
    const TFloatRect def{0, 0, 100, 100};
    // Against the default {0, 0, 100, 100} only Y2 differs, so Location.Y2 is the only Location
    // attribute written.
    note.SetProperty("Location", TFloatRect{0, 0, 100, 50}, def);
    note.SetProperty("Grid", TPoint{3, 0}, TPoint{0, 0});
    EXPECT_FALSE(note.PropertyText("Location.X1"));
    EXPECT_EQ(note.PropertyText("Location.Y2").value_or(""), "50");
    EXPECT_EQ(note.PropertyText("Grid.X").value_or(""), "3");
    EXPECT_FALSE(note.PropertyText("Grid.Y"));
    EXPECT_EQ(note.GetProperty("Location", def), (TFloatRect{0, 0, 100, 50}));
    // Grid.Y is absent, so that coordinate falls back to the default's 9 while X reads 3: reading
    // goes coordinate by coordinate.
    EXPECT_EQ(note.GetProperty("Grid", TPoint{9, 9}), (TPoint{3, 9}));
    // Attribute names match without regard to letter case.
    EXPECT_EQ(note.GetProperty("location.y2", 0.0f), 50.0f);
}

TEST(FgeXml, SavesUtf8WithItsDeclarationAndReadsItBack) {
    TFgeXml xml;
    TFgeXmlNote root = xml.Root();
    root.SetName("TFgeObjectList2");
    root.CreateNote("TTestThing").SetProperty("Text", std::string("Grüße"), std::string());
    const std::string text = Text(xml);
    // rfind with position 0 can only match at the start, so this checks that the declaration is
    // the very first text.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
    EXPECT_NE(text.find("Text=\"Grüße\""), std::string::npos);

    TFgeXml back;
    const auto bytes = xml.SaveToBytes();
    ASSERT_TRUE(back.LoadFromBytes(bytes));
    EXPECT_EQ(back.Root().Name(), "TFgeObjectList2");
    ASSERT_EQ(back.Root().Notes().size(), 1u);
    // FindNote matches the element name without regard to letter case.
    EXPECT_EQ(back.Root().FindNote("ttestthing").GetProperty("Text", ""), "Grüße");

    const std::string broken = "<TFgeObjectList2><TTestThing></TFgeObjectList2>";
    // A mismatched closing tag makes loading fail, and afterwards the root is invalid instead of
    // still holding the earlier document.
    EXPECT_FALSE(
        back.LoadFromBytes({reinterpret_cast<const uint8_t*>(broken.data()), broken.size()}));
    EXPECT_FALSE(back.Root().Valid());
}
