/*
 * Loads the audio engine's shared object with dlopen and fills each entry-point field by looking
 * up its symbol by name. A symbol that is not found leaves its field null, and AllBound reports
 * whether all of them were found. Load returns null only when the path is not absolute or the
 * object does not open; missing symbols still give a library, so callers check AllBound or the
 * field they need before calling. The destructor closes the handle that Load opened.
 */
#include "core/audio/BassLibrary.h"

#include <dlfcn.h>

std::unique_ptr<TBassLibrary> TBassLibrary::Load(const std::string& Path) {
    // An empty string, a relative path or a bare name is refused before dlopen sees it.
    if (Path.empty() || Path.front() != '/')
        return nullptr;
    // RTLD_NOW resolves the object's undefined symbols at load, so a missing dependency fails here
    // and not at the first call. RTLD_LOCAL keeps its symbols out of the global namespace.
    // RTLD_NODELETE keeps the object mapped after dlclose.
    void* handle = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle)
        return nullptr;
    std::unique_ptr<TBassLibrary> library(new TBassLibrary(handle));
    library->Bind(library->BASS_Init, "BASS_Init");
    library->Bind(library->BASS_Free, "BASS_Free");
    library->Bind(library->BASS_PluginLoad, "BASS_PluginLoad");
    library->Bind(library->BASS_PluginFree, "BASS_PluginFree");
    library->Bind(library->BASS_StreamCreateFile, "BASS_StreamCreateFile");
    library->Bind(library->BASS_StreamFree, "BASS_StreamFree");
    library->Bind(library->BASS_ChannelPlay, "BASS_ChannelPlay");
    library->Bind(library->BASS_ChannelPause, "BASS_ChannelPause");
    library->Bind(library->BASS_ChannelStop, "BASS_ChannelStop");
    library->Bind(library->BASS_ChannelSetSync, "BASS_ChannelSetSync");
    library->Bind(library->BASS_ChannelRemoveSync, "BASS_ChannelRemoveSync");
    library->Bind(library->BASS_ChannelGetPosition, "BASS_ChannelGetPosition");
    library->Bind(library->BASS_ChannelSetPosition, "BASS_ChannelSetPosition");
    library->Bind(library->BASS_ChannelGetLength, "BASS_ChannelGetLength");
    library->Bind(library->BASS_ChannelBytes2Seconds, "BASS_ChannelBytes2Seconds");
    library->Bind(library->BASS_ChannelSeconds2Bytes, "BASS_ChannelSeconds2Bytes");
    library->Bind(library->BASS_ErrorGetCode, "BASS_ErrorGetCode");
    library->Bind(library->BASS_ChannelGetAttribute, "BASS_ChannelGetAttribute");
    library->Bind(library->BASS_ChannelSetAttribute, "BASS_ChannelSetAttribute");
    return library;
}

TBassLibrary::~TBassLibrary() {
    dlclose(FHandle);
}

template <class TProc> void TBassLibrary::Bind(TProc& Proc, const char* Name) {
    // dlsym gives null for a name it does not find, which is what leaves the field null; the cast
    // turns the symbol's address into the field's function-pointer type.
    Proc = reinterpret_cast<TProc>(dlsym(FHandle, Name));
}

bool TBassLibrary::AllBound() const {
    return BASS_Init && BASS_Free && BASS_PluginLoad && BASS_PluginFree && BASS_StreamCreateFile &&
           BASS_StreamFree && BASS_ChannelPlay && BASS_ChannelPause && BASS_ChannelStop &&
           BASS_ChannelSetSync && BASS_ChannelRemoveSync && BASS_ChannelGetPosition &&
           BASS_ChannelSetPosition && BASS_ChannelGetLength && BASS_ChannelBytes2Seconds &&
           BASS_ChannelSeconds2Bytes && BASS_ErrorGetCode && BASS_ChannelGetAttribute &&
           BASS_ChannelSetAttribute;
}
