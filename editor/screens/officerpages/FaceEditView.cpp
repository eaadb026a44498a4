/*
 * Shows portraits as a grid of buttons, split into categories and pages, beside a large preview,
 * and writes the clicked one into the officer's record. Building gathers the selectable portraits
 * into a catalogue once; category_ and page_ then pick the slice that Refresh draws. Hovering
 * moves preview_, and a click stores preview_ and raises decided_. The dialog around the page
 * checks that flag on a click, copies the stored portrait into the officer's edit entry and
 * accepts. The page has to be built before Load, which finds the category and page holding the
 * officer's current portrait.
 */
#include "editor/screens/officerpages/FaceEditView.h"

#include <algorithm>
#include <vector>

#include "data/GameData.h"
#include "data/records/Person.h"
#include "editor/EditPersonData.h"
#include "engine/System.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/sprite/SpriteLabel.h"
#include "graphics/text/EnumNames.h"
#include "graphics/view/ButtonSkin.h"
#include "ui/widgets/pictures/FaceCache.h"

using namespace officerpages;

namespace {

constexpr VxPoint kPageSize{1000, 424};
constexpr VxRect kHeaderRect{16, 16, 968, 60};
constexpr VxRect kCategoryRect{28, 26, 240, 40};
constexpr VxRect kPageDecorationRect{284, 22, 688, 48};
// Page-relative, 67 pixels apart: the tenth button (k = 9) starts at x = 292 + 603 = 895 and ends
// at 955, inside the band that ends at 972.
constexpr VxRect PageButtonRect(int32_t k) { return {292 + 67 * k, 26, 60, 40}; }
constexpr VxRect kPreviewRect{24, 84, 232, 330};
// Five portraits to a row. Slot 7 is column 2 of row 1, so it lands at x = 300 + 272 = 572, y = 92
// + 168 = 260. The slot frame and caption rectangles derive from this one, so moving a portrait
// moves all three.
constexpr VxRect PortraitRect(int32_t slot) { return {300 + (slot % 5) * 136, 92 + (slot / 5) * 168, 90, 128}; }
constexpr VxRect SlotFrameRect(int32_t slot) {
    const VxRect r = PortraitRect(slot);
    return {r.x - 6, r.y - 6, r.w + 12, r.h + 12};
}
// Wider than the portrait by 20 on each side to make room for a name. For slot 7 it is {552, 398,
// 130, 22}, ending at y = 420, just above the page's bottom edge at 424.
constexpr VxRect CaptionRect(int32_t slot) {
    const VxRect r = PortraitRect(slot);
    return {r.x - 20, r.y + r.h + 10, r.w + 40, 22};
}

// The frames: the page (images 596-604 of set 44), the header (699-707, set 65), the slots
// (642-650, set 52) and the page buttons' band (783-791, set 80).
constexpr int32_t kFrameSet = 44, kFrameFirst = 596, kFrameLast = 604;
constexpr int32_t kHeaderSet = 65, kHeaderFirst = 699, kHeaderLast = 707;
constexpr int32_t kSlotSet = 52, kSlotFirst = 642, kSlotLast = 650;
constexpr int32_t kBandSet = 80, kBandFirst = 783, kBandLast = 791;

// The upper limit applied both when the record is written in Choose and when the edit entry is
// written in SetEditPortrait; the two have to agree, or record and entry could end up with
// different portraits.
constexpr int32_t kHighestPortrait = 1999;
// The officers whose names label the portraits they wear.
constexpr PortraitRange kNamedOfficers[] = {{0, 899}, {1000, 1409}};

constexpr uint32_t kEmptySlotColour = 0xFF181410;
constexpr uint32_t kHoverColour = 0xFFE0C070;
constexpr uint32_t kMarkColour = 0xFFE04020;
constexpr int32_t kMarkWidth = 4;

// Four strips laid inside the surface's edges, so the border covers the outer pixels of whatever
// was drawn before. With width 4 on a 90 by 128 surface the bottom strip starts at y = 124 and the
// right one at x = 86.
void DrawBorder(CVexorSurface* s, uint32_t colour, int32_t width) {
    s->FillRect({0, 0, s->width, width}, colour, 0);
    s->FillRect({0, s->height - width, s->width, width}, colour, 0);
    s->FillRect({0, 0, width, s->height}, colour, 0);
    s->FillRect({s->width - width, 0, width, s->height}, colour, 0);
}

std::string OfficerName(const CPerson& p) {
    std::string name(p.GetText(PersonField::familyName));
    name += p.GetText(PersonField::givenName);
    return name;
}

}  // namespace

const char* PortraitCategoryName(int32_t category) { return GetPortraitCategoryName(category); }

CFaceEditView::CFaceEditView() = default;
CFaceEditView::~CFaceEditView() { Release(); }

VxPoint CFaceEditView::Size() { return kPageSize; }

bool CFaceEditView::Create(CGameData& db, int32_t officer, zngl::IMemoryAllocator* allocator, int32_t idBase, CView* parent,
                           const VxRect& rect) {
    return Build(db, officer, nullptr, allocator, idBase, parent, rect);
}

bool CFaceEditView::Create(CGameData& db, CPerson& officer, zngl::IMemoryAllocator* allocator, int32_t idBase, CView* parent,
                           const VxRect& rect) {
    return Build(db, officer.GetId(), &officer, allocator, idBase, parent, rect);
}

// The record passed in by the caller wins over the database's record with the same id, so reads
// and writes both go to the caller's copy when there is one. Null before the page is built.
CPerson* CFaceEditView::Target() const {
    if (target_) return target_;
    return db_ ? OfficerRecord(*db_, officer_) : nullptr;
}

bool CFaceEditView::Build(CGameData& db, int32_t officer, CPerson* target, zngl::IMemoryAllocator* allocator,
                          int32_t idBase, CView* parent, const VxRect& rect) {
    // A built page refuses a second build; Release has to run first.
    if (built_) return false;
    if (!allocator) allocator = &zngl::SystemAllocator();
    db_ = &db;
    // An id without a database record becomes -1, which also drops a record passed by the caller,
    // since target_ is kept just for a valid officer_. The pointer is borrowed: the caller's
    // record must outlive its use by the page.
    officer_ = OfficerRecord(db, officer) ? officer : -1;
    target_ = officer_ >= 0 && target && target->Record() ? target : nullptr;
    allocator_ = allocator;
    idBase_ = idBase;
    const int32_t priority = parent ? parent->Priority() + 1 : 1;
    Setup(allocator, idBase, priority, rect, parent);
    BuildFramedSprite(frame_, *this, allocator, {0, 0, rect.w, rect.h}, priority, kFrameSet, kFrameFirst, kFrameLast);
    BuildFramedSprite(header_, *this, allocator, kHeaderRect, priority + 1, kHeaderSet, kHeaderFirst, kHeaderLast);
    BuildFramedSprite(pageDecoration_, *this, allocator, kPageDecorationRect, priority + 2, kBandSet, kBandFirst, kBandLast);
    // Sprites created directly with CreateSurface take absolute positions, hence the page's own
    // position is added here, while the buttons take page-relative rectangles. Setup must have
    // placed the page before this is read.
    const VxPoint at = GetAbsolutePosition();
    previewSprite_.CreateSurface(allocator, {at.x + kPreviewRect.x, at.y + kPreviewRect.y}, priority + 1,
                                 {kPreviewRect.w, kPreviewRect.h}, this, true);
    for (int32_t i = 0; i < kPortraitSlots; ++i) {
        const auto k = static_cast<std::size_t>(i);
        BuildFramedSprite(slotFrames_[k], *this, allocator, SlotFrameRect(i), priority + 1, kSlotSet, kSlotFirst, kSlotLast);
        const VxRect c = CaptionRect(i);
        captions_[k].CreateSurface(allocator, {at.x + c.x, at.y + c.y}, priority + 2, {c.w, c.h}, this);
        portraitMade_[k] = portraits_[k].Create(this, idBase + kFirstSliderId + i, priority + 3, PortraitRect(i), allocator);
    }
    // Taken before any button fetches its skin images, and given back in Release after the buttons
    // are dropped.
    buttonSets_.Hold();
    // The group starts at the page's own origin, so PageButtonRect's page coordinates also hold
    // for the buttons, which are children of the group and not of the page.
    pageGroup_.Init(kPortraitPages, allocator, priority + 3, {0, 0, rect.w, kHeaderRect.y + kHeaderRect.h}, this);
    static const std::array<const char*, kPortraitPages> kNumbers{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    for (int32_t k = 0; k < kPortraitPages; ++k) {
        CVexorStrNarButton& b = pageButtons_[static_cast<std::size_t>(k)];
        // A button that fails to build is skipped with its flag left false; Refresh and Release
        // test that flag before touching it, and the page still counts as built.
        if (!b.Create(&pageGroup_, idBase + kDecideId + k, priority + 4, PageButtonRect(k), allocator)) continue;
        b.SetSkin(GetButtonSkinImages(kPageButtonSkin), 2);
        b.SetText(kNumbers[static_cast<std::size_t>(k)]);
        pageGroup_.AddButton(&b);
        pageButtonMade_[static_cast<std::size_t>(k)] = true;
    }
    categoryMade_ = categoryButton_.Create(this, idBase + kFirstGroupId, priority + 4, kCategoryRect, true, false, allocator);
    if (categoryMade_) categoryButton_.SetSkin(GetButtonSkinImages(kPageButtonSkin), 2);

    // Copied into a local so that the filter captures the id by value. officer_ must be settled by
    // now, because the filter is given the officer's id along with each portrait.
    const int32_t own = officer_;
    catalogue_ = BuildPortraitCatalogue(
        [own](int32_t id) { return IsPortraitSelectable(FacePictureExists(id, 0), id, own); });
    for (int32_t c = 0; c < kPortraitCategories; ++c) {
        const auto& slots = catalogue_[static_cast<std::size_t>(c)];
        // A category counts as filled when one slot holds an id of 0 or more; negative entries are
        // empty slots. ChooseCategory lists just the filled ones.
        categoryFlags_[static_cast<std::size_t>(c)] = std::any_of(slots.begin(), slots.end(), [](int32_t id) { return id >= 0; });
    }
    built_ = true;
    return true;
}

// Read from the record on each call, so it gives the new portrait as soon as Choose has stored it.
// Without a record the result is 0, which is also a valid portrait id.
int32_t CFaceEditView::OfficerPortrait() const {
    const CPerson* p = Target();
    return p ? p->Get(PersonField::face) : 0;
}

int32_t CFaceEditView::SlotPortrait(int32_t slot) const {
    return catalogue_[static_cast<std::size_t>(category_)][static_cast<std::size_t>(page_ * kPortraitSlots + slot)];
}

// The order matters: Locate searches for preview_ and sets category_, RefreshPageFlags reads
// category_, and Refresh draws from all of them.
void CFaceEditView::Load() {
    preview_ = OfficerPortrait();
    Locate();
    RefreshPageFlags();
    Refresh();
}

// The first match in category order wins when a portrait is listed twice. A portrait missing from
// the catalogue leaves the page at the first page of category 0.
void CFaceEditView::Locate() {
    category_ = 0;
    page_ = 0;
    for (int32_t c = 0; c < kPortraitCategories; ++c)
        for (int32_t s = 0; s < kPortraitCategorySlots; ++s)
            if (catalogue_[static_cast<std::size_t>(c)][static_cast<std::size_t>(s)] == preview_) {
                category_ = c;
                page_ = s / kPortraitSlots;
                return;
            }
}

// The flags describe the current category, so this has to run after each change of category_ and
// before Refresh, which enables the page buttons from them.
void CFaceEditView::RefreshPageFlags() {
    for (int32_t p = 0; p < kPortraitPages; ++p) {
        bool any = false;
        for (int32_t s = 0; s < kPortraitSlots && !any; ++s)
            any = catalogue_[static_cast<std::size_t>(category_)][static_cast<std::size_t>(p * kPortraitSlots + s)] >= 0;
        pageFlags_[static_cast<std::size_t>(p)] = any;
    }
}

void CFaceEditView::Choose() {
    CPerson* p = Target();
    if (!p) return;
    // Stored values stay within 0..1999: a preview of -1 would be written as 0, and 2005 as 1999.
    const int32_t portrait = std::max(preview_, 0);
    p->Set(PersonField::face, std::min(portrait, kHighestPortrait));
}

// Redraws the whole page from category_, page_ and preview_. It also runs on each portrait hover,
// so work added here is repeated as the mouse crosses the grid.
void CFaceEditView::Refresh() {
    if (!built_) return;
    if (categoryMade_) categoryButton_.SetText(PortraitCategoryName(category_));
    for (int32_t k = 0; k < kPortraitPages; ++k) {
        if (!pageButtonMade_[static_cast<std::size_t>(k)]) continue;
        CVexorStrNarButton& b = pageButtons_[static_cast<std::size_t>(k)];
        b.SetEnabled(pageFlags_[static_cast<std::size_t>(k)]);
    }
    if (pageButtonMade_[static_cast<std::size_t>(page_)]) pageGroup_.SelectButton(&pageButtons_[static_cast<std::size_t>(page_)], false);
    DrawPreview();
    const int32_t own = OfficerPortrait();
    for (int32_t i = 0; i < kPortraitSlots; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int32_t id = SlotPortrait(i);
        // The officer_ test is needed because OfficerPortrait gives 0 without an officer, and
        // portrait 0 would otherwise be marked as that officer's own.
        marked_[k] = id >= 0 && id == own && officer_ >= 0;
        DrawPortraitButton(i);
        captionTexts_[k].clear();
        if (id >= 0 && db_)
            for (const PortraitRange& r : kNamedOfficers) {
                // The lowest id wearing the portrait gives the caption; an officer whose name is
                // empty does not end the search. A portrait nobody wears costs a pass over all
                // 1310 ids of both ranges.
                for (int32_t o = r.first; o <= r.last && captionTexts_[k].empty(); ++o) {
                    const CPerson* p = OfficerRecord(*db_, o);
                    if (p && p->Get(PersonField::face) == id) captionTexts_[k] = OfficerName(*p);
                }
                if (!captionTexts_[k].empty()) break;
            }
        SpriteLabel label;
        label.alignment = 2;
        // Set for unnamed and empty slots too, so a name from the page shown before is replaced by
        // an empty text.
        SetSpriteLabelText(label, &captions_[k], captionTexts_[k].c_str());
    }
}

void CFaceEditView::DrawPreview() {
    CVexorSurface* s = previewSprite_.OwnSurface();
    if (!s) return;
    FacePicture picture;
    // Filled first, so an empty slot or a picture that fails to load shows a plain panel instead
    // of the previous portrait.
    s->FillRect({0, 0, s->width, s->height}, kEmptySlotColour, 0);
    if (preview_ >= 0 && LoadFacePicture(preview_, 0, &picture) && picture.surface)
        s->CopyScaled({0, 0, s->width, s->height}, picture.surface, picture.rect);
    MarkSurfaceWritten(*s);
}

void CFaceEditView::DrawPortraitButton(int32_t slot) {
    const auto k = static_cast<std::size_t>(slot);
    if (!portraitMade_[k]) return;
    CVexorStrButton& b = portraits_[k];
    const int32_t id = SlotPortrait(slot);
    FacePicture picture;
    const bool has = id >= 0 && LoadFacePicture(id, 1, &picture) && picture.surface;
    for (int32_t n = 0; n < kButtonStates; ++n) {
        CVexorSurface* s = b.GetStateSurface(n);
        if (!s) continue;
        s->FillRect({0, 0, s->width, s->height}, kEmptySlotColour, 0);
        if (has) s->CopyScaled({0, 0, s->width, s->height}, picture.surface, picture.rect);
        // Hovered looks (1, 3, 5) are framed; the officer's own portrait is marked in every look.
        if (n % 2 == 1) DrawBorder(s, kHoverColour, 2);
        // Drawn after the hover frame and twice as wide, so on the officer's own portrait the mark
        // covers that frame completely.
        if (marked_[k]) DrawBorder(s, kMarkColour, kMarkWidth);
        MarkSurfaceWritten(*s);
    }
    b.Refresh();
}

void CFaceEditView::ChooseCategory() {
    std::vector<const char*> names;
    std::vector<int32_t> categories;
    for (int32_t c = 0; c < kPortraitCategories; ++c)
        if (categoryFlags_[static_cast<std::size_t>(c)]) {
            names.push_back(PortraitCategoryName(c));
            categories.push_back(c);
        }
    // The list holds filled categories alone, so its row is not the category number: if category 1
    // is empty, row 1 stands for category 2. The categories vector, filled in step with the names,
    // turns the row back. A result outside the list leaves the page as it was.
    const int chosen = categoryButton_.RunList(names.data(), static_cast<int>(names.size()));
    if (chosen < 0 || chosen >= static_cast<int>(categories.size())) return;
    category_ = categories[static_cast<std::size_t>(chosen)];
    RefreshPageFlags();
    page_ = 0;
    Refresh();
}

void CFaceEditView::OnEvent(const ViewNotification& n) {
    if (!built_) return;
    const int32_t slot = n.id - (idBase_ + kFirstSliderId);
    const bool onPortrait = slot >= 0 && slot < kPortraitSlots;
    if (n.Is(ViewNotify::Click)) {
        if (onPortrait) {
            // The click stores preview_, which the mouse entering this slot set to its portrait,
            // rather than looking the slot up again. Over an empty slot preview_ is negative and
            // the click does nothing.
            if (preview_ >= 0) {
                Choose();
                decided_ = true;
            }
            return;
        }
        const int32_t page = n.id - (idBase_ + kDecideId);
        if (page >= 0 && page < kPortraitPages) {
            page_ = page;
            Refresh();
            return;
        }
        if (n.id == idBase_ + kFirstGroupId && categoryMade_) ChooseCategory();
        return;
    }
    if (n.Is(ViewNotify::MouseEnter) && onPortrait) {
        preview_ = SlotPortrait(slot);
        Refresh();
    } else if (n.Is(ViewNotify::MouseLeave) && onPortrait) {
        // Leaving a slot returns the preview to the portrait in the record, so hovering alone
        // changes nothing that is stored.
        preview_ = OfficerPortrait();
        Refresh();
    }
}

void CFaceEditView::SetVisible(bool on) {
    CView::SetVisible(on);
    for (CImageSprite* s : {&frame_, &header_, &pageDecoration_, &previewSprite_})
        if (s->OwnSurface()) s->SetVisible(on);
    for (CImageSprite& s : slotFrames_)
        if (s.OwnSurface()) s.SetVisible(on);
    for (CFontSprite& s : captions_)
        if (s.OwnSurface()) s.SetVisible(on);
}

void CFaceEditView::AttachSprites() {
    for (CImageSprite* s : {&frame_, &header_, &pageDecoration_, &previewSprite_})
        if (s->OwnSurface()) s->AddToCurrentScreen();
    for (CImageSprite& s : slotFrames_)
        if (s.OwnSurface()) s.AddToCurrentScreen();
    for (CFontSprite& s : captions_)
        if (s.OwnSurface()) s.AddToCurrentScreen();
    CView::AttachSprites();
}

void CFaceEditView::Release() {
    if (built_) {
        // Cleared first, so that events or refreshes arriving during the teardown return at once.
        // A second Release, such as the destructor's, skips this block.
        built_ = false;
        if (categoryMade_) DropChild(*this, categoryButton_);
        categoryMade_ = false;
        for (int32_t k = 0; k < kPortraitPages; ++k)
            if (pageButtonMade_[static_cast<std::size_t>(k)]) {
                // Each button leaves the group's list and then its children before the group
                // itself is dropped from the page.
                pageGroup_.RemoveButton(&pageButtons_[static_cast<std::size_t>(k)]);
                DropChild(pageGroup_, pageButtons_[static_cast<std::size_t>(k)]);
            }
        pageButtonMade_.fill(false);
        DropChild(*this, pageGroup_);
        for (int32_t i = 0; i < kPortraitSlots; ++i)
            if (portraitMade_[static_cast<std::size_t>(i)]) DropChild(*this, portraits_[static_cast<std::size_t>(i)]);
        portraitMade_.fill(false);
        for (CFontSprite& s : captions_) s.ReleaseSurface();
        for (CImageSprite& s : slotFrames_) s.ReleaseSurface();
        for (CImageSprite* s : {&frame_, &header_, &pageDecoration_, &previewSprite_}) s->ReleaseSurface();
        buttonSets_.Release();
    }
    CView::Release();
}

// ---- the dialog --------------------------------------------------------------------------------

namespace {
constexpr VxPoint kDialogSize{1024, 576};
}  // namespace

void SetEditPortrait(int32_t portrait, CEditPerson& entry) {
    entry.SetRaw(EditPersonField::portrait, portrait > 0 ? std::min(portrait, kHighestPortrait) : 0);
}

DialogCreateRecord FaceEditDialogRecord(zngl::IMemoryAllocator* allocator) {
    return PageDialogRecord(allocator, kDialogSize);
}

CFaceEditDlg::CFaceEditDlg(CGameData& db, int32_t officer) : db_(db), officer_(officer) { SetHelpTopic(kHelpTopic); }
// Keeps a pointer to the caller's record without owning it, so the record must outlive the dialog.
CFaceEditDlg::CFaceEditDlg(CGameData& db, CPerson& officer) : db_(db), officer_(officer.GetId()), target_(&officer) {
    SetHelpTopic(kHelpTopic);
}

CFaceEditDlg::~CFaceEditDlg() {
    if (IsOpen()) Close();
    page_.Release();
}

void CFaceEditDlg::Open() {
    const auto build = [this](CStartupBaseView* client, int32_t base, const VxRect& at) {
        return target_ ? page_.Create(db_, *target_, DialogAllocator(), base, client, at)
                       : page_.Create(db_, officer_, DialogAllocator(), base, client, at);
    };
    OpenPage(kTitleImage, kPageIdOffset, build, [this] { page_.Load(); });
}

void CFaceEditDlg::SetVisible(bool on) {
    if (pageBuilt_) page_.SetVisible(on);
    CStartupBaseDialog::SetVisible(on);
}

void CFaceEditDlg::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Ignored)) return;
    // The page has already written the portrait to the record when decided_ is set; this step
    // carries it on to the edit entry. Without an entry or a record the dialog does not accept.
    if (n.Is(ViewNotify::Click) && pageBuilt_ && page_.Decided()) {
        const CPerson* p = target_ ? target_ : OfficerRecord(db_, officer_);
        if (CEditPerson* entry = GetEditPerson(officer_); entry && p) {
            SetEditPortrait(p->Get(PersonField::face), *entry);
            OnAccept();
        }
    }
    CStartupBaseDialog::OnEvent(n);
}

namespace {
int32_t RunFaceDialog(CFaceEditDlg& dialog, zngl::IMemoryAllocator* allocator) {
    // Buttons and creation record are set before DoModal, whose result is handed back to the
    // caller.
    dialog.SetButtonFlags(kStartupSecondButton | kStartupHelpButton);
    dialog.SetButtonKinds(0, 0, 0);
    dialog.SetUp(FaceEditDialogRecord(allocator));
    return dialog.DoModal(nullptr);
}
}  // namespace

int32_t RunFaceEditDialog(CGameData& db, int32_t officer, zngl::IMemoryAllocator* allocator) {
    CFaceEditDlg dialog(db, officer);
    return RunFaceDialog(dialog, allocator);
}

int32_t RunFaceEditDialog(CGameData& db, CPerson& officer, zngl::IMemoryAllocator* allocator) {
    CFaceEditDlg dialog(db, officer);
    return RunFaceDialog(dialog, allocator);
}
