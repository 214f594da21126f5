#pragma once
// Points and rectangles as the notes and the history store them: one value per coordinate, named
// by the property's name and a suffix: ".X", ".Y" for points; ".X1", ".Y1", ".X2", ".Y2" (Left,
// Top, Right, Bottom) for rectangles.

#include <array>
#include <cstddef>

#include "platform/gr32/Geometry.h"

template <class T> struct TFgeCompound;

template <> struct TFgeCompound<TPoint> {
    static constexpr std::array<const char*, 2> Suffixes{".X", ".Y"};
    static std::array<int32_t*, 2> Coordinates(TPoint& P) { return {&P.X, &P.Y}; }
};
template <> struct TFgeCompound<TFloatPoint> {
    static constexpr std::array<const char*, 2> Suffixes{".X", ".Y"};
    static std::array<float*, 2> Coordinates(TFloatPoint& P) { return {&P.X, &P.Y}; }
};
template <> struct TFgeCompound<TRect> {
    static constexpr std::array<const char*, 4> Suffixes{".X1", ".Y1", ".X2", ".Y2"};
    static std::array<int32_t*, 4> Coordinates(TRect& R) {
        return {&R.Left, &R.Top, &R.Right, &R.Bottom};
    }
};
template <> struct TFgeCompound<TFloatRect> {
    static constexpr std::array<const char*, 4> Suffixes{".X1", ".Y1", ".X2", ".Y2"};
    static std::array<float*, 4> Coordinates(TFloatRect& R) {
        return {&R.Left, &R.Top, &R.Right, &R.Bottom};
    }
};
