/*
 * Sorts id lists by up to four keys without allocating for integer keys. SortAiList evaluates the
 * keys into a table, sorts row numbers against it and then writes the ids back in that order. Text
 * keys and overlong lists go to SortObjectList instead. The comparison reads the same static
 * workspace that SortAiList fills, so one sort must finish before another begins.
 */
#include "strategy/ai/AiSort.h"

#include <algorithm>
#include <cstring>

#include "rules/sorting/MergeSort.h"
#include "rules/sorting/ObjectSort.h"

namespace {

constexpr std::size_t kMaxIds = 1500;
constexpr std::size_t kMaxKeys = 4;

struct Workspace {
    // Rows are packed by keyCount, not by kMaxKeys: with two keys, row 3 starts at entry 6.
    std::array<int32_t, kMaxIds * kMaxKeys> values{};
    std::array<uint16_t, kMaxIds> rows{};
    std::array<int32_t, kMaxIds> sorted{};
    std::array<uint16_t, (kMaxIds + 1) / 2> work{};
    SortKeyCache cache;
    std::size_t keyCount = 0;
    std::array<uint8_t, kMaxKeys> ascending{};
};

Workspace& Space() {
    static Workspace space;
    return space;
}

int CompareRows(void*, const void* a, const void* b) {
    uint16_t ra = 0, rb = 0;
    std::memcpy(&ra, a, sizeof ra);
    std::memcpy(&rb, b, sizeof rb);
    const Workspace& w = Space();
    for (std::size_t j = 0; j < w.keyCount; ++j) {
        const int32_t va = w.values[ra * w.keyCount + j];
        const int32_t vb = w.values[rb * w.keyCount + j];
        // Comparing instead of subtracting avoids overflow with extreme keys such as INT32_MIN.
        const int c = (va > vb) - (va < vb);
        if (c != 0) return w.ascending[j] ? c : -c;
    }
    return 0;
}

}  // namespace

void SortAiList(CGameData& db, SortFamily family, std::span<int32_t> ids, const AiSortOrder& order) {
    const std::size_t n = ids.size();
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(std::max(order.count, 0)), kMaxKeys);
    if (n < 2 || k == 0) return;
    bool text = false;
    // The table holds integers only, so a single text key sends the whole sort the other way.
    for (std::size_t j = 0; j < k; ++j) text = text || IsTextSortKey(family, order.keys[j]);
    if (n > kMaxIds || text) {
        SortObjectList(db, family, ids, std::span<const int32_t>(order.keys).first(k),
                       std::span<const int32_t>(order.ascending).first(k),
                       std::span<const int32_t>(order.parameters).first(k));
        return;
    }
    Workspace& w = Space();
    // This must be set before the table is filled, since filling and comparing both use it as the
    // row width.
    w.keyCount = k;
    // A fresh cache per sort: the records may have changed since the last one.
    w.cache.forceSkillsReady = false;
    w.cache.treasureCountsReady = false;
    w.cache.unappearedParentsReady = false;
    for (std::size_t j = 0; j < k; ++j) w.ascending[j] = order.ascending[j] != 0 ? 1 : 0;
    for (std::size_t r = 0; r < n; ++r) {
        w.rows[r] = static_cast<uint16_t>(r);
        for (std::size_t j = 0; j < k; ++j) {
            PersonKeyArgs args;
            args.parameter = order.parameters[j];
            w.values[r * k + j] = EvaluateSortKey(db, family, ids[r], order.keys[j], args, &w.cache);
        }
    }
    // Only row numbers move, so each one still leads to its keys during the merge.
    MergeSortWithBuffer(w.rows.data(), n, sizeof(uint16_t), &CompareRows, w.work.data(), sizeof(w.work));
    // The ids are gathered in a second array because writing them straight back would overwrite
    // ids still to be read.
    for (std::size_t r = 0; r < n; ++r) w.sorted[r] = ids[w.rows[r]];
    std::copy_n(w.sorted.begin(), n, ids.begin());
}
