/*
 * Finds the foreign tribes a force can deal with or call against an enemy, and puts a value on the
 * deals its envoy proposes. Look-ups lead from a foreign force id through a range and validity
 * check to its tribe entry, and signal failure with null, -1 or 0, which the functions built on
 * them test. Band functions turn a raw figure such as an ability, attitude or city count into a
 * balance parameter. EvaluateForeignTribeDeal then chains these parameters as factors in
 * thousandths. Nothing is cached, so records and parameters are read afresh on each call.
 */
#include "rules/diplomacy/ForeignDeals.h"

#include <algorithm>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/forces/DecisionQueries.h"
#include "rules/officers/Kinship.h"

namespace {

int32_t P(int index) { return GetAdjustParamValue(index); }

// Values beyond the 32-bit range stop at its ends instead of wrapping: 3000000000 becomes
// 2147483647. This helps only if the caller has already done its arithmetic in 64 bits.
int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The tribe entry id of a foreign force, read with its sign.
constexpr FieldSpec kTribeEntrySigned = ForceStateField::tribeEntry.Signed();
// Words 42..81 of a tribe entry: its attitude towards forces 0..39.
constexpr FieldSpec kTribeAttitude = Word(42).Range(INT32_MIN, INT32_MAX).Array(40);

constexpr int32_t kPlanSeven = 7;

CForeignerForce* ValidForeignForce(CGameData& db, int32_t id) {
    // The range test must come before the cast, which would turn a negative id into a huge
    // unsigned index.
    if (id < 0 || id >= kForeignTribeCount) return nullptr;
    CForeignerForce* f = db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(id));
    return f && f->IsValid() ? f : nullptr;
}

CForeignerGunzei* ForeignArmy(CGameData& db, int32_t id) {
    // Unlike the force look-up, this does not judge whether the record is in use; callers test
    // IsInField themselves.
    if (id < 0 || id >= kForeignTribeCount) return nullptr;
    return db.GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(id));
}

// The force executes plan 7 (the foreign-affairs plan).
bool ExecutesPlanSeven(CGameData& db, int32_t force) {
    const CForce* f = decision::FindForce(db, force);
    return f && f->GetActiveHisaku() == kPlanSeven;
}

// The band falls as the count rises: 7 cities give 1, and one city or none gives 5. TribeShareBand
// subtracts it, so more cities lead to a higher parameter index.
int32_t CityCountBand(int32_t count) {
    if (count >= 10) return 0;
    if (count >= 5) return 1;
    if (count == 4) return 2;
    if (count == 3) return 3;
    if (count == 2) return 4;
    return 5;
}

int32_t TribeShare(CGameData& db, int32_t foreignForce, int32_t force, bool shareB) {
    // The neutral share 1 stands for cases without a tribe relation: a force id above 39, foreign
    // force 0 or a missing tribe entry.
    if (force > 39 || foreignForce == 0) return 1;
    const CForeigner* tribe = GetForeignTribeOfForce(db, foreignForce);
    if (!tribe) return 1;
    const int64_t band = TribeShareBand(shareB, decision::ForceCityCount(db, force), foreignForce);
    // The share is a base from the city count plus a factor for each point of attitude. For
    // foreign force 2 and share A the factor is parameter 1033, and with attitude 0 only the base
    // remains. The 64-bit factor makes the multiplication 64-bit as well.
    const int64_t factor = P((shareB ? 1066 : 1031) + foreignForce);
    return Saturate(band + factor * GetTribeAttitude(*tribe, force));
}

}  // namespace

// --- look-ups ---------------------------------------------------------------------------------

CForeigner* GetForeignTribeOfForce(CGameData& db, int32_t foreignForce) {
    const CForeignerForce* f = ValidForeignForce(db, foreignForce);
    if (!f) return nullptr;
    const int32_t entry = f->GetState(kTribeEntrySigned);
    // The signed read matters here: in a four-bit field -1 would otherwise come out as 15 and pass
    // as an entry number.
    if (entry < 0) return nullptr;
    return db.GetForeignerElement().GetForeigner(static_cast<uint32_t>(entry));
}

CForeigner* GetForeignTribeOfArmy(CGameData& db, int32_t foreignArmy) {
    const CForeignerGunzei* army = ForeignArmy(db, foreignArmy);
    // An army outside the field yields no tribe, even if its record still names a foreign force.
    if (!army || !army->IsInField()) return nullptr;
    return GetForeignTribeOfForce(db, army->GetForeignForceId(db));
}

int32_t GetFieldForeignArmy(CGameData& db, int32_t foreignForce) {
    if (foreignForce < 0 || foreignForce >= kForeignTribeCount) return -1;
    // The lowest army index wins if more than one army of the force is in the field.
    for (int32_t a = 0; a < kForeignTribeCount; ++a) {
        const CForeignerGunzei* army = ForeignArmy(db, a);
        if (army && army->IsInField() && army->GetForeignForceId(db) == foreignForce) return a;
    }
    return -1;
}

int32_t IsForeignArmyInField(CGameData& db, int32_t foreignForce) {
    return GetFieldForeignArmy(db, foreignForce) >= 0 ? 1 : 0;
}

int32_t CountForeignArmiesInField(CGameData& db) {
    int32_t n = 0;
    for (int32_t a = 0; a < kForeignTribeCount; ++a)
        if (const CForeignerGunzei* army = ForeignArmy(db, a); army && army->IsInField()) ++n;
    return n;
}

int32_t IsOtherForeignArmyAtCity(CGameData& db, int32_t city, int32_t foreignForce) {
    if (city < 0 || city >= kCityCount) return 0;
    for (int32_t a = 0; a < kForeignTribeCount; ++a) {
        const CForeignerGunzei* army = ForeignArmy(db, a);
        if (!army || !army->IsInField() || army->Get(ForeignerGunzeiField::cityId) != city) continue;
        // An id above 5 counts an army of whatever force; with an id of 0 to 5 the force's own
        // army is passed over and the search goes on.
        if (foreignForce > 5 || army->GetForeignForceId(db) != foreignForce) return 1;
    }
    return 0;
}

int32_t ListForeignTribeCities(CGameData& db, int32_t foreignForce, int32_t targetForce, std::span<int32_t> out) {
    const CForeigner* tribe = GetForeignTribeOfForce(db, foreignForce);
    if (!tribe) return 0;
    int32_t n = 0;
    // A full output ends the scan, so the returned number is capped by the span's size and a short
    // span receives the lowest city ids.
    for (int32_t c = 0; c < kCityCount && static_cast<std::size_t>(n) < out.size(); ++c) {
        const CCity* city = decision::FindCity(db, c);
        // The tribe's own army standing in the city does not rule it out, only one of another
        // foreign force.
        if (!city || !tribe->HoldsCity(c) || IsOtherForeignArmyAtCity(db, c, foreignForce)) continue;
        const CForce* holder = decision::FindForce(db, city->GetForceId());
        // The permission is asked of the force holding the city, since the tribe would act through
        // that force's territory. A city whose holder is not found is dropped.
        if (!holder || !holder->CanTargetForce(targetForce)) continue;
        if (!city->BordersForce(targetForce)) continue;
        out[static_cast<std::size_t>(n++)] = c;
    }
    return n;
}

int32_t ListCallableTribes(CGameData& db, int32_t targetForce, std::span<int32_t> out) {
    int32_t n = 0;
    // Scratch space only: the loop needs to know whether at least one city qualifies, not which.
    std::array<int32_t, kCityCount> cities{};
    // Starting at 1 keeps foreign force 0 out of the callable tribes.
    for (int32_t f = 1; f < kForeignTribeCount && static_cast<std::size_t>(n) < out.size(); ++f) {
        if (!ValidForeignForce(db, f)) continue;
        const CForeigner* tribe = GetForeignTribeOfForce(db, f);
        // A tribe whose army is already out, or whose calls are blocked, is rejected before the
        // costlier city scan.
        if (!tribe || IsForeignArmyInField(db, f) || tribe->Get(ForeignerField::callBlocked) != 0) continue;
        if (ListForeignTribeCities(db, f, targetForce, cities) == 0) continue;
        out[static_cast<std::size_t>(n++)] = f;
    }
    return n;
}

int32_t ListPartnerForeignForces(CGameData& db, std::span<int32_t> out) {
    int32_t n = 0;
    for (int32_t f = 0; f < kForeignTribeCount && static_cast<std::size_t>(n) < out.size(); ++f) {
        const bool take = f == 0 ? IsForeignArmyInField(db, 0) != 0 : ValidForeignForce(db, f) != nullptr;
        if (take) out[static_cast<std::size_t>(n++)] = f;
    }
    return n;
}

// --- band tables ----------------------------------------------------------------------------------

int32_t EnvoyAbilityBand(int32_t v) { return P(v >= 90 ? 718 : v >= 80 ? 719 : v >= 70 ? 720 : 721); }

// An affinity band outside 0 to 4 gives 1000, which changes nothing because the deal formula
// divides by 1000 after multiplying.
int32_t RulerAffinityBand(int32_t band) { return band >= 0 && band <= 4 ? P(722 + band) : 1000; }

int32_t TribeAttitudeBand(int32_t a, bool planSeven) {
    // Plan 7 grants the top band whatever the attitude; otherwise 100 is needed, and 65, for
    // example, gives parameter 736.
    if (planSeven || a >= 100) return P(734);
    return P(a >= 80 ? 735 : a >= 60 ? 736 : a >= 40 ? 737 : a >= 20 ? 738 : 739);
}

int32_t ForceStrengthBand(int32_t t, bool forceExists) {
    if (!forceExists) return 1000;
    // The value is in effect held to 0 to 5, which maps to parameters 1026 to 1031.
    if (t >= 5) return P(1031);
    if (t <= 0) return P(1026);
    return P(1026 + t);
}

int32_t ForceSizeBand(int32_t kind, int32_t count) {
    // Bands of 5 cities from "4 or fewer" (0) to "35 or more" (7).
    const int32_t band = count <= 4 ? 0 : std::min(7, count / 5);
    // Twelve cities are band 2, giving parameter 743 for kind 8 and 812 for another kind.
    return kind == 8 ? P(741 + band) : P(810 + band);
}

int32_t TribeShareBand(bool shareB, int32_t count, int32_t type) {
    if (type < 1 || type > 5) return 1;
    // Each type owns six consecutive parameters, ordered from fewest cities to most. Type 2 with 7
    // cities is band 1, so share A reads 1036 + 12 - 1 = 1047; with ten or more cities it reads
    // 1048.
    return P((shareB ? 1071 : 1036) + 6 * type - CityCountBand(count));
}

int32_t AttitudeShareBand(int32_t c) { return P(c >= 60 ? 756 : c >= 40 ? 757 : c >= 20 ? 758 : 759); }

int32_t EnvoyShareBand(int32_t v) { return P(v >= 90 ? 760 : v >= 80 ? 761 : v >= 70 ? 762 : 763); }

// --- deal values ------------------------------------------------------------------------------------

int32_t GetOfficerBestAbilityWithBonus(CGameData& db, int32_t officer) {
    const CPerson* p = decision::FindOfficer(db, officer);
    if (!p) return 0;
    int64_t v = decision::Ability(db, *p, 3);
    const CForce* f = decision::FindForce(db, p->GetForceId());
    // The bonus needs all three conditions together: plan 7 active, proposed and boosted. An
    // officer whose force is not found keeps the plain ability.
    if (f && f->GetActiveHisaku() == kPlanSeven && f->Get(ForceField::hisakuProposed) != 0 &&
        f->Get(ForceField::hisakuBoosted) != 0)
        v += P(545);
    return Saturate(v);
}

int32_t GetTribeAttitude(const CForeigner& tribe, int32_t force) {
    return force >= 0 && force < kForceCount ? tribe.Get(kTribeAttitude, force) : 0;
}

// The kind's value is scaled in turn by envoy ability, ruler affinity, tribe attitude and force
// strength, each in thousandths. A value of 500 with factors 1200, 900, 1000 and 1100 goes 600,
// 540, 540, 594. Each division truncates, so regrouping the steps can change the result. The early
// exits return 0 without writing *outBase.
uint32_t EvaluateForeignTribeDeal(CGameData& db, int32_t kind, int32_t foreignForce, int32_t envoy,
                                  int32_t* outBase) {
    if (kind < 8 || kind > 11) return 0;
    // 1. Every record must exist.
    const CForeignerForce* f = ValidForeignForce(db, foreignForce);
    const CForeigner* tribe = GetForeignTribeOfForce(db, foreignForce);
    const CPerson* e = decision::FindOfficer(db, envoy);
    if (!f || !tribe || !e) return 0;
    const int32_t s = e->GetForceId();
    // Finding the force here is what allows the next step to read its ruler without another null
    // test.
    if (!decision::FindForce(db, s) || !decision::FindDistrict(db, e->Get(PersonField::district))) return 0;

    // 2. The bands.
    const uint32_t ev = static_cast<uint32_t>(EnvoyAbilityBand(GetOfficerBestAbilityWithBonus(db, envoy)));
    const int32_t sRuler = decision::FindForce(db, s)->Get(ForceField::ruler);
    const uint32_t g =
        static_cast<uint32_t>(RulerAffinityBand(GetOfficerAffinityBand(db, f->Get(ForceField::ruler), sRuler)));
    const int32_t h = s > 39 ? 0 : GetTribeAttitude(*tribe, s);
    const uint32_t l = static_cast<uint32_t>(TribeAttitudeBand(h, ExecutesPlanSeven(db, s)));
    // The existence flag can be fixed at true because a missing force has already ended the call.
    const uint32_t m = static_cast<uint32_t>(ForceStrengthBand(decision::ForceTechValue(db, s, 16), true));

    // 3. The kind's value.
    int32_t base = 0;
    uint32_t o = 0;
    switch (kind) {
        case 8: o = static_cast<uint32_t>(ForceSizeBand(8, decision::ForceCityCount(db, s))); break;
        case 9:
            o = static_cast<uint32_t>(ForceSizeBand(9, decision::ForceCityCount(db, s)));
            // The value doubles when the tribe's calls are blocked and the request recorded with
            // the foreign force is not the envoy's own.
            if (tribe->Get(ForeignerField::callBlocked) != 0 && f->GetState(ForceStateField::requestForce) != s)
                o *= 2u;
            break;
        case 10:
            base = GetTribeShareB(db, foreignForce, s);
            // Parameter 351 counts in tenths: if it were 15, a share of 200 would become 300. The
            // unscaled share stays in `base` for the caller.
            o = static_cast<uint32_t>(Saturate(static_cast<int64_t>(base) * P(351) / 10));
            break;
        // Only kind 11 arrives here, as the range test at the top has turned away the rest. Its
        // share A is scaled by parameter 717 as a percentage.
        default:
            base = GetTribeShareA(db, foreignForce, s);
            o = static_cast<uint32_t>(base) * static_cast<uint32_t>(P(717)) / 100u;
            break;
    }
    // Kinds 8 and 9 have no share, so they report 0.
    if (outBase) *outBase = base;
    // 4. The products and quotients wrap as unsigned 32-bit values.
    return (((((ev * o) / 1000u) * g / 1000u) * l / 1000u) * m) / 1000u;
}

int32_t GetTribeShareA(CGameData& db, int32_t foreignForce, int32_t force) {
    return TribeShare(db, foreignForce, force, false);
}

int32_t GetTribeShareB(CGameData& db, int32_t foreignForce, int32_t force) {
    return TribeShare(db, foreignForce, force, true);
}

int32_t GetAttitudeShare(CGameData& db, int32_t foreignForce, int32_t force, int32_t amount) {
    const CForeigner* tribe = GetForeignTribeOfForce(db, foreignForce);
    if (!tribe) return 0;
    const int32_t c = force > 39 ? 0 : GetTribeAttitude(*tribe, force);
    // This band is a percentage, whereas the envoy's band in GetEnvoyShare counts in thousandths;
    // the two divisors must not be exchanged. An attitude of 65 reads parameter 756.
    return Saturate(static_cast<int64_t>(amount) * AttitudeShareBand(c) / 100);
}

int32_t GetEnvoyShare(CGameData& db, int32_t envoy, int32_t amount) {
    // The envoy's bonus from plan 7 is included, so it can lift him into a higher band: 75 reads
    // parameter 762, and 80 reads 761.
    const int32_t band = EnvoyShareBand(GetOfficerBestAbilityWithBonus(db, envoy));
    return Saturate(static_cast<int64_t>(amount) * band / 1000);
}

int32_t GetIndexedDealValue(int32_t index) { return index >= 0 && index <= 12 ? P(647 + index) : 0; }
