// The derived lists kept by the officer moves, the city transfers (with their
// district and force endings), the status changes, the ends of action units
// and armies and the treaties, against a full rebuild:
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
#include "rules/military/ActionUnitEnd.h"
#include "rules/cities/CityRosters.h"
#include "rules/cities/CityTechChanges.h"
#include "rules/cities/CityTransfer.h"
#include "rules/forces/Distances.h"
#include "rules/forces/DistrictLife.h"
#include "rules/core/EventEffects.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerMoves.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/core/Relink.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/Treaties.h"
#include "sound/SoundService.h"
#include "tests/rules/RelinkedWorld.h"
#include "tools/world/World.h"
#include "ui/MessageService.h"

namespace {

class DistrictRelink : public RelinkedWorld {
protected:
    void SetUp() override {
        InstallWorldRules();
        RuleHooks& hooks = GetRuleHooks();
        InstallForceValueHooks(hooks);
        InstallCityRuleHooks(hooks);
        InstallObjectSortHooks(hooks);
        InstallOfficerMoveHooks(hooks);
        hooks.addCapturedOfficer = [](CDistrict& d, int32_t officer) { d.AddCapturedOfficer(officer); };
        hooks.removeCapturedOfficer = [](CDistrict& d, int32_t officer) { d.RemoveCapturedOfficer(officer); };
        hooks.playerForceId = [](CGameData& db) { return GetPlayerForceId(db); };
        hooks.trackUnitCargo = [](CGameData&, const CActionUnit&, int32_t) {};
        InstallActionUnitEndHooks(hooks);
        SetMissingRuleHookHandler([](const char* op) { ADD_FAILURE() << "rule operation not installed: " << op; });
        DistrictRuleServices districtServices;
        districtServices.endForceAlliance = &EndForceAlliance;
        districtServices.endForceCeasefire = &EndForceCeasefire;
        districtServices.refreshCityTech = [](CGameData& d, int32_t city, int32_t tech, int32_t form) {
            if (form == 1) ApplyLostCityTech(d, tech, city);
            else ApplyGainedCityTech(d, city, tech);
        };
        districtServices.cancelDistrictTargets = &CancelDistrictTargets;
        savedServices_ = SetDistrictRuleServices(districtServices);
        savedTreaties_ = SetTreatyServices(TreatyServices{&UpdateOfficerAllegiance});
        previousMessages_ = SetMessageService(&messages_);
        previousSound_ = SetSoundService(&sound_);
        BuildWorld(StandardWorldOptions(), false);
        GetGame().SetGameState(GameStateCode::Play);
    }
    void TearDown() override {
        RelinkedWorld::TearDown();
        SetDistrictRuleServices(savedServices_);
        SetTreatyServices(savedTreaties_);
        SetMessageService(previousMessages_);
        SetSoundService(previousSound_);
        GetGame().SetGameState(GameStateCode::Play);
    }
    CRecordingMessageService messages_;
    CRecordingSoundService sound_;
    IMessageService* previousMessages_ = nullptr;
    ISoundService* previousSound_ = nullptr;
    DistrictRuleServices savedServices_;
    TreatyServices savedTreaties_;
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
    int transfers = 0, conquests = 0, moves = 0, captures = 0, ends = 0, treaties = 0;
    for (int step = 0; step < 320; ++step) {
        switch (pick(8)) {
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
            case 3: {  // a prisoner is handed to another district, or an officer is taken prisoner by the move
                const int32_t id = pick(360);
                const int32_t to = ValidDistrictOf(*db, rng);
                if (Person(id).IsPrisoner() && to >= 0) MoveOfficer(*db, 4, id, to, -1, 1, 1, 1, -1);
                else if (Person(id).IsServing() && to >= 0) MoveOfficer(*db, 4, id, to, pick(40), 1, 1, 1, -1);
                break;
            }
            case 4: {  // an officer leaves his district
                const int32_t id = pick(360);
                if (Person(id).IsServing()) ChangeOfficerDistrict(*db, id, ValidDistrictOf(*db, rng), 1, 1, -1);
                break;
            }
            case 5: {  // an officer sets out in an action unit, or his unit is disbanded
                const int32_t id = pick(360);
                CPerson& p = Person(id);
                if (CActionUnit* unit = p.GetActionUnit(); unit && unit->InUse()) {
                    DisbandActionUnit(*db, unit->GetIndex(), pick(2));
                    ++ends;
                } else if (p.IsServing() && p.GetCity() && !p.GetGunzei()) {
                    CActionUnit* u = db->GetActionUnitElement().FindFreeActionUnit();
                    const std::array<int32_t, 5> members{id, -1, -1, -1, -1};
                    u->Clear();
                    u->SetupWithHouse(pick(2) ? 11 : 12, members, p.Get(PersonField::district), p.GetCityId(), pick(40),
                                      3, pick(500), 0, -1, -1, -1, -1);
                    u->Set(ActionUnitField::suspended, pick(3) == 0 ? 1 : 0);
                } else {
                    RestoreSuspendedUnits(*db, pick(40));
                }
                break;
            }
            case 6: {  // an officer joins an army of his city, or an army comes back
                const int32_t id = pick(360);
                CPerson& p = Person(id);
                const int32_t city = p.GetCityId();
                if (p.IsServing() && city >= 0 && !p.GetGunzei() && pick(2)) {
                    CGunzei* army = nullptr;
                    for (uint32_t a = 0; a < 42 && !army; ++a) {
                        CGunzei* g = db->GetGunzeiElement().GetGunzei(a);
                        if (!g->IsFree() && g->Get(GunzeiField::cityId) == city && g->CountUnits() < 10) army = g;
                    }
                    if (!army && (army = db->GetGunzeiElement().FindFreeGunzei())) {
                        army->Reset();
                        army->Set(GunzeiField::leaderId, id);
                        army->Set(GunzeiField::districtId, p.Get(PersonField::district));
                        army->Set(GunzeiField::cityId, city);
                    }
                    if (!army) break;
                    CButai& troop = *db->GetButaiElement().GetButai(static_cast<uint32_t>(id));
                    troop.Set(ButaiField::leaderId, id);
                    troop.Set(ButaiField::heikaId, pick(5));
                    troop.Set(ButaiField::troops, pick(3000));
                    army->AddUnit(id);
                } else {
                    for (uint32_t a = 0; a < 42; ++a) {
                        if (db->GetGunzeiElement().GetGunzei(a)->IsFree()) continue;
                        ReturnArmyToCity(*db, static_cast<int32_t>(a), pick(2) ? pick(40) : -1, 1);
                        ++ends;
                        break;
                    }
                }
                break;
            }
            case 7: {  // two forces make or end a treaty
                const int32_t a = pick(12), b = pick(12);
                if (a == b) break;
                switch (pick(4)) {
                    case 0: MakeAlliance(*db, a, 12, b, pick(2), pick(2)); break;
                    case 1: MakeCeasefire(*db, a, b, pick(2), 12); break;
                    case 2: EndForceAlliance(*db, a, b, pick(2)); break;
                    case 3: EndForceCeasefire(*db, a, b, pick(2)); break;
                }
                ++treaties;
                break;
            }
        }
    }
    EXPECT_GT(conquests, 10);
    EXPECT_GT(moves, 10);
    EXPECT_GT(captures, 5);
    EXPECT_GT(ends, 10);
    EXPECT_GT(treaties, 10);
    const auto [incremental, rebuilt] = RelinkAndCapture(*db, false);
    EXPECT_TRUE(incremental.forceDistricts == rebuilt.forceDistricts);
    EXPECT_TRUE(incremental.districtCities == rebuilt.districtCities);
    EXPECT_TRUE(incremental.captured == rebuilt.captured);
    EXPECT_TRUE(incremental.cityOfficers == rebuilt.cityOfficers);
    EXPECT_TRUE(incremental.foreignCityOfficers == rebuilt.foreignCityOfficers);
    EXPECT_TRUE(incremental.routeRows == rebuilt.routeRows);
    EXPECT_TRUE(incremental.cutOff == rebuilt.cutOff);
}
