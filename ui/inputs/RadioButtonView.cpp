/*
 * Draws a panel of options of which at most one is marked, and moves the mark to the option
 * clicked. Create makes all the sprites at once, hidden; SetOption then places, labels and shows
 * them one by one and records them in used_. All marks share two pictures, so selecting merely
 * changes which picture a mark points to. Sprites hold display coordinates, which is why HitTest
 * can compare the cursor with their rectangles directly.
 */
#include "ui/inputs/RadioButtonView.h"

#include <cstring>

#include "engine/System.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteLabel.h"
#include "graphics/surface/FramedSurface.h"

namespace {

// Images by style: unselected mark, selected mark, left end, right end; and the set.
struct RadioStyle {
    int32_t imageSet;
    int32_t images[4];
};
constexpr RadioStyle kStyles[2] = {
    {186, {3415, 3416, 3418, 3417}},
    {88, {1218, 1219, 1273, 1272}},
};
constexpr int32_t kEndSize = 24;

// Returns null when the surface can't be made; otherwise the view owns the picture until Release.
CVexorSurface* MarkPicture(zngl::IMemoryAllocator* a, int32_t imageId) {
    CVexorSurface* s = NewSurface(a);
    if (!s) return nullptr;
    if (!s->Create(CRadioButtonView::kMarkSize, CRadioButtonView::kMarkSize, a)) {
        DeleteSurface(s);
        return nullptr;
    }
    s->Clear();
    DrawImageById(imageId, {0, 0, CRadioButtonView::kMarkSize, CRadioButtonView::kMarkSize}, s, ScaleMode::Bilinear,
                  BlitOp::Copy);
    MarkSurfaceWritten(*s);
    return s;
}

}  // namespace

CRadioButtonView::CRadioButtonView() { flags_ = kViewShown | kViewInput | kViewPassUp; }

CRadioButtonView::~CRadioButtonView() { CRadioButtonView::Release(); }

bool CRadioButtonView::Create(zngl::IMemoryAllocator* allocator, const VxRect& rect, int32_t id, int32_t priority,
                              CView* parent) {
    // A repeated Create reports success but ignores the new rectangle, id and parent.
    if (created_) return true;
    zngl::IMemoryAllocator* a = allocator ? allocator : &zngl::SystemAllocator();
    Setup(a, id, priority, rect, parent);
    created_ = true;
    // Release looks up the image set through style_ again, so the style must not change between
    // the two calls.
    const RadioStyle& st = kStyles[style_];
    LoadImageSet(st.imageSet);
    LoadImageSet(69);
    // The panel: its own sprite over a framed background of the view's size.
    background_ = NewSurface(a);
    if (background_ && background_->Create(rect.w, rect.h, a)) {
        background_->Clear();
        CVexorSurface* target = background_;
        BuildFramedSurface(726, 734, &target, {0, 0, rect.w, rect.h}, FrameLayout::Auto, a);
        MarkSurfaceWritten(*background_);
        if (CVexorSprite* s = CreateSprite({0, 0, rect.w, rect.h})) {
            s->SetSurface(background_);
            s->SetSourceRect({0, 0, rect.w, rect.h});
            s->AddToCurrentScreen();
        }
    } else {
        // Reached both when no surface was given and when its Create failed. The view carries on
        // without a background, and Create still returns true.
        DeleteSurface(background_);
        background_ = nullptr;
    }
    markPictures_[0] = MarkPicture(a, st.images[0]);
    markPictures_[1] = MarkPicture(a, st.images[1]);
    const VxPoint abs = GetAbsolutePosition();
    // Leaves 20 pixels free on both sides: in a panel 300 wide the left end covers 20 to 44 and
    // the right end 256 to 280.
    const VxPoint endAt[2] = {{abs.x + 20, abs.y + 6}, {abs.x + rect.w - 44, abs.y + 6}};
    for (int e = 0; e < 2; ++e) {
        CImageSprite& end = ends_[static_cast<size_t>(e)];
        if (end.SetImage(endAt[e], priority + 1, st.images[2 + e], this, a)) {
            end.SetRect({endAt[e].x, endAt[e].y, kEndSize, kEndSize});
            end.SetVisible(false);
            end.AddToCurrentScreen();
        }
    }
    for (int i = 0; i < kOptions; ++i) {
        CImageSprite& m = marks_[static_cast<size_t>(i)];
        // Parked at the panel's corner until SetOption gives the mark its place.
        m.Bind(priority + 2, {abs.x, abs.y, kMarkSize, kMarkSize}, this, kSpriteOpAlphaBlend);
        m.SetSurface(markPictures_[0]);
        m.SetSourceRect({0, 0, kMarkSize, kMarkSize});
        m.SetVisible(false);
        m.AddToCurrentScreen();
        CFontSprite& l = labels_[static_cast<size_t>(i)];
        // The width of 100 is provisional; SetOption makes the surface anew to suit its text.
        if (l.CreateSurface(a, {abs.x, abs.y}, priority + 1, {100, kLabelHeight}, this)) {
            l.SetVisible(false);
            l.AddToCurrentScreen();
        }
    }
    return true;
}

void CRadioButtonView::Release() {
    if (created_) {
        created_ = false;
        for (CFontSprite& l : labels_) l.ReleaseSurface();
        // Marks let go of the shared pictures before these are deleted below, and ReleaseSprite
        // comes before the background for the same reason.
        for (CImageSprite& m : marks_) {
            m.RemoveFromScreen();
            m.Reset();
        }
        for (CVexorSurface*& s : markPictures_) {
            DeleteSurface(s);
            s = nullptr;
        }
        for (CImageSprite& e : ends_) {
            e.RemoveFromScreen();
            e.Reset();
        }
        ReleaseSprite();
        DeleteSurface(background_);
        background_ = nullptr;
        ReleaseImageSet(69);
        ReleaseImageSet(kStyles[style_].imageSet);
        used_ = {};
        selected_ = -1;
    }
    CView::Release();
}

void CRadioButtonView::SetOption(int index, VxPoint pos, const char* text) {
    if (!created_) return;
    // A wrong index therefore replaces whatever option 0 held.
    if (index < 0 || index >= kOptions) index = 0;
    const size_t i = static_cast<size_t>(index);
    const VxPoint abs = GetAbsolutePosition();
    CImageSprite& m = marks_[i];
    m.SetRect({abs.x + pos.x, abs.y + pos.y, kMarkSize, kMarkSize});
    m.SetVisible(HasFlag(kViewShown));
    // Counts bytes, not characters: a text of 6 bytes gets 60 pixels, and a two-byte character
    // takes up 20.
    const int32_t width = 10 * static_cast<int32_t>(text ? std::strlen(text) : 0);
    CFontSprite& l = labels_[i];
    // Read before CreateSurface works on the same sprite, so it tells whether the label was on a
    // screen beforehand. If neither it nor the panel was, AttachSprites adds the label later.
    const bool attached = l.Screen() != nullptr;
    if (width > 0 && l.CreateSurface(allocator_, {abs.x + pos.x + kMarkSize, abs.y + pos.y}, priority_ + 1,
                                     {width, kLabelHeight}, this)) {
        SpriteLabel label;
        SetSpriteLabelText(label, &l, text);
        if (attached || (sprite_ && sprite_->Screen())) l.AddToCurrentScreen();
    } else {
        // An empty text leaves a rectangle of width 0, which HitTest skips and SetVisible keeps
        // hidden; the mark alone can still be clicked.
        l.ReleaseSurface();
        l.Bind(priority_ + 1, {abs.x + pos.x + kMarkSize, abs.y + pos.y, 0, kLabelHeight}, this, kSpriteOpAlphaBlendMax);
    }
    l.SetVisible(HasFlag(kViewShown) && width > 0);
    used_[i] = true;
    // Placing the selected option again keeps its selected picture.
    DrawMark(index);
}

void CRadioButtonView::Select(int index) {
    if (!IsUsed(index)) return;
    selected_ = index;
    // Redraws each placed mark, which also returns the previously selected one to the plain
    // picture. The owner isn't notified from here.
    for (int i = 0; i < kOptions; ++i)
        if (used_[static_cast<size_t>(i)]) DrawMark(i);
}

void CRadioButtonView::DrawMark(int index) {
    CImageSprite& m = marks_[static_cast<size_t>(index)];
    m.SetSurface(markPictures_[index == selected_ ? 1 : 0]);
    m.SetSourceRect({0, 0, kMarkSize, kMarkSize});
    m.SetAlpha(255);
}

void CRadioButtonView::SetEndPiecesShown(bool on) {
    // Remembered apart from the sprites, so that hiding and showing the view brings the end pieces
    // back only if they were wanted.
    endsShown_ = on;
    for (CImageSprite& e : ends_) e.SetVisible(on && HasFlag(kViewShown));
}

// Where options overlap, the lowest index wins.
int CRadioButtonView::HitTest(VxPoint p) const {
    const CVexorDisplayManager* d = GetDisplayManager();
    if (!d || p.x < 0 || p.y < 0 || p.x > d->Width() - 1 || p.y > d->Height() - 1) return -1;
    auto inside = [&](const VxRect& r) {
        // Both edges count: a mark at x = 100 is hit from 100 to 120. Column 120 is also where its
        // label starts, and both yield the same option.
        return r.w > 0 && r.h > 0 && p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
    };
    for (int i = 0; i < kOptions; ++i) {
        if (!used_[static_cast<size_t>(i)]) continue;
        if (inside(marks_[static_cast<size_t>(i)].Rect()) || inside(labels_[static_cast<size_t>(i)].Rect())) return i;
    }
    return -1;
}

void CRadioButtonView::SetVisible(bool on) {
    CView::SetVisible(on);
    for (CImageSprite& e : ends_) e.SetVisible(on && endsShown_);
    for (int i = 0; i < kOptions; ++i) {
        // used_ survives hiding, so showing the view again restores just the placed options.
        const bool used = on && used_[static_cast<size_t>(i)];
        marks_[static_cast<size_t>(i)].SetVisible(used);
        labels_[static_cast<size_t>(i)].SetVisible(used && labels_[static_cast<size_t>(i)].Rect().w > 0);
    }
}

void CRadioButtonView::OnEvent(const ViewNotification& n) {
    if (!n.Is(ViewNotify::Click)) return;
    const CVexorDisplayManager* d = GetDisplayManager();
    if (!d) return;
    // Takes the display manager's current cursor, not a point from the notification. A click that
    // misses all options keeps the selection.
    const int hit = HitTest(d->cursor);
    if (hit >= 0) Select(hit);
}

void CRadioButtonView::AttachSprites() {
    for (CImageSprite& e : ends_)
        if (e.Surface()) e.AddToCurrentScreen();
    for (CImageSprite& m : marks_)
        if (m.Surface()) m.AddToCurrentScreen();
    for (CFontSprite& l : labels_)
        if (l.Surface()) l.AddToCurrentScreen();
    CView::AttachSprites();
}
