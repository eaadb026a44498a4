// The picture lists' test fixture: the list views' harness (headless window, input queue,
// virtual clock, the list control's pictures) with the picture lists' frames, a test-only
// picture kind that shows a flat colour per item, a strip and a stack of that kind, and a
// fake list window for the stack's link.
#pragma once

#include <memory>
#include <vector>

#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/Sprite.h"
#include "tests/ui/ListViewTestFixture.h"
#include "ui/lists/LinkedPictureList.h"
#include "ui/lists/pictures/ImageListBtn.h"
#include "ui/lists/pictures/ImageListCtrl.h"
#include "ui/lists/pictures/LappedImageList.h"
#include "ui/widgets/ModalWait.h"

namespace pictest {

// The record of the flat kind: the colour its picture is filled with.
struct FlatRecord {
    uint32_t colour = 0xFF808080u;
};

// Frame colours: the strip's background, the state frames and the picture frame. The
// state frames' and the background's centre images are transparent, so the picture shows
// through them; the picture frame's centre is an opaque black panel the picture is added on.
constexpr uint32_t kStripFrame = 0xFF102030u;
constexpr uint32_t kStateFrame[4] = {0xFF300000u, 0xFF003000u, 0xFF000030u, 0xFF303000u};
constexpr uint32_t kPictureFrame = 0xFF202020u;

inline std::vector<restools::Image> NineFrame(uint32_t argb, uint32_t centre = 0x00000000u) {
    std::vector<restools::Image> v;
    for (int i = 0; i < 9; ++i) v.push_back(SolidPicture(4, 4, i == 4 ? centre : argb));
    return v;
}

// A picture per item in one flat colour; framed or not. Counts the pictures it made.
class FlatButton : public CImageListBtn {
public:
    FlatButton(zngl::IMemoryAllocator* a, int32_t w, int32_t h, bool framed)
        : CImageListBtn(a, nullptr, nullptr, w, h, w, h), framed_(framed) {}
    void CreatePicture(CVexorSurface** out) override {
        *out = nullptr;
        if (!item_ || !item_->record) return;
        const auto* r = static_cast<const FlatRecord*>(item_->record);
        CVexorSurface* s = NewSurface(surfaceAllocator_);
        if (!s) return;
        if (!s->Create(pictureWidth_, pictureHeight_, surfaceAllocator_)) {
            DeleteSurface(s);
            return;
        }
        s->FillRect({0, 0, pictureWidth_, pictureHeight_}, r->colour, 0);
        *out = s;
        ++pictures;
    }
    bool InsetPicture() const override { return framed_; }
    bool HasPictureFrame() const override { return framed_; }
    int pictures = 0;

private:
    bool framed_;
};

// The scrolled strip of the flat kind.
class FlatStrip : public CImageListCtrl {
public:
    FlatStrip(VxPoint at, int32_t n, ListItem* items, int32_t limit, int32_t visible, CView* parent,
              int32_t bw = 96, int32_t bh = 96, bool framed = false, bool create = true)
        : CImageListCtrl(at, 10, n, 1500, items, limit, nullptr, nullptr, visible, parent, nullptr, bw, bh),
          framed_(framed) {
        if (create) Create();
    }
    // The four-picture strip with its own spacing and margins.
    FlatStrip(VxPoint at, int32_t n, ListItem* items, int32_t spacing, int32_t side, int32_t top, CView* parent,
              int32_t bw, int32_t bh)
        : CImageListCtrl(at, 10, n, 1500, items, nullptr, nullptr, spacing, parent, nullptr, bw, bh, side, top),
          framed_(false) {
        Create();
    }
    ~FlatStrip() override { Release(); }
    void CreateButton(int32_t i) override {
        SetButton(i, std::make_unique<FlatButton>(nullptr, buttonWidth_, buttonHeight_, framed_));
    }
    FlatButton* Flat(int32_t i) const { return static_cast<FlatButton*>(Button(i)); }
    // Puts the strip at rest at an offset.
    void Place(int32_t pos) {
        scrollPos_ = scrollTarget_ = pos;
        Relayout();
    }
    void SetTarget(int32_t pos) { scrollTarget_ = pos; }
    void Step() { OnTimer(kTimerId, 1); }
    int32_t Home() const { return firstSlot_ * pitch_ + pitch_ / 2; }

private:
    bool framed_;
};

// The overlapped stack of the flat kind.
class FlatStack : public CLappedImageList {
public:
    FlatStack(const VxRect& rect, int32_t n, ListItem* items, int32_t limit, int32_t visible, CView* parent,
              int32_t endW = 60, int32_t endH = 80, int32_t centreW = 120, int32_t centreH = 160)
        : CLappedImageList(rect, 10, n, 1500, items, limit, visible, parent, nullptr, centreW, centreH, endW, endH,
                           centreW, centreH) {
        Create();
    }
    ~FlatStack() override { Release(); }
    void CreateButton(int32_t i) override {
        SetButton(i, std::make_unique<FlatButton>(nullptr, buttonWidth_, buttonHeight_, false));
    }
    FlatButton* Flat(int32_t i) const { return static_cast<FlatButton*>(Button(i)); }
    void Place(int32_t pos) {
        scrollPos_ = scrollTarget_ = pos;
        Relayout();
    }
    void Step() { OnTimer(kTimerId, 1); }
    int32_t Home() const { return firstSlot_ * pitch_ + pitch_ / 2; }
    // The pool index of the button in the middle slot.
    int32_t CentreButton() const {
        for (int32_t i = 0; i < buttonCount_; ++i)
            if (SlotOfButton(i) == buttonCount_ / 2) return i;
        return -1;
    }
};

// A list window over the same ListItem array as its stack, with a single-choice or
// limited drawer.
class FakeListWindow : public ILinkedListWindow {
public:
    FakeListWindow(std::vector<ListItem>& rows, int32_t kind, int32_t limit, int32_t mode = 0)
        : rows_(rows), kind_(kind), limit_(limit), mode_(mode) {}
    int32_t DisplayKind() const override { return kind_; }
    bool HasLineDrawer() const override { return drawer; }
    int32_t RowCount() const override { return static_cast<int32_t>(rows_.size()); }
    bool IsRowEnabled(int32_t r) const override { return r >= 0 && r < RowCount() && rows_[static_cast<size_t>(r)].enabled; }
    bool IsRowSelected(int32_t r) const override { return r >= 0 && r < RowCount() && rows_[static_cast<size_t>(r)].selected; }
    void SetRowSelected(int32_t r, bool on) override {
        if (r < 0 || r >= RowCount() || !rows_[static_cast<size_t>(r)].enabled) return;
        if (on && limit_ == 1)
            for (ListItem& it : rows_) it.selected = 0;
        rows_[static_cast<size_t>(r)].selected = on ? 1 : 0;
    }
    int32_t SelectionMode() const override { return mode_; }
    int32_t SelectionLimit() const override { return limit_; }
    int32_t SelectedCount() const override {
        int32_t n = 0;
        for (const ListItem& it : rows_) n += it.selected ? 1 : 0;
        return n;
    }
    void RedrawLines() override { ++redraws; }
    void BringRowIntoView(int32_t row) override { shownRows.push_back(row); }
    bool IsBeingScrolled() const override { return scrolled; }
    void TakeFollowUp() override { ++followUps; }
    void EndWait(int32_t result) override {
        ModalResult = result;
        ended.push_back(result);
    }

    bool drawer = true;
    bool scrolled = false;
    int redraws = 0;
    int followUps = 0;
    std::vector<int32_t> shownRows;
    std::vector<int32_t> ended;

private:
    std::vector<ListItem>& rows_;
    int32_t kind_, limit_, mode_;
};

class PictureListFixture : public listtest::ListViewFixture {
protected:
    PictureListFixture() {
        images.AddSet(22, 410, NineFrame(kStateFrame[0]));
        images.AddSet(23, 419, NineFrame(kStateFrame[1]));
        images.AddSet(24, 428, NineFrame(kStateFrame[2]));
        images.AddSet(25, 437, NineFrame(kStateFrame[3]));
        images.AddSet(53, 651, NineFrame(kPictureFrame, 0xFF000000u));
        images.AddSet(65, 699, NineFrame(kStripFrame));
        // The other sets a picture list holds, with a stand-in picture each.
        uint32_t id = 5001;
        for (uint32_t set : {26u, 38u, 42u, 52u, 79u}) images.AddSet(set, id++, {SolidPicture(2, 2, 0xFF000000u)});
        EXPECT_TRUE(images.Start());
        ResetModalState();
    }
    // n items with distinct colours.
    void MakeItems(int32_t n) {
        records.assign(static_cast<size_t>(n), FlatRecord{});
        items.assign(static_cast<size_t>(n), ListItem{});
        for (int32_t i = 0; i < n; ++i) {
            records[static_cast<size_t>(i)].colour = 0xFF000000u | static_cast<uint32_t>((i * 37) & 0xFF) << 16 |
                                                    static_cast<uint32_t>((i * 11 + 64) & 0xFF) << 8 | 0x80u;
            items[static_cast<size_t>(i)].record = &records[static_cast<size_t>(i)];
        }
    }
    // The centre of a view on the screen.
    static VxPoint CentreOf(const CView& v) {
        const VxRect r = v.GetAbsoluteRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    // The colour a button's sprite shows at a point of its state image.
    static uint32_t ShownAt(const CView& b, int32_t x, int32_t y) {
        const CVexorSprite* s = b.Sprite();
        if (!s || !s->Surface()) return 0;
        const uint32_t* p = s->Surface()->PixelAt(s->SourceRect().x + x, s->SourceRect().y + y);
        return p ? *p : 0;
    }

    std::vector<FlatRecord> records;
    std::vector<ListItem> items;
};

}  // namespace pictest
