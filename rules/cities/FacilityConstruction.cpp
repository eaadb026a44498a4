/*
 * Pays deliveries into cities and districts and runs a district's two construction passes. Both
 * passes walk the 480 facilities, keep those in cities the district holds, and total the levels of
 * kind 5 before and after, so that a passed milestone can be announced to the player's force. For
 * the district led by the player's ruler, city grades are noted before the pass and compared after
 * it, so the note has to be taken before a facility changes. A delivery runs from facility to city
 * to district, and each stage adds its own entries under a clamp.
 */
#include "rules/cities/FacilityConstruction.h"

#include <algorithm>
#include <array>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "sound/SoundService.h"
#include "ui/ForceMapService.h"

namespace {

constexpr int32_t kInstituteKind = 5;
// Stocks stay between 0 and these ceilings; whatever would go beyond them is lost.
constexpr int32_t kDistrictStockMax = 10000000;
constexpr int32_t kCityStockMax = 999999;
constexpr int32_t kEquipmentMax = 500;
constexpr int32_t kGradeEffect = 42;

int32_t P(int index) { return GetAdjustParamValue(index); }

// The sum is made in 64 bits so that it cannot overflow before the clamp: 999990 + 50 under a
// ceiling of 999999 gives 999999, and 100 - 300 gives 0.
int32_t AddClamped(int32_t value, int32_t delta, int32_t hi) {
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(value) + delta, 0, hi));
}

CHouse* House(CGameData& db, int32_t id) {
    return id >= 0 && id < 480 ? db.GetHouseElement().GetHouse(static_cast<uint32_t>(id)) : nullptr;
}

// The test for a negative district keeps an ownerless city, whose district is -1, from matching a
// caller's -1.
bool DistrictHoldsCity(CGameData& db, int32_t district, int32_t city) {
    const CCity* c = FindCity(db, city);
    return c && district >= 0 && c->Get(CityField::district) == district;
}

// Gives -1 for an index out of range or a district not in use; both construction passes stop on
// that before touching a facility.
int32_t DistrictForce(CGameData& db, int32_t district) {
    const CDistrict* d = district >= 0 && district < 40 ? db.GetDistrictElement().GetDistrict(district) : nullptr;
    return d && d->IsValid() ? d->Get(DistrictField::force) : -1;
}

using CityFlags = std::array<uint8_t, kCityCount>;

// The cities the district holds, read once for a pass over the 480
// facilities (starting or upgrading a facility moves no city).
CityFlags HeldCities(CGameData& db, int32_t district) {
    CityFlags held{};
    for (int32_t c = 0; c < kCityCount; ++c)
        held[static_cast<std::size_t>(c)] = DistrictHoldsCity(db, district, c) ? 1 : 0;
    return held;
}
bool Holds(const CityFlags& held, int32_t city) {
    return city >= 0 && city < kCityCount && held[static_cast<std::size_t>(city)] != 0;
}

// The marked cities get the effect (a grade change's 42, or none for a plain
// highlight), blink three times, the map waits for the effect and gives the
// cities their colours back: the arguments of the two-set highlight.
void HighlightMarkedCities(IForceMap& map, const CityFlags& marks, int kind) {
    map.PlayCityEffects(marks, kind, 3, nullptr, true, true);
}

struct GradeNotes {
    bool active = false;
    std::array<int32_t, kCityCount> before{};
};

// With active false the grades stay 0. Since a held city has at least grade 1, comparing such
// notes would report every city as risen, so callers check the same condition before
// MarkRisenGrades.
GradeNotes NoteGrades(CGameData& db, int32_t district, bool active) {
    GradeNotes notes;
    notes.active = active;
    if (active)
        for (int32_t c = 0; c < kCityCount; ++c)
            if (DistrictHoldsCity(db, district, c)) notes.before[static_cast<std::size_t>(c)] = GetCityMapGrade(db, c);
    return notes;
}

// Marks the district's cities whose grade rose; true when any did.
bool MarkRisenGrades(CGameData& db, int32_t district, const GradeNotes& notes, CityFlags& marks) {
    bool any = false;
    for (int32_t c = 0; c < kCityCount; ++c) {
        if (!DistrictHoldsCity(db, district, c)) continue;
        if (GetCityMapGrade(db, c) > notes.before[static_cast<std::size_t>(c)]) {
            marks[static_cast<std::size_t>(c)] = 1;
            any = true;
        }
    }
    return any;
}

}  // namespace

// Negative entries deduct and stop at 0, so a charge larger than the stock is not refused: it
// empties the stock.
void AddDistrictGoldFood(CGameData& db, int32_t district, FacilityDelivery delivery) {
    if (district < 0 || district >= 40) return;
    CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(district));
    if (!d) return;
    d->Set(DistrictField::gold, AddClamped(d->Get(DistrictField::gold), delivery[0], kDistrictStockMax));
    d->Set(DistrictField::food, AddClamped(d->Get(DistrictField::food), delivery[1], kDistrictStockMax));
}

void ApplyCityDelivery(CGameData& db, int32_t city, FacilityDelivery delivery) {
    CCity* c = FindCity(db, city);
    if (!c) return;
    c->Set(CityField::troops, AddClamped(c->Get(CityField::troops), delivery[2], kCityStockMax));
    c->Set(CityField::wounded, AddClamped(c->Get(CityField::wounded), delivery[3], kCityStockMax));
    c->Set(CityField::rams, AddClamped(c->Get(CityField::rams), delivery[4], kEquipmentMax));
    c->Set(CityField::catapults, AddClamped(c->Get(CityField::catapults), delivery[5], kEquipmentMax));
    // The whole delivery is passed on, but only entries 0 and 1 are used there. For an ownerless
    // city the district is -1 and the gold and food are dropped, while the troops and equipment
    // above have already been added.
    AddDistrictGoldFood(db, c->Get(CityField::district), delivery);
}

void ApplyFacilityDelivery(CGameData& db, int32_t facilityId, FacilityDelivery delivery) {
    const CHouse* h = House(db, facilityId);
    if (h) ApplyCityDelivery(db, h->GetCityId(), delivery);
}

void ChargeFacilityGold(CGameData& db, int32_t amount, int32_t facilityId) {
    // A charge of 300 becomes a gold entry of -300. INT32_MIN has no positive counterpart in 32
    // bits, so it is replaced by the largest value instead of being negated.
    const int32_t gold = amount == INT32_MIN ? INT32_MAX : -amount;
    const std::array<int32_t, kDeliveryEntries> delivery{gold, 0, 0, 0, 0, 0};
    ApplyFacilityDelivery(db, facilityId, delivery);
}

int32_t TurnsForDistance(int32_t length) {
    // Rounds up: with the parameter at 10, a length of 20 takes 2 turns and 21 takes 3. The lower
    // bound of 1 prevents a division by zero.
    const int64_t p = std::max(GetAdjustParamValue(48), 1);
    return static_cast<int32_t>((static_cast<int64_t>(length) + p - 1) / p);
}

int32_t GetCityMapGrade(CGameData& db, int32_t city) {
    const CCity* c = FindCity(db, city);
    if (!c) return 0;
    // Technologies are tested first, so a city with few levels can still reach 4. Otherwise a sum
    // of 19 gives 1, 20 gives 2 and 40 gives 3.
    for (int32_t tech = 12; tech <= 15; ++tech)
        if (CityMeetsCityTechRequirements(db, *c, tech)) return 4;
    const int32_t sum = CitySumBuiltBaseLevels(db, *c);
    return sum >= 40 ? 3 : (sum >= 20 ? 2 : 1);
}

int32_t GetPlayerRulerDistrict(CGameData& db) {
    const int32_t player = RulePlayerForceId(db);
    const CForce* f = FindForce(db, player);
    if (!f) return -1;
    const int32_t ruler = f->Get(ForceField::ruler);
    // The lowest-numbered match wins. The -1 result cannot be mistaken for a match in the
    // construction passes, because they have already returned for a negative district.
    for (int32_t d = 0; d < 40; ++d) {
        const CDistrict* district = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(d));
        if (district && district->IsValid() && district->Get(DistrictField::force) == player &&
            district->Get(DistrictField::viceroy) == ruler)
            return d;
    }
    return -1;
}

void StartBuiltFacilities(CGameData& db, int32_t district, IForceMap* forceMap) {
    const int32_t force = DistrictForce(db, district);
    if (force < 0) return;
    const int32_t player = RulePlayerForceId(db);
    const bool rulerDistrict = GetPlayerRulerDistrict(db) == district;
    const GradeNotes notes = NoteGrades(db, district, rulerDistrict);
    int64_t oldTotal = 0, newTotal = 0;
    const CityFlags held = HeldCities(db, district);
    for (int32_t id = 0; id < 480; ++id) {
        CHouse* h = House(db, id);
        if (!h || !Holds(held, h->GetCityId())) continue;
        const bool institute = h->GetHouseKind() == kInstituteKind;
        // Slots that are not started now add the same level to both totals, so they never count as
        // growth.
        if (h->IsEmpty() || h->Get(HouseField::buildState) != 0) {
            if (institute) {
                oldTotal += h->GetLevel();
                newTotal += h->GetLevel();
            }
        } else {
            h->SetOperating();
            // A newly started institute adds one level to the new total only: existing levels of 6
            // and one start give 6 before and 7 after.
            if (institute) newTotal += 1;
        }
    }
    if (force == player) AnnounceInstituteMilestone(db, static_cast<int32_t>(newTotal), static_cast<int32_t>(oldTotal));
    if (rulerDistrict) {
        CityFlags marks{};
        if (MarkRisenGrades(db, district, notes, marks) && forceMap) {
            HighlightMarkedCities(*forceMap, marks, kGradeEffect);
            forceMap->ReloadOwners(force);
        }
    }
}

void AdvanceFacilityUpgrades(CGameData& db, int32_t district, IForceMap* forceMap) {
    const int32_t force = DistrictForce(db, district);
    if (force < 0) return;
    const int32_t player = RulePlayerForceId(db);
    const bool rulerDistrict = GetPlayerRulerDistrict(db) == district;
    const GradeNotes notes = NoteGrades(db, district, rulerDistrict);
    int64_t oldTotal = 0, newTotal = 0;
    const CityFlags held = HeldCities(db, district);
    int32_t completions = 0, specials = 0;
    CityFlags marks{};
    for (int32_t id = 0; id < 480; ++id) {
        CHouse* h = House(db, id);
        if (!h || !Holds(held, h->GetCityId())) continue;
        const bool institute = h->GetHouseKind() == kInstituteKind;
        const int32_t oldLevel = institute ? h->GetLevel() : 0;
        oldTotal += oldLevel;
        newTotal += oldLevel;
        const int32_t turns = h->Get(HouseField::upgradeTurns);
        // 0 means no countdown is running, and values from 16 up are left alone. Of the rest, 1
        // becomes 0, 5 becomes 4, and 13 to 15 are brought down to 12.
        if (turns == 0 || turns >= 16) continue;
        const int32_t left = turns == 1 ? 0 : (turns <= 12 ? turns - 1 : 12);
        h->Set(HouseField::upgradeTurns, left);
        if (left > 0) continue;
        // When the completion is refused, the countdown already stands at 0, but neither the
        // totals nor the marks change.
        if (!h->CompleteUpgrade()) continue;
        if (institute) newTotal += h->GetLevel() - oldLevel;
        if (!rulerDistrict) continue;
        const int32_t city = h->GetCityId();
        marks[static_cast<std::size_t>(city)] = 1;
        ++completions;
        if (h->IsTopLevel()) {
            int32_t same = 0;
            const int32_t design = h->Get(HouseField::designId);
            // Counts the city's facilities of this design, including the one just finished and
            // those at lower levels. Exactly 1 means that the city has no other of its kind, which
            // earns the second message.
            for (int32_t s = 0; s < kHouseSlotsPerCity; ++s) {
                const CHouse* other = House(db, city * kHouseSlotsPerCity + s);
                if (other && !other->IsEmpty() && other->Get(HouseField::designId) == design) ++same;
            }
            if (same == 1) ++specials;
        }
    }
    CityFlags risen{};
    // The grade comparison needs the finished levels, so it comes after the loop; its marks are
    // shown only if something was completed.
    const bool gradesRose = rulerDistrict && MarkRisenGrades(db, district, notes, risen);
    // Completions are counted only for the ruler's district, so other districts advance without
    // sound or message. However many upgrades finish, each message appears once.
    if (completions > 0) {
        PlaySound(20);
        auto show = [&] {
            if (!forceMap) return;
            if (gradesRose) forceMap->HighlightTwoSets(marks, risen, kGradeEffect, 3, 0, 1, 1);
            else HighlightMarkedCities(*forceMap, marks, kNoCityEffect);
        };
        show();
        ShowRuleRequest(db, RuleRequest(10179), 1, 0);
        if (specials > 0) {
            show();
            ShowRuleRequest(db, RuleRequest(10178), 1, 0);
        }
    }
    if (force == player) AnnounceInstituteMilestone(db, static_cast<int32_t>(newTotal), static_cast<int32_t>(oldTotal));
}

void AnnounceInstituteMilestone(CGameData& db, int32_t newTotal, int32_t oldTotal) {
    // The first milestone crossed ends the search, so at most one is announced: with P502 at 50
    // and P501 at 30, a rise from 25 to 55 names only 50. A -1 in either parameter switches that
    // pair off.
    for (int i = 0; i < 5; ++i) {
        const int32_t m = P(502 - i);
        const int32_t value = P(507 - i);
        if (m == -1 || value == -1) continue;
        if (newTotal >= m && oldTotal < m) {
            RuleRequest request(10180);
            request.Number(0, m).Number(1, value);
            ShowRuleRequest(db, request, 1, 0);
            return;
        }
    }
}
