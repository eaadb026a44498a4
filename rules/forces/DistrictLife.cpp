/*
 * Creates, merges and dissolves districts, and ends a force together with its last district.
 * DissolveDistrict hands the cities to another district of the force through
 * ReassignDistrictCities, or runs EndForceSteps when there is no other; EndForce first merges down
 * to one district and then takes the same path. MergeForceInto passes a force's cities and
 * treasures to another force instead. A city's district is stored twice, in the city's own field
 * and in the district's city list, and both have to change together. The operations on districts,
 * forces and cities call SettleDeferredDistricts before they read or change anything.
 */
#include "rules/forces/DistrictLife.h"

#include <algorithm>
#include <array>
#include <vector>

#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "frame/Game.h"
#include "rules/cities/CityTransfer.h"
#include "rules/forces/ForceAiLevel.h"
#include "rules/diplomacy/Negotiation.h"
#include "rules/officers/OfficerBatch.h"
#include "rules/officers/OfficerMoves.h"
#include "rules/officers/OfficerRules.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/core/RuleMessages.h"
#include "rules/core/SharedQueries.h"
#include "rules/core/SmallRules.h"
#include "rules/diplomacy/Treaties.h"
#include "rules/military/ActionUnitEnd.h"
#include "sound/SoundService.h"
#include "ui/ForceMapService.h"
#include "ui/PictureService.h"

namespace {


constexpr int32_t kDistrictCount = 40;
// Officers 0-1299 are the ones the district rules walk.
constexpr int32_t kDistrictOfficers = 1300;
// The player's force in the game progress record.
constexpr FieldSpec kProgressPlayerForce = Bits(66, 12, 18).Max(39).None().Name("playerForce");

constexpr int32_t kMessageForceFell = 5069;
constexpr int32_t kMessagePlayerForceFell = 5070;
constexpr int32_t kMessageCoalitionEnded = 5071;
constexpr int32_t kSoundForceFell = 122;
constexpr int32_t kPictureForceFell = 6;

// The range is tested before the cast, so -1 and other bad ids give null, as does a slot not in
// use. Callers can therefore pass a stored id without checking it.
CDistrict* ValidDistrict(CGameData& db, int32_t id) {
    if (id < 0 || id >= kDistrictCount) return nullptr;
    CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(id));
    return d && d->IsValid() ? d : nullptr;
}

// Gives -1 when the stored force does not exist, so the result can be compared with a valid force
// id.
int32_t DistrictForceId(CGameData& db, const CDistrict& d) {
    const int32_t f = d.Get(DistrictField::force);
    return FindForce(db, f) ? f : -1;
}

// The force's ruler district: the one in its list led by the ruler, else the
// first of its list; -1 without one.
int32_t RulerDistrictOf(CGameData& db, CForce& f) {
    // This reorders the force's own list, after which entry 0 is the answer.
    f.PutRulerDistrictFirst();
    CDistrict* const* list = f.GetDistricts();
    if (f.GetDistrictCount() > 0 && list[0]) return list[0]->GetId();
    (void)db;
    return -1;
}

// Called while the falling force's record still stands, so a result of 1 means that it was the
// last player force.
int32_t CountPlayerForceRecords(CGameData& db) {
    int32_t n = 0;
    for (uint32_t f = 0; f < kForceCount; ++f)
        if (const CForce* force = db.GetForceElement().GetForce(f); force && force->Get(ForceField::isPlayer)) ++n;
    return n;
}

// The falling force is still counted here, so 2 means that only one member would be left.
int32_t CountCoalitionForces(CGameData& db) {
    int32_t n = 0;
    for (int32_t f = 0; f < kForceCount; ++f)
        if (const CForce* force = FindForce(db, f); force && force->GetState(ForceStateField::inCoalition)) ++n;
    return n;
}

// A force ends while it has armies out (an event ends it, or its ruler dies
// and the heir an event names is nobody). Its cities are abandoned next and
// the officers on their rosters set free, an army's officers among them: the
// army would still list them and march on for nobody, and a unit that lent
// its member to it would wait for him. Each army of the force is dissolved
// into its own city first, its soldiers and wounded scattering with their
// force (an abandoned city keeps none either); its officers stand in the
// city, the units it had suspended take them back or end, and the city's
// abandonment ends the units of its officers.
void EndArmiesOfEndingForce(CGameData& db, int32_t force) {
    CGunzeiElement& armies = db.GetGunzeiElement();
    for (uint32_t a = 0; a < CGunzeiElement::kCapacity; ++a)
        if (const CGunzei* army = armies.Get(a); army && !army->IsFree() && army->GetForceId() == force)
            DissolveArmyOfEndingForce(db, static_cast<int32_t>(a), 1);
}

// The fall of a force whose last district is d (null when it has none left).
void EndForceSteps(CGameData& db, CForce& force, CDistrict* d, int32_t silent, IForceMap* map) {
    SettleDeferredDistricts(db);  // viceroys, rulers or districts change below
    const int32_t f = force.GetId();
    // 1. Its officers held prisoner lose their district; former members forget it.
    for (int32_t id = 0; id < kDistrictOfficers; ++id) {
        CPerson* p = FindPerson(db, id);
        if (!p) continue;
        // Officers of this force who sit in prison lose their district here; those serving in its
        // cities are released later, when the cities are abandoned.
        if (p->IsPrisoner() && p->GetForceId() == f) {
            p->Set(PersonField::district, -1);
            ChangeOfficerDistrict(db, id, -1, 0, 0, -1);
        }
        // The force's record is cleared below, so a remembered refusal would point at a force that
        // is gone.
        if (p->Get(PersonField::refusedForce) == f) p->Set(PersonField::refusedForce, -1);
    }
    // 2. Its stored treasures are lost.
    CItemElement& items = db.GetItemElement();
    for (uint32_t t = 0; t < CItemElement::kCapacity; ++t) {
        const CItem* item = items.GetItem(t);
        if (item && item->IsValid() && item->Get(ItemField::ownerForceId) == f)
            ResetItemOwner(db, -1, -1, static_cast<int32_t>(t), 0);
    }
    // 3. Its armies end with it, then its cities become ownerless.
    EndArmiesOfEndingForce(db, f);
    // The ids are copied before the first city is abandoned, because abandoning takes cities out
    // of their districts.
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(db, f, cities);
    AbandonForceCities(db, std::span<const int32_t>(cities.data(), static_cast<std::size_t>(n)));
    if (map) map->ReloadOwners(-1);
    // 5. The fall scene.
    if (!silent) {
        // The music is muted for the scene. The old volume is kept so that the last step can
        // restore it once the sound channel is stopped.
        const int volume = GetBgmVolume();
        SetBgmVolume(0);
        const int channel = PlaySound(kSoundForceFell);
        ShowEventPicture(kPictureForceFell);
        ShowRuleMessage(db, RuleMessage(kMessageForceFell).Tag(RecordKind::Force, f, 0));
        StopSoundChannel(channel, 200);
        SetBgmVolume(volume);
    }
    // The flag and the count are read before force.Clear() below wipes the record; afterwards the
    // last player force could no longer be recognised.
    const bool wasPlayer = force.Get(ForceField::isPlayer) != 0;
    if (wasPlayer && CountPlayerForceRecords(db) == 1 && !silent) RequestReturnToTitle();
    if (d) d->Clear();
    force.RemoveDistrict(d ? d->GetId() : -1);
    // 8. The announcement and the force pairs.
    int32_t playerForce = db.GetProgress(kProgressPlayerForce);
    // The field's none value becomes -1, which cannot equal the id of a falling force.
    if (playerForce == FieldNoneValue(kProgressPlayerForce)) playerForce = -1;
    // The force pairs are rebuilt in two cases: the player's force fell, or a coalition member
    // fell and fewer than two members remain. The update runs in silent mode too; only the
    // messages are held back.
    bool pairs = false;
    if (f == playerForce) {
        if (GetGameState() == 0 && !silent)
            ShowRuleMessage(db, RuleMessage(kMessagePlayerForceFell).Tag(RecordKind::Force, f, 0));
        pairs = true;
    } else if (force.GetState(ForceStateField::inCoalition) && CountCoalitionForces(db) <= 2) {
        if (GetGameState() == 0 && !silent)
            ShowRuleMessage(db, RuleMessage(kMessageCoalitionEnded).Tag(RecordKind::Force, playerForce, 0));
        pairs = true;
    }
    if (pairs) db.UpdateForcePairs(silent);
    // 9. Treaties with it end; nobody keeps an attitude towards it.
    for (int32_t k = 0; k < kForceCount; ++k) {
        if (k == f) continue;
        CForce* other = FindForce(db, k);
        if (!other) continue;
        if (force.Get(ForceField::ceasefireMonths, k) > 0) EndForceCeasefire(db, k, f, 0);
        if (force.Get(ForceField::allianceMonths, k) > 0) EndForceAlliance(db, k, f, 0);
        other->SetRelationValue(-1, f);
    }
    // Everything above still reads this record, such as its coalition state and treaty months, so
    // it is cleared last. The dependencies are recomputed afterwards so that they no longer see
    // the force.
    force.Clear();
    // Its plan ended with it: the effect links of its target follow.
    RecomputeForceDependencies(db);
    // Silent mode skips these world checks as well as the messages. A caller that ends a force
    // silently has to run them itself if it relies on their results.
    if (!silent) {
        CheckUnification(db);
        UpdateCityIsolation(db);
        UpdateSecretPlansForAllForces(db);
    }
}

// Takes a snapshot of the ids, so that the caller can change the officers' status while looping
// without walking a roster that changes under it.
std::vector<int32_t> ListCopy(const CCity& city, CityOfficerList list) {
    std::vector<int32_t> ids;
    const int32_t n = city.GetOfficerCount(list);
    for (int32_t i = 0; i < n; ++i)
        if (const CPerson* p = city.GetOfficer(list, i)) ids.push_back(p->GetId());
    return ids;
}

}  // namespace


// Takes the lowest free slot and returns its id, or -1 without writing to a district when all 40
// are in use. The district starts without gold, food, cities or captives, and all its orders start
// at 1.
int32_t CreateDistrict(CGameData& db, int32_t viceroy, int32_t force, std::span<const int32_t> cities) {
    SettleDeferredDistricts(db);  // viceroys, rulers or districts change below
    CDistrict* d = nullptr;
    for (uint32_t i = 0; i < kDistrictCount && !d; ++i) {
        CDistrict* slot = db.GetDistrictElement().GetDistrict(i);
        if (slot && !slot->IsValid()) d = slot;
    }
    if (!d) return -1;
    d->Set(DistrictField::force, force);
    d->Set(DistrictField::viceroy, viceroy);
    d->Set(DistrictField::gold, 0);
    d->Set(DistrictField::food, 0);
    d->Set(DistrictField::conquestPolicy, 0);
    d->Set(DistrictField::conquestTarget, -1);
    d->Set(DistrictField::transportPolicy, 0);
    d->Set(DistrictField::transportTarget, -1);
    d->ClearCities();
    d->ClearCapturedOfficers();
    for (int i = 0; i < DistrictField::orders.count; ++i) d->Set(DistrictField::orders, 1, i);
    const int32_t id = d->GetId();
    // The district joins the force's list before any city is transferred to it. If the force does
    // not exist the district is still set up, but it enters no list.
    if (CForce* f = FindForce(db, force)) f->AddDistrict(id);
    for (int32_t city : cities) TransferCityToDistrict(db, city, id, 0, 0, 0, nullptr);
    return id;
}

// Merges two districts of one force and returns 1, or 0 when there is nothing to merge or no
// partner is found. The caller must name a kept district of the same force, since only the
// fallback search tests that. Which of the two ids survives is decided inside, so callers must not
// assume that removed is the one that goes.
int32_t ReassignDistrictCities(CGameData& db, int32_t removed, int32_t kept) {
    SettleDeferredDistricts(db);  // viceroys, rulers or districts change below
    CDistrict* r = ValidDistrict(db, removed);
    if (!r) return 0;
    const int32_t forceId = DistrictForceId(db, *r);
    CForce* force = FindForce(db, forceId);
    if (!force) return 0;
    CDistrict* k = ValidDistrict(db, kept);
    // With kept invalid or equal to removed, a partner is searched: first the district the ruler
    // belongs to, then the lowest id of the same force that has a viceroy. DissolveDistrict passes
    // -1 to get this choice.
    if (!k || kept == removed) {
        k = nullptr;
        const CPerson* ruler = FindPerson(db, force->Get(ForceField::ruler));
        if (ruler) {
            CDistrict* rd = ValidDistrict(db, ruler->Get(PersonField::district));
            if (rd && rd != r && DistrictForceId(db, *rd) == forceId) k = rd;
        }
        for (int32_t i = 0; i < kDistrictCount && !k; ++i) {
            CDistrict* c = ValidDistrict(db, i);
            if (c && c != r && c->Get(DistrictField::viceroy) != FieldNoneValue(DistrictField::viceroy) && DistrictForceId(db, *c) == forceId) k = c;
        }
        if (!k) return 0;
    }
    // The district led by the ruler survives in either case. Asked to remove 3 in favour of 7
    // while the ruler leads 3, the function empties 7 and keeps 3.
    if (r->Get(DistrictField::viceroy) == force->Get(ForceField::ruler)) std::swap(r, k);
    const int32_t rid = r->GetId();
    const int32_t kid = k->GetId();

    // The surviving list is rebuilt from the city records in order of city id. The second test
    // sees the value the first has just written, so cities that move over are added in the same
    // pass.
    k->ClearCities();
    for (int32_t c = 0; c < kCityCount; ++c) {
        CCity* city = FindCity(db, c);
        if (city->Get(CityField::district) == rid) city->Set(CityField::district, kid);
        if (city->Get(CityField::district) == kid) k->AddCity(c);
    }
    for (int32_t id = 0; id < kDistrictOfficers; ++id) {
        CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
        if (p && p->Get(PersonField::district) == rid) p->Set(PersonField::district, kid);
    }
    MoveUnitsAndArmiesToDistrict(db, ActionUnitField::district, GunzeiField::districtId, rid, kid);
    // Captives, gold and food are taken over while r still holds them; r->Clear() comes after.
    for (int32_t i = 0; i < r->GetCapturedCount(); ++i) k->AddCapturedOfficer(r->GetCapturedOfficer(i));
    // Added in 64 bits and then capped: 7,000,000 and 6,000,000 give 10,000,000, and the rest is
    // lost.
    const int64_t gold = static_cast<int64_t>(k->Get(DistrictField::gold)) + r->Get(DistrictField::gold);
    const int64_t food = static_cast<int64_t>(k->Get(DistrictField::food)) + r->Get(DistrictField::food);
    k->Set(DistrictField::gold, static_cast<int32_t>(std::clamp<int64_t>(gold, 0, 10000000)));
    k->Set(DistrictField::food, static_cast<int32_t>(std::clamp<int64_t>(food, 0, 10000000)));
    r->Clear();
    force->RemoveDistrict(rid);
    return 1;
}

// Any other valid district of the same force turns this into a merge, and the force lives on. Only
// without one does the force fall, and only then are silent and map used.
void DissolveDistrict(CGameData& db, int32_t district, int32_t silent, IForceMap* map) {
    SettleDeferredDistricts(db);  // viceroys, rulers or districts change below
    CDistrict* d = ValidDistrict(db, district);
    if (!d) return;
    CForce* force = FindForce(db, d->Get(DistrictField::force));
    if (!force) return;
    for (int32_t i = 0; i < kDistrictCount; ++i) {
        const CDistrict* other = ValidDistrict(db, i);
        if (other && i != district && other->Get(DistrictField::force) == force->GetId()) {
            ReassignDistrictCities(db, district, -1);
            return;
        }
    }
    EndForceSteps(db, *force, d, silent, map);
}

void EndForce(CGameData& db, int32_t forceId, int32_t silent) {
    SettleDeferredDistricts(db);  // viceroys, rulers or districts change below
    CForce* force = FindForce(db, forceId);
    if (!force) return;
    // The ids are collected before merging, since each merge frees a slot and alters the force's
    // own list.
    std::vector<int32_t> districts;
    for (int32_t i = 0; i < kDistrictCount; ++i)
        if (const CDistrict* d = ValidDistrict(db, i); d && d->Get(DistrictField::force) == forceId)
            districts.push_back(i);
    // A force that has already lost all its districts still goes through the full fall, just
    // without a district to clear.
    if (districts.empty()) {
        EndForceSteps(db, *force, nullptr, silent, nullptr);
        return;
    }
    // The others are merged into one (the one kept is the ruler's when he
    // still leads one), then that last district is dissolved.
    for (std::size_t i = 1; i < districts.size(); ++i) ReassignDistrictCities(db, districts[i], districts[0]);
    // The survivor is searched afresh because it need not be districts[0]. With districts 2, 5 and
    // 9 and the ruler leading 5, merging 5 into 2 keeps 5; the merge of 9 then finds 2 gone and
    // falls back to the ruler's district, 5.
    for (int32_t i = 0; i < kDistrictCount; ++i)
        if (const CDistrict* d = ValidDistrict(db, i); d && d->Get(DistrictField::force) == forceId) {
            DissolveDistrict(db, i, silent, nullptr);
            return;
        }
}

void MergeForceInto(CGameData& db, int32_t absorbed, int32_t absorbing, int32_t quiet, int32_t batch) {
    SettleDeferredDistricts(db);  // viceroys, rulers or districts change below
    CForce* a = FindForce(db, absorbed);
    CForce* b = FindForce(db, absorbing);
    if (!a || !b || a == b) return;
    a->RebuildDistricts();
    // The first two districts are merged and the list is read again, until one is left. A merge
    // that returns 0 leaves the list as it is, so the break prevents an endless loop.
    while (a->GetDistrictCount() > 1) {
        const int32_t first = a->GetDistricts()[0]->GetId();
        const int32_t second = a->GetDistricts()[1]->GetId();
        if (!ReassignDistrictCities(db, first, second)) break;
    }
    CItemElement& items = db.GetItemElement();
    // Treasures the force owns pass to the absorbing force, whereas in EndForceSteps they are
    // lost.
    for (uint32_t t = 0; t < CItemElement::kCapacity; ++t) {
        CItem* item = items.GetItem(t);
        if (item && item->IsValid() && item->Get(ItemField::ownerForceId) == absorbed) item->SetOwnerForceId(absorbing);
    }
    CDistrict* ar = ValidDistrict(db, RulerDistrictOf(db, *a));
    if (!ar) return;
    const int32_t e = RulerDistrictOf(db, *b);
    // The captives are copied first, since the moves below may alter the district's own list.
    std::vector<int32_t> captives;
    for (int32_t i = 0; i < ar->GetCapturedCount(); ++i) captives.push_back(ar->GetCapturedOfficer(i));
    for (int32_t captive : captives) {
        const int32_t c = GetOfficerCityId(db, captive);
        const CCity* city = FindCity(db, c);
        if (!city) continue;
        const int32_t holder = city->GetForceId();
        const CForce* h = FindForce(db, holder);
        if (!h) continue;
        // The force holding the city where the captive sits decides. In a city of the absorbing
        // force he joins that city's district; if the holder is allied with the absorbing force,
        // only his allegiance is updated; with any other holder he is moved to the absorbing
        // ruler's district. Captives whose city or holder is not found were skipped above.
        if (holder == absorbing) MoveOfficer(db, 3, captive, city->Get(CityField::district), c, 0, 1, 0, -1);
        else if (h->Get(ForceField::allianceMonths, absorbing) > 0) UpdateOfficerAllegiance(db, captive, 1);
        else MoveOfficer(db, 4, captive, e, c, 1, 1, 0, -1);
    }
    // The cities go over last, after the captives are settled, and all of them into the absorbing
    // ruler's district. Either quiet or batch makes the transfers quiet.
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(db, absorbed, cities);
    for (int32_t i = 0; i < n; ++i)
        TransferCityToDistrict(db, cities[static_cast<std::size_t>(i)], e, quiet || batch ? 1 : 0, 1, batch, nullptr);
}

// Leaves the city without owner, governor, soldiers or stocks. Prisoners are dealt with first,
// then the serving officers, and only then is the city taken out of its district.
void AbandonCity(CGameData& db, int32_t cityId) {
    SettleDeferredDistricts(db);  // viceroys, rulers or districts change below
    CCity* city = FindCity(db, cityId);
    if (!city) return;
    for (int32_t id : ListCopy(*city, CityOfficerList::Prisoners)) UpdateOfficerAllegiance(db, id, 0);
    for (int32_t id : ListCopy(*city, CityOfficerList::Serving)) {
        CPerson* p = FindPerson(db, id);
        if (!p) continue;
        // The officer's unit is disbanded while he still has his old status and district; both are
        // reset just below.
        if (const CActionUnit* unit = p->GetActionUnit(); unit && unit->InUse())
            RuleDisbandActionUnit(db, unit->GetIndex(), 1);
        SetOfficerStatus(db, id, 2, -1, 1);
        SetPersonRank(db, *p, -1, 1);
        p->Set(PersonField::loyalty, 0);
        p->Set(PersonField::serviceStartYear, 0);
        p->Set(PersonField::hasActed, 0);
        p->Set(PersonField::district, -1);
    }
    EndCityWorkOfOtherForces(db, cityId, -1, 1);
    city->Set(CityField::troops, 0);
    city->Set(CityField::wounded, 0);
    city->SetAmount(0, 0);
    city->SetAmount(1, 0);
    city->SetCutOff(0);
    // The old district's list is updated while the city still knows its district; once the field
    // is -1 that link is lost.
    if (CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(city->Get(CityField::district))))
        d->RemoveCity(cityId);
    city->Set(CityField::district, -1);
    city->Set(CityField::governor, -1);
    for (int32_t s = 0; s < city->Get(CityField::facilitySlotCount); ++s) {
        CHouse* h = db.GetHouseElement().GetHouse(static_cast<uint32_t>(cityId * 12 + s));
        if (!h) continue;
        // An upgrade in progress is dropped and the building stays at its present level. Setting
        // the state to 1 here also protects it from the next test, which removes unfinished
        // buildings: a house with state 0 and 3 upgrade turns is kept, one with state 0 and no
        // upgrade turns is cleared.
        if (h->Get(HouseField::upgradeTurns) > 0) {
            h->Set(HouseField::buildState, 1);
            h->Set(HouseField::upgradeTurns, 0);
        }
        if (!h->IsEmpty() && h->Get(HouseField::buildState) == 0) {
            h->Set(HouseField::designId, -1);
            h->Set(HouseField::buildState, 1);
        }
    }
}

// Abandons the cities in three passes: those where no viceroy stays, then those the ruler does not
// govern, then the rest. If a viceroy stays in 7, a viceroy stays in 9 and the ruler governs 9,
// the cities 9, 7 and 4 are abandoned in the order 4, 7, 9.
void AbandonForceCities(CGameData& db, std::span<const int32_t> cities) {
    SettleDeferredDistricts(db);  // viceroys, rulers or districts change below
    // Both tables are filled before the first city is abandoned, because AbandonCity clears
    // governors and releases officers, and later passes would otherwise judge by changed data.
    // Viceroys of all valid districts count, not only those of the force concerned.
    std::array<bool, 40> viceroyHere{};
    std::array<bool, 40> rulerGoverns{};
    for (int32_t i = 0; i < kDistrictCount; ++i) {
        const CDistrict* d = ValidDistrict(db, i);
        if (!d) continue;
        const int32_t c = GetOfficerCityId(db, d->Get(DistrictField::viceroy));
        if (c >= 0 && c < 40) viceroyHere[static_cast<std::size_t>(c)] = true;
    }
    for (int32_t c = 0; c < kCityCount; ++c) {
        const CPerson* g = FindPerson(db, FindCity(db, c)->Get(CityField::governor));
        rulerGoverns[static_cast<std::size_t>(c)] = g && g->IsRuler();
    }
    std::array<bool, 40> done{};
    // A city is marked as done before it is abandoned, so neither a later pass nor a duplicate in
    // the list handles it twice. Ids outside 0 to 39 are ignored.
    auto pass = [&](auto admit) {
        for (int32_t c : cities) {
            if (c < 0 || c >= 40 || done[static_cast<std::size_t>(c)] || !admit(c)) continue;
            done[static_cast<std::size_t>(c)] = true;
            AbandonCity(db, c);
        }
    };
    pass([&](int32_t c) { return !viceroyHere[static_cast<std::size_t>(c)]; });
    pass([&](int32_t c) { return !rulerGoverns[static_cast<std::size_t>(c)]; });
    pass([](int32_t) { return true; });
}

// One city with a serving governor is enough for the district to go on, and the choice of viceroy
// is then made for the whole district. Without one the district is dissolved, which can end its
// force; flag is handed on as silent.
void DecideDistrictViceroy(CGameData& db, int32_t district, IForceMap* map, int32_t flag) {
    SettleDeferredDistricts(db);  // viceroys, rulers or districts change below
    if (!ValidDistrict(db, district)) return;
    for (int32_t c = 0; c < kCityCount; ++c) {
        const CCity* city = FindCity(db, c);
        if (city->Get(CityField::district) != district) continue;
        const CPerson* g = FindPerson(db, city->Get(CityField::governor));
        if (g && g->IsServing()) {
            ChooseDistrictViceroy(db, district);
            return;
        }
    }
    DissolveDistrict(db, district, flag, map);
}

void UpdateSecretPlansForAllForces(CGameData& db) {
    // One pass of the plan update stops at the first plan it cancels; passes
    // repeat until one cancels nothing, so every force is covered.
    for (int pass = 0; pass <= kForceCount; ++pass) {
        // A cancellation is noticed only by comparing each force's plan before and after the pass.
        std::array<int32_t, kForceCount> before{};
        for (uint32_t f = 0; f < kForceCount; ++f)
            before[f] = db.GetForceElement().GetForce(f)->Get(ForceField::activeHisaku);
        db.GetHisakuElement().UpdateForForces();
        bool changed = false;
        for (uint32_t f = 0; f < kForceCount; ++f)
            changed |= before[f] != db.GetForceElement().GetForce(f)->Get(ForceField::activeHisaku);
        if (!changed) return;
    }
}

// Registers the officer-move hooks in the shared rule hooks.
void InstallDistrictRules() {
    InstallOfficerMoveHooks(GetRuleHooks());
}
