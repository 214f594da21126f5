#pragma once
// Loading and drawing the show's theme frame: the picture part of the model's TThemeObject.
//
// A theme's files, for a frame picture named with a three-letter extension (frame.png): the
// picture; its mask, the name less its last three characters followed by "mask" (frame.mask,
// decoded as a JPEG: white is opaque frame, black the transparent window); and, read only when
// pictures come from the disk, a description, the name less three characters followed by "ini"
// (frame.ini: section Frame, keys L, T, R, B for the window in the picture's stored pixels and
// E for AllEffectsUsed).
//
// Threads: GUI thread only, like the model. Failure: a frame that cannot be loaded leaves the
// theme without a frame bitmap (nothing is drawn for it); nothing throws but bad_alloc.

#include "core/model/ThemeObject.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/ImgView32.h"

#include <cstdint>
#include <string>

// frame.png -> frame.mask, frame.jpeg -> frame.jmask; a name of fewer than three characters
// gives "mask".
std::string ThemeMaskFileName(const std::string& frameName);
// frame.png -> frame.ini.
std::string ThemeDescriptionFileName(const std::string& frameName);

// What LoadPictureToBitmap32 said of the frame picture and of its mask, each empty when that
// picture loaded.
struct TThemeFrameErrors {
    std::string Frame;
    std::string Mask;
    bool Failed() const { return !Frame.empty() || !Mask.empty(); }
};

// Loads theme.FileName and its mask into theme.Bitmap (a new bitmap replacing any earlier one),
// each decoded no larger than the primary screen needs. The mask's luminance becomes the
// frame's alpha, the frame taking the mask's size when they differ; the bitmap draws blended.
// With no archive set (FileArchive) and a description beside the frame on the disk, the window
// (scaled from stored to loaded pixels) and AllEffectsUsed come from it; otherwise they stay as
// the project set them. When either picture cannot be read the user is told (ShowMessageBox,
// warning, the two error texts on their own lines) and the theme has no frame bitmap.
void LoadThemeFrame(TThemeObject& theme);
// The same load without telling anyone: the caller learns what failed and says it its own way.
// An exception during the loads (memory) frees the frame and reports no error texts.
TThemeFrameErrors LoadThemeFrameQuietly(TThemeObject& theme);

// Lays the frame over everything the view shows: the view's picture so far, painted at the
// view bitmap's size, is shrunk onto the smallest rectangle of its aspect that covers the
// frame's window (scaled to the view bitmap), and the frame is stretched over the whole view
// bitmap above it. The view's earlier layers are replaced by these two. Nothing happens without
// a frame bitmap, without a file name or with an empty frame.
void DrawThemeFrame(const TThemeObject& theme, TImgView32& view);

// The frame layer: target (its size kept) is cleared to transparent black and the frame is
// stretched over all of it, merged, so the window stays transparent. The frame bitmap keeps the
// blend draw mode and merge combine mode set here. Nothing happens without a frame bitmap,
// without a file name or with an empty frame.
void DrawThemeFrame(const TThemeObject& theme, TBitmap32& target);

// The window for a picture of bitmapW x bitmapH: the frame's window scaled from frame pixels to
// that picture, each edge rounded (halves to even); with a view, converted from the view
// bitmap's to the view's control coordinates. False, rect untouched, without a frame bitmap or
// with an empty one.
bool GetEffectRect(const TThemeObject& theme, const TImgView32* view, int32_t bitmapW,
                   int32_t bitmapH, TRect& rect);

// Makes LoadThemeFrame the model's frame loader (SetThemeFrameLoader).
void InstallThemeFrameLoader();
