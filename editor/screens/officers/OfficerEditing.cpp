#include "editor/screens/officers/OfficerEditing.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "data/GameData.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "data/records/UserMade.h"
#include "editor/EditPersonData.h"
#include "rules/core/SeededRandom.h"
#include "platform/Clock.h"
#include "rules/officers/OfficerRules.h"

namespace PF = PersonField;

namespace {

constexpr int32_t kFirstUnchosenId = 900;  // 900-999 are never chosen for a tie
constexpr int32_t kNameEntries = 400;
constexpr int kNameAttempts = 101;

bool InUserRange(int32_t id) { return id >= kFirstNewOfficer && id <= kLastUserOfficer; }
bool IsNewOfficerId(int32_t id) { return id >= kFirstNewOfficer && id <= kLastNewOfficer; }
bool IsEligibleId(int32_t id) { return (id >= 0 && id < kFirstUnchosenId) || IsNewOfficerId(id); }

CPerson* Officer(CGameData& db, int32_t id) {
    if (id < 0) return nullptr;
    CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
    return p && p->IsValid() ? p : nullptr;
}

int32_t TieOf(const CPerson& p, const FieldSpec& f, int i = 0) { return p.IsNone(f, i) ? -1 : p.Get(f, i); }

int32_t Draw(CGameData& db, int32_t range, int32_t key, int32_t timeKey) {
    return SeededRandom(db, range, key, timeKey, 0, 0);
}

void HandDownBloodline(CGameData& db, const CPerson& father, int32_t line, int depth) {
    if (depth > kNewOfficerSlots) return;
    for (int32_t id = kFirstNewOfficer; id <= kLastNewOfficer; ++id) {
        CPerson* k = Officer(db, id);
        if (!k || k == &father || TieOf(*k, PF::father) != father.GetId()) continue;
        k->Set(PF::bloodline, line);
        HandDownBloodline(db, *k, line, depth + 1);
    }
}

}  // namespace

// ---- the manager -------------------------------------------------------------------------------

CPersonEditManager& GetPersonEditManager() {
    static CPersonEditManager manager;
    return manager;
}

CPerson* CPersonEditManager::CurrentOfficer(CGameData& db) const {
    if (currentId_ < 0) return nullptr;
    return db.GetPersonElement().GetPerson(static_cast<uint32_t>(currentId_));
}

void CPersonEditManager::SnapshotOfficerTables(CGameData& db) {
    CPersonElement& persons = db.GetPersonElement();
    CMakePersonElement& made = db.GetMakePersonElement();
    CPersonBiographyElement& bios = db.GetPersonBiographyElement();
    persons_.assign(persons.RecordBytes(0), persons.RecordBytes(0) + CPersonElement::kBlockBytes);
    makePersons_.assign(made.RecordBytes(0), made.RecordBytes(0) + CMakePersonElement::kBlockBytes);
    biographies_.assign(bios.RecordBytes(0), bios.RecordBytes(0) + CPersonBiographyElement::kBlockBytes);
}

void CPersonEditManager::RestoreOfficerTables(CGameData& db) const {
    if (persons_.empty()) return;
    std::memcpy(db.GetPersonElement().RecordBytes(0), persons_.data(), persons_.size());
    std::memcpy(db.GetMakePersonElement().RecordBytes(0), makePersons_.data(), makePersons_.size());
    std::memcpy(db.GetPersonBiographyElement().RecordBytes(0), biographies_.data(), biographies_.size());
}

CMakePerson* MadeRecordOf(CGameData& db, int32_t officerId) {
    if (!IsNewOfficerId(officerId)) return nullptr;
    return db.GetMakePersonElement().GetMakePerson(static_cast<uint32_t>(officerId - kFirstNewOfficer));
}

void SetMakePersonLink(CMakePerson& made, int32_t officerId) {
    uint32_t bits;
    if (officerId == -1) bits = 2047;
    else if (officerId < 1) bits = 0;
    else bits = static_cast<uint32_t>(std::min(officerId, 1499));
    made.SetRaw(MakeSlotField::link, bits);
}

bool IsNewOfficerInUse(CGameData& db, int32_t id) { return IsNewOfficerId(id) && Officer(db, id) != nullptr; }

void ResetNewOfficer(CGameData& db, int32_t id) {
    CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
    if (!p || !IsNewOfficerId(id)) return;
    WriteBlankOfficer(p->Record());
    p->Set(PF::bloodline, id);
    for (int i = 0; i < PF::hisaku.count; ++i) p->Set(PF::hisaku, -1, i);
    if (CMakePerson* made = MadeRecordOf(db, id)) made->Clear();
}

// ---- ties --------------------------------------------------------------------------------------

void RederiveBloodline(CGameData& db, CPerson& x) {
    const CPerson* father = Officer(db, TieOf(x, PF::father));
    const int32_t line = father ? father->Get(PF::bloodline) : x.GetId();
    if (TieOf(x, PF::bloodline) == line) return;
    if (x.Get(PF::sex) != 1) HandDownBloodline(db, x, line, 0);
    x.Set(PF::bloodline, line);
}

void ClearFather(CGameData& db, CPerson& x) {
    x.Set(PF::father, -1);
    RederiveBloodline(db, x);
}

void ClearChildLinks(CGameData& db, const CPerson& x) {
    for (int32_t id = kFirstNewOfficer; id <= kLastNewOfficer; ++id) {
        CPerson* k = Officer(db, id);
        if (!k || k == &x) continue;
        if (TieOf(*k, PF::father) == x.GetId()) ClearFather(db, *k);
        if (TieOf(*k, PF::mother) == x.GetId()) k->Set(PF::mother, -1);
    }
}

void SetSpouseTie(CGameData& db, CPerson* y, CPerson& x) {
    const int32_t old = TieOf(x, PF::spouses, 0);
    if (InUserRange(old))
        if (CPerson* s = db.GetPersonElement().GetPerson(static_cast<uint32_t>(old))) s->Set(PF::spouses, -1, 0);
    x.Set(PF::spouses, y ? std::clamp(y->GetId(), 0, 1499) : -1, 0);
    if (y && InUserRange(y->GetId())) y->Set(PF::spouses, x.GetId(), 0);
}

void SetSwornTie(CGameData& db, CPerson& x, CPerson* y) {
    int32_t key = -1;
    if (y) {
        const int32_t yid = y->GetId();
        if (yid >= 0 && yid < kFirstUnchosenId) {
            key = yid;
        } else if (InUserRange(yid)) {
            const int32_t bx = x.Get(PF::birthYear), by = y->Get(PF::birthYear);
            key = bx < by ? x.GetId() : by < bx ? yid : std::min(x.GetId(), yid);
        } else {
            return;
        }
    }
    const int32_t present = TieOf(x, PF::swornGroup);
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
    x.Set(PF::swornGroup, key);
    if (y && IsNewOfficerId(y->GetId())) y->Set(PF::swornGroup, key);
}

void SetCompatibilityLink(CGameData& db, CPerson& x, CPerson* y) {
    CMakePerson* made = MadeRecordOf(db, x.GetId());
    if (!made) return;
    SetMakePersonLink(*made, y ? y->GetId() : -1);
    const int32_t value = y ? y->Get(PF::compatibility)
                            : std::clamp(SeededRandom(db, 149, static_cast<int32_t>(platform::NowMs()), 0, 0, 0), 0, 149);
    x.Set(PF::compatibility, value);
    for (int32_t id = kFirstNewOfficer; id <= kLastNewOfficer; ++id) {
        CPerson* k = Officer(db, id);
        CMakePerson* m = MadeRecordOf(db, id);
        if (k && m && m->GetAffinityOfficerId() == x.GetId()) k->Set(PF::compatibility, value);
    }
}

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
        if (CMakePerson* m = MadeRecordOf(db, other); m && m->GetAffinityOfficerId() == id) SetMakePersonLink(*m, -1);
    }
    ResetNewOfficer(db, id);
}

bool IsLinkCandidate(CGameData& db, const CPerson& c, const CPerson& x) {
    return IsEligibleId(c.GetId()) && Officer(db, c.GetId()) == &c && &c != &x;
}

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
        if (sex == 0 && (flags & kNamePartMale) == 0) continue;
        if (sex == 1 && (flags & kNamePartFemale) == 0) continue;
        out.push_back(n);
    }
    return out;
}

CMakeName* DrawFrom(CGameData& db, const std::vector<CMakeName*>& list, int32_t key, int32_t timeKey) {
    if (list.empty()) return nullptr;
    const int32_t i = Draw(db, static_cast<int32_t>(list.size()) - 1, key, timeKey);
    return list[static_cast<std::size_t>(std::clamp(i, 0, static_cast<int32_t>(list.size()) - 1))];
}

std::string Part(const CMakeName& n, const TextSpec& t, std::size_t limit) {
    std::string s(n.GetText(t));
    if (s.size() > limit) s.resize(limit);
    return s;
}

}  // namespace

int DrawRandomName(CGameData& db, CPerson& officer, int32_t timeKey) {
    const int32_t sex = SignedSex(officer);
    CMakeName* family = nullptr;
    CMakeName* given = nullptr;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        family = DrawFrom(db, NameCandidates(db, kNamePartFamily, sex), 0, timeKey + attempt);
        given = DrawFrom(db, NameCandidates(db, kNamePartGiven, sex), 1, timeKey + attempt);
        if (!family || !given) return 0;
        const std::string f = Part(*family, MakeNameField::namePart, 5), g = Part(*given, MakeNameField::namePart, 5);
        if (IsNameFree(db, officer.GetId(), f.c_str(), g.c_str()) != 0) break;
    }
    officer.SetText(PF::familyName, Part(*family, MakeNameField::namePart, 5));
    officer.SetText(PF::givenName, Part(*given, MakeNameField::namePart, 5));
    char reading[64];
    std::snprintf(reading, sizeof reading, "%s%s", Part(*family, MakeNameField::namePartReading, 15).c_str(),
                  Part(*given, MakeNameField::namePartReading, 15).c_str());
    officer.SetText(PF::nameReading, reading);
    return 1;
}

void AutoSetOfficer(CGameData& db, CPerson& p, int32_t t) {
    DrawRandomName(db, p, t);
    if (p.Get(PF::sex) != 0) {
        p.Set(PF::face, std::clamp(1250 + Draw(db, 29, 10, t), 0, 1999));
        p.Set(PF::voice, std::clamp(10 + Draw(db, 3, 10, t), 0, 44));
    } else {
        p.Set(PF::face, std::clamp(1200 + Draw(db, 49, 10, t), 0, 1999));
        p.Set(PF::voice, std::clamp(Draw(db, 9, 10, t), 0, 44));
    }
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
    if (!tactics.empty()) {
        const int32_t i = std::clamp(Draw(db, static_cast<int32_t>(tactics.size()) - 1, 30, t), 0,
                                     static_cast<int32_t>(tactics.size()) - 1);
        p.Set(PF::tactic, std::clamp(tactics[static_cast<std::size_t>(i)], 0, 254));
    }
    for (int i = 0; i < PF::skills.count; ++i) p.SetSkill(i, 0);
    for (int32_t key : {40, 41, 42, 43}) p.SetSkill(Draw(db, 19, key, t), 1);
    const std::array<const FieldSpec*, 4> abilities{&PF::leadership, &PF::war, &PF::intelligence, &PF::politics};
    const std::array<int32_t, 4> keys{50, 60, 70, 80};
    for (std::size_t i = 0; i < abilities.size(); ++i)
        p.Set(*abilities[i], std::clamp(60 + Draw(db, 38, keys[i], t), 1, 100));
    p.Set(PF::bravery, std::clamp(Draw(db, 3, 90, t), 0, 3));
    p.Set(PF::honour, std::clamp(Draw(db, 4, 100, t), 0, 4));
    const int32_t birth = p.Get(PF::birthYear);
    p.Set(PF::appearanceYear, birth <= -314 ? -300 : birth >= 339 ? 353 : birth + 14);
    std::array<int32_t, 5> plans{-1, -1, -1, -1, -1};
    DrawCreatedOfficerHisaku(db, std::span<int32_t, 5>(plans), -1, p.GetLeadership(), p.GetIntelligence());
    for (std::size_t i = 0; i < plans.size(); ++i)
        p.Set(PF::hisaku, plans[i] == -1 ? -1 : std::clamp(plans[i], 0, 59), static_cast<int>(i));
}
