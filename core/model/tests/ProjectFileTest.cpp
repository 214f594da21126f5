/*
 * Exercises TProjectFile over a TVerovaXML tree: finding elements and tags, writing and parsing
 * each value form, and the file form. In that form embedded file records come first, then the
 * document text as a stream string, then a 64-bit trailer holding the text's offset. The helpers
 * build that form directly so damaged or forged files can be written. The cases check that such
 * files are refused or give defaults, that records round-trip through the temp folder, and how
 * opening, closing, flushing and renaming change FileState.
 */
#include "core/model/ProjectFile.h"

#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "core/util/files/FileSystem.h"
#include "core/util/files/StreamStrings.h"
#include "core/util/files/TempManager.h"
#include "core/util/text/Strings.h"
#include "tests/TestSupport.h"

// Lets gtest print a TDateTime as day.month.year hour:minute:second when a comparison fails.
void PrintTo(const TDateTime& d, std::ostream* os) {
    *os << d.Day << "." << d.Month << "." << d.Year << " " << d.Hour << ":" << d.Minute << ":"
        << d.Second;
}

namespace {

using TBytes = std::vector<uint8_t>;

// The first four of the eight bytes Int64Bytes gives, for the 32-bit counts that begin stream
// strings in the forged files.
TBytes Int32Bytes(int32_t value) {
    TBytes bytes = Int64Bytes(value);
    bytes.resize(4);
    return bytes;
}

// An embedded file record: name, 64-bit size, then the content; the size need not match the
// content, which the forged cases use.
TBytes RecordBytes(const std::string& name, int64_t size, const std::string& content) {
    return Concat({StringBytes(name), Int64Bytes(size), Bytes(content)});
}

// The file form around a document text: the records, the text, the trailer pointing at it.
TBytes FileBytes(const TBytes& records, const std::string& text) {
    // records.size() is where the text starts, e.g. 0 for a file without records.
    return Concat({records, StringBytes(text), Int64Bytes(static_cast<int64_t>(records.size()))});
}

// A document with root R and, unless text is null, a child V holding text.
struct TOneValue {
    TProjectFile File;
    // The readers match tag names in any letter case, so the cases read this child as "v" or "V".
    explicit TOneValue(const char* text) {
        TElementDocXML* root = File.AddElementXML("R", nullptr);
        if (text)
            File.WriteString(root, "V", text);
    }
};

// Returns a marker text instead of failing, so a missing file shows up in the comparison.
std::string ReadText(const std::string& path) {
    auto bytes = ReadWholeFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<unreadable>";
}

} // namespace

// GetElementXML matches names exactly and, without a parent, finds elements below the root such as
// Effects. TagExists and the readers match in any letter case and take the first match, "Color"
// before "color". On an empty document every lookup gives null, false or the default.
TEST(ProjectFile, FindsElementsExactlyAndTagsInAnyLetterCase) {
    TProjectFile file;
    EXPECT_EQ(file.GetRoot(), nullptr);
    EXPECT_EQ(file.GetElementXML("Color", nullptr), nullptr);
    EXPECT_FALSE(file.TagExists(nullptr, "Color"));
    EXPECT_EQ(file.ReadString(nullptr, "Color", "def"), "def");
    EXPECT_EQ(file.ReadInteger(nullptr, "Color", 7), 7);

    TElementDocXML* root = file.AddElementXML("Settings", nullptr);
    ASSERT_EQ(file.GetRoot(), root);
    file.WriteString(root, "Color", "first");
    file.WriteString(root, "color", "second");
    TElementDocXML* effects = file.AddElementXML("Effects", root);
    file.WriteInteger(effects, "E", -1);

    EXPECT_EQ(file.GetElementXML("Color", nullptr)->Text(), "first");
    EXPECT_EQ(file.GetElementXML("color", root)->Text(), "second");
    EXPECT_EQ(file.GetElementXML("COLOR", root), nullptr);
    EXPECT_EQ(file.GetElementXML("", root), nullptr);
    EXPECT_EQ(file.GetElementXML("Effects", nullptr), effects);
    EXPECT_EQ(file.ReadString(nullptr, "COLOR", "def"), "first");
    EXPECT_TRUE(file.TagExists(nullptr, "cOlOr"));
    EXPECT_TRUE(file.TagExists(effects, "e"));
    EXPECT_FALSE(file.TagExists(effects, "Color"));
    EXPECT_EQ(file.ReadInteger(effects, "e", 0), -1);

    // Without a parent a writer starts the document afresh, as AddElementXML does.
    file.WriteString(nullptr, "Only", "x");
    EXPECT_EQ(file.VerovaXML().AsString(),
              "<?xml version=\"1.0\" encoding=\"UTF-16\"?><Only>x</Only>");
    // AddElementXML without a parent also replaces the whole tree, leaving a root with no
    // children.
    file.AddElementXML("Layers", nullptr);
    EXPECT_EQ(file.GetRoot()->Name(), "Layers");
    EXPECT_TRUE(file.GetRoot()->Elements().empty());
}

TEST(ProjectFile, WritesEachValueFormAndReadsItBack) {
    TProjectFile file;
    TElementDocXML* root = file.AddElementXML("R", nullptr);
    struct IntCase {
        int64_t value;
        const char* text;
    };
    const IntCase integers[] = {
        {0, "0"},
        {-12, "-12"},
        {0xFF000000u, "4278190080"}, // an opaque colour
        {INT64_MIN, "-9223372036854775808"},
    };
    for (const IntCase& c : integers) {
        file.WriteInteger(root, "I", c.value);
        EXPECT_EQ(root->Elements().back()->Text(), c.text);
        EXPECT_EQ(file.ReadInteger(root, "I", 1), c.value) << c.text;
        // Deleting index 0 removes the element just written, leaving the root empty for the next
        // case.
        root->Delete(0);
    }
    struct FloatCase {
        double value;
        const char* text;
    };
    const FloatCase floats[] = {
        {2.5, "2.5"},
        {-0.25, "-0.25"},
        {100, "100"},
        {0.1, "0.1"},
        {1e20, "1E20"},
        {1.5e-7, "1.5E-7"},
        {123456789012345, "123456789012345"},
        {1e15, "1E15"},
    };
    for (const FloatCase& c : floats) {
        file.WriteDouble(root, "F", c.value);
        EXPECT_EQ(root->Elements().back()->Text(), c.text);
        EXPECT_EQ(file.ReadDouble(root, "F", 99), c.value) << c.text;
        root->Delete(0);
    }
    file.WriteDouble(root, "F", 1.0 / 3);
    EXPECT_EQ(root->Elements().back()->Text(), "0.333333333333333"); // 15 significant digits
    root->Delete(0);

    file.WriteBoolean(root, "T", true);
    file.WriteBoolean(root, "F", false);
    EXPECT_EQ(root->Elements()[0]->Text(), "-1");
    EXPECT_EQ(root->Elements()[1]->Text(), "0");
    EXPECT_TRUE(file.ReadBoolean(root, "T", false));
    EXPECT_FALSE(file.ReadBoolean(root, "F", true));

    file.WriteDateTime(root, "D", {2013, 7, 14, 18, 5, 9});
    EXPECT_EQ(root->Elements().back()->Text(), "14.7.2013 18:5:9");
    EXPECT_EQ(file.ReadDateTime(root, "D", {}), (TDateTime{2013, 7, 14, 0, 0, 0}));
}

// Only optional surrounding whitespace, one optional sign and decimal digits within int64 are
// accepted; 9223372036854775808 is one past INT64_MAX and gives the default 5 like any other text.
TEST(ProjectFile, IntegerReaderGivesTheDefaultForAnythingButADecimalInteger) {
    struct Case {
        const char* text; // null: no element
        int64_t expected;
    };
    const Case cases[] = {
        {"42", 42},
        {" -7\r\n", -7},
        {"+7", 7},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", 5}, // beyond the range
        {"", 5},
        {"2.5", 5},
        {"1e3", 5},
        {"$FF", 5},
        {"0x10", 5},
        {"+-1", 5},
        {"12abc", 5},
        {nullptr, 5},
    };
    for (const Case& c : cases) {
        TOneValue doc(c.text);
        EXPECT_EQ(doc.File.ReadInteger(nullptr, "v", 5), c.expected) << (c.text ? c.text : "none");
    }
}

// Either ',' or '.' serves as the decimal point, but a text containing both is rejected, as are
// trailing units, infinities, NaN and values that overflow a double such as 1e400.
TEST(ProjectFile, FloatReaderTakesEitherDecimalSeparator) {
    struct Case {
        const char* text;
        double expected;
    };
    const double def = 1.0 / 3; // returned exactly, not through a 15-digit text
    // Numbers first, then texts that are not numbers: with two separators, a unit, no
    // finite value, two signs, and no element at all.
    const Case cases[] = {
        {"2,5", 2.5},   {"2.5", 2.5},     {" -0,125 ", -0.125}, {"+4", 4},
        {"1E-7", 1e-7}, {"1,5e3", 1500},  {".5", 0.5},          {"", def},
        {"abc", def},   {"1.234,5", def}, {"2,5 cm", def},      {"inf", def},
        {"nan", def},   {"1e400", def},   {"+-1", def},         {nullptr, def},
    };
    for (const Case& c : cases) {
        TOneValue doc(c.text);
        EXPECT_EQ(doc.File.ReadDouble(nullptr, "V", def), c.expected) << (c.text ? c.text : "none");
    }
}

// Numbers are true when non-zero, so "0,0" is false and "2.5" true; "true" and "false" count in
// any letter case and with spaces; any other text, empty included, gives the default, as a missing
// element does.
TEST(ProjectFile, BooleanReaderTakesNumbersAndWords) {
    struct Case {
        const char* text;
        bool def;
        bool expected;
    };
    const Case cases[] = {
        {"-1", false, true},     {"0", true, false},      {"7", false, true},
        {"0,0", true, false},    {"2.5", false, true},    {"True", false, true},
        {"FALSE", true, false},  {" true ", false, true}, {"yes", true, true},
        {"yes", false, false},   {"", true, true},        {nullptr, true, true},
        {nullptr, false, false},
    };
    for (const Case& c : cases) {
        TOneValue doc(c.text);
        EXPECT_EQ(doc.File.ReadBoolean(nullptr, "V", c.def), c.expected)
            << (c.text ? c.text : "none") << " default " << c.def;
    }
}

// The text is read as day.month.year and the time is ignored. A field that is not a number takes
// the default's field, so "9.." gives day 9 with month 4 and year 2001 from the default. A date
// that does not exist (29.2.1900, not a leap year), year 0 or 10000, or a two-character text such
// as "12" gives the whole default.
TEST(ProjectFile, DateReaderReadsTheDateOnly) {
    const TDateTime def{2001, 4, 3, 10, 20, 30};
    struct Case {
        const char* text;
        TDateTime expected;
    };
    const Case cases[] = {
        {"14.7.2013 18:5:9", {2013, 7, 14, 0, 0, 0}},
        {"1.1.2000", {2000, 1, 1, 0, 0, 0}},
        {"29.2.2012", {2012, 2, 29, 0, 0, 0}},
        {"x.7.2013", {2013, 7, 3, 0, 0, 0}}, // a non-numeric day comes from the default
        {"15.8", {2001, 8, 15, 0, 0, 0}},    // so does a missing year
        {"9..", {2001, 4, 9, 0, 0, 0}},
        {"31.12.9999 23:59:59", {9999, 12, 31, 0, 0, 0}},
        {"12", def}, // 2 characters
        {"", def},
        {"31.2.2013", def},
        {"29.2.1900", def},
        {"1.13.2013", def},
        {"0.1.2013", def},
        {"1.1.0", def},
        {"1.1.10000", def},
        {"1.1.99999999999", {2001, 1, 1, 0, 0, 0}}, // beyond the int range: no number
        {nullptr, def},
    };
    for (const Case& c : cases) {
        TOneValue doc(c.text);
        EXPECT_EQ(doc.File.ReadDateTime(nullptr, "V", def), c.expected)
            << (c.text ? c.text : "none");
    }
}

// The text is stored with '<' and '>' as numeric references. After they are undone, the tree and
// its values read back unchanged, including a text with '<' and '>' that the writer had kept as
// &lt; and &gt;.
TEST(ProjectFile, SurvivesThePhotoEffectStringForm) {
    TProjectFile out;
    TElementDocXML* effects = out.AddElementXML("Effects", out.AddElementXML("Settings", nullptr));
    TElementDocXML* bcs = out.AddElementXML("TBCSEffect", effects);
    out.WriteBoolean(bcs, "E", true);
    out.WriteInteger(bcs, "B", -20);
    out.WriteDouble(bcs, "X", 0.75);
    out.WriteString(bcs, "F", "a<b>c");

    const std::string stored =
        ReplaceAll(ReplaceAll(out.VerovaXML().AsString(), "<", "&#60;"), ">", "&#62;");
    EXPECT_EQ(stored.find_first_of("<>"), std::string::npos);

    TProjectFile in;
    ASSERT_TRUE(
        in.VerovaXML().LoadFromString(ReplaceAll(ReplaceAll(stored, "&#60;", "<"), "&#62;", ">")));
    const TElementDocXML* read =
        in.GetElementXML("TBCSEffect", in.GetElementXML("Effects", nullptr));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(in.ReadBoolean(read, "e", false));
    EXPECT_EQ(in.ReadInteger(read, "b", 0), -20);
    EXPECT_EQ(in.ReadDouble(read, "x", 0), 0.75);
    EXPECT_EQ(in.ReadString(read, "f", ""), "a<b>c");
}

// Without a file name nothing is embedded: WriteFile refuses both a plain path and one beside the
// program and adds no element, ReadFile of a plain text gives the default, and FlushXML fails.
TEST(ProjectFile, DocumentWithoutFileStoresNoFiles) {
    TTestFolder folder;
    const std::string picture = folder.Write("p.png", "png");
    TProjectFile file;
    TElementDocXML* root = file.AddElementXML("R", nullptr);
    EXPECT_FALSE(file.WriteFile(root, "Texture", picture));
    EXPECT_FALSE(file.WriteFile(root, "Texture", GetProgramFolder() + "Resources/x.png"));
    EXPECT_TRUE(root->Elements().empty());
    file.WriteString(root, "Texture", picture);
    EXPECT_EQ(file.ReadFile(root, "Texture", "def"), "def");
    EXPECT_FALSE(file.FlushXML());
    EXPECT_EQ(file.FileState(), pfsClosed);
}

// OpenFile(false) creates the file; with no records the text starts at 0, so the trailer is 0.
TEST(ProjectFile, FreshFileHoldsOnlyTheTextAndATrailerOfZero) {
    TTestFolder folder;
    TProjectFile file;
    file.SetFileName(folder.Path() + "settings.dat");
    file.AddElementXML("Layers", nullptr);
    ASSERT_TRUE(file.OpenFile(false).Ok());
    EXPECT_EQ(file.FileState(), pfsOpen);
    ASSERT_TRUE(file.FlushXML());
    file.CloseFile();
    EXPECT_EQ(file.FileState(), pfsClosed);
    auto bytes = ReadWholeFile(file.FileName());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes,
              FileBytes({}, "<?xml version=\"1.0\" encoding=\"UTF-16\"?><Layers></Layers>"));
}

// WriteFile stores the path as the element's text with a BeginPos child. BeginPos is the record's
// offset for embedded files (0 for the first) and -1 for a file beside the program, whose text
// becomes the path relative to the program folder. Reading restores embedded files into the temp
// folder with their extension.
TEST(ProjectFile, FileCarriesValuesAndEmbeddedFiles) {
    TTestFolder folder;
    const std::string logo = folder.Write("media/logo.png", "logo bytes");
    const std::string empty = folder.Write("media/empty.jpg", "");
    const std::string beside = GetProgramFolder() + "Resources/Vignette/0.jpg";
    {
        TProjectFile out;
        out.SetFileName(folder.Path() + "settings.dat");
        ASSERT_TRUE(out.OpenFile(false).Ok());
        TElementDocXML* root = out.AddElementXML("Layers", nullptr);
        out.WriteInteger(root, "Count", 2);
        ASSERT_TRUE(out.WriteFile(root, "Logo", logo));
        ASSERT_TRUE(out.WriteFile(root, "Empty", empty));
        ASSERT_TRUE(out.WriteFile(root, "Missing", folder.Path() + "gone.png"));
        ASSERT_TRUE(out.WriteFile(root, "Beside", beside));
        // Reading a record back while writing leaves later records where they belong.
        const std::string early = out.ReadFile(root, "Logo", "");
        EXPECT_EQ(ReadText(early), "logo bytes");
        ASSERT_TRUE(out.WriteFile(root, "Second", logo));

        EXPECT_EQ(out.GetElementXML("Logo", root)->Text(), logo);
        EXPECT_EQ(out.ReadInteger(out.GetElementXML("Logo", root), "BeginPos", -9), 0);
        EXPECT_EQ(out.GetElementXML("Beside", root)->Text(), "/Resources/Vignette/0.jpg");
        EXPECT_EQ(out.ReadInteger(out.GetElementXML("Beside", root), "BeginPos", 0), -1);
        ASSERT_TRUE(out.FlushXML());
    }
    TProjectFile in;
    // A second object, opened read-only, reads what the first flushed before it went out of scope.
    in.SetFileName(folder.Path() + "settings.dat");
    ASSERT_TRUE(in.OpenFile(true).Ok());
    EXPECT_EQ(in.ReadInteger(nullptr, "count", 0), 2);
    for (const char* tag : {"Logo", "Second"}) {
        const std::string restored = in.ReadFile(nullptr, tag, "");
        EXPECT_EQ(restored.rfind(GetTempFolder(), 0), 0u) << restored;
        EXPECT_TRUE(EndsWith(restored, ".png")) << restored;
        EXPECT_EQ(ReadText(restored), "logo bytes") << tag;
    }
    // An empty or missing file gives an empty record, which reads back as its bare name.
    EXPECT_EQ(in.ReadFile(nullptr, "Empty", "def"), "empty.jpg");
    EXPECT_EQ(in.ReadFile(nullptr, "Missing", "def"), "gone.png");
    // A file beside the program reads back as its full path under the program folder.
    EXPECT_EQ(in.ReadFile(nullptr, "Beside", "def"), beside);
    EXPECT_EQ(in.ReadFile(nullptr, "Absent", "def"), "def");
}

// A text with backslashes and BeginPos -1, or one with no BeginPos at all, resolves under the
// program folder with forward slashes.
TEST(ProjectFile, RelativePathsOfOtherSystemsResolveBesideTheProgram) {
    TTestFolder folder;
    TVerovaXML doc;
    doc.CreateRoot("R");
    TElementDocXML* backslashed = doc.Root()->AddElement("Win");
    backslashed->SetText("\\Resources\\OldPhoto\\1.jpg");
    backslashed->AddElement("BeginPos")->SetText("-1");
    doc.Root()->AddElement("NoPos")->SetText("/Fonts/a.ttf");
    const std::string path = folder.Write("s.dat", FileBytes({}, doc.AsString()));

    TProjectFile file;
    file.SetFileName(path);
    ASSERT_TRUE(file.OpenFile(true).Ok());
    EXPECT_EQ(file.ReadFile(nullptr, "win", ""), GetProgramFolder() + "Resources/OldPhoto/1.jpg");
    EXPECT_EQ(file.ReadFile(nullptr, "NoPos", ""), GetProgramFolder() + "Fonts/a.ttf");
}

// Each damaged file fails with "Invalid file header", leaves the object closed and keeps the tree
// it held before. The text must begin with the declaration "<?xml" in lower case. The trailer must
// point inside the file, before the trailer itself, at a text whose count fits before the trailer.
TEST(ProjectFile, DamagedFileIsRefusedAndLeavesTheObjectClosed) {
    const std::string text = "<?xml version=\"1.0\"?><R><V>1</V></R>";
    const TBytes good = FileBytes({}, text);
    // Offset of the trailer, the first byte the text may not reach.
    const int64_t textEnd = static_cast<int64_t>(good.size()) - 8;
    const auto withTrailer = [&](int64_t offset) {
        return Concat({TBytes(good.begin(), good.end() - 8), Int64Bytes(offset)});
    };
    struct Case {
        const char* what;
        TBytes bytes;
    };
    // In "text running into the trailer" the count is four units longer than the text, 8 more
    // bytes, which is exactly the trailer. The count cases replace the text's 32-bit count and
    // give "<?" as its first two UTF-16 units.
    const Case cases[] = {
        {"empty file", {}},
        {"shorter than a trailer", TBytes(7, 0)},
        {"only a trailer", Int64Bytes(0)},
        {"negative offset", withTrailer(-1)},
        {"offset beyond the file", withTrailer(1 << 20)},
        {"offset at the trailer", withTrailer(textEnd)},
        {"offset inside the trailer", withTrailer(textEnd + 4)},
        {"offset into the text", withTrailer(4)},
        {"count beyond the file", Concat({Int32Bytes(0x7FFFFFFF), Bytes("<\0?\0"), Int64Bytes(0)})},
        {"negative count", Concat({Int32Bytes(-1), Bytes("<\0?\0"), Int64Bytes(0)})},
        {"text running into the trailer", Concat({Int32Bytes(static_cast<int32_t>(text.size() + 4)),
                                                  TBytes(good.begin() + 4, good.end())})},
        {"no declaration", FileBytes({}, "<R><V>1</V></R>")},
        {"declaration cut short", FileBytes({}, "<?xm")},
        {"declaration in other letter case", FileBytes({}, "<?XML version=\"1.0\"?><R></R>")},
    };
    TTestFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.Write("damaged.dat", c.bytes);
        TProjectFile file;
        // A tree built beforehand shows that a refused open does not replace it.
        file.AddElementXML("Kept", nullptr);
        file.SetFileName(path);
        const TStatus status = file.OpenFile(true);
        EXPECT_FALSE(status.Ok()) << c.what;
        EXPECT_EQ(status.Error(), "Invalid file header") << c.what;
        EXPECT_EQ(file.FileState(), pfsClosed) << c.what;
        ASSERT_NE(file.GetRoot(), nullptr) << c.what;
        EXPECT_EQ(file.GetRoot()->Name(), "Kept") << c.what;
    }
    // The same text laid out properly opens.
    TProjectFile file;
    file.SetFileName(folder.Write("good.dat", good));
    ASSERT_TRUE(file.OpenFile(true).Ok());
    EXPECT_EQ(file.ReadInteger(nullptr, "V", 0), 1);
}

TEST(ProjectFile, MissingFileFailsWithTheSystemsReason) {
    TTestFolder folder;
    TProjectFile file;
    file.SetFileName(folder.Path() + "none.dat");
    const TStatus status = file.OpenFile(true);
    EXPECT_FALSE(status.Ok());
    // The error text names the file.
    EXPECT_NE(status.Error().find("none.dat"), std::string::npos) << status.Error();
    EXPECT_EQ(file.FileState(), pfsClosed);
}

// Each element points BeginPos at a record that cannot be read in full, and ReadFile must give the
// default and add no temp file. The forged counts and sizes claim more bytes than follow them in
// the file.
TEST(ProjectFile, ForgedRecordReferencesGiveTheDefaultAndCreateNothing) {
    const TBytes record = RecordBytes("x.png", 3, "abc");
    struct Case {
        const char* what;
        TBytes records;
        const char* beginPos;
    };
    const Case cases[] = {
        {"negative offset other than -1", record, "-5"},
        {"offset beyond the file", record, "100000"},
        {"offset in the middle of the record", record, "2"}, // a huge name count
        {"name count beyond the file", Concat({Int32Bytes(0x7FFFFFFF), record}), "0"},
        {"size beyond the file", RecordBytes("x.png", int64_t{1} << 60, "abc"), "0"},
        {"size one byte too many", RecordBytes("x.png", 1000, "abc"), "0"},
    };
    TTestFolder folder;
    for (const Case& c : cases) {
        TVerovaXML doc;
        doc.CreateRoot("R");
        TElementDocXML* element = doc.Root()->AddElement("F");
        element->SetText("/elsewhere/x.png");
        element->AddElement("BeginPos")->SetText(c.beginPos);
        // The forged records come before the text, so the trailer points past them.
        const std::string path = folder.Write("forged.dat", FileBytes(c.records, doc.AsString()));

        TProjectFile file;
        file.SetFileName(path);
        ASSERT_TRUE(file.OpenFile(true).Ok()) << c.what;
        // Counting the temp files before and after shows that ReadFile created none for the
        // refused record.
        const size_t tempFiles = TempManager().FilesList().size();
        EXPECT_EQ(file.ReadFile(nullptr, "F", "def"), "def") << c.what;
        EXPECT_EQ(TempManager().FilesList().size(), tempFiles) << c.what;
    }
}

// OpenFile(true) opens for reading only, so WriteFile fails and adds no tag, FlushXML fails and
// the file keeps its bytes; once the file is closed, the object takes no record either.
TEST(ProjectFile, WritesThatTheFileRefusesAreReportedAndNotReferenced) {
    TTestFolder folder;
    const std::string logo = folder.Write("logo.png", "logo bytes");
    const std::string path = folder.Write("s.dat", FileBytes({}, "<?xml?><R></R>"));
    TProjectFile file;
    file.SetFileName(path);
    ASSERT_TRUE(file.OpenFile(true).Ok());
    TElementDocXML* root = file.GetRoot();
    EXPECT_FALSE(file.WriteFile(root, "Logo", logo));
    EXPECT_FALSE(file.TagExists(root, "Logo"));
    EXPECT_FALSE(file.FlushXML());
    EXPECT_EQ(ReadWholeFile(path).Value(), FileBytes({}, "<?xml?><R></R>"));

    // A file on disk that is not open cannot take a record either.
    file.CloseFile();
    EXPECT_FALSE(file.WriteFile(root, "Logo", logo));
    EXPECT_FALSE(file.TagExists(root, "Logo"));
}

// OpenFile(false) truncates an existing file to nothing; setting the same name again keeps it
// open, while a different name closes it.
TEST(ProjectFile, RenamingClosesAndCreatingReplaces) {
    TTestFolder folder;
    const std::string path = folder.Write("s.dat", "old content that is longer than the new");
    TProjectFile file;
    file.SetFileName(path);
    ASSERT_TRUE(file.OpenFile(false).Ok());
    EXPECT_EQ(ReadWholeFile(path).Value().size(), 0u);
    file.SetFileName(path);
    EXPECT_EQ(file.FileState(), pfsOpen);
    file.SetFileName(folder.Path() + "other.dat");
    EXPECT_EQ(file.FileState(), pfsClosed);
}
