/*
 * Implements the settings document's typed values and its file form. OpenFile reads the 8-byte
 * trailer at the end of the file, follows its offset to the document's text and loads it. While
 * writing, WriteFile appends embedded records at the stream's current position, and FlushXML
 * appends the text and then the trailer that points to it. Values are stored as element text
 * through FormatFloat and read back through ParseInteger, ParseFloat and the date helpers, which
 * turn anything malformed into the caller's default. ReadFile and RecordFits seek elsewhere and
 * then restore the position, because every write goes wherever the position stands.
 */
#include "core/model/ProjectFile.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "core/util/files/FileSystem.h"
#include "core/util/files/StreamStrings.h"
#include "core/util/text/Strings.h"

namespace {

// The trailer is one Int64, the offset of the document's text, and it fills the last 8 bytes.
constexpr int64_t kTrailerSize = sizeof(int64_t);
constexpr std::string_view kBeginPos = "BeginPos";
// The BeginPos of a path kept relative to the program folder. Record offsets come from a stream
// position and are never negative, so they cannot collide with it.
constexpr int64_t kBesideProgram = -1;

std::optional<int64_t> ParseInteger(std::string_view text) {
    text = TrimView(text);
    // from_chars takes a "-" but no "+"; one sign at most either way.
    if (!text.empty() && text[0] == '+') {
        // After a dropped "+", a second sign is refused; otherwise "+-5" would reach from_chars as
        // "-5" and read as -5.
        text.remove_prefix(1);
        if (!text.empty() && (text[0] == '+' || text[0] == '-'))
            return std::nullopt;
    }
    int64_t value = 0;
    const char* end = text.data() + text.size();
    // A number beyond the int64 range gives result_out_of_range. The whole trimmed text must be
    // consumed, so "12abc" and "1 2" give no number.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

std::optional<double> ParseFloat(std::string_view text) {
    // A comma becomes a point, so " 2,5 " reads as 2.5. A text with both separators, such as
    // "1,000.5", becomes "1.000.5"; from_chars stops before the second point and the text fails.
    std::string number = ReplaceAll(TrimView(text), ",", ".");
    const bool plus = !number.empty() && number[0] == '+';
    if (plus)
        number.erase(0, 1);
    // Plain decimal forms only: one sign, no "inf", "nan" or hexadecimal digits.
    const size_t first = (!plus && !number.empty() && number[0] == '-') ? 1 : 0;
    // The character after the sign must be a digit or a point. This accepts "-.5" as -0.5 and
    // refuses "+-1", "inf" and "nan".
    if (first >= number.size() ||
        !((number[first] >= '0' && number[first] <= '9') || number[first] == '.'))
        return std::nullopt;
    double value = 0;
    const char* end = number.data() + number.size();
    const auto [ptr, ec] = std::from_chars(number.data(), end, value, std::chars_format::general);
    // Trailing text such as "2.5x" leaves ptr short of end, and the number is refused.
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// 15 significant digits, the exponent (when there is one) as "E" and a plain signed number.
std::string FormatFloat(double value) {
    // The g form drops trailing zeros: 2.5 gives "2.5" and 1e-7 gives "1e-07".
    std::string text = fmt::format("{:.15g}", value);
    const size_t e = text.find('e');
    if (e == std::string::npos)
        return text;
    // Parsing the exponent drops its "+" and its leading zeros, so "1e-07" becomes "1E-7" and
    // "1e+20" becomes "1E20".
    const int exponent = static_cast<int>(*ParseInteger(std::string_view(text).substr(e + 1)));
    return fmt::format("{}E{}", text.substr(0, e), exponent);
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool IsValidDate(int year, int month, int day) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    // February gets a 29th day in leap years: 29.2.2000 is valid and 29.2.1900 is not.
    return day <= kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

// One part of a stored date, or fallback when it is missing or no number of the int range.
int DatePart(const std::vector<std::string>& parts, size_t index, int fallback) {
    if (index >= parts.size())
        return fallback;
    const std::optional<int64_t> value = ParseInteger(parts[index]);
    if (!value || *value < std::numeric_limits<int>::min() ||
        *value > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(*value);
}

// Counts characters as NextCodePoint steps through them. The two-character cut in ReadDateTime
// therefore takes a multi-byte character as one.
size_t CodePointCount(std::string_view text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); ++count)
        NextCodePoint(text, pos);
    return count;
}

// Reads the text that the trailer points to: it must lie wholly before the trailer and start
// with the XML declaration.
std::optional<std::string> ReadXmlText(TFileStream& stream) {
    // A file shorter than the trailer gives a negative textEnd and fails before any read.
    const int64_t textEnd = stream.Size() - kTrailerSize;
    int64_t offset = 0;
    if (textEnd < 0 || stream.ReadAt(textEnd, &offset, sizeof offset) != sizeof offset)
        return std::nullopt;
    // The text must start before the trailer, so an offset pointing into it or past it is refused
    // before anything is read.
    if (offset < 0 || offset >= textEnd)
        return std::nullopt;
    // ReadStreamString refuses a count the file cannot hold before allocating for it.
    std::string text;
    stream.Seek(offset);
    // The string must also end at or before the trailer. A count that runs into the trailer's
    // bytes is refused even though the file holds those bytes.
    if (!ReadStreamString(stream, text) || stream.Position() > textEnd ||
        !StartsWith(text, "<?xml"))
        return std::nullopt;
    return text;
}

} // namespace

void TProjectFile::SetFileName(std::string fileName) {
    // Setting the same name again leaves an open file untouched.
    if (fileName == FFileName)
        return;
    CloseFile();
    FFileName = std::move(fileName);
}

TStatus TProjectFile::OpenFile(bool readOnly) {
    // Closing first means a failed open leaves the object closed, not holding the old stream.
    CloseFile();
    auto opened = TFileStream::Open(FFileName, readOnly ? TFileStream::TMode::Read
                                                        : TFileStream::TMode::Create);
    if (!opened)
        return TStatus::Fail(opened.Error());
    std::unique_ptr<TFileStream> stream = std::move(*opened);
    // Only a read-only open loads text. A created file starts empty, and the document in memory is
    // what FlushXML will later write.
    if (readOnly) {
        const std::optional<std::string> text = ReadXmlText(*stream);
        if (!text || !XML.LoadFromString(*text))
            return TStatus::Fail("Invalid file header");
    }
    // The stream is kept only once the header checks have passed. On any failure it is dropped
    // here and the state stays pfsClosed.
    FileStream = std::move(stream);
    FFileState = pfsOpen;
    return {};
}

bool TProjectFile::FlushXML() {
    if (!FileStream)
        return false;
    // The text's offset is taken before the text is written, so the trailer written right after it
    // points back to it. Records written earlier lie before the text.
    const int64_t textOffset = FileStream->Position();
    // The trailer stays the file's last 8 bytes only if nothing is written after FlushXML.
    return WriteStreamString(*FileStream, XML.AsString()) && FileStream->WriteValue(textOffset);
}

void TProjectFile::CloseFile() {
    FileStream.reset();
    FFileState = pfsClosed;
}

TElementDocXML* TProjectFile::AddElementXML(std::string name, TElementDocXML* parent) {
    if (parent)
        return parent->AddElement(std::move(name));
    // With no parent the whole document is replaced, so a write with a null parent discards
    // everything built so far.
    XML.CreateRoot(std::move(name));
    return XML.Root();
}

TElementDocXML* TProjectFile::GetElementXML(std::string_view name,
                                            const TElementDocXML* parent) const {
    const TElementDocXML* where = parent ? parent : XML.Root();
    if (!where || name.empty())
        return nullptr;
    // Names are compared exactly here, while FindTag, which the readers use, ignores letter case.
    // A child "Width" is found by ReadInteger with "width" but not by GetElementXML.
    for (TElementDocXML* child : where->Elements())
        if (child->Name() == name)
            return child;
    return nullptr;
}

TElementDocXML* TProjectFile::FindTag(const TElementDocXML* parent, std::string_view tag) const {
    const TElementDocXML* where = parent ? parent : XML.Root();
    if (!where)
        return nullptr;
    // The tag is lowered once, each child's name at every comparison, and the first match in
    // document order wins.
    const std::string lowerTag = LowerCase(tag);
    for (TElementDocXML* child : where->Elements())
        if (LowerCase(child->Name()) == lowerTag)
            return child;
    return nullptr;
}

bool TProjectFile::TagExists(const TElementDocXML* parent, std::string_view tag) const {
    return FindTag(parent, tag) != nullptr;
}

void TProjectFile::WriteString(TElementDocXML* parent, std::string tag, std::string value) {
    AddElementXML(std::move(tag), parent)->SetText(std::move(value));
}

void TProjectFile::WriteInteger(TElementDocXML* parent, std::string tag, int64_t value) {
    WriteString(parent, std::move(tag), std::to_string(value));
}

void TProjectFile::WriteDouble(TElementDocXML* parent, std::string tag, double value) {
    WriteString(parent, std::move(tag), FormatFloat(value));
}

void TProjectFile::WriteBoolean(TElementDocXML* parent, std::string tag, bool value) {
    // Stored as -1 for true; ReadBoolean takes any non-zero number as true.
    WriteString(parent, std::move(tag), value ? "-1" : "0");
}

void TProjectFile::WriteDateTime(TElementDocXML* parent, std::string tag, const TDateTime& value) {
    // Nothing is zero-padded: 5 July 2013 at 18:05:09 is written "5.7.2013 18:5:9".
    WriteString(parent, std::move(tag),
                fmt::format("{}.{}.{} {}:{}:{}", value.Day, value.Month, value.Year, value.Hour,
                            value.Minute, value.Second));
}

bool TProjectFile::WriteFile(TElementDocXML* parent, std::string tag, const std::string& path) {
    // The check is on the project file on disk, not on an open stream. A relative reference
    // therefore needs the file to exist but needs no open stream.
    if (!FileExists(FFileName))
        return false;
    // Linux names are case-sensitive, so the folder is compared as it stands.
    const std::string programFolder = GetProgramFolder();
    if (StartsWith(IncludeTrailingSlash(FolderOf(path)), programFolder)) {
        TElementDocXML* element = AddElementXML(std::move(tag), parent);
        // Keeping programFolder's last character, the "/", stores "/a/b.png" for
        // "<program>/a/b.png". ReadFile strips the leading slashes before joining the path back.
        element->SetText(path.substr(programFolder.size() - 1));
        WriteInteger(element, std::string(kBeginPos), kBesideProgram);
        return true;
    }
    if (!FileStream)
        return false;
    // The record first: a record the file did not take is never referenced. Its written part
    // stays as unused bytes, and later records and the text follow it.
    const int64_t recordOffset = FileStream->Position();
    if (!WriteEmbeddedFile(*FileStream, path))
        return false;
    TElementDocXML* element = AddElementXML(std::move(tag), parent);
    element->SetText(path);
    WriteInteger(element, std::string(kBeginPos), recordOffset);
    return true;
}

std::string TProjectFile::ReadString(const TElementDocXML* parent, std::string_view tag,
                                     std::string def) const {
    const TElementDocXML* element = FindTag(parent, tag);
    return element ? std::string(element->Text()) : def;
}

int64_t TProjectFile::ReadInteger(const TElementDocXML* parent, std::string_view tag,
                                  int64_t def) const {
    const TElementDocXML* element = FindTag(parent, tag);
    // A child that is present but not an integer, such as "abc" or "1.5", gives def, not 0.
    return element ? ParseInteger(element->Text()).value_or(def) : def;
}

double TProjectFile::ReadDouble(const TElementDocXML* parent, std::string_view tag,
                                double def) const {
    const TElementDocXML* element = FindTag(parent, tag);
    return element ? ParseFloat(element->Text()).value_or(def) : def;
}

bool TProjectFile::ReadBoolean(const TElementDocXML* parent, std::string_view tag, bool def) const {
    const TElementDocXML* element = FindTag(parent, tag);
    if (!element)
        return def;
    const std::string_view text = TrimView(element->Text());
    // A number is tried first: "-1", "1" and "0,5" are true, and "0" and "0.0" are false. True or
    // False follows. Anything else, including an empty text, gives def.
    if (const std::optional<double> number = ParseFloat(text))
        return *number != 0;
    if (SameText(text, "true"))
        return true;
    if (SameText(text, "false"))
        return false;
    return def;
}

TDateTime TProjectFile::ReadDateTime(const TElementDocXML* parent, std::string_view tag,
                                     const TDateTime& def) const {
    const TElementDocXML* element = FindTag(parent, tag);
    if (!element)
        return def;
    const std::string_view text = TrimView(element->Text());
    // Counted in characters, not bytes: "1.1" is read, while "12" gives def.
    if (CodePointCount(text) <= 2)
        return def;
    // With no space, find gives npos and substr keeps the whole text. For "14.7.2013 18:5:9" the
    // parts are 14, 7 and 2013, and the time is dropped.
    const std::vector<std::string> parts = SplitString(text.substr(0, text.find(' ')), '.');
    TDateTime date;
    // Missing trailing parts come from def: "14.7.x" with def year 2000 takes day 14, month 7 and
    // year 2000.
    date.Day = DatePart(parts, 0, def.Day);
    date.Month = DatePart(parts, 1, def.Month);
    date.Year = DatePart(parts, 2, def.Year);
    // An impossible date such as 31.4.2013 falls back to the whole of def, not to def's parts.
    return IsValidDate(date.Year, date.Month, date.Day) ? date : def;
}

std::string TProjectFile::ReadFile(const TElementDocXML* parent, std::string_view tag,
                                   std::string def) {
    if (!FileExists(FFileName))
        return def;
    const TElementDocXML* element = FindTag(parent, tag);
    if (!element)
        return def;
    // A missing or non-numeric BeginPos reads as -1 and so as a path relative to the program
    // folder.
    const int64_t recordOffset = ReadInteger(element, kBeginPos, kBesideProgram);
    if (recordOffset == kBesideProgram) {
        std::string relative = ReplaceAll(element->Text(), "\\", "/");
        // Leading slashes are removed so that the join does not double the folder's "/":
        // "/a/b.png" becomes "a/b.png".
        relative.erase(0, relative.find_first_not_of('/'));
        return GetProgramFolder() + relative;
    }
    // RecordFits checks the record's header and size against the file before ReadEmbeddedFile
    // runs, so a corrupt BeginPos gives def.
    if (!FileStream || !RecordFits(recordOffset))
        return def;
    // Later records and the text are written at the position, so reading must not move it.
    const int64_t position = FileStream->Position();
    FileStream->Seek(recordOffset);
    std::string path;
    const bool copied = ReadEmbeddedFile(*FileStream, path);
    FileStream->Seek(position);
    return copied ? path : def;
}

bool TProjectFile::RecordFits(int64_t offset) {
    // An offset at or past the end of the file cannot start a record.
    if (offset < 0 || offset >= FileStream->Size())
        return false;
    const int64_t position = FileStream->Position();
    FileStream->Seek(offset);
    std::string name;
    int64_t size = 0;
    // The content size must fit in the bytes left after the name and the size field. The content
    // itself is not read here.
    const bool fits = ReadStreamString(*FileStream, name) && FileStream->ReadValue(size) &&
                      size <= FileStream->Size() - FileStream->Position();
    FileStream->Seek(position);
    return fits;
}
