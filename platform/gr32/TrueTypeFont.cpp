#include "platform/gr32/TrueTypeFont.h"

#include <algorithm>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <mutex>
#include <optional>
#include <vector>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

namespace {

// FreeType's library object is not safe for concurrent face creation and release; each face is
// then used by one thread at a time (its font's).
struct TLibrary {
    std::mutex Lock;
    FT_Library Handle = nullptr;
};

// Never released: fonts destroyed during the process's shut-down still close their faces here.
TLibrary& Library() {
    static TLibrary* library = [] {
        auto* l = new TLibrary;
        if (FT_Init_FreeType(&l->Handle) != 0)
            l->Handle = nullptr;
        return l;
    }();
    return *library;
}

struct TFcDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using TFcPattern = std::unique_ptr<FcPattern, TFcDeleter>;

const FcChar8* AsFc(const char* text) {
    return reinterpret_cast<const FcChar8*>(text);
}

struct TFaceMatch {
    std::string File;
    int Index = 0;
    std::string Family; // the face's name of the family asked for or of its stand-in
};

std::string StringOf(FcPattern* pattern, const char* object, int n = 0) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || !value)
        return {};
    return reinterpret_cast<const char*>(value);
}

// The families that may stand in for the one asked for: itself and the aliases the configuration
// declares as its equals (bound as strongly as the request, where look-alikes and generic
// families are bound weakly). The metric twins, such as Liberation Serif for Times New Roman,
// are declared this way.
std::vector<std::string> StrongFamilies(FcPattern* substituted) {
    std::vector<std::string> families;
    FcValue value;
    FcValueBinding binding;
    for (int i = 0;
         FcPatternGetWithBinding(substituted, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i)
        if (binding == FcValueBindingStrong && value.type == FcTypeString)
            families.emplace_back(reinterpret_cast<const char*>(value.u.s));
    return families;
}

// The face's family name that equals one of the wanted ones, letter case ignored; empty if none.
std::string FamilyOf(FcPattern* face, const std::vector<std::string>& wanted) {
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(face, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        for (const std::string& name : wanted)
            if (FcStrCmpIgnoreCase(family, AsFc(name.c_str())) == 0)
                return reinterpret_cast<const char*>(family);
    return {};
}

// The face of the family closest to the style. With exactFamily only a TrueType face of that
// family or of an alias declared its equal counts; otherwise any scalable face the configuration
// offers for the name.
std::optional<TFaceMatch> MatchFace(const std::string& family, TFontStyles style,
                                    bool exactFamily) {
    // Asked of the current configuration, which holds the process's private fonts.
    FcConfig* config = FcConfigGetCurrent();
    if (!config)
        return std::nullopt;
    TFcPattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, AsFc(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT,
                        (style & fsBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT,
                        (style & fsItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    TFcPattern face(FcFontMatch(config, pattern.get(), &result));
    if (!face)
        return std::nullopt;
    TFaceMatch match;
    match.File = StringOf(face.get(), FC_FILE);
    if (exactFamily) {
        match.Family = FamilyOf(face.get(), StrongFamilies(pattern.get()));
        if (match.Family.empty() || StringOf(face.get(), FC_FONTFORMAT) != "TrueType")
            return std::nullopt;
    } else {
        match.Family = StringOf(face.get(), FC_FAMILY);
    }
    FcPatternGetInteger(face.get(), FC_INDEX, 0, &match.Index);
    if (match.File.empty())
        return std::nullopt;
    return match;
}

// Synthetic styles: the stroke added by emboldening (a 24th of the em, an even number of units so
// that each side grows alike) and the slant.
FT_Pos EmboldenStrength(FT_Face face) {
    return 2 * FT_Pos(std::lround(face->units_per_EM / 48.0));
}
constexpr double kObliqueSlant = 0.2;
// Curves are never cut into more pieces than this, whatever their size.
constexpr int kMaxCurvePieces = 256;

int Pieces(double deviation, double tolerance) {
    const double n = std::ceil(std::sqrt(deviation / tolerance));
    if (!(n >= 1))
        return 1;
    return n > kMaxCurvePieces ? kMaxCurvePieces : int(n);
}

double Length(TPathPoint v) {
    return std::hypot(v.X, v.Y);
}

// Receives a glyph's contours from FreeType in font units and writes them as polygons.
struct TFlattener {
    TAffine Map;
    double Tolerance;
    TPolygons* Out;
    TPathPoint Last;

    TPathPoint At(const FT_Vector* v) const { return Map.Map({double(v->x), double(v->y)}); }
    void Add(TPathPoint p) {
        Out->back().push_back(p);
        Last = p;
    }

    static TFlattener& Of(void* user) { return *static_cast<TFlattener*>(user); }
    static int MoveTo(const FT_Vector* to, void* user) {
        TFlattener& f = Of(user);
        f.Out->emplace_back();
        f.Add(f.At(to));
        return 0;
    }
    static int LineTo(const FT_Vector* to, void* user) {
        TFlattener& f = Of(user);
        f.Add(f.At(to));
        return 0;
    }
    // A quadratic piece of parameter length 1/n strays at most |p0 - 2 p1 + p2| / (4 n^2).
    static int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
        TFlattener& f = Of(user);
        const TPathPoint p0 = f.Last, p1 = f.At(control), p2 = f.At(to);
        const int n =
            Pieces(Length({p0.X - 2 * p1.X + p2.X, p0.Y - 2 * p1.Y + p2.Y}) / 4, f.Tolerance);
        for (int i = 1; i < n; ++i) {
            const double t = double(i) / n, u = 1 - t;
            f.Add({u * u * p0.X + 2 * u * t * p1.X + t * t * p2.X,
                   u * u * p0.Y + 2 * u * t * p1.Y + t * t * p2.Y});
        }
        f.Add(p2);
        return 0;
    }
    // A cubic piece strays at most 3/4 max(|p0 - 2 p1 + p2|, |p1 - 2 p2 + p3|) / n^2.
    static int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        TFlattener& f = Of(user);
        const TPathPoint p0 = f.Last, p1 = f.At(c1), p2 = f.At(c2), p3 = f.At(to);
        const double d = std::max(Length({p0.X - 2 * p1.X + p2.X, p0.Y - 2 * p1.Y + p2.Y}),
                                  Length({p1.X - 2 * p2.X + p3.X, p1.Y - 2 * p2.Y + p3.Y}));
        const int n = Pieces(0.75 * d, f.Tolerance);
        for (int i = 1; i < n; ++i) {
            const double t = double(i) / n, u = 1 - t;
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
            f.Add({a * p0.X + b * p1.X + c * p2.X + e * p3.X,
                   a * p0.Y + b * p1.Y + c * p2.Y + e * p3.Y});
        }
        f.Add(p3);
        return 0;
    }
};

} // namespace

struct TTrueTypeFont::TFace {
    FT_Face Face = nullptr;
    bool SymbolMap = false; // characters 0x20..0xFF live at 0xF020..0xF0FF
    bool Embolden = false;
    bool Oblique = false;

    ~TFace() {
        TLibrary& library = Library();
        std::lock_guard lock(library.Lock);
        FT_Done_Face(Face);
    }
};

TTrueTypeFont::TTrueTypeFont(const std::string& familyName, double height, TFontStyles style)
    : FHeight(std::isfinite(height) ? std::clamp(height, 1.0 / 64, 1e6) : 1.0),
      FStyle(style & (fsBold | fsItalic | fsUnderline | fsStrikeOut)) {
    const std::string candidates[] = {familyName, "Arial", "Liberation Sans"};
    for (const std::string& candidate : candidates)
        if (Open(candidate, true))
            break;
    if (!FFace)
        Open("sans-serif", false);
    if (FFace)
        ReadMetrics();
}

TTrueTypeFont::~TTrueTypeFont() = default;

bool TTrueTypeFont::Valid() const {
    return FFace != nullptr;
}

bool TTrueTypeFont::Open(const std::string& familyName, bool exactFamily) {
    if (familyName.empty())
        return false;
    const std::optional<TFaceMatch> match = MatchFace(familyName, FStyle, exactFamily);
    if (!match)
        return false;
    TLibrary& library = Library();
    FT_Face face = nullptr;
    {
        std::lock_guard lock(library.Lock);
        if (!library.Handle ||
            FT_New_Face(library.Handle, match->File.c_str(), match->Index, &face) != 0)
            return false;
    }
    auto opened = std::make_unique<TFace>();
    opened->Face = face;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)
        return false;
    if (!face->charmap || face->charmap->encoding == FT_ENCODING_MS_SYMBOL)
        opened->SymbolMap = FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0;
    // The face itself says what it is; the configuration reports a synthesised style as if
    // the face had it.
    opened->Embolden = (FStyle & fsBold) && !(face->style_flags & FT_STYLE_FLAG_BOLD);
    opened->Oblique = (FStyle & fsItalic) && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    FFace = std::move(opened);
    FFamilyName = match->Family;
    FScale = FHeight / face->units_per_EM;
    return true;
}

void TTrueTypeFont::ReadMetrics() {
    const FT_Face face = FFace->Face;
    const double em = face->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const bool hasOs2 = os2 && os2->version != 0xFFFFu;
    const double underline = face->underline_thickness > 0 ? face->underline_thickness : em / 20;
    FUnderlineThickness = underline * FScale;
    FUnderlineCentre = -face->underline_position * FScale;
    if (FUnderlineCentre <= 0)
        FUnderlineCentre = em / 10 * FScale;
    if (hasOs2 && os2->yStrikeoutSize > 0) {
        FStrikeOutThickness = os2->yStrikeoutSize * FScale;
        FStrikeOutCentre = -(os2->yStrikeoutPosition - os2->yStrikeoutSize / 2.0) * FScale;
    } else {
        FStrikeOutThickness = FUnderlineThickness;
        FStrikeOutCentre = -em / 4 * FScale;
    }
}

uint32_t TTrueTypeFont::GlyphIndex(char32_t c) {
    if (!FFace)
        return 0;
    const FT_Face face = FFace->Face;
    if (FFace->SymbolMap && c < 0x100)
        if (const FT_UInt glyph = FT_Get_Char_Index(face, 0xF000 + c))
            return glyph;
    return FT_Get_Char_Index(face, c);
}

bool TTrueTypeFont::LoadGlyph(uint32_t glyph) {
    if (!FFace)
        return false;
    const FT_Face face = FFace->Face;
    // Design units, unhinted: outlines that scale, rotate and measure the same at every size.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0)
        return false;
    return face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
}

double TTrueTypeFont::Advance(uint32_t glyph) {
    if (!LoadGlyph(glyph))
        return 0;
    double advance = double(FFace->Face->glyph->advance.x);
    if (FFace->Embolden)
        advance += double(EmboldenStrength(FFace->Face));
    return advance * FScale;
}

void TTrueTypeFont::AppendGlyphPolygons(uint32_t glyph, const TAffine& map, double tolerance,
                                        TPolygons& out) {
    if (!LoadGlyph(glyph))
        return;
    FT_Outline& outline = FFace->Face->glyph->outline;
    if (outline.n_contours <= 0)
        return;
    if (FFace->Embolden) {
        const FT_Pos strength = EmboldenStrength(FFace->Face);
        FT_Outline_EmboldenXY(&outline, strength, strength);
    }
    // Font units have y up; glyph space has y down.
    const double slant = FFace->Oblique ? kObliqueSlant : 0;
    const TAffine toPixels{FScale, 0, slant * FScale, -FScale, 0, 0};
    TFlattener flattener{toPixels.Then(map), tolerance > 0 ? tolerance : 0.1, &out, {}};
    FT_Outline_Funcs funcs{};
    funcs.move_to = &TFlattener::MoveTo;
    funcs.line_to = &TFlattener::LineTo;
    funcs.conic_to = &TFlattener::ConicTo;
    funcs.cubic_to = &TFlattener::CubicTo;
    const size_t first = out.size();
    FT_Outline_Decompose(&outline, &funcs, &flattener);
    // Contours come back closed on their first point; the polygons close themselves.
    for (size_t i = first; i < out.size(); ++i)
        if (out[i].size() > 1 && out[i].front() == out[i].back())
            out[i].pop_back();
}
