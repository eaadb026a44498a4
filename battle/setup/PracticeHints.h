// The practice battles' guidance: 80 numbered hints, each shown once a battle
// as an adviser's remark (a kind-17 presentation request), posted by the
// battle itself at fixed moments: the opening of each course and the events of
// the hint event table (a first fort, the first sighting, a first attack on a
// gate ...). Every script runs once, guarded by its own condition word of the
// scene, and ends with a resumption mark. Hints show only in a practice battle
// with guidance on that is not online (IsHintSystemActive).
#pragma once

#include <cstdint>
#include <span>

#include "battle/core/BattleMath.h"
#include "battle/core/BattleState.h"

class CGameData;

namespace battle {

class CBtlSceneManager;
class IBattleDirections;

inline constexpr int32_t kHintCount = 80;
// Hint 79 is the duel window's help picture: marked and answered, never posted.
inline constexpr int32_t kDuelHelpHint = 79;
// The display parameter of a hint without an illustration.
inline constexpr int32_t kHintNoPicture = -1;
// The adviser outside the ordinary kind, and the default one of the ordinary kind.
inline constexpr int32_t kOnlineHintAdviser = 194;
inline constexpr int32_t kDefaultHintAdviser = 1350;
// The remark's sound before a hint sequence.
inline constexpr int32_t kHintSound = 18;

// The message of a hint: the second one for a player who scrolls the map by
// dragging, where the hint has one. -1 outside 0..79.
int32_t HintMessageId(int32_t hint, bool dragScroll);

// Shows hint n once: nothing (-1) unless the hint system is active and the hint
// pending; otherwise marks it shown and, except for hint 79, posts its message
// with the display parameter (an illustration number, kHintNoPicture none).
// Answers the message id. Allocates nothing.
int32_t ShowHint(const BattleState& scene, IBattleDirections* directions, int32_t hint,
                 int32_t parameter = kHintNoPicture);
// The duel window's help: shown the first time it is asked in a battle with
// guidance on (ShowHint(79)); -1 when it is not to be shown.
int32_t ShowBattleTipOnce(const BattleState& scene);

// The events that run a hint script once; the index is the scene's condition word.
enum class HintEvent : int32_t {
    Opening = 0,               // every course: StartPracticeGuidance
    FortTaken = 1,             // course 1: the player takes a fort (hints 34-39)
    FirstSighting = 2,         // course 0: the first enemy sighted (hints 14-23)
    TacticUsable = 3,          // course 0: a player's unit can first use its tactic (27-28)
    GateAttacked = 4,          // course 1: a player's unit first attacks a gate (48-49)
    PlanUsable = 5,            // course 1: the player's secret plan first becomes usable (50)
    HeadquartersAttacked = 6,  // courses 1, 2: the enemy first attacks the player's camp (51-52, 67-68)
    StrongholdAttacked = 7,    // course 2: an enemy unit first attacks a stronghold the player holds (60-64)
};
static_assert(static_cast<int>(HintEvent::StrongholdAttacked) < kHintEventWords);

// Runs the event's script once when the hint system is active, the course is
// one the event belongs to and the event's condition word is clear: posts its
// camera moves, pictures, waits, sounds and hints, then a resumption mark. `at`
// is the event's battlefield point (the fort, the unit, the gate ...). Answers
// whether the script ran. Allocates nothing.
bool RunHintEvent(const BattleState& scene, IBattleDirections* directions, HintEvent event, Vec2 at);

// Once a clock step: the first moment one of the player's units can use its
// tactic (course 0) and the first moment the player's secret plan can be set off
// (course 1, pointed at his headquarters) run their events.
void CheckPracticeHintChances(CBtlSceneManager& scene);

// The officer whose face the hints show (-1 none): officer 194 outside the
// ordinary kind; otherwise, with the player's force and its ruler, the best
// scored officer of the ruler's district who is not the ruler, close to him or
// of record code 2, 15 or 16 (the first of equal scores), or officer 1350 when
// no score is above 0.
int32_t ChooseHintAdviser(CGameData& db, int32_t kind);
// The adviser and the advised officer (the player side's leader) into the scene.
void PrepareHintSpeakers(CBtlSceneManager& scene);

// The opening of a practice battle with guidance on: the speakers are chosen,
// the events' condition words cleared, and the course's opening script posted
// (course 0 the camps and the first unit, course 1 hints 30-33, course 2 hints
// 53-56). Nothing outside such a battle.
void StartPracticeGuidance(CBtlSceneManager& scene);

}  // namespace battle
