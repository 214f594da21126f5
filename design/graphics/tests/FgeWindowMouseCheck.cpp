// A window's mouse events feed the design view as they come, so one source sees the window's
// input header and the graphic types at once; this file only has to compile.

#include <type_traits>

#include "design/graphics/FgeGraphicTypes.h"
#include "platform/ui/UiInput.h"

static_assert(std::is_same_v<TFgeMouseButton, TMouseButton>);
static_assert(FgeButtonBit(mbRight) == 2 && ButtonShift(mbRight) == ssRight);
