#include "ui/details/forces/PanelPictures.h"

#include "data/records/Person.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/ImageSprites.h"

namespace {
constexpr int32_t kPortraitFaceVariant = 1;
constexpr int32_t kWindowFrameSet = 53;
}  // namespace

void MakeRunPicture(CImageSprite& sprite, zngl::IMemoryAllocator* allocator, VxPoint at, int32_t priority, VxPoint size,
                    CView* parent, int32_t set, int32_t first, int32_t last) {
    if (!sprite.CreateSurface(allocator, at, priority, size, parent, true)) return;
    LoadImageSet(set);
    CVexorSurface* holder = sprite.OwnSurface();
    BuildFramedSurface(first, last, &holder, {0, 0, size.x, size.y}, FrameLayout::Auto, allocator);
    ReleaseImageSet(set);
    MarkSurfaceWritten(*sprite.OwnSurface());
}

void DrawPortrait(CVexorSurface* s, const CPerson* officer) {
    if (!s) return;
    s->Clear();
    if (officer) {
        FacePicture face;
        if (LoadFacePicture(officer->Get(PersonField::face), kPortraitFaceVariant, &face) && face.surface)
            s->Blit(face.surface, {3, 3, face.rect.w, face.rect.h}, face.rect, 255, kNeutralColour, ScaleMode::OneToOne,
                    BlitOp::Copy);
        LoadImageSet(kWindowFrameSet);
        DrawWindowFrame(s, {0, 0, s->width, s->height});
        ReleaseImageSet(kWindowFrameSet);
    }
    MarkSurfaceWritten(*s);
}

void DrawSpriteSurface(CVexorSurface* target, const CImageSprite& sprite, int32_t x, int32_t y, uint32_t colour) {
    CVexorSurface* s = sprite.OwnSurface();
    if (!target || !s) return;
    target->Blit(s, {x, y, s->width, s->height}, {0, 0, s->width, s->height}, 255, colour, ScaleMode::OneToOne,
                 BlitOp::Blend);
}

int32_t DetailsRowTextStyle(bool hovered, bool current) {
    if (current) return hovered ? 32 : 31;
    return hovered ? 30 : 0;
}

void DrawSurfaceText(CVexorSurface* s, const char* text, int32_t style, int32_t x, int32_t y, int placement) {
    if (!s) return;
    s->Clear();
    CTextArea area;
    area.InitOnSurface(s);
    area.SetClipRect({0, 0, s->width, s->height});
    area.SetFontSize(0);
    area.ApplyTextStyle(style);
    area.DrawTextAt(x, y, text ? text : "", placement);
    MarkSurfaceWritten(*s);
}
