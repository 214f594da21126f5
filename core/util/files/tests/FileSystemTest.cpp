#include "core/util/files/FileSystem.h"

#include <gtest/gtest.h>

TEST(FileSystem, TheNameAndTheFolderOfAPath) {
    struct TCase {
        const char* Path;
        const char* Name;
        const char* Folder;
    };
    const TCase cases[] = {
        {"", "", ""},
        {"a.txt", "a.txt", ""},
        {"a/b/c.txt", "c.txt", "a/b"},
        {"/c.txt", "c.txt", "/"},
        {"a/b/", "", "a/b"},
        {"/", "", "/"},
        {"a\\b.txt", "a\\b.txt", ""}, // only "/" separates
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(FileNameOf(c.Path), c.Name) << c.Path;
        EXPECT_EQ(FolderOf(c.Path), c.Folder) << c.Path;
    }
}
