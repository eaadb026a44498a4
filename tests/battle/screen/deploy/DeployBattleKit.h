// The deployment tests' helpers: the defending side rebuilt from a table of
// entries, and the stage data of a battlefield's overview (a plain picture
// and marker rectangles spread over it) for the resources of a test.
#pragma once

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "battle/core/BattleResources.h"
#include "battle/field/StageMarkers.h"
#include "battle/screen/deploy/DeployOverview.h"
#include "battle/setup/BattleSetup.h"
#include "tools/resources/ResourceWriters.h"

struct DefenderPlace {
    int32_t group, slot, word, officer;
};

// The defending side holds exactly the given entries, copies of its first one
// with their own start words and leaders; the attackers keep theirs.
inline ::testing::AssertionResult SetDefenders(BattleSetup& setup, const std::vector<DefenderPlace>& places) {
    BattleUnitEntry model{};
    for (int e = 60; e < kBattleEntries; ++e)
        if (setup.entries[e].used == 1) {
            model = setup.entries[e];
            break;
        }
    if (model.used != 1) return ::testing::AssertionFailure() << "the fixture has no defenders";
    for (int e = 60; e < kBattleEntries; ++e) {
        setup.entries[e].used = 0;
        setup.entryPlacement[e] = 0;
    }
    for (const DefenderPlace& p : places) {
        const int e = p.group * kEntriesPerArmySlot + p.slot;
        setup.entries[e] = model;
        setup.entries[e].officer = p.officer;
        setup.entryPlacement[e] = p.word;
    }
    return ::testing::AssertionSuccess();
}

// Marker p's top-left on the overview picture.
inline VxPoint TestMarkerOrigin(int32_t p) { return {20 + 55 * p, 10 + 38 * p}; }

// A plain overview picture for the map and every stage's marker block with
// the eight positions at TestMarkerOrigin.
inline void AddTestOverview(battle::MemoryBattleResources& resources, int32_t mapCode, uint32_t colour = 0xFF406030u) {
    const restools::Image picture(battle::kOverviewWidth, battle::kOverviewHeight, colour);
    resources.data[battle::deploy::GetOverviewPictureId(mapCode)] =
        restools::BuildTextureContainer(std::span<const restools::Image>(&picture, 1));
    std::vector<uint8_t> table(battle::kStageMarkerResourceBytes, 0);
    for (int32_t stage = 0; stage < battle::kStageCount; ++stage)
        for (int32_t p = 0; p < 8; ++p) {
            const VxPoint at = TestMarkerOrigin(p);
            const int32_t rect[4] = {at.x, at.y, battle::kStageMarkerWidth, battle::kStageMarkerHeight};
            std::memcpy(table.data() + stage * battle::kStageMarkerBlockBytes + 16 * p, rect, sizeof rect);
        }
    resources.data[battle::kStageMarkerResource] = std::move(table);
}
