/*
 * Runs one proposal round of a force's running plan, from the check to the announcement, the
 * choice cards and the execution. CheckKensakuCommand resets the caller's state and fills in the
 * proposals. The caller then sets the chosen index, and ExecuteStratagemProposal takes the cost,
 * rolls, and applies the effect. For a plan's own stratagem, ApplyOwnStratagem changes the records
 * and leaves its findings in a Run, which TellOwnStratagem and Warning read afterwards. That order
 * matters, because both the message numbers and the warning conditions come from the effect.
 */
#include "strategy/commands/plans/StratagemProposals.h"

#include <algorithm>
#include <vector>

#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "rules/cities/CityEconomy.h"
#include "rules/core/MessageBuilders.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/core/SmallRules.h"
#include "rules/forces/DecisionQueries.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerMoves.h"
#include "rules/officers/OfficerVoice.h"
#include "sound/SoundService.h"
#include "strategy/CommandDialogService.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/plans/HisakuExecution.h"
#include "strategy/commands/RecordSetters.h"

namespace {

// Held in 64 bits so that the room left in a store is computed in 64 bits too.
constexpr int64_t kMaxStock = 10000000;
constexpr int32_t kMaxTroops = 999999;
constexpr int32_t kSoundSuccess = 19;
constexpr int32_t kSoundWin = 20;
constexpr int32_t kSoundFailure = 22;
constexpr int32_t kSoundAlarm = 18;

// Most callers use the value as a percentage: they multiply in 64 bits first and divide by 100
// last, so small amounts round down to 0 unless a minimum of 1 is applied.
int32_t P(int i) { return GetAdjustParamValue(i); }

bool IsPlayerForce(CGameData& db, int32_t force) {
    const CForce* f = FindForce(db, force);
    return f && f->Get(ForceField::isPlayer) != 0;
}
using decision::IsRulerDistrict;
const CHisaku* PlanOrNull(CGameData& db, int32_t plan) {
    // The range is tested before the cast, because a negative plan would turn into a huge unsigned
    // index.
    if (plan < 0 || plan >= kHisakuCount) return nullptr;
    const CHisaku* h = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
    return h && h->IsValid() ? h : nullptr;
}
// A negative id leaves its slot untagged but still uses it up, so the later people keep their
// places: {5, -1, 9} tags 5 in slot 0 and 9 in slot 2. The message texts can therefore rely on
// fixed slots.
RuleRequest& Persons(RuleRequest& r, int32_t id, std::initializer_list<int32_t> people) {
    r.Init(id);
    int32_t slot = 0;
    for (const int32_t p : people) {
        if (p >= 0) r.Tag(RecordKind::Person, p, slot);
        ++slot;
    }
    return r;
}

// Who warns the player that another force's stratagem touched him.
enum class Warn { None, PlayerCityDamaged, PlayerBorders, PlayerDistrictDamaged, PlayerIsTarget };

// One plan's texts and sounds for kStratagemOwn proposals. A warning message of 0 means the plan
// warns nobody; otherwise warn names the condition that must hold. A plan without a row has no
// stratagem of its own to carry out.
struct OwnStratagemRow {
    int32_t plan;
    int32_t successSound, successMessage;
    int32_t warning;
    Warn warn;
    bool warnOnlySilent;  // only when the acting side is not announcing
    int32_t failureSound, failureMessage;
};
// 0 as a sound: none.
constexpr OwnStratagemRow kOwnRows[] = {
    {0, kSoundWin, 10437, 0, Warn::None, false, kSoundFailure, 10438},
    {1, kSoundWin, 10439, 0, Warn::None, false, 0, 10440},
    {2, kSoundSuccess, 10441, 10442, Warn::PlayerCityDamaged, false, 0, 10443},
    {3, kSoundSuccess, 10444, 10445, Warn::PlayerBorders, false, 0, 10446},
    {4, kSoundSuccess, 10413, 0, Warn::None, false, 0, 10416},
    {5, kSoundSuccess, 10447, 0, Warn::None, false, 0, 10448},
    {6, kSoundSuccess, 10449, 10452, Warn::PlayerDistrictDamaged, false, 0, 10451},
    {7, kSoundSuccess, 10414, 0, Warn::None, false, kSoundFailure, 10417},
    {8, kSoundSuccess, 10435, 0, Warn::None, false, kSoundFailure, 10436},
    {9, kSoundSuccess, 10464, 0, Warn::None, false, 0, 10465},
    {20, kSoundSuccess, 10453, 10454, Warn::PlayerIsTarget, true, kSoundFailure, 10455},
    {21, kSoundSuccess, 10456, 10457, Warn::PlayerBorders, true, kSoundFailure, 10458},
    {22, kSoundSuccess, 10426, 10427, Warn::PlayerIsTarget, true, kSoundFailure, 10428},
    {23, kSoundSuccess, 10429, 10430, Warn::PlayerIsTarget, true, kSoundFailure, 10431},
    {24, kSoundSuccess, 10432, 10433, Warn::PlayerIsTarget, true, kSoundFailure, 10434},
};
// Null for plans outside the table, such as 10 to 19; the caller must test it before using the
// row.
const OwnStratagemRow* OwnRow(int32_t plan) {
    for (const OwnStratagemRow& r : kOwnRows)
        if (r.plan == plan) return &r;
    return nullptr;
}

// One execution: the records it reads and what it tells.
struct Run {
    CGameData& db;
    CForce& force;
    CCity& city;
    CDistrict& district;
    CPerson& proposer;
    int32_t plan;
    int32_t ruler;
    // Set when the proposer's district passes IsRulerDistrict. It decides whether the result is
    // told, and it silences the warnings marked warnOnlySilent.
    bool announce;
    int32_t number = 0;    // number slot 0 of the success message
    // Stays -1 when the plan finds nobody, and ApplyOwnStratagem then reports that it had nothing
    // to act on.
    int32_t officer = -1;  // the officer won over (plans 0, 1)
    int32_t officerCity = -1;
    // The former force and its ruler are filled in just before the officer moves, since his record
    // can't be relied on to show them afterwards.
    int32_t formerForce = -1;
    int32_t formerRuler = -1;
    // Both damage flags are raised by ForEachTargetCity while the effect runs and read later by
    // WarningApplies.
    bool playerCityDamaged = false;
    bool playerDistrictDamaged = false;

    void Say(int32_t sound, RuleRequest& r) {
        if (sound > 0) PlaySound(sound);
        ShowRuleRequestBySpeaker(db, r, proposer.GetId());
    }
    // The flag is set before the recomputation, so that the recomputed values can take it into
    // account.
    void RaiseStratagemFlag() {
        force.Set(ForceField::hisakuBoosted, 1);
        RecomputeForceDependencies(db);
    }
};

// The player's force when it is another force than the acting one.
CForce* OtherPlayerForce(CGameData& db, int32_t acting) {
    CForce* pf = GetPlayerForce(db);
    return pf && pf->GetId() != acting ? pf : nullptr;
}

// Valid only after ApplyOwnStratagem, because the two damage conditions read flags that the effect
// sets. Without a player force other than the acting one, no condition applies.
bool WarningApplies(Run& run, Warn warn) {
    CForce* pf = OtherPlayerForce(run.db, run.force.GetId());
    if (!pf) return false;
    switch (warn) {
        case Warn::PlayerCityDamaged: return run.playerCityDamaged;
        case Warn::PlayerDistrictDamaged: return run.playerDistrictDamaged;
        case Warn::PlayerBorders:
            // Both tests are needed: a neighbour that the player cannot target gives no warning.
            return pf->CanTargetForce(run.force.GetId()) && pf->BordersForce(run.force.GetId());
        case Warn::PlayerIsTarget: return run.force.GetState(ForceStateField::hisakuTargetForce) == pf->GetId();
        case Warn::None: return false;
    }
    return false;
}

void Warning(Run& run, const OwnStratagemRow& row) {
    // A row marked warnOnlySilent is dropped when the result was already announced. Plan 20 thus
    // warns only in a silent run, while plan 2 can warn in either case.
    if (row.warning == 0 || (row.warnOnlySilent && run.announce) || !WarningApplies(run, row.warn)) return;
    const int32_t playerRuler = GetPlayerRulerId(run.db);
    if (playerRuler < 0) return;
    const int32_t advisor = GetForceAdvisorId(run.db, GetPlayerForceId(run.db));
    // Plan 21 strengthens the acting force instead of harming the player, and it has a sound of
    // its own here.
    PlaySound(row.plan == 21 ? kSoundAlarm : kSoundFailure);
    RuleRequest r;
    Persons(r, row.warning, {advisor, playerRuler, run.proposer.GetId()});
    ShowRuleRequestByPersonId(run.db, r, advisor);
}

// Calls f for each city on the target list, chosen by defence. The ids are collected before the
// first call, so changes made by f do not disturb the walk. The player flags are raised after f
// whether or not f changed anything, so a city with nothing left to lose still counts as touched.
template <class F>
void ForEachTargetCity(Run& run, bool defence, F&& f) {
    std::array<int32_t, 40> ids{};
    const int32_t n = defence ? ListTargetDefenceCities(run.db, ids, run.force.GetId())
                              : ListTargetBorderCities(run.db, ids, run.force.GetId());
    for (int32_t i = 0; i < n; ++i) {
        CCity* c = FindCity(run.db, ids[static_cast<std::size_t>(i)]);
        if (!c) continue;
        f(*c);
        if (IsPlayerForce(run.db, c->GetForceId())) run.playerCityDamaged = true;
        if (IsRulerDistrict(run.db, c->Get(CityField::district))) run.playerDistrictDamaged = true;
    }
}

// The ids are copied out first here as well, so f may change the cities while the walk goes on. No
// player flags are raised, because these are the force's own cities.
template <class F>
void ForEachOwnCity(Run& run, F&& f) {
    std::array<int32_t, 40> ids{};
    const int32_t n = ListForceCityIds(run.db, run.force.GetId(), ids);
    for (int32_t i = 0; i < n; ++i)
        if (CCity* c = FindCity(run.db, ids[static_cast<std::size_t>(i)])) f(*c);
}

// A battlefield slot holding the field's none value means that the gates and the pass belonging to
// it do not exist.
bool StructurePresent(const CCity& city, bool second) {
    const FieldSpec& f = second ? CityField::battlefieldB : CityField::battlefieldA;
    return !IsFieldNone(f, city.Get(f));
}

// Each present defence field of the city: gates (capacity 0) and, unless
// gatesOnly, the pass (capacity 1).
template <class F>
void ForEachDefence(CGameData& db, CCity& city, bool gatesOnly, F&& f) {
    // Both maxima are read once per city, before f changes any defence value, so every field of
    // the city is measured against the same limits.
    const int32_t caps[2] = {CityGateMaximum(db, city), CityPassMaximum(db, city)};
    for (const bool second : {false, true}) {
        if (!StructurePresent(city, second)) continue;
        const FieldSpec& gates = second ? CityField::gateDefenceB : CityField::gateDefenceA;
        // A battlefield has as many gates as the field spec counts, and f receives the index it
        // must use for both reading and writing.
        for (int i = 0; i < gates.count; ++i) f(gates, i, caps[0]);
        if (!gatesOnly) f(second ? CityField::passDefenceB : CityField::passDefenceA, 0, caps[1]);
    }
}

// The plan-specific effect; false when it has nothing to act on.
bool ApplyOwnStratagem(Run& run) {
    CGameData& db = run.db;
    switch (run.plan) {
        case 0:
        case 1: {
            // Returning false turns a successful roll into the failure message, because the caller
            // combines the roll with this result.
            if (run.officer < 0) return false;
            const CPerson* won = FindPerson(db, run.officer);
            const CForce* former = FindForce(db, won->GetForceId());
            // Noted before MoveOfficer: the plan 1 message names the former ruler, and the notice
            // to the player depends on which force was left.
            run.formerForce = former ? former->GetId() : -1;
            run.formerRuler = former ? former->Get(ForceField::ruler) : -1;
            const CPerson* ruler = FindPerson(db, run.ruler);
            // For plan 0 the officer joins the ruler's city, or the proposing city if the ruler
            // has no record. For plan 1 he joins the proposer's city. In both cases he enters the
            // proposer's district.
            const int32_t place = run.plan == 0 ? (ruler ? ruler->GetCityId() : run.city.GetId()) : run.proposer.GetCityId();
            MoveOfficer(db, 3, run.officer, run.proposer.Get(PersonField::district), place, 1, 0, 0, -1);
            return true;
        }
        case 2:
            ForEachTargetCity(run, true, [&](CCity& c) {
                ForEachDefence(db, c, false, [&](const FieldSpec& f, int i, int32_t cap) {
                    const int32_t v = c.Get(f, i);
                    // Missing and already broken defences are left alone, so a defence at 0 stays
                    // at 0.
                    if (IsFieldNone(f, v) || v <= 0) return;
                    // The reduced value is also held to the city's maximum. With a rate of 20, a
                    // defence of 1000 falls to 800, or to 700 if the maximum is 700.
                    c.Set(f, std::min(ReduceByStratagemRate(v), std::max(cap, 0)), i);
                });
            });
            return true;
        case 3:
            ForEachOwnCity(run, [&](CCity& c) {
                // Negative values count as 0, so that the minimum of 1 below cannot move troops
                // that are not there.
                const int32_t second = std::max(c.Get(CityField::wounded), 0);
                // Never more than the second troops hold.
                const int32_t moved =
                    std::min<int32_t>(second, static_cast<int32_t>(std::max<int64_t>(1, static_cast<int64_t>(second) * P(508) / 100)));
                // Reached with 0 when the city has no second troops. With a rate of 10, a stock of
                // 5 gives 0 by the percentage, is raised to 1, and that one moves.
                if (moved <= 0) return;
                c.Set(CityField::wounded, second - moved);
                // The sum is formed in 64 bits and held to the troop limit. The second troops have
                // already given up the full amount, so 999,990 plus 50 ends at 999,999.
                c.Set(CityField::troops, std::min<int64_t>(static_cast<int64_t>(c.Get(CityField::troops)) + moved, kMaxTroops));
            });
            return true;
        case 5: {
            // Computed once before either store changes, because it depends on both food and gold.
            // The same amount is added as food and taken as gold, one for one.
            const int32_t amount = GetFoodPurchaseAmount(db, run.district.GetId());
            AddDistrictFood(db, run.district.GetId(), amount);
            SubtractDistrictGold(db, run.district.GetId(), amount);
            return true;
        }
        case 6: {
            int64_t lost = 0;
            ForEachTargetCity(run, false, [&](CCity& c) {
                const int64_t t = c.Get(CityField::troops);
                const int64_t loss = t * P(331) / 100;
                SubtractCityTroops(db, c.GetId(), loss);
                // The loss is measured from the city after the change instead of trusting the
                // requested amount, so the reported total matches what really left.
                lost += t - c.Get(CityField::troops);
            });
            run.number = static_cast<int32_t>(std::min<int64_t>(lost, INT32_MAX));
            return true;
        }
        case 9:
            for (int32_t o = 0; o < 1300; ++o) {
                const CPerson* p = FindPerson(db, o);
                // Every person id is scanned, and only serving officers of the acting force pass.
                if (!p || !p->IsServing() || p->GetForceId() != run.force.GetId()) continue;
                // Lower loyalty earns a larger base: 75 adds 2 to parameter 332, while 100 adds
                // nothing. Loyalty above 100 counts as 100, so the term cannot turn negative.
                const int32_t base = P(332) + (100 - std::min(p->Get(PersonField::loyalty), 100)) / 10;
                AddOfficerLoyalty(db, o, base * (P(333) / 100));
            }
            return true;
        case 20: {
            int64_t total = 0;
            ForEachTargetCity(run, false, [&](CCity& c) {
                const int32_t t = c.Get(CityField::troops);
                const int64_t cut = static_cast<int64_t>(t) * P(854) / 100;
                // The digits of cut, counted in integers (0 for cut <= 0).
                int32_t digits = 0;
                for (int64_t v = cut; v > 0; v /= 10) ++digits;
                // The digit count is the bound of this roll, so the random extra grows slowly with
                // the size of the cut: a cut of 1000 has 4 digits and passes 4 as the bound.
                const int64_t a = SeededRandom(db, digits, t, 0, 0, 0);
                const int64_t b = SeededRandom(db, 10, t, 0, 0, 0);
                // The smallest of three limits decides: the parameter 855 share plus b, the
                // parameter 854 share plus a, and the troops present. With 10,000 troops, shares
                // of 12 and 10 percent, b = 7 and a = 3, the limits are 1207, 1003 and 10,000, so
                // 1003 move.
                const int64_t moved = std::max<int64_t>(
                    1, std::min({static_cast<int64_t>(t) * P(855) / 100 + b, cut + a, static_cast<int64_t>(t)}));
                const int32_t before = c.Get(CityField::troops);
                SubtractCityTroops(db, c.GetId(), moved);
                AddCitySecondTroops(db, c.GetId(), moved);
                // Counts the drop actually seen in the troops, as for plan 6, so the message
                // reports what happened and not what was asked for.
                total += before - c.Get(CityField::troops);
            });
            run.number = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
            return true;
        }
        case 21:
            for (int32_t d = 0; d < run.force.GetDistrictCount(); ++d) {
                const CDistrict* district = run.force.GetDistricts()[d];
                // The district pointer is tested in the loop condition, so an empty district place
                // is skipped without ending the outer walk.
                for (int32_t i = 0; district && i < district->GetCityCount(); ++i) {
                    CCity* c = district->GetCity(i);
                    if (!c) continue;
                    // Passing true leaves the pass out; only gates are strengthened.
                    ForEachDefence(db, *c, true, [&](const FieldSpec& f, int k, int32_t cap) {
                        const int32_t v = c->Get(f, k);
                        // A gate at 0 is not rebuilt; only standing gates gain strength.
                        if (IsFieldNone(f, v) || v <= 0) return;
                        const int64_t raised = static_cast<int64_t>(v) + static_cast<int64_t>(cap) * P(856) / 100;
                        // The limit is the larger of the maximum and the present value, so a gate
                        // above the maximum is never lowered. With a maximum of 1000 and a rate of
                        // 20, a gate at 900 stops at 1000 and one at 1200 stays at 1200.
                        c->Set(f, static_cast<int32_t>(std::min<int64_t>(raised, std::max(cap, v))), k);
                    });
                }
            }
            return true;
        case 4: case 7: case 8: case 22: case 23: case 24:
            // These plans change no city or officer directly here. Their effect lies in the raised
            // flag and the values recomputed from it.
            run.RaiseStratagemFlag();
            return true;
        default: return false;
    }
}

// Here success means that the effect was applied, not merely that the roll succeeded. A won roll
// with nothing to act on gets the failure sound and text.
void TellOwnStratagem(Run& run, const OwnStratagemRow& row, bool success) {
    CGameData& db = run.db;
    RuleRequest r;
    const int32_t proposer = run.proposer.GetId();
    if (success) {
        switch (run.plan) {
            case 0:
                BuildMessageWithThreeRecords(row.successMessage, r, proposer, run.ruler, run.officer)
                    .Tag(RecordKind::City, run.officerCity, 0);
                break;
            // A former ruler of -1, for an officer without a force, simply leaves person slot 3
            // untagged.
            case 1: BuildMessageWithFourPersons(row.successMessage, r, proposer, run.ruler, run.officer, run.formerRuler); break;
            // The number is set for every remaining plan, but only plans 6 and 20 give it a value;
            // elsewhere it stays 0.
            default: Persons(r, row.successMessage, {proposer, run.ruler}).Number(0, run.number); break;
        }
        run.Say(row.successSound, r);
        // For a recruited officer, the proposer's report comes first, then the result screen, then
        // the officer's voice and his own words to the ruler. The request is rebuilt for that last
        // message.
        if (run.plan == 0 || run.plan == 1) {
            // The recruitment result screen: the officer won over and the proposer, with
            // their cities, in the notice form.
            RecruitmentDialogRecord record;
            record.recruiter = proposer;
            record.officer = run.officer;
            if (const CCity* c = run.proposer.GetCity()) record.recruiterCity = std::string(c->GetText(CityField::name));
            // Where he stood before he came over.
            if (const CCity* c = FindCity(db, run.officerCity)) record.officerCity = std::string(c->GetText(CityField::name));
            RunRecruitmentDialog(record, RecruitmentDialogForm::Notice);
            PlayOfficerVoiceTo(db, FindPerson(db, run.officer), FindPerson(db, run.ruler), 11);
            Persons(r, 10162, {run.officer, run.ruler});
            ShowRuleRequestBySpeaker(db, r, run.officer);
        }
    } else {
        if (run.plan == 0)
            BuildMessageWithThreeRecords(row.failureMessage, r, proposer, run.ruler, run.officer)
                .Tag(RecordKind::City, run.officerCity, 0);
        else if (run.plan == 1)
            BuildMessageWithThreeRecords(row.failureMessage, r, proposer, run.ruler, run.officer);
        else
            Persons(r, row.failureMessage, {proposer, run.ruler});
        run.Say(row.failureSound, r);
    }
}

}  // namespace

int32_t ReduceByStratagemRate(int32_t a) {
    // For positive input the cut is at least 1 and the result at least 1. With a rate of 20, a
    // value of 3 falls to 2, because the percentage alone would round to 0, while 1 stays at 1.
    if (a <= 0) return a;
    const int64_t cut = std::max<int64_t>(1, static_cast<int64_t>(a) * P(329) / 100);
    return static_cast<int32_t>(std::max<int64_t>(1, a - cut));
}

int32_t GetFoodPurchaseAmount(CGameData& db, int32_t districtId) {
    const CDistrict* d = FindDistrict(db, districtId);
    if (!d) return 0;
    const int64_t room = kMaxStock - d->Get(DistrictField::food);
    const int64_t buys = static_cast<int64_t>(d->Get(DistrictField::gold)) * P(330) / 100;
    // The lower clamp covers a store already above the limit, where the room is negative. With
    // 5000 gold and a rate of 50 the gold buys 2500, but with 9,999,000 food in store only 1000
    // fit.
    return static_cast<int32_t>(std::clamp<int64_t>(std::min(room, buys), 0, kMaxStock));
}

RuleRequest& BuildMessageWithFourPersons(int32_t id, RuleRequest& request, int32_t a, int32_t b, int32_t c, int32_t d) {
    return Persons(request, id, {a, b, c, d});
}
RuleRequest& BuildLostOfficerNotice(RuleRequest& request, int32_t a, int32_t b, int32_t c, int32_t force, int32_t city) {
    Persons(request, 10163, {a, b, c});
    // A negative force or city leaves its tag out, so the notice can be built when either is
    // unknown.
    if (force >= 0) request.Tag(RecordKind::Force, force, 0);
    if (city >= 0) request.Tag(RecordKind::City, city, 0);
    return request;
}

int32_t CheckKensakuCommand(CGameData& db, int32_t forceId, int32_t cityId, StratagemProposalState& state,
                            CommandReason* reason) {
    // Cleared before any test, so a refused call cannot leave the proposals or the choice of an
    // earlier round in the caller's state.
    state = StratagemProposalState{};
    const CForce* force = FindForce(db, forceId);
    if (!force) return 0;
    // Drawn and stored before the remaining checks, so even a refused round has its key. The
    // proposals are computed from this key and the city's district.
    state.key = SeededRandom(db, 65535, force->GetState(ForceStateField::hisakuPoints), 0, 0, 0);
    const CCity* city = FindCity(db, cityId);
    if (!city || city->GetForceId() != forceId) return 0;
    state.city = cityId;
    // No running plan turns ends the check without filling in a reason, unlike the two refusals
    // that follow.
    if (force->Get(ForceField::hisakuTurns) <= 0) return 0;
    if (force->Get(ForceField::hisakuProposed)) return RefuseCommand(db, reason, 10216);
    if (IsForceSealed(db, forceId)) return RefuseCommand(db, reason, 10220);
    state.proposals = ComputeStratagemProposals(db, city->Get(CityField::district), state.key);
    return state.proposals.count > 0 ? 1 : 0;
}

void AnnounceStratagemProposals(CGameData& db, const StratagemProposalState& state) {
    const CCity* city = FindCity(db, state.city);
    const CForce* force = city ? FindForce(db, city->GetForceId()) : nullptr;
    if (!force) return;
    const int32_t plan = force->Get(ForceField::activeHisaku);
    const int32_t ruler = force->Get(ForceField::ruler);
    if (!PlanOrNull(db, plan) || !FindPerson(db, ruler)) return;
    const int32_t points = force->GetState(ForceStateField::hisakuPoints);
    const StratagemProposals& p = state.proposals;
    for (int32_t i = 0; i < std::min(p.count, 3); ++i) {
        const std::size_t s = static_cast<std::size_t>(i);
        const int32_t proposer = p.proposers[s];
        // A cost equal to the points is still affordable. An unaffordable proposal is passed over
        // here but keeps its place in the state, so the indices of the others do not shift.
        if (!FindPerson(db, proposer) || p.costs[s] > points) continue;
        RuleRequest r;
        // The extend and support kinds use the same text for every plan; the branches after this
        // one choose by the running plan.
        if (p.kinds[s] == kStratagemExtend || p.kinds[s] == kStratagemSupport) {
            Persons(r, p.kinds[s] == kStratagemExtend ? 10382 : 10388, {proposer, ruler}).Number(0, p.costs[s]);
        } else if (plan == 0) {
            // The target is not kept in the state, so it is looked up again here, as it is in the
            // description and at execution.
            const CPerson* target = FindPerson(db, GetStratagemTargetOfficer(db, force->GetId()));
            if (!target) continue;
            Persons(r, 10317, {proposer, ruler}).Tag(RecordKind::City, target->GetCityId(), 0).Number(0, p.costs[s]);
        } else if (plan == 1) {
            const int32_t target = GetStratagemTargetOfficer2(db, force->GetId());
            if (target < 0) continue;
            Persons(r, 10323, {proposer, ruler, target}).Number(0, p.costs[s]);
        } else if (plan >= 2 && plan <= 9) {
            // The message ids of plans 2 to 9 lie six apart: plan 2 uses 10329, plan 3 uses 10335
            // and plan 9 uses 10371.
            Persons(r, 10329 + (plan - 2) * 6, {proposer, ruler}).Number(0, p.costs[s]);
        } else if (plan >= 20 && plan <= 24) {
            // These five ids are consecutive, from 10374 to 10378, and no cost is put into the
            // message.
            Persons(r, 10374 + (plan - 20), {proposer, ruler});
        } else {
            continue;
        }
        ShowRuleRequestBySpeaker(db, r, proposer);
    }
}

int32_t ExecuteStratagemProposal(CGameData& db, const StratagemProposalState& state) {
    // Both upper tests are needed: the arrays are read at places 0 to 2, and places from the count
    // onward hold no proposal.
    if (state.chosen < 0 || state.chosen > 2 || state.chosen >= state.proposals.count) return 0;
    const std::size_t s = static_cast<std::size_t>(state.chosen);
    CCity* city = FindCity(db, state.city);
    CForce* force = city ? FindForce(db, city->GetForceId()) : nullptr;
    CDistrict* district = city ? FindDistrict(db, city->Get(CityField::district)) : nullptr;
    CPerson* proposer = FindPerson(db, state.proposals.proposers[s]);
    // The last point but one where the call can stop without a trace; Run binds references, so all
    // of these records must exist before it is built.
    if (!force || !district || !proposer) return 0;
    const int32_t plan = force->Get(ForceField::activeHisaku);
    if (!PlanOrNull(db, plan)) return 0;
    const int32_t kind = state.proposals.kinds[s];

    Run run{db, *force, *city, *district, *proposer, plan, force->Get(ForceField::ruler),
            IsRulerDistrict(db, district->GetId())};
    // The plan-specific targets are looked up before anything changes.
    if (kind == kStratagemOwn && (plan == 0 || plan == 1)) {
        run.officer = plan == 0 ? GetStratagemTargetOfficer(db, force->GetId()) : GetStratagemTargetOfficer2(db, force->GetId());
        // The city must be noted now, because MoveOfficer will place him elsewhere while the
        // messages still name where he came from.
        if (const CPerson* o = FindPerson(db, run.officer)) run.officerCity = o->GetCityId();
    }

    // The proposal counts as taken and its cost is paid before the roll, whatever the outcome. A
    // later check refuses with reason 10216 while this flag is set.
    force->Set(ForceField::hisakuProposed, 1);
    SubtractForceHisakuPoints(db, force->GetId(), state.proposals.costs[s]);
    // Kept as the game has it: the roll runs 0..100, so even a 100 % proposal
    // fails once in 101.
    const bool success = SeededRandom(db, 100, proposer->GetId(), 0, 0, 0) < state.proposals.chances[s];

    RuleRequest r;
    switch (kind) {
        case kStratagemExtend:
            if (success) AddForceHisakuTurns(db, force->GetId(), state.proposals.amounts[s]);
            if (run.announce) run.Say(success ? kSoundSuccess : kSoundFailure, Persons(r, success ? 10419 : 10421, {proposer->GetId(), run.ruler}));
            return success ? 1 : 0;
        case kStratagemSupport:
            // Uses the same flag as the own stratagems of plans 4, 7, 8 and 22 to 24, but for any
            // running plan.
            if (success) run.RaiseStratagemFlag();
            if (run.announce) run.Say(success ? kSoundSuccess : kSoundFailure, Persons(r, success ? 10423 : 10425, {proposer->GetId(), run.ruler}));
            return success ? 1 : 0;
        case kStratagemOwn: {
            const OwnStratagemRow* row = OwnRow(plan);
            if (!row) return 0;
            // The short circuit keeps a failed roll from touching any record.
            const bool applied = success && ApplyOwnStratagem(run);
            if (run.announce) TellOwnStratagem(run, *row, applied);
            // Must follow the effect, which raises the damage flags that the warning tests. A
            // failed stratagem warns nobody.
            if (applied) Warning(run, *row);
            // Only plan 1 reports a loss this way, and only if the player's force lost the officer
            // to another force.
            if (applied && plan == 1 && IsPlayerForce(db, run.formerForce) && run.formerForce != force->GetId()) {
                // The player hears that his officer went over.
                PlayOfficerVoiceTo(db, FindPerson(db, kNoAdvisor), FindPerson(db, run.ruler), 22);
                PlaySound(kSoundFailure);
                BuildLostOfficerNotice(r, kNoAdvisor, run.ruler, run.officer, force->GetId(), run.officerCity);
                ShowRuleRequestByPersonId(db, r, kNoAdvisor);
            }
            return applied ? 1 : 0;
        }
        default: return 0;
    }
}

const char* StratagemProspectMark(int32_t chance) {
    // The thresholds are tested in order and the first match wins, so they need to fall from
    // parameter 37 to 39. With 80, 50 and 30, a chance of 60 gets the second mark.
    if (chance >= P(37)) return "\x81\x9d";
    if (chance >= P(38)) return "\x81\x9b";
    if (chance >= P(39)) return "\x81\xa2";
    return "\x81\x7e";
}

std::array<int32_t, 3> StratagemCardPlaces(int32_t count) {
    constexpr int32_t kWidth = 240, kGap = 40, kMiddle = 387;
    switch (count) {
        case 1: return {kMiddle, -1, -1};
        case 2: {
            // kMiddle is the left edge of a single centred card, whose centre is at 507. Two cards
            // start at 387 - 120 - 20 = 247 and 247 + 280 = 527, so the pair spans 247 to 767
            // around the same centre.
            const int32_t left = kMiddle - kWidth / 2 - kGap / 2;
            return {left, left + kWidth + kGap, -1};
        }
        case 3: return {107, kMiddle, 677};
        default: return {-1, -1, -1};
    }
}

bool BuildStratagemDescription(CGameData& db, const StratagemProposalState& state, int32_t i, RuleRequest& request) {
    if (i < 0 || i >= std::min(state.proposals.count, 3)) return false;
    const std::size_t s = static_cast<std::size_t>(i);
    const CCity* city = FindCity(db, state.city);
    const CForce* force = city ? FindForce(db, city->GetForceId()) : nullptr;
    if (!force) return false;
    const int32_t plan = force->Get(ForceField::activeHisaku);
    switch (state.proposals.kinds[s]) {
        case kStratagemExtend: request.Init(10406); request.Number(0, state.proposals.amounts[s]); return true;
        case kStratagemSupport: request.Init(10407); return true;
        default: break;
    }
    if (plan == 0) {
        request.Init(10391);
        // If the target can no longer be found, the description is still returned, just without
        // the city tag.
        if (const CPerson* o = FindPerson(db, GetStratagemTargetOfficer(db, force->GetId())))
            request.Tag(RecordKind::City, o->GetCityId(), 0);
    } else if (plan == 1) {
        request.Init(10392);
        if (const CPerson* o = FindPerson(db, GetStratagemTargetOfficer2(db, force->GetId()))) {
            request.Tag(RecordKind::Person, o->GetId(), 1);
            if (const CForce* f = FindForce(db, o->GetForceId())) request.Tag(RecordKind::Person, f->Get(ForceField::ruler), 2);
        }
    } else if (plan >= 2 && plan <= 4) {
        request.Init(10393 + (plan - 2));
    } else if (plan == 5) {
        request.Init(10396);
        // Uses the same calculation as the execution, so the card shows what will be bought as
        // long as the district's stores do not change in between.
        request.Number(0, GetFoodPurchaseAmount(db, city->Get(CityField::district)));
    } else if (plan >= 6 && plan <= 9) {
        request.Init(10397 + (plan - 6));
    } else if (plan >= 20 && plan <= 24) {
        request.Init(10401 + (plan - 20));
    } else {
        // The request has not been initialised on this path, so the caller must not show it.
        return false;
    }
    return true;
}
