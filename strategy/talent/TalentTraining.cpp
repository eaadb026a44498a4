/*
 * Runs the candidate's training in two steps that share the candidate record. OfferBattekiTraining
 * filters the fifty trainings, draws cards, lets the player choose through the talent UI and
 * stores the choice in the next training slot. RunChosenBattekiTraining takes the last filled
 * slot, picks an instructor, draws the lesson successes, shows the result and then writes the
 * gains and counts the training as done. A stored choice has to be run before the next one is
 * stored, because only the last filled slot is read. Draws go through SeededRandom with keys such
 * as the slot, the group or the training id.
 */
#include "strategy/talent/TalentTraining.h"

#include <algorithm>
#include <string>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "rules/core/MessageBuilders.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerVoice.h"
#include "rules/sorting/OfficerOrder.h"
#include "strategy/talent/TalentCommon.h"
#include "strategy/talent/TalentResults.h"

namespace {

// Instructor abilities of trainings 0-14 and 25-39 (L, W, I, P = 0-3).
constexpr int8_t kInstructorLow[15] = {3, 1, 1, 2, 0, 0, 1, 1, 0, 2, 0, 1, 3, 0, 2};
// Indexed by id - 25: training 30 reads entry 5, which is 3, politics.
constexpr int8_t kInstructorHigh[15] = {3, 2, 2, 2, 0, 3, 2, 3, 3, 2, 3, 2, 3, 1, 2};
// Sort keys of the officer lists by ability.
constexpr int32_t kAbilitySortKey[4] = {12, 14, 13, 15};

// Course x choice: 0 categories 0-2, 1 categories 3-5, other: nothing.
constexpr int32_t kCourseTable[3][3] = {{0, 1, 0}, {1, 0, 1}, {0, 0, 0}};

// Null for a slot outside 0-9, so callers test the pointer and not the slot.
CBattekiPerson* Candidate(CGameData& db, int32_t slot) {
    return slot >= 0 && slot < 10 ? db.GetBattekiPersonElement().GetBattekiPerson(static_cast<uint32_t>(slot)) : nullptr;
}

// Gives null for an id out of range, a missing record and an invalid one alike. Callers rely on
// this to pass -1 straight in.
CBattekiTraining* Training(CGameData& db, int32_t id) {
    if (id < 0 || id > 49) return nullptr;
    CBattekiTraining* t = db.GetBattekiTrainingElement().GetBattekiTraining(static_cast<uint32_t>(id));
    return t && t->IsValid() ? t : nullptr;
}

// What the offer filter reads of the candidate, read once for all fifty
// trainings: the chosen trainings, the categories its course allows at this
// choice, its intelligence and the intelligence skills 18 and 19 need.
struct OfferFilter {
    std::array<int32_t, 3> chosen{};
    int32_t allowed = -1;  // 0 categories 0-2, 1 categories 3-5, -1 none
    int32_t intelligence = 0;
    int32_t skillIntelligence = 0;

    // CBattekiTraining::IsLessonBlocked over values read once: the stored
    // abilities and, as lessons ask for them, the skills 0-19.
    const CBattekiPerson& candidate;
    std::array<int32_t, 4> abilities{};
    // Mutable because the const IsLessonBlocked fills it. Each skill 0-19 is looked up at most
    // once per filter, however many trainings teach it.
    mutable std::array<int8_t, 20> skills{};  // 0 not asked yet, 1 has it, 2 has not

    // Takes a snapshot, so a filter has to be built anew once the candidate's slots, abilities or
    // skills change. It also keeps a reference to the candidate, who must outlive it.
    explicit OfferFilter(const CBattekiPerson& c) : candidate(c) {
        for (int i = 0; i < 3; ++i) chosen[static_cast<std::size_t>(i)] = c.Get(BattekiPersonField::trainingSlots, i);
        const int32_t course = c.Get(BattekiPersonField::course);
        const int32_t choice = c.CountTrainings();
        // The column is the number of trainings already chosen: course 1 with none chosen reads 1
        // and allows categories 3-5, with one chosen it reads 0 and allows 0-2. With three chosen,
        // allowed stays -1 and nothing can be offered.
        if (course <= 2 && choice <= 2) allowed = kCourseTable[course][choice];
        // The threshold lies 10 below parameter 611: a parameter of 80 would ask for an
        // intelligence of 70.
        skillIntelligence = GetAdjustParamValue(611) - 10;
        for (int32_t a = 0; a < 4; ++a) abilities[static_cast<std::size_t>(a)] = c.GetBattekiAbility(a);
        intelligence = abilities[2];
    }
    bool CategoryAllowed(int32_t category) const {
        if (allowed == 0) return category >= 0 && category <= 2;
        if (allowed == 1) return category >= 3 && category <= 5;
        return false;
    }
    // The success draw uses CBattekiTraining::IsLessonBlocked instead, so a change to the rule has
    // to be made in both places. Otherwise a training could be offered for a lesson that the draw
    // then refuses.
    bool IsLessonBlocked(const TrainingLesson& lesson) const {
        if (lesson.kind == 4) {
            // Skill numbers outside 0-19 have no cache entry and go straight to the candidate.
            if (lesson.a < 0 || lesson.a >= 20) return candidate.HasSkill(lesson.a);
            int8_t& known = skills[static_cast<std::size_t>(lesson.a)];
            if (known == 0) known = candidate.HasSkill(lesson.a) ? 1 : 2;
            return known == 1;
        }
        // Kinds 0-3 are leadership, war, politics, intelligence.
        static constexpr int32_t kAbilityOfKind[4] = {0, 1, 3, 2};
        // An empty lesson (kind -1) counts as not blocked, which is why IsOfferable tests the kind
        // as well.
        if (lesson.kind < 0 || lesson.kind > 3) return false;
        const int32_t ability = abilities[static_cast<std::size_t>(kAbilityOfKind[lesson.kind])];
        // The sum may reach 90 but not pass it: 85 + 5 is open, 86 + 5 is blocked. A stored
        // ability of 0 does not block.
        return ability > 0 && ability + lesson.value > 90;
    }
};

// Cheap tests first: the instructor type, the chosen slots and the category;
// the lessons last.
bool IsOfferable(CGameData& db, const OfferFilter& filter, int32_t id) {
    // Drops trainings 15-24 and 40-49, which have no instructor ability.
    if (TrainingInstructorAbility(id) < 0) return false;
    for (int32_t chosen : filter.chosen)
        if (chosen == id) return false;
    const CBattekiTraining* t = Training(db, id);
    if (!t || !filter.CategoryAllowed(t->Get(BattekiTrainingField::category))) return false;
    // Becomes true with one filled lesson that is not blocked; a training whose filled lessons are
    // all blocked is not offered.
    bool helps = false;
    for (const TrainingLesson& l : t->GetLessons(false)) {
        const bool blocked = filter.IsLessonBlocked(l);
        if (l.kind != -1 && !blocked) helps = true;
        // Applies even when the candidate already has the skill, and rejects the whole training,
        // not just this lesson.
        if (l.kind == 4 && (l.a == 18 || l.a == 19) && filter.intelligence < filter.skillIntelligence) return false;
        // A lesson with rate 100 must be of use: if it is blocked, the training is dropped even
        // when its other lessons would help.
        if (l.b == 100 && blocked) return false;
    }
    return helps;
}

// The training to carry out: the one of the last filled slot, while fewer
// trainings were carried out than chosen.
int32_t TrainingToCarryOut(const CBattekiPerson& c) {
    const int32_t chosen = c.CountTrainings();
    // With two chosen and one done, the training in slot 1 is due; with two chosen and two done,
    // nothing is until the next choice.
    if (chosen == 0 || c.Get(BattekiPersonField::trainingsDone) >= chosen) return -1;
    return c.Get(BattekiPersonField::trainingSlots, chosen - 1);
}

}  // namespace

int32_t TrainingInstructorAbility(int32_t trainingId) {
    if (trainingId >= 0 && trainingId <= 14) return kInstructorLow[trainingId];
    if (trainingId >= 25 && trainingId <= 39) return kInstructorHigh[trainingId - 25];
    return -1;
}

bool CanOfferBattekiTraining(CGameData& db, int32_t force) {
    if (!ForceIsPlayer(db, force)) return false;
    // The start month must still be empty, so offers end once the expedition has begun, even with
    // a slot free.
    const CBattekiPerson* c = FindActiveCandidate(db);
    return c && c->IsNone(BattekiPersonField::startMonth) && c->CountTrainings() < 3;
}

// Tells whether anything was chosen, not whether it is still to be done; TrainingToCarryOut
// compares the two counts.
bool HasChosenBattekiTraining(CGameData& db, int32_t force) {
    if (!ForceIsPlayer(db, force)) return false;
    const CBattekiPerson* c = FindActiveCandidate(db);
    return c && c->IsNone(BattekiPersonField::startMonth) && c->CountTrainings() > 0;
}

std::vector<int32_t> CollectOfferableTrainings(CGameData& db, int32_t slot) {
    std::vector<int32_t> out;
    const CBattekiPerson* c = Candidate(db, slot);
    if (!c) return out;
    const OfferFilter filter(*c);
    for (int32_t id = 0; id < 50; ++id)
        if (IsOfferable(db, filter, id)) out.push_back(id);
    return out;
}

std::vector<int32_t> PickOfferedTrainings(CGameData& db, std::span<const int32_t> offerable, int32_t slot) {
    std::array<std::vector<int32_t>, 3> groups;  // A (categories 0, 3), B (1, 4), C (2, 5)
    for (int32_t id : offerable)
        if (const CBattekiTraining* t = Training(db, id)) {
            const int32_t category = t->Get(BattekiTrainingField::category);
            // Categories 2 and 5 both land in group C. Ids with a category outside 0-5 are
            // dropped.
            if (category >= 0 && category <= 5) groups[static_cast<std::size_t>(category % 3)].push_back(id);
        }
    // Needs a group that is not empty. The last id fills the gap, so no card is drawn twice:
    // taking index 0 of 5, 8, 11 returns 5 and leaves 11, 8.
    auto take = [&](int32_t group) {
        std::vector<int32_t>& g = groups[static_cast<std::size_t>(group)];
        const int32_t i = SeededRandom(db, static_cast<int32_t>(g.size()) - 1, group, 0, 0, 0);
        const int32_t id = g[static_cast<std::size_t>(i)];
        g[static_cast<std::size_t>(i)] = g.back();
        g.pop_back();
        return id;
    };
    std::vector<int32_t> cards;
    for (int32_t position = 0; position < 6; ++position) {
        // Positions 0-1 draw from C, 2-3 from B and 4-5 from A. An empty group falls back to the
        // next lower one, not to a higher one.
        int32_t group = position < 2 ? 2 : position < 4 ? 1 : 0;
        while (group > 0 && groups[static_cast<std::size_t>(group)].empty()) --group;
        // Ends the deal early: with three trainings in C, two in B and none in A, position 4 finds
        // A empty and four cards result.
        if (groups[static_cast<std::size_t>(group)].empty()) break;
        cards.push_back(take(group));
    }
    // Until here the cards stand in group order C, B, A; the shuffles break up that order.
    ShuffleIds(db, cards, slot);
    ShuffleIds(db, cards, slot);
    return cards;
}

void StoreChosenBattekiTraining(CGameData& db, int32_t slot, int32_t trainingId) {
    CBattekiPerson* c = Candidate(db, slot);
    if (!c) return;
    // The count doubles as the index of the first empty slot, which holds as long as the slots are
    // filled from the front without gaps.
    const int32_t free = c->CountTrainings();
    // With three trainings stored the choice is ignored.
    if (free < 3) c->Set(BattekiPersonField::trainingSlots, trainingId, free);
}

std::array<int32_t, 4> DrawBattekiTrainingSuccess(CGameData& db, const CBattekiPerson& candidate,
                                                   const std::array<TrainingLesson, 4>& lessons) {
    std::array<int32_t, 4> flags{};
    std::array<bool, 4> eligible{};
    // Slot, portrait and lesson index are the keys of the draw, so each lesson has a draw of its
    // own. A candidate without an officer uses portrait 0.
    const int32_t slot = candidate.Get(BattekiPersonField::slotIndex);
    const CPerson* officer = candidate.GetPerson();
    const int32_t portrait = officer ? officer->Get(PersonField::face) : 0;
    int32_t successes = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // Empty and blocked lessons can neither succeed by the draw nor be raised to a success
        // below.
        eligible[i] = lessons[i].kind != -1 && !CBattekiTraining::IsLessonBlocked(&candidate, lessons[i]);
        if (eligible[i] && SeededRandom(db, 99, slot, portrait, static_cast<int32_t>(i), 0) < lessons[i].b) {
            flags[i] = 1;
            ++successes;
        }
    }
    // At least two successes among the eligible lessons, the failed ones of
    // the highest rates first.
    for (std::size_t i = 0; i < 4 && successes < 2; ++i)
        if (eligible[i] && flags[i] == 0) {
            flags[i] = 1;
            ++successes;
        }
    return flags;
}

namespace {

// `knownAdvisor`: the advisor of the ruler's force when the caller has it
// already, else null.
int32_t ChooseInstructor(CGameData& db, int32_t trainingId, int32_t ruler, const int32_t* knownAdvisor) {
    const int32_t ability = TrainingInstructorAbility(trainingId);
    const CPerson* r = FindPerson(db, ruler);
    if (!Training(db, trainingId) || !r) return -1;
    const int32_t district = r->Get(PersonField::district);
    if (IsFieldNone(PersonField::district, district)) return -1;
    std::array<int32_t, CPersonElement::kCapacity> officers;  // filled up to count
    // A training without an instructor ability skips the listing and gets a count of 0. The
    // returned count is capped at the buffer size before it is used to read the list.
    const int32_t count = ability >= 0 ? std::min<int32_t>(ListDistrictOfficers(db, district, 0, officers),
                                                           static_cast<int32_t>(officers.size()))
                                       : 0;
    // The advisor is looked up only when there are officers to compare him with.
    const int32_t advisor =
        count == 0 ? -1 : knownAdvisor ? *knownAdvisor : GetForceAdvisorId(db, r->GetForceId());
    const int32_t minService = GetAdjustParamValue(632);
    const int32_t minAbility = GetAdjustParamValue(580);
    std::vector<int32_t> kept;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t id = officers[static_cast<std::size_t>(i)];
        const CPerson* p = FindPerson(db, id);
        // Neither the ruler nor the advisor of his force can teach.
        if (!p || id == ruler || id == advisor) continue;
        // Parameter 580 is the least ability and parameter 632 the least years of service; a value
        // equal to the limit passes.
        if (p->GetAbility(ability) < minAbility || p->GetYearsOfService() < minService) continue;
        kept.push_back(id);
    }
    if (!kept.empty()) {
        // The draw below picks by index, so the order of the list decides whom it names. Sorting
        // first keeps that order independent of how the district lists its officers.
        SortOfficerIds(db, kept, {{kAbilitySortKey[ability], false}, {50, true}, {33, true}});
        return kept[static_cast<std::size_t>(
            SeededRandom(db, static_cast<int32_t>(kept.size()) - 1, trainingId, 0, 0, 0))];
    }
    // Fixed officer ids stand in when nobody in the district qualifies, one for leadership and
    // war, the other for intelligence and politics. So -1 is left for trainings without an
    // instructor ability.
    if (ability == 0 || ability == 1) return 1353;
    if (ability == 2 || ability == 3) return 1350;
    return -1;
}

}  // namespace

int32_t ChooseBattekiInstructor(CGameData& db, int32_t trainingId, int32_t ruler) {
    // With null the advisor is taken from the ruler's own force.
    return ChooseInstructor(db, trainingId, ruler, nullptr);
}

void ApplyBattekiTrainingGains(CGameData& db, int32_t slot, const TalentGainRecord& gains) {
    CBattekiPerson* c = Candidate(db, slot);
    CPerson* officer = c ? c->GetPerson() : nullptr;
    // Without an officer the abilities stay unchanged too, though they are kept in the candidate
    // record.
    if (!officer) return;
    for (int32_t a = 0; a < 4; ++a)
        c->SetBattekiAbility(a, c->GetBattekiAbility(a) + gains.abilities[static_cast<std::size_t>(a)]);
    // Skills go to the officer while abilities go to the candidate.
    for (int32_t k = 0; k < 20; ++k)
        if (gains.skills[static_cast<std::size_t>(k)] != 0 && !officer->HasSkill(k)) officer->SetSkill(k, 1);
}

void OfferBattekiTraining(CGameData& db, int32_t force) {
    // This check also makes the dereference below valid, since it fails when there is no active
    // candidate.
    if (!CanOfferBattekiTraining(db, force)) return;
    CBattekiPerson& c = *FindActiveCandidate(db);
    const int32_t officer = CandidateOfficerId(c);
    if (officer < 0) return;
    const int32_t advisor = GetForceAdvisorId(db, force);
    const int32_t ruler = ForceRulerId(db, force);
    RuleRequest r;
    // The number is the count before this choice, so the first offer passes 0.
    BuildMessageWithThreeRecordsAndNumber(r, 11128, OfficerRecord(advisor), OfficerRecord(ruler),
                                          OfficerRecord(officer), c.CountTrainings());
    Say(db, r, advisor);

    const int32_t slot = c.Get(BattekiPersonField::slotIndex);
    const std::vector<int32_t> offerable = CollectOfferableTrainings(db, slot);
    const std::vector<int32_t> cards = PickOfferedTrainings(db, offerable, slot);
    const int32_t chosen = GetTalentUi().ChooseTraining(db, slot, cards);
    // An answer that is not among the cards, or an empty card list, ends the step with no slot
    // filled, so the training can be offered again.
    if (std::find(cards.begin(), cards.end(), chosen) == cards.end()) return;
    PlayOfficerVoice(db, c.GetPerson(), 0);
    RuleRequest decided(11134);
    decided.Tag(RecordKind::Person, officer, 0).Tag(RecordKind::Person, c.GetPerson()->GetRulerId(), 1);
    Say(db, decided, officer);
    StoreChosenBattekiTraining(db, slot, chosen);
}

void RunChosenBattekiTraining(CGameData& db, int32_t force) {
    if (!HasChosenBattekiTraining(db, force)) return;
    CBattekiPerson& c = *FindActiveCandidate(db);
    const int32_t trainingId = TrainingToCarryOut(c);
    const CBattekiTraining* training = Training(db, trainingId);
    const int32_t officer = CandidateOfficerId(c);
    const int32_t ruler = ForceRulerId(db, force);
    const int32_t advisor = ForceAdvisor(db, force);
    // Also ends the step when every chosen training is done, since the id is then -1 and the
    // training null. No message has been shown yet.
    if (!training || officer < 0 || ruler < 0 || advisor < 0) return;
    // The instructor is never the advisor of the ruler's force: that is the
    // force's advisor found above when the ruler belongs to the force.
    const bool rulerInForce = db.GetPersonElement().GetPerson(static_cast<uint32_t>(ruler))->GetForceId() == force;
    // The known advisor is passed on only when the ruler belongs to this force; otherwise
    // ChooseInstructor looks up the one of his own force.
    const int32_t instructor = ChooseInstructor(db, trainingId, ruler, rulerInForce ? &advisor : nullptr);
    // The done count is still unchanged here, so the training stays due for a later call.
    if (instructor < 0) return;

    // ComputeTrainingGains reads the lessons in this same order, so flags[i] means the same lesson
    // there.
    const auto lessons = training->GetLessons(true);
    const std::array<int32_t, 4> flags = DrawBattekiTrainingSuccess(db, c, lessons);
    const std::string name(training->GetText(BattekiTrainingField::name));
    RuleRequest r(11135);
    r.Tag(RecordKind::Person, advisor, 0).Tag(RecordKind::Person, ruler, 1).Tag(RecordKind::Person, officer, 2);
    r.Tag(RecordKind::Person, instructor, 3).Text(0, name.c_str());
    Say(db, r, advisor);
    // Numbers 0-3: the success flags of the lessons in record order; number 4 the training's id.
    auto numbered = [&](RuleRequest& q) {
        // Turns rate order back into record order: if the lesson of the highest rate has position
        // 2, flags[0] goes to number 2.
        for (std::size_t i = 0; i < 4; ++i) q.Number(lessons[i].position, flags[i]);
        q.Number(4, training->Get(BattekiTrainingField::id)).Text(0, name.c_str());
    };
    RuleRequest taught(11168);
    taught.Tag(RecordKind::Person, instructor, 0).Tag(RecordKind::Person, ruler, 1).Tag(RecordKind::Person, officer, 2);
    numbered(taught);
    Say(db, taught, instructor);
    RuleRequest learned(11136);
    learned.Tag(RecordKind::Person, officer, 0).Tag(RecordKind::Person, ruler, 1);
    numbered(learned);
    Say(db, learned, officer);

    TalentResultView view;
    view.mode = 0;
    view.slot = c.Get(BattekiPersonField::slotIndex);
    view.trainingId = trainingId;
    view.flags = flags;
    // Has to be computed before the gains are applied, because the cap uses the abilities stored
    // before the training.
    view.gains = ComputeTrainingGains(c, *training, flags);
    PlayOfficerVoice(db, c.GetPerson(), 0);
    GetTalentUi().ShowResult(db, view);
    // Applies the same record that the screen has shown, and does so afterwards, so during
    // ShowResult the candidate still holds his old values.
    ApplyBattekiTrainingGains(db, view.slot, view.gains);
    // Counting comes last and closes this training: TrainingToCarryOut gives -1 once the done
    // count reaches the number chosen.
    c.Set(BattekiPersonField::trainingsDone, c.Get(BattekiPersonField::trainingsDone) + 1);
}
