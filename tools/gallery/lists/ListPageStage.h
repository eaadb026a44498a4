// The stage the list windows' gallery pages open their windows on: the standard world with
// its rules and list references, and a full-display backdrop of bands dimmed as a launcher
// dims the screen behind a list. The page closes its window before the stage goes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "data/GameData.h"
#include "graphics/view/View.h"
#include "lists/ListReferences.h"
#include "tools/world/WorldRulesScope.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CVexorDisplayManager;
namespace zngl {
class IMemoryAllocator;
}

class ListPageStage {
public:
    explicit ListPageStage(zngl::IMemoryAllocator* allocator) : allocator_(allocator) {}
    ~ListPageStage();
    ListPageStage(const ListPageStage&) = delete;
    ListPageStage& operator=(const ListPageStage&) = delete;

    // The root view, the work surfaces, the callback list, the rules and the standard world.
    void BuildWorld(CVexorDisplayManager& display, int32_t width, int32_t height);
    // The banded backdrop over the display, dimmed below the window's priority.
    bool BuildBackdrop(CVexorDisplayManager& display, int32_t width, int32_t height, uint32_t background,
                       uint32_t band, int32_t windowPriority);

    CGameData& World() { return world_; }
    const CGameData& World() const { return world_; }

private:
    zngl::IMemoryAllocator* allocator_;
    std::unique_ptr<CView> root_;
    CImageSprite backdrop_;
    bool dimmed_ = false;
    CGameData world_;
    std::optional<CWorldRulesScope> rules_;
    std::unique_ptr<ListReferenceScope> words_;
};
