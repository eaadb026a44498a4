/*
 * Writes and clears alliances and ceasefires between two forces, then withdraws whatever the
 * changed relation makes void. The months stand twice, in each force's record indexed by the
 * other, so every change here writes both sides. Making either treaty runs one shared routine that
 * sets the months first and then works through help requests, prisoners, district targets and city
 * technologies. Ending one zeroes the months and then rechecks the district targets of the two
 * forces.
 */
#include "rules/diplomacy/Treaties.h"

#include <algorithm>
#include <array>
#include <vector>

#include "data/AdjustParam.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/GameDataHooks.h"
#include "data/RuleHooks.h"
#include "rules/cities/CityQueries.h"
#include "rules/cities/CityTechChanges.h"
#include "rules/forces/DistrictLife.h"
#include "rules/forces/ForceQueries.h"
#include "rules/officers/OfficerMoves.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "sound/SoundService.h"

namespace {

// What an unset city target reads as, in help requests and in both district targets; tested before
// the value is used as a city id.
constexpr int32_t kNone = 127;
constexpr int32_t kPolicyNone = 2;
// The reason codes reach the player as number 0 of the cancel message. Only kReasonCities can be
// replaced by kCodeCutOff on the way.
constexpr int32_t kReasonCities = 0;
constexpr int32_t kReasonAlliance = 1;
constexpr int32_t kReasonCeasefire = 2;
constexpr int32_t kCodeCutOff = 3;
constexpr int32_t kConquestMessage = 5033;
constexpr int32_t kTransportMessage = 5034;
constexpr int32_t kVoidRequestMessage = 10970;
// Inclusive: the prisoner scan uses <=, so it covers ids 0 to 1299.
constexpr int32_t kLastListedOfficer = 1299;

bool Contains(std::span<const int32_t> ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The range test comes before the lookup, so ids such as -1 may be passed in; callers have to test
// for null.
CCity* CityOrNull(CGameData& db, int32_t id) { return id >= 0 && id < kCityCount ? FindCity(db, id) : nullptr; }

// The force holding the city, -1 for a missing city or an ownerless one.
int32_t HolderOf(CGameData& db, int32_t city) {
    const CCity* c = CityOrNull(db, city);
    return c ? c->GetForceId() : -1;
}

// The force's help request targets a city held by the other force.
bool RequestTargetsCityOf(CGameData& db, const CForce& f, int32_t other) {
    const int32_t target = f.GetState(ForceStateField::requestTargetCity);
    // The test other >= 0 matters because HolderOf gives -1 for an ownerless or missing city:
    // without it, a caller passing -1 would match every such target.
    return target != kNone && HolderOf(db, target) == other && other >= 0;
}

std::vector<int32_t> CitiesOf(CGameData& db, int32_t force) {
    std::array<int32_t, 40> ids{};
    const int32_t n = ListForceCityIds(db, force, ids);
    // The clamp keeps the end iterator inside the 40-entry array whatever count comes back; a
    // negative count gives an empty list.
    return {ids.begin(), ids.begin() + std::clamp(n, 0, 40)};
}

void UpdateAllegiance(CGameData& db, int32_t officer) {
    UpdateOfficerAllegiance(db, officer, 0);
}

bool IsPlayer(const CForce& f) { return f.Get(ForceField::isPlayer) != 0; }

// Help requests that the new treaty of A and B makes void: third forces asked
// by A against B's cities or by B against A's lose them, and the asking force
// loses the points of a broken request.
void VoidThirdForceRequests(CGameData& db, int32_t a, int32_t b, int32_t quiet) {
    // Two passes: the scan is complete before the first request is ended, so ending one cannot
    // change which others are found.
    std::vector<int32_t> listed;
    for (int32_t h = 0; h < kForceCount; ++h) {
        const CForce* f = FindForce(db, h);
        if (!f) continue;
        const int32_t by = f->GetState(ForceStateField::requestForce);
        if ((by == a && RequestTargetsCityOf(db, *f, b)) || (by == b && RequestTargetsCityOf(db, *f, a)))
            listed.push_back(h);
    }
    for (int32_t h : listed) {
        const CForce* f = FindForce(db, h);
        // The asking force is read before EndHelpRequest, since the request that names it is about
        // to end.
        const int32_t q = f ? f->GetState(ForceStateField::requestForce) : -1;
        EndHelpRequest(db, h, 0, 0);
        const CForce* asking = FindForce(db, q);
        if (!asking) continue;
        const int32_t before = ForceLevel(db, *asking);
        AddForcePoints(db, q, GetAdjustParamValue(kVoidHelpRequestParam), 0);
        const int32_t after = ForceLevel(db, *asking);
        // The points are changed in any case; only the message depends on quiet and on a drop in
        // level. A fall from level 5 to 3 reports 2, while a loss within level 5 is silent.
        if (after >= before || quiet) continue;
        PlaySound(IsPlayer(*asking) ? 21 : 18);
        RuleRequest r(kVoidRequestMessage);
        r.Tag(RecordKind::Force, q, 0).Tag(RecordKind::Force, h, 1).Number(0, before - after);
        ShowRuleRequest(db, r);
    }
}

// The gained effects of every usable technology of the force's cities (which
// neighbours may be attacked changed).
void ReapplyTechEffects(CGameData& db, const std::vector<int32_t>& cities) {
    for (int32_t c : cities) {
        const CCity* city = CityOrNull(db, c);
        if (!city) continue;
        for (int slot = 0; slot < CityField::cityTechs.count; ++slot) {
            const int32_t t = city->Get(CityField::cityTechs, slot);
            // The range test skips slots whose value is no technology id, before that id reaches
            // the rule calls.
            if (t >= 0 && t < kCityTechCount && CityCanUseTech(db, *city, t)) ApplyCityTechEffect(db, c, t);
        }
    }
}

enum class TreatyKind { Alliance, Ceasefire };

// Does nothing unless both forces exist. The months are written first, so the later steps run with
// the new relation in place. With extend set, months is ignored and a tuning parameter is added to
// what each side already has; otherwise months replaces the old value, and a negative one counts
// as 0.
void MakeTreaty(CGameData& db, TreatyKind kind, int32_t a, int32_t months, int32_t b, int32_t extend, int32_t quiet) {
    CForce* fa = FindForce(db, a);
    CForce* fb = FindForce(db, b);
    if (!fa || !fb) return;
    const bool alliance = kind == TreatyKind::Alliance;
    const FieldSpec& field = alliance ? ForceField::allianceMonths : ForceField::ceasefireMonths;
    // 1. Both sides, kept to 0-60.
    if (extend) {
        const int32_t add = GetAdjustParamValue(alliance ? kAllianceExtendParam : kCeasefireExtendParam);
        fa->Add(field, add, b);
        fb->Add(field, add, a);
    } else if (alliance) {
        fa->SetAllianceMonths(std::max(months, 0), b);
        fb->SetAllianceMonths(std::max(months, 0), a);
    } else {
        fa->SetCeasefireMonths(std::max(months, 0), b);
        fb->SetCeasefireMonths(std::max(months, 0), a);
    }
    // 2. An alliance replaces a ceasefire, except between two coalition members.
    if (alliance &&
        !(fa->GetState(ForceStateField::inCoalition) != 0 && fb->GetState(ForceStateField::inCoalition) != 0)) {
        fa->SetCeasefireMonths(0, b);
        fb->SetCeasefireMonths(0, a);
    }
    // 3. Their own requests against each other's cities.
    const int32_t announce = alliance ? (quiet ? 0 : 1) : 1;
    if (RequestTargetsCityOf(db, *fa, b)) EndHelpRequest(db, a, 0, announce);
    if (RequestTargetsCityOf(db, *fb, a)) EndHelpRequest(db, b, 0, announce);
    // 4. Prisoners held by the new ally go where they belong.
    if (alliance) {
        // Listed first and updated afterwards, so that a change of allegiance cannot disturb the
        // scan. The holder is the force owning the city where the prisoner is, and both directions
        // count: A's officers held by B and B's held by A.
        std::vector<int32_t> prisoners;
        for (int32_t id = 0; id <= kLastListedOfficer; ++id) {
            const CPerson* p = FindPerson(db, id);
            if (!p || !p->IsPrisoner()) continue;
            const int32_t own = p->GetForceId();
            const int32_t holder = HolderOf(db, GetOfficerCityId(db, id));
            if ((own == a && holder == b) || (own == b && holder == a)) prisoners.push_back(id);
        }
        for (int32_t id : prisoners) UpdateAllegiance(db, id);
    }
    // 5.
    VoidThirdForceRequests(db, a, b, alliance ? quiet : 0);
    // 6.
    const std::vector<int32_t> citiesA = CitiesOf(db, a);
    const std::vector<int32_t> citiesB = CitiesOf(db, b);
    const int32_t reason = alliance ? kReasonAlliance : kReasonCeasefire;
    const int32_t targetsQuiet = alliance ? quiet : 0;
    const std::array<int32_t, 1> onlyB{b};
    const std::array<int32_t, 1> onlyA{a};
    // Each call pairs one side's cities with the other side's districts: B's districts lose
    // targets among A's cities, and the reverse. The same calls also drop targets of those
    // districts that are cut off, wherever they lie.
    CancelDistrictTargets(db, citiesA, onlyB, reason, targetsQuiet);
    CancelDistrictTargets(db, citiesB, onlyA, reason, targetsQuiet);
    // 7.
    ReapplyTechEffects(db, citiesA);
    ReapplyTechEffects(db, citiesB);
}

void ShowTargetCancelled(CGameData& db, int32_t message, int32_t district, int32_t city, int32_t code) {
    PlaySound(18);
    RuleRequest r(message);
    r.Tag(RecordKind::District, district, 0).Tag(RecordKind::City, city, 0).Number(0, code);
    ShowRuleRequest(db, r);
}

}  // namespace

// The argument order differs from MakeCeasefire: here months stands between the two forces, there
// it comes last. All are int32_t, so the compiler does not catch a swap.
void MakeAlliance(CGameData& db, int32_t forceA, int32_t months, int32_t forceB, int32_t extend, int32_t quiet) {
    MakeTreaty(db, TreatyKind::Alliance, forceA, months, forceB, extend, quiet);
}

void MakeCeasefire(CGameData& db, int32_t forceA, int32_t forceB, int32_t extend, int32_t months) {
    MakeTreaty(db, TreatyKind::Ceasefire, forceA, months, forceB, extend, 0);
}

void EndForceCeasefire(CGameData& db, int32_t forceA, int32_t forceB, int32_t quiet) {
    CForce* fa = FindForce(db, forceA);
    CForce* fb = FindForce(db, forceB);
    if (!fa || !fb) return;
    fa->SetCeasefireMonths(0, forceB);
    fb->SetCeasefireMonths(0, forceA);
    const std::array<int32_t, 2> forces{forceB, forceA};
    // With no cities listed, only targets that are cut off can be dropped. They are reported with
    // the ceasefire reason, not kCodeCutOff.
    CancelDistrictTargets(db, {}, forces, kReasonCeasefire, quiet);
}

// Unlike the end of a ceasefire, this also ends a help request held by either force against a city
// of the other.
void EndForceAlliance(CGameData& db, int32_t forceA, int32_t forceB, int32_t quiet) {
    CForce* fa = FindForce(db, forceA);
    CForce* fb = FindForce(db, forceB);
    if (!fa || !fb) return;
    fa->SetAllianceMonths(0, forceB);
    fb->SetAllianceMonths(0, forceA);
    const int32_t announce = quiet ? 0 : 1;
    if (RequestTargetsCityOf(db, *fb, forceA)) EndHelpRequest(db, forceB, 0, announce);
    if (RequestTargetsCityOf(db, *fa, forceB)) EndHelpRequest(db, forceA, 0, announce);
    const std::array<int32_t, 2> forces{forceB, forceA};
    CancelDistrictTargets(db, {}, forces, kReasonAlliance, quiet);
}

// An empty forces list means every force, while an empty cities list matches no city and leaves
// only the cut-off test. Districts without a viceroy are skipped.
void CancelDistrictTargets(CGameData& db, std::span<const int32_t> cities, std::span<const int32_t> forces,
                           int32_t reason, int32_t quiet) {
    for (uint32_t id = 0; id < CDistrictElement::kCapacity; ++id) {
        CDistrict* d = db.GetDistrictElement().GetDistrict(id);
        if (!d || !d->IsValid()) continue;
        const int32_t force = d->GetForceId();
        if (force < 0 || d->Get(DistrictField::viceroy) == FieldNoneValue(DistrictField::viceroy)) continue;
        if (!forces.empty() && !Contains(forces, force)) continue;
        const int32_t district = static_cast<int32_t>(id);
        const bool tell = !quiet && d->IsPlayerDistrict();

        // 1. The conquest target: in the list, or no city of the district borders it.
        const int32_t t = d->Get(DistrictField::conquestTarget);
        if (const CCity* target = t != kNone ? CityOrNull(db, t) : nullptr) {
            // Cut off until one neighbour of the target belongs to this very district; a city of
            // another district of the same force does not count.
            bool cutOff = true;
            for (int i = 0; i < CityField::neighbours.count; ++i) {
                const CCity* n = CityOrNull(db, target->Get(CityField::neighbours, i));
                if (n && n->Get(CityField::district) == district) cutOff = false;
            }
            if (Contains(cities, t) || cutOff) {
                // The cut-off code wins only under kReasonCities: reason 0 with a cut-off target
                // gives 3, even if the city is also listed, but reason 1 stays 1.
                const int32_t code = reason == kReasonCities && cutOff ? kCodeCutOff : reason;
                if (tell) ShowTargetCancelled(db, kConquestMessage, district, t, code);
                // Done whether or not the player is told, unlike the transport target below.
                d->Set(DistrictField::conquestPolicy, kPolicyNone);
                d->Set(DistrictField::conquestTarget, -1);
            }
        }

        // 2. The transport target: in the list, or no other city of the
        // district reaches it through the force's own cities. Only a player
        // district that is told loses it; the AI's districts keep theirs.
        const int32_t u = d->Get(DistrictField::transportTarget);
        if (u == kNone) continue;
        const CCity* target = CityOrNull(db, u);
        bool cutOff = true;
        for (int32_t i = 0; i < d->GetCityCount(); ++i) {
            const CCity* c = d->GetCity(i);
            // The target itself does not count as a source, and only a distance above 0 counts as
            // reachable. If the target city is missing, cutOff stays true.
            if (c && c->GetId() != u && target && target->GetRouteDistance(c->GetId()) > 0) cutOff = false;
        }
        if (!(Contains(cities, u) || cutOff) || !tell) continue;
        const int32_t code = reason == kReasonCities && cutOff ? kCodeCutOff : reason;
        ShowTargetCancelled(db, kTransportMessage, district, u, code);
        d->Set(DistrictField::transportPolicy, kPolicyNone);
        d->Set(DistrictField::transportTarget, -1);
    }
}

// Until this has run, callers going through the hook do not reach EndForceCeasefire from here. The
// hook's flag is passed on as quiet.
void InstallTreatyRules() {
    SetEndForceCeasefireHook(
        [](CGameData& db, int forceA, int forceB, int flag) { EndForceCeasefire(db, forceA, forceB, flag); });
}

int32_t GetForceTreatyCounter2(const CForce& force, int32_t other) {
    // The range test keeps a bad id from indexing the field; such an id reads as no ceasefire.
    return other >= 0 && other < kForceCount ? force.Get(ForceField::ceasefireMonths, other) : 0;
}
