/*
 * Turns record fields into texts that can be drawn and keeps the marks and row style of the
 * officer lists. Field reads first find out whether the text ends inside its field; one that fills
 * the field is cut at a character boundary. The name functions build on those reads, look up the
 * officer, title or leader involved and compose the result in a ring buffer. The officer marks are
 * one table shared by the whole program, to be cleared before a new selection is marked.
 */
#include "lists/columns/CellTexts.h"

#include <array>
#include <cstring>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Item.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "frame/text/FormatText.h"
#include "frame/text/SjisString.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "graphics/text/RingStringBuffer.h"
#include "ui/ListContextHolder.h"

namespace columns {

namespace {

// The composed names ("%s軍団", "%s隊") are cut within this many bytes.
constexpr std::size_t kComposedLimit = 128;

// The record kinds whose name lies at byte 4, with the name's field.
struct NameField {
    RecordKind kind;
    const TextSpec* field;
};
// Searched from the top by GetRecordName, which gives the empty text for a kind that is not
// listed. Officers are absent because their name lies in two fields; FullName joins them.
constexpr NameField kNameFields[] = {
    {RecordKind::City, &CityField::name},          {RecordKind::CityType, &CityTypeField::name},
    {RecordKind::CityTech, &CityTechField::name},  {RecordKind::Heika, &HeikaField::name},
    {RecordKind::Tactics, &TacticsField::name},    {RecordKind::Kingdom, &KingdomField::name},
    {RecordKind::Rank, &RankField::name},          {RecordKind::Item, &ItemField::name},
    {RecordKind::Skill, &SkillField::name},        {RecordKind::Technology, &TechnologyField::name},
    {RecordKind::Hisaku, &HisakuField::name},      {RecordKind::Petition, &PetitionField::name},
};

// The range is checked on the signed id before the cast, so -1 for nobody ends here. A record that
// is not valid also counts as no officer.
const CPerson* FindOfficer(CGameData& db, int32_t id) {
    if (id < 0 || id >= kPersonCount) return nullptr;
    const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
    return p && p->IsValid() ? p : nullptr;
}

}  // namespace

const char* NumberText(int32_t value) { return FormatNumber(value); }
const char* MarkText(bool cross, int32_t value) { return cross ? GetMarkOrCrossText(value) : GetMarkOrBlankText(value); }
const char* DashText() { return SJ("－"); }

std::string_view FieldText(const CObject& record, const TextSpec& field) {
    const std::string_view t = record.GetText(field);
    // A length equal to the field's means no terminator was found. If a 10-byte field ends in the
    // first byte of a two-byte character, the cut below leaves 9 bytes.
    if (t.size() < field.length) return t;  // terminated inside the field
    return t.substr(0, SjisCharBoundary(t.data(), t.size()));
}

const char* FieldTextC(const CObject& record, const TextSpec& field) {
    const std::string_view t = record.GetText(field);
    // The terminator follows the text inside the field, so the record's own memory can be
    // returned. Such a pointer shows later changes to the record, while the copy made below lasts
    // only until the ring reuses its buffer.
    if (t.size() < field.length) return t.data();
    char* out = CRingStringBuffer::NextBuffer();
    CopySjisStringN(out, CRingStringBuffer::kBufferSize, t.data(), t.size());
    return out;
}

const char* FullName(const CPerson* officer) {
    char* out = CRingStringBuffer::NextBuffer();
    if (!officer) return out;
    const std::string_view family = FieldText(*officer, PersonField::familyName);
    const std::string_view given = FieldText(*officer, PersonField::givenName);
    // Both parts are copied by length because a field may lack a terminator; the joined text gets
    // its own after the second part.
    std::memcpy(out, family.data(), family.size());
    std::memcpy(out + family.size(), given.data(), given.size());
    out[family.size() + given.size()] = '\0';
    return out;
}

std::string_view Reading(const CPerson* officer) {
    return officer ? FieldText(*officer, PersonField::nameReading) : std::string_view();
}

}  // namespace columns

using namespace columns;

const char* GetRecordName(const CObject& record) {
    for (const NameField& n : kNameFields)
        if (n.kind == record.GetKind()) return FieldTextC(record, *n.field);
    return "";
}

// The pointer must be null or point to a CObject, since the cast is not checked. The kind is
// examined only afterwards.
const char* GetRecordNameOrEmpty(const void* record) {
    return record ? GetRecordName(*static_cast<const CObject*>(record)) : "";
}

const char* GetCityTechNameText(const CCityTech* tech) { return tech ? FieldTextC(*tech, CityTechField::name) : ""; }

const char* GetEmptyText(const void*) { return ""; }

const char* GetForceNameText(const CForce* force) {
    if (!force || !force->IsValid()) return "";
    const CPerson* ruler = FindOfficer(force->Db(), force->Get(ForceField::ruler));
    return ruler ? FullName(ruler) : "";
}

const char* GetForceArmyName(const CForce* force) {
    if (!force || !force->IsValid()) return "";
    CGameData& db = force->Db();
    const int32_t title = force->Get(ForceField::kingdom);
    // A title outside the element's capacity is treated as no title, and so is a title record with
    // an empty name; the ruler's name is then used.
    const CKingdom* kingdom = title >= 0 && title < static_cast<int32_t>(CKingdomElement::kCapacity)
                                  ? db.GetKingdomElement().GetKingdom(static_cast<uint32_t>(title))
                                  : nullptr;
    const char* name = kingdom && !FieldText(*kingdom, KingdomField::name).empty()
                           ? FieldTextC(*kingdom, KingdomField::name)
                           : GetForceNameText(force);
    // Without this test a force with neither title nor ruler would be shown as a bare 軍.
    if (!*name) return "";
    char* out = CRingStringBuffer::NextBuffer();
    FormatTextN(out, kComposedLimit, SJ("%s軍"), name);
    return out;
}

const char* GetCorpsNameText(const CDistrict* district) {
    if (!district) return "";
    const CPerson* viceroy = FindOfficer(district->Db(), district->Get(DistrictField::viceroy));
    if (!viceroy) return "";
    const char* name = FullName(viceroy);
    // The buffer is taken after the name was built: the name lies in a ring buffer of its own and
    // is still read while this one is written.
    char* out = CRingStringBuffer::NextBuffer();
    FormatTextN(out, kComposedLimit, SJ("%s軍団"), name);
    return out;
}

const char* GetUnitNameText(const CPerson* leader) {
    const char* name = FullName(leader);
    char* out = CRingStringBuffer::NextBuffer();
    FormatTextN(out, kComposedLimit, SJ("%s隊"), name);
    return out;
}

// Either condition hides the officer: an id in the special range is hidden whatever the status.
int32_t IsPersonHiddenInLists(const CPerson* officer) {
    if (!officer) return 0;
    const int32_t id = officer->GetId();
    return officer->GetStatus() == static_cast<int32_t>(PersonStatus::None) ||
                   (id >= kFirstSpecialPerson && id <= kLastSpecialPerson)
               ? 1
               : 0;
}

int32_t OfficerColumnOfAbility(int32_t index) {
    // Leadership, war, intelligence, politics and loyalty in the officer set.
    static constexpr int32_t kColumns[] = {15, 16, 17, 18, 56};
    return index >= 0 && index < static_cast<int32_t>(std::size(kColumns)) ? kColumns[index] : -1;
}

namespace {
// Starts at zero, so nobody is marked. Marks add up until ClearOfficerMarks runs, and they are not
// tied to any one list.
std::array<int32_t, kPersonCount> g_officerMarks{};
}  // namespace

void ClearOfficerMarks() { g_officerMarks.fill(0); }

void MarkOfficer(int32_t officer) {
    if (officer >= 0 && officer < kPersonCount) g_officerMarks[static_cast<std::size_t>(officer)] = 1;
}

int32_t IsOfficerMarked(int32_t officer) {
    return officer >= 0 && officer < kPersonCount ? g_officerMarks[static_cast<std::size_t>(officer)] : 0;
}

// The style is both input and output: it is written only for health 1 or 2, so the caller must set
// a default first.
void GetInjuredOfficerRowStyle(const void* record, int32_t& style) {
    // The text style of injured and ill officers' rows.
    constexpr int32_t kInjuredRowStyle = 3;
    const CPerson* p = RecordOf<CPerson>(record);
    // A row that is not an officer is left alone. The hiding test covers the whole list, since a
    // coloured row would give away an injury whose value is not shown.
    if (!p || GetListContextHolder().HidesUnrevealedOfficers()) return;
    const int32_t health = p->Get(PersonField::injury);
    if (health == 1 || health == 2) style = kInjuredRowStyle;
}
