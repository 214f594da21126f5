/*
 * Checks that LoadProjectStream accepts a project text with or without one leading byte-order
 * mark, and refuses each malformed start with a message that names the file and a cause a person
 * can act on. Each case feeds its bytes through an in-memory stream into a fresh slide show.
 */
#include <gtest/gtest.h>

#include "core/model/SlideShow.h"
#include "core/util/files/Stream.h"
#include "core/util/text/TextFile.h"
#include "tests/TestSupport.h"
#include "tools/common/ToolCommon.h"

namespace {

// A minimal project: the XML declaration comes first, then the root element holding one slide. The
// accepting cases load it as it is.
const std::string KProject = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LumivoProject>\n"
                             "<Slide><Effect>0</Effect></Slide>\n</LumivoProject>\n";
// The cases prepend this as the byte-order mark. Once is accepted; twice, or once before the
// UTF-16 encoding, is refused.
const std::string KMark = "\xEF\xBB\xBF";

} // namespace

// A text the reader refuses by its start is refused with the cause a person can mend, as the
// ways of making one that go wrong leave it.
TEST(LoadProject, ATextThatIsNoProjectNamesWhy) {
    // Error holds only the cause. The full expected message adds the file name and the prefix
    // built in the comparison below.
    const struct {
        const char* What;
        std::vector<uint8_t> Bytes;
        std::string Error; // empty: the project loads
    } cases[] = {
        {"a project", Bytes(KProject), ""},
        {"with its byte-order mark", Bytes(KMark + KProject), ""},
        {"a blank line before <?xml", Bytes("\r\n" + KProject),
         "blank lines or spaces come before <?xml, which must be the first thing in it"},
        {"the byte-order mark added twice", Bytes(KMark + KMark + KProject),
         "it starts with a second byte-order mark (the mark was added twice, or added before a "
         "conversion to UTF-16); keep one"},
        {"the mark added, then the file converted to UTF-16", EncodeUtf16LE(KMark + KProject, true),
         "it starts with a second byte-order mark (the mark was added twice, or added before a "
         "conversion to UTF-16); keep one"},
        {"another document", Bytes("<?xml version=\"1.0\"?>\n<Notes><Note/></Notes>\n"),
         "its first element is <Notes>, not <LumivoProject>"},
        {"no XML at all", Bytes("Slides: beach, tower"), "it does not start with <?xml"},
        {"a first element whose tag holds a line break",
         Bytes("<?xml version=\"1.0\"?>\n<Notes\nmkshow: forged>\n"),
         "its first element is <Notes\\nmkshow: forged>, not <LumivoProject>"},
    };
    for (const auto& c : cases) {
        TMemoryStream text(c.Bytes);
        TSlideShow show;
        const TStatus loaded = LoadProjectStream(text, "show.xml", "", show);
        // When a load that should fail succeeds, an empty text stands in for the error. The
        // mismatch is then reported without asking a successful status for its error.
        if (c.Error.empty())
            EXPECT_TRUE(loaded) << c.What << ": " << loaded.Error();
        else
            EXPECT_EQ(loaded ? "" : loaded.Error(), "show.xml is not a project: " + c.Error)
                << c.What;
    }
}
