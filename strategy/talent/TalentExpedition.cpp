/*
 * Runs the expedition of the active talent candidate, from its start to his graduation into
 * service. Once three trainings are done and no start month is stored, the player picks a region,
 * the start month is saved and the officer is moved to a city there. RunExpeditionStage then acts
 * 2, 4 and 6 months after that start: it chooses an event, presents and records it, computes and
 * shows the results, applies them, and graduates the candidate when the outcome is 1. Progress is
 * kept in the game data, so the steps look the candidate up again through CurrentStage.
 */
#include "strategy/talent/TalentExpedition.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/GameData.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "events/flow/EventManager.h"
#include "frame/text/SjisString.h"
#include "frame/text/SjisTexts.h"
#include "rules/core/MessageBuilders.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerRules.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/officers/OfficerVoice.h"
#include "strategy/talent/TalentCommon.h"
#include "strategy/talent/TalentUi.h"

namespace {

constexpr int32_t kMentorEvent = kMentorExpeditionEvent;

// An officer who can teach during the mentor event. first and second are ability indexes in the
// order of kStoredAbility; the first is raised with parameter 601, the second with 602. {361, 2,
// 3} thus teaches intelligence first and politics second.
struct Mentor {
    int32_t officer, first, second;
};
// FindMentor collects the mentors present in table order and draws an index into that list, so
// reordering the rows changes who is picked for the same seed.
constexpr Mentor kMentors[15] = {{67, 0, 1},  {116, 0, 1}, {251, 0, 1}, {109, 0, 1}, {273, 1, 0},
                                 {437, 1, 0}, {134, 1, 0}, {165, 2, 0}, {194, 2, 0}, {361, 2, 3},
                                 {824, 2, 3}, {224, 0, 2}, {152, 0, 2}, {417, 3, 0}, {235, 3, 0}};

// Shares its index order with kStoredAbility and with v[0] to v[3] of a stage result. The three
// must stay aligned, or a gain would be credited to another ability.
constexpr const FieldSpec* kBaseGains[4] = {&BattekiExpeditionField::gainLeadership, &BattekiExpeditionField::gainWar,
                                            &BattekiExpeditionField::gainIntelligence,
                                            &BattekiExpeditionField::gainPolitics};
constexpr const FieldSpec* kStoredAbility[4] = {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                                                &PersonField::politics};

// A snapshot of the active candidate and his officer record. The pointers refer to records held by
// the game data and are not owned here.
struct Stage {
    CBattekiPerson* candidate = nullptr;
    CPerson* officer = nullptr;
    int32_t officerId = -1;
    int32_t portrait = 0;
    int32_t slot = -1;
};

// Without a candidate the defaults remain. With one, officer can still be null, so callers test
// both pointers; the portrait then falls back to 0 and serves merely as a seed.
Stage CurrentStage(CGameData& db) {
    Stage s;
    s.candidate = FindActiveCandidate(db);
    if (!s.candidate) return s;
    s.slot = s.candidate->Get(BattekiPersonField::slotIndex);
    s.officer = CandidateOfficer(db, *s.candidate);
    s.officerId = CandidateOfficerId(*s.candidate);
    s.portrait = s.officer ? s.officer->Get(PersonField::face) : 0;
    return s;
}

// The range test comes before the cast, because a negative id would turn into a huge unsigned
// index.
CBattekiExpedition* Event(CGameData& db, int32_t id) {
    return id >= 0 && id < 50 ? db.GetBattekiExpeditionElement().GetBattekiExpedition(static_cast<uint32_t>(id))
                              : nullptr;
}

// Meaningful only after the start month is set; RunExpeditionStage checks that first. A start at
// 100 and a counter of 104 give 4.
int32_t MonthsSinceStart(CGameData& db, const CBattekiPerson& c) {
    return MonthCounter(db) - c.Get(BattekiPersonField::startMonth);
}

bool HasMetEvent(const CBattekiPerson& c, int32_t id) {
    for (int i = 0; i < 3; ++i)
        if (c.Get(BattekiPersonField::expeditionSlots, i) == id) return true;
    return false;
}

// IsExpeditionEventAvailable has already rejected a null event, so the second call to Event can be
// dereferenced.
bool AnyAvailableOfKind(CGameData& db, int32_t kind) {
    for (int32_t n = 0; n < 50; ++n)
        if (IsExpeditionEventAvailable(db, n) && Event(db, n)->Get(BattekiExpeditionField::kind) == kind) return true;
    return false;
}

// The draw runs from 0 to 99, so a parameter value of 30 would succeed on 0 to 29. Success also
// needs at least one available event of the kind.
bool RollEventKindChance(CGameData& db, int32_t kind, int32_t param, int32_t key) {
    return SeededRandom(db, 99, key, 0, 0, 0) < GetAdjustParamValue(param) && AnyAvailableOfKind(db, kind);
}

// Month 2 gives kind 1 or else 0; month 4 tries 2, then 0, then falls to 1; later stages try 2,
// then 1, then fall to 0. The second roll is keyed by the officer instead of the portrait, which
// separates it from the first. The final fallback is not checked for availability;
// ChooseExpeditionEvent copes with an empty kind.
int32_t StageEventKind(CGameData& db, const Stage& s, int32_t months) {
    if (months == 2) return RollEventKindChance(db, 1, 594, s.portrait) ? 1 : 0;
    if (months == 4) {
        if (RollEventKindChance(db, 2, 595, s.portrait)) return 2;
        return RollEventKindChance(db, 0, 596, s.officerId) ? 0 : 1;
    }
    if (RollEventKindChance(db, 2, 597, s.portrait)) return 2;
    return RollEventKindChance(db, 1, 598, s.officerId) ? 1 : 0;
}

std::string RegionText(CGameData& db, const CPerson* officer) {
    return officer ? GetRegionName(OfficerRegion(db, *officer)) : GetRegionName(-1);
}

// --- stage results ---------------------------------------------------------------------------

void RollMentorAbilityGain(CGameData& db, StageResult& r, const CPerson& officer, int32_t n, int32_t param) {
    if (n < 0 || n > 3) return;
    // The key n + 1 gives the two taught abilities separate draws. The cap keeps ability plus gain
    // at 100: with ability 97, a rolled gain of 5 becomes 3.
    const int32_t gain = SeededRandom(db, DrawRangeParam(603), n + 1, 0, 0, 0) + GetAdjustParamValue(param);
    r.v[static_cast<std::size_t>(n)] = std::min(gain, 100 - officer.GetAbility(n));
}

bool PlanExists(CGameData& db, int32_t plan) {
    const CHisaku* h = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
    return plan >= 0 && h && h->IsValid();
}

// Dereferences the record without a test, so PlanExists must have succeeded for the plan first.
int32_t PlanClass(CGameData& db, int32_t plan) {
    return db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan))->Get(HisakuField::hisakuCategory);
}

// Must run after the ability gains are in v[2], because the intelligence needed for skills 18 and
// 19 includes this stage's gain. With intelligence 78 and a gain of 4, 82 is compared with
// parameter 611. An empty gain of -1 counts as 0.
void CollectStageSkills(StageResult& r, const CPerson& officer, const CBattekiExpedition& event, const CPerson* mentor) {
    int32_t appended = 0;
    const int32_t p611 = GetAdjustParamValue(611);
    const int32_t intelligence = officer.GetIntelligence() + std::max(r.v[2], 0);
    // Skills have just two places, v[4] and v[5]. A third append would land in v[6], which holds a
    // tactic.
    auto append = [&](int32_t skill) { r.v[static_cast<std::size_t>(4 + appended++)] = skill; };
    for (int i = 0; i < 2; ++i) {
        const int32_t skill = event.Get(BattekiExpeditionField::skills, i);
        if (skill < 0 || skill > 19 || officer.HasSkill(skill)) continue;
        if ((skill == 18 || skill == 19) && intelligence < p611) continue;
        append(skill);
    }
    // The mentor passes on skill 18 if the event's own skills left a place free and the officer
    // neither has it nor is getting it already.
    if (event.Get(BattekiExpeditionField::id) == kMentorEvent && mentor && mentor->HasSkill(18) &&
        !officer.HasSkill(18) && intelligence >= p611 && r.v[4] != 18 && r.v[5] != 18 && appended < 2)
        append(18);
}

// Must run after CollectStageSkills: plans need skill 18, and it counts when it is gained in this
// same stage. The candidate slot, 0 to 9, is the key of the draws.
void CollectStageSecretPlans(CGameData& db, const CPerson& officer, const CPerson* mentor, StageResult& r,
                             const CBattekiExpedition& event, int32_t outcome, int32_t slot) {
    if (slot < 0 || slot > 9) return;
    if (!officer.HasSkill(18) && r.v[4] != 18 && r.v[5] != 18) return;
    std::vector<int32_t> held;
    int32_t class2 = 0;
    for (int i = 0; i < 5; ++i) {
        const int32_t plan = officer.Get(PersonField::hisaku, i);
        // An id outside 0 to 59 counts as an empty place. The others use up one of the five places
        // and are remembered so that they are not offered again.
        if (plan < 0 || plan > 59) continue;
        held.push_back(plan);
        if (PlanExists(db, plan) && PlanClass(db, plan) == 2) ++class2;
    }
    const int32_t free = 5 - static_cast<int32_t>(held.size());
    // A graduating stage or an event of kind 2 may fill all free places. Otherwise the draw caps
    // the number at 3 or 2: with 4 places free and parameter 910 at 60, a draw of 40 allows 2 and
    // a draw of 75 allows 3.
    int32_t maximum = free;
    if (outcome != 1 && event.Get(BattekiExpeditionField::kind) != 2)
        maximum = std::min(free, SeededRandom(db, 99, slot, 0, 0, 0) >= GetAdjustParamValue(910) ? 3 : 2);

    std::vector<int32_t> offers;
    if (mentor && mentor->HasSkill(18)) {
        // A mentor with skill 18 offers at most two plans: his costliest of classes 0 and 1 taken
        // together, and his costliest of class 2. On equal cost the earlier one stays. A mentor
        // without the skill falls back to the plans of the event.
        int32_t best01 = -1, best2 = -1;
        for (int i = 0; i < 5; ++i) {
            const int32_t plan = mentor->Get(PersonField::hisaku, i);
            if (!PlanExists(db, plan)) continue;
            const CHisaku& h = *db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
            const int32_t cls = h.Get(HisakuField::hisakuCategory);
            int32_t& best = cls == 2 ? best2 : best01;
            // An unknown class has to be dropped here, since the reference above already points to
            // best01 for it and it would compete with classes 0 and 1.
            if (cls != 0 && cls != 1 && cls != 2) continue;
            if (best < 0 || h.Get(HisakuField::baseCost) >
                                db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(best))->Get(HisakuField::baseCost))
                best = plan;
        }
        for (int32_t plan : {best01, best2})
            if (plan >= 0) offers.push_back(plan);
    } else {
        for (int i = 0; i < 3; ++i) {
            const int32_t plan = event.Get(BattekiExpeditionField::plans, i);
            if (plan >= 0 && plan <= 59 && PlanExists(db, plan)) offers.push_back(plan);
        }
    }
    std::vector<int32_t> kept;
    for (int32_t plan : offers) {
        if (!PlanExists(db, plan) || std::find(held.begin(), held.end(), plan) != held.end()) continue;
        // An officer who came into this stage with three plans of class 2 gets no more of that
        // class.
        if (PlanClass(db, plan) == 2 && class2 >= 3) continue;
        kept.push_back(plan);
    }
    // The cut comes before the shuffles, so the order of the offers decides which plans survive
    // and shuffling affects just their order in the result. With one free place and two mentor
    // plans, the one of class 0 or 1 is kept.
    const int32_t c = std::max(std::min(static_cast<int32_t>(kept.size()), maximum), 0);
    kept.resize(static_cast<std::size_t>(c));
    ShuffleIds(db, kept, slot);
    ShuffleIds(db, kept, slot);
    for (int32_t i = 0; i < c && i < 3; ++i) r.v[static_cast<std::size_t>(12 + i)] = kept[static_cast<std::size_t>(i)];
}

// Fills v[0-3] with ability gains, v[4-5] with skills, v[6-11] with tactics and v[12-14] with
// plans, where -1 marks an empty entry. The order of steps matters: skills read the intelligence
// gain, plans read the skills, and tactics get the room that is left. If a record is missing, r
// stays as it was passed in.
void FillStageResults(CGameData& db, StageResult& r, int32_t eventId, int32_t outcome) {
    const CBattekiExpedition* event = Event(db, eventId);
    const Stage s = CurrentStage(db);
    if (!event || !s.candidate || !s.officer) return;
    const CPerson& officer = *s.officer;
    if (eventId == kMentorEvent) {
        // FindMentor draws again instead of being handed the mentor; the same seed and game state
        // lead to the same officer as when the event was chosen.
        const CPerson* mentor = FindPerson(db, FindMentor(db));
        if (!mentor) return;
        for (const Mentor& m : kMentors)
            if (m.officer == mentor->GetId()) {
                RollMentorAbilityGain(db, r, officer, m.first, 601);
                RollMentorAbilityGain(db, r, officer, m.second, 602);
            }
        CollectStageSkills(r, officer, *event, mentor);
        CollectStageSecretPlans(db, officer, mentor, r, *event, outcome, s.slot);
        // In the mentor event the single tactic is the mentor's own, and the limits on plans and
        // tactics below do not apply.
        r.v[6] = mentor->Get(PersonField::tactic);
        return;
    }
    for (int32_t a = 0; a < 4; ++a)
        r.v[static_cast<std::size_t>(a)] =
            RollAbilityGain(db, event->Get(*kBaseGains[a]), officer.Get(*kStoredAbility[a]), a);
    CollectStageSkills(r, officer, *event, nullptr);
    CollectStageSecretPlans(db, officer, nullptr, r, *event, outcome, s.slot);

    // Counts the rewards against a shared limit: g is the abilities that rise, skills the skill
    // entries of the event, including ones the officer already has, and n the plans kept so far.
    int32_t g = 0, skills = 0, n = 0;
    for (int32_t a = 0; a < 4; ++a) g += r.v[static_cast<std::size_t>(a)] > 0 ? 1 : 0;
    for (int i = 0; i < 2; ++i) skills += event->Get(BattekiExpeditionField::skills, i) != -1 ? 1 : 0;
    // Plans are kept from the last entry backwards while the total stays at 5 or below. With g = 3
    // and skills = 1, the plan in v[14] makes 5 and stays, while v[13] and v[12] would make 6 and
    // are cleared.
    for (std::size_t e : {14u, 13u, 12u}) {
        if (r.v[e] >= 0 && r.v[e] <= 59 && skills + n + g + 1 < 6) ++n;
        else r.v[e] = -1;
    }
    int32_t met = 0, learned = 0;
    for (int i = 0; i < 3; ++i) met += s.candidate->Get(BattekiPersonField::expeditionSlots, i) != -1 ? 1 : 0;
    for (int i = 0; i < 5; ++i) learned += s.candidate->Get(BattekiPersonField::learnedTactics, i) != -1 ? 1 : 0;
    // The current event is already in the expedition slots and is counted in met. At the second
    // stage with one tactic learned, 2 + 2 - 1 allows 3 more.
    const int32_t t = std::max(met + 2 - learned, 0);
    // An event of kind 2 teaches at most one tactic. Otherwise tactics fill what is left of six
    // rewards: with n = 1, skills = 1 and g = 3, one remains.
    const int32_t v = event->Get(BattekiExpeditionField::kind) == 2 ? 1 : 6 - n - skills - g;
    const int32_t limit = std::min(v, t);

    std::vector<int32_t> offered;
    for (int i = 0; i < 5; ++i) {
        const int32_t tactic = event->Get(BattekiExpeditionField::tactics, i);
        // Tactics the candidate already has, as his own or as learned ones, are left out before
        // the draw so that they do not use up a pick.
        bool known = tactic == s.candidate->Get(BattekiPersonField::tactic);
        for (int k = 0; k < 5 && !known; ++k) known = s.candidate->Get(BattekiPersonField::learnedTactics, k) == tactic;
        // Only tactic ids can be learned.
        if (!known && tactic >= 0 && tactic <= 254) offered.push_back(tactic);
    }
    const int32_t count = static_cast<int32_t>(offered.size());
    for (int32_t k = 0; k < std::min(count, limit); ++k) {
        // Draws without repetition: the picked entry is overwritten by the last one of the pool,
        // which then shrinks by one. With five offers and a draw of 1, the fifth moves to index 1
        // and the next draw covers 0 to 3.
        const int32_t i = SeededRandom(db, count - k - 1, s.portrait, 0, 0, 0);
        r.v[static_cast<std::size_t>(6 + k)] = offered[static_cast<std::size_t>(i)];
        offered[static_cast<std::size_t>(i)] = offered[static_cast<std::size_t>(count - k - 1)];
    }
}

// --- graduation ------------------------------------------------------------------------------

struct RankedValue {
    // The ability's position before sorting, counted from 1. It goes into the biography messages
    // as a number.
    int32_t number;
    int32_t value;
    const char* name;
};

// Sorts from high to low and returns the total through sum. The sort is stable, so equal values
// keep the ability order: {70, 80, 80, 60} gives the numbers 2, 3, 1, 4 and a sum of 290.
std::array<RankedValue, 4> SortAptitudeValues(const std::array<int32_t, 4>& values, int32_t* sum) {
    static const char* const kNames[4] = {SJ("軍略"), SJ("武勇"), SJ("謀略"), SJ("政略")};
    std::array<RankedValue, 4> out{};
    *sum = 0;
    for (int32_t i = 0; i < 4; ++i) {
        out[static_cast<std::size_t>(i)] = {i + 1, values[static_cast<std::size_t>(i)], kNames[i]};
        *sum += values[static_cast<std::size_t>(i)];
    }
    std::stable_sort(out.begin(), out.end(), [](const RankedValue& a, const RankedValue& b) { return a.value > b.value; });
    return out;
}

}  // namespace

// --- start ---------------------------------------------------------------------------------------

bool IsExpeditionStartDue(CGameData& db, int32_t force) {
    if (!ForceIsPlayer(db, force)) return false;
    const CBattekiPerson* c = FindActiveCandidate(db);
    // Setting the start month makes this false, so an expedition starts once per candidate.
    return c && c->IsNone(BattekiPersonField::startMonth) && c->CountTrainings() == 3;
}

// The backdrop is removed before the first early return, so the screen set up by
// RunExpeditionStart is cleared on every path.
void StartExpedition(CGameData& db, int32_t region) {
    ITalentUi& ui = GetTalentUi();
    ui.HideBackdrop();
    ui.FadeScreen(0, 500);
    const Stage s = CurrentStage(db);
    if (!s.candidate) return;
    // Stored before a city is sought: the months run even when the region is invalid or has no
    // city, in which case the officer stays where he is.
    s.candidate->Set(BattekiPersonField::startMonth, std::clamp(MonthCounter(db), 0, 2047));
    std::vector<int32_t> cities;
    for (int32_t c = 0; c < 40; ++c)
        if (const CCity* city = FindCity(db, c);
            city && !city->GetText(CityField::name).empty() && region >= 0 && city->Get(CityField::region) == region)
            cities.push_back(c);
    if (cities.empty() || !s.officer) return;
    // The upper bound of the draw is inclusive, hence size minus one.
    const int32_t pick =
        cities.size() == 1 ? 0 : SeededRandom(db, static_cast<int32_t>(cities.size()) - 1, s.portrait, 0, 0, 0);
    s.officer->SetLocation(cities[static_cast<std::size_t>(pick)]);
}

// Plays the farewell between officer and ruler, asks for the region and hands over to
// StartExpedition.
void RunExpeditionStart(CGameData& db, int32_t force) {
    if (!IsExpeditionStartDue(db, force)) return;
    ITalentUi& ui = GetTalentUi();
    ui.FadeScreen(255, 1000);
    ui.ShowBackdrop(86);
    const Stage s = CurrentStage(db);
    const int32_t ruler = ForceRulerId(db, force);
    if (s.officer && ruler >= 0) {
        RuleRequest r(11200);
        r.Tag(RecordKind::Person, s.officerId, 0).Tag(RecordKind::Person, ruler, 1);
        Say(db, r, s.officerId);
        RuleRequest answer(11201);
        answer.Tag(RecordKind::Person, ruler, 0).Tag(RecordKind::Person, s.officerId, 1);
        Say(db, answer, ruler);
    }
    int32_t region = ui.ChooseRegion(db, s.slot);
    // An answer outside 0 to 5 becomes -1. This skips the departure messages, but the expedition
    // still starts from the officer's present place.
    if (region < 0 || region > 5) region = -1;
    if (region >= 0 && s.officer) {
        PlayOfficerVoice(db, s.officer, 0);
        RuleRequest r;
        BuildMessageWithTwoRecordsAndText(r, 11212, OfficerRecord(s.officerId), OfficerRecord(s.officer->GetRulerId()),
                                          GetRegionName(region));
        Say(db, r, s.officerId);
        BuildMessageWithTwoRecordsAndText(r, 11213, OfficerRecord(s.officer->GetRulerId()), OfficerRecord(s.officerId),
                                          GetRegionName(region));
        Say(db, r, s.officer->GetRulerId());
    }
    StartExpedition(db, region);
}

// --- stages --------------------------------------------------------------------------------------

int32_t ScriptedExpeditionEventNumber(int32_t eventId) {
    // Two neighbouring events share a number: 30 and 31 give 0, 40 and 41 give 5. Event 42 stands
    // alone with 6, and -1 means the event is not scripted.
    if (eventId >= 30 && eventId <= 41) return (eventId - 30) / 2;
    return eventId == 42 ? 6 : -1;
}

// Ids outside 0 to 30 use the message of event 0. Events 15 and 16 share 11232, and from 17 to 26
// two events share one: 17 and 18 give 11233, 25 and 26 give 11237. Event 30 ends the range with
// 11241.
int32_t ExpeditionEventMessage(int32_t eventId) {
    if (eventId < 0 || eventId > 30) eventId = 0;
    if (eventId <= 15) return 11217 + eventId;
    if (eventId == 16) return 11232;
    if (eventId <= 26) return 11233 + (eventId - 17) / 2;
    return 11238 + (eventId - 27);
}

// Requires an event the candidate has not met yet and whose flag is set for the region of the city
// where he is now. Moving the officer therefore changes the choice.
bool IsExpeditionEventAvailable(CGameData& db, int32_t n) {
    const Stage s = CurrentStage(db);
    if (!s.candidate || !s.officer) return false;
    const CCity* city = FindCity(db, s.officer->GetCityId());
    const CBattekiExpedition* event = Event(db, n);
    if (!city || !event || HasMetEvent(*s.candidate, n)) return false;
    // An event whose id field does not name itself cannot be kept in the
    // expedition slots; a scripted event needs an event number.
    if (event->Get(BattekiExpeditionField::id) != n) return false;
    const int32_t kind = event->Get(BattekiExpeditionField::kind);
    if (kind < 0 || kind > 2 || (kind == 2 && ScriptedExpeditionEventNumber(n) < 0)) return false;
    const int32_t region = city->Get(CityField::region);
    return region >= 0 && region <= 5 && event->Get(BattekiExpeditionField::regions, region) != 0;
}

// Looks for table officers who serve or live free in the officer's present city. Returns -1 when
// there are none and draws by portrait when there are several.
int32_t FindMentor(CGameData& db) {
    const Stage s = CurrentStage(db);
    if (!s.officer) return -1;
    const CCity* city = FindCity(db, s.officer->GetCityId());
    if (!city) return -1;
    std::vector<int32_t> found;
    for (const Mentor& m : kMentors)
        if (city->ListHasOfficer(CityOfficerList::Serving, m.officer) ||
            city->ListHasOfficer(CityOfficerList::Free, m.officer))
            found.push_back(m.officer);
    if (found.empty()) return -1;
    if (found.size() == 1) return found[0];
    return found[static_cast<std::size_t>(SeededRandom(db, static_cast<int32_t>(found.size()) - 1, s.portrait, 0, 0, 0))];
}

int32_t ChooseExpeditionEvent(CGameData& db, int32_t force) {
    const Stage s = CurrentStage(db);
    if (!s.candidate || !s.officer) return -1;
    const int32_t kind = StageEventKind(db, s, MonthsSinceStart(db, *s.candidate));
    // The mentor event replaces a rolled kind 2 when a mentor is in the city and the chance of
    // parameter 599 succeeds. It does not pass through IsExpeditionEventAvailable, so having met
    // it before is tested here.
    if (!HasMetEvent(*s.candidate, kMentorEvent) && kind == 2 && FindMentor(db) >= 0 &&
        SeededRandom(db, 99, s.officerId, ForceRulerId(db, force), 0, 0) < GetAdjustParamValue(599))
        return kMentorEvent;
    std::vector<int32_t> list;
    for (int32_t n = 0; n < 50; ++n)
        if (n != kMentorEvent && IsExpeditionEventAvailable(db, n) && Event(db, n)->Get(BattekiExpeditionField::kind) == kind)
            list.push_back(n);
    // The rolled kind may have no event left, so the search widens to all kinds. The mentor event
    // stays excluded from both lists.
    if (list.empty())
        for (int32_t n = 0; n < 50; ++n)
            if (n != kMentorEvent && IsExpeditionEventAvailable(db, n)) list.push_back(n);
    if (list.empty()) return -1;
    const int32_t pick =
        list.size() == 1 ? 0 : SeededRandom(db, static_cast<int32_t>(list.size()) - 1, s.portrait, 0, 0, 0);
    return Event(db, list[static_cast<std::size_t>(pick)])->Get(BattekiExpeditionField::id);
}

// Returns 1 when this stage is the last, 0 when the expedition goes on and -1 when the event
// cannot be presented.
int32_t PresentExpeditionEvent(CGameData& db, int32_t eventId, int32_t force) {
    const Stage s = CurrentStage(db);
    const CBattekiExpedition* event = Event(db, eventId);
    if (!s.candidate || !s.officer || !event) return -1;
    const int32_t months = MonthsSinceStart(db, *s.candidate);
    const int32_t ruler = ForceRulerId(db, force);
    int32_t outcome = 0;
    // Month 4 may end the expedition early, when the draw reaches parameter 600; month 6 always
    // ends it, and month 2 leaves the outcome at 0.
    if (months == 4) outcome = SeededRandom(db, 99, s.portrait, ruler, 0, 0) >= GetAdjustParamValue(600) ? 1 : 0;
    if (months == 6) outcome = 1;

    const int32_t advisor = ForceAdvisor(db, force);
    const std::string region = RegionText(db, s.officer);
    RuleRequest report;
    BuildStageReportMessage(report, OfficerRecord(advisor), OfficerRecord(ruler), OfficerRecord(s.officerId),
                            outcome == 1 ? 2 : 1, region.c_str());
    Say(db, report, advisor);

    if (event->Get(BattekiExpeditionField::kind) == 2) {
        const int32_t number = ScriptedExpeditionEventNumber(eventId);
        if (number < 0) return -1;
        TriggerRecord trigger;
        InitTriggerRecordKind9(trigger, force, s.officerId, number);
        TriggerEvents(db, trigger);
    } else {
        RuleRequest r;
        BuildMessageWithFourRecordsAndText(r, ExpeditionEventMessage(eventId), OfficerRecord(s.officerId),
                                           OfficerRecord(ruler), OfficerRecord(FindMentor(db)),
                                           CityRecord(s.officer->GetCityId()), region.c_str());
        Say(db, r, s.officerId);
    }
    // The event is recorded before the results are computed, because FillStageResults counts it
    // and HasMetEvent uses it to prevent a repeat. Three slots match the stages at months 2, 4 and
    // 6.
    for (int i = 0; i < 3; ++i)
        if (s.candidate->Get(BattekiPersonField::expeditionSlots, i) == -1) {
            s.candidate->Set(BattekiPersonField::expeditionSlots, eventId, i);
            break;
        }
    return outcome;
}

// --- stage results ---------------------------------------------------------------------------------

int32_t RollAbilityGain(CGameData& db, int32_t base, int32_t ability, int32_t n) {
    // A base of -1 means the event does not train this ability; no draw is added either.
    if (base == -1) return 0;
    // Higher abilities use a different percentage: below 70 parameter 581, from 70 to 84 parameter
    // 582, from 85 parameter 583.
    const int32_t factor = GetAdjustParamValue(ability < 70 ? 581 : ability < 85 ? 582 : 583);
    // The percentage is worked out in 64 bits and rounded towards zero. A base of 7 at 50 percent
    // gives 3; with a draw of 2 the gain is 5, which the cap below cuts to 3 for an ability of 97.
    int32_t gain = SeededRandom(db, DrawRangeParam(603), n + 1, 0, 0, 0) +
                   static_cast<int32_t>(static_cast<int64_t>(base) * factor / 100);
    if (gain + ability > 100) gain = 100 - ability;
    return gain;
}

// Changes no records, so the result can be shown before ApplyStageResults writes it. The event
// must already be in the expedition slots.
StageResult ComputeStageResults(CGameData& db, int32_t eventId, int32_t outcome) {
    StageResult r;
    FillStageResults(db, r, eventId, outcome);
    return r;
}

// Ability gains and tactics go to the candidate record, skills and plans to the officer record.
// Calling it twice with one result would add the ability gains twice.
void ApplyStageResults(CGameData& db, const StageResult& r) {
    const Stage s = CurrentStage(db);
    if (!s.candidate || !s.officer) return;
    for (int32_t a = 0; a < 4; ++a)
        if (r.v[static_cast<std::size_t>(a)] != -1)
            s.candidate->SetBattekiAbility(a, r.v[static_cast<std::size_t>(a)] + s.candidate->GetBattekiAbility(a));
    for (std::size_t i = 4; i < 6; ++i) {
        const int32_t skill = r.v[i];
        if (skill == -1) continue;
        if ((skill >= 0 && skill < 20 && s.candidate->Get(BattekiPersonField::gainedSkills, skill) != 0) ||
            s.officer->HasSkill(skill))
            continue;
        s.officer->SetSkill(skill, 1);
    }
    // next skips places already looked at. With places 1 and 3 empty, the first plan goes to 1 and
    // the second to 3; a plan that finds no empty place is dropped.
    int32_t next = 0;
    for (std::size_t i = 12; i < 15; ++i) {
        const int32_t plan = r.v[i];
        if (plan < 0 || plan > 59) continue;
        for (int32_t k = next; k < 5; ++k)
            if (s.officer->Get(PersonField::hisaku, k) == -1) {
                s.officer->Set(PersonField::hisaku, plan, k);
                next = k + 1;
                break;
            }
    }
    // t is the first empty tactic place, or 5 when all are taken. New tactics are written from
    // there on without looking at the later places, which relies on the list having no gaps; those
    // beyond the fifth place are dropped.
    int32_t t = 5;
    for (int32_t k = 0; k < 5 && t == 5; ++k)
        if (s.candidate->Get(BattekiPersonField::learnedTactics, k) == -1) t = k;
    for (std::size_t i = 6; i < 12; ++i) {
        if (r.v[i] == -1) continue;
        if (t < 5) s.candidate->Set(BattekiPersonField::learnedTactics, r.v[i], t);
        ++t;
    }
}

void RunStageResults(CGameData& db, int32_t eventId, int32_t outcome) {
    const StageResult r = ComputeStageResults(db, eventId, outcome);
    const Stage s = CurrentStage(db);
    TalentResultView view;
    view.mode = 1;
    view.slot = s.slot;
    view.expeditionId = eventId;
    view.gains = ComputeStageGains(r);
    GetTalentUi().ShowResult(db, view);
    // Applied after the screen, so the records still hold the old values while the gains are
    // shown.
    ApplyStageResults(db, r);
}

// --- graduation ------------------------------------------------------------------------------------

bool WriteGraduateBiography(CGameData& db, int32_t force) {
    const Stage s = CurrentStage(db);
    const int32_t ruler = ForceRulerId(db, force);
    if (ruler < 0 || !s.candidate || !s.officer) return false;
    const CPerson& rulerRecord = *FindPerson(db, ruler);
    std::string text;
    RuleRequest r;
    BuildMessageWithRecordAndText(r, 11247, OfficerRecord(ruler), rulerRecord.GetFullName());
    text += RuleRequestText(db, r);

    int32_t sum = 0;
    const auto aptitudes = SortAptitudeValues(
        {s.candidate->Get(BattekiPersonField::aptitudeLeadership), s.candidate->Get(BattekiPersonField::aptitudeWar),
         s.candidate->Get(BattekiPersonField::aptitudeIntelligence),
         s.candidate->Get(BattekiPersonField::aptitudePolitics)},
        &sum);
    // The first matching test wins: total, best value, total against a lower bar, then the
    // second-best value. 4 remains when the second-best reaches parameter 577 but no earlier test
    // matched.
    int32_t r1 = 4;
    if (sum >= 215) r1 = 1;
    else if (aptitudes[0].value >= GetAdjustParamValue(576)) r1 = 2;
    else if (sum >= GetAdjustParamValue(578)) r1 = 3;
    else if (aptitudes[1].value < GetAdjustParamValue(577)) r1 = 5;
    BuildMessageWithTwoTexts(r, 11248, aptitudes[0].name, aptitudes[1].name).Number(0, aptitudes[0].number).Number(1, r1);
    text += RuleRequestText(db, r);

    const CHouseDesign* design =
        db.GetHouseDesignElement().GetByKindAndLevel(1, s.candidate->Get(BattekiPersonField::facilityKind));
    if (!design) return false;
    const std::string designName(design->GetText(HouseDesignField::name));
    BuildMessageWithTwoTexts(r, 11274, designName.c_str(), nullptr);
    text += RuleRequestText(db, r);

    const int32_t first = s.candidate->Get(BattekiPersonField::trainingSlots, 0);
    const int32_t third = s.candidate->Get(BattekiPersonField::trainingSlots, 2);
    // Just the first and third trainings are named, so the second slot is not checked.
    if (first < 0 || first > 49 || third < 0 || third > 49) return false;
    CBattekiTrainingElement& trainings = db.GetBattekiTrainingElement();
    const std::string firstName(trainings.GetBattekiTraining(static_cast<uint32_t>(first))->GetText(BattekiTrainingField::name));
    const std::string thirdName(trainings.GetBattekiTraining(static_cast<uint32_t>(third))->GetText(BattekiTrainingField::name));
    BuildMessageWithTwoTexts(r, 11275, firstName.c_str(), thirdName.c_str());
    text += RuleRequestText(db, r);

    if (!FindCity(db, s.officer->GetCityId())) return false;
    BuildMessageWithTwoTexts(r, 11276, RegionText(db, s.officer).c_str(), nullptr);
    text += RuleRequestText(db, r);

    int32_t sum2 = 0;
    std::array<int32_t, 4> stored{};
    for (int32_t a = 0; a < 4; ++a) stored[static_cast<std::size_t>(a)] = s.officer->Get(*kStoredAbility[a]);
    const auto abilities = SortAptitudeValues(stored, &sum2);
    const int32_t p615 = GetAdjustParamValue(615);
    // Again the first match wins. 5 remains when the best ability reaches parameter 615 while the
    // second-best does not; 6 means that not even the best one does.
    int32_t r2 = 5;
    if (sum2 >= GetAdjustParamValue(613)) r2 = 1;
    else if (abilities[0].value >= GetAdjustParamValue(614)) r2 = 2;
    else if (abilities[1].value >= p615) r2 = 3;
    else if (sum2 >= GetAdjustParamValue(578)) r2 = 4;
    else if (abilities[0].value < p615) r2 = 6;
    BuildMessageWithRecordTwoNumbersAndTwoTexts(r, OfficerRecord(ruler), abilities[0].number, r2, abilities[0].name,
                                                abilities[1].name);
    text += RuleRequestText(db, r);

    CPersonBiography* biography =
        s.officerId >= 600 ? db.GetPersonBiographyElement().GetPersonBiography(static_cast<uint32_t>(s.officerId - 600))
                           : nullptr;
    if (!biography) return false;
    // At most 1001 bytes, never half a double-byte character.
    text.resize(SjisCharBoundary(text.c_str(), std::min<std::size_t>(text.size(), 1001)));
    biography->SetText(PersonBiographyField::text, text);
    return true;
}

void GraduateCandidate(CGameData& db, int32_t force) {
    const Stage s = CurrentStage(db);
    const int32_t advisor = ForceAdvisor(db, force);
    const int32_t ruler = ForceRulerId(db, force);
    // Leaving here keeps the candidate active; RunExpeditionStage ends him once seven months have
    // passed.
    if (!s.candidate || !s.officer || advisor < 0 || ruler < 0 || !FindCity(db, s.officer->GetCityId())) return;
    ITalentUi& ui = GetTalentUi();
    RuleRequest intro(11243);
    intro.Tag(RecordKind::Person, s.officerId, 0);
    ShowRuleRequest(db, intro);
    TalentResultView view;
    view.mode = 3;
    view.slot = s.slot;
    ui.ShowResult(db, view);
    RuleRequest r;
    BuildMessageWithThreeRecordsAndText(r, 11245, OfficerRecord(advisor), OfficerRecord(ruler),
                                        OfficerRecord(s.officerId), RegionText(db, s.officer).c_str());
    Say(db, r, advisor);
    // Must come before the status change, because the text names the region where the officer is
    // now. Its result is ignored: graduation goes on without a biography.
    WriteGraduateBiography(db, force);

    // The graduate serves: the status change puts him on the roster of the
    // ruler's city; then his stipend and service start.
    CPerson& p = *s.officer;
    const int32_t rulerCity = FindPerson(db, ruler)->GetCityId();
    SetOfficerStatus(db, s.officerId, static_cast<int32_t>(PersonStatus::Serving), rulerCity, 1);
    int32_t stipend = 0;
    ComputeDeservedStipend(db, p, &stipend, -1, 0);
    p.Set(PersonField::stipend, stipend);
    p.Set(PersonField::serviceStartYear, db.GetCurrentYear());
    p.Set(PersonField::house, -1);
    p.Set(PersonField::hasActed, 0);
    for (const FieldSpec* g : {&PersonField::growthLeadership, &PersonField::growthWar,
                               &PersonField::growthIntelligence, &PersonField::growthPolitics})
        p.Set(*g, 0);

    view.mode = 4;
    // The growth shown is taken from the candidate record, so it has to be computed before
    // EndCandidate below.
    view.gains = ComputeGrowthGains(*s.candidate);
    ui.ShowResult(db, view);
    PlayOfficerVoice(db, s.officer, 11);
    RuleRequest last(11246);
    last.Tag(RecordKind::Person, s.officerId, 0).Tag(RecordKind::Person, ruler, 1);
    Say(db, last, s.officerId);
    EndCandidate(db, *s.candidate);
}

// Ends a stale expedition or plays the stage that is due this month. With a start at 100, stages
// fall on 102, 104 and 106.
void RunExpeditionStage(CGameData& db, int32_t force) {
    Stage s = CurrentStage(db);
    if (s.candidate && s.officer) {
        const int32_t start = s.candidate->Get(BattekiPersonField::startMonth);
        // Checked before everything else, so a candidate whose officer has left the player's force
        // is ended even before his start month is set. Seven months is one past the last stage and
        // catches an expedition that did not graduate.
        if (!s.officer->IsInPlayerForce() || (start != -1 && MonthCounter(db) - start >= 7)) {
            EndCandidate(db, *s.candidate);
            return;
        }
    }
    if (!ForceIsPlayer(db, force) || !s.candidate || s.candidate->IsNone(BattekiPersonField::startMonth)) return;
    const int32_t months = MonthsSinceStart(db, *s.candidate);
    // The months are compared for equality, so a stage that is not played in its month is not made
    // up later.
    if (months != 2 && months != 4 && months != 6) return;
    const int32_t eventId = ChooseExpeditionEvent(db, force);
    if (eventId < 0) return;
    const int32_t outcome = PresentExpeditionEvent(db, eventId, force);
    if (outcome < 0) return;
    RunStageResults(db, eventId, outcome);
    // Graduation follows RunStageResults, so the biography and the growth screen include the gains
    // of this last stage.
    if (outcome == 1) {
        GraduateCandidate(db, force);
    } else if (months > 3) {
        const int32_t advisor = ForceAdvisor(db, force);
        RuleRequest r;
        BuildMessageWithThreeRecordsAndText(r, 11242, OfficerRecord(advisor), OfficerRecord(ForceRulerId(db, force)),
                                            OfficerRecord(s.officerId), RegionText(db, s.officer).c_str());
        Say(db, r, advisor);
    }
}
