#pragma once
// Start-up registration of TFgeText; the engine's start-up calls it once, in the order of the
// engine's modules.
void RegisterFgeTextClasses();
