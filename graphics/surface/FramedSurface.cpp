#include "graphics/surface/FramedSurface.h"

#include <algorithm>
#include <cstring>

#include "engine/MemoryAllocator.h"
#include "graphics/surface/Blit.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/text/TextArea.h"

namespace {

struct Part {
    CVexorSurface* surface = nullptr;
    VxRect rect;
};

// Stretches a picture of a sheet without taking colour from its neighbours on the sheet:
// the picture is copied into a work surface with its edge pixels repeated one pixel all
// round, so the bilinear filter finds the picture's own edge wherever it samples past it.
// The work surface is kept from call to call (a portrait's stretch would otherwise take
// and clear a fresh buffer each time) up to 2 MB; every pixel of its shape is written
// before the filter reads it.
void PutPart(CVexorSurface* target, const Part& part, int x, int y, int w, int h, BlitOp op) {
    if (w <= 0 || h <= 0 || part.rect.w <= 0 || part.rect.h <= 0) return;
    const BlitRect src{part.rect.x, part.rect.y, part.rect.w, part.rect.h};
    const BlitRect dst{x, y, w, h};
    if (w == part.rect.w && h == part.rect.h) {
        DrawImage(dst, src, target, part.surface, 255, ScaleMode::OneToOne, op);
        return;
    }
    const int pw = part.rect.w, ph = part.rect.h;
    // The allocator is reached before the surface is made, so it outlives it.
    zngl::IMemoryAllocator& allocator = zngl::GetDefaultAllocator();
    thread_local CVexorSurface work;
    if (!work.Reshape(&allocator, pw + 2, ph + 2, false)) return;
    const std::size_t rowBytes = static_cast<std::size_t>(pw) * sizeof(uint32_t);
    for (int yy = -1; yy <= ph; ++yy) {
        const int sy = part.rect.y + std::clamp(yy, 0, ph - 1);
        const uint32_t* srcRow = part.surface->pixels + static_cast<std::ptrdiff_t>(sy) * part.surface->pitch + part.rect.x;
        uint32_t* dstRow = work.pixels + static_cast<std::ptrdiff_t>(yy + 1) * work.pitch;
        dstRow[0] = srcRow[0];
        std::memcpy(dstRow + 1, srcRow, rowBytes);
        dstRow[pw + 1] = srcRow[pw - 1];
    }
    DrawImage(dst, {1, 1, pw, ph}, target, &work, 255, ScaleMode::Bilinear, op);
    // A large picture's buffer is not held on after its stretch.
    constexpr std::size_t kKeptWorkWords = std::size_t{1} << 19;
    if (work.heldWords > kKeptWorkWords) work.Destroy();
}

void Put(CVexorSurface* target, const Part& part, int x, int y, int w, int h, BlitOp op) {
    PutPart(target, part, x, y, w, h, op);
}

}  // namespace

void StretchImage(CVexorSurface* target, const VxRect& dest, CVexorSurface* source, const VxRect& src, BlitOp op) {
    if (!target || !source || !target->pixels || !source->pixels) return;
    const VxRect inside = IntersectRect(src, {0, 0, source->width, source->height});
    if (inside.w != src.w || inside.h != src.h) return;
    PutPart(target, Part{source, src}, dest.x, dest.y, dest.w, dest.h, op);
}

int BuildFramedSurface(int32_t firstImage, int32_t lastImage, CVexorSurface** holder, const VxRect& rect,
                       FrameLayout layout, zngl::IMemoryAllocator* allocator, BlitOp op) {
    if (!holder || rect.w <= 0 || rect.h <= 0) return 0;
    const int64_t count = int64_t{lastImage} - firstImage + 1;
    if (count != 1 && count != 3 && count != 9) return 0;
    Part parts[9];
    for (int i = 0; i < count; ++i) {
        parts[i].surface = GetImageSurface(firstImage + i, &parts[i].rect);
        if (!parts[i].surface) return 0;
    }
    CVexorSurface* target = *holder;
    int x = rect.x, y = rect.y;
    bool made = false;
    if (!target) {
        zngl::IMemoryAllocator* a = allocator ? allocator : &zngl::GetDefaultAllocator();
        target = NewSurface(a);
        if (!target || !target->Create(rect.w, rect.h, a)) {
            if (target) DeleteSurface(target);
            return 0;
        }
        made = true;
        x = y = 0;
    }
    if (!target->pixels) return 0;
    const int w = rect.w, h = rect.h;
    if (count == 1) {
        Put(target, parts[0], x, y, w, h, op);
    } else if (count == 3) {
        const bool vertical = layout == FrameLayout::Vertical || (layout == FrameLayout::Auto && h > w);
        if (!vertical) {
            const int a = std::min(parts[0].rect.w, w), c = std::min(parts[2].rect.w, w - a);
            Put(target, parts[0], x, y, a, h, op);
            Put(target, parts[1], x + a, y, w - a - c, h, op);
            Put(target, parts[2], x + w - c, y, c, h, op);
        } else {
            const int a = std::min(parts[0].rect.h, h), c = std::min(parts[2].rect.h, h - a);
            Put(target, parts[0], x, y, w, a, op);
            Put(target, parts[1], x, y + a, w, h - a - c, op);
            Put(target, parts[2], x, y + h - c, w, c, op);
        }
    } else {
        // Column widths from the left and right corners, row heights from the top and
        // bottom corners; a rectangle smaller than its corners squeezes them.
        const int l = std::min(parts[0].rect.w, w / 2), r = std::min(parts[2].rect.w, w - l);
        const int t = std::min(parts[0].rect.h, h / 2), b = std::min(parts[6].rect.h, h - t);
        const int xs[3] = {x, x + l, x + w - r}, ws[3] = {l, w - l - r, r};
        const int ys[3] = {y, y + t, y + h - b}, hs[3] = {t, h - t - b, b};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) Put(target, parts[row * 3 + col], xs[col], ys[row], ws[col], hs[row], op);
    }
    MarkSurfaceWritten(*target);
    if (made) *holder = target;
    return 1;
}

int DrawWindowFrame(CVexorSurface* surface, const VxRect& rect) {
    if (!surface) return 0;
    CVexorSurface* holder = surface;
    return BuildFramedSurface(651, 659, &holder, rect, FrameLayout::Auto, nullptr, BlitOp::Blend);
}

int DrawSelectionFrame(CVexorSurface* surface, const VxRect& rect) {
    if (!surface) return 0;
    CVexorSurface* holder = surface;
    return BuildFramedSurface(783, 791, &holder, rect, FrameLayout::Auto, nullptr, BlitOp::Blend);
}

int DrawScreenTitle(CVexorSurface* surface, zngl::IMemoryAllocator*, int x, int y, int32_t screenId) {
    if (!surface || !surface->pixels) return 0;
    MessageRequest request(kScreenTitleMessageBase + screenId);
    const char* title = GetMessageText(request);
    CTextArea area;
    area.InitOnSurface(surface);
    area.ApplyTextStyle(7);
    const int textWidth = area.MeasureText(title);
    const int bannerW = std::max(240, textWidth + 64), bannerH = 32;
    if (x < 0) x = (surface->width - bannerW) / 2;
    if (LoadImageSet(71)) {
        CVexorSurface* holder = surface;
        BuildFramedSurface(744, 746, &holder, {x, y, bannerW, bannerH}, FrameLayout::Horizontal, nullptr, BlitOp::Blend);
        ReleaseImageSet(71);
    }
    area.SetClipRect({x, y, bannerW, bannerH});
    area.DrawTextAt(0, 0, title, 2);
    return 1;
}

int DrawImageById(int32_t imageId, const VxRect& dest, CVexorSurface* target, ScaleMode scale, BlitOp op) {
    VxRect src;
    CVexorSurface* source = GetImageSurface(imageId, &src);
    if (!source || !target) return 0;
    if (scale == ScaleMode::Bilinear) scale = BilinearWhenSizesDiffer(dest, src);  // 1:1 needs no filter
    DrawImage({dest.x, dest.y, dest.w, dest.h}, {src.x, src.y, src.w, src.h}, target, source, 255, scale, op);
    return 1;
}
