// What the battle scene, its clock and its units ask of the screen: images,
// windows, the per-frame presentation work, unit markers and windows, alerts,
// the pause sprite and the quick-battle banner. Nothing the battle rules
// decide is read back from it. The headless form does nothing and has no
// display (no waits, no held keys); the recording form keeps every call.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/core/BattleMath.h"

namespace battle {

struct BattleState;
class CBtlSceneManager;

// What a unit shows or sounds by itself: effects, sounds, voices, window
// raises, numbers beside its window, tutorial hints, tactic names, notices.
enum UnitCueKind : int32_t {
    kCueEffect = 0,        // a: effect number, b: tint side (-1 none), at the unit's leader
    kCueSound = 1,         // a: battle sound, at the unit
    kCueVoice = 2,         // a: voice kind of the unit's leader
    kCueRaiseWindow = 3,   // the unit's focus window comes to the front
    kCueNumber = 4,        // a: number beside the unit's window, b: 1 for a second number
    kCueHint = 5,          // a: tutorial hint
    kCueTacticName = 6,    // a: tactic id, b: 1 when stacked
    kCueSupportNotice = 7,
    kCueHitEffect = 8,     // a: attacker's effect kind, b: target unit (or object kind + 100)
    kCueMiniMapMark = 9,   // a: gate index
};

// The cut-in banners: combos, the event banner and the alerts. The banner
// manager decides what plays and where; the presentation makes the sprites.
enum BannerKind : int32_t { kBannerNone = 0, kBannerCombo = 1, kBannerEvent = 2, kBannerAlert = 3 };
// What one banner slot shows: one or two sprites, each a line (a message id)
// with its officer tags and a number, at its final place; prepared hidden.
struct BannerContent {
    int32_t slot = -1;
    int32_t kind = kBannerNone;
    int32_t comboId = -1;
    int32_t pictureKind = 0;
    bool twoPicture = false;
    int32_t sprites = 1;
    std::array<int32_t, 2> message{-1, -1};
    std::array<int32_t, 2> firstName{-1, -1};   // the line's first officer (-1 none)
    std::array<int32_t, 2> secondName{-1, -1};  // the line's second officer (-1 none)
    std::array<int32_t, 2> number{};
    std::array<int32_t, 2> x{}, y{};
    friend bool operator==(const BannerContent&, const BannerContent&) = default;
};
// Where a banner sprite stands in a frame, its alpha 0-255, whether it is
// shown and which of the two pictures it shows (two-picture banners).
struct BannerPose {
    int32_t x = 0, y = 0, alpha = 0;
    bool shown = false;
    int32_t picture = 0;
    friend bool operator==(const BannerPose&, const BannerPose&) = default;
};

class IBattleScenePresentation {
public:
    virtual ~IBattleScenePresentation() = default;
    // True when something is drawn (a quick battle then waits between ticks
    // and the held keys are tested).
    virtual bool HasDisplay() const = 0;
    virtual bool IsInputHeld() const = 0;
    // Set-up steps: fonts and image sets; the map's layers, markers and object
    // graphics; the battle view renderer and windows; the scene window; the
    // side markers, the online data and the combos.
    virtual bool LoadBattleImages() = 0;
    virtual bool PrepareBattleMap(int32_t zoom, bool quick) = 0;
    virtual bool CreateBattleWindows(const BattleState& scene) = 0;
    virtual bool OpenSceneWindow() = 0;
    virtual bool FinishSceneSetup(const BattleState& scene, bool combos) = 0;
    virtual void ReleaseScene() = 0;
    // A unit's markers, focus window and soldier sprites; false refuses the unit.
    virtual bool AttachUnit(int32_t unitIndex, bool withWindow) = 0;
    virtual void DetachUnit(int32_t unitIndex) = 0;
    // A newly sighted enemy: the mini-map blip and the unit's alert sound.
    virtual void SightingAlert(int32_t side, int32_t unitIndex, Vec2 at) = 0;
    // Frame work around the clock: scrolling, camera, markers (before); input,
    // routes, projectiles, effects, renderer, selection, combos (after).
    virtual void FrameBeforeClock(const BattleState& scene) = 0;
    virtual void FrameAfterClock(const BattleState& scene) = 0;
    virtual void FollowTune(const BattleState& scene) = 0;
    virtual void UpdateWindows(const BattleState& scene) = 0;
    virtual void ShowPauseSprite(bool shown) = 0;
    virtual void RefreshTotals() = 0;
    // Shows or hides the command windows, the gate and stronghold bars, the
    // focus window, the mini map and the totals window (hidden while the
    // strategic screen's banner stands over a quick battle).
    virtual void ShowBattleWindows(bool shown) { (void)shown; }
    // A shown duel's cue (DuelCueKind) with its value; nothing is read back.
    virtual void DuelCue(int32_t cue, int32_t value) { (void)cue, (void)value; }
    // A unit's cue (UnitCueKind); nothing is read back.
    virtual void UnitCue(int32_t kind, int32_t unitIndex, int32_t a, int32_t b) {
        (void)kind, (void)unitIndex, (void)a, (void)b;
    }
    // The screen the banners are laid out on, in pixels ({0, 0} without one).
    virtual std::array<int32_t, 2> ScreenSize() const { return {0, 0}; }
    // A banner slot's sprites made hidden with their lines; placed every frame
    // while the banner plays (sprite 0 or 1); removed when it ends or the
    // battle is released.
    virtual void PrepareBanner(const BannerContent& content) { (void)content; }
    virtual void PlaceBanner(int32_t slot, int32_t sprite, const BannerPose& pose) {
        (void)slot, (void)sprite, (void)pose;
    }
    virtual void RemoveBanner(int32_t slot) { (void)slot; }
    // The battle function menu over the battle, acted on: its result (-1 when
    // there is no menu to show, as headless).
    virtual int32_t OpenFunctionMenu(CBtlSceneManager& battle) { return (void)battle, -1; }
};

class HeadlessScenePresentation final : public IBattleScenePresentation {
public:
    bool HasDisplay() const override { return false; }
    bool IsInputHeld() const override { return false; }
    bool LoadBattleImages() override { return true; }
    bool PrepareBattleMap(int32_t, bool) override { return true; }
    bool CreateBattleWindows(const BattleState&) override { return true; }
    bool OpenSceneWindow() override { return true; }
    bool FinishSceneSetup(const BattleState&, bool) override { return true; }
    void ReleaseScene() override {}
    bool AttachUnit(int32_t, bool) override { return true; }
    void DetachUnit(int32_t) override {}
    void SightingAlert(int32_t, int32_t, Vec2) override {}
    void FrameBeforeClock(const BattleState&) override {}
    void FrameAfterClock(const BattleState&) override {}
    void FollowTune(const BattleState&) override {}
    void UpdateWindows(const BattleState&) override {}
    void ShowPauseSprite(bool) override {}
    void RefreshTotals() override {}
};

// Keeps each call as "name a b"; a step named in failAt answers false.
class RecordingScenePresentation final : public IBattleScenePresentation {
public:
    bool HasDisplay() const override { return display; }
    bool IsInputHeld() const override { return held; }
    bool LoadBattleImages() override { return Step("images"); }
    bool PrepareBattleMap(int32_t zoom, bool quick) override { return Step("map", zoom, quick ? 1 : 0); }
    bool CreateBattleWindows(const BattleState&) override { return Step("windows"); }
    bool OpenSceneWindow() override { return Step("sceneWindow"); }
    bool FinishSceneSetup(const BattleState&, bool combos) override { return Step("finish", combos ? 1 : 0); }
    void ReleaseScene() override { Log("release"); }
    bool AttachUnit(int32_t unit, bool window) override { return Step("attach", unit, window ? 1 : 0); }
    void DetachUnit(int32_t unit) override { Log("detach", unit); }
    void SightingAlert(int32_t side, int32_t unit, Vec2) override { Log("alert", side, unit); }
    void FrameBeforeClock(const BattleState&) override { Log("before"); }
    void FrameAfterClock(const BattleState&) override { Log("after"); }
    void FollowTune(const BattleState&) override { Log("tune"); }
    void UpdateWindows(const BattleState&) override { Log("windows"); }
    void ShowPauseSprite(bool shown) override { Log("pause", shown ? 1 : 0); }
    void RefreshTotals() override { Log("totals"); }
    void ShowBattleWindows(bool shown) override { Log("battleWindows", shown ? 1 : 0); }
    void DuelCue(int32_t cue, int32_t value) override { Log("duel", cue, value); }
    void UnitCue(int32_t kind, int32_t unit, int32_t a, int32_t b) override {
        if (!quietCues) calls.push_back("cue " + std::to_string(kind) + " " + std::to_string(unit) + " " +
                                        std::to_string(a) + " " + std::to_string(b));
    }
    std::array<int32_t, 2> ScreenSize() const override { return screen; }
    // Banners are kept apart from the calls: what was prepared, every pose and
    // every removal in order.
    void PrepareBanner(const BannerContent& content) override { prepared.push_back(content); }
    void PlaceBanner(int32_t slot, int32_t sprite, const BannerPose& pose) override {
        poses.push_back({slot, sprite, pose});
    }
    void RemoveBanner(int32_t slot) override { removed.push_back(slot); }
    int32_t OpenFunctionMenu(CBtlSceneManager&) override {
        Log("functionMenu");
        return functionMenuAnswer;
    }
    int32_t functionMenuAnswer = -1;  // what the function menu answers
    struct PlacedBanner {
        int32_t slot = -1, sprite = 0;
        BannerPose pose;
    };
    std::array<int32_t, 2> screen{1280, 720};
    std::vector<BannerContent> prepared;
    std::vector<PlacedBanner> poses;
    std::vector<int32_t> removed;

    // The calls whose name starts with the prefix.
    std::vector<std::string> Of(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
        return out;
    }
    std::vector<std::string> calls;
    std::string failAt;
    bool display = false;
    bool held = false;
    bool quiet = false;  // per-frame calls are not kept
    bool quietCues = false;

private:
    bool Step(const char* name, int32_t a = 0, int32_t b = 0) {
        Log(name, a, b);
        return failAt != name;
    }
    void Log(const char* name, int32_t a = 0, int32_t b = 0) {
        const std::string n = name;
        if (quiet && (n == "before" || n == "after" || n == "tune" || n == "windows")) return;
        calls.push_back(n + " " + std::to_string(a) + " " + std::to_string(b));
    }
};

// --- the strategic screen's banner over a quick battle ---------------------------------

// What the banner opens with: both leaders, both sides' troops, the map and
// the player's side (0 or 1 by whose leader serves the player's force, else -1).
struct QuickBattleBanner {
    std::array<int32_t, 2> leader{-1, -1};
    std::array<int32_t, 2> troops{};
    int32_t mapCode = -1;
    int32_t playerSide = -1;
};
// One frame of it: the winner (-1 while undecided); per side the troops of its
// units on the field in even army slots with its reserve, and apart the troops
// of those in odd army slots; how the battle ended (1 headquarters, 2 time, 0
// troops or main army, -1 not yet).
struct QuickBannerFrame {
    int32_t result = -1;
    std::array<int32_t, 2> troops{};
    std::array<int32_t, 2> extra{};
    int32_t endReason = -1;
};
// The program installs the strategic screen's banner behind these; without
// hooks nothing is shown.
struct QuickBattleBannerHooks {
    void (*open)(const QuickBattleBanner& banner) = nullptr;
    void (*play)(const QuickBannerFrame& frame) = nullptr;
    void (*close)() = nullptr;
    // The banner is on screen (the battle then paces its ticks as a shown one), and the
    // player holds a button or a key to hurry it. Null: never.
    bool (*shown)() = nullptr;
    bool (*fastForward)() = nullptr;
};
// Installs the hooks (null: none); returns the previous ones.
const QuickBattleBannerHooks* SetQuickBattleBannerHooks(const QuickBattleBannerHooks* hooks);
const QuickBattleBannerHooks* GetQuickBattleBannerHooks();

}  // namespace battle
