/*
 * Draws the soldiers of a unit as one to three body sprites each, with shadows, and sends out the
 * strikes and dust their animations cause. UnitFigures holds one look per soldier slot and walks
 * the unit's soldier list each frame. A look first tries KeepSettled, which only moves the
 * animation clock; if that refuses, Interpolate, UpdateVisual and NoteSettled run in that order.
 * Both paths share the timer, finished and hitFired, so a change to the clock in UpdateAnimation
 * has to be matched in KeepSettled.
 */
#include "battle/screen/units/SoldierFigures.h"

#include <algorithm>
#include <bit>

#include "battle/core/BattleRandom.h"
#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/screen/units/SoldierImages.h"
#include "battle/units/UnitFormation.h"
#include "graphics/Surface.h"

namespace battle::screen {

namespace {

// A soldier whose position moved farther than this between two frames jumped
// to its unit (500 battlefield units) and fades in anew.
constexpr int32_t kJumpDistance = 512000;
// The unit's order state of a unit out of the battle's reach.
constexpr int32_t kOrderStateGone = 14;
// With this order state a fallen soldier is not given the fall; ChooseAnimation goes on to its
// later tests.
constexpr int32_t kOrderStateHome = 6;
// Ground whose dust is the second kind.
constexpr uint32_t kDustGround = 0x1000;

// Gives the end time of the clip's last frame, or 0 for a direction, row or frame range outside
// the table. Callers test for 0 before dividing by it. Lists lie row by row with one column per
// direction: with 8 columns, direction 3 of row 2 is list 19.
int32_t ClipDuration(const AnimationTable& t, int32_t direction, int32_t row) {
    if (direction < 0 || direction >= t.columns || row < 0) return 0;
    const std::size_t list = static_cast<std::size_t>(direction) + static_cast<std::size_t>(row) * t.columns;
    if (list >= t.lists.size()) return 0;
    const auto [first, count] = t.lists[list];
    if (count <= 0 || first < 0 || static_cast<std::size_t>(first) + count > t.frames.size()) return 0;
    return t.frames[static_cast<std::size_t>(first + count - 1)].endTime;
}

// The animation row of an animation for an image kind; a kind outside the
// table takes the animation's own row (the plain figure's rows).
int32_t RowFor(int32_t imageKind, int32_t animation) {
    const int32_t row = AnimationRow(imageKind, animation);
    return row >= 0 ? row : std::clamp(animation, 0, 7);
}

// Rounds down for a positive b, where plain division rounds toward 0. A time before the first hit
// moment needs this: -10 over 900 gives -1, not 0, so passing the hit shows as a step from -1 to
// 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// f runs from 0 (a) to 256 (exactly b). The difference is taken in 64 bits because two far apart
// 32-bit coordinates could overflow it.
Vec2 Lerp(Vec2 a, Vec2 b, int32_t f) {
    return {static_cast<int32_t>(a.x + (int64_t{b.x} - a.x) * f / 256),
            static_cast<int32_t>(a.y + (int64_t{b.y} - a.y) * f / 256)};
}

// Repeats the level in the three low bytes, so level 64 gives 0x40404040. The clamp keeps a level
// above 255 from spilling into the next byte.
uint32_t Grey(int32_t level) {
    const uint32_t l = static_cast<uint32_t>(std::clamp(level, 0, 255));
    return 0x40000000u | (l * 0x010101u);
}

// Shadows by image kind: engines the largest, single figures (riders and
// leaders) the middle one, groups of three the smallest.
int32_t ShadowOfKind(int32_t imageKind) {
    if (IsSiegeImageKind(imageKind)) return 4;
    return FiguresOfImageKind(imageKind) == 1 ? 2 : 0;
}

// One frame's step of a look's fades while the battle time runs.
void StepFades(uint32_t state, bool hidden, int32_t& previousAlpha, int32_t& targetAlpha, int32_t& shownAlpha) {
    // The old target becomes the start of the next blend. Dying is tested before fallen, so a
    // soldier with both flags loses 8 a step: from 255 it is clear after 32 steps, a merely fallen
    // one after 64.
    previousAlpha = targetAlpha;
    if (state & kSoldierDying)
        targetAlpha = std::max(0, targetAlpha - 8);
    else if (state & kSoldierFallen)
        targetAlpha = std::max(0, targetAlpha - 4);
    else
        targetAlpha = std::min(255, targetAlpha + 16);
    // A hidden soldier sinks to 96 and no lower, and one below 96 is lifted there at once. In the
    // other case the value climbs toward the target but is not lowered with it; UpdateVisual takes
    // the smaller of the two.
    if (hidden)
        shownAlpha = std::max(96, shownAlpha - 32);
    else if (shownAlpha < targetAlpha)
        shownAlpha = std::min(targetAlpha, shownAlpha + 32);
}

// The frame's placement key: the one the caller asked for all the looks, else the projection's.
bool FramePlacement(const FigureFrame& frame, IFigureProjection::Key& key) {
    // False means no key is known, and then neither a placement nor a settled look may be kept for
    // later frames.
    if (frame.placement) {
        key = *frame.placement;
        return true;
    }
    return frame.projection && frame.projection->PlacementKey(key);
}

}  // namespace

// The time within a clip at which its blow or shot goes off. For a duration of 900 that is 300,
// 360 or 600 by image kind.
int32_t HitMoment(int32_t imageKind, int32_t duration) {
    switch (imageKind) {
        case 0: case 1: case 6: case 12: case 14: return duration / 3;
        case 4: return 2 * duration / 5;
        default: return 2 * duration / 3;
    }
}

// Maps the playing animation and the image kind to a strike kind, with -1 for no strike. The cheer
// counts here because ChooseAnimation also plays it for engaged units.
int32_t ChooseStrikeKind(int32_t k, int32_t animation, bool shoots, bool objectTarget, bool troopKind3,
                         bool hasCause) {
    if (shoots) {
        if (animation == kAnimSpecial) {
            if (IsRangedImageKind(k) || IsSiegeImageKind(k)) return k == 7 ? 11 : 0;
            if (k == 4) return 6;
            if (k == 0 || k == 6 || k == 14) return 7;
            if (k == 12) return 0;
        } else if (animation == kAnimCheer) {
            if (IsRangedImageKind(k) || IsSiegeImageKind(k)) return k == 7 ? 12 : 1;
        }
        return -1;
    }
    if (animation == kAnimAttack) {
        // Kind 8 is reported through the Strike cue, but StrikeLaunches has no case for it and
        // returns an empty list.
        if (k == 3 && objectTarget) return 8;
        if ((k == 0 || k == 1) && !troopKind3 && hasCause) return 2;
    } else if (animation == kAnimCheer && k == 0) {
        return 3;
    }
    return -1;
}

// Builds one launch per striking figure. Except for kind 6, each figure aims at its own place plus
// a common vector, so the launches run parallel instead of meeting in one point.
std::vector<StrikeLaunch> StrikeLaunches(const CUnitSoldier& s, std::span<const Vec2> figureDisplay, int32_t kind,
                                         uint32_t nowMs, int32_t colour, bool& unitSound) {
    unitSound = false;
    std::vector<StrikeLaunch> out;
    const CUnitFormation* u = s.unit;
    // A shooting soldier's own target comes before the unit's order target. With neither, or with
    // kind -1, the list stays empty.
    IBtlFocusableObj* target = (s.state & kSoldierShooting) && s.target ? s.target : (u ? u->OrderTarget() : nullptr);
    if (!target || kind < 0) return out;
    Vec2 at{}, origin{};
    target->GetPosition(at);
    // Against a soldier the vector starts at this soldier. Otherwise it starts at the unit, so its
    // soldiers keep their spacing at the far end: unit at (0, 0), target at (1000, 0) and figure
    // at (50, 200) give (1050, 200).
    if (target->GetKind() == kBtlObjSoldier)
        origin = s.position;
    else if (u)
        u->GetPosition(origin);
    Vec2 v{WrapSub32(at.x, origin.x), WrapSub32(at.y, origin.y)};
    // Bounds the figure index for the two lambdas below, which do not check it themselves.
    const int32_t figures = std::min<int32_t>(s.figureCount, static_cast<int32_t>(figureDisplay.size()));
    auto add = [&](int32_t f, Vec2 to, bool sound) {
        out.push_back({kind, figureDisplay[static_cast<std::size_t>(f)], to, sound, colour});
    };
    auto by = [&](int32_t f) {
        const Vec2 p = figureDisplay[static_cast<std::size_t>(f)];
        return Vec2{WrapAdd32(p.x, v.x), WrapAdd32(p.y, v.y)};
    };
    switch (kind) {
        case 0: case 1: case 11: case 12:
            // At most two figures launch, even for a soldier drawn as three.
            for (int32_t f = 0; f < std::min(figures, 2); ++f) add(f, by(f), true);
            break;
        case 2: case 3: case 5: {
            // Blows reach at most 70 battlefield units.
            constexpr int32_t kBlowReach = 71680;
            // A zero vector has no direction to launch along, so nothing is sent.
            if (v.x == 0 && v.y == 0) break;
            if (!VectorLengthAtMost(v.x, v.y, kBlowReach)) v = ScaleVectorToLength(v, kBlowReach);
            // Every figure strikes, but the first alone carries the sound, so one soldier is heard
            // once.
            for (int32_t f = 0; f < figures; ++f) add(f, by(f), f == 0);
            break;
        }
        case 6:
            // This kind flies to the target's own position, from the first figure only, and asks
            // for the unit's sound.
            if (figures > 0) add(0, at, true);
            unitSound = true;
            break;
        case 7: {
            // The draw's first argument is the number of set proximity bits plus one, so 3
            // neighbours pass 4. A soldier with kSoldierAlwaysStrikes skips the draw.
            const int32_t neighbours = u ? std::popcount(u->proximityMask) : 0;
            if ((s.state & kSoldierAlwaysStrikes) ||
                BattleRandom(neighbours + 1, s.previous.x, 4, static_cast<int32_t>(nowMs), 0) == 0)
                if (figures > 0) add(0, by(0), true);
            break;
        }
        default:
            break;
    }
    return out;
}

// PlaceFigure subtracts this from the projected depth and stops at 0: a depth of 1500 becomes 476
// with 1024 and 0 with 2048. The pointer, a soldier ready to shoot and the three image kinds are
// tested before the hidden flag, so they outrank it.
int32_t FigureDepthBias(int32_t imageKind, uint32_t displayFlags, uint32_t unitFlags, uint32_t soldierState) {
    if ((displayFlags & kDisplayUnderPointer) || (soldierState & kSoldierReadyToShoot) || imageKind == 8 ||
        imageKind == 11 || imageKind == 13)
        return 2048;
    return (unitFlags & kUnitHidden) ? 128 : 1024;
}

// --- SoldierFigures ---------------------------------------------------------------------

bool SoldierFigures::Attach(const CUnitSoldier& s, CVexorSpriteScreen* screen, const FigureFrame& frame,
                            int32_t shadowIndex) {
    // Drops any earlier attachment first, so a look can be attached again. A null screen therefore
    // leaves it detached.
    Detach();
    if (!screen) return false;
    // The sprite arrays and the soldier's figures are used with three places, so the count must
    // stay within 1 to 3. It is set before SelectImageSet, which loops over it.
    figures = std::clamp(s.figureCount, 1, 3);
    SelectImageSet(s, frame);
    CVexorSurface* shadowPicture = frame.images ? frame.images->Shadow(shadowIndex) : nullptr;
    for (int f = 0; f < figures; ++f) {
        CVexorSprite& b = body[static_cast<std::size_t>(f)];
        CVexorSprite& h = shadow[static_cast<std::size_t>(f)];
        b.Reset();
        h.Reset();
        if (imageSet) {
            b.Create(const_cast<CVexorSurface*>(&imageSet->surface), kFigureBodyPriority, nullptr, kSpriteOpAlphaBlend);
            AnimationFrame first;
            // The first frame of the stand gives the sprite its source and size before it joins
            // the screen.
            if (FindAnimationFrame(s.figures[static_cast<std::size_t>(f)].direction, imageSet->Table(),
                                   RowFor(s.imageKind, kAnimStand), 0, true, first)) {
                b.SetSourceRect({first.sx, first.sy, first.sw, first.sh});
                b.Resize(first.sw, first.sh);
            }
        } else {
            // Without an image set the body is bound to an empty rectangle. SelectImageSet can
            // still give it a surface later.
            b.Bind(kFigureBodyPriority, {0, 0, 0, 0}, nullptr, kSpriteOpAlphaBlend);
        }
        if (shadowPicture)
            h.Create(shadowPicture, kFigureShadowPriority, nullptr, kSpriteOpAlphaBlend);
        else
            h.Bind(kFigureShadowPriority, {0, 0, 0, 0}, nullptr, kSpriteOpAlphaBlend);
        // Both sprites join the screen clear, to match the zero fades set below; otherwise a
        // figure would flash up for a frame.
        b.SetAlpha(0);
        h.SetAlpha(0);
        // Detach also takes off the figures added in earlier rounds, so a failure leaves none of
        // them on the screen.
        if (!b.AddToScreen(screen) || !h.AddToScreen(screen)) return Detach(), false;
    }
    animation = kAnimStand;
    loop = true;
    timer = 0;
    finished = hitFired = false;
    // The target climbs by 16 a step, so a living soldier's fade reaches 255 after 16 steps.
    previousAlpha = targetAlpha = shownAlpha = 0;
    tint = {64, 64, 64};
    display = s.position;
    for (int f = 0; f < 3; ++f) figureDisplay[static_cast<std::size_t>(f)] = s.figures[static_cast<std::size_t>(f)].current;
    // Starting from the present position keeps the first UpdateVisual from seeing a jump.
    lastPosition = s.position;
    seen = true;
    return true;
}

void SoldierFigures::Detach() {
    // The settled note and the kept placements describe sprites and a projection that may not be
    // there at the next Attach.
    settled_.valid = false;
    placed_ = {};
    for (CVexorSprite& b : body) b.RemoveFromScreen();
    for (CVexorSprite& h : shadow) h.RemoveFromScreen();
    figures = 0;
    seen = false;
}

void SoldierFigures::SelectImageSet(const CUnitSoldier& s, const FigureFrame& frame) {
    // Without a scene, or in a quick one, the look keeps the set it has.
    if (!frame.scene || frame.scene->quick) return;
    // Bits 3 and 4 of the unit index pick the group, eight units to each: unit 17 is in group 2.
    const int32_t group = s.unit ? (s.unit->unitIndex >> 3) & 3 : 0;
    const int32_t colour = frame.scene->groupOfSlotKind[static_cast<std::size_t>(group)];
    imageSetIndex = SoldierImageSetIndex(s.imageKind, frame.colourScheme, colour);
    const SoldierImageSet* set = frame.images ? frame.images->Set(imageSetIndex) : nullptr;
    // A kind or colour outside the table shows the plain figure.
    if (!set && frame.images) set = frame.images->PlainSet(frame.colourScheme, colour);
    // The sprites get a new surface only on a real change of set. KeepSettled compares the set
    // too, so a change also ends a settled look.
    if (set == imageSet) return;
    imageSet = set;
    for (int f = 0; f < figures; ++f)
        if (imageSet) body[static_cast<std::size_t>(f)].SetSurface(const_cast<CVexorSurface*>(&imageSet->surface));
}

// Moves the shown position from the last tick's place to this tick's. It must run before
// UpdateVisual, whose PlaceFigure reads the layer and figure positions found here.
void SoldierFigures::Interpolate(const CUnitSoldier& s, const FigureFrame& frame) {
    const CUnitFormation* u = s.unit;
    const int32_t f = frame.scene ? std::clamp(frame.scene->tickFraction, 0, 256) : 256;
    // A fallen soldier, or one whose unit is gone, keeps the place where it was last shown.
    if (!(s.state & kSoldierFallen) && !(u && u->OrderState() == kOrderStateGone)) {
        display = Lerp(s.previous, s.position, f);
        for (int i = 0; i < figures; ++i) {
            const SoldierFigure& g = s.figures[static_cast<std::size_t>(i)];
            figureDisplay[static_cast<std::size_t>(i)] = Lerp(g.previous, g.current, f);
        }
    }
    // The layer is found once, at the soldier's own position, and used for all its figures.
    layer = frame.projection ? frame.projection->LayerAt(display) : 0;
}

// The tests run from most to least urgent and the first that fits decides. -1 means keep what is
// playing, often because the clip has yet to finish. A walk or run is asked for as a loop; any
// other request is not.
int32_t SoldierFigures::ChooseAnimation(const CUnitSoldier& s, const FigureFrame& frame, bool& loopOut) const {
    const CUnitFormation* u = s.unit;
    const bool hasTarget = u && u->OrderTarget();
    const bool shoots = u && (u->flags & kUnitMissileMode);
    const uint32_t st = s.state;
    const bool shootNow = shoots && (st & kSoldierShooting);
    loopOut = false;
    if ((st & kSoldierFallen) && !(u && u->OrderState() == kOrderStateHome)) return kAnimFall;
    // Once the fall plays, no later test can replace it. Attach sets the stand again.
    if (animation == kAnimFall) return -1;
    // Movement is judged by the tick positions, not the blended one, so the walk lasts through all
    // the frames of a tick.
    if (!(s.position == s.previous)) {
        loopOut = true;
        return (st & kSoldierRunning) ? kAnimRun : kAnimWalk;
    }
    if (u && (u->flags & kUnitEngaged)) return kAnimCheer;
    if (st & kSoldierStruck) {
        // The running clip is played out before the soldier answers a blow, by striking if its
        // unit has a target and by defending if not.
        if (!finished) return -1;
        return hasTarget ? (shootNow ? kAnimSpecial : kAnimAttack) : kAnimDefend;
    }
    if (animation == kAnimDefend) return finished ? kAnimStand : -1;
    if (s.target && (st & kSoldierReadyToShoot)) return shootNow ? kAnimSpecial : kAnimAttack;
    if (!hasTarget) return kAnimStand;
    // Image kind 3 asks for the attack at once, without waiting for the clip's end and without a
    // draw.
    if (s.imageKind == 3) return kAnimAttack;
    if (!finished) return -1;
    const int32_t draw = BattleRandom(2, s.previous.x, 2, static_cast<int32_t>(frame.nowMs), 0);
    // An attack is followed by a stand whatever the draw says. After other clips a draw of 0 gives
    // the stand as a rest between strikes.
    if (draw == 0 || animation == kAnimAttack) return kAnimStand;
    return shoots ? kAnimSpecial : kAnimAttack;
}

void SoldierFigures::ApplyAnimation(int32_t requested, bool requestedLoop, bool timeRuns) {
    // Asking for the animation already playing must not restart it, since ChooseAnimation repeats
    // its request frame after frame.
    if (requested < 0 || requested == animation) return;
    const bool walkChange = (animation == kAnimWalk) != (requested == kAnimWalk);
    // While time stands still, a change into or out of the walk waits; changes between other
    // animations go through.
    if (walkChange && !timeRuns) return;
    animation = requested;
    loop = requestedLoop;
    timer = 0;
    finished = false;
    hitFired = false;
}

// The order matters: the clock and the hit moment belong to the clip that was playing, then
// ChooseAnimation reads finished, and only then are frames picked for what may be a new clip. The
// first figure's direction sets the duration for all the figures.
void SoldierFigures::UpdateAnimation(const CUnitSoldier& s, const FigureFrame& frame) {
    const CUnitFormation* u = s.unit;
    const AnimationTable table = imageSet ? imageSet->Table() : AnimationTable{};
    const int32_t row = RowFor(s.imageKind, animation);
    const int32_t duration = ClipDuration(table, s.figures[0].direction, row);
    // With duration 900 and hit 600, a step from 590 to 610 takes the floored quotient from -1 to
    // 0, which is the moment the strike goes off.
    const int32_t hit = HitMoment(s.imageKind, duration);
    // 2. The timer runs faster for a hurrying soldier and in the cheer.
    int32_t speed = 1;
    if (s.state & kSoldierCatchingUp)
        speed = 3;
    else if (animation == kAnimCheer)
        speed = s.imageKind == 1 ? 3 : 5;
    const int32_t delta = std::max(0, frame.scene ? frame.scene->frameDelta : 0) * speed;
    // With duration 400, a step from 380 to 420 moves from cycle 0 to cycle 1 and so finishes. The
    // sum is kept in 64 bits because the timer stops at INT32_MAX. A clip without a duration
    // counts as finished each frame, so nothing waits on it.
    const int64_t before = timer, after = int64_t{timer} + delta;
    timer = static_cast<int32_t>(std::min<int64_t>(after, INT32_MAX));
    // Finished: the timer wrapped past the end of a cycle in this frame.
    finished = duration > 0 ? (before / duration != after / duration) : true;
    // 3. The hit moment.
    if (duration > 0 && !hitFired && u && !(u->flags & kUnitDimmed) &&
        FloorDiv(after - hit, duration) > FloorDiv(before - hit, duration)) {
        if ((s.imageKind == 6 || s.imageKind == 12 || s.imageKind == 14) &&
            (animation == kAnimAttack || animation == kAnimCheer) && frame.cues)
            frame.cues->Dust(s, 8, depth[0]);
        const IBtlFocusableObj* target = u->OrderTarget();
        const bool objectTarget = target && target->GetKind() != kBtlObjUnit;
        // A reason to strike: the soldier's own target, the pointer over the unit or the unit's
        // highlight as a target. ChooseStrikeKind needs one for kind 2.
        const bool cause = s.target || (u->displayFlags & kDisplayUnderPointer) || (u->flags & kUnitTargetHighlight);
        const int32_t kind = ChooseStrikeKind(s.imageKind, animation, (u->flags & kUnitMissileMode) != 0, objectTarget,
                                              u->troopKind == 3, cause);
        if (kind >= 0 && frame.cues) {
            // The strike is reported once for the soldier, before the launches of its figures.
            frame.cues->Strike(s, kind);
            bool unitSound = false;
            const int32_t group = (u->unitIndex >> 3) & 3;
            const int32_t colour = frame.scene ? frame.scene->groupOfSlotKind[static_cast<std::size_t>(group)] : 0;
            for (const StrikeLaunch& l : StrikeLaunches(s, std::span(figureDisplay).first(static_cast<std::size_t>(figures)),
                                                         kind, frame.nowMs, colour, unitSound))
                frame.cues->Launch(s, l, unitSound);
        }
        // Set even when no strike came of it, so the hit moment counts once per cycle.
        hitFired = true;
    }
    // A step that passes both the hit and the end leaves the flag clear for the next cycle.
    if (finished) hitFired = false;
    // 4. The animation the soldier asks for.
    bool requestedLoop = false;
    const int32_t requested = ChooseAnimation(s, frame, requestedLoop);
    ApplyAnimation(requested, requestedLoop, frame.timeRuns);
    // 5. Every figure's frame, placed.
    screenRect = {};
    // The row is looked up again because ApplyAnimation may have changed the animation since the
    // clock was moved.
    const int32_t shownRow = RowFor(s.imageKind, animation);
    for (int f = 0; f < figures; ++f) {
        const SoldierFigure& g = s.figures[static_cast<std::size_t>(f)];
        // A clip that does not loop holds its last frame once played out.
        const int32_t end = ClipDuration(table, g.direction, shownRow);
        // The phase shifts each figure in time so they need not move in step. A held clip with end
        // 500, timer 480 and phase 60 stays at 500.
        const int32_t time = loop ? timer + g.phase : std::min(timer + g.phase, end);
        const int32_t shown = imageSet ? FindAnimationFrameIndex(g.direction, table, shownRow, time, loop) : -1;
        shownFrame[static_cast<std::size_t>(f)] = shown;
        if (shown >= 0) {
            const auto i = static_cast<std::size_t>(shown);
            // If the set lists no drawn part for this frame, PlaceFigure gets null and draws the
            // whole frame.
            PlaceFigure(s, f, frame, table.frames[i], i < imageSet->drawn.size() ? &imageSet->drawn[i] : nullptr);
        } else {
            body[static_cast<std::size_t>(f)].SetAlpha(0);
        }
    }
}

void SoldierFigures::PlaceFigure(const CUnitSoldier& s, int32_t f, const FigureFrame& frame,
                                 const AnimationFrame& shown, const VxRect* drawnPart) {
    if (f < 0 || f >= figures) return;
    const CUnitFormation* u = s.unit;
    int32_t d = 0;
    VxPoint p{};
    if (frame.projection) {
        const Vec2 at = figureDisplay[static_cast<std::size_t>(f)];
        Placed& known = placed_[static_cast<std::size_t>(f)];
        IFigureProjection::Key key;
        const bool keyed = FramePlacement(frame, key);
        // Asks the projection again only if its key, the layer or the figure's position changed.
        // Without a key the kept entry is emptied, so a stale point cannot match later.
        if (keyed && known.projection == frame.projection && known.key == key && known.layer == layer &&
            known.position == at) {
            p = known.point;
            d = known.depth;
        } else {
            p = frame.projection->Place(layer, at, d);
            known = keyed ? Placed{frame.projection, key, layer, at, p, d} : Placed{};
        }
    }
    // The bias is added after the kept depth is read, because it depends on flags that are not
    // compared there.
    const int32_t bias =
        FigureDepthBias(s.imageKind, u ? u->displayFlags : 0, u ? u->flags : 0, s.state);
    // The depth is cast to unsigned below, where a negative one would turn into a huge value.
    d = std::max(0, d - bias);
    depth[static_cast<std::size_t>(f)] = d;
    screenPoint[static_cast<std::size_t>(f)] = p;
    CVexorSprite& b = body[static_cast<std::size_t>(f)];
    // The frame's offset marks the pixel that lands on the projected point: point (300, 200) with
    // offset (20, 40) puts the corner at (280, 160).
    const VxRect dest{p.x - shown.ox, p.y - shown.oy, shown.sw, shown.sh};
    // Only the part of the frame that holds pixels is drawn (its transparent margin would
    // blend nothing), so a change of the figure's look marks no more than that part.
    const VxRect part = drawnPart ? *drawnPart : VxRect{shown.sx, shown.sy, shown.sw, shown.sh};
    b.SetSourceRect(part);
    // The part keeps its place within the frame: a part starting at 70 in a frame starting at 64
    // is drawn 6 pixels further right.
    b.SetRect({dest.x + (part.x - shown.sx), dest.y + (part.y - shown.sy), part.w, part.h});
    b.SetDepth(static_cast<uint32_t>(d), true, false);
    CVexorSprite& h = shadow[static_cast<std::size_t>(f)];
    // The shadow is centred on the point. One bound without a picture has no size to centre and is
    // left alone.
    if (const CVexorSurface* sp = h.Surface()) {
        h.SetRect({p.x - sp->width / 2, p.y - sp->height / 2, sp->width, sp->height});
        h.SetDepth(static_cast<uint32_t>(d), true, false);
    }
    // The soldier's screen rectangle covers all its figures.
    if (screenRect.w <= 0 || screenRect.h <= 0) {
        // The first figure replaces the empty rectangle. The whole frame is taken, not just the
        // drawn part, so hit tests cover the transparent margin as well.
        screenRect = dest;
    } else {
        const int32_t x0 = std::min(screenRect.x, dest.x), y0 = std::min(screenRect.y, dest.y);
        const int32_t x1 = std::max(screenRect.x + screenRect.w, dest.x + dest.w);
        const int32_t y1 = std::max(screenRect.y + screenRect.h, dest.y + dest.h);
        screenRect = {x0, y0, x1 - x0, y1 - y0};
    }
}

// Dimmed outranks selected, which outranks the rest. Among the rest highlighted beats the pointer,
// and the flash is added up to 255: under the pointer with a flash of 40 gives 136.
int32_t SoldierFigures::TintLevel(uint32_t unitFlags, uint32_t display, const FigureFrame& frame) {
    if (unitFlags & kUnitDimmed) return 32;
    if (display & kDisplaySelected) return 16 + frame.arcHeight;
    return std::min(255, ((display & kDisplayHighlighted)    ? 128
                          : (display & kDisplayUnderPointer) ? 96
                                                             : 64) +
                             frame.flashLevel);
}

// Runs the fades, then the animation and tint if any body alpha is left, then the dust.
void SoldierFigures::UpdateVisual(const CUnitSoldier& s, const FigureFrame& frame) {
    const CUnitFormation* u = s.unit;
    const uint32_t unitFlags = u ? u->flags : 0;
    const uint32_t display = u ? u->displayFlags : 0;
    // The pointer over a hidden unit lifts the hiding for the body's fade.
    const bool hidden = (unitFlags & kUnitHidden) && !(display & kDisplayUnderPointer);
    // A soldier that jumped to its unit fades in anew.
    if (seen && BattleDistance(lastPosition, s.position) > kJumpDistance) previousAlpha = targetAlpha = shownAlpha = 0;
    // Stored after the jump test, which needs the older position. A frame taken by KeepSettled
    // skips this, but there the position has not changed.
    lastPosition = s.position;
    // 1. The fades move only while the battle time runs.
    if (frame.timeRuns) StepFades(s.state, hidden, previousAlpha, targetAlpha, shownAlpha);
    // 2. Every frame: the alphas between ticks.
    const int32_t fraction = frame.scene ? std::clamp(frame.scene->tickFraction, 0, 256) : 256;
    // From 64 to 80 at fraction 128 this gives 72. Without a scene the fraction is 256, the end of
    // the step.
    const int32_t interpolated = previousAlpha + (targetAlpha - previousAlpha) * fraction / 256;
    const int32_t bodyAlpha = std::max(0, std::min({interpolated, shownAlpha, int32_t{frame.unitAlpha}}));
    // The shadow leaves out shownAlpha and has its own limit of 79 or 127, so it stays fainter
    // than an opaque body.
    const int32_t shadowAlpha =
        std::max(0, std::min({interpolated, (unitFlags & kUnitHidden) ? 79 : 127, int32_t{frame.unitAlpha}}));
    for (int f = 0; f < figures; ++f) {
        body[static_cast<std::size_t>(f)].SetAlpha(static_cast<uint8_t>(bodyAlpha));
        shadow[static_cast<std::size_t>(f)].SetAlpha(static_cast<uint8_t>(shadowAlpha));
    }
    // 3. While shown: the animation, and the tint toward its grey.
    if (bodyAlpha > 0) {
        // A body at alpha 0 does not get here, so its clock rests and it launches no strikes.
        UpdateAnimation(s, frame);
        const int32_t level = TintLevel(unitFlags, display, frame);
        for (int f = 0; f < figures; ++f) {
            int32_t& t = tint[static_cast<std::size_t>(f)];
            const int32_t diff = level - t;
            // Moves an eighth of the way, and at least 1, so the tint lands exactly on its level:
            // from 64 toward 128 it goes to 72, then 79. NoteSettled waits for that exact match.
            if (diff != 0) t += diff / 8 != 0 ? diff / 8 : (diff > 0 ? 1 : -1);
            body[static_cast<std::size_t>(f)].SetColour(Grey(t));
        }
    } else {
        // An empty rectangle keeps an unseen soldier out of the hit tests.
        screenRect = {};
    }
    // 4. Dust behind the rear rows of a running unit.
    if (frame.scene && !frame.scene->paused && finished && animation == kAnimRun && u &&
        s.row >= u->rowsInUse - 2 && BattleRandom(1, s.previous.x, 0, static_cast<int32_t>(frame.nowMs), 0) == 0 &&
        frame.cues) {
        // With 5 rows in use, soldiers of row 3 and beyond raise dust, and only in a frame where
        // the run's clip finished.
        const CBtlGroundGrid* g = u->context ? u->context->grid : nullptr;
        const bool second = g && g->IsBuilt() &&
                            (g->CellAt(CBtlGroundGrid::AbsoluteCellOf(s.position.x),
                                       CBtlGroundGrid::AbsoluteCellOf(s.position.y)).flags & kDustGround);
        frame.cues->Dust(s, second ? 13 : 12, depth[0]);
    }
}

namespace {
// Whether a standing soldier of this unit asks for its stand animation again whatever its
// animation clock says (ChooseAnimation's answer for it reads no clock and draws nothing).
bool StandsStill(const CUnitSoldier& s, const CUnitFormation& u) {
    // Must stay at least as strict as ChooseAnimation's path to the stand. A new reason there to
    // leave the stand needs a test here, or a settled soldier would miss it.
    return s.position == s.previous && !(s.state & (kSoldierFallen | kSoldierStruck)) && !(u.flags & kUnitEngaged) &&
           !u.OrderTarget() && !s.target;
}
}  // namespace

// Records the inputs behind the frame just drawn if the next one would come out the same. The note
// is cleared first, so each early return leaves none.
void SoldierFigures::NoteSettled(const CUnitSoldier& s, const FigureFrame& frame) {
    settled_.valid = false;
    const CUnitFormation* u = s.unit;
    IFigureProjection::Key placement;
    // Without a placement key a moved view could not be noticed, so such a look is not settled.
    if (!u || !imageSet || figures <= 0 || !frame.scene || !frame.projection || !FramePlacement(frame, placement))
        return;
    // The fade step leaves the alphas as they are (or time stands still).
    const bool hidden = (u->flags & kUnitHidden) && !(u->displayFlags & kDisplayUnderPointer);
    // The step is tried on copies. With previous 239 and target 255 the copy's previous becomes
    // 255, so the look is not settled yet.
    int32_t p = previousAlpha, t = targetAlpha, sh = shownAlpha;
    if (frame.timeRuns) StepFades(s.state, hidden, p, t, sh);
    if (p != previousAlpha || t != targetAlpha || sh != shownAlpha) return;
    const int32_t fraction = std::clamp(frame.scene->tickFraction, 0, 256);
    // Has to be the same sum as in UpdateVisual, or the note would disagree with what was drawn.
    const int32_t interpolated = previousAlpha + (targetAlpha - previousAlpha) * fraction / 256;
    const bool shown = std::min({interpolated, shownAlpha, int32_t{frame.unitAlpha}}) > 0;
    const int32_t level = TintLevel(u->flags, u->displayFlags, frame);
    if (shown) {
        // Shown: standing in its stand animation, tinted to its level, every figure on a picture.
        if (animation != kAnimStand || !loop || !StandsStill(s, *u)) return;
        for (int f = 0; f < figures; ++f)
            if (tint[static_cast<std::size_t>(f)] != level || shownFrame[static_cast<std::size_t>(f)] < 0) return;
    } else if (animation == kAnimRun) {
        // Not shown, a frame neither animates nor tints it; only a runner's dust could come.
        return;
    }
    Settled& k = settled_;
    k.shown = shown;
    k.timeRuns = frame.timeRuns;
    k.position = s.position;
    k.previous = s.previous;
    for (int f = 0; f < 3; ++f) {
        const SoldierFigure& g = s.figures[static_cast<std::size_t>(f)];
        k.figurePrevious[static_cast<std::size_t>(f)] = g.previous;
        k.figureCurrent[static_cast<std::size_t>(f)] = g.current;
        k.direction[static_cast<std::size_t>(f)] = g.direction;
        k.phase[static_cast<std::size_t>(f)] = g.phase;
    }
    k.state = s.state;
    k.unitFlags = u->flags;
    k.displayFlags = u->displayFlags;
    // Noted unclamped, as KeepSettled compares it with the scene's raw value.
    k.tickFraction = frame.scene->tickFraction;
    k.unitAlpha = frame.unitAlpha;
    k.imageKind = s.imageKind;
    k.level = level;
    k.placement = placement;
    k.set = imageSet;
    k.target = s.target;
    k.row = RowFor(s.imageKind, kAnimStand);
    // Kept so that KeepSettled need not search the table each frame. They hold while the set, the
    // image kind and the first figure's direction do.
    k.duration = ClipDuration(imageSet->Table(), s.figures[0].direction, k.row);
    k.hit = HitMoment(s.imageKind, k.duration);
    // No real time is at or below -1, so the first KeepSettled looks up each picture and works out
    // the clock's place by division.
    k.holdsUntil = {-1, -1, -1};
    k.cycleTimer = -1;
    k.valid = true;
}

namespace {

// The last looping animation time from `time` on that still shows frame `index` (the one the
// look-up answered for that time) of the soldier's clip: FindFrameAtTime takes the time modulo
// the clip's last end time and the first frame ending at or after it. -1 when unknown.
int64_t LastTimeShowing(const AnimationTable& table, int32_t direction, int32_t row, int64_t time, int32_t index) {
    // Times beyond the 32-bit range the look-up takes are never answered from here.
    if (time < 0 || time > INT32_MAX || index < 0 || static_cast<std::size_t>(index) >= table.frames.size()) return -1;
    const int32_t last = ClipDuration(table, direction, row);
    if (last <= 0) return -1;
    const int64_t within = time % last;
    // The time wraps to 0 after last - 1, where the first frame shows.
    const int64_t end = std::min<int64_t>(table.frames[static_cast<std::size_t>(index)].endTime, last - 1);
    // In a clip of 400, time 850 lies at 50; a frame ending at 100 then holds until 900. The last
    // frame holds to 399 of its cycle. A frame that ends before the wrapped time does not fit the
    // look-up and gives -1.
    return end >= within ? std::min<int64_t>(time + (end - within), INT32_MAX) : -1;
}

}  // namespace

// True means the frame is dealt with and the sprites stay untouched. False sends the caller
// through the full update, so the timer must not be moved before the last refusal, or the clock
// would advance twice.
bool SoldierFigures::KeepSettled(const CUnitSoldier& s, const FigureFrame& frame) {
    const Settled& k = settled_;
    const CUnitFormation* u = s.unit;
    if (!k.valid || !u || !frame.scene || !frame.projection || imageSet != k.set) return false;
    if (k.timeRuns != frame.timeRuns || k.position != s.position || k.previous != s.previous || k.state != s.state ||
        k.unitFlags != u->flags || k.displayFlags != u->displayFlags || k.tickFraction != frame.scene->tickFraction ||
        k.unitAlpha != frame.unitAlpha || k.imageKind != s.imageKind || k.target != s.target)
        return false;
    for (int f = 0; f < 3; ++f) {
        const SoldierFigure& g = s.figures[static_cast<std::size_t>(f)];
        const auto i = static_cast<std::size_t>(f);
        if (k.figurePrevious[i] != g.previous || k.figureCurrent[i] != g.current || k.direction[i] != g.direction ||
            k.phase[i] != g.phase)
            return false;
    }
    IFigureProjection::Key placement;
    if (!FramePlacement(frame, placement) || !(placement == k.placement)) return false;
    if (!k.shown) return animation != kAnimRun;  // nothing of it changes
    // The flash and the arc height are not in the note; comparing the tint level they lead to
    // covers them.
    if (animation != kAnimStand || !loop || !StandsStill(s, *u) || TintLevel(u->flags, u->displayFlags, frame) != k.level)
        return false;
    for (int f = 0; f < figures; ++f)
        if (tint[static_cast<std::size_t>(f)] != k.level) return false;
    // The animation clock as UpdateAnimation moves it for a standing soldier, and the
    // pictures it shows then: the same ones, or the whole frame is made again. The stand's
    // row, duration and hit moment are those noted (the set, the image kind and the first
    // figure's direction are as they were).
    const int32_t row = k.row, duration = k.duration;
    // The cheer's speeds are not needed, as only a stand gets this far.
    const int32_t speed = (s.state & kSoldierCatchingUp) ? 3 : 1;
    const int32_t delta = std::max(0, frame.scene->frameDelta) * speed;
    const int64_t before = timer, after = int64_t{timer} + delta;
    const int32_t nextTimer = static_cast<int32_t>(std::min<int64_t>(after, INT32_MAX));
    for (int f = 0; f < figures; ++f) {
        const SoldierFigure& g = s.figures[static_cast<std::size_t>(f)];
        const auto i = static_cast<std::size_t>(f);
        const int64_t at = int64_t{nextTimer} + g.phase;
        // Within the times known to show the frame it shows (the time only runs forward here).
        if (at >= 0 && at <= settled_.holdsUntil[i]) continue;
        const AnimationTable table = imageSet->Table();
        const int32_t index = FindAnimationFrameIndex(g.direction, table, row, nextTimer + g.phase, true);
        // A new picture needs placing and drawing, which the full update does.
        if (index != shownFrame[i]) return false;
        settled_.holdsUntil[i] = LastTimeShowing(table, g.direction, row, at, index);
    }
    timer = nextTimer;
    // A stand's hit moment launches nothing: only whether it has passed is kept.
    const int32_t hit = k.hit;
    // A dimmed unit does not mark its hit moment, as in UpdateAnimation.
    const bool struck = !hitFired && !(u->flags & kUnitDimmed);
    Settled& w = settled_;
    if (duration > 0 && before >= 0) {
        // The clock's place in its cycle, kept from frame to frame (found by a division only
        // where the clock is not the one it was kept for): the cycle ends when the step
        // reaches its end, and the hit moment passes when the step reaches its next time.
        if (w.cycleTimer != before) w.cyclePlace = before % duration;
        // With duration 400, place 380 and delta 40 the reach is 420: the cycle finishes and the
        // new place is 20.
        const int64_t place = w.cyclePlace, reach = place + delta;
        finished = reach >= duration;
        // A hit already reached, even exactly, next comes round in the following cycle. With hit
        // 133 and place 380 it is 153 away, so a step of 40 does not pass it.
        if (struck && (hit > place ? hit - place : duration - place + hit) <= delta) hitFired = true;
        // Once the timer is held at INT32_MAX the kept place no longer belongs to it, and -1 makes
        // the next frame divide afresh.
        w.cycleTimer = after <= INT32_MAX ? after : -1;
        // The remainder is taken only if the step covers more than a whole further cycle.
        w.cyclePlace = reach < duration ? reach : reach - duration < duration ? reach - duration : reach % duration;
    } else {
        // For an empty clip or a negative timer the sums of UpdateAnimation are used as they
        // stand.
        finished = duration > 0 ? (before / duration != after / duration) : true;
        if (duration > 0 && struck && FloorDiv(after - hit, duration) > FloorDiv(before - hit, duration)) hitFired = true;
    }
    if (finished) hitFired = false;
    return true;
}

bool SoldierFigures::ContainsPoint(const CUnitSoldier& s, VxPoint p) const {
    if ((s.state & kSoldierFallen) || (s.unit && (s.unit->flags & kUnitOut))) return false;
    if (screenRect.w <= 0 || screenRect.h <= 0) return false;
    // The right and bottom edges are outside: x 10 with width 20 takes in 10 to 29.
    return p.x >= screenRect.x && p.x < screenRect.x + screenRect.w && p.y >= screenRect.y &&
           p.y < screenRect.y + screenRect.h;
}

bool SoldierFigures::OverlapsRect(const CUnitSoldier& s, const VxRect& r) const {
    if ((s.state & kSoldierFallen) || (s.unit && (s.unit->flags & kUnitOut))) return false;
    if (screenRect.w <= 0 || screenRect.h <= 0) return false;
    // The rectangle may have been drawn in any direction: x 100 with width -40 becomes 60 to 100.
    // Unlike ContainsPoint, touching edges count.
    const int32_t rx0 = std::min(r.x, r.x + r.w), rx1 = std::max(r.x, r.x + r.w);
    const int32_t ry0 = std::min(r.y, r.y + r.h), ry1 = std::max(r.y, r.y + r.h);
    return screenRect.x <= rx1 && rx0 <= screenRect.x + screenRect.w && screenRect.y <= ry1 &&
           ry0 <= screenRect.y + screenRect.h;
}

void SoldierFigures::HideFigures() {
    // A settled look would leave the sprites at alpha 0 when its soldier is listed again; clearing
    // the note forces a full update that sets the alphas.
    settled_.valid = false;
    for (int f = 0; f < figures; ++f) {
        body[static_cast<std::size_t>(f)].SetAlpha(0);
        shadow[static_cast<std::size_t>(f)].SetAlpha(0);
    }
    screenRect = {};
}

void SoldierFigures::ResetFigureSprites() {
    settled_.valid = false;
    for (int f = 0; f < figures; ++f) {
        CVexorSprite& b = body[static_cast<std::size_t>(f)];
        CVexorSprite& h = shadow[static_cast<std::size_t>(f)];
        b.SetPriority(kFigureBodyPriority);
        h.SetPriority(kFigureShadowPriority);
        // Only the sprites become opaque, not the stored fades, so the next UpdateVisual puts the
        // faded alpha back.
        b.SetAlpha(255);
        h.SetAlpha(255);
        b.SetColour(kNeutralColour);
        h.SetColour(kNeutralColour);
    }
    tint = {64, 64, 64};
}

// --- UnitFigures -------------------------------------------------------------------------

bool UnitFigures::Attach(const CUnitFormation& unit, CVexorSpriteScreen* screen, const FigureFrame& frame) {
    Detach();
    if (!screen || !unit.soldiers) return false;
    // A look sits at the same index as its soldier in the unit's array, and Of relies on that.
    looks_.resize(static_cast<std::size_t>(std::max(0, unit.figureCapacity)));
    for (int32_t i = 0; i < unit.figureCapacity; ++i) {
        auto look = std::make_unique<SoldierFigures>();
        const CUnitSoldier& s = unit.soldiers[i];
        // The failed look has detached itself already; Detach drops those stored before it.
        if (!look->Attach(s, screen, frame, ShadowOfKind(s.imageKind))) return Detach(), false;
        looks_[static_cast<std::size_t>(i)] = std::move(look);
    }
    return true;
}

// Destroys the looks, so a pointer got from Of must not be kept past this.
void UnitFigures::Detach() { looks_.clear(); }

SoldierFigures* UnitFigures::Of(const CUnitFormation& unit, const CUnitSoldier* s) {
    // Null for a soldier outside the attached slots, so the subtraction below stays within one
    // array.
    if (!s || !unit.soldiers || s < unit.soldiers || s >= unit.soldiers + looks_.size()) return nullptr;
    return looks_[static_cast<std::size_t>(s - unit.soldiers)].get();
}

const SoldierFigures* UnitFigures::Of(const CUnitFormation& unit, const CUnitSoldier* s) const {
    return const_cast<UnitFigures*>(this)->Of(unit, s);
}

void UnitFigures::RefreshFigureImages(const CUnitFormation& unit, const FigureFrame& frame) {
    for (const BtlNode* n = unit.soldierList.Head(); n; n = n->next)
        if (SoldierFigures* look = Of(unit, static_cast<const CUnitSoldier*>(n->item)))
            look->SelectImageSet(*static_cast<const CUnitSoldier*>(n->item), frame);
}

void UnitFigures::Update(const CUnitFormation& unit, const FigureFrame& given) {
    // The projection's placement key is asked once for all the unit's looks (placing a figure
    // changes nothing it depends on).
    FigureFrame frame = given;
    IFigureProjection::Key placement;
    // A key given by the caller is kept.
    if (!frame.placement && frame.projection && frame.projection->PlacementKey(placement)) frame.placement = &placement;
    std::vector<uint8_t>& active = active_;
    active.assign(looks_.size(), 0);
    for (const BtlNode* n = unit.soldierList.Head(); n; n = n->next) {
        const auto* s = static_cast<const CUnitSoldier*>(n->item);
        SoldierFigures* look = Of(unit, s);
        if (!look) continue;
        active[static_cast<std::size_t>(s - unit.soldiers)] = 1;
        // Tries again for a look that got no set when it was attached, as happens in a quick
        // scene.
        if (look->imageSetIndex < 0 || look->imageSet == nullptr) look->SelectImageSet(*s, frame);
        // A settled look that this frame would leave as it is only moves its clock.
        if (look->KeepSettled(*s, frame)) continue;
        look->Interpolate(*s, frame);
        look->UpdateVisual(*s, frame);
        look->NoteSettled(*s, frame);
    }
    // Slots whose soldier has left the list would otherwise stay on the screen as last drawn.
    for (std::size_t i = 0; i < looks_.size(); ++i)
        if (!active[i] && looks_[i]) looks_[i]->HideFigures();
}

void UnitFigures::HideFigures() {
    for (auto& look : looks_)
        if (look) look->HideFigures();
}

int32_t UnitFigures::HitTestPoint(const CUnitFormation& unit, VxPoint p) const {
    for (const BtlNode* n = unit.soldierList.Head(); n; n = n->next) {
        const auto* s = static_cast<const CUnitSoldier*>(n->item);
        const SoldierFigures* look = Of(unit, s);
        // Answers with the top edge of the first look in list order that holds the point, whatever
        // its depth.
        if (look && look->ContainsPoint(*s, p)) return look->screenRect.y;
    }
    return -1;
}

bool UnitFigures::OverlapsRect(const CUnitFormation& unit, const VxRect& r) const {
    for (const BtlNode* n = unit.soldierList.Head(); n; n = n->next) {
        const auto* s = static_cast<const CUnitSoldier*>(n->item);
        const SoldierFigures* look = Of(unit, s);
        if (look && look->OverlapsRect(*s, r)) return true;
    }
    return false;
}

bool UnitFigures::LeaderScreenPoint(const CUnitFormation& unit, const FigureFrame& frame, VxPoint& out) const {
    const CUnitSoldier* leader = unit.leaderSoldier;
    if (!leader || !frame.projection) return false;
    const SoldierFigures* look = Of(unit, leader);
    // Follows the blended position, so the point moves smoothly with the figure. A leader without
    // an attached look uses its tick position.
    const Vec2 at = look && look->figures > 0 ? look->figureDisplay[0] : leader->figures[0].current;
    int32_t depth = 0;
    out = frame.projection->Place(frame.projection->LayerAt(at), at, depth);
    return true;
}

}  // namespace battle::screen
