#pragma once
// A settings document: an XML document (TVerovaXML) with typed value readers and writers, and an
// optional file form that carries the document together with embedded files. Photo effects and
// overlay layers keep their settings in such documents, built in memory and turned into text.
//
// Every value is the text of one child element, the tag, of a parent element:
//   string    the text as it stands
//   integer   64-bit decimal ("-12"); colours are integers too (0xFF000000 is "4278190080")
//   float     up to 15 significant digits with "." ("2.5", "1E-7")
//   Boolean   "-1" or "0"
//   date-time day.month.year hour:minute:second in decimal without leading zeros
//             ("14.7.2013 18:5:9")
//   file      the element's text is a path and its child BeginPos an integer: -1 for a path
//             below the program's folder (the text then starts at that folder's last "/"),
//             otherwise the file offset of the embedded record of the file's content
//
// File form (little-endian):
//   embedded file records (StreamStrings.h), each at the offset its BeginPos names
//   the document's text as a stream string (Int32 count of UTF-16 units, the units)
//   Int64: the offset of that stream string; always the last 8 bytes
// A writer creates the file, adds elements and files in any order (records go to the end of
// the file as WriteFile is called) and calls FlushXML last.
//
// Ownership: the document is the object's own; element pointers it hands out stay valid as
// VerovaXML.h says. One thread at a time; ReadFile uses TempManager() and so the GUI thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/model/VerovaXML.h"
#include "core/util/basics/Result.h"
#include "core/util/files/Stream.h"

enum TProjectFileState { pfsClosed, pfsOpen };

// A calendar date and a time of day, as a settings document stores them. No time zone.
struct TDateTime {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    bool operator==(const TDateTime&) const = default;
};

class TProjectFile {
  public:
    // No file name, closed, an empty document.
    TProjectFile() = default;
    // Closes the file; nothing is flushed.
    ~TProjectFile() = default;
    TProjectFile(const TProjectFile&) = delete;
    TProjectFile& operator=(const TProjectFile&) = delete;

    const std::string& FileName() const { return FFileName; }
    // Closes an open file when the name changes.
    void SetFileName(std::string fileName);
    TProjectFileState FileState() const { return FFileState; }
    TVerovaXML& VerovaXML() { return XML; }
    const TVerovaXML& VerovaXML() const { return XML; }

    // Closes an open file, then opens FileName. Read-only: the document is replaced by the text
    // the file's trailer points to; every offset and count is checked against the file's bytes
    // before anything is allocated, and a file without a text starting "<?xml" right before its
    // trailer fails with "Invalid file header", the document unchanged. Otherwise the file is
    // created empty (replacing an existing one, never through a symbolic link) for reading and
    // writing; the document stays as it is. On failure the object stays closed.
    [[nodiscard]] TStatus OpenFile(bool readOnly);
    // Writes the document's text and the trailer at the file's position. False when no file is
    // open or the file did not take all of it.
    [[nodiscard]] bool FlushXML();
    void CloseFile();

    // The document's root, or null when it is empty.
    TElementDocXML* GetRoot() { return XML.Root(); }
    const TElementDocXML* GetRoot() const { return XML.Root(); }

    // A new child of parent named name; with no parent the document is cleared and given a new
    // root of that name, which is returned.
    TElementDocXML* AddElementXML(std::string name, TElementDocXML* parent);
    // The first child of parent (of the root when parent is null) named exactly name; null when
    // there is none, when name is empty or, without parent, when there is no root.
    TElementDocXML* GetElementXML(std::string_view name, const TElementDocXML* parent) const;
    // Whether parent (the root when null) has a child named tag in any letter case.
    bool TagExists(const TElementDocXML* parent, std::string_view tag) const;

    // Writers add one child named tag to parent holding the value. With no parent the document
    // is replaced by a new root named tag, as AddElementXML does.
    void WriteString(TElementDocXML* parent, std::string tag, std::string value);
    void WriteInteger(TElementDocXML* parent, std::string tag, int64_t value);
    void WriteDouble(TElementDocXML* parent, std::string tag, double value);
    void WriteBoolean(TElementDocXML* parent, std::string tag, bool value);
    // The time's fraction of a second is not stored.
    void WriteDateTime(TElementDocXML* parent, std::string tag, const TDateTime& value);
    // Adds a file reference, only when a file named FileName exists on disk. A path below the
    // program's folder is stored relative to it (BeginPos -1). Any other path is stored as it
    // stands and the file's content is appended to the open file as an embedded record (a file
    // that cannot be read gives an empty record). True when the reference was added; false, with
    // nothing added to the document, when there is no file on disk, when an embedded record is
    // needed but no file is open, or when the file did not take the whole record.
    [[nodiscard]] bool WriteFile(TElementDocXML* parent, std::string tag, const std::string& path);

    // Readers look at the first child of parent (of the root when parent is null) named tag in
    // any letter case. They never throw: a missing child, no root, or a text that is not a value
    // of the reader's form gives def. Blanks around numbers, Booleans and dates are ignored.
    std::string ReadString(const TElementDocXML* parent, std::string_view tag,
                           std::string def) const;
    // Decimal with an optional sign; beyond the 64-bit range is no number.
    int64_t ReadInteger(const TElementDocXML* parent, std::string_view tag, int64_t def) const;
    // "." and "," are both decimal separators (stored documents have either); an exponent is
    // allowed; infinities and NaN are no numbers.
    double ReadDouble(const TElementDocXML* parent, std::string_view tag, double def) const;
    // A number (true when not zero) or True or False in any letter case.
    bool ReadBoolean(const TElementDocXML* parent, std::string_view tag, bool def) const;
    // A text of 2 characters or fewer gives def. Otherwise day, month and year are read from the
    // text before its first space, split at "."; a missing or non-numeric part is taken from
    // def. The time of day is not read: the result is that date at 00:00:00, or def when it is
    // no valid date of the years 1 to 9999.
    TDateTime ReadDateTime(const TElementDocXML* parent, std::string_view tag,
                           const TDateTime& def) const;
    // Only when a file named FileName exists on disk, otherwise def. BeginPos -1 (or missing):
    // the program's folder joined with the stored relative path ("\" read as "/"). Any other
    // BeginPos must name a whole embedded record inside the open file; its content is copied to
    // a new file in the private temporary folder and that path is the result (a record of size
    // 0 gives its bare stored name). A BeginPos or record that does not fit the file, no open
    // file, or a failed copy gives def. The file's position is left where it was.
    std::string ReadFile(const TElementDocXML* parent, std::string_view tag, std::string def);

  private:
    TElementDocXML* FindTag(const TElementDocXML* parent, std::string_view tag) const;
    // Whether an embedded record starts at offset and its content lies inside the file.
    bool RecordFits(int64_t offset);

    std::string FFileName;
    TProjectFileState FFileState = pfsClosed;
    std::unique_ptr<TFileStream> FileStream;
    TVerovaXML XML;
};
