#pragma once
// The bitmaps, formats and screen services the engine draws with, in one include.

#include "platform/gdi/Dib.h"
#include "transitions/pixels/BitmapSetup.h"
#include "transitions/pixels/ScreenHelpers.h"
#include "transitions/pixels/TEChrono.h"
