// The battle's focus-window shells: their members, construction and teardown
// order. How they are drawn and what they answer to input belongs to the battle
// presentation; the scene and each unit own them. (The headquarters, gate and
// fort bars are the widget toolkit's gauges, ui/widgets/Gauge.h.)
#pragma once

#include <array>
#include <cstdint>

#include "graphics/sprite/Sprite.h"
#include "graphics/view/View.h"

class CVexorSurface;
namespace zngl {
class IMemoryAllocator;
}

namespace battle {

// A view drawn from one surface: counters, mode 1 and index -1 after Init.
class SurfaceView final : public CView {
public:
    SurfaceView() { Init(); }
    // Drops itself as the display's hovered view and gives its surface back.
    ~SurfaceView() override;
    void Init();
    // The surface and the allocator that made it (released at destruction).
    void AdoptSurface(CVexorSurface* surface, zngl::IMemoryAllocator* allocator);

    CVexorSurface* surface = nullptr;
    zngl::IMemoryAllocator* surfaceAllocator = nullptr;
    int32_t counters[2] = {};
    int32_t mode = 1;
    int32_t index = -1;
    int32_t largeLayout = 0;
};

// The window of the unit under the pointer or in focus.
class CBtlUnitFocusWindow final : public CView {
public:
    CBtlUnitFocusWindow() = default;
    ~CBtlUnitFocusWindow() override;

    CVexorSprite ownSprite;
    std::array<CVexorSprite, 5> sprites;
    std::array<SurfaceView, 9> texts;
    std::array<CVexorSprite, 14> icons;
    std::array<CVexorSprite, 2> lines;
    int32_t state = 0;
    const void* unit = nullptr;
    const void* officer = nullptr;
    const void* images[2] = {nullptr, nullptr};
};

// Where a number pop-up stands beside a view: its position plus its parent's
// absolute position, plus (64, 73) for the large layout, else (60, 42).
VxPoint GetFocusNumberAnchor(const SurfaceView& view);

}  // namespace battle
