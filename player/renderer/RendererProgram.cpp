/*
 * Prepares the renderer program a show is played with: either the program stored as archive entry
 * 1 is written out under the name "framefeeder", or the first existing installed candidate is
 * opened. Take chooses between these by whether an archive is given, and fills only the matching
 * member. Program then returns the written program when it is non-empty, else the installed one.
 * Each failure is passed on as text.
 */
#include "player/renderer/RendererProgram.h"

#include "core/model/FileArchive.h"
#include "core/util/files/Stream.h"

TResult<TWrittenProgram> WriteRendererProgram(const TFileArchive& Archive) {
    using TProgram = TResult<TWrittenProgram>;
    // Entry 1 is read below, so an archive with fewer than two entries has no renderer entry.
    if (Archive.Files().size() < 2)
        return TProgram::Fail("the show's archive holds no renderer program");
    const std::string& entry = Archive.Files()[1];
    // Positions is indexed alongside Files and gives entry 1's byte range in the container; an end
    // not past the start means no bytes, refused before anything is written.
    const auto& position = Archive.Positions()[1];
    if (position.End <= position.Start)
        return TProgram::Fail("the renderer program cannot be read from the show's archive");
    // The lambda streams the entry into whatever destination Write provides, and Write's result
    // reports whether that worked.
    auto written = TWrittenProgram::Write(
        "framefeeder", [&](TStream& out) { return Archive.GetFileToStream(entry, out); });
    if (!written)
        return TProgram::Fail("the renderer program cannot be read from the show's archive: " +
                              written.Error());
    return written;
}

TResult<TRendererProgram> TRendererProgram::Take(const TFileArchive* Carrying,
                                                 const std::vector<std::string>& Candidates) {
    TRendererProgram renderer;
    // With an archive the installed candidates are never consulted, even when writing fails.
    if (Carrying) {
        auto written = WriteRendererProgram(*Carrying);
        if (!written)
            return TResult<TRendererProgram>::Fail(written.Error());
        renderer.FWritten = std::move(*written);
        return renderer;
    }
    auto installed = OpenInstalledRenderer(Candidates);
    if (!installed)
        return TResult<TRendererProgram>::Fail(installed.Error());
    renderer.FInstalled = std::move(*installed);
    return renderer;
}

TProgramFile TRendererProgram::Program() const {
    // Take fills only one member, so an empty written program means the value came from the
    // installed path or holds neither.
    return FWritten.Program().Empty() ? FInstalled.Program() : FWritten.Program();
}

TResult<TInstalledProgram> OpenInstalledRenderer(const std::vector<std::string>& Candidates) {
    // Collects the names of candidates found missing, comma-separated, for the final error;
    // candidates {"a", "", "b"} with both missing give "looked for a, b".
    std::string looked;
    for (const std::string& candidate : Candidates) {
        if (candidate.empty())
            continue;
        bool missing = false;
        auto opened = TInstalledProgram::Open(candidate, &missing);
        // An open that failed for any reason other than absence ends the search: later candidates
        // are not tried once an earlier one exists.
        if (opened || !missing) {
            if (!opened)
                return TResult<TInstalledProgram>::Fail("the renderer program " + candidate +
                                                        " is not run: " + opened.Error());
            return opened;
        }
        looked += (looked.empty() ? "" : ", ") + candidate;
    }
    return TResult<TInstalledProgram>::Fail("no renderer program is installed (looked for " +
                                            looked + ")");
}
