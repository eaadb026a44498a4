/*
 * Draws one picture button of a list in layers and keeps the results for reuse. SetItem binds a
 * list item; Redraw then composes frame and picture into content_ (DrawPicture), copies that
 * tinted under a state frame into the image of the current state (DrawState), and lets DrawOverlay
 * finish that image. ShowState picks the state from the item and the view flags and redraws when
 * it changed, so content_, stateImages_ and lastState_ must stay in step. While the list scrolls
 * fast the picture is scaled more cheaply, and while it scrolls very fast a bare frame replaces
 * it.
 */
#include "ui/lists/pictures/ImageListBtn.h"

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/surface/Blit.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/surface/FramedSurfaceCache.h"
#include "ui/lists/pictures/ImageListBase.h"

namespace {

// Returns null for a missing allocator, an empty size or a failed creation, so callers must test
// the result. The caller owns the surface and gives it back with DeleteSurface.
CVexorSurface* MakeCleared(zngl::IMemoryAllocator* a, int32_t w, int32_t h) {
    if (!a || w < 1 || h < 1) return nullptr;
    CVexorSurface* s = NewSurface(a);
    if (!s) return nullptr;
    if (!s->Create(w, h, a)) {
        DeleteSurface(s);
        return nullptr;
    }
    return s;
}

// The first image of a state image's frame: normal and disabled, selected and selected
// disabled, pressed, hovered-selected.
int32_t StateFrameFirst(int32_t s) {
    // Each frame takes nine consecutive images, hence the steps of 9. States 4 and 5 reuse the
    // frames of 0 and 1, and DrawState dims them with a tint.
    switch (s) {
        case 0:
        case 4:
            return CImageListBtn::kStateFrameFirst;
        case 1:
        case 5:
            return CImageListBtn::kStateFrameFirst + 9;
        case 2:
            return CImageListBtn::kStateFrameFirst + 18;
        default:
            return CImageListBtn::kStateFrameFirst + 27;
    }
}

}  // namespace

// The state images are made here, before any view or sprite exists, and live until the destructor.
// The value pairs are taken over only when both pointers are given.
CImageListBtn::CImageListBtn(zngl::IMemoryAllocator* allocator, const int32_t* valueA, const int32_t* valueB,
                             int32_t width, int32_t height, int32_t pictureWidth, int32_t pictureHeight)
    : width_(width), height_(height), pictureWidth_(pictureWidth), pictureHeight_(pictureHeight) {
    surfaceAllocator_ = allocator ? allocator : &zngl::GetDefaultAllocator();
    SetAllocator(surfaceAllocator_);
    if (valueA && valueB) {
        valueA_ = {valueA[0], valueA[1]};
        valueB_ = {valueB[0], valueB[1]};
    }
    for (auto& s : stateImages_) s = MakeCleared(surfaceAllocator_, width_, height_);
}

// The base button is told to drop its state surfaces before they are deleted, so it holds no
// pointer to a freed image. The qualified Release call spells out that this class's version runs,
// as virtual dispatch no longer reaches a derived class here.
CImageListBtn::~CImageListBtn() {
    CImageListBtn::Release();
    for (int n = 0; n < kButtonStates; ++n) SetStateSurface(n, nullptr, nullptr);
    for (auto& s : stateImages_) {
        if (s) DeleteSurface(s);
        s = nullptr;
    }
}

// Null when there is no parent or the parent is another kind of view; the callers then treat the
// button as standing still and outside a list.
CImageListBase* CImageListBtn::List() const { return dynamic_cast<CImageListBase*>(Parent()); }

bool CImageListBtn::ListScrollsFast() const {
    const CImageListBase* l = List();
    return l && l->ScrollsFast();
}

ScaleMode CImageListBtn::ScaleFor() const { return ListScrollsFast() ? ScaleMode::Nearest : ScaleMode::Bilinear; }

// DrawPicture divides by the width of the destination, so this test must hold before it scales.
// With the inset of 3 pixels a side, a button 6 wide leaves 0 and no picture is drawn.
bool CImageListBtn::PictureDrawn(const PictureSize& size) const {
    const int32_t inset = InsetPicture() ? 6 : 0;
    return width_ - inset > 0 && height_ - inset > 0 && size.width > 0;
}

bool CImageListBtn::ListScrollsVeryFast() const {
    const CImageListBase* l = List();
    return l && l->ScrollsVeryFast();
}

// ---- view slots ---------------------------------------------------------------------

void CImageListBtn::SetRect(const VxRect& rect) {
    spriteLocal_ = {0, 0, rect.w, rect.h};
    CVexorButton::SetRect(rect);
}

// Frees the content surface and the frame references but not the state images, which the
// destructor deletes. A later Redraw can make the content again.
void CImageListBtn::Release() {
    FreeWorkSurfaces();
    CVexorButton::Release();
}

void CImageListBtn::FreeWorkSurfaces() {
    if (content_) DeleteSurface(content_);
    content_ = nullptr;
    contentKey_ = {};
    contentKept_ = false;
    for (auto& f : stateFrames_) f.reset();
}

// Maps a state to one of four cached frames: state 5 starts at kStateFrameFirst + 9, and 9 / 9
// gives entry 1. A null result is not remembered as a failure, so the next call asks for the frame
// again.
CVexorSurface* CImageListBtn::StateFrame(int32_t s) {
    // Four frames serve the six states (the disabled ones share the first two, tinted).
    const int32_t first = StateFrameFirst(s);
    std::shared_ptr<CVexorSurface>& frame = stateFrames_[static_cast<size_t>((first - kStateFrameFirst) / 9)];
    if (!frame) frame = SharedFramedSurface(first, first + 8, width_, height_, FrameLayout::Auto, BlitOp::Copy);
    return frame.get();
}

void CImageListBtn::SetAlpha(uint8_t alpha) {
    if (sprite_ && sprite_->Alpha() != alpha) sprite_->SetAlpha(alpha);
}

void CImageListBtn::OnMouseLeave() {
    HideTooltipBalloon();
    CVexorButton::OnMouseLeave();
}

void CImageListBtn::OnMouseMove(VxPoint p) {
    ShowBalloon();
    CVexorButton::OnMouseMove(p);
}

void CImageListBtn::OnEvent(const ViewNotification& n) {
    CImageListBase* list = List();
    const uint32_t flags = static_cast<uint32_t>(n.id);
    // For a gesture the notification's id holds flag bits. A tap is a gesture that has ended
    // without inertia, so the end of a flick does not click the button.
    const bool tap = n.Is(ViewNotify::Gesture) && (flags & kGestureEnd) && !(flags & kGestureInertia);
    // The click reaches the list before Refresh below, so a selection it changes in the item
    // already shows in this refresh. TapClickDisabled holds back taps, while ordinary clicks still
    // pass.
    if (list && (n.Is(ViewNotify::Click) || tap) && !(tap && list->TapClickDisabled())) list->OnButtonClicked(this);
    ViewNotification copy = n;
    // A hover leaves with this button's own id; the list then replaces it with one based on the
    // item.
    if (copy.Is(ViewNotify::MouseEnter) || copy.Is(ViewNotify::MouseLeave)) copy.id = id_;
    Refresh();
    if (list)
        list->OnButtonNotify(this, copy);
    else if (Parent())
        ForwardEvent(Parent(), copy);
}

// Reads the item's enabled and selected fields again, so changes made directly in the ListItem
// show up here without a new SetItem.
void CImageListBtn::Refresh() {
    ShowState(DownState());
    CView::Refresh();
}

// ---- operations ---------------------------------------------------------------------

bool CImageListBtn::Create(int32_t id, int32_t priority, const VxRect& rect, CView* parent) {
    InitViewInParent(this, id, priority, parent, rect);
    flags_ |= kViewPassUp;
    for (int n = 0; n < kButtonStates; ++n) {
        const VxRect r{0, 0, width_, height_};
        SetStateSurface(n, stateImages_[static_cast<size_t>(n)], &r);
    }
    if (!CreateSprite({0, 0, rect.w, rect.h})) return false;
    sprite_->AddToCurrentScreen();
    // The source is the full state image while the sprite has the size of rect, so a rect of
    // another size scales the image.
    sprite_->SetSourceRect({0, 0, width_, height_});
    sprite_->SetScaleMode(static_cast<int32_t>(ScaleMode::Bilinear));
    // No item is bound yet and this class's ShowState returns without one, so the base version
    // sets the first image.
    CVexorButton::ShowState(0);
    return true;
}

// View and sprite are compared separately because each stores its own priority and the sprite may
// not exist yet.
void CImageListBtn::SetPriority(int32_t priority) {
    if (priority_ != priority) CView::SetPriority(priority);
    if (sprite_ && sprite_->Priority() != priority) sprite_->SetPriority(priority);
}

void CImageListBtn::SetItem(ListItem* item) {
    if (!item) return;
    // The same record at a new address, as after the caller's array moved, only swaps the pointer
    // and costs no redraw. itemBound_ tells a bound item whose record is null from no binding at
    // all.
    if (itemBound_ && item->record == itemObject_) {
        item_ = item;
        return;
    }
    item_ = item;
    itemObject_ = item->record;
    itemBound_ = true;
    // Redraw is called directly because a new item needs a new picture even when its state index
    // equals the old one. ShowState then brings the enabled flag in line, without drawing twice
    // since Redraw has set lastState_.
    Redraw(DownState());
    ShowState(DownState());
}

// Forces the next SetItem to redraw even for the same record. item_ stays set, so the button can
// still be refreshed meanwhile.
void CImageListBtn::InvalidateItem() {
    itemObject_ = nullptr;
    itemBound_ = false;
}

// ---- the kind's hooks ---------------------------------------------------------------

void CImageListBtn::CreatePicture(CVexorSurface** out) {
    if (out) *out = nullptr;
}

void CImageListBtn::GetPictureSize(PictureSize* out) const {
    if (out) *out = {pictureWidth_, pictureHeight_};
}

void CImageListBtn::ReleasePicture(CVexorSurface** picture) {
    if (!picture) return;
    if (*picture) DeleteSurface(*picture);
    *picture = nullptr;
}

// Fills the target with frame and picture. Only content_ at the button's full size takes the path
// with reuse; another target is composed from scratch.
void CImageListBtn::DrawPicture(CVexorSurface** target) {
    if (!target || !*target) return;
    CVexorSurface* t = *target;
    // The content surface of the button's size starts from the picture frame composed once for
    // every button of that size (the same pixels as composing it onto the cleared surface).
    const bool own = t == content_ && t->width == width_ && t->height == height_;
    const bool framed = HasPictureFrame();
    std::shared_ptr<CVexorSurface> frame;
    if (framed && own)
        frame = SharedFramedSurface(kPictureFrameFirst, kPictureFrameFirst + 8, width_, height_, FrameLayout::Auto,
                                    BlitOp::BlendAlphaLayer);
    // Without its frame the content is left blank and marked as not kept, so the next redraw tries
    // again.
    if (own && framed && !frame) {
        t->Clear();
        contentKept_ = false;
        return;
    }
    CVexorSurface* picture = nullptr;
    PictureSize size;
    if (own) {
        // The picture is created before the lookup because its pointer and size are part of the
        // key. Each way out after this point must release it.
        CreatePicture(&picture);
        GetPictureSize(&size);
        const ComposedPictureKey key{PictureSerial(), picture, size.width, size.height, ScaleFor(), framed,
                                     InsetPicture(),  frame,   width_,     height_};
        // A serial of 0 opts out of reuse: the picture is then neither taken from the kept content
        // nor shared with other buttons.
        if (picture && key.serial != 0) {
            std::shared_ptr<const CVexorSurface> composed;
            const bool kept = contentKept_ && key == contentKey_;  // the content holds it already
            // Another button composed it (pictures drawn while the list flies are not shared:
            // they are drawn again once it slows down).
            if (!kept && key.scale == ScaleMode::Bilinear) composed = FindComposedPicture(key);
            if (kept || composed) {
                if (composed) {
                    // The copy covers width_ pixels of a row, so a surface with a wider pitch is
                    // cleared first to leave no old pixels in the rest.
                    if (t->pitch != t->width) t->Clear();
                    t->Copy(const_cast<CVexorSurface*>(composed.get()), {0, 0, width_, height_}, 0, 0);
                    MarkSurfaceWritten(*t);
                    contentKey_ = key;
                    contentKept_ = true;
                }
                // The sprite's scale mode must follow the key even when nothing is drawn, since an
                // earlier fast redraw may have left it at Nearest.
                if (sprite_ && PictureDrawn(size)) sprite_->SetScaleMode(static_cast<int32_t>(key.scale));
                ReleasePicture(&picture);
                return;
            }
        }
        if (t->pitch != t->width || !frame) t->Clear();
        if (frame) t->Copy(frame.get(), {0, 0, width_, height_}, 0, 0);
        MarkSurfaceWritten(*t);
        contentKey_ = key;
        // Without a picture the content holds just the frame and must not count as kept, or a
        // later redraw could skip drawing.
        contentKept_ = picture && key.serial != 0;
    } else {
        t->Clear();
        MarkSurfaceWritten(*t);
        if (framed && !BuildFramedSurface(kPictureFrameFirst, kPictureFrameFirst + 8, target, {0, 0, width_, height_},
                                          FrameLayout::Auto, surfaceAllocator_, BlitOp::BlendAlphaLayer))
            return;
        CreatePicture(&picture);
        GetPictureSize(&size);
    }
    if (!picture) return;
    ++pictureDraws_;
    const VxRect dest = InsetPicture() ? VxRect{3, 3, width_ - 6, height_ - 6} : VxRect{0, 0, width_, height_};
    if (PictureDrawn(size)) {
        // The source takes the picture's full width and as much height as keeps the destination's
        // proportions, counted from the top. For a 100 x 70 destination and a picture 200 wide
        // that is 200 x 140. The 64-bit product avoids overflow.
        const VxRect src{0, 0, size.width,
                         static_cast<int32_t>(static_cast<int64_t>(dest.h) * size.width / dest.w)};
        const ScaleMode scale = ScaleFor();
        if (sprite_) sprite_->SetScaleMode(static_cast<int32_t>(scale));
        BlitParams params;
        if (framed)
            InitBlitParams(params, picture, src, dest, 255, 0x00404040u, scale, BlitOp::AddBlendAlphaLayer);
        else
            InitBlitParams(params, picture, src, dest, 255, kNeutralColour, scale, BlitOp::Copy);
        DispatchBlit(params, t);
    }
    // Shared only after the blit, when the content is complete, and only at Bilinear, matching the
    // lookup above.
    if (own && contentKept_ && contentKey_.scale == ScaleMode::Bilinear) KeepComposedPicture(contentKey_, *t);
    ReleasePicture(&picture);
}

// Builds the image of the current state alone; the other state images may be out of date, which is
// why ShowState redraws on a change of state.
void CImageListBtn::DrawState(CVexorSurface** content, int32_t down) {
    const int32_t s = StateIndexFor(down);
    CVexorSurface* image = stateImages_[static_cast<size_t>(s)];
    if (!image) return;
    const bool dim = s == 4 || s == 5;
    const uint32_t tint = dim ? kDimTint : kNeutralColour;
    // The content's copy covers the whole image where both are the button's size: no clear then.
    const bool covered = content && *content && (*content)->width == image->width &&
                         (*content)->height == image->height && image->pitch == image->width;
    if (!covered) image->Clear();
    MarkSurfaceWritten(*image);
    if (content && *content)
        DrawImageTinted({0, 0, width_, height_}, {0, 0, width_, height_}, image, *content, tint, 255,
                        ScaleMode::OneToOne, BlitOp::Copy);
    // The frame of the button's size, composed once and kept.
    if (CVexorSurface* frame = StateFrame(s)) {
        BlitParams params;
        InitBlitParams(params, frame, {0, 0, frame->width, frame->height}, {0, 0, width_, height_}, 255, tint,
                       ScaleMode::Bilinear, BlitOp::BlendAlphaLayer);
        DispatchBlit(params, image);
    }
    CVexorButton::ShowState(s);
}

// ---- drawing ------------------------------------------------------------------------

int32_t CImageListBtn::StateIndexFor(int32_t down) const {
    if (!item_) return 0;
    int32_t s = 0;
    if (!item_->enabled)
        s = 4;
    else if (item_->selected || down)
        s = 2;
    return s + ((flags_ & kViewHovered) ? 1 : 0);
}

// A toggle kind counts as down while checked, other kinds while pressed.
int32_t CImageListBtn::DownState() const {
    const uint32_t bit = IsToggleKind() ? kViewChecked : kViewPressed;
    return (flags_ & bit) ? 1 : 0;
}

void CImageListBtn::ShowState(int32_t down) {
    if (!item_) return;
    const bool enabled = item_->enabled != 0;
    // The enabled flag follows the item (as SetEnabled, without its look refresh: this is it).
    if (IsEnabled() != enabled) {
        SetFlags(kViewEnabled, enabled);
        // A button disabled while held would otherwise stay pressed; a toggle keeps its checked
        // state.
        if (!enabled && !IsToggleKind()) flags_ &= ~kViewPressed;
    }
    const int32_t s = StateIndexFor(down);
    if (s != lastState_) Redraw(down);
    CVexorButton::ShowState(s);
    lastState_ = s;
}

// Works from the bottom up: content, state image, then overlay, each needing the one before. A
// hover or selection change usually costs little, as DrawPicture finds its content still valid and
// only the state image is rebuilt.
void CImageListBtn::Redraw(int32_t down) {
    if (!item_) return;
    ++redraws_;
    const bool veryFast = ListScrollsVeryFast();
    drawnFast_ = ListScrollsFast();
    if (!veryFast) {
        // The content surface is kept between drawings; DrawPicture clears it first.
        if (!content_) {
            content_ = MakeCleared(surfaceAllocator_, width_, height_);
            contentKept_ = false;
        }
        if (content_) {
            DrawPicture(&content_);
            DrawState(&content_, down);
        }
    }
    const int32_t s = StateIndexFor(down);
    CVexorSurface** image = &stateImages_[static_cast<size_t>(s)];
    if (!*image) return;
    if (!veryFast) {
        DrawOverlay(image);
    } else {
        // Flying: only the plain frame, no picture and no text.
        (*image)->Clear();
        MarkSurfaceWritten(**image);
        if (CVexorSurface* frame = StateFrame(0)) (*image)->Copy(frame, {0, 0, width_, height_}, 0, 0);
    }
    CVexorButton::ShowState(s);
    lastState_ = s;
    // The pixels changed behind the sprite's back, possibly in the image it already shows, so it
    // has to be told.
    if (sprite_) sprite_->Invalidate();
}

// ---- setters ------------------------------------------------------------------------

void CImageListBtn::SetTarget(const void* target) {
    if (target_ == target) return;
    target_ = target;
    if (item_) Redraw(DownState());
}

void CImageListBtn::SetValue(int32_t value) {
    if (value_ == value) return;
    value_ = value;
    if (item_) Redraw(DownState());
}

void CImageListBtn::SetKeepOutRect(const VxRect& rect) {
    if (keepOutRect_.x == rect.x && keepOutRect_.y == rect.y && keepOutRect_.w == rect.w && keepOutRect_.h == rect.h)
        return;
    keepOutRect_ = rect;
    if (item_) Redraw(DownState());
}

// A null pair leaves the stored one as it is. Changes to both pairs are gathered into a single
// redraw.
void CImageListBtn::SetValuePairs(const int32_t* pairA, const int32_t* pairB) {
    bool changed = false;
    for (int k = 0; k < 2; ++k) {
        if (pairA && valueA_[static_cast<size_t>(k)] != pairA[k]) {
            valueA_[static_cast<size_t>(k)] = pairA[k];
            changed = true;
        }
        if (pairB && valueB_[static_cast<size_t>(k)] != pairB[k]) {
            valueB_[static_cast<size_t>(k)] = pairB[k];
            changed = true;
        }
    }
    if (changed && item_) Redraw(DownState());
}

// Returns the button x to use for placing a balloon centred on the button, moved right if it would
// start before the right edge of the keep-out rectangle. An empty rectangle changes nothing.
int32_t CImageListBtn::KeepOutX(const VxRect& keepOut, int32_t absX, int32_t absY, int32_t buttonWidth,
                                int32_t balloonWidth, int32_t balloonHeight) {
    if (keepOut.w <= 0 || keepOut.h <= 0) return absX;
    // A balloon whose top, absY - balloonHeight, is at or below the rectangle's bottom cannot
    // touch it and stays.
    if (absY - balloonHeight >= keepOut.y + keepOut.h) return absX;
    // The balloon's left edge relative to the button, negative when the balloon is wider. With a
    // button of 80 and a balloon of 200 it is -60; at absX 320 the balloon starts at 260, so for a
    // right edge of 300 the result is 360, which puts its start at 300.
    const int32_t l = (buttonWidth - balloonWidth) / 2;
    if (absX + l < keepOut.x + keepOut.w) return keepOut.x + keepOut.w - l;
    return absX;
}
