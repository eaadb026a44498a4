/*
 * Builds two compile-time column tables, 24 columns for tactics and 15 for techniques, from rows
 * that pair a caption and width with getter functions, and adds the view tables that pick columns
 * by number. A list hands a raw row pointer to a descriptor; the RowRecord specialisations turn it
 * into a record, and the row's getter reads a value or text from it. What a record alone cannot
 * supply comes from two file-level variables, set through the functions at the end, and from the
 * negotiation words of the list references. The getters read these at the moment of the call, so
 * they have to be in place before a list is sorted or drawn.
 */
#include "lists/columns/MilitaryColumns.h"

#include "data/GameData.h"
#include "data/records/Force.h"
#include "data/records/Military.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "graphics/text/RingStringBuffer.h"
#include "lists/ListReferences.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/ColumnTable.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/NegotiationValues.h"

namespace columns {
// Has to stand before the tactic table: the column templates look RowRecord up when they are
// instantiated, and an explicit specialisation must be declared before that first use.
template <>
struct RowRecord<CTactics> {
    static const CTactics* From(const void* row) { return RecordOf<CTactics>(row); }
};
template <>
struct RowRecord<CTechnology> {
    static const CTechnology* From(const void* row) { return RecordOf<CTechnology>(row); }
};
}  // namespace columns

namespace {

using namespace columns;
using enum Align;
using enum ColumnOrderKind;

// Null means that no base records are at hand; Edited then answers 0 for every tactic.
TacticBaseRecordSource g_tacticBase = nullptr;
// Kept as an id and resolved by TechniqueForce on each call, so no record pointer is held here
// between calls. -1 stands for no force.
int32_t g_techniqueForce = -1;

// --- tactics ---------------------------------------------------------------------------------

using TacticRow = Column<CTactics>;

int32_t TacticId(const CTactics& t) { return t.Get(TacticsField::id); }
// The true is the found flag: a tactic with an empty reading still sorts as a text that exists,
// not as a missing one.
OrderText TacticReading(const CTactics& t) { return {FieldText(t, TacticsField::reading), true}; }

// A tactic differs from its base record when any compared field differs; a tactic
// without a base record is unchanged.
int32_t Edited(const CTactics& t) {
    // Both the source and its answer may be null, and either case ends in 0. The conditional
    // applies to the whole && expression, so SameData runs just when a base record came back.
    const uint8_t* base = g_tacticBase ? g_tacticBase(TacticId(t)) : nullptr;
    return base && !CTactics::SameData(t.Record(), base) ? 1 : 0;
}

// The field is a template argument so that each field yields a plain function whose address fits
// the table's function pointer; a lambda that captured the field would not convert to one.
template <const FieldSpec& Field>
int32_t FieldValue(const CTactics& t) { return t.Get(Field); }
template <int Byte>
int32_t ByteValue(const CTactics& t) { return t.GetTacticValue(Byte); }

// A number of the record, sorted with rows of the none bit first ascending.
constexpr TacticRow NumberRow(const char* caption, int32_t width, int32_t (*value)(const CTactics&)) {
    return ValueColumn<CTactics>(caption, width, Cell::Number, value, ColumnOrderKind::Value);
}
// With a constant key of -1 and the AllEqual order, sorting by such a column puts no row before
// another. The column still occupies its number, so the columns after it keep theirs.
constexpr TacticRow Unsorted(const char* caption, int32_t width, Align align) {
    return {.caption = caption, .width = width, .cell = align, .head = align, .form = Cell::Empty,
            .key = [](const CTactics&) { return -1; }, .order = AllEqual};
}

// A row's position is its column number, which the page lists below and GetTacticColumn rely on,
// so a row inserted in the middle shifts the later ones. 消費采配 shows the stored cost divided by 10
// but sorts by the stored value: 125 and 128 both read 12 and still sort apart.
constexpr TacticRow kTacticTable[] = {
    TextColumn<CTactics>(SJ("戦法"), 100, L, L, true, [](const CTactics& t) { return GetRecordName(t); }, &TacticId, Key,
                         nullptr),
    TextColumn<CTactics>(SJ("読み"), 140, L, L, true,
                         [](const CTactics& t) { return FieldTextC(t, TacticsField::reading); }, &TacticId, Text,
                         &TacticReading),
    TextColumn<CTactics>(SJ("説明"), 480, L, L, true,
                         [](const CTactics& t) { return FieldTextC(t, TacticsField::description); }, &TacticId, Key,
                         nullptr),
    {.caption = SJ("消費采配"), .width = 80, .cell = R, .head = R, .form = Cell::Text,
     .key = &FieldValue<TacticsField::commandCost>,
     .text = [](const CTactics& t) { return FormatNumber(t.Get(TacticsField::commandCost) / 10); },
     .order = ColumnOrderKind::Value},
    {.caption = SJ("範囲"), .width = 60, .form = Cell::Name, .value = &FieldValue<TacticsField::areaShape>,
     .names = &GetRangeKindName, .order = ColumnOrderKind::Value},
    {.caption = SJ("範囲種類"), .width = 80, .form = Cell::Name, .value = &FieldValue<TacticsField::areaKind>,
     .names = &GetRangeShapeName, .order = ColumnOrderKind::Value},
    NumberRow(SJ("範囲縦半径"), 100, &FieldValue<TacticsField::areaHeight>),
    NumberRow(SJ("範囲横半径"), 100, &FieldValue<TacticsField::areaWidth>),
    NumberRow(SJ("範囲距離"), 80, &FieldValue<TacticsField::areaDistance>),
    NumberRow(SJ("統率"), 40, &FieldValue<TacticsField::leadershipValue>),
    NumberRow(SJ("武力"), 40, &ByteValue<0>),
    NumberRow(SJ("戦闘力"), 60, &ByteValue<2>),
    NumberRow(SJ("防御"), 40, &ByteValue<4>),
    NumberRow(SJ("機動力"), 60, &ByteValue<5>),
    Unsorted(SJ("戦意"), 40, R),
    NumberRow(SJ("兵力"), 40, &ByteValue<10>),
    NumberRow(SJ("基礎効果時間"), 120, &FieldValue<TacticsField::baseEffectTime>),
    NumberRow(SJ("効果時間係数"), 120, &FieldValue<TacticsField::effectTimeFactor>),
    {.caption = SJ("ダメージ系統"), .width = 240, .form = Cell::Name, .value = &FieldValue<TacticsField::damageKind>,
     .names = &GetDamageKindName, .order = ColumnOrderKind::Value},
    Unsorted(SJ("挟撃無効"), 80, R),
    ValueColumn<CTactics>(SJ("継続"), 40, Cell::MarkCross, [](const CTactics& t) { return t.Get(TacticsField::continuing) != 0 ? 1 : 0; },
                          Mark, C),
    ValueColumn<CTactics>(SJ("VALID"), 50, Cell::MarkCross, [](const CTactics& t) { return t.IsValid() ? 1 : 0; }, Mark, C),
    ValueColumn<CTactics>(SJ("番号"), 40, Cell::Number, &TacticId, ColumnOrderKind::Value),
    ValueColumn<CTactics>(SJ("編集"), 40, Cell::MarkBlank, &Edited, Mark, C),
};
static_assert(std::size(kTacticTable) == kTacticColumnCount, "the tactic set has 24 columns");
constexpr auto kTacticDescriptors = DescribeTable<CTactics, kTacticTable>();

// --- techniques ------------------------------------------------------------------------------

using TechniqueRow = Column<CTechnology>;

int32_t TechniqueId(const CTechnology& t) { return t.Get(TechnologyField::id); }
OrderText TechniqueReading(const CTechnology& t) { return {FieldText(t, TechnologyField::reading), true}; }
const CForce* TechniqueForce() { return FindForce(ListDatabase(), g_techniqueForce); }

// The force's stored value of this technique's index (0 to 34); -1 without the force.
int32_t StoredLevel(const CTechnology& t) {
    // The two failures stay distinct: no force gives -1, which leaves the Lv cell empty, while an
    // id such as 35 with a force present gives 0. The range test also keeps the index inside the
    // techLevels slots used here.
    const CForce* f = TechniqueForce();
    const int32_t id = TechniqueId(t);
    if (!f) return -1;
    if (id < 0 || id > 34) return 0;
    return static_cast<int32_t>(f->Get(ForceField::techLevels, id));
}
// The force's technique value plus 1; -1 without the force or for a negative result.
int32_t ShownLevel(const CTechnology& t) {
    const CForce* f = TechniqueForce();
    if (!f) return -1;
    // The 1 is added before the sign test: a technique value of 0 shows as 1, a value of -1 comes
    // out as 0, and -3 becomes -2 and is folded to -1.
    const int32_t v = ForceTechValue(ListDatabase(), *f, TechniqueId(t)) + 1;
    return v < 0 ? -1 : v;
}

const ItemNegotiationContext* Negotiation() {
    // Points into the shared list references instead of copying them. Null stands for inactive
    // talks, so the callers need a single test before they read the context.
    const ItemNegotiationContext& n = GetListReferences().negotiation;
    return n.active ? &n : nullptr;
}
// Negotiation term kind of a technique.
constexpr int32_t kTechniqueTerm = 5;
// Scores the technique as a negotiation term. With towardsPartner set, ownForce is passed as
// receiving and the mode is 2; otherwise partnerForce is, and the mode is 1. The context's terms
// do not go in by index order: 0 and 2 stand before the technique id, 1 and 3 after it.
int32_t TermsValue(const CTechnology& t, const ItemNegotiationContext& n) {
    CGameData& db = ListDatabase();
    if (!FindForce(db, n.partnerForce) || !FindForce(db, n.ownForce)) return -1;
    const int32_t receiving = n.towardsPartner ? n.ownForce : n.partnerForce;
    const int32_t giving = n.towardsPartner ? n.partnerForce : n.ownForce;
    return EvaluateNegotiationTerms(db, kTechniqueTerm, n.towardsPartner ? 2 : 1, receiving, giving, n.officer,
                                    n.terms[0], n.terms[2], TechniqueId(t), n.terms[1], n.terms[3], nullptr, nullptr, 0,
                                    nullptr);
}
// Runs the two-sided calculation with the technique on one side and the chanceA and chanceB pair
// on the other. A terms value of 0 or below, which includes the -1 for a missing force, stops it
// beforehand, and ImpressionText then prints its dash form.
int32_t PredictedImpression(const CTechnology& t) {
    const ItemNegotiationContext* n = Negotiation();
    if (!n) return -1;
    if (TermsValue(t, *n) <= 0) return -1;
    const NegotiationTerm offered{kTechniqueTerm, TechniqueId(t)};
    const NegotiationTerm other{n->chanceA, n->chanceB};
    int32_t after = 0, chance = 0;
    ComputeNegotiationChance(ListDatabase(), n->partnerForce, n->ownForce, n->officer,
                             n->towardsPartner ? offered : other, n->towardsPartner ? other : offered, &after, &chance,
                             nullptr, nullptr);
    // The outputs change roles with the direction, as the terms do in the call: the second output
    // is taken when the technique went in as the first term, the first output otherwise.
    return n->towardsPartner ? chance : after;
}
// An impression of 50 with a prediction of 62 reads 50→62; without a prediction the right side is
// a dash. Outside the talks the cell is empty and nothing is evaluated.
const char* ImpressionText(const CTechnology& t) {
    const ItemNegotiationContext* n = Negotiation();
    if (!n) return "";
    const int32_t predicted = PredictedImpression(t);
    return predicted < 0 ? CRingStringBuffer::Format(SJ("%d→－"), n->impression)
                         : CRingStringBuffer::Format(SJ("%d→%d"), n->impression, predicted);
}
int32_t ProspectKey(const CTechnology& t) {
    const ItemNegotiationContext* n = Negotiation();
    return n ? TermsValue(t, *n) : -1;
}
const char* ProspectText(const CTechnology& t) {
    const ItemNegotiationContext* n = Negotiation();
    if (!n) return "";
    // The last argument is 0 in one case, towardsPartner set and yesNo clear, and 1 in the other
    // three. A terms value of -1 goes through GetValueBand as well; there is no dash branch here.
    return GetChanceLevelName(GetValueBand(TermsValue(t, *n)), !n->towardsPartner || n->yesNo ? 1 : 0);
}

constexpr TechniqueRow EmptyTechnique(const char* caption, int32_t width, Align align) {
    return {.caption = caption, .width = width, .cell = align, .head = align, .form = Cell::Empty,
            .key = [](const CTechnology&) { return -1; }, .order = AllEqual};
}

// Two columns are captioned Lv: number 4 reads the force's stored value, number 10 the result of
// ForceTechValue plus 1, and the views below use 10. 説明 sorts by technique id and not by its text.
constexpr TechniqueRow kTechniqueTable[] = {
    TextColumn<CTechnology>(SJ("技法"), 80, L, L, true, [](const CTechnology& t) { return GetRecordName(t); },
                            &TechniqueId, Key, nullptr),
    TextColumn<CTechnology>(SJ("読み"), 140, L, L, true,
                            [](const CTechnology& t) { return FieldTextC(t, TechnologyField::reading); }, &TechniqueId,
                            Text, &TechniqueReading),
    {.caption = SJ("系統"), .width = 40, .ascendingFirst = true, .form = Cell::Name,
     .value = [](const CTechnology& t) { return t.Get(TechnologyField::lineage); }, .names = &GetTechniqueKindName,
     .order = ColumnOrderKind::Value},
    EmptyTechnique(SJ("費用"), 60, R),
    {.caption = "Lv", .width = 20, .cell = R, .head = R, .form = Cell::Number, .noKey = NoKey::Empty,
     .value = &StoredLevel, .order = Key},
    EmptyTechnique(SJ("必要技法"), 100, L),
    {.caption = SJ("説明"), .width = 600, .ascendingFirst = true, .form = Cell::Text, .key = &TechniqueId,
     .text = [](const CTechnology& t) { return FieldTextC(t, TechnologyField::description); },
     .order = ColumnOrderKind::Value},
    EmptyTechnique(SJ("状況"), 60, L),
    EmptyTechnique(SJ("難易度"), 60, R),
    EmptyTechnique(SJ("固有"), 40, C),
    {.caption = "Lv", .width = 20, .cell = R, .head = R, .form = Cell::Number, .noKey = NoKey::Empty,
     .value = &ShownLevel, .order = Key},
    {.caption = SJ("心証"), .width = 80, .cell = C, .head = C, .ascendingFirst = true, .form = Cell::Text,
     .key = &PredictedImpression, .text = &ImpressionText, .order = KeyNoneLast},
    {.caption = SJ("成功見込"), .width = 80, .cell = C, .head = C, .ascendingFirst = true, .form = Cell::Text,
     .key = &ProspectKey, .text = &ProspectText, .order = Key},
    ValueColumn<CTechnology>(SJ("VALID"), 50, Cell::MarkCross, [](const CTechnology& t) { return t.IsValid() ? 1 : 0; },
                             Mark, C),
    ValueColumn<CTechnology>(SJ("番号"), 40, Cell::Number, &TechniqueId, ColumnOrderKind::Value),
};
static_assert(std::size(kTechniqueTable) == kTechniqueColumnCount, "the technique set has 15 columns");
constexpr auto kTechniqueDescriptors = DescribeTable<CTechnology, kTechniqueTable>();

// Column numbers of kTacticTable in screen order, closed by -1. The cost, column 3, is placed
// before the long description, column 2.
constexpr int32_t kTacticPage[] = {0, 1, 3, 2, -1};
constexpr int32_t kTacticEditorPage[] = {0, 1, 3, 2, 23, -1};
constexpr ListPage kTacticViews[] = {{kTacticPage, SJ("特徴")}};
constexpr ListPage kTacticEditorViews[] = {{kTacticEditorPage, SJ("特徴")}};

// These numbers refer to kTechniqueTable. kRelatedPage has no level column; kRelatedViews offers
// the level in its second tab, which reuses kLevelPage.
constexpr int32_t kLevelPage[] = {0, 10, 2, 6, -1};
constexpr int32_t kImpressionPage[] = {0, 10, 11, 6, -1};
constexpr int32_t kProspectPage[] = {0, 10, 11, 12, 6, -1};
constexpr int32_t kRelatedPage[] = {0, 2, 6, -1};
constexpr ListPage kLevelViews[] = {{kLevelPage, SJ("特徴")}};
constexpr ListPage kImpressionViews[] = {{kImpressionPage, SJ("特徴")}};
constexpr ListPage kProspectViews[] = {{kProspectPage, SJ("特徴")}};
constexpr ListPage kRelatedViews[] = {{kRelatedPage, SJ("関連")}, {kLevelPage, SJ("特徴")}};

}  // namespace

std::span<const ColumnDescriptor> TacticColumns() { return kTacticDescriptors; }
// The range test has to precede the cast to size_t, which would turn a negative number into a huge
// index. Outside 0 to 23 the result is null.
const ColumnDescriptor* GetTacticColumn(int32_t column) {
    return column >= 0 && column < kTacticColumnCount ? &kTacticDescriptors[static_cast<std::size_t>(column)] : nullptr;
}
std::span<const ColumnDescriptor> TechniqueColumns() { return kTechniqueDescriptors; }
const ColumnDescriptor* GetTechniqueColumn(int32_t column) {
    return column >= 0 && column < kTechniqueColumnCount ? &kTechniqueDescriptors[static_cast<std::size_t>(column)]
                                                         : nullptr;
}
ListPageTable TacticViews() { return kTacticViews; }
ListPageTable TacticEditorViews() { return kTacticEditorViews; }
ListPageTable TechniqueViewsLevel() { return kLevelViews; }
ListPageTable TechniqueViewsImpression() { return kImpressionViews; }
ListPageTable TechniqueViewsProspect() { return kProspectViews; }
ListPageTable TechniqueViewsRelated() { return kRelatedViews; }

// Handing back the previous source lets a caller install its own for a while and put the old one
// back afterwards; nested uses have to restore in reverse order.
TacticBaseRecordSource SetTacticBaseRecordSource(TacticBaseRecordSource source) {
    const TacticBaseRecordSource previous = g_tacticBase;
    g_tacticBase = source;
    return previous;
}
// Takes effect with the next key or text of the two level columns. A list that is already sorted
// by level is not sorted again by this call.
void SetTechniqueListForce(int32_t force) { g_techniqueForce = force; }
int32_t TechniqueListForce() { return g_techniqueForce; }
