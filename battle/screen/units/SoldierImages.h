// The soldiers' pictures for one battle: per image kind a sheet recoloured
// into the two colour schemes x four side colours, with the kind's animation
// table, and the five shadows under the figures. A kind whose sheet is
// missing gets plain figures in the same colours, missing shadows round
// ones; each is logged once. Only the kinds a battle uses are taken, and each
// of their sets is recoloured when it is first asked for (a battle shows one
// scheme, and not every kind in every colour).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "battle/units/UnitSoldier.h"
#include "frame/Geometry.h"
#include "graphics/Surface.h"
#include "graphics/surface/KeyRecolour.h"

class CAnimeTable;

namespace battle::screen {

inline constexpr int kColourSchemes = 2;
inline constexpr int kSideColours = 4;
// Image sets per kind: scheme x 4 + colour; the table has 8 per kind.
inline constexpr int kSetsPerKind = 8;
inline constexpr int kSoldierImageSets = kImageKinds * kSetsPerKind;
inline constexpr int kShadowImages = 5;

// The image set of a kind in a scheme and side colour (colour above 3 takes
// 3); -1 for a kind or scheme outside the table or a negative colour.
int32_t SoldierImageSetIndex(int32_t imageKind, int32_t scheme, int32_t colour);
// The side colour (blue, green, red) a sheet's key range is painted in.
std::array<uint8_t, 3> SideColour(int32_t scheme, int32_t colour);

// Where the sheets come from: per image kind the sheet (its key range holds
// the side colour) and its animation rows (rows the animation rows 0-7,
// columns the 12 directions). False when the kind has none.
class ISoldierSheetSource {
public:
    virtual ~ISoldierSheetSource() = default;
    virtual bool Sheet(int32_t imageKind, const CVexorSurface*& sheet, const CAnimeTable*& anime) = 0;
};

// One image set: its surface and animation table.
struct SoldierImageSet {
    CVexorSurface surface;
    std::vector<std::array<int32_t, 2>> lists;
    std::vector<AnimationFrame> frames;
    // Per frame the part of its source rectangle that holds a pixel not wholly
    // transparent (empty: none), in surface coordinates. A figure draws only
    // that part: the rest would blend nothing. Left empty, every frame is drawn whole.
    std::vector<VxRect> drawn;
    int32_t columns = 0;
    bool plain = false;  // a stand-in figure
    AnimationTable Table() const { return {columns, lists, frames}; }
};

// Fills set.drawn from the set's surface and frames (a frame reaching outside
// the surface keeps its whole rectangle).
void FindDrawnParts(SoldierImageSet& set);

// Size of a plain stand-in figure and where it stands on its point.
inline constexpr int32_t kPlainFigureWidth = 24, kPlainFigureHeight = 32;

class SoldierImageTable {
public:
    // Takes the 8 sets of every kind whose bit is in kindMask (bit k: kind k)
    // from the source (null: every kind plain); the source's sheets must stay
    // while the table holds them. Earlier sets are dropped first. False only
    // when memory runs out (the table is then empty).
    bool Load(ISoldierSheetSource* source, uint32_t kindMask, zngl::IMemoryAllocator* allocator);
    // The shadows from the five pictures under the figures, each scaled to 3/5
    // (sides rounded up to a multiple of 4) by nearest sampling; a missing
    // picture, or not exactly five, gives round shadows. False only without memory.
    bool LoadShadows(std::span<const CVexorSurface* const> pictures, zngl::IMemoryAllocator* allocator);
    void Release();

    // Null outside the table, for a kind that was not taken, or without memory;
    // a set is recoloured the first time it is asked for.
    const SoldierImageSet* Set(int32_t index) const;
    // How many sets have been recoloured so far.
    int32_t BuiltSets() const;
    // The plain figure of a scheme and side colour (both clamped), built with
    // every Load: what a figure of a kind or colour outside the table shows.
    const SoldierImageSet* PlainSet(int32_t scheme, int32_t colour) const;
    // Null outside 0-4 or before LoadShadows.
    CVexorSurface* Shadow(int32_t index) const;
    bool ShadowsPlain() const { return shadowsPlain_; }
    // The kinds built plain (bit per kind), for tests and logs.
    uint32_t PlainKinds() const { return plainKinds_; }

private:
    struct KindSheet {
        bool loaded = false;
        const CVexorSurface* sheet = nullptr;
        const CAnimeTable* anime = nullptr;  // null: the plain figure
        KeyPixels keys;                      // found with the kind's first set
        // The frames' drawn parts, found with the kind's first set: a recolouring keeps every
        // pixel's alpha, so the kind's other sets have the same parts.
        std::vector<VxRect> drawn;
        bool drawnFound = false;
    };
    std::unique_ptr<SoldierImageSet> Build(int32_t index) const;
    // Sets and key pixels are made when first asked for (a cache behind a const look-up).
    mutable std::array<std::unique_ptr<SoldierImageSet>, kSoldierImageSets> sets_{};
    mutable std::array<KindSheet, kImageKinds> kinds_{};
    CVexorSurface plainSheet_;
    KeyPixels plainKeys_;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    std::array<std::unique_ptr<SoldierImageSet>, kColourSchemes * kSideColours> plainSets_{};
    std::array<std::unique_ptr<CVexorSurface>, kShadowImages> shadows_{};
    bool shadowsPlain_ = false;
    uint32_t plainKinds_ = 0;
};

// The side of a shadow picture after its 3/5 scaling: 3/5 of it plus 3,
// rounded down to a multiple of 4.
int32_t ScaledShadowSide(int32_t side);

}  // namespace battle::screen
