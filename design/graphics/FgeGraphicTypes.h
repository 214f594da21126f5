#pragma once
// The small types of the design engine's graphic objects: paint and hit-test flags, mouse buttons
// and shift state, cursors, and the events through which a graphic object asks its owners for
// the print mode, units, resolution, design scale and viewport.

#include <cstdint>
#include <functional>

#include "core/util/geometry/FloatGeometry.h"
#include "platform/gr32/Geometry.h"
#include "platform/ui/UiInput.h"

class TFgeObject;

// What Paint draws: the content, the editing overlay (frames, handles, grids), and the content at
// full resolution for printing. A set of these bits.
using TFgePaintFlag = uint8_t;
enum : TFgePaintFlag { pf_Bitmap = 1, pf_Corner = 2, pf_Print = 4 };

// What HitTest looks at: the object's body, its handles. A set of these bits.
using TFgeHitTestFlag = uint8_t;
enum : TFgeHitTestFlag { htf_Bitmap = 1, htf_Corner = 2 };

// The buttons and shift state are the platform's own, so a window's mouse events reach a graphic
// object as they come.
using TFgeMouseButton = TMouseButton;
// A set of mouse buttons: bit 1 << TFgeMouseButton.
using TFgeMouseButtons = uint8_t;
constexpr TFgeMouseButtons FgeButtonBit(TFgeMouseButton button) {
    return TFgeMouseButtons(1u << button);
}

// A mouse cursor by number: crNone means nothing was hit, crDefault the ordinary arrow; others
// are the view's handle cursors.
using TCursor = int32_t;
constexpr TCursor crNone = -1;
constexpr TCursor crDefault = 0;

using TFgeSetPrintModeEvent = std::function<void(TFgeObject* Sender, bool Mode)>;
using TFgeGetPrintModeEvent = std::function<void(TFgeObject* Sender, bool& Mode)>;
using TFgeSetUnitsEvent = std::function<void(TFgeObject* Sender, TFgeUnits Units)>;
using TFgeGetUnitsEvent = std::function<void(TFgeObject* Sender, TFgeUnits& Units)>;
using TFgeSetDpiEvent = std::function<void(TFgeObject* Sender, float Dpi)>;
using TFgeGetDpiEvent = std::function<void(TFgeObject* Sender, float& Dpi)>;
using TFgeSetDesignEvent = std::function<void(TFgeObject* Sender, float Scale)>;
using TFgeGetDesignEvent = std::function<void(TFgeObject* Sender, float& Scale)>;
using TFgeSetViewportEvent =
    std::function<void(TFgeObject* Sender, TFloatPoint Shift, TFloatPoint Scale)>;
using TFgeGetViewportEvent =
    std::function<void(TFgeObject* Sender, TFloatPoint& Shift, TFloatPoint& Scale)>;
using TFgeUpdateArea = std::function<void(TFgeObject* Sender, const TFloatRect& Rect)>;
