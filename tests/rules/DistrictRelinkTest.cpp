// The derived lists kept by the officer moves, the city transfers (with their
// district and force endings) and the status changes, against a full rebuild:
// after a random sequence of these operations on the standard world, the
// relink gives exactly the lists the operations kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <vector>

#include "data/GameData.h"
#include "data/GameDataHooks.h"
#include "data/RuleHooks.h"
#include "frame/Game.h"
#include "rules/CityRosters.h"
#include "rules/CityTransfer.h"
#include "rules/Distances.h"
#include "rules/DistrictLife.h"
#include "rules/EventEffects.h"
#include "rules/ObjectSort.h"
#include "rules/OfficerLists.h"
#include "rules/OfficerMoves.h"
#include "rules/OfficerOrder.h"
#include "rules/OfficerStatus.h"
#include "rules/Relink.h"
#include "rules/SharedQueries.h"
#include "sound/SoundService.h"
#include "tools/world/World.h"
#include "ui/MessageService.h"

namespace {

struct DerivedLists {
    std::vector<std::vector<int32_t>> forceDistricts, districtCities, captured, cityOfficers, foreignCityOfficers;
    std::vector<std::vector<int32_t>> routeRows;
    std::vector<int32_t> cutOff;
    bool operator==(const DerivedLists&) const = default;
};

std::vector<int32_t> Sorted(std::vector<int32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
}

DerivedLists Capture(CGameData& db) {
    DerivedLists s;
    for (uint32_t f = 0; f < 40; ++f) {
        CForce* force = db.GetForceElement().Slot(f);
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < force->GetDistrictCount(); ++i) ids.push_back(force->GetDistricts()[i]->GetId());
        s.forceDistricts.push_back(ids);
    }
    for (uint32_t d = 0; d < 40; ++d) {
        CDistrict* district = db.GetDistrictElement().Slot(d);
        std::vector<int32_t> cities, captured;
        for (int32_t i = 0; i < district->GetCityCount(); ++i) cities.push_back(district->GetCity(i)->GetId());
        for (int32_t i = 0; i < district->GetCapturedCount(); ++i) captured.push_back(district->GetCapturedOfficer(i));
        s.districtCities.push_back(Sorted(cities));
        s.captured.push_back(Sorted(captured));
    }
    for (uint32_t c = 0; c < 40; ++c) {
        CCity* city = db.GetCityElement().Slot(c);
        for (int l = 0; l < kCityOfficerLists; ++l) {
            std::vector<int32_t> ids;
            const auto list = static_cast<CityOfficerList>(l);
            for (int32_t i = 0; i < city->GetOfficerCount(list); ++i) ids.push_back(city->GetOfficer(list, i)->GetId());
            s.cityOfficers.push_back(Sorted(ids));
        }
        s.routeRows.emplace_back(city->RouteDistanceRow().begin(), city->RouteDistanceRow().end());
        s.cutOff.push_back(city->IsCutOff());
    }
    for (uint32_t c = 0; c < 6; ++c) {
        CForeignerCity* fc = db.GetForeignerCityElement().Slot(c);
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < fc->GetOfficerCount(); ++i) ids.push_back(fc->GetOfficer(i)->GetId());
        s.foreignCityOfficers.push_back(Sorted(ids));
    }
    return s;
}

class DistrictRelink : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i)
            saved_[static_cast<std::size_t>(i)] = GetGameDataHook(static_cast<GameDataHook>(i));
        InstallRelinkRules();
        InstallDistanceRules();
        DistanceServices s;
        s.readDistResource = [](std::vector<uint8_t>&) { return false; };
        SetDistanceServices(s);
        RuleHooks& hooks = GetRuleHooks();
        InstallOfficerOrderHooks(hooks);
        InstallForceValueHooks(hooks);
        InstallCityRuleHooks(hooks);
        InstallObjectSortHooks(hooks);
        InstallOfficerMoveHooks(hooks);
        hooks.addCapturedOfficer = [](CDistrict& d, int32_t officer) { d.AddCapturedOfficer(officer); };
        hooks.removeCapturedOfficer = [](CDistrict& d, int32_t officer) { d.RemoveCapturedOfficer(officer); };
        hooks.playerForceId = [](CGameData& db) { return GetPlayerForceId(db); };
        hooks.trackUnitCargo = [](CGameData&, const CActionUnit&, int32_t) {};
        hooks.disbandActionUnit = [](CGameData& db, int32_t unitId, int32_t) {
            CActionUnit* unit = db.GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(unitId));
            for (int i = 0; i < 5; ++i)
                if (CPerson* m = unit->GetMember(i)) m->SetLocation(unit->Get(ActionUnitField::homeCity));
            unit->Release();
        };
        SetMissingRuleHookHandler([](const char* op) { ADD_FAILURE() << "rule operation not installed: " << op; });
        DistrictRuleServices services;
        services.endForceAlliance = [](CGameData&, int32_t, int32_t, int32_t) {};
        services.endForceCeasefire = [](CGameData&, int32_t, int32_t, int32_t) {};
        services.refreshCityTech = [](CGameData&, int32_t, int32_t, int32_t) {};
        services.cancelDistrictTargets = [](CGameData&, std::span<const int32_t>, std::span<const int32_t>, int32_t,
                                            int32_t) {};
        savedServices_ = SetDistrictRuleServices(services);
        previousMessages_ = SetMessageService(&messages_);
        previousSound_ = SetSoundService(&sound_);
        db = std::make_unique<CGameData>();
        CWorldBuilder(StandardWorldOptions()).Build(*db);
        db->ResetGameData();
        GetGame().SetGameState(GameStateCode::Play);
    }
    void TearDown() override {
        for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i)
            SetGameDataHook(static_cast<GameDataHook>(i), saved_[static_cast<std::size_t>(i)]);
        SetDistrictRuleServices(savedServices_);
        SetMessageService(previousMessages_);
        SetSoundService(previousSound_);
        GetGame().SetGameState(GameStateCode::Play);
    }
    CPerson& Person(int id) { return *db->GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }

    CDistanceServiceScope services_;
    CRuleHookScope ruleHooks_;
    CRecordingMessageService messages_;
    CRecordingSoundService sound_;
    IMessageService* previousMessages_ = nullptr;
    ISoundService* previousSound_ = nullptr;
    DistrictRuleServices savedServices_;
    std::array<GameDataHookFn, static_cast<std::size_t>(GameDataHook::Count)> saved_{};
    std::unique_ptr<CGameData> db;
};

int32_t ValidDistrictOf(CGameData& db, std::mt19937& rng) {
    std::vector<int32_t> ids;
    for (uint32_t d = 0; d < 40; ++d)
        if (db.GetDistrictElement().GetDistrict(d)->IsValid()) ids.push_back(static_cast<int32_t>(d));
    return ids.empty() ? -1 : ids[rng() % ids.size()];
}

}  // namespace

TEST_F(DistrictRelink, RebuildEqualsTheListsKeptByMovesTransfersAndStatusChanges) {
    std::mt19937 rng(11);
    auto pick = [&](int n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
    int transfers = 0, conquests = 0, moves = 0, captures = 0;
    for (int step = 0; step < 240; ++step) {
        switch (pick(5)) {
            case 0: {  // a city changes hands (a conquest or a peaceful handover)
                const int32_t city = pick(40);
                const int32_t to = ValidDistrictOf(*db, rng);
                const int32_t before = db->GetCityElement().GetCity(static_cast<uint32_t>(city))->GetForceId();
                TransferCityToDistrict(*db, city, to, 1, pick(2), pick(2), nullptr);
                ++transfers;
                const CDistrict* d = to >= 0 ? db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(to)) : nullptr;
                if (d && d->Get(DistrictField::force) != before) ++conquests;
                break;
            }
            case 1: {  // an officer moves to a city of another district
                const int32_t id = pick(360);
                const int32_t to = ValidDistrictOf(*db, rng);
                if (!Person(id).IsServing() || to < 0) break;
                const CDistrict* d = db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(to));
                if (d->GetCityCount() == 0) break;
                MoveOfficer(*db, 3, id, to, d->GetCity(pick(d->GetCityCount()))->GetId(), 1, 1, 1, -1);
                ++moves;
                break;
            }
            case 2: {  // a serving officer is captured in a city, or a prisoner released
                const int32_t id = pick(360);
                CPerson& p = Person(id);
                if (p.IsServing() && p.GetCity()) {
                    SetOfficerStatus(*db, id, 4, pick(40), 1);
                    ++captures;
                } else if (p.IsPrisoner()) {
                    UpdateOfficerAllegiance(*db, id, 1);
                }
                break;
            }
            case 3: {  // a prisoner is handed to another district of the same status
                const int32_t id = pick(360);
                const int32_t to = ValidDistrictOf(*db, rng);
                if (Person(id).IsPrisoner() && to >= 0) MoveOfficer(*db, 4, id, to, -1, 1, 1, 1, -1);
                break;
            }
            case 4: {  // an officer leaves his district
                const int32_t id = pick(360);
                if (Person(id).IsServing()) ChangeOfficerDistrict(*db, id, ValidDistrictOf(*db, rng), 1, 1, -1);
                break;
            }
        }
    }
    EXPECT_GT(conquests, 10);
    EXPECT_GT(moves, 10);
    EXPECT_GT(captures, 5);
    RefreshCityLinks(*db);
    for (uint32_t c = 0; c < 40; ++c) db->GetCityElement().GetCity(c)->SetCutOff(0);
    UpdateAllCutOffCities(*db);
    const DerivedLists incremental = Capture(*db);
    db->RelinkGameData();
    const DerivedLists rebuilt = Capture(*db);
    EXPECT_TRUE(incremental.forceDistricts == rebuilt.forceDistricts);
    EXPECT_TRUE(incremental.districtCities == rebuilt.districtCities);
    EXPECT_TRUE(incremental.captured == rebuilt.captured);
    EXPECT_TRUE(incremental.cityOfficers == rebuilt.cityOfficers);
    EXPECT_TRUE(incremental.foreignCityOfficers == rebuilt.foreignCityOfficers);
    EXPECT_TRUE(incremental.routeRows == rebuilt.routeRows);
    EXPECT_TRUE(incremental.cutOff == rebuilt.cutOff);
}
