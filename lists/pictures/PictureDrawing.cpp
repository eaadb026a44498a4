/*
 * Draws texts, images and frames onto surfaces for the picture buttons, and hands out whole
 * pictures. Texts go through a temporary CTextArea, images through the blitter. Pictures come with
 * two kinds of ownership: MakeSurface and MakeImagePicture return new surfaces the caller must
 * delete, while faces stay with their cache. Images are found by id, so the caller keeps their set
 * held, usually with a HeldImageSet, until the drawing call returns.
 */
#include "lists/pictures/PictureDrawing.h"

#include "graphics/resources/ImageSet.h"
#include "graphics/surface/Blit.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace picturedraw {

// Only a load that answers 1 counts as held, so the destructor releases exactly what was loaded. A
// negative id never reaches LoadImageSet.
HeldImageSet::HeldImageSet(int32_t set) : set_(set) { held_ = set >= 0 && LoadImageSet(set) == 1; }
HeldImageSet::~HeldImageSet() {
    if (held_) ReleaseImageSet(set_);
}

void DrawTextIn(CVexorSurface* target, const VxRect& rect, const char* text, int32_t style, int32_t fontSize,
                int32_t placement) {
    if (!target || !text || !*text || rect.w <= 0 || rect.h <= 0) return;
    CTextArea area;
    area.InitOnSurface(target);
    area.SetFontSize(fontSize);
    area.ApplyTextStyle(style);
    area.SetClipRect(rect);
    area.DrawTextAt(0, 0, text, placement);
}

void DrawTextInCells(CVexorSurface* target, const VxRect& rect, const char* text, int32_t style, VxPoint cell,
                     int32_t placement, bool wrap) {
    if (!target || !text || !*text || rect.w <= 0 || rect.h <= 0) return;
    CTextArea area;
    area.InitOnSurface(target);
    area.SetGlyphCell(cell.x, cell.y);
    area.ApplyTextStyle(style);
    area.SetClipRect(rect);
    // Wrapped text flows from the top left corner, and placement is not read on this path.
    if (wrap) {
        area.SetPosition(0, 0);
        area.DrawText(text);
    } else {
        area.DrawTextAt(0, 0, text, placement);
    }
}

bool DrawImage(int32_t imageId, const VxRect& rect, CVexorSurface* target, ScaleMode scale, BlitOp op) {
    if (!target || rect.w <= 0 || rect.h <= 0) return false;
    VxRect src{};
    CVexorSurface* image = FindWidgetImage(imageId, &src);
    if (!image) return false;
    BlitParams params;
    // OneToOne survives only when the sizes match: a 96 x 96 image asked into an 88 x 88 rectangle
    // is scaled with Bilinear instead.
    const ScaleMode mode = scale == ScaleMode::OneToOne && (src.w != rect.w || src.h != rect.h) ? ScaleMode::Bilinear : scale;
    const VxRect dest = mode == ScaleMode::OneToOne ? VxRect{rect.x, rect.y, src.w, src.h} : rect;
    InitBlitParams(params, image, src, dest, 255, kNeutralColour, mode, op);
    DispatchBlit(params, target);
    return true;
}

bool DrawFrame(int32_t firstImage, int32_t lastImage, CVexorSurface* target, const VxRect& rect, BlitOp op,
               zngl::IMemoryAllocator* allocator) {
    if (!target) return false;
    // The builder takes the address of a surface pointer. Handing it a local copy keeps the
    // caller's own pointer unchanged.
    CVexorSurface* holder = target;
    return BuildFramedSurface(firstImage, lastImage, &holder, rect, FrameLayout::Auto, allocator, op) == 1;
}

CVexorSurface* MakeSurface(zngl::IMemoryAllocator* allocator, int32_t width, int32_t height) {
    if (!allocator || width < 1 || height < 1) return nullptr;
    CVexorSurface* s = NewSurface(allocator);
    if (!s) return nullptr;
    if (!s->Create(width, height, allocator)) {
        // A surface whose Create failed is deleted here, so a null result leaves the caller
        // nothing to free.
        DeleteSurface(s);
        return nullptr;
    }
    return s;
}

CVexorSurface* MakeImagePicture(zngl::IMemoryAllocator* allocator, int32_t imageId, int32_t width, int32_t height,
                                ScaleMode scale) {
    VxRect src{};
    CVexorSurface* image = FindWidgetImage(imageId, &src);
    // The image is looked up before the surface is made, so a missing image leaves nothing to
    // clean up.
    if (!image) return nullptr;
    CVexorSurface* s = MakeSurface(allocator, width, height);
    if (!s) return nullptr;
    BlitParams params;
    InitBlitParams(params, image, src, {0, 0, width, height}, 255, kNeutralColour,
                   scale == ScaleMode::OneToOne && (src.w != width || src.h != height) ? ScaleMode::Bilinear : scale,
                   BlitOp::BlendAlphaLayer);
    DispatchBlit(params, s);
    return s;
}

CVexorSurface* CachedFace(int32_t face, int32_t variant, VxPoint* size, uint64_t* serial) {
    // The serial is cleared first and reads 0 after a failed lookup. The size is written only on
    // success, so callers reset their own.
    if (serial) *serial = 0;
    FacePicture picture;
    if (!LoadFacePicture(face, variant, &picture)) return nullptr;
    if (size) *size = {picture.rect.w, picture.rect.h};
    if (serial) *serial = picture.serial;
    return picture.surface;
}

CVexorSurface* UnknownFace(int32_t variant, uint64_t* serial) {
    if (serial) *serial = 0;
    CVexorFrameBuffer* buffer = GetFrameBuffer();
    if (!buffer) return nullptr;
    if (serial) *serial = buffer->UnknownFaceSerial(variant);
    return buffer->UnknownFace(variant);
}

}  // namespace picturedraw
