/*
 * Tests loading the language file, reading captions and defaults, falling back to English in the
 * program folder, naming files by id, expanding auto-text keywords and looking up built-in texts.
 * The language state is process-wide, so the fixture clears it before and after each test and no
 * loaded file leaks into the next one.
 */
#include "core/util/language/Language.h"
#include "core/util/language/AutoText.h"
#include "core/util/language/BuiltinTexts.h"
#include "core/util/text/CodePages.h"

#include <gtest/gtest.h>

#include "tests/TestSupport.h"

namespace {

// Every test starts without a language file and with the program's own folder.
class Language : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // With LangIni gone and the program folder restored, InitAutoTextMacros rebuilds the captions,
    // which then read their built-in defaults again.
    static void Reset() {
        LangIni.reset();
        SetLangProgramFolder("");
        InitAutoTextMacros();
    }
    // Loads a language file written as UTF-8 with a byte-order mark.
    void LoadText(const std::string& text) {
        LoadLanguageFile(Folder.Write("Lang1.ini", "\xEF\xBB\xBF" + text));
    }

    TTestFolder Folder;
};

// The index 2 counts from zero and the count is 10, so the slide keywords expand to "3" and "10".
// The file path and slide name are fixed for every case.
std::string Expand(const std::string& text, const TIOParamsVals* params = nullptr) {
    return ExpandAutoText(text, 2, 10, params, "C:\\Фото\\Лето.2010\\IMG_01.jpg", "Море");
}

} // namespace

TEST_F(Language, CaptionsComeFromTheFileOrTheirDefaults) {
    ASSERT_EQ(AutoTextMacros.size(), 21u);
    ASSERT_EQ(AutoTextCaptions.size(), 11u);
    EXPECT_EQ(AutoTextCaptions[0], "Номер слайда");
    LoadText("[Captions]\n"
             "CAPTION_LABEL_CAPTION1=Slide|number\n"
             "CAPTION_LABEL_CAPTION2=   \n"
             "[VERSION300]\n"
             "CAPTION_LABEL_CAPTION1= File name |\n");
    EXPECT_EQ(AutoTextCaptions[0], "Slide\r\nnumber");
    EXPECT_EQ(AutoTextCaptions[1], "Количество слайдов"); // only spaces: the default
    EXPECT_EQ(AutoTextCaptions[5], "File name");          // the CR LF of a trailing bar is trimmed
    EXPECT_EQ(AutoTextCaptions[10], "Описание снимка (данные из Exif)");
    // A missing key with a file loaded still trims the default, so " padded " comes back as
    // "padded"; without LangIni the default would come back as given.
    EXPECT_EQ(LangReadString("Captions", "missing", " padded "), "padded");
}

TEST_F(Language, MissingFileFallsBackToEnglishInProgramFolder) {
    SetLangProgramFolder(Folder.Path() + "program");
    // Neither the given file nor program/Lang/English.ini exists yet, so LangIni ends as none and
    // the captions keep their defaults.
    LoadLanguageFile(Folder.Path() + "absent.ini");
    EXPECT_EQ(LangIni, nullptr);
    EXPECT_EQ(AutoTextCaptions[0], "Номер слайда");

    Folder.Write("program/Lang/English.ini",
                 "[Captions]\r\nCAPTION_LABEL_CAPTION1=Slide number\r\n");
    // The same absent path now falls back to the English file written just above, and the caption
    // comes from it.
    LoadLanguageFile(Folder.Path() + "absent.ini");
    ASSERT_NE(LangIni, nullptr);
    EXPECT_EQ(AutoTextCaptions[0], "Slide number");

    // An empty path names no file, so OpenLangIni builds the path of id 5 (Russian.ini) in the
    // program folder and writes it back.
    std::string path = "";
    Folder.Write("program/Lang/Russian.ini", "[A]\r\n");
    EXPECT_NE(OpenLangIni(5, path), nullptr);
    EXPECT_EQ(path, Folder.Path() + "program/Lang/Russian.ini");
    // Id 7 maps to Czech.ini, which was never written, and the given path is absent too, so the
    // result is none and path is cleared.
    path = Folder.Path() + "absent.ini";
    EXPECT_EQ(OpenLangIni(7, path), nullptr);
    EXPECT_EQ(path, "");
}

TEST(LanguageFiles, NamesById) {
    // Ids outside 1 to 7 and 999, including 0, 8 and -1, all fall back to English.ini.
    const std::pair<int, const char*> cases[] = {
        {1, "French.ini"},  {2, "German.ini"},  {3, "Italian.ini"}, {4, "Polish.ini"},
        {5, "Russian.ini"}, {6, "Spanish.ini"}, {7, "Czech.ini"},   {999, "Custom.ini"},
        {0, "English.ini"}, {8, "English.ini"}, {-1, "English.ini"}};
    for (const auto& [id, name] : cases)
        EXPECT_EQ(LanguageFileName(id), name) << id;
}

TEST_F(Language, ExpandsKeywordsWithoutRegardToCase) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // An unknown or empty keyword becomes one space, and an unclosed "[&" drops the rest of the
    // text. "[&FileNameExt]" yields the name without its extension, while "[&FileName]" keeps it.
    const Case cases[] = {
        {"Слайд [&slidenum] из [&SLIDECOUNT]", "Слайд 3 из 10"},
        {"[&номерслайда]/[&КолвоСлайдов]", "3/10"},
        {"[&NameSlide] [&ИмяСлайда]", "Море Море"},
        {"[&FilePath]", "C:\\Фото\\Лето.2010\\IMG_01.jpg"},
        {"[&FileName]|[&ИмяФайла]", "IMG_01.jpg|IMG_01.jpg"},
        {"[&FileNameExt]", "IMG_01"},
        {"<[&Unknown]>", "< >"},
        {"<[&]>", "< >"},
        {"a [&SlideNum", "a "}, // an open keyword drops the rest
        {"a [&SlideNum] [&x", "a 3 "},
        {"a [", "a ["}, // "[" as the last character is copied
        {"[x] [ &SlideNum] [[&SlideNum]]", "[x] [ &SlideNum] [3]"},
        {"[&SizeImage][&exif-Date]", "  "}, // no picture parameters
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Expand(c.text), c.expected) << c.text;
}

TEST_F(Language, PictureParameters) {
    TIOParamsVals params;
    params.OriginalWidth = 4000;
    params.OriginalHeight = 3000;
    params.ExifDateTime = "2010:07:15 18:42:07";
    params.ExifUserComment = "Закат";
    params.ExifImageDescription = UnicodeToCodePage("Описание", SystemAnsiCodePage());
    // Without HasExifData the Exif keywords give one space each, although ExifDateTime is set; the
    // size still comes from the original dimensions, 4000 x 3000.
    EXPECT_EQ(Expand("[&SizeImage]|[&exif-Date]|[&exif-Time]", &params), "4000 x 3000| | ");
    params.HasExifData = true;
    EXPECT_EQ(Expand("[&exif-Date]|[&exif-ВремяСнимка]|[&exif-comment]|[&exif-Описание]", &params),
              "2010:07:15|18:42:07|Закат|Описание");
    // A date-time with no blank is not split, so the date part is empty and the whole text
    // "20100715" goes to the time.
    params.ExifDateTime = "20100715";
    EXPECT_EQ(Expand("<[&exif-Date]>[&exif-Time]", &params), "<>20100715");
    // With a zero height the size counts as unknown and expands to one space.
    params.OriginalHeight = 0;
    EXPECT_EQ(Expand("[&SizeImage]", &params), " ");
}

TEST(BuiltinTexts, CarriedRowsAndEmptyOthers) {
    EXPECT_EQ(BuiltinText(kTextProductName), "Лумиво");
    EXPECT_EQ(BuiltinText(kTextSlideNumber), "Слайд №");
    EXPECT_EQ(BuiltinText(kTextRendererError),
              "Не удается загрузить слайд-шоу, возможно установлены неверные "
              "параметры.\r\nСодержимое сообщения:");
    EXPECT_EQ(BuiltinText(kTextShellFolderNames), "CommonVideo");
    EXPECT_EQ(BuiltinText(kTextShellFolderNames + 7), "My Music");
    // Rows that carry no text, and rows out of range on either side (-1 and kBuiltinTextCount),
    // all return "".
    for (const int row : {1, 5, 243, 461, -1, kBuiltinTextCount})
        EXPECT_EQ(BuiltinText(row), "") << row;
}
