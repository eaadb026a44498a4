/*
 * Runs the sorties that armies at war ask for: reinforcement, interception, and support against an
 * ordinary or a foreign army. ChooseWarSupportArmies picks the kind and calls its Run function,
 * which checks the ids, sets up the order and settles the departure city; the composition then
 * comes from the player's dialog or from ComposeByAi, and Launch sends it. The player is asked
 * when the departure city lies in his own ruler's district, and he may hand the decision back to
 * the AI at the list or at the dialog. Player choices go through the one object held in g_choices,
 * so the same paths run with a dialog, a script or the headless default. The id of a launched army
 * travels back through the out pointer, while the return value tells launched, cancelled or
 * nothing sent.
 */
#include "strategy/commands/sortie/WarSorties.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "data/AdjustParam.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Foreigner.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/forces/DecisionQueries.h"
#include "rules/military/SortieChecks.h"
#include "rules/military/SortiePlanning.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/sorting/SortKeys.h"
#include "strategy/turn/WarPhases.h"

using NegotiationQuery::IsPlayerForce;

namespace {

constexpr int32_t kArmyCount = static_cast<int32_t>(CGunzeiElement::kCapacity);

// A player who keeps reopening a list or dialog is stopped after this many
// rounds (a script that never ends would otherwise hang the turn).
constexpr int kMaxRounds = 1000;

int64_t P(int index) { return GetAdjustParamValue(index); }
// A parameter used as a divisor is raised to at least 1, so a zero or negative setting cannot
// cause a division by zero.
int64_t Divisor(int index) { return std::max<int64_t>(1, P(index)); }
// Negative values become 0 and values above INT32_MAX stop there, so a 64-bit budget never wraps
// when it goes into a 32-bit field.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX)); }

// The range check comes before the cast to unsigned, so -1 for "no army" is a valid argument and
// gives null. A slot that is marked free gives null too, so callers need only the null test.
CGunzei* ArmyOf(CGameData& db, int32_t id) {
    if (id < 0 || id >= kArmyCount) return nullptr;
    CGunzei* a = db.GetGunzeiElement().GetGunzei(static_cast<uint32_t>(id));
    return a && !a->IsFree() ? a : nullptr;
}

// Same contract as ArmyOf for the six foreign army slots, but an army without a leader also counts
// as missing.
CForeignerGunzei* ForeignArmyOf(CGameData& db, int32_t id) {
    if (id < 0 || id >= 6) return nullptr;
    CForeignerGunzei* g = db.GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(id));
    return g && g->IsValid() && g->Get(ForeignerGunzeiField::leaderId) >= 0 ? g : nullptr;
}

int32_t ArmyTroops(const CGunzei& a) { return a.Get(GunzeiField::amount14); }

CDistrict* DistrictOfCity(CGameData& db, const CCity& c) { return FindDistrict(db, c.Get(CityField::district)); }

bool IsRulerDistrictCity(CGameData& db, const CCity& c) {
    const CDistrict* d = DistrictOfCity(db, c);
    return d && d->IsRulerDistrict();
}

// This test decides between player and AI throughout: a city of the player's force in another
// district than the ruler's is composed by the AI without a dialog.
bool IsPlayerRulerDistrictOf(CGameData& db, const CCity& c) {
    return IsRulerDistrictCity(db, c) && IsPlayerForce(db, c.GetForceId());
}

bool PlanSixAt(CGameData& db, int32_t city) {
    const CCity* c = FindCity(db, city);
    return c && decision::CityForceUnderHisaku6(db, *c);
}

void ShowNumber(CGameData& db, int32_t messageId, int32_t value) {
    RuleRequest r(messageId);
    r.Number(0, value);
    ShowRuleRequest(db, r);
}

// The neighbours of the battle city held by the force that may send an army
// (checked against the target force, or the tribe for a punitive sortie). The
// first refusal's reason code goes to `refusal` (0 when the force holds none).
std::vector<int32_t> NeighbourCandidates(CGameData& db, int32_t battleCity, int32_t holder, int32_t targetForce,
                                         bool punitive, int32_t* refusal = nullptr) {
    std::vector<int32_t> out;
    if (refusal) *refusal = 0;
    // A flag of its own marks the first refusal, because the reason code of that refusal may
    // itself be 0 and must not be replaced by a later one.
    bool refused = false;
    const CCity* b = FindCity(db, battleCity);
    if (!b) return out;
    for (int i = 0; i < CityField::neighbours.count; ++i) {
        const int32_t n = b->Get(CityField::neighbours, i);
        const CCity* c = FindCity(db, n);
        if (!c || c->GetForceId() != holder) continue;
        // A city that stands twice among the neighbours is offered once.
        if (std::find(out.begin(), out.end(), n) != out.end()) continue;
        int32_t reason = 0;
        // The two checks take the departure city and the opposing force in opposite order; both
        // are plain integers, so a swap would compile unnoticed.
        const int32_t ok = punitive ? CheckForeignSortieAllowed(db, n, &reason, targetForce, 1)
                                    : CheckSortieAllowed(db, targetForce, n, &reason, 1);
        if (ok) {
            out.push_back(n);
        } else if (!refused) {
            refused = true;
            if (refusal) *refusal = reason;
        }
    }
    return out;
}

// The player's force holds no neighbour of the battle city that may send an army: rather
// than an empty list of departure cities, the player hears that the asked city cannot join
// the battle, with the reason; nothing is sent.
int32_t TellNoDepartureCity(CGameData& db, int32_t battleCity, int32_t askedCity, int32_t army, int32_t reason) {
    RuleRequest r(kMsgNoDepartureCity);
    r.Tag(RecordKind::City, battleCity, 0).Tag(RecordKind::City, askedCity, 1).Tag(RecordKind::Gunzei, army, 0);
    r.Number(0, reason);
    ShowRuleRequest(db, r);
    return kWarSortieNone;
}

// The AI's plan for the order: the officers of the departure city for the
// command, PlanSortie's composition of `units` units from `budget` troops.
bool ComposeByAi(CGameData& db, SortieOrderCore& order, int32_t commandKind, int32_t planKind, int64_t units,
                 int64_t budget, const CCity* target, const CGunzei* army, int32_t* strategist) {
    // The order is written only after the planner has produced at least one unit. On every false
    // return its units, reserve and strategist are as the caller left them.
    const CCity* source = FindCity(db, order.sourceCity);
    if (!source) return false;
    // The buffer has room for every person, so the listing cannot run out of space whatever the
    // city holds.
    std::vector<int32_t> officers(kPersonCount, -1);
    int32_t n = ListCityOfficersForCommand(db, order.sourceCity, commandKind, officers);
    if (n <= 0) return false;
    SortiePlan plan;
    // At least one unit is asked for even when the caller's figure is 0 or less, and never more
    // than the plan has slots.
    plan.unitCount = static_cast<int32_t>(std::clamp<int64_t>(units, 1, kSortieUnitSlots));
    plan.troops = Clamp32(budget);
    // PlanSortie gets the officer list and its count as writable arguments, and both are read
    // again below: unit i takes the officer that stands at place i after the call. Without a
    // target the source city stands in for it.
    PlanSortie(db, target ? target : source, &n, planKind, source,
               std::span<int32_t>(officers.data(), static_cast<std::size_t>(n)), plan, 0, army, 0);
    // A unit needs an officer, so the planner's count is cut to the officers left: 5 planned units
    // with 3 officers give 3.
    const int32_t served = std::clamp(plan.unitCount, 0, std::min(n, kSortieUnitSlots));
    if (served <= 0) return false;
    // Rows past the served ones are reset, so units from an earlier dialog round do not stay in
    // the order beside the AI's.
    for (int32_t i = 0; i < kSortieOrderUnits; ++i)
        order.units[static_cast<std::size_t>(i)] =
            i < served ? SortieOrderUnit{officers[static_cast<std::size_t>(i)],
                                         plan.unitTypes[static_cast<std::size_t>(i)],
                                         std::max(plan.unitTroops[static_cast<std::size_t>(i)], 0), 0}
                       : SortieOrderUnit{};
    order.reserveTroops = std::max(plan.reserve, 0);
    if (strategist) *strategist = plan.planUser;
    return true;
}

int32_t OfficersFor(CGameData& db, int32_t city, int32_t commandKind) {
    std::vector<int32_t> officers(kPersonCount, -1);
    return ListCityOfficersForCommand(db, city, commandKind, officers);
}

// Success is judged by the army id alone. On failure *out keeps its old value, so a caller that
// reads only *out must preset it, as ChooseWarSupportArmies does with -1.
int32_t Launch(CGameData& db, SortieOrder& order, int32_t* out) {
    int32_t id = -1;
    LaunchSortie(db, order, &id);
    if (id >= 0 && out) *out = id;
    return id >= 0 ? kWarSortieLaunched : kWarSortieNone;
}

int32_t Launch(CGameData& db, PunitiveOrder& order, int32_t* out) {
    int32_t id = -1;
    LaunchPunitiveExpedition(db, order, &id);
    if (id >= 0 && out) *out = id;
    return id >= 0 ? kWarSortieLaunched : kWarSortieNone;
}

// The player's dialog on the order: launched, cancelled (1) or refused (2).
template <class Order>
int32_t PlayerDialog(CGameData& db, Order& order, int32_t maxUnits, bool mustConfirm, SortieDialogCancel cancel,
                     int32_t* out, bool* byAi) {
    // Three ways out: the AI is to decide (*byAi set, and the return value is then meaningless),
    // the order is launched, or the player gave up. The order is kept between rounds, so a
    // reopened dialog starts from what the player had entered.
    IWarSortieChoices& choices = GetWarSortieChoices();
    *byAi = false;
    SortieDialogForm form;
    form.screenId = kSortieDialogScreenWar;
    form.maxUnits = std::max(maxUnits, 1);
    form.cancel = cancel;
    for (int round = 0; round < kMaxRounds; ++round) {
        const int32_t answer = choices.DecideOrder(db, order, form);
        if (answer == IWarSortieChoices::kByAi) {
            *byAi = true;
            return kWarSortieNone;
        }
        // A launch that fails ends the dialog with kWarSortieNone; the player is not asked again.
        if (answer == IWarSortieChoices::kDecided) return Launch(db, order, out);
        // Without mustConfirm the cancel goes to the caller as kWarSortieCancelled, which lets
        // PlayerListLoop show the city list again. With it the player must confirm here, and a
        // "no" reopens the dialog.
        if (!mustConfirm) return kWarSortieCancelled;
        // Closing() ends the loop even after a "no", so a closing program is not held up by the
        // question.
        if (choices.Ask(db, kMsgConfirmCancel, 0) || choices.Closing()) return kWarSortieNone;
    }
    std::fprintf(stderr, "war sortie: the player's dialog was reopened %d times; nothing sent\n", kMaxRounds);
    return kWarSortieNone;
}

// The list loop of the player's departure city; decide(city) runs the
// dialog for the chosen city. Returns the result; refusal sets *out to -1.
template <class Decide>
int32_t PlayerListLoop(CGameData& db, const std::vector<int32_t>& candidates, int32_t refuseMessage, int32_t* out,
                       bool support, int32_t battleCity, Decide decide) {
    // Control alternates between the city list and decide(city): only kWarSortieCancelled from
    // decide brings the list back, any other result ends the loop.
    IWarSortieChoices& choices = GetWarSortieChoices();
    for (int round = 0; round < kMaxRounds; ++round) {
        int32_t city = choices.ChooseDepartureCity(db, candidates);
        if (city == IWarSortieChoices::kByAi) {
            // The AI picks from the same candidates the player saw, and decide's result is
            // returned as it is, without another round of the list.
            city = PickAiDepartureCity(db, candidates, support, battleCity);
            if (city < 0) return kWarSortieNone;
            return decide(city);
        }
        // An answer outside the candidates, such as -1, counts as choosing no city, so a city that
        // failed the sortie checks cannot get through.
        const CCity* c = std::find(candidates.begin(), candidates.end(), city) != candidates.end()
                             ? FindCity(db, city)
                             : nullptr;
        if (!c) {
            // Choosing no city means refusing the request, which needs a "yes"; a "no" shows the
            // list again. The question carries parameter 308 without its sign.
            if (choices.Ask(db, refuseMessage, static_cast<int32_t>(std::llabs(P(308))))) {
                if (out) *out = -1;
                return kWarSortieNone;
            }
            continue;
        }
        // For a city outside the ruler's district the player is warned first, since
        // DecideReinforcementSortie and DecideSupport open no dialog there and the AI composes the
        // army.
        if (!IsRulerDistrictCity(db, *c) && !choices.Ask(db, kMsgOutsideRulerDistrict, city)) continue;
        const int32_t r = decide(city);
        if (r != kWarSortieCancelled) return r;
    }
    std::fprintf(stderr, "war sortie: the departure list was reopened %d times; nothing sent\n", kMaxRounds);
    return kWarSortieNone;
}

// Not owned: whoever installs an object keeps it alive until it is replaced. Null selects the
// headless default.
IWarSortieChoices* g_choices = nullptr;

}  // namespace

// --- scripted choices ---------------------------------------------------------------------

int32_t CScriptedWarSortieChoices::ChooseDepartureCity(CGameData&, std::span<const int32_t>) {
    // Each scripted answer is used up once, in order, while the counters and the asked list record
    // what the code under script showed.
    ++listsShown;
    if (cities.empty()) return -1;
    const int32_t c = cities.front();
    cities.pop_front();
    return c;
}

bool CScriptedWarSortieChoices::Ask(CGameData&, int32_t messageId, int32_t) {
    asked.push_back(messageId);
    // With no answers left every question gets "yes", which ends the confirm loops instead of
    // running them to kMaxRounds.
    if (answers.empty()) return true;
    const bool a = answers.front();
    answers.pop_front();
    return a;
}

int32_t CScriptedWarSortieChoices::DecideOrder(CGameData& db, SortieOrder& order, const SortieDialogForm& form) {
    return DecideCore(db, order, form);
}

int32_t CScriptedWarSortieChoices::DecideOrder(CGameData& db, PunitiveOrder& order, const SortieDialogForm& form) {
    ++punitiveDialogs;
    return DecideCore(db, order, form);
}

int32_t CScriptedWarSortieChoices::DecideCore(CGameData&, SortieOrderCore& order, const SortieDialogForm& form) {
    ++dialogsShown;
    lastMaxUnits = form.maxUnits;
    lastForm = form;
    // An exhausted script cancels, so a dialog is never decided by accident.
    if (orders.empty()) return kCancelled;
    const int32_t a = orders.front();
    orders.pop_front();
    // A decided answer replaces the whole composition by a single unit of troop type 0. The
    // reserve and the order's other fields stay as the caller set them.
    if (a == kDecided) {
        for (SortieOrderUnit& u : order.units) u = SortieOrderUnit{};
        order.units[0] = {decidedOfficer, 0, decidedTroops, 0};
    }
    return a;
}

// Returns the previous object so that a caller can put it back when done.
IWarSortieChoices* SetWarSortieChoices(IWarSortieChoices* choices) {
    IWarSortieChoices* old = g_choices;
    g_choices = choices;
    return old;
}

IWarSortieChoices& GetWarSortieChoices() {
    // Built on first use and shared from then on, so the reference stays valid after an installed
    // object is removed.
    static CHeadlessWarSortieChoices headless;
    return g_choices ? *g_choices : headless;
}

// --- budgets and lists ------------------------------------------------------------------------

int64_t SumArmyTroops(CGameData& db, std::span<const int32_t> armies) {
    // Missing or free armies add nothing, so a list padded with -1 can be summed as it is.
    int64_t sum = 0;
    for (const int32_t id : armies)
        if (const CGunzei* a = ArmyOf(db, id)) sum += ArmyTroops(*a);
    return sum;
}

int32_t ListInterceptionSupportCities(CGameData& db, int32_t city, int64_t budget, int32_t force,
                                      std::span<int32_t, 6> out) {
    // Unused places stay -1; the return value tells how many leading places are filled, in the
    // order CityListSupportCities gave.
    std::fill(out.begin(), out.end(), -1);
    const CCity* c = FindCity(db, city);
    if (!c) return 0;
    std::array<int32_t, 6> listed{};
    listed.fill(-1);
    int32_t count = 0;
    CityListSupportCities(db, *c, city, 1, listed, &count);
    count = std::clamp(count, 0, 6);
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t id = listed[static_cast<std::size_t>(i)];
        const CCity* s = FindCity(db, id);
        if (!s) continue;
        int32_t reason = 0;
        // force is the enemy the support would march against; RunInterceptionSortie passes the
        // force of the approaching army.
        if (!CheckSortieAllowed(db, force, id, &reason, 3)) continue;
        // A city of another district eats from its own stores and needs no food check. One in the
        // same district shares its food with the interception, so the stock must feed the budget
        // plus parameter 96 more troops. With a rate of 20, a budget of 9000 and parameter 96 at
        // 1000 that is 20 * 10000 / 100 = 2000 food.
        bool ok = s->Get(CityField::district) != c->Get(CityField::district);
        if (!ok) {
            const CDistrict* d = DistrictOfCity(db, *s);
            const int64_t rate = std::max<int64_t>(1, GetForceRate(db, d ? d->GetForceId() : -1, 1, 0));
            ok = d && d->Get(DistrictField::food) >= rate * (budget + P(96)) / 100;
        }
        if (ok) out[static_cast<std::size_t>(n++)] = id;
    }
    return n;
}

int32_t FreeUnitSlots(CGameData& db, int32_t army) {
    const CGunzei* a = ArmyOf(db, army);
    if (!a) return 0;
    // The result is capped by parameter 53 but may be 0 or negative: with parameter 52 at 10, an
    // army of 12 units gives -2. Callers test for less than 1 or raise the figure themselves.
    return static_cast<int32_t>(std::clamp<int64_t>(P(52) - a->CountUnits(), INT32_MIN, std::max<int64_t>(P(53), 0)));
}

int32_t PickAiDepartureCity(CGameData& db, std::span<const int32_t> candidates, bool support, int32_t battleCity) {
    int32_t choice = -1;
    int32_t best = 0;
    bool planFree = false;
    // For a support whose battle city is itself under plan 6 the preference for plan-free cities
    // is off, and the troops alone decide.
    const bool resetAllowed = !support || !PlanSixAt(db, battleCity);
    // Candidates are visited from last to first and only a strictly larger garrison replaces the
    // choice, so on a tie the later one in the list stays.
    for (std::size_t k = candidates.size(); k-- > 0;) {
        const CCity* c = FindCity(db, candidates[k]);
        if (!c) continue;
        const int32_t troops = c->Get(CityField::troops);
        // The first plan-free city met takes over whatever its troops, and the comparison goes on
        // from its garrison. From then on any city with more troops wins, under the plan or not.
        // Visiting Z (plan 6, 5000), Y (free, 3000), X (plan 6, 4000) picks Z, then Y, then X, as
        // 4000 is above 3000.
        if (!planFree && resetAllowed && !decision::CityForceUnderHisaku6(db, *c)) {
            planFree = true;
            choice = c->GetId();
            best = troops;
            continue;
        }
        // The test for no choice yet lets a city with 0 troops be picked when it is the only one.
        if (choice < 0 || troops > best) {
            choice = c->GetId();
            best = troops;
        }
    }
    return choice;
}

// --- reinforcement ------------------------------------------------------------------------------

int32_t DecideReinforcementSortie(CGameData& db, int32_t* out, int32_t armyId, SortieOrder& order,
                                  bool mustConfirm) {
    // order must already hold its source and target city. mustConfirm tells who handles a cancel:
    // true keeps the player in the dialog until he confirms, false hands the cancel back to the
    // city list.
    const CGunzei* army = ArmyOf(db, armyId);
    const CCity* source = FindCity(db, order.sourceCity);
    const CDistrict* district = source ? DistrictOfCity(db, *source) : nullptr;
    if (!army || !source || !district) return kWarSortieNone;
    const int32_t slots = FreeUnitSlots(db, armyId);
    if (IsPlayerRulerDistrictOf(db, *source)) {
        bool byAi = false;
        const int32_t r = PlayerDialog(db, order, slots, mustConfirm,
                                       mustConfirm ? SortieDialogCancel::Confirming : SortieDialogCancel::Plain, out,
                                       &byAi);
        if (!byAi) return r;
    }
    const int64_t p31 = P(31);
    const int64_t rate = std::max<int64_t>(1, GetForceRate(db, source->GetForceId(), 0, 0));
    // The budget is what the city can spare and what the district can feed, each less parameter
    // 31; the rate is food per 100 troops. With 12000 troops, 3000 food, a rate of 20 and
    // parameter 31 at 2000: min(10000, 15000 - 2000) = 10000.
    int64_t budget = std::min<int64_t>(source->Get(CityField::troops) - p31,
                                       int64_t{district->Get(DistrictField::food)} * 100 / rate - p31);
    // When the army to be reinforced stands in the player's ruler district, the AI sends it no
    // more troops than it already has.
    const CDistrict* own = FindDistrict(db, army->Get(GunzeiField::districtId));
    if (own && own->IsRulerDistrict() && IsPlayerForce(db, army->GetForceId()))
        budget = std::min<int64_t>(budget, ArmyTroops(*army));
    // The floor is applied last, so neither a poor city nor the cap above takes the budget below
    // parameter 31.
    budget = std::max(budget, p31);
    // The fewest of free slots, officers, parameter 53 and the budget in portions of parameter 96
    // decides, but at least 1. A budget of 10000 in portions of 3000 allows 3 units.
    const int64_t units = std::max<int64_t>(
        1, std::min({int64_t{slots}, int64_t{OfficersFor(db, order.sourceCity, 1)}, P(53), budget / Divisor(96)}));
    if (!ComposeByAi(db, order, 1, 1, units, budget, FindCity(db, order.targetCity), army, &order.strategist))
        return kWarSortieNone;
    return Launch(db, order, out);
}

int32_t RunReinforcementSortie(CGameData& db, int32_t battleCity, int32_t* out, int32_t force, int32_t departureCity,
                               int32_t armyId) {
    // force is only checked for existence; who sends the army follows from the holder of
    // departureCity.
    const CGunzei* army = ArmyOf(db, armyId);
    const CCity* departure = FindCity(db, departureCity);
    if (!FindForce(db, force) || !army || !departure || !DistrictOfCity(db, *departure) ||
        !FindForce(db, departure->GetForceId()) || !FindCity(db, battleCity))
        return kWarSortieNone;
    const int32_t slots = FreeUnitSlots(db, armyId);
    if (slots < 1) return kWarSortieNone;
    const int32_t holder = departure->GetForceId();
    const CCity* battle = FindCity(db, battleCity);
    std::vector<int32_t> candidates;
    // Only another force's help needs the neighbour list. An army of the same force leaves from
    // departureCity itself.
    if (holder != army->GetForceId()) {
        int32_t refusal = 0;
        candidates = NeighbourCandidates(db, battleCity, holder, battle->GetForceId(), false, &refusal);
        if (candidates.empty() && IsPlayerForce(db, holder))
            return TellNoDepartureCity(db, battleCity, departureCity, armyId, refusal);
    }
    // The free slots are announced before any list or dialog opens, and only when the player is
    // the one to decide.
    if ((holder != army->GetForceId() && IsPlayerForce(db, holder)) || IsPlayerRulerDistrictOf(db, *departure))
        ShowNumber(db, kMsgFreeUnitSlots, slots);
    SortieOrder order;
    InitSortiePlan(order);
    order.sourceCity = departureCity;
    order.targetCity = battleCity;
    order.reinforcementCity = army->Get(GunzeiField::cityId);
    order.armyA = armyId;
    order.kind = kSortieReinforce;
    if (holder == army->GetForceId()) {
        // Within one force the reinforcing city is the departure city; for an ally's help it stays
        // the army's own city set above.
        order.reinforcementCity = departureCity;
        return DecideReinforcementSortie(db, out, armyId, order, true);
    }
    if (IsPlayerForce(db, holder))
        return PlayerListLoop(db, candidates, kMsgRefuseReinforcement, out, false, battleCity, [&](int32_t city) {
            // The order outlives the rounds of the list, so only the source city changes and the
            // units entered before a cancel are still there.
            order.sourceCity = city;
            return DecideReinforcementSortie(db, out, armyId, order, false);
        });
    const int32_t city = PickAiDepartureCity(db, candidates, false, battleCity);
    // No candidate passed the checks and the holder is not the player: the request ends without a
    // message.
    if (city < 0) return kWarSortieNone;
    order.sourceCity = city;
    return DecideReinforcementSortie(db, out, armyId, order, false);
}

// --- interception --------------------------------------------------------------------------------

int32_t RunInterceptionSortie(CGameData& db, int32_t approachingArmy, std::span<const int32_t> listed, int32_t city,
                              int32_t* out) {
    // city sends the army against approachingArmy; listed holds further enemy armies, which count
    // towards the troops needed, the first of them going into the order.
    const CCity* c = FindCity(db, city);
    const CDistrict* district = c ? DistrictOfCity(db, *c) : nullptr;
    const CGunzei* army = ArmyOf(db, approachingArmy);
    if (!c || !district || !FindForce(db, c->GetForceId()) || !army || !FindForce(db, army->GetForceId()))
        return kWarSortieNone;
    SortieOrder order;
    InitSortiePlan(order);
    order.sourceCity = city;
    order.targetCity = -1;
    order.kind = kSortieIntercept;
    order.armyA = approachingArmy;
    order.armyC = listed.empty() ? -1 : listed[0];
    order.targetForce = army->GetForceId();
    order.strategist = -1;
    if (IsPlayerRulerDistrictOf(db, *c)) {
        // The dialog has no cancel: a cancelled answer is asked again, unless the
        // program is closing, which sends nothing.
        IWarSortieChoices& choices = GetWarSortieChoices();
        SortieDialogForm form;
        form.screenId = kSortieDialogScreenIntercept;
        form.maxUnits = P(53) > 0 ? static_cast<int32_t>(P(53)) : 1;
        form.cancel = SortieDialogCancel::None;
        for (int round = 0; round < kMaxRounds; ++round) {
            const int32_t a = choices.DecideOrder(db, order, form);
            if (a == IWarSortieChoices::kDecided) return Launch(db, order, out);
            // Only this answer leaves the loop for the AI's part below; the last round returns by
            // itself, so running out of rounds never composes an army unasked.
            if (a == IWarSortieChoices::kByAi) break;
            if (choices.Closing() || round + 1 == kMaxRounds) return kWarSortieNone;
        }
    }
    int64_t k = SumArmyTroops(db, listed) + ArmyTroops(*army);
    // The troops wanted are the enemy's with a margin, by a fixed amount or by a ratio, whichever
    // is more. For 10000 enemies, parameter 106 at 2000 and 107 over 431 at 150 / 100: max(12000,
    // 15000) = 15000.
    k = std::max(k + P(106), k * P(107) / Divisor(431));
    const int64_t rate = std::max<int64_t>(1, GetForceRate(db, c->GetForceId(), 1, 0));
    const int64_t u = int64_t{district->Get(DistrictField::food)} * 100 / rate;
    // The need is raised to a share of what the food supports, so a rich district may send more
    // than needed, but never more than it can feed or the city holds. With food for 60000,
    // parameter 108 at 3, a need of 15000 and 18000 city troops: min(60000, 18000, max(20000,
    // 15000)) = 18000.
    const int64_t budget = std::max<int64_t>(
        0, std::min({u, int64_t{c->Get(CityField::troops)}, std::max(u / Divisor(108), k)}));
    const int64_t units = std::max<int64_t>(
        1, std::min({int64_t{OfficersFor(db, city, 2)}, P(53), budget / Divisor(96)}));
    if (!ComposeByAi(db, order, 2, 3, units, budget, c, army, &order.strategist)) return kWarSortieNone;
    std::array<int32_t, 6> supports{};
    // The support cities are listed against the budget, not the troops the planner really used, so
    // the food check leaves room for the whole budget.
    const int32_t n = ListInterceptionSupportCities(db, city, budget, army->GetForceId(), supports);
    if (n > 0) {
        const std::array<int32_t, 5> keys{37, 36, 30, 14, 0};
        const std::array<int32_t, 5> ascending{};
        // Key 30 (the same force) measures against the battle city: it is the
        // sort's reference city.
        SetSortReferenceCity(city);
        SortCityList(db, std::span<int32_t>(supports.data(), static_cast<std::size_t>(n)), keys, ascending);
        // Just the first city after sorting is named in the order; without a usable one the field
        // keeps its initial value.
        order.reinforcementCity = supports[0];
    }
    return Launch(db, order, out);
}

// --- support ---------------------------------------------------------------------------------------

namespace {

// What the ordinary and the punitive support differ in.
template <class Order>
int64_t EnemyTroops(CGameData& db, int32_t enemy);
template <>
int64_t EnemyTroops<SortieOrder>(CGameData& db, int32_t enemy) {
    // An enemy that is gone counts as 0 troops, which lowers the cap in DecideSupport and does not
    // stop the sortie.
    const CGunzei* a = ArmyOf(db, enemy);
    return a ? ArmyTroops(*a) : 0;
}
template <>
int64_t EnemyTroops<PunitiveOrder>(CGameData& db, int32_t enemy) {
    const CForeignerGunzei* g = ForeignArmyOf(db, enemy);
    return g ? g->Get(ForeignerGunzeiField::amount14) : 0;
}

template <class Order>
int32_t DecideSupport(CGameData& db, int32_t enemy, int32_t supportedArmy, int32_t* out,
                      std::span<const int32_t> listed, Order& order) {
    // Shared by both order types; the type of order selects EnemyTroops and the dialog and launch
    // overloads. The order needs its source and target city set beforehand.
    const CGunzei* supported = ArmyOf(db, supportedArmy);
    const CCity* source = FindCity(db, order.sourceCity);
    const CDistrict* district = source ? DistrictOfCity(db, *source) : nullptr;
    if (!supported || !source || !district) return kWarSortieNone;
    const int32_t slots = FreeUnitSlots(db, supportedArmy);
    if (IsPlayerRulerDistrictOf(db, *source)) {
        const bool ownForce = source->GetForceId() == supported->GetForceId();
        bool byAi = false;
        int32_t r = PlayerDialog(db, order, slots, false,
                                 ownForce ? SortieDialogCancel::Confirming : SortieDialogCancel::Plain, out, &byAi);
        // For the supported army's own force a cancel becomes kWarSortieNone, which RunSupport
        // answers with a confirm question. For another force it stays kWarSortieCancelled, so that
        // PlayerListLoop shows the cities again.
        if (!byAi) return r == kWarSortieCancelled && ownForce ? kWarSortieNone : r;
    }
    const int64_t p31 = P(31);
    const int64_t rate = std::max<int64_t>(1, GetForceRate(db, source->GetForceId(), 1, 0));
    const int64_t food = int64_t{district->Get(DistrictField::food)} * 100 / rate;
    int64_t budget = std::min<int64_t>(source->Get(CityField::troops) - p31, food - p31);
    const int64_t o = (SumArmyTroops(db, listed) + EnemyTroops<Order>(db, enemy)) * P(107) / Divisor(431);
    // Unlike a reinforcement, a support is also capped by the enemy's scaled strength, by
    // parameter 96 or by a share of the food, whichever is largest. A spare budget of 10000 with
    // shares of 5000, 3000 and 8000 is cut to 8000; parameter 31 is again the floor, applied last.
    const int64_t cap = std::max(food / Divisor(108), std::max(P(96), o));
    budget = std::max(p31, std::min(budget, cap));
    const int64_t units = std::max<int64_t>(
        1, std::min({int64_t{slots}, int64_t{OfficersFor(db, order.sourceCity, 3)}, P(53), budget / Divisor(96)}));
    if (!ComposeByAi(db, order, 3, 4, units, budget, FindCity(db, order.targetCity), supported, &order.strategist))
        return kWarSortieNone;
    return Launch(db, order, out);
}

template <class Order>
int32_t RunSupport(CGameData& db, int32_t enemy, int32_t battleCity, int32_t* out, int32_t reinforcementCity,
                   int32_t supportedArmy, std::span<const int32_t> listed) {
    // The order type alone tells the two kinds apart, and the if constexpr branches keep each
    // order's init call and enemy lookup out of the other instantiation.
    constexpr bool punitive = std::is_same_v<Order, PunitiveOrder>;
    const CGunzei* supported = ArmyOf(db, supportedArmy);
    const CCity* reinforcement = FindCity(db, reinforcementCity);
    const CCity* battle = FindCity(db, battleCity);
    int32_t enemyForce = -1;
    if constexpr (punitive) {
        const CForeignerGunzei* g = ForeignArmyOf(db, enemy);
        if (!g) return kWarSortieNone;
        // From here on a foreign army's force id is used like an ordinary one: in the neighbour
        // check and as the order's target force.
        enemyForce = g->GetForeignForceId(db);
    } else {
        const CGunzei* e = ArmyOf(db, enemy);
        if (!e) return kWarSortieNone;
        enemyForce = e->GetForceId();
    }
    if (!supported || !reinforcement || !battle || !DistrictOfCity(db, *reinforcement) ||
        !FindForce(db, reinforcement->GetForceId()))
        return kWarSortieNone;
    const int32_t slots = FreeUnitSlots(db, supportedArmy);
    if (slots < 1) return kWarSortieNone;
    const int32_t holder = reinforcement->GetForceId();
    std::vector<int32_t> candidates;
    if (holder != supported->GetForceId()) {
        int32_t refusal = 0;
        candidates = NeighbourCandidates(db, battleCity, holder, enemyForce, punitive, &refusal);
        if (candidates.empty() && IsPlayerForce(db, holder))
            return TellNoDepartureCity(db, battleCity, reinforcementCity, supportedArmy, refusal);
    }
    if ((holder != supported->GetForceId() && IsPlayerForce(db, holder)) ||
        IsPlayerRulerDistrictOf(db, *reinforcement))
        ShowNumber(db, kMsgFreeUnitSlots, slots);
    Order order;
    if constexpr (punitive)
        InitPunitivePlan(order);
    else
        InitSortiePlan(order);
    // Left open until the departure city is settled: below at once for the same force, in decide
    // for another.
    order.sourceCity = -1;
    order.targetCity = battleCity;
    order.armyA = enemy;
    order.armyB = supportedArmy;
    order.armyC = listed.empty() ? -1 : listed[0];
    order.targetForce = enemyForce;
    order.kind = kSortieSupport;
    if (holder == supported->GetForceId()) {
        order.sourceCity = reinforcementCity;
        IWarSortieChoices& choices = GetWarSortieChoices();
        // A cancelled dialog arrives here as kWarSortieNone. "Yes" to the question ends the
        // request, "no" runs DecideSupport again on the same order.
        for (int round = 0; round < kMaxRounds; ++round) {
            const int32_t r = DecideSupport(db, enemy, supportedArmy, out, listed, order);
            if (r != kWarSortieNone || choices.Ask(db, kMsgConfirmCancel, 0)) return r;
        }
        return kWarSortieNone;
    }
    // Captures by reference, which is fine because PlayerListLoop calls it only while this
    // function is running.
    auto decide = [&](int32_t city) {
        order.sourceCity = city;
        return DecideSupport(db, enemy, supportedArmy, out, listed, order);
    };
    if (IsPlayerForce(db, holder))
        return PlayerListLoop(db, candidates, kMsgRefuseSupport, out, true, battleCity, decide);
    const int32_t city = PickAiDepartureCity(db, candidates, true, battleCity);
    return city < 0 ? kWarSortieNone : decide(city);
}

}  // namespace

// enemyArmy indexes the ordinary armies; the punitive twin below takes a foreign army slot from 0
// to 5. Both are plain integers, so the compiler will not catch a mix-up.
int32_t DecideSupportSortie(CGameData& db, int32_t enemyArmy, int32_t supportedArmy, int32_t* out,
                            std::span<const int32_t> listed, SortieOrder& order) {
    return DecideSupport(db, enemyArmy, supportedArmy, out, listed, order);
}

int32_t RunSupportSortie(CGameData& db, int32_t enemyArmy, int32_t battleCity, int32_t* out, int32_t reinforcementCity,
                         int32_t supportedArmy, std::span<const int32_t> listed) {
    return RunSupport<SortieOrder>(db, enemyArmy, battleCity, out, reinforcementCity, supportedArmy, listed);
}

int32_t DecidePunitiveSupportSortie(CGameData& db, int32_t foreignArmy, int32_t supportedArmy, int32_t* out,
                                    std::span<const int32_t> listed, PunitiveOrder& order) {
    return DecideSupport(db, foreignArmy, supportedArmy, out, listed, order);
}

int32_t RunPunitiveSupportSortie(CGameData& db, int32_t foreignArmy, int32_t battleCity, int32_t* out,
                                 int32_t reinforcementCity, int32_t supportedArmy, std::span<const int32_t> listed) {
    return RunSupport<PunitiveOrder>(db, foreignArmy, battleCity, out, reinforcementCity, supportedArmy, listed);
}

// --- the war phases' chooser -----------------------------------------------------------------

namespace {

// The army of another force than the defender's that marches on the city
// (lowest id), -1 none.
int32_t AttackerOf(CGameData& db, int32_t city, int32_t defenderForce) {
    // The scan runs upwards and stops at the first match, so with several attackers the lowest id
    // is the one the support marches against.
    for (int32_t id = 0; id < kArmyCount; ++id) {
        const CGunzei* a = ArmyOf(db, id);
        if (a && a->Get(GunzeiField::targetCityId) == city && a->GetForceId() != defenderForce) return id;
    }
    return -1;
}

}  // namespace

// Matches the war phases' chooser hook: out is filled with -1, then at most its first place gets
// an army, and the return value is 0 or 1.
int32_t ChooseWarSupportArmies(CGameData& db, int32_t kind, int32_t askedCity, int32_t foughtCity,
                               int32_t requestingArmy, std::array<int32_t, 9>& out) {
    out.fill(-1);
    const CGunzei* requesting = ArmyOf(db, requestingArmy);
    const CCity* fought = FindCity(db, foughtCity);
    if (!requesting || !fought) return 0;
    int32_t sent = -1;
    switch (kind) {
        case 0: {
            // Without a foreign army at the city there is nothing to march against, and the
            // request ends with 0.
            const int32_t foreign = CityForeignerGunzeiIndex(db, *fought);
            if (foreign >= 0)
                RunPunitiveSupportSortie(db, foreign, foughtCity, &sent, askedCity, requestingArmy, {});
            break;
        }
        case 1:
            RunReinforcementSortie(db, foughtCity, &sent, requesting->GetForceId(), askedCity, requestingArmy);
            break;
        // Here requestingArmy is the approaching enemy and askedCity the city that intercepts it,
        // while foughtCity is only checked for existence.
        case 2: RunInterceptionSortie(db, requestingArmy, {}, askedCity, &sent); break;
        case 3: {
            const int32_t enemy = AttackerOf(db, foughtCity, requesting->GetForceId());
            if (enemy >= 0) RunSupportSortie(db, enemy, foughtCity, &sent, askedCity, requestingArmy, {});
            break;
        }
        default: break;
    }
    // The Run functions' results are ignored: what counts is that sent names a living army, so a
    // refusal, a cancel and a failed launch all give 0.
    if (!ArmyOf(db, sent)) return 0;
    out[0] = sent;
    return 1;
}

// Has to run before the war phases ask for support, since this is where they are given the
// chooser.
void InstallWarSorties() { SetWarArmyChooser(&ChooseWarSupportArmies); }
