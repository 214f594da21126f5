/*
 * Resolves a path one name at a time from a folder descriptor held open, so each decision is made
 * on the folder actually entered. Walk keeps a queue of TStep names. A link's text is split and
 * put at the front of that queue, marked as not of Path, and an absolute text restarts TWalk at
 * "/". TWalk owns the current descriptor and the shown folder text, closing the old descriptor on
 * each Enter until Release hands it to the returned TFilePlace. WalkToFile and WalkToFolder differ
 * only in the TWalkGoal they pass.
 */
#include "core/util/files/PathWalk.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "core/util/files/FileSystem.h"

namespace {

// As many as the system follows in one lookup.
constexpr int KMaxLinks = 40;

// A name still to be walked, and whether Path itself gave it (its folders may be made).
struct TStep {
    std::string Name;
    // Only names with this set may be made under MakeFolders, so a link's text never decides which
    // folders get created.
    bool OfPath = false;
};

// The names of a path in order; "" and "." change nothing and are left out.
std::deque<TStep> Steps(std::string_view Path, bool OfPath) {
    std::deque<TStep> steps;
    // The loop runs once past the last "/", so "a//b/" yields "a" and "b", and a final name
    // without "/" is still taken.
    for (size_t start = 0; start <= Path.size();) {
        size_t end = Path.find('/', start);
        if (end == std::string_view::npos)
            end = Path.size();
        if (const std::string_view name = Path.substr(start, end - start);
            !name.empty() && name != ".")
            steps.push_back({std::string(name), OfPath});
        start = end + 1;
    }
    return steps;
}

bool HasNoFileName(std::string_view Path) {
    const std::string name = FileNameOf(Path);
    return name.empty() || name == "." || name == "..";
}

std::string Joined(const std::string& Folder, const std::string& Name) {
    if (Folder.empty())
        return Name;
    return Folder.back() == '/' ? Folder + Name : Folder + "/" + Name;
}

TResult<TFilePlace> Failed(int Error, std::string Reason = {}) {
    auto failed = TResult<TFilePlace>::Fail(Reason.empty() ? std::strerror(Error) : Reason);
    // errno is set after the result is built, so nothing done while building it can change the
    // code the caller reads.
    errno = Error;
    return failed;
}

// The folder reached so far; it closes what it holds.
class TWalk {
  public:
    ~TWalk() { Close(); }
    bool Start(bool Absolute) {
        Close();
        FFd = ::open(Absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        Shown = Absolute ? "/" : "";
        return FFd >= 0;
    }
    void Enter(int Fd, const std::string& Name) {
        Close();
        FFd = Fd;
        Shown = Joined(Shown, Name);
    }
    int Fd() const { return FFd; }
    // After Release the destructor closes nothing; the descriptor then belongs to the caller.
    int Release() { return std::exchange(FFd, -1); }

    std::string Shown;

  private:
    void Close() {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }
    int FFd = -1;
};

TResult<std::string> LinkText(int Folder, const std::string& Name) {
    std::vector<char> text(4096);
    for (;;) {
        const ssize_t length = ::readlinkat(Folder, Name.c_str(), text.data(), text.size());
        if (length < 0)
            return TResult<std::string>::Fail(std::strerror(errno));
        // readlinkat adds no terminator and cuts a text that fills the buffer. A full buffer
        // therefore means the text may be longer, so the buffer doubles, 4096 to 8192, and the
        // read is retried.
        if (size_t(length) < text.size())
            return std::string(text.data(), size_t(length));
        text.resize(text.size() * 2);
    }
}

// What a walk is after: the folder of a file and its name, or a folder itself.
struct TWalkGoal {
    bool ToFolder = false;
    bool FollowLast = true;
    bool MakeFolders = false;
    std::vector<TMadeFolder>* Made = nullptr; // with ToFolder
};

// The walk of WalkToFile and WalkToFolder; a folder comes as the place's Folder, its Name "".
TResult<TFilePlace> Walk(const std::string& Path, const TWalkGoal& Goal) {
    if (Path.empty())
        return Failed(ENOENT);
    std::deque<TStep> steps = Steps(Path, true);
    TWalk walk;
    if (!walk.Start(Path.front() == '/'))
        return Failed(errno);
    int links = 0;
    while (!steps.empty()) {
        const TStep step = std::move(steps.front());
        steps.pop_front();
        // The name of the file, not a folder on its way.
        const bool last = !Goal.ToFolder && steps.empty();
        if (step.Name == "..") {
            // Only a link's text ends so; the file it names is a folder.
            if (last)
                return Failed(EISDIR);
            // ".." is taken from the folder held open, the real parent of wherever earlier links
            // led, not by removing a name from the shown text.
            const int up = ::openat(walk.Fd(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (up < 0)
                return Failed(errno);
            walk.Enter(up, "..");
            continue;
        }
        struct stat st {};
        const bool exists = ::fstatat(walk.Fd(), step.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (!exists && errno != ENOENT)
            return Failed(errno);
        // When FollowLast is off, a link at the last name is not followed, and the place then
        // names the link itself.
        if (exists && S_ISLNK(st.st_mode) && (!last || Goal.FollowLast)) {
            const std::string link = Joined(walk.Shown, step.Name);
            // Links owned by the user or by root are followed. Any other owner fails with errno 0
            // and a reason naming the link, or "it is" when the link is Path itself.
            if (st.st_uid != ::geteuid() && st.st_uid != 0)
                return Failed(0, fmt::format("{} another user's link, which is not followed",
                                             link == Path && !Goal.ToFolder
                                                 ? "it is"
                                                 : fmt::format("{:?} is", link)));
            if (++links > KMaxLinks)
                return Failed(ELOOP);
            auto text = LinkText(walk.Fd(), step.Name);
            if (!text)
                return Failed(errno);
            if (text->empty())
                return Failed(ENOENT);
            if (last && HasNoFileName(*text))
                return Failed(EISDIR);
            std::deque<TStep> more = Steps(*text, false);
            steps.insert(steps.begin(), more.begin(), more.end());
            // The link's names go before the rest: "a/l/c" with l holding "x/y" continues as
            // "x/y/c". A text starting with "/" also restarts the walk at the root.
            if (text->front() == '/' && !walk.Start(true))
                return Failed(errno);
            continue;
        }
        // The last name need not exist; the caller gets its folder and the name to create or open
        // there.
        if (last) {
            TFilePlace place;
            place.Shown = walk.Shown;
            place.Folder = walk.Release();
            place.Name = step.Name;
            return place;
        }
        if (!exists && !(Goal.MakeFolders && step.OfPath))
            return Failed(ENOENT);
        if (!exists) {
            if (::mkdirat(walk.Fd(), step.Name.c_str(), 0777) == 0) {
                // The parent descriptor is duplicated because walk.Fd() is closed on the next
                // Enter.
                if (Goal.Made)
                    Goal.Made->push_back(
                        {::fcntl(walk.Fd(), F_DUPFD_CLOEXEC, 0), std::string(step.Name)});
            } else if (errno != EEXIST) {
                // EEXIST means the folder appeared after fstatat looked; the openat below still
                // checks what is there.
                return Failed(errno);
            }
        }
        // Never through a link that took the name since it was looked at.
        const int next =
            ::openat(walk.Fd(), step.Name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat opened {};
        if (next < 0 || ::fstat(next, &opened) != 0 || !S_ISDIR(opened.st_mode)) {
            const int error = next < 0 ? errno : ENOTDIR;
            if (next >= 0)
                ::close(next);
            // A non-folder as the final folder name of a WalkToFolder path is reported as a file
            // in the way.
            if (error == ENOTDIR && steps.empty())
                return Failed(error, "a file of that name is in the way");
            return Failed(error);
        }
        walk.Enter(next, step.Name);
    }
    // Only a walk to a file whose names ran out before a last one gets here.
    if (!Goal.ToFolder)
        return Failed(EISDIR);
    TFilePlace place;
    place.Shown = walk.Shown;
    place.Folder = walk.Release();
    return place;
}

} // namespace

TResult<TFilePlace> WalkToFile(const std::string& Path, bool FollowLast, bool MakeFolders) {
    // An empty Path is passed on, so Walk reports ENOENT for it rather than EISDIR.
    if (HasNoFileName(Path) && !Path.empty())
        return Failed(EISDIR);
    return Walk(Path, {false, FollowLast, MakeFolders, nullptr});
}

TResult<int> WalkToFolder(const std::string& Path, bool MakeFolders,
                          std::vector<TMadeFolder>& Made) {
    auto place = Walk(Path, {true, true, MakeFolders, &Made});
    if (!place) {
        // errno is saved before the new result is built and restored after it, as Failed does.
        const int error = errno;
        auto failed = TResult<int>::Fail(place.Error());
        errno = error;
        return failed;
    }
    return place->Folder;
}
