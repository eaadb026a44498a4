/*
 * Computes and updates the rule tables whose records need more than plain field access: secret
 * plans, single-combat cards, trainings and promotion candidates. The plan walk reads forces,
 * persons and plans through the database link, cancels plans that lost their target, announces
 * this through the record hooks and, if any was cancelled, rebuilds the effect links last. The
 * import functions check the whole buffer before they touch a record, so a refusal leaves the
 * table as it was. A training asks a candidate for abilities and skills, and the candidate turns
 * to the officer's own record.
 */
#include "data/RuleTables.h"

#include <algorithm>
#include <cstring>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RecordHooks.h"

// --- secret plans ----------------------------------------------------------------------

int32_t CHisaku::GetCost() const {
    const int32_t counter = Get(HisakuField::counterPlanId);
    if (counter < 0 || counter > 59) return 0;
    // The product is formed in 64 bits; a negative product (a negative base
    // cost or parameter) costs nothing instead of wrapping to a huge value.
    const int64_t product = static_cast<int64_t>(Get(HisakuField::baseCost)) * GetAdjustParamValue(727);
    if (product <= 0) return 0;
    // Base cost 250 with parameter 150 gives 37,500 / 100 = 375; the division drops any remainder.
    return static_cast<int32_t>(std::min<int64_t>(product / 100, INT32_MAX));
}

namespace {

// Cancels the plan a force executes: no target, no plan, not proposed, not
// boosted, no turns left.
void CancelPlan(CForce& force) {
    force.SetState(ForceStateField::hisakuTargetForce, -1);
    force.Set(ForceField::hisakuBoosted, 0);
    force.Set(ForceField::activeHisaku, -1);
    force.Set(ForceField::hisakuProposed, 0);
    force.Set(ForceField::hisakuTurns, 0);
}

int32_t RulerTagId(const CForce* force) {
    if (!force) return -1;
    const int32_t r = force->Get(ForceField::ruler);
    return r >= 0 && r < 1500 ? r : -1;
}

}  // namespace

void CHisakuElement::UpdateForForces() {
    CGameData& db = Db();
    CForceElement& forces = db.GetForceElement();
    bool cancelled = false;
    for (uint32_t f = 0; f < CForceElement::kCapacity; ++f) {
        CForce* force = forces.GetForce(f);
        if (!force || !force->IsValid()) continue;
        const int32_t ruler = force->Get(ForceField::ruler);
        if (!db.GetPersonElement().GetPerson(static_cast<uint32_t>(ruler))) continue;
        const int32_t plan = force->GetActiveHisaku();
        if (plan < 0) continue;
        const CHisaku* h = GetHisaku(static_cast<uint32_t>(plan));
        if (!h || h->Get(HisakuField::hisakuCategory) != 1) continue;
        CForce* target = forces.GetForce(static_cast<uint32_t>(force->GetState(ForceStateField::hisakuTargetForce)));
        // A target id without an object leaves the plan running; an object that exists but is no
        // longer valid cancels it below.
        if (!target) continue;
        const bool playerConcerned = force->Get(ForceField::isPlayer) != 0 || target->Get(ForceField::isPlayer) != 0;

        if (!target->IsValid()) {
            CancelPlan(*force);
            cancelled = true;
            // Leaving play silences this message but does not stop the cancellation.
            if (!RecordIsLeavingPlay() && playerConcerned) {
                RecordAnnouncement m;
                m.messageId = 5171;
                m.tagCount = 2;
                m.tags[0] = {RecordKind::Person, ruler, 0};
                m.tags[1] = {RecordKind::Hisaku, plan, 0};
                RecordAnnounce(m);
            }
            // Later forces wait for another call, while the effect links are still rebuilt below.
            break;  // the walk ends with the first vanished target
        }
        // The plan survives only if the target is both allowed and a neighbour; losing either
        // cancels it.
        if (force->CanTargetForce(target->GetId()) && force->BordersForce(target->GetId())) continue;
        CancelPlan(*force);
        cancelled = true;
        if (playerConcerned) {
            RecordAnnouncement m;
            m.messageId = 5172;
            m.tagCount = 3;
            m.tags[0] = {RecordKind::Person, ruler, 0};
            m.tags[1] = {RecordKind::Person, RulerTagId(target), 1};
            // Slots are counted per record kind, so the plan can use slot 0 beside the ruler,
            // while the second person needs slot 1.
            m.tags[2] = {RecordKind::Hisaku, plan, 0};
            RecordAnnounce(m);
        }
    }
    // The effect links follow the plans the forces still execute.
    if (cancelled) forces.RebuildHisakuEffects();
}

bool CHisakuElement::FillFromOnline(std::span<const uint8_t> entries, uint32_t count) {
    constexpr uint32_t kEntry = 16;
    if (count > kCapacity || entries.size() < static_cast<std::size_t>(count) * kEntry) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = entries.data() + static_cast<std::size_t>(i) * kEntry;
        uint8_t* r = RecordBytes(i);
        // Only these three fields change; the rest of the record keeps its contents. Any non-zero
        // byte 8 is stored as 1.
        WriteFieldRaw(r, HisakuField::id, e[0]);
        WriteFieldRaw(r, HisakuField::duration, LoadWordLE(e + 4));
        WriteFieldRaw(r, HisakuField::hisakuFlag, e[8] != 0 ? 1u : 0u);
    }
    SetCount(count);
    return true;
}

bool CHisakuElement::ConvertOldFormat(std::span<const uint8_t> block, uint32_t count) {
    if (count > kCapacity || block.size() < static_cast<std::size_t>(count) * kOldHisakuRecordBytes) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* r = RecordBytes(i);
        std::memset(r, 0, kRecordBytes);
        // Record 2 has its duration at byte 2 x 124 + 88 = 336 of the block. The loaded count is
        // not changed here.
        WriteFieldRaw(r, HisakuField::duration,
                      LoadWordLE(block.data() + static_cast<std::size_t>(i) * kOldHisakuRecordBytes + 88));
    }
    return true;
}

// --- single-combat cards ---------------------------------------------------------------------

bool CSingleCombatCardElement::FillFromOnline(std::span<const uint8_t> entries, uint32_t count) {
    constexpr uint32_t kEntry = 12;
    // The count must match exactly, so a partial set of cards is refused.
    if (count != kCapacity || entries.size() < static_cast<std::size_t>(count) * kEntry) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = entries.data() + static_cast<std::size_t>(i) * kEntry;
        uint8_t* r = RecordBytes(i);
        WriteFieldRaw(r, SingleCombatCardField::cardKind, LoadWordLE(e));
        // Each value comes from one unsigned byte, so the stored words lie in 0-255.
        for (int v = 0; v < 8; ++v) WriteFieldRaw(r, SingleCombatCardField::cardValues, e[4 + v], v);
    }
    return true;
}

// --- trainings --------------------------------------------------------------------------------

int32_t CBattekiTraining::GetLessonKind(int32_t i) const {
    // The kind field itself can hold -1, so this result does not prove that the index was out of
    // range.
    return i >= 0 && i < 4 ? Get(BattekiTrainingField::kLessons[i].kind) : -1;
}

int32_t CBattekiTraining::GetLessonValue(int32_t i) const {
    return i >= 0 && i < 4 ? Get(BattekiTrainingField::kLessons[i].value) : -1;
}

std::array<TrainingLesson, 4> CBattekiTraining::GetLessons(bool sorted) const {
    std::array<TrainingLesson, 4> out{};
    for (int i = 0; i < 4; ++i) {
        const auto& l = BattekiTrainingField::kLessons[i];
        // The last member keeps the lesson's place in the record, which sorting would otherwise
        // lose.
        out[static_cast<std::size_t>(i)] = {Get(l.kind), Get(l.value), Get(l.a), Get(l.b), i};
    }
    // A stable sort: lessons with equal B keep their record order.
    if (sorted)
        std::stable_sort(out.begin(), out.end(), [](const TrainingLesson& x, const TrainingLesson& y) { return x.b > y.b; });
    return out;
}

bool CBattekiTraining::IsLessonBlocked(const CBattekiPerson* candidate, const TrainingLesson& lesson) {
    if (!candidate) return true;
    if (lesson.kind == 4) return candidate->HasSkill(lesson.a);
    // Kinds 0-3 are leadership, war, politics, intelligence.
    static constexpr int32_t kAbilityOfKind[4] = {0, 1, 3, 2};
    if (lesson.kind < 0 || lesson.kind > 3) return false;
    const int32_t ability = candidate->GetBattekiAbility(kAbilityOfKind[lesson.kind]);
    // With a lesson value of 5, a stored 85 reaches 90 and passes, while 86 reaches 91 and is
    // blocked. A missing officer reads -1 and so never blocks an ability lesson.
    return ability > 0 && ability + lesson.value > 90;
}

bool CBattekiTraining::IsLessonBlocked(const CBattekiPerson* candidate, int32_t i) const {
    if (!candidate) return true;
    if (i < 0 || i >= 4) return false;
    // The index counts in sorted order: with B values 10, 30, 20, 30 the order is record lessons
    // 1, 3, 2, 0, so i = 0 tests lesson 1.
    return IsLessonBlocked(candidate, GetLessons(true)[static_cast<std::size_t>(i)]);
}

// --- candidates -------------------------------------------------------------------------------

CPerson* CBattekiPerson::GetPerson() const {
    return Db().GetPersonElement().GetPerson(static_cast<uint32_t>(Get(BattekiPersonField::personId)));
}

namespace {
// Indexed by ability type and shared by reader and writer, so a new order here must match
// kAbilityOfKind and the four named getters.
constexpr const FieldSpec* kStoredAbility[4] = {&PersonField::leadership, &PersonField::war,
                                                &PersonField::intelligence, &PersonField::politics};
}  // namespace

int32_t CBattekiPerson::GetBattekiAbility(int32_t type) const {
    const CPerson* p = GetPerson();
    if (!p || type < 0 || type > 3) return -1;
    return p->Get(*kStoredAbility[type]);
}
int32_t CBattekiPerson::GetBattekiLeadership() const { return GetBattekiAbility(0); }
int32_t CBattekiPerson::GetBattekiWar() const { return GetBattekiAbility(1); }
int32_t CBattekiPerson::GetBattekiIntelligence() const { return GetBattekiAbility(2); }
int32_t CBattekiPerson::GetBattekiPolitics() const { return GetBattekiAbility(3); }

CPerson* CBattekiPerson::SetBattekiAbility(int32_t type, int32_t value) {
    CPerson* p = GetPerson();
    if (!p || type < 0 || type > 3) return nullptr;
    p->Set(*kStoredAbility[type], value);
    return p;
}

bool CBattekiPerson::HasSkill(int32_t skill) const {
    // The bound matches the 20 gained flags. A set flag counts even when the officer is missing.
    if (skill >= 0 && skill < 20 && Get(BattekiPersonField::gainedSkills, skill) != 0) return true;
    const CPerson* p = GetPerson();
    return p && p->HasSkill(skill);
}

int32_t CBattekiPerson::CountTrainings() const {
    // A gap ends the count: slots 0 and 2 filled with 1 empty give 1.
    for (int i = 0; i < 3; ++i)
        if (IsFieldNone(BattekiPersonField::trainingSlots, Get(BattekiPersonField::trainingSlots, i))) return i;
    return 3;
}

void CBattekiPerson::SetOfficerId(int32_t id) {
    if (id > 0) Set(BattekiPersonField::personId, std::min(id, 1499));
    else SetRaw(BattekiPersonField::personId, 0);
}

void CBattekiPerson::ResetSelection() {
    Set(BattekiPersonField::selected, 0);
    // Writing -1 stores the none value CountTrainings looks for, so it returns 0 afterwards.
    // Gained skills and trainingsDone are kept.
    for (int i = 0; i < BattekiPersonField::trainingSlots.count; ++i) Set(BattekiPersonField::trainingSlots, -1, i);
}

int32_t CBattekiPersonElement::FindSelected() const {
    // The lowest index wins if several candidates are marked.
    for (uint32_t i = 0; i < kCapacity; ++i)
        if (objects_[i].Get(BattekiPersonField::selected) != 0) return static_cast<int32_t>(i);
    return -1;
}
