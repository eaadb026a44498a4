// The soldiers' figures on the battle map: what each soldier looks like in a
// frame (its image set, animation, interpolated place, fade and tint) and the
// sprites that draw its one or three figures with their shadows. The logic
// half of a soldier (CUnitSoldier) is only read: everything here is the
// screen's own state, so a battle runs the same with or without it. Keys of
// the looks' random draws are the wall clock (platform::NowMs), never the
// battle's random state.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "battle/units/UnitSoldier.h"
#include "frame/Geometry.h"
#include "graphics/sprite/Sprite.h"

class CVexorSpriteScreen;

namespace battle {
class CUnitFormation;
struct BattleState;
}  // namespace battle

namespace battle::screen {

class SoldierImageTable;
struct SoldierImageSet;

// Where a battlefield position is drawn: the screen point and depth value of a
// position on a height layer (layer 3: the ground cell's own), and the height
// layer of the ground cell under a position. The battle screen answers it
// from the map view and its scroll; tests from a plain plan.
class IFigureProjection {
public:
    virtual ~IFigureProjection() = default;
    virtual VxPoint Place(int32_t layer, Vec2 position, int32_t& depth) const = 0;
    virtual int32_t LayerAt(Vec2 position) const = 0;
    // What Place and LayerAt depend on besides their arguments (a scroll, a zoom), as
    // words that differ whenever an answer could; false when it cannot be told, and the
    // figures then place themselves afresh every frame.
    struct Key {
        int64_t a = 0, b = 0, c = 0;
        bool operator==(const Key&) const = default;
    };
    virtual bool PlacementKey(Key& key) const {
        (void)key;
        return false;
    }
};

// One missile or blow a hit moment launches: its kind, from a figure's
// display point to a point (unit coordinates), whether it sounds, and the
// side colour of the soldier's unit.
struct StrikeLaunch {
    int32_t kind = -1;
    Vec2 from{}, to{};
    bool sound = false;
    int32_t colour = 0;
};

// What the figures' looks start when an attack animation reaches its hit
// moment, and the dust of riders and runners: the projectiles and effects of
// the screen's later part. The default does nothing.
class IFigureCues {
public:
    virtual ~IFigureCues() = default;
    // strikeKind: the missile or blow kind of the soldier's hit moment.
    virtual void Strike(const CUnitSoldier& soldier, int32_t strikeKind) { (void)soldier, (void)strikeKind; }
    // Each launch of the hit moment; unitSound: the unit plays battle sound 162 with it.
    virtual void Launch(const CUnitSoldier& soldier, const StrikeLaunch& launch, bool unitSound) {
        (void)soldier, (void)launch, (void)unitSound;
    }
    // effect 8, 12 or 13 at the soldier, drawn next to depth.
    virtual void Dust(const CUnitSoldier& soldier, int32_t effect, int32_t depth) {
        (void)soldier, (void)effect, (void)depth;
    }
};

// What one frame gives every soldier's look.
struct FigureFrame {
    const BattleState* scene = nullptr;  // frame delta, sub-tick fraction, paused, quick
    bool timeRuns = false;               // battle time runs this frame
    uint32_t nowMs = 0;                  // the wall clock (keys of the looks' draws)
    int32_t arcHeight = 0;               // the shared arc value of the selected pulse (0..112)
    int32_t flashLevel = 0;              // 255 x pulse^2 / maximum^2 of the unit's focus window
    uint8_t unitAlpha = 255;             // the unit's own (marker) alpha
    const uint8_t* unitAlphas = nullptr;  // per slot 0-31 the units' own alphas (null: unitAlpha for all)
    int32_t colourScheme = 0;
    const IFigureProjection* projection = nullptr;
    // The projection's placement key for this frame when the caller asked it once for all the
    // looks it updates (null: each look asks the projection).
    const IFigureProjection::Key* placement = nullptr;
    const SoldierImageTable* images = nullptr;
    IFigureCues* cues = nullptr;
};

// Body and shadow priorities on the battle map's sprite screen.
inline constexpr int32_t kFigureBodyPriority = 512;
inline constexpr int32_t kFigureShadowPriority = 256;

// The strike kind of a hit moment (-1: none), from the soldier's image kind,
// animation, whether its unit shoots and whether the hit is a blow of kinds
// 0-3 for which the soldier needs a cause (a target, the unit under the
// pointer or a target highlight): hasCause, and whether a ram's unit's order
// targets an object (objectTarget), and whether the unit's troop kind is 3.
int32_t ChooseStrikeKind(int32_t imageKind, int32_t animation, bool shoots, bool objectTarget, bool troopKind3,
                         bool hasCause);
// The launches of a strike kind for a soldier whose figures stand at
// figureDisplay: toward the soldier's target when it shoots and has one, else
// its unit's order target (none: nothing). Kinds 0, 1, 11 and 12: the first two
// figures each by the target's offset from the origin (the soldier for a
// soldier target, else its unit); kinds 2, 3 and 5: every figure by that
// offset shortened to 70 battlefield units, the first with sound (a zero
// offset launches nothing); kind 6: one from the soldier to the target itself
// (with the unit's sound 162); kind 7: one by the offset when the soldier
// always strikes or a draw keyed by the wall clock over the unit's neighbours
// gives 0. unitSound tells about sound 162.
std::vector<StrikeLaunch> StrikeLaunches(const CUnitSoldier& soldier, std::span<const Vec2> figureDisplay,
                                         int32_t strikeKind, uint32_t nowMs, int32_t colour, bool& unitSound);
// The hit moment of an animation of the given duration for an image kind.
int32_t HitMoment(int32_t imageKind, int32_t duration);
// The depth bias PlaceFigure takes off a figure's depth value.
int32_t FigureDepthBias(int32_t imageKind, uint32_t displayFlags, uint32_t unitFlags, uint32_t soldierState);

// The look of one soldier.
class SoldierFigures {
public:
    SoldierFigures() = default;
    SoldierFigures(const SoldierFigures&) = delete;
    SoldierFigures& operator=(const SoldierFigures&) = delete;
    ~SoldierFigures() { Detach(); }

    // The sprites of the soldier's figures on the screen (alpha 255, neutral
    // colour, body on frame 0 of the stand animation, shadow on the shadow
    // picture); false without a screen.
    bool Attach(const CUnitSoldier& soldier, CVexorSpriteScreen* screen, const FigureFrame& frame,
                int32_t shadowIndex);
    void Detach();
    // The image set of the soldier's image kind in the frame's scheme and its
    // unit's side colour (nothing in a quick battle).
    void SelectImageSet(const CUnitSoldier& soldier, const FigureFrame& frame);
    // Per frame, in this order: Interpolate, UpdateVisual (which animates and
    // places the figures while shown).
    void Interpolate(const CUnitSoldier& soldier, const FigureFrame& frame);
    void UpdateVisual(const CUnitSoldier& soldier, const FigureFrame& frame);
    // A settled look: a soldier standing shown, its fades and tint at rest, whose frame
    // found the same pictures as the one before; or one not shown at all, its fades at rest. NoteSettled (after UpdateVisual)
    // records what such a look was made from; KeepSettled answers true, having moved the
    // animation clock as UpdateVisual would, when the frame would change nothing else of
    // it (the same soldier, unit, frame values and placement, and the same pictures at the
    // new time), so Interpolate and UpdateVisual may be left out; false changes nothing.
    bool KeepSettled(const CUnitSoldier& soldier, const FigureFrame& frame);
    void NoteSettled(const CUnitSoldier& soldier, const FigureFrame& frame);
    bool IsSettled() const { return settled_.valid; }
    // The tint level the figures move toward.
    static int32_t TintLevel(uint32_t unitFlags, uint32_t displayFlags, const FigureFrame& frame);
    void UpdateAnimation(const CUnitSoldier& soldier, const FigureFrame& frame);
    // The animation the soldier asks for now (-1: keep), and taking it.
    int32_t ChooseAnimation(const CUnitSoldier& soldier, const FigureFrame& frame, bool& loopOut) const;
    void ApplyAnimation(int32_t requested, bool requestedLoop, bool timeRuns);
    // drawnPart: the part of the frame's source rectangle that holds pixels (null: all of
    // it); the body sprite draws only that part, the soldier's screen rectangle is the whole frame's.
    // A figure at the same place and layer as at its last placement, under the same
    // projection and placement key, takes the point and depth found then.
    void PlaceFigure(const CUnitSoldier& soldier, int32_t figure, const FigureFrame& frame,
                     const AnimationFrame& shown, const VxRect* drawnPart = nullptr);
    // Tests against the figures' screen rectangle; a fallen soldier or one of a
    // unit out of the battle never hits.
    bool ContainsPoint(const CUnitSoldier& soldier, VxPoint p) const;
    bool OverlapsRect(const CUnitSoldier& soldier, const VxRect& r) const;
    // Every figure's alpha to 0 (hidden).
    void HideFigures();
    // Every sprite back to its start (priorities, alpha 255, neutral colour).
    void ResetFigureSprites();

    // --- the look's state -----------------------------------------------------------
    const SoldierImageSet* imageSet = nullptr;
    int32_t imageSetIndex = -1;
    int32_t animation = kAnimStand;
    bool loop = true;
    int32_t timer = 0;
    bool finished = false;
    bool hitFired = false;
    int32_t previousAlpha = 0, targetAlpha = 0, shownAlpha = 0;
    std::array<int32_t, 3> tint{64, 64, 64};
    Vec2 display{};
    std::array<Vec2, 3> figureDisplay{};
    std::array<int32_t, 3> depth{};
    std::array<VxPoint, 3> screenPoint{};
    int32_t layer = 0;
    VxRect screenRect{};
    Vec2 lastPosition{};
    bool seen = false;
    // Per figure the index of the frame it shows in its set's table (-1: none).
    std::array<int32_t, 3> shownFrame{-1, -1, -1};
    std::array<CVexorSprite, 3> body;
    std::array<CVexorSprite, 3> shadow;
    int32_t figures = 0;

private:
    // Per figure what its last placement asked of the projection and was answered (no
    // projection: none known).
    struct Placed {
        const IFigureProjection* projection = nullptr;
        IFigureProjection::Key key{};
        int32_t layer = 0;
        Vec2 position{};
        VxPoint point{};
        int32_t depth = 0;
    };
    std::array<Placed, 3> placed_{};
    // What the last settled look was made from.
    struct Settled {
        bool valid = false;
        bool shown = false;  // standing shown, else not shown at all
        bool timeRuns = false;
        Vec2 position{}, previous{};
        std::array<Vec2, 3> figurePrevious{}, figureCurrent{};
        std::array<int32_t, 3> direction{}, phase{};
        uint32_t state = 0, unitFlags = 0, displayFlags = 0;
        int32_t tickFraction = 0, unitAlpha = 0, imageKind = 0, level = 0;
        // The stand's animation row, its clip's duration for the first figure's direction and
        // its hit moment: what the set, the image kind and that direction give.
        int32_t row = 0, duration = 0, hit = 0;
        // The animation clock's place in the stand's cycle (timer mod duration) when the clock
        // shows cycleTimer (-1: none kept).
        int64_t cycleTimer = -1, cyclePlace = 0;
        IFigureProjection::Key placement{};
        const SoldierImageSet* set = nullptr;
        const IBtlFocusableObj* target = nullptr;
        // Per figure the last animation time (timer + phase) known to show the frame it
        // shows: later times up to it need no look-up (-1: none known).
        std::array<int64_t, 3> holdsUntil{-1, -1, -1};
    };
    Settled settled_;
};

// The looks of one unit's soldiers, by the soldier's index in its unit.
class UnitFigures {
public:
    // One look per soldier of the unit, attached to the screen.
    bool Attach(const CUnitFormation& unit, CVexorSpriteScreen* screen, const FigureFrame& frame);
    void Detach();
    // Every soldier re-selects its image set.
    void RefreshFigureImages(const CUnitFormation& unit, const FigureFrame& frame);
    // Every active soldier updates its look; reserve soldiers are hidden.
    void Update(const CUnitFormation& unit, const FigureFrame& frame);
    void HideFigures();
    // The first active soldier whose figures contain the point: its screen y, else -1.
    int32_t HitTestPoint(const CUnitFormation& unit, VxPoint p) const;
    bool OverlapsRect(const CUnitFormation& unit, const VxRect& r) const;
    // The leader figure's screen point where it is drawn now (from its
    // interpolated place, projected afresh); false without a leader or projection.
    bool LeaderScreenPoint(const CUnitFormation& unit, const FigureFrame& frame, VxPoint& out) const;
    SoldierFigures* Of(const CUnitFormation& unit, const CUnitSoldier* soldier);
    const SoldierFigures* Of(const CUnitFormation& unit, const CUnitSoldier* soldier) const;
    std::size_t Count() const { return looks_.size(); }

private:
    std::vector<std::unique_ptr<SoldierFigures>> looks_;
    std::vector<uint8_t> active_;  // scratch of Update: which looks are of active soldiers
};

}  // namespace battle::screen
