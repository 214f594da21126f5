/*
 * Expands "[&Keyword]" markers in slide text. InitAutoTextMacros fills AutoTextMacros from
 * kMacroNames and fills AutoTextCaptions through LangReadString. ExpandAutoText scans the text and
 * hands each keyword to AutoTextMacroValue. That function finds the keyword's index with
 * FindMacro, maps the index to a TMacro through kMacroOfName, and builds the value from the slide
 * numbers, path, name or TIOParamsVals. Until InitAutoTextMacros runs the name list is empty, so
 * every keyword expands to " ".
 */
#include "core/util/language/AutoText.h"

#include <iterator>

#include "core/util/files/FileSystem.h"
#include "core/util/files/PathUtils.h"
#include "core/util/language/Language.h"
#include "core/util/text/CodePages.h"
#include "core/util/text/Strings.h"

std::vector<std::string> AutoTextMacros;
std::vector<std::string> AutoTextCaptions;

namespace {

enum TMacro {
    mSlideNum,
    mSlideCount,
    mNameSlide,
    mFilePath,
    mFileName,
    mFileNameExt,
    mSizeImage,
    mExifTime,
    mExifDate,
    mExifComment,
    mExifDescript
};

// A position here is a name index, not a TMacro, because the second group has no FileNameExt
// entry. kMacroOfName carries the mapping.
constexpr const char* kMacroNames[] = {
    "SlideNum",      "SlideCount",     "NameSlide",        "FilePath",        "FileName",
    "FileNameExt",   "SizeImage",      "exif-Time",        "exif-Date",       "exif-Comment",
    "exif-Descript", "НомерСлайда",    "КолвоСлайдов",     "ИмяСлайда",       "ПутьКФайлу",
    "ИмяФайла",      "РазмерКартинки", "exif-ВремяСнимка", "exif-ДатаСнимка", "exif-Комментарий",
    "exif-Описание",
};

// The macro each of the 21 names stands for.
constexpr TMacro kMacroOfName[] = {
    mSlideNum, mSlideCount, mNameSlide,   mFilePath,     mFileName, mFileNameExt, mSizeImage,
    mExifTime, mExifDate,   mExifComment, mExifDescript, mSlideNum, mSlideCount,  mNameSlide,
    mFilePath, mFileName,   mSizeImage,   mExifTime,     mExifDate, mExifComment, mExifDescript,
};
// Keeps every index FindMacro can return valid in kMacroOfName.
static_assert(std::size(kMacroNames) == std::size(kMacroOfName));

struct TCaption {
    const char* Section;
    const char* Key;
    const char* Default;
};

// One caption per TMacro in enum order; the FileNameExt caption is read from a different section
// than the rest.
constexpr TCaption kCaptions[] = {
    {"Captions", "CAPTION_LABEL_CAPTION1", "Номер слайда"},
    {"Captions", "CAPTION_LABEL_CAPTION2", "Количество слайдов"},
    {"Captions", "CAPTION_LABEL_CAPTION3", "Имя слайда"},
    {"Captions", "CAPTION_LABEL_CAPTION4", "Путь к файлу картинки"},
    {"Captions", "CAPTION_LABEL_CAPTION5", "Имя файла картинки"},
    {"VERSION300", "CAPTION_LABEL_CAPTION1", "Имя файла картинки без расширения"},
    {"Captions", "CAPTION_LABEL_CAPTION6", "Размер картинки в пикселях"},
    {"Captions", "CAPTION_LABEL_CAPTION7", "Время снимка (данные из Exif)"},
    {"Captions", "CAPTION_LABEL_CAPTION8", "Дата снимка (данные из Exif)"},
    {"Captions", "CAPTION_LABEL_CAPTION9", "Комментарий к снимку (данные из Exif)"},
    {"Captions", "CAPTION_LABEL_CAPTION10", "Описание снимка (данные из Exif)"},
};

const std::string kSpace = " ";

std::string ExifText(const std::string& stored) {
    return CodePageToUnicode(stored, SystemAnsiCodePage());
}

// For "YYYY:MM:DD HH:MM:SS", Time returns the part after the first space and Date the part before
// it. With no space, Time gives the whole text and Date gives "". The default branch serves
// exif-Descript, the only other macro that reaches here.
std::string ExifValue(TMacro macro, const TIOParamsVals& params) {
    switch (macro) {
    case mExifTime: {
        const std::string dateTime = ExifText(params.ExifDateTime);
        const size_t space = dateTime.find(' ');
        return space == std::string::npos ? dateTime : dateTime.substr(space + 1);
    }
    case mExifDate: {
        const std::string dateTime = ExifText(params.ExifDateTime);
        const size_t space = dateTime.find(' ');
        return space == std::string::npos ? std::string() : dateTime.substr(0, space);
    }
    case mExifComment:
        // Returned as stored, without ExifText, since it already holds UTF-8.
        return params.ExifUserComment;
    default:
        return ExifText(params.ExifImageDescription);
    }
}

// Both sides are lowered, the scan is linear, and the first match wins. The loop also stops at the
// end of kMacroOfName, so a longer AutoTextMacros never indexes past it.
int FindMacro(std::string_view keyword) {
    const std::string wanted = LowerCase(keyword);
    for (size_t i = 0; i < AutoTextMacros.size() && i < std::size(kMacroOfName); ++i)
        if (LowerCase(AutoTextMacros[i]) == wanted)
            return static_cast<int>(i);
    return -1;
}

} // namespace

void InitAutoTextMacros() {
    AutoTextMacros.assign(std::begin(kMacroNames), std::end(kMacroNames));
    // Cleared first, so repeated calls rebuild the captions instead of appending a second set.
    AutoTextCaptions.clear();
    for (const TCaption& caption : kCaptions)
        AutoTextCaptions.push_back(LangReadString(caption.Section, caption.Key, caption.Default));
}

void RefreshAutoTextCaptions() {
    InitAutoTextMacros();
}

std::string AutoTextMacroValue(std::string_view keyword, int index, int count,
                               const TIOParamsVals* params, std::string_view path,
                               std::string_view name) {
    const int found = FindMacro(keyword);
    if (found < 0)
        return kSpace;
    switch (const TMacro macro = kMacroOfName[found]) {
    case mSlideNum:
        // Widened before adding 1 so that index INT_MAX cannot overflow; index 0 gives "1".
        return std::to_string(static_cast<long long>(index) + 1);
    case mSlideCount:
        return std::to_string(count);
    case mNameSlide:
        return std::string(name);
    case mFilePath:
        return std::string(path);
    case mFileName:
        return FileNameOf(path, psStored);
    case mFileNameExt:
        return ExtractFileTitle(path);
    case mSizeImage:
        // Both sides must be known: 640 and 480 give "640 x 480".
        if (params && params->OriginalWidth > 0 && params->OriginalHeight > 0)
            return std::to_string(params->OriginalWidth) + " x " +
                   std::to_string(params->OriginalHeight);
        return kSpace;
    default:
        // Only the four EXIF macros remain here; without params or without EXIF data they give "
        // ".
        return (params && params->HasExifData) ? ExifValue(macro, *params) : kSpace;
    }
}

std::string ExpandAutoText(std::string_view text, int index, int count, const TIOParamsVals* params,
                           std::string_view path, std::string_view name) {
    std::string result;
    result.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        // A "[" not followed by "&" is copied as ordinary text.
        if (text[pos] == '[' && pos + 1 < text.size() && text[pos + 1] == '&') {
            // The keyword runs to the first "]" after "[&". So "[&a[&b]" looks up "a[&b", and
            // "[&]" looks up the empty keyword, which matches nothing and gives " ".
            const size_t close = text.find(']', pos + 2);
            if (close == std::string_view::npos)
                break;
            result += AutoTextMacroValue(text.substr(pos + 2, close - pos - 2), index, count,
                                         params, path, name);
            // "Slide [&SlideNum] of [&SlideCount]" with index 2 and count 5 becomes "Slide 3 of
            // 5".
            pos = close + 1;
        } else {
            result += text[pos++];
        }
    }
    return result;
}
