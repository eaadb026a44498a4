// The one seam between the battle rules and what the player sees and hears:
// effects at battlefield points, battle sounds (plain and positional), alert
// banners, mini-map marks, command-window counts, the side panel and arrow
// volleys (the practice hints go through the presentation queue). The rules call it and never read anything back that changes
// an outcome; the headless implementation does nothing, the recording one
// keeps every call for tests. Positions are world points (10 fraction bits).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "battle/core/BattleMath.h"

namespace battle {

// What a tactic changes of a unit's values, against the neutral values (0, or
// 10 for the factors); the attack-base bonus stands for attack, defence and siege.
struct TacticStatChanges {
    int32_t attackBase = 0;
    int32_t attack = 0, defence = 0, siege = 0, speedFactor = 10, war = 0, intelligence = 0, gaugeFactor = 10,
            leadership = 0, rateFactor = 10, hitPeriod = 0;
    friend bool operator==(const TacticStatChanges&, const TacticStatChanges&) = default;
};

// The scene's battle effects a rule starts at a point (never in a quick battle).
enum BattleEffectOp : int32_t {
    kSpawnNumber = 0,       // `value` in the white digits (flag 0) or the red ones, queued on `unit`
    kSpawnTint0 = 1,        // the battle's marker effect, untinted
    kSpawnTint2 = 2,        // the battle's marker effect in the second side colour
    kSpawnStatIcons = 3,    // `changes` as rising and sinking stat icons, queued on `unit`
    kSpawnUnitIconA = 4,    // stat icon `value` in the colour of `unit`'s side, queued on it
    kSpawnUnitIconB = 5,    // the same in the pool's second ring
};
struct BattleEffectSpawn {
    int32_t op = kSpawnTint0;
    Vec2 at{};                // world point (10 fraction bits)
    int32_t pixelsAbove = 0;  // screen pixels above the point
    int32_t unit = -1;
    int32_t value = 0;
    int32_t flag = 0;
    TacticStatChanges changes{};
    friend bool operator==(const BattleEffectSpawn&, const BattleEffectSpawn&) = default;
};

class IBattlePresentation {
public:
    virtual ~IBattlePresentation() = default;
    // --- effects ---------------------------------------------------------------------
    // A one-shot effect; the presentation lets it end by itself.
    virtual void PlayEffect(int32_t kind, Vec2 at) = 0;
    // A tracked effect: a handle (0 none) the caller moves and releases.
    virtual int32_t StartEffect(int32_t kind, Vec2 at) = 0;
    virtual bool IsEffectRunning(int32_t effect) const = 0;
    virtual void MoveEffect(int32_t effect, Vec2 at) = 0;
    virtual void ReleaseEffect(int32_t effect) = 0;
    // One of the scene's battle effects (numbers, markers, stat icons).
    virtual void SpawnBattleEffect(const BattleEffectSpawn& spawn) = 0;
    // An arrow of a projectile kind in an owner colour.
    virtual void ShootArrow(int32_t projectileKind, int32_t colour, Vec2 from, Vec2 to) = 0;
    // --- sounds ----------------------------------------------------------------------
    virtual void PlayBattleSe(int32_t id) = 0;
    virtual void PlaySoundAt(int32_t id, Vec2 at) = 0;
    // A tracked positional sound: handle 0 none.
    virtual int32_t StartSoundAt(int32_t id, Vec2 at, bool loop) = 0;
    virtual bool IsSoundPlaying(int32_t sound) const = 0;
    virtual int32_t SoundPlayedMs(int32_t sound) const = 0;
    // Clears the loop flag: the sound ends by itself.
    virtual void EndSoundLoop(int32_t sound) = 0;
    virtual void ReleaseSound(int32_t sound) = 0;
    // --- windows, banners -----------------------------------------------------------
    virtual void RaiseAlertBanner(int32_t kind) = 0;
    virtual void MarkMiniMap(int32_t objectKind, int32_t index) = 0;
    virtual void AddCommandWindowCount(int32_t side, int32_t delta) = 0;
    virtual void SetSidePanelValue(int32_t side, int32_t value) = 0;
};

// Nothing is shown or heard; no handle is ever given.
class HeadlessBattlePresentation final : public IBattlePresentation {
public:
    void PlayEffect(int32_t, Vec2) override {}
    int32_t StartEffect(int32_t, Vec2) override { return 0; }
    bool IsEffectRunning(int32_t) const override { return false; }
    void MoveEffect(int32_t, Vec2) override {}
    void ReleaseEffect(int32_t) override {}
    void SpawnBattleEffect(const BattleEffectSpawn&) override {}
    void ShootArrow(int32_t, int32_t, Vec2, Vec2) override {}
    void PlayBattleSe(int32_t) override {}
    void PlaySoundAt(int32_t, Vec2) override {}
    int32_t StartSoundAt(int32_t, Vec2, bool) override { return 0; }
    bool IsSoundPlaying(int32_t) const override { return false; }
    int32_t SoundPlayedMs(int32_t) const override { return 0; }
    void EndSoundLoop(int32_t) override {}
    void ReleaseSound(int32_t) override {}
    void RaiseAlertBanner(int32_t) override {}
    void MarkMiniMap(int32_t, int32_t) override {}
    void AddCommandWindowCount(int32_t, int32_t) override {}
    void SetSidePanelValue(int32_t, int32_t) override {}
};

// Keeps every call in order as (operation, a, b, point, point2); tracked effects
// and sounds run until the test ends them.
class RecordingBattlePresentation final : public IBattlePresentation {
public:
    struct Call {
        std::string op;
        int32_t a = 0, b = 0;
        Vec2 at{}, to{};
        friend bool operator==(const Call&, const Call&) = default;
    };
    void PlayEffect(int32_t kind, Vec2 at) override { calls.push_back({"effect", kind, 0, at}); }
    int32_t StartEffect(int32_t kind, Vec2 at) override {
        calls.push_back({"startEffect", kind, next, at});
        effects[next] = kind;
        return next++;
    }
    bool IsEffectRunning(int32_t e) const override { return effects.count(e) != 0; }
    void MoveEffect(int32_t e, Vec2 at) override { calls.push_back({"moveEffect", e, 0, at}); }
    void ReleaseEffect(int32_t e) override {
        calls.push_back({"releaseEffect", e});
        effects.erase(e);
    }
    void SpawnBattleEffect(const BattleEffectSpawn& s) override {
        calls.push_back({"battleEffect", s.op, s.pixelsAbove, s.at});
        spawns.push_back(s);
    }
    void ShootArrow(int32_t kind, int32_t colour, Vec2 from, Vec2 to) override {
        calls.push_back({"arrow", kind, colour, from, to});
    }
    void PlayBattleSe(int32_t id) override { calls.push_back({"se", id}); }
    void PlaySoundAt(int32_t id, Vec2 at) override { calls.push_back({"soundAt", id, 0, at}); }
    int32_t StartSoundAt(int32_t id, Vec2 at, bool loop) override {
        calls.push_back({"startSound", id, loop ? 1 : 0, at});
        sounds[next] = 0;
        return next++;
    }
    bool IsSoundPlaying(int32_t s) const override { return sounds.count(s) != 0; }
    int32_t SoundPlayedMs(int32_t s) const override {
        const auto it = sounds.find(s);
        return it == sounds.end() ? 0 : it->second;
    }
    void EndSoundLoop(int32_t s) override { calls.push_back({"endLoop", s}); }
    void ReleaseSound(int32_t s) override {
        calls.push_back({"releaseSound", s});
        sounds.erase(s);
    }
    void RaiseAlertBanner(int32_t kind) override { calls.push_back({"banner", kind}); }
    void MarkMiniMap(int32_t kind, int32_t index) override { calls.push_back({"miniMap", kind, index}); }
    void AddCommandWindowCount(int32_t side, int32_t delta) override { calls.push_back({"count", side, delta}); }
    void SetSidePanelValue(int32_t side, int32_t value) override { calls.push_back({"panel", side, value}); }

    // The calls of one operation, in order.
    std::vector<Call> Of(const std::string& op) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.op == op) out.push_back(c);
        return out;
    }
    std::vector<Call> calls;
    std::vector<BattleEffectSpawn> spawns;  // every battle effect in full
    std::map<int32_t, int32_t> effects;  // running effects: handle -> kind
    std::map<int32_t, int32_t> sounds;   // playing sounds: handle -> ms played
    int32_t next = 1;
};

// The program's presentation: headless unless one is installed.
IBattlePresentation& GetBattlePresentation();
void SetBattlePresentation(IBattlePresentation* presentation);  // null: headless

// The loading view the program shows while a battle is prepared or resolved at full
// speed after the player handed it to the computer: shown, stepped between long
// pieces of work (each step draws a frame and runs the frame step), hidden. Without
// installed hooks the three calls do nothing, so headless battles run no frames.
struct BattleLoadingHooks {
    void (*show)() = nullptr;
    void (*step)() = nullptr;
    void (*hide)() = nullptr;
};
// Installs the hooks (null: none); returns the previous ones.
const BattleLoadingHooks* SetBattleLoadingHooks(const BattleLoadingHooks* hooks);
void ShowBattleLoadingView();
void StepBattleLoadingView();
void HideBattleLoadingView();

}  // namespace battle
