#pragma once
// What a show packs without a word and then plays otherwise than its project says: markup the
// project reader does not understand, music that stays silent or is cut short, pictures that show
// the "cannot be opened" card and a slide canvas that falls back to 4:3. One line each, without
// the program's name, naming the element or the file.

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/model/ShowBuilder.h"

class TSlideShow;

// Each comment, processing instruction (the declaration aside), attribute, empty-element tag
// (<Name/>) and entity reference
// (&lt; and &gt; aside, and &#60; and &#62; in the photo-effect string <Eff>, which the effects
// chain decodes) in the project's stored bytes, with its line ("line 3: ...") and the element it
// lies in.
// The reader takes such a tag's whole text for an element's name, an element that never closes
// and so takes in everything after it, and keeps an entity as written.
std::vector<std::string> ProjectMarkupWarnings(std::span<const uint8_t> projectBytes);

// Tracks that stay silent (no Duration, a CutBegin not before its CutEnd) or that the audio
// engine cannot play, a Duration (the file's length) more than 50 ms off the length the audio
// engine finds, with the Duration to write, added
// pictures the player does not decode, and a ScreenProportion out of range. used holds the
// lower-cased names of the files the project uses; only those that were added are looked at.
std::vector<std::string> PlaybackWarnings(const TSlideShow& show, const TShowOptions& options,
                                          const std::set<std::string>& used);

// The difference between a track's Duration and its length beyond which the show is warned of.
inline constexpr int64_t KDurationSlackMs = 50;
