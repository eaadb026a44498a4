// The battle resources of a gallery page's battlefield: the field's own data as the world
// tools make it, the formation tables, and from the sample data's archives the field's
// pictures (ground, depth, overlay, mini map), the soldier sheets with their animation
// rows and the shadows, so the pages draw the field as the program does.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/core/BattleResources.h"
#include "battle/screen/units/SoldierSheetResources.h"
#include "battle/screen/world/MapPictures.h"
#include "battle/screen/world/MiniMap.h"
#include "battle/units/UnitSoldier.h"
#include "tools/world/BattleFormations.h"
#include "tools/world/BattleMaps.h"

inline void FillGalleryBattleResources(battle::MemoryBattleResources& resources, int32_t map) {
    using namespace battle;
    using namespace battle::screen;
    resources.data = world::MakeBattlefieldResources(map, false);
    resources.data[663] = world::MakeFormationGridTable();
    resources.data[664] = world::MakeFormationCountTable();
    const MapPictureIds pictures = GetMapPictureIds(map);
    std::vector<int32_t> ids{kShadowResource, pictures.base, pictures.depth, pictures.overlay, GetMiniMapPictureId(map)};
    for (int32_t kind = 0; kind < battle::kImageKinds; ++kind) {
        ids.push_back(kSoldierSheetResource + kind);
        ids.push_back(kSoldierAnimResource + kind);
    }
    battle::ArchiveBattleResources archives;
    for (const int32_t id : ids)
        if (id != 0)
            if (auto in = archives.Open(id)) {
                std::vector<uint8_t> bytes;
                if (battle::ReadAllBytes(*in, bytes, 64u << 20)) resources.data[id] = std::move(bytes);
            }
}
