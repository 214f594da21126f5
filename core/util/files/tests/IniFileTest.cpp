/*
 * Checks TIniFile reading text, bytes and files. Section and key names match without regard to
 * case, Cyrillic included. A value is the trimmed text after the first "=". Integers are parsed
 * strictly and give the default on any fault. The encoding comes from a byte order mark, else the
 * system ANSI code page.
 */
#include "core/util/files/IniFile.h"

#include <gtest/gtest.h>

#include "core/util/text/CodePages.h"
#include "core/util/text/Strings.h"
#include "tests/TestSupport.h"

TEST(IniFile, ParsesSectionsKeysAndComments) {
    // Lines end with "\r\n", "\n" or a lone "\r" ("R=+40\r" still yields 40 and a separate B).
    // "orphan=1" precedes any section and lands in none. A line starting with ";" is skipped, but
    // a later ";" stays in the value. A key repeated in any case keeps its first value. "[  Empty
    // ]" is trimmed to "Empty".
    const TIniFile ini = TIniFile::LoadFromText("orphan=1\r\n"
                                                "[Frame]\r\n"
                                                "; L=99\r\n"
                                                "  L = 12 \r\n"
                                                "T=-3\n"
                                                "R=+40\r"
                                                "B=x1\n"
                                                "E=1=2 ; kept\n"
                                                "no equals sign\n"
                                                "l=first wins\n"
                                                "[  Empty ]\n"
                                                "[frame]\n"
                                                "Quoted=\"a b\"\n");
    EXPECT_TRUE(ini.SectionExists("FRAME"));
    EXPECT_TRUE(ini.SectionExists("empty"));
    EXPECT_FALSE(ini.SectionExists("orphan"));
    // "l" finds "L = 12" trimmed to 12, not the later "l=first wins", nor the commented 99.
    EXPECT_EQ(ini.ReadInteger("frame", "l", 0), 12);
    EXPECT_EQ(ini.ReadInteger("Frame", "T", 0), -3);
    EXPECT_EQ(ini.ReadInteger("Frame", "R", 0), 40);
    // "x1" is not wholly a number, so the default 7 comes back.
    EXPECT_EQ(ini.ReadInteger("Frame", "B", 7), 7);
    EXPECT_EQ(ini.ReadInteger("Frame", "missing", 7), 7);
    EXPECT_EQ(ini.ReadString("Frame", "E", "d"), "1=2 ; kept");
    EXPECT_EQ(ini.ReadString("Frame", "Quoted", "d"), "\"a b\""); // a repeated section adds to it
    // A line without "=" defines no key at all.
    EXPECT_EQ(ini.ReadString("Frame", "no equals sign", "d"), "d");
    EXPECT_EQ(ini.ReadString("Nowhere", "L", "d"), "d");
}

// 99999999999 exceeds an int, and "+-1" and a bare "+" are rejected rather than partly read.
TEST(IniFile, IntegersOutOfRangeGiveTheDefault) {
    const TIniFile ini = TIniFile::LoadFromText("[S]\nbig=99999999999\nsign=+-1\nplus=+\n");
    for (const char* key : {"big", "sign", "plus"})
        EXPECT_EQ(ini.ReadInteger("S", key, 5), 5) << key;
}

// The same text is stored as UTF-8 with a byte order mark, in the two UTF-16 forms Utf16Bytes
// produces, and as code page 1251 bytes without a mark. Each must read back as the same UTF-8.
TEST(IniFile, EncodingFromByteOrderMarkElseAnsi) {
    const std::string text = "[Captions]\r\nКлюч=Слайд №1\r\n";
    std::vector<uint8_t> utf8 = {0xEF, 0xBB, 0xBF};
    utf8.insert(utf8.end(), text.begin(), text.end());
    const std::string ansi = UnicodeToCodePage(text, 1251);
    // Bytes without a mark decode with the system page, so the ANSI row only means something where
    // that page is 1251.
    ASSERT_EQ(SystemAnsiCodePage(), 1251);
    const std::vector<std::vector<uint8_t>> files = {utf8, Utf16Bytes(text, false),
                                                     Utf16Bytes(text, true), Bytes(ansi)};
    for (size_t i = 0; i < files.size(); ++i) {
        const TIniFile ini = TIniFile::LoadFromBytes(files[i]);
        EXPECT_EQ(ini.ReadString("captions", "ключ", ""), "Слайд №1")
            << i; // Cyrillic keys fold too
    }
}

TEST(IniFile, LoadFromFile) {
    TTestFolder folder;
    const std::string path = folder.Write("lang.ini", Utf16Bytes("[A]\nb=c\n", false));
    // LoadFromFile returns a result checked with Ok() and read through "->"; a missing file gives
    // a result that is not Ok.
    auto ini = TIniFile::LoadFromFile(path);
    ASSERT_TRUE(ini.Ok());
    EXPECT_EQ(ini->ReadString("a", "B", ""), "c");
    EXPECT_FALSE(TIniFile::LoadFromFile(folder.Path() + "missing.ini").Ok());
}

// A section appears once, under the spelling it first has ("Zeta", not "ZETA"). Its keys are
// joined across repeats in file order. "B=3" repeats "b", so only "b" is listed.
TEST(IniFile, NamesSectionsAndKeysInFileOrderAsSpelt) {
    const TIniFile ini =
        TIniFile::LoadFromText("[Zeta]\nb=1\nA=2\nB=3\n[alpha]\nx=1\n[ZETA]\nc=4\n");
    EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"Zeta", "alpha"}));
    EXPECT_EQ(ini.KeyNames("zeta"), (std::vector<std::string>{"b", "A", "c"}));
    EXPECT_EQ(ini.KeyNames("missing"), std::vector<std::string>{});
}
