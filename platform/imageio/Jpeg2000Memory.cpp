#include "platform/imageio/Jpeg2000Memory.h"

#include "platform/imageio/ByteReader.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// What OpenJPEG 2.5 takes for each record, measured and rounded up: a tile's coding parameters
// and each of its components' (from reading the header on), a precinct of a band with its two tag
// trees, a code-block with its segment table and its leaves of the tag trees, a resolution of a
// tile-component with its bands. A packet iterator keeps a small record for every resolution of
// every component, and there may be one for each of the 32 progression changes and the main one.
constexpr int64_t KTileBytes = 10 << 10;
constexpr int64_t KTileComponentBytes = 1280;
constexpr int64_t KPrecinctBytes = 256;
constexpr int64_t KCodeBlockBytes = 448;
constexpr int64_t KResolutionBytes = 256;
constexpr int64_t KIteratorResolutionBytes = 32;
constexpr int64_t KIterators = 33;
constexpr int64_t KMaxTiles = 65535;
constexpr int KMaxResolutions = 33;
// Every sum is held below this, so none overflows; it is beyond every budget.
constexpr int64_t KCap = int64_t(1) << 60;

int64_t Add(int64_t a, int64_t b) {
    return std::min(a + b, KCap);
}

int64_t Mul(int64_t a, int64_t b) {
    int64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) || product > KCap ? KCap : product;
}

int64_t CeilDiv(int64_t a, int64_t b) {
    return (a + b - 1) / b;
}

int64_t CeilDivPow2(int64_t a, int n) {
    return (a + (int64_t(1) << n) - 1) >> n;
}

int64_t FloorDivPow2(int64_t a, int n) {
    return a >> n;
}

// A component's coding style (COD or COC), as exponents of two.
struct TCodingStyle {
    int Resolutions = 6;
    int CodeBlockWidth = 6;
    int CodeBlockHeight = 6;
    std::array<uint8_t, KMaxResolutions> PrecinctWidth{};
    std::array<uint8_t, KMaxResolutions> PrecinctHeight{};
    TCodingStyle() {
        PrecinctWidth.fill(15);
        PrecinctHeight.fill(15);
    }
};

// Reads SPcod or SPcoc. False where OpenJPEG refuses the style too.
bool ReadStyle(TByteReader& reader, bool precincts, TCodingStyle& style) {
    style.Resolutions = reader.U8() + 1;
    style.CodeBlockWidth = reader.U8() + 2;
    style.CodeBlockHeight = reader.U8() + 2;
    reader.Skip(2); // code-block style, transform
    if (reader.Failed() || style.Resolutions > KMaxResolutions || style.CodeBlockWidth > 10 ||
        style.CodeBlockHeight > 10 || style.CodeBlockWidth + style.CodeBlockHeight > 12)
        return false;
    if (precincts)
        for (int r = 0; r < style.Resolutions; ++r) {
            const uint8_t b = reader.U8();
            style.PrecinctWidth[size_t(r)] = b & 15;
            style.PrecinctHeight[size_t(r)] = b >> 4;
        }
    else
        for (int r = 0; r < style.Resolutions; ++r)
            style.PrecinctWidth[size_t(r)] = style.PrecinctHeight[size_t(r)] = 15;
    return !reader.Failed();
}

// The coding styles a main header or tile-part header sets: Component -1 for all (COD).
struct TStyleMarker {
    int Component = -1;
    int Layers = 0;
    TCodingStyle Style;
};

// The markers OpenJPEG knows; another is skipped word by word up to the next of these.
bool KnownMarker(uint16_t marker) {
    static constexpr uint16_t kKnown[] = {0xFF90, 0xFF52, 0xFF53, 0xFF5E, 0xFF5C, 0xFF5D,
                                          0xFF5F, 0xFF51, 0xFF55, 0xFF57, 0xFF58, 0xFF60,
                                          0xFF61, 0xFF91, 0xFF63, 0xFF64, 0xFF74, 0xFF78,
                                          0xFF50, 0xFF59, 0xFF75, 0xFF77, 0xFF93};
    return std::find(std::begin(kKnown), std::end(kKnown), marker) != std::end(kKnown);
}

enum class THeaderEnd { Found, Ended, Broken };

// Reads the marker segments of a header, as OpenJPEG does, up to the marker `last` (SOT for the
// main header, SOD for a tile-part's), noting the coding styles: Found at that marker, Ended when
// the data ends first, Broken where OpenJPEG stops with an error.
THeaderEnd ReadHeader(TByteReader& reader, uint16_t last, int64_t components,
                      std::vector<TStyleMarker>& styles) {
    for (;;) {
        uint16_t marker = reader.U16BE();
        if (reader.Failed())
            return THeaderEnd::Ended;
        if (marker < 0xFF00)
            return THeaderEnd::Broken;
        while (!KnownMarker(marker)) {
            marker = reader.U16BE();
            if (reader.Failed())
                return THeaderEnd::Ended;
        }
        if (marker == last)
            return THeaderEnd::Found;
        const size_t start = reader.Position();
        const uint16_t length = reader.U16BE();
        if (reader.Failed())
            return THeaderEnd::Ended;
        if (length < 2)
            return THeaderEnd::Broken;
        if (marker == 0xFF52 || marker == 0xFF53) {
            TStyleMarker style;
            bool precincts = false;
            if (marker == 0xFF52) {
                precincts = reader.U8() & 1;
                reader.Skip(1); // progression order
                style.Layers = reader.U16BE();
                reader.Skip(1); // colour transform
            } else {
                style.Component = components <= 256 ? reader.U8() : reader.U16BE();
                precincts = reader.U8() & 1;
            }
            if (!ReadStyle(reader, precincts, style.Style))
                return reader.Failed() ? THeaderEnd::Ended : THeaderEnd::Broken;
            if (style.Component < components)
                styles.push_back(style);
        }
        reader.Seek(start);
        reader.Skip(length);
        if (reader.Failed())
            return THeaderEnd::Ended;
    }
}

struct TComponent {
    int64_t Dx = 1;
    int64_t Dy = 1;
};

struct TArea {
    int64_t X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

// Code-blocks (of 2^ex x 2^ey) that cover a band, and whether the band has any pixel.
int64_t CodeBlocks(const TArea& band, int ex, int ey) {
    if (band.X1 <= band.X0 || band.Y1 <= band.Y0)
        return -1;
    return Mul(CeilDivPow2(band.X1, ex) - FloorDivPow2(band.X0, ex),
               CeilDivPow2(band.Y1, ey) - FloorDivPow2(band.Y0, ey));
}

// The records of one resolution of a tile-component, and its precincts.
struct TResolutionCost {
    int64_t Bytes = 0;
    int64_t Precincts = 0;
};

TResolutionCost ResolutionCost(const TArea& tc, const TCodingStyle& style, int r) {
    const int level = style.Resolutions - 1 - r;
    const TArea res{CeilDivPow2(tc.X0, level), CeilDivPow2(tc.Y0, level), CeilDivPow2(tc.X1, level),
                    CeilDivPow2(tc.Y1, level)};
    const int pdx = style.PrecinctWidth[size_t(r)], pdy = style.PrecinctHeight[size_t(r)];
    const int64_t pw = res.X0 == res.X1 ? 0 : CeilDivPow2(res.X1, pdx) - FloorDivPow2(res.X0, pdx);
    const int64_t ph = res.Y0 == res.Y1 ? 0 : CeilDivPow2(res.Y1, pdy) - FloorDivPow2(res.Y0, pdy);
    TResolutionCost cost;
    cost.Precincts = Mul(pw, ph);
    cost.Bytes = KResolutionBytes;
    const int ex = std::min(style.CodeBlockWidth, r == 0 ? pdx : std::max(pdx - 1, 0));
    const int ey = std::min(style.CodeBlockHeight, r == 0 ? pdy : std::max(pdy - 1, 0));
    for (int b = r == 0 ? 0 : 1; b <= (r == 0 ? 0 : 3); ++b) {
        TArea band = res;
        if (b > 0) {
            const int64_t xob = b & 1, yob = b >> 1;
            band = {CeilDivPow2(tc.X0 - (xob << level), level + 1),
                    CeilDivPow2(tc.Y0 - (yob << level), level + 1),
                    CeilDivPow2(tc.X1 - (xob << level), level + 1),
                    CeilDivPow2(tc.Y1 - (yob << level), level + 1)};
        }
        const int64_t blocks = CodeBlocks(band, ex, ey);
        if (blocks < 0)
            continue; // OpenJPEG keeps nothing for an empty band
        cost.Bytes =
            Add(cost.Bytes, Add(Mul(cost.Precincts, KPrecinctBytes), Mul(blocks, KCodeBlockBytes)));
    }
    return cost;
}

// The size a codestream's SIZ marker declares, and the reader past it.
struct TSize {
    int64_t X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    int64_t TileWidth = 0, TileHeight = 0, TileX0 = 0, TileY0 = 0;
    int64_t Across = 0, Down = 0;
    std::vector<TComponent> Components;
};

bool ReadSize(TByteReader& reader, TSize& s) {
    if (reader.U16BE() != 0xFF4F || reader.U16BE() != 0xFF51)
        return false;
    reader.Skip(4); // Lsiz, Rsiz
    s.X1 = reader.U32BE(), s.Y1 = reader.U32BE(), s.X0 = reader.U32BE(), s.Y0 = reader.U32BE();
    s.TileWidth = reader.U32BE(), s.TileHeight = reader.U32BE();
    s.TileX0 = reader.U32BE(), s.TileY0 = reader.U32BE();
    const int64_t components = reader.U16BE();
    if (reader.Failed() || s.X1 <= s.X0 || s.Y1 <= s.Y0 || s.TileWidth == 0 || s.TileHeight == 0 ||
        s.TileX0 > s.X0 || s.TileY0 > s.Y0 || components == 0 ||
        int64_t(reader.Remaining()) < 3 * components)
        return false;
    // OpenJPEG refuses more tiles than a tile-part can number, before it keeps any.
    s.Across = CeilDiv(s.X1 - s.TileX0, s.TileWidth);
    s.Down = CeilDiv(s.Y1 - s.TileY0, s.TileHeight);
    if (s.Across > KMaxTiles || s.Down > KMaxTiles || s.Across * s.Down > KMaxTiles)
        return false;
    s.Components.resize(size_t(components));
    for (TComponent& c : s.Components) {
        reader.Skip(1); // Ssiz
        c.Dx = reader.U8(), c.Dy = reader.U8();
        if (reader.Failed() || c.Dx == 0 || c.Dy == 0)
            return false;
    }
    return true;
}

TArea TileComponent(const TSize& s, int64_t tile, const TComponent& c) {
    const int64_t p = tile % s.Across, q = tile / s.Across;
    const int64_t x0 = std::max(s.TileX0 + p * s.TileWidth, s.X0);
    const int64_t y0 = std::max(s.TileY0 + q * s.TileHeight, s.Y0);
    const int64_t x1 = std::min(s.TileX0 + (p + 1) * s.TileWidth, s.X1);
    const int64_t y1 = std::min(s.TileY0 + (q + 1) * s.TileHeight, s.Y1);
    return {CeilDiv(x0, c.Dx), CeilDiv(y0, c.Dy), CeilDiv(x1, c.Dx), CeilDiv(y1, c.Dy)};
}

// The coding styles of the main header, by component, and the layers.
struct TMainStyles {
    std::vector<TCodingStyle> ByComponent;
    int Layers = 1;
};

TMainStyles MainStyles(const std::vector<TStyleMarker>& markers, size_t components) {
    TMainStyles main;
    main.ByComponent.resize(components);
    // COD sets every component; COC, wherever it stands, one.
    for (const TStyleMarker& m : markers)
        if (m.Component < 0) {
            std::fill(main.ByComponent.begin(), main.ByComponent.end(), m.Style);
            main.Layers = std::max(m.Layers, 1);
        }
    for (const TStyleMarker& m : markers)
        if (m.Component >= 0)
            main.ByComponent[size_t(m.Component)] = m.Style;
    return main;
}

// Walks the tile-parts, by their lengths as OpenJPEG does, and gathers the coding styles each
// tile's headers set, up to where the codestream ends. False where a header breaks.
bool ReadTileStyles(TByteReader& reader, int64_t components,
                    std::vector<std::vector<TStyleMarker>>& styles) {
    for (;;) {
        const size_t start = reader.Position();
        if (reader.U16BE() != 0xFF90 || reader.Failed())
            return true;
        reader.Skip(2); // Lsot
        const int64_t tile = reader.U16BE();
        const int64_t length = reader.U32BE();
        reader.Skip(2); // TPsot, TNsot
        if (reader.Failed())
            return true;
        if (tile >= int64_t(styles.size()))
            return false;
        const THeaderEnd end = ReadHeader(reader, 0xFF93, components, styles[size_t(tile)]);
        if (end != THeaderEnd::Found || length == 0)
            return end != THeaderEnd::Broken;
        reader.Seek(start);
        reader.Skip(size_t(length));
        if (reader.Failed())
            return true;
    }
}

} // namespace

TBytes Jpeg2000Codestream(TBytes data) {
    if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0x4F)
        return data;
    TByteReader reader(data);
    while (reader.Remaining() >= 8) {
        const size_t start = reader.Position();
        uint64_t length = reader.U32BE();
        const uint32_t type = reader.U32BE();
        if (length == 1)
            length = uint64_t(reader.U32BE()) << 32 | reader.U32BE();
        const size_t header = reader.Position() - start;
        if (length == 0)
            length = data.size() - start;
        if (reader.Failed() || length < header || length > data.size() - start)
            return {};
        if (type == 0x6A703263) // "jp2c"
            return data.subspan(reader.Position(), size_t(length) - header);
        reader.Seek(start + size_t(length));
    }
    return {};
}

TJpeg2000Declared DeclaredJpeg2000(TBytes data, uint32_t reduce, int64_t stopAbove) {
    TByteReader reader(Jpeg2000Codestream(data));
    TSize s;
    if (!ReadSize(reader, s))
        return {};
    const int64_t tiles = s.Across * s.Down;
    const int64_t components = int64_t(s.Components.size());
    const int shift = int(std::min<uint32_t>(reduce, 31));
    TJpeg2000Declared d;
    d.Width = s.X1 - s.X0, d.Height = s.Y1 - s.Y0, d.Tiles = tiles;
    d.DecodedWidth = CeilDivPow2(s.X1, shift) - CeilDivPow2(s.X0, shift);
    d.DecodedHeight = CeilDivPow2(s.Y1, shift) - CeilDivPow2(s.Y0, shift);

    // A header that breaks is refused here: OpenJPEG stops there too, and might read it otherwise.
    std::vector<TStyleMarker> mainMarkers;
    const THeaderEnd mainEnd = ReadHeader(reader, 0xFF90, components, mainMarkers);
    auto tileMarkers = std::vector<std::vector<TStyleMarker>>(size_t(tiles));
    if (mainEnd == THeaderEnd::Found) {
        reader.Seek(reader.Position() - 2);
        d.Broken = !ReadTileStyles(reader, components, tileMarkers);
    }
    d.Broken = d.Broken || mainEnd == THeaderEnd::Broken;
    const TMainStyles main = MainStyles(mainMarkers, s.Components.size());
    int levels = KMaxResolutions;
    for (const TCodingStyle& style : main.ByComponent)
        levels = std::min(levels, style.Resolutions - 1);
    for (const std::vector<TStyleMarker>& own : tileMarkers)
        for (const TStyleMarker& m : own)
            levels = std::min(levels, m.Style.Resolutions - 1);
    d.Levels = uint32_t(levels);

    for (const TComponent& c : s.Components)
        d.Samples = Add(
            d.Samples,
            Mul(CeilDivPow2(CeilDiv(s.X1, c.Dx), shift) - CeilDivPow2(CeilDiv(s.X0, c.Dx), shift),
                CeilDivPow2(CeilDiv(s.Y1, c.Dy), shift) - CeilDivPow2(CeilDiv(s.Y0, c.Dy), shift)));
    int64_t bytes =
        Add(Mul(4, d.Samples), Mul(tiles, Add(KTileBytes, Mul(components, KTileComponentBytes))));
    bytes =
        Add(bytes, Mul(KIterators, Mul(components, KMaxResolutions * KIteratorResolutionBytes)));
    d.DecoderBytes = bytes;
    if (bytes > stopAbove)
        return d;

    // The records of a tile are reused for the next, each resolution of each component growing to
    // the largest the tiles ask of it.
    std::vector<int64_t> records(s.Components.size() * KMaxResolutions, 0);
    int64_t recordBytes = 0, tileSamples = 0, inclusion = 0;
    for (int64_t t = 0; t < tiles; ++t) {
        const std::vector<TStyleMarker>& own = tileMarkers[size_t(t)];
        int layers = main.Layers, resolutions = 1;
        for (const TStyleMarker& m : own)
            if (m.Component < 0)
                layers = std::max(layers, m.Layers);
        int64_t samples = 0, precincts = 0;
        for (size_t c = 0; c < s.Components.size(); ++c) {
            const TArea tc = TileComponent(s, t, s.Components[c]);
            samples = Add(samples, Mul(CeilDivPow2(tc.X1, shift) - CeilDivPow2(tc.X0, shift),
                                       CeilDivPow2(tc.Y1, shift) - CeilDivPow2(tc.Y0, shift)));
            // A tile's own styles replace the main header's: each that may apply is counted.
            const auto count = [&](const TCodingStyle& style) {
                resolutions = std::max(resolutions, style.Resolutions);
                for (int r = 0; r < style.Resolutions; ++r) {
                    const TResolutionCost cost = ResolutionCost(tc, style, r);
                    int64_t& slot = records[c * KMaxResolutions + size_t(r)];
                    if (cost.Bytes > slot) {
                        recordBytes = Add(recordBytes, cost.Bytes - slot);
                        slot = cost.Bytes;
                    }
                    precincts = std::max(precincts, cost.Precincts);
                }
            };
            count(main.ByComponent[c]);
            for (const TStyleMarker& m : own)
                if (m.Component < 0 || size_t(m.Component) == c)
                    count(m.Style);
        }
        tileSamples = std::max(tileSamples, samples);
        inclusion = std::max(inclusion, Mul(Mul(2 * (int64_t(layers) + 1), resolutions),
                                            Mul(components, precincts)));
        if (Add(Add(bytes, recordBytes), inclusion) > stopAbove)
            break;
    }
    bytes = Add(bytes, recordBytes);
    // A single tile's samples become the picture's; several are decoded one at a time beside it.
    if (tiles > 1)
        bytes = Add(bytes, Mul(4, tileSamples));
    d.DecoderBytes = Add(bytes, inclusion);
    return d;
}
