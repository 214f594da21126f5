#pragma once
// TFgeNameValueList: lines of text, most of them "name=value", as the view's database keeps the
// values that fill text layers. Writing the text tells the owner before and after the change.

#include <functional>
#include <string>
#include <vector>

class TFgeNameValueList {
  public:
    // The lines joined by CR LF, each line followed by one.
    std::string Text() const;
    // Splits at CR LF, LF or CR; a final break adds no line. Fires OnChanging and OnChange
    // around the change, also when the lines stay the same.
    void SetText(const std::string& Value);
    // Restores lines without firing the events (undo and redo).
    void RestoreText(const std::string& Value);

    const std::vector<std::string>& Lines() const { return mLines; }
    // The value after the first "=" of the first line whose name is Name (letter case ignored);
    // empty when there is none.
    std::string Values(const std::string& Name) const;

    std::function<void()> OnChanging;
    std::function<void()> OnChange;

  private:
    std::vector<std::string> mLines;
};
