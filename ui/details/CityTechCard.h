// What a city technology card shows, apart from its sprites: the pictures and text style
// of its look (usable, not usable, blocked by a secret plan), the technology's icon, and
// for each facility requirement the digits of the held and needed levels, the width of the
// level bar and, when the city cannot reach the needed levels even with every free slot
// built, the red reach bar.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/view/View.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CCity;
class CCityTech;
class CCityTechEntity;
class CGameData;

inline constexpr int32_t kTechCardNoImage = -1;
inline constexpr uint32_t kTechCardReachTint = 0x40601818u;
inline constexpr int32_t kTechCardRows = 3;

// The look of a mode (0 usable, 1 not usable, 2 blocked); every image is none and the icon
// offset -1 for another mode.
struct TechCardLook {
    int32_t background = kTechCardNoImage;
    int32_t nameStyle = 0;
    int32_t iconOffset = -1;
    int32_t kindIconBase = kTechCardNoImage;
    int32_t digitBase = kTechCardNoImage;  // digits 0-9 at base + digit, the separator at base + 10
    int32_t bar = kTechCardNoImage;
};
TechCardLook TechCardLookOf(int32_t mode);

// The technology's icon base from its category byte and its first byte; none when neither
// names one.
int32_t TechCardIconBase(int32_t category, int32_t firstByte);
// The icon itself for the mode: none without a base or for a mode outside 0-2 (whose offset
// would show a neighbour's icon).
int32_t TechCardIcon(int32_t category, int32_t firstByte, int32_t mode);

// A two-place number: the tens digit (-1 when there is none) and the units digit; values
// above 99 show 99, below 0 show 0.
struct TechCardDigits {
    int32_t tens = -1;
    int32_t units = 0;
};
TechCardDigits TechCardDigitsOf(int32_t value);

// One requirement row.
struct TechCardRow {
    bool shown = false;         // the kind is a facility kind (0-7)
    int32_t kindIcon = kTechCardNoImage;
    TechCardDigits held, needed;
    bool unreachable = false;   // the reach points fall short: red held digits and the reach bar
    int32_t levelBarWidth = 0;
    int32_t reachBarWidth = 0;  // 0 unless unreachable
};
// `reachPoints` is 5 x (the city's facilities of the kind, finished or not, + its untyped
// slots); `barWidth` the bar image's width. A requirement of 0 levels shows full bars.
TechCardRow TechCardRowOf(int32_t mode, int32_t kind, int32_t needed, int32_t held, int32_t reachPoints,
                          int32_t barWidth);
// The kind icon's offset for facility kinds 0-7 (-1 for another kind).
int32_t TechCardKindOffset(int32_t kind);

// ---- the card view ----
inline constexpr VxPoint kTechCardSize{204, 124};
inline constexpr int32_t kTechCardSlots = 25;

// What a card is made with (kept and made again by SetEntity).
struct TechCardRecord {
    int32_t priority = 0;
    int32_t id = 0;
    zngl::IMemoryAllocator* allocator = nullptr;
    CView* parent = nullptr;
    VxPoint at{};        // the card's place in its parent
    int32_t entity = -1;  // the city technology entity (city x 12 + slot), -1 none
    int32_t mode = -1;    // 0 usable, 1 not usable, 2 blocked by a secret plan
};

// CCityTechEntityView: one city technology entity of a city as a 204 x 124 card: the look's
// background, the technology's icon and name, and for each facility requirement of kind
// 0-7 the kind icon, the held and needed levels in digits with their separator, the level
// bar and, when the city cannot reach the needed levels even with every free slot built,
// the red held digits and reach bar. The card looks its pictures up in the sets its owner
// holds.
class CCityTechEntityView final : public CView {
public:
    // Sprite slots: 0 the icon, then for rows r = 0-2 the kind icon 1 + r, the held tens and
    // units 4 + r and 7 + r, the needed tens and units 10 + r and 13 + r, the separator
    // 16 + r, the level bar 19 + r and the reach bar 22 + r.
    enum Slot : int { kIcon = 0, kKind = 1, kHeldTens = 4, kHeldUnits = 7, kNeededTens = 10, kNeededUnits = 13,
                      kSeparator = 16, kLevelBar = 19, kReachBar = 22 };

    explicit CCityTechEntityView(CGameData& db) : db_(db) {}
    ~CCityTechEntityView() override;

    // Places the card under the record's parent at the record's place, shows the look's
    // background and builds the name and contents. A missing entity leaves the background
    // without a name; a missing technology or city the background and the name.
    bool Create(const TechCardRecord& record);
    // Frees the sprites and makes the card again for the entity in the mode.
    void SetEntity(int32_t entity, int32_t mode);
    // The entity's city technology id, -1 without an entity.
    int32_t GetTechId() const;
    // The background, every made slot and the name onto the target, the card standing at
    // (x + its place in the parent); nothing without a target.
    void DrawInto(CVexorSurface* target, int32_t x, int32_t y) const;
    void ReleaseSprites();
    void Show(bool on);
    void SetVisible(bool on) override { Show(on); }
    void Release() override;

    const TechCardRecord& Record() const { return record_; }
    const CImageSprite& SlotSprite(int slot) const { return slots_[static_cast<size_t>(slot)]; }
    bool SlotMade(int slot) const { return made_[static_cast<size_t>(slot)]; }
    const CFontSprite& Name() const { return name_; }
    const TechCardRow& Row(int r) const { return rows_[static_cast<size_t>(r)]; }

private:
    const CCityTechEntity* Entity() const;
    // Shows the image in the slot at `local` (in the card), cut to `width` when that is
    // smaller than the image, with the colour multiplier.
    void Place(int slot, int32_t image, VxPoint local, int32_t width, int32_t priority, uint32_t colour);
    void BuildContents();

    CGameData& db_;
    TechCardRecord record_{};
    std::array<CImageSprite, kTechCardSlots> slots_;
    std::array<VxPoint, kTechCardSlots> local_{};
    std::array<bool, kTechCardSlots> made_{};
    std::array<TechCardRow, kTechCardRows> rows_{};
    CFontSprite name_;
    bool created_ = false;
};
// ---- end of the card view ----
