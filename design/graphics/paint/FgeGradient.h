#pragma once
// TFgeGradient: a design gradient that can come from a gradient file: a note file whose element
// is a TFgeGradient. Setting FileName loads that file over the current settings (with the
// history off: only the name's change is recorded); a file that cannot be read empties the
// gradient. An empty name loads nothing.
//
// Gradient files are read only when they are regular files, and a chain of files that name each
// other stops at the first file it would read a second time. Load and Save without a name use
// FileName.

#include "design/graphics/paint/FgeGradientData.h"

class TFgeGradient : public TFgeGradientData {
    FGE_CLASS(TFgeGradient, TFgeGradientData)
  public:
    const std::string& FileName() const { return mFileName; }
    // A name without a file title becomes empty.
    void SetFileName(const std::string& Value);

    using TFgeGradientData::Load;
    using TFgeGradientData::Save;
    bool Load(const std::string& FileName, TFgePacked* Pack) override;
    bool Save(const std::string& FileName, TFgePacked* Pack) override;

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    virtual void ChangeFileName(const std::string& Value, const std::string& Old);

  private:
    // Loads the named file over the settings with the history off.
    void LoadFile();

    std::string mFileName;
};
