// The soldiers' sheets and shadows as the battle's resources hold them: per
// image kind a texture container of one sheet at 1557 + kind and its
// animation record at 1572 + kind; the five shadows in resource 4. Read when
// a battle's screen opens; anything missing or damaged is left out (the
// image table then draws plain figures or round shadows).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/screen/units/SoldierImages.h"
#include "graphics/sprite/AnimeTable.h"

class CHeikaElement;
struct BattleSetup;

namespace battle {
class IBattleResources;
}

namespace battle::screen {

inline constexpr int32_t kSoldierSheetResource = 1557;  // + image kind
inline constexpr int32_t kSoldierAnimResource = 1572;   // + image kind
inline constexpr int32_t kShadowResource = 4;

// The image kinds a battle's soldiers can take (bit k: kind k): every used
// entry's first and second troop class, the ordinary figures beside a siege
// engine (kinds 0 and 2) and the leaders' kind 5.
uint32_t SoldierKindsOfBattle(const BattleSetup& setup, const CHeikaElement* troopKinds);

class ResourceSoldierSheets final : public ISoldierSheetSource {
public:
    ResourceSoldierSheets(IBattleResources& resources, zngl::IMemoryAllocator* allocator)
        : resources_(resources), allocator_(allocator) {}
    ~ResourceSoldierSheets() override;
    ResourceSoldierSheets(const ResourceSoldierSheets&) = delete;
    ResourceSoldierSheets& operator=(const ResourceSoldierSheets&) = delete;

    // The kind's sheet and animation rows, read on first use; false when either
    // is missing or refused (logged by the readers).
    bool Sheet(int32_t imageKind, const CVexorSurface*& sheet, const CAnimeTable*& anime) override;
    // The five shadow pictures (empty when resource 4 is missing or damaged).
    std::vector<const CVexorSurface*> Shadows();

private:
    struct Kind {
        bool tried = false, ok = false;
        CVexorSurface* surfaces = nullptr;
        int32_t count = 0;
        CAnimeTable anime;
    };
    IBattleResources& resources_;
    zngl::IMemoryAllocator* allocator_;
    std::array<Kind, kImageKinds> kinds_{};
    bool shadowsTried_ = false;
    CVexorSurface* shadows_ = nullptr;
    int32_t shadowCount_ = 0;
};

}  // namespace battle::screen
