#pragma once
// Fixtures shared by the graphic classes' tests: a design with a history, notes round trips,
// small bitmaps and picture files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util/files/Stream.h"
#include "design/core/FgeHistory.h"
#include "design/core/FgeObject4.h"
#include "design/core/FgeXml.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/PictureEncoder.h"

// A history that the objects made by NewRoot share, enabled.
struct TFgeTestDesign {
    TFgeHistory History;
    TFgeTestDesign() { History.SetEnable(true); }
    template <class T> TFgeOwned<T> NewRoot() {
        TFgeOwned<T> object = FgeCreateOwned<T>();
        object->SetHistory(&History);
        return object;
    }
};

// The object's note as XML text.
inline std::string NoteText(TFgeObject4& Object) {
    TFgeXml xml;
    EXPECT_TRUE(Object.Save(xml, nullptr));
    const std::vector<uint8_t> bytes = xml.SaveToBytes();
    return std::string(bytes.begin(), bytes.end());
}

// Saves Object, loads the note into a new object of its class, and returns the new object's
// note: equal to the first when every property survived.
template <class T> std::string NoteRoundTrip(T& Object, std::string* First = nullptr) {
    TFgeXml xml;
    EXPECT_TRUE(Object.Save(xml, nullptr));
    if (First) {
        const std::vector<uint8_t> bytes = xml.SaveToBytes();
        *First = std::string(bytes.begin(), bytes.end());
    }
    TFgeOwned<T> back = FgeCreateOwned<T>();
    EXPECT_TRUE(back->Load(xml, nullptr));
    return NoteText(*back);
}

#define EXPECT_NOTES_ROUND_TRIP(object)                                                            \
    do {                                                                                           \
        std::string first;                                                                         \
        const std::string second = NoteRoundTrip(object, &first);                                  \
        EXPECT_EQ(first, second);                                                                  \
    } while (false)

inline TBitmap32 SizedBitmap(int32_t w, int32_t h, TColor32 color = 0) {
    TBitmap32 b;
    EXPECT_TRUE(b.SetSize(w, h));
    b.Clear(color);
    return b;
}

// Writes the picture to path in the format of its extension (alpha kept).
inline void WritePicture(const std::string& path, const TBitmap32& picture) {
    TEncodeOptions options;
    options.Alpha = true;
    options.JpegQuality = 95;
    const TEncodeResult encoded =
        EncodePicture(picture, EncodableFormatOfExtension(path.substr(path.rfind('.'))), options);
    ASSERT_TRUE(encoded.Ok()) << encoded.Error;
    ASSERT_TRUE(WriteWholeFile(path, encoded.Bytes.data(), encoded.Bytes.size()).Ok());
}

// A picture in four opaque quarters: red top-left, green top-right, blue bottom-left, white
// bottom-right.
inline TBitmap32 Quarters(int32_t w, int32_t h) {
    TBitmap32 b = SizedBitmap(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            b.Pixel(x, y) = y < h / 2 ? (x < w / 2 ? 0xFFFF0000 : 0xFF00FF00)
                                      : (x < w / 2 ? 0xFF0000FF : 0xFFFFFFFF);
    return b;
}
