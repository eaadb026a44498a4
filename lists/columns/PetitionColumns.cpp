/*
 * Describes the columns of the petition and skill lists as constant tables, which DescribeTable
 * turns into descriptor arrays at compile time. Key functions give the number a row sorts by and
 * text or value functions give what its cell shows; the two read the same record fields and have
 * to agree on which rows count as empty. A column's position in its table is its number, and the
 * page arrays and getters refer to columns by that number. The file keeps no changing state; skill
 * records are looked up in the list database whenever a key or text is asked for.
 */
#include "lists/columns/PetitionColumns.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/Military.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "graphics/text/RingStringBuffer.h"
#include "lists/ListReferences.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/ColumnTable.h"

namespace columns {
// Gives the column templates a typed record for a list's untyped row pointer. A specialization
// must be declared before the first use that would instantiate the template, so both stand ahead
// of the tables.
template <>
struct RowRecord<CPetition> {
    static const CPetition* From(const void* row) { return RecordOf<CPetition>(row); }
};
template <>
struct RowRecord<CSkill> {
    static const CSkill* From(const void* row) { return RecordOf<CSkill>(row); }
};
}  // namespace columns

namespace {

using namespace columns;
using enum Align;
using enum ColumnOrderKind;

// The food cost sits in the word after the gold cost, in the same 17 bits.
constexpr FieldSpec kFoodCost = Bits(10, 0, 16).Signed().Range(-65536, 65535).Name("petitionFoodCost");
// Ability kinds that the petition texts name; 15 in the 4-bit field means none.
constexpr int32_t kNoAbility = 15;

// Outside 0..3 the result is an empty string and not null, so it can go straight into a %s.
const char* AbilityName(int32_t kind) {
    static constexpr const char* kNames[4] = {SJ("統率"), SJ("武力"), SJ("知力"), SJ("政治")};
    return kind >= 0 && kind < 4 ? kNames[kind] : "";
}

// --- petitions -------------------------------------------------------------------------------

using PetitionRow = Column<CPetition>;

int32_t PetitionId(const CPetition& p) { return p.Get(PetitionField::id); }
int32_t GoldCost(const CPetition& p) { return p.Get(PetitionField::petitionCost); }
int32_t FoodCost(const CPetition& p) { return p.Get(kFoodCost); }
// The range test comes before the cast to unsigned, which would turn a negative id into a huge
// one. Null means no skill, and the column functions test for it before they read the record.
const CSkill* LearntSkill(const CPetition& p) {
    const int32_t s = p.Get(PetitionField::learnedSkill);
    return s >= 0 && s < 20 ? ListDatabase().GetSkillElement().GetSkill(static_cast<uint32_t>(s)) : nullptr;
}
// The raised ability's kind (15 none).
int32_t RaisedKind(const CPetition& p) { return p.Get(PetitionField::raisedAbility); }
int32_t RequiredKind(const CPetition& p) { return p.Get(PetitionField::requiredAbility); }

// Every gold cost sorts after every food cost: the gold amount lies in the key's upper half.
int32_t CostKey(const CPetition& p) {
    // Gold 1 gives 65536, just above the largest food cost of 65535, and gold 500 gives 32768000.
    // The product is taken in 64 bits and capped because gold 32768 already reaches 2^31; from
    // there on the amounts share one key.
    if (GoldCost(p) > 0) return static_cast<int32_t>(std::min<int64_t>(int64_t{GoldCost(p)} * 65536, INT32_MAX));
    // Food keeps its plain amount, and a petition that costs neither gets 0, the lowest key.
    return FoodCost(p) > 0 ? FoodCost(p) : 0;
}
// Tests gold before food as CostKey does, so a petition with both costs shows and sorts by its
// gold alone.
const char* CostText(const CPetition& p) {
    if (GoldCost(p) > 0) return CRingStringBuffer::Format(SJ("金%d"), GoldCost(p));
    if (FoodCost(p) > 0) return CRingStringBuffer::Format(SJ("兵糧%d"), FoodCost(p));
    return "";
}
int32_t RaiseKey(const CPetition& p) {
    const int32_t kind = RaisedKind(p), gain = p.Get(PetitionField::raiseAmount);
    if (kind == kNoAbility || gain <= 0) return -1;
    // Kind 0 with gain 5 gives 250 and with gain 3 gives 252, while kind 1 with gain 5 gives 506:
    // ascending order groups by ability and puts the larger gain first. A gain above 255 would run
    // into the block of the kind below.
    return kind * 256 + 255 - gain;
}
const char* RaiseText(const CPetition& p) {
    const int32_t kind = RaisedKind(p), gain = p.Get(PetitionField::raiseAmount);
    // The test for kinds above 3 also covers the none value 15.
    if (gain <= 0 || kind > 3) return "";
    return CRingStringBuffer::Format("%s%s%d", AbilityName(kind), SJ("＋"), gain);
}
int32_t RequirementKey(const CPetition& p) {
    const int32_t kind = RequiredKind(p), value = p.Get(PetitionField::requiredValue);
    if (kind < 0 || kind > 3 || value <= 0) return -1;
    // Kind 2 with value 80 gives 592. The value is added here, so ascending order puts the lower
    // requirement first within an ability, unlike the raise column, where the larger gain leads.
    return kind * 256 + value;
}
const char* RequirementText(const CPetition& p) {
    const int32_t kind = RequiredKind(p), value = p.Get(PetitionField::requiredValue);
    // The same test as in RequirementKey, so exactly the rows with key -1 have an empty cell.
    if (kind < 0 || kind > 3 || value <= 0) return "";
    return CRingStringBuffer::Format("%s%d", AbilityName(kind), value);
}

// The order of the entries fixes the column numbers 0 to 8 that kPetitionPage uses; an entry put
// in the middle would shift the page to other columns.
constexpr PetitionRow kPetitionTable[] = {
    {.caption = SJ("陳情"), .width = 240, .ascendingFirst = true, .form = Cell::Text, .key = &PetitionId,
     .text = [](const CPetition& p) { return GetRecordName(p); }, .order = Key},
    {.caption = SJ("負傷の危険"), .width = 100, .form = Cell::Name,
     .value = [](const CPetition& p) { return p.Get(PetitionField::injuryRisk); }, .names = &GetRiskLevelName,
     .order = Key},
    {.caption = SJ("修得特技"), .width = 80, .ascendingFirst = true, .form = Cell::Text,
     .key = [](const CPetition& p) { return LearntSkill(p) ? LearntSkill(p)->Get(SkillField::id) : -1; },
     .text = [](const CPetition& p) { return LearntSkill(p) ? GetRecordName(*LearntSkill(p)) : ""; },
     .order = KeyNoneLast},
    {.caption = SJ("名声"), .width = 40, .cell = R, .head = R, .ascendingFirst = true, .form = Cell::Text,
     .key = [](const CPetition& p) { return p.Get(PetitionField::fameGain); },
     .text = [](const CPetition& p) {
         // A gain of zero or less leaves the cell blank, while the key above still carries the raw
         // number.
         const int32_t f = p.Get(PetitionField::fameGain);
         return f > 0 ? CRingStringBuffer::Format("+%d", f) : "";
     },
     .order = Key},
    {.caption = SJ("費用"), .width = 90, .form = Cell::Text, .key = &CostKey, .text = &CostText, .order = Key},
    {.caption = SJ("上昇能力"), .width = 80, .ascendingFirst = true, .form = Cell::Text, .key = &RaiseKey,
     .text = &RaiseText, .order = KeyNoneLast},
    {.caption = SJ("必要能力"), .width = 80, .ascendingFirst = true, .form = Cell::Text, .key = &RequirementKey,
     .text = &RequirementText, .order = KeyNoneLast},
    ValueColumn<CPetition>(SJ("VALID"), 50, Cell::MarkCross, [](const CPetition& p) { return p.IsValid() ? 1 : 0; },
                           Mark, C),
    ValueColumn<CPetition>(SJ("番号"), 40, Cell::Number, &PetitionId, Value),
};
static_assert(std::size(kPetitionTable) == kPetitionColumnCount, "the petition set has 9 columns");
constexpr auto kPetitionDescriptors = DescribeTable<CPetition, kPetitionTable>();

// --- skills ----------------------------------------------------------------------------------

using SkillRow = Column<CSkill>;

int32_t SkillId(const CSkill& s) { return s.Get(SkillField::id); }
OrderText SkillReading(const CSkill& s) { return {FieldText(s, SkillField::reading), true}; }

// The description columns list the skills from the highest id down, rows without an
// id (the none bit) last.
template <bool Second>
const char* DescriptionText(const CSkill& s) {
    return FieldTextC(s, Second ? SkillField::description2 : SkillField::description);
}
// Makes both description columns from one body: the flag picks the record field and the width
// differs, but key and order are the same, so sorting by either gives the same sequence.
template <bool Second>
constexpr SkillRow Description(int32_t width) {
    SkillRow r;
    r.caption = SJ("説明");
    r.width = width;
    r.form = Cell::Text;
    r.key = &SkillId;
    r.text = &DescriptionText<Second>;
    r.order = ReversedNumber;
    // Without an id the row goes below every id, so it comes last in the reversed order.
    r.orderNumber = [](const CSkill& s) { return SkillId(s) < 0 ? INT32_MIN : SkillId(s); };
    return r;
}

constexpr SkillRow kSkillTable[] = {
    TextColumn<CSkill>(SJ("特技"), 40, L, L, true, [](const CSkill& s) { return GetRecordName(s); }, &SkillId, Key,
                       nullptr),
    TextColumn<CSkill>(SJ("読み"), 60, L, L, true, [](const CSkill& s) { return FieldTextC(s, SkillField::reading); },
                       &SkillId, Text, &SkillReading),
    Description<false>(600),
    Description<true>(200),
    ValueColumn<CSkill>(SJ("VALID"), 50, Cell::MarkCross, [](const CSkill& s) { return s.IsValid() ? 1 : 0; }, Mark, C),
    ValueColumn<CSkill>(SJ("番号"), 40, Cell::Number, &SkillId, Value),
};
static_assert(std::size(kSkillTable) == kSkillColumnCount, "the skill set has 6 columns");
constexpr auto kSkillDescriptors = DescribeTable<CSkill, kSkillTable>();

// Name, cost, injury risk, raised ability, skill, fame and required ability, closed by -1. Columns
// 7 and 8, validity and number, are not on the page but can be had through GetPetitionColumn.
constexpr int32_t kPetitionPage[] = {0, 4, 1, 5, 2, 3, 6, -1};
constexpr ListPage kPetitionViews[] = {{kPetitionPage, SJ("特徴")}};
constexpr int32_t kSkillPage[] = {0, 1, 2, -1};
constexpr ListPage kSkillViews[] = {{kSkillPage, SJ("特技")}};

template <std::size_t N>
const ColumnDescriptor* At(const std::array<ColumnDescriptor, N>& set, int32_t column) {
    // The last element of the set is not counted as a column. With nine petition columns N is 10,
    // so 8 is accepted and 9 gives null; the negative test has to precede the cast to unsigned.
    return column >= 0 && static_cast<std::size_t>(column) + 1 < N ? &set[static_cast<std::size_t>(column)] : nullptr;
}

}  // namespace

// The span covers the whole array, including the last element that GetPetitionColumn refuses. The
// storage is static, so spans and pointers from here stay valid for the whole run.
std::span<const ColumnDescriptor> PetitionColumns() { return kPetitionDescriptors; }
const ColumnDescriptor* GetPetitionColumn(int32_t column) { return At(kPetitionDescriptors, column); }
std::span<const ColumnDescriptor> SkillColumns() { return kSkillDescriptors; }
const ColumnDescriptor* GetSkillColumn(int32_t column) { return At(kSkillDescriptors, column); }

ListPageTable PetitionViews() { return kPetitionViews; }
ListPageTable SkillViews() { return kSkillViews; }
