/*
 * Keeps a table of editable officer records beside the defaults taken from the game data, and
 * carries edited records over to the officers. Build allocates both blocks and must succeed before
 * Load, MergeBaseEditList or RestoreDefault can do anything. Each CEditPerson entry works directly
 * on its slice of the current block, so changes through an entry are what Save writes out.
 * ApplyAllEditData then copies the valid entries onto officers in use. The remaining functions
 * decide which ids, names and portraits an edit may use.
 */
#include "editor/EditPersonData.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "data/GameData.h"
#include "frame/text/Collation.h"
#include "frame/text/SjisString.h"

namespace EF = EditPersonField;
namespace PF = PersonField;

// --- entries --------------------------------------------------------------------------

void CEditPerson::CopyRecord(const uint8_t* source) {
    // Copies the whole record, id and edited flag included, so the source must hold
    // kEditPersonBytes bytes.
    if (record_ && source) std::memcpy(record_, source, kEditPersonBytes);
}

// The id is left alone: Build writes it just before calling this.
void CEditPerson::ResetToBlank() {
    if (!record_) return;
    SetRaw(EF::portrait, 0);
    SetRaw(EF::edited, 0);
    SetRaw(EF::sex, 0);
    SetRaw(EF::deathYear, 268);
    for (const FieldSpec* f : {&EF::leadership, &EF::war, &EF::intelligence, &EF::politics}) SetRaw(*f, 70);
    SetRaw(EF::troopType, 0);
    SetRaw(EF::tactic, 0);
    for (int i = 0; i < EF::skills.count; ++i) SetRaw(EF::skills, 0, i);
    SetRaw(EF::bravery, 3);
    SetRaw(EF::compatibility, 0);
    for (int i = 0; i < 5; ++i) {
        SetRaw(EF::liked, -1, i);
        SetRaw(EF::disliked, -1, i);
        // The first hisaku slot starts at 0; the others get -1, which ApplyEditPerson passes on
        // unchanged.
        SetRaw(EF::hisaku, i == 0 ? 0 : -1, i);
    }
    SetRaw(EF::voice, 0);
    SetRaw(EF::honour, 4);
}

// Leaves the id and the edited flag to the caller. Build passes a zeroed record with the id
// already written, so a default record carries a flag of 0.
void FillEditRecordFromPerson(uint8_t* r, const CPerson& p) {
    auto put = [r](const FieldSpec& f, int32_t v, int i = 0) { WriteFieldRaw(r, f, static_cast<uint32_t>(v), i); };
    put(EF::portrait, p.Get(PF::face));
    put(EF::sex, p.Get(PF::sex));
    put(EF::voice, p.Get(PF::voice));
    put(EF::bravery, p.Get(PF::bravery));
    put(EF::honour, p.Get(PF::honour));
    put(EF::leadership, p.Get(PF::leadership));
    put(EF::war, p.Get(PF::war));
    put(EF::intelligence, p.Get(PF::intelligence));
    put(EF::politics, p.Get(PF::politics));
    for (int i = 0; i < EF::skills.count; ++i) put(EF::skills, p.Get(PF::skills, i), i);
    put(EF::troopType, p.Get(PF::troopType));
    put(EF::tactic, p.Get(PF::tactic));
    put(EF::deathYear, p.Get(PF::deathYear));
    put(EF::compatibility, p.Get(PF::compatibility));
    for (int i = 0; i < 5; ++i) {
        put(EF::liked, p.Get(PF::liked, i), i);
        put(EF::disliked, p.Get(PF::disliked, i), i);
        put(EF::hisaku, p.Get(PF::hisaku, i), i);
    }
}

// --- the table ------------------------------------------------------------------------

bool CEditPersonElement::Build(CGameData& db) {
    // Released first, so a failed allocation leaves the table unbuilt, not half old and half new.
    Release();
    std::vector<uint8_t> current, defaults;
    std::vector<CEditPerson> entries;
    try {
        current.assign(kEditPersonBlockBytes, 0);
        defaults.assign(kEditPersonBlockBytes, 0);
        entries.resize(kEditPersonCount);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (uint32_t id = 0; id < kEditPersonCount; ++id) {
        uint8_t* cur = current.data() + static_cast<std::size_t>(id) * kEditPersonBytes;
        WriteFieldRaw(cur, EF::id, id);
        entries[id] = CEditPerson(cur);
        entries[id].ResetToBlank();
        uint8_t* def = defaults.data() + static_cast<std::size_t>(id) * kEditPersonBytes;
        WriteFieldRaw(def, EF::id, id);
        // An officer missing from the database leaves a default record that is zero apart from its
        // id.
        if (const CPerson* p = db.GetPersonElement().GetPerson(id)) FillEditRecordFromPerson(def, *p);
    }
    // Moving a vector hands over its buffer, so the record pointers held by the entries stay
    // valid. Copying current here would leave them pointing into freed memory.
    current_ = std::move(current);
    defaults_ = std::move(defaults);
    entries_ = std::move(entries);
    return true;
}

void CEditPersonElement::Release() {
    entries_ = {};
    current_ = {};
    defaults_ = {};
}

CEditPerson* CEditPersonElement::GetEditPerson(int32_t id) {
    // The cast folds both range checks into one: -1 becomes 4294967295 and fails the comparison.
    // Pointers handed out here do not survive another Build or Release.
    if (!IsBuilt() || static_cast<uint32_t>(id) >= kEditPersonCount) return nullptr;
    return &entries_[static_cast<std::size_t>(id)];
}

const uint8_t* CEditPersonElement::GetDefaultRecord(int32_t id) const {
    if (!IsBuilt() || static_cast<uint32_t>(id) >= kEditPersonCount) return nullptr;
    return defaults_.data() + static_cast<std::size_t>(id) * kEditPersonBytes;
}

// Appends to out without clearing it. The defaults are not saved, since Build derives them again.
void CEditPersonElement::Save(std::vector<uint8_t>& out) const { out.insert(out.end(), current_.begin(), current_.end()); }

bool CEditPersonElement::Load(std::span<const uint8_t> bytes) {
    if (!IsBuilt() || bytes.size() != kEditPersonBlockBytes) return false;
    // Copied into the existing buffer, because the entries point into it.
    std::memcpy(current_.data(), bytes.data(), kEditPersonBlockBytes);
    // Rewrites each id from its position, so a record's id matches its index whatever the input
    // held.
    for (uint32_t id = 0; id < kEditPersonCount; ++id)
        WriteFieldRaw(current_.data() + static_cast<std::size_t>(id) * kEditPersonBytes, EF::id, id);
    return true;
}

// Takes over portraits from a list of 32-bit little-endian words, one per officer, where word 3
// starts at byte 12. kBaseEditWordCount must not exceed kEditPersonCount, as the word index also
// picks the entry.
bool CEditPersonElement::MergeBaseEditList(std::span<const uint8_t> words) {
    if (!IsBuilt() || words.size() != kBaseEditListBytes) return false;
    constexpr uint32_t kPortraitAndFlag = 0x1FFFu << 11;  // bits 11-23
    for (uint32_t id = 0; id < kBaseEditWordCount; ++id) {
        const uint32_t w = LoadWordLE(words.data() + 4 * id);
        CEditPerson& e = entries_[id];
        // A word without bit 23 is passed over, and an entry that is already valid keeps its own
        // edit.
        if (!(w & (1u << 23)) || e.IsValid()) continue;
        e.CopyRecord(GetDefaultRecord(static_cast<int32_t>(id)));
        uint8_t* r = e.Record();
        // The other fields keep the officer's defaults; bits 11-23 alone come from the word.
        StoreWordLE(r, (LoadWordLE(r) & ~kPortraitAndFlag) | (w & kPortraitAndFlag));
        const int32_t portrait = e.Get(EF::portrait);
        // Portrait 1999 passes and 2000 does not. Clearing the whole mask drops the flag with the
        // portrait, leaving the default fields in place.
        if (portrait < 0 || portrait >= 2000) StoreWordLE(r, LoadWordLE(r) & ~kPortraitAndFlag);
    }
    return true;
}

void CEditPersonElement::RestoreDefault(int32_t id) {
    CEditPerson* e = GetEditPerson(id);
    if (!e) return;
    uint8_t* cur = e->Record();
    const uint8_t* def = GetDefaultRecord(id);
    // Copied field by field, which leaves the id out. A field added to the record must be added to
    // this list as well, or it keeps its edited value.
    for (const FieldSpec* f : {&EF::portrait, &EF::sex, &EF::voice, &EF::bravery, &EF::honour, &EF::leadership,
                               &EF::war, &EF::deathYear, &EF::compatibility, &EF::intelligence, &EF::politics,
                               &EF::troopType, &EF::skills, &EF::tactic, &EF::liked, &EF::disliked, &EF::hisaku})
        for (int i = 0; i < f->count; ++i) WriteFieldRaw(cur, *f, static_cast<uint32_t>(ReadField(def, *f, i)), i);
    WriteFieldRaw(cur, EF::edited, 0);
}

// --- application ----------------------------------------------------------------------

namespace {

// An officer id that names an officer in use, or -1.
int32_t OfficerInUseOrNone(CGameData& db, int32_t id) {
    if (id == -1) return -1;
    // Just -1 means none; other ids are pulled into range first, so -5 is looked up as officer 0.
    const int32_t clamped = std::clamp(id, 0, kPersonCount - 1);
    const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(clamped));
    return p && p->IsValid() ? clamped : -1;
}

}  // namespace

// Run this once the database holds its officers: a liked or disliked id that is not in use at that
// moment is stored as -1. Names are not touched.
void ApplyEditPerson(CPerson& p, const CEditPerson& e) {
    if (!e.Record()) return;
    p.Set(PF::face, std::max(e.Get(EF::portrait), 0));
    p.Set(PF::sex, e.Get(EF::sex) > 0 ? 1 : 0);
    p.Set(PF::voice, e.Get(EF::voice));
    p.Set(PF::bravery, e.Get(EF::bravery));
    p.Set(PF::honour, e.Get(EF::honour));
    p.Set(PF::leadership, e.Get(EF::leadership));
    p.Set(PF::war, e.Get(EF::war));
    p.Set(PF::intelligence, e.Get(EF::intelligence));
    p.Set(PF::politics, e.Get(EF::politics));
    for (int i = 0; i < PF::skills.count; ++i) p.SetSkill(i, e.Get(EF::skills, i) != 0 ? 1 : 0);
    p.Set(PF::troopType, e.Get(EF::troopType));
    p.Set(PF::tactic, std::max(e.Get(EF::tactic), 0));
    p.Set(PF::deathYear, e.Get(EF::deathYear));
    p.Set(PF::compatibility, e.Get(EF::compatibility));
    CGameData& db = p.Db();
    for (int i = 0; i < 5; ++i) {
        p.Set(PF::liked, OfficerInUseOrNone(db, e.Get(EF::liked, i)), i);
        p.Set(PF::disliked, OfficerInUseOrNone(db, e.Get(EF::disliked, i)), i);
        const int32_t plan = e.Get(EF::hisaku, i);
        // -1 is kept as an empty slot, while -7 becomes 0 and 75 becomes 59.
        p.Set(PF::hisaku, plan == -1 ? -1 : std::clamp(plan, 0, 59), i);
    }
}

void ApplyAllEditData(CGameData& db, CEditPersonElement& table) {
    for (int32_t id = 0; id < static_cast<int32_t>(kEditPersonCount); ++id) {
        CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
        const CEditPerson* e = table.GetEditPerson(id);
        if (p && p->IsValid() && e && e->IsValid()) ApplyEditPerson(*p, *e);
    }
}

// Ids 1298 and 1299 are left out here, although IsNameFree still compares their names.
bool IsEditableOfficerId(int32_t id) { return (id >= 0 && id <= 899) || (id >= 1150 && id <= 1297); }

// --- name and portrait rules ----------------------------------------------------------

namespace {

bool IsFullWidthBlank(const char* p) {
    // The Shift-JIS ideographic space. The casts matter where char is signed, since 0x81 would
    // then compare as -127.
    return static_cast<uint8_t>(p[0]) == 0x81 && static_cast<uint8_t>(p[1]) == 0x40;
}

}  // namespace

bool IsFullWidthText(const char* text, std::size_t length) {
    if (!text) return true;
    for (std::size_t i = 0; i < length && text[i] != 0; i += 2) {
        // Fails on a single-byte character and on a lead byte whose second half is cut off by the
        // length or the terminator. Null and empty text pass.
        if (!IsSjisLeadByte(text[i]) || i + 1 >= length || text[i + 1] == 0) return false;
        if (IsFullWidthBlank(text + i)) return false;
    }
    return true;
}

bool HasNoFullWidthBlank(const char* text, std::size_t length) {
    if (!text) return true;
    // Character by character, so a trail byte never starts a pair.
    for (std::size_t i = 0; i < length && text[i] != 0;) {
        // In the bytes 83 81 40 the first two form one character and 40 stands alone; a
        // byte-by-byte search would wrongly find 81 40 there.
        if (i + 1 < length && IsFullWidthBlank(text + i)) return false;
        // Stepping by two from here would jump over the terminator.
        if (IsSjisLeadByte(text[i]) && i + 1 < length && text[i + 1] == 0) break;
        i += IsSjisLeadByte(text[i]) ? 2 : 1;
    }
    return true;
}

// Returns 1 when no other valid officer in the ranges below has both the same family and the same
// given name under collation. Ids 800 to 999 are not compared, and a null name counts as empty.
int IsNameFree(CGameData& db, int32_t ownId, const char* familyName, const char* givenName) {
    const std::string family(familyName ? familyName : ""), given(givenName ? givenName : "");
    struct Range {
        int32_t first, last;
    };
    for (const Range r : {Range{0, 799}, Range{1150, 1299}, Range{1000, 1149}}) {
        for (int32_t id = r.first; id <= r.last; ++id) {
            // An officer may keep the name it already has.
            if (id == ownId) continue;
            const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
            if (!p || !p->IsValid()) continue;
            const std::string f(p->GetText(PF::familyName)), g(p->GetText(PF::givenName));
            if (CompareCollated(f.c_str(), family.c_str()) == 0 && CompareCollated(g.c_str(), given.c_str()) == 0)
                return 0;
        }
    }
    return 1;
}

namespace {

// Portraits that belong to one officer.
struct OwnPortrait {
    int32_t portrait;
    int32_t officer;
};
// A portrait has one owner, but an officer may own several, as 194 does. Portraits not listed,
// such as 1126, are open to every officer.
constexpr OwnPortrait kOwnPortraits[] = {
    {1105, 417}, {1106, 417}, {1107, 194}, {1108, 194}, {1137, 194}, {1142, 194}, {1109, 67},  {1110, 273},
    {1111, 332}, {1112, 134}, {1113, 251}, {1114, 224}, {1115, 224}, {1130, 224}, {1116, 152}, {1117, 152},
    {1128, 152}, {1143, 152}, {1118, 60},  {1119, 235}, {1120, 235}, {1139, 235}, {1145, 235}, {1121, 396},
    {1122, 396}, {1123, 165}, {1144, 165}, {1124, 437}, {1125, 824}, {1129, 823}, {1131, 227}, {1132, 220},
    {1133, 213}, {1134, 288}, {1135, 458}, {1136, 548}, {1138, 808}, {1140, 1298}, {1141, 1299}, {1146, 442},
};

}  // namespace

bool IsPortraitSelectable(bool portraitExists, int32_t portrait, int32_t officerId) {
    if (!portraitExists) return false;
    for (const OwnPortrait& o : kOwnPortraits)
        if (o.portrait == portrait) return o.officer == officerId;
    return true;
}

namespace {
// Not owned: whoever sets the table must reset this to null before destroying it.
CEditPersonElement* g_currentEditPersons = nullptr;
}  // namespace

void SetCurrentEditPersons(CEditPersonElement* table) { g_currentEditPersons = table; }
CEditPersonElement* GetCurrentEditPersons() { return g_currentEditPersons; }

// Null when no table is set, when the table is not built or when the id is out of range, so
// callers have to test the result.
CEditPerson* GetEditPerson(int32_t id) {
    return g_currentEditPersons ? g_currentEditPersons->GetEditPerson(id) : nullptr;
}
