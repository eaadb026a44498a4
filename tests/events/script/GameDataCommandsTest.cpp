// The game-data commands on a small relinked world: each command's change of
// the database, and that a dry run changes nothing.
#include "tests/events/EventWorld.h"

#include <functional>

#include "data/records/ActionUnit.h"
#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameProgress.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/turn/EventForceRerun.h"

namespace {

// Fixture for the commands that change game data. It starts from a reset database with force 0 as
// the player, and its static helpers pack operands into a command word the way the commands unpack
// them.
class GameDataCommands : public EventWorld {
protected:
    // Also called by hand between the cases of a table test, so it has to bring back the whole
    // starting state and not rely on a new fixture.
    void SetUp() override {
        EventWorld::SetUp();
        db->ResetGameData();
        for (int f = 0; f < 40; ++f) Force(f).Set(ForceField::isPlayer, f == 0 ? 1 : 0);
    }
    // Persons, cities, forces (with their states), districts, items and the progress record.
    std::vector<uint8_t> Snapshot() {
        // The raw blocks are joined in a fixed order, so two snapshots are equal only if every
        // byte in them is. Script variables are not part of it, which lets queries write theirs.
        std::vector<uint8_t> s;
        auto add = [&s](std::span<const uint8_t> b) { s.insert(s.end(), b.begin(), b.end()); };
        add(db->GetPersonElement().Block());
        add(db->GetCityElement().Block());
        add(db->GetForceElement().Block());
        add(db->GetForceElement().StateBlock());
        add(db->GetDistrictElement().Block());
        add(db->GetItemElement().Block());
        add(db->ProgressBlock());
        return s;
    }
    // A serving officer of the force who is not its ruler.
    int32_t Retainer(int force) {
        // Rulers are not tested for: the search relies on starting at officer 3, so the world must
        // keep its rulers below that. It gives -1 when nobody from 3 to 23 fits, which callers
        // have to check.
        for (int o = 3; o < 24; ++o)
            if (Person(o).IsValid() && Person(o).IsServing() && Person(o).GetForceId() == force) return o;
        return -1;
    }
    // Two 11-bit operands above the command byte, the first from bit 8 and the second from bit 19.
    // With b left at 0, a caller can also OR the second one in, as in | 4u << 19.
    static uint32_t Officers(uint32_t op, int32_t a, int32_t b = 0) {
        return op | (static_cast<uint32_t>(a) & 0x7FFu) << 8 | (static_cast<uint32_t>(b) & 0x7FFu) << 19;
    }
    // Three one-byte operands above the command byte: Bytes(59, 1, 2, 60) is 0x3C02013B.
    static uint32_t Bytes(uint32_t op, uint32_t b1, uint32_t b2 = 0, uint32_t b3 = 0) {
        return op | (b1 & 0xFFu) << 8 | (b2 & 0xFFu) << 16 | (b3 & 0xFFu) << 24;
    }
};

// build prepares the world and returns the block, and check looks at the result. Both are
// functions because the world is reset before each case, which would wipe out anything prepared
// earlier.
struct CommandCase {
    const char* name;
    std::function<ScriptBlock(GameDataCommands&)> build;
    std::function<void(GameDataCommands&)> check;
};

TEST_F(GameDataCommands, EachCommandChangesWhatItNames) {
    // Looked up once for all cases; this holds because each reset brings back the same officers.
    const int32_t officer = Retainer(1);
    ASSERT_GE(officer, 0);
    const int32_t freeCity = 1;  // a city of no force in the small world
    const CommandCase cases[] = {
        {"56 player officer", [&](auto&) { ScriptBlock b; b.Word(Officers(56, officer)); return b; },
         [&](auto&) { EXPECT_EQ(db->GetProgress(ProgressField::emperor), officer); }},
        {"93 capture", [&](auto&) { ScriptBlock b; b.Word(Officers(93, officer) | 2u << 19); return b; },
         [&](auto&) {
             // The officer changes status and place together; the location is the 2 packed above
             // the officer's number.
             EXPECT_EQ(Person(officer).GetStatus(), 4);
             EXPECT_EQ(Person(officer).Get(PersonField::location), 2);
         }},
        {"64 relocate", [&](auto&) { ScriptBlock b; b.Word(Officers(64, officer) | 4u << 19); return b; },
         [&](auto&) { EXPECT_EQ(Person(officer).GetCityId(), 4); }},
        {"53 target force", [&](auto&) { ScriptBlock b; b.Word(Bytes(53, 1, 2)); return b; },
         [&](auto&) {
             EXPECT_EQ(Force(1).GetState(ForceStateField::goal), 1);
             EXPECT_EQ(Force(1).GetState(ForceStateField::goalForce), 2);
         }},
        {"89 end targets", [&](auto&) { Force(1).SetState(ForceStateField::goal, 2); ScriptBlock b; b.Word(Bytes(89, 1)); return b; },
         [&](auto&) { EXPECT_EQ(Force(1).GetState(ForceStateField::goal), 0); }},
        {"72 player force", [&](auto&) { ScriptBlock b; b.Word(Bytes(72, 2)); return b; },
         [&](auto&) {
             // The flag moves rather than being added: force 0, made the player by SetUp, has to
             // lose it.
             EXPECT_EQ(Force(0).Get(ForceField::isPlayer), 0);
             EXPECT_EQ(Force(2).Get(ForceField::isPlayer), 1);
         }},
        {"71 relation", [&](auto&) { state.vars[60] = 77; ScriptBlock b; b.Word(Bytes(71, 1, 2, 60)); return b; },
         [&](auto&) { EXPECT_EQ(Force(1).Get(ForceField::relation, 2), 77); }},
        {"59 extend ceasefire", [&](auto&) {
             // A ceasefire already running on both sides is what makes this an extension.
             Force(1).SetCeasefireMonths(3, 2);
             Force(2).SetCeasefireMonths(3, 1);
             state.vars[60] = 12;
             ScriptBlock b;
             b.Word(Bytes(59, 1, 2, 60));
             return b;
         },
         [&](auto&) {
             // The months added come from adjust parameter 539, not from the 12 in variable 60,
             // and the sum stops at 60.
             const int32_t grow = GetAdjustParamValue(539);
             EXPECT_EQ(Force(1).Get(ForceField::ceasefireMonths, 2), std::min(3 + grow, 60));
             EXPECT_EQ(Force(2).Get(ForceField::ceasefireMonths, 1), std::min(3 + grow, 60));
         }},
        {"52 evacuate", [&](auto&) {
             City(0).Set(CityField::troops, 500);
             City(freeCity).Set(CityField::troops, 100);
             ScriptBlock b;
             b.Word(Bytes(52, 0, freeCity));
             return b;
         },
         [&](auto&) {
             EXPECT_EQ(City(0).Get(CityField::troops), 0);
             // The troops are added to the 100 already there: 500 + 100 = 600.
             EXPECT_EQ(City(freeCity).Get(CityField::troops), 600);
         }},
        {"87 target city", [&](auto&) { ScriptBlock b; b.Word(Bytes(87, 2, 5)); return b; },
         [&](auto&) { EXPECT_EQ(Force(2).GetState(ForceStateField::cityPerForce, 0), 5); }},
        {"57 90 coalition", [&](auto&) {
             ScriptBlock b;
             // The first 57 names force 2 as the target and force 0 as a member. In the second,
             // 127 leaves the target as it is and only adds force 1. After the closing 90 the
             // members have a ceasefire with each other.
             b.Word(Bytes(57, 2, 0)).Word(Bytes(57, 127, 1)).Word(90);
             return b;
         },
         [&](auto&) {
             EXPECT_EQ(db->GetProgress(ProgressField::coalitionTarget), 2);
             EXPECT_EQ(Force(0).GetState(ForceStateField::inCoalition), 1);
             EXPECT_EQ(Force(1).GetState(ForceStateField::inCoalition), 1);
             EXPECT_GT(Force(0).Get(ForceField::ceasefireMonths, 1), 0);
         }},
    };
    for (const CommandCase& c : cases) {
        // The reset comes before build, since build may already change the world for its case.
        SetUp();
        const ScriptBlock block = c.build(*this);
        Run(block);
        SCOPED_TRACE(c.name);
        c.check(*this);
    }
}

// Command 109 with the strategy library's rerun installed: the force's moves
// and returns finish at once (a ruler's is called off), other forces' units
// stay on their way, and without an AI manager the units are left alone.
TEST_F(GameDataCommands, RerunningAForceAiCompletesItsMovesNow) {
    const int32_t force = 1;
    const int32_t officer = Retainer(force);
    const int32_t ruler = Force(force).Get(ForceField::ruler);
    const int32_t otherOfficer = Retainer(2);
    ASSERT_GE(officer, 0);
    ASSERT_GE(otherOfficer, 0);
    ASSERT_FALSE(Person(officer).IsViceroy());
    const int32_t from = Person(officer).GetCityId();
    const int32_t rulerCity = Person(ruler).GetCityId();
    int32_t to = -1;
    // The first of the six cities that is not the officer's own and has a distance to it that is
    // not negative.
    for (int32_t c = 0; c < 6 && to < 0; ++c)
        if (c != from && City(c).GetDistance(from) >= 0) to = c;
    ASSERT_GE(to, 0);
    // Sets up a unit of one: the leader takes the first seat, -1 marks the other four empty, and
    // the move starts from the leader's current city. The index is returned so that the unit's
    // state can be looked up again after each run.
    auto makeMove = [&](int32_t kind, int32_t leader, int32_t target, int32_t turns) {
        CActionUnit* unit = db->GetActionUnitElement().FindFreeActionUnit();
        const std::array<int32_t, 5> members{leader, -1, -1, -1, -1};
        const std::array<int32_t, 5> houses{-1, -1, -1, -1, -1};
        unit->Setup(kind, members, Person(leader).Get(PersonField::district), Person(leader).GetCityId(), target,
                    turns, 0, 0, 0, houses, 0, 0, 0);
        return unit->GetIndex();
    };
    auto unit = [&](int32_t id) -> CActionUnit& {
        return *db->GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(id));
    };
    // The rerun function and the AI manager are global settings, so both old values are kept and
    // put back at the end. From here on the checks are EXPECTs: an ASSERT would leave the test
    // early, with the global still pointing to the local manager.
    const RerunForceAiFn oldRerun = GetRerunForceAi();
    InstallEventForceRerun();
    // A manager without algorithm objects: the AI's analysis runs, no algorithm.
    StrategyAiManager manager;
    StrategyAiManager* oldManager = SetStrategyAiManager(nullptr);
    ScriptBlock block;
    block.Word(Bytes(109, static_cast<uint32_t>(force)));

    const int32_t plain = makeMove(kCommandMove, officer, to, 5);
    const int32_t ruled = makeMove(kCommandMove, ruler, to, 5);
    const int32_t other = makeMove(kCommandMove, otherOfficer, to, 5);
    Run(block);  // no AI manager: nothing moves
    EXPECT_EQ(unit(plain).Get(ActionUnitField::turnsLeft), 5);
    EXPECT_TRUE(unit(ruled).InUse());

    SetStrategyAiManager(&manager);
    // The same block again, with only the manager changed, so the difference in outcome comes from
    // the manager.
    Run(block);
    // The unit had five turns left; it is now freed and its officer is already in the target city.
    EXPECT_FALSE(unit(plain).InUse());
    EXPECT_EQ(Person(officer).GetCityId(), to);
    EXPECT_FALSE(Person(officer).HasActionUnit());
    EXPECT_FALSE(unit(ruled).InUse());
    EXPECT_EQ(Person(ruler).GetCityId(), rulerCity);  // called off: he stays
    EXPECT_FALSE(Person(ruler).HasActionUnit());
    EXPECT_TRUE(unit(other).InUse());
    EXPECT_EQ(unit(other).Get(ActionUnitField::turnsLeft), 5);
    EXPECT_EQ(manager.GetEnabledAlgo(0), nullptr);  // disabled again

    SetStrategyAiManager(oldManager);
    SetRerunForceAi(oldRerun);
}

TEST_F(GameDataCommands, SumOfCityValuesCountsTheServingOfficers) {
    // Every city of the world holds far more troops than any force has officers.
    for (int c = 0; c < 6; ++c) City(c).Set(CityField::troops, 50000);
    for (int f = 0; f < 3; ++f) {
        ASSERT_TRUE(Force(f).IsValid());
        int32_t serving = 0;
        for (int o = 0; o < 1500; ++o)
            if (Person(o).IsValid() && Person(o).IsServing() && Person(o).GetForceId() == f) ++serving;
        // Without a serving officer the expected number would be 0, which is also what the command
        // stores for a force that does not exist.
        ASSERT_GT(serving, 0) << "force " << f;
        // No count can be -1, so a command that wrote nothing is noticed.
        state.vars[17] = -1;
        ScriptBlock b;
        b.Word(Bytes(85, static_cast<uint32_t>(f)));
        Run(b, 0, true);  // a query: runs in a dry run too
        EXPECT_EQ(VarValue(17), serving) << "force " << f;
    }
}

TEST_F(GameDataCommands, ADryRunChangesNothing) {
    const int32_t officer = Retainer(1);
    state.vars[60] = 12;
    const uint32_t changing[] = {
        Officers(47, officer), Officers(50, officer) | 1u << 19, Officers(51, officer) | 1u << 19, Officers(56, officer),
        Officers(63, officer, 4), Officers(64, officer) | 4u << 19, Officers(93, officer) | 2u << 19, Officers(100, officer),
        Bytes(48, 1, 2), Bytes(52, 0, 1), Bytes(53, 1, 2), Bytes(59, 1, 2, 60), Bytes(61, 1, 2, 60), Bytes(65, 0),
        Bytes(66, 1, 0), Bytes(71, 1, 2, 60), Bytes(72, 2), Bytes(82, 1), Bytes(87, 1, 3), Bytes(88, 1), Bytes(89, 1),
        Bytes(58, 0), Bytes(109, 1), Bytes(57, 1, 2), Bytes(90, 0),
    };
    for (uint32_t w : changing) {
        // Taken anew for each command, so a change made by one is not blamed on the next.
        const std::vector<uint8_t> before = Snapshot();
        ScriptBlock b;
        b.Word(w);
        // These commands are two words long, and the block must hold the second one to be
        // complete.
        if ((w & 0xFF) == 50 || (w & 0xFF) == 49 || (w & 0xFF) == 92) b.Word(0x00000001u);
        Run(b, 0, true);
        // Compared inside EXPECT_TRUE so that a failure prints the command number instead of two
        // long byte vectors.
        EXPECT_TRUE(Snapshot() == before) << "command " << (w & 0xFF);
    }
    // Queries write their variables in a dry run too.
    state.vars[12] = -5;
    ScriptBlock q;
    q.Word(Bytes(84, 0));
    Run(q, 0, true);
    // The -5 is replaced, so the query did run although the block was a dry run.
    EXPECT_EQ(VarValue(12), 1);
}

}  // namespace
