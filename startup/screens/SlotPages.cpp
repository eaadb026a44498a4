/*
 * Builds a block of slot buttons and page buttons and slides from one page of slots to another.
 * Create makes the buttons, marks the slots stale and shows the first page. From then on page_,
 * previous_, sliding_ and remaining_ decide where things stand, and Place turns them into
 * rectangles, visibility, input and alpha. ChangePage starts a slide, and Advance has to be called
 * with the frame time to move and end it. Slot pictures are drawn lazily through the stale flags,
 * so a slot on a hidden page costs no drawing until it is needed.
 */
#include "startup/screens/SlotPages.h"

#include <algorithm>

#include "engine/System.h"
#include "frame/text/FormatText.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/text/TextArea.h"
#include "sound/SoundService.h"
#include "startup/screens/SlotSummary.h"
#include "startup/screens/StartupBaseDialog.h"
#include "startup/screens/StartupTexts.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {
// Maps a button state to one of the four looks: states 2 and 3 share look 2, states 4 and 5 share
// look 3. The drawing loops reach look 3 through state 4, so this table and those loops must
// change together.
constexpr std::array<int, 6> kSlotLookOfState{0, 1, 2, 2, 3, 3};
constexpr int kPageTextStyle = 7;

// Four look surfaces of a size bound as a button's six states; the button owns them. They
// start uncleared: every look is drawn whole (its skin or cleared) before it is shown.
void GiveOwnLooks(CVexorButton& b, zngl::IMemoryAllocator* a, int32_t w, int32_t h) {
    std::array<CVexorSurface*, 4> looks{};
    for (CVexorSurface*& s : looks) {
        s = NewSurface(a);
        // A surface that cannot be created stays null in its states, which is why the drawing
        // loops test each surface before using it.
        if (s && !s->Create(w, h, a, CVexorSurface::Init::Uncleared)) {
            DeleteSurface(s);
            s = nullptr;
        }
    }
    std::array<CVexorSurface*, 6> states{};
    std::array<VxRect, 6> rects{};
    for (int i = 0; i < 6; ++i) {
        states[static_cast<size_t>(i)] = looks[static_cast<size_t>(kSlotLookOfState[static_cast<size_t>(i)])];
        rects[static_cast<size_t>(i)] = {0, 0, w, h};
    }
    b.SetStateSurfaces(states, rects);
    b.SetFlags(kViewOwnsImages, true);
}

// Covers the whole surface with a skin picture (an opaque copy, scaled to the surface), or
// clears it when the picture is missing. The skin at the surface's size is kept in `cache`
// after its first use: thirty slots of one size copy it instead of scaling it again.
void DrawSkin(SkinCache& cache, int32_t imageId, CVexorSurface* s, zngl::IMemoryAllocator* a) {
    const VxRect whole{0, 0, s->width, s->height};
    VxRect from;
    const CVexorSurface* picture = FindWidgetImage(imageId, &from);
    if (!picture) {
        cache.Forget();
        s->Clear();
        return;
    }
    // The kept copy counts only while the picture, its source rectangle and the target size all
    // match; otherwise it is scaled afresh.
    if (!cache.Holds(picture, from, *s)) {
        cache.Forget();
        // When the kept copy cannot be made, the skin is drawn straight onto the cleared target
        // and nothing is cached, so the next call tries again.
        if (!cache.scaled.Create(s->width, s->height, a, CVexorSurface::Init::Uncleared) ||
            !DrawStartupImage(&cache.scaled, imageId, whole, BlitOp::Copy)) {
            cache.Forget();
            s->Clear();
            DrawStartupImage(s, imageId, whole, BlitOp::Copy);
            return;
        }
        cache.picture = picture;
        cache.from = from;
    }
    s->Copy(&cache.scaled, whole, 0, 0);
    MarkSurfaceWritten(*s);
}
}  // namespace

// Pages count from 0 and slots are shown from 1: page 2 gives 11 and 15.
std::string PageCaption(int page) { return FormatToString(startup_text::kPageFormat, 5 * page + 1, 5 * page + 5); }

CSlotPages::~CSlotPages() { Release(); }

bool CSlotPages::Create(zngl::IMemoryAllocator* allocator, const SaveScreenLayout& layout, int32_t id, int32_t priority,
                        CView* parent, SlotDrawer drawer, int firstPage) {
    allocator_ = allocator ? allocator : &zngl::SystemAllocator();
    // Set before RedrawSlots below, which draws at once just the slots of the page held here.
    page_ = previous_ = std::clamp(firstPage, 0, kSlotPages - 1);
    sliding_ = false;
    remaining_ = 0.0f;
    layout_ = layout;
    drawer_ = std::move(drawer);
    // The area spans from the first page button's corner to the right edge of the slots and one
    // slot step past the last row. SlotRect subtracts this view's origin, so Setup comes before
    // the slot loop.
    const VxRect area{layout.firstPage.x, layout.firstPage.y, layout.firstSlot.x + layout.firstSlot.w - layout.firstPage.x,
                      layout.firstSlot.y + kSlotsPerPage * layout.slotStep - layout.firstPage.y};
    Setup(allocator_, id, priority, area, parent);
    SetFlags(kViewShown | kViewInput | kViewPassUp, true);
    for (int s = 0; s < kSlotCount; ++s) {
        CVexorButton& b = slots_[static_cast<size_t>(s)];
        b.SetAllocator(allocator_);
        InitViewInParent(&b, id + kSlotButtonIdOffset + s, priority + 2, this, SlotRect(s));
        GiveOwnLooks(b, allocator_, layout.firstSlot.w, layout.firstSlot.h);
    }
    group_.Init(kSlotPages, allocator_, priority + 2,
                {layout.firstPage.x - area.x, layout.firstPage.y - area.y, kSlotPages * layout.pageStep, layout.firstPage.h},
                this);
    group_.SetFlags(kViewPassUp, true);
    for (int p = 0; p < kSlotPages; ++p) {
        CVexorButton& b = pages_[static_cast<size_t>(p)];
        b.SetAllocator(allocator_);
        // Page buttons are children of the group, so their rectangles count from the group's
        // corner, while slot buttons are placed relative to this view.
        InitViewInParent(&b, id + kPageButtonIdOffset + p, priority + 3, &group_,
                         {p * layout.pageStep, 0, layout.firstPage.w, layout.firstPage.h});
        GiveOwnLooks(b, allocator_, layout.firstPage.w, layout.firstPage.h);
        group_.AddButton(&b);
        pageEnabled_[static_cast<size_t>(p)] = true;
        DrawPageButton(p);
    }
    built_ = true;
    RedrawSlots();
    ShowPage(page_);
    return true;
}

void CSlotPages::Release() {
    // Makes a second call harmless, such as the destructor's after an explicit Release, and skips
    // the work when Create never ran.
    if (!built_) return;
    built_ = false;
    CVexorDisplayManager* d = GetDisplayManager();
    for (CVexorButton& b : slots_) {
        RemoveChild(&b);
        b.Release();
        if (d) d->ForgetView(&b);
    }
    for (CVexorButton& b : pages_) {
        group_.RemoveButton(&b);
        group_.RemoveChild(&b);
        b.Release();
        if (d) d->ForgetView(&b);
    }
    group_.Release();
    RemoveChild(&group_);
    if (d) d->ForgetView(&group_);
    // With no slot stale, a later SlotButton call does not try to draw.
    stale_.fill(false);
    for (SkinCache& skin : slotSkins_) skin.Forget();
    for (SkinCache& skin : pageSkins_) skin.Forget();
    ReleaseSprite();
}

VxRect CSlotPages::SlotRect(int slot) const {
    // Slots with the same row on different pages share one rectangle: slot 7 is row 2 of page 1,
    // two steps below the first slot.
    const int row = slot % kSlotsPerPage;
    return {layout_.firstSlot.x - rect_.x, layout_.firstSlot.y - rect_.y + row * layout_.slotStep, layout_.firstSlot.w,
            layout_.firstSlot.h};
}

void CSlotPages::DrawPageButton(int page) {
    CVexorButton& b = pages_[static_cast<size_t>(page)];
    const std::string caption = PageCaption(page);
    for (int look = 0; look < 4; ++look) {
        CVexorSurface* s = b.GetStateSurface(look == 3 ? 4 : look);
        if (!s) continue;
        DrawSkin(pageSkins_[static_cast<size_t>(look)], kPageSkin + look, s, allocator_);
        CTextArea area;
        area.InitOnSurface(s);
        area.ApplyTextStyle(kPageTextStyle);
        area.SetFontSize(0);
        area.DrawTextAt(0, 0, caption.c_str(), 2);
        MarkSurfaceWritten(*s);
    }
    b.Refresh();
}

bool CSlotPages::IsSlotOnShownPage(int slot) const {
    const int page = slot / kSlotsPerPage;
    // During a slide both the leaving and the arriving page count as shown.
    return page == page_ || (sliding_ && page == previous_);
}

void CSlotPages::RedrawSlot(int slot) {
    if (slot < 0 || slot >= kSlotCount) return;
    stale_[static_cast<size_t>(slot)] = true;
    if (IsSlotOnShownPage(slot)) DrawIfStale(slot);
}

void CSlotPages::DrawIfStale(int slot) {
    if (slot < 0 || slot >= kSlotCount || !stale_[static_cast<size_t>(slot)]) return;
    // Cleared before drawing, so a drawer that asks for this slot's button does not start the same
    // drawing again.
    stale_[static_cast<size_t>(slot)] = false;
    DrawSlotLooks(slot);
}

void CSlotPages::DrawSlotLooks(int slot) {
    CVexorButton& b = slots_[static_cast<size_t>(slot)];
    for (int look = 0; look < 4; ++look) {
        CVexorSurface* s = b.GetStateSurface(look == 3 ? 4 : look);
        if (!s) continue;
        // The skin covers the whole surface and so wipes the previous caption and marks; the
        // drawer must come after it. Each look has its own cache because each uses a different
        // image.
        DrawSkin(slotSkins_[static_cast<size_t>(look)], kSlotSkin + look, s, allocator_);
        if (drawer_) drawer_(slot, look, s);
        MarkSurfaceWritten(*s);
    }
    b.Refresh();
}

void CSlotPages::RedrawSlots() {
    for (int s = 0; s < kSlotCount; ++s) RedrawSlot(s);
}

void CSlotPages::SetSlotEnabled(int slot, bool on) {
    if (slot >= 0 && slot < kSlotCount) slots_[static_cast<size_t>(slot)].SetEnabled(on);
}

void CSlotPages::SetPageEnabled(int page, bool on) {
    if (page < 0 || page >= kSlotPages) return;
    pageEnabled_[static_cast<size_t>(page)] = on;
    pages_[static_cast<size_t>(page)].SetEnabled(on);
}

bool CSlotPages::IsPageEnabled(int page) const {
    return page >= 0 && page < kSlotPages && pageEnabled_[static_cast<size_t>(page)];
}

// Lays out all slots from the slide state. t is the share of the slide still to run, from 1 down
// to 0. Going from page 0 to 1 with a distance of 100 and 0.1 s left, t is 0.25: the old page
// stands 75 to the left with alpha 63, the new one 25 to the right with alpha 191.
void CSlotPages::Place() {
    const float t = sliding_ ? std::clamp(remaining_ / kPageSlideSeconds, 0.0f, 1.0f) : 0.0f;
    const int dir = page_ > previous_ ? -1 : 1;
    const int32_t distance = layout_.slideDistance;
    const bool shown = HasFlag(kViewShown);
    for (int s = 0; s < kSlotCount; ++s) {
        CVexorButton& b = slots_[static_cast<size_t>(s)];
        const int page = s / kSlotsPerPage;
        // Stale looks are drawn before the button becomes visible, so old pictures never show.
        if (IsSlotOnShownPage(s)) DrawIfStale(s);
        VxRect r = SlotRect(s);
        bool visible = page == page_;
        uint8_t alpha = 255;
        if (sliding_ && page == previous_) {
            visible = true;
            r.x += static_cast<int32_t>(static_cast<float>(dir * distance) * (1.0f - t));
            alpha = static_cast<uint8_t>(255.0f * t);
        } else if (sliding_ && page == page_) {
            r.x -= static_cast<int32_t>(static_cast<float>(dir * distance) * t);
            alpha = static_cast<uint8_t>(255.0f * (1.0f - t));
        }
        b.SetRect(r);
        b.SetVisible(shown && visible);
        // Slots take no input while moving; the Place call that ends the slide turns it back on
        // for the current page.
        b.SetInputEnabled(visible && !sliding_);
        b.SetAlpha(alpha);
    }
}

void CSlotPages::ShowPage(int page) {
    page_ = previous_ = std::clamp(page, 0, kSlotPages - 1);
    sliding_ = false;
    remaining_ = 0.0f;
    group_.SelectButton(&pages_[static_cast<size_t>(page_)], false);
    Place();
}

// Does not consult pageEnabled_; PageKey does so by choosing its target through
// NearestEnabledPage.
bool CSlotPages::ChangePage(int page) {
    if (sliding_ || page < 0 || page >= kSlotPages) return false;
    if (page == page_) return false;
    previous_ = page_;
    page_ = page;
    sliding_ = true;
    remaining_ = kPageSlideSeconds;
    group_.SelectButton(&pages_[static_cast<size_t>(page_)], false);
    Place();
    return true;
}

int CSlotPages::NearestEnabledPage(int direction) const {
    // The direction must not be 0, or the loop would not advance. The search does not wrap: from
    // page 2 with page 3 disabled and 4 enabled, +1 gives 4.
    for (int p = page_ + direction; p >= 0 && p < kSlotPages; p += direction)
        if (pageEnabled_[static_cast<size_t>(p)]) return p;
    return -1;
}

bool CSlotPages::PageKey(int direction) {
    if (sliding_) return false;
    // Any direction that is not negative, 0 included, counts as forward.
    const int p = NearestEnabledPage(direction < 0 ? -1 : 1);
    if (p < 0 || !ChangePage(p)) return false;
    PlaySound(kPageKeySound);
    return true;
}

bool CSlotPages::Advance(uint32_t elapsedMs) {
    if (!sliding_) return false;
    remaining_ -= static_cast<float>(elapsedMs) / 1000.0f;
    if (remaining_ <= 0.0f) {
        sliding_ = false;
        remaining_ = 0.0f;
        // The state is settled before Place, which then puts the page exactly at rest with full
        // alpha. With 150 ms frames the 0.4 s slide ends on the third.
        previous_ = page_;
        Place();
        return true;
    }
    Place();
    return false;
}

int CSlotPages::SlotOfId(int32_t id) const {
    // Ids are this view's id plus the offset plus the index. Page ids lie below the slot offset,
    // so the two ranges do not overlap.
    const int32_t s = id - Id() - kSlotButtonIdOffset;
    return s >= 0 && s < kSlotCount ? s : -1;
}

int CSlotPages::PageOfId(int32_t id) const {
    const int32_t p = id - Id() - kPageButtonIdOffset;
    return p >= 0 && p < kSlotPages ? p : -1;
}

void CSlotPages::SetVisible(bool on) {
    // Place reads this flag to show or hide the slots, so it must be set first.
    SetFlags(kViewShown, on);
    group_.SetVisible(on);
    Place();
}

void CSlotPages::SetAlpha(uint8_t alpha) {
    group_.SetAlpha(alpha);
    // Place sets the slots' alpha itself, so this value lasts on them until the next Place.
    for (CVexorButton& b : slots_) b.SetAlpha(alpha);
}
