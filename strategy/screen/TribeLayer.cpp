/*
 * Draws the foreign tribes' armies on the force map from the game's army records, without writing
 * to those records. Create sets up one tinted sprite per tribe and the common start time, and has
 * to run first because the other calls read its map and game pointers. Each Update turns the clock
 * into a phase per tribe, the phase into a picture and a sideways offset, and these into the
 * sprite's place by its city. AnimateMove blocks in its own frame loop and holds Update off
 * through moving_ until the walk ends. The threat effects run apart from this, keyed by the city
 * last shown for each tribe.
 */
#include "strategy/screen/TribeLayer.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/records/Army.h"
#include "data/records/Force.h"
#include "frame/FrameStep.h"
#include "frame/Input.h"
#include "graphics/Surface.h"
#include "graphics/sprite/EffectAnime.h"
#include "graphics/sprite/Keyframes.h"
#include "graphics/surface/Blit.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "sound/SoundService.h"
#include "strategy/commands/ForceColourTints.h"
#include "strategy/screen/ForceMap.h"
#include "strategy/screen/ForceMapGeometry.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {

// The value of the leader field's low 12 bits that means the army has no leader.
constexpr uint32_t kNoLeader = 4095;

// Answers null for a tribe out of range, a missing record and an army without a leader alike, so
// callers need a single test to know that there is nothing to show.
const CForeignerGunzei* TribeArmy(CGameData& db, int32_t tribe) {
    if (tribe < 0 || tribe >= kTribeCount) return nullptr;
    const CForeignerGunzei* army = db.GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(tribe));
    if (!army) return nullptr;
    const uint32_t leader = static_cast<uint32_t>(army->Get(ForeignerGunzeiField::leaderId)) & 0xFFFu;
    return leader == kNoLeader ? nullptr : army;
}

uint32_t TribeTint(CGameData& db, int32_t tribe) {
    const CForeignerForce* f = db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(tribe));
    // The force's colour, each channel divided by 4 and multiplied by 4 (a multiplier
    // whose channels step by 4).
    const uint32_t colour = f ? GetForceColorTint(f->Get(ForceField::colour), kShadeMain) : kNeutralTint;
    // Keeps the alpha byte and clears the low two bits of each colour channel, so a channel of
    // 0x83 becomes 0x80 and 0xFF becomes 0xFC.
    return (colour & 0xFF000000u) | (colour & 0x00FCFCFCu);
}

}  // namespace

// The unsigned subtraction stays right when the millisecond clock wraps past zero. The 20 steps
// per tribe keep the figures out of step: 1000 ms after the start tribe 0 is at phase 20, tribe 2
// at 60, and tribe 5 at 20 + 100 = 120, which wraps to 0.
int32_t GetTribePhase(int32_t tribe, uint32_t now, uint32_t start) {
    if (tribe < 0 || tribe >= kTribeCount) return 0;
    return static_cast<int32_t>(((now - start) / kTribePhaseMs + 20u * static_cast<uint32_t>(tribe)) % kTribePhaseSteps);
}

// The tests run in ascending order, so each limit is the first phase of the next picture: phase 25
// gives frame 10 and phase 26 gives frame 11. The closing 0 is reached only by a phase of 120 or
// more, which GetTribePhase never yields.
int32_t GetTribeFrameOfPhase(int32_t phase, bool playerTurn) {
    if (!playerTurn || phase <= 20) return 9;
    if (phase < 26) return 10;
    if (phase < 31) return 11;
    if (phase < 36) return 1;
    if (phase < 81) return 3;
    if (phase < 86) return 4;
    if (phase < 91) return 5;
    if (phase < 96) return 7;
    if (phase < 120) return 9;
    return 0;
}

// A closed path without jumps: out to -40 at phase 20, a rest until 40, across through 0 at phase
// 60 to +40 at 80, a rest until 100, then back to +2 at 119 and 0 at the next cycle's start.
// Changing one limit means changing its neighbour's formula too, or the figure jumps.
int32_t GetTribeWanderOffset(int32_t phase, bool playerTurn) {
    if (!playerTurn) return 0;
    if (phase < 21) return -2 * phase;
    if (phase < 41) return -40;
    if (phase < 81) return 2 * phase - 120;
    if (phase < 101) return 40;
    if (phase < 120) return 2 * (120 - phase);
    return 0;
}

bool CTribeLayer::Create(CGameData& db, CForceMap& map, zngl::IMemoryAllocator* allocator, uint32_t now) {
    db_ = &db;
    map_ = &map;
    start_ = now;
    VxRect src;
    // Without the picture the size keeps its earlier value, at first the 40 by 40 of the
    // declaration.
    if (FindWidgetImage(kImageTribeFigureFirst, &src)) figureSize_ = {src.w, src.h};
    bool ok = true;
    for (int32_t t = 0; t < kTribeCount; ++t) {
        CImageSprite& s = figures_[static_cast<std::size_t>(t)];
        // The call stands before "&& ok" so that one failed surface doesn't keep the remaining
        // sprites from being created.
        ok = s.CreateSurface(allocator, {0, 0}, kTribeFigurePriority, figureSize_, &map, true) != 0 && ok;
        tints_[static_cast<std::size_t>(t)] = TribeTint(db, t);
        s.SetColour(tints_[static_cast<std::size_t>(t)]);
        s.SetVisible(false);
        // No frame is -1, so the first DrawFigure always draws.
        drawnFrame_[static_cast<std::size_t>(t)] = -1;
    }
    effectCity_.fill(-1);
    // Pointers are overwritten here without stopping their effects, so a repeated Create has to
    // follow Release.
    effects_.fill(nullptr);
    return ok;
}

void CTribeLayer::Release() {
    for (int32_t t = 0; t < kTribeCount; ++t) StopArmyEffect(t);
    for (CImageSprite& s : figures_) s.ReleaseSurface();
}

void CTribeLayer::DrawFigure(int32_t tribe, int32_t frame) {
    CImageSprite& s = figures_[static_cast<std::size_t>(tribe)];
    // Update asks for a frame on every call; the surface is redrawn only when the frame changes.
    if (drawnFrame_[static_cast<std::size_t>(tribe)] == frame) return;
    CVexorSurface* surface = s.OwnSurface();
    VxRect src;
    CVexorSurface* pic = FindWidgetImage(kImageTribeFigureFirst + frame, &src);
    if (!surface || !pic) return;
    // The picture is blended, so the previous frame would show through without the clearing.
    surface->Clear();
    DrawImage({0, 0, surface->width, surface->height}, src, surface, pic, 255,
              BilinearWhenSizesDiffer({0, 0, surface->width, surface->height}, src), BlitOp::Blend);
    MarkSurfaceWritten(*surface);
    s.Invalidate();
    // Recorded only after a finished draw, so a frame whose picture or surface was missing is
    // tried again next time.
    drawnFrame_[static_cast<std::size_t>(tribe)] = frame;
}

// Centres the figure on the icon and sets its feet 6 pixels below the icon's lower edge. For an
// icon at (100, 200) of 32 by 32, a 40 by 40 figure and offset 0 this gives x = 100 + 16 - 20 = 96
// and y = 200 + 32 - 40 + 6 = 198.
VxPoint CTribeLayer::FigurePlace(int32_t, int32_t city, int32_t offset) const {
    const VxRect& icon = map_->IconRect(city);
    return {icon.x + icon.w / 2 + offset - figureSize_.x / 2, icon.y + icon.h - figureSize_.y + 6};
}

void CTribeLayer::Update(uint32_t now) {
    // During a walk all figures are left alone; otherwise an Update from within a frame step would
    // pull the walking one back to its city.
    if (!db_ || moving_) return;
    const bool playerTurn = map_->PlayerTurn() != 0;
    for (int32_t t = 0; t < kTribeCount; ++t) {
        CImageSprite& s = figures_[static_cast<std::size_t>(t)];
        const CForeignerGunzei* army = TribeArmy(*db_, t);
        const int32_t city = army ? army->Get(ForeignerGunzeiField::cityId) : -1;
        if (!army || city < 0 || city >= kForceMapCities) {
            s.SetVisible(false);
            continue;
        }
        const int32_t phase = GetTribePhase(t, now, start_);
        DrawFigure(t, GetTribeFrameOfPhase(phase, playerTurn));
        const VxPoint at = FigurePlace(t, city, GetTribeWanderOffset(phase, playerTurn));
        s.SetPosition(at.x, at.y);
        s.SetVisible(true);
    }
}

void CTribeLayer::Hide() {
    for (CImageSprite& s : figures_) s.SetVisible(false);
}

// Moves only the picture. The closing Update places the figure by the army record's city, so the
// figure stays at the destination only if the record names it by then.
void CTribeLayer::AnimateMove(int32_t tribe, int32_t fromCity, int32_t toCity) {
    if (!db_ || tribe < 0 || tribe >= kTribeCount || fromCity < 0 || fromCity >= kForceMapCities || toCity < 0 ||
        toCity >= kForceMapCities)
        return;
    CImageSprite& s = figures_[static_cast<std::size_t>(tribe)];
    const int channel = PlaySound(kTribeMoveSounds[static_cast<std::size_t>(tribe)]);
    const VxPoint a = FigurePlace(tribe, fromCity, 0);
    const VxPoint b = FigurePlace(tribe, toCity, 0);
    const KeyframePoint path[2] = {{0, a.x, a.y}, {static_cast<int32_t>(kTribeMoveMs), b.x, b.y}};
    moving_ = true;
    DrawFigure(tribe, 3);
    s.SetVisible(true);
    const uint32_t start = platform::NowMs();
    for (;;) {
        const uint32_t elapsed = platform::NowMs() - start;
        if (elapsed >= kTribeMoveMs || IsKeyDown(platform::vk::RButton)) break;
        const VxPoint p = InterpolateKeyframePoints(path, static_cast<int32_t>(elapsed));
        // The two walking frames change every 200 ms: 3 from 0 to 199, 5 from 200 to 399, then 3
        // again.
        DrawFigure(tribe, (elapsed / 200) % 2 == 0 ? 3 : 5);
        s.SetPosition(p.x, p.y);
        if (StepFrame() != 0) break;
    }
    // Must be cleared before the Update below, which would otherwise return at once.
    moving_ = false;
    if (channel >= 0) StopSoundChannel(channel, 0);
    Update(platform::NowMs());
}

void CTribeLayer::StopArmyEffect(int32_t tribe) {
    if (tribe < 0 || tribe >= kTribeCount) return;
    if (CEffectAnime*& e = effects_[static_cast<std::size_t>(tribe)]) {
        e->Stop();
        e = nullptr;
    }
    effectCity_[static_cast<std::size_t>(tribe)] = -1;
}

// Leaves a running effect untouched while the target city is unchanged, so repeated calls don't
// restart it. A target outside the map's cities only stops the old effect.
void CTribeLayer::RefreshArmyEffect(int32_t tribe) {
    if (!db_ || tribe < 0 || tribe >= kTribeCount) return;
    const CForeignerGunzei* army = TribeArmy(*db_, tribe);
    if (!army) {
        StopArmyEffect(tribe);
        return;
    }
    const int32_t target = army->Get(ForeignerGunzeiField::marker);
    if (target != effectCity_[static_cast<std::size_t>(tribe)]) {
        StopArmyEffect(tribe);
        if (target >= 0 && target < kForceMapCities) {
            const VxRect& r = map_->IconRect(target);
            effects_[static_cast<std::size_t>(tribe)] = PlayMapEffect(kTribeArmyEffect, {r.x + r.w / 2, r.y + r.h / 2});
            effectCity_[static_cast<std::size_t>(tribe)] = target;
        }
    }
}

void CTribeLayer::ShowArmyEffects() {
    for (int32_t t = 0; t < kTribeCount; ++t) {
        // Stopping resets the remembered city to -1, which makes the refresh see a new target and
        // start the effect afresh.
        StopArmyEffect(t);
        RefreshArmyEffect(t);
    }
}

void CTribeLayer::AttachSprites() {
    for (CImageSprite& s : figures_) s.AddToCurrentScreen();
}

void CTribeLayer::DetachSprites() {
    for (CImageSprite& s : figures_) s.RemoveFromScreen();
}
