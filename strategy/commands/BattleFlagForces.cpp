/*
 * Turns force ids and colour indexes into flag descriptions and hands them to the flag set for
 * building. The two input arrays run in parallel: entry i of both describes flag i.
 */
#include "strategy/commands/BattleFlagForces.h"

#include <string_view>
#include <vector>

#include "frame/text/SjisString.h"
#include "rules/forces/ForceQueries.h"
#include "strategy/commands/ForceColourTints.h"

BattleFlagDescription DescribeBattleFlag(CGameData& db, int32_t force, int32_t colourIndex) {
    BattleFlagDescription d;
    // An index outside the table leaves the colours that the description starts with.
    if (colourIndex >= 0 && colourIndex < kForceColourCount) {
        d.flagColour = GetForceColour(colourIndex, kShadeMain);
        d.nameColour = GetForceColour(colourIndex, kShadeText);
    }
    d.pictureKind = 0;
    const std::string_view name = GetForceRulerName(db, force);
    const int n = SjisCharLength(name.data(), name.size());
    for (int i = 0; i < n; ++i) d.name[i] = name[static_cast<size_t>(i)];
    return d;
}

int BuildBattleFlags(BattleFlagSet& set, int size, CGameData& db, const int32_t* forces, const int32_t* colourIndexes,
                     int count, zngl::IMemoryAllocator* allocator) {
    if (!forces || !colourIndexes || count < 1) {
        // A refused call also destroys the flags the set held before, so the caller cannot go on
        // drawing the old ones.
        DestroyBattleFlags(set);
        return 0;
    }
    // Only the first 40 are described; the set logs the rest.
    std::vector<BattleFlagDescription> flags;
    for (int i = 0; i < count && i < kMaxBattleFlags; ++i) flags.push_back(DescribeBattleFlag(db, forces[i], colourIndexes[i]));
    return BuildBattleFlagsFrom(set, size, flags.data(), count, allocator);
}
