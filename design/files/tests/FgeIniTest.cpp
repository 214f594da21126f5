/*
 * Checks the INI object's save and load round trip and the language object's key access, using
 * files written under a test folder. AddSection builds sections directly through the section and
 * key collections. Listing flattens an INI into "[section]" and "name=value" lines so whole
 * contents can be compared at once.
 */
#include <gtest/gtest.h>

#include "core/util/files/Stream.h"
#include "design/files/FgeIni.h"
#include "design/files/FgeLang.h"
#include "tests/TestSupport.h"

namespace {

void AddSection(TFgeIni& Ini, const std::string& Name,
                std::initializer_list<std::pair<const char*, const char*>> Keys) {
    TFgeIniSection* section = TFgeIniSection::Create(Ini.Sections());
    section->SetName(Name);
    for (const auto& [name, value] : Keys) {
        TFgeIniKey* key = TFgeIniKey::Create(section->Keys());
        key->SetName(name);
        key->SetValue(value);
    }
}

std::vector<std::string> Listing(const TFgeIni& Ini) {
    std::vector<std::string> lines;
    for (TFgeObject* s : Ini.Sections()->Items()) {
        auto* section = static_cast<TFgeIniSection*>(s);
        lines.push_back("[" + section->Name() + "]");
        for (TFgeObject* k : section->Keys()->Items())
            lines.push_back(static_cast<TFgeIniKey*>(k)->Name() + "=" +
                            static_cast<TFgeIniKey*>(k)->Value());
    }
    return lines;
}

} // namespace

TEST(FgeIni, SavesAndLoadsSectionsAndKeysInOrder) {
    TTestFolder folder;
    auto ini = FgeCreateOwned<TFgeIni>();
    // The values include non-ASCII text and an embedded "=", and the next section adds an empty
    // value and a line break.
    AddSection(*ini, "Zeta", {{"b", "1"}, {"A", "Grüße"}, {"c", "x=y"}});
    AddSection(*ini, "alpha", {{"k1", "v1"}, {"k2", ""}, {"k3", "line\nbreak"}});
    const std::string path = folder.Path() + "lang/test.ini";
    ASSERT_TRUE(ini->Save(path));

    auto back = FgeCreateOwned<TFgeIni>();
    // The section already present shows that Load replaces the contents rather than adding to
    // them.
    AddSection(*back, "Old", {{"x", "1"}});
    ASSERT_TRUE(back->Load(path));
    // The order survives, and the line break comes back as a space.
    EXPECT_EQ(Listing(*back),
              (std::vector<std::string>{"[Zeta]", "b=1", "A=Grüße", "c=x=y", "[alpha]", "k1=v1",
                                        "k2=", "k3=line break"}));
    // Names compare exactly here, though the file ignores letter case.
    EXPECT_NE(back->Find("Zeta"), nullptr);
    EXPECT_EQ(back->Find("zeta"), nullptr);
    EXPECT_NE(back->Find("Zeta")->Find("A"), nullptr);
    EXPECT_EQ(back->Find("Zeta")->Find("a"), nullptr);

    EXPECT_FALSE(back->Load(folder.Path() + "missing.ini"));
    EXPECT_EQ(back->Sections()->Count(), 2); // kept
}

TEST(FgeIni, NamesThatDifferInCaseAreOneInTheFile) {
    TTestFolder folder;
    auto ini = FgeCreateOwned<TFgeIni>();
    AddSection(*ini, "S", {{"k", "1"}});
    // On load the two sections merge under the first spelling. "K" overwrites the value of "k",
    // while "k" keeps its place and its spelling.
    AddSection(*ini, "s", {{"K", "2"}, {"j", "3"}});
    const std::string path = folder.Path() + "x.ini";
    ASSERT_TRUE(ini->Save(path));
    auto back = FgeCreateOwned<TFgeIni>();
    ASSERT_TRUE(back->Load(path));
    EXPECT_EQ(Listing(*back), (std::vector<std::string>{"[S]", "k=2", "j=3"}));
}

TEST(FgeLang, ReadsAndSetsOnlyExistingKeys) {
    TTestFolder folder;
    // CRLF line ends and blanks around the values test trimming, plus a value made only of blanks.
    const std::string path =
        folder.Write("English.ini", "[Main]\r\nTitle=  Slide Show \r\nBlank=   \r\n");
    auto lang = FgeCreateOwned<TFgeLang>();
    lang->SetFileName(path);
    // An empty name makes Load use the file name set just above.
    ASSERT_TRUE(lang->Load(""));
    std::string value = "unchanged";
    EXPECT_TRUE(lang->GetValue("Main", "Title", value));
    EXPECT_EQ(value, "Slide Show");
    value = "unchanged";
    EXPECT_FALSE(lang->GetValue("Main", "Blank", value));
    EXPECT_FALSE(lang->GetValue("Main", "Missing", value));
    // Section names compare with letter case here.
    EXPECT_FALSE(lang->GetValue("main", "Title", value));
    EXPECT_EQ(value, "unchanged");

    // SetValue never adds keys or sections, and the counts below confirm it.
    EXPECT_FALSE(lang->SetValue("Main", "New", "x"));
    EXPECT_FALSE(lang->SetValue("Other", "Title", "x"));
    EXPECT_EQ(lang->Ini()->Find("Main")->Keys()->Count(), 2);
    EXPECT_EQ(lang->Ini()->Sections()->Count(), 1);
    EXPECT_TRUE(lang->SetValue("Main", "Title", "Diashow"));
    const std::string copy = folder.Path() + "German.ini";
    ASSERT_TRUE(lang->Save(copy));
    auto back = FgeCreateOwned<TFgeLang>();
    ASSERT_TRUE(back->Load(copy));
    EXPECT_TRUE(back->GetValue("Main", "Title", value));
    EXPECT_EQ(value, "Diashow");
    // After a load, the integer list holds "ItemIndex" and the float list is empty.
    EXPECT_EQ(back->IntegerList(), std::vector<std::string>{"ItemIndex"});
    EXPECT_TRUE(back->ExtendedList().empty());
}
