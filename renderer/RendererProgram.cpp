/*
 * Writes archive entry 1 out as the renderer program. It first checks that the entry exists and
 * that its recorded position spans bytes. Each failure carries its reason.
 */
#include "renderer/RendererProgram.h"

#include "core/model/FileArchive.h"
#include "core/util/Stream.h"

TResult<TWrittenProgram> WriteRendererProgram(const TFileArchive& Archive) {
    using TProgram = TResult<TWrittenProgram>;
    if (Archive.Files().size() < 2)
        return TProgram::Fail("the show's archive holds no renderer program");
    const std::string& entry = Archive.Files()[1];
    const auto& position = Archive.Positions()[1];
    // An entry whose end is not past its start holds no bytes to write.
    if (position.End <= position.Start)
        return TProgram::Fail("the renderer program cannot be read from the show's archive");
    auto written = TWrittenProgram::Write(
        "framefeeder", [&](TStream& out) { return Archive.GetFileToStream(entry, out); });
    if (!written)
        return TProgram::Fail("the renderer program cannot be read from the show's archive: " +
                              written.Error());
    return written;
}
