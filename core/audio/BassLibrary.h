#pragma once
// The audio engine library loaded at run time from a file, with its entry points bound by name.
// An entry point the library lacks stays null.
//
// Threads: made and destroyed on one thread; the entry points may be called from any.

#include <memory>
#include <string>

#include "platform/bass/BassApi.h"

class TBassLibrary {
  public:
    // Loads the library at Path, which must be absolute: a bare name would make the loader search
    // its own folders for a file nobody checked. None when it does not load.
    static std::unique_ptr<TBassLibrary> Load(const std::string& Path);
    // Unloads the library.
    ~TBassLibrary();
    TBassLibrary(const TBassLibrary&) = delete;
    TBassLibrary& operator=(const TBassLibrary&) = delete;

    // Every entry point below is bound.
    bool AllBound() const;

    TBassInitProc BASS_Init = nullptr;
    TBassFreeProc BASS_Free = nullptr;
    TBassPluginLoadProc BASS_PluginLoad = nullptr;
    TBassPluginFreeProc BASS_PluginFree = nullptr;
    TBassStreamCreateFileProc BASS_StreamCreateFile = nullptr;
    TBassStreamFreeProc BASS_StreamFree = nullptr;
    TBassChannelPlayProc BASS_ChannelPlay = nullptr;
    TBassChannelPauseProc BASS_ChannelPause = nullptr;
    TBassChannelStopProc BASS_ChannelStop = nullptr;
    TBassChannelSetSyncProc BASS_ChannelSetSync = nullptr;
    TBassChannelRemoveSyncProc BASS_ChannelRemoveSync = nullptr;
    TBassChannelGetPositionProc BASS_ChannelGetPosition = nullptr;
    TBassChannelSetPositionProc BASS_ChannelSetPosition = nullptr;
    TBassChannelGetLengthProc BASS_ChannelGetLength = nullptr;
    TBassChannelBytes2SecondsProc BASS_ChannelBytes2Seconds = nullptr;
    TBassChannelSeconds2BytesProc BASS_ChannelSeconds2Bytes = nullptr;
    TBassErrorGetCodeProc BASS_ErrorGetCode = nullptr;
    TBassChannelGetAttributeProc BASS_ChannelGetAttribute = nullptr;
    TBassChannelSetAttributeProc BASS_ChannelSetAttribute = nullptr;

  private:
    explicit TBassLibrary(void* Handle) : FHandle(Handle) {}
    template <class TProc> void Bind(TProc& Proc, const char* Name);

    void* FHandle;
};
