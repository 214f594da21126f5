/*
 * Keeps a slide's objects as owned pointers, whose place in the vector is both their drawing order
 * and their index. It also reads and writes the slide's element. LoadFromXML reads the scalar
 * children. Then ReadObjects learns each object's code by loading a bare TSlideObject, creates the
 * matching class and loads the element again into it. SaveToXML writes the objects back as
 * Object0, Object1 and so on, which are the names ReadObjects looks for.
 */
#include "core/model/Slide.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "core/model/BackgroundObject.h"
#include "core/model/DVDMenuObject.h"
#include "core/model/ImageObject.h"
#include "core/model/ProjectXmlValues.h"
#include "core/model/SlideShow.h"
#include "core/model/TextObject.h"
#include "core/model/ThemeObject.h"
#include "core/model/TransitionTables.h"
#include "core/util/basics/Numbers.h"
#include "core/util/basics/Random.h"
#include "core/util/files/FileSystem.h"

namespace {

// The object as T when its code is objectType; null otherwise.
template <class T> T* ObjectOfKind(TSlideObject* object, int32_t objectType) {
    // The dynamic_cast checks the class as well as the code, so an object whose class does not
    // match its code gives null.
    return object && object->ObjectType() == objectType ? dynamic_cast<T*>(object) : nullptr;
}

} // namespace

TSlide::TSlide(TSlideShow* parent) : FParent(parent) {
    if (GlobalRandom().Random(10) > 6) {
        FEffectIndex = KMaskTransition;
        EffectMask = RandomMaskChoice();
    } else {
        const auto size = static_cast<int32_t>(NewSlideTransitionTable.size());
        // Table entries are one-based: an entry of 5 gives the effect index 4.
        FEffectIndex = NewSlideTransitionTable[GlobalRandom().Random(size)] - 1;
    }
}

TSlide::~TSlide() = default;

void TSlide::SetEffectIndex(int32_t value) {
    if (value == FEffectIndex)
        return;
    // Because value differs from the current index, at most one branch runs. Leaving the cut
    // returns EffectDelay to -1, the show's default, and taking the cut fixes the cut's own time.
    if (FEffectIndex == KCutTransition)
        EffectDelay = -1;
    if (value == KCutTransition)
        EffectDelay = KCutTransitionTime;
    FEffectIndex = value;
    // The show hears only of real changes, and only after the new index is stored.
    if (FParent)
        FParent->NotifySlideChanged(*this);
}

TSlideObject* TSlide::GetObject(int index) const {
    // The range check also turns the -1 of a failed FindObject into null, which ImageObject relies
    // on.
    return index >= 0 && index < GetCountObjects() ? FObjects[index].get() : nullptr;
}

int TSlide::AddObject(std::unique_ptr<TSlideObject> object) {
    if (!object)
        return -1;
    FObjects.push_back(std::move(object));
    return GetCountObjects() - 1;
}

bool TSlide::DeleteObject(int index) {
    if (index < 0 || index >= GetCountObjects())
        return false;
    FObjects.erase(FObjects.begin() + index);
    return true;
}

void TSlide::ClearObjects() {
    FObjects.clear();
}

int TSlide::FindObject(int32_t objectType) const {
    for (int i = 0; i < GetCountObjects(); ++i)
        if (FObjects[i]->ObjectType() == objectType)
            return i;
    return -1;
}

TImageObject* TSlide::ImageObject() const {
    return dynamic_cast<TImageObject*>(GetObject(FindObject(sotImage)));
}

TImageObject* TSlide::ImageAt(int index) const {
    return ObjectOfKind<TImageObject>(GetObject(index), sotImage);
}

TTextObject* TSlide::TextAt(int index) const {
    return ObjectOfKind<TTextObject>(GetObject(index), sotText);
}

int TSlide::FingObjText(const std::string& text) const {
    for (int i = 0; i < GetCountObjects(); ++i)
        if (const TTextObject* t = TextAt(i); t && t->Text == text)
            return i;
    return -1;
}

bool TSlide::SetObjText(const std::string& oldText, const std::string& newText) {
    TTextObject* t = TextAt(FingObjText(oldText));
    if (!t)
        return false;
    t->Text = newText;
    return true;
}

int TSlide::FoundAutoText() const {
    for (int i = 0; i < GetCountObjects(); ++i)
        if (const TTextObject* t = TextAt(i); t && t->AutoText)
            return i;
    return -1;
}

std::string TSlide::GetObjFontByIdx(int index) const {
    const TTextObject* t = TextAt(index);
    return t ? t->FontName : "Arial";
}

void TSlide::DeleteTextObjects() {
    // Walking backwards keeps the indexes still to visit valid. With texts at 1 and 2, deleting 2
    // and then 1 works, where a forward walk would skip the text that moved into 1.
    for (int i = GetCountObjects() - 1; i >= 0; --i)
        if (TextAt(i))
            DeleteObject(i);
}

bool TSlide::IsTextFound() const {
    for (int i = 0; i < GetCountObjects(); ++i)
        if (TextAt(i))
            return true;
    return false;
}

bool TSlide::EffectsEnabled() const {
    const TImageObject* image = ImageObject();
    return image && image->EffectsObject().IsActive();
}

void TSlide::CalcPositions(double k) {
    const auto scale = [k](int32_t value) { return RoundInt(value * k); };
    for (const auto& object : FObjects) {
        // A text object needs both its class and the code sotText. An image is scaled only when
        // UserPosition is set, and every other object is left as it is.
        if (auto* text = dynamic_cast<TTextObject*>(object.get());
            text && text->ObjectType() == sotText) {
            text->Top = scale(text->Top);
            text->Width = scale(text->Width);
            text->Height = scale(text->Height);
        } else if (auto* image = dynamic_cast<TImageObject*>(object.get());
                   image && image->UserPosition) {
            image->Top = scale(image->Top);
            image->Width = scale(image->Width);
            image->Height = scale(image->Height);
        }
    }
}

namespace {

// The class of an object code a slide may hold; null for the others (3 and 8 belong to the
// show, 7 has no class).
std::unique_ptr<TSlideObject> CreateSlideObject(int32_t objectType) {
    switch (objectType) {
    case sotBackground:
        return std::make_unique<TBackgroundObject>();
    case sotImage:
        return std::make_unique<TImageObject>();
    case sotText:
        return std::make_unique<TTextObject>();
    case sotTheme:
        return std::make_unique<TThemeObject>();
    case sotDVDMenu:
        return std::make_unique<TDVDMenuObject>();
    default:
        return nullptr;
    }
}

// The position i of a child named "Object" followed by i in decimal (no sign, no leading zero)
// when i < count; -1 otherwise.
int64_t ObjectPosition(std::string_view name, int64_t count) {
    constexpr std::string_view KPrefix = "Object";
    if (!name.starts_with(KPrefix))
        return -1;
    const std::string_view digits = name.substr(KPrefix.size());
    int64_t i;
    if (digits.empty() || digits[0] < '0' || digits[0] > '9' ||
        (digits[0] == '0' && digits.size() > 1) || !TryParseInt64(digits, i))
        return -1;
    return i < count ? i : -1;
}

} // namespace

void TSlide::ReadObjects(const TElementDocXML& element, const std::string& folder,
                         TShowModeXML mode) {
    // One pass over the children finds every ObjectI, however large CountObjects claims to be.
    const int64_t count = XmlGetInt(element, "CountObjects", 0);
    // The map orders the objects by number whatever the order of the children, and gaps in the
    // numbering close up: Object0 and Object5 alone become indexes 0 and 1.
    std::map<int64_t, const TElementDocXML*> present;
    for (const TElementDocXML* child : element.Elements())
        if (const int64_t i = ObjectPosition(child->Name(), count); i >= 0)
            present.emplace(i, child); // the first child of a name wins
    for (const auto& [i, child] : present) {
        // The bare read takes only Type. A code with no class creates nothing, and that child is
        // skipped.
        TSlideObject bare;
        bare.LoadFromXML(child, folder, mode);
        if (auto object = CreateSlideObject(bare.ObjectType())) {
            object->LoadFromXML(child, folder, mode);
            AddObject(std::move(object));
        }
    }
    // Every slide that is read ends with an image object, appended last when the element held
    // none.
    if (!ImageObject())
        AddObject(std::make_unique<TImageObject>());
}

bool TSlide::LoadFromXML(const TElementDocXML* element, const std::string& folder,
                         TShowModeXML mode) {
    if (!element)
        return false;
    Name = XmlGetText(*element, "Name", "");
    ThemeEnabled = XmlGetBool(*element, "Enabled", true);
    // Template mode reads only the two times, and TimeDelay defaults to 5000 here. The mask, the
    // two-pass flag and the transition keep what the constructor drew.
    if (mode == smxTemplate) {
        TimeDelay = XmlGetTimeInterval(*element, "TimeInterval", 5000);
        EffectDelay = XmlGetTimeInterval(*element, "EffectInterval", -1);
    } else {
        TimeDelay = XmlGetTimeInterval(*element, "TimeInterval", -1);
        EffectDelay = XmlGetTimeInterval(*element, "EffectInterval", -1);
        EffectMask = XmlGetInt32(*element, "EffectMask", -1);
        Effect2Passes = XmlGetBool(*element, "2Passes", false);
        const int32_t randomEffect = GlobalRandom().Random(KCutTransition); // drawn present or not
        // This runs after EffectInterval is read, so a stored Effect that takes the cut replaces
        // the stored EffectInterval with the cut's time.
        SetEffectIndex(XmlGetInt32(*element, "Effect", randomEffect));
    }
    FMaskFileName = XmlGetText(*element, "MaskFileName", "");
    // ReadObjects appends to any objects the slide already holds and clears nothing.
    ReadObjects(*element, folder, mode);
    FIndexSlide = XmlGetInt32(*element, "Index", 0);
    return true;
}

bool TSlide::SaveToXML(TElementDocXML* element, const std::string& folder,
                       TShowModeXML mode) const {
    if (!element)
        return false;
    XmlAddText(*element, "Name", Name);
    XmlAddBool(*element, "Enabled", ThemeEnabled);
    // The written mask file name is built from EffectMask, not from the name that was read:
    // EffectMask 12 gives the program folder followed by Resources/Masks/12.jpg.
    XmlAddText(*element, "MaskFileName",
               EffectMask == -1
                   ? ""
                   : fmt::format("{}Resources/Masks/{}.jpg", GetProgramFolder(), EffectMask));
    XmlAddInt(*element, "TimeInterval", TimeDelay);
    XmlAddInt(*element, "EffectInterval", EffectDelay);
    if (mode != smxTemplate) {
        XmlAddInt(*element, "EffectMask", EffectMask);
        XmlAddBool(*element, "2Passes", Effect2Passes);
        XmlAddInt(*element, "Effect", FEffectIndex);
    }
    XmlAddInt(*element, "CountObjects", GetCountObjects());
    bool ok = true;
    // The loop stops at the first object whose SaveToXML fails, and the result is then false.
    // Index is written either way.
    for (int i = 0; i < GetCountObjects() && ok; ++i)
        ok = FObjects[i]->SaveToXML(element->AddElement(fmt::format("Object{}", i)), folder, mode);
    XmlAddInt(*element, "Index", FIndexSlide);
    return ok;
}
