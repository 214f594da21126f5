#pragma once
// What the model asks of a photo-effect string: whether any of its filters is enabled, and
// whether an enabled one is animated (stage esPreDynamic or esPostDynamic).
//
// The string is a settings document with every "<" stored as "&#60;" and every ">" as "&#62;":
// a root (named Settings) holding an "Effects" element, which holds one element per filter,
// named by the filter's class; inside a filter element the child "E" is its enabled flag and
// "D" its stage, found without regard to letter case. The imaging library's effects chain
// reads the whole string; until it installs itself as the reader, a built-in reader of these
// two values answers.

#include <string_view>

struct TPhotoEffectFlags {
    bool AnyEnabled = false;
    // An enabled filter whose stage is esPreDynamic or esPostDynamic. Stages outside the
    // enumeration count as esNoDynamic.
    bool AnyEnabledDynamic = false;
};

class IPhotoEffectsReader {
  public:
    virtual ~IPhotoEffectsReader() = default;
    // Never throws: text that cannot be read gives what was read before it.
    virtual TPhotoEffectFlags Inspect(std::string_view effectsValues) const = 0;
};

// Installs a reader (not owned; it must outlive its use). Null restores the built-in reader.
// Set once at start-up, before any model is used.
void SetPhotoEffectsReader(const IPhotoEffectsReader* reader);

// The flags of a string through the installed reader; an empty string has none.
TPhotoEffectFlags InspectPhotoEffects(std::string_view effectsValues);
