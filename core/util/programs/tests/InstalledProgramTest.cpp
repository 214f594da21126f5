#include "core/util/programs/InstalledProgram.h"
#include "core/util/programs/RunProgram.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <linux/posix_acl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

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

struct TAclEntry {
    uint16_t Tag, Perm;
    uint32_t Id;
};

// Gives path an access list as the kernel stores it: the owner rwx, the entry named, the owning
// group r-x, the mask and everyone else nothing. The mode's group bits then show the mask.
void SetAccessList(const std::string& path, TAclEntry named, uint16_t mask) {
    std::vector<TAclEntry> entries = {{ACL_USER_OBJ, 7, uint32_t(-1)},
                                      named,
                                      {ACL_GROUP_OBJ, 5, uint32_t(-1)},
                                      {ACL_MASK, mask, uint32_t(-1)},
                                      {ACL_OTHER, 0, uint32_t(-1)}};
    // The kernel takes the entries in the order of their kinds.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TAclEntry& a, const TAclEntry& b) { return a.Tag < b.Tag; });
    std::vector<uint8_t> bytes = {2, 0, 0, 0};
    for (const TAclEntry& e : entries)
        for (const uint32_t field : {uint32_t(e.Tag) | uint32_t(e.Perm) << 16, e.Id})
            for (int i = 0; i < 4; ++i)
                bytes.push_back(uint8_t(field >> (8 * i)));
    ASSERT_EQ(::setxattr(path.c_str(), "system.posix_acl_access", bytes.data(), bytes.size(), 0), 0)
        << path << ": " << std::strerror(errno);
}

// Why Open refuses the program, as a process sees it whose user database has passwd and group
// in place of the system's files: a child with a mount namespace of its own, where the two
// files lie over the system's. Empty when Open takes it; none when the child cannot be made so.
std::optional<std::string> RefusalWithUsers(const std::string& program, const std::string& passwd,
                                            const std::string& group) {
    int pipe[2];
    if (::pipe(pipe) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::string said = "\n";
        if (::unshare(CLONE_NEWNS) == 0 &&
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            ::mount(passwd.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) == 0 &&
            ::mount(group.c_str(), "/etc/group", nullptr, MS_BIND, nullptr) == 0) {
            auto opened = TInstalledProgram::Open(program);
            said = opened ? "" : opened.Error();
        }
        const bool written = ::write(pipe[1], said.data(), said.size()) == ssize_t(said.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(pipe[1]);
    std::string said;
    char buffer[256];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, size_t(got));
    ::close(pipe[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || status != 0 || said == "\n")
        return std::nullopt;
    return said;
}

} // namespace

// An access list can let another user or group write while the mode still shows nothing
// beyond the owner and the owner's group; what the list's mask withholds is nobody's.
TEST(InstalledProgram, AnAccessListLettingAnyoneElseWriteIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root names other users in an access list of its own files here";
    constexpr uint16_t rwx = 7, rx = 5, r = 4;
    const struct {
        const char* Name;
        bool OnFolder;
        TAclEntry Named;
        uint16_t Mask;
        std::string Refusal; // empty: the program is taken; {} stands for the folder
    } cases[] = {
        {"another user may write to the file",
         false,
         {ACL_USER, rwx, 65534},
         rwx,
         "its access list lets user 65534 write to it"},
        {"another group may write to the file",
         false,
         {ACL_GROUP, rwx, 65534},
         rwx,
         "its access list lets group 65534 write to it"},
        {"another user may write to the folder",
         true,
         {ACL_USER, 6, 4242},
         rwx,
         "its folder {} is not safe: its access list lets user 4242 write to it"},
        {"another group may write to the folder",
         true,
         {ACL_GROUP, rwx, 4242},
         rwx,
         "its folder {} is not safe: its access list lets group 4242 write to it"},
        {"another user may only read", false, {ACL_USER, rx, 65534}, rwx, ""},
        {"the mask keeps another user from writing", false, {ACL_USER, rwx, 65534}, rx, ""},
        {"the mask keeps another group from writing", true, {ACL_GROUP, rwx, 65534}, r, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestFolder root;
        const std::string folder = root.Path() + "bin";
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_all);
        const std::string program = folder + "/framefeeder";
        MakeProgram(program, "#!/bin/sh\n");
        SetAccessList(c.OnFolder ? folder : program, c.Named, c.Mask);
        auto opened = TInstalledProgram::Open(program);
        std::string refusal = c.Refusal;
        if (const size_t at = refusal.find("{}"); at != std::string::npos)
            refusal.replace(at, 2, folder);
        EXPECT_EQ(opened ? "" : opened.Error(), refusal);
    }
}

// The user's own group may write while no one else is in it: a user whose primary group it is
// counts as much as a listed member. Checked with databases of this test's making.
TEST(InstalledProgram, AGroupThatMayWriteIsRefusedWhenAnotherUserIsInIt) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root lays a user database of its own over the system's";
    const std::string passwd = "root:x:0:0:root:/root:/bin/sh\n"
                               "nobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin\n";
    const std::string group = "root:x:0:\nnogroup:x:65534:\n";
    const struct {
        const char* Name;
        bool OnFolder;
        std::string Passwd, Group;
        std::string Refusal;
    } cases[] = {
        {"no one else is in root's group", false, passwd, group, ""},
        {"root's group is another user's primary group", false,
         passwd + "guest:x:4242:0::/home/guest:/bin/sh\n", group, "its group may write to it"},
        {"the folder's group is another user's primary group", true,
         passwd + "guest:x:4242:0::/home/guest:/bin/sh\n", group,
         "its folder {} is not safe: its group may write to it"},
        {"root's group lists another user", false,
         passwd + "guest:x:4242:4242::/home/guest:/bin/sh\n", "root:x:0:guest\nnogroup:x:65534:\n",
         "its group may write to it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestFolder root;
        const std::string folder = root.Path() + "bin";
        fs::create_directories(folder);
        const std::string program = folder + "/framefeeder";
        MakeProgram(program, "#!/bin/sh\n");
        ASSERT_EQ(::chown(program.c_str(), 0, 0), 0);
        ASSERT_EQ(::chown(folder.c_str(), 0, 0), 0);
        fs::permissions(c.OnFolder ? folder : program, fs::perms::owner_all | fs::perms::group_all);
        const auto refusal =
            RefusalWithUsers(program, root.Write("passwd", c.Passwd), root.Write("group", c.Group));
        if (!refusal)
            GTEST_SKIP() << "this machine lets no test lay files over the system's";
        std::string expected = c.Refusal;
        if (const size_t at = expected.find("{}"); at != std::string::npos)
            expected.replace(at, 2, folder);
        EXPECT_EQ(*refusal, expected);
    }
}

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
            auto started = RunProgram(program->Program(), {"-c", "echo checked > '" + out + "'"});
            ASSERT_TRUE(started.Ok()) << started.Error();
            ASSERT_TRUE(started->WaitFor(KPatience));
            EXPECT_EQ(started->ExitStatus(), 0);
            EXPECT_EQ(Contents(out), "checked\n");
        }
}

// Only a regular file is a program, and a pipe in its place never holds the check.
TEST(InstalledProgram, WhatIsNoRegularFileIsRefusedSayingWhy) {
    TTestFolder root;
    const std::string folder = root.Path() + "bin";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all);
    MakeProgram(folder + "/program", "#!/bin/sh\n");
    fs::create_directory(folder + "/folder");
    ASSERT_EQ(::mkfifo((folder + "/pipe").c_str(), 0700), 0);
    fs::create_symlink("program", folder + "/link");
    const struct {
        const char* Name;
        std::string Refusal; // empty: the program is taken
        bool Missing;
    } cases[] = {
        {"program", "", false},
        {"folder", "it is not a regular file", false},
        {"pipe", "it is not a regular file", false},
        {"link", "it is a symbolic link", false},
        {"missing", std::strerror(ENOENT), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        bool missing = !c.Missing;
        auto opened = TInstalledProgram::Open(folder + "/" + c.Name, &missing);
        EXPECT_EQ(opened ? "" : opened.Error(), c.Refusal);
        EXPECT_EQ(missing, c.Missing);
    }
}
