#pragma once
// The design engine's start-up, which both programs run once at their start (they make no design
// object themselves): it builds the CRC-32 table, registers every object class in the class
// registry in the order of the engine's modules, registers the two named clipboard formats, and
// makes the process-wide folder manager (ManagerFolder()) and language object (Lang()), which
// go again at exit. A second call does nothing.
//
// Call on the main thread before anything else uses the engine.

void StartDesignEngine();
