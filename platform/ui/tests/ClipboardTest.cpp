/*
 * Checks registered clipboard formats and the in-memory store. A name must give one number on
 * every call and every thread, a TMemoryClipboard must keep one block per format until that block
 * is replaced or cleared, and SetClipboard must change which store Clipboard() returns.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/ui/Clipboard.h"

namespace {

std::vector<std::uint8_t> Bytes(std::string_view Text) {
    return {Text.begin(), Text.end()};
}

} // namespace

TEST(Clipboard, NamesGiveOneNumberEachOnEveryThread) {
    const TClipboardFormat pages = RegisterClipboardFormat("Test - Page Collection");
    const TClipboardFormat layers = RegisterClipboardFormat("Test - Layer Collection");
    // Registered numbers must be at least 0xC000. The empty name gives 0, and numbers never
    // registered, such as 1 or 0xFFFFFFFF, give an empty name.
    EXPECT_GE(pages, 0xC000u);
    EXPECT_NE(pages, layers);
    EXPECT_EQ(RegisterClipboardFormat("Test - Page Collection"), pages);
    EXPECT_EQ(ClipboardFormatName(layers), "Test - Layer Collection");
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    EXPECT_EQ(ClipboardFormatName(1), "");
    EXPECT_EQ(ClipboardFormatName(0xFFFFFFFF), "");

    // Eight threads register the same new name at once, and each must receive the number stored in
    // the first element.
    std::vector<TClipboardFormat> seen(8);
    std::vector<std::thread> threads;
    for (auto& format : seen)
        threads.emplace_back([&format] { format = RegisterClipboardFormat("Test - Threads"); });
    for (auto& thread : threads)
        thread.join();
    for (TClipboardFormat format : seen)
        EXPECT_EQ(format, seen[0]);
}

TEST(Clipboard, FormatsHoldTheirOwnBlocksUntilReplacedOrCleared) {
    TMemoryClipboard board;
    const TClipboardFormat a = RegisterClipboardFormat("Test - A");
    const TClipboardFormat b = RegisterClipboardFormat("Test - B");
    EXPECT_FALSE(board.HasFormat(a));
    EXPECT_FALSE(board.GetData(a));
    // Format 0 is refused, in line with RegisterClipboardFormat("") giving 0.
    EXPECT_FALSE(board.SetData(0, Bytes("x")));

    EXPECT_TRUE(board.SetData(a, Bytes("<a/>")));
    EXPECT_TRUE(board.SetData(b, {}));
    EXPECT_TRUE(board.HasFormat(b)) << "an empty block is still data";
    EXPECT_EQ(board.GetData(a), Bytes("<a/>"));
    EXPECT_TRUE(board.SetData(a, Bytes("<b/>")));
    EXPECT_EQ(board.GetData(a), Bytes("<b/>"));

    board.Clear();
    EXPECT_FALSE(board.HasFormat(a));
    EXPECT_FALSE(board.HasFormat(b));
}

TEST(Clipboard, AnInstalledStoreStandsInForTheProcessOne) {
    const TClipboardFormat format = RegisterClipboardFormat("Test - Installed");
    // The process store is written before another store is installed, so the later reads show that
    // the two stores stay apart.
    ASSERT_TRUE(Clipboard().SetData(format, Bytes("own")));
    TMemoryClipboard other;
    SetClipboard(&other);
    EXPECT_FALSE(Clipboard().HasFormat(format));
    ASSERT_TRUE(Clipboard().SetData(format, Bytes("other")));
    // Passing nullptr brings back the process store, which still holds "own". The final Clear then
    // empties it for the tests that follow.
    SetClipboard(nullptr);
    EXPECT_EQ(Clipboard().GetData(format), Bytes("own"));
    EXPECT_EQ(other.GetData(format), Bytes("other"));
    Clipboard().Clear();
}
