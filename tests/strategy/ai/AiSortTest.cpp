// The AI's allocation-free sort gives the program's object sort's order on
// the standard world: officers by ability keys with many ties, by a skill key
// with its parameter, by the caller's scores; cities and facilities.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "rules/sorting/ObjectSort.h"
#include "strategy/ai/AiSort.h"
#include "tests/strategy/ai/AiWorld.h"

namespace {

class AiSort : public AiWorld {
protected:
    AiSort() : AiWorld(40) {}
    std::vector<int32_t> Ids(int n) {
        std::vector<int32_t> ids(static_cast<std::size_t>(n));
        std::iota(ids.begin(), ids.end(), 0);
        // A shuffled start (fixed), so that stability is visible.
        for (std::size_t i = 0; i < ids.size(); ++i) std::swap(ids[i], ids[(i * 7919u) % ids.size()]);
        return ids;
    }
    void Expect(SortFamily family, std::vector<int32_t> ids, const AiSortOrder& order) {
        std::vector<int32_t> expected = ids;
        const auto k = static_cast<std::size_t>(order.count);
        SortObjectList(*db, family, expected, std::span<const int32_t>(order.keys).first(k),
                       std::span<const int32_t>(order.ascending).first(k),
                       std::span<const int32_t>(order.parameters).first(k));
        SortAiList(*db, family, ids, order);
        EXPECT_EQ(ids, expected) << "first key " << order.keys[0];
    }
};

TEST_F(AiSort, SameOrderAsTheObjectSort) {
    // Scores with ties for key 55.
    for (int32_t p = 0; p < 1500; ++p) SetPersonSortKey(p % 7, p);
    const AiSortOrder personOrders[] = {
        {1, {55}, {1}, {-1, -1, -1, -1}},
        {2, {55, 12}, {0, 1}, {-1, -1, -1, -1}},
        {3, {28, 13, 0}, {0, 0, 1}, {19, -1, -1, -1}},
        {4, {90, 88, 91, 0}, {0, 0, 0, 1}, {-1, -1, -1, -1}},
        {1, {86}, {0}, {-1, -1, -1, -1}},
    };
    for (const AiSortOrder& o : personOrders) Expect(SortFamily::Person, Ids(1500), o);
    Expect(SortFamily::City, Ids(40), {2, {8, 13}, {1, 0}, {-1, -1, -1, -1}});
    Expect(SortFamily::House, Ids(480), {2, {5, 0}, {1, 0}, {-1, -1, -1, -1}});
}

}  // namespace
