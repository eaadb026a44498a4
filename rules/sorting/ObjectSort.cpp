#include "rules/sorting/ObjectSort.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "frame/text/Collation.h"
#include "rules/sorting/MergeSort.h"
#include "rules/core/SmallRules.h"

namespace {

// The key columns of one sort call: row r holds the values of element r.
// The columns point into fixed arrays on the stack for the usual lists, or
// into the growable storage for longer ones and text keys.
struct KeyColumns {
    std::size_t keyCount = 0;
    int32_t* values = nullptr;          // rows x keyCount
    uint8_t* ascending = nullptr;       // per key position
    uint8_t* text = nullptr;            // per key position: compares the row's text
    const std::string* texts = nullptr; // per row, when any key is a text key
};

// Lists up to this size with up to this many keys, no text key and at most
// kFixedCells key values (a full list of 1500 with 8 keys, a facility list
// with 16) sort without touching the heap.
constexpr std::size_t kFixedRows = 1500;
constexpr std::size_t kFixedKeys = 16;
constexpr std::size_t kFixedCells = kFixedRows * 8;

int Sign(int64_t v) { return (v > 0) - (v < 0); }

// The order of two rows by the key columns (all keys are evaluated before
// the sort, so a key that sorts on its own cannot disturb it).
int CompareRowsOf(const KeyColumns& k, uint32_t ra, uint32_t rb) {
    for (std::size_t j = 0; j < k.keyCount; ++j) {
        int c = 0;
        if (k.text[j]) {
            c = Sign(CompareCollated(k.texts[ra].c_str(), k.texts[rb].c_str()));
        } else {
            // Compared as numbers: a 32-bit difference would wrap for the none
            // value against a negative value and put none first.
            const int32_t va = k.values[ra * k.keyCount + j];
            const int32_t vb = k.values[rb * k.keyCount + j];
            c = (va > vb) - (va < vb);
        }
        if (c != 0) return k.ascending[j] ? c : -c;
    }
    return 0;
}

std::string ReadingOf(CGameData& db, int32_t id) {
    const CPerson* p = id >= 0 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)) : nullptr;
    return p ? std::string(p->GetReading()) : std::string();
}

}  // namespace

int32_t SortObjectList(CGameData& db, SortFamily family, std::span<int32_t> ids, std::span<const int32_t> keys,
                       std::span<const int32_t> ascending, std::span<const int32_t> parameters,
                       int32_t namedPerson) {
    const std::size_t n = ids.size();
    if (n < 2 || keys.empty()) return 1;
    KeyColumns cols;
    cols.keyCount = keys.size();
    std::array<uint8_t, kFixedKeys> fixedAscending{};
    std::array<uint8_t, kFixedKeys> fixedText{};
    std::vector<uint8_t> grownFlags;
    if (cols.keyCount <= kFixedKeys) {
        cols.ascending = fixedAscending.data();
        cols.text = fixedText.data();
    } else {
        grownFlags.resize(2 * cols.keyCount);
        cols.ascending = grownFlags.data();
        cols.text = grownFlags.data() + cols.keyCount;
    }
    bool anyText = false;
    for (std::size_t j = 0; j < cols.keyCount; ++j) {
        cols.ascending[j] = j < ascending.size() && ascending[j] != 0 ? 1 : 0;
        cols.text[j] = IsTextSortKey(family, keys[j]) ? 1 : 0;
        anyText = anyText || cols.text[j];
    }
    const bool fixed = !anyText && n <= kFixedRows && cols.keyCount <= kFixedKeys && n * cols.keyCount <= kFixedCells;
    std::array<int32_t, kFixedCells> fixedValues;
    std::array<uint32_t, kFixedRows> fixedRows;
    std::array<uint32_t, kFixedRows> fixedWork;
    std::vector<int32_t> grownValues;
    std::vector<uint32_t> grownRows;
    std::vector<std::string> texts;
    if (fixed) {
        cols.values = fixedValues.data();
    } else {
        grownValues.resize(n * cols.keyCount);
        cols.values = grownValues.data();
    }
    SortKeyCache cache;
    for (std::size_t r = 0; r < n; ++r) {
        for (std::size_t j = 0; j < cols.keyCount; ++j) {
            if (cols.text[j]) continue;
            PersonKeyArgs args;
            args.parameter = j < parameters.size() ? parameters[j] : -1;
            args.namedPerson = namedPerson;
            cols.values[r * cols.keyCount + j] = EvaluateSortKey(db, family, ids[r], keys[j], args, &cache);
        }
    }
    if (anyText) {
        texts.reserve(n);
        for (std::size_t r = 0; r < n; ++r) texts.push_back(ReadingOf(db, ids[r]));
        cols.texts = texts.data();
    }
    std::span<uint32_t> rows;
    std::span<uint32_t> work;
    if (fixed) {
        rows = std::span<uint32_t>(fixedRows.data(), n);
        work = std::span<uint32_t>(fixedWork.data(), n);
    } else {
        grownRows.resize(2 * n);
        rows = std::span<uint32_t>(grownRows.data(), n);
        work = std::span<uint32_t>(grownRows.data() + n, n);
    }
    for (std::size_t r = 0; r < n; ++r) rows[r] = static_cast<uint32_t>(r);

    StableSortWithBuffer(rows, [&cols](uint32_t a, uint32_t b) { return CompareRowsOf(cols, a, b); }, work);

    // The sorted ids go through the work space (the rows are no longer needed there).
    for (std::size_t r = 0; r < n; ++r) work[r] = static_cast<uint32_t>(ids[rows[r]]);
    for (std::size_t r = 0; r < n; ++r) ids[r] = static_cast<int32_t>(work[r]);
    return 1;
}

int32_t SortPersonList(CGameData& db, std::span<int32_t> ids, std::span<const int32_t> keys,
                       std::span<const int32_t> ascending, std::span<const int32_t> parameters,
                       int32_t namedPerson) {
    return SortObjectList(db, SortFamily::Person, ids, keys, ascending, parameters, namedPerson);
}

int32_t SortPersonListByKeys(CGameData& db, std::span<int32_t> ids, std::span<const PersonSortKey> keys) {
    constexpr std::size_t kMaxKeys = 16;
    if (keys.size() > kMaxKeys) {
        std::vector<int32_t> k, dirs;
        for (const PersonSortKey& key : keys) {
            k.push_back(key.key);
            dirs.push_back(key.ascending ? 1 : 0);
        }
        return SortPersonList(db, ids, k, dirs);
    }
    const std::size_t count = keys.size();
    std::array<int32_t, kMaxKeys> k{};
    std::array<int32_t, kMaxKeys> dirs{};
    for (std::size_t i = 0; i < count; ++i) {
        k[i] = keys[i].key;
        dirs[i] = keys[i].ascending ? 1 : 0;
    }
    return SortPersonList(db, ids, std::span<const int32_t>(k.data(), count), std::span<const int32_t>(dirs.data(), count));
}

void FillActionUnitStaffValues(CGameData& db, std::span<const int32_t> units) {
    SortState& st = GetSortState();
    st.actionUnitStaff.fill(0);
    for (const int32_t id : units) {
        const CActionUnit* u = id >= 0 ? db.GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(id)) : nullptr;
        if (!u) continue;
        std::array<int32_t, 3> tasks{};
        u->GetMemberTaskIds(tasks);
        const CHouse* h = tasks[0] >= 0 ? db.GetHouseElement().GetHouse(static_cast<uint32_t>(tasks[0])) : nullptr;
        if (!h) continue;
        const CPerson* worker =
            h->WorkerId() >= 0 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(h->WorkerId())) : nullptr;
        const CHouseDesign* design = h->GetDesign();
        if (!worker || !design) continue;
        // Kept as a 16-bit value and read back without sign.
        st.actionUnitStaff[static_cast<std::size_t>(u->GetIndex())] =
            static_cast<uint16_t>(GetOfficerStatValue(*worker, *design));
    }
}

int32_t SortActionUnitList(CGameData& db, std::span<int32_t> ids, std::span<const int32_t> keys,
                           std::span<const int32_t> ascending) {
    if (ids.size() < 2) return 1;
    FillActionUnitStaffValues(db, ids);
    return SortObjectList(db, SortFamily::ActionUnit, ids, keys, ascending);
}
namespace {
// How many of the given keys a family's list sorts by (0: every key).
constexpr std::size_t KeyLimitOf(SortFamily family) {
    switch (family) {
        case SortFamily::Item:
        case SortFamily::CityTechEntity:
            return 2;
        case SortFamily::Rank:
        case SortFamily::CityTech:
            return 1;
        default:
            return 0;
    }
}
}  // namespace

template <SortFamily Family>
int32_t FamilyListSort<Family>::operator()(CGameData& db, std::span<int32_t> ids, std::span<const int32_t> keys,
                                           std::span<const int32_t> ascending) const {
    constexpr std::size_t limit = KeyLimitOf(Family);
    if constexpr (limit != 0) keys = keys.first(std::min(keys.size(), limit));
    return SortObjectList(db, Family, ids, keys, ascending);
}

template struct FamilyListSort<SortFamily::Force>;
template struct FamilyListSort<SortFamily::ForeignForce>;
template struct FamilyListSort<SortFamily::City>;
template struct FamilyListSort<SortFamily::House>;
template struct FamilyListSort<SortFamily::Hisaku>;
template struct FamilyListSort<SortFamily::Item>;
template struct FamilyListSort<SortFamily::Rank>;
template struct FamilyListSort<SortFamily::CityTech>;
template struct FamilyListSort<SortFamily::CityTechEntity>;

void InstallObjectSortHooks(RuleHooks& hooks) {
    hooks.sortPersonList = [](CGameData& db, std::span<int32_t> ids, std::span<const PersonSortKey> keys) {
        SortPersonListByKeys(db, ids, keys);
    };
    hooks.setPersonSortKey = [](CGameData&, int32_t value, int32_t officer) { SetPersonSortKey(value, officer); };
    hooks.clearPersonSortKeys = [](CGameData&) { ClearPersonSortKeys(); };
}

// --- list-window entries ------------------------------------------------------------------------

namespace {

// The work space of the list sorts, kept between sorts so that a re-sort allocates
// nothing once the longest list has been sorted (main thread only, like the lists).
struct ValueRow {
    ColumnSortValue value;
    ListItem item;
};
std::vector<ValueRow>& ValueRows() {
    static std::vector<ValueRow> rows;
    return rows;
}
std::vector<ValueRow>& ValueWork() {
    static std::vector<ValueRow> work;
    return work;
}
std::vector<ListItem>& ItemWork() {
    static std::vector<ListItem> work;
    return work;
}
std::vector<uint8_t>& CollationKeys() {
    static std::vector<uint8_t> keys;
    return keys;
}

// Puts each row's collation key in place of its text: a text is compared many times in
// a sort, its key is made once.
void CollateTexts(std::vector<ValueRow>& rows) {
    std::vector<uint8_t>& keys = CollationKeys();
    keys.clear();
    std::vector<std::size_t> starts(rows.size(), 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        starts[i] = keys.size();
        const ColumnSortValue& v = rows[i].value;
        if (v.text) AppendCollationKey(std::string_view(v.text, v.length), keys);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ColumnSortValue& v = rows[i].value;
        if (!v.text) continue;
        const std::size_t end = i + 1 < rows.size() ? starts[i + 1] : keys.size();
        v.text = reinterpret_cast<const char*>(keys.data() + starts[i]);
        v.length = static_cast<uint32_t>(end - starts[i]);
        v.collated = true;
    }
}

}  // namespace

void SortListByCallback(std::span<ListItem> items, int32_t columnKey, ListColumnLookup lookup, bool ascending) {
    if (items.size() < 2 || !lookup) return;
    const ColumnDescriptor* column = lookup(columnKey);
    if (!column) return;
    if (column->sortValue && column->valueOrder && column->valueOrder->ascending) {
        // Each row's value once, then a merge on the values.
        ColumnValueComparator compare = ascending ? column->valueOrder->ascending
                                                  : (column->valueOrder->descending ? column->valueOrder->descending
                                                                                    : column->valueOrder->ascending);
        const bool negate = !ascending && !column->valueOrder->descending;
        std::vector<ValueRow>& rows = ValueRows();
        std::vector<ValueRow>& work = ValueWork();
        rows.clear();
        bool texts = false;
        for (const ListItem& item : items) {
            rows.push_back({column->sortValue(item.record), item});
            texts = texts || rows.back().value.text;
        }
        if (texts) CollateTexts(rows);
        if (work.size() < rows.size()) work.resize(rows.size());
        StableSortWithBuffer(std::span<ValueRow>(rows), [&](const ValueRow& a, const ValueRow& b) {
            const int c = Sign(compare(a.value, b.value));
            return negate ? -c : c;
        }, std::span<ValueRow>(work));
        for (std::size_t i = 0; i < items.size(); ++i) items[i] = rows[i].item;
        return;
    }
    if (!column->ascending) return;
    ColumnComparator compare = ascending ? column->ascending : (column->descending ? column->descending : column->ascending);
    const bool negate = !ascending && !column->descending;
    std::vector<ListItem>& work = ItemWork();
    if (work.size() < items.size()) work.resize(items.size());
    StableSortWithBuffer(items, [&](const ListItem& a, const ListItem& b) {
        // Negating the sign, not the value: -INT_MIN does not exist.
        const int c = Sign(compare(a, b));
        return negate ? -c : c;
    }, std::span<ListItem>(work));
}
