/*
 * Draws two kinds of small view and feeds the shared tooltip balloon while the pointer moves over
 * them. The framed view pairs a frame sprite with a label sprite; its setters change the label
 * state and redraw the surface concerned once Create has succeeded. The image view has one sprite,
 * and Apply derives its visibility from two requests, shown and active. Both pass their tip and
 * placement to the installed balloon and hide it when the pointer leaves. The record the balloon
 * describes comes from a lookup function kept in a file-wide pointer.
 */
#include "ui/markers/MarkerViews.h"

#include <algorithm>

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteLabel.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "ui/widgets/Balloon.h"

namespace {

MarkerSubjectLookup g_lookup = nullptr;

// Shows the installed balloon for a marker's tooltip over the view's rectangle.
void ShowMarkerBalloon(const CView& view, const marker::Tip& tip, const MarkerBalloonPlacement& placement,
                       bool onTop) {
    CBalloonInfo* b = InstalledBalloon();
    // A marker without a tip leaves the balloon untouched, as another control may be showing it.
    if (!b || tip.Kind() == marker::kTipNone) return;
    const VxRect r = view.GetAbsoluteRect();
    b->SetTargetRect(r.x, r.y, r.w, r.h);
    b->SetGap(placement.offsetX, placement.offsetY);
    b->SetSide(placement.side);
    b->SetKind(tip.BalloonKind());
    // Kind and subject must be set before Refresh, which compares them with what was drawn last.
    // Just slot 0 is written here; slots 1 and 2 keep their contents.
    b->SetSubject(LookUpMarkerSubject(tip.Kind(), tip.Subject(tip.Kind())), 0);
    b->Refresh();
    if (onTop) {
        // Above everything: out of its screen, the balloon's priority, into the current one.
        b->RemoveFromScreen();
        b->SetPriority(kBalloonPriority);
        b->AddToCurrentScreen();
    } else if (!b->Screen()) {
        b->AddToCurrentScreen();
    }
    b->SetVisible(true);
}

// Mirrors the test in ShowMarkerBalloon: a marker that never showed the balloon must not hide
// somebody else's.
void HideMarkerBalloon(const marker::Tip& tip) {
    if (tip.Kind() == marker::kTipNone) return;
    if (CBalloonInfo* b = InstalledBalloon()) b->SetVisible(false);
}

}  // namespace

// Returns the previous lookup so that a caller can put it back later.
MarkerSubjectLookup SetMarkerSubjectLookup(MarkerSubjectLookup lookup) {
    MarkerSubjectLookup old = g_lookup;
    g_lookup = lookup;
    return old;
}

// A negative id counts as no subject and never reaches the installed function.
const void* LookUpMarkerSubject(int32_t tipKind, int32_t id) {
    return g_lookup && id >= 0 ? g_lookup(tipKind, id) : nullptr;
}

// ---- CMarkerView ------------------------------------------------------------------

CMarkerView::~CMarkerView() { CMarkerView::Release(); }

bool CMarkerView::Create(const VxRect& rect, zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority,
                         char marker, CView* parent) {
    // A repeated Create starts from nothing, giving back the old surfaces and the held image set
    // first.
    Release();
    Setup(allocator ? allocator : &zngl::GetDefaultAllocator(), id, priority, rect, parent);
    const VxPoint abs = GetAbsolutePosition();
    if (!text_.CreateSurface(allocator_, abs, priority + 2, {rect.w, rect.h}, this) ||
        !frame_.CreateSurface(allocator_, abs, priority, {rect.w, rect.h}, this, true)) {
        Release();
        return false;
    }
    text_.AddToCurrentScreen();
    frame_.AddToCurrentScreen();
    // Must be set before SetMarkGlyph, which returns at once while it is false.
    created_ = true;
    SetMarkGlyph(marker);
    // SetMarkGlyph draws the label only on a style change, so this call puts the text on the new
    // surface in the other case.
    DrawLabel();
    return true;
}

// Keeps a reference on at most one image set, with -1 for none. Going from set 3 to set 5 loads 5,
// then releases 3; going to -1 just releases.
void CMarkerView::HoldGlyphSet(int32_t set) {
    if (set == heldSet_) return;
    if (set >= 0) LoadImageSet(set);
    if (heldSet_ >= 0) ReleaseImageSet(heldSet_);
    heldSet_ = set;
}

void CMarkerView::DrawFrame() {
    CVexorSurface* s = frame_.OwnSurface();
    if (!s) return;
    s->Clear();
    // The nine frame parts have consecutive image ids, firstImage to firstImage + 8. They belong
    // to the set held by HoldGlyphSet, so SetMarkGlyph switches the set before it calls this.
    if (const marker::Glyph* g = label_.CurrentGlyph())
        BuildFramedSurface(g->firstImage, g->firstImage + 8, &s, {0, 0, s->width, s->height}, FrameLayout::Auto,
                           allocator_, BlitOp::Copy);
    MarkSurfaceWritten(*s);
    frame_.Invalidate();
}

void CMarkerView::DrawLabel() {
    if (!text_.OwnSurface()) return;
    SpriteLabel l;
    l.text = label_.Text();
    l.alignment = 2;
    l.textStyle = label_.TextStyle();
    SetSpriteLabel(l, &text_);
    ++labelDraws_;
}

// A character given before Create is dropped, whereas SetText stores its text in label_ first and
// leaves the drawing to Create.
void CMarkerView::SetMarkGlyph(char c) {
    if (!created_) return;
    const bool restyled = label_.SetGlyph(c);
    const marker::Glyph* g = label_.CurrentGlyph();
    HoldGlyphSet(g ? g->imageSet : -1);
    DrawFrame();
    if (restyled) DrawLabel();
}

void CMarkerView::SetText(const char* text) {
    label_.SetText(text);
    if (created_) DrawLabel();
}

void CMarkerView::SetTextStyle(int32_t style) {
    label_.SetTextStyle(style);
    if (created_) DrawLabel();
}

void CMarkerView::DrawOnto(CVexorSurface* target) const {
    if (!target) return;
    const VxRect dest{rect_.x, rect_.y, rect_.w, rect_.h};
    // The order matters: the label is blended over the frame. Each surface is taken whole and
    // stretched to the view's rectangle.
    for (CVexorSurface* s : {frame_.OwnSurface(), text_.OwnSurface()})
        if (s) StretchImage(target, dest, s, {0, 0, s->width, s->height}, BlitOp::Blend);
    MarkSurfaceWritten(*target);
}

void CMarkerView::UseDrawMode1() {
    text_.SetOperator(1);
    frame_.SetOperator(1);
}

void CMarkerView::SetColour(uint32_t colour) {
    text_.SetColour(colour);
    frame_.SetColour(colour);
}

void CMarkerView::SetRect(const VxRect& rect) {
    CView::SetRect(rect);
    if (!created_) return;
    const VxPoint abs = GetAbsolutePosition();
    // A pure move keeps the surfaces and their pixels. A change from 60 x 28 to 80 x 28 makes both
    // again and costs a full redraw.
    if (text_.OwnSurface() && (text_.OwnSurface()->width != rect.w || text_.OwnSurface()->height != rect.h)) {
        // A new size: both surfaces again, drawn again.
        const bool shown = HasFlag(kViewShown);
        text_.CreateSurface(allocator_, abs, priority_ + 2, {rect.w, rect.h}, this);
        frame_.CreateSurface(allocator_, abs, priority_, {rect.w, rect.h}, this, true);
        text_.AddToCurrentScreen();
        frame_.AddToCurrentScreen();
        DrawFrame();
        DrawLabel();
        // The sprites take the view's own shown flag, saved above, so that resizing a hidden
        // marker does not show it.
        text_.SetVisible(shown);
        frame_.SetVisible(shown);
    }
    text_.SetRect({abs.x, abs.y, rect.w, rect.h});
    frame_.SetRect({abs.x, abs.y, rect.w, rect.h});
}

// Also serves failed and repeated Create calls, so it must work on a half-built view. label_, tip_
// and placement_ survive it.
void CMarkerView::Release() {
    text_.ReleaseSurface();
    frame_.ReleaseSurface();
    HoldGlyphSet(-1);
    created_ = false;
    CView::Release();
}

void CMarkerView::SetVisible(bool on) {
    CView::SetVisible(on);
    text_.SetVisible(on);
    frame_.SetVisible(on);
}

void CMarkerView::SetAlpha(uint8_t alpha) {
    CView::SetAlpha(alpha);
    text_.SetAlpha(alpha);
    frame_.SetAlpha(alpha);
}

void CMarkerView::OnMouseMove(VxPoint p) {
    ShowMarkerBalloon(*this, tip_, placement_, false);
    CView::OnMouseMove(p);
}

void CMarkerView::OnMouseLeave() {
    HideMarkerBalloon(tip_);
    CView::OnMouseLeave();
}

void CMarkerView::AttachSprites() {
    text_.AddToCurrentScreen();
    frame_.AddToCurrentScreen();
    CView::AttachSprites();
}

bool CMarkerView::DetachSprites() {
    text_.RemoveFromScreen();
    frame_.RemoveFromScreen();
    return CView::DetachSprites();
}

// ---- CMarkerView2 -----------------------------------------------------------------

CMarkerView2::~CMarkerView2() { CMarkerView2::Release(); }

bool CMarkerView2::Create(const VxRect& rect, zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority,
                          int32_t imageId, CView* parent) {
    Release();
    Setup(allocator ? allocator : &zngl::GetDefaultAllocator(), id, priority, rect, parent);
    // Starts from a fresh state, so requests made before Create or left from an earlier use have
    // no effect.
    visibility_ = marker::Visibility();
    visibility_.RequestShown(true);
    // SetImage refuses to work while this is false, so it is set early; Release clears it again on
    // failure.
    created_ = true;
    if (!SetImage(imageId)) {
        Release();
        return false;
    }
    Apply();
    return true;
}

bool CMarkerView2::SetImage(int32_t imageId) {
    if (!created_) return false;
    const VxPoint abs = GetAbsolutePosition();
    if (!picture_.SetImage(abs, priority_, imageId, this, allocator_)) return false;
    picture_.SetRect({abs.x, abs.y, rect_.w, rect_.h});
    picture_.AddToCurrentScreen();
    // The new picture follows the current state: changing the image of a hidden view does not show
    // it.
    picture_.SetVisible(visibility_.Visible());
    return true;
}

// Brings the view, its input flag and the picture to one common value. After SetActive(false),
// SetVisible(true) is remembered but shows nothing until SetActive(true).
void CMarkerView2::Apply() {
    const bool on = visibility_.Visible();
    CView::SetVisible(on);
    SetFlags(kViewInput, on);
    picture_.SetVisible(on);
    // A hidden view gives the input capture on: to its parent when it passes
    // notifications up, else to none.
    CVexorDisplayManager* d = GetDisplayManager();
    if (!on && d && d->PressedView() == this) d->SetPressedView(HasFlag(kViewPassUp) ? Parent() : nullptr);
}

void CMarkerView2::SetActive(bool on) {
    visibility_.SetActive(on);
    if (created_) Apply();
}

void CMarkerView2::SetVisible(bool on) {
    visibility_.RequestShown(on);
    if (created_) Apply();
}

void CMarkerView2::Release() {
    picture_.RemoveFromScreen();
    picture_.Reset();
    created_ = false;
    CView::Release();
}

// Passing true moves the balloon into the current screen again on each pointer move, while
// CMarkerView leaves an attached balloon in its screen.
void CMarkerView2::OnMouseMove(VxPoint p) {
    ShowMarkerBalloon(*this, tip_, placement_, true);
    CView::OnMouseMove(p);
}

void CMarkerView2::OnMouseLeave() {
    HideMarkerBalloon(tip_);
    CView::OnMouseLeave();
}

// ---- DrawMarkedText ---------------------------------------------------------------

int DrawMarkedText(CVexorSurface* target, const char* text, char marker, zngl::IMemoryAllocator* allocator, int32_t x,
                   int32_t y, int32_t width, int32_t height) {
    // A character that passes this test must have a glyph in the table, since g is used directly
    // below.
    if (!target || !marker::DrawsMarkedText(marker) || width <= 0 || height <= 0) return 0;
    const marker::Glyph* g = marker::FindGlyph(marker);
    LoadImageSet(g->imageSet);
    CVexorSurface* holder = target;
    const int framed = BuildFramedSurface(g->firstImage, g->firstImage + 8, &holder, {x, y, width, height},
                                          FrameLayout::Auto, allocator ? allocator : &zngl::GetDefaultAllocator());
    ReleaseImageSet(g->imageSet);
    if (text && *text) {
        CTextArea area;
        area.InitOnSurface(target);
        area.ApplyTextStyle(g->textStyle);
        area.SetClipRect({x, y, width, height});
        // The position counts from the clip rectangle, so x and y are not added. A height of 28
        // puts the text 4 pixels below its top.
        area.SetPosition(0, (height - 20) / 2);
        area.DrawTextCentred(text);
    }
    MarkSurfaceWritten(*target);
    return framed;
}
