/*
 * Checks the standing orders of a player force's districts against the present map and withdraws
 * those that no longer fit. The walk covers the district ids 0 to 39 and tests the attack order
 * and the transport order independently, so one district can lose both in a single pass. A
 * withdrawn order is announced first and then overwritten with the forbidden policy, which a later
 * pass ignores, so the same loss is not reported twice.
 */
#include "strategy/DistrictOrders.h"

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"

namespace {

constexpr int32_t kOrderToTarget = 1;
constexpr int32_t kOrderForbidden = 2;

// Any city of the district passes the test.
template <typename Test>
bool AnyDistrictCity(const CDistrict& district, Test test) {
    // Null entries are skipped, and a district without cities gives false, which makes both kinds
    // of order fail.
    for (int32_t c = 0; c < district.GetCityCount(); ++c)
        if (const CCity* city = district.GetCity(c); city && test(*city)) return true;
    return false;
}

void DropOrder(CGameData& db, CDistrict& district, const FieldSpec& policy, const FieldSpec& target, int32_t message) {
    RuleRequest r(message);
    // The message must be built and shown before the fields change, because it names the target
    // city that is set to -1 below.
    r.Tag(RecordKind::District, district.GetId(), 0).Tag(RecordKind::City, district.Get(target), 0);
    ShowRuleRequest(db, r);
    district.Set(policy, kOrderForbidden);
    district.Set(target, -1);
}

}  // namespace

bool ForceHasNoTreatyWith(CGameData& db, int32_t forceId, int32_t other) {
    if (other == forceId) return false;
    const CForce* force = FindForce(db, forceId);
    // This bounds test also protects the lookups below, which use other as an index.
    if (!force || other < 0 || other >= 40) return true;
    // Both counters must have run out: alliance 0 with ceasefire 3 still counts as a treaty and
    // gives false.
    return force->Get(ForceField::allianceMonths, other) <= 0 && force->Get(ForceField::ceasefireMonths, other) <= 0;
}

void ValidateDistrictOrders(CGameData& db, int32_t forceId) {
    const CForce* force = FindForce(db, forceId);
    if (!force || !force->Get(ForceField::isPlayer)) return;
    const int32_t ruler = force->Get(ForceField::ruler);
    for (int32_t d = 0; d < 40; ++d) {
        CDistrict* district = FindDistrict(db, d);
        if (!district || district->GetForceId() != forceId || district->Get(DistrictField::viceroy) == ruler) continue;
        if (district->Get(DistrictField::conquestPolicy) == kOrderToTarget) {
            const CCity* target = FindCity(db, district->Get(DistrictField::conquestTarget));
            // The order of the tests matters: a missing city ends the chain before target is
            // dereferenced, and the neighbour search over the district's cities runs last.
            const bool keep = target && target->GetForceId() != forceId &&
                              ForceHasNoTreatyWith(db, forceId, target->GetForceId()) &&
                              AnyDistrictCity(*district, [&](const CCity& c) {
                                  return CityIsNeighbour(db, c, target->GetId());
                              });
            if (!keep) DropOrder(db, *district, DistrictField::conquestPolicy, DistrictField::conquestTarget, 10099);
        }
        if (district->Get(DistrictField::transportPolicy) == kOrderToTarget) {
            const CCity* target = FindCity(db, district->Get(DistrictField::transportTarget));
            // Ownership is the reverse of the attack case: a target lost to another force ends the
            // transport order, while a target captured by this force ends the attack order.
            const bool keep = target && target->GetForceId() == forceId && AnyDistrictCity(*district, [&](const CCity& c) {
                                  return c.GetRouteDistance(target->GetId()) > 0;
                              });
            if (!keep) DropOrder(db, *district, DistrictField::transportPolicy, DistrictField::transportTarget, 10100);
        }
    }
}
