/*
 * Turns order requests into queued action units and takes them back. The creation routines check
 * the officer, city and facility ids before they touch the unit pool, then fill the unit they took
 * through one of its setup calls; work by a single officer at a facility shares one helper. A null
 * return means that nothing was queued. Cancelling has three layers: by officer, which repeats
 * while he still names a unit; by pointer, which filters out null and free units; and the
 * innermost, which sends the members home and releases the unit.
 */
#include "strategy/CommandQueue.h"

#include <span>

#include "data/records/ActionUnit.h"
#include "data/records/City.h"
#include "data/GameData.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "frame/system/Log.h"
#include "rules/officers/Recruitment.h"

namespace {

constexpr int kCancelRoundLimit = 256;

// The range test comes before the cast, because -1 would become 4294967295 as an unsigned index.
// An empty member slot (-1) can therefore be passed in and simply gives null.
CPerson* FindOfficer(CGameData& db, int32_t id) {
    return id >= 0 && id < kPersonCount ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)) : nullptr;
}

bool IsCityId(int32_t id) { return id >= 0 && id < kCityCount; }
bool IsFacilityId(int32_t id) { return id >= 0 && id < static_cast<int32_t>(CHouseElement::kCapacity); }

// The lowest free unit, cleared; null when all are in use.
CActionUnit* TakeFreeUnit(CGameData& db) {
    // Clearing wipes the unit, so callers finish their checks first and a rejected request leaves
    // the pool as it was.
    CActionUnit* unit = db.GetActionUnitElement().FindFreeActionUnit();
    if (unit) unit->Clear();
    return unit;
}

using Ids = std::array<int32_t, kActionUnitMembers>;

// A unit of one officer working at a facility from his own district and city.
CActionUnit* CreateFacilityUnit(CGameData& db, int32_t command, int32_t officer, int32_t facility, int32_t target,
                                int32_t extraFlag) {
    // The officer record is needed for more than the check: his district and city are read from it
    // below, so they are the ones he has at the moment of the order.
    const CPerson* p = FindOfficer(db, officer);
    if (!p || !IsFacilityId(facility)) return nullptr;
    CActionUnit* unit = TakeFreeUnit(db);
    if (!unit) return nullptr;
    // The officer takes slot 0; -1 marks the other slots as empty, and Cancel skips them.
    const Ids members{officer, -1, -1, -1, -1};
    unit->SetupWithHouse(command, members, p->Get(PersonField::district), p->GetCityId(), target, 0, 0, extraFlag,
                         facility, -1, -1, -1);
    return unit;
}

}  // namespace

CActionUnit* CreateMoveCommand(CGameData& db, const MoveRequest& request) {
    // Only the three ids are checked. The district and the turns go into the unit as the caller
    // gave them.
    if (!FindOfficer(db, request.leader) || !IsCityId(request.homeCity) || !IsCityId(request.targetCity))
        return nullptr;
    CActionUnit* unit = TakeFreeUnit(db);
    if (!unit) return nullptr;
    const Ids members{request.leader, -1, -1, -1, -1};
    const Ids houses{-1, -1, -1, -1, -1};
    unit->Setup(kCommandMove, members, request.district, request.homeCity, request.targetCity, request.turns, 0, 0, 0,
                houses, -1, -1, -1);
    return unit;
}

CActionUnit* CreateTransportCommand(CGameData& db, const TransportRequest& request) {
    const CPerson* leader = FindOfficer(db, request.leader);
    // The leader's record supplies the district, but the origin is the request's own city and is
    // not compared with the city he stands in.
    if (!leader || !IsCityId(request.homeCity) || !IsCityId(request.targetCity)) return nullptr;
    CActionUnit* unit = TakeFreeUnit(db);
    if (!unit) return nullptr;
    const Ids members{request.leader, -1, -1, -1, -1};
    // The span has a fixed length, so this compiles only while kActionUnitAmountKinds equals the 7
    // entries of the request's amounts.
    unit->SetupTransport(members, request.troops, leader->Get(PersonField::district), request.homeCity,
                         request.targetCity, std::span<const int32_t, kActionUnitAmountKinds>(request.amounts),
                         request.turns, request.turnBack);
    return unit;
}

CActionUnit* CreateCollectGoldCommand(CGameData& db, const PostingRequest& request) {
    // The target -1 says that the work has none; the facility alone tells where it is done.
    return CreateFacilityUnit(db, kCommandRaiseGold, request.officer, request.facility, -1, 0);
}

CActionUnit* CreateCollectFoodCommand(CGameData& db, const PostingRequest& request) {
    return CreateFacilityUnit(db, kCommandRaiseFood, request.officer, request.facility, -1, 0);
}

CActionUnit* CreateRecruitSoldiersCommand(CGameData& db, const PostingRequest& request) {
    return CreateFacilityUnit(db, kCommandConscript, request.officer, request.facility, -1, 0);
}

CActionUnit* CreateInspectionCommand(CGameData& db, const PostingRequest& request) {
    return CreateFacilityUnit(db, kCommandFame, request.officer, request.facility, -1, 0);
}

CActionUnit* CreateStratagemCommand(CGameData& db, const StratagemRequest& request) {
    if (!FindOfficer(db, request.leader) || !IsFacilityId(request.facility) || !IsCityId(request.city))
        return nullptr;
    CActionUnit* unit = TakeFreeUnit(db);
    if (!unit) return nullptr;
    const Ids members{request.leader, -1, -1, -1, -1};
    // Unlike the other facility orders, this one takes district and city from the request and not
    // from the officer's record, so it cannot go through CreateFacilityUnit.
    unit->SetupWithHouse(kCommandGuard, members, request.district, request.city, -1, 0, 0, 0, request.facility, -1,
                         -1, -1);
    return unit;
}

CActionUnit* CreateResearchCommand(CGameData& db, const ResearchRequest& request) {
    if (!IsCityId(request.city) || request.technology < 0) return nullptr;
    // Both pairs must be complete: one missing researcher or facility rejects the whole order.
    for (int i = 0; i < 2; ++i)
        if (!FindOfficer(db, request.researchers[static_cast<std::size_t>(i)]) ||
            !IsFacilityId(request.facilities[static_cast<std::size_t>(i)]))
            return nullptr;
    // One officer cannot fill both member slots. The two facilities are not compared, so they may
    // be the same.
    if (request.researchers[0] == request.researchers[1]) return nullptr;
    CActionUnit* unit = TakeFreeUnit(db);
    if (!unit) return nullptr;
    // The dereference relies on the IsCityId test at the top of the routine.
    const CCity& city = *db.GetCityElement().GetCity(static_cast<uint32_t>(request.city));
    const Ids members{request.researchers[0], request.researchers[1], -1, -1, -1};
    const Ids houses{request.facilities[0], request.facilities[1], -1, -1, -1};
    // The technology travels in the argument where a move passes its target city, so the meaning
    // of a unit's target depends on its command kind.
    unit->Setup(kCommandResearch, members, city.Get(CityField::district), request.city, request.technology,
                request.turns, 0, 0, 0, houses, -1, -1, -1);
    return unit;
}

CActionUnit* CreateManufactureCommand(CGameData& db, const ManufactureRequest& request) {
    // A product is required here, because a negative target would otherwise be stored as if the
    // order had none.
    if (request.product < 0) return nullptr;
    return CreateFacilityUnit(db, kCommandMakeWeapons, request.maker, request.facility, request.product, 0);
}

CActionUnit* CreateSearchCommand(CGameData& db, const PostingRequest& request) {
    return CreateFacilityUnit(db, kCommandSearch, request.officer, request.facility, -1, 0);
}

CActionUnit* CreateRecruitCommand(CGameData& db, const RecruitRequest& request) {
    int32_t target = request.target;
    if (target >= 0 && !FindOfficer(db, target)) return nullptr;
    // Any negative target is brought to -1, so -5 and -1 queue the same order.
    if (target < 0) target = -1;
    int32_t refuses = 0;
    // The helper below tests recruiter and facility again; testing them here keeps the evaluation
    // from running on ids that name no record. With a bad id the flag stays 0 and the helper
    // returns null.
    if (target >= 0 && FindOfficer(db, request.recruiter) && IsFacilityId(request.facility)) {
        int32_t score = 0;
        EvaluateRecruitChance(db, request.recruiter, target, &score, nullptr, 0);
        // A score of 1 leaves the flag at 0, while a score of 0 or -3 sets it to 1. The order is
        // queued in either case.
        refuses = score <= 0 ? 1 : 0;
    }
    return CreateFacilityUnit(db, kCommandRecruit, request.recruiter, request.facility, target, refuses);
}

void Cancel(CGameData& db, CActionUnit& unit) {
    // The origin is read while the unit still holds the command, and all members get this one
    // city, whatever city each of them came from.
    const int32_t home = unit.Get(ActionUnitField::homeCity);
    for (int i = 0; i < kActionUnitMembers; ++i)
        if (CPerson* p = FindOfficer(db, unit.GetMemberId(i))) p->SetLocation(home);
    // Release comes last, since the loop above still reads the member ids from the unit.
    unit.Release();
}

void CancelUnitCommand(CGameData& db, CActionUnit* unit) {
    if (!unit || !unit->InUse()) return;
    Cancel(db, *unit);
}

void CancelOfficerCommand(CGameData& db, int32_t officer) {
    CPerson* p = FindOfficer(db, officer);
    if (!p) return;
    // The officer is asked again after each cancel, so the loop also handles a record that names
    // another unit afterwards.
    for (int round = 0; p->HasActionUnit(); ++round) {
        // Rounds 0 to 255 each try one cancel; round 256 logs and gives up. The bound matters when
        // the officer names a unit that is not in use: CancelUnitCommand then changes nothing, and
        // the loop could run forever.
        if (round == kCancelRoundLimit) {
            GetErrLog().Writef("CancelOfficerCommand: officer %d still names an action unit after %d cancels\n",
                               officer, kCancelRoundLimit);
            return;
        }
        CActionUnit* unit = p->GetActionUnit();
        if (!unit) return;
        CancelUnitCommand(db, unit);
    }
}
