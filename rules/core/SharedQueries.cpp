/*
 * Answers questions about officers, cities, forces and districts that several rules share, mostly
 * by walking the records anew on each call. The Find functions turn an id into a record or null,
 * and the other queries build on them. Force technology and level can be redirected through the
 * rule hooks; the variants ending in Here hold the actual calculation, and InstallForceValueHooks
 * installs those. Force levels can also be remembered while a CForceLevelMemo for the same
 * database is alive. ChooseDistrictViceroy is the exception among the queries, since it writes to
 * a district.
 */
#include "rules/core/SharedQueries.h"
#include "rules/core/ForceLevelMemo.h"

#include <algorithm>
#include <array>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "rules/cities/CityQueries.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/Leaders.h"
#include "rules/officers/OfficerBatch.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerRules.h"
#include "rules/forces/SecretPlanOfficers.h"

namespace {

int32_t P(int index) { return GetAdjustParamValue(index); }

// Sums are built in 64 bits and pinned to the 32-bit limits here, so a huge total stays at the
// limit instead of changing sign.
int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

constexpr FieldSpec kRankGradeWord = Word(8).RawBits();

bool IdInPersons(int32_t id) { return id >= 0 && id < kPersonCount; }

}  // namespace

bool PersonExists(CGameData& db, int32_t id) { return FindPerson(db, id) != nullptr; }

CPerson* FindPerson(CGameData& db, int32_t id) {
    // The range test comes before the unsigned cast, so callers may pass a raw field value such as
    // -1 and get null back.
    if (!IdInPersons(id)) return nullptr;
    CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
    // The element holds CPerson records: the validity test is called as
    // CPerson's own, inline instead of through the table.
    return p && p->CPerson::IsValid() ? p : nullptr;
}

int32_t CityIndex(CGameData& db, const CCity& city) {
    const int32_t place = db.GetCityElement().IndexOf(&city);
    // The result serves both as place and as id, so it is given only when the two agree. A record
    // at place 7 that carries id 9 yields -1.
    return place >= 0 && place == city.GetId() ? place : -1;
}

CCity* FindCity(CGameData& db, int32_t id) {
    if (id < 0 || id >= kCityCount) return nullptr;
    // Unlike the lookups for persons, forces and districts, this one makes no IsValid test; a city
    // in range is returned as the element gives it.
    return db.GetCityElement().GetCity(static_cast<uint32_t>(id));
}

CForce* FindForce(CGameData& db, int32_t id) {
    if (id < 0 || id >= kForceCount) return nullptr;
    CForce* f = db.GetForceElement().GetForce(static_cast<uint32_t>(id));
    return f && f->CForce::IsValid() ? f : nullptr;
}

CDistrict* FindDistrict(CGameData& db, int32_t id) {
    if (id < 0 || id >= 40) return nullptr;
    CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(id));
    return d && d->IsValid() ? d : nullptr;
}

// --- officer values --------------------------------------------------------------

int32_t PersonRawAbility(const CPerson& p, int kind) { return p.GetRawAbility(kind); }

int32_t PersonBaseAbility(const CPerson& p, int kind) { return p.GetBaseAbility(kind); }

int32_t PersonBestTreasureBonus(const CPerson& p, int32_t effectKind) { return p.GetBestTreasureBonus(effectKind); }

int32_t PersonAbility(CGameData& db, const CPerson& p, int kind) {
    (void)db;
    return p.GetAbility(kind);
}

int32_t PersonMaxTroops(CGameData& db, const CPerson& p) {
    (void)db;
    return p.GetMaxTroops();
}

int32_t PersonYearsOfService(CGameData& db, const CPerson& p) {
    (void)db;
    return p.GetYearsOfService();
}

int32_t PersonStipend(CGameData& db, const CPerson& p) {
    int32_t stipend = 0;
    // The out value counts only when the call reports success; otherwise the stipend is 0.
    return GetPersonStipend(db, p, &stipend) ? stipend : 0;
}

// --- force values --------------------------------------------------------------------

int32_t ForceTechValue(CGameData& db, const CForce& f, int32_t index) {
    // An installed hook takes precedence. The Here variant never consults this hook, so the hook
    // installed at the end of the file can call it without coming back here.
    if (GetRuleHooks().forceTechValue) return RuleForceTechValue(f, index);
    return ForceTechValueHere(db, f, index);
}

int32_t ForceTechValueHere(CGameData& db, const CForce& f, int32_t index) {
    (void)db;
    if (index < 0 || index > 34) return 0;
    int32_t v = f.Get(ForceField::techLevels, index);
    // While plan 23 is in effect the level drops by an adjustable amount but not below 0. If that
    // amount were 5, a level of 3 would become 0 and a level of 7 would become 2.
    if (f.IsUnderHisaku(23)) v = std::max(0, Saturate(static_cast<int64_t>(v) - P(806)));
    return v;
}

namespace {
// Head of a linked stack of live memos, the innermost first. It is null when no memo is in scope,
// and levels are then worked out on every call.
CForceLevelMemo* g_forceLevelMemo = nullptr;
}  // namespace

// The new memo remembers the current head and takes its place, with every level marked -1 for not
// known yet.
CForceLevelMemo::CForceLevelMemo(CGameData& db) : db_(db), outer_(g_forceLevelMemo) {
    levels_.fill(-1);
    g_forceLevelMemo = this;
}
// Restores the head that was current at construction, so memos must be destroyed in the reverse
// order of their creation, as nested local scopes do.
CForceLevelMemo::~CForceLevelMemo() { g_forceLevelMemo = outer_; }
CForceLevelMemo* CForceLevelMemo::For(const CGameData& db) {
    // Memos are matched by database address, so an inner memo for another database does not hide
    // an outer one for this database.
    for (CForceLevelMemo* m = g_forceLevelMemo; m; m = m->outer_)
        if (&m->db_ == &db) return m;
    return nullptr;
}
int32_t CForceLevelMemo::Kept(int32_t force) const {
    return force >= 0 && force < 40 ? levels_[static_cast<std::size_t>(force)] : -1;
}
void CForceLevelMemo::Keep(int32_t force, int32_t level) {
    // An id out of range is ignored here and reads as -1 in Kept, so such a force is simply
    // calculated each time.
    if (force >= 0 && force < 40) levels_[static_cast<std::size_t>(force)] = level;
}

int32_t ForceLevel(CGameData& db, const CForce& f) {
    CForceLevelMemo* memo = CForceLevelMemo::For(db);
    if (memo) {
        // A kept level is returned as it stands, even if cities, facilities or credit have changed
        // since. A memo should therefore span only work during which the level may stay fixed. The
        // built-in calculation never goes below 0, so -1 cannot be mistaken for a level.
        if (const int32_t kept = memo->Kept(f.GetId()); kept >= 0) return kept;
    }
    const int32_t level = GetRuleHooks().forceLevel ? RuleForceLevel(f) : ForceLevelHere(db, f);
    if (memo) memo->Keep(f.GetId(), level);
    return level;
}

// Adds the force's credit, weighted patrol and honour counts, a fixed 500 for the emperor and the
// value of one item. If P(391) were 10 and P(843) were 100, patrol 6, credit 1200, honour 2 and
// the emperor present would give 60 + 1200 + 200 + 500 = 1960.
int32_t ForceLevelHere(CGameData& db, const CForce& f) {
    const int32_t id = f.GetId();
    int64_t treasure = 0;
    // Item 178 counts only for the force named as its owner, and its effect value is added without
    // a weight.
    if (const CItem* t = db.GetItemElement().GetItem(178); t && t->Get(ItemField::ownerForceId) == id)
        treasure = t->Get(ItemField::effectValue);
    int64_t emperor = 0;
    const int32_t emperorId = db.GetProgress(ProgressField::emperor);
    // What matters is the city where the emperor is now: the 500 goes to the force holding that
    // city, and to nobody when he has no city.
    if (const CPerson* e = FindPerson(db, emperorId))
        if (const CCity* c = e->GetCity(); c && c->GetForceId() == id) emperor = 500;
    int64_t patrol = 0;
    int64_t honour = 0;
    for (int32_t c = 0; c < kCityCount; ++c) {
        CCity* city = FindCity(db, c);
        if (!city || city->GetForceId() != id) continue;
        if (CityCanUseTech(db, *city, 9)) ++honour;
        const int32_t slots = city->Get(CityField::facilitySlotCount);
        for (int32_t s = 0; s < slots && s < kHouseSlotsPerCity; ++s) {
            // Facilities lie in one array with a fixed block per city, so slot s of city c is at c
            // * kHouseSlotsPerCity + s. Only a finished facility of kind 7 with a worker assigned
            // adds its level.
            const CHouse* h = db.GetHouseElement().GetHouse(static_cast<uint32_t>(c * kHouseSlotsPerCity + s));
            if (h && h->GetHouseKind() == 7 && !h->IsUnbuilt() && h->WorkerId() >= 0) patrol += h->GetLevel();
        }
    }
    const int64_t v = patrol * P(391) + f.Get(ForceField::credit) + honour * P(843) + emperor + treasure;
    // The result is held within 0 to 9999 whatever the parameters are, and the terms are summed in
    // 64 bits before the cut.
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 9999));
}

// Lists each city id of the force at most once, grouped by district: first the districts in the
// force's own list order, then any others by slot. The return value is the number of entries
// written, and the rest of out is left untouched.
int32_t ListForceCityIds(CGameData& db, int32_t force, std::span<int32_t, 40> out) {
    const CForce* f = FindForce(db, force);
    if (!f) return 0;
    int32_t n = 0;
    std::array<bool, kCityCount> placed{};
    auto place = [&](const CCity* city, int32_t districtId) {
        if (!city) return;
        const int32_t c = city->GetId();
        if (c < 0 || c >= kCityCount || placed[static_cast<std::size_t>(c)]) return;
        // District lists are derived data, so the city's own district and force must agree with
        // the list before it is accepted. A stale list entry is passed over.
        if (city->Get(CityField::district) != districtId || city->GetForceId() != force) return;
        placed[static_cast<std::size_t>(c)] = true;
        out[static_cast<std::size_t>(n++)] = c;
    };
    // The force's city records in slot order, each with its id and district,
    // read once: the walk by id below only looks at these.
    struct Held {
        int32_t id, district;
    };
    std::array<Held, kCityCount> held{};
    int32_t heldCount = 0;
    std::array<bool, kCityCount> heldId{};
    int32_t distinct = 0;
    for (int32_t s = 0; s < kCityCount; ++s) {
        const CCity* city = FindCity(db, s);
        if (!city) continue;
        const int32_t c = city->GetId();
        if (c < 0 || c >= kCityCount || city->GetForceId() != force) continue;
        held[static_cast<std::size_t>(heldCount++)] = {c, city->Get(CityField::district)};
        // heldCount counts records while distinct counts ids. Two records that both carry id 5
        // raise heldCount by 2 but distinct by 1, and distinct is what the early stop compares
        // with, since each id is placed only once.
        if (!heldId[static_cast<std::size_t>(c)]) ++distinct;
        heldId[static_cast<std::size_t>(c)] = true;
    }
    // Every city record a district can list is one of the forty read above,
    // so once each id held is placed no district adds another.
    auto done = [&] { return n == distinct; };
    // A district's cities in the order of its city list, then any city that
    // names the district but is not listed yet (by id).
    auto take = [&](const CDistrict& district) {
        const int32_t id = district.Get(DistrictField::id);
        for (int32_t i = 0; i < district.GetCityCount(); ++i) place(district.GetCity(i), id);
        // Second pass for cities missing from the district's list. Force and id range were checked
        // when held was filled, so only the district and an earlier placement are tested.
        for (int32_t k = 0; k < heldCount; ++k) {
            const Held& h = held[static_cast<std::size_t>(k)];
            if (h.district != id || placed[static_cast<std::size_t>(h.id)]) continue;
            placed[static_cast<std::size_t>(h.id)] = true;
            out[static_cast<std::size_t>(n++)] = h.id;
        }
    };
    int32_t count = 0;
    CDistrict* const* districts = f->GetDistricts(&count);
    for (int32_t i = 0; i < count && districts && districts[i] && !done(); ++i) take(*districts[i]);
    // Catches districts that the force's list lacks. Visiting a district twice does no harm
    // because of the placed marks. A city whose district is never visited stays out, and the loop
    // then runs through all forty slots.
    for (uint32_t d = 0; d < 40 && !done(); ++d)
        if (const CDistrict* district = db.GetDistrictElement().GetDistrict(d)) take(*district);
    return n;
}

int32_t CountForceCities(CGameData& db, int32_t force) {
    std::array<int32_t, 40> ids{};
    return ListForceCityIds(db, force, ids);
}

bool ForceIsResearchingTechnique(CGameData& db, const CForce& f, int32_t tech) {
    const int32_t unitId = f.Get(ForceField::researchActionUnit);
    // The field must hold a real action unit id; the none value and ids above 1299 mean that no
    // research is under way.
    if (IsFieldNone(ForceField::researchActionUnit, unitId) || unitId > 1299) return false;
    const CActionUnit* unit = db.GetActionUnitElement().Get(static_cast<uint32_t>(unitId));
    // The id alone is not enough, as the record it points to may no longer be in use. The unit
    // must be active and have this technique as its target.
    return unit && unit->InUse() && unit->Get(ActionUnitField::target) == tech;
}

int32_t ForceSumInstituteLevels(CGameData& db, int32_t force) {
    int64_t sum = 0;
    for (int32_t c = 0; c < kCityCount; ++c) {
        CCity* city = FindCity(db, c);
        // The last test stops a force id of -1 from collecting the cities that belong to nobody.
        if (city && city->GetForceId() == force && force >= 0) sum += CitySumFacilityLevels(db, *city, 5, 1);
    }
    return Saturate(sum);
}

// The thresholds are tested from the highest down, so they must rise from P(498) to P(502). If
// they were 100, 200, 300, 400 and 500, 350 points would pass at P(500) and give P(505), and 99
// points would give 0.
int32_t GetLevelForPoints(int32_t x) {
    if (x >= P(502)) return P(507);
    if (x >= P(501)) return P(506);
    if (x >= P(500)) return P(505);
    if (x >= P(499)) return P(504);
    if (x >= P(498)) return P(503);
    return 0;
}

// Marks the ranks the ruler's grade allows, then clears those already held, and returns how many
// remain. Without a ruler or a valid rank for him it returns 0 before flags is touched, so the
// caller must not read flags in that case.
int32_t ForceVacantRanks(CGameData& db, const CForce& f, std::span<int32_t, 82> flags, int32_t armyOnly) {
    const CPerson* ruler = FindPerson(db, f.Get(ForceField::ruler));
    if (!ruler) return 0;
    const int32_t rulerRank = ruler->Get(PersonField::courtRank);
    const CRank* rr = rulerRank >= 0 && rulerRank < 82 ? db.GetRankElement().GetRank(static_cast<uint32_t>(rulerRank)) : nullptr;
    if (!rr || !rr->IsValid()) return 0;
    std::fill(flags.begin(), flags.end(), 0);
    const int32_t rulerGrade = rr->Get(RankField::grade);
    for (int32_t i = 0; i < 82; ++i) {
        const CRank* r = db.GetRankElement().GetRank(static_cast<uint32_t>(i));
        if (!r || !r->IsValid()) continue;
        const uint32_t word = static_cast<uint32_t>(r->Get(kRankGradeWord));
        // A rank qualifies when its grade value is strictly below the ruler's and bit 21 of its
        // raw word is clear.
        if (r->Get(RankField::grade) < rulerGrade && (word & (1u << 21)) == 0) flags[static_cast<std::size_t>(i)] = 1;
    }
    const int32_t force = f.GetId();
    const int32_t rulerId = ruler->GetId();
    for (int32_t id = 0; id < kPersonCount; ++id) {
        const CPerson* p = FindPerson(db, id);
        if (!p || p->GetForceId() != force) continue;
        const int32_t place = p->Get(PersonField::location);
        const bool inArmy = place >= PlaceCode::kArmy && place <= PlaceCode::kArmyLast;
        // With armyOnly 0 every officer of the force except the ruler occupies his rank, and the
        // ruler does too while in an army. With any other value only those in armies count.
        if ((id != rulerId && armyOnly == 0) || inArmy) {
            const int32_t rank = p->Get(PersonField::courtRank);
            // Clearing a rank that was never marked changes nothing, so holders of ranks outside
            // the ruler's reach need no separate test.
            if (rank >= 0 && rank < 82) flags[static_cast<std::size_t>(rank)] = 0;
        }
    }
    // Captured officers of the force's districts keep their ranks too; with
    // the officer loop above over every officer of the force they are counted
    // already (a captive keeps his district and so his force).
    int32_t n = 0;
    for (int32_t v : flags) n += v != 0;
    return n;
}

// --- officer availability ----------------------------------------------------------------

int32_t IsOfficerAvailable(CGameData& db, int32_t officer, int32_t allowKind6, int32_t excludeKinds7And8,
                           int32_t excludeKind3) {
    const CPerson* p = FindPerson(db, officer);
    if (!p) return 0;
    const int32_t place = p->Get(PersonField::location);
    if (place >= PlaceCode::kArmy && place <= PlaceCode::kArmyLast) return 0;
    // An officer who is neither in an army nor in an action unit is free to act. The options
    // matter only for members of action units.
    if (place < PlaceCode::kActionUnit || place > PlaceCode::kActionUnitLast) return 1;
    // The place code is a base plus the unit's index, so kActionUnit + 5 means unit 5. If no unit
    // is found, k stays -1, matches none of the tests below, and the officer counts as available.
    const CActionUnit* unit = db.GetActionUnitElement().Get(static_cast<uint32_t>(place - PlaceCode::kActionUnit));
    const int32_t k = unit ? unit->GetCommand() : -1;
    // The switches work in opposite directions: command 6 blocks unless it is allowed, while 7, 8
    // and 3 block only on request. Commands 10 to 13 block whatever the caller passes.
    if (k == 6 && allowKind6 == 0) return 0;
    if (k >= 10 && k <= 13) return 0;
    if (excludeKinds7And8 && (k == 7 || k == 8)) return 0;
    if (excludeKind3 && k == 3) return 0;
    return 1;
}

int32_t ListCityOfficers(CGameData& db, const CCity& city, std::span<int32_t> out, int32_t allowKind6,
                         int32_t excludeKinds7And8, int32_t excludeKind3) {
    // An installed hook supplies the whole list; otherwise the overload that takes a city id fills
    // the caller's buffer.
    if (GetRuleHooks().listCityOfficers)
        return RuleListCityOfficers(city, out, allowKind6, excludeKinds7And8, excludeKind3);
    return ListCityOfficers(db, city.GetId(), out, allowKind6, excludeKinds7And8, excludeKind3);
}

bool IsHouseWorkerInActionUnit(CGameData& db, const CHouse& house) {
    (void)db;
    // The empty test comes first, so no worker is looked up for a facility slot that holds
    // nothing.
    if (house.IsEmpty()) return false;
    const CActionUnit* unit = house.GetOfficerActionUnit();
    return unit != nullptr && unit->InUse();
}

bool ForeignerHoldsCity(CGameData& db, int32_t tribe, int32_t city) {
    if (tribe < 0 || tribe > 5 || city < 0 || city >= kCityCount) return false;
    const CForeigner* f = db.GetForeignerElement().GetForeigner(static_cast<uint32_t>(tribe));
    return f && f->HoldsCity(city);
}

// --- secret plans ------------------------------------------------------------------------------

int32_t DistrictsCanHandOverPlan(CGameData& db, int32_t force, int32_t plan) {
    const CForce* f = FindForce(db, force);
    if (!f) return 0;
    for (int32_t d = 0; d < 40; ++d) {
        const CDistrict* district = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(d));
        // Only a valid district of the force with at least one city counts, so a force without
        // such a district gets 0 whatever the plan.
        if (!district || !district->IsValid() || district->Get(DistrictField::force) != force) continue;
        bool hasCity = false;
        for (int32_t c = 0; c < kCityCount && !hasCity; ++c) hasCity = FindCity(db, c)->Get(CityField::district) == d;
        if (!hasCity) continue;
        // Every plan starts marked 3 (not handed over); a plan the secret-plan
        // availability check admits is marked 0.
        if (plan >= 0 && plan < kHisakuCount && IsSecretPlanAvailable(db, plan) != 0) return 1;
    }
    return 0;
}

// --- districts -------------------------------------------------------------------------------------

void ChooseDistrictViceroy(CGameData& db, int32_t districtId) {
    CDistrict* district = districtId >= 0 && districtId < 40
                              ? db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(districtId))
                              : nullptr;
    if (!district) return;
    // Has to run before the cities are read, so that pending district changes are settled before a
    // new viceroy is chosen and stored.
    SettleDeferredDistricts(db);  // the viceroy may change below
    std::vector<int32_t> governors;
    for (int32_t c = 0; c < kCityCount; ++c) {
        const CCity* city = FindCity(db, c);
        if (city->Get(CityField::district) != districtId) continue;
        const CPerson* g = FindPerson(db, city->Get(CityField::governor));
        // Only governors who exist and are serving are candidates, so the viceroy always comes
        // from the governors of the district's own cities.
        if (g && g->IsServing()) governors.push_back(g->GetId());
    }
    // A district without a serving governor is left to the district rules,
    // which dissolve it.
    if (governors.empty()) return;
    district->Set(DistrictField::viceroy, PickBestLeader(db, governors, 0));
}

// --- troops ---------------------------------------------------------------------------------------

int32_t ForceTotalTroops(CGameData& db, int32_t force) {
    // An unknown or invalid force has 0 troops. This also keeps -1 from matching districts that
    // have no force.
    if (!FindForce(db, force)) return 0;
    int64_t sum = 0;
    std::array<bool, 40> own{};
    for (int32_t d = 0; d < 40; ++d) {
        const CDistrict* district = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(d));
        // District ownership is worked out once, so the city and army loops below need only a
        // table lookup instead of another record search.
        own[static_cast<std::size_t>(d)] = district && district->Get(DistrictField::force) == force;
    }
    for (int32_t c = 0; c < kCityCount; ++c) {
        const CCity* city = FindCity(db, c);
        const int32_t d = city->Get(CityField::district);
        if (d < 0 || d >= 40 || !own[static_cast<std::size_t>(d)]) continue;
        // Wounded and pending troops count as well as those fit for duty, widened to 64 bits
        // before the addition.
        sum += static_cast<int64_t>(city->Get(CityField::troops)) + city->Get(CityField::wounded) +
               city->GetPendingTroops();
    }
    CGunzeiElement& armies = db.GetGunzeiElement();
    for (uint32_t a = 0; a < armies.GetCount(); ++a) {
        const CGunzei* army = armies.Get(a);
        // An army record without a leader is treated as an unused slot.
        if (!army || army->Get(GunzeiField::leaderId) < 0) continue;
        const int32_t d = army->Get(GunzeiField::districtId);
        if (d < 0 || d >= 40 || !own[static_cast<std::size_t>(d)]) continue;
        sum += army->Get(GunzeiField::amount12);
        // An army has ten unit slots, and gaps are skipped rather than ending the loop, so units
        // after an empty slot still count.
        for (int i = 0; i < 10; ++i) {
            const int32_t unitId = army->Get(GunzeiField::unitIds, i);
            if (unitId < 0 || unitId >= kPersonCount) continue;
            const CButai* unit = db.GetButaiElement().Get(static_cast<uint32_t>(unitId));
            if (unit) sum += static_cast<int64_t>(unit->Get(ButaiField::troops)) + unit->Get(ButaiField::wounded);
        }
    }
    return Saturate(sum);
}

// The hooks receive only the force, so each takes the database from it. They call the Here
// variants and CountForceCities, none of which goes through the hook being set.
void InstallForceValueHooks(RuleHooks& hooks) {
    hooks.forceTechValue = [](const CForce& f, int32_t index) { return ForceTechValueHere(f.Db(), f, index); };
    hooks.forceLevel = [](const CForce& f) { return ForceLevelHere(f.Db(), f); };
    hooks.forceCityCount = [](const CForce& f) { return CountForceCities(f.Db(), f.GetId()); };
}
