#include "core/util/files/StreamStrings.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "core/util/files/FileSystem.h"
#include "core/util/files/PathUtils.h"
#include "core/util/files/TempManager.h"
#include "core/util/text/Strings.h"

// The stored formats are little-endian; values and code units are moved as they lie in memory.
static_assert(std::endian::native == std::endian::little);

bool WriteStreamString(TStream& stream, std::string_view text) {
    const std::u16string units = Utf8ToUtf16(text);
    if (units.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return false;
    // One write, so a refusing stream never holds a count without its units.
    std::vector<uint8_t> bytes(sizeof(int32_t) + units.size() * sizeof(char16_t));
    const auto count = static_cast<int32_t>(units.size());
    std::memcpy(bytes.data(), &count, sizeof count);
    std::memcpy(bytes.data() + sizeof count, units.data(), units.size() * sizeof(char16_t));
    return stream.WriteExact(bytes.data(), bytes.size());
}

bool ReadStreamString(TStream& stream, std::string& text) {
    const int64_t start = stream.Position();
    const int64_t left = stream.Size() - start;
    int32_t count = 0;
    if (left < static_cast<int64_t>(sizeof count) ||
        stream.ReadAt(start, &count, sizeof count) != sizeof count)
        return false;
    // The count comes from outside: it must fit in the bytes that are really there before
    // anything is allocated for it.
    const int64_t unitBytes = int64_t{count} * 2;
    if (count < 0 || unitBytes > left - static_cast<int64_t>(sizeof count))
        return false;
    std::u16string units(static_cast<size_t>(count), u'\0');
    if (stream.ReadAt(start + sizeof count, units.data(), static_cast<size_t>(unitBytes)) !=
        static_cast<size_t>(unitBytes))
        return false;
    text = Utf16ToUtf8(units);
    stream.Seek(start + static_cast<int64_t>(sizeof count) + unitBytes);
    return true;
}

bool WriteEmbeddedFile(TStream& stream, const std::string& path) {
    auto content = ReadWholeFile(path);
    const std::vector<uint8_t> empty;
    const std::vector<uint8_t>& bytes = content ? *content : empty;
    const auto size = static_cast<int64_t>(bytes.size());
    return WriteStreamString(stream, FileNameOf(path)) && stream.WriteValue(size) &&
           stream.WriteExact(bytes.data(), bytes.size());
}

bool ReadEmbeddedFile(TStream& stream, std::string& path) {
    path.clear();
    if (!ReadStreamString(stream, path))
        return false;
    int64_t size = 0;
    if (!stream.ReadValue(size))
        return false;
    if (size <= 0)
        return true;
    // The manager numbers the file and passes the extension through SafeExtension, so a stored
    // name like "../../x.sh" cannot reach outside the private temporary folder.
    const std::string temporary = TempManager().AddFile(StoredExtension(path));
    if (temporary.empty())
        return false; // no private folder: the content is not written anywhere
    path = temporary;
    auto file = TFileStream::Open(temporary, TFileStream::TMode::Create);
    if (!file)
        return false;
    // CopyTo moves the content in bounded chunks, so a forged size allocates nothing large.
    return stream.CopyTo(**file, size) == size;
}
