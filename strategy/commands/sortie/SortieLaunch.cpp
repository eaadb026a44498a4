/*
 * Turns a filled sortie or punitive order into an army record and charges its troops, equipment
 * and food in the same call. Both public launches end in Launch, which receives their few
 * differences in a LaunchVariant. Launch first checks the slot, city, district, force and
 * officers, then writes the army record, takes each officer out of his old place and into the
 * army, and picks a leader. Only after that does it charge the city and the district and announce
 * the result. The order is only read; the lasting changes go into the records reached through
 * CGameData.
 */
#include "strategy/commands/sortie/SortieLaunch.h"

#include <algorithm>
#include <span>

#include "data/records/ActionUnit.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "rules/cities/CityRosters.h"
#include "rules/core/MessageBuilders.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/DecisionQueries.h"
#include "rules/forces/ForceQueries.h"
#include "rules/military/ActionUnitEnd.h"
#include "rules/officers/Leaders.h"
#include "rules/officers/OfficerVoice.h"
#include "sound/SoundService.h"
#include "ui/MessageService.h"

namespace {

constexpr int64_t kMaxDistrictFood = 10000000;
constexpr int64_t kMaxCityTroops = 999999;
constexpr int32_t kMaxArmyTroops = kArmyReserveMax;
constexpr int32_t kLaunchVoice = 1;
constexpr int32_t kLaunchSound = 26;
constexpr int32_t kRouteStepDefault = 7;

// What sortie and punitive launches do differently.
struct LaunchVariant {
    // Selects the army mode, the kind of order that ends an officer's action unit, and the set of
    // announcement messages.
    bool punitive = false;
    // Handed over separately because the strategist field sits in the two derived orders, not in
    // the SortieOrderCore that Launch receives.
    int32_t strategist = -1;
    bool endSupportRequest = false;
};

void ResetOrderCore(SortieOrderCore& o) {
    for (SortieOrderUnit& u : o.units) u = SortieOrderUnit{};
    o.sourceCity = o.targetCity = o.reinforcementCity = o.armySlot = -1;
    o.armyA = o.armyB = o.armyC = o.targetForce = -1;
    o.reserveTroops = 0;
    o.announce = 1;
    o.kind = kSortieAttack;
}

// The army mode of a launch: -1 keeps the mode bits as they were.
int32_t ArmyMode(int32_t kind, bool punitive) {
    if (!punitive) {
        switch (kind) {
            case kSortieAttack: return 0;
            case kSortieReinforce: return 2;
            case kSortieIntercept: return 1;
            case kSortieSupport: return 3;
            default: return 2;
        }
    }
    // A punitive order of kind 0, 1 or 4 falls through to -1, and Launch then leaves routeStepA
    // alone. Kinds 2 and 3 give the same modes as in a sortie.
    if (kind == kSortieIntercept) return 1;
    if (kind == kSortieSupport) return 3;
    if (kind > kSortieReinforceAlt) return 2;
    return -1;
}

// The troop category of a troop type, -1 for none (and for a type that does
// not exist).
int32_t Category(CGameData& db, int32_t troopType) {
    // The sign is tested before the cast, since -1 as an unsigned index would become 4294967295.
    if (troopType < 0) return -1;
    const CHeika* h = db.GetHeikaElement().GetHeika(static_cast<uint32_t>(troopType));
    return h ? h->GetCategory() : -1;
}

// An officer who may be put into the army: a valid officer of a force, whose
// action unit (when he stands in one) still exists. Null otherwise.
CPerson* UsableOfficer(CGameData& db, int32_t id) {
    CPerson* p = FindPerson(db, id);
    if (!p) return nullptr;
    int32_t unit = -1;
    // The place code yields a kind and an index; the index names an action unit only when the kind
    // says so.
    if (ClassifyPlaceCode(p->Get(PersonField::location), &unit) == PlaceKind::ActionUnit) {
        const CActionUnit* u = db.GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(unit));
        if (!u || !u->InUse()) return nullptr;
    }
    return p;
}

// Takes the officer out of his action unit (ended for an attack, or for a
// punitive interception; only marked for the others).
void Release(CGameData& db, CPerson& p, int32_t kind, bool punitive) {
    int32_t index = -1;
    const PlaceKind place = ClassifyPlaceCode(p.Get(PersonField::location), &index);
    if (place == PlaceKind::ActionUnit) {
        // The two launches are opposites here: a sortie attack disbands the unit and a sortie
        // interception suspends it, while a punitive interception disbands and a punitive attack
        // suspends.
        const bool end = punitive ? kind == kSortieIntercept : kind == kSortieAttack;
        if (end) {
            DisbandActionUnit(db, index, 1);
        } else if (CActionUnit* u = db.GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(index))) {
            u->Set(ActionUnitField::suspended, 1);
        }
    }
}

// Moves the released officer into the army (join: the unit or strategist
// step that writes his place). An officer in an army stays on the roster of
// the army's city, as a load rebuilds the rosters: one who came from a unit of
// another city changes rosters, the others keep theirs.
template <class Join>
void MoveIntoArmy(CGameData& db, CPerson& p, Join join) {
    // The city is read on both sides of join because join changes the officer's place. Going from
    // city 3 to city 5 takes him off roster 3 and puts him on roster 5; a negative city on either
    // side skips that half.
    const int32_t before = p.GetCityId();
    join();
    const int32_t after = p.GetCityId();
    if (before == after || !p.IsServing()) return;
    if (before >= 0) RemoveOfficerFromCity(db, p.GetId(), before, 0);
    if (after >= 0) AddOfficerToCity(db, p.GetId(), after, 1);
}

constexpr int32_t kSupportLaunchMessage = 10680;

void Announce(CGameData& db, const SortieOrderCore& o, int32_t leader, int32_t district, bool punitive) {
    if (!o.announce || !decision::IsRulerDistrict(db, district)) return;
    const CPerson* lead = FindPerson(db, leader);
    if (!lead) return;
    int32_t id = -1;
    MessageRecord third = CityRecord(o.targetCity);
    MessageRecord fourth = kNoRecord;
    if (!punitive) {
        switch (o.kind) {
            case kSortieAttack: id = 10673; break;
            case kSortieReinforce: id = 10676; break;
            case kSortieReinforceAlt: id = 10681; break;
            case kSortieIntercept: id = 10677; third = ForceRecord(o.targetForce); break;
            case kSortieSupport: id = kSupportLaunchMessage; break;
            default: break;
        }
    } else if (o.kind == kSortieIntercept) {
        id = 11375;
        third = {RecordKind::ForeignerForce, o.targetForce};
    } else if (o.kind == kSortieSupport) {
        id = 11376;
        third = {RecordKind::Gunzei, o.armyC};
        fourth = {RecordKind::ForeignerForce, o.targetForce};
    }
    // Voice and sound play even when the kind has no message, as with a punitive order of kind 0,
    // 1 or 4; the id is tested only afterwards.
    PlayOfficerVoice(db, lead, kLaunchVoice);
    PlaySound(kLaunchSound);
    if (id < 0) return;
    RuleRequest r;
    if (id == kSupportLaunchMessage) {
        BuildSupportLaunchMessage(r, leader, lead->GetRulerId(), o.targetForce, o.armyB);
    } else {
        BuildMessageWithThreeRecordsAndNumber(r, id, OfficerRecord(leader), OfficerRecord(lead->GetRulerId()), third, 0);
        // Tag slots count separately for each record kind. A fourth record of the same kind as the
        // third goes to slot 1 so that it does not replace it; an army followed by a foreign force
        // leaves both in slot 0.
        if (fourth.id >= 0) SetTagObject(r, fourth, fourth.kind == third.kind ? 1 : 0);
    }
    const std::string text = RuleRequestText(db, r);
    ShowMessageBySpeaker(text.c_str(), lead);
}

int32_t Launch(CGameData& db, const SortieOrderCore& o, const LaunchVariant& v, int32_t* armyOut) {
    // Set before any check, so that every early return leaves the caller with -1.
    if (armyOut) *armyOut = -1;
    CGunzeiElement& armies = db.GetGunzeiElement();
    // Only -1 asks for a free slot; any other negative slot gives no army and ends the launch
    // below.
    CGunzei* army = o.armySlot == -1 ? armies.FindFreeGunzei()
                                     : (o.armySlot >= 0 ? armies.GetGunzei(static_cast<uint32_t>(o.armySlot)) : nullptr);
    CCity* source = FindCity(db, o.sourceCity);
    const int32_t districtId = source ? source->Get(CityField::district) : -1;
    CDistrict* district = FindDistrict(db, districtId);
    const int32_t forceId = district ? district->GetForceId() : -1;
    if (!army || !source || !district || !FindForce(db, forceId)) return -1;
    // An order whose officers are all gone forms no army: refuse it before
    // anything is touched.
    bool anyOfficer = false;
    for (const SortieOrderUnit& u : o.units) anyOfficer = anyOfficer || UsableOfficer(db, u.officer) != nullptr;
    if (!anyOfficer) return -1;
    // A free slot may still name units of an earlier army.
    for (int s = 0; s < kArmyUnitSlots; ++s) army->Set(GunzeiField::unitIds, -1, s);

    // The request is closed only when the force and the city it names can both still be found.
    if (v.endSupportRequest) {
        const CForce* f = FindForce(db, forceId);
        if (FindForce(db, f->GetState(ForceStateField::requestForce)) &&
            FindCity(db, f->GetState(ForceStateField::requestTargetCity)))
            EndHelpRequest(db, forceId, 2, f->Get(ForceField::isPlayer));
    }

    army->Set(GunzeiField::cityId, std::max(o.sourceCity, 0));
    army->Set(GunzeiField::targetCityId, o.targetCity < 0 ? -1 : o.targetCity);
    army->Set(GunzeiField::districtId, std::max(districtId, 0));
    army->Set(GunzeiField::amount12, std::clamp(o.reserveTroops, 0, kMaxArmyTroops));
    army->Set(GunzeiField::reserveTroops, 0);
    army->Set(GunzeiField::requestCityId, o.reinforcementCity < 0 ? -1 : std::min(o.reinforcementCity, 39));
    army->Set(GunzeiField::foreignDistrictId, -1);
    // A mode of -1 must not be written: it means that the field keeps its present value.
    if (const int32_t mode = ArmyMode(o.kind, v.punitive); mode >= 0) army->Set(GunzeiField::routeStepA, mode);
    army->SetRaw(GunzeiField::routeStepB, kRouteStepDefault);

    // The reserve opens the total, so it is charged to the city and to the food like the unit
    // troops. A reserve of 2000 with units of 5000 and 3000 makes 10000.
    int64_t total = std::clamp(o.reserveTroops, 0, kMaxArmyTroops);
    // Equipment taken per category: one piece per unit for 0 and 1, one per soldier from 2 up. A
    // unit of 5000 uses 1 of category 1 but 5000 of category 3; category -1 uses none.
    std::array<int64_t, kCityAmountKinds> used{};
    std::array<int32_t, kSortieOrderUnits> leaders{};
    int32_t leaderCount = 0;
    for (const SortieOrderUnit& u : o.units) {
        CPerson* p = UsableOfficer(db, u.officer);
        if (!p) continue;
        // Release finds the action unit through the officer's location, so it has to run before
        // MoveIntoArmy overwrites that location.
        Release(db, *p, o.kind, v.punitive);
        // Packed without gaps when a row is skipped, so that the first leaderCount entries are
        // exactly the officers who joined.
        leaders[static_cast<std::size_t>(leaderCount++)] = p->GetId();
        const int32_t category = Category(db, u.troopType);
        const int32_t troops = std::max(u.troops, 0);
        p->SetupTroopUnit(troops, std::max(u.troopType, 0), category);
        MoveIntoArmy(db, *p, [&] { army->AddUnit(p->GetId()); });
        if (o.kind == kSortieReinforce || o.kind == kSortieSupport || o.kind == kSortieReinforceAlt)
            p->Set(PersonField::hasActed, 1);
        total += troops;
        if (category == 0 || category == 1) used[static_cast<std::size_t>(category)] += 1;
        else if (category >= 2 && category < kCityAmountKinds) used[static_cast<std::size_t>(category)] += troops;
    }
    const int32_t leader = PickBestLeader(db, std::span<const int32_t>(leaders.data(), static_cast<std::size_t>(leaderCount)), 1);

    // The strategist joins by location only: he gets no troop unit and is not added to the leader
    // candidates.
    if (CPerson* s = UsableOfficer(db, v.strategist)) {
        Release(db, *s, o.kind, v.punitive);
        MoveIntoArmy(db, *s, [&] { s->SetLocationArmy(army->GetIndex()); });
        army->Set(GunzeiField::adjutantId, s->GetId());
    } else {
        army->Set(GunzeiField::adjutantId, -1);
    }
    // The army record and the food bill use this capped figure, while the city below is charged
    // from the uncapped total.
    const int32_t total32 = static_cast<int32_t>(std::min<int64_t>(total, kMaxArmyTroops));
    army->Set(GunzeiField::amount14, total32);
    if (leader < 0) return -1;

    army->Set(GunzeiField::leaderId, leader);
    // Interception and support pass 1 as the last argument and the other kinds 0.
    // ComputeSortieNumbers chooses its flag in the same way, so both must change together.
    const int32_t food = ScaleByForceRate(db, total32, forceId, 0,
                                          o.kind == kSortieIntercept || o.kind == kSortieSupport ? 1 : 0);
    // A shortage does not stop the launch: food of 3000 against a cost of 4000 ends at 0. The
    // subtraction is done in 64 bits and clamped before it is narrowed.
    district->Set(DistrictField::food,
                  static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(district->Get(DistrictField::food)) - food,
                                                           0, kMaxDistrictFood)));
    source->Set(CityField::troops,
                static_cast<int32_t>(std::clamp<int64_t>(source->Get(CityField::troops) - total, 0, kMaxCityTroops)));
    for (int t = 0; t < kCityAmountKinds; ++t) {
        const int64_t left = std::max<int64_t>(source->GetAmount(t) - used[static_cast<std::size_t>(t)], 0);
        source->SetAmount(t, static_cast<int32_t>(left));
    }
    Announce(db, o, leader, districtId, v.punitive);
    if (armyOut) *armyOut = army->GetIndex();
    return army->GetIndex();
}

}  // namespace

void InitSortiePlan(SortieOrder& order) {
    // Resets only the shared base part. A field added to the derived order needs its own line
    // here, or a reused order keeps the old value.
    ResetOrderCore(order);
    order.supportAccepted = 0;
    order.strategist = -1;
    order.planSuggested = 0;
}

void InitPunitivePlan(PunitiveOrder& order) {
    ResetOrderCore(order);
    order.strategist = -1;
    order.planSuggested = 0;
}

int32_t LaunchSortie(CGameData& db, const SortieOrder& order, int32_t* armyOut) {
    // The braces fill LaunchVariant by position: punitive, strategist, endSupportRequest.
    // Reordering its fields would change what is passed here.
    return Launch(db, order, {false, order.strategist, order.supportAccepted != 0}, armyOut);
}

int32_t LaunchPunitiveExpedition(CGameData& db, const PunitiveOrder& order, int32_t* armyOut) {
    return Launch(db, order, {true, order.strategist, false}, armyOut);
}

RuleRequest& BuildSupportLaunchMessage(RuleRequest& request, int32_t leader, int32_t ruler, int32_t force,
                                       int32_t army) {
    BuildMessageWithThreeRecordsAndNumber(request, kSupportLaunchMessage, OfficerRecord(leader), OfficerRecord(ruler),
                                          ForceRecord(force), 0);
    // The builder above takes three records, so the army is added as a fourth tag; being the first
    // of its kind, it goes into slot 0.
    return SetTagObject(request, {RecordKind::Gunzei, army}, 0);
}
