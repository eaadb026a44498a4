/*
 * Keeps the installed map factory and implements the scripted map, which paints its items as dots
 * on one panel surface. Init stores a bare pointer to the caller's items, so that list must
 * outlive the map's use of it. A click handed to HandleNotification runs Advance, which pops a
 * step, updates the hover and the choice and repaints.
 */
#include "ui/MiddleMap.h"

#include "engine/System.h"
#include "graphics/Surface.h"

namespace {
MiddleMapFactory g_factory = nullptr;
constexpr int kDotColumns = 8;
}  // namespace

void SetMiddleMapFactory(MiddleMapFactory factory) { g_factory = factory; }
MiddleMapFactory GetMiddleMapFactory() { return g_factory; }
std::unique_ptr<IMiddleMap> CreateMiddleMap() { return g_factory ? g_factory() : nullptr; }

bool CScriptedMiddleMap::Init(zngl::IMemoryAllocator* allocator, const VxRect& rect, int32_t priority, CView* parent,
                              std::span<ListItem, kMiddleMapItems> items, int32_t count) {
    ++inits;
    initCount = count;
    items_ = items.data();
    zngl::IMemoryAllocator* a = allocator ? allocator : &zngl::SystemAllocator();
    // The surface is placed in absolute coordinates: a parent at (100, 50) and a rect at (10, 20)
    // give (110, 70). Without a parent the rect itself is absolute.
    const VxPoint at = parent ? parent->GetAbsolutePosition() : VxPoint{};
    if (!panel_.CreateSurface(a, {at.x + rect.x, at.y + rect.y}, priority, {rect.w, rect.h}, parent, true)) return false;
    Draw();
    return true;
}

void CScriptedMiddleMap::Draw() {
    CVexorSurface* s = panel_.OwnSurface();
    if (!s) return;
    s->FillRect({0, 0, s->width, s->height}, 0xF0203040u, 0);
    s->FillRect({2, 2, s->width - 4, s->height - 4}, 0xF0304860u, 0);
    // The extra column and row leave a margin at the far edges, and the 6 taken off below centres
    // a 12-pixel dot. On a 360 x 240 surface both pitches are 40, so item 10 (column 2, row 1)
    // lands at (114, 74).
    const int32_t cw = s->width / (kDotColumns + 1), ch = s->height / (kMiddleMapItems / kDotColumns + 1);
    for (int i = 0; i < kMiddleMapItems; ++i) {
        const int32_t x = cw * (1 + i % kDotColumns) - 6, y = ch * (1 + i / kDotColumns) - 6;
        const ListItem& item = items_[i];
        const uint32_t c = !item.record ? 0xFF506070u : item.enabled ? 0xFFE8D8A0u : 0xFF808080u;
        // Painted before the dot, so that only a 3-pixel border of it remains visible.
        if (item.selected) s->FillRect({x - 3, y - 3, 18, 18}, 0xFFE04030u, 0);
        s->FillRect({x, y, 12, 12}, c, 0);
        if (i == hovered_) s->FillRect({x + 3, y + 3, 6, 6}, 0xFF2060E0u, 0);
    }
    MarkSurfaceWritten(*s);
}

void CScriptedMiddleMap::SetAlpha(uint8_t alpha) {
    lastAlpha = alpha;
    panel_.SetAlpha(alpha);
}

void CScriptedMiddleMap::Advance() {
    if (script.empty()) return;
    const Step step = script.front();
    script.pop_front();
    if (step.hover != kKeepHover) hovered_ = step.hover;
    if (step.choose >= 0) {
        chosen_ = step.choose;
        if (step.select && items_ && step.choose < kMiddleMapItems && items_[step.choose].record)
            items_[step.choose].selected = 1;
    }
    Draw();
}

void CScriptedMiddleMap::HandleNotification(const ViewNotification& n) {
    ++notifications;
    if (n.Is(ViewNotify::Click)) Advance();
}

void CScriptedMiddleMap::AttachSprites() {
    if (panel_.OwnSurface()) panel_.AddToCurrentScreen();
}

void CScriptedMiddleMap::Release() { panel_.ReleaseSurface(); }
