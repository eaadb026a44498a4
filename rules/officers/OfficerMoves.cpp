#include "rules/officers/OfficerMoves.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "rules/cities/CityRosters.h"
#include "rules/forces/DistrictLife.h"
#include "rules/diplomacy/Negotiation.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/officers/OfficerBatch.h"
#include "rules/officers/OfficerRules.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/officers/Recollection.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/core/SmallRules.h"
#include "rules/sorting/SortKeys.h"
#include "rules/military/ActionUnitEnd.h"

namespace {

constexpr int32_t kNoForce = -1;

// The district record of id, valid or not: the record whose captive list names an officer
// of that district (the status change lists a new prisoner with the record his district
// field names, and a load lists him the same way); null for none.
CDistrict* DistrictRecord(CGameData& db, int32_t id) {
    return id >= 0 && id < 40 ? db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(id)) : nullptr;
}

CDistrict* ValidDistrict(CGameData& db, int32_t id) {
    CDistrict* d = DistrictRecord(db, id);
    return d && d->IsValid() ? d : nullptr;
}

// The force of a district, -1 when the district or its force is missing.
int32_t DistrictForce(CGameData& db, const CDistrict* d) {
    if (!d) return kNoForce;
    const int32_t f = d->Get(DistrictField::force);
    return FindForce(db, f) ? f : kNoForce;
}

// The stored district of an officer, -1 for none.
int32_t StoredDistrict(const CPerson& p) {
    const int32_t d = p.Get(PersonField::district);
    return IsFieldNone(PersonField::district, d) ? -1 : d;
}

// The city of a place code that is an action unit or an army; other codes stay.
int32_t PlaceToCity(CGameData& db, int32_t place) {
    int32_t index = -1;
    switch (ClassifyPlaceCode(place, &index)) {
        case PlaceKind::ActionUnit:
            if (const CActionUnit* u = db.GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(index)))
                return u->Get(ActionUnitField::homeCity);
            return place;
        case PlaceKind::Army:
            if (CGunzei* a = db.GetGunzeiElement().Get(static_cast<uint32_t>(index))) return a->Get(GunzeiField::cityId);
            return place;
        default: return place;
    }
}

// The index 0-3 of his highest effective ability (the lower index on a tie).
int32_t BestAbility(const CPerson& p) {
    int32_t best = 0;
    for (int32_t k = 1; k < 4; ++k)
        if (p.GetAbility(k) > p.GetAbility(best)) best = k;
    return best;
}

// The foreign city (0-5) that the tribe of a foreign force calls home: the
// tribe entry of its state record.
int32_t ForeignHomeCity(CGameData& db, int32_t foreignForce) {
    if (foreignForce < 0 || foreignForce >= 6) return -1;
    CForeignerForce* g = db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(foreignForce));
    if (!g || !g->IsValid()) return -1;
    return g->GetState(ForceStateField::tribeEntry);
}

}  // namespace

void MoveOfficer(CGameData& db, int32_t status, int32_t officer, int32_t district, int32_t place, int32_t quiet,
                 int32_t disbandQuiet, int32_t noNews, int32_t foreignDistrict) {
    CPerson* p = FindPerson(db, officer);
    if (!p) return;
    const int32_t here = p->Get(PersonField::location);
    if (here >= PlaceCode::kArmy && here <= PlaceCode::kArmyLast) return;
    if (place != -1 && !(place >= 0 && place < PlaceCode::kCityEnd) &&
        !(place >= PlaceCode::kForeignCity && place < PlaceCode::kForeignCity + 6))
        place = PlaceToCity(db, place);
    if (status == -1) status = p->GetStatus();
    const int32_t oldDistrictId = StoredDistrict(*p);
    CDistrict* oldDistrict = ValidDistrict(db, oldDistrictId);
    const int32_t oldForce = DistrictForce(db, oldDistrict);
    CDistrict* target = ValidDistrict(db, district);
    const int32_t newForce = DistrictForce(db, target);

    if (!oldDistrict) p->Set(PersonField::refusedForce, -1);
    else if (oldForce != kNoForce && oldForce != newForce) p->Set(PersonField::refusedForce, oldForce);

    if (oldForce != newForce) EndUnitOfOfficerLeavingForce(db, officer, newForce, disbandQuiet);
    CActionUnit* unit = p->GetActionUnit();
    const bool inUnit = unit && unit->InUse();
    if (inUnit || (oldForce != kNoForce && oldForce == newForce))
        if (unit && unit->InUse()) unit->SetDistrict(district);

    SetOfficerStatus(db, officer, status, place, quiet);

    // A prisoner who changes district changes captive lists. (A serving
    // officer captured by this move was listed with his old district by the
    // status change: he moves on the same way.) The lists are those of the
    // records his district field names before and after the move, whether or
    // not the district is still in play: an officer whose force ended while
    // he stood in another force's city still names its cleared district, and
    // the status change listed him there. A foreign district leaves him with
    // no district.
    const int32_t endDistrictId = foreignDistrict >= 0 && foreignDistrict <= 5 ? -1 : district;
    if (status == 4 && p->IsPrisoner() && oldDistrictId != endDistrictId) {
        if (CDistrict* from = DistrictRecord(db, oldDistrictId)) from->RemoveCapturedOfficer(officer);
        if (CDistrict* into = DistrictRecord(db, endDistrictId); into && !into->HasCapturedOfficer(officer))
            into->AddCapturedOfficer(officer);
    }
    ChangeOfficerDistrict(db, officer, district, 0, noNews, foreignDistrict);
}

int32_t ChangeOfficerDistrict(CGameData& db, int32_t officer, int32_t district, int32_t noViceroyCheck,
                              int32_t noNews, int32_t foreignDistrict) {
    CPerson* p = FindPerson(db, officer);
    if (!p) return 0;
    // The governor decisions of a batch read the ruler's force: the deferred
    // ones are taken before he changes district.
    if (COfficerBatchIndex* batch = COfficerBatchIndex::Active(db); batch && batch->AnyGovernorDeferred() && p->IsRuler())
        batch->SettleGovernors();
    const int32_t oldDistrictId = StoredDistrict(*p);
    CDistrict* oldDistrict = ValidDistrict(db, oldDistrictId);
    const int32_t oldForce = DistrictForce(db, oldDistrict);
    CDistrict* target = ValidDistrict(db, district);
    const int32_t newForce = DistrictForce(db, target);
    const bool forceChange = !target || !oldDistrict || oldForce != newForce;
    // Whatever brought him here, he no longer works for a force he leaves.
    if (forceChange) EndUnitOfOfficerLeavingForce(db, officer, target ? newForce : -1, 1);

    // 2. A dead officer's treasures go to his old force's store.
    if (p->IsDead()) {
        std::array<int32_t, kOwnedItemRoom> owned;  // the first n are written and read
        const int32_t n = ListOwnedItems(db, officer, owned);
        for (int32_t i = 0; i < n; ++i) ResetItemOwner(db, -1, oldForce, owned[static_cast<std::size_t>(i)], 0);
    }
    // 3-5. Rank, loyalty and service year.
    if (forceChange) SetPersonRank(db, *p, -1, 1);
    if (!target) p->Set(PersonField::loyalty, 0);
    else if (!oldDistrict || forceChange) AdjustLoyaltyForNewRuler(db, *p, district);
    if (forceChange) {
        p->Set(PersonField::serviceStartYear, std::clamp(db.GetCurrentYear(), -350, 350));
        p->Set(PersonField::hasActed, 0);
    }
    // 6. The district or foreign district.
    if (foreignDistrict >= 0 && foreignDistrict <= 5) {
        p->Set(PersonField::foreignDistrict, foreignDistrict);
        p->Set(PersonField::district, -1);
    } else {
        p->Set(PersonField::district, district);
        p->Set(PersonField::foreignDistrict, -1);
    }
    // 7. Stipend.
    if (!target) {
        p->Set(PersonField::stipend, 0);
    } else if (!oldDistrict || forceChange) {
        int32_t stipend = 0;
        ComputeDeservedStipend(db, *p, &stipend, newForce, 1);
        p->Set(PersonField::stipend, std::clamp(stipend, 0, 5000));
    }
    // 8. A new member of a force enters the recollections.
    if (officer <= 749 && district != -1 && (!oldDistrict || oldForce != newForce) && !noNews) {
        const CForce* f = FindForce(db, newForce);
        const CPerson* ruler = f ? FindPerson(db, f->Get(ForceField::ruler)) : nullptr;
        const std::string rulerName = ruler ? ruler->GetFullName() : "";
        const std::string ability(AbilityKindName(BestAbility(*p)));
        RecordRecollection(db, p->Get(PersonField::grade) == 3 ? 8 : 9, newForce, p->GetCityId(), officer,
                           f && f->Get(ForceField::isPlayer) ? -1 : 0, 0, ruler ? rulerName.c_str() : nullptr,
                           ability.c_str(), nullptr);
    }
    // 9. A ruler moving inside his force: the districts decide their viceroys again.
    // (The force test first: it is two compares, the ruler test a look-up.)
    if (!noViceroyCheck && newForce != kNoForce && newForce == oldForce && p->IsRuler()) {
        SettleDeferredDistricts(db);
        DecideDistrictViceroy(db, district, nullptr, noNews);
        if (oldDistrict && oldDistrict->IsValid() && oldDistrict->Get(DistrictField::viceroy) == officer)
            DecideDistrictViceroy(db, oldDistrictId, nullptr, noNews);
    }
    RebuildForceDistricts(db, oldForce);
    return 1;
}

namespace {

// The roster step of a serving officer's status change under a batch: out of
// the serving list of the city he stood in through the roster hook, which
// names the city by its id field; the governor he was is decided when the
// batch settles (a departure, quiet 0). Then out of his foreign city. With
// leaves given, his leaving the serving list waits there: nothing before the
// next join reads it (the governor test reads the city's record).
template <bool kLater>
void LeaveServingRoster(CGameData& db, COfficerBatchIndex& batch, CPerson& p, int32_t officer, int32_t oldCity,
                        int32_t oldForeign, std::vector<std::pair<int32_t, int32_t>>* leaves) {
    // (FindCity of the id the city's record names: the city in hand when it
    // names itself.)
    if (oldCity >= 0 && oldCity < kCityCount)
        if (CCity* const c = db.GetCityElement().GetCity(static_cast<uint32_t>(oldCity)))
            if (const int32_t named = c->GetId(); CCity* city = named == oldCity ? c : FindCity(db, named)) {
                if constexpr (kLater) leaves->emplace_back(named, officer);
                else city->RemoveOfficerFromList(CityOfficerList::Serving, officer);
                if (city->Get(CityField::governor) == officer) batch.DeferGovernor(city->GetId());
            }
    if (oldForeign >= 0 && oldForeign < 6) RuleRemovePersonFromForeignCity(p, oldForeign);
}

// ChangeOfficerDistrict(officer, -1, ...) past its test for a ruler: the
// change of force of an officer who leaves every district, oldForce the
// force of the district he leaves. With arrivals given (a flight between two
// joins), the year and the rebuild asks come from what it keeps.
template <bool kKept>
void LeaveEveryDistrictOf(CGameData& db, CPerson& p, int32_t officer, int32_t oldForce, FreeListArrivals* arrivals) {
    if (p.IsDead()) {
        // (The returns may draw: a flight's waiting draw goes first.)
        if constexpr (kKept) MakeWaitingFlightDraw(*arrivals);
        std::array<int32_t, kOwnedItemRoom> owned;  // the first n are written and read
        const int32_t n = ListOwnedItems(db, officer, owned);
        for (int32_t i = 0; i < n; ++i) ResetItemOwner(db, -1, oldForce, owned[static_cast<std::size_t>(i)], 0);
    }
    int32_t year;
    if constexpr (kKept) {
        if (!arrivals->yearKnown) {
            arrivals->year = db.GetCurrentYear();
            arrivals->yearKnown = true;
        }
        year = arrivals->year;
    } else {
        year = db.GetCurrentYear();
    }
    if constexpr (kKept) {
        // The setters below, as one store to each of the four words they
        // write (the fields of a word are apart; nothing is read back).
        using namespace PersonField;
        static_assert(courtRank.word == 39 && loyalty.word == 57 && stipend.word == 57 && serviceStartYear.word == 58 &&
                      district.word == 58 && hasActed.word == 59 && foreignDistrict.word == 68);
        if (uint8_t* const record = p.Record()) {
            StoreWordFields<courtRank>(record, FieldBits<courtRank>(), PlacedBits<courtRank>(-1));
            StoreWordFields<loyalty>(record, FieldBits<loyalty>() | FieldBits<stipend>(),
                                     PlacedBits<loyalty>(0) | PlacedBits<stipend>(0));
            StoreWordFields<district>(record, FieldBits<serviceStartYear>() | FieldBits<district>(),
                                      PlacedBits<serviceStartYear>(std::clamp(year, -350, 350)) | PlacedBits<district>(-1));
            StoreWordFields<hasActed>(record, FieldBits<hasActed>(), PlacedBits<hasActed>(0));
            StoreWordFields<foreignDistrict>(record, FieldBits<foreignDistrict>(), PlacedBits<foreignDistrict>(-1));
        }
    } else {
        p.Set(PersonField::courtRank, -1);  // SetPersonRank(-1, quiet)
        p.Set(PersonField::loyalty, 0);
        p.Set(PersonField::serviceStartYear, std::clamp(year, -350, 350));
        p.Set(PersonField::hasActed, 0);
        p.Set(PersonField::district, -1);
        p.Set(PersonField::foreignDistrict, -1);
        p.Set(PersonField::stipend, 0);
    }
    if constexpr (kKept) {
        // (A force id outside the table is no force: its rebuild does nothing.)
        if (oldForce < 0 || oldForce >= static_cast<int32_t>(arrivals->rebuildAsked.size())) return;
        uint8_t& asked = arrivals->rebuildAsked[static_cast<std::size_t>(oldForce)];
        if (asked) return;
        asked = 1;
    }
    RebuildForceDistricts(db, oldForce);
}

// LeaveEveryDistrictOf<false> of a dead officer under batch, the index
// active on db: his treasures are looked up only when the index names one,
// and the district list of his old force is asked for a rebuild only when it
// is not waiting for one already (under a batch a waiting list takes no other
// ask: RebuildForceDistricts returns at once for it).
// The old force is DistrictForce(ValidDistrict(StoredDistrict(p))), its
// steps taken here with their tests inline; its record is kept for the
// rebuild ask when no treasure goes back between (nothing else in between
// changes a force).
void LeaveEveryDistrict(CGameData& db, const COfficerBatchIndex& batch, CPerson& p, int32_t officer) {
    int32_t oldForce = kNoForce;
    const CForce* oldForceRecord = nullptr;
    if (const int32_t d = p.Get(PersonField::district); !IsFieldNone(PersonField::district, d) && d >= 0 && d < 40)
        if (const CDistrict* district = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(d));
            district && district->CDistrict::IsValid()) {
            const int32_t f = district->Get(DistrictField::force);
            if ((oldForceRecord = FindForce(db, f))) oldForce = f;
        }
    if (p.IsDead() && batch.FirstOwnedItemPlace(officer) >= 0) {
        std::array<int32_t, kOwnedItemRoom> owned;  // the first n are written and read
        const int32_t n = ListOwnedItems(db, officer, owned);
        for (int32_t i = 0; i < n; ++i) ResetItemOwner(db, -1, oldForce, owned[static_cast<std::size_t>(i)], 0);
        oldForceRecord = FindForce(db, oldForce);
    }
    const int32_t year = db.GetCurrentYear();
    // Each field as its clamping setter would write it (the rank as
    // SetPersonRank(-1, quiet)), from the record in hand.
    if (uint8_t* record = p.Record()) {
        using namespace PersonField;
        StoreFieldBits<courtRank>(record, ClampFieldValue(courtRank, -1));
        StoreFieldBits<loyalty>(record, ClampFieldValue(loyalty, 0));
        StoreFieldBits<serviceStartYear>(record, ClampFieldValue(serviceStartYear, std::clamp(year, -350, 350)));
        StoreFieldBits<hasActed>(record, ClampFieldValue(hasActed, 0));
        StoreFieldBits<district>(record, ClampFieldValue(district, -1));
        StoreFieldBits<foreignDistrict>(record, ClampFieldValue(foreignDistrict, -1));
        StoreFieldBits<stipend>(record, ClampFieldValue(stipend, 0));
    }
    if (oldForceRecord && !oldForceRecord->DistrictsStale()) RebuildForceDistricts(db, oldForce);
}

static_assert(kCityCount == 40 && kForceCount == 40 && FreeListArrivals::kNeighbourRoom == CityField::neighbours.count);
static_assert(std::tuple_size_v<decltype(FreeListArrivals::holders)> == kOfficerTableRoom);

// DistrictForce(ValidDistrict(StoredDistrict(p))), asked once for each district
// between two joins (nothing a flight in between does changes a district or
// makes a force invalid).
int32_t LeftForce(CGameData& db, const CPerson& p, FreeListArrivals& arrivals) {
    // StoredDistrict: none (all ones) is past the districts, so no force as well.
    const auto i = static_cast<std::size_t>(static_cast<uint32_t>(p.Get(PersonField::district)));
    if (i >= 40) return kNoForce;
    if (!arrivals.districtForceKnown[i]) {
        arrivals.districtForce[i] = DistrictForce(db, ValidDistrict(db, static_cast<int32_t>(i)));
        arrivals.districtForceKnown[i] = 1;
    }
    return arrivals.districtForce[i];
}

// p.IsRuler(), through the post holders listed once between two joins (no
// flight in between changes a ruler): an officer no force names rules none.
bool RulesAForce(CGameData& db, const CPerson& p, int32_t officer, FreeListArrivals& arrivals) {
    if (!arrivals.holdersKnown) {
        ListPostHolders(db, arrivals.holders);
        arrivals.holdersKnown = true;
    }
    return officer >= 0 && officer < kPersonCount && arrivals.holders[static_cast<std::size_t>(officer)] && p.IsRuler();
}

}  // namespace

bool EndServingOfficerInBatch(CGameData& db, COfficerBatchIndex& batch, CPerson& p, int32_t officer) {
    if (p.GetId() != officer || !p.IsServing() || !CityRosterHooksInstalled(GetRuleHooks())) return false;
    // The status change (serving to dead), from the places he held before it.
    const int32_t oldCity = p.GetCityId();
    const int32_t oldForeign = p.GetForeignCityId();
    // (The two writes as the setters make them, from the record in hand;
    // a serving officer has one.)
    StoreFieldBits<PersonField::status>(p.Record(), ClampFieldValue(PersonField::status, 5));
    LeaveServingRoster<false>(db, batch, p, officer, oldCity, oldForeign, nullptr);
    StoreFieldBits<PersonField::location>(p.Record(), PlaceCode::kNowhere);
    // The district change (which would settle the deferred governors first
    // for a ruler, and he rules nothing); the direct form only under the
    // index active on db (the one the look-ups would find).
    if (COfficerBatchIndex::Active(db) == &batch) LeaveEveryDistrict(db, batch, p, officer);
    else LeaveEveryDistrictOf<false>(db, p, officer, DistrictForce(db, ValidDistrict(db, StoredDistrict(p))), nullptr);
    return true;
}

// Flattened: its steps are a few field writes each, and the calls between
// them (each saving and restoring registers) cost more than the steps.
[[gnu::flatten]] bool FreeServingOfficerInBatch(CGameData& db, COfficerBatchIndex& batch, CPerson& p, int32_t officer, int32_t place,
                               int32_t, FreeListArrivals& arrivals) {
    // (A ruler's district change would settle the deferred governors, which
    // read the lists: he takes the general steps.) p names the officer, so
    // the holder table answers for him.
    if (p.GetId() != officer || !p.IsServing() || place == -1) return false;
    if (arrivals.rosterHooks < 0) arrivals.rosterHooks = CityRosterHooksInstalled(GetRuleHooks()) ? 1 : 0;
    if (!arrivals.rosterHooks || RulesAForce(db, p, officer, arrivals)) return false;
    // The status change (serving to free).
    const int32_t oldCity = p.GetCityId();
    const int32_t oldForeign = p.GetForeignCityId();
    // (p.Set(status, 2) without its read-back.)
    if (uint8_t* const record = p.Record())
        StoreWordFields<PersonField::status>(record, FieldBits<PersonField::status>(), PlacedBits<PersonField::status>(2));
    // (A foreign city's hook is no part of the flights: the waiting draw goes first.)
    if (oldForeign >= 0 && oldForeign < 6) MakeWaitingFlightDraw(arrivals);
    LeaveServingRoster<true>(db, batch, p, officer, oldCity, oldForeign, &arrivals.leaves);
    // SetLocation, the code as it reads back kept (the setter returns it).
    int32_t at = p.Set(PersonField::location, place);
    // IsInCity, then IsInForeignCity.
    if (!(at < PlaceCode::kCityEnd) && ClassifyPlaceCode(at) != PlaceKind::ForeignCity) at = p.Set(PersonField::location, oldCity);
    // The free list of the city he now stands in (GetCityId, a city's code
    // in hand), later.
    if (const int32_t c = at >= 0 && at < PlaceCode::kCityEnd ? at : p.GetCityId();
        c >= 0 && db.GetCityElement().GetCity(static_cast<uint32_t>(c))) {
        if (arrivals.joins.size() >= static_cast<std::size_t>(kPersonCount)) JoinFreeLists(db, arrivals);  // room for one more
        arrivals.joins.emplace_back(c, officer);
    }
    // (His treasures walked only when the index names one: few own any.)
    if (batch.FirstOwnedItemPlace(officer) >= 0) SetOwnedItemsStateIn(db, batch, officer, 1);
    // The district change: no recollection and no viceroy decision for a
    // move to no district, so noNews is not read.
    LeaveEveryDistrictOf<true>(db, p, officer, LeftForce(db, p, arrivals), &arrivals);
    return true;
}

void MakeWaitingFlightDraw(FreeListArrivals& arrivals) {
    if (!arrivals.drawWaiting) return;
    arrivals.drawWaiting = false;
    const int32_t* k = arrivals.drawKeys;
    SeededRandomFrom(arrivals.drawSalt, arrivals.drawMonth, arrivals.drawRange, k[0], k[1], k[2], k[3]);
}

void JoinFreeLists(CGameData& db, FreeListArrivals& arrivals) {
    // The flights' draw first, with the keys read for it (Forget drops them).
    MakeWaitingFlightDraw(arrivals);
    arrivals.Forget();
    if (arrivals.empty()) return;
    // The departures first: each waits for nothing but the lists. Each city's
    // serving list loses its leaving officers in one pass, the first entry of
    // each (his record: an officer who leaves is named by his record) as his
    // RemoveOfficerFromList would; the lists of different cities are apart.
    if (!arrivals.leaves.empty()) {
        static std::array<int16_t, kPersonCount> leaving{};  // 1 + the city he leaves, 0 none
        std::array<uint8_t, kCityCount> touched{};
        CPersonElement& persons = db.GetPersonElement();
        // The marks a pass does not meet are cleared after them (none when
        // every waiting officer was met).
        std::size_t met = 0;
        for (const auto& [city, officer] : arrivals.leaves) {
            leaving[static_cast<std::size_t>(officer)] = static_cast<int16_t>(city + 1);
            touched[static_cast<std::size_t>(city)] = 1;
        }
        for (int32_t c = 0; c < kCityCount; ++c) {
            if (!touched[static_cast<std::size_t>(c)]) continue;
            const int16_t mark = static_cast<int16_t>(c + 1);
            db.GetCityElement().GetCity(static_cast<uint32_t>(c))->RemoveOfficersFromListIf(
                CityOfficerList::Serving, [&](const CPerson* e) {
                    const int32_t x = e->GetId();
                    if (x < 0 || x >= kPersonCount) return false;
                    int16_t& leaves = leaving[static_cast<std::size_t>(x)];
                    if (leaves != mark || persons.GetPerson(static_cast<uint32_t>(x)) != e) return false;
                    leaves = 0;
                    ++met;
                    return true;
                });
        }
        if (met != arrivals.leaves.size())
            for (const auto& [city, officer] : arrivals.leaves) leaving[static_cast<std::size_t>(officer)] = 0;
        arrivals.leaves.clear();
    }
    if (arrivals.joins.empty()) return;
    // Each city's arrivals in their order, placed by a counting pass over the
    // cities (the lists of different cities are apart, so the cities may
    // take theirs in any order).
    std::array<int32_t, kCityCount + 1> start{};
    for (const auto& [city, officer] : arrivals.joins) ++start[static_cast<std::size_t>(city) + 1];
    for (std::size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    std::array<int32_t, kCityCount> next{};
    std::copy(start.begin(), start.end() - 1, next.begin());
    std::array<int32_t, kPersonCount> ids;  // the first arrivals.joins.size() are written and read
    for (const auto& [city, officer] : arrivals.joins) ids[static_cast<std::size_t>(next[static_cast<std::size_t>(city)]++)] = officer;
    for (int32_t c = 0; c < kCityCount; ++c) {
        const int32_t from = start[static_cast<std::size_t>(c)], to = start[static_cast<std::size_t>(c) + 1];
        if (from < to)
            db.GetCityElement().GetCity(static_cast<uint32_t>(c))->AddOfficersToList(
                CityOfficerList::Free, std::span<const int32_t>(ids.data() + from, static_cast<std::size_t>(to - from)));
    }
    arrivals.joins.clear();
}

void UpdateOfficerAllegiance(CGameData& db, int32_t officer, int32_t fleeFlag) {
    CPerson* p = FindPerson(db, officer);
    if (!p) return;
    const int32_t districtId = StoredDistrict(*p);
    const int32_t fd = p->Get(PersonField::foreignDistrict);
    const bool hasForeignDistrict = fd >= 0 && fd < 6;
    if (districtId < 0 && !hasForeignDistrict) {
        FleeToNeighbourCity(db, *p, -1, fleeFlag);
        return;
    }
    CDistrict* district = ValidDistrict(db, districtId);
    const int32_t forceId = DistrictForce(db, district);
    CForce* force = FindForce(db, forceId);
    const int32_t foreignForce = p->GetForeignForceId();
    if (!force && foreignForce < 0) return;

    auto foreignBranch = [&] {
        const int32_t home = ForeignHomeCity(db, foreignForce);
        if (home >= 0 && home <= 5) SetOfficerStatus(db, officer, 3, PlaceCode::kForeignCity + home, 0);
    };

    if (!p->IsRuler()) {
        const int32_t rulerCity = force ? GetOfficerCityId(db, force->Get(ForceField::ruler)) : -1;
        if (rulerCity >= 0 && rulerCity < 40) {
            SetOfficerStatus(db, officer, 3, rulerCity, 0);
            return;
        }
        if (foreignForce >= 0) {
            const CForeignerForce* g =
                db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(foreignForce));
            const int32_t fc = g ? GetOfficerForeignCityId(db, g->Get(ForceField::ruler)) : -1;
            if (fc >= 0 && fc <= 5) SetOfficerStatus(db, officer, 3, PlaceCode::kForeignCity + fc, 0);
        }
        return;
    }
    if (!force || CountForceCities(db, forceId) == 0) {
        if (foreignForce < 0) FleeToNeighbourCity(db, *p, -1, fleeFlag);
        else foreignBranch();
        return;
    }
    if (foreignForce >= 0) {
        foreignBranch();
        return;
    }
    // A ruler of a force with cities: the city of his district with the most
    // neighbours of his force, then by the distance keys from where he stands.
    std::vector<int32_t> cities;
    for (int32_t i = 0; district && i < district->GetCityCount(); ++i) {
        const CCity* c = district->GetCity(i);
        if (!c) continue;
        int32_t own = 0;
        for (int k = 0; k < 6; ++k) {
            const CCity* n = FindCity(db, c->Get(CityField::neighbours, k));
            if (n && n->GetForceId() == forceId) ++own;
        }
        SetCitySortKey(own, c->GetId());
        cities.push_back(c->GetId());
    }
    if (cities.empty()) return;
    const SortReferences saved = GetSortState().refs;
    SetSortReferenceCity(p->GetCityId());
    const int32_t keys[] = {35, 33, 29, 0};
    const int32_t directions[] = {0, 1, 0, 1};
    SortCityList(db, cities, keys, directions);
    GetSortState().refs = saved;
    if (cities.front() != -1) SetOfficerStatus(db, officer, 3, cities.front(), 0);
}

void InstallOfficerMoveHooks(RuleHooks& hooks) {
    hooks.moveOfficer = [](CGameData& db, int32_t status, int32_t officer, int32_t district, int32_t place,
                           int32_t quiet, int32_t disbandQuiet, int32_t noNews, int32_t foreignDistrict) {
        MoveOfficer(db, status, officer, district, place, quiet, disbandQuiet, noNews, foreignDistrict);
    };
}
