#include "details/MinimapView.h"

#include <algorithm>

#include "engine/System.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "ui/widgets/pictures/WidgetImages.h"

const std::array<VxPoint, kMinimapCities> kMinimapMarkPositions{{
    {167, 5},  {148, 19}, {132, 19}, {138, 34}, {118, 51}, {99, 41},  {136, 43}, {154, 45},
    {154, 65}, {141, 67}, {129, 58}, {120, 63}, {112, 72}, {121, 81}, {94, 68},  {61, 69},
    {31, 67},  {9, 43},   {149, 80}, {145, 96}, {170, 84}, {186, 87}, {189, 99}, {135, 110},
    {98, 78},  {106, 86}, {92, 88},  {118, 97}, {74, 84},  {97, 99},  {110, 117}, {87, 111},
    {114, 133}, {87, 130}, {69, 96}, {47, 79},  {27, 90},  {40, 108}, {16, 99},  {42, 129},
}};

VxPoint MinimapMarkPlace(const VxRect& layout, int city) {
    if (city < 0 || city >= kMinimapCities) return {0, 0};
    // The mark's centre moves with the picture; the mark keeps its size and stays on the map.
    const VxPoint p = kMinimapMarkPositions[static_cast<size_t>(city)];
    const int32_t hx = kMinimapMarkSize.x / 2, hy = kMinimapMarkSize.y / 2;
    const int32_t x = (p.x + hx) * layout.w / kMinimapPictureSize.x - hx;
    const int32_t y = (p.y + hy) * layout.h / kMinimapPictureSize.y - hy;
    return {std::clamp(x, 0, std::max(0, layout.w - kMinimapMarkSize.x)),
            std::clamp(y, 0, std::max(0, layout.h - kMinimapMarkSize.y))};
}

uint32_t MinimapMarkColour(int32_t index) {
    const uint32_t c = MapForceColour(index);
    if (c == 0) return kMinimapNeutral;
    const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return 0x40000000u | ((r >> 2) << 16) | ((g >> 2) << 8) | (b >> 2);
}

CDIMinimapView::~CDIMinimapView() { Release(); }

bool CDIMinimapView::Create(const VxRect& layout, zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority,
                            CView* parent, bool staticMode) {
    Release();
    allocator_ = allocator ? allocator : &zngl::SystemAllocator();
    layout_ = layout;
    static_ = staticMode;
    Setup(allocator_, id, priority, layout, parent);
    const VxPoint at = GetAbsolutePosition();
    LoadImageSet(kMinimapImageSet);
    if (picture_.CreateSurface(allocator_, at, priority, {layout.w, layout.h}, this, true)) {
        VxRect r;
        if (CVexorSurface* img = FindWidgetImage(kMinimapPicture, &r)) {
            CVexorSurface* s = picture_.OwnSurface();
            const VxRect whole{0, 0, layout.w, layout.h};
            s->Blit(img, whole, r, 255, kNeutralColour, BilinearWhenSizesDiffer(whole, r), BlitOp::Copy);
            MarkSurfaceWritten(*s);
        }
    }
    for (int i = 0; i < kMinimapCities; ++i) {
        const VxPoint p = MinimapMarkPlace(layout, i);
        marks_[static_cast<size_t>(i)].SetImage({at.x + p.x, at.y + p.y}, priority + 1, kMinimapMark, this, allocator_);
        colours_[static_cast<size_t>(i)] = kMinimapNeutral;
        marks_[static_cast<size_t>(i)].SetColour(kMinimapNeutral);
    }
    // The marks show image 1143 of the set: it stays held while the view exists.
    created_ = true;
    return picture_.OwnSurface() != nullptr;
}

void CDIMinimapView::SetStaticColours(std::span<const int32_t, kMinimapCities> colourIndices) {
    if (!static_) return;
    for (int i = 0; i < kMinimapCities; ++i) {
        const uint32_t c = MinimapMarkColour(colourIndices[static_cast<size_t>(i)]);
        colours_[static_cast<size_t>(i)] = c;
        marks_[static_cast<size_t>(i)].SetColour(c);
    }
}

void CDIMinimapView::Show(bool on) {
    for (CImageSprite& m : marks_) m.SetVisible(on && m.Surface());
    picture_.SetVisible(on && picture_.OwnSurface());
    SetFlags(kViewShown, on);
    for (CView* c = FirstChild(); c; c = c->NextSibling()) c->SetVisible(on);
}

void CDIMinimapView::SetAlpha(uint8_t alpha) {
    for (CImageSprite& m : marks_) m.SetAlpha(alpha);
    picture_.SetAlpha(alpha);
    CView::SetAlpha(alpha);
}

void CDIMinimapView::Release() {
    if (!created_) return;
    created_ = false;
    for (CImageSprite& m : marks_) m.ReleaseSurface();
    picture_.ReleaseSurface();
    ReleaseSprite();
    ReleaseImageSet(kMinimapImageSet);
}

void CDIMinimapView::AttachSprites() {
    for (CImageSprite& m : marks_)
        if (m.Surface()) m.AddToCurrentScreen();
    if (picture_.OwnSurface()) picture_.AddToCurrentScreen();
    CView::AttachSprites();
}

bool CDIMinimapView::DetachSprites() {
    for (CImageSprite& m : marks_) m.RemoveFromScreen();
    picture_.RemoveFromScreen();
    return CView::DetachSprites();
}

void CDIMinimapView::DrawOnto(CVexorSurface* target, int32_t dx, int32_t dy) const {
    if (!target) return;
    if (CVexorSurface* s = picture_.OwnSurface())
        target->Blit(s, {layout_.x + dx, layout_.y + dy, s->width, s->height}, {0, 0, s->width, s->height}, 255,
                     kNeutralColour, ScaleMode::OneToOne, BlitOp::Blend);
    for (int i = 0; i < kMinimapCities; ++i) {
        const CImageSprite& m = marks_[static_cast<size_t>(i)];
        if (!m.Surface()) continue;
        const VxPoint p = MinimapMarkPlace(layout_, i);
        target->Blit(m.Surface(), {layout_.x + p.x + dx, layout_.y + p.y + dy, kMinimapMarkSize.x, kMinimapMarkSize.y},
                     m.SourceRect(), 255, colours_[static_cast<size_t>(i)], ScaleMode::OneToOne, BlitOp::Blend);
    }
    MarkSurfaceWritten(*target);
}
