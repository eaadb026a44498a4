// The battle driver: a war of the fixture fought headless from PrepareWarBattle
// to the write-back, the clamps of the write-back, the replay slots, a failed
// set-up that changes nothing, and the same world giving the same outcome.
#include <gtest/gtest.h>
#include <cstring>
#include <iterator>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/battle/GiveUpScreen.h"
#include "tests/battle/MemoryReplaySink.h"
#include "tests/battle/SceneKit.h"
#include "battle/commands/ReplayFile.h"
#include "battle/core/BattlePresentation.h"
#include "battle/driver/BattleDriver.h"
#include "battle/units/OrderQueue.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitRules.h"
#include "battle/scene/BattleScene.h"
#include "data/files/StateHash.h"
#include "frame/MessagePump.h"
#include "platform/Clock.h"
#include "data/records/Army.h"
#include "data/records/Person.h"
#include "battle/objects/BattlefieldObjects.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/Item.h"
#include "data/records/Military.h"
#include "frame/Input.h"
#include "frame/system/Log.h"
#include "rules/core/RuleMessages.h"
#include "rules/forces/Distances.h"
#include "sound/SoundService.h"
#include "ui/MessageService.h"
#include "platform/LargeBlock.h"
#include "rules/cities/CityEconomy.h"
#include "tools/world/BattleAiData.h"

namespace {

using namespace battle;

const std::map<int32_t, std::vector<uint8_t>>& DriverBattleData() {
    const std::map<int32_t, std::vector<uint8_t>>& data = SampleBattleResources();
    return data;
}

// What the write-back touches, for comparisons of whole worlds.
std::vector<int32_t> Snapshot(CGameData& db) {
    // The values go in by a fixed order of ids and fields, so two snapshots match element by
    // element when the records behind them match. An inequality tells that something changed, not
    // which record; the tests that need the detail read the fields themselves.
    std::vector<int32_t> v;
    // One id addresses both tables: the unit record and the person record of an officer share his
    // number, which is also why the tests call Unit(officer) and Person(officer) with the same
    // value.
    for (uint32_t id = 0; id < 1500; ++id) {
        const CButai* u = db.GetButaiElement().GetButai(id);
        for (const FieldSpec* f : ButaiField::kAll) v.push_back(u->Get(*f));
        v.push_back(db.GetPersonElement().GetPerson(id)->Get(PersonField::injury));
    }
    // An id without an army record adds nothing, so an army that appeared or vanished changes the
    // length of the vector and the comparison fails on that too. Words 11 to 15 include the ones
    // AWarIsFoughtToItsEndAndWrittenBack reads back: 12 and 13 for the two pools and 15 for the
    // side's outcome.
    for (uint32_t id = 0; id < 42; ++id) {
        const CGunzei* a = db.GetGunzeiElement().GetGunzei(id);
        if (!a) continue;
        for (int w = 11; w < 16; ++w) v.push_back(a->Get(Word(w)));
    }
    return v;
}

// The fixture offers two ways into a battle. War() goes through SetupBattleFromWar and leaves its
// outcome in the database and in GetWarBattleResults(); Fought() builds a driver directly and
// hands it back before the write-back, so that a test can alter units, flags or the winner and
// then call the write-back step it is about.
class BattleDriverTest : public SceneWorld {
protected:
    // Most of what is set here is process-wide state reached through free functions, not state of
    // the fixture, so it has to be put into a known condition for each test and taken down again
    // in TearDown.
    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
        resources.data = DriverBattleData();
        GetOrderQueueFaults() = {};
        previousResources_ = &GetBattleResources();
        SetBattleResources(&resources);
        SetBattleArenaBytes(kArena);
        SetBattleReplaySink(&sink);
        // Starting the counter at 0 fixes the first replay's name: the first battle of a test is
        // kept as slot 0 and leaves the counter at 1.
        BattleReplayCounter() = 0;
        // The setter returns the runner that was installed before, which TearDown puts back. This
        // has to come before InstallBattleDriver, or the remembered runner would be the one this
        // fixture installs.
        previousRunner_ = SetWarBattleRunner(nullptr);
        InstallBattleDriver();
    }
    // The replay sink is a member of the fixture, so the global pointer to it must be cleared
    // while the object still exists; a battle fought after that would otherwise write through a
    // dangling pointer.
    void TearDown() override {
        SetWarBattleRunner(previousRunner_);
        SetBattleReplaySink(nullptr);
        SetBattleArenaBytes(0);
        SetBattleResources(nullptr);
        SceneWorld::TearDown();
    }
    // The return value does not say who won: 1 stands for a battle that was fought to an end,
    // whichever side took it, and 0 for one that was not. The winning side is read from
    // GetWarBattleResults().winner.
    int32_t War() {
        // The fixture's target city fights on the castle map the resources hold.
        const int32_t won = SetupBattleFromWar(*db, war.armySlots.data(), war.plans.data(), -1, -1, mapCode, 1, 0, 0);
        return won;
    }
    // A driver over the fixture's record, run to its end (the caller writes back).
    std::unique_ptr<BattleDriver> Fought() {
        // The driver is returned still holding its harness, with the units, objects and scene as
        // the battle left them. Pointers a test takes from it are good only while the returned
        // object lives.
        auto d = std::make_unique<BattleDriver>(*db, resources, kArena);
        HarnessOptions o;
        // A quick battle skips the council and the placing and starts no battle tune, so it runs
        // to its end with no player to answer it.
        o.quick = 1;
        d->RunBattle(*setup, o);
        return d;
    }

    // Stands in for replay files: kept lists a path and a byte count for a replay, and bytes holds
    // the data itself, which TheCouncilsPlanAndCommentaryReachTheBattle copies a set-up out of.
    MemoryReplaySink sink;

private:
    IBattleResources* previousResources_ = nullptr;
    WarBattleRunner previousRunner_ = nullptr;
};

TEST_F(BattleDriverTest, AWarIsFoughtToItsEndAndWrittenBack) {
    // The snapshot must be taken before War(), which writes into the same database; the later
    // inequality proves that the write-back reached it.
    const std::vector<int32_t> before = Snapshot(*db);
    const int32_t won = War();
    const WarBattleResults& r = GetWarBattleResults();
    ASSERT_EQ(r.fought, 1);
    EXPECT_EQ(won, 1) << "a battle ended on the field reads as won";
    // The winner is a pair of 0/1 marks by side. A sum of 1 rules out both a draw written as 0 and
    // 0 and a result that marks both sides.
    EXPECT_EQ(r.winner[0] + r.winner[1], 1) << "one side won";
    EXPECT_NE(Snapshot(*db), before);
    // Slots 0 to 9 are side 0's armies and 10 to 19 side 1's, so slot / 10 is the side and slot %
    // 10 the army's place in it. Slot 13, for example, is side 1's fourth army. A negative id is
    // an empty slot.
    for (int slot = 0; slot < 20; ++slot) {
        const int32_t id = war.armySlots[static_cast<std::size_t>(slot)];
        if (id < 0) continue;
        SCOPED_TRACE(slot);
        EXPECT_EQ(Army(id).Get(Bits(15, 0, 2)), r.winner[static_cast<std::size_t>(slot / 10)] ? 0 : 1);
        // Only the army at the head of a side carries the pools back. The ceiling of 800000 needs
        // 20 bits, since 2 to the 19th is 524288, and that is the size of the field read here; the
        // clamp also keeps a negative pool from being stored in it.
        if (slot % 10 == 0) {
            EXPECT_EQ(Army(id).Get(Bits(12, 0, 20)), std::clamp(r.reservePool[static_cast<std::size_t>(slot / 10)], 0, 800000));
            EXPECT_EQ(Army(id).Get(Bits(13, 0, 20)), std::clamp(r.secondPool[static_cast<std::size_t>(slot / 10)], 0, 800000));
        }
    }
    // The clock counts down from its start, so time spent shows as a smaller clockLeft; a battle
    // that never ticked would leave both equal.
    EXPECT_EQ(r.clockStart, 900000);
    EXPECT_LT(r.clockLeft, 900000);
    ASSERT_EQ(sink.kept.size(), 1u);
    EXPECT_NE(sink.kept[0].first.find("Replay0.VXR"), std::string::npos);
    EXPECT_EQ(sink.kept[0].second, kReplayFileBytes);
    EXPECT_EQ(BattleReplayCounter(), 1);
    // A loser's unit killed or taken names one of the winner's armies as its captor.
    const int loser = r.winner[0] ? 1 : 0;
    const std::vector<int32_t>& loserUnits = loser == 0 ? war.mainUnits : war.defenderUnits;
    for (int32_t officer : loserUnits) {
        const int32_t state = Unit(officer).Get(ButaiField::unitState);
        // Unit states 2 and 3 are the captured and the killed, as the rows of
        // TheWriteBackClampsWhatTheUnitsHold show. Escaped and untouched units have no captor to
        // check and are passed over.
        if (state != 2 && state != 3) continue;
        const int32_t captor = Unit(officer).Get(ButaiField::unitArmyLink);
        bool winnerArmy = false;
        // The loop covers the ten slots of the other side: for loser 1 it runs from 0 to 9, for
        // loser 0 from 10 to 19. The link in the unit record is an army id, so it is compared with
        // the ids in the slots and not with slot numbers.
        for (int slot = 10 * (1 - loser); slot < 10 * (1 - loser) + 10; ++slot)
            winnerArmy |= war.armySlots[static_cast<std::size_t>(slot)] == captor;
        EXPECT_TRUE(winnerArmy) << officer << " held by " << captor;
    }
}

// The outcome's unit table: the units of each side's leading army and first
// supporting army at their entries, with the equipment count they set out
// with and the troops they led at the end; the pools of the loser are the
// amounts the winner takes.
TEST_F(BattleDriverTest, TheBattleLeavesItsUnitTableAndTheLosersPoolsForTheOutcome) {
    // The start counts are made different for each officer, 1000 plus his id, so that an entry
    // which carried another unit's count would be noticed. They have to be in the unit records
    // before the battle is set up.
    std::map<int32_t, int32_t> startCount;
    for (int slot = 0; slot < 20; ++slot) {
        const int32_t id = war.armySlots[static_cast<std::size_t>(slot)];
        if (id < 0) continue;
        for (int u = 0; u < 6; ++u) {
            const int32_t officer = Army(id).GetUnitId(u);
            if (officer < 0) continue;
            startCount[officer] = 1000 + officer;
            Unit(officer).Set(ButaiField::startTroops, startCount[officer]);
        }
    }
    std::map<int32_t, int> expectedEntry;
    for (int slot = 0; slot < 20; ++slot) {
        const int32_t id = war.armySlots[static_cast<std::size_t>(slot)];
        if (id < 0) continue;
        for (int u = 0; u < 6; ++u) {
            const int32_t officer = Army(id).GetUnitId(u);
            if (officer < 0) continue;
            // A side takes 16 entries and an army 8 of them: the leading army begins at side * 16
            // and the first supporting army 8 further on. Unit 3 of slot 11 is 16 + 8 + 3 = 27.
            // With six units to an army, the last two entries of a block of eight stay empty.
            if (slot % 10 <= 1) expectedEntry[officer] = (slot / 10) * 16 + (slot % 10 == 0 ? 0 : 8) + u;
        }
    }
    ASSERT_GE(expectedEntry.size(), 2u);
    ASSERT_EQ(War(), 1);
    const WarBattleResults& r = GetWarBattleResults();
    ASSERT_EQ(r.fought, 1);
    int listed = 0;
    for (int e = 0; e < kBattleUnitEntries; ++e) {
        const BattleTableUnit& entry = r.units[static_cast<std::size_t>(e)];
        // The table has a fixed size, and a negative officer marks an entry with no unit in it.
        if (entry.officer < 0) continue;
        SCOPED_TRACE(entry.officer);
        ++listed;
        ASSERT_TRUE(expectedEntry.count(entry.officer)) << "only the leading and first supporting armies' units";
        EXPECT_EQ(e, expectedEntry[entry.officer]);
        EXPECT_EQ(entry.startEquipment, startCount[entry.officer]);
        EXPECT_EQ(entry.value, Unit(entry.officer).Get(ButaiField::troops)) << "the troops it led at the end";
    }
    // The loop shows that whatever is listed was expected and stands at its own entry; the equal
    // count adds the other direction, that no expected unit is absent from the table.
    EXPECT_EQ(listed, static_cast<int>(expectedEntry.size()));
    // The amounts are the pools after the clamp to 0..800000, not the raw ones. Both sides are
    // compared, so the check holds whichever side lost.
    EXPECT_EQ(r.firstAmount[0], std::clamp(r.reservePool[0], 0, 800000)) << "side 0's pool for a side-1 win";
    EXPECT_EQ(r.firstAmount[1], std::clamp(r.reservePool[1], 0, 800000));
    EXPECT_EQ(r.secondAmount[0], std::clamp(r.secondPool[0], 0, 800000));
    EXPECT_EQ(r.secondAmount[1], std::clamp(r.secondPool[1], 0, 800000));
    EXPECT_EQ(r.flags[1], r.rout);
}

TEST_F(BattleDriverTest, UnitTableEntriesBelongToTheLeadingAndFirstSupportingArmies) {
    // An entry of -1 is the answer for a place outside the table. The cases take both ends of what
    // is accepted, units 0 and 5, and then what lies just beyond: the second supporting army (slot
    // 2), a sixth unit index, and slots -1 and 20.
    struct Case { int slot, unit, entry; };
    const Case cases[] = {{0, 0, 0},  {0, 5, 5},  {1, 0, 8},   {1, 5, 13}, {10, 0, 16}, {10, 5, 21},
                          {11, 3, 27}, {2, 0, -1}, {19, 0, -1}, {0, 6, -1}, {-1, 0, -1}, {20, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(BattleUnitEntryIndex(c.slot, c.unit), c.entry) << c.slot << " " << c.unit;
}

// One fought battle serves all the rows. The write-back reads the formations afresh at each call,
// so overwriting one unit's values and calling it again gives a new outcome without a new battle.
TEST_F(BattleDriverTest, TheWriteBackClampsWhatTheUnitsHold) {
    auto d = Fought();
    ASSERT_FALSE(d->SetupFailed());
    UnitManager& units = d->Harness().Units();
    CUnitFormation* u = nullptr;
    // A formation may have no set-up entry, or an entry without an officer. The write-back goes by
    // the officer's id, so the search takes the first unit that has both.
    for (BtlNode* n = units.GetAllUnits()->Head(); n && !u; n = n->next)
        if (auto* f = static_cast<CUnitFormation*>(n->item); f->entry && f->entry->officer >= 0) u = f;
    ASSERT_NE(u, nullptr);
    const int32_t officer = u->entry->officer;
    struct Row {
        int32_t troops, wounded, morale, kind, injury;
        uint32_t flags;
        int32_t wantTroops, wantWounded, wantMorale, wantKind, wantInjury, wantFlag, wantState;
    };
    // The first row passes the upper bounds: 40000 troops become 30000, morale 150 becomes 100,
    // kind 25 becomes 17 and injury 5 becomes 2, while -3 wounded rise to 0. The second goes the
    // other way. The third and fourth hold values within bounds, which must come through as they
    // are. Fates map to states as killed 3, captured 2, escaped 1 and none 0.
    const Row rows[] = {
        {40000, -3, 150, 25, 5, kUnitKindChanged, 30000, 0, 100, 17, 2, 1, 0},
        {-10, 30001, -4, -2, -1, kUnitKilled, 0, 30000, 0, 0, 0, 0, 3},
        {1234, 56, 77, 5, 1, kUnitCaptured, 1234, 56, 77, 5, 1, 0, 2},
        {10, 0, 50, 3, 0, kUnitEscaped, 10, 0, 50, 3, 0, 0, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.troops);
        u->troops = r.troops;
        u->wounded = r.wounded;
        u->morale = r.morale;
        u->troopKind = r.kind;
        u->leaderInjury = r.injury;
        // The fate bits and the changed-kind bit are cleared before the row's own are set;
        // otherwise the killed bit of the second row would still stand in the third. The unit's
        // other flags are left alone.
        u->flags = (u->flags & ~static_cast<uint32_t>(kUnitFateMask | kUnitKindChanged)) | r.flags;
        d->WriteBackBattleArmies(war.armySlots);
        EXPECT_EQ(Unit(officer).Get(ButaiField::troops), r.wantTroops);
        EXPECT_EQ(Unit(officer).Get(ButaiField::wounded), r.wantWounded);
        EXPECT_EQ(Unit(officer).Get(ButaiField::unitMorale), r.wantMorale);
        EXPECT_EQ(Unit(officer).Get(ButaiField::heikaId), r.wantKind);
        EXPECT_EQ(Unit(officer).Get(ButaiField::unitFlag), r.wantFlag);
        EXPECT_EQ(Unit(officer).Get(ButaiField::unitState), r.wantState);
        EXPECT_EQ(Person(officer).Get(PersonField::injury), r.wantInjury);
    }
}

TEST_F(BattleDriverTest, ACapturedUnitRecordsItsCaptorsArmy) {
    auto d = Fought();
    ASSERT_FALSE(d->SetupFailed());
    UnitManager& units = d->Harness().Units();
    CUnitFormation* held = nullptr;
    CUnitFormation* captor = nullptr;
    // The first unit of each side's list will do, since the test builds the captor relation
    // itself. The conditions on held and captor stop each loop at its first node.
    for (BtlNode* n = units.GetUnitList(0)->Head(); n && !held; n = n->next) held = static_cast<CUnitFormation*>(n->item);
    for (BtlNode* n = units.GetUnitList(1)->Head(); n && !captor; n = n->next) captor = static_cast<CUnitFormation*>(n->item);
    ASSERT_TRUE(held && captor && captor->contactLists);
    // The battle that was just fought may have filled these lists. Emptying them leaves the entry
    // added below as the one record of who holds whom. Slots without an active unit, and units
    // without contact lists, are skipped.
    for (int32_t i = 0; i < kUnitSlots; ++i)
        if (CUnitFormation* v = units.GetActiveUnit(i); v && v->contactLists) v->contactLists[kListCaptured].Clear();
    // The unit is marked killed but is still found in a captured list: a killed unit keeps a link
    // to the army that took it, and its state is 3, not 2.
    held->flags |= kUnitKilled;
    captor->contactLists[kListCaptured].Add(0, held, false);
    d->WriteBackBattleArmies(war.armySlots);
    const int32_t officer = held->entry->officer;
    EXPECT_EQ(Unit(officer).Get(ButaiField::unitState), 3);
    // The captor's armySlot is an index into the war's slots, and what the record receives is the
    // army id found there.
    EXPECT_EQ(Unit(officer).Get(ButaiField::unitArmyLink), war.armySlots[static_cast<std::size_t>(captor->armySlot)]);
}

TEST_F(BattleDriverTest, AFailedSetUpChangesNothingAndTheNextBattleSetsUp) {
    const std::vector<int32_t> before = Snapshot(*db);
    // The size is global and is read when the next battle is set up, so it must be put back to
    // kArena before the second War(). That this one is fought shows that the failed attempt left
    // nothing behind that blocks a later set-up.
    SetBattleArenaBytes(4096);  // far too small for the battlefield
    EXPECT_EQ(War(), 0);
    EXPECT_EQ(GetWarBattleResults().fought, 0);
    EXPECT_EQ(Snapshot(*db), before) << "an unfought battle writes nothing back";
    EXPECT_TRUE(sink.kept.empty());
    SetBattleArenaBytes(kArena);
    War();
    EXPECT_EQ(GetWarBattleResults().fought, 1);
}

TEST_F(BattleDriverTest, AnArenaThatCannotBeReservedChangesNothingAndTheNextBattleSetsUp) {
    const std::vector<int32_t> before = Snapshot(*db);
    // The forced failure comes one reservation later at each pass, so the passes with 1 and 2 fail
    // when earlier arenas have already been reserved and must be given back. Passing -1 turns the
    // forced failure off again before anything else is checked.
    for (int arena = 0; arena < 3; ++arena) {
        SCOPED_TRACE(arena);
        platform::FailBlockReservationAfter(arena);
        EXPECT_EQ(War(), 0);
        platform::FailBlockReservationAfter(-1);
        EXPECT_EQ(GetWarBattleResults().fought, 0);
        EXPECT_EQ(Snapshot(*db), before) << "an unfought battle writes nothing back";
        EXPECT_TRUE(sink.kept.empty());
    }
    War();
    EXPECT_EQ(GetWarBattleResults().fought, 1) << "every arena was released: the next battle sets up";
}

TEST_F(BattleDriverTest, ABattleKeepsFarLessInMemoryThanItsArenasReserve) {
    // This driver takes the full main arena size instead of the fixture's kArena, because the test
    // is about how much of a large reservation is really used.
    BattleDriver d(*db, resources, kBattleMainArenaBytes);
    HarnessOptions o;
    o.quick = 1;
    d.RunBattle(*setup, o);
    ASSERT_FALSE(d.SetupFailed());
    const std::size_t reserved = d.Harness().ReservedArenaBytes();
    const std::size_t resident = d.Harness().ResidentArenaBytes();
    // The three sizes add up to 0x1B500000 bytes, which is 437 MiB. The twentieth part allowed as
    // resident below is then a little under 22 MiB for a reservation of just that size.
    EXPECT_GE(reserved, std::size_t{0x16500000} + 0xA00000 + 0x4600000);
    EXPECT_GT(resident, 0u);
    EXPECT_LT(resident, reserved / 20) << resident << " of " << reserved;
    // The memory is released while the driver still exists, so the harness can be asked afterwards
    // and has to report nothing reserved.
    d.FreeBattleMemory();
    EXPECT_EQ(d.Harness().ReservedArenaBytes(), 0u);
}

// The real queue, except that the battle's outcome steps are lost (and, when
// told, it never finishes): the battle's own end never comes.
class LosingDirections final : public IBattleDirections {
public:
    // Keeps a reference to the real queue and does not own it; the queue must outlive this
    // wrapper.
    explicit LosingDirections(IBattleDirections& real) : real_(real) {}
    void PostBtlDirection(int32_t kind, int32_t p0, int32_t p1, int32_t p2) override {
        // The short form goes through this class's own request method, with 0 as the brief, and
        // not straight to the real queue. The filter there therefore applies to both ways of
        // posting.
        PostBtlDirectionRequest(kind, 0, p0, p1, p2);
    }
    void PostBtlDirectionRequest(int32_t kind, int32_t brief, int32_t p0, int32_t p1, int32_t p2) override {
        // Win, lose and draw are dropped without a word to the caller, so the battle believes its
        // outcome has been posted and goes on waiting for it.
        if (kind == kDirWin || kind == kDirLose || kind == kDirDraw) return;
        real_.PostBtlDirectionRequest(kind, brief, p0, p1, p2);
    }
    void PostBtlDirectionData(const std::array<int32_t, 8>& data) override { real_.PostBtlDirectionData(data); }
    void PostBattleEndReason(int32_t reason) override { real_.PostBattleEndReason(reason); }
    void ApplyBtlDirectionAtOnce(int32_t kind, int32_t p0, int32_t p1) override { real_.ApplyBtlDirectionAtOnce(kind, p0, p1); }
    // With stuck set, the queue reports that it is running and busy whatever the real one says.
    // Both answers have to agree, or a caller that asks for just one of them could see the queue
    // as finished.
    bool IsRunning() const override { return stuck || real_.IsRunning(); }
    bool IsBusy() const override { return stuck || real_.IsBusy(); }
    bool AsksForPause() const override { return real_.AsksForPause(); }
    void ResetBtlDirectionQueue() override { real_.ResetBtlDirectionQueue(); }
    void RunBtlDirectionQueue(int32_t* elapsedMs) override { real_.RunBtlDirectionQueue(elapsedMs); }
    bool stuck = false;

private:
    IBattleDirections& real_;
};

TEST_F(BattleDriverTest, ABattleWhoseEndNeverComesIsEndedAtTheCapByTheTimeRule) {
    // The process id in the folder name keeps test processes that run at the same moment from
    // reading each other's log.
    const auto dir = std::filesystem::temp_directory_path() / ("vexor-cap-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    struct Row { const char* name; int32_t foreign; bool stuck; std::array<int32_t, 2> winner; };
    // By the time rule the defender, side 1, wins when the battle runs over; with a foreign
    // attacker it is side 0. The third row reaches the same result as the first, but by the cap on
    // the whole battle, since its clock does not move.
    const Row rows[] = {{"outcome lost", 0, false, {0, 1}},
                        {"outcome lost, foreign attacker", 1, false, {1, 0}},
                        {"queue never finishes", 0, true, {0, 1}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(GetErrLog().Open(dir.string(), dir.string()));
        setup->foreignAttacker = r.foreign;
        // The battle is started with the real queue first, because the wrapper needs the harness's
        // directions to forward to. The scene is then given a copy of its services in which the
        // queue alone is exchanged.
        ASSERT_EQ(harness->Start(*setup), 1);
        LosingDirections losing(harness->Directions());
        losing.stuck = r.stuck;
        SceneServices services = Scene().Services();
        services.directions = &losing;
        Scene().SetServices(services);
        // A short clock brings the end of the battle's time quickly, so that the row soon gets to
        // the overtime that follows it.
        S().clock = 300;
        ASSERT_EQ(harness->RunQuick(), 1);
        // The log is closed before it is read back, so that what was written is in the file.
        GetErrLog().Close();
        EXPECT_TRUE(TestBattleFlag(S(), kBattleOver));
        EXPECT_FALSE(TestBattleFlag(S(), kBattleRunning));
        EXPECT_EQ(S().overrun, 1);
        EXPECT_EQ(S().winner, r.winner);
        EXPECT_EQ(Scene().endReason, kEndByTime);
        if (r.stuck)
            // Every tick the queue held was given back; the held ticks still count
            // towards the whole-battle cap, which ended it.
            EXPECT_EQ(S().tickCount, 0) << "the clock stood still: the whole-battle cap";
        else
            EXPECT_EQ(S().tickCount - S().clockOutTick, kOvertimeTicks);
        std::ifstream in(dir / "Vexor.log");
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("battle did not end: map " + std::to_string(setup->mapCode)), std::string::npos)
            << text.str();
        harness->Release();
        // The wrapper is a local of this pass and is gone at its end. The scene must point at the
        // harness's own queue again before that, or the next start would call into a dead object.
        services.directions = &harness->Directions();
        Scene().SetServices(services);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(BattleDriverTest, AnOrdinaryQuickBattleNeverReachesTheCap) {
    // The counterpart of the test above: with the real queue, both a short and a longer clock end
    // by the ordinary steps, so the overrun mark stays 0.
    for (const int32_t clock : {300, 20000}) {
        SCOPED_TRACE(clock);
        ASSERT_EQ(harness->Start(*setup), 1);
        S().clock = clock;
        ASSERT_EQ(harness->RunQuick(), 1);
        EXPECT_TRUE(TestBattleFlag(S(), kBattleOver));
        EXPECT_EQ(S().overrun, 0);
        harness->Release();
    }
}

TEST_F(BattleDriverTest, ReplaySlotsFollowTheCounter) {
    struct Row { int32_t counter; const char* file; int32_t next; };
    // There are ten slots, 0 to 9. Slot 9 is used and the counter wraps to 0; slot 0 leads on to
    // 1. A counter outside the range, 12 or -1, keeps no replay for that battle and is brought
    // back to 0, so the battle after it is kept again.
    const Row rows[] = {{9, "Replay9.VXR", 0}, {0, "Replay0.VXR", 1}, {12, nullptr, 0}, {-1, nullptr, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.counter);
        // The sink gathers replays across battles, and the size check below expects the one of
        // this row.
        sink.kept.clear();
        BattleReplayCounter() = r.counter;
        auto d = Fought();
        ASSERT_FALSE(d->SetupFailed());
        EXPECT_EQ(BattleReplayCounter(), r.next);
        if (!r.file) {
            EXPECT_TRUE(sink.kept.empty());
            continue;
        }
        ASSERT_EQ(sink.kept.size(), 1u);
        EXPECT_NE(sink.kept[0].first.find(r.file), std::string::npos);
    }
}

TEST_F(BattleDriverTest, TheSameWorldAndWarGiveTheSameOutcome) {
    War();
    const std::vector<int32_t> first = Snapshot(*db);
    // A copy, since GetWarBattleResults() refers to shared results that the second War()
    // overwrites.
    const WarBattleResults one = GetWarBattleResults();
    // The first battle has written losses and injuries into the database, so the world is built
    // anew and the set-up is drawn from it again. Without this the second battle would start from
    // other numbers and the comparison would mean nothing.
    BuildWar({});
    BuildWarBattleSetup(*db, *setup, war.armySlots, war.plans, mapCode, 0);
    War();
    EXPECT_EQ(Snapshot(*db), first);
    EXPECT_EQ(GetWarBattleResults().winner, one.winner);
    EXPECT_EQ(GetWarBattleResults().clockLeft, one.clockLeft);
}

TEST_F(BattleDriverTest, AHandedOverBattleRunsBehindTheLoadingView) {
    // The hooks are lambdas without captures, which can reach a variable of this function only if
    // it is static. A static outlives the test, hence the clear before use.
    static std::vector<char> calls;
    calls.clear();
    const BattleLoadingHooks hooks{[] { calls.push_back('s'); }, [] { calls.push_back('t'); },
                                   [] { calls.push_back('h'); }};
    const BattleLoadingHooks* previous = SetBattleLoadingHooks(&hooks);
    const int32_t won = SetupBattleFromWar(*db, war.armySlots.data(), war.plans.data(), -1, -1, mapCode, 0, 0, 0);
    // The hooks structure is a local of this test and was registered by address, so the earlier
    // hooks go back before the checks, where an ASSERT could leave the function.
    SetBattleLoadingHooks(previous);
    EXPECT_EQ(GetWarBattleResults().fought, 1);
    EXPECT_EQ(won, 1);
    // Show, at least two steps and hide make four. The order is pinned only at the ends: the view
    // is shown first and hidden last.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls.front(), 's');
    EXPECT_EQ(calls.back(), 'h');
    EXPECT_NE(std::find(calls.begin(), calls.end(), 't'), calls.end()) << "the full-speed run steps the view";
}

// The loading view stands only while the battlefield opens: the council and a
// defending player's placing come after it is hidden, so they are seen.
TEST_F(BattleDriverTest, TheLoadingViewIsGoneBeforeTheCouncilAndThePlacing) {
    static std::vector<char> calls;
    calls.clear();
    // Both scenes answer at once and leave one letter in the call list that the loading hooks
    // write to as well, so a single string shows how the view, the council and the placing follow
    // one another.
    struct RecordingScenes final : IBattleScenes {
        CouncilAnswer RunCouncil(CBtlSceneManager&, BattleSetup&, int32_t) override {
            calls.push_back('c');
            return {};
        }
        bool RunDeployment(CBtlSceneManager&, BattleSetup&, const BtlAlgoManager&) override {
            calls.push_back('d');
            return true;
        }
    } scenes;
    const BattleLoadingHooks hooks{[] { calls.push_back('s'); }, [] { calls.push_back('t'); },
                                   [] { calls.push_back('h'); }};
    const BattleLoadingHooks* previous = SetBattleLoadingHooks(&hooks);
    {
        BattleDriver d(*db, resources, kArena);
        HarnessOptions o;
        o.quick = 0;
        // Slot 10 is the defender's leading army. A ruler there, with the player on side 1 and
        // quick at 0, is the combination that brings both scenes; an attacking ruler would get the
        // council alone.
        o.firstRulerSlot = 10;
        o.playerSide = 1;
        o.scenes = &scenes;
        d.RunBattle(*setup, o);
    }
    SetBattleLoadingHooks(previous);
    const std::string seen(calls.begin(), calls.end());
    const std::size_t council = seen.find('c');
    ASSERT_NE(council, std::string::npos) << seen;
    // The text before the council must be exactly show and hide, so not even a step of the loading
    // view may come between or after them.
    EXPECT_EQ(seen.substr(0, council), "sh") << seen;
    EXPECT_EQ(seen.substr(council, 2), "cd") << seen;
}

// ---- abandoned battles ----
TEST_F(BattleDriverTest, ABattleGivenUpMidRunChangesNothingOfTheGameAndIsNotCounted) {
    platform::VirtualClockScope clock{1000};
    const BattleScreenFactory previous = SetBattleScreenFactory(&GiveUpFactory);
    // A row gives up at frame 12, or with -1 not at all. The second row is the control: the same
    // battle, left to run, must change the world, or the checks of the first would pass for a
    // battle that has no effect anyway.
    struct Row {
        int32_t giveUpAt;
        bool changes;
    } rows[] = {{12, false}, {-1, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.giveUpAt);
        // Each row needs an untouched world and a set-up made from it, and the hash and the
        // snapshot are taken after this, so that they describe the state right before the battle.
        BuildWar({});
        BuildWarBattleSetup(*db, *setup, war.armySlots, war.plans, mapCode, 0);
        GiveUpScript script;
        script.giveUpAt = row.giveUpAt;
        // The screen factory is a plain function and finds its script through this global. It
        // points at a local of the loop body, so it is set again in each pass and cleared after
        // the loop.
        g_giveUp = &script;
        sink.kept.clear();
        // A start value other than 0 tells the three outcomes apart: 3 is a counter left alone, 4
        // is a replay kept, and 0 would be a reset.
        BattleReplayCounter() = 3;
        const uint64_t before = StateHash(*db);
        const std::vector<int32_t> snapshot = Snapshot(*db);
        const int32_t won = SetupBattleFromWar(*db, war.armySlots.data(), war.plans.data(), 0, -1, mapCode, 0, 0, 0);
        const WarBattleResults& r = GetWarBattleResults();
        if (row.changes) {
            // The same battle fought to its end is written back, counted and replayed.
            EXPECT_EQ(r.abandoned, 0);
            EXPECT_EQ(r.fought, 1);
            EXPECT_NE(StateHash(*db), before);
            EXPECT_EQ(sink.kept.size(), 1u);
            EXPECT_EQ(BattleReplayCounter(), 4);
            continue;
        }
        EXPECT_EQ(script.frames, row.giveUpAt) << "the battle ends in the frame it was given up";
        // The battle must have ticked before it was given up; otherwise the unchanged world would
        // prove only that nothing had begun.
        EXPECT_GT(script.ticksAtGiveUp, 0) << "given up while it ran";
        EXPECT_EQ(r.abandoned, 1);
        EXPECT_EQ(r.fought, 0);
        EXPECT_EQ(won, 0);
        EXPECT_EQ(StateHash(*db), before) << "nothing of the strategic game changed";
        EXPECT_EQ(Snapshot(*db), snapshot);
        EXPECT_TRUE(sink.kept.empty()) << "no replay";
        EXPECT_EQ(BattleReplayCounter(), 3) << "no replay slot taken";
    }
    g_giveUp = nullptr;
    SetBattleScreenFactory(previous);
}
// ---- end of abandoned battles ----

// A battle that comes while the window is closing (the rest of the month runs on to its end)
// makes no battle screen: it is handed to the computer at once, with the outcome of a battle
// that has no screen; with the window open the screen is made.
TEST_F(BattleDriverTest, ABattleThatComesAsTheWindowClosesMakesNoScreen) {
    platform::VirtualClockScope clock{1000};
    // Static for the same reason as in the loading view tests: the counting factory is a lambda
    // without captures, so that it converts to the factory type. It counts the request and passes
    // it on to GiveUpFactory.
    static int32_t asked = 0;
    const auto counting = [](CGameData& d, BattleHarness& h) {
        ++asked;
        return GiveUpFactory(d, h);
    };
    // The battle without a screen.
    const BattleScreenFactory previous = SetBattleScreenFactory(nullptr);
    BuildWar({});
    BuildWarBattleSetup(*db, *setup, war.armySlots, war.plans, mapCode, 0);
    // The reference battle, fought with no screen factory installed. Its snapshot and results are
    // copied now, because the later battles rebuild the world and overwrite the shared results.
    const int32_t unshownWon = SetupBattleFromWar(*db, war.armySlots.data(), war.plans.data(), 0, -1, mapCode, 0, 0, 0);
    const std::vector<int32_t> unshown = Snapshot(*db);
    const WarBattleResults unshownResults = GetWarBattleResults();
    ASSERT_EQ(unshownResults.fought, 1);

    SetBattleScreenFactory(counting);
    struct Row {
        bool closing;
        int32_t asked;
    } rows[] = {{true, 0}, {false, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.closing ? "closing" : "open");
        // The quit state belongs to the message pump and not to this test, so it is cleared before
        // each row; the open row would otherwise still see the window closing.
        ResetMessagePump();
        if (row.closing) {
            // Posting the quit message is not relied on by itself: the pump is run once so that
            // the message is taken up, and IsQuitting() confirms it before the battle begins.
            PostQuitMessage();
            PumpMessages();
            ASSERT_TRUE(IsQuitting());
        }
        BuildWar({});
        BuildWarBattleSetup(*db, *setup, war.armySlots, war.plans, mapCode, 0);
        GiveUpScript script;
        g_giveUp = &script;
        asked = 0;
        const int32_t won = SetupBattleFromWar(*db, war.armySlots.data(), war.plans.data(), 0, -1, mapCode, 0, 0, 0);
        g_giveUp = nullptr;
        EXPECT_EQ(asked, row.asked) << "the battle screen made";
        EXPECT_EQ(GetWarBattleResults().fought, 1);
        // The open row is checked for its one screen and for having been fought. The outcome is
        // compared with the reference in the closing row only, where the battle must be the same
        // as one without a screen.
        if (!row.closing) continue;
        EXPECT_EQ(script.frames, 0) << "no frame of a battle screen";
        EXPECT_EQ(won, unshownWon);
        EXPECT_EQ(GetWarBattleResults().winner, unshownResults.winner);
        EXPECT_EQ(GetWarBattleResults().clockLeft, unshownResults.clockLeft);
        EXPECT_EQ(Snapshot(*db), unshown) << "the outcome of the battle without a screen";
    }
    // Leaves the pump out of its quitting state for the tests that follow.
    ResetMessagePump();
    SetBattleScreenFactory(previous);
}

}  // namespace

namespace {

// Adds nothing to the base fixture; it gives the city write-back a suite name of its own.
class BattlefieldCityTest : public BattleDriverTest {};

TEST_F(BattlefieldCityTest, DurabilitiesGoBackWithTheFloorAndTheMaxima) {
    auto d = Fought();
    ASSERT_FALSE(d->SetupFailed());
    CBtlObjManager& objects = d->Harness().Objects();
    // The order of this list matters: the i-th gate that is not the main gate is written to the
    // i-th gate word of the city, and the small forts below follow the same rule with the post
    // words.
    std::vector<CBtlObjDoor*> gates;
    CBtlObjDoor* mainGate = nullptr;
    for (CBtlObjDoor* g : objects.gates)
        if (g && g->mainGate) mainGate = g;
        else if (g) gates.push_back(g);
    std::vector<CBtlObjFort*> small;
    CBtlObjFort* large = nullptr;
    // Fort types 0 to 5 count as the keep and 6 to 8 as posts. An absent object and a fort of
    // another type go into neither group.
    for (CBtlObjFort* f : objects.forts)
        if (f && f->fortType >= 0 && f->fortType <= 5) large = f;
        else if (f && f->fortType >= 6 && f->fortType <= 8) small.push_back(f);
    // A map with none of these objects would let every check below be skipped, so the test insists
    // on at least one of them.
    ASSERT_FALSE(gates.empty() && !mainGate && !large && small.empty()) << "the castle has something to write back";
    // Sets the floor that applies when the attacker has won. The value 30 is the one that returns
    // as low in those rows.
    Param(215, 30);
    const int32_t cityId = Army(war.armySlots[10]).Get(GunzeiField::cityId);
    CCity& city = City(cityId);
    // A city has two battlefields, each with its own set of defence words. The map code decides
    // which set this battle belongs to, and the four references below then follow that choice
    // together.
    const bool first = city.Get(CityField::battlefieldA) == mapCode;
    const FieldSpec& gateWords = first ? CityField::gateDefenceA : CityField::gateDefenceB;
    const FieldSpec& postWords = first ? CityField::postDefenceA : CityField::postDefenceB;
    const FieldSpec& pass = first ? CityField::passDefenceA : CityField::passDefenceB;
    const FieldSpec& keep = first ? CityField::keepDefenceA : CityField::keepDefenceB;
    const int32_t gateMax = CityGateMaximum(*db, city), postMax = CityPostMaximum(*db, city);
    const int32_t passMax = CityPassMaximum(*db, city), keepMax = CityKeepMaximum(*db, city);
    struct Row { bool attackerWon; int32_t value; int32_t low; int32_t smallLow; };
    // With the attacker the winner, a gate left at 5 is raised to 30 but a post stays at 5, as its
    // floor is 1. With the defender the winner the floor is 1 for all of them, so 5 stays 5, and 0
    // and -7 become 1. The value 1 << 20 is 1048576 and is there to run into the city's maxima.
    const Row rows[] = {{true, 5, 30, 1}, {false, 5, 1, 1}, {false, 0, 1, 1}, {true, 1 << 20, 30, 1}, {false, -7, 1, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        SCOPED_TRACE(r.attackerWon);
        // Zeroing the words first makes sure that a value found afterwards was written in this
        // pass and is not left from the row before.
        for (int i = 0; i < 3; ++i) city.Set(gateWords, 0, i);
        for (int i = 0; i < 5; ++i) city.Set(postWords, 0, i);
        city.Set(pass, 0);
        city.Set(keep, 0);
        for (CBtlObjDoor* g : objects.gates) if (g) g->durability = r.value;
        for (CBtlObjFort* f : objects.forts) if (f) f->durability = r.value;
        WriteBackBattlefieldCity(*db, objects, mapCode, cityId, r.attackerWon);
        // The city has three gate words and five post words, so objects beyond those counts have
        // no place to go back to and are not checked.
        for (std::size_t i = 0; i < gates.size() && i < 3; ++i)
            EXPECT_EQ(city.Get(gateWords, static_cast<int>(i)), std::clamp(std::max(r.value, r.low), 0, gateMax)) << i;
        if (mainGate) {
            EXPECT_EQ(city.Get(pass), std::clamp(std::max(r.value, r.low), 0, passMax));
        }
        if (large) {
            EXPECT_EQ(city.Get(keep), std::clamp(std::max(r.value, r.low), 0, keepMax));
        }
        for (std::size_t i = 0; i < small.size() && i < 5; ++i)
            EXPECT_EQ(city.Get(postWords, static_cast<int>(i)), std::clamp(std::max(r.value, r.smallLow), 0, postMax)) << i;
    }
    // The answer: a defence left below what its word held marks the city
    // attacked; a main gate at 0 is broken.
    struct Mark { int32_t held; int32_t left; int32_t marks; };
    // Held 100 and left at 100 or 150 is no damage; left at 60 marks the defences hit; left at 0
    // adds the broken main gate where the map has one. As the stored word is raised to at least 1,
    // a broken gate cannot be read from it later, so this return value is what reports it.
    const Mark marks[] = {{100, 100, 0}, {100, 150, 0}, {100, 60, kCityDefencesHit},
                          {100, 0, kCityDefencesHit | (mainGate ? kCityMainGateBroken : 0)}};
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.left);
        for (int i = 0; i < 3; ++i) city.Set(gateWords, m.held, i);
        for (int i = 0; i < 5; ++i) city.Set(postWords, m.held, i);
        city.Set(pass, m.held);
        city.Set(keep, m.held);
        for (CBtlObjDoor* g : objects.gates) if (g) g->durability = m.left;
        for (CBtlObjFort* f : objects.forts) if (f) f->durability = m.left;
        EXPECT_EQ(WriteBackBattlefieldCity(*db, objects, mapCode, cityId, false), m.marks);
    }
    // A word that holds none keeps it.
    if (!gates.empty()) {
        // The none value means that the city lacks this defence. A durability written over it
        // would give the city a gate it does not have.
        city.Set(gateWords, FieldNoneValue(gateWords), 0);
        WriteBackBattlefieldCity(*db, objects, mapCode, cityId, true);
        EXPECT_TRUE(IsFieldNone(gateWords, city.Get(gateWords, 0)));
    }
}

}  // namespace

namespace {

class BattleFatesTest : public BattleDriverTest {
protected:
    // The battle as side 0's win with every unit of side 1 still free on the field.
    std::unique_ptr<BattleDriver> SideZeroWon() {
        // The battle's own winner and fates are overwritten here, so the tests do not depend on
        // how the fight went. ApplyBattleResults then finds side 0 as the winner and no unit whose
        // fate is already settled.
        auto d = Fought();
        BattleState& s = d->Harness().Scene().state;
        s.winner = {1, 0};
        UnitManager& units = d->Harness().Units();
        // The lists of captured units go together with the fate flags. If they stayed filled, a
        // unit could be found held by a captor from the real fight and not by the one the result
        // step chooses.
        for (int32_t i = 0; i < kUnitSlots; ++i)
            if (CUnitFormation* v = units.GetActiveUnit(i); v && v->contactLists) v->contactLists[kListCaptured].Clear();
        for (BtlNode* n = units.GetAllUnits()->Head(); n; n = n->next)
            static_cast<CUnitFormation*>(n->item)->flags &= ~static_cast<uint32_t>(kUnitFateMask | kUnitOut);
        return d;
    }
    static std::vector<CUnitFormation*> SideUnits(UnitManager& units, int side) {
        // Copies the pointers in list order. The vector stays usable if the list changes, while
        // the units themselves belong to the driver's battle.
        std::vector<CUnitFormation*> v;
        for (BtlNode* n = units.GetUnitList(side)->Head(); n; n = n->next) v.push_back(static_cast<CUnitFormation*>(n->item));
        return v;
    }
};

TEST_F(BattleFatesTest, EveryLoserUnitGetsOneFateAndTheCapturedAreHeldByTheCaptor) {
    auto d = SideZeroWon();
    UnitManager& units = d->Harness().Units();
    const std::vector<CUnitFormation*> losers = SideUnits(units, 1);
    ASSERT_FALSE(losers.empty());
    // The return value is 1 when the results went through for the units concerned; the next test
    // gets 0 for a unit without an officer.
    EXPECT_EQ(d->ApplyBattleResults(war.armySlots), 1);
    bool allGone = true;
    for (const CUnitFormation* u : losers) {
        const uint32_t fate = u->flags & kUnitFateMask;
        EXPECT_TRUE(fate == kUnitCaptured || fate == kUnitKilled || fate == kUnitEscaped) << u->unitIndex;
        EXPECT_NE(u->flags & kUnitOut, 0u);
        // The search goes through the units of both sides, so that a loser wrongly listed with one
        // of his own side would show up in the check of the side.
        bool held = false;
        for (int32_t i = 0; i < kUnitSlots; ++i)
            if (CUnitFormation* v = units.GetActiveUnit(i); v && v->contactLists && v->contactLists[kListCaptured].FindItem(u)) {
                held = true;
                EXPECT_EQ(v->side, 0);
            }
        // Killed units are kept in a captor's list as well as captured ones; an escaped unit must
        // be in none. This is the list from which the write-back takes the army link.
        EXPECT_EQ(held, fate != kUnitEscaped) << u->unitIndex;
        allGone &= fate != kUnitEscaped;
    }
    // A rout means that not one of the losers escaped. The fates themselves are not fixed by the
    // test, so the expected value is derived from what was found.
    EXPECT_EQ(GetWarBattleResults().rout, allGone ? 1 : 0);
    EXPECT_EQ(GetWarBattleResults().strategistCaptured[1], setup->strategist[1] >= 0 ? 1 : 0);
}

TEST_F(BattleFatesTest, AUnitWithoutAnOfficerIsLeftAndTheOthersStillGetTheirFates) {
    auto d = SideZeroWon();
    UnitManager& units = d->Harness().Units();
    const std::vector<CUnitFormation*> losers = SideUnits(units, 1);
    ASSERT_GE(losers.size(), 2u);
    // The entry is reached through a pointer to const, so the officer is taken away by a cast.
    // This gives the result step a unit it cannot assign a fate to.
    const_cast<BattleUnitEntry*>(losers[0]->entry)->officer = -1;
    EXPECT_EQ(d->ApplyBattleResults(war.armySlots), 0);
    EXPECT_EQ(losers[0]->flags & kUnitFateMask, 0u) << "left as it was";
    // The faulty unit is the first of the list on purpose: the units after it still get their
    // fates, which shows that the step goes on and does not stop there, even though it returns 0.
    for (std::size_t i = 1; i < losers.size(); ++i) EXPECT_NE(losers[i]->flags & kUnitFateMask, 0u) << i;
}

TEST_F(BattleFatesTest, AForeignAttackersWarChangesNoLoserUnit) {
    auto d = SideZeroWon();
    d->Harness().Scene().state.foreignAttacker = 1;
    UnitManager& units = d->Harness().Units();
    // The return value is 1 although no fate was given out: for a foreign attacker's war, leaving
    // the units alone is the regular course and not a failure. With no fates there is no rout
    // either.
    EXPECT_EQ(d->ApplyBattleResults(war.armySlots), 1);
    for (const CUnitFormation* u : SideUnits(units, 1)) EXPECT_EQ(u->flags & kUnitFateMask, 0u) << u->unitIndex;
    EXPECT_EQ(GetWarBattleResults().rout, 0);
}

TEST_F(BattleFatesTest, TheWinnersFurtherArmiesLeaveTheFieldAndItsHeldUnitsAreFree) {
    auto d = SideZeroWon();
    UnitManager& units = d->Harness().Units();
    const std::vector<CUnitFormation*> winners = SideUnits(units, 0);
    // The winner's units are set as captured to begin with, so the check below shows that the flag
    // is taken off them.
    for (CUnitFormation* u : winners) u->flags |= kUnitCaptured;
    d->ApplyBattleResults(war.armySlots);
    bool anyFurther = false;
    for (const CUnitFormation* u : winners) {
        EXPECT_EQ(u->flags & kUnitCaptured, 0u);
        // Winner units outside the leading army, those with armySlot % 10 not 0, are marked
        // escaped, which is how they leave the field. The leading army's units get no such mark.
        EXPECT_EQ((u->flags & kUnitEscaped) != 0, u->armySlot % 10 != 0) << u->unitIndex;
        anyFurther |= u->armySlot % 10 != 0;
    }
    EXPECT_TRUE(anyFurther) << "the fixture's attacker has a second army";
}

}  // namespace

namespace {

TEST_F(BattleWarWorld, TheBattleTuneFollowsTheCurrentTuneTheDefenderAndTheMap) {
    // No city fights on map 44; the first city that fights on map 3 is in region 4.
    for (int c = 0; c < 40; ++c)
        for (const FieldSpec* f : {&CityField::battlefieldA, &CityField::battlefieldB})
            if (City(c).Get(*f) == 44) City(c).Set(*f, 3);
    // The first city that fights on map 3 is the one whose region is set. The loop above has moved
    // the cities of map 44 over to map 3, so this search must come after it.
    int first = -1;
    for (int c = 0; c < 40 && first < 0; ++c)
        if (City(c).Get(CityField::battlefieldA) == 3 || City(c).Get(CityField::battlefieldB) == 3) first = c;
    ASSERT_GE(first, 0);
    City(first).Set(CityField::region, 4);
    struct Row { int32_t tune, side, map, want; };
    // A current tune of 9 or 7 decides by itself, giving 38 and 39. Otherwise the defender's side
    // gets 20, and for the attacker the map decides, or for map 3 the region of its city, 4, which
    // gives 18. The last row has a current tune of 2, which has no such precedence, and a map
    // without a city, and ends at 14.
    const Row rows[] = {{9, 1, 3, 38}, {7, 0, 46, 39}, {-1, 1, 45, 20}, {-1, 0, 45, 15}, {-1, 0, 46, 17},
                        {-1, 0, 47, 19}, {-1, 0, 48, 14}, {-1, 0, 49, 16}, {-1, 0, 3, 18}, {2, 0, 44, 14}};
    for (const Row& r : rows)
        EXPECT_EQ(battle::GetBattleBgm(*db, r.tune, r.side, r.map), r.want) << r.tune << " " << r.side << " " << r.map;
}

}  // namespace

namespace {

// The end of a war as the player is told it: every message goes to a
// recording message window as "m<id>" followed by its tags ("<kind>:<id>").
class BattleEndMessagesTest : public BattleDriverTest {
protected:
    // The message service and the formatter are exchanged after the base set-up, and both earlier
    // ones are remembered. The formatter is a lambda without captures and builds the text from the
    // message alone.
    void SetUp() override {
        BattleDriverTest::SetUp();
        oldMessages_ = SetMessageService(&messages);
        oldFormatter_ = SetRuleMessageFormatter([](const RuleMessage& m) {
            std::string t = "m" + std::to_string(m.messageId);
            for (int i = 0; i < m.tagCount; ++i) {
                const RecordTag& tag = m.tags[static_cast<std::size_t>(i)];
                t += " " + std::to_string(static_cast<int>(tag.kind)) + ":" + std::to_string(tag.id);
            }
            return t;
        });
    }
    // Taken down in the reverse order. The recording service is a member of this fixture, so the
    // global must let go of it before the object is destroyed.
    void TearDown() override {
        SetRuleMessageFormatter(oldFormatter_);
        SetMessageService(oldMessages_);
        BattleDriverTest::TearDown();
    }
    std::unique_ptr<BattleDriver> SideZeroWon() {
        auto d = Fought();
        BattleState& s = d->Harness().Scene().state;
        s.winner = {1, 0};
        UnitManager& units = d->Harness().Units();
        for (int32_t i = 0; i < kUnitSlots; ++i)
            if (CUnitFormation* v = units.GetActiveUnit(i); v && v->contactLists) v->contactLists[kListCaptured].Clear();
        for (BtlNode* n = units.GetAllUnits()->Head(); n; n = n->next) {
            auto* u = static_cast<CUnitFormation*>(n->item);
            u->flags &= ~static_cast<uint32_t>(kUnitFateMask | kUnitOut);
            // In addition to what the fixture for the fates clears, wounds from the real fight are
            // wiped here; each would bring a message about a wounded officer and upset the exact
            // lists of texts.
            u->injuryEvent = 0;
        }
        return d;
    }
    static std::vector<CUnitFormation*> SideUnits(UnitManager& units, int side) {
        std::vector<CUnitFormation*> v;
        for (BtlNode* n = units.GetUnitList(side)->Head(); n; n = n->next) v.push_back(static_cast<CUnitFormation*>(n->item));
        return v;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> v;
        for (const auto& e : messages.entries) v.push_back(e.text);
        return v;
    }
    // Writes a tag in the form the recording formatter uses, so that an expected text can be put
    // together from a kind and an id.
    static std::string Tag(RecordKind kind, int32_t id) {
        return std::to_string(static_cast<int>(kind)) + ":" + std::to_string(id);
    }
    static int32_t Reached(CGameData& db, int32_t city) {
        std::array<int32_t, 40> d{};
        return ComputeCityDistances(db, city, d, 0, 0);
    }
    // A city the strategist's way out starts from (some other city reached)
    // and one without any (none reached): the defender's city handed to a
    // district whose force holds no neighbour.
    std::pair<int32_t, int32_t> OpenAndClosedCities() {
        int32_t closed = -1;
        const int32_t c = war.targetCity;
        // The search changes the world: the target city is handed from district to district until
        // no other city can be reached from it, and it stays in the district where that came true.
        // If none of the 40 will do, closed remains -1 and the caller's assertion stops the test.
        for (int32_t d = 0; d < 40 && closed < 0; ++d) {
            City(c).Set(CityField::district, d);
            if (Reached(*db, c) == 0) closed = c;
        }
        int32_t open = -1;
        // The open city is looked for after the change above, because the new district can alter
        // what other cities reach.
        for (int32_t o = 0; o < 40 && open < 0; ++o)
            if (o != closed && Reached(*db, o) > 0) open = o;
        return {open, closed};
    }
    // Gives the officer one treasure of `kind` (the first treasure nobody owns).
    CItem* GiveTreasure(int32_t officer, int32_t kind) {
        // Takes the first existing treasure without an owner and changes its kind for good. The
        // caller gives it back by setting the owner to -1; null means that no free treasure was
        // found.
        for (uint32_t id = 0; id < 250; ++id) {
            CItem* item = db->GetItemElement().GetItem(id);
            if (!item || item->GetOwnerId() >= 0) continue;
            item->SetItemKind(kind);
            item->SetOwner(officer);
            return item;
        }
        return nullptr;
    }

    CRecordingMessageService messages;

private:
    IMessageService* oldMessages_ = nullptr;
    RuleMessageFormatter oldFormatter_ = nullptr;
};

TEST_F(BattleEndMessagesTest, AShownWarTellsTheForcesEveryFateTheLoserAndTheStrategist) {
    auto d = SideZeroWon();
    UnitManager& units = d->Harness().Units();
    const std::vector<CUnitFormation*> losers = SideUnits(units, 1);
    ASSERT_FALSE(losers.empty());
    ASSERT_GE(setup->strategist[1], 0) << "the fixture's defender has a strategist";
    // The second argument makes the war a shown one, with its messages;
    // AnUnshownWarTellsNothingButItsWoundedOfficers passes false.
    EXPECT_EQ(d->ApplyBattleResults(war.armySlots, true), 1);
    const std::vector<std::string> t = Texts();
    const std::string attacker = Tag(RecordKind::Force, war.attackerForce);
    const std::string defender = Tag(RecordKind::Force, war.defenderForce);
    // The least that must come is the opening line about both forces, a line for each loser unit,
    // the strategist's and the one about the defeated force: the losers plus 3. It is asserted
    // first because the checks below index into the list.
    ASSERT_GE(t.size(), losers.size() + 3);
    EXPECT_EQ(t[0], "m5345 " + attacker + " " + defender);
    // One fate message per loser unit, in list order, naming its officer (the
    // troop category's message names the winner's force too).
    static constexpr int32_t kByCategory[5][2] = {{5351, 5352}, {5353, 5354}, {5355, 5356}, {5357, 5358}, {5359, 5360}};
    for (std::size_t i = 0; i < losers.size(); ++i) {
        const CUnitFormation& u = *losers[i];
        const uint32_t fate = u.flags & kUnitFateMask;
        const int32_t category = db->GetHeikaElement().GetHeika(static_cast<uint32_t>(u.troopKind))->GetCategory();
        const std::string officer = Tag(RecordKind::Person, u.entry->officer);
        std::string want;
        // A unit of category 2 or more with troops left has a message of its own unless it
        // escaped. Category 3 killed is row 1, column 0 of the table: 5353; captured it is 5354.
        // The others fall back to the general messages 5346, 5347 and 5348, which carry no
        // winner's force.
        if (category >= 2 && u.troops > 0 && fate != kUnitEscaped)
            want = "m" + std::to_string(kByCategory[category - 2][fate == kUnitKilled ? 0 : 1]) + " " + officer + " " + attacker;
        else
            want = std::string(fate == kUnitCaptured ? "m5347 " : fate == kUnitKilled ? "m5346 " : "m5348 ") + officer;
        EXPECT_EQ(t[i + 1], want) << i;
    }
    // Every loser unit stood on the field: none is free, so the strategist is taken.
    EXPECT_EQ(t[losers.size() + 1], "m5347 " + Tag(RecordKind::Person, setup->strategist[1]));
    EXPECT_EQ(t[losers.size() + 2], "m5349 " + defender);
    EXPECT_EQ(t.size(), losers.size() + 3) << "no held army and no wounded officer";
    EXPECT_EQ(GetWarBattleResults().strategistCaptured[1], 1);
}

TEST(BattleFateMessages, EveryTroopCategoryHasItsKilledAndCapturedMessage) {
    struct Row {
        int32_t category, fate;
        bool foreign;
        int32_t troops, want;
    };
    // For categories 2 to 6 the id is 5351 + 2 * (category - 2), plus 1 when captured: category 4
    // captured gives 5356. An escape, a foreign war, a unit with no troops or a category outside
    // that range brings the general message: 5346 killed, 5347 captured, 5348 escaped.
    const Row rows[] = {
        {2, kFateKilled, false, 100, 5351},   {2, kFateCaptured, false, 100, 5352},
        {3, kFateKilled, false, 1, 5353},     {3, kFateCaptured, false, 1, 5354},
        {4, kFateKilled, false, 100, 5355},   {4, kFateCaptured, false, 100, 5356},
        {5, kFateKilled, false, 100, 5357},   {5, kFateCaptured, false, 100, 5358},
        {6, kFateKilled, false, 100, 5359},   {6, kFateCaptured, false, 100, 5360},
        {6, kFateEscaped, false, 100, 5348},  {2, kFateKilled, true, 100, 5346},
        {2, kFateCaptured, false, 0, 5347},   {1, kFateKilled, false, 100, 5346},
        {0, kFateCaptured, false, 100, 5347}, {-1, kFateEscaped, false, 100, 5348},
        {7, kFateKilled, false, 100, 5346},   {-1, kFateCaptured, true, 0, 5347},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FateMessageId(r.category, r.fate, r.foreign, r.troops), r.want)
            << r.category << " " << r.fate << " " << r.foreign << " " << r.troops;
}

TEST_F(BattleEndMessagesTest, AnUnshownWarTellsNothingButItsWoundedOfficers) {
    auto d = SideZeroWon();
    UnitManager& units = d->Harness().Units();
    // Side 0's units come first and side 1's after them, so that there are enough units for the
    // three cases whichever side they belong to.
    std::vector<CUnitFormation*> all = SideUnits(units, 0);
    for (CUnitFormation* u : SideUnits(units, 1)) all.push_back(u);
    ASSERT_GE(all.size(), 3u);
    // Wounded in the battle and unhurt in his record: told. Already hurt in
    // his record, or not wounded in the battle: not told.
    all[0]->injuryEvent = 1;
    // The officer's record has to show him unhurt at the time of the results.
    // WriteBackBattleArmies stores the leader's injury in this same field, so running it first
    // would make a fresh wound look like an old one.
    Person(all[0]->entry->officer).Set(PersonField::injury, 0);
    all[1]->injuryEvent = 1;
    Person(all[1]->entry->officer).Set(PersonField::injury, 1);
    all[2]->injuryEvent = 0;
    Person(all[2]->entry->officer).Set(PersonField::injury, 0);
    d->ApplyBattleResults(war.armySlots, false);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"m6190 " + Tag(RecordKind::Person, all[0]->entry->officer)}));
}

TEST_F(BattleEndMessagesTest, TheWinnersHeldArmiesAreNamedByTheirForces) {
    auto d = SideZeroWon();
    UnitManager& units = d->Harness().Units();
    // Units of the winner that are held at the end are what brings up the messages about freed
    // armies.
    for (CUnitFormation* u : SideUnits(units, 0)) u->flags |= kUnitCaptured;
    d->ApplyBattleResults(war.armySlots, true);
    // The main army is always named; the second army serves the same force, so it is not.
    std::vector<std::string> held;
    // The other messages of a shown war are left out by their prefix: rfind with position 0
    // matches only at the start of the text.
    for (const std::string& t : Texts())
        if (t.rfind("m5350", 0) == 0 || t.rfind("m6439", 0) == 0) held.push_back(t);
    EXPECT_EQ(held, (std::vector<std::string>{"m5350 " + Tag(RecordKind::Force, war.attackerForce)}));
}

TEST_F(BattleEndMessagesTest, AHeldSecondArmyIsNamedOnlyWhenBothItsForceAndItsTribeDifferFromTheWinners) {
    const int32_t second = war.armySlots[1];
    ASSERT_GE(second, 0);
    const int32_t ownDistrict = Army(second).Get(GunzeiField::districtId);
    const int32_t otherDistrict = Army(war.armySlots[10]).Get(GunzeiField::districtId);
    ASSERT_NE(Army(second).GetForceId(), -1);
    ASSERT_NE(db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(otherDistrict))->GetForceId(),
              Army(second).GetForceId());
    ASSERT_EQ(Army(war.armySlots[0]).GetForeignForceId(), -1) << "the winner's main army serves no tribe";
    // The value that stands for no tribe is saved as it is in the record, so that the rows without
    // a tribe can put it back after the search below has overwritten the field.
    const int32_t noTribe = Army(second).Get(GunzeiField::foreignDistrictId);
    ASSERT_TRUE(Army(second).IsNone(GunzeiField::foreignDistrictId));
    int32_t tribeDistrict = -1;
    // Tries the foreign districts until one resolves to a force. The assertion after the loop
    // guards the rows that depend on it.
    for (int32_t d = 0; d < 6 && tribeDistrict < 0; ++d) {
        Army(second).Set(GunzeiField::foreignDistrictId, d);
        if (Army(second).GetForeignForceId() >= 0) tribeDistrict = d;
    }
    ASSERT_GE(tribeDistrict, 0) << "the world has a tribe's district";
    struct Row {
        bool otherForce, tribe;
        bool named;
    };
    // A different force alone or a tribe alone does not get the second army named; both must
    // differ from the winner's main army, whose own lack of a tribe was asserted above.
    const Row rows[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.otherForce) + " " + std::to_string(r.tribe));
        // Each row fights a new battle, since applying the results uses up the flags. The army's
        // districts are set after the fight and before the results, so that they bear on the
        // naming.
        auto d = SideZeroWon();
        for (CUnitFormation* u : SideUnits(d->Harness().Units(), 0)) u->flags |= kUnitCaptured;
        Army(second).Set(GunzeiField::districtId, r.otherForce ? otherDistrict : ownDistrict);
        Army(second).Set(GunzeiField::foreignDistrictId, r.tribe ? tribeDistrict : noTribe);
        messages.entries.clear();
        d->ApplyBattleResults(war.armySlots, true);
        std::vector<std::string> held;
        for (const std::string& t : Texts())
            if (t.rfind("m5350", 0) == 0 || t.rfind("m6439", 0) == 0) held.push_back(t);
        std::vector<std::string> want{"m5350 " + Tag(RecordKind::Force, war.attackerForce)};
        // The second army is named by its tribe under message 6439, after the line for the main
        // army's force.
        if (r.named) want.push_back("m6439 " + Tag(RecordKind::ForeignerForce, Army(second).GetForeignForceId()));
        EXPECT_EQ(held, want);
    }
}

TEST_F(BattleEndMessagesTest, TheStrategistEscapesWhileHisSideStandsOrByATreasureWithAWayOut) {
    const auto [open, closed] = OpenAndClosedCities();
    ASSERT_GE(open, 0);
    ASSERT_GE(closed, 0) << "some city of the world has no way out";
    const int32_t strategist = war.defenderStrategist;
    ASSERT_GE(strategist, 0);
    struct Row {
        bool sideFree;
        int32_t treasureKind;  // -1 none
        bool wayOut;
        int32_t taken;
    };
    // While his side still has a free unit the strategist escapes, whatever else holds. When it
    // has none, he needs both a treasure of kind 4 and a city with a way out: kind 3 does not
    // help, and neither does kind 4 in the closed city.
    const Row rows[] = {{true, -1, false, 0},  {false, -1, true, 1}, {false, 4, true, 0},
                        {false, 4, false, 1},  {false, 3, true, 1},  {true, 4, false, 0}};
    for (const Row& r : rows) {
        CItem* treasure = r.treasureKind >= 0 ? GiveTreasure(strategist, r.treasureKind) : nullptr;
        ASSERT_EQ(treasure != nullptr, r.treasureKind >= 0);
        messages.entries.clear();
        EXPECT_EQ(ResolveStrategistFate(*db, strategist, r.wayOut ? open : closed, r.sideFree, true), r.taken)
            << r.sideFree << " " << r.treasureKind << " " << r.wayOut;
        EXPECT_EQ(Texts(), (std::vector<std::string>{std::string(r.taken ? "m5347 " : "m5348 ") +
                                                     Tag(RecordKind::Person, strategist)}));
        // The treasure is taken back after the row, or the next one, which may want him without
        // it, would find him still owning it.
        if (treasure) treasure->SetOwner(-1);
    }
    messages.entries.clear();
    // An id of -1 and 1500, the first past the 1500 persons, have nobody to decide about: the
    // answer is -1 and no message. The third call, with the last argument false, decides as usual
    // but stays silent, so the list of texts is still empty.
    EXPECT_EQ(ResolveStrategistFate(*db, -1, open, false, true), -1);
    EXPECT_EQ(ResolveStrategistFate(*db, 1500, open, false, true), -1);
    EXPECT_EQ(ResolveStrategistFate(*db, strategist, open, false, false), 1);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(BattleEndMessagesTest, AForeignAttackersWarStillDecidesALoserStrategistOfNoTribe) {
    auto d = SideZeroWon();
    d->Harness().Scene().state.foreignAttacker = 1;
    // The defender lost with no unit left on the field and is no tribe: its
    // strategist is still decided, and taken.
    for (CUnitFormation* u : SideUnits(d->Harness().Units(), 1)) u->flags |= kUnitKilled | kUnitOut;
    ASSERT_GE(setup->strategist[1], 0);
    // The results are shared and Fought() has run before, so the mark is cleared by hand; a 1
    // found afterwards can then only come from ApplyBattleResults.
    GetWarBattleResults().strategistCaptured[1] = 0;
    d->ApplyBattleResults(war.armySlots, false);
    EXPECT_EQ(GetWarBattleResults().strategistCaptured[1], 1);
}

// The battle's tune and the quick battle's banner.
int EndSounds(const CRecordingSoundService& sound) {
    // Counts the fades of all channels over 500, which the tests take as the sign that a battle
    // was handed over or ended. A stop with another length is not counted.
    return static_cast<int>(std::count_if(sound.calls.begin(), sound.calls.end(), [](const auto& c) {
        return c.name == "StopAllSounds" && c.a == 500;
    }));
}
struct BannerCalls {
    std::vector<QuickBattleBanner> opened;
    std::vector<QuickBannerFrame> frames;
    int32_t closed = 0;
    RecordingScenePresentation* shown = nullptr;  // the banner's opening is noted among its calls
};
// The banner hooks are lambdas without captures and reach the test's record through this pointer,
// which is set before the hooks are installed and cleared at the end of the test.
BannerCalls* g_banner = nullptr;

TEST_F(BattleDriverTest, ABattleTuneStartsOnlyWhenItChanges) {
    CRecordingSoundService sound;
    ISoundService* old = SetSoundService(&sound);
    BattleState& s = Scene().state;
    s.currentTune = -1;
    struct Row { int32_t tune, bgm; };
    // The second and sixth rows ask for the tune that is already running and must start nothing.
    // Tunes 0, 3 and 6 play as 14 more than their number; 7 and 9 have numbers of their own, 39
    // and 38.
    const Row rows[] = {{0, 14}, {0, -1}, {6, 20}, {7, 39}, {9, 38}, {9, -1}, {3, 17}};
    for (const Row& r : rows) {
        sound.calls.clear();
        SetBattleBgm(s, r.tune);
        EXPECT_EQ(s.currentTune, r.tune);
        std::vector<int> played;
        for (const auto& c : sound.calls)
            if (c.name == "PlayBgm") played.push_back(c.a);
        EXPECT_EQ(played, r.bgm < 0 ? std::vector<int>{} : std::vector<int>{r.bgm}) << r.tune;
    }
    EXPECT_EQ(PlayBattleBgm(8), -1) << "no such battle tune";
    SetSoundService(old);
    EXPECT_EQ(PlayBattleBgm(0), -1) << "no sound";
}

// Before the battle: the council when the player's ruler fights in a battle
// that is not quick, then, when he defends, his placing of his ruler's armies
// before the AI places the rest; a failed placing keeps the battle from
// starting, and so does a council the player calls off.
TEST_F(BattleDriverTest, TheCouncilAndTheDefendersPlacementComeBeforeTheBattle) {
    ScriptedBattleScenes scenes;
    scenes.councilOut = 9;
    struct Row {
        const char* name;
        int32_t rulerSlot, playerSide, quick;
        bool councilFight, deploymentOk;
        int32_t started, councils, deployments, councilResult;
    };
    // The scenes go in order, so a council called off means that the placing is not even asked
    // for, while a failed placing comes after one council. The expected councilResult matters only
    // in rows that start, since the check is behind the started test.
    const Row rows[] = {
        {"a defending ruler", 10, 1, 0, true, true, 1, 1, 1, 9},
        {"quick: no scenes", 10, 1, 1, true, true, 1, 0, 0, 0},
        {"no ruler: no scenes", -1, 1, 0, true, true, 1, 0, 0, 0},
        {"an attacking ruler: the council only", 0, 0, 0, true, true, 1, 1, 0, 9},
        {"the council is called off", 10, 1, 0, false, true, 0, 1, 0, 0},
        {"the placing fails", 10, 1, 0, true, false, 0, 1, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        scenes.councils = scenes.deployments = 0;
        scenes.councilFight = r.councilFight;
        scenes.deploymentOk = r.deploymentOk;
        scenes.deploymentCode = 4;  // stronghold 2
        HarnessOptions o;
        o.ai = 1;
        o.scenes = &scenes;
        // A value chosen to be recognised again: the council must be handed the same 5.
        o.callerValue = 5;
        o.firstRulerSlot = r.rulerSlot;
        o.playerSide = r.playerSide;
        o.quick = r.quick;
        EXPECT_EQ(harness->Start(*setup, o), r.started);
        EXPECT_EQ(scenes.councils, r.councils);
        EXPECT_EQ(scenes.deployments, r.deployments);
        if (r.councils) {
            EXPECT_EQ(scenes.lastCallerValue, 5);
        }
        if (!r.started) continue;
        EXPECT_EQ(S().councilResult, r.councilResult);
        if (r.deployments) {
            // The ruler's army stands on the stronghold the player chose.
            const CBtlObjFort* f = harness->Objects().forts[2];
            ASSERT_NE(f, nullptr);
            // Counts the units of the ruler's army in list order, and the count picks the place on
            // the ring round the fort. A unit may also stand on the fort itself.
            int32_t k = 0;
            for (BtlNode* n = harness->Units().GetUnitList(1)->Head(); n; n = n->next) {
                const auto* u = static_cast<const CUnitFormation*>(n->item);
                if (u->armySlot != 10) continue;
                EXPECT_TRUE(u->position == f->ring[k] || u->position == f->position) << u->unitIndex;
                ++k;
            }
            // Without a unit of slot 10 the loop would have checked nothing, so at least one is
            // required.
            EXPECT_GT(k, 0);
        }
        harness->Release();
    }
    // The driver runs the installed scenes: a council called off is a battle
    // not fought, with nothing failed, no error logged and no replay.
    IBattleScenes* old = SetBattleScenes(&scenes);
    scenes.councilFight = false;
    scenes.deploymentOk = true;
    sink.kept.clear();
    {
        BattleDriver d(*db, resources, kArena);
        // The options name no scenes here, so the driver has to take the ones installed through
        // SetBattleScenes.
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 10;
        o.playerSide = 1;
        const std::string folder = "/tmp/council-103-driver-log";
        std::filesystem::create_directories(folder);
        // The log is closed first and then opened in a folder of its own, so that the file read
        // below holds what this one battle wrote.
        GetErrLog().Close();
        ASSERT_TRUE(GetErrLog().Open(folder, folder));
        EXPECT_EQ(d.RunBattle(*setup, o), 0);
        const std::string path = GetErrLog().GetPath();
        GetErrLog().Close();
        std::ifstream in(path, std::ios::binary);
        const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::filesystem::remove_all(folder);
        // The log holds its opening and closing marks only.
        EXPECT_EQ(logged.find("\n", logged.find("\n") + 1), logged.rfind("\n")) << logged;
        EXPECT_EQ(logged.find("council"), std::string::npos) << logged;
        EXPECT_FALSE(d.SetupFailed());
        // RunBattle returns 0 in both this case and the next. What tells them apart is the pair of
        // answers: a council called off is declined and not failed, a failed placing is failed and
        // not declined.
        EXPECT_TRUE(d.Harness().CouncilDeclined());
        EXPECT_TRUE(sink.kept.empty());
    }
    // A failed placing still is a failed set-up.
    scenes.councilFight = true;
    scenes.deploymentOk = false;
    {
        BattleDriver d(*db, resources, kArena);
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 10;
        o.playerSide = 1;
        EXPECT_EQ(d.RunBattle(*setup, o), 0);
        EXPECT_TRUE(d.SetupFailed());
        EXPECT_FALSE(d.Harness().CouncilDeclined());
    }
    // The setter returns what was installed, so this both puts the earlier scenes back and shows
    // that the scripted ones were in place until now.
    EXPECT_EQ(SetBattleScenes(old), &scenes);
}

// The plan the council settles is the one the battle runs with: it is written
// into the set-up, taken into the scene before the first tick (a plan outside
// 0..59 as none), kept in the replay and in the results the plan charge reads;
// the council's commentary switch becomes the scene's guidance. The headless
// council keeps the set-up's plans and shows no commentary.
TEST_F(BattleDriverTest, TheCouncilsPlanAndCommentaryReachTheBattle) {
    // The starting plans are 19 and none, and in the rows -2 from the council means that it leaves
    // a side's plan alone.
    setup->secretPlan[0] = 19;
    setup->secretPlan[1] = -1;
    ScriptedBattleScenes scenes;
    struct Row {
        const char* name;
        std::array<int32_t, 2> written;
        int32_t commentary;
        std::array<int32_t, 2> setupPlans, scenePlans;
    };
    // In the first row {12, -2} over {19, -1} gives {12, -1}. In the last, 60 is written into the
    // set-up as it is, but the scene turns it into -1, as 59 is the highest plan.
    const Row rows[] = {
        {"the player's plan changes", {12, -2}, 1, {12, -1}, {12, -1}},
        {"the other side's plan too", {30, 17}, 0, {30, 17}, {30, 17}},
        {"a plan out of range is none in the battle", {60, -2}, 0, {60, -1}, {-1, -1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A council writes into the set-up it is given, so each row works on a copy and the next
        // begins again from 19 and -1.
        BattleSetup copy = *setup;
        scenes.councilPlans = r.written;
        scenes.councilCommentary = r.commentary;
        HarnessOptions o;
        o.scenes = &scenes;
        o.firstRulerSlot = 0;
        o.quick = 0;
        ASSERT_EQ(harness->Start(copy, o), 1);
        EXPECT_EQ(copy.secretPlan[0], r.setupPlans[0]);
        EXPECT_EQ(copy.secretPlan[1], r.setupPlans[1]);
        EXPECT_EQ(S().secretPlan, r.scenePlans);
        EXPECT_EQ(S().guidance, r.commentary);
        harness->Release();
    }
    // A set-up the caller keeps const is left as it was; the scene still gets the plan.
    scenes.councilPlans = {12, -2};
    {
        // The const reference selects the start that may not write into the caller's set-up. The
        // council's plan 12 must then show in the scene while the set-up keeps its 19.
        const BattleSetup& kept = *setup;
        HarnessOptions o;
        o.scenes = &scenes;
        o.firstRulerSlot = 0;
        o.quick = 0;
        ASSERT_EQ(harness->Start(kept, o), 1);
        EXPECT_EQ(setup->secretPlan[0], 19);
        EXPECT_EQ(S().secretPlan[0], 12);
        harness->Release();
    }
    // Headless: the set-up's plans, no commentary.
    {
        HeadlessBattleScenes headless;
        HarnessOptions o;
        o.scenes = &headless;
        o.firstRulerSlot = 0;
        o.quick = 0;
        // Switched on beforehand, so that the 0 found later proves the start has set it and not
        // merely left it.
        S().guidance = 1;
        ASSERT_EQ(harness->Start(*setup, o), 1);
        EXPECT_EQ(S().secretPlan, (std::array<int32_t, 2>{19, -1}));
        EXPECT_EQ(S().guidance, 0);
        harness->Release();
    }
    // Through the driver: the replay's set-up and the results carry the plan.
    IBattleScenes* old = SetBattleScenes(&scenes);
    sink.kept.clear();
    {
        BattleSetup copy = *setup;
        BattleDriver d(*db, resources, kArena);
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 0;
        d.RunBattle(copy, o);
        ASSERT_FALSE(d.SetupFailed());
        EXPECT_EQ(copy.secretPlan[0], 12);
        ASSERT_EQ(sink.kept.size(), 1u);
        ASSERT_GE(sink.bytes.size(), sizeof(BattleSetup));
        BattleSetup replayed;
        // The kept replay begins with the battle set-up. The bytes are copied into a real object
        // because a byte buffer need not be aligned for it; the size check before this keeps the
        // copy inside the buffer.
        std::memcpy(&replayed, sink.bytes.data(), sizeof replayed);
        EXPECT_EQ(replayed.secretPlan[0], 12);
        // The results get the plan at the write-back, so it has to run before they are read.
        d.WriteBackBattleArmies(war.armySlots);
        EXPECT_EQ(GetWarBattleResults().secretPlan[0], 12);
    }
    EXPECT_EQ(SetBattleScenes(old), &scenes);
}

// Every frame follows the tune to the secret plans in force: the enemy's plan
// tune (7) after the player's (9) when only the enemy has one, the player's
// after the enemy's when only the player has one, the situation tune when
// neither has one; nothing changes while a duel runs.
TEST_F(BattleDriverTest, EveryFrameFollowsTheTuneToTheSecretPlansInForce) {
    CRecordingSoundService sound;
    ISoundService* old = SetSoundService(&sound);
    HarnessOptions o;
    o.quick = 0;
    ASSERT_EQ(harness->Start(*setup, o), 1);
    BattleState& s = S();
    ASSERT_EQ(GetPlayerSide(s), 0);
    // Situation tunes are played as their number plus 14, so taking 14 off gives back the tune
    // number the scene works with. It must not be 3, because two rows use 3 as a current tune that
    // differs from the situation's.
    const int32_t situation = GetBattleBgm(*db, -1, 0, mapCode) - 14;
    ASSERT_NE(situation, 3);
    struct Row {
        int32_t current, playerPlan, enemyPlan, duel;
        int32_t tune;  // the tune after the frame; started when it differs from the current one
    };
    // With both plans in force the tune that is running stays, be it 9 or 7, so the music does not
    // jump back and forth. With one plan left, the tune goes over to that side's. The duel rows
    // would change to the situation tune or to 9 if no duel ran.
    const Row rows[] = {
        {-1, -1, -1, 0, situation},  // the first frame starts the situation tune
        {9, -1, 12, 0, 7},           {9, 12, -1, 0, 9},  {9, 12, 12, 0, 9},
        {7, 12, -1, 0, 9},           {7, -1, 12, 0, 7},  {7, 12, 12, 0, 7},
        {9, -1, -1, 0, situation},   {3, -1, -1, 0, situation},
        {situation, -1, -1, 0, situation},
        {9, -1, -1, 1, 9},           {7, 12, -1, 1, 7},  // while a duel runs
        {3, -1, 12, 0, 3},           // a plan starts its own tune
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.current << " " << r.playerPlan << " " << r.enemyPlan << " " << r.duel);
        s.currentTune = r.current;
        // The pair is indexed by side. It can be written as player and enemy here because the
        // player was asserted to be side 0.
        s.activePlan = {r.playerPlan, r.enemyPlan};
        Scene().singleCombatWindowUp = r.duel;
        sound.calls.clear();
        Scene().StepBattleFrame(0);
        EXPECT_EQ(s.currentTune, r.tune);
        std::vector<int> started;
        for (const auto& c : sound.calls)
            if (c.name == "PlayBattleBgm") started.push_back(c.a);
        // A tune is started only if it differs from the current one; a frame that keeps the tune
        // must make no call, or the music would begin again at each frame.
        EXPECT_EQ(started, r.tune == r.current ? std::vector<int>{} : std::vector<int>{r.tune});
    }
    Scene().singleCombatWindowUp = 0;
    harness->Release();
    SetSoundService(old);
}

// The banner counts a side's units of even army slots with its reserve and
// shows those of odd army slots apart; units off the field count nowhere.
TEST_F(BattleDriverTest, TheBannerCountsEvenSlotsWithTheReserveAndOddSlotsApart) {
    // Three units a side at least.
    for (int e : {2, 62})
        if (setup->entries[e].used != 1) setup->entries[e] = setup->entries[e - 2];
    ASSERT_EQ(harness->Start(*setup), 1);
    CBtlSceneManager& scene = Scene();
    std::array<std::vector<CUnitFormation*>, 2> units;
    for (int side = 0; side < 2; ++side)
        for (BtlNode* n = harness->Units().GetUnitList(side)->Head(); n; n = n->next)
            units[static_cast<std::size_t>(side)].push_back(static_cast<CUnitFormation*>(n->item));
    ASSERT_GE(units[0].size(), 3u);
    ASSERT_GE(units[1].size(), 3u);
    // Clearing the troops first leaves the units placed below as the only ones that count in the
    // sums.
    for (std::size_t side = 0; side < 2; ++side)
        for (CUnitFormation* u : units[side]) u->troops = 0;
    struct Placed {
        std::size_t side, unit;
        int32_t armySlot, troops;
        uint32_t fate;
    };
    // Side 0 counts slots 0 and 2 and its reserve, 1000 + 20 + 5000 = 6020, with 300 from slot 1
    // apart. Side 1 counts 4000 + 60 = 4060, with 500 from slot 13 apart; the 7 men of the killed
    // unit appear in neither figure.
    const Placed placed[] = {
        {0, 0, 0, 1000, 0},  {0, 1, 1, 300, 0},  {0, 2, 2, 20, 0},            // main, odd, even
        {1, 0, 10, 4000, 0}, {1, 1, 13, 500, 0}, {1, 2, 11, 7, kUnitKilled},  // a killed odd unit
    };
    for (const Placed& p : placed) {
        CUnitFormation& u = *units[p.side][p.unit];
        u.armySlot = p.armySlot;
        u.troops = p.troops;
        u.flags |= p.fate;
    }
    scene.state.reservePool = {5000, 60};
    scene.state.winner = {0, 0};
    scene.bannerOutcome = -1;
    QuickBannerFrame f = scene.QuickBannerNow();
    EXPECT_EQ(f.result, -1);
    EXPECT_EQ(f.troops, (std::array<int32_t, 2>{6020, 4060}));
    EXPECT_EQ(f.extra, (std::array<int32_t, 2>{300, 500}));
    EXPECT_EQ(f.endReason, -1);
    struct Outcome {
        std::array<int32_t, 2> winner;
        int32_t result;
    };
    // The result is the index of the single winning side; when both are marked there is none, and
    // it stays -1. The way the battle ended is passed through from bannerOutcome in all three
    // cases.
    for (const Outcome& o : {Outcome{{1, 0}, 0}, Outcome{{0, 1}, 1}, Outcome{{1, 1}, -1}}) {
        scene.state.winner = o.winner;
        scene.bannerOutcome = 2;
        f = scene.QuickBannerNow();
        EXPECT_EQ(f.result, o.result);
        EXPECT_EQ(f.endReason, 2);
    }
    harness->Release();
}

TEST_F(BattleDriverTest, AShownBattleStartsItsTuneAndAQuickOneItsBanner) {
    CRecordingSoundService sound;
    ISoundService* oldSound = SetSoundService(&sound);
    BannerCalls calls;
    g_banner = &calls;
    const QuickBattleBannerHooks hooks{[](const QuickBattleBanner& b) {
                                           g_banner->opened.push_back(b);
                                           // The opening is noted in the list of the
                                           // presentation's own calls, which puts both on one line
                                           // of time and lets the test compare their order.
                                           if (g_banner->shown) g_banner->shown->calls.push_back("banner opened");
                                       },
                                       [](const QuickBannerFrame& f) { g_banner->frames.push_back(f); },
                                       [] { ++g_banner->closed; }};
    const QuickBattleBannerHooks* oldHooks = SetQuickBattleBannerHooks(&hooks);
    // The defender's force is made the player's, which gives the banner its player side of 1. It
    // is set back near the end, where a new banner must then report -1.
    db->GetForceElement().GetForce(static_cast<uint32_t>(war.defenderForce))->Set(ForceField::isPlayer, 1);
    {
        BattleDriver d(*db, resources, kArena);
        HarnessOptions o;
        o.quick = 0;
        o.playerSide = 1;
        d.RunBattle(*setup, o);
        std::vector<int> tunes;
        for (const auto& c : sound.calls)
            if (c.name == "PlayBattleBgm") tunes.push_back(c.a);
        EXPECT_EQ(tunes, std::vector<int>{6}) << "the defender's tune";
        EXPECT_TRUE(calls.opened.empty());
        EXPECT_TRUE(calls.frames.empty());
        EXPECT_EQ(EndSounds(sound), 2) << "handed over, then ended: every channel fades out each time";
    }
    {
        sound.calls.clear();
        RecordingScenePresentation shown;  // outlives the driver, which releases the scene
        shown.quiet = true;
        BattleDriver d(*db, resources, kArena);
        calls.shown = &shown;
        d.Harness().SetPresentation(&shown);
        HarnessOptions o;
        o.quick = 1;
        static std::vector<int32_t> cursors;
        cursors.clear();
        SetProgramCursorHook([](int32_t shape) { cursors.push_back(shape); });
        d.RunBattle(*setup, o);
        SetProgramCursorHook(nullptr);
        EXPECT_EQ(cursors, std::vector<int32_t>{0}) << "the program's cursor is back at the end";
        for (const auto& c : sound.calls) EXPECT_NE(c.name, "PlayBattleBgm") << "a quick battle plays no tune";
        EXPECT_EQ(EndSounds(sound), 1);
        EXPECT_EQ(sound.calls.back().name, "StopAllSounds") << "the end's fade comes last";
        ASSERT_EQ(calls.opened.size(), 1u);
        EXPECT_EQ(calls.closed, 1);
        // The battle windows are hidden before the banner opens.
        const auto hidden = std::find(shown.calls.begin(), shown.calls.end(), "battleWindows 0 0");
        const auto opened = std::find(shown.calls.begin(), shown.calls.end(), "banner opened");
        ASSERT_NE(opened, shown.calls.end());
        // If the windows were never hidden, the first search would return the end of the list,
        // which is not before the opening, so this check fails in that case too.
        EXPECT_LT(hidden, opened);
        // The banner plays while the ticks run, undecided at first, and last
        // with the winner and the way the battle ended.
        const BattleState& s = d.Harness().Scene().state;
        ASSERT_GE(calls.frames.size(), 2u);
        EXPECT_EQ(calls.frames.front().result, -1);
        EXPECT_EQ(calls.frames.front().endReason, -1);
        ASSERT_EQ(s.winner[0] + s.winner[1], 1);
        EXPECT_EQ(calls.frames.back().result, s.winner[0] ? 0 : 1);
        EXPECT_EQ(calls.frames.back().endReason, d.Harness().Scene().bannerOutcome);
        EXPECT_GE(calls.frames.back().endReason, 0);
        // Undecided, it is played every 25th tick.
        const auto undecided = std::count_if(calls.frames.begin(), calls.frames.end(),
                                             [](const QuickBannerFrame& f) { return f.result < 0; });
        // One undecided frame for every 25 ticks, plus one for the frame at the start: a battle of
        // 260 ticks may show at most 10 + 1 = 11.
        EXPECT_LE(undecided, s.tickCount / 25 + 1);
        EXPECT_GE(undecided, 1);
        // The presentation is a local of this block, so the record lets go of it before the block
        // ends.
        calls.shown = nullptr;
        const QuickBattleBanner& b = calls.opened[0];
        EXPECT_EQ(b.leader[0], setup->leader[0]);
        EXPECT_EQ(b.leader[1], setup->leader[1]);
        EXPECT_GT(b.troops[0], 0);
        EXPECT_GT(b.troops[1], 0);
        EXPECT_EQ(b.mapCode, mapCode);
        EXPECT_EQ(b.playerSide, 1) << "the defender's leader serves the player";
    }
    db->GetForceElement().GetForce(static_cast<uint32_t>(war.defenderForce))->Set(ForceField::isPlayer, 0);
    EXPECT_EQ(StartQuickBattleBanner(*db, Scene().state).playerSide, -1);
    SetQuickBattleBannerHooks(oldHooks);
    g_banner = nullptr;
    SetSoundService(oldSound);
}

}  // namespace
