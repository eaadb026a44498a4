// A battle unit's focus window: the small window that follows its unit on the
// battle map with the leader's face, the troop icon on its banner, the troops
// (or a lone leader's morale), the marks of a tactic candidate and a target,
// and a dotted leash down to the leader figure. Everything here is the
// screen's: the unit is only read.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "battle/core/BattleMath.h"
#include "battle/screen/units/PulseCounter.h"
#include "frame/Geometry.h"
#include "graphics/Surface.h"
#include "graphics/sprite/Sprite.h"
#include "ui/widgets/controls/DigitStrip.h"

class CVexorSpriteScreen;

namespace battle {
class CUnitFormation;
class UnitManager;
struct BattleState;
}  // namespace battle

namespace battle::screen {

// Image ids of the window's pictures.
enum LabelImage : int32_t {
    kLabelFrameImage = 2970,     // + image group 0-3
    kLabelTargetImage = 2905,
    kLabelFaceFrameImage = 2913,
    kLabelMoraleImage = 2915,
    kLabelTacticImage = 2974,
    kLabelEmblemBImage = 3840,   // 3840, 3842, 3841, 3843 by image group
    kLabelEmblemAImage = 3844,   // 3844, 3846, 3845, 3847 by image group
    kTroopIconSheetLarge = 3855,
    kLabelBannerImage = 3861,
};

// The picture of an image id and its rectangle on its surface. The battle's
// image sets answer through GetImageSurface; a missing picture gets a plain
// stand-in of its usual size (logged once per id).
CVexorSurface* LabelPicture(int32_t imageId, VxRect& rect);
// Forgets the stand-ins (after a battle).
void ReleaseLabelPictureStandIns();

// The source rectangle of a troop class's icon on the large icon sheet, for
// an image group's row kind.
using TroopIconCellFn = VxRect (*)(bool large, int32_t rowKind, int32_t troopClass);

// The direction of a window from its unit (length 32,768) as a pixel offset.
VxPoint DirectionToWindowOffset(Vec2 facing);

// What one frame gives every window.
struct LabelFrame {
    int32_t frameDelta = 0;
    int32_t screenWidth = 0;
    VxPoint viewOrigin{};          // the battle view's origin
    int32_t displayOption = 1;     // the battle view's display option word (0: anchors 20 px higher)
    bool secondDisplayMode = false;
    bool paused = false;
    bool tickFrame = false;
    int32_t troopIconSwitch = 0;
    bool fortStanding = false;     // the AI's map picture has a standing fort
    // The four global pulse counters (null: level 0).
    const std::array<PulseCounter, 4>* pulses = nullptr;
};

// Per unit and frame: the unit's marker alpha, the leader figure's screen
// point and whether a selected unit has this one as its destination.
struct LabelUnitLook {
    uint8_t markerAlpha = 0;
    VxPoint leaderPoint{};
    bool targeted = false;
};

// A rectangle of a bar or information window the windows keep clear of.
struct LabelObstacle {
    VxRect rect{};
};

class UnitLabelWindow {
public:
    static constexpr int32_t kWidth = 106, kHeight = 40;
    static constexpr int kLeashDots = 96;
    static constexpr int kRing = 16;

    UnitLabelWindow() = default;
    ~UnitLabelWindow() { Release(); }
    UnitLabelWindow(const UnitLabelWindow&) = delete;
    UnitLabelWindow& operator=(const UnitLabelWindow&) = delete;

    // Builds the window for the unit on the screen: false without a screen or
    // when a sprite cannot join it (pictures that are missing get stand-ins).
    // imageGroup: the unit's image group 0-3.
    bool Create(const CUnitFormation& unit, int32_t imageGroup, CVexorSpriteScreen* screen,
                zngl::IMemoryAllocator* allocator, TroopIconCellFn troopIconCell);
    // Every sprite out of its screen, in reverse order of creation.
    void Release();
    bool IsCreated() const { return created_; }

    bool IsVisible(int32_t screenWidth) const;
    bool ContainsPoint(VxPoint p, int32_t screenWidth) const;
    bool OverlapsRect(const VxRect& r, int32_t screenWidth) const;
    void ResetAnchor(VxPoint p, const LabelFrame& frame);
    void AnchorToward(Vec2 vector, VxPoint p);
    void Anchor(VxPoint p) { AnchorToward(facing, p); }
    void Snap(VxPoint p, const LabelFrame& frame);
    void Move(VxPoint scrollDelta, int32_t percentage, const CUnitFormation& unit, const LabelUnitLook& look,
              const LabelFrame& frame);
    // Moves the anchor off the first overlapping window of the list (other
    // than this one) or, without one, off the first overlapping obstacle:
    // true when it moved.
    bool Separate(std::span<UnitLabelWindow* const> windows, std::span<const LabelObstacle> obstacles);
    // Whether another window alone makes Separate move this one, and the anchor y
    // it then takes.
    bool PushedBy(const UnitLabelWindow& other, int32_t& y) const;
    // The same two with the window's own offset y worked out by the caller.
    bool PushedBy(const UnitLabelWindow& other, int32_t offsetY, int32_t& y) const;
    bool Separate(std::span<UnitLabelWindow* const> windows, std::span<const LabelObstacle> obstacles,
                  int32_t offsetY);
    void Draw(const CUnitFormation& unit, const LabelUnitLook& look, const LabelFrame& frame);
    void SetMode(int32_t value, const CUnitFormation& unit, const LabelUnitLook& look, const LabelFrame& frame);
    // Starts one rise and fall of the window pulse.
    void Raise() { pulse.value = static_cast<int16_t>(std::max<int32_t>(pulse.value, 1)); }
    void StepSupportIndicator(bool supported);
    void RefreshTroopIcons(const CUnitFormation& unit);

    // --- state ------------------------------------------------------------------------
    int32_t shown = 1;
    std::array<VxPoint, kRing> ring{};
    int32_t ringCursor = 0;
    int32_t layerKey = 0;
    Vec2 facing{};
    VxPoint anchor{}, current{};
    int32_t width = kWidth, height = kHeight;
    uint8_t lastMarkerAlpha = 0;
    PulseCounter pulse{0, 100, 1};
    int32_t indicatorState = 0, indicatorFrames = 0;
    int32_t toggle = 0;
    int32_t flashCounter = -1;
    int32_t imageGroup = 0;
    // What the last draw showed: troops or morale (0 when the strip shows 0),
    // the troops' tint, the face state and the leash's dots.
    int64_t troopsShown = 0, moraleShown = 0;
    uint32_t troopsTint = kNeutralColour;
    int32_t faceState = 0;
    int32_t leashDotsShown = 0;
    bool visible = false;

    CVexorSprite frame, highlight, face, troopIcon, banner, flash, targetMark, tacticMark, moraleIcon;
    CVexorSprite emblemA, emblemB;
    std::array<CVexorSprite, kLeashDots> leash;
    CDigitStrip troopDigits, moraleDigits;

private:
    void SetShownAll(bool v, const CUnitFormation& unit, const LabelFrame& frame);
    void RecordCentre(const LabelFrame& frame);
    bool created_ = false;
    std::array<CVexorSurface, 3> faceStates_;
    std::array<CVexorSurface, 2> troopIcons_;
    std::array<CVexorSurface, 2> banners_;
    CVexorSurface targetSurface_;
    TroopIconCellFn troopIconCell_ = nullptr;
};

// The separation of a frame: from the head of the list the first window that
// Separate moves is moved, and the scan starts again from the head, until a
// scan moves nothing or `limit` moves were made; answers the moves. The
// quick form (literal false) gives the same moves: up to 32 windows it keeps
// who pushes whom and updates only the pairs of the window that moved; longer
// lists rescan, knowing that a window before the one that just moved, found
// not to move before, can only move now because of it.
int32_t SeparateWindows(std::span<UnitLabelWindow* const> list, std::span<const LabelObstacle> obstacles,
                        int32_t limit, bool literal = false);

// The state code of a unit's order for its order icon and the icon's image
// (-1: none): headquarters and fort targets 2863 (2867 for a side the player
// does not command), gates 2864 (2868), other targets 2874; without a target a
// lone leader 6 / 2871, order state 6 5 / 2865, moved 1 / 2869, order state
// 20 4 / 3822; a unit fighting in melee in order state 1 7 / 2866. Nothing
// for a unit the player cannot see.
struct OrderStateIcon {
    int32_t code = 0;
    int32_t image = -1;
};
OrderStateIcon GetOrderStateIcon(const CUnitFormation& unit, const UnitManager& units, const BattleState& scene);
// Puts the icon on a sprite (hidden without one); the code is returned.
int32_t SetOrderStateIcon(CVexorSprite& sprite, const CUnitFormation& unit, const UnitManager& units,
                          const BattleState& scene);

}  // namespace battle::screen
