// Kingdom titles: the grant (82) with one free title or a held preferred
// title, and the player's choice (81) with its confirmation and cancel.
#include "tests/events/EventWorld.h"

#include "data/records/Force.h"
#include "ui/ListSelection.h"

namespace {

class TitleCommands : public EventWorld {
protected:
    void SetUp() override {
        EventWorld::SetUp();
        oldList = SetListSelectionService(&lists);
        for (int f = 0; f < 40; ++f) {
            Force(f).Set(ForceField::kingdom, -1);
            Force(f).Set(ForceField::isPlayer, f == 0 ? 1 : 0);
        }
        Force(0).SetRaw(Byte(796), 0xFF);
    }
    void TearDown() override {
        SetListSelectionService(oldList);
        EventWorld::TearDown();
    }
    // Makes forces 3.. alive and gives them the titles listed.
    void HoldTitles(const std::vector<int32_t>& titles) {
        int f = 3;
        for (int32_t t : titles) {
            Force(f).Set(ForceField::ruler, 0);
            Force(f).Set(ForceField::kingdom, t);
            ++f;
        }
    }
    CScriptedListSelectionService lists;
    IListSelectionService* oldList = nullptr;
};

TEST_F(TitleCommands, GrantTakesTheOnlyFreeTitle) {
    std::vector<int32_t> held;
    for (int32_t t = 5; t <= 34; ++t)
        if (t != 20) held.push_back(t);
    HoldTitles(held);
    ScriptBlock b;
    b.Cmd(82, 0);
    Run(b);
    EXPECT_EQ(Force(0).Get(ForceField::kingdom), 20);
    EXPECT_EQ(VarValue(11), 20);
}

TEST_F(TitleCommands, GrantPrefersItsOwnTitleUnlessAnotherHoldsIt) {
    Force(0).SetRaw(Byte(796), 2);
    ScriptBlock b;
    b.Cmd(82, 0);
    Run(b);
    EXPECT_EQ(Force(0).Get(ForceField::kingdom), 2);
    Force(0).Set(ForceField::kingdom, -1);
    Force(1).Set(ForceField::kingdom, 2);
    Run(b);
    EXPECT_GE(Force(0).Get(ForceField::kingdom), 5);
    EXPECT_LE(Force(0).Get(ForceField::kingdom), 34);
    // With no title free nothing happens.
    std::vector<int32_t> all;
    for (int32_t t = 5; t <= 34; ++t) all.push_back(t);
    Force(0).Set(ForceField::kingdom, -1);
    HoldTitles(all);
    Run(b);
    EXPECT_EQ(Force(0).Get(ForceField::kingdom), FieldNoneValue(ForceField::kingdom));
}

TEST_F(TitleCommands, ThePlayersChoiceIsConfirmedOrCancelled) {
    state.trigger.w[4] = 0;  // variable 9: the player's force
    ScriptBlock b;
    b.Cmd(81);
    lists.script.push_back({true, {}});
    Run(b);
    EXPECT_EQ(Force(0).Get(ForceField::kingdom), FieldNoneValue(ForceField::kingdom));
    // Row 3 chosen, "no", then row 4 chosen, "yes": the title of row 4 (title 4).
    lists.script.push_back({false, {3}});
    lists.script.push_back({false, {4}});
    messages.answers = {0, 1};
    Run(b);
    EXPECT_EQ(Force(0).Get(ForceField::kingdom), 4);
    EXPECT_EQ(VarValue(11), 4);
    ASSERT_EQ(lists.seen.size(), 3u);
    EXPECT_EQ(lists.seen[0].code, 66);  // the kingdom titles
    EXPECT_EQ(lists.seen[0].selectionLimit, 1);
    EXPECT_EQ(lists.seen[0].topScreenCode, 44);  // the title choice holds its screen code meanwhile
    // A force that is not the player's takes a title by the grant rule.
    state.trigger.w[4] = 1;
    Force(1).SetRaw(Byte(796), 0xFF);
    Run(b);
    EXPECT_GE(Force(1).Get(ForceField::kingdom), 5);
    EXPECT_EQ(lists.seen.size(), 3u);
}

}  // namespace

namespace {

// The pick from a list (110): the list of the working list's kind, the command's code
// held as the screen code meanwhile, word 1 as the selection mode and limit (0: every
// entry), the list rebuilt from the entries picked, in list order.
TEST_F(TitleCommands, PickNamesTheListByItsKindAndHoldsTheCommandsScreenCode) {
    ScriptBlock build;
    build.ListCommand(21, 28, 7, 0, 0);
    Run(build);
    ASSERT_GE(state.working.count, 5);
    const int32_t count = state.working.count;
    const std::vector<int16_t> ids(state.working.ids.begin(), state.working.ids.begin() + count);
    lists.script.push_back({false, {3, 1}});
    ScriptBlock pick;
    pick.Word(110u | (30u << 8)).Word(1u | (2u << 16));
    Run(pick);
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].code, 28) << "the working list's kind";
    EXPECT_EQ(lists.seen[0].topScreenCode, 30) << "the command's code is the screen code";
    EXPECT_EQ(lists.seen[0].selectionMode, 1);
    EXPECT_EQ(lists.seen[0].selectionLimit, 2);
    EXPECT_EQ(lists.seen[0].count, count);
    EXPECT_EQ(GetListContextHolder().CodeCount(), 0);
    ASSERT_EQ(state.working.count, 2);
    EXPECT_EQ(state.working.ids[0], ids[1]);
    EXPECT_EQ(state.working.ids[1], ids[3]);

    // A limit of 0 is every entry.
    lists.script.push_back({true, {}});
    ScriptBlock every;
    every.Word(110u | (30u << 8)).Word(1u);
    Run(every);
    ASSERT_EQ(lists.seen.size(), 2u);
    EXPECT_EQ(lists.seen[1].selectionLimit, 2) << "the list now holds two entries";
    EXPECT_EQ(state.working.count, 2) << "a cancel keeps the list";
}

}  // namespace
