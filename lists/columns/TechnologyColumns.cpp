/*
 * Describes two column sets as constant tables of typed rows, which DescribeTable turns into the
 * descriptor arrays that the getters hand out. A cell's text and sort key are worked out from the
 * record when asked for. City technology rows first look up their definition and their city
 * through EntityTech and EntityCity; either can be missing, so the helpers fall back to -1 or an
 * empty text. The view lists at the end name columns by their position in the tables, which ties
 * them to the row order.
 */
#include "lists/columns/TechnologyColumns.h"

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/House.h"
#include "frame/text/FormatText.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "graphics/text/RingStringBuffer.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/ColumnTable.h"
#include "rules/cities/CityQueries.h"
#include "rules/cities/CityTechChanges.h"
#include "rules/core/SharedQueries.h"

namespace columns {
// These specialisations stand ahead of the tables because a template must be specialised before
// its first use instantiates it.
template <>
struct RowRecord<CCityTech> {
    static const CCityTech* From(const void* row) { return RecordOf<CCityTech>(row); }
};
template <>
struct RowRecord<CCityTechEntity> {
    static const CCityTechEntity* From(const void* row) { return RecordOf<CCityTechEntity>(row); }
};
}  // namespace columns

namespace {

using namespace columns;
using enum Align;
using enum ColumnOrderKind;

// The facility kinds of the requirement columns, in column order.
constexpr const char* kKindCaptions[8] = {SJ("市場"), SJ("農園"), SJ("兵舎"), SJ("製造所"),
                                          SJ("計略府"), SJ("技法所"), SJ("求人所"), SJ("巡察局")};
constexpr int32_t kKindWidths[8] = {50, 50, 50, 60, 60, 60, 60, 60};

// The row style of usable (or only plan-24-blocked) technologies.
constexpr int32_t kUsableRowStyle = 111;

// --- facility technologies ----------------------------------------------------------------

using TechRow = Column<CCityTech>;

int32_t TechId(const CCityTech& t) { return t.GetFirstByte(); }
OrderText TechReading(const CCityTech& t) { return {FieldText(t, CityTechField::reading), true}; }
template <int Kind>
int32_t RequiredLevel(const CCityTech& t) { return t.GetRequiredLevel(Kind); }
// A definition belongs to no city, so the place of the reached level is a fixed dash: a required
// level of 3 reads "-/ 3".
template <int Kind>
const char* RequiredLevelText(const CCityTech& t) {
    return CRingStringBuffer::Format("-/%2d", t.GetRequiredLevel(Kind));
}

// Kind is the index into the caption and width tables and also the kind asked of the record, so
// both tables must keep the order of the facility kind numbers.
template <int Kind>
constexpr TechRow Requirement() {
    TechRow r;
    r.caption = kKindCaptions[Kind];
    r.width = kKindWidths[Kind];
    r.cell = R;
    r.head = R;
    r.ascendingFirst = true;
    r.form = Cell::Text;
    r.noKey = NoKey::Empty;
    r.key = &RequiredLevel<Kind>;
    r.text = &RequiredLevelText<Kind>;
    r.order = KeyNoneLast;
    return r;
}

// A row's position is its column number: 2 to 9 are the requirement columns, 10 the category, 11
// the description. A row put in between shifts all later numbers, and the view lists must follow.
constexpr TechRow kFacilityTechTable[] = {
    TextColumn<CCityTech>(SJ("技術"), 100, L, L, true, [](const CCityTech& t) { return GetCityTechNameText(&t); }, &TechId,
                          Text, &TechReading),
    TextColumn<CCityTech>(SJ("読み"), 110, L, L, true,
                          [](const CCityTech& t) { return FieldTextC(t, CityTechField::reading); }, &TechId, Text,
                          &TechReading),
    Requirement<0>(),
    Requirement<1>(),
    Requirement<2>(),
    Requirement<3>(),
    Requirement<4>(),
    Requirement<5>(),
    Requirement<6>(),
    Requirement<7>(),
    {.caption = SJ("系統"), .width = 40, .cell = L, .head = C, .ascendingFirst = true, .form = Cell::Name,
     .value = [](const CCityTech& t) { return t.Get(CityTechField::category); }, .names = &GetCityTechCategoryName,
     .order = Value},
    {.caption = SJ("説明"), .width = 600, .form = Cell::Text, .key = &TechId,
     .text = [](const CCityTech& t) { return FieldTextC(t, CityTechField::description); }, .order = Key},
    ValueColumn<CCityTech>(SJ("優先順"), 60, Cell::Number, [](const CCityTech& t) { return t.Get(CityTechField::priority); },
                           Value, L),
    ValueColumn<CCityTech>(SJ("告知"), 100, Cell::MarkCross,
                           [](const CCityTech& t) { return t.Get(CityTechField::announce); }, Mark, C),
    ValueColumn<CCityTech>(SJ("VALID"), 50, Cell::MarkCross, [](const CCityTech& t) { return t.IsValid() ? 1 : 0; }, Mark,
                           C),
    ValueColumn<CCityTech>(SJ("番号"), 40, Cell::Number, &TechId, Value),
};
// This catches an added or dropped row, but not two rows that change places; that would silently
// alter what the views show.
static_assert(std::size(kFacilityTechTable) == kFacilityTechColumnCount, "the facility technology set has 16 columns");

// The table is passed as a template argument, so it has to remain a constant with static storage.
constexpr auto kFacilityTechDescriptors = DescribeTable<CCityTech, kFacilityTechTable>();

// --- city technologies ------------------------------------------------------------------------

using EntityRow = Column<CCityTechEntity>;

// This index runs across the cities; GetCityTechRowStyle takes it modulo kHouseSlotsPerCity to get
// the slot within one city.
int32_t EntityId(const CCityTechEntity& e) { return e.Get(CityTechEntityField::slotIndex); }
const CCity* EntityCity(const CCityTechEntity& e) { return FindCity(e.Db(), e.GetCityId()); }
// The entity's technology when it names one of the 37.
const CCityTech* EntityTech(const CCityTechEntity& e) {
    // The range is checked before the cast, which would turn an id of -1 into 4294967295.
    const int32_t id = e.Get(CityTechEntityField::techId);
    return id >= 0 && id < kCityTechCount ? e.Db().GetCityTechElement().GetCityTech(static_cast<uint32_t>(id)) : nullptr;
}
OrderText EntityTechReading(const CCityTechEntity& e) {
    const CCityTech* t = EntityTech(e);
    return t ? OrderText{FieldText(*t, CityTechField::reading), true} : OrderText{};
}
// The id is read from the city that was found, so an entity whose city id leads nowhere gives -1
// and not that id.
int32_t EntityCityId(const CCityTechEntity& e) {
    const CCity* c = EntityCity(e);
    return c ? c->GetId() : -1;
}
int32_t EntityCategory(const CCityTechEntity& e) {
    const CCityTech* t = EntityTech(e);
    return t ? t->Get(CityTechField::category) : -1;
}
// The state is looked up by slot index, not by technology id.
int32_t EntityState(const CCityTechEntity& e) { return CityTechListState(EntityId(e)); }

// "－" when the city does not list the technology; else by the list's state entry.
const char* StateText(const CCityTechEntity& e) {
    // The slot test comes before the state, so a technology the city does not list shows the dash
    // whatever its state. Without a city the test is skipped and the state alone decides. States 0
    // and 2 read the same here; the event column tells them apart.
    const CCity* city = EntityCity(e);
    if (city && !CityHasCityTechSlot(*city, e.Get(CityTechEntityField::techId))) return SJ("－");
    switch (EntityState(e)) {
        case 0:
        case 2: return SJ("獲得");
        case 1: return SJ("未");
        default: return SJ("－");
    }
}

// The city's finished level of a kind, when the technology requires that kind.
template <int Kind>
int32_t CityLevel(const CCityTechEntity& e) {
    // -1 stands for three cases: no city, no technology, or a kind the technology does not
    // require. The sum is taken only when the kind counts, and it becomes the column's sort key.
    const CCity* city = EntityCity(e);
    const CCityTech* t = EntityTech(e);
    if (!city || !t || !t->RequiresKind(Kind)) return -1;
    return CitySumFacilityLevels(e.Db(), *city, Kind, 1);
}
// Level 2 of a required 5 reads " 2/ 5". Missing values have no case of their own here: without a
// technology the text would be "-1/-1".
template <int Kind>
const char* CityLevelText(const CCityTechEntity& e) {
    const CCityTech* t = EntityTech(e);
    return CRingStringBuffer::Format("%2d/%2d", CityLevel<Kind>(e), t ? t->GetRequiredLevel(Kind) : -1);
}
// The counterpart of Requirement for city rows: the same captions and widths, but the key is the
// level the city has reached, not the level required.
template <int Kind>
constexpr EntityRow Progress() {
    EntityRow r;
    r.caption = kKindCaptions[Kind];
    r.width = kKindWidths[Kind];
    r.ascendingFirst = true;
    r.form = Cell::Text;
    r.noKey = NoKey::Empty;
    r.key = &CityLevel<Kind>;
    r.text = &CityLevelText<Kind>;
    r.order = KeyNoneLast;
    return r;
}

// Columns 5 to 12 are the eight progress columns, 13 is the description and 14 the event. The
// views below rely on these positions.
constexpr EntityRow kCityTechTable[] = {
    TextColumn<CCityTechEntity>(SJ("都市技術"), 100, L, L, true,
                                [](const CCityTechEntity& e) { return GetCityTechNameText(EntityTech(e)); }, &EntityId,
                                TextNoneLast, &EntityTechReading),
    TextColumn<CCityTechEntity>(SJ("読み"), 110, L, L, true,
                                [](const CCityTechEntity& e) {
                                    const CCityTech* t = EntityTech(e);
                                    return t ? FieldTextC(*t, CityTechField::reading) : "";
                                },
                                &EntityId, TextNoneLast, &EntityTechReading),
    {.caption = SJ("都市"), .width = 40, .cell = C, .head = L, .ascendingFirst = true, .form = Cell::Text,
     .key = &EntityCityId,
     .text = [](const CCityTechEntity& e) { return EntityCity(e) ? GetRecordName(*EntityCity(e)) : ""; },
     .order = KeyNoneLast},
    {.caption = SJ("系統"), .width = 40, .ascendingFirst = true, .form = Cell::Name, .value = &EntityCategory,
     .names = &GetCityTechCategoryName, .order = KeyNoneLast},
    {.caption = SJ("状態"), .width = 60, .cell = C, .head = L, .ascendingFirst = true, .form = Cell::Text,
     .noKey = NoKey::Dash, .key = &EntityState, .text = &StateText, .order = KeyNoneLast},
    Progress<0>(),
    Progress<1>(),
    Progress<2>(),
    Progress<3>(),
    Progress<4>(),
    Progress<5>(),
    Progress<6>(),
    Progress<7>(),
    {.caption = SJ("説明"), .width = 600, .form = Cell::Text, .key = &EntityId,
     .text = [](const CCityTechEntity& e) {
         const CCityTech* t = EntityTech(e);
         return t ? FieldTextC(*t, CityTechField::description) : "";
     },
     .order = KeyNoneLast, .orderNumber = &EntityCityId},
    {.caption = SJ("事象"), .width = 40, .ascendingFirst = true, .form = Cell::Text,
     .key = [](const CCityTechEntity& e) {
         // The key is not the state itself: state 0 gives 1, state 1 gives 2, and other states
         // give 0, the same value as noRecordKey.
         const int32_t s = EntityState(e);
         return s == 0 ? 1 : (s == 1 ? 2 : 0);
     },
     .text = [](const CCityTechEntity& e) {
         // The words differ from the state column's: state 1 is a loss here, while StateText shows
         // it as not yet acquired.
         switch (EntityState(e)) {
             case 0: return SJ("獲得");
             case 1: return SJ("喪失");
             case 2: return SJ("封印");
             default: return "";
         }
     },
     .order = KeyNoneLast, .noRecordKey = 0},
};
static_assert(std::size(kCityTechTable) == kCityTechColumnCount, "the city technology set has 15 columns");

constexpr auto kCityTechDescriptors = DescribeTable<CCityTechEntity, kCityTechTable>();

// --- views ----------------------------------------------------------------------------------------

constexpr int32_t kFacilityDescription[] = {0, 1, 10, 11, -1};
// Column numbers in display order, closed by -1. The category, column 10, is moved in front of the
// eight requirement columns.
constexpr int32_t kFacilityConditions[] = {0, 10, 2, 3, 4, 5, 6, 7, 8, 9, -1};
constexpr ListPage kFacilityViews[] = {{kFacilityDescription, SJ("説明")}, {kFacilityConditions, SJ("条件")}};

constexpr int32_t kReport[] = {0, 14, 2, 3, 13, -1};
// Name, category and state come first, then the eight progress columns. The city, column 2,
// appears only in the report.
constexpr int32_t kConditions[] = {0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1};
constexpr int32_t kDescription[] = {0, 1, 3, 13, -1};
constexpr ListPage kReportViews[] = {{kReport, SJ("報告"), &GetCityTechRowStyle}};
constexpr ListPage kListViews[] = {{kConditions, SJ("条件"), &GetCityTechRowStyle},
                                   {kDescription, SJ("説明"), &GetCityTechRowStyle}};

}  // namespace

std::span<const ColumnDescriptor> FacilityTechColumns() { return kFacilityTechDescriptors; }
// A column outside the table gives null, so callers have to test the result.
const ColumnDescriptor* GetFacilityTechColumn(int32_t column) {
    return column >= 0 && column < kFacilityTechColumnCount ? &kFacilityTechDescriptors[static_cast<std::size_t>(column)]
                                                            : nullptr;
}
std::span<const ColumnDescriptor> CityTechColumns() { return kCityTechDescriptors; }
const ColumnDescriptor* GetCityTechColumn(int32_t column) {
    return column >= 0 && column < kCityTechColumnCount ? &kCityTechDescriptors[static_cast<std::size_t>(column)]
                                                        : nullptr;
}

ListPageTable FacilityTechViews() { return kFacilityViews; }
ListPageTable CityTechReportViews() { return kReportViews; }
ListPageTable CityTechListViews() { return kListViews; }

// The style is only ever raised to the usable one, never reset, so the caller must put its default
// in before the call.
void GetCityTechRowStyle(const void* record, int32_t& style) {
    const CCityTechEntity* e = RecordOf<CCityTechEntity>(record);
    const CCity* city = e ? EntityCity(*e) : nullptr;
    // Without a record or a city the caller's style stands.
    if (!city) return;
    const int32_t state = CityGetCityTechState(e->Db(), *city, EntityId(*e) % kHouseSlotsPerCity);
    if (state == 0 || state == 2) style = kUsableRowStyle;
}
