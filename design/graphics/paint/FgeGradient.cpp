/*
 * Ties a gradient to a gradient file. SetFileName records the name's change and then loads the
 * file over the settings with the history off. Load keeps a thread-local stack of the names being
 * read, so a file that names itself, directly or through others, is not read again. Note
 * properties store the name through FgeStoreFileName and read it back through FgeRestoreFileName.
 */
#include "design/graphics/paint/FgeGradient.h"

#include <algorithm>
#include <vector>

#include "core/util/files/PathUtils.h"
#include "design/graphics/paint/FgeFileNames.h"
#include "design/graphics/paint/PictureFiles.h"

namespace {

// The gradient files being read on this thread, outermost first: a file that names one of them
// again is not read a second time.
thread_local std::vector<std::string> tReading;

// Pops on every exit, exceptions included, so the stack always matches the reads in progress.
struct TReading {
    explicit TReading(const std::string& name) { tReading.push_back(name); }
    ~TReading() { tReading.pop_back(); }
};

bool BeingRead(const std::string& name) {
    return std::find(tReading.begin(), tReading.end(), name) != tReading.end();
}

} // namespace

void TFgeGradient::Construct() {
    inherited::Construct();
    mFileName.clear();
}

void TFgeGradient::SetFileName(const std::string& Value) {
    const std::string name = ExtractFileTitle(Value).empty() ? std::string() : Value;
    if (name != mFileName)
        ChangeFileName(name, mFileName);
}

void TFgeGradient::ChangeFileName(const std::string& Value, const std::string& Old) {
    ChangeProperty(mFileName, Value, Old, "FileName", 2);
    // Loads only after the new name is recorded and set, because LoadFile reads mFileName.
    LoadFile();
}

void TFgeGradient::LoadFile() {
    if (mFileName.empty() || BeingRead(mFileName))
        return;
    TFgeHistory* history = History();
    // The history is switched off only when it was on, and switched back on only then.
    const bool disabled = history && history->Enable();
    if (disabled)
        history->SetEnable(false);
    try {
        (void)Load(mFileName, nullptr);
    } catch (...) {
    }
    if (disabled)
        history->SetEnable(true);
}

bool TFgeGradient::Load(const std::string& FileName, TFgePacked* Pack) {
    const std::string name = FileName.empty() ? mFileName : FileName;
    // A name already being read returns false and leaves the settings as they are, without
    // emptying them.
    if (BeingRead(name))
        return false;
    const TReading reading(name);
    bool loaded = false;
    try {
        // Only a regular file is read; any failure empties the gradient.
        loaded = FgeIsRegularFile(name) && inherited::Load(name, Pack);
    } catch (...) {
        loaded = false;
    }
    if (!loaded)
        Empty();
    return loaded;
}

bool TFgeGradient::Save(const std::string& FileName, TFgePacked* Pack) {
    return inherited::Save(FileName.empty() ? mFileName : FileName, Pack);
}

void TFgeGradient::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    if (AssignsLevel<TFgeGradient>(From, Target))
        mFileName = static_cast<const TFgeGradient*>(From)->mFileName;
}

void TFgeGradient::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    std::string name;
    const bool renamed = HistoryRestore(Action, Note, "FileName", name);
    inherited::HistoryApply(Action, Note);
    // Applied after the inherited settings, so the file named at that point is loaded over them.
    if (renamed)
        SetFileName(name);
}

void TFgeGradient::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    // An empty stored name is not passed through the folder manager.
    const std::string stored = Note.GetProperty("FileName", std::string());
    SetFileName(stored.empty() ? std::string()
                               : FgeRestoreFileName(stored, TFgeFileKind::Gradient));
}

void TFgeGradient::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    // Without a name, no FileName property is written.
    if (!mFileName.empty())
        Note.SetProperty("FileName", FgeStoreFileName(mFileName, Pack, TFgeFileKind::Gradient),
                         std::string());
}
