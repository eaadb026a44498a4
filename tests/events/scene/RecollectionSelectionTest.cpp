// Which recollection entries the ending picks, and in what order; the year an entry's
// text names.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "events/scene/RecollectionSelection.h"
#include "rules/core/GameRules.h"
#include "rules/officers/Recollection.h"
#include "strategy/StrategyRules.h"
#include "tools/world/RecollectionFixture.h"
#include "tools/world/World.h"
#include "tools/world/WorldTables.h"

namespace {

class RecollectionPick : public ::testing::Test {
protected:
    void SetUp() override {
        InstallGameRules();
        InstallStrategyRules();
        db = std::make_unique<CGameData>();
        CWorldBuilder(WorldOptions{}).Build(*db);
        CKaisouDataElement& list = db->GetKaisouDataElement();
        std::memset(list.Block().data(), 0, list.Block().size());
        for (uint32_t i = 0; i < 120; ++i) {
            CKaisouData& e = *list.GetKaisouData(i);
            e.Set(RecollectionField::slot, static_cast<int32_t>(i));
            e.Set(KaisouDataField::kaisouKind, -1);
        }
        CKaisouDataKindElement& kinds = db->GetKaisouDataKindElement();
        std::memset(kinds.Block().data(), 0, kinds.Block().size());
        // Kind k has code k and importance 10 unless a test says otherwise.
        for (int k = 1; k < 30; ++k) Kind(k, k, 10);
    }
    CKaisouDataKind& Kind(int k, int code, int importance, bool flagOnly = false) {
        CKaisouDataKind& kind = *db->GetKaisouDataKindElement().GetKaisouDataKind(static_cast<uint32_t>(k));
        kind.SetText(KaisouDataKindField::name, "K");
        kind.Set(RecollectionKindField::code, code);
        kind.Set(RecollectionKindField::importance, importance);
        kind.Set(RecollectionKindField::flagOnly, flagOnly);
        kind.Set(RecollectionKindField::picture, -1);
        return kind;
    }
    CKaisouData& Put(int slot, int kind, int month, int force, bool flag = false, int officer = -1) {
        CKaisouData& e = *db->GetKaisouDataElement().GetKaisouData(static_cast<uint32_t>(slot));
        e.Set(KaisouDataField::kaisouKind, kind);
        e.Set(RecollectionField::month, month);
        e.Set(RecollectionField::force, force);
        e.Set(RecollectionField::flag, flag);
        e.Set(RecollectionField::officer, officer);
        return e;
    }
    CCity& City(int id) { return *db->GetCityElement().GetCity(static_cast<uint32_t>(id)); }
    // Gives every city of a region to a force (through the district of a city it holds).
    void GiveRegion(int force, int region) {
        int32_t district = -1;
        for (int c = 0; c < 40 && district < 0; ++c)
            if (City(c).GetForceId() == force) district = City(c).Get(CityField::district);
        ASSERT_GE(district, 0);
        for (int c = 0; c < 40; ++c)
            if (City(c).Get(CityField::region) == region) City(c).Set(CityField::district, district);
    }
    int AnOfficerOf(int force) {
        for (int p = 0; p < 1500; ++p) {
            CPerson* person = db->GetPersonElement().GetPerson(static_cast<uint32_t>(p));
            if (person && person->IsValid() && person->GetForceId() == force) return p;
        }
        return -1;
    }
    std::unique_ptr<CGameData> db;
};

TEST_F(RecollectionPick, ARegionEntryNeedsEveryCityOfTheRegion) {
    GiveRegion(2, 0);
    Put(0, 1, 10, 2);   // code 1: region 0
    Put(1, 4, 10, 2);   // code 4: region 4, not held
    Put(2, 1, 10, 39);  // a force that does not exist
    EXPECT_TRUE(IsRecollectionEligible(*db, 0));
    EXPECT_FALSE(IsRecollectionEligible(*db, 1));
    EXPECT_FALSE(IsRecollectionEligible(*db, 2));
    int lost = -1;
    for (int c = 0; c < 40 && lost < 0; ++c)
        if (City(c).Get(CityField::region) == 0) lost = c;
    City(lost).Set(CityField::district, -1);  // the force loses one city of the region
    EXPECT_FALSE(IsRecollectionEligible(*db, 0));
    EXPECT_FALSE(IsRecollectionEligible(*db, 3));    // an empty record
    EXPECT_FALSE(IsRecollectionEligible(*db, 120));  // out of range
    EXPECT_FALSE(IsRecollectionEligible(*db, -1));
}

TEST_F(RecollectionPick, ServiceKindsNeedTheOfficerInTheForce) {
    const int officer = AnOfficerOf(1);
    ASSERT_GE(officer, 0);
    Put(0, 8, 5, 1, false, officer);
    Put(1, 9, 5, 2, false, officer);   // he serves another force
    Put(2, 8, 5, 1, false, -1);        // no officer
    Put(3, 30, 5, 1);                  // kind 30 has no record: no kind
    Put(4, 11, 5, 39);                 // any other code: eligible
    EXPECT_TRUE(IsRecollectionEligible(*db, 0));
    EXPECT_FALSE(IsRecollectionEligible(*db, 1));
    EXPECT_FALSE(IsRecollectionEligible(*db, 2));
    EXPECT_FALSE(IsRecollectionEligible(*db, 3));
    EXPECT_TRUE(IsRecollectionEligible(*db, 4));
    EXPECT_EQ(RecollectionScore(*db, 3), -1);
}

TEST_F(RecollectionPick, FlagOnlyKindsNeedTheFlagAndAnEntryOfKindZero) {
    Kind(15, 15, 10, true);
    Put(0, 15, 5, 1, true);
    Put(1, 15, 5, 1, false);
    EXPECT_FALSE(IsRecollectionEligible(*db, 0));  // no entry of kind 0 yet
    Kind(0, 40, 10);
    Put(2, 0, 0, 1);
    EXPECT_TRUE(IsRecollectionEligible(*db, 0));
    EXPECT_FALSE(IsRecollectionEligible(*db, 1));
}

TEST_F(RecollectionPick, KindTwentyFourAndLaterEntriesSupersede) {
    Put(0, 11, 7, 1);                  // same month and force as the kind-24 entry, lower id
    Put(1, 10, 7, 1, false, 233);      // code 10 with officer 233: covered whatever its id
    Put(5, 24, 7, 1);                  // the kind-24 entry
    Put(6, 11, 7, 1);                  // higher id than the kind-24 entry: not covered by it
    Put(7, 11, 8, 1);                  // another month
    EXPECT_TRUE(IsRecollectionSuperseded(*db, 0));
    EXPECT_TRUE(IsRecollectionSuperseded(*db, 1));
    EXPECT_FALSE(IsRecollectionSuperseded(*db, 5));
    EXPECT_FALSE(IsRecollectionSuperseded(*db, 6));
    EXPECT_FALSE(IsRecollectionSuperseded(*db, 7));
    // Only the first kind-24 entry counts.
    Put(9, 24, 8, 1);
    Put(8, 24, 3, 2);
    Put(2, 11, 8, 1);
    EXPECT_FALSE(IsRecollectionSuperseded(*db, 2));
}

TEST_F(RecollectionPick, KindSeventeenCoversServiceAndKindTwentyFiveCoversAll) {
    Put(0, 8, 4, 1);
    Put(1, 17, 4, 1);   // higher id, same month and force: covers a service entry
    Put(2, 9, 4, 1);    // higher id than the kind-17 entry: not covered
    Put(3, 11, 6, 2);
    Put(4, 25, 6, 2);   // covers lower ids of its month and force
    Put(5, 11, 6, 2);
    EXPECT_TRUE(IsRecollectionSuperseded(*db, 0));
    EXPECT_FALSE(IsRecollectionSuperseded(*db, 2));
    EXPECT_TRUE(IsRecollectionSuperseded(*db, 3));
    EXPECT_FALSE(IsRecollectionSuperseded(*db, 5));
    EXPECT_FALSE(IsRecollectionSuperseded(*db, 1));  // a kind-17 entry is no service entry
}

TEST_F(RecollectionPick, ScoresAddTheFlagAndTheLandmarks) {
    Kind(11, 11, 50);
    Put(0, 11, 3, 1, false);
    Put(1, 11, 3, 1, true);
    EXPECT_EQ(RecollectionScore(*db, 0), 50);
    EXPECT_EQ(RecollectionScore(*db, 1), 150);
    // Code 8: the earliest flagged entry earns 200.
    Put(2, 8, 9, 1, true);
    Put(3, 8, 4, 1, true);
    Put(4, 8, 2, 1, false);  // earlier, but not flagged
    EXPECT_EQ(RecollectionScore(*db, 3), 10 + 100 + 200);
    EXPECT_EQ(RecollectionScore(*db, 2), 10 + 100);
    EXPECT_EQ(RecollectionScore(*db, 4), 10);
    // Codes 13 and 14: the latest flagged entry.
    Put(5, 13, 20, 1, true);
    Put(6, 14, 30, 1, true);
    EXPECT_EQ(RecollectionScore(*db, 6), 310);
    EXPECT_EQ(RecollectionScore(*db, 5), 110);
    // Code 10: the earliest flagged.
    Put(7, 10, 1, 1, true);
    EXPECT_EQ(RecollectionScore(*db, 7), 310);
}

TEST_F(RecollectionPick, TheLatestConquestScoresUnlessItsMarksMatchTheHoldings) {
    Put(0, 1, 5, 1, true);   // the earliest flagged conquest
    Put(1, 2, 9, 1, false);  // the latest conquest, marks all clear
    EXPECT_EQ(RecollectionScore(*db, 0), 10 + 100 + 200);
    EXPECT_EQ(RecollectionScore(*db, 1), 10 + 200);
    // Marked exactly as force 1 holds now: no bonus.
    CKaisouData& e = *db->GetKaisouDataElement().GetKaisouData(1);
    for (int c = 0; c < 40; ++c) e.Set(RecollectionField::cityWords, City(c).GetForceId() == 1 ? 1 : 0, c);
    EXPECT_EQ(RecollectionScore(*db, 1), 10);
}

TEST_F(RecollectionPick, EightBestInDateOrderWithKindTwelveOneMonthLater) {
    // Ten candidates; the two weakest are left out.
    const struct {
        int slot, kind, month, importance;
    } entries[] = {
        {0, 11, 40, 90}, {1, 12, 30, 80}, {2, 11, 30, 70}, {3, 16, 10, 60}, {4, 18, 50, 50},
        {5, 19, 20, 40}, {6, 20, 35, 30}, {7, 21, 5, 20},  {8, 22, 1, 5},   {9, 23, 2, 1},
    };
    for (const auto& x : entries) {
        Kind(x.kind, x.kind, x.importance);
        Put(x.slot, x.kind, x.month, 1);
    }
    const auto picked = SelectRecollection(*db);
    // Months: 7@5, 3@10, 5@20, 2@30, 1@30+1, 6@35, 0@40, 4@50.
    const std::array<int32_t, 8> want = {7, 3, 5, 2, 1, 6, 0, 4};
    EXPECT_EQ(picked, want);
}

TEST_F(RecollectionPick, FewerCandidatesLeaveTheRestEmpty) {
    Kind(11, 11, -5);  // a negative score is never picked
    Put(0, 11, 1, 1);
    Put(1, 16, 3, 1);
    Put(2, 24, 3, 1);  // covers entry 1
    const auto picked = SelectRecollection(*db);
    EXPECT_EQ(picked[0], 2);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(picked[static_cast<std::size_t>(i)], -1);
}

TEST_F(RecollectionPick, YearsUseFloorDivisionAndNameYearsBeforeZero) {
    uint8_t* header = db->ScenarioHeader().data();
    WriteField(header, ScenarioHeaderField::startYear, 2);
    WriteField(header, ScenarioHeaderField::startMonthOffset, 3);
    EXPECT_EQ(RecollectionYear(*db, 0), 2);
    EXPECT_EQ(RecollectionYear(*db, 8), 2);
    EXPECT_EQ(RecollectionYear(*db, 9), 3);
    EXPECT_EQ(RecollectionYear(*db, -3), 2);
    EXPECT_EQ(RecollectionYear(*db, -4), 1);   // the month before the year's start
    EXPECT_EQ(RecollectionYear(*db, -27), 0);
    EXPECT_EQ(RecollectionYear(*db, -28), -1);
    EXPECT_EQ(RecollectionYearText(215), "215");
    EXPECT_EQ(RecollectionYearText(0), "0");
    EXPECT_EQ(RecollectionYearText(-1), "\x8b\x49\x8c\xb3\x91\x4f" "1");  // 紀元前1
}

// The world's own kinds 1-25 and its ten-entry fixture.
class RecollectionFixturePick : public ::testing::Test {
protected:
    void SetUp() override {
        InstallGameRules();
        InstallStrategyRules();
        db = std::make_unique<CGameData>();
        CWorldBuilder(WorldOptions{}).Build(*db);
        force = db->GetCityElement().GetCity(0)->GetForceId();
        ASSERT_GE(force, 0);
        MakeRecollectionFixture(*db, force);
    }
    int32_t Region(int city) { return db->GetCityElement().GetCity(static_cast<uint32_t>(city))->Get(CityField::region); }
    bool Holds(int region) {
        for (int c = 0; c < 40; ++c)
            if (Region(c) == region && db->GetCityElement().GetCity(static_cast<uint32_t>(c))->GetForceId() != force) return false;
        return true;
    }
    std::unique_ptr<CGameData> db;
    int32_t force = -1;
};

TEST_F(RecollectionFixturePick, TheWorldWritesKindsOneToTwentyFiveWithTheirCodes) {
    for (int32_t k = 1; k <= kRecollectionKindsWritten; ++k) {
        const CKaisouDataKind* kind = db->GetKaisouDataKindElement().GetKaisouDataKind(static_cast<uint32_t>(k));
        ASSERT_TRUE(kind && kind->IsValid()) << "kind " << k;
        EXPECT_EQ(kind->Get(RecollectionKindField::code), k);
        const int32_t picture = kind->Get(RecollectionKindField::picture);
        // A picture is none or one of the kind picture table's illustrations.
        EXPECT_TRUE(IsFieldNone(RecollectionKindField::picture, picture) || (picture >= 60 && picture <= 63) ||
                    (picture >= 171 && picture <= 180))
            << "kind " << k << " picture " << picture;
    }
    // The unification outranks an officer joining.
    EXPECT_GT(db->GetKaisouDataKindElement().GetKaisouDataKind(12)->Get(RecollectionKindField::importance),
              db->GetKaisouDataKindElement().GetKaisouDataKind(8)->Get(RecollectionKindField::importance));
}

TEST_F(RecollectionFixturePick, RegionEntriesWaitForTheRegionAndTheRestComeInDateOrder) {
    ASSERT_FALSE(Holds(0));
    ASSERT_FALSE(Holds(3));
    // Slot 0 (kind 10), 2 (8), 4 (9), 5 (13), 7 (14), 8 (12, counted a month later, so
    // after 9 on the same key, by index) and 9 (25); the regions (1, 3) and twenty cities
    // (6) are not held.
    for (int slot : {1, 3, 6}) EXPECT_FALSE(IsRecollectionEligible(*db, slot)) << slot;
    for (int slot : {0, 2, 4, 5, 7, 8, 9}) EXPECT_TRUE(IsRecollectionEligible(*db, slot)) << slot;
    const std::array<int32_t, 8> want{0, 2, 4, 5, 7, 8, 9, -1};
    EXPECT_EQ(SelectRecollection(*db), want);
    // Scores: the base importance, 100 for the flag, 200 for the earliest flagged kind 10
    // and the latest flagged kind 13 or 14.
    EXPECT_EQ(RecollectionScore(*db, 0), 50 + 100 + 200);
    EXPECT_EQ(RecollectionScore(*db, 2), 20);
    EXPECT_EQ(RecollectionScore(*db, 5), 35);
    EXPECT_EQ(RecollectionScore(*db, 7), 45 + 100 + 200);
    EXPECT_EQ(RecollectionScore(*db, 9), 150 + 100);
}

TEST_F(RecollectionFixturePick, HoldingTheRegionBringsItsEntryInAndTheFirstEntryIsBeforeYearZero) {
    // Every city of region 0 joins the force's district.
    int32_t district = -1;
    for (int c = 0; c < 40 && district < 0; ++c)
        if (db->GetCityElement().GetCity(static_cast<uint32_t>(c))->GetForceId() == force)
            district = db->GetCityElement().GetCity(static_cast<uint32_t>(c))->Get(CityField::district);
    for (int c = 0; c < 40; ++c)
        if (Region(c) == 0) db->GetCityElement().GetCity(static_cast<uint32_t>(c))->Set(CityField::district, district);
    ASSERT_TRUE(Holds(0));
    EXPECT_TRUE(IsRecollectionEligible(*db, 1));
    const std::array<int32_t, 8> want{0, 1, 2, 4, 5, 7, 8, 9};
    EXPECT_EQ(SelectRecollection(*db), want);
    const CKaisouData& first = *db->GetKaisouDataElement().GetKaisouData(0);
    const int32_t year = RecollectionYear(*db, first.Get(RecollectionField::month));
    EXPECT_EQ(year, -1);
    EXPECT_EQ(RecollectionYearText(year), "\x8b\x49\x8c\xb3\x91\x4f" "1");
    EXPECT_GE(RecollectionYear(*db, db->GetKaisouDataElement().GetKaisouData(1)->Get(RecollectionField::month)), 0);
}

}  // namespace
