// The derived values kept by the rule operations against a full rebuild: a
// random walk of officer moves, status changes (every cell of the transition
// table), city transfers (with their district and force endings), action units
// that work facilities and carry goods, armies, treaties, secret plans and
// officers serving tribes; after every step the values as the operations left
// them equal what the relink of the same records gives. The walk's end state
// also goes through a save file into another database.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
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
#include "rules/forces/ForceQueries.h"
#include "rules/core/SmallRules.h"
#include "data/files/SaveDataFile.h"
#include "tools/world/WorldFolders.h"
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
        previousMessages_ = SetMessageService(&messages_);
        previousSound_ = SetSoundService(&sound_);
        BuildWorld(StandardWorldOptions(), false);
        GetGame().SetGameState(GameStateCode::Play);
    }
    void TearDown() override {
        RelinkedWorld::TearDown();
        SetMessageService(previousMessages_);
        SetSoundService(previousSound_);
        GetGame().SetGameState(GameStateCode::Play);
    }
    CRecordingMessageService messages_;
    CRecordingSoundService sound_;
    IMessageService* previousMessages_ = nullptr;
    ISoundService* previousSound_ = nullptr;
};

int32_t ValidDistrictOf(CGameData& db, std::mt19937& rng) {
    std::vector<int32_t> ids;
    for (uint32_t d = 0; d < 40; ++d)
        if (db.GetDistrictElement().GetDistrict(d)->IsValid()) ids.push_back(static_cast<int32_t>(d));
    return ids.empty() ? -1 : ids[rng() % ids.size()];
}

bool IsForceRuler(CGameData& db, int32_t id) {
    for (uint32_t f = 0; f < 40; ++f) {
        const CForce* force = db.GetForceElement().GetForce(f);
        if (force && force->IsValid() && force->Get(ForceField::ruler) == id) return true;
    }
    return false;
}

// What one step did, for the checks after it and the tallies at the end.
struct StepReport {
    StepReport(const char* w = "", bool routes = false, std::string d = {})
        : what(w), routesCurrent(routes), detail(std::move(d)) {}
    const char* what;
    bool routesCurrent;  // the step ran the isolation update
    std::string detail;
};

// Random rule operations on one database. Every change goes through a rule
// operation; where the operation that starts something is not part of the
// rules (a transport order, a secret plan taking effect), the step does what
// that order does and the rules end it.
class RuleWalk {
public:
    RuleWalk(CGameData& db, uint32_t seed) : db_(db), rng_(seed) {
        for (uint32_t plan = 0; plan < kHisakuCount; ++plan)
            if (const CHisaku* h = db.GetHisakuElement().GetHisaku(plan); h && h->Get(HisakuField::hisakuCategory) == 1)
                plans_.push_back(static_cast<int32_t>(plan));
    }

    StepReport Step() {
        switch (Pick(12)) {
            case 0: return Conquest();
            case 1: return Handover();
            case 2: return MoveToDistrict();
            case 3:
            case 4: return ChangeStatus();
            case 5: return PrisonerOrCapture();
            case 6: return LeaveDistrict();
            case 7: return ActionUnitStep();
            case 8: return ArmyStep();
            case 9: return TreatyStep();
            case 10: return PlanStep();
            default: return TribeStep();
        }
    }

    // Old status 0-6 by new status 0-5: how often each cell ran.
    std::array<std::array<int, 6>, 7> transitions{};
    int conquests = 0, routeChecks = 0, moves = 0, captures = 0, unitEnds = 0, armyEnds = 0, treaties = 0;
    int workersSet = 0, transports = 0, plansStarted = 0, plansEnded = 0, tribeServices = 0;

private:
    // One draw. Draws are made in statements of their own, never two in one
    // expression or argument list (whose order is the compiler's), so every
    // compiler walks the same steps.
    int32_t Pick(int n) { return static_cast<int32_t>(rng_() % static_cast<uint32_t>(n)); }
    CPerson& Person(int32_t id) { return *db_.GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }
    CDistrict* District(int32_t id) { return db_.GetDistrictElement().GetDistrict(static_cast<uint32_t>(id)); }
    // Not a force's ruler, not in a unit or army.
    bool Movable(int32_t id) {
        return !IsForceRuler(db_, id) && !Person(id).GetGunzei() && !Person(id).GetActionUnit();
    }
    // A serving officer in a city, not in a unit or army, or -1.
    int32_t FreeHandInCity() {
        for (int tries = 0; tries < 20; ++tries) {
            const int32_t id = Pick(360);
            CPerson& p = Person(id);
            if (p.IsServing() && p.IsInCity() && !p.GetGunzei() && !p.GetActionUnit()) return id;
        }
        return -1;
    }

    // A city taken by another force (or handed over within one), not batched:
    // when the holder changes, its officers leave and the rule brings the
    // routes and isolation flags up to date.
    StepReport Conquest() {
        const int32_t city = Pick(40);
        const int32_t to = ValidDistrictOf(db_, rng_);
        if (to < 0) return {"conquest (no district)"};
        const int32_t before = db_.GetCityElement().GetCity(static_cast<uint32_t>(city))->GetForceId();
        const CForce* old = before >= 0 ? db_.GetForceElement().GetForce(static_cast<uint32_t>(before)) : nullptr;
        const int32_t oldRuler = old ? old->Get(ForceField::ruler) : -1;
        TransferCityToDistrict(db_, city, to, 1, 0, 0, nullptr);
        // The isolation update runs unless the old force lives on with its
        // ruler a prisoner (taken in this very city, say).
        const bool rulerFree = oldRuler >= 0 && oldRuler < 1500 && !Person(oldRuler).IsPrisoner();
        const bool changed = District(to)->Get(DistrictField::force) != before;
        if (!changed) return {"handover within a force"};
        ++conquests;
        const CForce* after = before >= 0 ? db_.GetForceElement().GetForce(static_cast<uint32_t>(before)) : nullptr;
        const bool refreshed = rulerFree || !after || !after->IsValid();
        routeChecks += refreshed;
        return {"conquest", refreshed};
    }
    // A batched handover keeping its officers (the caller updates routes later).
    StepReport Handover() {
        const int32_t to = ValidDistrictOf(db_, rng_);
        const int32_t city = Pick(40);
        TransferCityToDistrict(db_, city, to, 1, 1, 1, nullptr);
        return {"batched handover"};
    }
    StepReport MoveToDistrict() {
        const int32_t id = Pick(360);
        const int32_t to = ValidDistrictOf(db_, rng_);
        if (!Person(id).IsServing() || to < 0 || District(to)->GetCityCount() == 0) return {"move (none)"};
        MoveOfficer(db_, 3, id, to, District(to)->GetCity(Pick(District(to)->GetCityCount()))->GetId(), 1, 1, 1, -1);
        ++moves;
        return {"officer moves to another district"};
    }
    // Any status to any status, to a city, a tribe's city or the place kept.
    StepReport ChangeStatus() {
        int32_t id = Pick(360);
        int32_t newStatus = Pick(6);
        if (Pick(2)) {  // half the time the cell of the table that ran least, from an officer it fits
            std::vector<std::pair<int, int>> cells;
            for (int from = 0; from < 7; ++from)
                for (int to = 0; to < 6; ++to) cells.emplace_back(transitions[static_cast<std::size_t>(from)][static_cast<std::size_t>(to)], from * 6 + to);
            std::sort(cells.begin(), cells.end());
            std::array<std::vector<int32_t>, 7> byStatus;
            for (int32_t o = 0; o < 360; ++o)
                if (const int32_t st = Person(o).GetStatus(); st >= 0 && st < 7 && Movable(o))
                    byStatus[static_cast<std::size_t>(st)].push_back(o);
            for (const auto& [count, cell] : cells) {
                const std::vector<int32_t>& fits = byStatus[static_cast<std::size_t>(cell / 6)];
                if (fits.empty()) continue;
                id = fits[static_cast<std::size_t>(Pick(static_cast<int>(fits.size())))];
                newStatus = cell % 6;
                break;
            }
        }
        // The callers end an officer's unit or army before his status changes.
        if (!Movable(id)) return {"status (none)"};
        const int32_t oldStatus = Person(id).GetStatus();
        const int32_t where = Pick(4);
        const int32_t place = where == 0 ? -1 : where == 1 ? PlaceCode::kForeignCity + Pick(6) : Pick(40);
        const int32_t oldPlace = Person(id).Get(PersonField::location);
        SetOfficerStatus(db_, id, newStatus, place, 1);
        if (oldStatus >= 0 && oldStatus < 7) ++transitions[static_cast<std::size_t>(oldStatus)][static_cast<std::size_t>(newStatus)];
        return {"status change", false,
                "officer " + std::to_string(id) + " status " + std::to_string(oldStatus) + " at " + std::to_string(oldPlace) +
                    " to " + std::to_string(newStatus) + " at " + std::to_string(place)};
    }
    StepReport PrisonerOrCapture() {
        const int32_t id = Pick(360);
        CPerson& p = Person(id);
        const int32_t to = ValidDistrictOf(db_, rng_);
        if (p.IsServing() && p.IsInCity() && !IsForceRuler(db_, id) && Pick(2)) {
            SetOfficerStatus(db_, id, 4, Pick(40), 1);
            ++captures;
            return {"officer captured"};
        }
        if (p.IsPrisoner() && Pick(2)) {
            UpdateOfficerAllegiance(db_, id, 1);
            return {"prisoner released"};
        }
        if (p.IsPrisoner() && to >= 0) {
            MoveOfficer(db_, 4, id, to, -1, 1, 1, 1, -1);
            return {"prisoner handed over"};
        }
        if (p.IsServing() && to >= 0 && !IsForceRuler(db_, id)) {
            MoveOfficer(db_, 4, id, to, Pick(40), 1, 1, 1, -1);
            return {"officer taken prisoner by a move"};
        }
        return {"prisoner (none)"};
    }
    StepReport LeaveDistrict() {
        const int32_t id = Pick(360);
        if (!Person(id).IsServing()) return {"leave (none)"};
        ChangeOfficerDistrict(db_, id, ValidDistrictOf(db_, rng_), 1, 1, -1);
        return {"officer changes district"};
    }

    // Units that work a facility or carry goods set out; units end by
    // disbanding, arriving, turning back or being restored after a march.
    StepReport ActionUnitStep() {
        CActionUnitElement& units = db_.GetActionUnitElement();
        switch (Pick(4)) {
            case 0: {  // a facility command with a facility nobody works
                const int32_t id = FreeHandInCity();
                if (id < 0) return {"unit (none)"};
                const int32_t house = Pick(static_cast<int>(CHouseElement::kCapacity));
                if (db_.GetHouseElement().GetHouse(static_cast<uint32_t>(house))->WorkerId() != -1) return {"unit (busy)"};
                static constexpr int32_t kFacilityCommands[] = {0, 1, 2, 3, 4, 6, 7, 8, 9};
                CPerson& p = Person(id);
                CActionUnit* u = units.FindFreeActionUnit();
                const std::array<int32_t, 5> members{id, -1, -1, -1, -1};
                u->Clear();
                const int32_t troops = Pick(500);
                const int32_t months = 1 + Pick(3);
                const int32_t target = Pick(40);
                const int32_t command = kFacilityCommands[Pick(9)];
                u->SetupWithHouse(command, members, p.Get(PersonField::district), p.GetCityId(), target, months, troops, 0,
                                  house, -1, -1, -1);
                u->Set(ActionUnitField::suspended, Pick(3) == 0 ? 1 : 0);
                ++workersSet;
                return {"facility unit sets out"};
            }
            case 1: {  // a transport or a move leaves; the order puts its goods on the road
                const int32_t id = FreeHandInCity();
                if (id < 0) return {"transport (none)"};
                CPerson& p = Person(id);
                CCity& home = *p.GetCity();
                CActionUnit* u = units.FindFreeActionUnit();
                const std::array<int32_t, 5> members{id, -1, -1, -1, -1};
                std::array<int32_t, kActionUnitAmountKinds> amounts{};
                for (int32_t& a : amounts) a = Pick(4) == 0 ? -1 : Pick(300);
                const int32_t troops = Pick(4) == 0 ? -1 : Pick(2000);
                u->Clear();
                if (Pick(4) == 0) {
                    u->SetupWithHouse(kCommandMove, members, p.Get(PersonField::district), home.GetId(), Pick(40), 2, 0,
                                      0, -1, -1, -1, -1);
                    return {"move unit sets out"};
                }
                const int32_t returns = Pick(3) == 0 ? 1 : 0;
                const int32_t months = 1 + Pick(3);
                const int32_t target = Pick(40);
                u->SetupTransport(members, troops, p.Get(PersonField::district), home.GetId(), target, amounts, months,
                                  returns);
                if (troops > 0) home.SetPendingTroops(home.GetPendingTroops() + troops);
                for (int t = 0; t < kActionUnitAmountKinds; ++t)
                    if (amounts[static_cast<std::size_t>(t)] > 0) home.AddPendingAmount(amounts[static_cast<std::size_t>(t)], t);
                ++transports;
                return {"transport sets out"};
            }
            default: {  // a unit in use ends
                std::vector<int32_t> inUse;
                for (uint32_t i = 0; i < CActionUnitElement::kCapacity; ++i)
                    if (units.GetActionUnit(i)->InUse()) inUse.push_back(static_cast<int32_t>(i));
                if (inUse.empty()) return {"unit end (none)"};
                CActionUnit& u = *units.GetActionUnit(static_cast<uint32_t>(inUse[static_cast<std::size_t>(Pick(static_cast<int>(inUse.size())))]));
                ++unitEnds;
                std::string d = "unit " + std::to_string(u.GetIndex()) + " command " + std::to_string(u.GetCommand()) +
                                " home " + std::to_string(u.Get(ActionUnitField::homeCity)) + " target " +
                                std::to_string(u.Get(ActionUnitField::target)) + " members";
                for (int m = 0; m < kActionUnitMembers; ++m)
                    if (const CPerson* p = u.GetMember(m))
                        d += " " + std::to_string(p->GetId()) + "@" + std::to_string(p->Get(PersonField::location)) + "/s" +
                             std::to_string(p->GetStatus());
                lastUnit_ = d;
                switch (Pick(4)) {
                    case 0: DisbandActionUnit(db_, u.GetIndex(), Pick(2)); return {"unit disbanded"};
                    case 1:
                        if (u.Get(ActionUnitField::suspended)) {
                            RestoreSuspendedUnits(db_, u.Get(ActionUnitField::homeCity));
                            return {"suspended units restored"};
                        }
                        // Real orders set out from the members' city; a unit this walk
                        // made with members standing elsewhere is disbanded instead, since
                        // turning back only brings members home from the road.
                        for (int m = 0; m < kActionUnitMembers; ++m)
                            if (const CPerson* p = u.GetMember(m);
                                p && p->Get(PersonField::location) != u.Get(ActionUnitField::homeCity)) {
                                DisbandActionUnit(db_, u.GetIndex(), 1);
                                return {"unit disbanded"};
                            }
                        u.TurnBack();
                        return {"unit turns back", false, lastUnit_};
                    default:
                        if (u.GetCommand() != kCommandTransport && u.GetCommand() != kCommandMove &&
                            u.GetCommand() != kCommandReturn) {
                            DisbandActionUnit(db_, u.GetIndex(), 1);
                            return {"unit disbanded"};
                        }
                        u.Arrive();
                        return {"unit arrives"};
                }
            }
        }
    }

    StepReport ArmyStep() {
        const int32_t id = Pick(360);
        CPerson& p = Person(id);
        const int32_t city = p.GetCityId();
        if (p.IsServing() && p.IsInCity() && city >= 0 && !p.GetGunzei() && !p.GetActionUnit() && Pick(2)) {
            CGunzei* army = nullptr;
            for (uint32_t a = 0; a < 42 && !army; ++a) {
                CGunzei* g = db_.GetGunzeiElement().GetGunzei(a);
                if (!g->IsFree() && g->Get(GunzeiField::cityId) == city && g->CountUnits() < 10) army = g;
            }
            if (!army && (army = db_.GetGunzeiElement().FindFreeGunzei())) {
                army->Reset();
                army->Set(GunzeiField::leaderId, id);
                army->Set(GunzeiField::districtId, p.Get(PersonField::district));
                army->Set(GunzeiField::cityId, city);
            }
            if (!army) return {"army (none)"};
            CButai& troop = *db_.GetButaiElement().GetButai(static_cast<uint32_t>(id));
            troop.Set(ButaiField::leaderId, id);
            troop.Set(ButaiField::heikaId, Pick(5));
            troop.Set(ButaiField::troops, Pick(3000));
            army->AddUnit(id);
            return {"officer joins an army"};
        }
        for (uint32_t a = 0; a < 42; ++a) {
            if (db_.GetGunzeiElement().GetGunzei(a)->IsFree()) continue;
            ReturnArmyToCity(db_, static_cast<int32_t>(a), Pick(2) ? Pick(40) : -1, 1);
            ++armyEnds;
            return {"army returns"};
        }
        return {"army (none)"};
    }

    StepReport TreatyStep() {
        const int32_t a = Pick(12), b = Pick(12);
        if (a == b) return {"treaty (none)"};
        switch (Pick(4)) {
            case 0: {
                const int32_t quiet = Pick(2);
                const int32_t extend = Pick(2);
                MakeAlliance(db_, a, 12, b, extend, quiet);
                break;
            }
            case 1: MakeCeasefire(db_, a, b, Pick(2), 12); break;
            case 2: EndForceAlliance(db_, a, b, Pick(2)); break;
            default: EndForceCeasefire(db_, a, b, Pick(2)); break;
        }
        ++treaties;
        return {"treaty"};
    }

    // A force's plan against another takes effect (what the plan order
    // does), or a month of a plan runs out.
    StepReport PlanStep() {
        const int32_t f = Pick(12);
        CForce& force = *db_.GetForceElement().GetForce(static_cast<uint32_t>(f));
        if (!force.IsValid()) return {"plan (no force)"};
        if (force.Get(ForceField::activeHisaku) != FieldNoneValue(ForceField::activeHisaku) && Pick(2)) {
            const bool ends = force.Get(ForceField::hisakuTurns) == 1;
            TickHisaku(db_, f);
            plansEnded += ends;
            return {"plan month"};
        }
        const int32_t target = Pick(12);
        if (target == f || plans_.empty()) return {"plan (none)"};
        force.Set(ForceField::activeHisaku, plans_[static_cast<std::size_t>(Pick(static_cast<int>(plans_.size())))]);
        force.SetState(ForceStateField::hisakuTargetForce, target);
        force.Set(ForceField::hisakuTurns, 1 + Pick(2));
        force.Set(ForceField::hisakuBoosted, Pick(2));
        RecomputeForceDependencies(db_);
        ++plansStarted;
        return {"plan takes effect"};
    }

    // An officer goes to serve in a tribe's city, or comes back.
    StepReport TribeStep() {
        const int32_t id = Pick(360);
        CPerson& p = Person(id);
        if (!p.IsServing() || IsForceRuler(db_, id) || p.GetGunzei() || p.GetActionUnit()) return {"tribe (none)"};
        if (p.IsInForeignCity()) {
            const int32_t to = ValidDistrictOf(db_, rng_);
            if (to < 0 || District(to)->GetCityCount() == 0) return {"tribe (none)"};
            MoveOfficer(db_, 3, id, to, District(to)->GetCity(0)->GetId(), 1, 1, 1, -1);
            return {"officer comes back from a tribe"};
        }
        SetOfficerStatus(db_, id, 3, PlaceCode::kForeignCity + Pick(6), 1);
        ++tribeServices;
        return {"officer serves in a tribe's city"};
    }

    CGameData& db_;
    std::mt19937 rng_;
    std::vector<int32_t> plans_;
    std::string lastUnit_;
};

}  // namespace

// After every step the values the rule operations kept equal a rebuild of the
// same records; the routes and isolation flags after every step that ran the
// isolation update. Every cell of the status table runs.
TEST_F(DistrictRelink, RebuildEqualsTheValuesKeptByTheRules) {
    // Officers that have not appeared yet and empty-status officers, so that
    // the first two rows of the table have somebody to start from.
    for (int32_t id = 300; id < 360; id += 4) Person(id).Set(PersonField::status, id % 8 == 0 ? 0 : 6);
    db->RelinkGameData();

    RuleWalk walk(*db, 11);
    for (int step = 0; step < 800; ++step) {
        const StepReport r = walk.Step();
        const auto [kept, rebuilt] = RelinkAndCapture(*db, false);
        const auto same = [&](const auto& a, const auto& b, const char* what) {
            if (a == b) return true;
            ADD_FAILURE() << "step " << step << " (" << r.what << " " << r.detail << "): " << what
                          << " differ from the rebuild";
            return false;
        };
        // Every list is compared (each names itself when it differs), not only up to the first.
        bool ok = true;
        for (const bool listSame : {same(kept.forceDistricts, rebuilt.forceDistricts, "force district lists"),
                                    same(kept.districtCities, rebuilt.districtCities, "district city lists"),
                                    same(kept.captured, rebuilt.captured, "captive lists"),
                                    same(kept.cityOfficers, rebuilt.cityOfficers, "city officer lists"),
                                    same(kept.foreignCityOfficers, rebuilt.foreignCityOfficers, "tribe city officer lists"),
                                    same(kept.foreignForceDistricts, rebuilt.foreignForceDistricts, "tribe district lists"),
                                    same(kept.foreignDistrictCities, rebuilt.foreignDistrictCities, "tribe city lists"),
                                    same(kept.houseWorkers, rebuilt.houseWorkers, "facility workers"),
                                    same(kept.goodsOnTheRoad, rebuilt.goodsOnTheRoad, "goods on the road"),
                                    same(kept.planEffects, rebuilt.planEffects, "secret-plan effects")})
            ok = ok && listSame;
        if (r.routesCurrent)
            for (const bool listSame : {same(kept.routeRows, rebuilt.routeRows, "route rows"),
                                        same(kept.cutOff, rebuilt.cutOff, "isolation flags")})
                ok = ok && listSame;
        if (!ok) return;
    }
    for (int from = 0; from < 7; ++from)
        for (int to = 0; to < 6; ++to)
            EXPECT_GT(walk.transitions[static_cast<std::size_t>(from)][static_cast<std::size_t>(to)], 0)
                << "status " << from << " to " << to << " never ran";
    EXPECT_GT(walk.conquests, 20);
    EXPECT_GT(walk.routeChecks, 10);
    EXPECT_GT(walk.moves, 10);
    EXPECT_GT(walk.captures, 3);
    EXPECT_GT(walk.unitEnds, 20);
    EXPECT_GT(walk.armyEnds, 4);
    EXPECT_GT(walk.treaties, 10);
    EXPECT_GT(walk.workersSet, 10);
    EXPECT_GT(walk.transports, 10);
    EXPECT_GT(walk.plansStarted, 10);
    EXPECT_GT(walk.plansEnded, 2);
    EXPECT_GT(walk.tribeServices, 5);
}

// The records written to a save file after a walk, loaded into a database
// that held another world, relink to the values the rules kept.
TEST_F(DistrictRelink, SaveFileLoadsToTheKeptValues) {
    CWorldFolders folders;
    ASSERT_TRUE(folders.Ok());
    RuleWalk walk(*db, 5);
    for (int step = 0; step < 400; ++step) walk.Step();
    UpdateCityIsolation(*db);  // as the month end does: routes and isolation up to date
    const DerivedLists kept = CaptureDerivedLists(*db, true);
    {
        CSaveDataFile file;
        ASSERT_TRUE(CreateSaveFile("SaveDat_05.VXR", file));
        const bool blocks = db->SaveGameData(file);
        ASSERT_TRUE(FinishSaveFile(file));
        ASSERT_TRUE(blocks);
    }
    auto other = std::make_unique<CGameData>();
    WorldOptions o = StandardWorldOptions();
    o.seed = 99;
    CWorldBuilder(o).Build(*other);
    other->ResetGameData();
    ASSERT_FALSE(CaptureDerivedLists(*other, true) == kept);
    {
        CSaveDataFile file;
        ASSERT_TRUE(OpenSaveFile(file, "SaveDat_05.VXR"));
        ASSERT_EQ(other->LoadGameData(file), LoadResult::Ok);
        CloseSaveFile(file);
    }
    other->ResetGameData();
    const DerivedLists loaded = CaptureDerivedLists(*other, true);
    EXPECT_TRUE(loaded.forceDistricts == kept.forceDistricts);
    EXPECT_TRUE(loaded.cityOfficers == kept.cityOfficers);
    EXPECT_TRUE(loaded.houseWorkers == kept.houseWorkers);
    EXPECT_TRUE(loaded.goodsOnTheRoad == kept.goodsOnTheRoad);
    EXPECT_TRUE(loaded.planEffects == kept.planEffects);
    EXPECT_TRUE(loaded.routeRows == kept.routeRows);
    EXPECT_TRUE(loaded == kept);
}
