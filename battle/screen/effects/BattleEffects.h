// The battle screen's live pieces: the projectiles, the popup pool and the
// arc clock, made at scene set-up of a shown battle and released at its
// teardown (never in a quick battle), stepped once per frame after the clock;
// and the screen's side of the rules' presentation calls (effects at
// battlefield points, arrow volleys, positional sounds over the scene's
// battle sound manager). Sprites and noise only: no rule reads any of it.
#pragma once

#include <cstdint>
#include <array>
#include <map>

#include "battle/core/BattlePresentation.h"
#include "battle/core/BattleState.h"
#include "battle/screen/BattleScreenSeams.h"
#include "battle/screen/effects/AmbientSounds.h"
#include "battle/screen/effects/ArcClock.h"
#include "battle/screen/effects/BattleBanners.h"
#include "battle/screen/effects/BattlePopups.h"
#include "battle/screen/effects/BattleProjectiles.h"
#include "battle/screen/effects/StatusIcons.h"
#include "battle/screen/units/SoldierFigures.h"

class CEffectAnime;
class CGameData;
class CVexorSpriteScreen;

namespace battle {
class BattleHarness;
class CBtlSEObject;
}  // namespace battle

namespace battle::screen {

// The effect animations' display modes: the strategic screens' and a shown battle's.
inline constexpr int32_t kStrategicEffectMode = 0;
inline constexpr int32_t kShownBattleEffectMode = 1;
// The effect the scene's marker groups play (a fort changing hands).
inline constexpr int32_t kSpawnMarkerEffect = 40;

// The screen's half of the presentation seam; what it does not draw or sound
// (windows, hints, marks) it leaves to the presentation behind it.
class BattleEffects final : public IProjectileWorld, public IFigureCues {
public:
    explicit BattleEffects(BattleHarness& harness) : harness_(harness) {}
    ~BattleEffects() override { Release(); }
    BattleEffects(const BattleEffects&) = delete;
    BattleEffects& operator=(const BattleEffects&) = delete;

    // Made for a shown battle; false (nothing made) in a quick one or when the
    // projectiles cannot be allocated (logged: the battle runs without them).
    bool Create(zngl::IMemoryAllocator* allocator, CVexorSpriteScreen* sprites, int32_t displayW, int32_t displayH,
                CGameData* db = nullptr);
    void Release();
    bool Created() const { return created_; }
    void SetDisplaySize(int32_t w, int32_t h) { w_ = w, h_ = h; }
    // Once per frame after the clock: the arc clock, the flights (battle time
    // for missiles, frame time for the route arrows), the popups, and the
    // leaders' status marks (faded with the units' marker alphas, by slot).
    void Frame(const BattleState& scene, std::span<const uint8_t> markerAlphas = {});

    // --- the presentation calls the screen answers ------------------------------
    void PlayEffect(int32_t kind, Vec2 at);
    // A handle to a running effect (0: none started); loop: it plays again from
    // its first frame at its end until it is released.
    int32_t StartEffect(int32_t kind, Vec2 at, bool loop = true);
    // ---- unit effects of the steps ----
    // An effect over the unit's position, in its side's tint when asked (neutral
    // otherwise); the effect started, null when none could be.
    CEffectAnime* PlayUnitEffect(int32_t kind, const CUnitFormation& u, bool tinted);
    // The last effect PlayUnitEffect started (for tests), null before one.
    const CEffectAnime* LastUnitEffect() const { return lastUnitEffect_; }
    // ---- end of unit effects of the steps ----
    bool IsEffectRunning(int32_t effect) const;
    void MoveEffect(int32_t effect, Vec2 at);
    void ReleaseEffect(int32_t effect);
    void ShootArrow(int32_t projectileKind, int32_t colour, Vec2 from, Vec2 to);
    // One of the scene's battle effects, `pixelsAbove` pixels over the point: a number
    // (white or red digits), the marker effect untinted or in the second side colour, a
    // unit's stat icons, or one stat icon in the unit's side colour. Whatever is tied to
    // a unit waits in the unit's popup queue. Answers how many popups or effects started
    // (the marker effect also in *marker when given).
    int32_t Spawn(const BattleEffectSpawn& spawn, CEffectAnime** marker = nullptr);
    void PlaySoundAt(int32_t id, Vec2 at) override;
    int32_t StartSoundAt(int32_t id, Vec2 at, bool loop);
    bool IsSoundPlaying(int32_t sound) const;
    int32_t SoundPlayedMs(int32_t sound) const;
    void EndSoundLoop(int32_t sound);
    void ReleaseSound(int32_t sound);
    // A unit's cue the screen draws or sounds: an effect at its leader (tinted
    // by a side colour), a sound at it, its leader's voice, a number at its
    // focus window's anchor, a hit effect at its target unit.
    void Cue(int32_t kind, int32_t unitIndex, int32_t a, int32_t b, IScreenOutputs& out, VxPoint windowAnchor);
    // --- IFigureCues: the soldiers' missiles and blows, and their dust --------------
    void Launch(const CUnitSoldier& soldier, const StrikeLaunch& launch, bool unitSound) override;
    void Dust(const CUnitSoldier& soldier, int32_t effect, int32_t depth) override;
    // The selection's route arrows on pool 1.
    void LaunchRouteArrow(const RouteArrow& arrow);
    void StopRouteArrows() { projectiles_.StopPool(1); }

    // ---- battle cards ----
    // A tactic's changes of a unit's values as rising and sinking stat icons (pictures
    // 2876-2895) over its leader, 16 pixels apart, shown one at a time from the unit's
    // popup queue. Answers how many were queued (none for a unit outside 0-31).
    int32_t ShowStatChanges(int32_t unitIndex, const TacticStatChanges& c, int32_t tint);
    const PopupQueue* UnitPopups(int32_t unitIndex) const {
        return unitIndex >= 0 && unitIndex < kStatusSlots ? &unitPopups_[static_cast<size_t>(unitIndex)] : nullptr;
    }
    const StatIconSet& StatIcons() const { return statIcons_; }
    // ---- end of battle cards ----
    ProjectileManager& Projectiles() { return projectiles_; }
    PopupEffectPool& Popups() { return popups_; }
    const ArcState& Arc() const { return arc_; }
    const StatusIcons& Icons() const { return icons_; }
    // ---- tactic steps ----
    void HoldStatusIcons(bool held) { icons_.Hold(held); }
    // ---- end of tactic steps ----
    BattleBanners& Banners() { return banners_; }
    const UnitAmbientSounds& Ambient() const { return ambient_; }

    // --- IProjectileWorld ---------------------------------------------------------
    Vec2 MapPoint(Vec2 world, int32_t zoom) const override;
    Vec2 ScrollOffset() const override;
    int32_t Zoom() const override;
    Vec2 MapExtent(int32_t zoom) const override;
    bool Quick() const override;
    bool Paused() const override;
    bool PostBattle() const override;
    int32_t TrailShift() const override { return Zoom(); }
    VxRect Display() const override { return {0, 0, w_, h_}; }
    CEffectAnime* PlayEffect(int32_t kind, VxPoint at, bool option) override;

private:
    VxPoint ScreenPoint(Vec2 at) const;
    // The effect tint (1-4) of a unit's side image group, neutral (0) without one.
    int32_t SideTint(const CUnitFormation& u) const;
    CEffectAnime* Effect(int32_t handle) const;
    CBtlSEObject* Sound(int32_t handle) const;
    // The units' marching and fighting sounds (not while paused).
    void UpdateAmbientSounds(const BattleState& scene);
    class AmbientOut;

    BattleHarness& harness_;
    CEffectAnime* lastUnitEffect_ = nullptr;  // ---- unit effects of the steps ----
    ProjectileManager projectiles_;
    PopupEffectPool popups_;
    ArcState arc_;
    StatusIcons icons_;
    BattleBanners banners_;
    UnitAmbientSounds ambient_;
    CVexorSurface* digitImage_ = nullptr;  // white digits above red ones
    std::array<DigitStrip, 2> digits_{};
    static constexpr int32_t kStatusSlots = 32;
    StatIconSet statIcons_{};
    std::array<PopupQueue, kStatusSlots> unitPopups_{};
    int32_t w_ = 0, h_ = 0;
    int32_t zoom_ = 0;
    Vec2 lastScroll_{};
    bool created_ = false;
    bool effectsLoaded_ = false;
    int32_t next_ = 1;
    std::map<int32_t, CEffectAnime*> effects_;  // tracked effects by handle
    std::map<int32_t, CBtlSEObject*> sounds_;   // tracked sounds by handle
};

// The route arrows' outputs: everything goes on to the screen's outputs, and
// the arrows also fly on the projectile layer.
class RouteArrowOutputs final : public IScreenOutputs {
public:
    void Set(IScreenOutputs* inner, BattleEffects* effects) { inner_ = inner, effects_ = effects; }
    void PlayBattleSe(int32_t id) override { In().PlayBattleSe(id); }
    void PlayVoice(int32_t officer, int32_t kind) override { In().PlayVoice(officer, kind); }
    void PlayEffect(int32_t kind, Vec2 at, int32_t layer) override { In().PlayEffect(kind, at, layer); }
    void PingMiniMap(Vec2 at) override { In().PingMiniMap(at); }
    void LaunchRouteArrow(const RouteArrow& arrow) override {
        In().LaunchRouteArrow(arrow);
        if (effects_ && effects_->Created()) effects_->LaunchRouteArrow(arrow);
    }
    void StopRouteArrows() override {
        In().StopRouteArrows();
        if (effects_ && effects_->Created()) effects_->StopRouteArrows();
    }
    void SetCursorShape(int32_t shape) override { In().SetCursorShape(shape); }
    void RaiseFocusWindow(int32_t unit) override { In().RaiseFocusWindow(unit); }

private:
    IScreenOutputs& In() { return inner_ ? *inner_ : none_; }
    IScreenOutputs* inner_ = nullptr;
    IScreenOutputs none_;
    BattleEffects* effects_ = nullptr;
};

}  // namespace battle::screen
