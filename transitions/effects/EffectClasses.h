#pragma once
// The effect classes of the engine, registered by name so that a catalogue or a settings list
// can make them. Adding an effect: write its class in this folder and add one row to the table
// in EffectClasses.cpp, at its place in the registration order.

// Registers the cut and every effect class, once; call at start-up before any run.
void RegisterTransitionEffects();
