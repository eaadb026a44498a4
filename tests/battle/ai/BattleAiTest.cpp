// The battle AI: its data readers, the analysis of the battlefield, the
// behaviour choice and reviews, the decisions of the behaviours, and whole
// battles fought by the AI on both sides with their replays.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "tests/battle/BattleDeepHash.h"
#include "tests/battle/SceneKit.h"
#include "battle/ai/BattleAiCore.h"
#include "battle/ai/BtlAlgoManager.h"
#include "battle/commands/CommandLog.h"
#include "battle/core/BattleMath.h"
#include "battle/units/OrderQueue.h"
#include "data/GameData.h"
#include "tools/world/BattleAiData.h"
#include "tools/world/BattleMapWriters.h"
#include "tools/world/BattleMaps.h"
#include "battle/units/UnitCommands.h"
#include "battle/field/GroundGrid.h"
#include "battle/field/PathSearch.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitMovement.h"
#include "battle/directions/BtlDirectionManager.h"
#include "battle/stats/BattleStatistics.h"
#include "data/records/Military.h"
#include "platform/Clock.h"
#include "rules/core/SeededRandom.h"

namespace {

using namespace battle;

// Every battle resource of the sample data, made once.
const std::map<int32_t, std::vector<uint8_t>>& SampleBattleData() {
    const std::map<int32_t, std::vector<uint8_t>>& data = SampleBattleResources();
    return data;
}

// A behaviour changed by a review: at a tick, for a side, from one type to another.
struct ReviewChange {
    int32_t tick, side, from, to;
    bool operator==(const ReviewChange&) const = default;
};

struct AiRun {
    std::vector<uint64_t> hashes;
    std::vector<uint64_t> deepHashes;  // every tick's figures, rows and layers too (when asked)
    std::vector<AiPost> posts;
    CommandRecording recording;
    int32_t ticks = 0;
    bool over = false;
    int32_t peakNodes = 0;
    std::array<int32_t, 2> types{};
    int32_t overtime = 0;  // ticks run after the clock ran out
    int32_t endReason = -1;  // troops, headquarters or time; -1 another end (a plan's)
    int32_t reviews = 0;     // reviews run, both sides together
    std::vector<ReviewChange> changes;
    // The first tick after which a defender's unit in a melee carried the
    // AI's fixed mark while the main gate stood (-1 none): a review of the
    // defence then reads that mark (a held unit fighting outside the walls),
    // and only the AI's decisions set it, so a replay with the decisions off
    // reviews as the battle did up to that tick and no further.
    int32_t decisionMarkTick = -1;
    // Unit points seen in a wall cell, and steps from a cell the unit may
    // stand in into one it may not, with the first of them told.
    int32_t inWall = 0, blockedEntries = 0;
    std::string firstBadStand;
};

// A run's review changes that a replay with the decisions off can see: those
// up to the battle's first decision mark (all of them without one).
std::vector<ReviewChange> ReplayableReviews(const AiRun& battle, const std::vector<ReviewChange>& changes) {
    std::vector<ReviewChange> kept;
    for (const ReviewChange& c : changes)
        if (battle.decisionMarkTick < 0 || c.tick <= battle.decisionMarkTick) kept.push_back(c);
    return kept;
}

// Over a battle, tick by tick: no unit in the fight stands with its point in
// a wall cell, nor steps from a cell it may stand in into one it may not.
class BlockedCellWatch {
public:
    void Check(battle::UnitManager& units, battle::CBtlGroundGrid& grid, int32_t tick, AiRun& r) {
        for (int32_t slot = 0; slot < 32; ++slot) {
            const std::size_t i = static_cast<std::size_t>(slot);
            battle::CUnitFormation* u = units.GetActiveUnit(slot);
            if (!u || (u->flags & battle::kUnitOut)) {
                cells_[i] = nullptr;
                continue;
            }
            const battle::GroundCell* c = &grid.CellOfPoint(u->position);
            const bool blocked = battle::StandsInBlockedCell(*u, u->position);
            auto tell = [&](const char* what) {
                if (r.firstBadStand.empty())
                    r.firstBadStand = std::string(what) + ": unit " + std::to_string(slot) + " at tick " + std::to_string(tick) +
                                      ", cell " + std::to_string(c->x) + "," + std::to_string(c->y);
            };
            if (c->flags & battle::kCellImpassable) ++r.inWall, tell("in a wall");
            if (cells_[i] && c != cells_[i] && free_[i] && blocked) ++r.blockedEntries, tell("into a blocked cell");
            cells_[i] = c;
            free_[i] = !blocked;
        }
    }

private:
    std::array<const battle::GroundCell*, 32> cells_{};
    std::array<bool, 32> free_{};
};

// Whether a review may give `to` while `from` is in force: the attacker
// (side 0) goes from the breakthrough (9) to any other of its types, from all
// round and converged (10, 11) to the wait (12) and from the wait back to 10
// or 11, a foreign attacker never to converged; the defender gives up (0) only
// against a foreign attacker, and the other moves are those of its review's
// table. On the demo battlefields both sides converge (11).
bool ReviewMayGive(int32_t side, int32_t from, int32_t to, bool foreignAttacker, bool demoMap) {
    if (demoMap) return to == 11;
    if (from == to) return true;
    if (side == 0) {
        if (foreignAttacker && to == 11) return false;
        switch (from) {
            case 9: return to >= 10 && to <= 12;
            case 10:
            case 11: return to == 12;
            case 12: return to == 10 || to == 11;
            default: return false;
        }
    }
    if (to == 0) return foreignAttacker && from >= 1 && from <= 6;
    switch (from) {
        case 1:
        case 2: return to == 4 || to == 5 || to == 6;
        case 3: return to == 2 || to == 4 || to == 5 || to == 6;
        case 4: return to == 1 || to == 7 || to == 8;
        case 5: return to == 2 || to == 3 || to == 4;
        case 6: return to == 2 || to == 4;
        case 7: return to == 1;
        default: return false;  // Assult and the last stand's second suicide stay
    }
}

class BattleAiWorld : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
        resources.data = SampleBattleData();
        GetOrderQueueFaults() = {};
    }

    // A battle with the AI on both sides (mode 1) or its replay (mode 2). With
    // firstTick the tick counter starts there (a battle that reaches the
    // reviews without the ticks before them). Every tick checks the reviews:
    // two (one a side) on each tick above 400 that is a multiple of 50 and
    // none on the others; behaviours change only there, as the reviews'
    // tables allow, and with time short as their first rules say.
    AiRun Play(const BattleSetup& s, int32_t mode, const CommandRecording* replay, int32_t maxTicks, int32_t level = 2,
               int32_t clock = 0, int32_t firstRulerSlot = -1, int32_t firstTick = 0) {
        AiRun r;
        harness->SetReplay(replay);
        BtlAlgoManager& ai = harness->Ai();
        ai.SetLevelOverride(level);
        ai.SetPostObserver([](void* user, const AiPost& p) { static_cast<AiRun*>(user)->posts.push_back(p); }, &r);
        HarnessOptions o;
        o.ai = mode;
        o.firstRulerSlot = firstRulerSlot;
        GetBtlNodePool().peak = 0;
        if (!harness->Start(s, o)) return r;
        if (literalSteps) harness->Units().UseLiteralUnitSteps(true);
        if (clock > 0) S().clock = clock;
        if (firstTick > 0) S().tickCount = firstTick;
        r.types = ai.type;
        const bool demo = S().mapCode >= 45 && S().mapCode <= 49;
        BlockedCellWatch watch;
        for (; r.ticks < maxTicks; ++r.ticks) {
            const std::array<int32_t, 2> before = ai.type;
            const int32_t reviewsBefore = ai.reviews;
            const bool going = harness->Tick() == 1;
            r.hashes.push_back(harness->Units().StateHash(true));
            if (deepHashes) r.deepHashes.push_back(battle::test::DeepHash(*harness));
            const int32_t f = S().tickCount;
            watch.Check(harness->Units(), harness->Grid(), f, r);
            const battle::CBtlAlgoMapInfo* map = ai.mapInfo;
            const bool gateUp = map && map->mainGatePresent && !map->mainGateBroken;
            for (int32_t slot = 0; gateUp && slot < battle::kUnitSlots && r.decisionMarkTick < 0; ++slot)
                if (const battle::CUnitFormation* u = harness->Units().GetActiveUnit(slot);
                    u && u->side == 1 && u->contactLists && !u->contactLists[battle::kListMelee].Empty() && (u->aiFlags & battle::kAiFixed))
                    r.decisionMarkTick = f;
            const bool reviewTick = f > 400 && f % 50 == 0;
            const int32_t ran = ai.reviews - reviewsBefore;
            r.reviews += ran;
            if (going) {
                EXPECT_EQ(ran, reviewTick ? 2 : 0) << "tick " << f;
            }
            for (int32_t side = 0; side < 2; ++side) {
                const int32_t from = before[static_cast<std::size_t>(side)], to = ai.type[static_cast<std::size_t>(side)];
                if (from == to) continue;
                r.changes.push_back({f, side, from, to});
                EXPECT_GT(ran, 0) << "side " << side << " changed from " << from << " to " << to << " outside a review, tick " << f;
                EXPECT_TRUE(ReviewMayGive(side, from, to, S().foreignAttacker != 0, demo))
                    << "side " << side << ": " << from << " -> " << to << ", tick " << f;
            }
            if (ran > 0 && !demo) {
                // The clock may have fallen by one tick after the reviews read it.
                const int64_t clockThen = int64_t{S().clock} + 100;
                if (clockThen < 300000) {
                    if (before[0] == 10 || before[0] == 11) {
                        EXPECT_EQ(ai.type[0], before[0]) << "time short keeps, tick " << f;
                    }
                    if (before[0] == 12) {
                        EXPECT_TRUE(ai.type[0] == 10 || ai.type[0] == 11) << "time short draws anew, tick " << f;
                    }
                }
                if (before[0] == 12 && ai.type[0] != 12) {
                    EXPECT_EQ(ai.waitReleased, 1) << "the wait released, tick " << f;
                }
                if (S().foreignAttacker && clockThen < int64_t{ai.timeMargin} + 200000 && before[1] >= 1 && before[1] <= 6) {
                    EXPECT_EQ(ai.type[1], 0) << "time short against a foreign attacker gives up, tick " << f;
                }
            }
            if (!going) {
                r.over = true;
                break;
            }
        }
        EXPECT_EQ(r.inWall, 0) << r.firstBadStand;
        EXPECT_EQ(r.blockedEntries, 0) << r.firstBadStand;
        r.recording = harness->Record();
        if (S().clockOutTick >= 0) r.overtime = S().tickCount - S().clockOutTick;
        r.endReason = Scene().endReason;
        r.peakNodes = GetBtlNodePool().peak;
        ai.SetPostObserver(nullptr, nullptr);
        if (literalSteps) harness->Units().UseLiteralUnitSteps(false);
        harness->Release();
        harness->SetReplay(nullptr);
        return r;
    }

    // The units' literal steps for the battles Play fights (nothing kept between ticks).
    bool literalSteps = false;
    // Every tick's deep hash kept in the run (soldiers' points, figures and their turns among it).
    bool deepHashes = false;
};

TEST_F(BattleAiWorld, AnAiBattleEndsAndItsReplayWithTheAiOffGivesTheSameBattle) {
    const AiRun first = Play(*setup, 1, nullptr, 9100);
    ASSERT_GT(first.ticks, 10);
    EXPECT_TRUE(first.over) << first.ticks << " ticks";
    EXPECT_FALSE(first.posts.empty()) << "the AI decided something";
    EXPECT_LT(first.peakNodes, kBtlPoolNodes);
    EXPECT_EQ(GetOrderQueueFaults().fullPushes, 0u);
    EXPECT_GT(first.reviews, 0) << "the battle ran past its reviews";
    const AiRun again = Play(*setup, 1, nullptr, 9100);
    EXPECT_EQ(first.hashes, again.hashes);
    EXPECT_EQ(first.changes, again.changes);
    ASSERT_EQ(first.posts.size(), again.posts.size());
    for (std::size_t i = 0; i < first.posts.size(); ++i) {
        EXPECT_EQ(first.posts[i].frame, again.posts[i].frame);
        EXPECT_EQ(first.posts[i].kind, again.posts[i].kind);
        EXPECT_EQ(first.posts[i].args, again.posts[i].args);
    }
    const AiRun replay = Play(*setup, 2, &first.recording, 9100);
    EXPECT_TRUE(replay.posts.empty()) << "no decisions in a replay";
    EXPECT_EQ(first.hashes, replay.hashes);
    EXPECT_EQ(ReplayableReviews(first, first.changes), ReplayableReviews(first, replay.changes)) << "the replay reviews as the battle did";
}


// Through the real AI on both sides, the sample battle sees an officer use his
// tactic early: the AI posts the command for a unit whose tactic its troop
// class allows, the direction queue plays it, and the battle counts it.
TEST_F(BattleAiWorld, AnOfficerUsesHisTacticInTheSampleBattle) {
    constexpr int32_t kTicks = 300;
    // The tactic gauges fill by time and by strongholds held as the world file has it.
    for (const int index : {161, 162, 163, 164, 870}) Param(index, builder->BalanceParams()[static_cast<std::size_t>(index)]);
    std::vector<AiPost> posts;
    BtlAlgoManager& ai = harness->Ai();
    ai.SetLevelOverride(2);
    ai.SetPostObserver([](void* user, const AiPost& p) { static_cast<std::vector<AiPost>*>(user)->push_back(p); }, &posts);
    HarnessOptions o;
    o.ai = 1;
    ASSERT_TRUE(harness->Start(*setup, o));
    int32_t user = -1, tick = 0;
    for (; tick < kTicks && user < 0; ++tick) {
        const bool going = harness->Tick() == 1;
        for (const PlayedDirection& d : harness->Played())
            if (d.request.kind == kDirTactic && d.applied) user = d.request.param[0];
        if (!going) break;
    }
    ai.SetPostObserver(nullptr, nullptr);
    ASSERT_GE(user, 0) << "no tactic played within " << kTicks << " ticks (" << tick << " run)";
    const auto posted = std::find_if(posts.begin(), posts.end(), [&](const AiPost& p) {
        return p.kind == kCmdTactic && p.args[0] == user;
    });
    EXPECT_NE(posted, posts.end()) << "the AI posted the tactic of unit " << user;
    const CUnitFormation* u = harness->Units().GetActiveUnit(user);
    ASSERT_NE(u, nullptr);
    const int32_t id = u->GetTacticId();
    ASSERT_GE(id, 0);
    ASSERT_LT(id, 20) << "an officer's own tactic";
    EXPECT_GE(GetBattleStatistics().units[static_cast<std::size_t>(user)].tacticsUsed, 1);
    harness->Release();
}

// The sample world's tactic gauges fill by the battle clock: with no tactic used (no AI),
// ten seconds of battle (a hundred ticks) give each main army 2 a second and 1 more a second
// for each stronghold its side holds, the other armies as much every second second; none is
// full.
TEST_F(BattleAiWorld, TheSampleTacticGaugesFillOverAMinuteOfBattle) {
    for (const int index : {161, 162, 163, 164, 870}) Param(index, builder->BalanceParams()[static_cast<std::size_t>(index)]);
    ASSERT_TRUE(harness->Start(*setup, HarnessOptions{}));
    ASSERT_EQ(S().clock % 2000, 0);
    const auto start = S().gauge;
    for (int32_t tick = 0; tick < 100; ++tick) ASSERT_EQ(harness->Tick(), 1) << "tick " << tick;
    for (std::size_t side = 0; side < 2; ++side) {
        const bool tech = (setup->sideFlags[side] & kSideFlagTech25) != 0;
        const int32_t perBeat = 2 + (tech ? 1 : 0) + S().strongholdsHeld[side];
        for (std::size_t k = 0; k < 10; ++k) {
            const std::size_t slot = 10 * side + k;
            EXPECT_EQ(S().gauge[slot] - start[slot], (k == 0 ? 10 : 5) * perBeat) << "army slot " << slot;
            EXPECT_LT(S().gauge[slot], 120) << "army slot " << slot;
        }
    }
    harness->Release();
}

// The battle as the sample world's balance has it, the AI on both sides: the defenders'
// camp sights the attackers as they come, units of both sides fall into melee, the
// defenders lose troops, and the battle ends by troops or by a camp taken long before
// its clock runs out. (The attackers may take the camp unharmed: their tactic wipes out
// the defenders' unit that sallies out, and the camp falls at its first strike, its
// reserve taken whole, before the others close with them.)
TEST_F(BattleAiWorld, TheSampleWorldsArmiesSightEachOtherFightAndEndTheBattle) {
    for (int i = 0; i < kAdjustParamCount; ++i) Param(i, builder->BalanceParams()[static_cast<std::size_t>(i)]);
    constexpr int32_t kTicks = 3000;      // five minutes of the fifteen the clock gives
    constexpr int32_t kLossTicks = 2000;  // the defenders bleed within three minutes and a third
    BtlAlgoManager& ai = harness->Ai();
    ai.SetLevelOverride(2);
    HarnessOptions o;
    o.ai = 1;
    ASSERT_TRUE(harness->Start(*setup, o));
    std::array<int32_t, 2> start{}, firstSighted{-1, -1}, firstMelee{-1, -1}, firstLoss{-1, -1};
    auto troops = [&](std::array<int32_t, 2>& t) {
        t = {};
        for (int32_t slot = 0; slot < 32; ++slot)
            if (const CUnitFormation* u = harness->Units().GetActiveUnit(slot)) t[static_cast<std::size_t>(u->side & 1)] += u->troops;
    };
    troops(start);
    int32_t tick = 0;
    bool over = false;
    for (; tick < kTicks && !over; ++tick) {
        over = harness->Tick() != 1;
        std::array<int32_t, 2> now{};
        troops(now);
        for (int32_t slot = 0; slot < 32; ++slot) {
            const CUnitFormation* u = harness->Units().GetActiveUnit(slot);
            if (!u) continue;
            const std::size_t side = static_cast<std::size_t>(u->side & 1);
            if ((u->flags & kUnitSighted) && firstSighted[side] < 0) firstSighted[side] = tick;
            if (u->contactLists && !u->contactLists[kListMelee].Empty() && firstMelee[side] < 0) firstMelee[side] = tick;
        }
        for (std::size_t side = 0; side < 2; ++side)
            if (now[side] < start[side] && firstLoss[side] < 0) firstLoss[side] = tick;
    }
    EXPECT_GE(firstSighted[0], 0) << "the defenders sighted an attacking unit";
    for (std::size_t side = 0; side < 2; ++side) EXPECT_GE(firstMelee[side], 0) << "a unit of side " << side << " fought in melee";
    EXPECT_TRUE(firstLoss[1] >= 0 && firstLoss[1] < kLossTicks) << "the defenders lost troops first at tick " << firstLoss[1];
    ASSERT_TRUE(over) << "the battle still ran after " << kTicks << " ticks";
    EXPECT_TRUE(Scene().endReason == kEndByTroops || Scene().endReason == kEndByHeadquarters) << Scene().endReason;
    harness->Release();
}

// A replay watched when the game has moved on (another month, another salt in
// the program's database) gives the battle that was fought: the battle draws
// under its record's salt and month counter only.
TEST_F(BattleAiWorld, AReplayWatchedMonthsLaterGivesTheSameBattle) {
    BattleSetup fought = *setup;
    fought.salt = 77;
    fought.monthCounter = 30;
    CGameData& program = GetGameData();
    struct Restore {
        CGameData& db;
        int32_t salt, month;
        ~Restore() {
            db.SetProgress(ProgressField::gameSalt, salt);
            db.SetProgress(ProgressField::monthCounter, month);
        }
    } restore{program, program.GetProgress(ProgressField::gameSalt), program.GetProgress(ProgressField::monthCounter)};
    program.SetProgress(ProgressField::gameSalt, 77);
    program.SetProgress(ProgressField::monthCounter, 30);
    const AiRun first = Play(fought, 1, nullptr, 9100);
    ASSERT_TRUE(first.over) << first.ticks << " ticks";
    program.SetProgress(ProgressField::gameSalt, 1234);
    program.SetProgress(ProgressField::monthCounter, 55);
    const AiRun replay = Play(fought, 2, &first.recording, 9100);
    EXPECT_EQ(first.hashes, replay.hashes);
}

// The first map code of each layout record 0-31.
std::vector<int32_t> MapCodePerLayout() {
    std::vector<int32_t> codes;
    for (int32_t record = 0; record < 32; ++record)
        for (int32_t code = 0; code < 50; ++code)
            if (AiRecordIndex(code) == record) {
                codes.push_back(code);
                break;
            }
    return codes;
}

// A short clock keeps the table quick: every battle must still end by the
// ordinary checks. Its ticks are counted from 300, so the battle runs through
// the reviews of ticks 450 to 700.
constexpr int32_t kShortClock = 40000;
constexpr int32_t kTableFirstTick = 300;

struct TableRow {
    std::string name;
    BattleSetup setup;
    int32_t level = 2;
    int32_t rulerSlot = -1;
    // Resources the row's battlefield takes instead of the sample data's (by id).
    std::map<int32_t, std::vector<uint8_t>> ground = {};
};

// The mountain pass of a map code drawn with pits: its levels rise straight
// from the plain to level 3 round the defenders' camp and fort, whose
// ground-level cells lie three levels down in it, and ramps (ground level too)
// cross the steps between the higher levels, the upper one of the kind that is
// entered only from the other. No route enters a pit, while the zones' walk
// over the terrain knows no levels: the computer's orders aim at the pits
// again and again, and its searches fail from one start after another.
std::map<int32_t, std::vector<uint8_t>> PassWithPits(int32_t mapCode) {
    const int32_t n = GetTerrainNumber(mapCode);
    world::BattleMapDesign d = world::DrawBattleDesign(world::BattleDesign::Pass, -1);
    auto at = [&](int32_t x, int32_t y) -> uint8_t& { return d.terrain[static_cast<std::size_t>(x) * 256 + y]; };
    for (int32_t x = 0; x < 256; ++x)
        for (int32_t y = 0; y < 140; ++y)
            if (at(x, y) >= 28 && at(x, y) <= 30) at(x, y) = y < 100 ? 28 : y < 120 ? 29 : 30;
    for (int32_t x = 120; x < 136; ++x) {
        at(x, 99) = at(x, 100) = 20;
        at(x, 119) = at(x, 120) = 18;
    }
    std::vector<uint8_t> cells(256 * 256 * 4, 0);
    std::vector<int32_t> heights(256 * 256, 0);
    for (int32_t x = 0; x < 256; ++x)
        for (int32_t y = 0; y < 256; ++y) {
            const std::size_t i = static_cast<std::size_t>(x) * 256 + y;
            cells[i * 4 + 2] = d.terrain[i];
            cells[i * 4 + 3] = ((x + y) & 1) ? 0x10 : 0;
            const uint8_t c = d.terrain[i];
            heights[i] = world::GroundHeightOfLevel(c == 28 ? 3 : c == 29 ? 2 : c == 30 ? 1 : 0);
        }
    std::map<int32_t, std::vector<uint8_t>> r;
    r[1116 + n] = world::WriteTerrainAttributes("2002", 257, 257, std::vector<float>(257 * 257, 0.0f), 256, 256, cells);
    r[963 + n] = world::WriteHeights(heights);
    r[GroundPathResourceId(n)] = world::ComputePathTables(d.terrain);
    return r;
}

class AiBattleTable : public BattleAiWorld {
protected:

    void Check(const TableRow& row) {
        SCOPED_TRACE(row.name);
        const AiRun first = Play(row.setup, 1, nullptr, 20000, row.level, kShortClock, row.rulerSlot, kTableFirstTick);
        ExpectEndedSoundly(first, kShortClock);
        EXPECT_GT(first.reviews, 0) << "the battle ran past a review";
        const AiRun replay = Play(row.setup, 2, &first.recording, 20000, row.level, kShortClock, row.rulerSlot, kTableFirstTick);
        EXPECT_EQ(first.hashes, replay.hashes) << "the replay with the AI off";
        EXPECT_EQ(ReplayableReviews(first, first.changes), ReplayableReviews(first, replay.changes)) << "the replay reviews as the battle did";
        EXPECT_EQ(GetOrderQueueFaults().fullPushes, 0u);
    }

    // The battle ended through the end checks, at the latest when the clock ran
    // out, with the node pool and the order queues intact and only known plans posted.
    static void ExpectEndedSoundly(const AiRun& first, int32_t clock) {
        ASSERT_GT(first.ticks, 0) << "the battle started";
        EXPECT_TRUE(first.over) << "ended through the end checks";
        EXPECT_LE(first.ticks, clock / 100 + 1) << "at the latest when the clock ran out";
        EXPECT_LT(first.overtime, kOvertimeTicks) << "the driver's tick cap would never fire";
        EXPECT_LT(first.peakNodes, kBtlPoolNodes);
        EXPECT_EQ(GetOrderQueueFaults().fullPushes, 0u);
        for (const AiPost& p : first.posts)
            if (p.kind == kCmdSecretPlan) {
                const int32_t plan = p.args[1];
                EXPECT_TRUE((plan >= 10 && plan <= 19) || (plan >= 30 && plan <= 34)) << plan;
            }
    }
};

// One battle per distinct battlefield: records of one design carry the same AI
// data, so the table takes each design (and each main gate of the castle) once;
// VEXOR_AI_ALL_LAYOUTS=1 runs every record 0-31.
TEST_F(AiBattleTable, EveryBattlefieldsBattleEndsAndReplays) {
    const std::vector<int32_t> codes = MapCodePerLayout();
    ASSERT_EQ(codes.size(), 32u);
    const bool all = getenv("VEXOR_AI_ALL_LAYOUTS") != nullptr;
    std::vector<std::pair<int, int32_t>> seen;
    for (int32_t code : codes) {
        const int32_t terrain = code >= 45 ? 27 + (code - 44) : GetTerrainNumber(code);
        const std::pair<int, int32_t> kind{static_cast<int>(world::DesignOfTerrain(terrain)),
                                           code >= 45 ? 100 + code : GetMainGateIndex(terrain) + (terrain == 22 ? 10 : 0)};
        if (!all && std::find(seen.begin(), seen.end(), kind) != seen.end()) continue;
        seen.push_back(kind);
        TableRow row{"map " + std::to_string(code), *setup};
        row.setup.mapCode = code;
        Check(row);
    }
    EXPECT_GE(seen.size(), 10u);
}

TEST_F(AiBattleTable, ForeignAttackerStrengthsPlansAndLevels) {
    std::vector<TableRow> rows;
    {
        // The harness keeps the fixture's database: the attacker is marked foreign in the record.
        TableRow r{"foreign attacker", *setup};
        r.setup.foreignAttacker = 1;
        rows.push_back(r);
    }
    for (int32_t scale : {5, 1, -5}) {
        TableRow r{"strength " + std::to_string(scale), *setup};
        for (int e = 0; e < kBattleEntries; ++e)
            if (r.setup.entries[e].used && ((scale > 1 && e < 60) || (scale < -1 && e >= 60)))
                r.setup.entries[e].troops *= 5;
        rows.push_back(r);
    }
    // Each plan once, the two sides taking turns.
    int32_t turn = 0;
    for (int32_t plan : {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 30, 31, 32, 33, 34}) {
        const int32_t side = turn++ & 1;
        TableRow r{"plan " + std::to_string(plan) + " side " + std::to_string(side), *setup};
        r.setup.secretPlan[side] = plan;
        r.setup.secretPlan[1 - side] = -1;
        rows.push_back(r);
    }
    for (int32_t level : {0, 1, 2}) {
        TableRow r{"level " + std::to_string(level), *setup};
        r.level = level;
        r.rulerSlot = 0;
        rows.push_back(r);
    }
    for (const TableRow& r : rows) Check(r);
}


// A war set-up drawn from a seed: battlefield, which units come, their troops
// (a fifth to five times), the secret plans, the AI level, a foreign attacker
// and a short clock. Side 0's and side 1's first units always come.
TableRow RandomRow(const BattleSetup& base, int32_t seed) {
    int32_t key = 0;
    auto draw = [&](int32_t n) { return SeededRandomFrom(seed, 7, n, ++key, seed, 34, 0); };
    TableRow r{"seed " + std::to_string(seed), base};
    BattleSetup& s = r.setup;
    s.mapCode = draw(49);
    for (int e = 0; e < kBattleEntries; ++e) {
        BattleUnitEntry& u = s.entries[e];
        if (!u.used) continue;
        if (e != 0 && e != 60 && draw(3) == 0) {
            InitBattleUnitEntry(u);
            continue;
        }
        u.troops = std::max(1, u.troops * (1 + draw(24)) / 5);
    }
    constexpr int32_t kPlans[] = {-1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 30, 31, 32, 33, 34};
    for (int side = 0; side < 2; ++side)
        s.secretPlan[side] = draw(2) == 0 ? kPlans[draw(15)] : -1;
    s.foreignAttacker = draw(9) == 0 ? 1 : 0;
    r.level = draw(2);
    r.rulerSlot = draw(1) == 0 ? 0 : -1;
    return r;
}

// Seeded random set-ups, each fought by the AI on both sides under a short
// clock from tick 445, so through the first review: every battle ends through
// the end checks with the node pool and the order queues intact, its reviews
// as their tables allow; every fortieth is replayed with the AI off.
// VEXOR_AI_RANDOM_SETUPS=n sets the number of set-ups (200 by default).
TEST_F(AiBattleTable, SeededRandomSetUpsEndAndKeepThePoolAndQueues) {
    const char* env = getenv("VEXOR_AI_RANDOM_SETUPS");
    const int32_t count = env ? std::max(1, atoi(env)) : 200;
    std::array<int32_t, 2> endedByClock{};
    int32_t decided = 0, reviewed = 0, changed = 0;
    constexpr int32_t kFirstTick = 445;
    for (int32_t seed = 1; seed <= count; ++seed) {
        const TableRow row = RandomRow(*setup, seed);
        SCOPED_TRACE(row.name + " map " + std::to_string(row.setup.mapCode));
        const int32_t clock = 1000 + 100 * SeededRandomFrom(seed, 9, 10, 1, 2, 3, 4);
        const AiRun first = Play(row.setup, 1, nullptr, 2000, row.level, clock, row.rulerSlot, kFirstTick);
        ExpectEndedSoundly(first, clock);
        ++endedByClock[first.ticks >= clock / 100 ? 1 : 0];
        if (!first.posts.empty()) ++decided;
        if (first.ticks >= 5) {
            EXPECT_EQ(first.reviews, 2) << "the fifth tick is 450";
        }
        if (first.reviews > 0) ++reviewed;
        if (!first.changes.empty()) ++changed;
        if (seed % 40 == 0) {
            const AiRun replay = Play(row.setup, 2, &first.recording, 2000, row.level, clock, row.rulerSlot, kFirstTick);
            EXPECT_EQ(first.hashes, replay.hashes) << "the replay with the AI off";
            EXPECT_EQ(ReplayableReviews(first, first.changes), ReplayableReviews(first, replay.changes)) << "the replay reviews as the battle did";
        }
        if (HasFatalFailure()) return;
    }
    std::cout << "[ random set-ups ] " << endedByClock[0] << " decided before the clock ran out, " << endedByClock[1]
              << " at the time-out; the AI decided in " << decided << ", reviewed in " << reviewed << ", changed a behaviour in "
              << changed << "\n";
    // Every clock reaches the first decision tick: a battle without any AI command
    // is one whose sides have nothing to do, which the drawn set-ups rarely give.
    EXPECT_GT(2 * decided, count);
}

// Every twentieth of the seeded set-ups fought out under a clock of 2000 ticks:
// each ends soundly, and most of them through the end checks (a side out of
// troops, its main army gone, or its camp reached with no reserve left) before
// the clock runs out. The first is replayed with the AI off.
// VEXOR_AI_LONG_SETUPS=n sets the number of battles (10 by default).
TEST_F(AiBattleTable, SeededRandomSetUpsFoughtOutEndThroughTheEndChecks) {
    const char* env = getenv("VEXOR_AI_LONG_SETUPS");
    const int32_t count = env ? std::max(1, atoi(env)) : 10;
    constexpr int32_t kLongClock = 200000;
    std::array<int32_t, 4> byReason{};  // troops, headquarters, time, another end
    for (int32_t k = 1; k <= count; ++k) {
        const int32_t seed = 20 * k;
        const TableRow row = RandomRow(*setup, seed);
        SCOPED_TRACE(row.name + " map " + std::to_string(row.setup.mapCode));
        constexpr int32_t kTickCap = kLongClock / 100 + kOvertimeTicks + 10;
        const AiRun first = Play(row.setup, 1, nullptr, kTickCap, row.level, kLongClock, row.rulerSlot);
        ExpectEndedSoundly(first, kLongClock);
        const bool byChecks = first.endReason == kEndByTroops || first.endReason == kEndByHeadquarters;
        if (byChecks) { EXPECT_LT(first.ticks, kLongClock / 100) << "decided before the clock ran out"; }
        // Ticks 1 to `ticks` ran on (the last one ended the battle).
        if (first.ticks >= 450) {
            EXPECT_GE(first.reviews, 2 * (first.ticks / 50 - 8)) << "two reviews every 50 ticks from 450";
        }
        ++byReason[static_cast<std::size_t>(first.endReason >= 0 && first.endReason <= 2 ? first.endReason : 3)];
        if (k == 1) {
            const AiRun replay = Play(row.setup, 2, &first.recording, kTickCap, row.level, kLongClock, row.rulerSlot);
            EXPECT_EQ(first.hashes, replay.hashes) << "the replay with the AI off";
            EXPECT_EQ(ReplayableReviews(first, first.changes), ReplayableReviews(first, replay.changes)) << "the replay reviews as the battle did";
        }
        if (HasFatalFailure()) return;
    }
    std::cout << "[ fought out ] " << byReason[0] << " ended by troops, " << byReason[1] << " at a camp, " << byReason[2]
              << " by time, " << byReason[3] << " otherwise\n";
    EXPECT_GT(2 * (byReason[0] + byReason[1]), count) << "most battles are decided on the field";
}

// The same commands in the same order, logged at the same ticks.
bool SameLogs(const CommandRecording& a, const CommandRecording& b) {
    for (std::size_t i = 0; i < a.logs.size(); ++i)
        for (std::size_t j = 0; j < a.logs[i].size(); ++j) {
            const std::vector<BattleCommand>& x = a.logs[i][j];
            const std::vector<BattleCommand>& y = b.logs[i][j];
            if (x.size() != y.size() || (!x.empty() && std::memcmp(x.data(), y.data(), x.size() * sizeof(BattleCommand)) != 0))
                return false;
        }
    return true;
}

// Whole AI battles fought with the units' kept steps (the soldiers' step's
// shortcuts and the route memo's repeats among them) against the same battles
// with the literal steps and every route searched in full: the same length,
// the same final state and the same command logs, and tick by tick the same
// figures, rows and layers, over battlefields of several designs, two secret
// plans and seeded random set-ups. VEXOR_AI_KEPT_SETUPS=n sets the number of random ones (4 by default).
TEST_F(AiBattleTable, KeptStepsFightWholeBattlesAsTheLiteralSteps) {
    std::vector<TableRow> rows;
    const std::vector<int32_t> codes = MapCodePerLayout();
    for (std::size_t i = 0; i < codes.size(); i += 7) {
        TableRow r{"map " + std::to_string(codes[i]), *setup};
        r.setup.mapCode = codes[i];
        rows.push_back(r);
    }
    for (int32_t plan : {12, 31}) {
        TableRow r{"plan " + std::to_string(plan), *setup};
        r.setup.secretPlan[0] = plan;
        rows.push_back(r);
    }
    {
        // Ground with pits, where searches fail (the sample battlefields have none).
        const int32_t pass = codes[1];
        ASSERT_EQ(world::DesignOfTerrain(GetTerrainNumber(pass)), world::BattleDesign::Pass);
        TableRow r{"the pass with pits", *setup};
        r.setup.mapCode = pass;
        r.ground = PassWithPits(pass);
        rows.push_back(r);
    }
    const char* env = getenv("VEXOR_AI_KEPT_SETUPS");
    const int32_t count = env ? std::max(1, atoi(env)) : 4;
    for (int32_t seed = 1; seed <= count; ++seed) rows.push_back(RandomRow(*setup, 1000 + seed));
    int32_t moved = 0;
    uint64_t fromReach = 0;  // failed route searches of the kept runs answered from an earlier flood
    uint64_t unitRepeats = 0;  // searches of the kept runs that ask about units answered from the memo
    deepHashes = true;
    for (const TableRow& row : rows) {
        SCOPED_TRACE(row.name + " map " + std::to_string(row.setup.mapCode));
        // The row's own ground, for its two runs.
        std::map<int32_t, std::vector<uint8_t>> sample;
        for (const auto& [id, bytes] : row.ground) {
            sample[id] = resources.data[id];
            resources.data[id] = bytes;
        }
        struct Restore {
            MemoryBattleResources& to;
            std::map<int32_t, std::vector<uint8_t>>& from;
            ~Restore() {
                for (auto& [id, bytes] : from) to.data[id] = std::move(bytes);
            }
        } restore{resources, sample};
        // The figures' own offsets are drawn from the clock: the same time for both runs.
        platform::VirtualClockScope clock(424242);
        // The literal run searches every route in full: nothing from the memo
        // of recent routes, no failure answered from an earlier flood.
        literalSteps = true;
        UseRecentRoutes(false);
        UseFailuresFromReach(false);
        const AiRun literal = Play(row.setup, 1, nullptr, 20000, row.level, kShortClock, row.rulerSlot, kTableFirstTick);
        UseFailuresFromReach(true);
        UseRecentRoutes(true);
        literalSteps = false;
        const PathSearchStats statsBefore = GetPathSearchStats();
        const AiRun kept = Play(row.setup, 1, nullptr, 20000, row.level, kShortClock, row.rulerSlot, kTableFirstTick);
        fromReach += GetPathSearchStats().reachRepeats - statsBefore.reachRepeats;
        unitRepeats += GetPathSearchStats().unitRepeats - statsBefore.unitRepeats;
        ASSERT_GT(literal.ticks, 50);
        EXPECT_TRUE(literal.over);
        EXPECT_EQ(kept.ticks, literal.ticks);
        ASSERT_FALSE(literal.hashes.empty());
        ASSERT_FALSE(kept.hashes.empty());
        EXPECT_EQ(kept.hashes.back(), literal.hashes.back()) << "the final state";
        EXPECT_TRUE(SameLogs(kept.recording, literal.recording)) << "the command logs";
        ASSERT_EQ(kept.deepHashes.size(), literal.deepHashes.size());
        for (std::size_t t = 0; t < literal.deepHashes.size(); ++t)
            ASSERT_EQ(kept.deepHashes[t], literal.deepHashes[t]) << "the figures and rows, first difference at tick " << t;
        EXPECT_FALSE(literal.posts.empty()) << "the AI decided something";
        if (literal.hashes.front() != literal.hashes.back()) ++moved;
    }
    deepHashes = false;
    EXPECT_EQ(moved, static_cast<int32_t>(rows.size())) << "every battle changed its state";
    EXPECT_GT(fromReach, 100u) << "the kept runs answer failed searches from earlier floods";
    EXPECT_GT(unitRepeats, 20u) << "the kept runs answer searches that ask about units from the memo";
}

// Whole AI battles on the full clock, in which the AI posts its groups'
// charges and moves again every tenth tick from the cells they stand on:
// fought with the route memo (repeats taken from another unit's search among
// them) against the same battles with every route searched in full, the same
// length, every tick's state and the same command logs. The sample battle is
// fought with its own reserves and with deeper ones (longer fights at the
// camps, where a side's units stand together), so that enough routes are
// taken from another unit's search.
TEST_F(AiBattleTable, RoutesSharedBetweenUnitsFightAWholeBattleAsSearchesInFull) {
    uint64_t shared = 0;
    for (const int32_t reserve : {0, 8000, 20000}) {
        SCOPED_TRACE("reserve " + std::to_string(reserve));
        BattleSetup s = *setup;
        if (reserve > 0) s.reserveTroops[0] = s.reserveTroops[1] = reserve;
        platform::VirtualClockScope clock(515151);
        UseRecentRoutes(false);
        UseFailuresFromReach(false);
        const AiRun full = Play(s, 1, nullptr, 9100);
        UseFailuresFromReach(true);
        UseRecentRoutes(true);
        const PathSearchStats before = GetPathSearchStats();
        const AiRun kept = Play(s, 1, nullptr, 9100);
        ASSERT_GT(full.ticks, 1000);
        EXPECT_TRUE(full.over);
        EXPECT_EQ(kept.ticks, full.ticks);
        ASSERT_EQ(kept.hashes.size(), full.hashes.size());
        for (std::size_t t = 0; t < full.hashes.size(); ++t)
            ASSERT_EQ(kept.hashes[t], full.hashes[t]) << "first difference at tick " << t;
        EXPECT_TRUE(SameLogs(kept.recording, full.recording)) << "the command logs";
        shared += GetPathSearchStats().otherUnitRepeats - before.otherUnitRepeats;
    }
    EXPECT_GT(shared, 30u) << "routes taken from another unit's search";
}

}  // namespace

namespace {

using namespace battle;

// The castle battle with the player's army (side 0) scripted: every unit of it
// is sent at the defender's camp once, and the computer defends. The defender's
// three units are sent out before their gates (routes that bend round the
// walls, one gate by the field's edge, whose point lies in the grid's last
// cells): each unit the computer sends somewhere gets there, or at least well
// on its way, within a minute of battle time, and the attackers take the camp
// before the clock runs out. (The sample camp falls at its first strike, its
// reserve taken whole: the units sent back to it as the attackers close in
// are not a minute on their way by then.)
TEST_F(BattleAiWorld, TheDefendersGoWhereTheyAreSentBeforeTheirCampFalls) {
    struct Sent {
        int32_t tick = -1;
        Vec2 from{}, to{};
    };
    struct Run {
        std::array<Sent, 32> sent{};
        std::vector<AiPost> posts;
    } run;
    BtlAlgoManager& ai = harness->Ai();
    ai.SetLevelOverride(2);
    ai.SetPostObserver([](void* user, const AiPost& p) { static_cast<Run*>(user)->posts.push_back(p); }, &run);
    HarnessOptions o;
    o.ai = 1;
    o.firstRulerSlot = 0;
    ASSERT_EQ(harness->Start(*setup, o), 1);
    // The player steers his units himself: the computer decides for side 1 alone.
    for (auto& d : S().delegation) d[0] = 1;
    const int32_t args[3] = {0xFFFF, 33, 0};
    ASSERT_NE(harness->Units().PostBattleCommand(kCmdAttack, args, 0, false), nullptr);
    constexpr int32_t kMinute = 600;  // ticks of 100 ms
    int32_t arrivals = 0, checked = 0, edgeSent = 0;
    std::size_t seen = 0;
    bool going = true;
    for (int32_t t = 0; t < 9000 && going; ++t) {
        going = harness->Tick() == 1;
        // The rush orders of the computer's side, each unit's latest.
        for (; seen < run.posts.size(); ++seen) {
            const AiPost& p = run.posts[seen];
            if (p.side != 1 || p.kind != kCmdRush) continue;
            const Vec2 to{p.args[1], p.args[2]};
            // Every point sent to lies on the ground grid (a point beyond it has no route).
            EXPECT_EQ(CBtlGroundGrid::OntoGrid(to), to) << "rush to " << (to.x >> 10) << "," << (to.y >> 10) << " at tick " << t;
            if (to.y == CBtlGroundGrid::OntoGrid({0, 0}).y) ++edgeSent;
            for (int32_t slot = 16; slot < 32; ++slot) {
                CUnitFormation* u = harness->Units().GetActiveUnit(slot);
                if (!u || !((static_cast<uint32_t>(p.args[0]) >> (u->unitIndex & 31)) & 1u)) continue;
                Sent& s = run.sent[static_cast<std::size_t>(slot)];
                if (s.tick < 0 || !(s.to == to)) s = {t, u->position, to};
            }
        }
        for (int32_t slot = 16; slot < 32; ++slot) {
            Sent& s = run.sent[static_cast<std::size_t>(slot)];
            CUnitFormation* u = harness->Units().GetActiveUnit(slot);
            if (s.tick < 0 || !u || u->IsOut() || t - s.tick != kMinute) continue;
            const int64_t before = IntVectorLength((s.to.x - s.from.x) >> 10, (s.to.y - s.from.y) >> 10);
            const int64_t now = IntVectorLength((s.to.x - u->position.x) >> 10, (s.to.y - u->position.y) >> 10);
            ++checked;
            if (now <= 100) ++arrivals;
            EXPECT_LE(now, std::max<int64_t>(100, before / 2))
                << "unit " << slot << " sent at tick " << s.tick << " to " << (s.to.x >> 10) << "," << (s.to.y >> 10)
                << " from " << before << " away is still " << now << " away a minute later";
            s.tick = -1;
        }
    }
    ai.SetPostObserver(nullptr, nullptr);
    EXPECT_FALSE(going) << "the battle ended before the clock";
    EXPECT_EQ(Scene().endReason, kEndByHeadquarters) << "the attackers took the camp";
    harness->Release();
    EXPECT_GE(checked, 3) << "the computer sent its three units out";
    EXPECT_EQ(arrivals, checked);
    EXPECT_GE(edgeSent, 1) << "a unit was sent before the gate by the field's edge";
}

}  // namespace

namespace {

using namespace battle;

// The castle battle with no computer side: two defenders stand in the yard
// inside the walls (where the computer places them) and are sent (a rush, as
// the computer sends them) out before the west and the east gate. The way out
// bends round the wall's corner at each gate; the walk over the clear cells of
// the yard takes the route's last node as reached from afar, and a unit that
// then stood until its final point came into a free line would stand for good.
// Each unit gets there within a minute of battle time.
TEST_F(BattleAiWorld, DefendersSentOutRoundAWallCornerReachTheirPoints) {
    HarnessOptions o;
    o.ai = 0;
    o.firstRulerSlot = 0;
    ASSERT_EQ(harness->Start(*setup, o), 1);
    struct Row {
        int32_t slot;
        Vec2 from, to;  // map units
    };
    static constexpr Row kRows[] = {
        {16, {5350, 5450}, {4450, 4650}},  // out of the west gate
        {17, {5137, 5362}, {8350, 4650}},  // across the yard and out of the east gate
    };
    auto fixed = [](Vec2 p) { return Vec2{p.x << 10, p.y << 10}; };
    for (const Row& r : kRows) {
        CUnitFormation* u = harness->Units().GetActiveUnit(r.slot);
        ASSERT_NE(u, nullptr);
        ASSERT_EQ(u->side, 1);
        u->PlaceAt(fixed(r.from), u->facing, true);
        // The point lies beyond the walls: no free line to it from the yard.
        EXPECT_FALSE(LineFree(*u, u->position, fixed(r.to), 320)) << "unit " << r.slot;
    }
    for (const Row& r : kRows) {
        const Vec2 to = fixed(r.to);
        const int32_t args[3] = {static_cast<int32_t>(1u << r.slot), to.x, to.y};
        ASSERT_NE(harness->Units().PostBattleCommand(kCmdRush, args, 1, false), nullptr);
    }
    constexpr int32_t kMinute = 600;  // ticks of 100 ms
    for (int32_t t = 0; t < kMinute; ++t) ASSERT_EQ(harness->Tick(), 1) << "tick " << t;
    for (const Row& r : kRows) {
        const CUnitFormation* u = harness->Units().GetActiveUnit(r.slot);
        ASSERT_NE(u, nullptr);
        const Vec2 to = fixed(r.to);
        const int64_t away = IntVectorLength((to.x - u->position.x) >> 10, (to.y - u->position.y) >> 10);
        EXPECT_LE(away, 100) << "unit " << r.slot << " sent to " << r.to.x << "," << r.to.y << " is still " << away
                             << " away a minute later";
    }
    harness->Release();
}

}  // namespace
