#include "ui/widgets/pictures/WorkSurfaces.h"

#include <algorithm>

#include "engine/SafeAllocators.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/TextureLoader.h"

namespace {

std::array<CVexorSurface*, kWorkSurfaceCount> g_work{};
FrameSurfacePool g_pool;

bool FitsLimits(int n, VxPoint size) {
    return size.x >= 1 && size.y >= 1 && size.x <= kWorkSurfaceSize[n].x && size.y <= kWorkSurfaceSize[n].y;
}

}  // namespace

int CreateWorkSurfaces(zngl::IMemoryAllocator* allocator) {
    DestroyWorkSurfaces();
    zngl::IMemoryAllocator* a =
        allocator ? allocator : &zngl::GetSafeAllocator(zngl::SafeAllocatorId::WorkSurfaces);
    int made = 0;
    for (int n = 0; n < kWorkSurfaceCount; ++n) {
        CVexorSurface* s = NewSurface(a);
        if (s && s->Create(kWorkSurfaceSize[n].x, kWorkSurfaceSize[n].y, a)) {
            g_work[static_cast<size_t>(n)] = s;
            ++made;
        } else {
            DeleteSurface(s);
            GetErrLog().Writef("work surface %d could not be made\n", n + 1);
        }
    }
    return made;
}

void DestroyWorkSurfaces() {
    for (CVexorSurface*& s : g_work) {
        DeleteSurface(s);
        s = nullptr;
    }
    g_pool = FrameSurfacePool{};
}

CVexorSurface* GetWorkSurface(int n) {
    return n >= 0 && n < kWorkSurfaceCount ? g_work[static_cast<size_t>(n)] : nullptr;
}

CVexorSurface* DecodeImageToWorkSurface(int n, VxPoint size, int32_t resourceId) {
    CVexorSurface* s = GetWorkSurface(n);
    if (!s || !FitsLimits(n, size)) return nullptr;
    // The picture is decoded at the size into the top-left corner of the work surface.
    CVexorSurface* decoded = nullptr;
    if (!LoadSurfaceFromResource(resourceId, &decoded, s->allocator, size.x, size.y)) return nullptr;
    s->Copy(decoded, {0, 0, size.x, size.y}, 0, 0);
    DeleteSurface(decoded);
    return s;
}

CVexorSurface* LoadImageToWorkSurface(VxPoint size, int32_t resourceId) {
    return DecodeImageToWorkSurface(0, size, resourceId);
}

FrameSurfacePool& GetFrameSurfacePool() { return g_pool; }

CVexorSurface* AcquireFrameSurface(FrameSurfacePool& pool, int32_t* outSlot, int preferLast) {
    static constexpr int kFirst[] = {1, 2, 0};
    static constexpr int kLast[] = {2, 1, 0};
    const int* order = preferLast ? kLast : kFirst;
    for (int k = 0; k < kWorkSurfaceCount; ++k) {
        const int slot = order[k];
        if (pool.busy[static_cast<size_t>(slot)] || !GetWorkSurface(slot)) continue;
        pool.busy[static_cast<size_t>(slot)] = 1;
        if (outSlot) *outSlot = slot;
        return GetWorkSurface(slot);
    }
    if (outSlot) *outSlot = -1;
    return nullptr;
}

void ReleaseFrameSurface(FrameSurfacePool& pool, int32_t* slot) {
    if (!slot) return;
    const int32_t s = *slot;
    if (s >= 0 && s < kWorkSurfaceCount) {
        pool.busy[static_cast<size_t>(s)] = 0;
        if (s == 0 && pool.background) RedrawFrameBackground(pool);
    }
    *slot = -1;
}

int RedrawFrameBackground(FrameSurfacePool& pool) {
    CVexorSurface* target = GetWorkSurface(0);
    const VxRect& r = pool.backgroundRect;
    if (!target || r.w < 1 || r.h < 1) return 0;
    CVexorSurface* upper = nullptr;
    CVexorSurface* lower = nullptr;
    const bool ok = LoadSurfaceFromResource(kFrameBackgroundUpper, &upper, target->allocator, r.w, r.h) &&
                    LoadSurfaceFromResource(kFrameBackgroundLower, &lower, target->allocator, r.w, r.h);
    if (ok) {
        target->Blit(upper, {r.x, r.y, r.w, r.h - 1}, {0, 0, r.w, r.h - 1}, 255, kNeutralColour, ScaleMode::Bilinear,
                     BlitOp::Copy);
        const VxPoint o = pool.secondOffset;
        target->Blit(lower, {r.x, r.y + 1, r.w - o.x, r.h - 1 - o.y}, {o.x, o.y, r.w - o.x, r.h - 1 - o.y}, 255,
                     kNeutralColour, ScaleMode::Bilinear, BlitOp::Blend);
    } else {
        GetErrLog().Write("the frame background pictures 1289 and 1290 could not be read\n");
    }
    DeleteSurface(upper);
    DeleteSurface(lower);
    return ok ? 1 : 0;
}

VxRect GetDialogArea(int32_t width, int32_t height) {
    const int32_t H = height;
    const int32_t top = H < 720 ? 0 : std::max((H - 720) / 2 - 96, 0);
    const int32_t bottom = H < 586 ? 497 : (H < 720 ? H - 89 : (H - 720) / 2 + 631);
    const int32_t end = std::min(bottom + 172, H);
    const int32_t h = end - top;
    return {0, (H - h) / 2, width, h};
}

void GetDialogArea(VxRect* out) {
    if (!out) return;
    CVexorDisplayManager* d = GetDisplayManager();
    *out = d ? GetDialogArea(d->Width(), d->Height()) : VxRect{};
}
