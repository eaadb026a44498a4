/*
 * Keeps the records of user-made officers and the family, sworn, liking and compatibility ties
 * between them and the fixed officers consistent while they are edited. Conflict tests decide who
 * may be tied to whom; the candidate tests add age, sex and eligibility; the setters write a tie
 * on both sides where both sides store it. A bloodline follows the father, so changing a father
 * passes the new line down and drops descendants' ties that now clash. The review and delete
 * functions cut ties through the same setters, and the last part fills an officer with drawn
 * values.
 */
#include "editor/screens/officers/OfficerEditing.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "data/GameData.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "data/records/UserMade.h"
#include "editor/EditPersonData.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageStore.h"
#include "rules/core/SeededRandom.h"
#include "platform/Clock.h"
#include "rules/officers/OfficerRules.h"
#include "ui/MessageService.h"

namespace PF = PersonField;

namespace {

constexpr int32_t kFirstUnchosenId = 900;  // 900-999 are never chosen for a tie
constexpr int32_t kNameEntries = 400;
// Attempts run from 0 to 100, each with its own time key.
constexpr int kNameAttempts = 101;
constexpr int32_t kSexChangeQuestion = 5249;
constexpr int32_t kLifespanChangeQuestion = 5250;

// Both ranges start at kFirstNewOfficer but end at different constants. Eligibility uses the
// narrower one, so an id past kLastNewOfficer can pass InUserRange and still not be chosen for a
// tie.
bool InUserRange(int32_t id) { return id >= kFirstNewOfficer && id <= kLastUserOfficer; }
bool IsNewOfficerId(int32_t id) { return id >= kFirstNewOfficer && id <= kLastNewOfficer; }
bool IsEligibleId(int32_t id) { return (id >= 0 && id < kFirstUnchosenId) || IsNewOfficerId(id); }

// Null for a negative id, a missing record or one not in use, so callers can pass an absent tie
// (-1) straight in.
CPerson* Officer(CGameData& db, int32_t id) {
    if (id < 0) return nullptr;
    CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
    return p && p->IsValid() ? p : nullptr;
}

// Turns the field's stored "none" into -1, the one value the tie tests below treat as absent.
int32_t TieOf(const CPerson& p, const FieldSpec& f, int i = 0) { return p.IsNone(f, i) ? -1 : p.Get(f, i); }

// The key tells the draws of one setting apart, for example 0 for the family name and 1 for the
// given name; the time key varies them between calls.
int32_t Draw(CGameData& db, int32_t range, int32_t key, int32_t timeKey) {
    return SeededRandom(db, range, key, timeKey, 0, 0);
}

// ---- the conflicts of the family ties ----
int32_t Bl(const CPerson& p) { return TieOf(p, PF::bloodline); }
int32_t Fa(const CPerson& p) { return TieOf(p, PF::father); }
int32_t Mo(const CPerson& p) { return TieOf(p, PF::mother); }
// Two absent ties must not match, or two officers without a recorded father would count as
// siblings.
bool Same(int32_t a, int32_t b) { return a != -1 && a == b; }
CPerson* FatherOf(CGameData& db, const CPerson& p) { return Officer(db, Fa(p)); }
CPerson* MotherOf(CGameData& db, const CPerson& p) { return Officer(db, Mo(p)); }
bool HasSpouse(const CPerson& p, int32_t id) {
    for (int i = 0; i < PF::spouses.count; ++i)
        if (Same(TieOf(p, PF::spouses, i), id)) return true;
    return false;
}
// The spouse list read is that of whichever of the two is in the user range.
bool SpousePair(const CPerson& a, const CPerson& b) {
    // A tie between a user officer and a fixed one is written only into the user officer's record
    // by SetSpouseTie, so asking the fixed officer's list would miss it.
    if (InUserRange(b.GetId()) && !InUserRange(a.GetId())) return HasSpouse(b, a.GetId());
    return HasSpouse(a, b.GetId());
}
// Returns a separate list, so a caller may cut the spouse tie while walking it.
std::vector<CPerson*> SpousesOf(CGameData& db, const CPerson& p) {
    std::vector<CPerson*> out;
    for (int i = 0; i < PF::spouses.count; ++i)
        if (CPerson* s = Officer(db, TieOf(p, PF::spouses, i))) out.push_back(s);
    return out;
}
bool IsChildOf(const CPerson& k, const CPerson& x) { return Same(Fa(k), x.GetId()) || Same(Mo(k), x.GetId()); }
// c is a grandparent of x (father's mother, mother's father, mother's mother).
bool IsGrandparent(CGameData& db, const CPerson& c, const CPerson& x) {
    // The father's father is not looked at here; both callers compare bloodlines first.
    const CPerson* f = FatherOf(db, x);
    const CPerson* m = MotherOf(db, x);
    return (f && Same(Mo(*f), c.GetId())) || (m && (Same(Fa(*m), c.GetId()) || Same(Mo(*m), c.GetId())));
}
// Scans fixed and user officers alike, skips unused records and x, and stops at the first hit.
template <class F>
bool AnyOther(CGameData& db, const CPerson& x, F test) {
    for (int32_t id = 0; id <= kLastUserOfficer; ++id) {
        const CPerson* k = Officer(db, id);
        if (k && k != &x && test(*k)) return true;
    }
    return false;
}
int32_t Birth(const CPerson& p) { return p.Get(PF::birthYear); }
int32_t Death(const CPerson& p) { return p.Get(PF::deathYear); }
// The parent must be 14 to 50 years older and alive in the year of birth. For a child born in 200
// the parent is born from 150 to 186 and dies in 200 or later.
bool ParentWindow(int32_t parentBirth, int32_t parentDeath, int32_t childBirth) {
    return childBirth - 50 <= parentBirth && parentBirth <= childBirth - 14 && parentDeath >= childBirth;
}
// Births lie at most "apart" years from each other, and each of the two lives until the other is
// at least 14. With lives 150-190 and 180-230 the births are close enough for 40, but 190 - 180 is
// only 10, so the pair is refused.
bool PairWindow(int32_t apart, int32_t ab, int32_t ad, int32_t bb, int32_t bd) {
    return std::abs(ab - bb) <= apart && ad - bb >= 14 && bd - ab >= 14;
}
// The pointer comparison demands that c is the live record in the table and not a copy or an
// unused slot.
bool Eligible(CGameData& db, const CPerson& c, const CPerson& x) {
    return IsEligibleId(c.GetId()) && Officer(db, c.GetId()) == &c && &c != &x;
}

// Tells whether c as father of x would clash with the mother, spouses, children or sworn partners
// x already has. The parent tests take the candidate first while the spouse and sworn tests take x
// first; both are CPerson, so swapped arguments still compile.
bool FatherConflict(CGameData& db, const CPerson& c, const CPerson& x) {
    const CPerson* m = MotherOf(db, x);
    // The mother may not share c's line, be his daughter or his mother, or have the same mother as
    // he has.
    if (m && (Same(Bl(*m), Bl(c)) || Same(Fa(*m), c.GetId()) || Same(Mo(c), m->GetId()) || Same(Mo(c), Mo(*m))))
        return true;
    if (m) {
        // She may not be a grandmother of c either.
        const CPerson* cf = FatherOf(db, c);
        const CPerson* cm = MotherOf(db, c);
        if ((cf && Same(Mo(*cf), m->GetId())) || (cm && Same(Mo(*cm), m->GetId()))) return true;
    }
    if (IsSwornPair(db, c, x)) return true;
    for (const CPerson* s : SpousesOf(db, x)) {
        const CPerson* sm = MotherOf(db, *s);
        if (sm && Same(Bl(*sm), Bl(c))) return true;
        if (s == &c || Same(Bl(*s), Bl(c)) || Same(Fa(*s), c.GetId()) || Same(Mo(c), s->GetId()) ||
            IsSwornPair(db, *s, c))
            return true;
    }
    // Looks from the other side: a child of x married to c, or a sworn partner of x who is c's kin
    // or spouse.
    return AnyOther(db, x, [&](const CPerson& k) {
        if (IsChildOf(k, x) && HasSpouse(k, c.GetId())) return true;
        return IsSwornPair(db, k, x) && (Same(Bl(c), Bl(k)) || Same(Fa(k), c.GetId()) || Same(Fa(c), k.GetId()) ||
                                         Same(Mo(c), k.GetId()) || SpousePair(c, k));
    });
}

// Works like FatherConflict, with c as mother. It is also run on a mother already set, when a new
// bloodline reaches x through the father.
bool MotherConflict(CGameData& db, const CPerson& c, const CPerson& x) {
    // The line of x comes from the father's side, so a mother of the same line would be the
    // father's kin.
    if (Same(Bl(c), Bl(x))) return true;
    // The father's mother, daughter, maternal half-sister and granddaughter through a daughter are
    // all ruled out.
    if (const CPerson* f = FatherOf(db, x)) {
        const CPerson* cm = MotherOf(db, c);
        if (Same(Mo(*f), c.GetId()) || Same(Fa(c), f->GetId()) || Same(Mo(c), Mo(*f)) ||
            (cm && Same(Fa(*cm), f->GetId())))
            return true;
    }
    if (IsSwornPair(db, c, x)) return true;
    for (const CPerson* s : SpousesOf(db, x))
        if (s == &c || Same(Bl(*s), Bl(c)) || Same(Mo(*s), c.GetId()) || Same(Mo(c), s->GetId()) ||
            IsSwornPair(db, *s, c))
            return true;
    return AnyOther(db, x, [&](const CPerson& k) {
        if (IsChildOf(k, x) && HasSpouse(k, c.GetId())) return true;
        return IsSwornPair(db, k, x) &&
               (Same(Mo(k), c.GetId()) || Same(Fa(c), k.GetId()) || Same(Mo(c), k.GetId()) || SpousePair(c, k));
    });
}

// Here x is the officer being edited and c the proposed or present spouse. Refused are a shared
// line, a parent, child, grandparent or grandchild, a common parent, and a sworn partner of a
// parent or child of x.
bool SpouseConflict(CGameData& db, const CPerson& x, const CPerson& c) {
    const CPerson* xm = MotherOf(db, x);
    const CPerson* xf = FatherOf(db, x);
    if (Same(Bl(c), Bl(x)) || (xm && Same(Bl(*xm), Bl(c)))) return true;
    if (IsChildOf(c, x) || IsChildOf(x, c)) return true;
    if (IsGrandparent(db, c, x) || IsGrandparent(db, x, c)) return true;
    if (Same(Fa(x), Fa(c)) || Same(Mo(x), Mo(c))) return true;
    if ((xf && IsSwornPair(db, c, *xf)) || (xm && IsSwornPair(db, c, *xm))) return true;
    return AnyOther(db, x, [&](const CPerson& k) {
        if (IsChildOf(k, x) && IsSwornPair(db, k, c)) return true;
        // A sworn partner of x may not be a parent or child of the spouse.
        return IsSwornPair(db, k, x) && (IsChildOf(k, c) || IsChildOf(c, k));
    });
}

// Sworn partners may not be close kin, nor may c be married to a parent or child of x, or be a
// parent or child of a spouse of x.
bool SwornConflict(CGameData& db, const CPerson& x, const CPerson& c) {
    if (Same(Bl(c), Bl(x)) || IsChildOf(c, x) || Same(Mo(x), c.GetId())) return true;
    const CPerson* xf = FatherOf(db, x);
    const CPerson* xm = MotherOf(db, x);
    if ((xf && SpousePair(*xf, c)) || (xm && SpousePair(*xm, c))) return true;
    if (AnyOther(db, x, [&](const CPerson& k) { return IsChildOf(k, x) && SpousePair(k, c); })) return true;
    for (const CPerson* s : SpousesOf(db, x))
        if (IsChildOf(*s, c) || IsChildOf(c, *s)) return true;
    if (IsGrandparent(db, c, x) || IsGrandparent(db, x, c)) return true;
    return Same(Fa(x), Fa(c)) || Same(Mo(x), Mo(c));
}

// Gives the line to all new officers whose father is this one, then does the same for their
// children. Fixed officers are never changed. The depth limit ends the recursion should father
// links form a circle.
void HandDownBloodline(CGameData& db, const CPerson& father, int32_t line, int depth) {
    if (depth > kNewOfficerSlots) return;
    // Collected first and walked twice: every child gets the line and has its ties checked before
    // any grandchild is visited.
    std::vector<CPerson*> children;
    for (int32_t id = kFirstNewOfficer; id <= kLastNewOfficer; ++id) {
        CPerson* k = Officer(db, id);
        if (k && k != &father && Same(Fa(*k), father.GetId())) children.push_back(k);
    }
    for (CPerson* k : children) {
        k->Set(PF::bloodline, line);
        // The mother was chosen under the old line; under the new one she may be of the same line
        // as the child, and is then removed.
        if (const CPerson* m = MotherOf(db, *k); m && MotherConflict(db, *m, *k)) k->Set(PF::mother, -1);
        for (CPerson* s : SpousesOf(db, *k))
            if (SpouseConflict(db, *k, *s)) SetSpouseTie(db, nullptr, *k);
        // The sworn tie is tested against every officer carrying the same group number; one clash
        // is enough to leave the group, and the scan then ends because the key is gone.
        const int32_t key = TieOf(*k, PF::swornGroup);
        if (key != -1)
            for (int32_t id = 0; id <= kLastUserOfficer; ++id) {
                CPerson* o = Officer(db, id);
                if (o && o != k && TieOf(*o, PF::swornGroup) == key && SwornConflict(db, *k, *o)) {
                    SetSwornTie(db, *k, nullptr);
                    break;
                }
            }
    }
    for (CPerson* k : children) HandDownBloodline(db, *k, line, depth + 1);
}

}  // namespace

// ---- the manager -------------------------------------------------------------------------------

CPersonEditManager& GetPersonEditManager() {
    // One manager is shared by all callers and is built on the first call.
    static CPersonEditManager manager;
    return manager;
}

// Unlike Officer, this does not test whether the record is in use.
CPerson* CPersonEditManager::CurrentOfficer(CGameData& db) const {
    if (currentId_ < 0) return nullptr;
    return db.GetPersonElement().GetPerson(static_cast<uint32_t>(currentId_));
}

// Copies the three tables whole, from record 0 on. They are taken together because the made
// records and biographies belong to the officers beside them.
void CPersonEditManager::SnapshotOfficerTables(CGameData& db) {
    CPersonElement& persons = db.GetPersonElement();
    CMakePersonElement& made = db.GetMakePersonElement();
    CPersonBiographyElement& bios = db.GetPersonBiographyElement();
    persons_.assign(persons.RecordBytes(0), persons.RecordBytes(0) + CPersonElement::kBlockBytes);
    makePersons_.assign(made.RecordBytes(0), made.RecordBytes(0) + CMakePersonElement::kBlockBytes);
    biographies_.assign(bios.RecordBytes(0), bios.RecordBytes(0) + CPersonBiographyElement::kBlockBytes);
}

void CPersonEditManager::RestoreOfficerTables(CGameData& db) const {
    // Without a snapshot nothing is written. The three copies are filled together, so testing one
    // is enough.
    if (persons_.empty()) return;
    std::memcpy(db.GetPersonElement().RecordBytes(0), persons_.data(), persons_.size());
    std::memcpy(db.GetMakePersonElement().RecordBytes(0), makePersons_.data(), makePersons_.size());
    std::memcpy(db.GetPersonBiographyElement().RecordBytes(0), biographies_.data(), biographies_.size());
}

CMakePerson* MadeRecordOf(CGameData& db, int32_t officerId) {
    if (!IsNewOfficerId(officerId)) return nullptr;
    // Made records are numbered from 0, in step with the new officers: kFirstNewOfficer has record
    // 0, the next officer record 1.
    return db.GetMakePersonElement().GetMakePerson(static_cast<uint32_t>(officerId - kFirstNewOfficer));
}

void SetMakePersonLink(CMakePerson& made, int32_t officerId) {
    uint32_t bits;
    // No link is stored as 2047. Other values are held within 0 to 1499, so 1600 becomes 1499 and
    // -5 becomes 0.
    if (officerId == -1) bits = 2047;
    else if (officerId < 1) bits = 0;
    else bits = static_cast<uint32_t>(std::min(officerId, 1499));
    made.SetRaw(MakeSlotField::link, bits);
}

bool IsNewOfficerInUse(CGameData& db, int32_t id) { return IsNewOfficerId(id) && Officer(db, id) != nullptr; }

// Empties the slot for reuse. Ties that others hold to this id are not touched here;
// DeleteNewOfficer cuts them beforehand.
void ResetNewOfficer(CGameData& db, int32_t id) {
    CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
    if (!p || !IsNewOfficerId(id)) return;
    WriteBlankOfficer(p->Record());
    // An officer without a father founds his own line, the same rule RederiveBloodline applies.
    p->Set(PF::bloodline, id);
    for (int i = 0; i < PF::hisaku.count; ++i) p->Set(PF::hisaku, -1, i);
    if (CMakePerson* made = MadeRecordOf(db, id)) made->Clear();
}

// ---- ties --------------------------------------------------------------------------------------

void RederiveBloodline(CGameData& db, CPerson& x) {
    const CPerson* father = Officer(db, TieOf(x, PF::father));
    const int32_t line = father ? father->Get(PF::bloodline) : x.GetId();
    if (TieOf(x, PF::bloodline) == line) return;
    // Only the father's line is inherited, so for a woman (1) there is nothing to pass on.
    if (x.Get(PF::sex) != 1) HandDownBloodline(db, x, line, 0);
    x.Set(PF::bloodline, line);
}

// Go through this instead of writing -1 into the field, or x and the descendants keep the former
// father's line.
void ClearFather(CGameData& db, CPerson& x) {
    x.Set(PF::father, -1);
    RederiveBloodline(db, x);
}

void ClearChildLinks(CGameData& db, const CPerson& x) {
    for (int32_t id = kFirstNewOfficer; id <= kLastNewOfficer; ++id) {
        CPerson* k = Officer(db, id);
        if (!k || k == &x) continue;
        // Losing a father changes the child's line; losing a mother does not, so there a plain -1
        // is enough.
        if (TieOf(*k, PF::father) == x.GetId()) ClearFather(db, *k);
        if (TieOf(*k, PF::mother) == x.GetId()) k->Set(PF::mother, -1);
    }
}

// A null y dissolves the tie. Only slot 0 is used.
void SetSpouseTie(CGameData& db, CPerson* y, CPerson& x) {
    const int32_t old = TieOf(x, PF::spouses, 0);
    // The former partner is released before x is rewritten, while x still names him. A fixed
    // officer's record is left alone, since the tie was never written there.
    if (InUserRange(old))
        if (CPerson* s = db.GetPersonElement().GetPerson(static_cast<uint32_t>(old))) s->Set(PF::spouses, -1, 0);
    x.Set(PF::spouses, y ? std::clamp(y->GetId(), 0, 1499) : -1, 0);
    if (y && InUserRange(y->GetId())) y->Set(PF::spouses, x.GetId(), 0);
}

// A sworn group is known by the id of one member, stored in each new officer's record. A null y
// takes x out of his group.
void SetSwornTie(CGameData& db, CPerson& x, CPerson* y) {
    int32_t key = -1;
    if (y) {
        const int32_t yid = y->GetId();
        if (yid >= 0 && yid < kFirstUnchosenId) {
            // A fixed officer's id is itself the key, because his own record is not written.
            key = yid;
        } else if (InUserRange(yid)) {
            const int32_t bx = x.Get(PF::birthYear), by = y->Get(PF::birthYear);
            // Between user officers the elder gives the key, and with equal birth years the lower
            // id: of two born in 180 and 185, the one born in 180.
            key = bx < by ? x.GetId() : by < bx ? yid : std::min(x.GetId(), yid);
        } else {
            // An id in neither range leaves x and his present group as they were.
            return;
        }
    }
    const int32_t present = TieOf(x, PF::swornGroup);
    // The group x leaves may be keyed by x himself, so it must be settled anew. One remaining
    // member is no group and is cleared; two or more take the id of their eldest. A group keyed by
    // a fixed officer needs none of this.
    if (InUserRange(present)) {
        std::vector<CPerson*> rest;
        CPerson* oldest = nullptr;
        for (int32_t id = kFirstNewOfficer; id <= kLastNewOfficer; ++id) {
            CPerson* k = Officer(db, id);
            if (!k || k == &x || TieOf(*k, PF::swornGroup) != present) continue;
            rest.push_back(k);
            if (!oldest || k->Get(PF::birthYear) < oldest->Get(PF::birthYear)) oldest = k;
        }
        if (rest.size() == 1) rest.front()->Set(PF::swornGroup, -1);
        if (rest.size() >= 2)
            for (CPerson* k : rest) k->Set(PF::swornGroup, oldest->GetId());
    }
    // Written after the regrouping, because y may be among the remaining members and would
    // otherwise end with their key.
    x.Set(PF::swornGroup, key);
    if (y && IsNewOfficerId(y->GetId())) y->Set(PF::swornGroup, key);
}

// Links x to y's compatibility. Without y the link is removed and a value from 0 to 149 is drawn
// by the clock. An id without a made record changes nothing.
void SetCompatibilityLink(CGameData& db, CPerson& x, CPerson* y) {
    CMakePerson* made = MadeRecordOf(db, x.GetId());
    if (!made) return;
    SetMakePersonLink(*made, y ? y->GetId() : -1);
    const int32_t value = y ? y->Get(PF::compatibility)
                            : std::clamp(SeededRandom(db, 149, static_cast<int32_t>(platform::NowMs()), 0, 0, 0), 0, 149);
    x.Set(PF::compatibility, value);
    // Officers linked to x follow his value, so they are brought up to date whenever it changes.
    for (int32_t id = kFirstNewOfficer; id <= kLastNewOfficer; ++id) {
        CPerson* k = Officer(db, id);
        CMakePerson* m = MadeRecordOf(db, id);
        if (k && m && m->GetAffinityOfficerId() == x.GetId()) k->Set(PF::compatibility, value);
    }
}

// If the key is another officer's id, that officer is the partner. If x gives the key himself, the
// first other new officer carrying it is returned, or -1 when there is none.
int32_t GetSwornPartnerId(CGameData& db, const CPerson& x) {
    const int32_t key = TieOf(x, PF::swornGroup);
    if (key < 0) return -1;
    if (key != x.GetId()) return key;
    for (int32_t id = kFirstNewOfficer; id <= kLastNewOfficer; ++id) {
        const CPerson* k = Officer(db, id);
        if (k && k != &x && TieOf(*k, PF::swornGroup) == key) return id;
    }
    return -1;
}

bool IsSwornPair(CGameData&, const CPerson& a, const CPerson& b) {
    const bool ua = InUserRange(a.GetId()), ub = InUserRange(b.GetId());
    // Two fixed officers are sworn when they share a group number; their key need not be the id of
    // either.
    if (!ua && !ub) {
        const int32_t g = TieOf(a, PF::swornGroup);
        return g != -1 && g == TieOf(b, PF::swornGroup);
    }
    const CPerson& u = ua ? a : b;
    const CPerson& o = ua ? b : a;
    const int32_t key = TieOf(u, PF::swornGroup);
    if (key == -1) return false;
    // A key in the user range must be carried by both. Any other key names the fixed officer
    // himself, so two user officers both keyed to fixed officer 12 are each his partner but not a
    // pair to each other.
    if (InUserRange(key)) return TieOf(o, PF::swornGroup) == key;
    return key == o.GetId();
}

bool IsFatherCandidate(CGameData& db, const CPerson& c, const CPerson& x) {
    return Eligible(db, c, x) && c.Get(PF::sex) == 0 && ParentWindow(Birth(c), Death(c), Birth(x)) &&
           !FatherConflict(db, c, x);
}

bool IsMotherCandidate(CGameData& db, const CPerson& c, const CPerson& x) {
    return Eligible(db, c, x) && c.Get(PF::sex) == 1 && ParentWindow(Birth(c), Death(c), Birth(x)) &&
           !MotherConflict(db, c, x);
}

// Note the order: x first, then the candidate.
bool IsSpouseCandidate(CGameData& db, const CPerson& x, const CPerson& c) {
    if (!Eligible(db, c, x)) return false;
    // A fixed officer's record does not show that a new officer married him, so the new officers
    // are searched for that claim. x is left out, so his own present spouse is not refused for it.
    for (int32_t id = kFirstNewOfficer; id <= kLastNewOfficer; ++id) {
        const CPerson* k = Officer(db, id);
        if (k && k != &x && Same(TieOf(*k, PF::spouses, 0), c.GetId())) return false;
    }
    if (SpousesOf(db, c).size() >= static_cast<std::size_t>(PF::spouses.count)) return false;
    if (c.Get(PF::sex) == x.Get(PF::sex)) return false;
    if (!PairWindow(40, Birth(x), Death(x), Birth(c), Death(c))) return false;
    return !SpouseConflict(db, x, c);
}

bool IsSwornCandidate(CGameData& db, const CPerson& x, const CPerson& c) {
    if (!Eligible(db, c, x)) return false;
    // A candidate already in a group is accepted only if x is in the same one.
    const int32_t ck = TieOf(c, PF::swornGroup);
    if (ck != -1) {
        if (ck != TieOf(x, PF::swornGroup)) return false;
    } else {
        // A fixed officer bound to a new one has no mark in his own record; the claim shows only
        // as his id in the other's key.
        for (int32_t id = kFirstNewOfficer; id <= kLastNewOfficer; ++id) {
            const CPerson* k = Officer(db, id);
            if (k && k != &x && TieOf(*k, PF::swornGroup) == c.GetId()) return false;
        }
    }
    if (c.Get(PF::sex) != x.Get(PF::sex)) return false;
    if (!PairWindow(75, Birth(x), Death(x), Birth(c), Death(c))) return false;
    return !SwornConflict(db, x, c);
}

// Returns 0 when the user refuses, and then no tie has been changed; 1 means the change may go
// ahead. The sex itself is not written here. The officer's own parents stay, since they do not
// depend on it.
int ReviewTiesAfterSexChange(CGameData& db, CPerson& x) {
    const bool tied = TieOf(x, PF::swornGroup) != -1 || !SpousesOf(db, x).empty() ||
                      AnyOther(db, x, [&](const CPerson& k) { return IsNewOfficerId(k.GetId()) && IsChildOf(k, x); });
    if (!tied) return 1;
    if (AskYesNo(GetMessageText(MessageRequest(kSexChangeQuestion))) == 0) return 0;
    ClearChildLinks(db, x);
    SetSpouseTie(db, nullptr, x);
    SetSwornTie(db, x, nullptr);
    return 1;
}

// Tests the ties of x against the proposed years b and d, which are passed in and not written to
// the record. Returns 0 only when the user refuses; with quiet set the ties are cut without
// asking.
int ReviewTiesAfterLifespanChange(CGameData& db, CPerson& x, int32_t b, int32_t d, bool quiet) {
    // All failing ties are gathered before the question, so a refusal leaves everything as it was
    // and no cut alters a later test. With a birth moved from 180 to 190, a child born in 200
    // fails, because the parent may be born in 186 at the latest.
    std::vector<CPerson*> parents, spouses, children, sworn;
    for (int32_t id = 0; id <= kLastUserOfficer; ++id) {
        CPerson* k = Officer(db, id);
        if (!k || k == &x) continue;
        if ((Fa(x) == id || Mo(x) == id) && !ParentWindow(Birth(*k), Death(*k), b)) parents.push_back(k);
        if (HasSpouse(x, id) && !PairWindow(40, b, d, Birth(*k), Death(*k))) spouses.push_back(k);
        if (IsChildOf(*k, x) && !ParentWindow(b, d, Birth(*k))) children.push_back(k);
        if (IsSwornPair(db, *k, x) && !PairWindow(75, b, d, Birth(*k), Death(*k))) sworn.push_back(k);
    }
    if (parents.empty() && spouses.empty() && children.empty() && sworn.empty()) return 1;
    if (!quiet && AskYesNo(GetMessageText(MessageRequest(kLifespanChangeQuestion))) == 0) return 0;
    for (CPerson* k : children) {
        // The father's side goes through ClearFather, so that the child gets a line of its own.
        if (x.Get(PF::sex) == 0 && Fa(*k) == x.GetId()) ClearFather(db, *k);
        else if (Mo(*k) == x.GetId()) k->Set(PF::mother, -1);
    }
    for (CPerson* k : parents) {
        if (Fa(x) == k->GetId()) ClearFather(db, x);
        if (Mo(x) == k->GetId()) x.Set(PF::mother, -1);
    }
    if (!spouses.empty()) SetSpouseTie(db, nullptr, x);
    if (!sworn.empty()) SetSwornTie(db, x, nullptr);
    return 1;
}

// The ties are cut while the record still holds them, and the slot is emptied last. Emptied first,
// partners and children would go on pointing at the id, and the next officer made in that slot
// would inherit them.
void DeleteNewOfficer(CGameData& db, int32_t id) {
    CPerson* x = Officer(db, id);
    if (!x || !IsNewOfficerId(id)) return;
    ClearChildLinks(db, *x);
    SetSpouseTie(db, nullptr, *x);
    SetSwornTie(db, *x, nullptr);
    for (int32_t other = kFirstNewOfficer; other <= kLastNewOfficer; ++other) {
        CPerson* k = Officer(db, other);
        if (!k) continue;
        for (const FieldSpec* f : {&PF::liked, &PF::disliked})
            for (int i = 0; i < f->count; ++i)
                if (TieOf(*k, *f, i) == id) k->Set(*f, -1, i);
        // Only the link is dropped; the compatibility value taken over from the deleted officer
        // stays.
        if (CMakePerson* m = MadeRecordOf(db, other); m && m->GetAffinityOfficerId() == id) SetMakePersonLink(*m, -1);
    }
    ResetNewOfficer(db, id);
}

bool IsLinkCandidate(CGameData& db, const CPerson& c, const CPerson& x) { return Eligible(db, c, x); }

// Nobody can be both liked and disliked: each of the two tests refuses those in the other list.
bool IsLikedCandidate(CGameData& db, const CPerson& c, const CPerson& x) {
    if (!IsLinkCandidate(db, c, x)) return false;
    for (int i = 0; i < PF::disliked.count; ++i)
        if (TieOf(x, PF::disliked, i) == c.GetId()) return false;
    return true;
}

bool IsDislikedCandidate(CGameData& db, const CPerson& c, const CPerson& x) {
    if (!IsLinkCandidate(db, c, x)) return false;
    for (int i = 0; i < PF::liked.count; ++i)
        if (TieOf(x, PF::liked, i) == c.GetId()) return false;
    return true;
}

// ---- the automatic setting ---------------------------------------------------------------------

namespace {

// The sex as a signed two-bit value.
int32_t SignedSex(const CPerson& p) {
    const int32_t v = ReadField(p.Record(), PF::sex);
    // The stored values 0, 1, 2 and 3 become 0, 1, -2 and -1.
    return (v & 2) != 0 ? v - 4 : v;
}

std::vector<CMakeName*> NameCandidates(CGameData& db, int32_t partBit, int32_t sex) {
    std::vector<CMakeName*> out;
    CMakeNameElement& names = db.GetMakeNameElement();
    for (uint32_t i = 0; i < kNameEntries; ++i) {
        CMakeName* n = names.GetMakeName(i);
        if (!n || !n->IsValid()) continue;
        const int32_t flags = n->Get(MakeNameField::nameFlags);
        if ((flags & partBit) == 0) continue;
        // A value other than 0 or 1 passes both sex filters, so names of either kind are offered.
        if (sex == 0 && (flags & kNamePartMale) == 0) continue;
        if (sex == 1 && (flags & kNamePartFemale) == 0) continue;
        out.push_back(n);
    }
    return out;
}

CMakeName* DrawFrom(CGameData& db, const std::vector<CMakeName*>& list, int32_t key, int32_t timeKey) {
    if (list.empty()) return nullptr;
    // The range passed is the last index, and the result is held within it: a list of one entry
    // always gives index 0.
    const int32_t i = Draw(db, static_cast<int32_t>(list.size()) - 1, key, timeKey);
    return list[static_cast<std::size_t>(std::clamp(i, 0, static_cast<int32_t>(list.size()) - 1))];
}

std::string Part(const CMakeName& n, const TextSpec& t, std::size_t limit) {
    std::string s(n.GetText(t));
    if (s.size() > limit) s.resize(limit);
    return s;
}

}  // namespace

// Draws a family and a given name until the pair is free, then writes both and the joined reading.
// Returns 0 with the officer unchanged when either list has no entry.
int DrawRandomName(CGameData& db, CPerson& officer, int32_t timeKey) {
    const int32_t sex = SignedSex(officer);
    CMakeName* family = nullptr;
    CMakeName* given = nullptr;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        // The attempt is added to the time key, since a repeat with the same arguments would bring
        // no new seed. If all 101 pairs are taken, the last one is used.
        family = DrawFrom(db, NameCandidates(db, kNamePartFamily, sex), 0, timeKey + attempt);
        given = DrawFrom(db, NameCandidates(db, kNamePartGiven, sex), 1, timeKey + attempt);
        if (!family || !given) return 0;
        const std::string f = Part(*family, MakeNameField::namePart, 5), g = Part(*given, MakeNameField::namePart, 5);
        if (IsNameFree(db, officer.GetId(), f.c_str(), g.c_str()) != 0) break;
    }
    officer.SetText(PF::familyName, Part(*family, MakeNameField::namePart, 5));
    officer.SetText(PF::givenName, Part(*given, MakeNameField::namePart, 5));
    // Two readings of at most 15 bytes and the terminator need 31, so the buffer cannot cut them.
    char reading[64];
    std::snprintf(reading, sizeof reading, "%s%s", Part(*family, MakeNameField::namePartReading, 15).c_str(),
                  Part(*given, MakeNameField::namePartReading, 15).c_str());
    officer.SetText(PF::nameReading, reading);
    return 1;
}

// Fills all but sex and birth year, which must be set beforehand: they steer the name, face, voice
// and year of appearance. If no name can be drawn, the present one stays.
void AutoSetOfficer(CGameData& db, CPerson& p, int32_t t) {
    DrawRandomName(db, p, t);
    if (p.Get(PF::sex) != 0) {
        // Face and voice come from separate number ranges for each sex: a draw of 12 gives face
        // 1262 here and 1212 below.
        p.Set(PF::face, std::clamp(1250 + Draw(db, 29, 10, t), 0, 1999));
        p.Set(PF::voice, std::clamp(10 + Draw(db, 3, 10, t), 0, 44));
    } else {
        p.Set(PF::face, std::clamp(1200 + Draw(db, 49, 10, t), 0, 1999));
        p.Set(PF::voice, std::clamp(Draw(db, 9, 10, t), 0, 44));
    }
    // Drawn before the tactic, because only tactics with a value for this troop type are offered.
    const int32_t troop = std::clamp(Draw(db, 2, 20, t), 0, 17);
    p.Set(PF::troopType, troop);
    std::vector<int32_t> tactics;
    CTacticsElement& all = db.GetTacticsElement();
    for (uint32_t id = 0; id < CTacticsElement::kLookupLimit; ++id) {
        const CTactics* tactic = all.GetTactics(id);
        if (!tactic || id == 69 || id == 70) continue;
        if (tactic->Get(TacticsField::commandCost) > 0 && tactic->GetHeikaValue(troop) != 0)
            tactics.push_back(static_cast<int32_t>(id));
    }
    // With no fitting tactic the present one is kept.
    if (!tactics.empty()) {
        const int32_t i = std::clamp(Draw(db, static_cast<int32_t>(tactics.size()) - 1, 30, t), 0,
                                     static_cast<int32_t>(tactics.size()) - 1);
        p.Set(PF::tactic, std::clamp(tactics[static_cast<std::size_t>(i)], 0, 254));
    }
    for (int i = 0; i < PF::skills.count; ++i) p.SetSkill(i, 0);
    // Draws may coincide, so four is the upper limit: 5, 5, 9 and 12 give three skills.
    for (int32_t key : {40, 41, 42, 43}) p.SetSkill(Draw(db, 19, key, t), 1);
    const std::array<const FieldSpec*, 4> abilities{&PF::leadership, &PF::war, &PF::intelligence, &PF::politics};
    const std::array<int32_t, 4> keys{50, 60, 70, 80};
    for (std::size_t i = 0; i < abilities.size(); ++i)
        p.Set(*abilities[i], std::clamp(60 + Draw(db, 38, keys[i], t), 1, 100));
    p.Set(PF::bravery, std::clamp(Draw(db, 3, 90, t), 0, 3));
    p.Set(PF::honour, std::clamp(Draw(db, 4, 100, t), 0, 4));
    const int32_t birth = p.Get(PF::birthYear);
    // The officer appears at 14, held within -300 to 353: born in 186 he appears in 200, born in
    // 345 in 353.
    p.Set(PF::appearanceYear, birth <= -314 ? -300 : birth >= 339 ? 353 : birth + 14);
    std::array<int32_t, 5> plans{-1, -1, -1, -1, -1};
    // Must follow the abilities, because leadership and intelligence are read back from the record
    // for this draw.
    DrawCreatedOfficerHisaku(db, std::span<int32_t, 5>(plans), -1, p.GetLeadership(), p.GetIntelligence());
    for (std::size_t i = 0; i < plans.size(); ++i)
        p.Set(PF::hisaku, plans[i] == -1 ? -1 : std::clamp(plans[i], 0, 59), static_cast<int>(i));
}
