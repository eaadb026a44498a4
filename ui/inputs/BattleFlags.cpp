#include "ui/inputs/BattleFlags.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ResourceStream.h"
#include "graphics/resources/TextureFormat.h"
#include "graphics/sprite/AnimeRecord.h"
#include "graphics/text/TextArea.h"

// Where a print-map pixel samples the name (index into the 60 x 60 surface) and which
// masks are set there: the same for every flag of a picture kind.
struct FlagPrintSample {
    uint16_t nameIndex = 0;
    uint8_t maskBits = 0;
};

namespace {

using PrintSample = FlagPrintSample;
constexpr int kFlagSurfaces = 8;
constexpr uint32_t kNameTextColour = 0xFF303030u;  // dark grey

uint32_t Channel(uint32_t c, int shift) { return c >> shift & 0xFFu; }

bool ReadResource(int32_t id, std::vector<uint8_t>& bytes) {
    CResManFileInputStream s;
    if (!s.Open(id) || s.GetSize() == 0 || s.GetSize() > (64u << 20)) return false;
    bytes.resize(static_cast<size_t>(s.GetSize()));
    return s.Read(bytes.data(), bytes.size()) == bytes.size();
}

CVexorSurface* MakeFlagSurface(zngl::IMemoryAllocator* a, int32_t w, int32_t h,
                           CVexorSurface::Init init = CVexorSurface::Init::Cleared) {
    CVexorSurface* s = NewSurface(a);
    if (s && s->Create(w, h, a, init)) return s;
    DeleteSurface(s);
    return nullptr;
}

// The name's character centred in the cleared 60 x 60 surface (cells 12 x 24).
void DrawName(CVexorSurface* s, const char* name) {
    s->Clear();
    if (name && name[0]) {
        CTextArea area;
        area.InitOnSurface(s);
        area.SetGlyphCell(12, 24);
        area.SetTextColours(kNameTextColour, kNameTextColour);
        const int w = area.MeasureText(name);
        area.SetPosition((kFlagNameSide - w) / 2, (kFlagNameSide - 24) / 2);
        area.DrawText(name);
    }
}

FlagPlane PlaneOf(const DecodedTexture& t) {
    return {t.pixels.data(), static_cast<int32_t>(t.width), static_cast<int32_t>(t.height),
            static_cast<int32_t>(t.width)};
}

void ResetSprites(BattleFlagSet& set) {
    for (CVexorSprite& s : set.sprites) {
        s.RemoveFromScreen();
        s.Reset();
        s.SetSurface(nullptr);
    }
}

bool MakeSprites(BattleFlagSet& set) {
    CVexorDisplayManager* d = GetDisplayManager();
    if (!d || !d->CurrentScreen()) return false;
    for (int i = 0; i < set.count; ++i) {
        CVexorSprite& s = set.sprites[static_cast<size_t>(i)];
        if (!s.Create(set.surfaces[static_cast<size_t>(set.size)][static_cast<size_t>(i)], set.priority, nullptr,
                      kSpriteOpAlphaBlend) ||
            !s.AddToCurrentScreen())
            return false;
    }
    return true;
}

void PrintFrameRows(BattleFlagSet& set, int flag, int size, int32_t row);

// The sprite shows the flag's current frame with its anchor at the flag's position; the
// rows of that frame are printed first if they are not.
void PlaceFrame(BattleFlagSet& set, int flag) {
    BattleFlagSet::Flag& f = set.flags[static_cast<size_t>(flag)];
    if (set.size < 0) return;
    PrintFrameRows(set, flag, set.size, f.row);
    const CAnimeTable& table = set.records[static_cast<size_t>(set.size)][static_cast<size_t>(f.pictureKind)];
    VxRect src;
    VxPoint anchor;
    if (!GetAnimFrameRect(table, 0, f.row, f.time, src, anchor)) return;
    CVexorSprite& s = set.sprites[static_cast<size_t>(flag)];
    s.SetSourceRect(src);
    s.SetRect({f.anchor.x - anchor.x, f.anchor.y - anchor.y, src.w, src.h});
}

}  // namespace

uint32_t FlagPlane::At(uint32_t u, uint32_t v, int32_t w, int32_t h) const {
    if (!pixels || width < 1 || height < 1) return 0;
    // u x w / 65535 reaches w at u = 65535: clamp every sample to the last column and row.
    const int32_t x = std::min(static_cast<int32_t>(uint64_t{u} * static_cast<uint32_t>(w) / 65535u), w - 1);
    const int32_t y = std::min(static_cast<int32_t>(uint64_t{v} * static_cast<uint32_t>(h) / 65535u), h - 1);
    if (x >= width || y >= height) return 0;
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x)];
}

namespace {

constexpr uint8_t kTrimBit = 1, kTintBit = 2;

// The print of one pixel once its samples are known: which masks are set and the name's
// alpha there.
uint32_t PrintSampled(uint32_t c, uint8_t maskBits, uint32_t nameAlpha, uint32_t flagColour, uint32_t nameColour,
                      int32_t pictureKind) {
    if (pictureKind == 0 && (maskBits & kTrimBit)) {
        c &= ~0xFFu;
    } else if (maskBits & kTintBit) {
        uint32_t out = c & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8)
            out |= std::min(255u, Channel(c, shift) * Channel(flagColour, shift) / 255u) << shift;
        c = out;
    }
    if (nameAlpha != 0) {
        uint32_t out = c & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8)
            out |= std::min(255u, (Channel(c, shift) * (255u - nameAlpha) + Channel(nameColour, shift) * nameAlpha) / 255u)
                   << shift;
        c = out;
    }
    return c;
}

PrintSample SampleOf(uint32_t mapPixel, const FlagPlane& tint, const FlagPlane& trim) {
    const uint32_t u = mapPixel & 0xFFFFu, v = mapPixel >> 16;
    PrintSample p;
    if (Channel(trim.At(u, v, trim.width, trim.height), 16) != 0) p.maskBits |= kTrimBit;
    if (Channel(tint.At(u, v, tint.width, tint.height), 16) != 0) p.maskBits |= kTintBit;
    const int32_t nx = std::min(static_cast<int32_t>(u * kFlagNameSide / 65535u), kFlagNameSide - 1);
    const int32_t ny = std::min(static_cast<int32_t>(v * kFlagNameSide / 65535u), kFlagNameSide - 1);
    p.nameIndex = static_cast<uint16_t>(ny * kFlagNameSide + nx);
    return p;
}

}  // namespace

struct BattleFlagArt {
    std::vector<DecodedTexture> pictures;        // the eight surfaces of resource 218
    std::array<std::vector<FlagPrintSample>, 3> samples;  // per picture kind, taken when first needed
};

namespace {

// Decodes resource 218 and checks it: exactly eight surfaces, each print map the size
// of its picture. Null (with the reason) when it cannot be used.
BattleFlagArt* LoadFlagArt(const char*& why) {
    std::vector<uint8_t> bytes;
    auto art = std::make_unique<BattleFlagArt>();
    if (!ReadResource(kBattleFlagPictures, bytes) || DecodeTextureContainer(bytes, art->pictures) != FormatError::None) {
        why = "resource 218 cannot be read";
        return nullptr;
    }
    if (art->pictures.size() != kFlagSurfaces) {
        why = "resource 218 does not hold eight surfaces";
        return nullptr;
    }
    for (int k = 0; k < 3; ++k) {
        const DecodedTexture& p = art->pictures[static_cast<size_t>(2 * k)];
        const DecodedTexture& m = art->pictures[static_cast<size_t>(2 * k + 1)];
        if (p.width != m.width || p.height != m.height) {
            why = "a print map differs from its picture";
            return nullptr;
        }
    }
    return art.release();
}

// The flag surface of a size at an index, kept from the last build when its size fits,
// else made anew. Its pixels are not cleared: each row is printed before it is shown.
CVexorSurface* FitSurface(CVexorSurface*& kept, zngl::IMemoryAllocator* a, int32_t w, int32_t h) {
    if (kept && kept->pixels && kept->width == w && kept->height == h) return kept;
    DeleteSurface(kept);
    kept = MakeFlagSurface(a, w, h, CVexorSurface::Init::Uncleared);
    return kept;
}

}  // namespace

struct BattleFlagPrints {
    struct Flag {
        uint32_t flagColour = 0;
        uint32_t nameColour = 0;
        int32_t kind = 0;
        std::array<uint8_t, kFlagNameSide * kFlagNameSide> nameAlpha{};  // the name's alpha, row by row
        std::array<std::vector<uint8_t>, 2> printed;                     // [size][pixel row]: written
    };
    std::array<Flag, kMaxBattleFlags> flags;
};

namespace {

// Prints the full-size pixel rows y0..y1 - 1 of a flag that are not printed yet.
void PrintFullRows(BattleFlagSet& set, int flag, int32_t y0, int32_t y1) {
    CVexorSurface* full = set.surfaces[0][static_cast<size_t>(flag)];
    if (!set.prints || !set.art || !full) return;
    BattleFlagPrints::Flag& f = set.prints->flags[static_cast<size_t>(flag)];
    std::vector<uint8_t>& printed = f.printed[0];
    const DecodedTexture& picture = set.art->pictures[static_cast<size_t>(2 * f.kind)];
    const std::vector<PrintSample>& sampled = set.art->samples[static_cast<size_t>(f.kind)];
    y0 = std::max(y0, 0);
    y1 = std::min({y1, full->height, static_cast<int32_t>(printed.size())});
    bool wrote = false;
    for (int32_t y = y0; y < y1; ++y) {
        if (printed[static_cast<size_t>(y)]) continue;
        uint32_t* out = full->PixelAt(0, y);
        const size_t rowAt = static_cast<size_t>(y) * picture.width;
        for (int32_t x = 0; x < full->width; ++x) {
            const size_t at = rowAt + static_cast<size_t>(x);
            const PrintSample& p = sampled[at];
            out[x] = PrintSampled(picture.pixels[at], p.maskBits, f.nameAlpha[p.nameIndex], f.flagColour, f.nameColour,
                                  f.kind);
        }
        printed[static_cast<size_t>(y)] = 1;
        wrote = true;
    }
    if (wrote) MarkSurfaceWritten(*full);
}

// Prints the three-quarter pixel rows y0..y1 - 1 not printed yet. Each run of them is
// scaled from the full size through a view of those rows alone: the copy is asked for the
// whole sheet placed so that the rows above the view lie above its top, so it skips them
// and keeps the whole sheet's steps, and every row comes out as one copy of the whole
// sheet makes it. The full-size rows the run reads are printed first.
void PrintSmallRows(BattleFlagSet& set, int flag, int32_t y0, int32_t y1) {
    CVexorSurface* full = set.surfaces[0][static_cast<size_t>(flag)];
    CVexorSurface* small = set.surfaces[1][static_cast<size_t>(flag)];
    if (!set.prints || !set.art || !full || !small) return;
    std::vector<uint8_t>& printed = set.prints->flags[static_cast<size_t>(flag)].printed[1];
    y0 = std::max(y0, 0);
    y1 = std::min({y1, small->height, static_cast<int32_t>(printed.size())});
    bool wrote = false;
    for (int32_t a = y0; a < y1;) {
        if (printed[static_cast<size_t>(a)]) {
            ++a;
            continue;
        }
        int32_t b = a;
        while (b < y1 && !printed[static_cast<size_t>(b)]) ++b;
        // A scaled row reads two full rows near 4/3 of its own; two rows more on each side
        // cover the rounding of the step.
        const int64_t fullH = full->height, smallH = small->height;
        PrintFullRows(set, flag, static_cast<int32_t>(a * fullH / smallH) - 2,
                      static_cast<int32_t>((b * fullH + smallH - 1) / smallH) + 3);
        CVexorSurface view;
        view.pixels = small->PixelAt(0, a);
        view.width = small->width;
        view.height = b - a;
        view.pitch = small->pitch;
        view.rowsAllocated = b - a;
        view.notOwned = true;
        view.CopyScaled({0, -a, small->width, small->height}, full, {0, 0, full->width, full->height});
        view.pixels = nullptr;  // borrowed
        std::fill(printed.begin() + a, printed.begin() + b, uint8_t{1});
        wrote = true;
        a = b;
    }
    if (wrote) MarkSurfaceWritten(*small);
}

// The rows a flag's frames of one animation row cover in a size, with one pixel row
// around them (a scaled draw of a frame may read its neighbours), printed if they are not.
void PrintFrameRows(BattleFlagSet& set, int flag, int size, int32_t row) {
    if (!set.prints || !set.art || size < 0 || size > 1) return;
    const int32_t kind = set.prints->flags[static_cast<size_t>(flag)].kind;
    const auto clip = set.records[static_cast<size_t>(size)][static_cast<size_t>(kind)].Clip(row, 0);
    if (clip.empty()) return;
    int32_t y0 = clip.front().source.y, y1 = y0;
    for (const AnimeFrame& f : clip) {
        y0 = std::min(y0, f.source.y);
        y1 = std::max(y1, f.source.y + f.source.h);
    }
    if (size == 0) {
        PrintFullRows(set, flag, y0 - 1, y1 + 1);
    } else {
        PrintSmallRows(set, flag, y0 - 1, y1 + 1);
    }
}

}  // namespace

void RetireBattleFlags(BattleFlagSet& set) {
    ResetSprites(set);
    for (auto& group : set.records)
        for (CAnimeTable& t : group) FreeAnimeImageRecord(t);
    set.flags = {};
    set.count = 0;
    set.size = -1;
}

uint32_t PrintFlagPixel(uint32_t picture, uint32_t mapPixel, const FlagPlane& tint, const FlagPlane& trim,
                        const FlagPlane& name, uint32_t flagColour, uint32_t nameColour, int32_t pictureKind) {
    const PrintSample p = SampleOf(mapPixel, tint, trim);
    const uint32_t nameAlpha = Channel(name.At(mapPixel & 0xFFFFu, mapPixel >> 16, kFlagNameSide, kFlagNameSide), 24);
    return PrintSampled(picture, p.maskBits, nameAlpha, flagColour, nameColour, pictureKind);
}

int32_t BattleFlagRowForDirection(int32_t direction) {
    if (direction < 0 || direction > 11) return -1;
    return (direction + 6) % 12;
}

AnimeFrame ThreeQuarterFrame(const AnimeFrame& full) {
    AnimeFrame f = full;
    const int32_t x0 = full.source.x * 3 / 4, y0 = full.source.y * 3 / 4;
    const int32_t x1 = (full.source.x + full.source.w) * 3 / 4, y1 = (full.source.y + full.source.h) * 3 / 4;
    f.source = {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    f.hotSpot = {full.hotSpot.x * 3 / 4, full.hotSpot.y * 3 / 4};
    return f;
}

int BuildBattleFlagsFrom(BattleFlagSet& set, int size, const BattleFlagDescription* flags, int count,
                         zngl::IMemoryAllocator* allocator) {
    if (set.allocator != allocator) {
        DestroyBattleFlags(set);
    } else {
        RetireBattleFlags(set);
    }
    if (!allocator || !flags || count < 1 || size < 0 || size > 1) {
        DestroyBattleFlags(set);
        return 0;
    }
    if (count > kMaxBattleFlags) {
        GetErrLog().Writef("battle flags: %d forces, the last %d have no flag\n", count, count - kMaxBattleFlags);
        count = kMaxBattleFlags;
    }
    set.allocator = allocator;
    set.size = size;
    set.priority = kBattleFlagPriority;
    CVexorSurface* name = nullptr;
    auto refuse = [&](const char* why) {
        GetErrLog().Writef("battle flags refused: %s\n", why);
        DeleteSurface(name);
        DestroyBattleFlags(set);
        return 0;
    };
    if (!set.art) {
        const char* why = "";
        set.art = LoadFlagArt(why);
        if (!set.art) return refuse(why);
    }
    const std::vector<DecodedTexture>& pictures = set.art->pictures;
    // The frames of both sizes.
    for (int k = 0; k < 3; ++k) {
        std::vector<uint8_t> record;
        CAnimeTable& full = set.records[0][static_cast<size_t>(k)];
        if (!ReadResource(kBattleFlagRecords + k, record) || ParseAnimeImageRecord(record, full) != FormatError::None)
            return refuse("an animation record cannot be read");
        CAnimeTable& small = set.records[1][static_cast<size_t>(k)];
        small.SetRowCount(full.RowCount());
        for (int r = 0; r < full.RowCount(); ++r)
            for (int c = 0; c < CAnimeTable::kDirections; ++c) {
                const auto clip = full.Clip(r, c);
                if (clip.empty()) continue;
                std::vector<AnimeFrame> scaled;
                for (const AnimeFrame& f : clip) scaled.push_back(ThreeQuarterFrame(f));
                small.SetClip(r, c, std::move(scaled));
            }
    }
    const FlagPlane tint = PlaneOf(pictures[6]), trim = PlaneOf(pictures[7]);
    name = MakeFlagSurface(allocator, kFlagNameSide, kFlagNameSide);
    if (!name) return refuse("no memory for a flag");
    if (!set.prints) set.prints = new BattleFlagPrints;
    for (int i = 0; i < count; ++i) {
        const BattleFlagDescription& d = flags[i];
        const int kind = std::clamp(d.pictureKind, 0, 2);
        const DecodedTexture& picture = pictures[static_cast<size_t>(2 * kind)];
        const DecodedTexture& map = pictures[static_cast<size_t>(2 * kind + 1)];
        const int32_t w = static_cast<int32_t>(picture.width), h = static_cast<int32_t>(picture.height);
        CVexorSurface* full = FitSurface(set.surfaces[0][static_cast<size_t>(i)], allocator, w, h);
        CVexorSurface* small =
            FitSurface(set.surfaces[1][static_cast<size_t>(i)], allocator, std::max(1, w * 3 / 4), std::max(1, h * 3 / 4));
        if (!full || !small) return refuse("no memory for a flag");
        // The samples of each picture kind, taken once for all its flags.
        std::vector<PrintSample>& sampled = set.art->samples[static_cast<size_t>(kind)];
        if (sampled.empty()) {
            sampled.resize(map.pixels.size());
            for (size_t k = 0; k < map.pixels.size(); ++k) sampled[k] = SampleOf(map.pixels[k], tint, trim);
        }
        // What its rows need when they are printed; none is printed yet.
        BattleFlagPrints::Flag& print = set.prints->flags[static_cast<size_t>(i)];
        print.flagColour = d.flagColour;
        print.nameColour = d.nameColour;
        print.kind = kind;
        DrawName(name, d.name);
        for (int32_t y = 0; y < kFlagNameSide; ++y)
            for (int32_t x = 0; x < kFlagNameSide; ++x)
                print.nameAlpha[static_cast<size_t>(y * kFlagNameSide + x)] =
                    static_cast<uint8_t>(Channel(*name->PixelAt(x, y), 24));
        print.printed[0].assign(static_cast<size_t>(full->height), 0);
        print.printed[1].assign(static_cast<size_t>(small->height), 0);
        set.flags[static_cast<size_t>(i)] = {};
        set.flags[static_cast<size_t>(i)].pictureKind = kind;
        set.count = i + 1;
    }
    DeleteSurface(name);
    name = nullptr;
    for (auto& group : set.surfaces)
        for (size_t i = static_cast<size_t>(set.count); i < group.size(); ++i) {
            DeleteSurface(group[i]);
            group[i] = nullptr;
        }
    if (!MakeSprites(set)) return refuse("no sprite screen");
    for (int i = 0; i < set.count; ++i) PlaceFrame(set, i);
    return set.count;
}

void SwitchBattleFlagSize(BattleFlagSet& set, int size) {
    if (size == set.size || size < 0 || size > 1 || set.count == 0) return;
    std::array<bool, kMaxBattleFlags> shown{};
    std::array<uint8_t, kMaxBattleFlags> alpha{};
    for (int i = 0; i < set.count; ++i) {
        shown[static_cast<size_t>(i)] = set.sprites[static_cast<size_t>(i)].IsVisible();
        alpha[static_cast<size_t>(i)] = set.sprites[static_cast<size_t>(i)].Alpha();
    }
    ResetSprites(set);
    set.size = size;
    MakeSprites(set);
    for (int i = 0; i < set.count; ++i) {
        CVexorSprite& s = set.sprites[static_cast<size_t>(i)];
        s.SetVisible(shown[static_cast<size_t>(i)]);
        s.SetAlpha(alpha[static_cast<size_t>(i)]);
        PlaceFrame(set, i);
    }
}

void SetBattleFlagRow(BattleFlagSet& set, int flag, int32_t direction) {
    const int32_t row = BattleFlagRowForDirection(direction);
    if (flag < 0 || flag >= set.count || row < 0) return;
    set.flags[static_cast<size_t>(flag)].row = row;
}

void SetBattleFlagPosition(BattleFlagSet& set, int flag, int32_t x, int32_t y) {
    if (flag < 0 || flag >= set.count) return;
    set.flags[static_cast<size_t>(flag)].anchor = {x, y};
    PlaceFrame(set, flag);
}

void AdvanceBattleFlag(BattleFlagSet& set, uint32_t step, int flag) {
    if (flag < 0 || flag >= set.count || set.size < 0) return;
    BattleFlagSet::Flag& f = set.flags[static_cast<size_t>(flag)];
    if (f.held) return;
    const auto clip = set.records[static_cast<size_t>(set.size)][static_cast<size_t>(f.pictureKind)].Clip(f.row, 0);
    const uint32_t end = clip.empty() ? 0 : clip.back().endMs;
    f.time += step;
    if (end == 0 || f.time >= end) f.time = 0;
    PlaceFrame(set, flag);
}

void SetBattleFlagAlpha(BattleFlagSet& set, int flag, uint8_t alpha) {
    if (flag >= 0 && flag < set.count) set.sprites[static_cast<size_t>(flag)].SetAlpha(alpha);
}

void SetBattleFlagDepth(BattleFlagSet& set, int flag, uint32_t depth) {
    if (flag < 0 || flag >= set.count) return;
    CVexorSprite& s = set.sprites[static_cast<size_t>(flag)];
    s.SetDepth(depth, false, false);
}

void SetBattleFlagHeld(BattleFlagSet& set, int flag, bool held) {
    if (flag >= 0 && flag < set.count) set.flags[static_cast<size_t>(flag)].held = held;
}

void CompleteBattleFlags(BattleFlagSet& set) {
    for (int i = 0; i < set.count; ++i) {
        PrintFullRows(set, i, 0, INT32_MAX);
        PrintSmallRows(set, i, 0, INT32_MAX);
    }
}

void DestroyBattleFlags(BattleFlagSet& set) {
    ResetSprites(set);
    for (auto& size : set.surfaces)
        for (CVexorSurface*& s : size) {
            DeleteSurface(s);
            s = nullptr;
        }
    for (auto& group : set.records)
        for (CAnimeTable& t : group) FreeAnimeImageRecord(t);
    set.flags = {};
    set.count = 0;
    set.size = -1;
    set.allocator = nullptr;
    ForgetBattleFlagArt(set);
    delete set.prints;
    set.prints = nullptr;
}

void ForgetBattleFlagArt(BattleFlagSet& set) {
    CompleteBattleFlags(set);  // the rows not printed yet need the pictures
    delete set.art;
    set.art = nullptr;
}
