/*
 * Builds the pictures the soldiers' figures are drawn from: one recoloured sheet with its frame
 * table per image kind, colour scheme and side colour, plus the shadows. Load notes which sheet
 * and animation table each wanted kind uses and makes the plain fallback sets at once. Set then
 * builds a kind's coloured sets on first request and keeps them until Release. LoadShadows must
 * follow Load, because Load begins with Release, which drops the shadows too. Sets and shadows are
 * handed out as raw pointers into the table, so a new Load or a Release ends them.
 */
#include "battle/screen/units/SoldierImages.h"

#include <algorithm>

#include "frame/system/Log.h"
#include "graphics/sprite/AnimeTable.h"
#include "graphics/surface/KeyRecolour.h"

namespace battle::screen {

namespace {

// Side colours (blue, green, red) by scheme and colour: the player's main army
// and his others, the enemy's main army and its others.
constexpr std::array<std::array<std::array<uint8_t, 3>, kSideColours>, kColourSchemes> kSideColourTable = {{
    {{{230, 110, 40}, {220, 190, 70}, {40, 40, 220}, {30, 140, 235}}},
    {{{60, 170, 40}, {80, 215, 190}, {170, 50, 160}, {50, 40, 150}}},
}};

constexpr int32_t kAnimationRowsUsed = 8;
// Both key colours must stay among those FindKeyPixels picks out, since these parts take the side
// colour; skin and outline must stay outside them.
constexpr uint32_t kKeyBody = 0xFFD040D0u;   // bright key purple
constexpr uint32_t kKeyShade = 0xFF902890u;  // shaded key purple
constexpr uint32_t kSkin = 0xFF80B0E0u;
constexpr uint32_t kOutline = 0xFF202020u;

void Fill(CVexorSurface& s, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t c) { s.FillRect({x, y, w, h}, c, 0); }

// The plain figure's sheet in the key range: a standing figure at (0, 0) and a
// fallen one at (24, 0), each 24 or 32 wide and 32 high.
bool DrawPlainSheet(CVexorSurface& s, zngl::IMemoryAllocator* allocator) {
    if (!s.Create(kPlainFigureWidth + 32, kPlainFigureHeight, allocator)) return false;
    // Standing: head, body, legs, outlined.
    Fill(s, 6, 9, 12, 17, kOutline);
    Fill(s, 7, 10, 10, 14, kKeyBody);
    Fill(s, 7, 24, 4, 7, kKeyShade);
    Fill(s, 13, 24, 4, 7, kKeyShade);
    Fill(s, 8, 1, 8, 8, kOutline);
    Fill(s, 9, 2, 6, 6, kSkin);
    // Fallen: lying along the ground.
    Fill(s, 26, 22, 24, 8, kOutline);
    Fill(s, 27, 23, 16, 6, kKeyBody);
    Fill(s, 43, 23, 6, 6, kSkin);
    return true;
}

// Gives every row a single frame that all directions share, so the plain figure looks the same
// whichever way it faces. Lists lie row by row, one entry per direction, each holding the first
// frame's index and the frame count.
void PlainTable(SoldierImageSet& set) {
    set.columns = CAnimeTable::kDirections;
    set.frames.clear();
    set.lists.clear();
    for (int32_t row = 0; row < kAnimationRowsUsed; ++row) {
        AnimationFrame f;
        f.endTime = row == kAnimFall ? 600 : 400;
        if (row == kAnimFall) {
            f.sx = kPlainFigureWidth, f.sw = 32;
            f.ox = 16, f.oy = 28;
        } else {
            f.sw = kPlainFigureWidth;
            // The hot spot lies midway across the figure and on the bottom row of its legs, so the
            // feet stand on the soldier's place.
            f.ox = kPlainFigureWidth / 2, f.oy = kPlainFigureHeight - 2;
        }
        f.sh = kPlainFigureHeight;
        set.frames.push_back(f);
    }
    for (int32_t row = 0; row < kAnimationRowsUsed; ++row)
        for (int32_t d = 0; d < set.columns; ++d) set.lists.push_back({row, 1});
}

void TableFrom(const CAnimeTable& anime, SoldierImageSet& set) {
    set.columns = CAnimeTable::kDirections;
    set.frames.clear();
    set.lists.clear();
    const int rows = anime.RowCount();
    for (int row = 0; row < rows; ++row)
        for (int d = 0; d < set.columns; ++d) {
            const auto clip = anime.Clip(row, d);
            // Taken before the clip's frames are appended, so the current size is the index of its
            // first one. An empty clip still gets an entry with count 0; without it every later
            // row and direction would shift.
            set.lists.push_back({static_cast<int32_t>(set.frames.size()), static_cast<int32_t>(clip.size())});
            for (const AnimeFrame& a : clip)
                set.frames.push_back({static_cast<int32_t>(a.endMs), a.source.x, a.source.y, a.source.w, a.source.h,
                                      a.hotSpot.x, a.hotSpot.y});
        }
}

// A round shadow of w x h: a dark ellipse with a soft edge.
bool DrawRoundShadow(CVexorSurface& s, int32_t w, int32_t h, zngl::IMemoryAllocator* allocator) {
    if (!s.Create(w, h, allocator)) return false;
    const int64_t rx = std::max(1, w / 2), ry = std::max(1, h / 2);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Doubled coordinates keep the centre of an even-sized picture in whole numbers: for
            // width 16, columns 7 and 8 give -1 and 1.
            const int64_t dx = 2 * x + 1 - w, dy = 2 * y + 1 - h;
            // Distance from the centre in 1/256 of the radius, squared.
            const int64_t d = (dx * dx * 65536) / (4 * rx * rx) + (dy * dy * 65536) / (4 * ry * ry);
            // Pixels outside the ellipse are not written and keep what Create left there.
            if (d >= 65536) continue;
            // Alpha falls from about 160 at the centre to 65 just inside the rim. In a 16 x 8
            // shadow, pixel (8, 4) has d = 256 + 1024 = 1280 and so alpha 159.
            const uint32_t alpha = static_cast<uint32_t>(160 - d * 96 / 65536);
            *s.PixelAt(x, y) = (alpha << 24) | 0x101010u;
        }
    MarkSurfaceWritten(s);
    return true;
}

}  // namespace

// Finds for each frame the smallest rectangle holding its pixels of non-zero alpha. The results
// run parallel to the frames, so an entry is pushed even for a frame that reaches outside the
// surface; that one keeps its whole rectangle and no pixel of it is read.
void FindDrawnParts(SoldierImageSet& set) {
    set.drawn.clear();
    set.drawn.reserve(set.frames.size());
    const CVexorSurface& s = set.surface;
    for (const AnimationFrame& f : set.frames) {
        const VxRect whole{f.sx, f.sy, f.sw, f.sh};
        const bool inside = s.pixels && f.sw > 0 && f.sh > 0 && f.sx >= 0 && f.sy >= 0 &&
                            int64_t{f.sx} + f.sw <= s.width && int64_t{f.sy} + f.sh <= s.height;
        if (!inside) {
            set.drawn.push_back(whole);
            continue;
        }
        // The box starts inside out, so the first drawn pixel sets all four sides and a box still
        // inverted at the end means an empty frame. The standing plain figure ends as x 6, y 1, 12
        // wide and 30 high.
        int32_t x0 = f.sx + f.sw, y0 = f.sy + f.sh, x1 = f.sx - 1, y1 = f.sy - 1;
        for (int32_t y = f.sy; y < f.sy + f.sh; ++y) {
            const uint32_t* row = s.PixelAt(f.sx, y);
            for (int32_t x = 0; x < f.sw; ++x) {
                if ((row[x] >> 24) == 0) continue;
                x0 = std::min(x0, f.sx + x), x1 = std::max(x1, f.sx + x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
        set.drawn.push_back(x1 < x0 ? VxRect{f.sx, f.sy, 0, 0} : VxRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1});
    }
}

// Build takes this number apart again, so both must change together. A colour past the last counts
// as the last, but a bad kind or scheme or a negative colour gives -1, for which Set returns null.
int32_t SoldierImageSetIndex(int32_t imageKind, int32_t scheme, int32_t colour) {
    if (imageKind < 0 || imageKind >= kImageKinds || scheme < 0 || scheme >= kColourSchemes || colour < 0) return -1;
    return imageKind * kSetsPerKind + scheme * kSideColours + std::min(colour, kSideColours - 1);
}

std::array<uint8_t, 3> SideColour(int32_t scheme, int32_t colour) {
    scheme = std::clamp(scheme, 0, kColourSchemes - 1);
    colour = std::clamp(colour, 0, kSideColours - 1);
    return kSideColourTable[static_cast<std::size_t>(scheme)][static_cast<std::size_t>(colour)];
}

// Three fifths of the side, rounded up to a multiple of 4: 50 gives 30, then 32. Sides 0 and 1
// give 0, which is why LoadShadows enforces at least 4.
int32_t ScaledShadowSide(int32_t side) { return (side * 3 / 5 + 3) & ~3; }

// Only kinds in the mask become loaded; Set returns null for the others. A missing sheet is no
// failure, as that kind falls back to the plain one. Running out of memory is, and leaves the
// table empty.
bool SoldierImageTable::Load(ISoldierSheetSource* source, uint32_t kindMask, zngl::IMemoryAllocator* allocator) {
    Release();
    allocator_ = allocator;
    if (!DrawPlainSheet(plainSheet_, allocator)) return Release(), false;
    plainKeys_ = FindKeyPixels(plainSheet_);
    for (int32_t kind = 0; kind < kImageKinds; ++kind) {
        if (!(kindMask & (1u << kind))) continue;
        KindSheet& k = kinds_[static_cast<std::size_t>(kind)];
        const CVexorSurface* sheet = nullptr;
        const CAnimeTable* anime = nullptr;
        const bool found = source && source->Sheet(kind, sheet, anime) && sheet && sheet->pixels && anime &&
                           anime->RowCount() > 0;
        if (!found) {
            GetErrLog().Writef("battle figures: no sheet for image kind %d, plain figures drawn\n", kind);
            plainKinds_ |= 1u << kind;
        }
        k.loaded = true;
        // The source's sheet and table are kept by pointer and read again whenever a set is built,
        // so they must live until Release. A null table marks the kind as plain.
        k.sheet = found ? sheet : &plainSheet_;
        k.anime = found ? anime : nullptr;
    }
    // The plain figures for kinds and colours outside the table.
    for (int32_t scheme = 0; scheme < kColourSchemes; ++scheme)
        for (int32_t colour = 0; colour < kSideColours; ++colour) {
            auto set = std::make_unique<SoldierImageSet>();
            if (!set->surface.Create(plainSheet_.width, plainSheet_.height, allocator)) return Release(), false;
            RecolourKeyPixels(set->surface, plainSheet_, plainKeys_, SideColour(scheme, colour));
            PlainTable(*set);
            FindDrawnParts(*set);
            set->plain = true;
            plainSets_[static_cast<std::size_t>(scheme * kSideColours + colour)] = std::move(set);
        }
    return true;
}

std::unique_ptr<SoldierImageSet> SoldierImageTable::Build(int32_t index) const {
    const int32_t kind = index / kSetsPerKind, scheme = (index % kSetsPerKind) / kSideColours,
                  colour = index % kSideColours;
    KindSheet& k = kinds_[static_cast<std::size_t>(kind)];
    const bool plain = k.anime == nullptr;
    // This must stay a reference: the next line may fill k.keys on the kind's first build, and a
    // copy taken here would still be empty.
    const KeyPixels& keys = plain ? plainKeys_ : k.keys;
    if (!plain && k.keys.width == 0) k.keys = FindKeyPixels(*k.sheet);
    auto set = std::make_unique<SoldierImageSet>();
    // The surface starts with undefined pixels, so the recolouring below has to write every one of
    // them, not just the key pixels.
    if (!set->surface.Create(k.sheet->width, k.sheet->height, allocator_, CVexorSurface::Init::Uncleared)) {
        GetErrLog().Writef("battle figures: no memory for image set %d, plain figures drawn\n", index);
        return nullptr;
    }
    RecolourKeyPixels(set->surface, *k.sheet, keys, SideColour(scheme, colour));
    if (plain)
        PlainTable(*set);
    else
        TableFrom(*k.anime, *set);
    // The drawn parts are searched once per kind and shared by its other colours. This relies on
    // recolouring leaving alpha as it was.
    if (!k.drawnFound) {
        FindDrawnParts(*set);
        k.drawn = set->drawn;
        k.drawnFound = true;
    } else {
        set->drawn = k.drawn;
    }
    set->plain = plain;
    return set;
}

const SoldierImageSet* SoldierImageTable::PlainSet(int32_t scheme, int32_t colour) const {
    scheme = std::clamp(scheme, 0, kColourSchemes - 1);
    colour = std::clamp(colour, 0, kSideColours - 1);
    return plainSets_[static_cast<std::size_t>(scheme * kSideColours + colour)].get();
}

bool SoldierImageTable::LoadShadows(std::span<const CVexorSurface* const> pictures,
                                    zngl::IMemoryAllocator* allocator) {
    for (auto& s : shadows_) s.reset();
    // One missing or empty picture, or a wrong count, turns all shadows to round ones, so the two
    // styles never mix.
    bool complete = pictures.size() == static_cast<std::size_t>(kShadowImages);
    for (const CVexorSurface* p : pictures) complete = complete && p && p->pixels && p->width > 0 && p->height > 0;
    shadowsPlain_ = !complete;
    if (!complete) GetErrLog().Write("battle figures: the shadow pictures are missing, round shadows drawn\n");
    for (int i = 0; i < kShadowImages; ++i) {
        auto s = std::make_unique<CVexorSurface>();
        if (complete) {
            const CVexorSurface& p = *pictures[static_cast<std::size_t>(i)];
            const int32_t w = std::max(4, ScaledShadowSide(p.width)), h = std::max(4, ScaledShadowSide(p.height));
            if (!s->Create(w, h, allocator)) return Release(), false;
            // Nearest-pixel scaling: a picture 50 wide becomes 32, and column 31 reads source
            // column 48. As c is below w, the source column stays inside the picture.
            for (int32_t r = 0; r < h; ++r)
                for (int32_t c = 0; c < w; ++c)
                    *s->PixelAt(c, r) = *p.PixelAt(static_cast<int32_t>(int64_t{c} * p.width / w),
                                                   static_cast<int32_t>(int64_t{r} * p.height / h));
            MarkSurfaceWritten(*s);
        } else {
            // Larger shadows for the larger kinds: 16 x 8 up to 32 x 12.
            if (!DrawRoundShadow(*s, 16 + 4 * i, 8 + i, allocator)) return Release(), false;
        }
        shadows_[static_cast<std::size_t>(i)] = std::move(s);
    }
    return true;
}

void SoldierImageTable::Release() {
    for (auto& s : sets_) s.reset();
    for (auto& s : plainSets_) s.reset();
    // The kinds may point at plainSheet_, so they are cleared before it is destroyed.
    for (KindSheet& k : kinds_) k = KindSheet{};
    plainSheet_.Destroy();
    plainKeys_ = KeyPixels{};
    for (auto& s : shadows_) s.reset();
    plainKinds_ = 0;
}

// Although const, this builds and stores a missing set on the first request, so that call costs a
// full recolouring. If the build fails the slot stays empty: null is returned and the next call
// tries again.
const SoldierImageSet* SoldierImageTable::Set(int32_t index) const {
    if (index < 0 || index >= kSoldierImageSets) return nullptr;
    auto& set = sets_[static_cast<std::size_t>(index)];
    if (!set && kinds_[static_cast<std::size_t>(index / kSetsPerKind)].loaded) set = Build(index);
    return set.get();
}

// Counts the sets built on request so far; the fallback sets made by Load are not included.
int32_t SoldierImageTable::BuiltSets() const {
    int32_t n = 0;
    for (const auto& s : sets_) n += s ? 1 : 0;
    return n;
}

CVexorSurface* SoldierImageTable::Shadow(int32_t index) const {
    if (index < 0 || index >= kShadowImages) return nullptr;
    return shadows_[static_cast<std::size_t>(index)].get();
}

}  // namespace battle::screen
