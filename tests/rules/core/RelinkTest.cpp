// The derived lists on the synthetic world: a round trip of the saved records
// through a save file into a second database, and the rebuild's own edge
// cases (late prisoners, the dead, a captive ruler). The lists kept by the
// rule operations against the rebuild: tests/rules/core/DistrictRelinkTest.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "data/files/SaveDataFile.h"
#include "tests/rules/RelinkedWorld.h"
#include "tools/world/WorldFolders.h"

namespace {

class Relink : public RelinkedWorld {
protected:
    void SetUp() override {
        InstallWorldRules();
        BuildWorld(StandardWorldOptions(), false);
    }
};

TEST_F(Relink, ListsFollowTheRecords) {
    int32_t serving = 0;
    for (uint32_t c = 0; c < 40; ++c) {
        CCity& city = *db->GetCityElement().GetCity(c);
        CDistrict* d = db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(city.Get(CityField::district)));
        if (d) { EXPECT_TRUE(d->HasCity(static_cast<int32_t>(c))); }
        for (int32_t i = 0; i < city.GetOfficerCount(CityOfficerList::Serving); ++i) {
            const CPerson* p = city.GetOfficer(CityOfficerList::Serving, i);
            EXPECT_TRUE(p->IsServing());
            EXPECT_EQ(p->GetCityId(), static_cast<int32_t>(c));
            ++serving;
        }
    }
    EXPECT_GT(serving, 100);
    // Each force lists its districts, the ruler's first.
    for (uint32_t f = 0; f < 12; ++f) {
        const CForce& force = *db->GetForceElement().GetForce(f);
        ASSERT_GE(force.GetDistrictCount(), 1) << f;
        EXPECT_EQ(force.GetDistricts()[0]->Get(DistrictField::force), static_cast<int32_t>(f));
    }
    // Route rows and the whole-map rows are filled; a force's capital is not cut off.
    EXPECT_EQ(db->GetCityElement().GetCity(0)->GetDistance(0), 0);
    EXPECT_GT(db->GetCityElement().GetCity(0)->GetDistance(39), 0);
}

TEST_F(Relink, PrisonersFromThirteenHundredAndTheDeadAreNotListed) {
    const int32_t district = Person(0).Get(PersonField::district);
    ASSERT_GE(district, 0);
    for (int id : {200, 1300}) {
        Person(id).Set(PersonField::status, 4);
        Person(id).Set(PersonField::district, district);
        Person(id).Set(PersonField::location, 5);
        Person(id).SetText(PersonField::familyName, "A");
    }
    Person(201).Set(PersonField::status, 5);
    Person(201).Set(PersonField::location, 5);
    db->RelinkGameData();
    const CDistrict& d = *db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(district));
    EXPECT_TRUE(d.HasCapturedOfficer(200));
    EXPECT_FALSE(d.HasCapturedOfficer(1300));
    const CCity& city = *db->GetCityElement().GetCity(5);
    EXPECT_TRUE(city.ListHasOfficer(CityOfficerList::Prisoners, 200));
    EXPECT_TRUE(city.ListHasOfficer(CityOfficerList::Prisoners, 1300));  // the city list covers every slot
    for (int l = 0; l < kCityOfficerLists; ++l) EXPECT_FALSE(city.ListHasOfficer(static_cast<CityOfficerList>(l), 201));
}

TEST_F(Relink, CutOffCitiesOfAForce) {
    // Give force 0's capital's neighbour ring to force 1, leaving a far city of force 0 behind.
    CCity& far = *db->GetCityElement().GetCity(39);
    far.Set(CityField::district, 0);
    db->RelinkGameData();
    EXPECT_EQ(far.IsCutOff(), 1);
    EXPECT_EQ(db->GetCityElement().GetCity(0)->IsCutOff(), 0);
}

// The saved records alone give the same derived state in another database.
TEST_F(Relink, SavedBlocksRelinkToTheSameState) {
    // Stir the world first: prisoners, moved cities, a foreign city's officer.
    Person(30).Set(PersonField::status, 4);
    db->GetCityElement().GetCity(20)->Set(CityField::district, 3);
    db->GetForeignerDistrictElement().GetForeignerDistrict(1)->Set(ForeignerDistrictField::force, 1);
    db->GetForeignerForceElement().GetForeignerForce(1)->Set(ForceField::ruler, 1411);
    db->GetForeignerCityElement().GetForeignerCity(2)->Set(ForeignerCityField::foreignDistrict, 1);
    db->RelinkGameData();
    const DerivedLists before = CaptureDerivedLists(*db, true);

    // Written to a save file, read into a database of another world (same
    // variable counts), then reset: the same derived state.
    CWorldFolders folders;
    ASSERT_TRUE(folders.Ok());
    {
        CSaveDataFile file;
        ASSERT_TRUE(CreateSaveFile("SaveDat_06.VXR", file));
        const bool blocks = db->SaveGameData(file);
        ASSERT_TRUE(FinishSaveFile(file));
        ASSERT_TRUE(blocks);
    }
    auto other = std::make_unique<CGameData>();
    WorldOptions o = StandardWorldOptions();
    o.seed = 99;
    CWorldBuilder(o).Build(*other);
    {
        CSaveDataFile file;
        ASSERT_TRUE(OpenSaveFile(file, "SaveDat_06.VXR"));
        ASSERT_EQ(other->LoadGameData(file), LoadResult::Ok);
        CloseSaveFile(file);
    }
    other->ResetGameData();
    EXPECT_TRUE(CaptureDerivedLists(*other, true) == before);
    EXPECT_EQ(other->GetForeignerForceElement().GetForeignerForce(1)->GetDistrictCount(), 1);
    // Its own foreign city and city 2.
    EXPECT_EQ(other->GetForeignerDistrictElement().GetForeignerDistrict(1)->GetCityCount(), 2);
}

}  // namespace

#include "rules/core/DatabaseRules.h"

namespace {

TEST(DatabaseRules, InstallFillsEveryRelinkStep) {
    std::array<GameDataHookFn, static_cast<std::size_t>(GameDataHook::Count)> saved{};
    for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i)
        saved[static_cast<std::size_t>(i)] = SetGameDataHook(static_cast<GameDataHook>(i), nullptr);
    CRuleHookScope rules;
    CDistanceServiceScope distances;
    SetDistanceServices({});
    InstallDatabaseRules();
    for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i) {
        const auto h = static_cast<GameDataHook>(i);
        if (h == GameDataHook::ResetEventManager) continue;  // the event system's step
        if (h == GameDataHook::ResetScreenState) continue;   // the screens' step
        EXPECT_NE(GetGameDataHook(h), nullptr) << GameDataHookName(h);
    }
    EXPECT_NE(GetRuleHooks().playerForceId, nullptr);
    EXPECT_NE(GetRuleHooks().addCapturedOfficer, nullptr);
    EXPECT_NE(GetRuleHooks().officerStatValue, nullptr);
    EXPECT_NE(GetDistrictServices().cityGoldBalance, nullptr);
    SetDistrictServices({});
    for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i)
        SetGameDataHook(static_cast<GameDataHook>(i), saved[static_cast<std::size_t>(i)]);
}

}  // namespace

namespace {

TEST_F(Relink, CaptiveRulerJudgesFromTheNearestOwnCity) {
    // Force 0's ruler is held in a city of another force; the force's cities
    // reached from the nearest one of them are not cut off.
    const int32_t ruler = db->GetForceElement().GetForce(0)->Get(ForceField::ruler);
    const int32_t prison = db->GetCityElement().GetCity(5)->GetForceId() != 0 ? 5 : 6;
    ASSERT_NE(db->GetCityElement().GetCity(static_cast<uint32_t>(prison))->GetForceId(), 0);
    Person(ruler).Set(PersonField::status, 4);
    Person(ruler).Set(PersonField::location, prison);
    db->RelinkGameData();
    int32_t own = 0, cut = 0;
    for (uint32_t c = 0; c < 40; ++c) {
        const CCity& city = *db->GetCityElement().GetCity(c);
        if (city.GetForceId() != 0) continue;
        ++own;
        cut += city.IsCutOff();
    }
    EXPECT_GT(own, 0);
    EXPECT_LT(cut, own);  // the reference city itself is never cut off
}

}  // namespace
