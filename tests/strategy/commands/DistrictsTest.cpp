// Districts on the standard world (force 0 holds cities 0, 1, 8 and 9 in
// district 0, led by its ruler from city 0): both checks, the byte compare,
// the candidates and targets, the supply split, a new district made and
// announced, the management apply with its messages, refused decisions and
// the clamping setters.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "rules/forces/DistrictLife.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/Districts.h"
#include "strategy/commands/RecordSetters.h"
#include "tests/strategy/commands/EnvoyWorld.h"

namespace {

// Checks how a force is divided into districts, from the command checks and city lists to the
// written records and the messages. A new district starts from a choice of cities, which decides
// the viceroy and the split of gold and food with the ruler's district; ApplyNewDistrict then
// takes the whole decision or refuses it. Management works on existing districts in the same way,
// with one settings entry for each. The fixture makes force 0 the player's, because announcements
// are expected only for a player, and tests switch that flag where the difference matters.
class Districts : public EnvoyWorld {
protected:
    void SetUp() override {
        EnvoyWorld::SetUp();
        InstallGameRules();
        InstallStrategyRules();
        MakePlayer();
        ruler = Force(0).Get(ForceField::ruler);
        // Tests compare the complete list of texts, so anything said during set-up has to go
        // first.
        messages.entries.clear();
    }
    // Takes either check through a function pointer and gives "ok" or the first five characters of
    // the reason, which are the message id in front of the parameters.
    std::string Reason(int32_t (*check)(CGameData&, int32_t, CommandReason*)) {
        CommandReason reason;
        const int32_t ok = check(*db, 0, &reason);
        return ok ? "ok" : std::string(reason.text.data()).substr(0, 5);
    }
    // Builds a decision that ApplyNewDistrict accepts for suitable cities. The gold and food are
    // split from what the ruler's district holds at the time of the call, so a test has to set
    // those amounts first and call this again after each change.
    NewDistrictDecision NewDistrict(std::vector<int32_t> cities) {
        NewDistrictDecision d;
        d.force = 0;
        for (std::size_t i = 0; i < cities.size(); ++i) d.cities[i] = cities[i];
        d.cityCount = static_cast<int32_t>(cities.size());
        d.viceroy = ChooseNewDistrictViceroy(*db, cities);
        const SupplySplit s = SplitNewDistrictSupplies(*db, 0, cities);
        d.settings.gold = s.districtGold;
        d.settings.food = s.districtFood;
        d.rulerGold = s.rulerGold;
        d.rulerFood = s.rulerFood;
        return d;
    }

    int32_t ruler = -1;
};

TEST_F(Districts, ChecksOfBothCommands) {
    EXPECT_EQ(Reason(&CheckShinsetsuCommand), "ok");
    // Force 0 has only the ruler's district here, which the second command refuses with 11024;
    // with four districts, in the next test, it passes.
    EXPECT_EQ(Reason(&CheckShinsetsuCommand2), "11024");
    EXPECT_EQ(CheckShinsetsuCommand(*db, 40, nullptr), 0);
    EXPECT_EQ(CheckShinsetsuCommand2(*db, -1, nullptr), 0);
    // Candidates without officers: 11004.
    for (int32_t c : {1, 8, 9}) City(c).ClearOfficerLists();
    // City 0 still has its officers, but as the seat of the ruler's district it is no candidate.
    EXPECT_EQ(Reason(&CheckShinsetsuCommand), "11004");
}

TEST_F(Districts, FourDistrictsOrNoFreeSlotRefuseANewOne) {
    // Three new districts and the ruler's own make four, the number at which another is refused.
    for (int32_t c : {1, 8, 9}) ASSERT_GE(CreateDistrict(*db, Free(c)[0], 0, std::vector<int32_t>{c}), 0);
    ASSERT_EQ(Force(0).GetDistrictCount(), 4);
    EXPECT_EQ(Reason(&CheckShinsetsuCommand), "11002");
    EXPECT_EQ(Reason(&CheckShinsetsuCommand2), "ok");
}

TEST_F(Districts, EverySlotTakenRefusesANewDistrict) {
    for (uint32_t i = 0; i < 40; ++i) {
        CDistrict& d = *db->GetDistrictElement().GetDistrict(i);
        // The free slots go to force 39, so force 0 still has a single district and the refusal
        // can only come from the full table.
        if (!d.IsValid()) d.Set(DistrictField::force, 39);
    }
    EXPECT_EQ(Reason(&CheckShinsetsuCommand), "11002");
    // Applying refuses for itself with -1 and does not count on the check having been made.
    EXPECT_EQ(ApplyNewDistrict(*db, NewDistrict({1})), -1);
}

TEST_F(Districts, OnlySeatsLeftGiveNoCandidate) {
    // City 0 is missing because the ruler's district is led from it.
    EXPECT_EQ(ListNewDistrictCities(*db, 0), (std::vector<int32_t>{1, 8, 9}));
    // A computer force offers the cities of all its districts.
    Force(0).Set(ForceField::isPlayer, 0);
    const int32_t other = CreateDistrict(*db, Free(9)[0], 0, std::vector<int32_t>{9});
    ASSERT_GE(other, 0);
    EXPECT_EQ(ListNewDistrictCities(*db, 0), (std::vector<int32_t>{1, 8}));  // 9 is a seat now
    MakePlayer();
    // Cities 1 and 8 now become seats too, so with 0 and 9 all four cities of the force are seats.
    for (int32_t c : {1, 8}) ASSERT_GE(CreateDistrict(*db, Free(c)[0], 0, std::vector<int32_t>{c}), 0);
    EXPECT_TRUE(ListNewDistrictCities(*db, 0).empty());
}

TEST_F(Districts, CompareBytesByTheFirstDifference) {
    const uint8_t a[] = {1, 2, 3}, b[] = {1, 2, 4}, c[] = {1, 0xFF, 0};
    EXPECT_EQ(CompareBytes(a, a, 3), 0);
    EXPECT_EQ(CompareBytes(a, b, 3), -1);
    EXPECT_EQ(CompareBytes(b, a, 3), 1);
    // Read as a signed byte, 0xFF would be -1, less than 2, and the result would turn into 1.
    EXPECT_EQ(CompareBytes(a, c, 3), -1);  // unsigned bytes
    // The arrays differ only in the third byte, which a length of 2 does not reach; a length of 0
    // compares as equal.
    EXPECT_EQ(CompareBytes(a, b, 2), 0);
    EXPECT_EQ(CompareBytes(a, b, 0), 0);
}

// Gold is shared by the number of cities and food by the number of troops. The new district's part
// is rounded down and the ruler's district gets the rest, so nothing is lost.
TEST_F(Districts, SupplySplitTable) {
    struct Case {
        int64_t gold, food, cities, rulerCities, troops, rulerTroops;
        std::array<int32_t, 4> out;  // district gold, ruler gold, district food, ruler food
    };
    // First row: gold 1000 * 1 / (1 + 3) = 250, leaving 750, and food 900 * 100 / (100 + 200) =
    // 300, leaving 600. Last row: 7 * 1 / 3 is cut to 2 and the ruler's district keeps 5. Where
    // both counts are 0 there is nothing to divide by, and the whole amount stays with the ruler's
    // district.
    const Case cases[] = {
        {1000, 900, 1, 3, 100, 200, {250, 750, 300, 600}},
        {1000, 900, 1, 0, 0, 0, {1000, 0, 0, 900}},  // no troops at all: no food
        {1000, 900, 0, 0, 0, 0, {0, 1000, 0, 900}},
        // 64-bit products: 10,000,000 x 999,999 overflows 32 bits.
        {10000000, 10000000, 3, 1, 999999, 999999, {7500000, 2500000, 5000000, 5000000}},
        {7, 7, 1, 2, 1, 2, {2, 5, 2, 5}},
    };
    for (const Case& c : cases) {
        const SupplySplit s = SplitSupplies(c.gold, c.food, c.cities, c.rulerCities, c.troops, c.rulerTroops);
        EXPECT_EQ((std::array<int32_t, 4>{s.districtGold, s.rulerGold, s.districtFood, s.rulerFood}), c.out)
            << c.gold << " " << c.cities << " " << c.troops;
    }
}

TEST_F(Districts, TargetsAroundTheChosenCities) {
    const std::vector<int32_t> nine{9};
    const std::vector<int32_t> attack = ListDistrictAttackTargets(*db, 0, nine);
    // The loop would pass on an empty list, and front() below needs an entry.
    ASSERT_FALSE(attack.empty());
    for (const int32_t t : attack) {
        EXPECT_NE(City(t).GetForceId(), 0);
        EXPECT_TRUE(std::is_sorted(attack.begin(), attack.end()));
    }
    // A treaty with a neighbour's force takes its cities off the list.
    const int32_t other = City(attack.front()).GetForceId();
    ASSERT_GE(other, 0);
    // The months are set only in force 0's record, indexed by the other force, and that is enough
    // to drop its cities.
    Force(0).Set(ForceField::ceasefireMonths, 6, other);
    for (const int32_t t : ListDistrictAttackTargets(*db, 0, nine)) EXPECT_NE(City(t).GetForceId(), other);
    const std::vector<int32_t> transport = ListDistrictTransportTargets(*db, 0, nine);
    // Transport goes to the force's own cities outside the chosen ones, so 9 itself is missing.
    EXPECT_EQ(transport, (std::vector<int32_t>{0, 1, 8}));
    EXPECT_TRUE(ListDistrictTransportTargets(*db, 0, std::vector<int32_t>{}).empty());
}

TEST_F(Districts, NewDistrictIsCreatedWithItsSettingsAndAnnounced) {
    // Set before the decision is built, because the split reads the ruler's district; the round
    // totals let the sums be checked below.
    District(0).Set(DistrictField::gold, 1000);
    District(0).Set(DistrictField::food, 800);
    NewDistrictDecision d = NewDistrict({8, 9});
    ASSERT_GE(d.viceroy, 0);
    d.settings.conquestPolicy = 3;
    d.settings.transportPolicy = 1;
    // City 0 is a real target and must not be taken for none.
    d.settings.transportTarget = 0;
    // Only permission 4 is switched off; permission 5 is checked as still on, which shows that
    // each entry lands at its own index.
    d.settings.permissions[4] = 0;
    const int32_t id = ApplyNewDistrict(*db, d);
    ASSERT_GE(id, 0);
    EXPECT_EQ(City(8).Get(CityField::district), id);
    EXPECT_EQ(City(9).Get(CityField::district), id);
    EXPECT_EQ(District(id).Get(DistrictField::viceroy), d.viceroy);
    EXPECT_EQ(District(id).Get(DistrictField::gold), d.settings.gold);
    EXPECT_EQ(District(id).Get(DistrictField::food), d.settings.food);
    EXPECT_EQ(District(0).Get(DistrictField::gold), d.rulerGold);
    // The two shares must add up to the gold the ruler's district held before.
    EXPECT_EQ(District(0).Get(DistrictField::gold) + District(id).Get(DistrictField::gold), 1000);
    EXPECT_EQ(District(0).Get(DistrictField::food) + District(id).Get(DistrictField::food), 800);
    EXPECT_EQ(District(id).Get(DistrictField::conquestPolicy), 3);
    EXPECT_EQ(District(id).Get(DistrictField::transportTarget), 0);
    EXPECT_EQ(District(id).Get(DistrictField::orders, 4), 0);
    EXPECT_EQ(District(id).Get(DistrictField::orders, 5), 1);
    // Exactly one message, with the new viceroy as the first person and the ruler as the second.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"11019 P0=" + std::to_string(d.viceroy) + " P1=" +
                                                 std::to_string(ruler) + " n0=0"}));
    // A computer force hears nothing.
    messages.entries.clear();
    Force(0).Set(ForceField::isPlayer, 0);
    // The decision is built afresh because the ruler's district has less gold and food by now;
    // city 1 still belongs to it.
    ASSERT_GE(ApplyNewDistrict(*db, NewDistrict({1})), 0);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(Districts, BadNewDistrictDecisionsChangeNothing) {
    District(0).Set(DistrictField::gold, 1000);
    // The template is valid, and each case spoils one thing in a copy of it, so a refusal can be
    // traced to that change.
    const NewDistrictDecision good = NewDistrict({8});
    struct Case {
        const char* name;
        void (*spoil)(NewDistrictDecision&);
    };
    // The gold case adds 1 to one side, so the shares come to 1001 and not 1000. The food case
    // also moves 1 to the new district, which keeps the sum right and leaves the negative share as
    // the only reason to refuse.
    const Case cases[] = {
        {"seat city", [](NewDistrictDecision& d) { d.cities[0] = 0; }},
        {"foreign city", [](NewDistrictDecision& d) { d.cities[0] = 20; }},
        {"city twice", [](NewDistrictDecision& d) { d.cities[1] = d.cities[0]; d.cityCount = 2; }},
        {"no city", [](NewDistrictDecision& d) { d.cityCount = 0; }},
        {"count beyond the list", [](NewDistrictDecision& d) { d.cityCount = 41; }},
        {"viceroy governs none", [](NewDistrictDecision& d) { d.viceroy = 1499; }},
        {"gold from nothing", [](NewDistrictDecision& d) { d.settings.gold += 1; }},
        {"negative ruler food", [](NewDistrictDecision& d) { d.rulerFood = -1; d.settings.food += 1; }},
        {"no force", [](NewDistrictDecision& d) { d.force = 40; }},
    };
    for (const Case& c : cases) {
        NewDistrictDecision bad = good;
        c.spoil(bad);
        EXPECT_EQ(ApplyNewDistrict(*db, bad), -1) << c.name;
        // A refusal must come before anything is written: no district left behind, no gold moved
        // and city 8 still in district 0.
        EXPECT_EQ(Force(0).GetDistrictCount(), 1) << c.name;
        EXPECT_EQ(District(0).Get(DistrictField::gold), 1000) << c.name;
        EXPECT_EQ(City(8).Get(CityField::district), 0) << c.name;
    }
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(Districts, ManagementWritesSettingsAndNamesChangedDistricts) {
    const int32_t b = CreateDistrict(*db, Free(8)[0], 0, std::vector<int32_t>{8});
    const int32_t c = CreateDistrict(*db, Free(9)[0], 0, std::vector<int32_t>{9});
    ASSERT_GE(b, 0);
    ASSERT_GE(c, 0);
    // 600 + 100 + 300 = 1000 is the total that every accepted decision below has to keep.
    District(0).Set(DistrictField::gold, 600);
    District(b).Set(DistrictField::gold, 100);
    District(c).Set(DistrictField::gold, 300);
    messages.entries.clear();
    DistrictManagementDecision d;
    d.force = 0;
    d.count = 2;
    // The list has four places; those beyond count are filled with -1.
    d.districts = {b, c, -1, -1};
    // Starting from the settings as they stand makes an untouched district compare as unchanged,
    // so it is not named in a message.
    d.settings[0] = ReadDistrictSettings(*db, b);
    d.settings[1] = ReadDistrictSettings(*db, c);
    d.rulerGold = 600;
    d.rulerFood = District(0).Get(DistrictField::food);
    // Only a permission of b changes: only b is named.
    d.settings[0].permissions[2] = 0;
    ASSERT_TRUE(ApplyDistrictManagement(*db, d));
    EXPECT_EQ(District(b).Get(DistrictField::orders, 2), 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"11029 P0=" + std::to_string(District(b).Get(DistrictField::viceroy)) +
                                                 " n0=0"}));
    // Gold moves between the ruler's district and c: c is named.
    messages.entries.clear();
    // c gains 200 and the ruler's district gives 200, so the total stays 1000. The permission of b
    // is already stored from the first call, so b no longer counts as changed.
    d.settings[1].gold = 500;
    d.rulerGold = 400;
    ASSERT_TRUE(ApplyDistrictManagement(*db, d));
    EXPECT_EQ(District(c).Get(DistrictField::gold), 500);
    EXPECT_EQ(District(0).Get(DistrictField::gold), 400);
    EXPECT_EQ(Texts().size(), 1u);
    // Refused: gold from nothing, the ruler's own district, a district twice, another force's.
    messages.entries.clear();
    // Each refused decision starts again from the accepted d, so the faults do not pile up.
    DistrictManagementDecision more = d;
    // One more gold in c without less elsewhere makes 1001.
    more.settings[1].gold = 501;
    EXPECT_FALSE(ApplyDistrictManagement(*db, more));
    more = d;
    more.districts[1] = 0;
    EXPECT_FALSE(ApplyDistrictManagement(*db, more));
    more = d;
    more.districts[1] = b;
    EXPECT_FALSE(ApplyDistrictManagement(*db, more));
    more = d;
    // District 1 is used only if it is valid and belongs to another force; otherwise 39 is tried.
    more.districts[1] = District(1).IsValid() && District(1).GetForceId() != 0 ? 1 : 39;
    EXPECT_FALSE(ApplyDistrictManagement(*db, more));
    more = d;
    // Five is one more than the list can hold.
    more.count = 5;
    EXPECT_FALSE(ApplyDistrictManagement(*db, more));
    // Still the 500 of the last accepted decision.
    EXPECT_EQ(District(c).Get(DistrictField::gold), 500);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(Districts, ClampingSetters) {
    struct Case {
        int32_t value, city, viceroy, target;
    };
    // Columns are the value written, then what the city's district, the viceroy and the transport
    // target hold. -1 is stored as none with all bits set (127 or 4095), other negatives become 0,
    // and too large a value stops at the last id: 500 is a valid viceroy but becomes 39 in the two
    // other fields.
    const Case cases[] = {{-1, 127, 4095, 127}, {-7, 0, 0, 0}, {0, 0, 0, 0}, {38, 38, 38, 38},
                          {39, 39, 39, 39},     {500, 39, 500, 39}, {1499, 39, 1499, 39}, {2000, 39, 1499, 39}};
    for (const Case& c : cases) {
        City(20).Set(CityField::district, c.value);
        District(0).Set(DistrictField::viceroy, c.value);
        District(0).Set(DistrictField::transportTarget, c.value);
        // The city's district reads back signed: its none value is -1.
        EXPECT_EQ(City(20).Get(CityField::district), c.city == 127 ? -1 : c.city) << c.value;
        // The raw byte shows the stored 127 that the getter turns into -1; the mask leaves out the
        // top bit, which is not part of this value.
        EXPECT_EQ(City(20).Record()[120] & 0x7F, c.city) << c.value;
        EXPECT_EQ(District(0).Get(DistrictField::viceroy), c.viceroy) << c.value;
        EXPECT_EQ(District(0).Get(DistrictField::transportTarget), c.target) << c.value;
    }
    struct Food {
        int32_t food;
        int64_t amount;
        int32_t after;
    };
    // The result is held between 0 and 10000000, and a negative amount adds: 100 + 9999950 =
    // 10000050 is cut to 10000000. The last row needs 64-bit arithmetic, and half of INT64_MIN is
    // used because subtracting INT64_MIN itself from 5 would overflow.
    const Food foods[] = {{100, 30, 70}, {100, 100, 0}, {100, 101, 0}, {100, -9999950, 10000000}, {5, INT64_MIN / 2, 10000000}};
    for (const Food& f : foods) {
        District(0).Set(DistrictField::food, f.food);
        SubtractDistrictFood(*db, 0, f.amount);
        EXPECT_EQ(District(0).Get(DistrictField::food), f.after) << f.amount;
    }
    SubtractDistrictFood(*db, 40, 5);  // no such district: nothing
}

}  // namespace
