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
#include "rules/ActionUnitEnd.h"
#include "rules/CityRosters.h"
#include "rules/CityTechChanges.h"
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
#include "rules/Treaties.h"
#include "sound/SoundService.h"
#include "tools/world/World.h"
#include "ui/MessageService.h"

namespace {

// A snapshot made of plain ids and values, so it stays unchanged when the database is relinked.
// The outer index is the record's slot; cityOfficers is flattened, with list l of city c at c *
// kCityOfficerLists + l.
struct DerivedLists {
    std::vector<std::vector<int32_t>> forceDistricts, districtCities, captured, cityOfficers, foreignCityOfficers;
    std::vector<std::vector<int32_t>> routeRows;
    std::vector<int32_t> cutOff;
    bool operator==(const DerivedLists&) const = default;
};

// Takes its own copy, so the caller's vector keeps its order. Sorting both snapshots makes lists
// equal when they hold the same ids, whatever order they were added in; a duplicate id still shows
// as a difference.
std::vector<int32_t> Sorted(std::vector<int32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
}

DerivedLists Capture(CGameData& db) {
    DerivedLists s;
    for (uint32_t f = 0; f < 40; ++f) {
        CForce* force = db.GetForceElement().Slot(f);
        std::vector<int32_t> ids;
        // Not sorted, unlike the lists below: the order of a force's districts is part of what the
        // rebuild must reproduce.
        for (int32_t i = 0; i < force->GetDistrictCount(); ++i) ids.push_back(force->GetDistricts()[i]->GetId());
        s.forceDistricts.push_back(ids);
    }
    for (uint32_t d = 0; d < 40; ++d) {
        CDistrict* district = db.GetDistrictElement().Slot(d);
        std::vector<int32_t> cities, captured;
        for (int32_t i = 0; i < district->GetCityCount(); ++i) cities.push_back(district->GetCity(i)->GetId());
        // Captured officers are stored as ids, while the city list holds objects whose ids are
        // read.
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
        // The row is copied out, because the relink may rewrite it in place before the two
        // snapshots are compared.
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
    // Installs the real rules for the operations under test, so the lists are changed by the same
    // code on both sides. Everything replaced is saved first, and the world is built last, when
    // the hooks it may call are in place.
    void SetUp() override {
        // The data hooks are global, so they are saved before the install calls below overwrite
        // them.
        for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i)
            saved_[static_cast<std::size_t>(i)] = GetGameDataHook(static_cast<GameDataHook>(i));
        InstallRelinkRules();
        InstallDistanceRules();
        DistanceServices s;
        // Returning false without filling the buffer keeps the distances independent of a resource
        // file.
        s.readDistResource = [](std::vector<uint8_t>&) { return false; };
        SetDistanceServices(s);
        RuleHooks& hooks = GetRuleHooks();
        InstallOfficerOrderHooks(hooks);
        InstallForceValueHooks(hooks);
        InstallCityRuleHooks(hooks);
        InstallObjectSortHooks(hooks);
        InstallOfficerMoveHooks(hooks);
        // These two link the rule operations straight to the district's own list, the one that
        // Capture reads.
        hooks.addCapturedOfficer = [](CDistrict& d, int32_t officer) { d.AddCapturedOfficer(officer); };
        hooks.removeCapturedOfficer = [](CDistrict& d, int32_t officer) { d.RemoveCapturedOfficer(officer); };
        hooks.playerForceId = [](CGameData& db) { return GetPlayerForceId(db); };
        hooks.trackUnitCargo = [](CGameData&, const CActionUnit&, int32_t) {};
        InstallActionUnitEndHooks(hooks);
        // An operation that a rule asks for but that was not installed fails the test, so a
        // skipped list update cannot go unnoticed.
        SetMissingRuleHookHandler([](const char* op) { ADD_FAILURE() << "rule operation not installed: " << op; });
        DistrictRuleServices services;
        services.endForceAlliance = &EndForceAlliance;
        services.endForceCeasefire = &EndForceCeasefire;
        // Form 1 takes the effects of a lost city technology away, any other form adds them. The
        // two functions take city and tech in opposite order, and as both are int32_t a mix-up
        // would compile.
        services.refreshCityTech = [](CGameData& d, int32_t city, int32_t tech, int32_t form) {
            if (form == 1) ApplyLostCityTech(d, tech, city);
            else ApplyGainedCityTech(d, city, tech);
        };
        services.cancelDistrictTargets = &CancelDistrictTargets;
        // The setters return what was installed before, which TearDown needs to put back.
        savedServices_ = SetDistrictRuleServices(services);
        savedTreaties_ = SetTreatyServices(TreatyServices{&UpdateOfficerAllegiance});
        previousMessages_ = SetMessageService(&messages_);
        previousSound_ = SetSoundService(&sound_);
        db = std::make_unique<CGameData>();
        CWorldBuilder(StandardWorldOptions()).Build(*db);
        db->ResetGameData();
        GetGame().SetGameState(GameStateCode::Play);
    }
    // Puts back the data hooks and the services saved by hand. The rule hooks and distance
    // services are left to the scope members.
    void TearDown() override {
        for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i)
            SetGameDataHook(static_cast<GameDataHook>(i), saved_[static_cast<std::size_t>(i)]);
        SetDistrictRuleServices(savedServices_);
        SetTreatyServices(savedTreaties_);
        SetMessageService(previousMessages_);
        SetSoundService(previousSound_);
        GetGame().SetGameState(GameStateCode::Play);
    }
    CPerson& Person(int id) { return *db->GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }

    // These scopes are constructed before SetUp runs, so they exist before it changes the rule
    // hooks and distance services.
    CDistanceServiceScope services_;
    CRuleHookScope ruleHooks_;
    CRecordingMessageService messages_;
    CRecordingSoundService sound_;
    IMessageService* previousMessages_ = nullptr;
    ISoundService* previousSound_ = nullptr;
    DistrictRuleServices savedServices_;
    TreatyServices savedTreaties_;
    std::array<GameDataHookFn, static_cast<std::size_t>(GameDataHook::Count)> saved_{};
    // Declared last and therefore destroyed first, while the rule hook scope above still exists.
    std::unique_ptr<CGameData> db;
};

// Draws one of the districts that are valid at this moment, since transfers can end districts
// during the run. Returns -1 when there is none, and then takes no number from rng; the size check
// also prevents a modulo by zero.
int32_t ValidDistrictOf(CGameData& db, std::mt19937& rng) {
    std::vector<int32_t> ids;
    for (uint32_t d = 0; d < 40; ++d)
        if (db.GetDistrictElement().GetDistrict(d)->IsValid()) ids.push_back(static_cast<int32_t>(d));
    return ids.empty() ? -1 : ids[rng() % ids.size()];
}

}  // namespace

// Runs 320 random steps, each choosing one of eight kinds of operation, then compares the lists
// they kept with a full relink. Steps whose conditions do not hold are skipped, so the counters
// record how often the main kinds were really carried out.
TEST_F(DistrictRelink, RebuildEqualsTheListsKeptByMovesTransfersAndStatusChanges) {
    // The fixed seed makes a failure repeatable. All draws share this generator, so one pick added
    // or removed changes every later step.
    std::mt19937 rng(11);
    // Gives 0 to n - 1; n must be above zero.
    auto pick = [&](int n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
    int transfers = 0, conquests = 0, moves = 0, captures = 0, ends = 0, treaties = 0;
    for (int step = 0; step < 320; ++step) {
        switch (pick(8)) {
            case 0: {  // a city changes hands (a conquest or a peaceful handover)
                const int32_t city = pick(40);
                const int32_t to = ValidDistrictOf(*db, rng);
                // Read before the transfer, which may change the owner.
                const int32_t before = db->GetCityElement().GetCity(static_cast<uint32_t>(city))->GetForceId();
                TransferCityToDistrict(*db, city, to, 1, pick(2), pick(2), nullptr);
                ++transfers;
                const CDistrict* d = to >= 0 ? db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(to)) : nullptr;
                // Only a change of force counts as a conquest. A move between two districts of the
                // same force is a transfer but leaves this counter alone.
                if (d && d->Get(DistrictField::force) != before) ++conquests;
                break;
            }
            case 1: {  // an officer moves to a city of another district
                const int32_t id = pick(360);
                const int32_t to = ValidDistrictOf(*db, rng);
                // An officer drawn in another status is skipped, as is a step without a valid
                // district.
                if (!Person(id).IsServing() || to < 0) break;
                const CDistrict* d = db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(to));
                // A district without cities would make the pick below divide by zero.
                if (d->GetCityCount() == 0) break;
                MoveOfficer(*db, 3, id, to, d->GetCity(pick(d->GetCityCount()))->GetId(), 1, 1, 1, -1);
                ++moves;
                break;
            }
            case 2: {  // a serving officer is captured in a city, or a prisoner released
                const int32_t id = pick(360);
                CPerson& p = Person(id);
                // Only an officer standing in a city is captured. One who is already a prisoner
                // goes to the allegiance update instead, and one in neither state is left alone.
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
                // Both branches use move kind 4, where case 1 uses 3. A prisoner is passed with -1
                // for the city, a serving officer with a random city, so the move is tried with
                // and without a place.
                if (Person(id).IsPrisoner() && to >= 0) MoveOfficer(*db, 4, id, to, -1, 1, 1, 1, -1);
                else if (Person(id).IsServing() && to >= 0) MoveOfficer(*db, 4, id, to, pick(40), 1, 1, 1, -1);
                break;
            }
            case 4: {  // an officer leaves his district
                const int32_t id = pick(360);
                // The district is passed on unchecked, so -1 reaches the call when no district is
                // valid.
                if (Person(id).IsServing()) ChangeOfficerDistrict(*db, id, ValidDistrictOf(*db, rng), 1, 1, -1);
                break;
            }
            case 5: {  // an officer sets out in an action unit, or his unit is disbanded
                const int32_t id = pick(360);
                CPerson& p = Person(id);
                // The officer's link alone is not enough: the unit must also be in use before it
                // is disbanded.
                if (CActionUnit* unit = p.GetActionUnit(); unit && unit->InUse()) {
                    DisbandActionUnit(*db, unit->GetIndex(), pick(2));
                    ++ends;
                } else if (p.IsServing() && p.GetCity() && !p.GetGunzei()) {
                    CActionUnit* u = db->GetActionUnitElement().FindFreeActionUnit();
                    // A unit of one: the officer takes the first place and -1 marks the four
                    // others as empty.
                    const std::array<int32_t, 5> members{id, -1, -1, -1, -1};
                    u->Clear();
                    u->SetupWithHouse(pick(2) ? 11 : 12, members, p.Get(PersonField::district), p.GetCityId(), pick(40),
                                      3, pick(500), 0, -1, -1, -1, -1);
                    // About one unit in three is suspended, which gives the RestoreSuspendedUnits
                    // branch below something to restore.
                    u->Set(ActionUnitField::suspended, pick(3) == 0 ? 1 : 0);
                } else {
                    // Reached when the officer neither has a unit in use nor is free to set out.
                    RestoreSuspendedUnits(*db, pick(40));
                }
                break;
            }
            case 6: {  // an officer joins an army of his city, or an army comes back
                const int32_t id = pick(360);
                CPerson& p = Person(id);
                const int32_t city = p.GetCityId();
                // The coin flip comes last, so it is drawn only for an officer who could join. If
                // it fails, the step returns an army instead.
                if (p.IsServing() && city >= 0 && !p.GetGunzei() && pick(2)) {
                    CGunzei* army = nullptr;
                    for (uint32_t a = 0; a < 42 && !army; ++a) {
                        CGunzei* g = db->GetGunzeiElement().GetGunzei(a);
                        // The first army of this city with fewer than 10 units is taken, so armies
                        // fill up before new ones are founded.
                        if (!g->IsFree() && g->Get(GunzeiField::cityId) == city && g->CountUnits() < 10) army = g;
                    }
                    // The assignment inside the condition is intended: a free record is looked up
                    // only when no army fits, and it is then set up with this officer as leader.
                    if (!army && (army = db->GetGunzeiElement().FindFreeGunzei())) {
                        army->Reset();
                        army->Set(GunzeiField::leaderId, id);
                        army->Set(GunzeiField::districtId, p.Get(PersonField::district));
                        army->Set(GunzeiField::cityId, city);
                    }
                    if (!army) break;
                    // The troop record has the same id as its officer, so the id given to AddUnit
                    // below names both.
                    CButai& troop = *db->GetButaiElement().GetButai(static_cast<uint32_t>(id));
                    troop.Set(ButaiField::leaderId, id);
                    troop.Set(ButaiField::heikaId, pick(5));
                    troop.Set(ButaiField::troops, pick(3000));
                    army->AddUnit(id);
                } else {
                    for (uint32_t a = 0; a < 42; ++a) {
                        // Free records are skipped and the loop stops after one return, so a step
                        // brings back the first army in use, or none.
                        if (db->GetGunzeiElement().GetGunzei(a)->IsFree()) continue;
                        // Half of the calls name a random city and the others pass -1.
                        ReturnArmyToCity(*db, static_cast<int32_t>(a), pick(2) ? pick(40) : -1, 1);
                        ++ends;
                        break;
                    }
                }
                break;
            }
            case 7: {  // two forces make or end a treaty
                const int32_t a = pick(12), b = pick(12);
                // A force makes no treaty with itself; this break leaves the outer case, so the
                // step is not counted.
                if (a == b) break;
                // The breaks inside leave only this inner switch, so the counter below is reached
                // after each of the four calls.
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
    // These floors keep the test from passing on a run whose steps were nearly all skipped, where
    // the lists would match because little had changed.
    EXPECT_GT(conquests, 10);
    EXPECT_GT(moves, 10);
    EXPECT_GT(captures, 5);
    EXPECT_GT(ends, 10);
    EXPECT_GT(treaties, 10);
    RefreshCityLinks(*db);
    // The cut-off flags are cleared and worked out again for all 40 cities before the snapshot.
    // Their comparison is therefore between this update and the relink, not with flags left behind
    // by the steps.
    for (uint32_t c = 0; c < 40; ++c) db->GetCityElement().GetCity(c)->SetCutOff(0);
    UpdateAllCutOffCities(*db);
    // Has to be taken before the relink, which replaces the lists the operations kept.
    const DerivedLists incremental = Capture(*db);
    db->RelinkGameData();
    const DerivedLists rebuilt = Capture(*db);
    // Compared member by member, so a failure names the list that differs.
    EXPECT_TRUE(incremental.forceDistricts == rebuilt.forceDistricts);
    EXPECT_TRUE(incremental.districtCities == rebuilt.districtCities);
    EXPECT_TRUE(incremental.captured == rebuilt.captured);
    EXPECT_TRUE(incremental.cityOfficers == rebuilt.cityOfficers);
    EXPECT_TRUE(incremental.foreignCityOfficers == rebuilt.foreignCityOfficers);
    EXPECT_TRUE(incremental.routeRows == rebuilt.routeRows);
    EXPECT_TRUE(incremental.cutOff == rebuilt.cutOff);
}
