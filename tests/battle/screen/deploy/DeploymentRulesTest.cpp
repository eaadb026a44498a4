// The deployment's rules over the war fixture's battle with the player
// defending: which units are listed and where, the unit manager's numbering,
// which positions can receive units, the chooser's items, moves by leader,
// the rows' tints and the write-back into the set-up.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "battle/screen/deploy/DeploymentRules.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "tests/battle/SceneKit.h"
#include "tests/battle/screen/deploy/DeployBattleKit.h"

using namespace battle;
using namespace battle::deploy;

namespace {

using Place = DefenderPlace;

// Runs the deployment rules against a real headless battle in which the player holds side 1. A
// test writes the defending armies into the set-up, starts the battle so the unit manager makes
// their units, then builds the deployment list from both. The set-up supplies the position words
// and the manager the unit pointers, joined by a slot number worked out from the used entries.
// Tests then fill the chooser from that list, move rows or write positions back. Entries are
// indexed army times six plus place, so army 10 starts at 60 and army 12 at 72.
class DeploymentRulesTest : public SceneWorld {
protected:
    // Each place is army, entry within the army, position word and leader. It has to come before
    // Begin, since Start makes the units from the set-up as it stands then.
    void Defenders(const std::vector<Place>& places) { ASSERT_TRUE(SetDefenders(*setup, places)); }
    // The rulers are army numbers, the same pair later given to Build as the player's groups. The
    // default of -1 means the player has no second army.
    void Begin(int32_t firstRuler, int32_t lastRuler = -1) {
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = firstRuler;
        o.lastRulerSlot = lastRuler;
        o.playerSide = 1;
        ASSERT_EQ(harness->Start(*setup, o), 1);
    }
    // Needs a started battle, because the rows take their units from the harness's manager. The
    // set-up is read afresh here, so words changed after Begin do show in the list.
    DeploymentEntries Build(PlayerGroups g) { return BuildDeploymentEntryList(*setup, &harness->Units(), g); }
};

TEST_F(DeploymentRulesTest, TheDefendersAreListedWithTheirPositionsAndReserve) {
    // Slot 10 is the player's main army, 11 his reinforcement, 12 another force's.
    Defenders({{10, 0, 3, 1}, {10, 1, 0, 2}, {10, 2, 1, 3}, {11, 0, 7, 4}, {12, 0, 5, 5}, {12, 1, 1, 6}});
    // The battle starts with the words given above. The odd ones go in only afterwards, so they
    // reach the list without passing through Start.
    Begin(10, 11);
    // Words the battle would refuse, read by the scene all the same.
    setup->entryPlacement[62] = 9;
    // Entry 73 is army 12, place 1. That army is neither the main one nor the player's, so the row
    // goes to the reserve whatever its word holds.
    setup->entryPlacement[73] = 255;
    const DeploymentEntries d = Build({10, 11});
    ASSERT_EQ(d.count, 6);
    struct Row {
        int32_t group, slot, position, player, reinforcement;
    };
    // Columns are army, place, position, whether the player owns it and whether it is a
    // reinforcement. Army 11 is both the player's and a reinforcement, so it keeps its word 7,
    // while army 12's word 5 gives way to the reserve.
    const Row expected[] = {
        {10, 0, 3, 1, 0},
        {10, 1, 1, 1, 0},   // a word of 0 is the defenders' camp
        {10, 2, 1, 1, 0},   // a word outside 0..7 too
        {11, 0, 7, 1, 1},
        {12, 0, kReservePosition, 0, 1},
        {12, 1, kReservePosition, 0, 1},
    };
    for (int k = 0; k < 6; ++k) {
        const DeploymentEntry& r = d.rows[static_cast<std::size_t>(k)];
        EXPECT_EQ(r.group, expected[k].group) << k;
        EXPECT_EQ(r.slot, expected[k].slot) << k;
        EXPECT_EQ(r.position, expected[k].position) << k;
        EXPECT_EQ(r.playerGroup, expected[k].player) << k;
        EXPECT_EQ(r.reinforcement, expected[k].reinforcement) << k;
        ASSERT_NE(r.unit, nullptr) << k;
        // Ties the row to the right unit and not just to some unit: army 11, place 0 must point at
        // the unit made from entry 66.
        EXPECT_EQ(r.unit->entryIndex, r.group * kEntriesPerArmySlot + r.slot) << k;
    }
}

TEST_F(DeploymentRulesTest, AnotherForcesMainArmyIsListedAtItsWordAndCannotBeChosen) {
    Defenders({{10, 0, 2, 1}, {11, 0, 4, 2}});
    // The player holds only army 11 here, so army 10 is the main army of another force.
    Begin(11);
    const DeploymentEntries d = Build({11, -1});
    ASSERT_EQ(d.count, 2);
    EXPECT_EQ(d.rows[0].position, 2) << "a main army keeps its position";
    EXPECT_EQ(d.rows[0].playerGroup, 0);
    std::array<ListItem, kMaxDeploymentEntries> items{};
    // The player's unit stands at 4, away from position 2, and is therefore offered. Row 0 would
    // be left out on ownership alone.
    ASSERT_EQ(FillChooserItems(d, 2, false, items), 1);
    EXPECT_EQ(items[0].record, d.rows[1].unit) << "only the player's unit is offered";
}

TEST_F(DeploymentRulesTest, TheNumberingIsTheUnitManagersOverEveryArmyLayout) {
    // Layouts of used entries over both sides: each unit the battle made sits
    // in the slot the shared numbering gives its entry.
    const std::vector<std::vector<Place>> layouts = {
        {{10, 0, 1, 1}, {10, 1, 1, 2}, {11, 0, 1, 3}},
        {{10, 0, 1, 1}, {13, 2, 1, 2}, {15, 5, 1, 3}, {19, 0, 1, 4}, {10, 5, 1, 5}},
        {{11, 0, 1, 1}, {12, 0, 1, 2}, {12, 1, 1, 3}, {14, 3, 1, 4}, {16, 0, 1, 5}, {17, 2, 1, 6}, {18, 1, 1, 7},
         {19, 5, 1, 8}, {10, 3, 1, 9}},
    };
    for (std::size_t l = 0; l < layouts.size(); ++l) {
        Defenders(layouts[l]);
        // A reinforcement army of the attackers too, so their pair counts.
        setup->entries[6] = setup->entries[0];
        // The extra attacker is added before the start, so the battle and the numbering below see
        // the same used entries.
        Begin(10);
        const auto numbers = NumberBattleUnitSlots(*setup);
        int made = 0;
        for (int e = 0; e < kBattleEntries; ++e) {
            if (setup->entries[e].used != 1) {
                EXPECT_EQ(numbers[static_cast<std::size_t>(e)], -1) << l << " entry " << e;
                continue;
            }
            const CUnitFormation* u = harness->Units().GetActiveUnit(numbers[static_cast<std::size_t>(e)]);
            ASSERT_NE(u, nullptr) << l << " entry " << e;
            EXPECT_EQ(u->entryIndex, e) << l;
            ++made;
        }
        // The layouts list defenders only. The count must exceed their size because the attackers'
        // units are checked by the same loop.
        EXPECT_GT(made, static_cast<int>(layouts[l].size()));
        EXPECT_EQ(Build({10, -1}).count, static_cast<int32_t>(layouts[l].size())) << l;
        // Ends this battle so that the next layout can start its own on the same harness.
        harness->Release();
    }
}

// No battle is started: the numbering depends on the set-up's used flags alone.
TEST_F(DeploymentRulesTest, TheNumberingCountsEachSidesMainAndReinforcementPairs) {
    for (BattleUnitEntry& e : setup->entries) e.used = 0;
    struct Case {
        int32_t army, entry, slot;
    };
    // Four blocks of eight slots: army 0 from 0, armies 1 to 9 from 8, army 10 from 16, armies 11
    // to 19 from 24. Slots are handed out in entry order without gaps, so army 3's place 2 follows
    // army 1's unit and gets 9, and army 10's place 4 gets 17.
    const Case cases[] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 8}, {3, 2, 9},  {9, 5, 10},
                          {10, 0, 16}, {10, 4, 17}, {12, 0, 24}, {12, 1, 25}, {19, 5, 26}};
    for (const Case& c : cases) setup->entries[c.army * kEntriesPerArmySlot + c.entry].used = 1;
    const auto numbers = NumberBattleUnitSlots(*setup);
    for (const Case& c : cases)
        EXPECT_EQ(numbers[static_cast<std::size_t>(c.army * kEntriesPerArmySlot + c.entry)], c.slot)
            << c.army << "/" << c.entry;
    EXPECT_EQ(numbers[2], -1) << "an unused entry";
}

TEST_F(DeploymentRulesTest, TheNumberingGivesANinthUnitOfAPairNoSlot) {
    Defenders({});
    // Nine used entries in a row: six fill army 11 (66 to 71) and three go into army 12 (72 to
    // 74). Both armies share the block that starts at slot 24.
    for (int k = 0; k < 9; ++k) setup->entries[(11 + k / 6) * kEntriesPerArmySlot + k % 6] = setup->entries[0];
    const auto numbers = NumberBattleUnitSlots(*setup);
    std::vector<int32_t> pairThree;
    for (int e = 66; e < kBattleEntries; ++e)
        if (setup->entries[e].used == 1) pairThree.push_back(numbers[static_cast<std::size_t>(e)]);
    ASSERT_EQ(pairThree.size(), 9u);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(pairThree[static_cast<std::size_t>(k)], 24 + k);
    // Slots 24 to 31 are taken by the first eight, and the ninth must not run on past 31.
    EXPECT_EQ(pairThree[8], -1);
}

TEST_F(DeploymentRulesTest, MoreThanTenDefendersListTenAndThePlayersRestStartInTheCamp) {
    std::vector<Place> places;
    for (int k = 0; k < 6; ++k) places.push_back({10, k, 4, 1 + k});
    for (int k = 0; k < 6; ++k) places.push_back({11, k, 5, 10 + k});
    Defenders(places);
    Begin(10, 11);
    DeploymentEntries d = Build({10, 11});
    ASSERT_EQ(d.count, kMaxDeploymentEntries);
    // Army 10 fills rows 0 to 5 and army 11 rows 6 to 9, so the last row is army 11's place 3. Its
    // places 4 and 5 have no row.
    EXPECT_EQ(d.rows[9].group, 11);
    EXPECT_EQ(d.rows[9].slot, 3);
    for (int k = 0; k < d.count; ++k) d.rows[static_cast<std::size_t>(k)].position = 6;
    WriteBackDeploymentEntries(d, &harness->Units(), {10, 11}, *setup);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(setup->entryPlacement[60 + k], 6) << k;
    // Entries 70 and 71 held the word 5. Having no row to take a position from, they are still
    // written, as the camp.
    EXPECT_EQ(setup->entryPlacement[60 + 10], kDefenderCamp) << "the eleventh";
    EXPECT_EQ(setup->entryPlacement[60 + 11], kDefenderCamp) << "the twelfth";
}

TEST_F(DeploymentRulesTest, TheWriteBackPutsTheReserveInTheCampAndTouchesNothingElse) {
    Defenders({{10, 0, 3, 1}, {12, 0, 4, 2}});
    Begin(10);
    const DeploymentEntries d = Build({10, -1});
    ASSERT_EQ(d.rows[1].position, kReservePosition);
    // Taken just before the write-back, so the comparison below sees that call's changes and no
    // others.
    BattleSetup before = *setup;
    WriteBackDeploymentEntries(d, &harness->Units(), {10, -1}, *setup);
    EXPECT_EQ(setup->entryPlacement[60], 3);
    EXPECT_EQ(setup->entryPlacement[72], kDefenderCamp);
    // Entry 72 is the one expected difference, from 4 to the camp. Entry 60 is written with the 3
    // it already had, so the whole structure must then match byte for byte.
    before.entryPlacement[72] = kDefenderCamp;
    EXPECT_EQ(std::memcmp(&before, setup.get(), sizeof(BattleSetup)), 0) << "nothing else changed";
}

TEST_F(DeploymentRulesTest, WithoutAUnitManagerNothingIsListedOrWritten) {
    Defenders({{10, 0, 3, 1}});
    const DeploymentEntries d = BuildDeploymentEntryList(*setup, nullptr, {10, -1});
    EXPECT_EQ(d.count, 0);
    const BattleSetup before = *setup;
    // A row that would change entry 60 from 3 to 5 if it were written, so an unchanged set-up
    // shows that the missing manager stops the call.
    DeploymentEntries some;
    some.count = 1;
    some.rows[0].group = 10;
    some.rows[0].position = 5;
    WriteBackDeploymentEntries(some, nullptr, {10, -1}, *setup);
    EXPECT_EQ(std::memcmp(&before, setup.get(), sizeof(BattleSetup)), 0);
}

TEST_F(DeploymentRulesTest, APositionIsATargetWhileAPlayersUnitStandsElsewhere) {
    // Both of the player's units start in the camp. Army 12's unit has the word 3 but is listed in
    // the reserve.
    Defenders({{10, 0, 1, 1}, {10, 1, 1, 2}, {12, 0, 3, 3}});
    Begin(10);
    const DeploymentEntries d = Build({10, -1});
    struct Case {
        int32_t position;
        bool selectable, preview, enabled;
    };
    const Case cases[] = {
        {1, true, false, false},  // every player unit already in the camp
        {3, true, false, true},   // the reserve unit there does not count
        {4, true, false, true},
        {4, false, false, false}, // not selectable (kind 9, no rectangle, the attackers' camp)
        {4, true, true, false},   // the preview never enables
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDeploymentTargetEnabled(d, c.position, c.selectable, c.preview), c.enabled)
            << c.position << " " << c.selectable << " " << c.preview;
}

TEST_F(DeploymentRulesTest, ConfirmingMovesEveryUnitLedByTheSameOfficer) {
    // Officer 7 leads two units (one in each of the player's armies).
    Defenders({{10, 0, 1, 7}, {10, 1, 1, 8}, {11, 0, 3, 7}, {11, 1, 1, 9}});
    Begin(10, 11);
    DeploymentEntries d = Build({10, 11});
    std::array<ListItem, kMaxDeploymentEntries> items{};
    // Nobody stands at position 5, so all four units are offered and item i matches row i.
    ASSERT_EQ(FillChooserItems(d, 5, false, items), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(items[static_cast<std::size_t>(i)].selected, 0);
    items[0].selected = 1;
    std::array<uint32_t, kMaxDeploymentEntries> tints{};
    EXPECT_TRUE(ChooserRowTints(d, items, 4, tints));
    // Row 2 is tinted though only item 0 is selected, because officer 7 leads both. The player
    // thus sees the whole group that a confirm will move.
    const uint32_t t[] = {kRowTintSelected, kRowTintNeutral, kRowTintSelected, kRowTintNeutral};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(tints[static_cast<std::size_t>(k)], t[k]) << k;
    MoveSelectedUnits(d, items, 4, 5);
    const int32_t at[] = {5, 1, 5, 1};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(d.rows[static_cast<std::size_t>(k)].position, at[k]) << k;
    // Nothing selected: no tint, nothing moves.
    items[0].selected = 0;
    // The array still holds the selected tints of the first call, so rows 0 and 2 must be
    // rewritten as neutral even when the result is false.
    EXPECT_FALSE(ChooserRowTints(d, items, 4, tints));
    for (uint32_t c : tints) EXPECT_EQ(c, kRowTintNeutral);
}

TEST_F(DeploymentRulesTest, UnitsWithoutALeaderMoveAlone) {
    Defenders({{10, 0, 1, 1}, {10, 1, 1, 2}});
    Begin(10);
    // Units whose entries name no leader.
    for (int e : {60, 61}) setup->entries[e].officer = -1;
    DeploymentEntries d = Build({10, -1});
    ASSERT_EQ(d.count, 2);
    std::array<ListItem, kMaxDeploymentEntries> items{};
    ASSERT_EQ(FillChooserItems(d, 2, false, items), 2);
    items[1].selected = 1;
    MoveSelectedUnits(d, items, 2, 2);
    EXPECT_EQ(d.rows[0].position, 1);
    EXPECT_EQ(d.rows[1].position, 2);
}

TEST_F(DeploymentRulesTest, TheChooserOffersThePlayersUnitsAwayFromThePositionSelectedOnRequest) {
    Defenders({{10, 0, 2, 1}, {10, 1, 3, 2}, {10, 2, 2, 3}, {12, 0, 1, 4}});
    Begin(10);
    const DeploymentEntries d = Build({10, -1});
    std::array<ListItem, kMaxDeploymentEntries> items{};
    // Rows 0 and 2 already stand at 2 and the reserve row is not the player's, which leaves row 1
    // alone.
    ASSERT_EQ(FillChooserItems(d, 2, true, items), 1);
    EXPECT_EQ(items[0].record, d.rows[1].unit);
    EXPECT_EQ(items[0].selected, 1);
    EXPECT_EQ(items[1].record, nullptr) << "the rest cleared";
    // All three of the player's units are away from the camp, so they are offered in row order.
    // Army 12's row stays out again.
    ASSERT_EQ(FillChooserItems(d, 1, false, items), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(items[static_cast<std::size_t>(i)].record, d.rows[static_cast<std::size_t>(i)].unit);
}

}  // namespace
