// The battle screen's part of the rules' presentation seam: while a shown
// battle stands, every call goes on to the presentation installed before it,
// and a mini-map mark also pings the mini map at the marked object.
#pragma once

#include <functional>

#include "battle/core/BattlePresentation.h"

namespace battle::screen {

class BattleEffects;
class IBattleWindows;
class IScreenOutputs;

class PresentationRelay final : public IBattlePresentation {
public:
    // Answers the world point of an object (kind and index), false when there is none.
    using ObjectPoint = std::function<bool(int32_t kind, int32_t index, Vec2& at)>;
    using Ping = std::function<void(Vec2 at)>;

    ~PresentationRelay() override { Uninstall(); }
    // Installs the relay as the program's presentation in front of the one in place.
    void Install(ObjectPoint objectPoint, Ping ping);
    // Puts the previous presentation back (when the relay is still the one in place).
    void Uninstall();
    bool Installed() const { return installed_; }

    // The effects, arrow volleys and positional sounds go to the screen's
    // effects while they are made (null: on to the presentation behind).
    void SetScreenSide(BattleEffects* effects) { effects_ = effects; }
    // The command windows' counts and side panel values also go to the screen's windows (null: none).
    void SetWindows(IBattleWindows* windows) { windows_ = windows; }
    // The battle sounds also go to the screen's outputs, which sound them (null: none).
    void SetScreenOutputs(IScreenOutputs* outputs) { outputs_ = outputs; }
    void PlayEffect(int32_t kind, Vec2 at) override;
    int32_t StartEffect(int32_t kind, Vec2 at) override;
    bool IsEffectRunning(int32_t effect) const override;
    void MoveEffect(int32_t effect, Vec2 at) override;
    void ReleaseEffect(int32_t effect) override;
    void SpawnBattleEffect(const BattleEffectSpawn& spawn) override;
    void ShootArrow(int32_t kind, int32_t colour, Vec2 from, Vec2 to) override;
    void PlayBattleSe(int32_t id) override;
    void PlaySoundAt(int32_t id, Vec2 at) override;
    int32_t StartSoundAt(int32_t id, Vec2 at, bool loop) override;
    bool IsSoundPlaying(int32_t sound) const override;
    int32_t SoundPlayedMs(int32_t sound) const override;
    void EndSoundLoop(int32_t sound) override;
    void ReleaseSound(int32_t sound) override;
    void RaiseAlertBanner(int32_t kind) override { Inner().RaiseAlertBanner(kind); }
    void MarkMiniMap(int32_t objectKind, int32_t index) override;
    void AddCommandWindowCount(int32_t side, int32_t delta) override;
    void SetSidePanelValue(int32_t side, int32_t value) override;

private:
    IBattlePresentation& Inner() const { return inner_ ? *inner_ : headless_; }
    IBattlePresentation* inner_ = nullptr;
    mutable HeadlessBattlePresentation headless_;
    BattleEffects* effects_ = nullptr;
    IBattleWindows* windows_ = nullptr;
    IScreenOutputs* outputs_ = nullptr;
    ObjectPoint objectPoint_;
    Ping ping_;
    bool installed_ = false;
};

}  // namespace battle::screen
