#pragma once
// What the renderer program sets up before it serves a show, in this order: the signals that
// ask it to end, caught so that it ends as on the player's close request, the core's slide
// composition as the model's flat-slide drawer and theme frame loader, the show's private fonts
// (every TrueType file of the folder "Fonts/" beside the program, which for the renderer is the
// temporary folder it was written to; they are removed again at exit), the auto-text keyword
// lists with their built-in captions (a language file replaces them when an archive brings
// one), the user's standard folders and the design engine's registration.
//
// Call once at the start of main, on the thread that will run the message loop.

void StartRendererModules();
