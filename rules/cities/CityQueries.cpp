/*
 * Answers questions about a single city by reading the game database: who holds it, which
 * neighbours threaten it, what its facilities and technologies allow, and how many troops it can
 * count, send or ship. Ownership is derived through the city's district, and CityForceId is the
 * shared step that the neighbour, technology and troop queries build on. Neighbour scans walk the
 * city's six slots, while facility scans walk its part of one global house array. Failed lookups
 * mostly end in -1, 0, null or false, and several functions then leave their out parameters
 * untouched, so callers should preset them. Nearly everything is read-only; CityAddTroopsUpTo and
 * CityRefreshGovernor are the exceptions.
 */
#include "rules/cities/CityQueries.h"

#include "rules/sorting/MergeSort.h"

#include <algorithm>
#include <array>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/cities/CityRosters.h"
#include "rules/forces/Distances.h"
#include "rules/forces/ForceQueries.h"
#include "rules/sorting/OfficerOrder.h"
#include "rules/core/SharedQueries.h"

namespace {

int32_t P(int index) { return GetAdjustParamValue(index); }

// Saturates instead of wrapping, so sums built in 64 bits can be returned as int32_t.
int32_t ClampInt(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The neighbour of slot i when it names an existing city, else null.
CCity* NeighbourAt(CGameData& db, const CCity& city, int i) {
    return FindCity(db, city.Get(CityField::neighbours, i));
}

// Null for a city whose district lies outside 0-39, which callers treat as a city nobody holds.
CDistrict* DistrictOf(CGameData& db, const CCity& city) {
    const int32_t d = city.Get(CityField::district);
    return d >= 0 && d < 40 ? db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(d)) : nullptr;
}

// The holding force when it exists (has a ruler).
CForce* HoldingForce(CGameData& db, const CCity& city) { return FindForce(db, CityForceId(db, city)); }

}  // namespace

// --- ownership -------------------------------------------------------------------

int32_t CityForceId(CGameData& db, const CCity& city) {
    // Ownership takes two steps, city to district to force. A bad index at either step becomes -1,
    // so callers need only test for a negative id.
    const CDistrict* d = DistrictOf(db, city);
    if (!d) return -1;
    const int32_t f = d->Get(DistrictField::force);
    return f >= 0 && f < kForceCount ? f : -1;
}

bool CityIsRulerSeat(CGameData& db, const CCity& city, int32_t* force) {
    const int32_t f = CityForceId(db, city);
    // Written before the seat test, so the caller learns the holder (or -1) even when the answer
    // is false.
    if (force) *force = f;
    const CForce* holder = f >= 0 ? db.GetForceElement().GetForce(static_cast<uint32_t>(f)) : nullptr;
    const int32_t g = city.Get(CityField::governor);
    // The range check on the governor keeps an unset governor of -1 from matching a ruler field
    // that is also -1.
    return holder && g >= 0 && g < kPersonCount && holder->Get(ForceField::ruler) == g;
}

bool CityIsPlayerCity(CGameData& db, const CCity& city, int32_t* force) {
    const int32_t f = CityForceId(db, city);
    if (force) *force = f;
    const CForce* holder = f >= 0 ? db.GetForceElement().GetForce(static_cast<uint32_t>(f)) : nullptr;
    return holder && holder->Get(ForceField::isPlayer) != 0;
}

// Stricter than its name: besides the viceroy being the force's ruler, the force must be a
// player's, so a computer force's ruler district gives false.
bool CityIsInRulerDistrict(CGameData& db, const CCity& city) {
    const CDistrict* d = DistrictOf(db, city);
    if (!d) return false;
    const CForce* f = FindForce(db, d->Get(DistrictField::force));
    return f && f->Get(ForceField::isPlayer) != 0 && d->Get(DistrictField::viceroy) == f->Get(ForceField::ruler);
}

std::string_view CityTypeName(CGameData& db, const CCity& city) {
    const CCityType* t = db.GetCityTypeElement().GetCityType(static_cast<uint32_t>(city.Get(CityField::cityType)));
    return t ? t->GetName() : std::string_view();
}

void CityRefreshGovernor(CGameData& db, const CCity& city) {
    // The unsigned cast folds both bounds into one test: a district of -1 becomes a huge number
    // and fails, so cities outside districts 0-39 are skipped.
    if (static_cast<uint32_t>(city.Get(CityField::district)) <= 39) RefreshCityGovernor(db, city.GetId());
}

// --- neighbours ------------------------------------------------------------------------

bool CityIsNeighbour(CGameData& db, const CCity& city, int32_t other, int32_t* slot) {
    // Slots may be empty anywhere in the six, so the scan skips nulls rather than stopping at the
    // first. The slot output is written only on a match.
    for (int i = 0; i < 6; ++i) {
        const CCity* n = NeighbourAt(db, city, i);
        if (n && n->GetId() == other) {
            if (slot) *slot = i;
            return true;
        }
    }
    return false;
}

// Packs neighbour ids to the front of out in slot order. A force of -1 means no filter, so it
// can't be used to ask for unheld neighbours.
int32_t CityGetNeighbours(CGameData& db, const CCity& city, std::span<int32_t, 6> out, int32_t force) {
    int32_t n = 0;
    for (int i = 0; i < 6; ++i) {
        const CCity* c = NeighbourAt(db, city, i);
        if (!c || (force != -1 && CityForceId(db, *c) != force)) continue;
        out[static_cast<std::size_t>(n++)] = c->GetId();
    }
    // The -1 terminator fits only when fewer than six were found; with six neighbours the returned
    // count is the only end mark.
    if (n < 6) out[static_cast<std::size_t>(n)] = -1;
    return n;
}

bool CityBordersDistrict(CGameData& db, const CCity& city, int32_t district) {
    for (int i = 0; i < 6; ++i)
        if (const CCity* c = NeighbourAt(db, city, i); c && c->Get(CityField::district) == district) return true;
    return false;
}

bool CityBordersForce(CGameData& db, const CCity& city, int32_t force) {
    // Unheld neighbours report force -1, so without this test a query for -1 would match them.
    if (force < 0) return false;
    for (int i = 0; i < 6; ++i)
        if (const CCity* c = NeighbourAt(db, city, i); c && CityForceId(db, *c) == force) return true;
    return false;
}

// Grades the border in two flags. An attackable neighbour gives 1,1; failing that, an unheld
// neighbour or one whose treaty is about to lapse gives 0,1; a quiet border gives 0,0.
void CityFindHostileNeighbour(CGameData& db, const CCity& city, int32_t* front, int32_t* effectiveFront) {
    auto put = [&](int32_t a, int32_t b) {
        if (front) *front = a;
        if (effectiveFront) *effectiveFront = b;
    };
    if (!DistrictOf(db, city)) {
        put(0, 0);
        return;
    }
    const CForce* own = HoldingForce(db, city);
    // With a district but no existing force, neither output is written, so the caller's initial
    // values stand.
    if (!own) return;
    const int32_t ownId = own->GetId();
    // This pass must cover all six slots before the weaker test below. Otherwise an expiring
    // treaty in slot 0 would hide an open enemy in slot 4.
    for (int i = 0; i < 6; ++i) {
        const CCity* c = NeighbourAt(db, city, i);
        const CForce* other = c ? FindForce(db, CityForceId(db, *c)) : nullptr;
        if (other && own->CanTargetForce(other->GetId())) {
            put(1, 1);
            return;
        }
    }
    for (int i = 0; i < 6; ++i) {
        const CCity* c = NeighbourAt(db, city, i);
        if (!c) continue;
        const int32_t holder = CityForceId(db, *c);
        const CForce* other = FindForce(db, holder);
        if (other && holder != ownId) {
            // The longer of the two treaties counts, read from the neighbour's record at our force
            // id. With a ceasefire of 2 months, an alliance of 5 and a limit P(489) of 3, the
            // maximum 5 exceeds 3 and this neighbour raises no flag.
            const int32_t m = std::max(other->Get(ForceField::ceasefireMonths, ownId),
                                       other->Get(ForceField::allianceMonths, ownId));
            if (m <= P(489)) {
                put(0, 1);
                return;
            }
        } else if (!other) {
            put(0, 1);
            return;
        }
    }
    put(0, 0);
}

bool CityHasHostileNeighbour(CGameData& db, const CCity& city) {
    // Preset to 0 because the query below can return without writing, in which case the answer
    // must be false.
    int32_t front = 0;
    CityFindHostileNeighbour(db, city, &front, nullptr);
    return front == 1;
}

// Neighbours are judged by CanTargetForce from the holder's side, so unheld cities are left out.
// Unlike CityGetNeighbours, the list gets no -1 terminator; use the returned count.
int32_t CityListAttackableNeighbours(CGameData& db, const CCity& city, std::span<int32_t, 6> out, int32_t exclude) {
    const CForce* own = HoldingForce(db, city);
    if (!own) return 0;
    int32_t n = 0;
    for (int i = 0; i < 6; ++i) {
        const CCity* c = NeighbourAt(db, city, i);
        if (!c || c->GetId() == exclude) continue;
        const CForce* other = FindForce(db, CityForceId(db, *c));
        if (other && own->CanTargetForce(other->GetId())) out[static_cast<std::size_t>(n++)] = c->GetId();
    }
    return n;
}

int32_t CityFindStrongestHostileNeighbour(CGameData& db, const CCity& city, int32_t* outCity, int32_t exclude) {
    std::array<int32_t, 6> ids{};
    const int32_t n = CityListAttackableNeighbours(db, city, ids, exclude);
    int32_t best = -1;
    int32_t strength = 0;
    for (int32_t i = 0; i < n; ++i) {
        // The dereference relies on the ids having just come from cities that NeighbourAt found.
        const int32_t s = CityTroopStrength(db, *FindCity(db, ids[static_cast<std::size_t>(i)]));
        // Testing best first lets a neighbour with strength 0 still be chosen. The strict
        // comparison keeps the earlier slot on a tie.
        if (best < 0 || s > strength) {
            best = ids[static_cast<std::size_t>(i)];
            strength = s;
        }
    }
    // A return of 0 can mean no target or a target without troops; only in the second case is
    // outCity written.
    if (best < 0) return 0;
    if (outCity) *outCity = best;
    return strength;
}

// Lists cities that could join an attack on target, so it walks the neighbours of target and not
// those of city, leaving out city itself. A missing target returns without writing count.
void CityListSupportCities(CGameData& db, const CCity& city, int32_t target, int32_t fromAnyAlly,
                           std::span<int32_t, 6> out, int32_t* count) {
    const CCity* t = FindCity(db, target);
    if (!t) return;
    const int32_t own = CityForceId(db, city);
    int32_t n = 0;
    for (int i = 0; i < 6; ++i) {
        const CCity* c = NeighbourAt(db, *t, i);
        if (!c || c->GetId() == city.GetId()) continue;
        const int32_t holder = CityForceId(db, *c);
        // Requiring own >= 0 stops two unheld cities, both with force -1, from counting as the
        // same side.
        bool joins = own >= 0 && holder == own;
        if (!joins && own >= 0) {
            const CForce* ally = FindForce(db, holder);
            if (ally && ally->Get(ForceField::allianceMonths, own) > 0) {
                // Unless any ally will do, an allied force joins only if its current request names
                // both our force and this very target.
                joins = fromAnyAlly != 0 || (ally->GetState(ForceStateField::requestForce) == own &&
                                             ally->GetState(ForceStateField::requestTargetCity) == target);
            }
        }
        if (joins) out[static_cast<std::size_t>(n++)] = c->GetId();
    }
    if (count) *count = n;
}

bool CityCanSpareOfficer(CGameData& db, const CCity& city) {
    int32_t front = 0;
    int32_t effective = 0;
    CityFindHostileNeighbour(db, city, &front, &effective);
    // A city facing an attackable neighbour must keep an officer, so it needs at least two listed;
    // away from the front the list isn't consulted at all.
    return front == 0 || ListCityOfficers(db, city, {}, 1, 0, 0) > 1;
}

// --- foreign tribes ------------------------------------------------------------------------

int32_t CityForeignerGunzeiIndex(CGameData& db, const CCity& city) {
    // The first of the six records that is valid, has a leader and names this city wins; later
    // matches are ignored.
    for (int32_t i = 0; i < 6; ++i) {
        const CForeignerGunzei* g = db.GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(i));
        if (g && g->IsValid() && g->Get(ForeignerGunzeiField::leaderId) >= 0 &&
            g->Get(ForeignerGunzeiField::cityId) == city.GetId())
            return i;
    }
    return -1;
}

CForeignerGunzei* CityForeignerGunzei(CGameData& db, const CCity& city) {
    const int32_t i = CityForeignerGunzeiIndex(db, city);
    return i >= 0 ? db.GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(i)) : nullptr;
}

// Follows record to foreign district to force, and gives -1 if a link is missing or an id falls
// outside 0-5.
int32_t CityForeignerForceId(CGameData& db, const CCity& city) {
    const CForeignerGunzei* g = CityForeignerGunzei(db, city);
    if (!g) return -1;
    const int32_t d = g->Get(ForeignerGunzeiField::foreignDistrictId);
    const CForeignerDistrict* district =
        d >= 0 && d < 6 ? db.GetForeignerDistrictElement().GetForeignerDistrict(static_cast<uint32_t>(d)) : nullptr;
    if (!district) return -1;
    const int32_t f = district->Get(ForeignerDistrictField::force);
    return f >= 0 && f < 6 ? f : -1;
}

CForeignerForce* CityForeignerForce(CGameData& db, const CCity& city) {
    const int32_t f = CityForeignerForceId(db, city);
    return f >= 0 ? db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(f)) : nullptr;
}

int32_t CityForeignerPresence(CGameData& db, const CCity& city) {
    for (int32_t tribe = 1; tribe <= 5; ++tribe)
        if (ForeignerHoldsCity(db, tribe, city.GetId())) return tribe;
    return -1;
}

int32_t CityForeignerOwner(CGameData& db, const CCity& city) {
    // Force 0 is recognised only through the gunzei record. Any other force found there is set
    // aside and the answer comes from the presence test for tribes 1-5, or -1.
    return CityForeignerForceId(db, city) == 0 ? 0 : CityForeignerPresence(db, city);
}

// --- facilities -------------------------------------------------------------------------------

int32_t CityFacilitySlotIndex(const CCity& city, int32_t slot) { return city.GetId() * kHouseSlotsPerCity + slot; }

CHouse* CityFacility(CGameData& db, const CCity& city, int32_t slot) {
    const int32_t slots = std::min(city.Get(CityField::facilitySlotCount), kHouseSlotsPerCity);
    // Houses of all cities share one linear index, so a slot past the limit would land in the next
    // city's range. The limit is the city's own slot count, capped at the array stride.
    if (slot < 0 || slot >= slots) return nullptr;
    return db.GetHouseElement().GetHouse(static_cast<uint32_t>(CityFacilitySlotIndex(city, slot)));
}

// Accepts any nonzero build state, while IsHouseActive needs exactly 1, so a facility can be
// finished without being active.
bool FacilityIsFinished(const CHouse& house) { return !house.IsEmpty() && house.Get(HouseField::buildState) != 0; }

bool IsHouseActive(const CHouse& house) { return !house.IsEmpty() && house.Get(HouseField::buildState) == 1; }

bool IsFacilityFreeForWork(const CHouse& house) {
    if (!IsHouseActive(house)) return false;
    const CActionUnit* unit = house.GetOfficerActionUnit();
    // An action unit without a leader doesn't occupy the facility; only one with a leader makes it
    // busy.
    return !unit || unit->GetLeader() == nullptr;
}

bool IsFacilityFreeForWork(CGameData& db, int32_t facility) {
    const CHouse* house = facility >= 0 ? db.GetHouseElement().GetHouse(static_cast<uint32_t>(facility)) : nullptr;
    return house && IsFacilityFreeForWork(*house);
}

namespace {
// Calls fn with the slot number and house, empty houses included, so callbacks must filter those
// out themselves. There is no early exit.
template <class Fn>
void ForEachFacility(CGameData& db, const CCity& city, Fn fn) {
    const int32_t slots = std::min(city.Get(CityField::facilitySlotCount), kHouseSlotsPerCity);
    for (int32_t s = 0; s < slots; ++s)
        if (CHouse* h = CityFacility(db, city, s)) fn(s, *h);
}
}  // namespace

int32_t CityCountFacilities(CGameData& db, const CCity& city, int32_t onlyFinished) {
    int32_t n = 0;
    ForEachFacility(db, city, [&](int32_t, CHouse& h) {
        if (h.GetHouseKind() != -1 && (!onlyFinished || FacilityIsFinished(h))) ++n;
    });
    return n;
}

int32_t CityCountFacilitiesOfKind(CGameData& db, const CCity& city, int32_t kind, int32_t onlyFinished,
                                  int32_t skill) {
    int32_t n = 0;
    ForEachFacility(db, city, [&](int32_t, CHouse& h) {
        if (h.GetHouseKind() != kind || (onlyFinished && !FacilityIsFinished(h))) return;
        // A negative skill turns this filter off. Otherwise the facility counts only if it has an
        // assigned officer with that skill.
        if (skill >= 0) {
            const CPerson* p = h.GetOfficer();
            if (!p || !p->HasSkill(skill)) return;
        }
        ++n;
    });
    return n;
}

int32_t CitySumFacilityLevels(CGameData& db, const CCity& city, int32_t kind, int32_t onlyFinished) {
    int32_t sum = 0;
    ForEachFacility(db, city, [&](int32_t, CHouse& h) {
        if (h.GetHouseKind() == kind && (!onlyFinished || FacilityIsFinished(h))) sum += h.GetLevel();
    });
    return sum;
}

// Adds base levels over every kind, whereas CitySumFacilityLevels adds GetLevel for one kind; the
// two sums aren't interchangeable.
int32_t CitySumBuiltBaseLevels(CGameData& db, const CCity& city) {
    int32_t sum = 0;
    ForEachFacility(db, city, [&](int32_t, CHouse& h) {
        if (FacilityIsFinished(h)) sum += h.GetBaseLevel();
    });
    return sum;
}

bool CityFindEmptyFacilitySlot(CGameData& db, const CCity& city, int32_t* slot) {
    const int32_t slots = std::min(city.Get(CityField::facilitySlotCount), kHouseSlotsPerCity);
    for (int32_t s = 0; s < slots; ++s) {
        const CHouse* h = CityFacility(db, city, s);
        if (h && h->IsEmpty()) {
            if (slot) *slot = s;
            return true;
        }
    }
    return false;
}

int32_t CityCountEmptySlots(CGameData& db, const CCity& city, int32_t* slotCount) {
    const int32_t slots = city.Get(CityField::facilitySlotCount);
    // Reports the city's raw slot count, which isn't capped at kHouseSlotsPerCity as the scan
    // below is.
    if (slotCount) *slotCount = slots;
    if (slots <= 0) return 0;
    int32_t n = 0;
    ForEachFacility(db, city, [&](int32_t, CHouse& h) { n += h.IsEmpty(); });
    return n;
}

int32_t CityCountExtendableFacilities(CGameData& db, const CCity& city) {
    // Reads the counter as a signed five-bit value, so a stored 31 comes out as -1 and passes the
    // <= 0 test below instead of looking like 31 turns left.
    constexpr FieldSpec kUpgradeTurnsSigned = Bits(0, 22, 26).Signed().Range(-16, 15);
    int32_t n = 0;
    ForEachFacility(db, city, [&](int32_t, CHouse& h) {
        if (FacilityIsFinished(h) && !h.IsTopLevel() && h.Get(kUpgradeTurnsSigned) <= 0) ++n;
    });
    return n;
}

// Two passes: find the highest base level from minLevel to 5, then list the houses at exactly that
// level. Levels 2, 4 and 4 with minLevel 1 yield the two at 4. The entries are global house
// indexes, not slot numbers, and unfinished facilities count too.
int32_t CityListBestFacilities(CGameData& db, const CCity& city, std::span<int32_t, 12> out, int32_t minLevel) {
    int32_t best = -1;
    ForEachFacility(db, city, [&](int32_t, CHouse& h) {
        const int32_t l = h.GetBaseLevel();
        if (!h.IsEmpty() && l >= minLevel && l <= 5) best = std::max(best, l);
    });
    int32_t n = 0;
    if (best < 0) return 0;
    ForEachFacility(db, city, [&](int32_t s, CHouse& h) {
        if (!h.IsEmpty() && h.GetBaseLevel() == best) out[static_cast<std::size_t>(n++)] = CityFacilitySlotIndex(city, s);
    });
    return n;
}

bool CityIsFacilityActive(CGameData& db, const CHouse& house) {
    (void)db;
    if (house.IsEmpty()) return false;
    const CActionUnit* unit = house.GetOfficerActionUnit();
    // A facility with a unit in use counts as active whatever its build state, which makes this
    // wider than IsHouseActive.
    if (unit && unit->InUse()) return true;
    return house.Get(HouseField::buildState) == 1;
}

bool CityHasActiveRecruitmentOffice(CGameData& db, const CCity& city) {
    bool found = false;
    ForEachFacility(db, city, [&](int32_t, CHouse& h) { found = found || (h.GetHouseKind() == 6 && CityIsFacilityActive(db, h)); });
    return found;
}

bool CityHasActiveFacilityKind(CGameData& db, const CCity& city, int32_t kind) {
    bool found = false;
    ForEachFacility(db, city, [&](int32_t, CHouse& h) {
        // Unlike the recruitment office test above, this one also demands the top level.
        found = found || (h.GetHouseKind() == kind && h.IsTopLevel() && CityIsFacilityActive(db, h));
    });
    return found;
}

// --- city technologies ----------------------------------------------------------------------

bool CityHasCityTechSlot(const CCity& city, int32_t tech) {
    if (tech < 0 || tech > 36) return false;
    for (int i = 0; i < 12; ++i)
        if (city.Get(CityField::cityTechs, i) == tech) return true;
    return false;
}

// The city must list the technology in one of its slots and meet up to three facility
// requirements. Levels are summed over finished facilities of a kind, so a requirement of 7 is met
// by two at levels 4 and 3.
bool CityMeetsCityTechRequirements(CGameData& db, const CCity& city, int32_t tech) {
    if (!CityHasCityTechSlot(city, tech)) return false;
    const CCityTech* t = db.GetCityTechElement().GetCityTech(static_cast<uint32_t>(tech));
    if (!t || !t->IsValid()) return false;
    for (int i = 0; i < 3; ++i) {
        const int32_t kind = t->Get(CityTechField::requiredKinds, i);
        // A kind of -1 marks an unused requirement and is skipped, while any other kind outside
        // 0-7 fails the whole check.
        if (kind == -1) continue;
        if (kind < 0 || kind > 7) return false;
        if (CitySumFacilityLevels(db, city, kind, 1) < t->Get(CityTechField::requiredLevels, i)) return false;
    }
    return true;
}

bool CityCanUseTech(CGameData& db, const CCity& city, int32_t tech) {
    if (!CityMeetsCityTechRequirements(db, city, tech)) return false;
    const CForce* f = HoldingForce(db, city);
    return f && !f->IsUnderHisaku(24);
}

// Returns -1 for a bad slot or absent entity, 0 when usable, 1 when requirements fail or no force
// holds the city, and 2 when only hisaku 24 on the holder blocks it.
int32_t CityGetCityTechState(CGameData& db, const CCity& city, int32_t slot) {
    const int32_t index = CityFacilitySlotIndex(city, slot);
    if (slot < 0 || slot >= kHouseSlotsPerCity) return -1;
    const CCityTechEntity* e = db.GetCityTechEntityElement().GetCityTechEntity(static_cast<uint32_t>(index));
    if (!e) return -1;
    const int32_t tech = e->Get(CityTechEntityField::techId);
    if (tech > 36 || !CityMeetsCityTechRequirements(db, city, tech)) return 1;
    if (CityCanUseTech(db, city, tech)) return 0;
    const CForce* f = HoldingForce(db, city);
    return f && f->IsUnderHisaku(24) ? 2 : 1;
}

int32_t CityGetCityTechShortfall(CGameData& db, const CCity& city, int32_t kind, int32_t tech, int32_t* missingLevels) {
    const CCityTech* t = tech >= 0 ? db.GetCityTechElement().GetCityTech(static_cast<uint32_t>(tech)) : nullptr;
    const int32_t level = t ? t->GetRequiredLevel(kind) : -1;
    if (missingLevels) *missingLevels = level - CitySumFacilityLevels(db, city, kind, 0);
    // Rounds up at five levels per facility. A required level of 7 gives (7 + 4) / 5 = 2
    // facilities, so with one present the shortfall is 1. Unfinished facilities count as present
    // here and in missingLevels, and a surplus gives a negative result.
    return (level + 4) / 5 - CityCountFacilitiesOfKind(db, city, kind, 0);
}

// --- troops and research -----------------------------------------------------------------------

int32_t CityTroopStrength(CGameData& db, const CCity& city) {
    // Wounded count up to 20000, and units under command 11 that target this city are added.
    // Troops 30000, wounded 25000 and one such unit of 5000 make 55000.
    int64_t sum = static_cast<int64_t>(city.Get(CityField::troops)) + std::min(city.Get(CityField::wounded), 20000);
    CActionUnitElement& units = db.GetActionUnitElement();
    for (uint32_t i = 0; i < units.GetCount(); ++i) {
        const CActionUnit* u = units.Get(i);
        if (u && u->GetCommand() == 11 && u->Get(ActionUnitField::target) == city.GetId())
            sum += std::max(0, u->Get(ActionUnitField::troops));
    }
    return ClampInt(sum);
}

// Gives the same figures as CityTroopStrength for cities 0-39, but scans the units once,
// collecting their troops by target, instead of once per city. Missing cities get 0.
void CityTroopStrengths(CGameData& db, std::span<int32_t, 40> out) {
    std::array<int64_t, 40> carried{};
    CActionUnitElement& units = db.GetActionUnitElement();
    for (uint32_t i = 0; i < units.GetCount(); ++i) {
        const CActionUnit* u = units.Get(i);
        if (!u || u->GetCommand() != 11) continue;
        const int32_t target = u->Get(ActionUnitField::target);
        if (target >= 0 && target < 40) carried[static_cast<std::size_t>(target)] += std::max(0, u->Get(ActionUnitField::troops));
    }
    for (int32_t c = 0; c < 40; ++c) {
        const CCity* city = FindCity(db, c);
        out[static_cast<std::size_t>(c)] =
            city ? ClampInt(static_cast<int64_t>(city->Get(CityField::troops)) +
                            std::min(city->Get(CityField::wounded), 20000) + carried[static_cast<std::size_t>(c)])
                 : 0;
    }
}

bool CityIsForceUnderHisaku6(CGameData& db, const CCity& city) {
    const CForce* f = HoldingForce(db, city);
    return f && f->IsUnderHisaku(6);
}

int32_t CityDeployableTroops(CGameData& db, const CCity& city, int32_t capPerOfficer) {
    const bool capped = capPerOfficer != 0 || CityIsForceUnderHisaku6(db, city);
    std::array<int32_t, kCityOfficerListCapacity> all;
    // The clamp keeps the span inside the array even if the reported count is larger than its
    // capacity.
    const int32_t n = std::clamp<int32_t>(ListCityOfficers(db, city, all, 1, 0, 0), 0, kCityOfficerListCapacity);
    const std::span<int32_t> ids(all.data(), static_cast<std::size_t>(n));
    SortOfficerIds(db, ids, {{31, true}, {0, false}});
    int64_t sum = 0;
    for (int32_t i = 0; i < std::min(4, n); ++i) {
        // Takes up to four officers from the end of the sorted list, so changing the sort keys or
        // their direction changes who leads.
        const CPerson* p = FindPerson(db, ids[static_cast<std::size_t>(n - 1 - i)]);
        if (!p) continue;
        int32_t t = std::max(0, PersonMaxTroops(db, *p));
        // The cap applies per officer before summing; the city's own troops then limit the total.
        // Four officers able to lead 8000 under a cap of 5000 give 20000, or 12000 if the city has
        // only that many.
        if (capped) t = std::min(t, P(490));
        sum += t;
    }
    return ClampInt(std::min<int64_t>(sum, city.Get(CityField::troops)));
}

int32_t CityResearchCost(CGameData& db, const CCity& city, int32_t index) {
    const CForce* f = HoldingForce(db, city);
    // With no holding force, or an index outside 0-34, the level is taken as 0 and the cost starts
    // from P(604).
    const int32_t level = f && index >= 0 && index <= 34 ? f->Get(ForceField::techLevels, index) : 0;
    const int64_t b = level >= 0 && level <= 4 ? P(604 + level) : -1;
    struct Institute {
        int32_t design;
        int32_t slot;
        int32_t level;
    };
    std::array<Institute, kHouseSlotsPerCity> list{};
    std::size_t count = 0;
    ForEachFacility(db, city, [&](int32_t s, CHouse& h) {
        if (h.GetHouseKind() == 5 && count < list.size()) list[count++] = {h.Get(HouseField::designId), s, h.GetLevel()};
    });
    // Only the first two entries affect the cost, so this order decides which facilities count:
    // higher design id first, then lower slot.
    StableSortBy(std::span<Institute>(list.data(), count), [](const Institute& x, const Institute& y) {
        if (x.design != y.design) return x.design > y.design ? -1 : 1;
        return (x.slot > y.slot) - (x.slot < y.slot);
    });
    int64_t sum = 0;
    // A missing facility counts as level 1, so the - 2 below leaves only levels above that
    // baseline. With base 1000, P(404) at 500 and levels 3 and 2, the cut is 500 * 3 * 1000 /
    // 10000 = 150 and the cost 850.
    for (std::size_t i = 0; i < 2; ++i) sum += i < count ? list[i].level : 1;
    return ClampInt(b - static_cast<int64_t>(P(404)) * (sum - 2) * b / 10000);
}

int32_t CityTechResearchTurns(CGameData& db, const CCity& city, int32_t index) {
    const int32_t p = city.Get(CityField::cityType) == 3 ? P(373) : 0;
    int32_t value = 0;
    if (const CForce* f = HoldingForce(db, city)) value = GetResearchTurnsBase(db, f->GetId(), index);
    // A base of exactly 1 turn is returned unchanged, so the reduction for city type 3 can't bring
    // it to 0.
    return value == 1 ? value : ClampInt(static_cast<int64_t>(value) - p);
}

int32_t GetHisakuDevelopTurns(CGameData& db, int32_t hisakuId) {
    if (hisakuId < 0) return 0;
    const CHisaku* h = db.GetHisakuElement().Get(static_cast<uint32_t>(hisakuId));
    return h && h->IsValid() ? 3 : 0;
}

int32_t CityAddTroopsUpTo(CCity& city, int32_t n) {
    // Trims the addition to the room under 999999 and returns the part that fitted: 500 added to
    // 999900 gives 99.
    const int32_t add = std::min<int32_t>(n, 999999 - city.Get(CityField::troops));
    city.Set(CityField::troops, static_cast<int32_t>(
                                    std::clamp<int64_t>(static_cast<int64_t>(city.Get(CityField::troops)) + add, 0, 999999)));
    return add;
}

// Works out the largest shipment to the target without moving anything. A missing target leaves
// the outputs alone, while a journey of 0 turns or less zeroes them; both return false. True means
// the route exists, even if the troop figure is 0.
bool CityPlanTransport(CGameData& db, const CCity& city, int32_t targetId, int32_t officer, int32_t* troops,
                       std::span<int32_t, 7> amounts) {
    const CCity* target = FindCity(db, targetId);
    if (!target) return false;
    const int32_t turns = TransportTurnsBetweenCities(db, targetId, city.GetId());
    if (turns <= 0) {
        if (troops) *troops = 0;
        std::fill(amounts.begin(), amounts.end(), 0);
        return false;
    }
    const CPerson* p = FindPerson(db, officer);
    const int64_t maxT = p ? std::max(0, PersonMaxTroops(db, *p)) : 0;
    const int64_t bonus = p ? P(442) : 0;
    const int64_t carry = static_cast<int64_t>(P(382)) * maxT + bonus;
    const int64_t room = 999999 - static_cast<int64_t>(target->Get(CityField::troops));
    const int64_t own = city.Get(CityField::troops);
    const int32_t forceId = CityForceId(db, city);
    const CForce* f = FindForce(db, forceId);
    int64_t t = 0;
    // Under boosted hisaku 4 the district's food no longer limits the march; source troops, target
    // room and the officer's carrying limit still do.
    if (f && f->GetActiveHisaku() == 4 && f->Get(ForceField::hisakuBoosted)) {
        t = std::min({own, room, carry});
    } else {
        const int64_t rate = GetForceRate(db, forceId, 0, 1);
        if (rate > 0) {
            const CDistrict* d = DistrictOf(db, city);
            const int64_t food = d ? d->Get(DistrictField::food) : 0;
            const int64_t k = std::max<int64_t>(turns * rate, 1);
            // Food limits troops by journey length and the force's rate per 100 troops. With 2
            // turns, rate 10 and 300 food, k is 20 and 300 * 100 / 20 allows 1500.
            t = std::min({own, room, carry, food * 100 / k});
        }
    }
    if (troops) *troops = ClampInt(t);
    for (int i = 0; i < 7; ++i)
        amounts[static_cast<std::size_t>(i)] =
            std::min(city.GetAmount(i), CCity::AmountMaximum(i) - target->GetAmount(i));
    return true;
}

int32_t ComputeSecurityRecovery(CGameData& db, int32_t level, const CCity& city, int32_t war) {
    // Levels 1-5 select P(902) to P(906), and any other level falls back to the level 1 value.
    const int64_t p = P(level >= 1 && level <= 5 ? 901 + level : 902);
    const int64_t divisor = P(907);
    // The war term grows with the square of p: p 10, war 2 and divisor 50 give 10 + 2 * 100 / 50 =
    // 14. A zero divisor drops the term instead of dividing by it.
    int64_t value = p + (divisor != 0 ? int64_t{war} * p * p / divisor : 0);
    if (CityCanUseTech(db, city, 8)) value += P(908);
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}
