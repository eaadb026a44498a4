/*
 * Runs the collaboration, character, mobile-service and book pages as modal dialogs. A runner
 * creates its dialog on the stack, and RunPage sets it up and blocks until it closes. The dialog's
 * BuildView hands the page's data to a view, whose Build draws frames, pictures and text into
 * sprites with surfaces of their own. Image sets therefore have to be loaded while something is
 * drawn from them. Link buttons pass the name of an address setting to the web opener, and the
 * character page runs on top of the collaboration page.
 */
#include "startup/flow/CollaboPages.h"

#include "engine/SafeAllocators.h"
#include "frame/Game.h"
#include "frame/system/Settings.h"
#include "frame/system/Shell.h"
#include "frame/text/SjisTexts.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "graphics/view/ButtonSkin.h"
#include "lists/pictures/StrategicPictureLists.h"
#include "sound/SoundService.h"
#include "ui/MessageService.h"

namespace {

// The sets the collaboration page's view holds while it exists (the text buttons' framed skin
// is set 80's plate), the character page's, the mobile page's and the book page's.
constexpr int32_t kCollaboViewSets[] = {69, 70, 95, 88, 80};
constexpr int32_t kCharaViewSets[] = {69};
constexpr int32_t kMobileViewSets[] = {70, 80, kMobilePictureSet};
// The two sets are used apart: the view loads the first just while it draws its frame, and the
// dialog is given the second for the link button.
constexpr int32_t kBookViewSets[] = {69, 80};
constexpr int32_t kBackgroundSet = 44;

// Frames: the page's backdrop, the picture and text frames, the mobile entries' frame.
constexpr int32_t kBackdropFirst = 596, kBackdropLast = 604;
constexpr int32_t kPanelFirst = 726, kPanelLast = 734;
constexpr int32_t kEntryFirst = 735, kEntryLast = 743;
constexpr int32_t kTextButtonSkin = 362;
constexpr int kCaptionStyle = 7;
constexpr int kTextStyle = 0;

// The collaboration page inside its 1024 x 432 dialog.
constexpr VxRect kCollaboPicture{24, 24, 400, 300};
constexpr VxRect kCollaboTextFrame{440, 24, 560, 300};
// Lies inside the text frame with a margin of 16 at the sides and 12 above and below, so the text
// keeps clear of the border.
constexpr VxRect kCollaboText{456, 36, 528, 276};
constexpr VxRect kCollaboLink{456, 356, 240, 48};
constexpr VxRect kCollaboChara{744, 356, 240, 48};
// The character page inside its 1024 x 424 dialog: the list at (4, 24) of 1016 x 302.
constexpr VxPoint kCharaList{4, 24};
constexpr VxRect kCharaText{16, 340, 992, 64};
// The mobile page inside its 1024 x 428 dialog: the description, then the grid of entries.
constexpr VxRect kMobileDescription{16, 50, 992, 32};
constexpr VxRect kMobileEntry{16, 88, 488, 160};
// The step is the entry size plus a gap of 16 across and 8 down. The four entries stand at (16,
// 88), (520, 88), (16, 256) and (520, 256), and the last ends at (1008, 416), inside the 1024 x
// 428 dialog.
constexpr VxPoint kMobileStep{504, 168};
constexpr VxRect kEntryPicture{12, 16, 128, 128};
constexpr VxRect kEntryText{152, 12, 324, 144};  // with the "URL" line at its foot
// Relative to the entry, like the two above. It covers the foot of the text rectangle from x = 48
// on, which leaves 48 pixels before it for the "URL" label.
constexpr VxRect kEntryAddress{200, 128, 276, 28};
// The book page inside its 1024 x 428 dialog.
constexpr VxRect kBookFrame{24, 16, 320, 396};
// The book frame drawn in by 16 on all four sides.
constexpr VxRect kBookPictureRect{40, 32, 288, 364};
constexpr VxRect kBookText{376, 40, 624, 120};
constexpr VxRect kBookLink{376, 348, 440, 48};

const char* const kLinkLabel = SJ("紹介ページ");
const char* const kCharaLabel = SJ("キャラ説明");
const char* const kBookLinkLabel = SJ("『群雄列伝』の紹介ページを見る");
constexpr const char* kUrlLabel = "URL";

// The number after each character list is the count the loops run to, so it must match the list's
// length: 12, 2 and 5 here. In each row the first two message ids are equal, so the collaboration
// page's caption and the character page's text are the same message.
const CollaboPageData kPages[kCollaboPages] = {
    {200, 3664, 3652, kLinkLabel, kCharaLabel, {5296, 5296, 5297}, "CollaboPage1",
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 12, 158},
    {221, 3667, 3665, kLinkLabel, kCharaLabel, {5300, 5300, 5301}, "CollaboPage2", {0, 1}, 2, 165},
    {220, 3673, 3668, kLinkLabel, kCharaLabel, {5298, 5298, 5299}, "CollaboPage3", {0, 1, 2, 3, 4}, 5, 164},
};
constexpr const char* kMobileSettings[kMobileEntries] = {"MobilePage1", "MobilePage2", "MobilePage3", "MobilePage4"};

// A message's text, copied: the store's look-up answers in a buffer the next look-up reuses.
std::string Message(int32_t id) {
    MessageRequest request(id);
    const char* text = GetMessageText(request);
    // A message without text becomes an empty string, which DrawTexts skips.
    return text ? text : "";
}

// Moves a page rectangle into display coordinates; the dialog's size plays no part. For a dialog
// at (448, 324) the picture rectangle (24, 24, 400, 300) becomes (472, 348, 400, 300).
VxRect At(const VxRect& dialog, const VxRect& r) { return {dialog.x + r.x, dialog.y + r.y, r.w, r.h}; }

// A sprite of its own surface over the rectangle (display coordinates).
bool MakeSprite(CImageSprite& s, zngl::IMemoryAllocator* a, const VxRect& r, int32_t priority, CView* parent) {
    // The position is in display coordinates even though a parent is given. Callers draw only when
    // this answers true.
    return s.CreateSurface(a, {r.x, r.y}, priority, {r.w, r.h}, parent, true) != 0;
}

// A nine-part frame of the loaded sets over the whole sprite.
void DrawFrame(CImageSprite& s, int32_t first, int32_t last, zngl::IMemoryAllocator* a) {
    // The sets that hold parts first to last must be loaded at the time of the call. Afterwards
    // the sprite keeps its own pixels, which is why callers may release the set right away.
    CVexorSurface* surface = s.OwnSurface();
    if (!surface) return;
    BuildFramedSurface(first, last, &surface, {0, 0, surface->width, surface->height}, FrameLayout::Auto, a);
    MarkSurfaceWritten(*surface);
}

// Lines of text into the sprite: each piece starts a line in its style, wrapped at the edge.
struct TextPiece {
    std::string text;
    int style;
};
// Clears the surface first, so a second call replaces the text instead of adding to it.
void DrawTexts(CImageSprite& s, std::initializer_list<TextPiece> pieces) {
    CVexorSurface* surface = s.OwnSurface();
    if (!surface) return;
    surface->Clear();
    CTextArea area;
    area.InitOnSurface(surface);
    area.SetClipRect({0, 0, surface->width, surface->height});
    int y = 0;
    for (const TextPiece& p : pieces) {
        // An empty piece takes up no line, so the next one moves up into its place.
        if (p.text.empty()) continue;
        area.ApplyTextStyle(p.style);
        area.DrawTextAt(0, y, p.text.c_str(), 0);
        // Goes on from where the area stopped, so a piece that wrapped pushes the next one further
        // down. If it stopped at y = 24 with a cell height of 24 and a spacing of 4, the next
        // piece starts at 24 + 24 + 4 + 8 = 60.
        y = area.GetPosition().y + area.GetCellHeight() + area.GetLineSpacing() + 8;
    }
    MarkSurfaceWritten(*surface);
}

// When the button cannot be created, its skin and caption are not set.
void MakeTextButton(CVexorStrNarButton& b, CView* parent, int32_t id, int32_t priority, const VxRect& r,
                    const char* caption, zngl::IMemoryAllocator* a) {
    if (!b.Create(parent, id, priority, r, a)) return;
    b.SetSkin(GetButtonSkinImages(kTextButtonSkin), 2);
    b.SetText(caption);
}

// The button leaves the parent's child list before it is released, so that the parent does not go
// on listing a released view.
void ReleaseButton(CView& parent, CVexorStrNarButton& b) {
    parent.RemoveChild(&b);
    b.Release();
}

// A null allocator selects the collaboration allocator here, whereas the views' Build methods fall
// back to the default one. The pages share a width of 1024 and differ in height.
DialogCreateRecord PageRecord(int32_t priority, int32_t height, int32_t idBase, zngl::IMemoryAllocator* allocator) {
    DialogCreateRecord record;
    record.allocator = allocator ? allocator : &zngl::GetSafeAllocator(zngl::SafeAllocatorId::Collaboration);
    record.priority = priority;
    record.width = 1024;
    record.height = height;
    record.clientId = idBase;
    record.screenId = -1;
    return record;
}

// The flags and button kinds are set before SetUp and DoModal, so that they are in place when the
// dialog opens. DoModal returns only after the page has closed, so the dialog can live on the
// caller's stack.
template <class Dialog>
int32_t RunPage(Dialog& dialog, const DialogCreateRecord& record, uint32_t flags) {
    dialog.SetButtonFlags(flags);
    dialog.SetButtonKinds(0, 0, 0);
    dialog.SetUp(record);
    return dialog.DoModal(nullptr);
}

}  // namespace

// Points into the constant table, so the result stays valid for the whole run and dialogs and
// views may keep it.
const CollaboPageData* CollaboPage(int page) { return page >= 0 && page < kCollaboPages ? &kPages[page] : nullptr; }

// Uses the sum that the character page splits in two: there the entries carry the step times the
// character, and the list receives the first picture separately.
std::vector<int32_t> CollaboCharacterImages(const CollaboPageData& page) {
    std::vector<int32_t> ids;
    for (int i = 0; i < page.characterCount; ++i)
        ids.push_back(page.firstCharacterImage + kCollaboCharacterStep * page.characters[static_cast<size_t>(i)]);
    return ids;
}

const char* MobileAddressSetting(int entry) {
    return entry >= 0 && entry < kMobileEntries ? kMobileSettings[entry] : nullptr;
}

// ---- the collaboration page ------------------------------------------------------------------

CStartupCollaboBaseView::~CStartupCollaboBaseView() { Release(); }

// The order matters to Release, which walks it backwards.
std::array<CImageSprite*, 4> CStartupCollaboBaseView::Sprites() { return {&background_, &picture_, &frame_, &text_}; }

// Stacks the page by priority: the backdrop lowest, the text frame one above it, the picture and
// the text two above, and the buttons three above. The view keeps a pointer to data, so data must
// outlive it.
bool CStartupCollaboBaseView::Build(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent,
                                    const VxRect& rect, const VxRect& dialog, int32_t idBase,
                                    const CollaboPageData& data) {
    allocator_ = allocator ? allocator : &zngl::GetDefaultAllocator();
    data_ = &data;
    idBase_ = idBase;
    // Has to come before the sprites and buttons, which take this view as their parent, and before
    // its absolute position is asked for.
    Setup(allocator_, id, priority, rect, parent);
    // The backdrop is composed while its set answers; the page's pictures while theirs do.
    if (MakeSprite(background_, allocator_, dialog, priority, this)) {
        LoadImageSet(kBackgroundSet);
        DrawFrame(background_, kBackdropFirst, kBackdropLast, allocator_);
        ReleaseImageSet(kBackgroundSet);
    }
    sets_.Hold(kCollaboViewSets);
    // This set is not among those sets_ holds, so Release has to give it back by itself through
    // data_.
    LoadImageSet(data.imageSet);
    const VxRect picture = At(dialog, kCollaboPicture);
    if (MakeSprite(picture_, allocator_, picture, priority + 2, this))
        DrawStartupImage(picture_.OwnSurface(), data.pageImage, {0, 0, picture.w, picture.h});
    if (MakeSprite(frame_, allocator_, At(dialog, kCollaboTextFrame), priority + 1, this))
        DrawFrame(frame_, kPanelFirst, kPanelLast, allocator_);
    // Message 0 is the caption and message 2 the body; message 1 belongs to the character page.
    if (MakeSprite(text_, allocator_, At(dialog, kCollaboText), priority + 2, this))
        DrawTexts(text_, {{Message(data.messages[0]), kCaptionStyle}, {Message(data.messages[2]), kTextStyle}});
    // Sprites take display coordinates, but the buttons are placed relative to this view. With the
    // dialog at (448, 324) and the view at (448, 340), the link button's (456, 356) becomes (904,
    // 680) on the display and (456, 340) in the view.
    const VxPoint o = GetAbsolutePosition();
    const auto local = [&](const VxRect& r) {
        const VxRect a = At(dialog, r);
        return VxRect{a.x - o.x, a.y - o.y, a.w, a.h};
    };
    MakeTextButton(buttons_[0], this, idBase + kCollaboLinkButton, priority + 3, local(kCollaboLink), data.linkLabel,
                   allocator_);
    MakeTextButton(buttons_[1], this, idBase + kCollaboCharaButton, priority + 3, local(kCollaboChara),
                   data.charaLabel, allocator_);
    built_ = true;
    return true;
}

// Does nothing unless Build has finished, so the destructor may call it after an earlier release.
// The parts go in the reverse of the order they were built in.
void CStartupCollaboBaseView::Release() {
    if (!built_) return;
    built_ = false;
    for (int i = 1; i >= 0; --i) ReleaseButton(*this, buttons_[static_cast<size_t>(i)]);
    std::array<CImageSprite*, 4> sprites = Sprites();
    for (auto it = sprites.rbegin(); it != sprites.rend(); ++it) (*it)->ReleaseSurface();
    // Pairs with the LoadImageSet in Build; leaving it out would keep the page's set loaded.
    if (data_) ReleaseImageSet(data_->imageSet);
    sets_.Release();
    ReleaseSprite();
}

// The backdrop follows on alone, while the picture, the frame and the text also need enabled_.
// Showing the view while the character page is up therefore brings back just the backdrop.
void CStartupCollaboBaseView::SetVisible(bool on) {
    shown_ = on;
    CView::SetVisible(on);
    background_.SetVisible(on && background_.OwnSurface());
    for (CImageSprite* s : {&picture_, &frame_, static_cast<CImageSprite*>(&text_)})
        s->SetVisible(on && enabled_ && s->OwnSurface());
}

void CStartupCollaboBaseView::AttachSprites() {
    for (CImageSprite* s : Sprites())
        if (s->OwnSurface()) s->AddToCurrentScreen();
    CView::AttachSprites();
}

// Takes the sprites off the screen but keeps their surfaces, so AttachSprites can put them back
// without drawing anything again.
bool CStartupCollaboBaseView::DetachSprites() {
    for (CImageSprite* s : Sprites()) s->RemoveFromScreen();
    return CView::DetachSprites();
}

// Switches the buttons and hides or shows the page's contents with them, leaving the backdrop
// alone. The state is remembered, because SetVisible combines it with shown_ and OnEvent ignores
// clicks while it is off.
void CStartupCollaboBaseView::EnableControls(bool on) {
    enabled_ = on;
    for (CVexorStrNarButton& b : buttons_) b.SetEnabled(on);
    for (CImageSprite* s : {&picture_, &frame_, static_cast<CImageSprite*>(&text_)})
        s->SetVisible(on && shown_ && s->OwnSurface());
}

void CStartupCollaboBaseView::OnEvent(const ViewNotification& n) {
    if (!n.Is(ViewNotify::Click) || !data_ || !enabled_) return;
    if (n.id == idBase_ + kCollaboCharaButton) {
        // The character page runs over the page, whose own controls wait meanwhile.
        EnableControls(false);
        ++charaRuns_;
        // Blocks until the character page closes, so the controls come back on only after that.
        RunCollaboCharaPage(*data_, allocator_);
        EnableControls(true);
    } else if (n.id == idBase_ + kCollaboLinkButton) {
        OpenWebAddressSetting(data_->addressSetting);  // the opener's answer changes nothing here
    }
}

// The empty set list is enough here because the view loads the page's sets itself.
CStartupCollaboBaseDialog::CStartupCollaboBaseDialog(const CollaboPageData& data)
    : CStartupPageDialog(data.titleIndex, {}), data_(data) {}

// The view derives its button ids from this client id and compares clicks against the same base.
bool CStartupCollaboBaseDialog::BuildView() { return BuildPageView(record_.clientId, data_); }

// ---- the character page ------------------------------------------------------------------------

CStartupCollaboBaseCharaView::~CStartupCollaboBaseCharaView() { Release(); }

// The frame covers the whole dialog and serves as the backdrop. Unlike the collaboration view,
// this one does not keep data: what it needs is drawn or handed to the list here.
bool CStartupCollaboBaseCharaView::Build(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority,
                                         CView* parent, const VxRect& rect, const VxRect& dialog,
                                         const CollaboPageData& data) {
    allocator_ = allocator ? allocator : &zngl::GetDefaultAllocator();
    Setup(allocator_, id, priority, rect, parent);
    sets_.Hold(kCharaViewSets);
    if (MakeSprite(frame_, allocator_, dialog, priority, this)) DrawFrame(frame_, kPanelFirst, kPanelLast, allocator_);
    if (MakeSprite(text_, allocator_, At(dialog, kCharaText), priority + 2, this))
        DrawTexts(text_, {{Message(data.messages[1]), kCaptionStyle}});
    // One entry per character, the entry id the picture's step from the first picture.
    std::vector<int32_t> entries;
    for (int i = 0; i < data.characterCount; ++i)
        entries.push_back(kCollaboCharacterStep * data.characters[static_cast<size_t>(i)]);
    // The list is a child control, so its corner is converted from display coordinates to the
    // view's own.
    const VxPoint o = GetAbsolutePosition();
    list_ = std::make_unique<CCollaboImageListCtrl>(
        VxPoint{dialog.x + kCharaList.x - o.x, dialog.y + kCharaList.y - o.y}, priority + 4, entries, nullptr, nullptr,
        1, data.firstCharacterImage, data.imageSet, this, allocator_);
    built_ = true;
    return true;
}

void CStartupCollaboBaseCharaView::Release() {
    if (!built_) return;
    built_ = false;
    // The list is unlinked from the view before it is destroyed; the other way round the view
    // would keep a dangling child.
    if (list_) {
        RemoveChild(list_.get());
        list_.reset();
    }
    text_.ReleaseSurface();
    frame_.ReleaseSurface();
    sets_.Release();
    ReleaseSprite();
}

void CStartupCollaboBaseCharaView::SetVisible(bool on) {
    CView::SetVisible(on);
    frame_.SetVisible(on && frame_.OwnSurface());
    text_.SetVisible(on && text_.OwnSurface());
}

void CStartupCollaboBaseCharaView::AttachSprites() {
    for (CImageSprite* s : {&frame_, static_cast<CImageSprite*>(&text_)})
        if (s->OwnSurface()) s->AddToCurrentScreen();
    CView::AttachSprites();
}

bool CStartupCollaboBaseCharaView::DetachSprites() {
    frame_.RemoveFromScreen();
    text_.RemoveFromScreen();
    return CView::DetachSprites();
}

// The page's set answers for the character pictures while the list builds them.
CStartupCollaboBaseCharaDialog::CStartupCollaboBaseCharaDialog(const CollaboPageData& data)
    : CStartupPageDialog(data.titleIndex, {data.imageSet}), data_(data) {}

bool CStartupCollaboBaseCharaDialog::BuildView() { return BuildPageView(data_); }

// ---- the mobile-service page ------------------------------------------------------------------

CStartupCelvantorView::~CStartupCelvantorView() { Release(); }

// Builds four entries in a grid of two columns. The frame and the text of an entry are drawn
// whether or not it is unlocked, and ApplyVisibility decides at the end which pictures and
// addresses show.
bool CStartupCelvantorView::Build(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent,
                                  const VxRect& rect, const VxRect& dialog) {
    allocator_ = allocator ? allocator : &zngl::GetDefaultAllocator();
    Setup(allocator_, id, priority, rect, parent);
    // The first visit marks notice 0 shown, so that its entry shows at once; the notice
    // itself comes on the next frame.
    if (!IsOnceNoticeShown(0)) {
        // Must happen before visible_ is filled below, or the first entry would stay hidden for
        // the whole first visit.
        MarkOnceNoticeShown(0);
        firstVisit_ = true;
    }
    // Once-notice i unlocks entry i. The flags are read here alone, so a notice marked while the
    // page is open counts from the next time it is built.
    for (int i = 0; i < kMobileEntries; ++i) visible_[static_cast<size_t>(i)] = IsOnceNoticeShown(i) != 0;
    sets_.Hold(kMobileViewSets);
    const VxPoint o = GetAbsolutePosition();
    const VxRect description = At(dialog, kMobileDescription);
    // The description is a child control and so gets view coordinates, unlike the sprites around
    // it.
    description_.Create(allocator_, {description.x - o.x, description.y - o.y, description.w, description.h}, id + 0x10,
                        priority + 2, {8, description.w - 16, 0, 0, 0, 0, 0}, this);
    description_.SetCaption(Message(5286).c_str());
    for (int i = 0; i < kMobileEntries; ++i) {
        Entry& e = entries_[static_cast<size_t>(i)];
        // The remainder picks the column and the quotient the row: entry 3 lands at (16 + 504, 88
        // + 168) = (520, 256).
        const VxRect box = At(dialog, {kMobileEntry.x + (i % 2) * kMobileStep.x, kMobileEntry.y + (i / 2) * kMobileStep.y,
                                       kMobileEntry.w, kMobileEntry.h});
        if (MakeSprite(e.frame, allocator_, box, priority, this)) DrawFrame(e.frame, kEntryFirst, kEntryLast, allocator_);
        const VxRect picture = At(box, kEntryPicture);
        if (MakeSprite(e.picture, allocator_, picture, priority + 1, this))
            DrawStartupImage(e.picture.OwnSurface(), kMobileFirstPicture + i, {0, 0, picture.w, picture.h});
        // The entries share caption 5288 and have one text each from 5289 on, so entry 3 takes
        // message 5292.
        if (MakeSprite(e.text, allocator_, At(box, kEntryText), priority + 1, this))
            DrawTexts(e.text, {{Message(5288), kCaptionStyle}, {Message(5289 + i), kTextStyle}});
        std::string address;
        ReadRegistryString(kMobileSettings[i], address);
        addresses_[static_cast<size_t>(i)] = address;
        const VxRect addressRect = At(box, kEntryAddress);
        // The address has a sprite apart from the text so that it can be hidden on its own. An
        // address that is empty after the read draws nothing.
        if (MakeSprite(e.address, allocator_, addressRect, priority + 1, this))
            DrawTexts(e.address, {{address, kTextStyle}});
        // "URL" stands before the address whether or not the address shows.
        if (CVexorSurface* text = e.text.OwnSurface()) {
            // Draws over the finished text with a new area. DrawTexts would clear the surface
            // first and lose the caption and the body.
            CTextArea area;
            area.InitOnSurface(text);
            area.SetClipRect({0, 0, text->width, text->height});
            area.ApplyTextStyle(kTextStyle);
            // The offset converts from the entry to the text sprite: 128 - 12 = 116, level with
            // the address beside it.
            area.DrawTextAt(0, kEntryAddress.y - kEntryText.y, kUrlLabel, 0);
            MarkSurfaceWritten(*text);
        }
    }
    built_ = true;
    ApplyVisibility();
    return true;
}

// The description is unlinked before its release, and the entries are freed from last to first,
// each from its top sprite down to its frame.
void CStartupCelvantorView::Release() {
    if (!built_) return;
    built_ = false;
    RemoveChild(&description_);
    description_.Release();
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        it->address.ReleaseSurface();
        it->text.ReleaseSurface();
        it->picture.ReleaseSurface();
        it->frame.ReleaseSurface();
    }
    sets_.Release();
    ReleaseSprite();
}

// A locked entry still shows its frame and text; its picture and address stay hidden. A sprite
// whose surface could not be made is never switched on.
void CStartupCelvantorView::ApplyVisibility() {
    for (int i = 0; i < kMobileEntries; ++i) {
        Entry& e = entries_[static_cast<size_t>(i)];
        const bool entryOn = shown_ && visible_[static_cast<size_t>(i)];
        e.frame.SetVisible(shown_ && e.frame.OwnSurface());
        e.text.SetVisible(shown_ && e.text.OwnSurface());
        e.picture.SetVisible(entryOn && e.picture.OwnSurface());
        e.address.SetVisible(entryOn && e.address.OwnSurface());
    }
}

// Before Build only the wish is stored in shown_, and Build applies it at the end.
void CStartupCelvantorView::SetVisible(bool on) {
    shown_ = on;
    CView::SetVisible(on);
    if (built_) ApplyVisibility();
}

void CStartupCelvantorView::AttachSprites() {
    for (Entry& e : entries_)
        for (CImageSprite* s : {&e.frame, &e.picture, static_cast<CImageSprite*>(&e.text), static_cast<CImageSprite*>(&e.address)})
            if (s->OwnSurface()) s->AddToCurrentScreen();
    CView::AttachSprites();
    // Repeated after the sprites are added, so that those of locked entries are hidden again if
    // adding or the base call has shown them.
    if (built_) ApplyVisibility();
}

bool CStartupCelvantorView::DetachSprites() {
    for (Entry& e : entries_)
        for (CImageSprite* s : {&e.frame, &e.picture, static_cast<CImageSprite*>(&e.text), static_cast<CImageSprite*>(&e.address)})
            s->RemoveFromScreen();
    return CView::DetachSprites();
}

// Gives the first-visit notice once. The flag is cleared before the message, so a tick that
// arrives while the message is up does not start a second one.
void CStartupCelvantorView::OnFrameTick() {
    if (!firstVisit_) return;
    firstVisit_ = false;
    PlaySound(kMobileFirstVisitSound);
    ShowMessage(Message(kMobileFirstVisitMessage).c_str(), 1, 0);
    // Saves the mark that Build set for notice 0, so that the next start does not count as a first
    // visit again.
    SaveSystemData();
}

CStartupCelvantorDialog::CStartupCelvantorDialog() : CStartupPageDialog(kMobileTitleIndex, {}) {
    SetHelpTopic(kMobileHelpTopic);
}

bool CStartupCelvantorDialog::BuildView() {
    SetCaption(Message(5287).c_str());
    return BuildPageView();
}

// The tick comes after the base's frame step and only while the view is built, so the notice waits
// until the page is there.
void CStartupCelvantorDialog::OnFrame(uint32_t elapsedMs) {
    CStartupBaseDialog::OnFrame(elapsedMs);
    if (viewBuilt_) view_.OnFrameTick();
}

// ---- the book page -----------------------------------------------------------------------------

CStartupFenmarrowView::~CStartupFenmarrowView() { Release(); }

bool CStartupFenmarrowView::Build(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent,
                                  const VxRect& rect, const VxRect& dialog) {
    allocator_ = allocator ? allocator : &zngl::GetDefaultAllocator();
    Setup(allocator_, id, priority, rect, parent);
    // Loaded for the frame alone and released right after it, since the frame sprite keeps its own
    // pixels. The picture below is drawn without this set.
    LoadImageSet(kBookViewSets[0]);
    if (MakeSprite(frame_, allocator_, At(dialog, kBookFrame), priority, this))
        DrawFrame(frame_, kPanelFirst, kPanelLast, allocator_);
    ReleaseImageSet(kBookViewSets[0]);
    const VxRect picture = At(dialog, kBookPictureRect);
    if (MakeSprite(picture_, allocator_, picture, priority + 1, this))
        DrawStartupImage(picture_.OwnSurface(), kBookPicture, {0, 0, picture.w, picture.h});
    if (MakeSprite(text_, allocator_, At(dialog, kBookText), priority + 1, this))
        DrawTexts(text_, {{Message(5294), kTextStyle}});
    built_ = true;
    return true;
}

// Has no set to give back: Build has already released the frame's, and the link button's belongs
// to the dialog.
void CStartupFenmarrowView::Release() {
    if (!built_) return;
    built_ = false;
    text_.ReleaseSurface();
    picture_.ReleaseSurface();
    frame_.ReleaseSurface();
    ReleaseSprite();
}

void CStartupFenmarrowView::SetVisible(bool on) {
    CView::SetVisible(on);
    for (CImageSprite* s : {&frame_, &picture_, static_cast<CImageSprite*>(&text_)}) s->SetVisible(on && s->OwnSurface());
}

void CStartupFenmarrowView::AttachSprites() {
    for (CImageSprite* s : {&frame_, &picture_, static_cast<CImageSprite*>(&text_)})
        if (s->OwnSurface()) s->AddToCurrentScreen();
    CView::AttachSprites();
}

bool CStartupFenmarrowView::DetachSprites() {
    for (CImageSprite* s : {&frame_, &picture_, static_cast<CImageSprite*>(&text_)}) s->RemoveFromScreen();
    return CView::DetachSprites();
}

// Set 80: the link button's framed skin.
CStartupFenmarrowDialog::CStartupFenmarrowDialog() : CStartupPageDialog(kBookTitleIndex, {kBookViewSets[1]}) {}

// Closing has to happen in this destructor. By the time the base destructor runs, link_ is gone
// and calls no longer reach the overrides of this class.
CStartupFenmarrowDialog::~CStartupFenmarrowDialog() {
    if (IsOpen()) Close();
}

bool CStartupFenmarrowDialog::BuildView() { return BuildPageView(); }

void CStartupFenmarrowDialog::BuildExtras() {
    // The link is a child of the dialog and not of the view, so its click is handled in the
    // dialog's OnEvent and its visibility in the dialog's SetVisible.
    MakeTextButton(link_, this, record_.clientId + kBookLinkButton, record_.priority + kStartupButtonPriority,
                   At(DialogRect(), kBookLink), kBookLinkLabel, DialogAllocator());
    linkBuilt_ = true;
}

// linkBuilt_ makes a repeated call harmless and keeps OnEvent and SetVisible away from a released
// button.
void CStartupFenmarrowDialog::ReleaseExtras() {
    if (!linkBuilt_) return;
    ReleaseButton(*this, link_);
    linkBuilt_ = false;
}

// Takes the link's click for itself and passes everything else on, so the standard buttons keep
// working.
void CStartupFenmarrowDialog::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click) && linkBuilt_ && n.id == record_.clientId + kBookLinkButton) {
        OpenWebAddressSetting(kBookAddressSetting);
        return;
    }
    CStartupPageDialog::OnEvent(n);
}

void CStartupFenmarrowDialog::SetVisible(bool on) {
    CStartupPageDialog::SetVisible(on);
    if (linkBuilt_) link_.SetVisible(on);
}

// ---- the runners ---------------------------------------------------------------------------

int32_t RunCollaboPage(int page, zngl::IMemoryAllocator* allocator) {
    // A page number outside the table answers 0 without opening a dialog.
    const CollaboPageData* data = CollaboPage(page);
    if (!data) return 0;
    CStartupCollaboBaseDialog dialog(*data);
    return RunPage(dialog, PageRecord(16, 432, 0x10000, allocator), kStartupSecondButton | kStartupHelpButton);
}
// These names count from one and the table from zero.
int32_t RunCollaboPage1(zngl::IMemoryAllocator* allocator) { return RunCollaboPage(0, allocator); }
int32_t RunCollaboPage2(zngl::IMemoryAllocator* allocator) { return RunCollaboPage(1, allocator); }
int32_t RunCollaboPage3(zngl::IMemoryAllocator* allocator) { return RunCollaboPage(2, allocator); }

// Opens above the collaboration page, with priority 0x50000 against 16. Its id base 0x20000
// differs from that page's 0x10000, which keeps the ids of the two open dialogs apart.
int32_t RunCollaboCharaPage(const CollaboPageData& data, zngl::IMemoryAllocator* allocator) {
    CStartupCollaboBaseCharaDialog dialog(data);
    return RunPage(dialog, PageRecord(0x50000, 424, 0x20000, allocator), kStartupSecondButton | kStartupHelpButton);
}

int32_t RunCelvantorPage(zngl::IMemoryAllocator* allocator) {
    CStartupCelvantorDialog dialog;
    return RunPage(dialog, PageRecord(16, 428, 0x10000, allocator), kStartupSecondButton | kStartupHelpButton);
}

// Takes the high priority of the character page but the id base of the other pages, and leaves out
// the help button.
int32_t RunFenmarrowPage(zngl::IMemoryAllocator* allocator) {
    CStartupFenmarrowDialog dialog;
    return RunPage(dialog, PageRecord(0x50000, 428, 0x10000, allocator), kStartupSecondButton);
}
