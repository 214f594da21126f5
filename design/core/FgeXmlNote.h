#pragma once
// TFgeXmlNote: an element of a design document, with the typed attribute accessors by which
// every design object stores its properties (its "notes").
//
// Each writer compares the value with the default the caller passes and writes the attribute
// only when they differ (strings case-sensitively, Singles exactly; points and rectangles per
// coordinate, each on its own attribute); a reader whose attribute is missing or unreadable
// returns the default. The default's type chooses the form, so pass 0.0f, not 0, for a Single.
//
//   string       Name                    as it is
//   Boolean      Name                    "-1" / "0"; reads "0", "False", 0.0 as False, "True" and
//                                        any other number as True (letter case ignored)
//   Integer      Name                    decimal; reads decimal or "$" hexadecimal
//   TColor32     Name                    "$AARRGGBB", 8 upper-case digits; reads any 64-bit
//                                        integer cut to 32 bits
//   Single       Name                    15 significant digits, general format
//   ("0.100000001490116",
//                                        "100", "1E-5"); reads "." or "," as decimal separator
//   TPoint, TFloatPoint   Name.X, Name.Y             per coordinate
//   TRect, TFloatRect     Name.X1, .Y1, .X2, .Y2     Left, Top, Right, Bottom
//
// Attribute and child lookups ignore letter case, as the notes always have; class names of
// elements are compared exactly by the objects themselves. A note is a light handle into its
// document and is valid while the document lives.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "platform/gr32/Color32.h"
#include "platform/gr32/Geometry.h"

class TFgeXmlNote {
  public:
    TFgeXmlNote() = default;
    explicit TFgeXmlNote(pugi::xml_node Node) : FNode(Node) {}

    bool Valid() const { return bool(FNode); }
    std::string Name() const { return FNode.name(); }
    void SetName(std::string_view Value);
    pugi::xml_node Node() const { return FNode; }

    // A new child element named Name after the existing children.
    TFgeXmlNote CreateNote(std::string_view Name);
    // The first child element named Name; an invalid note when there is none.
    TFgeXmlNote FindNote(std::string_view Name) const;
    // The child elements in order.
    std::vector<TFgeXmlNote> Notes() const;

    // The attribute's text; nothing when absent.
    std::optional<std::string> PropertyText(std::string_view Name) const;

    std::string GetProperty(std::string_view Name, const std::string& Def) const;
    std::string GetProperty(std::string_view Name, const char* Def) const {
        return GetProperty(Name, std::string(Def));
    }
    bool GetProperty(std::string_view Name, bool Def) const;
    int32_t GetProperty(std::string_view Name, int32_t Def) const;
    TColor32 GetProperty(std::string_view Name, TColor32 Def) const;
    float GetProperty(std::string_view Name, float Def) const;
    TPoint GetProperty(std::string_view Name, TPoint Def) const;
    TFloatPoint GetProperty(std::string_view Name, TFloatPoint Def) const;
    TRect GetProperty(std::string_view Name, const TRect& Def) const;
    TFloatRect GetProperty(std::string_view Name, const TFloatRect& Def) const;

    void SetProperty(std::string_view Name, const std::string& Value, const std::string& Def);
    void SetProperty(std::string_view Name, const char* Value, const char* Def) {
        SetProperty(Name, std::string(Value), std::string(Def));
    }
    void SetProperty(std::string_view Name, bool Value, bool Def);
    void SetProperty(std::string_view Name, int32_t Value, int32_t Def);
    void SetProperty(std::string_view Name, TColor32 Value, TColor32 Def);
    void SetProperty(std::string_view Name, float Value, float Def);
    void SetProperty(std::string_view Name, TPoint Value, TPoint Def);
    void SetProperty(std::string_view Name, TFloatPoint Value, TFloatPoint Def);
    void SetProperty(std::string_view Name, const TRect& Value, const TRect& Def);
    void SetProperty(std::string_view Name, const TFloatRect& Value, const TFloatRect& Def);

  private:
    pugi::xml_attribute FindAttribute(std::string_view Name) const;
    template <class T> T GetCompound(std::string_view Name, T Def) const;
    template <class T> void SetCompound(std::string_view Name, T Value, T Def);
    void WriteAttribute(std::string_view Name, const std::string& Text);

    pugi::xml_node FNode;
};

// The stored forms, for code that writes or reads a value outside an element.
std::string FgeFormatSingle(float Value);
std::string FgeFormatColor(TColor32 Value);
std::optional<int64_t> FgeParseInteger(std::string_view Text);
