// The facility upgrade choice on a small synthetic world with a scripted list
// selection and scripted yes/no answers: the cost filter, the funds left in
// the question, a no that asks again, a cancel, the upgrades started; the
// ellipsis cut and the online date text; the city-view work flags and icon.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/records/House.h"
#include "rules/cities/FacilityConstruction.h"
#include "strategy/CityView.h"
#include "strategy/commands/facilities/UpgradeChoice.h"
#include "tests/strategy/commands/CommandWorld.h"
#include "ui/ListSelection.h"

namespace {

std::string Spell(const RuleRequest& r) {
    return std::to_string(r.messageId) + " " + std::to_string(r.numbers[0]) + " " + std::to_string(r.numbers[1]);
}

class UpgradeChoice : public CommandWorld {
protected:
    UpgradeChoice() : CommandWorld(&Spell) {}
    void SetUp() override {
        CommandWorld::SetUp();
        oldList = SetListSelectionService(&list);
        for (int32_t s = 0; s < 12; ++s) {
            SetFacilityDesign(-1, House(Slot(s)));
            House(Slot(s)).Set(HouseField::buildState, 0);
            House(Slot(s)).Set(HouseField::upgradeTurns, 0);
        }
        ClearFacilityWorkFlags();
    }
    void TearDown() override {
        SetListSelectionService(oldList);
        ClearFacilityWorkFlags();
        CommandWorld::TearDown();
    }
    int32_t Slot(int32_t s) const { return city * 12 + s; }
    CDistrict& Home() { return District(City(city).Get(CityField::district)); }
    // A facility of kind 1 at level 1 (design 5; its next level is design 6), in operation.
    int32_t Operating(int32_t s) {
        SetFacilityDesign(5, House(Slot(s)));
        House(Slot(s)).Set(HouseField::buildState, 1);
        return Slot(s);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& e : messages.entries) out.push_back(e.text);
        return out;
    }

    CScriptedListSelectionService list;
    IListSelectionService* oldList = nullptr;
};

TEST_F(UpgradeChoice, CandidatesFollowTheFunds) {
    const int32_t a = Operating(0), b = Operating(3);
    Operating(5);
    House(Slot(5)).Set(HouseField::upgradeTurns, 2);  // an upgrade running
    SetFacilityDesign(5, House(Slot(7)));                // not in operation yet
    const int32_t cost = House(a).GetUpgradeCost();
    ASSERT_GT(cost, 0);
    struct Case {
        int32_t gold;
        std::vector<int32_t> slots;
    };
    const Case cases[] = {{cost, {a, b}}, {cost - 1, {}}, {5000000, {a, b}}};
    for (const Case& c : cases) {
        Home().Set(DistrictField::gold, c.gold);
        int32_t funds = -1;
        EXPECT_EQ(ListFacilityUpgradeCandidates(*db, city, &funds), c.slots) << c.gold;
        EXPECT_EQ(funds, c.gold);
    }
    int32_t funds = -1;
    EXPECT_TRUE(ListFacilityUpgradeCandidates(*db, 40, &funds).empty());
    EXPECT_EQ(funds, 0);
}

TEST_F(UpgradeChoice, ANoAsksAgainAndAYesStartsTheUpgrades) {
    const int32_t a = Operating(0), b = Operating(3);
    const int32_t cost = House(a).GetUpgradeCost();
    Home().Set(DistrictField::gold, 3 * cost);
    list.script.push_back({false, {0}});
    list.script.push_back({false, {1}});  // adds b to a
    messages.answers = {0, 1};
    RunFacilityUpgradeSelection(*db, -1, city);
    ASSERT_EQ(list.seen.size(), 2u);
    EXPECT_EQ(list.seen[0].code, 54);
    EXPECT_EQ(list.seen[0].priority, 0x58000);
    EXPECT_EQ(list.seen[0].selectionMode, kSeveralChoices);
    EXPECT_EQ(list.seen[0].selectionLimit, 2);  // up to every candidate
    EXPECT_EQ(list.seen[0].budget, 3 * cost);   // the district's funds
    EXPECT_EQ(list.seen[0].topScreenCode, 151);
    EXPECT_EQ(list.seen[1].topScreenCode, 151);
    EXPECT_EQ(GetListContextHolder().CodeCount(), 0) << "the screen code goes when the choice ends";
    EXPECT_EQ(Texts(), (std::vector<std::string>{"10482 1 " + std::to_string(2 * cost),
                                                 "10482 2 " + std::to_string(cost)}));
    EXPECT_GT(House(a).Get(HouseField::upgradeTurns), 0);
    EXPECT_GT(House(b).Get(HouseField::upgradeTurns), 0);
    EXPECT_EQ(Home().Get(DistrictField::gold), cost);
    EXPECT_EQ(sound.SoundsPlayed(), (std::vector<int>{31}));
}

TEST_F(UpgradeChoice, PreselectedCancelledAndUnaffordable) {
    const int32_t a = Operating(0), b = Operating(3);
    const int32_t cost = House(a).GetUpgradeCost();
    Home().Set(DistrictField::gold, cost);
    // Cancelled: nothing changes, nothing asked.
    list.script.push_back({true, {}});
    RunFacilityUpgradeSelection(*db, b, city);
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_EQ(House(b).Get(HouseField::upgradeTurns), 0);
    // The preselected one comes selected; both chosen cost more than the funds:
    // the question shows the shortfall and only the first affordable one starts.
    list.script.push_back({false, {0}});
    messages.answers = {1};
    RunFacilityUpgradeSelection(*db, b, city);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"10482 2 " + std::to_string(-cost)}));
    EXPECT_GT(House(a).Get(HouseField::upgradeTurns), 0);
    EXPECT_EQ(House(b).Get(HouseField::upgradeTurns), 0);
    EXPECT_EQ(Home().Get(DistrictField::gold), 0);
    // Nothing to offer: no list at all.
    list.seen.clear();
    RunFacilityUpgradeSelection(*db, -1, city);
    EXPECT_TRUE(list.seen.empty());
}

TEST_F(UpgradeChoice, TheListIsSortedByClassThenLevelThenSlot) {
    // Slot 0: kind 1 level 2; slot 3: kind 1 level 1; slot 5: kind 0 level 1.
    const int32_t a = Operating(0), b = Operating(3), c = Operating(5);
    SetFacilityDesign(6, House(a));
    SetFacilityDesign(0, House(c));
    Home().Set(DistrictField::gold, 5000000);
    ASSERT_EQ(ListFacilityUpgradeCandidates(*db, city, nullptr).size(), 3u);
    // The first row of the list is the kind-0 facility, the second the level-1 one.
    list.script.push_back({false, {0, 1}});
    messages.answers = {1};
    RunFacilityUpgradeSelection(*db, -1, city);
    EXPECT_GT(House(c).Get(HouseField::upgradeTurns), 0);
    EXPECT_GT(House(b).Get(HouseField::upgradeTurns), 0);
    EXPECT_EQ(House(a).Get(HouseField::upgradeTurns), 0);
}

TEST_F(UpgradeChoice, EllipsisCuts) {
    struct Case {
        const char* text;
        int32_t limit;
        std::string out;
    };
    const std::string dots = "\x81\x63";
    const Case cases[] = {
        {"abcdef", 6, "abcdef"},           // exactly the limit: uncut
        {"abcdefg", 6, "abcd" + dots},     //
        {"abc", 2, dots},                  // the ellipsis alone
        {"ab", 2, "ab"},                   //
        {"ab\x82\xa0xyz", 5, "ab" + dots}, // never half a double-byte character
        {"a\x82\xa0xyz", 5, "a\x82\xa0" + dots},
        {"", 10, ""},
        {"abc", 1, ""},
        {"abc", 129, ""},
        {nullptr, 10, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(CutTextWithEllipsis(c.text, c.limit)), c.out) << c.limit;
    const std::string longText(300, 'x');
    EXPECT_EQ(std::string(CutTextWithEllipsis(longText.c_str(), 128)), std::string(126, 'x') + dots);
}

TEST_F(UpgradeChoice, OnlineDateText) {
    std::vector<uint8_t> record(32, 0);
    const char date[] = "2006-11-30 12:00";
    std::memcpy(record.data() + 5, date, sizeof date);
    EXPECT_STREQ(FormatOnlineRecordDate(record), "20/6-11-30 ");
    // Short records: what is there, or nothing.
    EXPECT_STREQ(FormatOnlineRecordDate(std::span<const uint8_t>(record.data(), 9)), "20/6");
    EXPECT_STREQ(FormatOnlineRecordDate(std::span<const uint8_t>(record.data(), 5)), "");
    EXPECT_STREQ(FormatOnlineRecordDate(std::span<const uint8_t>(record.data(), 7)), "20");
}

TEST_F(UpgradeChoice, WorkFlagsTakenAtTheMonthStart) {
    const int32_t a = Operating(0);
    SetFacilityDesign(5, House(Slot(1)));  // under construction
    Operating(2);
    House(Slot(2)).Set(HouseField::upgradeTurns, 3);
    SnapshotFacilityWork(*db);
    EXPECT_FALSE(GetFacilityWorkFlag(a));
    EXPECT_TRUE(GetFacilityWorkFlag(Slot(1)));
    EXPECT_TRUE(GetFacilityWorkFlag(Slot(2)));
    EXPECT_FALSE(GetFacilityWorkFlag(Slot(3)));  // empty
    EXPECT_TRUE(CityHasFacilityWork(city));
    EXPECT_FALSE(GetFacilityWorkFlag(-1));
    EXPECT_FALSE(GetFacilityWorkFlag(480));
    ClearFacilityWorkFlags();
    EXPECT_FALSE(CityHasFacilityWork(city));
    SetFacilityWorkFlag(a, true);
    EXPECT_TRUE(CityHasFacilityWork(city));
    EXPECT_FALSE(CityHasFacilityWork(40));
}

TEST_F(UpgradeChoice, CityIconKindIsTheMapGrade) {
    EXPECT_EQ(GetCityIconKind(*db, 40), 0);
    EXPECT_EQ(GetCityIconKind(*db, -1), 0);
    for (int32_t c = 0; c < 6; ++c) {
        EXPECT_EQ(GetCityIconKind(*db, c), GetCityMapGrade(*db, c));
        EXPECT_GE(GetCityIconKind(*db, c), 1);
    }
}

}  // namespace
