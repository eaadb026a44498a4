/*
 * Draws three kinds of card button and sets up the five lists that fill themselves with them. For
 * record cards and parts, DrawPicture paints the item once into a content surface, DrawState
 * composes that content into the image of one button state, and DrawOverlay adds rank, fame or
 * name on top. User cards skip the shared content and paint the whole card anew for each state.
 * Each list calls Create in its own constructor and Release in its own destructor, because a
 * virtual call made from a base constructor or destructor would not reach the list's overrides.
 */
#include "lists/pictures/CardPictureLists.h"

#include <cstdio>

#include "graphics/resources/ImageSet.h"
#include "graphics/surface/Blit.h"
#include "lists/pictures/CardPictures.h"
#include "lists/pictures/PictureRules.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/controls/Buttons.h"

namespace {

constexpr int32_t kCardHoverFrameFirst = 1890;  // nine parts, image set 114
constexpr int32_t kPartsFrameFirst = 3985;      // five looks of nine parts, image sets 224-228
constexpr int32_t kNameBandFirst = 726;         // nine parts, image set 69
constexpr uint32_t kDimCardTint = 0x40202020u;
// The text is spelled out in bytes, so it does not depend on the encoding the source is saved in.
constexpr const char* kFameCaption = "\x97\x45\x96\xBC";  // "勇名"
constexpr const char* kRankFormat = "%d\x88\xCA";         // "%d位"
constexpr VxRect kRankMarkRect{45, -4, 156, 64};
constexpr VxRect kRankNumberRect{45, 16, 156, 24};
constexpr VxRect kFamePanelRect{13, 344, 224, 36};
// The sets of the five looks, then set 69 for the name band. Create loads them in this order and
// Release walks the list backwards.
constexpr int32_t kPartsSets[] = {224, 225, 226, 227, 228, 69};
// Handed to the buttons of the lapped lists, which have no value pairs of their own.
constexpr int32_t kNoPair[2] = {-1, -1};

// States 4 and 5 are drawn dimmed; every other state keeps its own colours.
uint32_t TintOf(int32_t s) { return s == 4 || s == 5 ? kDimCardTint : kNeutralColour; }

// A point far outside every button: a release there ends a press without a click.
constexpr VxPoint kNowhere{-1000000, -1000000};

// Pointer positions arrive in root coordinates: with the view at y 100, a pointer at y 130 is 30
// rows into the button.
int32_t LocalY(const CView& view, VxPoint rootPoint) { return rootPoint.y - view.GetAbsolutePosition().y; }

PictureSize CardPictureSize(int32_t style) {
    return style == kSmallCardStyle ? kSmallCardSize : style == kLargeCardStyle ? kLargeCardSize : PictureSize{};
}

}  // namespace

// ---- user cards -------------------------------------------------------------------------------

CImageListNetUserCardBtn::CImageListNetUserCardBtn(int32_t cardStyle, zngl::IMemoryAllocator* allocator,
                                                   const int32_t* pairA, const int32_t* pairB, PictureSize buttonSize)
    : CImageListBtn(allocator, pairA, pairB, buttonSize.width, buttonSize.height, CardPictureSize(cardStyle).width,
                    CardPictureSize(cardStyle).height),
      cardStyle_(cardStyle) {
    noValue_ = -1;
}

// The links to the item are cut first, so the base Release runs with no item bound.
void CImageListNetUserCardBtn::Release() {
    item_ = nullptr;
    itemObject_ = nullptr;
    itemBound_ = false;
    CImageListBtn::Release();
}

// This only provides an empty surface; the card itself is painted in DrawState.
void CImageListNetUserCardBtn::CreatePicture(CVexorSurface** out) {
    if (out) *out = picturedraw::MakeSurface(surfaceAllocator_, pictureWidth_, pictureHeight_);
}

// The content argument is ignored. The card is painted at picture size on a temporary surface,
// then scaled and tinted into the image of the state.
void CImageListNetUserCardBtn::DrawState(CVexorSurface** /*content*/, int32_t down) {
    const int32_t s = StateIndexFor(down);
    // Held for this call only, for the hover frame; the record card button instead holds the set
    // from Create to Release.
    picturedraw::HeldImageSet frames(114);
    const CNetUserCard* card = RecordOf<PictureRecordKind::kUserCard>(item_);
    CVexorSurface* image = stateImages_[static_cast<std::size_t>(s)];
    // Leaving here touches neither the state image nor the state shown, so the earlier picture
    // stays.
    if (!card || !image) return;
    // This temporary surface belongs to this function. Any return added further down must delete
    // it first.
    CVexorSurface* surface = picturedraw::MakeSurface(surfaceAllocator_, pictureWidth_, pictureHeight_);
    if (!surface) return;
    // The frame goes on before the card, so the card lies over it.
    if (s == 1 || s == 3)
        picturedraw::DrawFrame(kCardHoverFrameFirst, kCardHoverFrameFirst + 8, surface,
                               {2, 0, pictureWidth_, pictureHeight_}, BlitOp::Copy, surfaceAllocator_);
    CardPictures().DrawNetCard(surface, {0, 0, pictureWidth_, pictureHeight_}, picturefields::UserCardId(*card),
                               picturefields::UserCardValue(*card), cardStyle_, 1);
    // State images are reused, and the blit below blends, so without clearing the last card would
    // show through.
    image->Clear();
    MarkSurfaceWritten(*image);
    // The whole picture is stretched to the button's size, which in the lapped lists is that of
    // the middle slot. The tint is applied in the same step.
    BlitParams params;
    InitBlitParams(params, surface, {0, 0, pictureWidth_, pictureHeight_}, {0, 0, width_, height_}, 255, TintOf(s),
                   ScaleMode::Bilinear, BlitOp::Blend);
    DispatchBlit(params, image);
    DeleteSurface(surface);
    CVexorButton::ShowState(s);
}

// ---- record cards -------------------------------------------------------------------------------

CImageListRecordCardBtn::~CImageListRecordCardBtn() { CImageListRecordCardBtn::Release(); }

bool CImageListRecordCardBtn::Create(int32_t id, int32_t priority, const VxRect& rect, CView* parent) {
    if (!CImageListBtn::Create(id, priority, rect, parent)) return false;
    // The flag keeps loads and releases in pairs: a repeated Create does not load the sets a
    // second time.
    if (!setsHeld_) {
        LoadImageSet(114);
        LoadImageSet(113);
        setsHeld_ = true;
    }
    valuePanel_ = std::make_unique<CParamView2>();
    ValuePanelLayout layout;
    layout.captionX = 0;
    layout.captionWidth = 80;
    layout.valueX = 84;
    layout.valueWidth = 136;
    layout.valueAlign = 2;
    // The panel takes the next id after the button's own and becomes its child. If it cannot be
    // made it is dropped and the card still counts as created, so every later use tests
    // valuePanel_.
    if (valuePanel_->Create(surfaceAllocator_, kFamePanelRect, id + 1, priority, layout, this)) {
        valuePanel_->SetCaption(kFameCaption);
        // Hidden as a view of its own, because DrawOverlay paints it into the state image.
        valuePanel_->SetVisible(false);
    } else {
        valuePanel_.reset();
    }
    return true;
}

void CImageListRecordCardBtn::Release() {
    if (setsHeld_) {
        ReleaseImageSet(113);
        ReleaseImageSet(114);
        setsHeld_ = false;
    }
    // The order matters: the panel has to leave the child list while its pointer is still valid,
    // and only then is it destroyed.
    if (valuePanel_) {
        valuePanel_->Release();
        RemoveChild(valuePanel_.get());
        valuePanel_.reset();
    }
    CImageListBtn::Release();
}

// The panel was created with the button's priority and must keep following it.
void CImageListRecordCardBtn::SetPriority(int32_t priority) {
    CImageListBtn::SetPriority(priority);
    if (valuePanel_) valuePanel_->SetPriority(priority);
}

void CImageListRecordCardBtn::SetItem(ListItem* item) {
    // The panel gets its number before the base takes the item, so a redraw started there already
    // has the new fame. An item without a record leaves the old number in the panel, but
    // DrawOverlay draws nothing for such an item.
    if (item)
        if (const CNetRanking* record = RecordOf<PictureRecordKind::kRecordCard>(item)) {
            panelFame_ = picturerules::CapNumber(picturefields::RankingFame(*record));
            if (valuePanel_) valuePanel_->SetValueNumber(panelFame_);
        }
    CImageListBtn::SetItem(item);
}

void CImageListRecordCardBtn::DrawPicture(CVexorSurface** target) {
    if (!target) return;
    // The card content is larger than the button: it gets a surface of its own size.
    CVexorSurface* content = picturedraw::MakeSurface(surfaceAllocator_, kRecordCardContentSize.x, kRecordCardContentSize.y);
    // The new surface is made before the old one is deleted, so a failed allocation leaves the
    // former content in place.
    if (!content) return;
    if (*target) DeleteSurface(*target);
    *target = content;
    // Without a record the new content stays unpainted, and the earlier card does not linger.
    if (const CNetRanking* record = RecordOf<PictureRecordKind::kRecordCard>(item_))
        CardPictures().DrawRecordCard(content, {0, 0, kRecordCardContentSize.x, kRecordCardContentSize.y}, *record);
}

// Composes one state from the shared content: frame first for states 1 and 3, then the card over
// it. A missing content surface still gives a cleared image, and the state is shown all the same.
void CImageListRecordCardBtn::DrawState(CVexorSurface** content, int32_t down) {
    const int32_t s = StateIndexFor(down);
    CVexorSurface* image = stateImages_[static_cast<std::size_t>(s)];
    if (!image) return;
    const uint32_t tint = TintOf(s);
    image->Clear();
    MarkSurfaceWritten(*image);
    // The frame starts at row 64, below the rank mark, which DrawOverlay places from row -4 to row
    // 60.
    if (s == 1 || s == 3)
        picturedraw::DrawFrame(kCardHoverFrameFirst, kCardHoverFrameFirst + 8, image, {0, 64, 250, 332}, BlitOp::Copy,
                               surfaceAllocator_);
    if (content && *content)
        DrawImageTinted({13, 74, (*content)->width, (*content)->height}, {0, 0, (*content)->width, (*content)->height},
                        image, *content, tint, 255, ScaleMode::OneToOne, BlitOp::Blend);
    CVexorButton::ShowState(s);
}

// Paints on top of a finished state image: rank mark, fame panel, then the rank number. Without a
// record none of them appears.
void CImageListRecordCardBtn::DrawOverlay(CVexorSurface** stateImage) {
    const CNetRanking* record = RecordOf<PictureRecordKind::kRecordCard>(item_);
    if (!stateImage || !*stateImage || !record) return;
    const int32_t rank = picturefields::RankingRank(*record);
    picturedraw::DrawImage(picturerules::RankMarkImage(rank), kRankMarkRect, *stateImage, ScaleMode::OneToOne);
    if (valuePanel_) valuePanel_->DrawItemFrames(*stateImage, 0, 0, 0);
    const picturerules::RankNumberStyle style = picturerules::RankNumberFor(rank);
    // The mark and the panel are already drawn at this point; only the number is left out for
    // ranks whose style hides it.
    if (!style.shown) return;
    // Large enough for any rank: at most 11 characters for a 32-bit number, two bytes for the
    // suffix and the closing zero make 14.
    char text[24];
    std::snprintf(text, sizeof text, kRankFormat, picturerules::CapNumber(rank));
    picturedraw::DrawTextIn(*stateImage, kRankNumberRect, text, style.textStyle, style.fontSize);
}

void CImageListRecordCardBtn::OnMouseMove(VxPoint p) {
    // Over the top band the card acts as if the pointer were not on it: the balloon is hidden and
    // the list button's own move handling is passed over in favour of the plain button's.
    if (!picturerules::TakesPointerAt(LocalY(*this, p), picturerules::kRecordCardTopBand)) {
        HideTooltipBalloon();
        CVexorButton::OnMouseMove(p);
        return;
    }
    CImageListBtn::OnMouseMove(p);
}

void CImageListRecordCardBtn::OnLButtonDown(VxPoint p) {
    // A press in the top band is dropped entirely and starts nothing.
    if (picturerules::TakesPointerAt(LocalY(*this, p), picturerules::kRecordCardTopBand)) CImageListBtn::OnLButtonDown(p);
}

void CImageListRecordCardBtn::OnLButtonUp(VxPoint p) {
    // The release is always passed on, or a press begun on the card would never end. When it is
    // dragged into the top band and let go there, the base gets kNowhere, which ends the press
    // without a click.
    const bool below = picturerules::TakesPointerAt(LocalY(*this, p), picturerules::kRecordCardTopBand);
    CImageListBtn::OnLButtonUp(below ? p : kNowhere);
}

// ---- card parts -------------------------------------------------------------------------------------

CImageListRecordCardPartsBtn::CImageListRecordCardPartsBtn(zngl::IMemoryAllocator* allocator, const int32_t* pairA,
                                                           const int32_t* pairB, int32_t partsValueA,
                                                           int32_t partsValueB, PictureSize buttonSize,
                                                           PictureSize pictureSize)
    : CImageListBtn(allocator, pairA, pairB, buttonSize.width, buttonSize.height, pictureSize.width, pictureSize.height),
      partsValueA_(partsValueA),
      partsValueB_(partsValueB) {}

// As with the record card, the override has to be called here, while the object still has this
// type.
CImageListRecordCardPartsBtn::~CImageListRecordCardPartsBtn() { CImageListRecordCardPartsBtn::Release(); }

bool CImageListRecordCardPartsBtn::Create(int32_t id, int32_t priority, const VxRect& rect, CView* parent) {
    if (!CImageListBtn::Create(id, priority, rect, parent)) return false;
    if (!setsHeld_) {
        // Set 69 is loaded with the looks, since DrawOverlay needs it for the name band in every
        // state.
        for (int32_t set : kPartsSets) LoadImageSet(set);
        setsHeld_ = true;
    }
    return true;
}

void CImageListRecordCardPartsBtn::Release() {
    if (setsHeld_) {
        // The counter is signed on purpose: an unsigned one would never fall below 0 and the loop
        // would not end.
        for (int i = static_cast<int>(std::size(kPartsSets)) - 1; i >= 0; --i) ReleaseImageSet(kPartsSets[i]);
        setsHeld_ = false;
    }
    CImageListBtn::Release();
}

void CImageListRecordCardPartsBtn::SetColour(uint32_t colour) {
    // Without a sprite the colour is dropped, not kept for later.
    if (sprite_) sprite_->SetColour(colour);
}

// Follows the record card's pattern, replacing the old content only once a new surface exists. The
// picture also depends on partsParam_, so a change of that value needs a new picture.
void CImageListRecordCardPartsBtn::DrawPicture(CVexorSurface** target) {
    if (!target) return;
    CVexorSurface* content = picturedraw::MakeSurface(surfaceAllocator_, kRecordCardContentSize.x, kRecordCardContentSize.y);
    if (!content) return;
    if (*target) DeleteSurface(*target);
    *target = content;
    if (const CNetParts* parts = RecordOf<PictureRecordKind::kParts>(item_))
        CardPictures().DrawNetPartsPicture(content, {0, 0, kRecordCardContentSize.x, kRecordCardContentSize.y}, *parts,
                                           picturefields::PartsValue(*parts), partsParam_);
}

void CImageListRecordCardPartsBtn::DrawState(CVexorSurface** content, int32_t down) {
    const int32_t s = StateIndexFor(down);
    CVexorSurface* image = stateImages_[static_cast<std::size_t>(s)];
    if (!image) return;
    image->Clear();
    MarkSurfaceWritten(*image);
    // The picture is scaled into the area from row 38 down, which leaves the 36 rows of the name
    // band free above it.
    if (content && *content)
        DrawImageTinted({0, 38, 156, 218}, {0, 0, (*content)->width, (*content)->height}, image, *content, TintOf(s), 255,
                        ScaleMode::Bilinear, BlitOp::Blend);
    // There are five looks of nine parts, so states from 4 up share the last. State 3 uses frames
    // 4012 to 4020, state 5 uses 4021 to 4029.
    const int32_t look = s >= 4 ? 4 : s;
    const int32_t first = kPartsFrameFirst + 9 * look;
    // Here the frame is blended over the picture, where the record card has it underneath.
    picturedraw::DrawFrame(first, first + 8, image, {0, 38, 150, 218}, BlitOp::Blend, surfaceAllocator_);
    CVexorButton::ShowState(s);
}

// The name band is drawn even when the item has no parts record; its text is then empty.
void CImageListRecordCardPartsBtn::DrawOverlay(CVexorSurface** stateImage) {
    if (!stateImage || !*stateImage) return;
    picturedraw::DrawFrame(kNameBandFirst, kNameBandFirst + 8, *stateImage, {-5, 0, 156, 36}, BlitOp::Copy,
                           surfaceAllocator_);
    const CNetParts* parts = RecordOf<PictureRecordKind::kParts>(item_);
    // The name is handled as a string_view, which need not end in a zero, so it passes through
    // this buffer. The buffer must live until the text is drawn.
    std::array<char, 40> name{};
    picturedraw::DrawTextIn(*stateImage, {16, 8, 120, 20},
                            picturedraw::Terminated(name, parts ? picturefields::PartsName(*parts) : std::string_view{}),
                            0, 0, 0);
}

void CImageListRecordCardPartsBtn::OnMouseMove(VxPoint p) {
    // The same rule as on the record card, with the band height of the parts button: above it only
    // the plain button sees the move.
    if (!picturerules::TakesPointerAt(LocalY(*this, p), picturerules::kPartsTopBand)) {
        HideTooltipBalloon();
        CVexorButton::OnMouseMove(p);
        return;
    }
    CImageListBtn::OnMouseMove(p);
}

void CImageListRecordCardPartsBtn::OnLButtonDown(VxPoint p) {
    if (picturerules::TakesPointerAt(LocalY(*this, p), picturerules::kPartsTopBand)) CImageListBtn::OnLButtonDown(p);
}

void CImageListRecordCardPartsBtn::OnLButtonUp(VxPoint p) {
    // The release reaches the base from anywhere, but one in the band arrives as kNowhere and ends
    // the press without a click.
    const bool below = picturerules::TakesPointerAt(LocalY(*this, p), picturerules::kPartsTopBand);
    CImageListBtn::OnLButtonUp(below ? p : kNowhere);
}

// The finished picture was made with the old parameter, so the item is invalidated and then set
// again to have it rebuilt. With no item, the value just waits for the next DrawPicture.
void CImageListRecordCardPartsBtn::SetPartsParam(int32_t param) {
    partsParam_ = param;
    InvalidateItem();
    if (item_) {
        ListItem* item = item_;
        SetItem(item);
    }
}

// ---- the lists ----------------------------------------------------------------------------------

namespace {
// Gives the size of the slot halfway along the list. The rectangle starts out with the list's
// button size.
PictureSize CardMiddleSlot(const CLappedImageList& list) {
    VxRect middle{0, 0, list.ButtonWidth(), list.ButtonHeight()};
    // Multiplying before halving keeps odd spans exact: a pitch of 72 and a span of 5 give 180,
    // while halving the span first would give 144.
    list.GetSlotRect(list.Pitch() * list.SlotSpan() / 2, &middle);
    return {middle.w, middle.h};
}
}  // namespace

CNetUserCardImageListCtrl::CNetUserCardImageListCtrl(VxPoint position, int32_t basePriority, ListItem* items,
                                                     const int32_t* pairA, const int32_t* pairB, CView* parent,
                                                     zngl::IMemoryAllocator* allocator, int32_t sideMargin,
                                                     int32_t topMargin)
    : CImageListCtrl(position, basePriority, 0, 0, items, pairA, pairB, 0, parent, allocator, 250, 342, sideMargin,
                     topMargin) {
    Create();
}
CNetUserCardImageListCtrl::~CNetUserCardImageListCtrl() { Release(); }
// The size given here repeats the button size passed to the base constructor, so the two have to
// change together.
void CNetUserCardImageListCtrl::CreateButton(int32_t index) {
    SetButton(index, std::make_unique<CImageListNetUserCardBtn>(kLargeCardStyle, allocator_, valuePairA_.data(),
                                                                valuePairB_.data(), PictureSize{250, 342}));
}

CRecordCardImageListCtrl::CRecordCardImageListCtrl(VxPoint position, int32_t basePriority, int32_t itemCount,
                                                   ListItem* items, const int32_t* pairA, const int32_t* pairB,
                                                   CView* parent, zngl::IMemoryAllocator* allocator, int32_t sideMargin,
                                                   int32_t topMargin)
    : CImageListCtrl(position, basePriority, itemCount, 100, items, pairA, pairB, 4, parent, allocator, 248, 390,
                     sideMargin, topMargin) {
    Create();
}
CRecordCardImageListCtrl::~CRecordCardImageListCtrl() { Release(); }
// 248 by 390 is the button size the constructor gave the base; 224 by 312 is the size of the
// picture inside it.
void CRecordCardImageListCtrl::CreateButton(int32_t index) {
    SetButton(index, std::make_unique<CImageListRecordCardBtn>(allocator_, valuePairA_.data(), valuePairB_.data(), 248,
                                                               390, 224, 312));
}

CRecordCardPartsImageListCtrl::CRecordCardPartsImageListCtrl(VxPoint position, int32_t basePriority, int32_t itemCount,
                                                             ListItem* items, const int32_t* pairA,
                                                             const int32_t* pairB, int32_t partsValueA,
                                                             int32_t partsValueB, CView* parent,
                                                             zngl::IMemoryAllocator* allocator, int32_t sideMargin,
                                                             int32_t topMargin)
    : CImageListCtrl(position, basePriority, itemCount, 1000, items, pairA, pairB, 4, parent, allocator, 156, 260,
                     sideMargin, topMargin),
      partsValueA_(partsValueA),
      partsValueB_(partsValueB) {
    // Create has to wait for the constructor body: CreateButton reads partsValueA_ and
    // partsValueB_, which are set only after the base is constructed.
    Create();
}
CRecordCardPartsImageListCtrl::~CRecordCardPartsImageListCtrl() { Release(); }
void CRecordCardPartsImageListCtrl::CreateButton(int32_t index) {
    auto button = std::make_unique<CImageListRecordCardPartsBtn>(allocator_, valuePairA_.data(), valuePairB_.data(),
                                                                 partsValueA_, partsValueB_, PictureSize{156, 260},
                                                                 PictureSize{224, 312});
    // The parameter is handed over before the list takes the button, so its first picture already
    // uses it.
    button->SetPartsParam(partsParam_);
    SetButton(index, std::move(button));
}
void CRecordCardPartsImageListCtrl::SetPartsParam(int32_t param) {
    // Kept for buttons created later, then passed to those that exist; empty button places are
    // skipped.
    partsParam_ = param;
    for (int32_t i = 0; i < buttonCount_; ++i)
        if (auto* b = static_cast<CImageListRecordCardPartsBtn*>(Button(i))) b->SetPartsParam(param);
}
// The buttons are switched one by one before the list itself, so both end up in the same state.
void CRecordCardPartsImageListCtrl::SetVisible(bool on) {
    for (int32_t i = 0; i < buttonCount_; ++i)
        if (CImageListBtn* b = Button(i)) b->SetVisible(on);
    CImageListCtrl::SetVisible(on);
}
// Works like SetVisible: first each existing button, then the list.
void CRecordCardPartsImageListCtrl::SetInputEnabled(bool on) {
    for (int32_t i = 0; i < buttonCount_; ++i)
        if (CImageListBtn* b = Button(i)) b->SetInputEnabled(on);
    CImageListCtrl::SetInputEnabled(on);
}

CLappedImageNetCardList::CLappedImageNetCardList(int32_t basePriority, const VxRect& rect, int32_t itemCount,
                                                 int32_t recordCapacity, ListItem* items, int32_t selectionLimit,
                                                 CView* parent, zngl::IMemoryAllocator* allocator)
    : CLappedImageList(rect, basePriority, itemCount, recordCapacity, items, selectionLimit, 5, parent, allocator, 164,
                       220, 72, 100, 164, 220) {
    Create();
}
CLappedImageNetCardList::~CLappedImageNetCardList() { Release(); }
// Every button gets the middle slot's size, whatever its index, and the small card style.
void CLappedImageNetCardList::CreateButton(int32_t index) {
    SetButton(index, std::make_unique<CImageListNetUserCardBtn>(kSmallCardStyle, allocator_, kNoPair, kNoPair,
                                                                CardMiddleSlot(*this)));
}

// Differs from CLappedImageNetCardList in its record capacity, which is fixed at 1000 here and
// chosen by the caller there.
CLappedImageNetUserCardList::CLappedImageNetUserCardList(int32_t basePriority, const VxRect& rect, int32_t itemCount,
                                                         ListItem* items, int32_t selectionLimit, CView* parent,
                                                         zngl::IMemoryAllocator* allocator)
    : CLappedImageList(rect, basePriority, itemCount, 1000, items, selectionLimit, 5, parent, allocator, 164, 220, 72,
                       100, 164, 220) {
    Create();
}
CLappedImageNetUserCardList::~CLappedImageNetUserCardList() { Release(); }
// Builds the same button as CLappedImageNetCardList does, so a change to the card in one list has
// to be repeated in the other to keep them alike.
void CLappedImageNetUserCardList::CreateButton(int32_t index) {
    SetButton(index, std::make_unique<CImageListNetUserCardBtn>(kSmallCardStyle, allocator_, kNoPair, kNoPair,
                                                                CardMiddleSlot(*this)));
}
