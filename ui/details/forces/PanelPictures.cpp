/*
 * Draws image runs, sprite surfaces and text lines into surfaces for the force panels. Null
 * surfaces and a failed creation end a call early, and MakeRunPicture and DrawSurfaceText mark
 * their surface as written once the drawing is done.
 */
#include "ui/details/forces/PanelPictures.h"

#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "ui/widgets/pictures/ImageSprites.h"

void MakeRunPicture(CImageSprite& sprite, zngl::IMemoryAllocator* allocator, VxPoint at, int32_t priority, VxPoint size,
                    CView* parent, int32_t set, int32_t first, int32_t last) {
    if (!sprite.CreateSurface(allocator, at, priority, size, parent, true)) return;
    // The set is loaded only after the surface exists, so the early return leaves no load without
    // its release.
    LoadImageSet(set);
    CVexorSurface* holder = sprite.OwnSurface();
    BuildFramedSurface(first, last, &holder, {0, 0, size.x, size.y}, FrameLayout::Auto, allocator);
    ReleaseImageSet(set);
    MarkSurfaceWritten(*sprite.OwnSurface());
}

void DrawSpriteSurface(CVexorSurface* target, const CImageSprite& sprite, int32_t x, int32_t y, uint32_t colour) {
    CVexorSurface* s = sprite.OwnSurface();
    if (!target || !s) return;
    target->Blit(s, {x, y, s->width, s->height}, {0, 0, s->width, s->height}, 255, colour, ScaleMode::OneToOne,
                 BlitOp::Blend);
}

void DrawSurfaceText(CVexorSurface* s, const char* text, int32_t style, int32_t x, int32_t y, int placement) {
    if (!s) return;
    s->Clear();
    CTextArea area;
    area.InitOnSurface(s);
    area.SetClipRect({0, 0, s->width, s->height});
    area.SetFontSize(0);
    area.ApplyTextStyle(style);
    // Null text is drawn as empty, which leaves the surface cleared.
    area.DrawTextAt(x, y, text ? text : "", placement);
    MarkSurfaceWritten(*s);
}
