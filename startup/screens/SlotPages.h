// The slot pages both save screens share: 30 slot buttons shown five at a time on six pages,
// six page buttons in a group, the 0.4-second slide from one page to the next and the page
// keys. The screen draws each slot's pictures (its caption and marks) through a callback; a
// slot's looks are drawn when its page is first shown (or the button is asked for), not
// while it stays on a hidden page.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "graphics/Surface.h"
#include "graphics/view/View.h"
#include "startup/screens/Layout.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/controls/GroupButton.h"

inline constexpr int kSlotCount = kSlotsPerPage * kSlotPages;
inline constexpr int32_t kPageButtonIdOffset = 4112;
inline constexpr int32_t kSlotButtonIdOffset = 4128;
inline constexpr float kPageSlideSeconds = 0.4f;
inline constexpr int32_t kPageKeySound = 2;

// The caption of page k: "%2d～%2d" of 5k + 1 and 5k + 5.
std::string PageCaption(int page);

// A skin picture scaled to a button's size, with the picture and rectangle it was made from.
struct SkinCache {
    CVexorSurface scaled;
    const CVexorSurface* picture = nullptr;
    VxRect from{};
    bool Holds(const CVexorSurface* p, const VxRect& r, const CVexorSurface& size) const {
        return scaled.pixels && picture == p && from.x == r.x && from.y == r.y && from.w == r.w && from.h == r.h &&
               scaled.width == size.width && scaled.height == size.height;
    }
    void Forget() {
        scaled.Destroy();
        picture = nullptr;
    }
};

class CSlotPages : public CView {
public:
    // Draws slot `slot` for look 0-3 (normal, hovered, pressed, disabled) into the surface.
    using SlotDrawer = std::function<void(int slot, int look, CVexorSurface* surface)>;

    CSlotPages() = default;
    ~CSlotPages() override;

    // `firstPage` is the page shown once made.
    bool Create(zngl::IMemoryAllocator* allocator, const SaveScreenLayout& layout, int32_t id, int32_t priority,
                CView* parent, SlotDrawer drawer, int firstPage = 0);
    void Release() override;
    // Redraws every slot's pictures (or one): at once for a slot of a shown page, else when its
    // page is next shown or its button is asked for.
    void RedrawSlots();
    void RedrawSlot(int slot);
    void SetSlotEnabled(int slot, bool on);
    void SetPageEnabled(int page, bool on);
    bool IsPageEnabled(int page) const;
    // Shows a page at once (no slide) and marks its page button.
    void ShowPage(int page);
    // Starts a slide to another page (nothing during a slide or for the current page);
    // returns whether it started.
    bool ChangePage(int page);
    // The nearest enabled page before (-1) or after (+1) the current one; -1 when none.
    int NearestEnabledPage(int direction) const;
    // The page key: unless a slide runs, to the nearest enabled page in the direction, marking
    // its button and playing sound 2. Returns whether the page changed.
    bool PageKey(int direction);
    // Advances the slide by the frame time; true on the frame the slide ended.
    bool Advance(uint32_t elapsedMs);

    void SetVisible(bool on) override;
    void SetAlpha(uint8_t alpha) override;

    int CurrentPage() const { return page_; }
    int PreviousPage() const { return previous_; }
    bool IsSliding() const { return sliding_; }
    float SlideRemaining() const { return remaining_; }
    // The slot a button id stands for, -1 for another id; the page of a page button id.
    int SlotOfId(int32_t id) const;
    int PageOfId(int32_t id) const;
    // The slot's button, its looks drawn.
    CVexorButton& SlotButton(int slot) {
        DrawIfStale(slot);
        return slots_[static_cast<size_t>(slot)];
    }
    CVexorButton& PageButton(int page) { return pages_[static_cast<size_t>(page)]; }
    VxRect SlotRect(int slot) const;  // where a slot of the current page stands (relative)
    const CGroupButton& Group() const { return group_; }

private:
    void Place();
    void DrawPageButton(int page);
    void DrawSlotLooks(int slot);
    void DrawIfStale(int slot);
    bool IsSlotOnShownPage(int slot) const;

    zngl::IMemoryAllocator* allocator_ = nullptr;
    SaveScreenLayout layout_{};
    SlotDrawer drawer_;
    std::array<CVexorButton, kSlotCount> slots_;
    std::array<CVexorButton, kSlotPages> pages_;
    std::array<bool, kSlotPages> pageEnabled_{};
    std::array<bool, kSlotCount> stale_{};  // looks not drawn since the slot was last redrawn
    CGroupButton group_;
    // The skins of the four looks at the slot's and the page button's sizes (made on first use).
    std::array<SkinCache, 4> slotSkins_;
    std::array<SkinCache, 4> pageSkins_;
    int page_ = 0;
    int previous_ = 0;
    bool sliding_ = false;
    float remaining_ = 0.0f;
    bool built_ = false;
};
