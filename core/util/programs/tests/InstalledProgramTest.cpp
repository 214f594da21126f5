#include "core/util/programs/InstalledProgram.h"
#include "core/util/programs/ShellHelpers.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void MakeProgram(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
    fs::permissions(path, fs::perms::owner_all);
}

} // namespace

// Whoever may write to a folder above the checked one can change what the program's name leads
// to once the check is done; what starts is still the file that was checked, a script (which
// its interpreter reads by the name it is started under) as well as a compiled program.
TEST(InstalledProgram, WhatStartsIsTheFileThatWasCheckedWhereverItsNameLeadsLater) {
    const struct {
        const char* Name;
        const char* Program; // below the test folder
        std::function<void(const std::string& Root)> Change;
    } cases[] = {
        {"a swapped link", "link/framefeeder",
         [](const std::string& root) {
             fs::create_directory_symlink(root + "other", root + "link.new");
             fs::rename(root + "link.new", root + "link");
         }},
        {"a renamed folder", "tree/bin/framefeeder",
         [](const std::string& root) {
             fs::rename(root + "tree", root + "tree.old");
             fs::create_directories(root + "tree");
             fs::rename(root + "other", root + "tree/bin");
         }},
        {"a replaced file", "tree/bin/framefeeder",
         [](const std::string& root) {
             fs::rename(root + "other/framefeeder", root + "tree/bin/framefeeder");
         }},
    };
    for (const bool compiled : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (compiled ? ", a compiled program" : ", a script"));
            TTestFolder folder;
            const std::string root = folder.Path();
            const std::string out = root + "out.txt";
            fs::create_directories(root + "tree/bin");
            fs::create_directories(root + "other");
            fs::create_directory_symlink(root + "tree/bin", root + "link");
            // The shell run as a program does what its arguments say, as the script does.
            if (compiled)
                fs::copy_file("/bin/sh", root + "tree/bin/framefeeder");
            else
                MakeProgram(root + "tree/bin/framefeeder", "#!/bin/sh\nexec /bin/sh \"$@\"\n");
            fs::permissions(root + "tree/bin/framefeeder", fs::perms::owner_all);
            MakeProgram(root + "other/framefeeder", "#!/bin/sh\necho swapped > '" + out + "'\n");

            auto program = TInstalledProgram::Open(root + c.Program);
            ASSERT_TRUE(program.Ok()) << program.Error();
            c.Change(root);
            auto started = RunProgram(program->Path(), {"-c", "echo checked > '" + out + "'"});
            ASSERT_TRUE(started.Ok()) << started.Error();
            ASSERT_TRUE(started->WaitFor(std::chrono::seconds(60)));
            EXPECT_EQ(started->ExitStatus(), 0);
            EXPECT_EQ(Contents(out), "checked\n");
        }
}
