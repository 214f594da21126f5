/*
 * Gathers every file a loaded show names, in project order, each marked with whether playback
 * opens it, then expands those names into the paths a tool finds beside the project. TNamedFiles
 * builds the list as slides, tracks, theme and show-wide settings are visited, parsing each
 * distinct effects string once; Take moves the list out.
 */
#include "tools/common/ProjectFiles.h"

#include <map>
#include <set>

#include "core/imaging/composition/ThemeFrame.h"
#include "core/imaging/effects/EffectsManager.h"
#include "core/model/BackgroundObject.h"
#include "core/model/DVDMenuObject.h"
#include "core/model/ImageObject.h"
#include "core/model/Slide.h"
#include "core/model/SlideShow.h"
#include "core/model/SoundObject.h"
#include "core/model/TextObject.h"
#include "core/model/TransitionTables.h"
#include "core/util/files/FileSystem.h"
#include "core/util/media/MediaPaths.h"

namespace {

class TNamedFiles {
  public:
    void Add(const std::string& Name, bool Played) {
        // Empty names are dropped here, so callers pass fields as they stand; duplicates are kept.
        if (!Name.empty())
            FFiles.push_back({Name, Played});
    }
    // An image's effects are read whenever its photo is drawn, the show's only through the
    // images that take them, which loading has already given them.
    void AddEffects(const TEffectsObject& Effects, bool Played) {
        if (Effects.EffectsValues.empty())
            return;
        // A show's photos often share their effects: each string is read once.
        auto known = FEffects.find(Effects.EffectsValues);
        // The first occurrence of a string parses it and caches the result; images sharing that
        // string reuse it.
        if (known == FEffects.end())
            known = FEffects.emplace(Effects.EffectsValues, PhotoEffectFiles(Effects.EffectsValues))
                        .first;
        const TPhotoEffectFiles& named = known->second;
        for (const std::string& name : named.Filters)
            Add(name, Played);
        // Layer pictures are always unplayed, while filters take the caller's flag: true for an
        // image, false for the show's effects.
        for (const std::string& name : named.Layers)
            Add(name, false);
    }
    void AddObject(const TSlideObject& Object) {
        if (const auto* image = dynamic_cast<const TImageObject*>(&Object)) {
            Add(image->FileName, true);
            AddEffects(image->EffectsObject(), true);
        } else if (const auto* background = dynamic_cast<const TBackgroundObject*>(&Object)) {
            if (background->FillStyle.IsValid() && background->FillStyle.Value() == fsPicture)
                Add(background->PictureName, true);
        } else if (const auto* text = dynamic_cast<const TTextObject*>(&Object)) {
            if (text->BkgndStyle.Value() == bgTexture)
                Add(text->TextureName, true);
        } else if (const auto* sound = dynamic_cast<const TSoundObject*>(&Object)) {
            Add(sound->Params.FileName, true);
        } else if (const auto* menu = dynamic_cast<const TDVDMenuObject*>(&Object)) {
            // A menu's music is listed as unplayed; objects of any other type add nothing.
            Add(menu->MusicFileName, false);
        }
    }
    std::vector<TNamedFile> Take() { return std::move(FFiles); }

  private:
    std::vector<TNamedFile> FFiles;
    std::map<std::string, TPhotoEffectFiles> FEffects;
};

} // namespace

std::vector<TNamedFile> ProjectFiles(const TSlideShow& Show) {
    TNamedFiles files;
    for (int i = 0; i < Show.CountSlides(); ++i) {
        const TSlide& slide = *Show.GetSlide(i);
        for (int j = 0; j < slide.GetCountObjects(); ++j)
            files.AddObject(*slide.GetObject(j));
        // A mask file counts only for the mask transition with EffectMask other than -1.
        if (slide.EffectIndex() == KMaskTransition && slide.EffectMask != -1)
            files.Add(slide.MaskFileName(), true);
    }
    for (int i = 0; i < Show.CountTracks(); ++i)
        files.Add(Show.GetTrack(i)->Params.FileName, true);
    // A theme adds its frame, its mask and its unplayed description, all derived from the theme's
    // name.
    if (const std::string& theme = Show.ThemeName(); !theme.empty()) {
        files.Add(theme, true);
        files.Add(ThemeMaskFileName(theme), true);
        files.Add(ThemeDescriptionFileName(theme), false);
    }
    files.AddEffects(Show.EffectsObject(), false);
    if (Show.FillStyle.IsValid() && Show.FillStyle.Value() == fsPicture)
        files.Add(Show.PictureName, false);
    files.Add(Show.IconName, false);
    return files.Take();
}

std::vector<std::string> ProjectFilesOnDisk(const std::vector<TNamedFile>& Files,
                                            const std::string& Project) {
    const std::string folder = IncludeTrailingSlash(FolderOf(Project, "."));
    std::vector<std::string> paths;
    std::set<std::string> seen;
    const auto add = [&](const std::string& path) {
        // Only the first occurrence of a path is kept, so a name that resolves to itself, or
        // repeats, appears once at its first position.
        if (seen.insert(path).second)
            paths.push_back(path);
    };
    for (const TNamedFile& file : Files) {
        add(file.Name);
        add(ResolveMediaPath(file.Name, folder));
    }
    return paths;
}
