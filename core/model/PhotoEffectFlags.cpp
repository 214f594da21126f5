/*
 * Tells whether a stored effects string turns on any photo filter, and whether any enabled filter
 * animates. InspectPhotoEffects hands non-empty text to the current reader. That reader is the
 * built-in one unless SetPhotoEffectsReader installs another. The built-in reader restores the
 * escaped brackets, parses the text as XML and checks each listed filter under the "Effects"
 * element.
 */
#include "core/model/PhotoEffectFlags.h"

#include <string>

#include "core/model/ModelTypes.h"
#include "core/model/ProjectFile.h"
#include "core/util/text/Strings.h"

namespace {

// The filters of the chain, in chain order; each reads the first element of exactly its name.
constexpr std::string_view KFilterClasses[] = {
    "TAutoLevelsEffect", "TBCSEffect",      "THSLEffect",       "TMosaicEffect",
    "TVignetteEffect",   "TOldPhotoEffect", "TGrayScaleEffect", "TNegativeEffect",
};

// Reads the two values of every filter the way the effects chain reads them.
class TBuiltinReader final : public IPhotoEffectsReader {
  public:
    TPhotoEffectFlags Inspect(std::string_view effectsValues) const override {
        TPhotoEffectFlags flags;
        TProjectFile settings;
        // The brackets arrive escaped as numeric entities and must be restored, or the parse would
        // fail.
        const std::string text = ReplaceAll(ReplaceAll(effectsValues, "&#60;", "<"), "&#62;", ">");
        if (!settings.VerovaXML().LoadFromString(text))
            return flags;
        const TElementDocXML* effects = settings.GetElementXML("Effects", settings.GetRoot());
        if (!effects)
            return flags;
        for (const std::string_view name : KFilterClasses) {
            const TElementDocXML* filter = settings.GetElementXML(name, effects);
            // A filter that is absent or whose "E" is false counts for neither flag.
            if (!filter || !settings.ReadBoolean(filter, "E", false))
                continue;
            flags.AnyEnabled = true;
            // A missing "D" reads as esNoDynamic. Only the pre and post stages mark the effects as
            // animated.
            const auto stage = static_cast<uint8_t>(settings.ReadInteger(filter, "D", esNoDynamic));
            flags.AnyEnabledDynamic |= stage == esPreDynamic || stage == esPostDynamic;
        }
        return flags;
    }
};

const TBuiltinReader KBuiltinReader;
const IPhotoEffectsReader* GReader = &KBuiltinReader;

} // namespace

void SetPhotoEffectsReader(const IPhotoEffectsReader* reader) {
    // Passing null restores the built-in reader, so GReader is never null.
    GReader = reader ? reader : &KBuiltinReader;
}

TPhotoEffectFlags InspectPhotoEffects(std::string_view effectsValues) {
    // Empty text gives all flags off without calling the reader.
    if (effectsValues.empty())
        return {};
    return GReader->Inspect(effectsValues);
}
