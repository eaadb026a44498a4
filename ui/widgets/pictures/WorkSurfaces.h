// The three screen-size work surfaces, made once at start-up from their own locked
// allocator and shared: two callers decode pictures into them directly; dialogs,
// lists and screens borrow them through a pool with busy flags. Also the rule by
// which dialogs place their working area on screens of different heights.
#pragma once

#include <array>
#include <cstdint>

#include "frame/Geometry.h"

namespace zngl {
class IMemoryAllocator;
}
class CVexorSurface;

inline constexpr int kWorkSurfaceCount = 3;
// Limits (and sizes) of work surfaces 1 to 3.
inline constexpr VxPoint kWorkSurfaceSize[kWorkSurfaceCount] = {{1920, 1440}, {1920, 968}, {1920, 968}};

// Makes the three surfaces (cleared) from the allocator (the program's work-surface
// allocator when null); one that cannot be made stays empty. Returns how many exist.
// Any earlier ones are destroyed first.
int CreateWorkSurfaces(zngl::IMemoryAllocator* allocator = nullptr);
void DestroyWorkSurfaces();
// Work surface n (0 to 2), null when it was not made.
CVexorSurface* GetWorkSurface(int n);

// Decodes a picture resource into work surface 1 at the size; null when the surface
// does not exist, the size is outside 1..1920 x 1..1440, or the decode fails.
CVexorSurface* LoadImageToWorkSurface(VxPoint size, int32_t resourceId);
// The same into work surface n + 1 (n 0 to 2) within that surface's limits.
CVexorSurface* DecodeImageToWorkSurface(int n, VxPoint size, int32_t resourceId);

// The pool over the three surfaces. Slot 0 is work surface 1.
struct FrameSurfacePool {
    std::array<int32_t, kWorkSurfaceCount> busy{};
    int32_t background = 0;  // slot 0 carries a prepared background, redrawn when given back
    VxRect backgroundRect{};
    VxRect sourceRect{};
    VxPoint secondOffset{};
};
FrameSurfacePool& GetFrameSurfacePool();

// A free surface, marked busy: with preferLast 0 slot 1, 2, then 0; else 2, 1, then 0.
// Slots whose surface was never made are skipped. Null and slot -1 when none is free.
CVexorSurface* AcquireFrameSurface(FrameSurfacePool& pool, int32_t* outSlot, int preferLast);
// Gives a slot back (slots outside 0..2 are ignored); slot 0 with the background flag
// set redraws the background. The caller's slot becomes -1.
void ReleaseFrameSurface(FrameSurfacePool& pool, int32_t* slot);
// Pictures 1289 and 1290 decoded at the background size onto slot 0: 1289 copied to
// the background rectangle (its last row left out), 1290 blended over it one row lower,
// read from the second offset. A missing picture leaves slot 0 unchanged (logged). 1 when drawn.
int RedrawFrameBackground(FrameSurfacePool& pool);
inline constexpr int32_t kFrameBackgroundUpper = 1289;
inline constexpr int32_t kFrameBackgroundLower = 1290;

// The dialogs' working area on a screen of the size (x 0, full width).
VxRect GetDialogArea(int32_t width, int32_t height);
// The same for the program's display (an empty rectangle without one).
void GetDialogArea(VxRect* out);
