// Battle flag banners: one flag per force on the battle screen, printed with the first
// character of the force's name so that it follows the cloth's folds, tinted in the
// force's colour, in two sizes (full and three quarters), animated by direction.
//
// The pictures come from resource 218 ("GT1G", eight surfaces: for picture kind k the
// flag picture 2k and its print map 2k + 1, then the tint mask 6 and the trim mask 7);
// the frames from the animation records 215-217 (one per picture kind, 12 direction
// rows x 1 column, anchored at the foot of the pole). A print-map pixel holds u in its
// low 16 bits and v in its high 16 bits (0-65535 across the masks and the name).
//
// This part knows colours and names only; the force records and the colour table are
// read by BuildBattleFlags in the strategy library (strategy/commands/BattleFlagForces.h).
#pragma once

#include <array>
#include <cstdint>

#include "graphics/sprite/AnimeTable.h"
#include "graphics/sprite/Sprite.h"

namespace zngl {
class IMemoryAllocator;
}
class CVexorSurface;

inline constexpr int32_t kBattleFlagPictures = 218;
inline constexpr int32_t kBattleFlagRecords = 215;  // .. 217, one per picture kind
inline constexpr int kMaxBattleFlags = 40;
inline constexpr int32_t kBattleFlagPriority = 512;
inline constexpr int32_t kFlagNameSide = 60;

struct BattleFlagDescription {
    uint32_t flagColour = 0xFFFFFFFFu;  // shade 0 of the force's colour (bytes A, R, G, B)
    uint32_t nameColour = 0xFF4B4B4Bu;  // shade 1
    int32_t pictureKind = 0;            // 0-2
    char name[3] = {};                  // the first character of the force's name
};

// The decoded pictures of resource 218 and the print samples taken from them, kept by a
// flag set from its first build until DestroyBattleFlags or ForgetBattleFlagArt.
struct BattleFlagArt;
// What a flag's rows not printed yet need (its colours, picture kind and name), and which
// pixel rows of each size are printed.
struct BattleFlagPrints;

struct BattleFlagSet {
    std::array<std::array<CVexorSurface*, kMaxBattleFlags>, 2> surfaces{};  // [size][flag]
    std::array<CVexorSprite, kMaxBattleFlags> sprites;
    std::array<std::array<CAnimeTable, 3>, 2> records;  // [size][picture kind]
    struct Flag {
        int32_t row = 0;
        uint32_t time = 0;
        VxPoint anchor{};
        bool held = false;
        int32_t pictureKind = 0;
    };
    std::array<Flag, kMaxBattleFlags> flags{};
    int32_t priority = kBattleFlagPriority;
    int count = 0;
    int size = -1;
    zngl::IMemoryAllocator* allocator = nullptr;
    BattleFlagArt* art = nullptr;  // owned
    BattleFlagPrints* prints = nullptr;  // owned
};

// A plane of 32-bit pixels (B, G, R, A bytes) to sample from.
struct FlagPlane {
    const uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    uint32_t At(uint32_t u, uint32_t v, int32_t w, int32_t h) const;
};

// One printed pixel: the trim (kind 0 clears the blue byte), else the tint, then the
// name blended over by its alpha. Samples are clamped to the last column and row.
uint32_t PrintFlagPixel(uint32_t picture, uint32_t mapPixel, const FlagPlane& tint, const FlagPlane& trim,
                        const FlagPlane& name, uint32_t flagColour, uint32_t nameColour, int32_t pictureKind);

// The direction's animation row: (direction + 6) mod 12; -1 for a direction outside 0-11.
int32_t BattleFlagRowForDirection(int32_t direction);
// The three-quarter clip of a full-size frame: edges and anchor scaled by 3/4, truncated.
AnimeFrame ThreeQuarterFrame(const AnimeFrame& full);

// Builds up to 40 flags (the rest are logged) of both sizes and shows the given size
// (0 full, 1 three quarters). Returns the flag count, or 0 when the pictures, the records
// or the sprite screen fail; nothing then stays allocated.
// A build prints only the frames each flag shows first (its current row in the shown
// size, with one pixel row around them); every other row of a size is printed when a
// flag first shows it (turning, switching size), with the same pixels an all-at-once print
// gives. The rest of a flag surface is not written until then, so the memory behind it is
// not touched either.
// Building again into the same set (same allocator) replaces its flags but keeps what
// the last build made: the decoded pictures (resource 218 is decoded once, until
// ForgetBattleFlagArt) and the flag surfaces whose sizes still fit, whose rows are printed
// again as they are shown; surfaces left over are freed.
int BuildBattleFlagsFrom(BattleFlagSet& set, int size, const BattleFlagDescription* flags, int count,
                         zngl::IMemoryAllocator* allocator);
void SwitchBattleFlagSize(BattleFlagSet& set, int size);
void SetBattleFlagRow(BattleFlagSet& set, int flag, int32_t direction);
void SetBattleFlagPosition(BattleFlagSet& set, int flag, int32_t x, int32_t y);
void AdvanceBattleFlag(BattleFlagSet& set, uint32_t step, int flag);
void SetBattleFlagAlpha(BattleFlagSet& set, int flag, uint8_t alpha);
void SetBattleFlagDepth(BattleFlagSet& set, int flag, uint32_t depth);
// A held flag does not advance.
void SetBattleFlagHeld(BattleFlagSet& set, int flag, bool held);
// The end of a battle: takes the flags off the screen (count 0, no size) but keeps their
// surfaces and the decoded pictures in the set, the pool the next battle's build takes
// them from (no fresh memory to touch, resource 218 not decoded again). A set kept by the
// battle presentation across battles holds about 28 MB of flag surfaces for the sample
// art between battles; DestroyBattleFlags gives them back.
void RetireBattleFlags(BattleFlagSet& set);
// Prints every row of both sizes that is not printed yet: each flag surface then holds the
// whole sheet, as it would after an all-at-once print.
void CompleteBattleFlags(BattleFlagSet& set);
// Frees the flags, their surfaces and the decoded pictures.
void DestroyBattleFlags(BattleFlagSet& set);
// Drops the decoded pictures only (the flags stay as built, every row printed first): the
// next build decodes resource 218 again. For a caller that changed the resources.
void ForgetBattleFlagArt(BattleFlagSet& set);
