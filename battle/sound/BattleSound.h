// Battle sound effects: plain ones through the sound service, and effects
// placed on the battlefield that compete for the 52 channels reserved for the
// battle (sound channels 14-65). Starts of listed effects are limited to one
// per time window, and looped copies of one effect may not crowd together.
#pragma once

#include <cstdint>

#include "battle/core/BattleMath.h"

class CGameData;

namespace battle {

struct BattleState;

inline constexpr int kBattleSeChannels = 52;
inline constexpr int kBattleSeObjects = 80;
inline constexpr int kFirstBattleSeChannel = 14;
inline constexpr int kRateLimitedSe = 52;

enum BattleSeFlag : uint32_t {
    kSePlaying = 0x01,
    kSeWaiting = 0x02,
    kSeSeen = 0x04,
    kSePositional = 0x08,
    kSeLooped = 0x10,
    kSeReleaseAtEnd = 0x20,
};

class CBtlSEObject {
public:
    bool IsFree() const { return (flags & (kSePlaying | kSeWaiting)) == 0; }
    void Update(int32_t elapsedMs);
    void SetPosition(Vec2 position);
    void Release();

    int32_t soundId = -1;
    int32_t channel = -1;
    Vec2 position{};
    uint32_t flags = 0;
    int32_t elapsed = 0;
};

class CBtlSoundManager {
public:
    // The scene's quickAtStart flag silences every battle effect (null: never silent).
    explicit CBtlSoundManager(const BattleState* scene = nullptr) : scene_(scene) {}
    CBtlSoundManager(const CBtlSoundManager&) = delete;
    CBtlSoundManager& operator=(const CBtlSoundManager&) = delete;

    CBtlSEObject* PlayOnce(int32_t id);
    CBtlSEObject* PlayAt(int32_t id, Vec2 position, bool looped);
    void Update(int32_t elapsedMs);
    void StopAll();

    // True when a listed effect already started in the current window (the start is
    // then refused); otherwise the window is taken. Time from platform::NowMs.
    bool IsSeRateLimited(int32_t id);
    // True when two playing copies of the id are closer than 250 battlefield units.
    bool IsSeCrowded(int32_t id, Vec2 position) const;

    CBtlSEObject* slots[kBattleSeChannels] = {};
    CBtlSEObject objects[kBattleSeObjects];
    int64_t lastStart[kRateLimitedSe] = {};

private:
    bool Silent() const;
    CBtlSEObject* Take(int32_t id);
    void TryStart(CBtlSEObject& o);

    const BattleState* scene_;
    bool bucketsUsed_[kRateLimitedSe] = {};
};

// A plain battle sound through the sound service, unless the scene is quick at
// its start; ids outside 0-3308 are ignored.
void PlayBattleSe(const BattleState& scene, int32_t id);

// --- battle tunes: 0-6 the situations, 7 the enemy's secret plan in force, 9 the player's ---
// The situation tune: 6 when the player defends (side 1); on map codes 45-49
// the tunes 1, 3, 5, 0, 2; else the region (0-5) of the first city whose
// battlefields include the map; 0 when no city's do (or without a database).
int32_t BattleSituationTune(CGameData* db, int32_t playerSide, int32_t mapCode);
// The tune the battle follows to from the one playing: the enemy's plan tune
// when the player's plan tune plays and only the enemy has a plan in force;
// the player's when the enemy's plays and only the player has one; the
// situation tune when neither has one; else the tune playing.
int32_t FollowedBattleTune(int32_t current, bool playerPlan, bool enemyPlan, int32_t situation);
// Starts a battle tune through the sound service unless it is the scene's
// current tune already; the scene keeps it.
void SetBattleBgm(BattleState& scene, int32_t battleTune);

}  // namespace battle
