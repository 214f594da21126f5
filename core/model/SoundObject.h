#pragma once
// A music track of the show (object code 3): its file and the part of it that plays.

#include <cstdint>
#include <string>

#include "core/model/SlideObject.h"

struct TSoundParams {
    std::string FileName;
    int64_t Duration = -1; // ms
    int64_t CutBegin = -1; // ms from the file's start
    int64_t CutEnd = -1;   // ms from the file's start
};

class TSoundObject : public TSlideObject {
  public:
    TSoundObject() : TSlideObject(sotSound) {}
    explicit TSoundObject(TSoundParams params)
        : TSlideObject(sotSound), Params(std::move(params)) {}

    TSoundParams Params;

    // Reads Type back (default 0: a track whose code is not 3 is dropped by the show), Duration,
    // CutBegin, CutEnd (default: the duration just read) and FileName (a media path).
    bool LoadFromXML(const TElementDocXML* element, const std::string& folder,
                     TShowModeXML mode) override;
    // The file name is written as it is, in template mode too.
    bool SaveToXML(TElementDocXML* element, const std::string& folder,
                   TShowModeXML mode) const override;
};
