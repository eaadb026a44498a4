/*
 * Animates a light sweeping over an emblem while a long load keeps the message loop from running,
 * so the caller itself has to drive each frame. Showing the view places it, makes its two surfaces
 * and darkens the screen; each step turns the elapsed time into a frame number, composes that
 * frame and runs one program frame; hiding undoes the showing. The instance and its image set
 * outlive a hide, so the view can be shown again. File-level flags record whether the images are
 * held and whether the view is up, which keeps each pair of calls balanced.
 */
#include "ui/widgets/LoadingView.h"

#include <memory>

#include "engine/System.h"
#include "frame/FrameStep.h"
#include "frame/MessagePump.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/Keyframes.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/sprite/SpriteScreen.h"
#include "platform/Clock.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {

constexpr Keyframe kEmblemAlpha[] = {{0, 0}, {33, 0}, {43, 102}, {57, 0}, {91, 0}};
// Pairs of frame and value. The end value 772 equals the distance between the two sweep copies in
// DrawFrame, so the wrap from frame 90 to 0 shows no jump; change both together.
constexpr Keyframe kSweep[] = {{0, 0}, {1, 0}, {91, 772}};
constexpr Keyframe kGlowAlpha[] = {{0, 0}, {33, 0}, {40, 64}, {45, 64}, {60, 0}, {91, 0}};
constexpr VxRect kEmblemRect{188, 49, 584, 92};
constexpr VxRect kMarkRect{340, 55, 280, 80};

std::unique_ptr<CViewLoading> g_view;
bool g_imagesLoaded = false;
bool g_shown = false;

CVexorScreenEffect* Darkening() {
    CVexorDisplayManager* d = GetDisplayManager();
    CVexorSpriteScreen* s = d ? d->CurrentScreen() : nullptr;
    return s ? &s->Effect(1) : nullptr;
}

// An image of set 89 onto a surface.
void DrawPicture(CVexorSurface* target, int32_t imageId, const VxRect& at, uint8_t alpha, uint32_t colour, BlitOp op) {
    VxRect r;
    if (alpha == 0) return;  // a keyframed alpha of 0 leaves the target as it is
    CVexorSurface* src = FindWidgetImage(imageId, &r);
    if (!src || !target) return;
    target->Blit(src, at, r, alpha, colour, BilinearWhenSizesDiffer(at, r), op);
}

}  // namespace

// The product is taken in 64 bits because 30 times the elapsed time passes 32 bits after about 40
// hours. For example, 5000 ms gives 150, and 150 % 91 is frame 59.
int32_t LoadingFrameNumber(uint32_t elapsedMs) {
    return static_cast<int32_t>(static_cast<uint64_t>(elapsedMs) * 30 / 1000 % kLoadingCycleFrames);
}
int32_t LoadingEmblemAlpha(int32_t frame) { return InterpolateKeyframes(kEmblemAlpha, frame); }
int32_t LoadingSweepOffset(int32_t frame) { return InterpolateKeyframes(kSweep, frame); }
int32_t LoadingGlowAlpha(int32_t frame) { return InterpolateKeyframes(kGlowAlpha, frame); }

CViewLoading::CViewLoading() { flags_ = kViewPassUp; }

CViewLoading::~CViewLoading() { Release(); }

void CViewLoading::Release() {
    DeleteSurface(work_);
    work_ = nullptr;
    // The sprite lets go of the frame surface before that surface is deleted. Both pointers end up
    // null, so a repeated release finds nothing left to free.
    if (sprite_) sprite_->SetSurface(nullptr);
    DeleteSurface(frame_surface_);
    frame_surface_ = nullptr;
    ReleaseSprite();
}

void CViewLoading::SetVisible(bool on) {
    SetFlags(kViewShown, on);
    if (sprite_) sprite_->SetVisible(on);
    for (CView* c = firstChild_; c; c = c->NextSibling()) c->SetVisible(on);
}

bool CViewLoading::MakeSurfaces() {
    Release();
    zngl::IMemoryAllocator* a = Allocator() ? Allocator() : &zngl::SystemAllocator();
    SetAllocator(a);
    frame_surface_ = NewSurface(a);
    work_ = NewSurface(a);
    if (!frame_surface_ || !work_ || !frame_surface_->Create(kLoadingViewSize.x, kLoadingViewSize.y, a) ||
        !work_->Create(kLoadingViewSize.x, kLoadingViewSize.y, a)) {
        Release();
        return false;
    }
    frame_surface_->FillRect({0, 0, kLoadingViewSize.x, kLoadingViewSize.y}, 0xFF000000u, 0);
    MarkSurfaceWritten(*frame_surface_);
    if (CVexorSprite* s = CreateSprite({0, 0, kLoadingViewSize.x, kLoadingViewSize.y})) {
        s->SetSurface(frame_surface_);
        s->SetSourceRect({0, 0, kLoadingViewSize.x, kLoadingViewSize.y});
    }
    return true;
}

void CViewLoading::DrawFrame(int32_t frame) {
    if (!frame_surface_ || !work_) return;
    frame_ = frame;
    const VxRect whole{0, 0, kLoadingViewSize.x, kLoadingViewSize.y};
    frame_surface_->FillRect(whole, 0xFF000000u, 0);
    DrawPicture(frame_surface_, 1324, kEmblemRect, static_cast<uint8_t>(LoadingEmblemAlpha(frame)), kNeutralColour,
                BlitOp::Blend);
    // The sweep is layered on its own surface, which must be emptied each frame or the earlier
    // positions of the light would pile up.
    work_->Clear();
    const int32_t dx = LoadingSweepOffset(frame);
    DrawPicture(work_, 1322, {dx, 0, whole.w, whole.h}, 255, kNeutralColour, BlitOp::BlendAlphaLayer);
    // The second copy trails by 772 and fills the left part as the first moves right: at offset 0
    // they stand at 0 and -772, and near 772 the second takes the first one's starting place.
    DrawPicture(work_, 1322, {dx - 772, 0, whole.w, whole.h}, 255, kNeutralColour, BlitOp::BlendAlphaLayer);
    frame_surface_->Blit(work_, whole, whole, 255, kNeutralColour, ScaleMode::Nearest, BlitOp::Blend);
    DrawPicture(frame_surface_, 1320, kMarkRect, 255, kNeutralColour, BlitOp::Blend);
    DrawPicture(frame_surface_, 1321, kMarkRect, static_cast<uint8_t>(LoadingGlowAlpha(frame)),
                kNeutralColour & 0x00FFFFFFu, BlitOp::AddBlend);
    MarkSurfaceWritten(*frame_surface_);
    if (sprite_) sprite_->Invalidate();
}

bool CreateLoadingView() {
    if (g_view) return true;
    g_view = std::make_unique<CViewLoading>();
    return g_view != nullptr;
}

void DestroyLoadingView() {
    if (!g_view) return;
    // Hiding comes first because it still needs the instance, and the display manager must forget
    // the view before the memory goes.
    if (g_shown) HideLoadingView();
    ReleaseLoadingViewImages();
    if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(g_view.get());
    g_view.reset();
}

CViewLoading* GetLoadingView() { return g_view.get(); }

void LoadLoadingViewImages() {
    if (!g_view || g_imagesLoaded) return;
    LoadImageSet(kLoadingImageSet);
    g_imagesLoaded = true;
}

void ReleaseLoadingViewImages() {
    if (!g_imagesLoaded) return;
    ReleaseImageSet(kLoadingImageSet);
    g_imagesLoaded = false;
}

void ShowLoadingView() {
    CViewLoading* v = g_view.get();
    if (!v) return;
    CVexorDisplayManager* d = GetDisplayManager();
    const int32_t w = d ? d->Width() : 1024, h = d ? d->Height() : 576;
    // The view reaches past the right and bottom edges: on 1024 x 576 it starts at 277, 412 and
    // would end at 1237, 600.
    const VxRect layout{w - 747, h - 164, kLoadingViewSize.x, kLoadingViewSize.y};
    v->SetLayout(layout);
    v->Setup(v->Allocator() ? v->Allocator() : &zngl::SystemAllocator(), kLoadingViewId, kLoadingViewPriority, layout,
             nullptr);
    // Leaving here, before the darkening starts, keeps g_shown false, so later steps run as
    // ordinary frames.
    if (!v->MakeSurfaces()) return;
    v->AttachSprites();
    // One priority below the view, so that the darkness covers what lies beneath but not the
    // emblem.
    if (CVexorScreenEffect* e = Darkening()) e->Start(0, kLoadingViewPriority - 1, 255, 0);
    v->SetVisible(true);
    v->SetFrame(0);
    v->SetStartTime(platform::NowMs());
    g_shown = true;
}

void StepLoadingView() {
    // The window is closing: the long step behind the view runs on to its end undrawn.
    if (IsQuitting()) return;
    CViewLoading* v = g_view.get();
    if (!v || !g_shown) {
        StepFrame();
        return;
    }
    CVexorDisplayManager* d = GetDisplayManager();
    if (d) d->InvalidateAll();
    const uint32_t now = platform::NowMs();
    v->SetRect(v->Layout());
    // The frame follows the clock, not the number of calls, so slow loading steps skip frames
    // instead of slowing the light.
    v->DrawFrame(LoadingFrameNumber(now - v->StartTime()));
    v->SetLastFrameTime(now);
    StepFrame();
}

void HideLoadingView() {
    CViewLoading* v = g_view.get();
    if (!v || !g_shown) return;
    v->SetVisible(false);
    if (CVexorScreenEffect* e = Darkening()) {
        if (e->NestCount() > 0) e->Stop(false, 0);
    }
    v->DetachSprites();
    v->Release();
    g_shown = false;
}
