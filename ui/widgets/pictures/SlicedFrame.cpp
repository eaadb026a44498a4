/*
 * Draws a widget picture at a requested size without distorting its ends or corners.
 * BuildSlicedSurface finds the picture, prepares a new target or takes the caller's, and looks up
 * how the image is cut. Spans then divides the target's width, height or both into three, and Put
 * copies each slice into its part. Images without a layout are stretched whole.
 */
#include "ui/widgets/pictures/SlicedFrame.h"

#include <algorithm>

#include "graphics/Surface.h"
#include "graphics/surface/FramedSurface.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {

// An inclusive range of image ids sharing one layout. The layout starts with its kind: 0 is three
// slices from left to right, 1 three from top to bottom, 2 a 3 x 3 grid stored row by row. The
// next number matches the count of slices but is not read here. Slice rectangles are relative to
// the image's corner, not to its sheet.
struct LayoutEntry {
    int32_t first, last;
    SliceLayout layout;
};

// clang-format off
const LayoutEntry kLayouts[] = {
    {168, 170, {0, 3, {{0, 0, 152, 44}, {152, 0, 8, 44}, {160, 0, 32, 44}}}},
    {171, 171, {2, 9, {{0, 0, 36, 12}, {36, 0, 8, 12}, {44, 0, 12, 12},
                       {0, 12, 36, 8}, {36, 12, 8, 8}, {44, 12, 12, 8},
                       {0, 20, 36, 12}, {36, 20, 8, 12}, {44, 20, 12, 12}}}},
    {172, 172, {0, 3, {{0, 0, 40, 32}, {40, 0, 8, 32}, {48, 0, 8, 32}}}},
    {173, 173, {0, 3, {{0, 0, 8, 32}, {8, 0, 8, 32}, {16, 0, 40, 32}}}},
    {175, 175, {0, 3, {{0, 0, 52, 8}, {52, 0, 52, 8}, {104, 0, 52, 8}}}},
    {176, 176, {0, 3, {{0, 0, 28, 8}, {28, 0, 8, 8}, {36, 0, 28, 8}}}},
    {177, 177, {1, 3, {{0, 0, 8, 8}, {0, 8, 8, 8}, {0, 16, 8, 8}}}},
    {179, 179, {0, 3, {{0, 0, 8, 24}, {8, 0, 4, 24}, {12, 0, 20, 24}}}},
    {180, 180, {1, 3, {{0, 0, 16, 8}, {0, 8, 16, 8}, {0, 16, 16, 8}}}},
    {191, 191, {2, 9, {{0, 0, 12, 32}, {12, 0, 64, 32}, {76, 0, 72, 32},
                       {0, 32, 12, 64}, {12, 32, 64, 64}, {76, 32, 72, 64},
                       {0, 96, 12, 12}, {12, 96, 64, 12}, {76, 96, 72, 12}}}},
    {194, 194, {2, 9, {{0, 0, 76, 8}, {76, 0, 8, 8}, {84, 0, 40, 8},
                       {0, 8, 76, 8}, {76, 8, 8, 8}, {84, 8, 40, 8},
                       {0, 16, 76, 8}, {76, 16, 8, 8}, {84, 16, 40, 8}}}},
};
// clang-format on

// Three spans along one axis: the ends keep their length (clipped when the total is
// smaller), the middle takes the rest (nothing when there is none).
void Spans(int32_t total, int32_t a, int32_t c, int32_t start[3], int32_t len[3]) {
    // The first end has priority when room is short. With ends of 36 and 12, a total of 200 gives
    // lengths 36, 152, 12 at 0, 36, 188; a total of 40 gives 36, 0, 4; a total of 20 gives 20, 0,
    // 0.
    const int32_t first = std::min(a, total);
    const int32_t last = std::min(c, std::max(total - first, 0));
    start[0] = 0;
    len[0] = first;
    start[1] = first;
    len[1] = std::max(total - first - last, 0);
    start[2] = total - last;
    len[2] = last;
}

void Put(CVexorSurface* target, CVexorSurface* src, const VxRect& srcRect, const VxRect& imageRect, VxRect dest,
         int32_t keepW, int32_t keepH) {
    // Spans leaves empty parts when the target is small, and those are skipped.
    if (dest.w <= 0 || dest.h <= 0) return;
    // Moves the slice from image to sheet coordinates. keepW and keepH act as switches: a negative
    // value lets that axis stretch, 0 or more keeps it at its own scale.
    VxRect s{imageRect.x + srcRect.x, imageRect.y + srcRect.y, srcRect.w, srcRect.h};
    // A fixed slice that lost room shows its first part unscaled.
    if (keepW >= 0) s.w = std::min(s.w, dest.w);
    if (keepH >= 0) s.h = std::min(s.h, dest.h);
    // The filter sees only the slice's own pixels.
    StretchImage(target, dest, src, s, BlitOp::Copy);
}

}  // namespace

// The result points into the constant table, so it stays valid and must not be freed.
const SliceLayout* FindSliceLayout(int32_t imageId) {
    for (const LayoutEntry& e : kLayouts)
        if (imageId >= e.first && imageId <= e.last) return &e.layout;
    return nullptr;
}

int BuildSlicedSurface(CVexorSurface** out, int32_t imageId, const VxRect& rect, zngl::IMemoryAllocator* allocator,
                       int intoExisting) {
    if (!out) return 0;
    VxRect img;
    CVexorSurface* picture = FindWidgetImage(imageId, &img);
    if (!picture) return 0;
    VxRect area = rect;
    if (!intoExisting) {
        if (!allocator || rect.w < 1 || rect.h < 1) return 0;
        CVexorSurface* s = NewSurface(allocator);
        if (!s || !s->Create(rect.w, rect.h, allocator)) {
            DeleteSurface(s);
            return 0;
        }
        // The old surface goes only once its replacement exists, so a failed call leaves *out
        // untouched. On entry *out must be null or a surface this call may delete.
        if (*out) DeleteSurface(*out);
        *out = s;
        // A new surface is filled from its corner, so the position in rect counts only when
        // drawing into an existing one.
        area = {0, 0, rect.w, rect.h};
    } else if (!*out) {
        return 0;
    }
    CVexorSurface* target = *out;
    const SliceLayout* layout = FindSliceLayout(imageId);
    if (!layout) {
        StretchImage(target, area, picture, img, BlitOp::Copy);
        MarkSurfaceWritten(*target);
        return 1;
    }
    const VxRect* sl = layout->slices;
    int32_t xs[3] = {0, 0, 0}, xl[3] = {area.w, 0, 0}, ys[3] = {0, 0, 0}, yl[3] = {area.h, 0, 0};
    // The end slices of the first row set the column widths for every row, so slices in one column
    // need equal widths; the same holds for heights along a row.
    if (layout->kind == 0 || layout->kind == 2) Spans(area.w, sl[0].w, sl[2].w, xs, xl);
    // The bottom end is slice 2 in a vertical strip but slice 6, the first of the last row, in a
    // grid.
    if (layout->kind == 1 || layout->kind == 2) Spans(area.h, sl[0].h, sl[layout->kind == 1 ? 2 : 6].h, ys, yl);
    if (layout->kind == 0) {
        for (int i = 0; i < 3; ++i)
            Put(target, picture, sl[i], img, {area.x + xs[i], area.y, xl[i], area.h}, i == 1 ? -1 : 0, -1);
    } else if (layout->kind == 1) {
        for (int i = 0; i < 3; ++i)
            Put(target, picture, sl[i], img, {area.x, area.y + ys[i], area.w, yl[i]}, -1, i == 1 ? -1 : 0);
    } else {
        // Corners keep their scale, edges stretch along one axis and the centre along both. Image
        // 171 at 200 x 60 gets columns of 36, 152, 12 and rows of 12, 36, 12.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                Put(target, picture, sl[row * 3 + col], img,
                    {area.x + xs[col], area.y + ys[row], xl[col], yl[row]}, col == 1 ? -1 : 0, row == 1 ? -1 : 0);
    }
    MarkSurfaceWritten(*target);
    return 1;
}

// Frees the surface as an array of one; null is ignored.
void DestroySingleSurface(CVexorSurface* surface) {
    if (surface) DestroySurfaceArray(surface, 1);
}
