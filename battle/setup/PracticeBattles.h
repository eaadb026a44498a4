// The practice battles: three fixed courses ("入門", "応用", "極意") fought on
// special battlefields with fixed armies of fixed officer rows, started from
// the strategic screen's system window (or from the online mode). A practice
// battle changes nothing of the game: its outcome is never written back.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "battle/setup/BattleSetup.h"

class CGameData;

namespace battle {

inline constexpr int32_t kPracticeCourses = 3;
// Both sides' reserve pool in every course.
inline constexpr int32_t kPracticeReserveTroops = 4000;

// One unit of a course: the entry it fills, its officer row, troop class and troops.
struct PracticeUnitRow {
    int32_t entry;
    int32_t officer;
    int32_t troopClass;
    int32_t troops;
};
// One army slot's shown name (Shift-JIS).
struct PracticeSlotName {
    int32_t slot;
    const char* name;
};
// One course as data. A strategist marked onlineAbsent is none when the
// course is started from the online mode.
struct PracticeCourse {
    int32_t mapCode;
    int32_t playerSide;
    int32_t firstRulerSlot, lastRulerSlot;
    std::array<int32_t, 2> leader;
    std::array<int32_t, 2> secretPlan;
    std::array<int32_t, 2> strategist;
    std::array<bool, 2> strategistOnlineAbsent;
    int32_t foreignAttacker;
    std::span<const PracticeUnitRow> units;
    std::span<const PracticeSlotName> slotNames;
};
// The course of type 0-2; null for any other type.
const PracticeCourse* FindPracticeCourse(int32_t type);

// Fills the record for a course: cleared, then kind (4 from the online mode,
// else 0), map code, practice type, foreign attacker, slot names, leaders,
// plans, strategists, reserves and the unit entries built from the officers.
// A row whose officer does not exist leaves its entry (or its leader or
// strategist) none. False, with a log line, for a type outside 0..2 or a side
// left without any unit; the record is then not one to fight.
bool BuildPracticeBattleSetup(CGameData& db, BattleSetup& setup, int32_t type, bool fromOnline);

// Builds and fights the course through the battle driver (the player on the
// course's side and ruler slots, not quick, a practice battle) and answers
// what the driver answers: 1 won on the field, else 0. Nothing of the outcome
// is written back. A refused course, a failed set-up, a council called off or
// a deployment left without a decision fight no battle and answer 0.
int32_t StartPracticeBattle(CGameData& db, int32_t type, bool fromOnline);

// The battle quit flag: the player gave the last battle up to go to the title.
bool BattleQuitFlag();

// The player's turn's battle request (the system window's practice courses):
// the course of the request's argument from the strategic screen. True when
// the player asked for the title during the battle.
bool RunRequestedBattle(CGameData& db, int32_t argument);

}  // namespace battle
