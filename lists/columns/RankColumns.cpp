/*
 * Describes the columns and pages of the rank lists and keeps a cached table of who holds each
 * rank. The holder and ruler columns get their values through Holders(), which rebuilds the table
 * when it is marked stale or when the database or reference force differs from the last build; the
 * other columns read the rank record alone. Changed data inside the same database is not noticed,
 * so BeginRankListPass has to run before a pass that must see it.
 */
#include "lists/columns/RankColumns.h"

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/RingStringBuffer.h"
#include "lists/ListReferences.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/ColumnTable.h"

namespace columns {
template <>
struct RowRecord<CRank> {
    static const CRank* From(const void* row) { return RecordOf<CRank>(row); }
};
}  // namespace columns

namespace {

using namespace columns;
using enum Align;
using enum ColumnOrderKind;

// The ruler-only flag of a rank.
constexpr FieldSpec kRulersOnly = Bits(8, 21, 21).Name("rankRulersOnly");

// The table counts as current only while valid is set and db and force match the present ones. The
// builds counter also rises when BuildRankHolderTable fills a table of the caller's own.
struct HolderCache {
    RankHolderTable table;
    const CGameData* db = nullptr;
    int32_t force = -1;
    bool valid = false;
    int64_t builds = 0;
};
HolderCache& Cache() {
    static HolderCache cache;
    return cache;
}
int32_t g_referenceForce = -1;

// Returns a reference to the cached table itself, so its contents change with the next rebuild.
// Cells and sort keys of one pass share a single build as long as nothing marks it stale in
// between.
const RankHolderTable& Holders() {
    HolderCache& c = Cache();
    CGameData& db = ListDatabase();
    if (!c.valid || c.db != &db || c.force != g_referenceForce) {
        BuildRankHolderTable(db, g_referenceForce, c.table);
        c.db = &db;
        c.force = g_referenceForce;
        c.valid = true;
    }
    return c.table;
}

using RankRow = Column<CRank>;

int32_t RankId(const CRank& r) { return r.Get(RankField::id); }
// The rank's slot in the holder table; -1 outside the 82.
int32_t Slot(const CRank& r) { return RankId(r) >= 0 && RankId(r) < kRankCount ? RankId(r) : -1; }
// The name and condition columns both use this word as their key, so sorting by either gives the
// same order. A word with its top bit set becomes a negative key.
int32_t FirstWord(const CRank& r) { return static_cast<int32_t>(LoadWordLE(r.Record())); }
OrderText RankReading(const CRank& r) { return {FieldText(r, RankField::reading), true}; }

// A rank id outside the table never reaches the array and reports -1, the same as a rank nobody
// holds.
int32_t HolderId(const CRank& r) {
    const int32_t s = Slot(r);
    return s < 0 ? -1 : Holders().holder[static_cast<std::size_t>(s)];
}
const char* HolderText(const CRank& r) {
    const int32_t id = HolderId(r);
    return id < 0 ? "" : FullName(ListDatabase().GetPersonElement().GetPerson(static_cast<uint32_t>(id)));
}
int32_t RulerKey(const CRank& r) {
    const int32_t s = Slot(r);
    if (s < 0) return -1;
    const RankHolderTable& t = Holders();
    const int32_t first = t.firstRulerForce[static_cast<std::size_t>(s)];
    // First force 3 with two further rulers gives 3 * 256 + 2 = 770, so the first force decides
    // and the count breaks ties. The count cannot spill into the force part, since at most 39 of
    // the 40 forces can follow the first.
    return first < 0 ? -1 : first * 256 + t.furtherRulers[static_cast<std::size_t>(s)];
}
const char* RulerText(const CRank& r) {
    const int32_t s = Slot(r);
    if (s < 0) return "";
    const RankHolderTable& t = Holders();
    const int32_t first = t.firstRulerForce[static_cast<std::size_t>(s)];
    if (first < 0) return "";
    const char* name = GetForceNameText(ListDatabase().GetForceElement().GetForce(static_cast<uint32_t>(first)));
    const int32_t further = t.furtherRulers[static_cast<std::size_t>(s)];
    // The count is added only if another ruler shares the rank; a single ruler shows as the bare
    // force name.
    return further > 0 ? CRingStringBuffer::Format(SJ("%-8s  他%2d"), name, further) : name;
}

// The bonus of an ability column: leadership and war unless the bonus kind is 0 or 2,
// politics and intelligence unless it is 0 or 1.
template <int Excluded>
int32_t Bonus(const CRank& r) {
    const int32_t kind = r.Get(RankField::abilityBonusKind), value = r.Get(RankField::abilityBonus);
    // Kind 1 with value 5 gives 5 in the leadership and war columns (Excluded 2) and -1 in the
    // politics and intelligence columns (Excluded 1). Kind 2 does the reverse, and a kind such as
    // 3 fills all four.
    return kind != 0 && kind != Excluded && value > 0 ? value : -1;
}
template <int Excluded>
const char* BonusText(const CRank& r) {
    return Bonus<Excluded>(r) < 0 ? "" : CRingStringBuffer::Format("+%d", Bonus<Excluded>(r));
}
// Columns with the same Excluded differ only in their caption, so leadership and war show and sort
// alike, as do politics and intelligence.
template <int Excluded>
constexpr RankRow BonusColumn(const char* caption) {
    RankRow c;
    c.caption = caption;
    c.width = 40;
    c.form = Cell::Text;
    c.key = &Bonus<Excluded>;
    c.text = &BonusText<Excluded>;
    c.order = KeyNoneLast;
    return c;
}

// The position of an entry is its column number, 0 to 14, and the page arrays below depend on it:
// moving or inserting an entry means renumbering them.
constexpr RankRow kRankTable[] = {
    {.caption = SJ("官爵"), .width = 80, .ascendingFirst = true, .form = Cell::Text, .key = &FirstWord,
     .text = [](const CRank& r) { return GetRecordName(r); }, .order = Number},
    TextColumn<CRank>(SJ("読み"), 120, L, L, true, [](const CRank& r) { return FieldTextC(r, RankField::reading); },
                      &RankId, Text, &RankReading),
    ValueColumn<CRank>(SJ("位階"), 40, Cell::Number, [](const CRank& r) { return r.Get(RankField::grade); },
                       ColumnOrderKind::Value),
    {.caption = SJ("武将"), .width = 80, .form = Cell::Text, .key = &HolderId, .text = &HolderText,
     .order = KeyNoneLast},
    BonusColumn<2>(SJ("統率")),
    BonusColumn<2>(SJ("武力")),
    BonusColumn<1>(SJ("政治")),
    BonusColumn<1>(SJ("知力")),
    {.caption = SJ("必要名声"), .width = 80, .cell = R, .head = R, .form = Cell::Number, .noKey = NoKey::Empty,
     .value = [](const CRank& r) { return r.Get(RankField::requiredFame); }, .order = KeyNoneLast},
    {.caption = SJ("勢力"), .width = 140, .form = Cell::Text, .key = &RulerKey, .text = &RulerText,
     .order = KeyNoneLast},
    // Negative numbers show as they are and sort first ascending, last descending.
    {.caption = SJ("指揮兵力"), .width = 80, .form = Cell::Number,
     .value = [](const CRank& r) { return r.Get(RankField::commandTroops); }, .order = ColumnOrderKind::Value},
    ValueColumn<CRank>(SJ("VALID"), 50, Cell::MarkCross, [](const CRank& r) { return r.IsValid() ? 1 : 0; }, Mark, C),
    ValueColumn<CRank>(SJ("番号"), 40, Cell::Number, &RankId, ColumnOrderKind::Value),
    {.caption = SJ("就任条件"), .width = 500, .cell = L, .head = C, .ascendingFirst = true, .form = Cell::Text,
     .key = &FirstWord, .text = [](const CRank& r) { return FieldTextC(r, RankField::condition); }, .order = Number},
    {.caption = SJ("君主限定"), .width = 80, .cell = L, .head = C, .form = Cell::MarkCross,
     .value = [](const CRank& r) { return r.Get(kRulersOnly); }, .order = Mark},
};
static_assert(std::size(kRankTable) == kRankColumnCount, "the court-rank set has 15 columns");
constexpr auto kRankDescriptors = DescribeTable<CRank, kRankTable>();

// Intelligence (7) stands before politics (6) here, although the table has them the other way
// round. The page ends with column 3, the holder in the reference force.
constexpr int32_t kOwnForce[] = {0, 1, 10, 4, 5, 7, 6, 8, 2, 3, -1};
constexpr int32_t kAllFeatures[] = {0, 1, 10, 4, 5, 7, 6, 8, 2, 3, -1};
constexpr int32_t kAllConditions[] = {0, 8, 2, 13, -1};
// Like kAllFeatures except for the last column: the rulers who hold the rank (9) take the place of
// the reference force's holder (3).
constexpr int32_t kAllFirst[] = {0, 1, 10, 4, 5, 7, 6, 8, 2, 9, -1};
constexpr ListPage kOwnForceViews[] = {{kOwnForce, SJ("特徴")}};
constexpr ListPage kAllForcesViews[] = {{kAllFeatures, SJ("特徴")}, {kAllConditions, SJ("条件")}};
constexpr ListPage kAllForcesFirst{kAllFirst, SJ("特徴")};

}  // namespace

std::span<const ColumnDescriptor> RankColumns() { return kRankDescriptors; }
// The bound is the column count and not the array's size, so 14 is the last number accepted and
// others give null.
const ColumnDescriptor* GetRankColumn(int32_t column) {
    return column >= 0 && column < kRankColumnCount ? &kRankDescriptors[static_cast<std::size_t>(column)] : nullptr;
}
ListPageTable RankOwnForceViews() { return kOwnForceViews; }
ListPageTable RankAllForcesViews() { return kAllForcesViews; }
const ListPage& RankAllForcesFirstPage() { return kAllForcesFirst; }

void SetRankListReferenceForce(int32_t force) {
    g_referenceForce = force;
    // Marked stale even if the force is the same as before, so setting it again also picks up
    // changed officers and ranks.
    Cache().valid = false;
}
int32_t RankListReferenceForce() { return g_referenceForce; }
void BeginRankListPass() { Cache().valid = false; }
int64_t RankHolderTableBuilds() { return Cache().builds; }

void BuildRankHolderTable(CGameData& db, int32_t force, RankHolderTable& out) {
    ++Cache().builds;
    // The caller's table may still hold an earlier build. Holders and first forces are cleared to
    // -1 because 0 is a valid id for both, while the count starts at 0.
    out.holder.fill(-1);
    out.firstRulerForce.fill(-1);
    out.furtherRulers.fill(0);
    // Turns a court rank outside the table into -1, so both loops below can index with the result
    // after one sign test.
    const auto rankOf = [](const CPerson& p) {
        const int32_t r = p.Get(PersonField::courtRank);
        return r >= 0 && r < kRankCount ? r : -1;
    };
    // A force outside 0..39, such as -1 for none, or an invalid one skips only the search for
    // holders; the rulers below are recorded in any case.
    if (const CForce* f = force >= 0 && force < 40 ? db.GetForceElement().GetForce(static_cast<uint32_t>(force)) : nullptr;
        f && f->IsValid()) {
        int32_t districts = 0;
        CDistrict* const* list = f->GetDistricts(&districts);
        for (int32_t d = 0; d < districts; ++d) {
            const CDistrict* district = list[d];
            if (!district) continue;
            for (int32_t c = 0; c < district->GetCityCount(); ++c) {
                const CCity* city = district->GetCity(c);
                if (!city) continue;
                for (int32_t i = 0; i < city->GetOfficerCount(CityOfficerList::Serving); ++i) {
                    const CPerson* p = city->GetOfficer(CityOfficerList::Serving, i);
                    const int32_t r = p ? rankOf(*p) : -1;
                    // The first officer met keeps the rank, so with several holders the order of
                    // districts, cities and officer lists decides who is named.
                    if (r >= 0 && out.holder[static_cast<std::size_t>(r)] < 0)
                        out.holder[static_cast<std::size_t>(r)] = static_cast<int16_t>(p->GetId());
                }
            }
        }
    }
    // Runs over the forces in id order, whatever force was passed in. If the rulers of forces 2, 7
    // and 11 hold the same rank, its first force is 2 and its further count 2.
    for (uint32_t id = 0; id < 40; ++id) {
        const CForce* f = db.GetForceElement().GetForce(id);
        if (!f || !f->IsValid()) continue;
        const int32_t ruler = f->Get(ForceField::ruler);
        const CPerson* p = ruler >= 0 && ruler < 1500 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(ruler)) : nullptr;
        const int32_t r = p ? rankOf(*p) : -1;
        if (r < 0) continue;
        const auto s = static_cast<std::size_t>(r);
        if (out.firstRulerForce[s] < 0)
            out.firstRulerForce[s] = static_cast<int8_t>(f->GetId());
        else
            ++out.furtherRulers[s];
    }
}
