// The units' looped sounds on the battle screen: a marching sound while a unit
// the player sees moves, a fighting sound while it stands in an active order,
// one of the two at a time, following the leader. A fighting sound is never
// restarted before 3000 ms and then takes the next of its three variants; a
// leader more than 64 pixels off the display for over a second of frame time
// falls silent. Noise only: nothing here is read by a rule.
#pragma once

#include <array>
#include <cstdint>

#include "battle/core/BattleMath.h"

namespace battle::screen {

// The positional sounds the step starts, moves and releases (handle 0: none).
class IAmbientSoundOut {
public:
    virtual ~IAmbientSoundOut() = default;
    virtual int32_t Start(int32_t id, Vec2 at) = 0;  // looped
    virtual void Move(int32_t sound, Vec2 at) = 0;
    virtual bool Playing(int32_t sound) const = 0;
    virtual int32_t PlayedMs(int32_t sound) const = 0;
    virtual void Release(int32_t sound) = 0;
};

// What one unit's step reads this frame.
struct AmbientUnit {
    int32_t unit = -1;
    Vec2 leader{};             // the leader figure's world point
    bool visible = false;      // the player sees the unit
    bool moving = false;       // it moved in the last step
    bool fighting = false;     // its current order entry is active
    bool onDisplay = true;     // the leader stands within 64 pixels of the display
    int32_t marchSound = 0;
    int32_t fightBase = 0;     // the first of the three fighting variants
    bool randomVariant = true; // a fighting sound starts at a random variant
    int32_t attackTimer = 0;   // a key of the random variant
};

// The sound ids of a unit: marching by troop kind, leader-only state and ground;
// fighting by troop kind, attack type and missile mode.
int32_t MarchingSound(int32_t troopKind, int32_t attackType, bool leaderOnly, bool markedGround);
int32_t FightingSound(int32_t troopKind, int32_t attackType, bool missileMode);

class UnitAmbientSounds {
public:
    static constexpr int32_t kUnits = 32;
    static constexpr int32_t kFightMs = 3000;
    static constexpr int32_t kOffDisplayMs = 1000;
    // One frame of a unit; nowMs keys the random variant (never the game's state).
    void Step(const AmbientUnit& u, int32_t frameMs, uint32_t nowMs, IAmbientSoundOut& out);
    // A unit gone: its sound stops.
    void Stop(int32_t unit, IAmbientSoundOut& out);
    void StopAll(IAmbientSoundOut& out);
    int32_t Sound(int32_t unit) const { return Valid(unit) ? slots_[static_cast<size_t>(unit)].sound : 0; }
    int32_t SoundId(int32_t unit) const { return Valid(unit) ? slots_[static_cast<size_t>(unit)].id : 0; }
    bool Marching(int32_t unit) const { return Valid(unit) && slots_[static_cast<size_t>(unit)].marching; }

private:
    struct Slot {
        int32_t sound = 0, id = 0;
        bool marching = false;
        int32_t offDisplayMs = 0;
    };
    static bool Valid(int32_t unit) { return unit >= 0 && unit < kUnits; }
    void Play(Slot& s, int32_t id, bool marching, Vec2 at, IAmbientSoundOut& out);
    std::array<Slot, kUnits> slots_{};
};

}  // namespace battle::screen
