/*
 * Draws and runs a family of buttons: picture buttons, captioned ones, ones with markers, link
 * texts, balloon and hint variants and buttons cut from a picture strip. Picture and captioned
 * buttons keep a look, a surface with a source rectangle, for each of kButtonStates states. The
 * captioned button adds a second surface per state: SetSkin paints the base, then Redraw copies it
 * and adds the caption, letting equal states share a result. Surfaces have to be detached from
 * looks and sprite when they are deleted. The tooltip and scene hooks are globals that serve every
 * button.
 */
#include "ui/widgets/controls/Buttons.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/MemoryAllocator.h"
#include "engine/System.h"
#include "frame/text/SjisString.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {

TooltipBalloonHooks g_balloon;

// One-pixel edges of the rectangle inset by `inset` pixels: top and left, bottom and right.
void FrameEdges(CVexorSurface* s, int32_t inset, uint32_t topLeft, uint32_t bottomRight) {
    // With a 76 x 56 surface and inset 3 the edges outline a 70 x 50 rectangle; one with no pixels
    // left draws nothing. The bottom and right edges come last and so take the top-right and
    // bottom-left corners.
    const int32_t w = s->width - 2 * inset, h = s->height - 2 * inset;
    if (w < 1 || h < 1) return;
    s->FillRect({inset, inset, w, 1}, topLeft, 0);
    s->FillRect({inset, inset, 1, h}, topLeft, 0);
    s->FillRect({inset, inset + h - 1, w, 1}, bottomRight, 0);
    s->FillRect({inset + w - 1, inset, 1, h}, bottomRight, 0);
}

// The plain-colour skin: the plate's colour in every state, and a frame by state, so that a
// switch's chosen button (a group's selection, a toggle that is on: the pressed looks) reads as
// chosen whatever its caption's style. Normal: a raised bevel (light top and left edges, dark
// bottom and right); hovered: the same with lit edges; pressed and pressed-hovered: an inset
// bevel round a lit gold rim with a lamp bar down the left edge; disabled: a flat grey edge.
void DrawPlainSkin(CVexorSurface* s, int state) {
    const int32_t w = s->width, h = s->height;
    s->FillRect({0, 0, w, h}, kPlainSkinColour, 0);
    switch (state) {
    case 1:
        FrameEdges(s, 0, 0xFFF0D8A0u, 0xFF402010u);
        FrameEdges(s, 1, 0xFFC0A070u, 0xFF603818u);
        break;
    case 2:
    case 3: {
        const uint32_t lit = state == 3 ? 0xFFFFF0A0u : kPlainSkinLit;
        FrameEdges(s, 0, 0xFF201008u, 0xFF201008u);
        FrameEdges(s, 1, 0xFF402010u, 0xFFC0A070u);
        FrameEdges(s, 2, lit, lit);
        FrameEdges(s, 3, lit, lit);
        // The bar fills columns 5 to 7, one pixel inside the four frames above; on a button 56
        // pixels high it is 46 high. Surfaces of 12 pixels or less either way go without it.
        if (w > 12 && h > 12) s->FillRect({5, 5, 3, h - 10}, lit, 0);
        break;
    }
    case 4:
    case 5:
        FrameEdges(s, 0, 0xFF707070u, 0xFF707070u);
        break;
    default:
        FrameEdges(s, 0, 0xFFC0A070u, 0xFF402010u);
        break;
    }
}

CVexorSurface* MakeSurface(zngl::IMemoryAllocator* a, int32_t w, int32_t h) {
    if (!a || w < 1 || h < 1) return nullptr;
    CVexorSurface* s = NewSurface(a);
    if (s && !s->Create(w, h, a)) {
        DeleteSurface(s);
        return nullptr;
    }
    return s;
}

// Draws a caption into the rectangle of a surface in a font size: 0 left, 1 right, 2 centred,
// each centred vertically.
void DrawCaptionText(CVexorSurface* target, const VxRect& rect, int alignment, bool useStyle, int32_t style,
                     uint32_t colour, const char* text, int fontSize = 0) {
    if (!target || !text || !*text) return;
    CTextArea area;
    area.InitOnSurface(target);
    area.SetFontSize(fontSize);
    area.SetClipRect(IntersectRect(rect, {0, 0, target->width, target->height}));
    if (RectEmpty(area.GetClipRect())) return;
    if (useStyle) {
        area.ApplyTextStyle(style);
    } else {
        // A colour without alpha is opaque.
        const uint32_t c = (colour >> 24) == 0 ? colour | 0xFF000000u : colour;
        area.SetTextColours(c, c);
    }
    if (alignment == 0) {
        // The left case draws the whole text in one call, centred as if it were one line: a
        // 40-pixel rectangle and a 20-pixel cell start it at 10.
        area.DrawTextAt(0, (area.GetClipRect().h - area.GetCellHeight()) / 2, text, 0);
    } else {
        // Each line of a caption is placed as a caption of one line is, the lines together
        // centred in the height ('\n' is never the second byte of a character).
        std::vector<std::string> lines;
        for (const char* p = text;;) {
            const char* end = std::strchr(p, '\n');
            lines.emplace_back(p, end ? static_cast<std::size_t>(end - p) : std::strlen(p));
            if (!end) break;
            p = end + 1;
        }
        const int cell = area.GetCellHeight();
        const int n = static_cast<int>(lines.size());
        if (alignment == 2) {
            // A centred line wider than the caption's room overhangs it evenly on both sides
            // and is cut at the surface's edges, rather than losing its last characters.
            int widest = 0;
            for (const std::string& line : lines) widest = std::max(widest, area.MeasureText(line.c_str()));
            VxRect r = area.GetClipRect();
            if (widest > r.w) {
                r.x -= (widest - r.w + 1) / 2;
                r.w = widest;
                area.SetClipRect(r);
            }
        }
        // The offsets spread the lines evenly around the place of a single one: three lines of a
        // 20-pixel cell get -20, 0 and 20, two get -10 and 10.
        for (int i = 0; i < n; ++i)
            area.DrawTextAt(0, i * cell - (n - 1) * cell / 2, lines[static_cast<std::size_t>(i)].c_str(),
                            alignment == 1 ? 1 : 2);
    }
    MarkSurfaceWritten(*target);
}

}  // namespace

void InitViewInParent(CView* view, int32_t id, int32_t priority, CView* parent, const VxRect& rect) {
    if (!view) return;
    if (!view->Allocator()) view->SetAllocator(&zngl::SystemAllocator());
    CVexorDisplayManager* d = GetDisplayManager();
    if (!parent && d) parent = d->TopView();
    // While the top view itself is being set up, the default above would make it its own parent.
    if (parent == view) parent = nullptr;
    view->Setup(view->Allocator(), id, priority, rect, parent);
    if (CVexorSprite* s = view->CreateSprite({0, 0, rect.w, rect.h})) s->AddToCurrentScreen();
}

void SetTooltipBalloonHooks(const TooltipBalloonHooks& hooks) { g_balloon = hooks; }
void ShowTooltipBalloon(const VxRect& screenRect, VxPoint anchor, int32_t kind, const char* text) {
    if (g_balloon.show) g_balloon.show(g_balloon.user, screenRect, anchor, kind, text ? text : "");
}
void HideTooltipBalloon() {
    if (g_balloon.hide) g_balloon.hide(g_balloon.user);
}

// ---- CVexorButton -------------------------------------------------------------

CVexorButton::CVexorButton() {
    SetSounds(1, 5);
    imageIds_.fill(-1);
}

CVexorButton::~CVexorButton() { FreeOwnedStates(); }

void CVexorButton::FreeOwnedStates() {
    // Without kViewOwnsImages the surfaces belong to someone else and the looks stay untouched.
    // With it, freed remembers each pointer by state: if states 2 and 3 hold one surface, it is
    // deleted at 2 and only its look is emptied at 3.
    if (!(flags_ & kViewOwnsImages)) return;
    std::array<CVexorSurface*, kButtonStates> freed{};
    for (int n = 0; n < kButtonStates; ++n) {
        CVexorSurface* s = GetStateSurface(n);
        if (!s) continue;
        bool done = false;
        for (int k = 0; k < n; ++k) done = done || freed[static_cast<size_t>(k)] == s;
        if (!done) DeleteSurface(s);  // a surface shared by two states is freed once
        freed[static_cast<size_t>(n)] = s;
        SetLookImage(static_cast<ButtonLook>(n), nullptr, {});
    }
    if (sprite_) sprite_->SetSurface(nullptr);
}

void CVexorButton::Release() {
    FreeOwnedStates();
    CButton::Release();
}

void CVexorButton::OnFrame(uint32_t elapsedMs) {
    const int state = StateIndex(CurrentLook());
    const int32_t id = imageIds_[static_cast<size_t>(state)];
    // Looks the current state's image up again each frame, so an image whose surface or rectangle
    // changes with time stays up to date. Other states catch up when they become current; hidden
    // or disabled buttons keep their last picture.
    if ((flags_ & kViewShown) && IsEnabled() && id >= 0) {
        clock_ += static_cast<float>(elapsedMs);
        VxRect r;
        if (CVexorSurface* s = GetImageSurface(id, &r)) {
            SetLookImage(static_cast<ButtonLook>(state), s, r);
            Refresh();
        }
    }
    CButton::OnFrame(elapsedMs);
}

void CVexorButton::SetVisible(bool on) {
    CButton::SetVisible(on);
    if (on) Refresh();
}

void CVexorButton::OnMouseEnter() {
    CButton::OnMouseEnter();
    Refresh();
}

void CVexorButton::OnMouseLeave() {
    CButton::OnMouseLeave();
    Refresh();
}

void CVexorButton::SetImages(const std::array<int32_t, kButtonStates>& ids) {
    for (int n = 0; n < kButtonStates; ++n) {
        // An owned surface is not overwritten, since the look is what FreeOwnedStates finds it by
        // and the pointer would be lost.
        if ((flags_ & kViewOwnsImages) && GetStateSurface(n)) continue;
        const int32_t id = ids[static_cast<size_t>(n)];
        // The id is stored even if the image cannot be found yet, so OnFrame can pick it up later.
        // A negative id stops that lookup but leaves the look already set.
        imageIds_[static_cast<size_t>(n)] = id;
        if (id < 0) continue;
        VxRect r;
        if (CVexorSurface* s = FindWidgetImage(id, &r)) SetLookImage(static_cast<ButtonLook>(n), s, r);
    }
    Refresh();
}

void CVexorButton::SetStateSurfaces(const std::array<CVexorSurface*, kButtonStates>& surfaces,
                                    const std::array<VxRect, kButtonStates>& rects) {
    for (int n = 0; n < kButtonStates; ++n)
        SetStateSurface(n, surfaces[static_cast<size_t>(n)], &rects[static_cast<size_t>(n)]);
}

void CVexorButton::SetStateSurface(int n, CVexorSurface* surface, const VxRect* rect) {
    if (n < 0 || n >= kButtonStates) return;
    // With kViewOwnsImages an empty state takes a surface once and then keeps it until it is
    // released. A state that also has an image id does not keep what is set here: OnFrame puts the
    // image back once the state is current.
    if ((flags_ & kViewOwnsImages) && GetStateSurface(n)) return;
    VxRect r = rect ? *rect : VxRect{};
    if (!rect && surface) r = {0, 0, surface->width, surface->height};
    SetLookImage(static_cast<ButtonLook>(n), surface, r);
}

CVexorSurface* CVexorButton::GetStateSurface(int n, VxRect* rect) const {
    if (n < 0 || n >= kButtonStates) return nullptr;
    return LookSurface(static_cast<ButtonLook>(n), rect);
}

void CVexorButton::ShowState(int n) {
    if (n < 0 || n >= kButtonStates || !sprite_) return;
    VxRect r;
    if (CVexorSurface* s = GetStateSurface(n, &r)) {
        sprite_->SetSurface(s);
        sprite_->SetSourceRect(r);
    }
}

// ---- CVexorStrButton ----------------------------------------------------------

CVexorStrButton::CVexorStrButton() { colours_.fill(kDefaultCaptionColour); }

CVexorStrButton::~CVexorStrButton() {
    // The looks are emptied before ~CVexorButton runs, so FreeOwnedStates finds nothing there and
    // no state surface is deleted twice.
    FreeStateSurfaces();
    for (CVexorSurface* s : base_) DeleteSurface(s);
}

void CVexorStrButton::FreeStateSurfaces() {
    for (int n = 0; n < kButtonStates; ++n) {
        SetLookImage(static_cast<ButtonLook>(n), nullptr, {});
        // stateOwn_ is what gets deleted, not the look, because after Redraw several looks may
        // point to one surface.
        DeleteSurface(stateOwn_[static_cast<size_t>(n)]);
        stateOwn_[static_cast<size_t>(n)] = nullptr;
    }
    if (sprite_) sprite_->SetSurface(nullptr);
}

bool CVexorStrButton::Create(CView* parent, int32_t id, int32_t priority, const VxRect& rect,
                             zngl::IMemoryAllocator* allocator) {
    Release();
    if (rect.w < 1 || rect.h < 1) return false;
    SetAllocator(allocator ? allocator : &zngl::SystemAllocator());
    InitViewInParent(this, id, priority, parent, rect);
    // Marks the looks as the button's own, so SetImages and SetStateSurface leave the filled ones
    // alone.
    flags_ |= kViewOwnsImages;
    // A failed allocation does not stop the loop: the result is false, but the surfaces made so
    // far stay until Release.
    bool complete = true;
    for (int n = 0; n < kButtonStates; ++n) {
        CVexorSurface* state = MakeSurface(allocator_, rect.w, rect.h);
        stateOwn_[static_cast<size_t>(n)] = state;
        SetLookImage(static_cast<ButtonLook>(n), state, {0, 0, rect.w, rect.h});
        base_[static_cast<size_t>(n)] = MakeSurface(allocator_, rect.w, rect.h);
        baseKey_[static_cast<size_t>(n)] = 0;  // all cleared alike
        complete = complete && state && base_[static_cast<size_t>(n)];
    }
    Refresh();
    return complete;
}

void CVexorStrButton::Release() {
    // Has to precede CVexorButton::Release, which would otherwise free the same surfaces through
    // the looks.
    FreeStateSurfaces();
    for (CVexorSurface*& s : base_) {
        DeleteSurface(s);
        s = nullptr;
    }
    CVexorButton::Release();
}

void CVexorStrButton::OnMouseMove(VxPoint p) {
    if (forwardMoves_ && Parent()) Parent()->OnMouseMove(p);
    CVexorButton::OnMouseMove(p);
}

// In mode 2 or more the first id decides for the whole button: 350 to 373 gives the same frame to
// all states. In the lower modes each id decides for its own state, 882 to 885 giving a frame with
// that image blended over it. Anything else falls back to the plain skin.
void CVexorStrButton::SetSkin(const std::array<int32_t, kButtonStates>& ids, int mode) {
    const int32_t first = ids[0];
    for (int n = 0; n < kButtonStates; ++n) {
        imageIds_[static_cast<size_t>(n)] = -1;  // the skin is drawn once, not animated
        CVexorSurface* base = base_[static_cast<size_t>(n)];
        if (!base) continue;
        base->Clear();
        const VxRect whole{0, 0, base->width, base->height};
        const int32_t id = ids[static_cast<size_t>(n)];
        // The key tells which states get the same picture (the plain skin draws each
        // state its own frame).
        baseKey_[static_cast<size_t>(n)] = (mode >= 2 && first >= 350 && first <= 373) ? -1
                                           : (mode < 2 && id >= 882 && id <= 885)     ? id
                                                                                      : -10 - n;
        // A state with the picture of an earlier one copies it instead of building it again.
        int same = -1;
        for (int k = 0; k < n && same < 0; ++k) {
            const CVexorSurface* earlier = base_[static_cast<size_t>(k)];
            if (earlier && baseKey_[static_cast<size_t>(k)] == baseKey_[static_cast<size_t>(n)] &&
                earlier->width == base->width && earlier->height == base->height)
                same = k;
        }
        if (same >= 0) {
            base->Copy(base_[static_cast<size_t>(same)], whole, 0, 0);
        } else if (mode >= 2 && first >= 350 && first <= 373) {
            CVexorSurface* holder = base;
            BuildFramedSurface(783, 791, &holder, whole, FrameLayout::Auto, allocator_);
            BuildFramedSurface(783, 791, &holder, {5, 0, whole.w - 10, whole.h}, FrameLayout::Auto, allocator_);
        } else if (mode < 2 && id >= 882 && id <= 885) {
            CVexorSurface* holder = base;
            BuildFramedSurface(783, 791, &holder, whole, FrameLayout::Auto, allocator_);
            VxRect r;
            if (CVexorSurface* overlay = FindWidgetImage(id, &r))
                StretchImage(base, whole, overlay, r, BlitOp::Blend);
        } else {
            DrawPlainSkin(base, n);
        }
        MarkSurfaceWritten(*base);
    }
    Redraw();
}

void CVexorStrButton::OverlayBaseImages(const std::array<int32_t, kButtonStates>& ids) {
    for (int n = 0; n < kButtonStates; ++n) {
        const auto i = static_cast<size_t>(n);
        CVexorSurface* base = base_[i];
        if (!base) continue;
        VxRect r;
        CVexorSurface* image = FindWidgetImage(ids[i], &r);
        if (!image) continue;
        // The image is blended over what the base holds, so a second call adds to the first;
        // SetSkin starts again from a cleared base. The new key tells Redraw that this state no
        // longer matches one without the image.
        StretchImage(base, {0, 0, base->width, base->height}, image, r, BlitOp::Blend);
        MarkSurfaceWritten(*base);
        baseKey_[i] = ids[i];
    }
    Redraw();
}

void SetStrButtonImageIds(CVexorStrButton* button, const std::array<int32_t, kButtonStates>& ids, int mode) {
    if (button) button->SetSkin(ids, mode);
}

void CVexorStrButton::SetText(const char* text, const VxRect* rect, int alignment) {
    CopySjisString(caption_.data(), caption_.size(), text);
    // No rectangle is stored as all zeroes, which DrawCaption takes as the whole button. An
    // alignment outside 0 to 2 keeps the former one.
    captionRect_ = rect ? *rect : VxRect{};
    SetTextAlign(alignment);
    Redraw();
}

void CVexorStrButton::SetTextAlign(int alignment) {
    if (alignment >= 0 && alignment <= 2) alignment_ = alignment;
}

void CVexorStrButton::SetTextSize(int size) {
    const int s = size >= 0 && size <= 2 ? size : 0;
    if (s == textSize_) return;
    textSize_ = s;
    Redraw();
}

void CVexorStrButton::SetTextStyles(const std::array<int32_t, kButtonStates>& styles) {
    styles_ = styles;
    // Styles and colours exclude each other: the setter called last decides what the caption uses.
    useStyles_ = true;
    Redraw();
}

void CVexorStrButton::SetTextColours(const std::array<uint32_t, kButtonStates>& colours) {
    colours_ = colours;
    useStyles_ = false;
    Redraw();
}

VxPoint CVexorStrButton::StateOffset(int state) const {
    if (state == 2 || state == 3) return pressedOffset_;
    if (state == 1) return hoveredOffset_;
    return {0, 0};
}

void CVexorStrButton::DrawCaption(int state, CVexorSurface* target) const {
    VxRect r = captionRect_;
    if (r.x == 0 && r.y == 0 && r.w == 0 && r.h == 0) r = {0, 0, rect_.w, rect_.h};
    const VxPoint o = StateOffset(state);
    r.x += o.x;
    r.y += o.y;
    DrawCaptionText(target, r, alignment_, useStyles_, styles_[static_cast<size_t>(state)],
                    colours_[static_cast<size_t>(state)], caption_.data(), textSize_);
}

void CVexorStrButton::Redraw() {
    for (int n = 0; n < kButtonStates; ++n) {
        const auto i = static_cast<size_t>(n);
        CVexorSurface* target = stateOwn_[i];
        if (!target) break;  // a missing state surface stops the redraw
        const VxRect whole{0, 0, target->width, target->height};
        // A state that looks like an earlier one shows that one's surface.
        int same = -1;
        // Two states share when skin key, style or colour, and offset all agree; the caption text
        // is common to all states and needs no test. The first match is one that drew its own
        // surface, since anything it matched would have been found earlier.
        for (int k = 0; ShareStates() && k < n && same < 0; ++k) {
            const auto j = static_cast<size_t>(k);
            const bool look = useStyles_ ? styles_[j] == styles_[i] : colours_[j] == colours_[i];
            const VxPoint a = StateOffset(k), b = StateOffset(n);
            if (stateOwn_[j] && baseKey_[j] == baseKey_[i] && base_[j] && base_[i] && look && a.x == b.x && a.y == b.y)
                same = k;
        }
        // The state's own surface stays allocated for a later redraw in which the states may
        // differ.
        if (same >= 0) {
            SetLookImage(static_cast<ButtonLook>(n), GetStateSurface(same), whole);
            continue;
        }
        CVexorSurface* base = base_[i];
        if (base && base->width == target->width && base->height == target->height) {
            target->Copy(base, whole, 0, 0);  // opaque: covers the whole surface
        } else {
            target->Clear();
            if (base) target->Copy(base, {0, 0, base->width, base->height}, 0, 0);
        }
        DrawCaption(n, target);
        MarkSurfaceWritten(*target);
        SetLookImage(static_cast<ButtonLook>(n), target, whole);
    }
    Refresh();
}

// ---- CVexorMarkerButton -------------------------------------------------------

void CVexorMarkerButton::SetMarker(CVexorSurface* surface, const VxRect& source, int state, const VxRect* markerRect) {
    // kButtonStates itself is accepted and means every state; a single state number changes that
    // one alone. A null markerRect keeps the rectangle in use.
    if (state < 0 || state > kButtonStates) return;
    for (int n = 0; n < kButtonStates; ++n) {
        if (state != kButtonStates && state != n) continue;
        markers_[static_cast<size_t>(n)] = surface;
        markerSource_[static_cast<size_t>(n)] = source;
    }
    if (markerRect) markerRect_ = *markerRect;
    Redraw();
}

void CVexorMarkerButton::Redraw() {
    // The base redraw paints the surfaces from the skin again, so markers do not pile up from one
    // call to the next. The blend goes into the surface a state shows: one shared by two states
    // would take both their markers.
    CVexorStrButton::Redraw();
    for (int n = 0; n < kButtonStates; ++n) {
        CVexorSurface* target = GetStateSurface(n);
        CVexorSurface* marker = markers_[static_cast<size_t>(n)];
        if (!target) break;
        if (!marker) continue;
        VxRect dest = markerRect_;
        if (n == 2 || n == 3) {
            dest.x += pressedOffset_.x;
            dest.y += pressedOffset_.y;
        }
        const VxRect& src = markerSource_[static_cast<size_t>(n)];
        target->Blit(marker, dest, src, 255, kNeutralColour, ScaleMode::Bilinear, BlitOp::Blend);
    }
    Refresh();
}

// ---- narration ----------------------------------------------------------------

template <class Base>
void CNarrated<Base>::SetNarrations(const char* enabledText, const char* disabledText) {
    CopySjisString(enabled_.data(), enabled_.size(), enabledText);
    CopySjisString(disabled_.data(), disabled_.size(), disabledText);
}

template <class Base>
void CNarrated<Base>::SetDisabledNarration(const char* text) {
    CopySjisString(disabled_.data(), disabled_.size(), text);
}

template <class Base>
void CNarrated<Base>::OnMouseEnter() {
    // Setting the hint depends on the view flags, while OnMouseLeave clears it without testing
    // them, so a button whose flags change in between does not leave its text behind.
    if (this->HasFlag(kViewShown | kViewPassUp) && this->Parent())
        this->Parent()->SetHint(Narration(this->IsEnabled()));
    Base::OnMouseEnter();
}

template <class Base>
void CNarrated<Base>::OnMouseLeave() {
    if (this->Parent()) this->Parent()->SetHint("");
    Base::OnMouseLeave();
}

// The template's members are defined in a source file, so each base class in use needs its own
// instantiation here; another one would fail to link.
template class CNarrated<CVexorButton>;
template class CNarrated<CVexorStrButton>;
template class CNarrated<CVexorMarkerButton>;

// ---- CVexorBalloonButton ------------------------------------------------------

void CVexorBalloonButton::SetBalloonText(const char* text) { CopySjisString(text_.data(), text_.size(), text); }

void CVexorBalloonButton::OnMouseMove(VxPoint p) {
    // A button without a text has nothing to say: no empty balloon.
    if (HasFlag(kViewShown | kViewInput) && text_[0] != '\0') {
        ShowTooltipBalloon(GetAbsoluteRect(), anchor_, kind_, text_.data());
        // Lets TakeBalloonAway tell whether this button's balloon may be up. The hooks serve all
        // buttons, so hiding without the flag could remove a balloon that another button shows.
        balloonShown_ = true;
    }
    CVexorButton::OnMouseMove(p);
}

void CVexorBalloonButton::OnMouseLeave() {
    HideTooltipBalloon();
    balloonShown_ = false;
    CVexorButton::OnMouseLeave();
}

void CVexorBalloonButton::SetVisible(bool on) {
    if (!on) TakeBalloonAway();
    CVexorButton::SetVisible(on);
}

void CVexorBalloonButton::TakeBalloonAway() {
    if (!balloonShown_) return;
    balloonShown_ = false;
    HideTooltipBalloon();
}

// ---- CVexorLinkButton ---------------------------------------------------------

CVexorLinkButton::CVexorLinkButton() { colours_.fill(kDefaultCaptionColour); }

CVexorLinkButton::~CVexorLinkButton() { DeleteSurface(surface_); }

bool CVexorLinkButton::Create(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent,
                              const VxRect& rect) {
    Release();
    if (rect.w < 1 || rect.h < 1) return false;
    SetAllocator(allocator ? allocator : &zngl::SystemAllocator());
    InitViewInParent(this, id, priority, parent, rect);
    surface_ = MakeSurface(allocator_, rect.w, rect.h);
    if (!surface_) return false;
    captionRect_ = {0, 0, rect.w, rect.h};
    if (sprite_) {
        sprite_->SetSurface(surface_);
        sprite_->SetSourceRect({0, 0, rect.w, rect.h});
    }
    // One surface serves all states, and Refresh redraws it when the look changes. The value -1
    // matches no state and forces that redraw, which is also how the text and style setters make a
    // change visible.
    drawnState_ = -1;
    Refresh();
    return true;
}

void CVexorLinkButton::Release() {
    if (sprite_) sprite_->SetSurface(nullptr);
    DeleteSurface(surface_);
    surface_ = nullptr;
    CButton::Release();
}

void CVexorLinkButton::SetText(const char* text, int alignment) {
    CopySjisString(caption_.data(), caption_.size(), text);
    if (alignment >= 0 && alignment <= 2) alignment_ = alignment;
    drawnState_ = -1;
    Refresh();
}

void CVexorLinkButton::SetTextStyles(const std::array<int32_t, kButtonStates>& styles) {
    styles_ = styles;
    useStyles_ = true;
    drawnState_ = -1;
    Refresh();
}

void CVexorLinkButton::DrawState(int state) {
    if (!surface_) return;
    surface_->Clear();
    DrawCaptionText(surface_, captionRect_, alignment_, useStyles_, styles_[static_cast<size_t>(state)],
                    colours_[static_cast<size_t>(state)], caption_.data());
    MarkSurfaceWritten(*surface_);
    drawnState_ = state;
}

void CVexorLinkButton::Refresh() {
    const int state = static_cast<int>(CurrentLook());
    if (state != drawnState_) DrawState(state);
    if (sprite_ && surface_) sprite_->SetSurface(surface_);
    CView::Refresh();
}

void CVexorLinkButton::OnMouseEnter() {
    CButton::OnMouseEnter();
    Refresh();
}

void CVexorLinkButton::OnMouseLeave() {
    CButton::OnMouseLeave();
    Refresh();
}

// ---- CScalableButton ----------------------------------------------------------

namespace {
// One handler for all scalable buttons, called with 1 for a move and 2 for a release of the left
// button, after the button's own handling.
CScalableButton::SceneInputHandler g_sceneHandler = nullptr;
void* g_sceneUser = nullptr;
}  // namespace

void CScalableButton::SetSceneInputHandler(SceneInputHandler handler, void* user) {
    g_sceneHandler = handler;
    g_sceneUser = user;
}

bool CScalableButton::Create(CVexorSurface* strip, VxPoint origin, const VxRect& rect, CView* parent) {
    if (rect.w < 1 || rect.h < 1) return false;
    // id_ and priority_ are used as they stand, so they have to be set before Create.
    InitViewInParent(this, id_, priority_, parent, rect);
    strip_ = strip;
    origin_ = origin;
    CutStates();
    SetVisible(true);
    SetEnabled(true);
    return true;
}

void CScalableButton::CutStates() {
    // Rows of the strip by state: the pressed pair shares row 2 and the disabled pair row 3. For a
    // 100 x 40 button with origin (0, 200) the rows start at y 200, 240, 280 and 320.
    static constexpr int kRow[kButtonStates] = {0, 1, 2, 2, 3, 3};
    const int32_t w = rect_.w, h = rect_.h;
    for (int n = 0; n < kButtonStates; ++n) {
        const VxRect r{origin_.x, origin_.y + kRow[n] * h, w, h};
        // The looks point into strip_ itself, so the strip has to outlive them.
        SetLookImage(static_cast<ButtonLook>(n), strip_, r);
    }
    Refresh();
}

void CScalableButton::SetStripOrigin(int32_t x, int32_t y) {
    origin_ = {x, y};
    CutStates();
}

void CScalableButton::SetShownSize(int32_t w, int32_t h) {
    if (w < 1 || h < 1 || !sprite_) return;
    const VxRect r = sprite_->Rect();
    // Only the sprite is resized. rect_ keeps the size CutStates uses to find the rows, so the
    // same part of the strip is shown scaled.
    sprite_->SetRect({r.x, r.y, w, h});
}

void CScalableButton::OnMouseMove(VxPoint p) {
    CVexorButton::OnMouseMove(p);
    if (g_sceneHandler) g_sceneHandler(g_sceneUser, 1, p);
}

void CScalableButton::OnLButtonDown(VxPoint p) {
    CVexorButton::OnLButtonDown(p);
    CVexorDisplayManager* d = GetDisplayManager();
    // Tested after the base call, which handles the press, so that the drag role is taken only for
    // a press the button accepted.
    if (d && HitTestPoint(p) && (flags_ & kViewPressed)) d->SetDragWindow(this);
}

void CScalableButton::OnLButtonUp(VxPoint p) {
    CVexorButton::OnLButtonUp(p);
    // The role is dropped only while this button holds it; the handler below hears of every
    // release passed to this button, pressed or not.
    if (CVexorDisplayManager* d = GetDisplayManager(); d && d->DragWindow() == this) d->SetDragWindow(nullptr);
    if (g_sceneHandler) g_sceneHandler(g_sceneUser, 2, p);
}
