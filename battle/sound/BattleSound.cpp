/*
 * Plays battle effects and picks the battle tune. An effect object goes from free to waiting when
 * a play call takes it, to playing once a channel accepts it, and back to free when it is
 * released. The objects live in a fixed array inside the manager, and slot i merely points at the
 * object using channel 14 + i. The manager's Update has to run regularly, because it notices ended
 * sounds, restarts loops, retries waiting objects and empties stale slots.
 */
#include "battle/sound/BattleSound.h"

#include <algorithm>

#include "battle/core/BattleState.h"
#include "battle/units/UnitManager.h"
#include "data/records/City.h"
#include "data/GameData.h"
#include "platform/Clock.h"
#include "sound/SoundService.h"

namespace battle {

namespace {

// An entry's index is also its index in lastStart and bucketsUsed_. The list must fill all
// kRateLimitedSe places: a missing entry would be 0, which is a valid id and would become limited
// too.
constexpr int32_t kRateLimited[kRateLimitedSe] = {129, 130, 131, 132, 133, 134, 135, 136, 150, 151, 152, 154, 155,
                                                  156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168,
                                                  169, 170, 171, 172, 179, 180, 181, 182, 183, 184, 185, 186, 187,
                                                  188, 189, 197, 198, 199, 195, 200, 201, 202, 196, 203, 191, 192};

bool ValidId(int32_t id) { return id >= 0 && id <= 3308; }

// The sound system takes battlefield units: (x, height 0, y).
bool PlayAtChannel(int32_t channel, int32_t id, Vec2 p) {
    // Positions are kept in 1/1024 of a battlefield unit, so 256000 becomes 250 here.
    return PlayPositionalSound(channel, id, static_cast<float>(p.x >> 10), 0.0f, static_cast<float>(p.y >> 10));
}

}  // namespace

void PlayBattleSe(const BattleState& scene, int32_t id) {
    if (!scene.quickAtStart && ValidId(id)) PlaySound(id);
}

int32_t BattleSituationTune(CGameData* db, int32_t playerSide, int32_t mapCode) {
    // The defender's tune wins even on map codes 45-49, because this test comes first.
    if (playerSide == 1) return 6;
    static constexpr int32_t kSpecialMaps[5] = {1, 3, 5, 0, 2};
    if (mapCode >= 45 && mapCode <= 49) return kSpecialMaps[mapCode - 45];
    const CCity* city = db ? FindBattleCity(*db, mapCode) : nullptr;
    return city ? std::clamp(city->Get(CityField::region), 0, 5) : 0;
}

int32_t FollowedBattleTune(int32_t current, bool playerPlan, bool enemyPlan, int32_t situation) {
    if (current == 9 && !playerPlan && enemyPlan) return 7;
    if (current == 7 && playerPlan && !enemyPlan) return 9;
    if (!playerPlan && !enemyPlan) return situation;
    return current;
}

void SetBattleBgm(BattleState& scene, int32_t battleTune) {
    if (scene.currentTune == battleTune) return;
    PlayBattleBgm(battleTune);
    scene.currentTune = battleTune;
}

void CBtlSEObject::Release() {
    // An object still waiting has channel -1 and has nothing to stop. The manager's slot is not
    // emptied here; its Update or Take does that.
    if (channel >= 0 && IsSoundChannelPlaying(channel)) StopSoundChannel(channel, 1000);
    soundId = channel = -1;
    position = {};
    flags = 0;
    elapsed = 0;
}

void CBtlSEObject::SetPosition(Vec2 p) {
    if (!(flags & kSePlaying) || !(flags & kSePositional)) return;
    // The position is stored as well as sent, since a loop that restarts is played at the stored
    // one.
    position = p;
    SetSoundChannelPosition(channel, static_cast<float>(p.x >> 10), 0.0f, static_cast<float>(p.y >> 10));
}

void CBtlSEObject::Update(int32_t ms) {
    elapsed = WrapAdd32(elapsed, ms);
    const bool playing = IsSoundChannelPlaying(channel);
    // A channel may not report playing right after the start. An unlooped sound therefore counts
    // as ended only after it was seen playing at least once.
    if (playing && !(flags & kSeSeen)) {
        flags |= kSeSeen;
    } else if (!playing) {
        if (flags & kSeLooped) {
            StopSoundChannel(channel, 0);
            if (!PlayAtChannel(channel, soundId, position)) {
                Release();
                return;
            }
        } else if (flags & kSeSeen) {
            flags &= ~kSeSeen;
            if (flags & kSeReleaseAtEnd) {
                Release();
                return;
            }
        }
    }
    // A sound without a place of its own is moved to the listener on each update.
    if (!(flags & kSePositional)) {
        float x = 0, y = 0, z = 0;
        if (GetListenerPosition(&x, &y, &z)) SetSoundChannelPosition(channel, x, y, z);
    }
}

bool CBtlSoundManager::Silent() const { return scene_ && scene_->quickAtStart; }

bool CBtlSoundManager::IsSeRateLimited(int32_t id) {
    for (int k = 0; k < kRateLimitedSe; ++k) {
        if (kRateLimited[k] != id) continue;
        // Windows are fixed slices of time, not a delay since the last start: at 200 ms, starts at
        // 1010 and 1190 share window 5 and the second is refused, while 1190 and 1210 fall in
        // windows 5 and 6 and both pass.
        const int64_t bucket = platform::NowMs() / (id == 203 ? 700u : 200u);
        // bucketsUsed_ tells a window 0 that was really taken from the initial zero in lastStart.
        if (bucketsUsed_[k] && lastStart[k] == bucket) return true;
        lastStart[k] = bucket;
        bucketsUsed_[k] = true;
        return false;
    }
    return false;
}

bool CBtlSoundManager::IsSeCrowded(int32_t id, Vec2 p) const {
    int near = 0;
    for (const CBtlSEObject* o : slots)
        if (o && o->soundId == id && BattleDistance(o->position, p) < 256000 && ++near >= 2) return true;
    return false;
}

CBtlSEObject* CBtlSoundManager::Take(int32_t id) {
    for (CBtlSEObject& o : objects)
        if (o.IsFree()) {
            // A released object may still sit in its old slot until the next update:
            // that slot is emptied before the object is given out again.
            for (CBtlSEObject*& slot : slots)
                if (slot == &o) slot = nullptr;
            o.soundId = id;
            o.flags |= kSeWaiting | kSeReleaseAtEnd;
            return &o;
        }
    return nullptr;
}

void CBtlSoundManager::TryStart(CBtlSEObject& o) {
    for (int i = 0; i < kBattleSeChannels; ++i) {
        if (slots[i]) continue;
        // On failure the object keeps kSeWaiting and its slot stays empty, so the manager's next
        // Update tries again.
        if (PlayAtChannel(kFirstBattleSeChannel + i, o.soundId, o.position)) {
            slots[i] = &o;
            o.channel = kFirstBattleSeChannel + i;
            o.flags = (o.flags & ~kSeWaiting) | kSePlaying;
        }
        return;  // only the first empty slot is tried
    }
}

CBtlSEObject* CBtlSoundManager::PlayOnce(int32_t id) {
    if (Silent() || !ValidId(id) || IsSeRateLimited(id)) return nullptr;
    CBtlSEObject* o = Take(id);
    if (o) TryStart(*o);
    return o;
}

CBtlSEObject* CBtlSoundManager::PlayAt(int32_t id, Vec2 position, bool looped) {
    // The crowding test stands before the rate limit, which takes the window as a side effect; a
    // start refused for crowding leaves the window free.
    if (Silent() || !ValidId(id) || (looped && IsSeCrowded(id, position)) || IsSeRateLimited(id)) return nullptr;
    CBtlSEObject* o = Take(id);
    if (!o) return nullptr;
    o->position = position;
    // 0x2A is waiting, positional and release at end; 0x3A adds looped.
    o->flags = looped ? 0x3A : 0x2A;
    TryStart(*o);
    return o;
}

void CBtlSoundManager::Update(int32_t elapsedMs) {
    // Slots of sounds that end in this pass are emptied last, so waiting objects can use those
    // channels from the next update on.
    for (CBtlSEObject* o : slots)
        if (o && (o->flags & kSePlaying)) o->Update(elapsedMs);
    for (CBtlSEObject& o : objects)
        if ((o.flags & kSeWaiting) && !(o.flags & kSePlaying)) TryStart(o);
    for (CBtlSEObject*& o : slots)
        if (o && !(o->flags & kSePlaying)) o = nullptr;
}

void CBtlSoundManager::StopAll() {
    for (CBtlSEObject& o : objects) {
        if (o.IsFree()) continue;
        // A playing loop is not cut off: without its loop flag it plays to its end, and a later
        // Update releases it through kSeReleaseAtEnd. Everything else in use is released at once.
        if ((o.flags & kSePlaying) && (o.flags & kSeLooped))
            o.flags &= ~kSeLooped;
        else
            o.Release();
    }
    for (CBtlSEObject*& o : slots)
        if (o && !(o->flags & kSePlaying)) o = nullptr;
}

}  // namespace battle
