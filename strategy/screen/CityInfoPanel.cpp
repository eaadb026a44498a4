/*
 * Grows, shows and fades a strip of six city buttons, with both animations running inside the
 * call. OpenFor and ClosePanel loop over StepFrame until three steps of kFanStepMs have passed, so
 * other calls can arrive in between; busy_ turns those away, and city_ is the one value they may
 * still change. Create must come first, since it builds the buttons, the framed strip and the
 * surface that OpenFor paints. SetVisible is the common end of both animations: it sets open_,
 * moves the strip to rect_ and, when showing, has LayoutButtons decide again which buttons can be
 * used.
 */
#include "strategy/screen/CityInfoPanel.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/records/City.h"
#include "engine/System.h"
#include "frame/FrameStep.h"
#include "graphics/Surface.h"
#include "graphics/surface/Blit.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "platform/Clock.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "strategy/screen/MainScreenLayout.h"
#include "strategy/screen/ScreenCommon.h"
#include "ui/widgets/ControlId.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {

constexpr int32_t kFanFrameFirst = 3384;
constexpr int32_t kFanFrameLast = 3386;
// Button i gets control index 40 + i in the main screen's group, so the close button, i = 5, is
// control 45.
constexpr int32_t kFanFirstIndex = 40;


}  // namespace

// Within a destructor the virtual call resolves to this class's Release, so the members are still
// alive when it runs.
CTacCityInfoCmdView::~CTacCityInfoCmdView() { Release(); }

bool CTacCityInfoCmdView::Create(CGameData& db, zngl::IMemoryAllocator* allocator, CView* parent) {
    db_ = &db;
    if (!allocator) allocator = &zngl::SystemAllocator();
    Setup(allocator, 0, kFanPriority, {0, 0, kFanSize.x, kFanSize.y}, parent);
    for (int32_t i = 0; i < kFanButtons; ++i) {
        CVexorButton& b = buttons_[static_cast<std::size_t>(i)];
        // The allocator has to be in place before the view and its images are set up.
        b.SetAllocator(allocator);
        InitViewInParent(&b, static_cast<int32_t>(MakeControlIdOfIndex(kMainScreenControlGroup, kFanFirstIndex + i)),
                         kFanPriority + 1, this, kButtonRects[static_cast<std::size_t>(i)]);
        const int32_t base = kButtonImages[static_cast<std::size_t>(i)];
        // The six button states share four pictures, base to base + 3. The last one, base + 3, is
        // also what OpenFor paints for an unavailable button, so the growing picture matches the
        // real button that replaces it.
        b.SetImages({base, base + 1, base + 2, base + 2, base + 3, base + 3});
        b.SetFlags(kViewAlphaHitTest, true);
        if (i == 5) b.SetSounds(screen::kSoundClose, 5);
        b.SetVisible(false);
        b.SetEnabled(false);
    }
    // The two framed strips; the frame's set is held while they are built.
    LoadImageSet(kFanImageSet);
    bool ok = true;
    for (CImageSprite* s : {&frameA_, &frameB_}) {
        // The failure is remembered but the loop goes on, so the second strip is still tried and
        // every later member gets set up.
        ok = s->CreateSurface(allocator, {0, 0}, kFanPriority, kFanSize, this, true) != 0 && ok;
        if (CVexorSurface* surface = s->OwnSurface()) {
            // The builder takes the address of a surface pointer; a local copy is passed so that
            // the sprite's own pointer cannot be changed.
            CVexorSurface* holder = surface;
            BuildFramedSurface(kFanFrameFirst, kFanFrameLast, &holder, {0, 0, kFanSize.x, kFanSize.y},
                               FrameLayout::Horizontal, allocator);
            MarkSurfaceWritten(*surface);
        }
        s->SetVisible(false);
    }
    ReleaseImageSet(kFanImageSet);
    // The growing picture lies two priorities above the strip and one above the buttons.
    ok = growing_.CreateSurface(allocator, {0, 0}, kFanPriority + 2, kFanSize, this, true) != 0 && ok;
    growing_.SetVisible(false);
    SetFlags(kViewShown | kViewInput, false);
    created_ = true;
    return ok;
}

bool CTacCityInfoCmdView::IsButtonAvailable(int32_t button) const {
    // A city must have been chosen first: city_ starts at -1, and then every button is
    // unavailable, close included.
    if (!db_ || city_ < 0 || city_ > 39 || button < 0 || button > 5) return false;
    const CCity* city = FindCity(*db_, city_);
    switch (button) {
        case 0: return city && city->GetOfficerCount(CityOfficerList::Serving) > 0;
        case 2: return city && CityForeignerGunzei(*db_, *city) != nullptr;
        case 4: {
            const int32_t f = city ? city->GetForceId() : -1;
            // Owner ids from 40 upward count as no force here, just like -1.
            return f >= 0 && f < 40;
        }
        default: return true;
    }
}

// Runs from SetVisible(true) after the buttons were hidden and disabled, and uses the city stored
// at that moment.
void CTacCityInfoCmdView::LayoutButtons() {
    for (int32_t i = 0; i < kFanButtons; ++i) {
        CVexorButton& b = buttons_[static_cast<std::size_t>(i)];
        const VxRect& r = kButtonRects[static_cast<std::size_t>(i)];
        b.SetRect(r);
        const bool available = IsButtonAvailable(i);
        b.SetEnabled(available);
        b.SetVisible(true);
        b.SetInputEnabled(true);
    }
}

void CTacCityInfoCmdView::OpenFor(int32_t city, int32_t x, int32_t y, bool below) {
    if (city < 0 || city > 39) return;
    // Stored before the busy test on purpose: a click during an animation changes the city, and
    // the SetVisible at the end of the growth lays the buttons out for it.
    city_ = city;
    if (busy_) return;
    if (open_) ClosePanel();
    busy_ = true;
    const VxPoint display = screen::DisplaySize();
    // Keeps the strip inside the display sideways. On a display 1024 wide the centre stays within
    // 214 to 810; the max keeps the upper bound from falling below the lower one on a very narrow
    // display.
    const int32_t cx = std::clamp(x, kFanHalfWidth, std::max(kFanHalfWidth, display.x - kFanHalfWidth));
    const int32_t drop = below ? 24 : 0;
    int32_t ty = y + drop;
    // Flips the strip above the point when it would cross the lower edge. With height 768, y = 700
    // and below set, 700 + 48 + 24 = 772 is too far, so the top becomes 700 - 48 - 24 = 628.
    if (display.y < y + kFanSize.y + drop) ty = y - kFanSize.y - drop;
    // The six buttons as they will look, into the growing picture.
    if (CVexorSurface* g = growing_.OwnSurface()) {
        g->Clear();
        for (int32_t i = 0; i < kFanButtons; ++i) {
            const int32_t base = kButtonImages[static_cast<std::size_t>(i)];
            VxRect src;
            if (CVexorSurface* pic = FindWidgetImage(IsButtonAvailable(i) ? base : base + 3, &src)) {
                const VxRect& r = kButtonRects[static_cast<std::size_t>(i)];
                DrawImage({r.x, r.y, r.w, r.h}, {src.x, src.y, src.w, src.h}, g, pic, 255, ScaleMode::OneToOne,
                          BlitOp::Blend);
            }
        }
        MarkSurfaceWritten(*g);
    }
    SetRect({cx - kFanHalfWidth, ty, kFanSize.x, kFanSize.y});
    // rect_ must be set before the loop and before SetVisible, which both place their sprites by
    // it.
    rect_ = {cx - kFanHalfWidth, ty, kFanSize.x, kFanSize.y};
    const uint32_t start = platform::NowMs();
    for (;;) {
        const uint32_t w = (platform::NowMs() - start) / kFanStepMs;
        if (w >= 3) break;
        const int32_t k = static_cast<int32_t>(w);
        // Steps k = 0, 1, 2 grow the picture around the strip's centre. At k = 1 it is 143 x 16
        // pixels, offset by (143, 16), with alpha 85; at k = 2 it is 286 x 32, offset by (72, 8),
        // with alpha 170. The real strip then takes over at full size.
        growing_.SetRect({rect_.x + kFanHalfWidth - kFanHalfWidth * k / 3, rect_.y + 24 - 24 * k / 3,
                          kFanSize.x * k / 3, kFanSize.y * k / 3});
        growing_.SetAlpha(static_cast<uint8_t>(255 * k / 3));
        growing_.SetVisible(true);
        if (StepFrame() != 0) break;
    }
    growing_.SetVisible(false);
    SetVisible(true);
    busy_ = false;
}

void CTacCityInfoCmdView::ClosePanel() {
    if (!open_ || busy_) {
        SetVisible(false);
        return;
    }
    busy_ = true;
    const uint32_t start = platform::NowMs();
    for (;;) {
        const uint32_t w = (platform::NowMs() - start) / kFanStepMs;
        if (w >= 3) break;
        // Alpha falls through 255, 170 and 85. w is below 3 here, so the unsigned subtraction
        // cannot wrap.
        const uint8_t a = static_cast<uint8_t>((3 - w) * 255 / 3);
        for (CVexorButton& b : buttons_) b.SetAlpha(a);
        frameA_.SetAlpha(a);
        if (StepFrame() != 0) break;
    }
    SetVisible(false);
    // Full alpha is put back after hiding, or the next opening would show a faded strip.
    for (CVexorButton& b : buttons_) b.SetAlpha(255);
    frameA_.SetAlpha(255);
    HideTooltipBalloon();
    busy_ = false;
}

void CTacCityInfoCmdView::Release() {
    for (CVexorButton& b : buttons_) {
        // The display manager drops its reference to each button before the button is released.
        if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(&b);
        RemoveChild(&b);
        b.Release();
    }
    frameA_.ReleaseSurface();
    frameB_.ReleaseSurface();
    growing_.ReleaseSurface();
    if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(this);
    open_ = false;
    created_ = false;
    CView::Release();
}

void CTacCityInfoCmdView::SetVisible(bool on) {
    CVexorDisplayManager* d = GetDisplayManager();
    // If the pointer rests on the strip or one of its buttons, the hover is moved off before they
    // vanish, to the parent when events pass up and otherwise to nothing.
    if (!on && d && d->HoveredView() && IsAncestorOf(d->HoveredView()))
        d->SetHoveredViewQuietly(HasFlag(kViewPassUp) ? Parent() : nullptr);
    SetFlags(kViewShown | kViewInput, on);
    open_ = on;
    // Buttons are hidden and disabled in both cases; when showing, LayoutButtons then turns on
    // what the city allows.
    for (CVexorButton& b : buttons_) {
        b.SetVisible(false);
        b.SetEnabled(false);
    }
    const VxPoint at{rect_.x, rect_.y};
    for (CImageSprite* s : {&frameA_, &frameB_}) {
        s->SetPosition(at.x, at.y);
        // Both strips follow the position, but frameA_ is the one that is shown.
        s->SetVisible(on && s == &frameA_);
    }
    growing_.SetVisible(false);
    if (on) LayoutButtons();
}

void CTacCityInfoCmdView::OnEvent(const ViewNotification& n) {
    // Anything other than a mouse move or a key makes the tooltip out of date.
    if (!n.Is(ViewNotify::MouseMove) && !n.Is(ViewNotify::Key)) HideTooltipBalloon();
}

void CTacCityInfoCmdView::AttachSprites() {
    frameA_.AddToCurrentScreen();
    frameB_.AddToCurrentScreen();
    growing_.AddToCurrentScreen();
    CView::AttachSprites();
}

bool CTacCityInfoCmdView::DetachSprites() {
    frameA_.RemoveFromScreen();
    frameB_.RemoveFromScreen();
    growing_.RemoveFromScreen();
    return CView::DetachSprites();
}
