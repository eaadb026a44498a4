/*
 * Turns a course number into a battle record and fights it through the battle driver. The courses
 * are constant tables; StartPracticeBattle has BuildPracticeBattleSetup copy one of them into a
 * local record, and goes on only when both sides have at least one unit. The course's player side
 * and ruler slots do not go into the record but travel beside it in the harness options.
 * RunRequestedBattle is the entry from the player's turn and learns from the shared war battle
 * results whether the battle was given up.
 */
#include "battle/setup/PracticeBattles.h"

#include <cstring>

#include "battle/core/BattleResources.h"
#include "battle/driver/BattleDriver.h"
#include "battle/scene/BattleHarness.h"
#include "data/GameData.h"
#include "frame/system/Log.h"
#include "frame/text/SjisString.h"
#include "frame/text/SjisTexts.h"
#include "rules/core/SharedQueries.h"

namespace battle {

namespace {

// The officer rows of the courses are fixed rows of the officer table.
constexpr int32_t kPracticeStrategist = 1409;
// Also fills the secret plan column of the course rows, where -1 means that the side has no plan.
constexpr int32_t kNoPracticeOfficer = -1;

// Courses 0 and 1: three units a side on open ground (course 1 on a castle).
constexpr PracticeUnitRow kOpeningUnits[] = {
    {0, 1361, 1, 6000},  {1, 1362, 0, 5000},  {2, 1363, 2, 5000},
    {60, 1364, 1, 4000}, {61, 1365, 0, 3000}, {62, 1366, 2, 3000},
};
// Course 2: the player defends with two armies against a foreign tribe's six units.
constexpr PracticeUnitRow kDefenceUnits[] = {
    {0, 1379, 15, 8000}, {1, 1380, 13, 7000}, {2, 1385, 16, 7000},
    {3, 1391, 17, 8000}, {4, 1403, 14, 7000}, {5, 1397, 12, 7000},
    {60, 1367, 6, 6000}, {61, 1368, 5, 5000}, {62, 1369, 7, 5000},
    {66, 1370, 10, 5000}, {67, 1372, 11, 5000}, {68, 1371, 8, 5000},
};
// The names are seen from the player: 味方 is his own side, 敵 the enemy. Slot 0 is therefore 味方
// where he attacks and 敵 in the defence course, where he holds slots 10 and 11.
constexpr PracticeSlotName kAttackerNames[] = {{0, SJ("味方")}, {10, SJ("敵")}};
constexpr PracticeSlotName kDefenderNames[] = {{0, SJ("敵")}, {10, SJ("味方")}, {11, SJ("味方")}};

// Indexed by the course type; each pair is ordered side 0, side 1. Course 2 reads: map 15, player
// on side 1, ruler slots 10 and 11. Courses 0 and 1 have the one ruler slot 0, so their last ruler
// slot is -1.
constexpr PracticeCourse kCourses[kPracticeCourses] = {
    {45, 0, 0, -1, {1361, 1364}, {17, kNoPracticeOfficer}, {kPracticeStrategist, kNoPracticeOfficer}, {true, false}, 0, kOpeningUnits,
     kAttackerNames},
    {9, 0, 0, -1, {1361, 1364}, {12, kNoPracticeOfficer}, {kPracticeStrategist, kNoPracticeOfficer}, {true, false}, 0, kOpeningUnits,
     kAttackerNames},
    {15, 1, 10, 11, {1379, 1367}, {kNoPracticeOfficer, 30}, {kNoPracticeOfficer, kPracticeStrategist}, {false, false}, 1, kDefenceUnits,
     kDefenderNames},
};

// The officer of a fixed row, or none when the row holds nobody in this world.
int32_t PracticeOfficerOrNone(CGameData& db, int32_t id) { return id >= 0 && FindPerson(db, id) ? id : kNoPracticeOfficer; }

}  // namespace

const PracticeCourse* FindPracticeCourse(int32_t type) {
    return type >= 0 && type < kPracticeCourses ? &kCourses[type] : nullptr;
}

bool BuildPracticeBattleSetup(CGameData& db, BattleSetup& s, int32_t type, bool fromOnline) {
    const PracticeCourse* course = FindPracticeCourse(type);
    if (!course) {
        GetErrLog().Writef("practice battle: there is no course %d\n", type);
        return false;
    }
    InitBattleSetup(s);
    // A field not written below stays 0. Since 0 is also a valid officer number, the leader,
    // strategist and plan of both sides are written explicitly, with -1 for none.
    std::memset(&s, 0, sizeof s);
    s.kind = fromOnline ? 4 : 0;
    s.mapCode = course->mapCode;
    s.practiceType = type;
    s.foreignAttacker = course->foreignAttacker;
    for (const PracticeSlotName& n : course->slotNames)
        CopySjisStringN(s.slotName[n.slot], kSlotNameBytes, n.name, kSlotNameBytes - 1);
    for (int side = 0; side < 2; ++side) {
        const std::size_t i = static_cast<std::size_t>(side);
        s.leader[side] = PracticeOfficerOrNone(db, course->leader[i]);
        s.secretPlan[side] = course->secretPlan[i];
        // Online, courses 0 and 1 lose the strategist of side 0; course 2 marks neither side.
        const bool absent = fromOnline && course->strategistOnlineAbsent[i];
        s.strategist[side] = absent ? kNoPracticeOfficer : PracticeOfficerOrNone(db, course->strategist[i]);
        s.reserveTroops[side] = kPracticeReserveTroops;
    }
    int units[2] = {0, 0};
    for (const PracticeUnitRow& row : course->units) {
        if (PracticeOfficerOrNone(db, row.officer) == kNoPracticeOfficer) {
            GetErrLog().Writef("practice battle: course %d has no officer %d; entry %d stays empty\n", type,
                               row.officer, row.entry);
            continue;
        }
        BattleUnitEntry& e = s.entries[row.entry];
        // The quotient is the side, because the ten slots of side 0 come first in the entries:
        // entry 2 counts for side 0, entry 60 for side 1. A unit that could not be filled is not
        // counted.
        if (FillUnitEntryFromOfficer(db, row.officer, e, row.troopClass, row.troops) != 0)
            ++units[row.entry / (kEntriesPerArmySlot * 10)];
    }
    for (int side = 0; side < 2; ++side)
        if (units[side] == 0) {
            GetErrLog().Writef("practice battle: course %d has no unit on side %d; no battle\n", type, side);
            return false;
        }
    return true;
}

int32_t StartPracticeBattle(CGameData& db, int32_t type, bool fromOnline) {
    BattleSetup setup;
    if (!BuildPracticeBattleSetup(db, setup, type, fromOnline)) return 0;
    // Not null here, because an unknown type has already been refused by the set-up above.
    const PracticeCourse& course = *FindPracticeCourse(type);
    BattleDriver driver(db, GetBattleResources(), GetBattleArenaBytes());
    HarnessOptions o;
    o.firstRulerSlot = course.firstRulerSlot;
    o.lastRulerSlot = course.lastRulerSlot;
    o.quick = 0;
    o.playerSide = course.playerSide;
    o.practice = 1;
    const int32_t answer = driver.RunBattle(setup, o);
    // A failed set-up is only logged: the memory is still freed and the driver's answer still
    // returned.
    if (driver.SetupFailed()) GetErrLog().Writef("practice battle: course %d was not set up\n", type);
    // The outcome stays in the battle: nothing of it goes back into the game.
    driver.FreeBattleMemory();
    return answer;
}

bool BattleQuitFlag() { return GetWarBattleResults().abandoned != 0; }

bool RunRequestedBattle(CGameData& db, int32_t argument) {
    // Cleared first, so that a flag left by an earlier battle is not taken for this one. A refused
    // course then answers false.
    GetWarBattleResults().abandoned = 0;
    StartPracticeBattle(db, argument, false);
    return BattleQuitFlag();
}

}  // namespace battle
