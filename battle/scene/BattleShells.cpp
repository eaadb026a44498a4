/*
 * Tears down views that the display may still point at and finds where a number pop-up goes. Each
 * destructor clears the hover on its own views before anything they hold is released.
 */
#include "battle/scene/BattleShells.h"

#include "engine/MemoryAllocator.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/Surface.h"

namespace battle {

namespace {

void DropHover(const CView* v) {
    CVexorDisplayManager* d = GetDisplayManager();
    if (d && d->HoveredView() == v) d->SetHoveredViewQuietly(nullptr);
}

}  // namespace

// Leaves the surface, its allocator and largeLayout untouched, so a repeated call keeps an adopted
// surface.
void SurfaceView::Init() {
    SetFlags(~0u, false);
    SetFlags(kViewShown | kViewInput, true);
    SetFlags(kViewPassUp, true);
    counters[0] = counters[1] = 0;
    mode = 1;
    index = -1;
}

void SurfaceView::AdoptSurface(CVexorSurface* s, zngl::IMemoryAllocator* allocator) {
    surface = s;
    surfaceAllocator = allocator;
}

SurfaceView::~SurfaceView() {
    DropHover(this);
    if (surface) {
        // The destructor runs by hand because the memory goes back through the allocator; without
        // one, only the destructor runs.
        surface->~CVexorSurface();
        if (surfaceAllocator) surfaceAllocator->Free(surface);
        surface = nullptr;
    }
}

CBtlUnitFocusWindow::~CBtlUnitFocusWindow() {
    // Text views first drop the hover, then the sprites leave their screens.
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) DropHover(&*it);
}

VxPoint GetFocusNumberAnchor(const SurfaceView& view) {
    VxPoint p = view.Position();
    if (const CView* parent = view.Parent()) {
        const VxPoint a = parent->GetAbsolutePosition();
        p.x += a.x;
        p.y += a.y;
    }
    // A small view at (10, 20) under a parent at (100, 50) gives (170, 112).
    if (view.largeLayout) {
        p.x += 64;
        p.y += 73;
    } else {
        p.x += 60;
        p.y += 42;
    }
    return p;
}

}  // namespace battle
