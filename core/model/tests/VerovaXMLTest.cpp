#include "core/model/VerovaXML.h"

#include <gtest/gtest.h>

#include "core/util/files/Stream.h"
#include "core/util/text/CodePages.h"
#include "core/util/text/Strings.h"
#include "tests/TestSupport.h"

namespace {

constexpr const char* KDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>";

// A tree as name[text]{child,child}; "-" for no element. Only for the small trees below.
std::string Dump(const TElementDocXML* element) {
    if (!element)
        return "-";
    std::string out(element->Name());
    if (!element->Text().empty())
        out += "[" + std::string(element->Text()) + "]";
    if (!element->Elements().empty()) {
        out += "{";
        for (const TElementDocXML* child : element->Elements())
            out += Dump(child) + (child == element->Elements().back() ? "}" : ",");
    }
    return out;
}

struct TErrorRecorder {
    int Calls = 0;
    const TVerovaXML* Sender = nullptr;
    void Attach(TVerovaXML& doc) {
        doc.OnXMLError = [this](TVerovaXML& sender) {
            ++Calls;
            Sender = &sender;
        };
    }
};

} // namespace

TEST(VerovaXML, ReadsTextsLiterally) {
    struct Case {
        const char* what;
        std::string text;
        std::string tree;
    };
    const Case cases[] = {
        {"angle references decoded, & kept", "<A>x &lt; y & z</A>", "A[x < y & z]"},
        {"other references unchanged", "<A>&amp; &#60; &quot;</A>", "A[&amp; &#60; &quot;]"},
        {"whitespace between elements is no text",
         "<?xml version=\"1.0\"?>\r\n<R>\r\n\t<A>1</A>\r\n <B></B>\r\n</R>\r\n", "R{A[1],B}"},
        {"text keeps its whitespace and line breaks", "<A>  two\r\nlines\t</A>",
         "A[  two\r\nlines\t]"},
        {"self-closing tag is a name with a slash", "<R><a/><b>1</b></R>", "R{a/{b[1],/R}}"},
        {"attribute belongs to the name, closing tag becomes a child", "<R><A x=\"1\">t</A></R>",
         "R{A x=\"1\"[t]{/A{/R}}}"},
        {"nothing after the root is read", "<A>1</A>tail<B>2</B>", "A[1]"},
        {"the last text run wins", "<A>one<B></B>two</A>", "A[two]{B}"},
        {"CDATA joins the text, angle references decoded", "<A>x<![CDATA[<b> &lt; &amp; ]]>y</A>",
         "A[x<b> < &amp; y]"},
        {"CDATA opening in any letter case", "<A><![cData[<i>]]></A>", "A[<i>]"},
        {"unterminated CDATA loses only its <!", "<A>x<![CDATA[y</A>", "A[x[CDATA[y]"},
        {"text before the first tag is ignored", "junk<A>1</A>", "A[1]"},
        {"missing closing tags keep what was built; the last text is dropped", "<R><A>1</A><B>2",
         "R{A[1],B}"},
        {"unfinished tag at the end is dropped", "<A>t<B", "A[t]"},
        {"a < inside a tag belongs to it", "<A<B>t</A<B>", "A<B[t]"},
        {"names decode angle references too", "<a&lt;b>t</a&lt;b>", "a<b[t]"},
        {"a text starting ?xml is kept", "<A>?xml v</A>", "A[?xml v]"},
        {"a text reading / and the name is kept", "<R><A>/A</A><B></B></R>", "R{A[/A],B}"},
        {"text without tags gives no root", "just text", "-"},
        {"only the declaration gives no root", KDeclaration, "-"},
    };
    for (const Case& c : cases) {
        TVerovaXML doc;
        TErrorRecorder errors;
        errors.Attach(doc);
        EXPECT_TRUE(doc.LoadFromString(c.text)) << c.what;
        EXPECT_EQ(Dump(doc.Root()), c.tree) << c.what;
        EXPECT_EQ(errors.Calls, 0) << c.what;
    }
}

TEST(VerovaXML, WritesEscapedElementsWithoutWhitespaceAndReadsThemBack) {
    TVerovaXML doc;
    EXPECT_EQ(doc.AsString(), "");
    doc.CreateRoot("Project");
    TElementDocXML* root = doc.Root();
    root->AddElement("A")->SetText("x < y & z");
    root->AddElement("Empty");
    TElementDocXML* parent = root->AddElement("P");
    parent->AddElement("C")->SetText("'\"&amp; &#60;");
    parent->SetText("text first"); // set after the child, still written before it
    root->AddElement("a<b>")->SetText(" \r\n ");

    const std::string written = doc.AsString();
    EXPECT_EQ(written, std::string(KDeclaration) + "<Project><A>x &lt; y & z</A><Empty></Empty>"
                                                   "<P>text first<C>'\"&amp; &#60;</C></P>"
                                                   "<a&lt;b&gt;> \r\n </a&lt;b&gt;></Project>");

    TVerovaXML copy;
    ASSERT_TRUE(copy.LoadFromString(written));
    // A text of only whitespace is indistinguishable from the whitespace between elements.
    EXPECT_EQ(Dump(copy.Root()),
              "Project{A[x < y & z],Empty,P[text first]{C['\"&amp; &#60;]},a<b>}");
}

TEST(VerovaXML, EmptyTextFailsAndClearsTheDocument) {
    TVerovaXML doc;
    TErrorRecorder errors;
    errors.Attach(doc);
    ASSERT_TRUE(doc.LoadFromString("<A>1</A>"));
    EXPECT_FALSE(doc.LoadFromString(""));
    EXPECT_EQ(doc.Root(), nullptr);
    EXPECT_EQ(errors.Calls, 1);
    EXPECT_EQ(errors.Sender, &doc);

    doc.OnXMLError = nullptr; // failing without a handler is fine too
    EXPECT_FALSE(doc.LoadFromString(""));
}

TEST(VerovaXML, ElementOperations) {
    TElementDocXML element("E");
    element.SetText("t");
    TElementDocXML* first = element.AddElement("Settings");
    element.AddElement("Slide");
    TElementDocXML* second = element.AddElement("Settings");
    first->AddElement("Deep")->AddElement("Deeper");

    EXPECT_EQ(element.ElementsByName("Settings"), (std::vector<TElementDocXML*>{first, second}));
    EXPECT_TRUE(element.ElementsByName("settings").empty());
    EXPECT_TRUE(element.ElementsByName("Deep").empty()); // direct children only

    for (const int bad : {-1, 3, 1000})
        EXPECT_FALSE(element.Delete(bad)) << bad;
    EXPECT_EQ(Dump(&element), "E[t]{Settings{Deep{Deeper}},Slide,Settings}");
    EXPECT_TRUE(element.Delete(0));
    EXPECT_EQ(Dump(&element), "E[t]{Slide,Settings}");
    EXPECT_TRUE(element.Delete(1));
    EXPECT_EQ(Dump(&element), "E[t]{Slide}");

    element.AddElement("X");
    element.Clear();
    EXPECT_EQ(Dump(&element), "E[t]");

    // A read document's elements take the same changes: names and texts that lie in its text
    // (long ones) or in place (short ones), and child lists of exactly their length.
    const std::string longText = "a text longer than any kept in place";
    TVerovaXML doc;
    ASSERT_TRUE(doc.LoadFromString("<Root><Settings>" + longText + "</Settings><Slide>s</Slide>" +
                                   "<Settings><Deep>d</Deep></Settings></Root>"));
    TElementDocXML& root = *doc.Root();
    root.Elements()[0]->SetText(root.Elements()[0]->Text().substr(2)); // from its own text
    root.Elements()[1]->SetName(longText);
    root.AddElement("Added")->SetText(longText);
    root.Elements()[2]->AddElement("Deeper");
    EXPECT_TRUE(root.Delete(1));
    EXPECT_EQ(Dump(&root), "Root{Settings[" + longText.substr(2) +
                               "],Settings{Deep[d],Deeper},Added[" + longText + "]}");
    EXPECT_TRUE(root.Delete(0));
    root.Clear();
    EXPECT_EQ(Dump(&root), "Root");
}

// The root's children handed over one at a time, as a long document is read without holding it
// whole: in document order, each complete (or as far as the text goes), none kept by the root.
TEST(VerovaXML, RootChildrenAreHandedOverOneAtATime) {
    const std::string tail = "<Z>after the root</Z>";
    const struct {
        const char* What;
        std::string Text;
        size_t StopAfter; // children taken before onChild says stop
        std::vector<std::string> Children;
        std::string Root;
    } cases[] = {
        {"every child",
         "<?xml?><R>t<A>1</A><B><C>a text longer than fifteen</C></B>u<A/></R>" + tail,
         9,
         {"A[1]", "B{C[a text longer than fifteen]}", "A/{/R{Z[after the root]}}"},
         "R[u]"},
        {"stopped after one", "<R><A>1</A><B>2</B></R>", 1, {"A[1]"}, "R"},
        {"an unfinished child", "<R><A>1</A><B><C>2</C>", 9, {"A[1]", "B{C[2]}"}, "R"},
        {"no children", "<R>only text</R>", 9, {}, "R[only text]"},
        {"no root", "text", 9, {}, "-"},
    };
    for (const auto& c : cases) {
        TVerovaXML doc;
        std::vector<std::string> children;
        ASSERT_TRUE(doc.ReadRootChildren(c.Text, [&](const TElementDocXML& child) {
            children.push_back(Dump(&child));
            return children.size() < c.StopAfter;
        })) << c.What;
        EXPECT_EQ(children, c.Children) << c.What;
        EXPECT_EQ(Dump(doc.Root()), c.Root) << c.What;
    }

    // What the reader of a child throws reaches the caller.
    TVerovaXML doc;
    int taken = 0;
    EXPECT_THROW((void)doc.ReadRootChildren("<R><A>1</A><B>2</B><C>3</C></R>",
                                            [&](const TElementDocXML&) -> bool {
                                                if (++taken == 2)
                                                    throw std::runtime_error("unreadable");
                                                return true;
                                            }),
                 std::runtime_error);
    EXPECT_EQ(taken, 2);
}

// A read holds at most so many elements at once: a document read whole fails beyond them as an
// empty text does, one read a child at a time says so once the root and one child are beyond.
TEST(VerovaXML, AReadHoldsAtMostItsBoundOfElements) {
    const struct {
        const char* What;
        std::string Text;
        bool Whole;        // read whole within the bound of 4
        bool ChildByChild; // read a child at a time within it
    } cases[] = {
        {"four", "<R><A><B>1</B></A><C></C></R>", true, true},
        {"five, but two at once", "<R><A>1</A><B>2</B><C>3</C><D>4</D></R>", false, true},
        {"one child of four", "<R><A><B><C><D></D></C></B></A></R>", false, false},
        {"elements never closed", "<R><A><A><A><A><A>", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TVerovaXML whole;
        whole.MostElementsHeld = 4;
        TErrorRecorder errors;
        errors.Attach(whole);
        EXPECT_EQ(whole.LoadFromString(c.Text), c.Whole);
        EXPECT_EQ(whole.Root() != nullptr, c.Whole);
        EXPECT_EQ(errors.Calls, c.Whole ? 0 : 1);

        TVerovaXML pieces;
        pieces.MostElementsHeld = 4;
        const auto read = [&] {
            return pieces.ReadRootChildren(c.Text, [](const TElementDocXML&) { return true; });
        };
        if (c.ChildByChild)
            EXPECT_TRUE(read());
        else
            EXPECT_THROW((void)read(), EXmlTooManyElements);
    }
}

TEST(VerovaXML, DeepNestingLoadsWritesAndGoes) {
    constexpr int KDepth = 100000;
    std::string text = KDeclaration;
    for (int i = 0; i < KDepth; ++i)
        text += "<e>";
    text += "bottom";
    for (int i = 0; i < KDepth; ++i)
        text += "</e>";

    auto doc = std::make_unique<TVerovaXML>();
    ASSERT_TRUE(doc->LoadFromString(text));
    int depth = 1;
    const TElementDocXML* element = doc->Root();
    for (; !element->Elements().empty(); ++depth)
        element = element->Elements().front();
    EXPECT_EQ(depth, KDepth);
    EXPECT_EQ(element->Text(), "bottom");
    EXPECT_EQ(doc->AsString(), text);
    doc.reset();

    // An element built by hand goes the same way, through its destructor.
    auto top = std::make_unique<TElementDocXML>("top");
    TElementDocXML* last = top.get();
    for (int i = 0; i < KDepth; ++i)
        last = last->AddElement("e");
    top.reset();
}

TEST(VerovaXML, LongSiblingListBeyondTheInitialTokenCapacity) {
    // Three tokens per child: more than the 400,000 the token list is first sized for.
    constexpr size_t KChildren = 200000;
    std::string text = std::string(KDeclaration) + "<R>";
    for (size_t i = 0; i < KChildren; ++i)
        text += "<c>" + std::to_string(i) + "</c>";
    text += "</R>";

    TVerovaXML doc;
    ASSERT_TRUE(doc.LoadFromString(text));
    const std::vector<TElementDocXML*> children = doc.Root()->ElementsByName("c");
    ASSERT_EQ(children.size(), KChildren);
    EXPECT_EQ(children.front()->Text(), "0");
    EXPECT_EQ(children.back()->Text(), std::to_string(KChildren - 1));
    EXPECT_EQ(doc.AsString(), text);
}

TEST(VerovaXML, FileRoundTripKeepsEveryCharacter) {
    TTestFolder folder;
    const std::string path = folder.Path() + "project.xml";
    TVerovaXML doc;
    doc.CreateRoot("Проект");
    // The Han and the emoji lie outside every 8-bit code page: the file must still hold them.
    doc.Root()->AddElement("Слайд")->SetText("Привет, 世界 😀");
    doc.Root()->AddElement("Lines")->SetText("one\ntwo");
    ASSERT_TRUE(doc.SaveAsFile(path));

    auto bytes = ReadWholeFile(path);
    ASSERT_TRUE(bytes);
    const std::vector<uint8_t> head(bytes->begin(), bytes->begin() + 6);
    EXPECT_EQ(head, (std::vector<uint8_t>{0xFF, 0xFE, '<', 0, '?', 0}));
    const std::vector<uint8_t> tail(bytes->end() - 4, bytes->end());
    EXPECT_EQ(tail, (std::vector<uint8_t>{'\r', 0, '\n', 0}));

    TVerovaXML copy;
    ASSERT_TRUE(copy.LoadFromFile(path));
    // Stored line by line, so a line break comes back as CR LF.
    EXPECT_EQ(Dump(copy.Root()), "Проект{Слайд[Привет, 世界 😀],Lines[one\r\ntwo]}");

    EXPECT_FALSE(doc.SaveAsFile(folder.Path() + "missing/project.xml"));
}

TEST(VerovaXML, LoadFromFileTakesTheEncodingFromTheByteOrderMark) {
    const std::string text = "<A>Слайд\rb\nc\r\nd</A>";
    const std::string utf8Bom = "\xEF\xBB\xBF" + text;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"UTF-16LE", Utf16Bytes(text, false)},
        {"UTF-16BE", Utf16Bytes(text, true)},
        {"UTF-8", Bytes(utf8Bom)},
        {"ANSI code page", Bytes(UnicodeToCodePage(text, SystemAnsiCodePage()))},
    };
    TTestFolder folder;
    for (const Case& c : cases) {
        TVerovaXML doc;
        ASSERT_TRUE(doc.LoadFromFile(folder.Write("a.xml", c.bytes))) << c.what;
        EXPECT_EQ(Dump(doc.Root()), "A[Слайд\r\nb\r\nc\r\nd]") << c.what;
    }

    TVerovaXML doc;
    TErrorRecorder errors;
    errors.Attach(doc);
    doc.CreateRoot("Old");
    EXPECT_FALSE(doc.LoadFromFile(folder.Path() + "missing.xml"));
    EXPECT_EQ(doc.Root(), nullptr);
    EXPECT_EQ(errors.Calls, 0); // only a failed read of a text reports through the event
}

TEST(VerovaXML, UnterminatedCDataOpeningsReadInOnePass) {
    // 16 MiB of openings without a "]]>": searching the rest of the text again at each of them
    // would compare some 10^13 characters, hours of work; read in one pass it is a moment's.
    const std::string piece = "x<![CDATA[abcde!";
    const size_t openings = (size_t{16} << 20) / piece.size();
    std::string text = std::string(KDeclaration) + "<A>";
    text.reserve(text.size() + openings * piece.size() + 4);
    for (size_t i = 0; i < openings; ++i)
        text += piece;
    text += "</A>";

    TVerovaXML doc;
    ASSERT_TRUE(doc.LoadFromString(text));
    ASSERT_NE(doc.Root(), nullptr);
    EXPECT_EQ(doc.Root()->Name(), "A");
    // Each opening loses only its "<!".
    const std::string_view read = doc.Root()->Text();
    EXPECT_EQ(read.size(), openings * (piece.size() - 2));
    EXPECT_EQ(read.substr(0, 28), "x[CDATA[abcde!x[CDATA[abcde!");
}
