#include "rules/officers/Kinship.h"
#include "rules/officers/OfficerListValues.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "rules/officers/OfficerBatch.h"
#include "rules/officers/OfficerStatus.h"

namespace {

constexpr int32_t kPersons = 1500;
// Officer ids 0..1299 are the ones an execution grudge reaches.
constexpr int32_t kGrudgeLimit = 1300;
// The event word that the combo conditions read.
constexpr FieldSpec kComboEventWord = Word(58).Range(INT32_MIN, INT32_MAX).Name("comboEventFlag");
// Combos whose pair must be married, and combos that need the event flag.
constexpr int32_t kSpouseCombos[] = {38, 40, 51, 58};
constexpr int32_t kEventCombos[] = {41, 42};
constexpr int32_t kExtraEffectCombos[] = {0,  1,  2,  3,  4,  12, 19, 20, 23, 35, 36, 39, 48,
                                          54, 58, 59, 61, 62, 66, 69, 70, 71, 74, 75, 78};

// The officer's compatibility, which the kinship rules read as a signed value.
int32_t SignExtend(int32_t v, int bits) {
    const uint32_t m = 1u << (bits - 1);
    const uint32_t u = static_cast<uint32_t>(v) & ((m << 1) - 1u);
    return static_cast<int32_t>((u ^ m)) - static_cast<int32_t>(m);
}

CPerson* Person(CGameData& db, int32_t id) {
    return id >= 0 && id < kPersons ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)) : nullptr;
}

bool Contains(std::span<const int32_t> set, int32_t v) { return std::find(set.begin(), set.end(), v) != set.end(); }

int32_t ComboId(const CCombo& c) { return c.Get(ComboField::comboId); }
int32_t PartA(const CCombo& c) { return c.Get(ComboField::partA); }
int32_t PartB(const CCombo& c) { return c.Get(ComboField::partB); }

// The need of a listed combo: married pair, or the event flag, or nothing.
bool ComboNeedMet(CGameData& db, int32_t comboId, int32_t a, int32_t b) {
    if (Contains(kSpouseCombos, comboId)) {
        const CPerson* pa = Person(db, a);
        return pa && pa->IsSpouseOf(b);
    }
    if (Contains(kEventCombos, comboId)) return IsComboEventFlagSet(db) != 0;
    return true;
}

int32_t Age(CGameData& db, const CPerson& p) { return GetPersonAgeKey(db, &p); }

bool IsLiving(const CPerson& p) { return p.GetStatus() != static_cast<int32_t>(PersonStatus::Dead); }

// b is a parent of a's father or mother.
bool IsGrandparentOf(CGameData& db, int32_t b, const CPerson& a) {
    for (const FieldSpec* f : {&PersonField::father, &PersonField::mother}) {
        const CPerson* parent = Person(db, a.Get(*f));
        if (parent && parent->IsParent(b)) return true;
    }
    return false;
}

}  // namespace

bool IsValidOfficerPair(int32_t a, int32_t b) { return a >= 0 && a < kPersons && b >= 0 && b < kPersons; }

int32_t IsSwornPair(CGameData& db, int32_t a, int32_t b) {
    return IsValidOfficerPair(a, b) && Person(db, a)->IsSwornSiblingOf(b) ? 1 : 0;
}
int32_t IsSiblingPair(CGameData& db, int32_t a, int32_t b) {
    return IsValidOfficerPair(a, b) && Person(db, a)->IsSiblingOf(b) ? 1 : 0;
}
int32_t IsParentChildPair(CGameData& db, int32_t a, int32_t b) {
    return IsValidOfficerPair(a, b) && Person(db, a)->IsParentOrChildOf(b) ? 1 : 0;
}
int32_t IsSpousePair(CGameData& db, int32_t a, int32_t b) {
    return IsValidOfficerPair(a, b) && Person(db, a)->IsSpouseOf(b) ? 1 : 0;
}
int32_t IsMutualDislikePair(CGameData& db, int32_t a, int32_t b) {
    return IsValidOfficerPair(a, b) && Person(db, a)->Dislikes(b) && Person(db, b)->Dislikes(a) ? 1 : 0;
}
int32_t IsMutualLikePair(CGameData& db, int32_t a, int32_t b) {
    return IsValidOfficerPair(a, b) && Person(db, a)->Likes(b) && Person(db, b)->Likes(a) ? 1 : 0;
}

int32_t FindTableCombo(CGameData& db, int32_t a, int32_t b) {
    if (!IsValidOfficerPair(a, b)) return -1;
    CComboElement& combos = db.GetComboElement();
    for (int32_t id = 0; id < kComboIdCount; ++id) {
        if (id >= ComboIdMutualLike) continue;
        const CCombo* c = combos.GetCombo(static_cast<uint32_t>(id));
        if (!c || c->Get(ComboField::flagB) == 0) continue;
        const int32_t pa = PartA(*c);
        const int32_t pb = PartB(*c);
        if (!((pa == a && pb == b) || (pa == b && pb == a))) continue;
        const int32_t comboId = ComboId(*c);
        return ComboNeedMet(db, comboId, a, b) ? comboId : -1;
    }
    return -1;
}

int32_t GetPairComboId(CGameData& db, int32_t a, int32_t b) {
    if (!IsValidOfficerPair(a, b)) return -1;
    const int32_t listed = FindTableCombo(db, a, b);
    if (listed != -1) return listed;
    struct Relation {
        int32_t (*test)(CGameData&, int32_t, int32_t);
        int32_t id;
    };
    static constexpr Relation kOrder[] = {
        {&IsSwornPair, ComboIdSworn},           {&IsSiblingPair, ComboIdSiblings},
        {&IsParentChildPair, ComboIdParentChild}, {&IsSpousePair, ComboIdSpouses},
        {&IsMutualDislikePair, ComboIdMutualDislike}, {&IsMutualLikePair, ComboIdMutualLike},
    };
    for (const Relation& r : kOrder)
        if (r.test(db, a, b)) return r.id;
    return -1;
}

int32_t IsPairComboUsable(CGameData& db, int32_t a, int32_t b) {
    if (!IsValidOfficerPair(a, b)) return 0;
    CComboElement& combos = db.GetComboElement();
    for (int32_t id = 0; id < kComboIdCount; ++id) {
        if (id >= ComboIdSpouses) continue;  // only 99-103 are skipped here
        const CCombo* c = combos.GetCombo(static_cast<uint32_t>(id));
        if (!c || PartA(*c) != a || PartB(*c) != b) continue;
        return ComboNeedMet(db, ComboId(*c), a, b) ? 1 : 0;
    }
    return 0;
}

int32_t IsTableComboId(int32_t id) { return id >= 0 && id < ComboIdMutualLike ? 1 : 0; }

int32_t GetComboTacticId(CGameData& db, int32_t id, int32_t full) {
    if (id < 0) return -1;
    const CCombo* c = db.GetComboElement().GetCombo(static_cast<uint32_t>(id));
    if (!c) return -1;
    const int32_t v = 202 + 5 * c->Get(ComboField::valueC) + c->Get(ComboField::valueD);
    return full ? v + 25 : v;
}

int32_t HasComboExtraEffect(int32_t id) { return Contains(kExtraEffectCombos, id) ? 1 : 0; }

int32_t IsComboEventFlagSet(CGameData& db) {
    const CEventSaveData* e = db.GetEventSaveDataElement().GetEventSaveData();
    return e ? e->Get(kComboEventWord) : 0;
}

namespace {

int32_t g_kinshipLiteral = 0;  // CKinshipLiteral objects alive
bool KinshipLiteral() { return g_kinshipLiteral != 0; }

// GetOfficerKinship's steps past the force test for two officers with
// records, each field read from the records in hand: the CPerson tests they
// stand for look the other officer up (by id, so an id of 1500 or more, or a
// negative one, names nobody) and read his record again for every field.
int32_t KinshipOfRecords(CGameData& db, const CPerson& pa, const CPerson& pb, int32_t a, int32_t b) {
    using namespace PersonField;
    auto idSet = [](int32_t v) { return v >= 0 && v < kPersons; };
    const uint8_t* ra = pa.Record();
    const uint8_t* rb = pb.Record();
    const int32_t fa = ReadField(ra, father), ma = ReadField(ra, mother);
    const int32_t fb = ReadField(rb, father), mb = ReadField(rb, mother);
    // IsParentOrChildOf: b is a's parent, or a (by his id field) is b's.
    const int32_t idA = ReadField(ra, id);
    if (fa == b || ma == b || (idSet(idA) && (fb == idA || mb == idA))) return 4;
    // IsSpouseOf both ways.
    for (int i = 0; i < spouses.count; ++i)
        if (ReadField(ra, spouses, i) == b || ReadField(rb, spouses, i) == a) return 3;
    // IsSiblingOf.
    if ((idSet(fa) && fa == fb) || (idSet(ma) && ma == mb)) return 2;
    // IsGrandparentOf either way: a parent (an officer id) whose father or
    // mother slot names the other.
    auto grandparent = [&](int32_t of, int32_t parentF, int32_t parentM) {
        for (const int32_t parent : {parentF, parentM})
            if (const CPerson* pp = Person(db, parent); pp && (pp->Get(father) == of || pp->Get(mother) == of)) return true;
        return false;
    };
    if (grandparent(b, fa, ma) || grandparent(a, fb, mb)) return 2;
    // IsSwornSiblingOf, then IsSameBloodline.
    if (const int32_t g = ReadField(ra, swornGroup); idSet(g) && g == ReadField(rb, swornGroup)) return 2;
    if (const int32_t l = ReadField(ra, bloodline); idSet(l) && l == ReadField(rb, bloodline)) return 1;
    return 0;
}

}  // namespace

int32_t GetOfficerKinship(CGameData& db, int32_t a, int32_t b, int32_t anyForce) {
    const CPerson* pa = Person(db, a);
    const CPerson* pb = Person(db, b);
    if (!pa || !pb) return 0;
    if (!anyForce && pa->GetForceId() != pb->GetForceId()) return 0;
    if (pa->Record() && pb->Record() && !KinshipLiteral()) return KinshipOfRecords(db, *pa, *pb, a, b);
    if (pa->IsParentOrChildOf(b)) return 4;
    if (pa->IsSpouseOf(b) || pb->IsSpouseOf(a)) return 3;
    if (pa->IsSiblingOf(b)) return 2;
    if (IsGrandparentOf(db, b, *pa) || IsGrandparentOf(db, a, *pb)) return 2;
    if (pa->IsSwornSiblingOf(b)) return 2;
    if (pa->IsSameBloodline(b)) return 1;
    return 0;
}

CKinshipLiteral::CKinshipLiteral() { ++g_kinshipLiteral; }
CKinshipLiteral::~CKinshipLiteral() { --g_kinshipLiteral; }

int32_t GetRulerKinship(CGameData& db, int32_t a) {
    const CPerson* pa = Person(db, a);
    if (!pa) return 0;
    return GetOfficerKinship(db, a, pa->GetRulerId(), 0);
}

int32_t GetCompatibilityGap(int32_t x, int32_t y) {
    const int64_t d = static_cast<int64_t>(x) - y;
    const int64_t m = std::min({std::llabs(d), std::llabs(d + 150), std::llabs(d - 150)});
    return static_cast<int32_t>(std::min<int64_t>(m, INT32_MAX));
}

int32_t GetOfficerAffinityBand(CGameData& db, int32_t a, int32_t b) {
    const CPerson* pa = Person(db, a);
    const CPerson* pb = Person(db, b);
    if (!pa || !pb) return 0;
    const int32_t d = GetCompatibilityGap(SignExtend(pa->Get(PersonField::compatibility), 9),
                                          SignExtend(pb->Get(PersonField::compatibility), 9));
    if (d == 0) return 0;
    if (d <= 4) return 1;
    if (d <= 10) return 2;
    if (d <= 35) return 3;
    if (d <= 75) return 4;
    return 0;
}

int32_t ListSwornGroup(CGameData& db, int32_t a, std::span<int32_t> out) {
    const CPerson* pa = Person(db, a);
    if (!pa) return 0;
    const int32_t g = pa->Get(PersonField::swornGroup);
    if (g == FieldNoneValue(PersonField::swornGroup)) return 0;
    int32_t n = 0;
    for (int32_t id = 0; id < kPersons && static_cast<std::size_t>(n) < out.size(); ++id) {
        if (id == a) continue;
        const CPerson* p = Person(db, id);
        if (!IsLiving(*p)) continue;
        const int32_t pg = p->Get(PersonField::swornGroup);
        if (pg == a || pg == g) out[static_cast<std::size_t>(n++)] = id;
    }
    return n;
}

int32_t PickGrandchildOf(CGameData& db, int32_t a, std::span<const int32_t> list) {
    // 1. The parents in the list's families who are children of a: fathers first, then mothers.
    std::vector<int32_t> collected;
    for (const FieldSpec* parentField : {&PersonField::father, &PersonField::mother}) {
        for (int32_t id : list) {
            const CPerson* listed = Person(db, id);
            if (!listed) return -1;
            const int32_t parentId = listed->Get(*parentField);
            const CPerson* parent = Person(db, parentId);
            if (!parent || !parent->IsParent(a)) continue;
            if (!Contains(collected, parentId)) collected.push_back(parentId);
        }
    }
    // 2. Clear the sort value of every officer.
    RuleClearPersonSortKeys(db);
    // Without such a parent no listed officer is a grandchild.
    if (collected.empty()) return -1;
    // 3. The listed grandchildren, each keyed by the position of his parent.
    std::vector<int32_t> result;
    for (int32_t id : list) {
        if (Contains(collected, id)) continue;
        const CPerson* listed = Person(db, id);
        for (std::size_t k = 0; k < collected.size(); ++k) {
            if (!listed->IsParent(collected[k])) continue;
            result.push_back(id);
            RuleSetPersonSortKey(db, static_cast<int32_t>(k), id);
            break;
        }
    }
    if (result.empty()) return -1;
    // 4. Sex, the parent's position, birth year; all ascending.
    static constexpr PersonSortKey kKeys[] = {{2, true}, {55, true}, {48, true}};
    RuleSortPersonList(db, result, kKeys);
    return result.front();
}

namespace {

// The hand-over of ReassignSwornGroupHead for an officer a who heads or
// belongs to group g; kept out of line, so a removal of an officer in no
// group does not set up its room.
[[gnu::noinline]] void HandOverSwornGroup(CGameData& db, int32_t a, int32_t g);

}  // namespace

void ReassignSwornGroupHead(CGameData& db, int32_t a) {
    const CPerson* pa = Person(db, a);
    if (!pa) return;
    const int32_t none = FieldNoneValue(PersonField::swornGroup);
    const int32_t g = pa->Get(PersonField::swornGroup);
    if (g != a && g == none) return;
    HandOverSwornGroup(db, a, g);
}

namespace {

void HandOverSwornGroup(CGameData& db, int32_t a, int32_t g) {
    // The living others of the group, in ascending ids: from a running batch's
    // index, else from a walk over the officers.
    COfficerBatchIndex* index = COfficerBatchIndex::Active(db);
    // Room for every officer, not cleared: only the first `count` entries are
    // written and read (the hand-over runs for every removal of a batch, and
    // clearing the room cost more than the rest of it).
    std::array<int32_t, kPersons> memberRoom;
    std::size_t count = 0;
    auto consider = [&](int32_t id) {
        if (id == a) return;
        const CPerson* p = Person(db, id);
        if (!IsLiving(*p) || p->Get(PersonField::swornGroup) != g) return;
        memberRoom[count++] = id;
    };
    if (index) {
        for (const int32_t id : index->GroupMembers(g)) consider(id);
    } else {
        for (int32_t id = 0; id < kPersons; ++id) consider(id);
    }
    const std::span<const int32_t> memberIds(memberRoom.data(), count);
    auto member = [&](std::size_t i) { return Person(db, memberIds[i]); };
    int32_t oldest = -1;
    if (g == a) {
        int32_t oldestAge = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const int32_t age = Age(db, *member(i));
            if (age > 0 && age > oldestAge) {
                oldestAge = age;
                oldest = memberIds[i];
            }
        }
    }
    // A city's governor decision reads whether its officers head their sworn
    // groups and whether they are sworn to the ruler: a decision the batch
    // defers is taken before a change of either. The new head heads now; a
    // lone member left heads no more; a ruler who loses his group is sworn to
    // nobody (members moved to one new head stay sworn to each other). The
    // members moved to the new head become sworn to a ruler whose own group
    // value already names that head, without his being one of them: every
    // member's city decides first.
    if (index) {
        auto settleCityOf = [&](int32_t id) {
            if (const int32_t c = GetOfficerCityId(db, id); c >= 0) index->SettleGovernor(c);
        };
        if (g == a && count >= 2 && oldest >= 0) {
            for (const int32_t id : memberIds) settleCityOf(id);
        } else if (g == a && count >= 2) {
            for (std::size_t i = 0; i < count; ++i)
                if (member(i)->IsRuler()) {
                    index->SettleGovernors();
                    break;
                }
        } else if (count == 1) {
            if (member(0)->IsRuler()) index->SettleGovernors();
            else if (member(0)->Get(PersonField::swornGroup) == memberIds[0]) settleCityOf(memberIds[0]);
        }
    }
    if (g == a) {
        if (count >= 2) {
            for (std::size_t i = 0; i < count; ++i) member(i)->Set(PersonField::swornGroup, oldest);
            if (index) index->AddGroupMembers(oldest, memberIds);
        } else if (count == 1) {
            member(0)->Set(PersonField::swornGroup, -1);
        }
    } else if (count == 1) {
        member(0)->Set(PersonField::swornGroup, -1);
    }
}

}  // namespace

void RecordExecutionGrudge(CGameData& db, int32_t executor, int32_t victim) {
    CPerson* pv = Person(db, victim);
    if (!pv || !Person(db, executor)) return;
    constexpr int kLastSlot = PersonField::disliked.count - 1;
    pv->Set(PersonField::disliked, executor, kLastSlot);
    for (int32_t id = 0; id < kGrudgeLimit; ++id) {
        if (id == executor) continue;
        CPerson* p = Person(db, id);
        const int32_t s = p->GetStatus();
        if (s < 1 || s > 4) continue;
        const int32_t kin = GetOfficerKinship(db, victim, id, 1);
        if (kin < 2) continue;
        p->Set(PersonField::disliked, executor, kLastSlot);
        for (int i = 0; i < PersonField::liked.count; ++i)
            if (p->Get(PersonField::liked, i) == executor) p->Set(PersonField::liked, -1, i);
    }
}
