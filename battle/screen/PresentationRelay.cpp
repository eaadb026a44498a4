/*
 * Stands in front of the installed battle presentation and shares its calls with the battle
 * screen. Calls that return nothing to track go to the screen's part, when set, and also to the
 * presentation behind. Calls that give or take a handle go to one side only, chosen by whether the
 * screen's effects are set. Install and Uninstall link the relay in and out, and without a
 * presentation behind it a headless one answers.
 */
#include "battle/screen/PresentationRelay.h"

#include "battle/screen/BattleScreenSeams.h"

#include "battle/screen/effects/BattleEffects.h"

namespace battle::screen {

void PresentationRelay::Install(ObjectPoint objectPoint, Ping ping) {
    // Unlinking first keeps a repeated Install from taking the relay as its own inner
    // presentation, which would make every forwarded call recurse without end.
    Uninstall();
    objectPoint_ = std::move(objectPoint);
    ping_ = std::move(ping);
    // Only the address is kept, so the presentation behind has to outlive the installed relay.
    inner_ = &GetBattlePresentation();
    SetBattlePresentation(this);
    installed_ = true;
}

void PresentationRelay::Uninstall() {
    if (!installed_) return;
    // Put the previous one back only while nothing was installed over the relay.
    if (&GetBattlePresentation() == this) SetBattlePresentation(inner_);
    // Calls still reaching the relay after this go to the headless presentation, not to one that
    // may be gone.
    inner_ = nullptr;
    installed_ = false;
}

void PresentationRelay::MarkMiniMap(int32_t objectKind, int32_t index) {
    Vec2 at;
    // The ping needs both callbacks and a point found for the object; the mark itself is passed on
    // regardless.
    if (ping_ && objectPoint_ && objectPoint_(objectKind, index, at)) ping_(at);
    Inner().MarkMiniMap(objectKind, index);
}

// With the screen's effects made, the screen draws and sounds; the presentation
// behind still hears every call that gives no handle.
void PresentationRelay::PlayEffect(int32_t kind, Vec2 at) {
    if (effects_) effects_->PlayEffect(kind, at);
    Inner().PlayEffect(kind, at);
}
void PresentationRelay::PlayBattleSe(int32_t id) {
    // Plain battle sounds depend on the outputs, not on the effects, so they sound even while no
    // effects are set.
    if (outputs_) outputs_->PlayBattleSe(id);
    Inner().PlayBattleSe(id);
}
void PresentationRelay::AddCommandWindowCount(int32_t side, int32_t delta) {
    // The screen's windows and the presentation behind each get the same delta, so each has to
    // keep a count of its own.
    if (windows_) windows_->AddCommandWindowCount(side, delta);
    Inner().AddCommandWindowCount(side, delta);
}
void PresentationRelay::SetSidePanelValue(int32_t side, int32_t value) {
    if (windows_) windows_->SetSidePanelValue(side, value);
    Inner().SetSidePanelValue(side, value);
}
void PresentationRelay::SpawnBattleEffect(const BattleEffectSpawn& spawn) {
    if (effects_) effects_->Spawn(spawn);
    Inner().SpawnBattleEffect(spawn);
}
// The handle belongs to the side that made it and means nothing to the other. Setting or clearing
// the effects while a handle is in use would send its later calls to the wrong side.
int32_t PresentationRelay::StartEffect(int32_t kind, Vec2 at) {
    return effects_ ? effects_->StartEffect(kind, at) : Inner().StartEffect(kind, at);
}
bool PresentationRelay::IsEffectRunning(int32_t effect) const {
    return effects_ ? effects_->IsEffectRunning(effect) : Inner().IsEffectRunning(effect);
}
// Forwarding to both sides here could move an unrelated effect that has the same number behind.
void PresentationRelay::MoveEffect(int32_t effect, Vec2 at) {
    if (effects_)
        effects_->MoveEffect(effect, at);
    else
        Inner().MoveEffect(effect, at);
}
void PresentationRelay::ReleaseEffect(int32_t effect) {
    if (effects_)
        effects_->ReleaseEffect(effect);
    else
        Inner().ReleaseEffect(effect);
}
// A volley leaves no handle, so both sides can take it.
void PresentationRelay::ShootArrow(int32_t kind, int32_t colour, Vec2 from, Vec2 to) {
    if (effects_) effects_->ShootArrow(kind, colour, from, to);
    Inner().ShootArrow(kind, colour, from, to);
}
void PresentationRelay::PlaySoundAt(int32_t id, Vec2 at) {
    if (effects_) effects_->PlaySoundAt(id, at);
    Inner().PlaySoundAt(id, at);
}
// Sound handles follow the same rule as effect handles: the side that starts a sound also answers
// for its playing state, its played time, the end of its loop and its release.
int32_t PresentationRelay::StartSoundAt(int32_t id, Vec2 at, bool loop) {
    return effects_ ? effects_->StartSoundAt(id, at, loop) : Inner().StartSoundAt(id, at, loop);
}
bool PresentationRelay::IsSoundPlaying(int32_t sound) const {
    return effects_ ? effects_->IsSoundPlaying(sound) : Inner().IsSoundPlaying(sound);
}
int32_t PresentationRelay::SoundPlayedMs(int32_t sound) const {
    return effects_ ? effects_->SoundPlayedMs(sound) : Inner().SoundPlayedMs(sound);
}
void PresentationRelay::EndSoundLoop(int32_t sound) {
    if (effects_)
        effects_->EndSoundLoop(sound);
    else
        Inner().EndSoundLoop(sound);
}
// Exactly one side releases the sound, the one picked by the same test as in StartSoundAt.
void PresentationRelay::ReleaseSound(int32_t sound) {
    if (effects_)
        effects_->ReleaseSound(sound);
    else
        Inner().ReleaseSound(sound);
}

}  // namespace battle::screen
