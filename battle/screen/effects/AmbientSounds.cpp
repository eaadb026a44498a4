// The units' marching and fighting sounds.
#include "battle/screen/effects/AmbientSounds.h"

#include "rules/core/SeededRandom.h"

namespace battle::screen {

// Troop kind 15 is tested first and wins over leaderOnly. The results are 172, 176 and 193, or
// 174, 178 and 194 on marked ground.
int32_t MarchingSound(int32_t troopKind, int32_t attackType, bool leaderOnly, bool markedGround) {
    int32_t id = 172;
    if (troopKind == 15) id = 193;
    else if (leaderOnly || attackType == 1 || troopKind == 16 || troopKind == 17) id = 176;
    // Marked ground sounds the second of each pair.
    if (markedGround) id += id == 193 ? 1 : 2;
    return id;
}

int32_t FightingSound(int32_t troopKind, int32_t attackType, bool missileMode) {
    if (troopKind == 10 || troopKind == 14) return 196;
    if (troopKind == 11) return 197;
    if (troopKind == 15) return 200;
    if (attackType == 2 && missileMode) return 158;
    return 155;
}

// Releases the old sound before starting the new one, so a slot holds one handle at most. If Start
// gives 0, the id stays 0 and a later step tries again.
void UnitAmbientSounds::Play(Slot& s, int32_t id, bool marching, Vec2 at, IAmbientSoundOut& out) {
    if (s.sound) out.Release(s.sound);
    s.sound = out.Start(id, at);
    s.id = s.sound ? id : 0;
    s.marching = s.sound != 0 && marching;
}

void UnitAmbientSounds::Stop(int32_t unit, IAmbientSoundOut& out) {
    if (!Valid(unit)) return;
    Slot& s = slots_[static_cast<size_t>(unit)];
    if (s.sound) out.Release(s.sound);
    s = Slot{};
}

void UnitAmbientSounds::StopAll(IAmbientSoundOut& out) {
    for (int32_t u = 0; u < kUnits; ++u) Stop(u, out);
}

void UnitAmbientSounds::Step(const AmbientUnit& u, int32_t frameMs, uint32_t nowMs, IAmbientSoundOut& out) {
    if (!Valid(u.unit)) return;
    Slot& s = slots_[static_cast<size_t>(u.unit)];
    // A sound that has ended by itself empties the slot, so the code below starts afresh.
    if (s.sound && !out.Playing(s.sound)) s = Slot{};
    // The running sound follows the leader; off the display for over a second, it stops.
    if (s.sound) {
        out.Move(s.sound, u.leader);
        s.offDisplayMs = u.onDisplay ? 0 : s.offDisplayMs + (frameMs > 0 ? frameMs : 0);
        if (s.offDisplayMs > kOffDisplayMs) {
            Stop(u.unit, out);
            return;
        }
    }
    if (!u.visible) {
        Stop(u.unit, out);
        return;
    }
    if (u.moving) {
        // Marching, never over a fighting sound.
        if (!s.marching || s.id != u.marchSound) Play(s, u.marchSound, true, u.leader, out);
        return;
    }
    // Stop also clears the slot, so a unit that halts to fight gets a new sound below.
    if (s.marching) Stop(u.unit, out);
    if (!u.fighting) {
        Stop(u.unit, out);
        return;
    }
    // With a base of 155 the ids 155 to 157 count as ours; a changed base replaces the sound at
    // once, without waiting for the 3000 ms.
    const bool ours = s.sound && s.id >= u.fightBase && s.id < u.fightBase + 3;
    if (!ours) {
        const int32_t variant =
            u.randomVariant ? SeededRandom(2, u.unit, u.attackTimer, static_cast<int32_t>(nowMs & 0x7FFFFFFF), 0) : 0;
        // The double remainder folds a negative variant into 0..2: -1 gives 2.
        Play(s, u.fightBase + (variant % 3 + 3) % 3, false, u.leader, out);
    } else if (out.PlayedMs(s.sound) > kFightMs) {
        // Steps round the three variants: 155, 156, 157, then 155 again.
        Play(s, u.fightBase + (s.id - u.fightBase + 1) % 3, false, u.leader, out);
    }
}

}  // namespace battle::screen
