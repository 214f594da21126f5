// EXIF fields through libexif. The library is told not to "fix" the block, so it neither adds
// entries the file does not have nor changes the ones it has.

#include "platform/imageio/Decoders.h"

#include <libexif/exif-data.h>

#include <cstring>
#include <memory>

namespace {

struct TExifFree {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};

ExifEntry* Entry(ExifData* data, ExifIfd ifd, ExifTag tag) {
    return exif_content_get_entry(data->ifd[ifd], tag);
}

// An ASCII entry's bytes up to its first NUL.
std::string AsciiText(const ExifEntry* entry) {
    if (!entry || !entry->data || entry->format != EXIF_FORMAT_ASCII)
        return {};
    const char* text = reinterpret_cast<const char*>(entry->data);
    return std::string(text, strnlen(text, entry->size));
}

int32_t Orientation(ExifData* data) {
    const ExifEntry* entry = Entry(data, EXIF_IFD_0, EXIF_TAG_ORIENTATION);
    if (!entry || !entry->data || entry->format != EXIF_FORMAT_SHORT || entry->size < 2)
        return 1;
    const int32_t value = exif_get_short(entry->data, exif_data_get_byte_order(data));
    return value >= 1 && value <= 8 ? value : 1;
}

void ReadUserComment(ExifData* data, TExifFields& fields) {
    const ExifEntry* entry = Entry(data, EXIF_IFD_EXIF, EXIF_TAG_USER_COMMENT);
    if (!entry || !entry->data || entry->size < 8)
        return;
    const char* bytes = reinterpret_cast<const char*>(entry->data);
    fields.UserCommentCode.assign(bytes, strnlen(bytes, 8));
    fields.UserComment.assign(bytes + 8, entry->size - 8);
}

} // namespace

TExifFields ReadExif(TBytes app1) {
    TExifFields fields;
    std::unique_ptr<ExifData, TExifFree> data(exif_data_new());
    if (!data)
        return fields;
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data.get(), app1.data(), static_cast<unsigned int>(app1.size()));
    // A block libexif could not read leaves every directory empty.
    bool any = false;
    for (ExifContent* content : data->ifd)
        any = any || (content && content->count > 0);
    if (!any)
        return fields;
    fields.Present = true;
    fields.BigEndian = exif_data_get_byte_order(data.get()) == EXIF_BYTE_ORDER_MOTOROLA;
    fields.Orientation = Orientation(data.get());
    fields.DateTime = AsciiText(Entry(data.get(), EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL));
    if (fields.DateTime.empty())
        fields.DateTime = AsciiText(Entry(data.get(), EXIF_IFD_0, EXIF_TAG_DATE_TIME));
    fields.ImageDescription = AsciiText(Entry(data.get(), EXIF_IFD_0, EXIF_TAG_IMAGE_DESCRIPTION));
    ReadUserComment(data.get(), fields);
    return fields;
}
