/*
 * Builds the secret-plan list from a compile-time table whose rows pair a caption with small
 * functions reading one CHisaku. DescribeTable turns kHisakuTable into the descriptors that
 * HisakuListColumns and GetHisakuColumn hand out, and the view tables pick columns by their
 * position in it. Besides the record, cells draw on the lists' database for counter plans and
 * officers, on the plan officer table for the chosen officer, and on the list context, which
 * decides whose use counts appear. The cell functions cache nothing, so a cell follows whatever
 * these hold when it is asked for.
 */
#include "lists/columns/HisakuColumns.h"

#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/RuleTables.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "graphics/text/RingStringBuffer.h"
#include "lists/ListReferences.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/ColumnTable.h"
#include "lists/columns/PlanTables.h"
#include "ui/ListContextHolder.h"

namespace columns {
// Tells the generic column code how to turn an untyped row pointer into a plan. A specialisation
// has to be declared before anything instantiates RowRecord<CHisaku>, so it stands ahead of the
// table.
template <>
struct RowRecord<CHisaku> {
    static const CHisaku* From(const void* row) { return RecordOf<CHisaku>(row); }
};
}  // namespace columns

namespace {

using namespace columns;
using enum Align;
using enum ColumnOrderKind;
using Row = Column<CHisaku>;

// Plans have no database link of their own: the lists' database.
CGameData& Db() { return ListDatabase(); }
int32_t Id(const CHisaku& h) { return h.Get(HisakuField::id); }
int32_t Kind(const CHisaku& h) { return h.Get(HisakuField::hisakuCategory); }
int32_t Duration(const CHisaku& h) { return h.Get(HisakuField::duration); }
// Word 28 as one signed number: the kind, then the base points, then the low byte.
constexpr FieldSpec kOrderWord = Word(28).RawBits();
int32_t OrderWord(const CHisaku& h) { return h.Get(kOrderWord); }

// Kind 2, the battle plan, stays empty whatever duration it stores, and so do zero and negative
// durations. A strategy plan with duration 3 goes through FormatMonths(3); a battle plan with 3
// gives empty text.
const char* DurationText(const CHisaku& h) {
    return Duration(h) > 0 && Kind(h) != 2 ? FormatMonths(Duration(h)) : "";
}

const CHisaku* CounterPlan(const CHisaku& h) {
    // Id 0 is a real counter plan, so the test is c >= 0. The range check comes before the cast,
    // since -1 as uint32_t would become 4294967295.
    const int32_t c = h.Get(HisakuField::counterPlanId);
    const CHisaku* p = c >= 0 && c < kPlanTablePlans ? Db().GetHisakuElement().GetHisaku(static_cast<uint32_t>(c)) : nullptr;
    return p && p->IsValid() ? p : nullptr;
}

// The officer chosen for the plan: only ids 0..1499 count.
const HisakuListOfficer* Chosen(const CHisaku& h) {
    const HisakuListOfficer* e = GetHisakuListOfficer(Id(h));
    return e && e->officer >= 0 && e->officer < kPersonCount ? e : nullptr;
}
// Needs both an entry in the officer table and a valid person record. Intelligence and cost read
// the entry through Chosen instead, so they can still hold numbers when the name cell is empty.
const CPerson* ChosenOfficer(const CHisaku& h) {
    const HisakuListOfficer* e = Chosen(h);
    if (!e) return nullptr;
    const CPerson* p = Db().GetPersonElement().GetPerson(static_cast<uint32_t>(e->officer));
    return p && p->IsValid() ? p : nullptr;
}

// Serves both record columns: the list context chooses between the system record and the progress
// of the current game. In the progress branch an id outside 0..kPlanTablePlans - 1 counts as 0 and
// does not index the field.
int32_t UseCount(const CHisaku& h) {
    const int32_t id = Id(h);
    if (GetListContextHolder().UsesSystemRecordCounts()) return GetSecretPlanUseCount(id);
    return id >= 0 && id < kPlanTablePlans ? Db().GetProgress(ProgressField::hisakuUseCounts, id) : 0;
}

constexpr Row Named(const char* caption, int32_t width, const char* (*text)(const CHisaku&)) {
    return {.caption = caption, .width = width, .ascendingFirst = true, .form = Cell::Text, .key = &OrderWord,
            .text = text};
}
constexpr Row DurationColumn(const char* caption, int32_t width, Align align) {
    return {.caption = caption, .width = width, .cell = align, .head = align, .form = Cell::Text, .key = &Duration,
            .text = &DurationText, .order = Value};
}

// Positions are column numbers that the view lists rely on, so a row inserted in the middle means
// renumbering those lists. The lambdas capture nothing because they must convert to plain function
// pointers. Kind 3 gets key 0 along with its dash for base points, and a row without a counter
// plan or chosen officer gets key -1, which cannot collide with id 0.
constexpr Row kHisakuTable[] = {
    Named(SJ("秘策"), 80, [](const CHisaku& h) { return FieldTextC(h, HisakuField::name); }),
    {.caption = SJ("読み"), .width = 100, .ascendingFirst = true, .form = Cell::Text, .key = &OrderWord,
     .text = [](const CHisaku& h) { return FieldTextC(h, HisakuField::reading); }, .order = Text,
     .orderText = [](const CHisaku& h) { return OrderText{FieldText(h, HisakuField::reading), true}; }},
    Named(SJ("説明"), 440, [](const CHisaku& h) { return FieldTextC(h, HisakuField::description); }),
    {.caption = SJ("系統"), .width = 100, .cell = C, .head = C, .ascendingFirst = true, .form = Cell::Name, .value = &Kind,
     .names = &GetHisakuKindName},
    // 4: battle plans last ascending (as 500000); descending they count as 0, negative
    // durations last.
    {.caption = SJ("期間"), .width = 50, .cell = R, .head = R, .form = Cell::Text, .key = &Duration, .text = &DurationText,
     .order = ValueThenGroupNoneLast,
     .orderNumber = [](const CHisaku& h) { return Kind(h) == 2 ? 500000 : Duration(h); },
     .orderGroup = [](const CHisaku& h) { return Kind(h) == 2 ? 0 : Duration(h); }},
    DurationColumn(SJ("ブースト"), 40, C),
    DurationColumn(SJ("献策特技"), 80, R),
    {.caption = SJ("種類"), .width = 40, .ascendingFirst = true, .form = Cell::Text,
     .key = [](const CHisaku& h) { return Kind(h) == 2 ? 1 : 0; },
     .text = [](const CHisaku& h) { return Kind(h) == 2 ? SJ("戦闘") : SJ("戦略"); }},
    {.caption = SJ("基礎Ｐ"), .width = 60, .cell = R, .head = R, .form = Cell::Text,
     .key = [](const CHisaku& h) { return Kind(h) == 3 ? 0 : h.Get(HisakuField::baseCost); },
     .text = [](const CHisaku& h) { return Kind(h) == 3 ? SJ("－") : FormatNumber(h.Get(HisakuField::baseCost)); }},
    {.caption = SJ("防策"), .width = 80, .ascendingFirst = true, .form = Cell::Text,
     .key = [](const CHisaku& h) { return CounterPlan(h) ? CounterPlan(h)->Get(HisakuField::id) : -1; },
     .text = [](const CHisaku& h) { return CounterPlan(h) ? FieldTextC(*CounterPlan(h), HisakuField::name) : ""; },
     .order = TextEmptyLastBothWays,
     .orderText = [](const CHisaku& h) {
         // Rows are ordered by the reading of the counter plan, not by the name shown; a default
         // OrderText marks a row that has none.
         const CHisaku* c = CounterPlan(h);
         return c ? OrderText{FieldText(*c, HisakuField::reading), true} : OrderText{};
     }},
    // 10-12: the chosen officer
    {.caption = SJ("実行武将"), .width = 80, .ascendingFirst = true, .form = Cell::Text,
     .key = [](const CHisaku& h) { return Chosen(h) ? Chosen(h)->officer : -1; },
     .text = [](const CHisaku& h) { return ChosenOfficer(h) ? FullName(ChosenOfficer(h)) : ""; }, .order = Text,
     .orderText = [](const CHisaku& h) { return OrderText{Reading(ChosenOfficer(h)), ChosenOfficer(h) != nullptr}; }},
    {.caption = SJ("知力"), .width = 40, .cell = R, .head = R, .form = Cell::Number,
     .value = [](const CHisaku& h) { return Chosen(h) ? Chosen(h)->intelligence : -1; }},
    // Rows without an officer first ascending, equal among themselves.
    {.caption = SJ("消費Ｐ"), .width = 60, .cell = R, .head = R, .form = Cell::Number, .noKey = NoKey::Empty,
     .value = [](const CHisaku& h) { return Chosen(h) ? Chosen(h)->cost : -1; }, .order = Value},
    ValueColumn<CHisaku>(SJ("VALID"), 50, Cell::MarkCross, [](const CHisaku& h) { return h.IsValid() ? 1 : 0; }, Mark, C),
    ValueColumn<CHisaku>(SJ("番号"), 40, Cell::Number, &Id, Value),
    ValueColumn<CHisaku>(SJ("開発済"), 60, Cell::MarkBlank,
                         [](const CHisaku& h) { return IsSecretPlanDeveloped(Id(h)) ? 1 : 0; }, Key, C),
    ValueColumn<CHisaku>(SJ("現在回数"), 80, Cell::Number, &UseCount, Key),
    ValueColumn<CHisaku>(SJ("最高回数"), 80, Cell::Number, &UseCount, Key),
    ValueColumn<CHisaku>(SJ("発動"), 40, Cell::MarkBlank,
                         [](const CHisaku& h) { return GetSecretPlanUseCount(Id(h)) > 0 ? 1 : 0; }, Key, C),
};
static_assert(std::size(kHisakuTable) == kHisakuColumnCount, "the secret-plan set has 19 columns");

constexpr auto kHisakuDescriptors = DescribeTable<CHisaku, kHisakuTable>();

// Entries are positions in kHisakuTable and -1 ends the list, so this page shows name, kind,
// duration, base points, cost and officer in that order.
constexpr int32_t kBasic[] = {0, 3, 4, 8, 12, 10, -1};
constexpr int32_t kDescription[] = {0, 1, 2, -1};
constexpr int32_t kCouncil[] = {0, 12, 2, -1};
constexpr int32_t kRecordGame[] = {0, 18, 16, 2, -1};
// Differs from kRecordGame only in taking column 17 for 16. Both columns call UseCount, so the
// page changes the caption while the list context decides the number.
constexpr int32_t kRecordSystem[] = {0, 18, 17, 2, -1};
constexpr int32_t kEditor[] = {0, 3, 4, 8, -1};
constexpr int32_t kCommandRelated[] = {0, 12, 10, 2, -1};

constexpr ListPage kViewsA[] = {{kBasic, SJ("基本")}, {kDescription, SJ("説明")}};
constexpr ListPage kViewsB[] = {{kCouncil, SJ("基本")}, {kDescription, SJ("説明")}};
constexpr ListPage kViewsC[] = {{kDescription, SJ("説明")}};
constexpr ListPage kViewsD[] = {{kRecordGame, SJ("実績")}};
constexpr ListPage kViewsE[] = {{kRecordSystem, SJ("実績")}};
constexpr ListPage kViewsF[] = {{kEditor, SJ("基本")}, {kDescription, SJ("説明")}};
constexpr ListPage kViewsG[] = {{kBasic, SJ("関連")}, {kBasic, SJ("基本")}, {kDescription, SJ("説明")}};
constexpr ListPage kCommandPage{kCommandRelated, SJ("関連")};

}  // namespace

std::span<const ColumnDescriptor> HisakuListColumns() { return kHisakuDescriptors; }

// The negative test has to come before the cast to size_t, which would turn -1 into a huge index.
const ColumnDescriptor* GetHisakuColumn(int32_t column) {
    return column >= 0 && column < kHisakuColumnCount ? &kHisakuDescriptors[static_cast<std::size_t>(column)] : nullptr;
}

ListPageTable HisakuViewsA() { return kViewsA; }
ListPageTable HisakuViewsB() { return kViewsB; }
ListPageTable HisakuViewsC() { return kViewsC; }
ListPageTable HisakuViewsD() { return kViewsD; }
ListPageTable HisakuViewsE() { return kViewsE; }
ListPageTable HisakuViewsF() { return kViewsF; }
ListPageTable HisakuViewsG() { return kViewsG; }
const ListPage& HisakuCommandRelatedPage() { return kCommandPage; }
