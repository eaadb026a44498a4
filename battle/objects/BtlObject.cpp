/*
 * Classifies point kinds by looking up a group's half-open range in one constant table.
 */
#include "battle/objects/BtlObject.h"

namespace {
constexpr PointKindRange kRanges[kPointKindGroups] = {
    {0, 2},   {2, 5},   {5, 8},   {8, 10},  {10, 12}, {12, 18}, {18, 22}, {22, 25},
    {25, 28}, {28, 31}, {31, 34}, {34, 38}, {38, 42}, {42, 43}, {43, 44}, {44, 48},
    {48, 55}, {55, 61}, {61, 83}, {83, 87}, {87, 91}, {91, 95},
};
}  // namespace

PointKindRange GetPointKindRange(int32_t group) {
    if (group < 0 || group >= kPointKindGroups) return {0, 0};
    return kRanges[group];
}

// A group outside 0-21 gets {0, 0}, which no kind satisfies; group 1 accepts kinds 2-4, not 5.
bool IsPointKindInGroup(int32_t group, int32_t kind) {
    const PointKindRange r = GetPointKindRange(group);
    return kind >= r.first && kind < r.end;
}
