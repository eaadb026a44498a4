#include "strategy/ai/AiSort.h"

#include "rules/sorting/ObjectSort.h"

void SortAiPersons(CGameData& db, std::span<int32_t> ids, const AiPersonOrder& order) {
    const auto n = static_cast<std::size_t>(order.count);
    SortPersonList(db, ids, std::span<const int32_t>(order.keys).first(n),
                   std::span<const int32_t>(order.ascending).first(n), std::span<const int32_t>(order.parameters).first(n));
}
