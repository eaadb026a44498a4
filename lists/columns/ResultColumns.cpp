/*
 * Describes one column set for two kinds of rows, single facility results and per-city totals of a
 * district, and builds those totals. BuildDistrictResultTotals fills a shared static array,
 * DistrictResultTotalsTable exposes the rows in use, and the columns recognise such a row by its
 * address in that array. A build has to run before the totals are listed, and the next build
 * overwrites them. A column asked for the wrong kind of row gets a null record instead of
 * misreading it.
 */
#include "lists/columns/ResultColumns.h"

#include <algorithm>
#include <array>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "frame/text/SjisTexts.h"
#include "lists/ListReferences.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/ColumnTable.h"
#include "rules/core/SharedQueries.h"
#include "rules/core/SmallRules.h"

namespace {

constexpr int32_t kSlotsPerCity = 12;
// The city's count of used facility slots: five bits, read as they stand (up to 31).
constexpr FieldSpec kUsedSlotBits = Bits(13, 4, 8).RawBits().Name("usedFacilitySlots");

// The addresses of these records identify the totals rows, so a list has to point into this array;
// a copied record would be taken for a facility result.
std::array<DistrictResultTotals, kResultTotalsCapacity> g_totals{};
int32_t g_totalsCount = 0;

}  // namespace

// Searches the full capacity and not just the rows in use, so a pointer left from a longer earlier
// build is still kept from being read as a result record.
bool IsDistrictResultTotalsRow(const void* row) {
    const auto* p = static_cast<const DistrictResultTotals*>(row);
    for (const DistrictResultTotals& t : g_totals)
        if (p == &t) return true;
    return false;
}

namespace {
// The record of a totals row while the last build wrote it; null for a row past it.
const DistrictResultTotals* CurrentTotals(const void* row) {
    // Only the rows of the last build match. If a build of three rows is followed by one of a
    // single row, an old pointer to the third row gives null here and null as a CResult too.
    for (int32_t i = 0; i < g_totalsCount; ++i)
        if (row == &g_totals[static_cast<std::size_t>(i)]) return &g_totals[static_cast<std::size_t>(i)];
    return nullptr;
}
}  // namespace

namespace columns {
// A row of the set is either a result record or a record of the totals table; the
// totals are told apart by their address, so no row is read as the other kind.
template <>
struct RowRecord<CResult> {
    static const CResult* From(const void* row) {
        if (!row || IsDistrictResultTotalsRow(row)) return nullptr;
        return RecordOf<CResult>(row);
    }
};
template <>
struct RowRecord<DistrictResultTotals> {
    static const DistrictResultTotals* From(const void* row) {
        return CurrentTotals(row);
    }
};
}  // namespace columns

namespace {

using namespace columns;
using enum Align;
using enum ColumnOrderKind;

using ResultRow = Column<CResult>;
using TotalsRow = Column<DistrictResultTotals>;

int32_t ResultId(const CResult& r) { return r.Get(ResultField::id); }
// Result ids run in blocks of twelve per city: id 25 gives 25 / 12 = 2, the second slot of city 2.
// A negative id is caught first, because -1 / 12 would truncate to 0 and name city 0.
const CCity* ResultCity(const CResult& r) {
    return ResultId(r) < 0 ? nullptr : FindCity(ListDatabase(), ResultId(r) / kSlotsPerCity);
}
int32_t ResultDesign(const CResult& r) { return r.Get(ResultField::resultDesignId); }
const CPerson* ResultOfficer(const CResult& r) {
    const int32_t id = r.Get(ResultField::resultPersonId);
    return id >= 0 && id < 1500 ? ListDatabase().GetPersonElement().GetPerson(static_cast<uint32_t>(id)) : nullptr;
}

// Columns 0 to 3, for result records. The last one has an empty cell and the constant key 0, so it
// does not tell rows apart when sorting.
constexpr ResultRow kResultTable[] = {
    {.caption = SJ("都市"), .width = 50, .cell = C, .form = Cell::Text,
     .key = [](const CResult& r) { return ResultCity(r) ? ResultCity(r)->GetId() : -1; },
     .text = [](const CResult& r) { return ResultCity(r) ? GetRecordName(*ResultCity(r)) : ""; }, .order = Key},
    {.caption = SJ("施設"), .width = 50, .cell = C, .form = Cell::Text, .key = &ResultDesign,
     .text = [](const CResult& r) {
         // A negative design id is caught before the cast to unsigned, and both that and a failed
         // lookup leave the cell empty.
         const int32_t d = ResultDesign(r);
         const CHouseDesign* design =
             d >= 0 ? ListDatabase().GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(d)) : nullptr;
         return design ? GetRecordName(*design) : "";
     },
     .order = Key},
    {.caption = SJ("武将"), .width = 50, .cell = C, .form = Cell::Text,
     .key = [](const CResult& r) { return r.Get(ResultField::resultPersonId); },
     .text = [](const CResult& r) { return ResultOfficer(r) ? FullName(ResultOfficer(r)) : ""; }, .order = Key},
    {.caption = SJ("成果"), .width = 50, .cell = C, .form = Cell::Empty, .key = [](const CResult&) { return 0; },
     .order = AllEqual, .noRecordKey = 0},
};
constexpr ResultRow kResultEditorTable[] = {
    {.caption = SJ("VALID"), .width = 50, .cell = C, .head = L, .form = Cell::MarkCross,
     .value = [](const CResult& r) { return r.IsValid() ? 1 : 0; }, .order = Mark},
    {.caption = SJ("番号"), .width = 40, .cell = R, .head = L, .form = Cell::Number, .value = &ResultId,
     .order = ColumnOrderKind::Value},
};

// Makes one plain function per field from a member pointer, so the totals table can name the field
// directly in place of a separate getter.
template <int32_t DistrictResultTotals::*Field>
int32_t Sum(const DistrictResultTotals& t) { return t.*Field; }
// Kinds 2 to 6 lie at indices 0 to 4 of the equipment array, so Equipment<4> reads equipment[2].
template <int Kind>
int32_t Equipment(const DistrictResultTotals& t) { return t.equipment[Kind - 2]; }

constexpr TotalsRow Amount(const char* caption, int32_t width, int32_t (*value)(const DistrictResultTotals&)) {
    return ValueColumn<DistrictResultTotals>(caption, width, Cell::Number, value, Key);
}

// Columns 4 to 15 of the joined set, for totals rows. The five equipment columns follow the index
// order in which BuildDistrictResultTotals adds them up.
constexpr TotalsRow kTotalsTable[] = {
    {.caption = SJ("都市"), .width = 40, .form = Cell::Text, .key = &Sum<&DistrictResultTotals::city>,
     .text = [](const DistrictResultTotals& t) {
         const CCity* c = FindCity(ListDatabase(), t.city);
         return c ? GetRecordName(*c) : "";
     },
     .order = Key},
    Amount(SJ("金"), 60, &Sum<&DistrictResultTotals::gold>),
    Amount(SJ("兵糧"), 60, &Sum<&DistrictResultTotals::food>),
    Amount(SJ("兵力"), 60, &Sum<&DistrictResultTotals::troops>),
    Amount(SJ("投石"), 40, &Sum<&DistrictResultTotals::catapults>),
    Amount(SJ("衝車"), 40, &Sum<&DistrictResultTotals::rams>),
    Amount(SJ("名声"), 40, &Sum<&DistrictResultTotals::fame>),
    Amount(SJ("重装"), 60, &Equipment<2>),
    Amount(SJ("大盾"), 60, &Equipment<3>),
    Amount(SJ("虎鎧"), 60, &Equipment<4>),
    Amount(SJ("戦車"), 60, &Equipment<5>),
    Amount(SJ("連弩"), 60, &Equipment<6>),
};

constexpr auto kResultPart = DescribeTable<CResult, kResultTable>();
constexpr auto kTotalsPart = DescribeTable<DistrictResultTotals, kTotalsTable>();
constexpr auto kEditorPart = DescribeTable<CResult, kResultEditorTable>();

// The three parts in column order, with the end record after the last.
constexpr std::array<ColumnDescriptor, kResultColumnCount + 1> kResultDescriptors = [] {
    std::array<ColumnDescriptor, kResultColumnCount + 1> all{};
    std::size_t n = 0;
    // Each part closes with an end record of its own, which the loops leave out; copied along, it
    // would stand in the middle of the set. The parts give 4 + 12 + 2 = 18 columns, and the single
    // end record goes to index 18.
    for (std::size_t i = 0; i + 1 < kResultPart.size(); ++i) all[n++] = kResultPart[i];
    for (std::size_t i = 0; i + 1 < kTotalsPart.size(); ++i) all[n++] = kTotalsPart[i];
    for (std::size_t i = 0; i + 1 < kEditorPart.size(); ++i) all[n++] = kEditorPart[i];
    all[n] = kSetEnd;
    return all;
}();
static_assert(std::size(kResultTable) + std::size(kTotalsTable) + std::size(kResultEditorTable) == kResultColumnCount,
              "the results set has 18 columns");

// Only totals columns are on the page, with rams (9) ahead of catapults (8) and fame (10) moved to
// the end. The result columns 0 to 3 and the editor columns 16 and 17 are left to callers that ask
// for them by number.
constexpr int32_t kResultPage[] = {4, 5, 6, 7, 9, 8, 11, 12, 13, 14, 15, 10, -1};
constexpr ListPage kResultViews[] = {{kResultPage, SJ("成果")}};

}  // namespace

std::span<const ColumnDescriptor> ResultColumns() { return kResultDescriptors; }
const ColumnDescriptor* GetResultColumn(int32_t column) {
    return column >= 0 && column < kResultColumnCount ? &kResultDescriptors[static_cast<std::size_t>(column)] : nullptr;
}
ListPageTable ResultViews() { return kResultViews; }

std::span<const DistrictResultTotals> DistrictResultTotalsTable() {
    // The length is fixed when the span is made, so it has to be fetched again after each build.
    return std::span<const DistrictResultTotals>(g_totals.data(), static_cast<std::size_t>(g_totalsCount));
}

int32_t BuildDistrictResultTotals(CGameData& db, int32_t districtId) {
    // Reset before the lookup, so an unknown district leaves an empty table and not the rows of
    // the previous one.
    g_totalsCount = 0;
    const CDistrict* district = FindDistrict(db, districtId);
    if (!district) return 0;
    // Cities beyond the table's capacity are left out of the totals.
    for (int32_t c = 0; c < district->GetCityCount() && g_totalsCount < kResultTotalsCapacity; ++c) {
        const CCity* city = district->GetCity(c);
        if (!city) continue;
        // A row is taken only for a city that exists, so the rows stay without gaps. A city with
        // no matching results keeps its row, with zero amounts.
        DistrictResultTotals& t = g_totals[static_cast<std::size_t>(g_totalsCount++)];
        // The record may still hold sums from an earlier build, and the additions below would go
        // on top of them.
        t = DistrictResultTotals{};
        t.city = city->GetId();
        // The used-slot field has five bits; a city has only 12 slots, and a larger
        // count would read the next cities' results.
        const int32_t used = std::clamp(city->Get(kUsedSlotBits), 0, kSlotsPerCity);
        for (int32_t s = 0; s < used; ++s) {
            // The inverse of the division in ResultCity: city 2 covers ids 24 to 35, and a slot
            // number of 12 would already be id 36, the first of city 3.
            const int32_t id = t.city * kSlotsPerCity + s;
            const CResult* r = db.GetResultElement().GetResult(static_cast<uint32_t>(id));
            if (!r || r->IsNone(ResultField::resultDesignId)) continue;
            // The record carries its own district id, and a result noted for another district
            // stays out of the sums even though its city is in this one.
            if (r->Get(ResultField::districtId) != districtId) continue;
            using Q = FacilityResultQuery;
            t.gold += QueryFacilityResult(db, id, Q::Kind0Value);
            t.food += QueryFacilityResult(db, id, Q::Kind1Value);
            t.troops += QueryFacilityResult(db, id, Q::Kind2Value);
            t.catapults += QueryFacilityResult(db, id, Q::Kind3FlagA);
            t.rams += QueryFacilityResult(db, id, Q::Kind3FlagB);
            t.fame += QueryFacilityResult(db, id, Q::FinishedOrKind7Value);
            // The order has to match Equipment<Kind>: the entry at index 0 goes to equipment[0],
            // which the column for kind 2 shows.
            static constexpr Q kEquipment[5] = {Q::Kind3Value2, Q::Kind3Value3, Q::Kind3Value4, Q::Kind3Value5,
                                                Q::Kind3Value6};
            for (int k = 0; k < 5; ++k) t.equipment[k] += QueryFacilityResult(db, id, kEquipment[k]);
        }
    }
    return g_totalsCount;
}
