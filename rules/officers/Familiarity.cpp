/*
 * Answers yes-or-no questions about two officers from their records and changes nothing.
 * AreOfficersIntimate and OfficerDefersTo go through the ties one by one and return at the first
 * that decides. Both depend on direction, so swapping speaker and other can change the answer.
 */
#include "rules/officers/Familiarity.h"
#include "rules/officers/OfficerListValues.h"

#include "data/GameData.h"

namespace {

constexpr int32_t kVoiceFamiliar = 16;

// Null for an id outside 0-1499, so callers may pass an unset id such as -1.
const CPerson* Person(CGameData& db, int32_t id) {
    return id >= 0 && id < 1500 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)) : nullptr;
}

int64_t Age(CGameData& db, const CPerson& p) { return GetPersonAgeKey(db, &p); }

// He rules an existing force (his own force's ruler is he).
bool RulesForce(const CPerson& p) {
    const CForce* f = p.GetForce();
    return f && f->Get(ForceField::ruler) == p.GetId();
}

// He rules an existing force and holds court rank 0.
bool IsSovereign(const CPerson& p) { return RulesForce(p) && p.Get(PersonField::courtRank) == 0; }

// The group value is the id of the head himself.
bool HeadsSwornGroup(const CPerson& p) { return p.Get(PersonField::swornGroup) == p.GetId(); }

}  // namespace

int32_t AreInSameForce(CGameData& db, int32_t a, int32_t b) {
    const CPerson* pa = Person(db, a);
    const CPerson* pb = Person(db, b);
    if (!pa || !pb) return 0;
    const int32_t fa = pa->GetForceId();
    // The range check keeps two officers who share an out-of-range force value from counting as
    // comrades.
    return fa >= 0 && fa < 40 && fa == pb->GetForceId() ? 1 : 0;
}

int32_t IsAtLeastAsOld(CGameData& db, int32_t a, int32_t b) {
    const CPerson* pa = Person(db, a);
    const CPerson* pb = Person(db, b);
    return pa && pb && Age(db, *pa) >= Age(db, *pb) ? 1 : 0;
}

int32_t IsYounger(CGameData& db, int32_t a, int32_t b) {
    const CPerson* pa = Person(db, a);
    const CPerson* pb = Person(db, b);
    return pa && pb && Age(db, *pa) < Age(db, *pb) ? 1 : 0;
}

int32_t AreOfficersIntimate(CGameData& db, int32_t speaker, int32_t other) {
    const CPerson* s = Person(db, speaker);
    const CPerson* o = Person(db, other);
    if (!s || !o || speaker == other) return 0;
    const bool rulesForce = RulesForce(*s);
    if (rulesForce && s->Get(PersonField::courtRank) == 0) return 1;  // sovereign
    if (o->Get(PersonField::mother) == speaker) return 1;
    if (s->IsSameBloodline(other) && IsAtLeastAsOld(db, speaker, other)) return 1;
    // Between sworn siblings the elder may be familiar; at equal ages only the head of the group
    // may.
    if (s->IsSwornSiblingOf(other) && IsAtLeastAsOld(db, speaker, other) &&
        (Age(db, *s) != Age(db, *o) || HeadsSwornGroup(*s)))
        return 1;
    // This holds only towards a wife; OfficerDefersTo has the counterpart towards a husband.
    if (s->IsSpouseOf(other) && !o->IsMale()) return 1;
    if (rulesForce && AreInSameForce(db, speaker, other)) return 1;
    if (s->Get(PersonField::voice) == kVoiceFamiliar) return 1;
    return 0;
}

int32_t OfficerDefersTo(CGameData& db, int32_t speaker, int32_t other) {
    const CPerson* s = Person(db, speaker);
    const CPerson* o = Person(db, other);
    if (!s || !o || speaker == other) return 0;
    // Must come before the ties: a sovereign defers to nobody, not even a parent or another
    // sovereign.
    if (IsSovereign(*s)) return 0;
    if (IsSovereign(*o)) return 1;
    if (s->IsParent(other)) return 1;
    // The head is deferred to even by an older member; otherwise only a strictly younger speaker
    // defers, so equal ages give no deference.
    if (s->IsSwornSiblingOf(other) && (HeadsSwornGroup(*o) || IsYounger(db, speaker, other))) return 1;
    if (s->IsSpouseOf(other) && o->IsMale()) return 1;
    return 0;
}
