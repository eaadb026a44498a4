/*
 * Checks, proposes and carries out the creation and management of a force's districts. The query
 * functions list candidate cities, targets and a default supply split from the current records
 * without changing them. The two apply functions trust none of those proposals: they look
 * everything up again, test the whole decision, and only then write. Both require that gold and
 * food are merely shifted between districts, so totals before and after must match exactly.
 * Settings reach a district as a record image built by SettingsRecord and handed to ApplyEdit
 * together with what the ruler's district keeps. Messages come last and are meant for a player's
 * force only.
 */
#include "strategy/commands/Districts.h"

#include <algorithm>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/DistrictLife.h"
#include "rules/forces/SecretPlanOfficers.h"
#include "rules/officers/OfficerVoice.h"
#include "strategy/DistrictOrders.h"
#include "strategy/commands/CommandReason.h"

namespace {

constexpr int64_t kMaxStock = 10000000;
using DistrictRecord = std::array<uint8_t, CDistrict::kRecordBytes>;

// A city counts as a seat when its governor is a viceroy; a city without a governor is therefore
// no seat.
bool IsSeat(CGameData& db, const CCity& city) {
    const CPerson* governor = FindPerson(db, city.Get(CityField::governor));
    return governor && governor->IsViceroy();
}

// The district led by the force's ruler (his own district), null without one.
CDistrict* RulerDistrict(CGameData& db, const CForce& force) {
    const CPerson* ruler = FindPerson(db, force.Get(ForceField::ruler));
    CDistrict* d = ruler ? FindDistrict(db, ruler->Get(PersonField::district)) : nullptr;
    // The ruler's district must also belong to this force, otherwise callers would move another
    // force's gold and food.
    return d && d->GetForceId() == force.GetId() ? d : nullptr;
}

// Calls visit(city) for the cities a new district may take: those of the
// force's districts (the player's force: its ruler's district only) that are
// no seat. Stops when visit returns true.
template <typename Visit>
void ForEachNewDistrictCity(CGameData& db, const CForce& force, Visit visit) {
    const bool player = force.Get(ForceField::isPlayer) != 0;
    int32_t count = 0;
    CDistrict* const* districts = force.GetDistricts(&count);
    for (int32_t d = 0; d < count; ++d) {
        const CDistrict* district = districts[d];
        // A force that is not the player's offers cities from all its districts, the player's only
        // from the one its ruler leads.
        if (!district || (player && !district->IsLedByRuler())) continue;
        for (int32_t c = 0; c < district->GetCityCount(); ++c)
            if (const CCity* city = district->GetCity(c); city && !IsSeat(db, *city) && visit(*city)) return;
    }
}

bool HasFreeDistrictSlot(CGameData& db) {
    for (uint32_t i = 0; i < 40; ++i)
        if (const CDistrict* d = db.GetDistrictElement().GetDistrict(i); d && !d->IsValid()) return true;
    return false;
}

bool Contains(std::span<const int32_t> ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Each amount is tested by itself because a matching sum is not enough: -500 and 5500 also add up
// to 5000.
bool InStockRange(int64_t v) { return v >= 0 && v <= kMaxStock; }

// Only the fields the dialog can edit are filled in. The rest of the image, such as force and
// viceroy, stays zero and carries no meaning.
DistrictRecord SettingsRecord(const DistrictSettings& s) {
    DistrictRecord r{};
    WriteField(r.data(), DistrictField::gold, s.gold);
    WriteField(r.data(), DistrictField::food, s.food);
    WriteField(r.data(), DistrictField::conquestPolicy, s.conquestPolicy);
    WriteField(r.data(), DistrictField::conquestTarget, s.conquestTarget);
    WriteField(r.data(), DistrictField::transportPolicy, s.transportPolicy);
    WriteField(r.data(), DistrictField::transportTarget, s.transportTarget);
    for (int32_t i = 0; i < kDistrictPermissions; ++i)
        WriteField(r.data(), DistrictField::orders, s.permissions[static_cast<std::size_t>(i)], i);
    return r;
}

DistrictRecord Copy(const CDistrict& d) {
    DistrictRecord r{};
    std::copy_n(d.Record(), r.size(), r.begin());
    return r;
}

}  // namespace

int32_t CompareBytes(const uint8_t* a, const uint8_t* b, std::size_t length) {
    // Bytes compare as unsigned values and the first difference decides: {1, 200} against {1, 3}
    // gives 1, whatever follows.
    for (std::size_t i = 0; i < length; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

int32_t CheckShinsetsuCommand(CGameData& db, int32_t forceId, CommandReason* reason) {
    const CForce* force = FindForce(db, forceId);
    if (!force) return 0;
    // The limit per force and the shared pool of 40 slots are separate limits, but both are
    // refused with the same reason.
    if (force->GetDistrictCount() >= kMaxDistrictsPerForce || !HasFreeDistrictSlot(db))
        return RefuseCommand(db, reason, 11002);
    // Two flags tell the refusals apart: candidate records that some city qualified, staffed that
    // the last one visited has serving officers. The walk stops at the first staffed city, so
    // staffed cannot be reset by a later one.
    bool candidate = false, staffed = false;
    ForEachNewDistrictCity(db, *force, [&](const CCity& city) {
        candidate = true;
        staffed = city.GetOfficerCount(CityOfficerList::Serving) > 0;
        return staffed;
    });
    if (staffed) return 1;
    return RefuseCommand(db, reason, candidate ? 11004 : 11003);
}

int32_t CheckShinsetsuCommand2(CGameData& db, int32_t forceId, CommandReason* reason) {
    const CForce* force = FindForce(db, forceId);
    if (!force) return 0;
    // Only a count of exactly 1 is refused; any other count passes.
    return force->GetDistrictCount() == 1 ? RefuseCommand(db, reason, 11024) : 1;
}

std::vector<int32_t> ListNewDistrictCities(CGameData& db, int32_t forceId) {
    std::vector<int32_t> out;
    if (const CForce* force = FindForce(db, forceId))
        ForEachNewDistrictCity(db, *force, [&](const CCity& city) {
            // Returning false keeps the walk going, so every candidate is collected.
            out.push_back(city.GetId());
            return false;
        });
    return out;
}

int32_t ChooseNewDistrictViceroy(CGameData& db, std::span<const int32_t> cities) {
    std::vector<int32_t> governors;
    for (const int32_t c : cities)
        if (const CCity* city = FindCity(db, c))
            if (const CPerson* g = FindPerson(db, city->Get(CityField::governor))) governors.push_back(g->GetId());
    return PickSeniorOfficer(db, governors);
}

std::vector<int32_t> ListDistrictAttackTargets(CGameData& db, int32_t force, std::span<const int32_t> cities) {
    std::vector<int32_t> out;
    for (int32_t t = 0; t < 40; ++t) {
        const CCity* target = FindCity(db, t);
        if (!target) continue;
        const int32_t holder = target->GetForceId();
        // A negative holder means an ownerless city, which skips the treaty test and remains a
        // possible target.
        if (holder >= 0 && !ForceHasNoTreatyWith(db, force, holder)) continue;
        for (const int32_t c : cities)
            if (const CCity* city = FindCity(db, c); city && CityIsNeighbour(db, *city, t)) {
                // Leaving the inner loop at the first neighbour keeps a target from being listed
                // once for every chosen city beside it.
                out.push_back(t);
                break;
            }
    }
    return out;
}

std::vector<int32_t> ListDistrictTransportTargets(CGameData& db, int32_t force, std::span<const int32_t> cities) {
    std::vector<int32_t> out;
    for (int32_t t = 0; t < 40; ++t) {
        const CCity* target = FindCity(db, t);
        // The test for a negative force keeps ownerless cities, whose holder is negative too, from
        // matching a missing force.
        if (!target || force < 0 || target->GetForceId() != force) continue;
        for (const int32_t c : cities)
            if (const CCity* city = FindCity(db, c); city && city->GetRouteDistance(t) > 0) {
                out.push_back(t);
                break;
            }
    }
    return out;
}

SupplySplit SplitSupplies(int64_t goldTotal, int64_t foodTotal, int64_t districtCities, int64_t rulerCities,
                          int64_t districtTroops, int64_t rulerTroops) {
    SupplySplit s;
    const int64_t cities = districtCities + rulerCities;
    // Division rounds down and the ruler's side takes the remainder, so nothing is lost: 1000 gold
    // with 1 city against 2 gives 333 and 667. Food of 900 with no troops on either side gives 0
    // and 900.
    const int64_t gold = cities > 0 ? goldTotal * districtCities / cities : 0;
    const int64_t troops = districtTroops + rulerTroops;
    const int64_t food = troops > 0 ? foodTotal * districtTroops / troops : 0;
    s.districtGold = static_cast<int32_t>(gold);
    s.rulerGold = static_cast<int32_t>(goldTotal - gold);
    s.districtFood = static_cast<int32_t>(food);
    s.rulerFood = static_cast<int32_t>(foodTotal - food);
    return s;
}

SupplySplit SplitNewDistrictSupplies(CGameData& db, int32_t forceId, std::span<const int32_t> cities) {
    const CForce* force = FindForce(db, forceId);
    const CDistrict* ruler = force ? RulerDistrict(db, *force) : nullptr;
    if (!ruler) return {};
    int64_t newCities = 0, newTroops = 0, rulerCities = 0, rulerTroops = 0;
    for (const int32_t c : cities)
        if (const CCity* city = FindCity(db, c)) {
            ++newCities;
            newTroops += city->Get(CityField::troops);
        }
    // Chosen cities are left out of the ruler's count, as they may still stand in his district's
    // list. Without this they would weigh on both sides and shrink the new district's share.
    for (int32_t i = 0; i < ruler->GetCityCount(); ++i)
        if (const CCity* city = ruler->GetCity(i); city && !Contains(cities, city->GetId())) {
            ++rulerCities;
            rulerTroops += city->Get(CityField::troops);
        }
    return SplitSupplies(ruler->Get(DistrictField::gold), ruler->Get(DistrictField::food), newCities, rulerCities,
                         newTroops, rulerTroops);
}

DistrictSettings ReadDistrictSettings(CGameData& db, int32_t districtId) {
    DistrictSettings s;
    const CDistrict* d = FindDistrict(db, districtId);
    // A missing district yields the default settings, not an error.
    if (!d) return s;
    s.gold = d->Get(DistrictField::gold);
    s.food = d->Get(DistrictField::food);
    s.conquestPolicy = d->Get(DistrictField::conquestPolicy);
    const int32_t conquest = d->Get(DistrictField::conquestTarget);
    // The stored mark for none becomes -1 here, the form in which WriteDistrictSettings takes it
    // back.
    s.conquestTarget = IsFieldNone(DistrictField::conquestTarget, conquest) ? -1 : conquest;
    s.transportPolicy = d->Get(DistrictField::transportPolicy);
    const int32_t transport = d->Get(DistrictField::transportTarget);
    s.transportTarget = IsFieldNone(DistrictField::transportTarget, transport) ? -1 : transport;
    for (int32_t i = 0; i < kDistrictPermissions; ++i)
        s.permissions[static_cast<std::size_t>(i)] = d->Get(DistrictField::orders, i);
    return s;
}

void AnnounceNewDistrict(CGameData& db, int32_t forceId, int32_t viceroyId, int32_t ruler) {
    const CForce* force = FindForce(db, forceId);
    const CPerson* viceroy = FindPerson(db, viceroyId);
    if (!force || !force->Get(ForceField::isPlayer) || !viceroy) return;
    PlayOfficerVoice(db, viceroy, 0);
    RuleRequest r(11019);
    r.Tag(RecordKind::Person, viceroyId, 0).Tag(RecordKind::Person, ruler, 1);
    ShowRuleRequestBySpeaker(db, r, viceroyId);
}

int32_t ApplyNewDistrict(CGameData& db, const NewDistrictDecision& d) {
    const CForce* force = FindForce(db, d.force);
    CDistrict* ruler = force ? RulerDistrict(db, *force) : nullptr;
    // The count is checked before the span is built over the fixed array of 40, so the span cannot
    // run past its end.
    if (!ruler || d.cityCount < 1 || d.cityCount > 40 || !HasFreeDistrictSlot(db)) return -1;
    const std::span<const int32_t> cities(d.cities.data(), static_cast<std::size_t>(d.cityCount));
    // The candidates are listed again from the current records, so a decision that no longer fits
    // them is refused.
    const std::vector<int32_t> candidates = ListNewDistrictCities(db, d.force);
    bool governs = false;
    for (std::size_t i = 0; i < cities.size(); ++i) {
        // Each city is compared with those before it, which catches duplicates: in {3, 7, 3} the
        // third entry is found in the first two. Passing the candidate test is also what the
        // FindCity dereference below relies on.
        if (!Contains(candidates, cities[i]) || Contains(cities.first(i), cities[i])) return -1;
        governs = governs || FindCity(db, cities[i])->Get(CityField::governor) == d.viceroy;
    }
    // Matching ids alone do not show that such a person exists, hence the separate lookup.
    if (!governs || !FindPerson(db, d.viceroy)) return -1;
    const int64_t gold = ruler->Get(DistrictField::gold), food = ruler->Get(DistrictField::food);
    // With 5000 gold in the ruler's district, 2000 and 3000 pass while 2000 and 2999 are refused.
    // This is the last test before CreateDistrict starts to write.
    if (!InStockRange(d.settings.gold) || !InStockRange(d.rulerGold) || !InStockRange(d.settings.food) ||
        !InStockRange(d.rulerFood) || static_cast<int64_t>(d.settings.gold) + d.rulerGold != gold ||
        static_cast<int64_t>(d.settings.food) + d.rulerFood != food)
        return -1;
    // Both ids are taken before CreateDistrict; neither the ruler's district pointer nor the force
    // is read after it.
    const int32_t rulerDistrict = ruler->GetId();
    const int32_t rulerId = force->Get(ForceField::ruler);
    const int32_t id = CreateDistrict(db, d.viceroy, d.force, cities);
    CDistrict* created = FindDistrict(db, id);
    if (!created) return -1;
    const DistrictRecord settings = SettingsRecord(d.settings);
    created->ApplyEdit(settings.data(), rulerDistrict, d.rulerGold, d.rulerFood);
    // The viceroy announced is the one in the created record, not the one named in the decision.
    AnnounceNewDistrict(db, d.force, created->Get(DistrictField::viceroy), rulerId);
    return id;
}

bool ApplyDistrictManagement(CGameData& db, const DistrictManagementDecision& d) {
    const CForce* force = FindForce(db, d.force);
    CDistrict* ruler = force ? RulerDistrict(db, *force) : nullptr;
    if (!ruler || d.count < 0 || d.count > kMaxDistrictsPerForce) return false;
    const std::span<const int32_t> listed(d.districts.data(), static_cast<std::size_t>(d.count));
    int64_t goldBefore = ruler->Get(DistrictField::gold), foodBefore = ruler->Get(DistrictField::food);
    // The sums are 64-bit and start with the ruler's district, to which each listed district is
    // then added. Ruler 1000 with districts of 300 and 200 makes 1500, so 900, 400 and 200 are
    // accepted.
    int64_t goldAfter = d.rulerGold, foodAfter = d.rulerFood;
    if (!InStockRange(d.rulerGold) || !InStockRange(d.rulerFood)) return false;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const CDistrict* district = FindDistrict(db, listed[i]);
        // The ruler's district may not be listed: its amounts are already in the sums and would
        // count twice.
        if (!district || district == ruler || district->GetForceId() != d.force || district->IsLedByRuler() ||
            Contains(listed.first(i), listed[i]))
            return false;
        const DistrictSettings& s = d.settings[i];
        if (!InStockRange(s.gold) || !InStockRange(s.food)) return false;
        goldBefore += district->Get(DistrictField::gold);
        foodBefore += district->Get(DistrictField::food);
        goldAfter += s.gold;
        foodAfter += s.food;
    }
    if (goldBefore != goldAfter || foodBefore != foodAfter) return false;

    // The delegated districts as they were, to tell which ones changed.
    std::vector<std::pair<int32_t, DistrictRecord>> saved;
    // Every delegated district is saved, listed or not, so the messages below depend on what
    // really changed and not on what the decision named. The copies must be taken before the first
    // ApplyEdit.
    for (int32_t i = 0; i < 40; ++i)
        if (const CDistrict* x = FindDistrict(db, i); x && x->GetForceId() == d.force && !x->IsLedByRuler())
            saved.emplace_back(i, Copy(*x));
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const DistrictRecord settings = SettingsRecord(d.settings[i]);
        // The lookup is used without a null test because the first loop has already found each
        // listed id. Each call passes the same final amounts for the ruler's district, so their
        // number does not alter what it is meant to keep.
        FindDistrict(db, listed[i])->ApplyEdit(settings.data(), ruler->GetId(), d.rulerGold, d.rulerFood);
    }
    // With nothing listed no ApplyEdit runs, so the ruler's amounts are set here; the totals test
    // has already required them to equal what his district holds.
    if (listed.empty()) {
        ruler->Set(DistrictField::gold, d.rulerGold);
        ruler->Set(DistrictField::food, d.rulerFood);
    }
    if (!force->Get(ForceField::isPlayer)) return true;
    for (const auto& [id, before] : saved) {
        const CDistrict* x = FindDistrict(db, id);
        // Settings confirmed without a change leave identical bytes and so cause no message.
        if (!x || CompareBytes(x->Record(), before.data(), before.size()) == 0) continue;
        RuleRequest r(11029);
        r.Tag(RecordKind::Person, x->Get(DistrictField::viceroy), 0);
        ShowRuleRequest(db, r, 1);
    }
    return true;
}
