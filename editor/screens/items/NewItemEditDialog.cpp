/*
 * Runs the editing of one created item: the item page builds fields, rows, buttons and two drawn
 * areas over the live record, and the dialog switches between it, the picture page, the kind and
 * effect page and two list selections. The mode decides everything: SetEditMode stores it, and a
 * following Refresh shows the matching page and sets the accept and cancel buttons. Clicks reach
 * OnEvent, which either hands item page buttons to HandlePageButton or, once a sub-page reports it
 * has finished, returns to the item page. Edits go straight into the current item's record, so the
 * pages share no buffer; they read the record again when shown.
 */
#include "editor/screens/items/NewItemEditDialog.h"

#include <algorithm>
#include <cstring>

#include "data/GameData.h"
#include "data/records/Item.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "data/records/UserMade.h"
#include "editor/EditPersonData.h"
#include "editor/screens/items/ItemEditManager.h"
#include "frame/MainWindow.h"
#include "frame/text/SjisString.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/text/TextArea.h"
#include "graphics/view/ButtonSkin.h"
#include "graphics/view/InputRouter.h"
#include "lists/columns/ItemColumns.h"
#include "lists/columns/OfficerColumns.h"
#include "platform/KeyCodes.h"
#include "ui/ListContextHolder.h"
#include "ui/ListSelection.h"
#include "ui/MessageService.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/WidgetSounds.h"
#include "ui/widgets/Windows.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

// 88 for the text buttons' skin, which the pages build before the base dialog opens.
constexpr int32_t kDialogSets[] = {38, 42, 49, 48, kStartupOpenImageSet};
constexpr int32_t kButtonSkin = 1251;
constexpr std::array<int32_t, 6> kButtonStyles{58, 60, 61, 59, 59, 61};
constexpr int32_t kEditCancelSound = 3;
constexpr int32_t kItemPictureVariant = 4;
constexpr int32_t kLastUserOfficer = 1299;
// Skill ids run from 0 to 19; ChooseSkill uses this both to build its list and to clamp the chosen
// id.
constexpr int32_t kSkillCount = 20;

// The pages' size; centred in the dialog.
constexpr VxPoint kPageSize{900, 410};

// ---- the item edit page's layout (relative to the page) --------------------------------------
constexpr int32_t kRowStep = 42, kRowHeight = 36, kRowWidth = 560, kCaptionWidth = 96;
constexpr int32_t kValueX = 108;
// A row's value is its index in rows_ and kRowCaptions and also gives its y, so a change of order
// must be made in the captions too. Example: kTextRow is 8, so its row starts at 8 * 42 = 336 and,
// 60 high, ends at 396, inside the page height of 410.
enum Row { kNameRow = 0, kReadingRow, kAbilityRow, kKindRow, kEffectRow, kValueRow, kOwnerRow, kSkillRow, kTextRow };
constexpr VxRect kNameEntry{kValueX, 2, 150, 32};
constexpr VxRect kReadingEntry{kValueX, kRowStep + 2, 300, 32};
constexpr VxRect kDescriptionEntry{kValueX, kTextRow * kRowStep + 2, 450, 56};
constexpr VxRect kPictureArea{600, 0, 180, 180};
constexpr VxRect kOwnerArea{600, 236, 96, 124};
constexpr VxPoint kNamePlate{96, 24};
// Rectangles and captions are indexed by button id minus kPictureButtonId, so both arrays must
// keep the order of the ids in ItemEditPageIds. Example: kSkillClearId 4613 - 4608 = 5, the last
// entry of each.
constexpr VxRect kButtonRects[] = {
    {600, 188, 180, kRowHeight},                          // "ＣＧ変更"
    {460, kAbilityRow * kRowStep, 96, kRowHeight},        // kind and effect
    {370, kOwnerRow * kRowStep, 86, kRowHeight},          // owner
    {460, kOwnerRow * kRowStep, 96, kRowHeight},          // owner: remove
    {370, kSkillRow * kRowStep, 86, kRowHeight},          // skill
    {460, kSkillRow * kRowStep, 96, kRowHeight},          // skill: remove
};
constexpr const char* kButtonCaptions[] = {SJ("ＣＧ変更"), SJ("変更"), SJ("変更"), SJ("取消"), SJ("変更"), SJ("取消")};
constexpr const char* kRowCaptions[] = {SJ("名称"), SJ("読み"), SJ("能力"), SJ("種類"), SJ("効果"),
                                        SJ("価値"), SJ("所有"), SJ("特技"), SJ("説明")};
constexpr uint32_t kAreaColour = 0xC0101828u;
constexpr uint32_t kAreaFrameColour = 0xFF6A5A3Au;
constexpr uint32_t kNamePlateColour = 0xE0302010u;

const char* EditMessage(int32_t id) { return GetMessageText(MessageRequest(id)); }

// The biography is found by the item's place among the user items, id - kFirstUserItem. An id
// outside that range gives null, which makes the item page's Create fail and keeps the accept
// button disabled.
CItemBiography* CurrentBiography() {
    const int32_t id = GetCurrentItemId();
    if (id < kFirstUserItem || id >= kFirstUserItem + kUserItemCount) return nullptr;
    return GetGameData().GetItemBiographyElement().GetItemBiography(static_cast<uint32_t>(id - kFirstUserItem));
}

// Clears the surface, so it has to run before anything else is drawn there. The frame is one pixel
// wide and lies inside the surface; callers mark the surface as written after their last drawing.
void FrameArea(CVexorSurface& s) {
    s.Clear();
    s.FillRect({0, 0, s.width, s.height}, kAreaColour, 0);
    s.FillRect({0, 0, s.width, 1}, kAreaFrameColour, 0);
    s.FillRect({0, s.height - 1, s.width, 1}, kAreaFrameColour, 0);
    s.FillRect({0, 0, 1, s.height}, kAreaFrameColour, 0);
    s.FillRect({s.width - 1, 0, 1, s.height}, kAreaFrameColour, 0);
}

}  // namespace

// ---- the item edit page ----------------------------------------------------------------------

CItemEditView::~CItemEditView() { ReleaseParts(); }

// Builds the page once; a second call while it is built returns true and changes nothing. Without
// a current item or its biography it returns false before the view is set up, because the entries
// need memory of both records to write into.
bool CItemEditView::Create(zngl::IMemoryAllocator* a, int32_t idBase, const VxRect& rect, CView* owner) {
    if (built_) return true;
    CItem* item = GetCurrentItem();
    CItemBiography* bio = CurrentBiography();
    if (!item || !bio) return false;
    idBase_ = idBase;
    CView::Setup(a, idBase, owner ? owner->Priority() + 1 : 1, rect, owner);
    const int32_t p = Priority() + 1;
    const VxRect page = GetAbsoluteRect();
    for (int i = 0; i < kRows; ++i) {
        // The description row is taller so that its field, 2 below the row's top and 56 high, fits
        // in the 60.
        const int32_t h = i == kTextRow ? 60 : kRowHeight;
        // The value part is 560 - 108 - 200 = 252 wide. From x 108 it ends at 360, which leaves
        // the row buttons, starting at x 370, free of text.
        rows_[static_cast<size_t>(i)].Create(a, {0, i * kRowStep, kRowWidth, h}, idBase + 0x200 + i, p,
                                             {8, kCaptionWidth - 8, 0, kValueX, kRowWidth - kValueX - 200, 0, 0}, this);
        rows_[static_cast<size_t>(i)].SetCaption(kRowCaptions[i]);
    }
    // The fields edit the live record in place: the name (12 bytes), the reading (28) and the
    // description (80 bytes, 40 double-byte characters).
    uint8_t* r = item->Record();
    entries_[0].Create(a, idBase + kNameEntryId, p + 2, this, kNameEntry, kEntryModeKana,
                       std::span<char>(reinterpret_cast<char*>(r + ItemField::name.offset), ItemField::name.length),
                       ItemField::name.length - 1, false, false);
    entries_[1].Create(a, idBase + kReadingEntryId, p + 2, this, kReadingEntry, kEntryModeHalfKana,
                       std::span<char>(reinterpret_cast<char*>(r + ItemField::reading.offset), ItemField::reading.length),
                       ItemField::reading.length - 1, false, false);
    // The description lies 4 bytes into the biography record, not in the item record.
    // UpdateAcceptButton reads it from the same offset, so the two must change together.
    entries_[2].Create(a, idBase + kDescriptionEntryId, p + 2, this, kDescriptionEntry, kEntryModeKana,
                       std::span<char>(reinterpret_cast<char*>(bio->Record() + 4), kItemDescriptionBytes),
                       kItemDescriptionBytes - 1, true, true);
    // Links name and reading in both directions; the description stays outside this chain.
    entries_[0].SetNextField(&entries_[1]);
    entries_[1].SetPreviousField(&entries_[0]);
    for (int i = 0; i < kButtons; ++i) {
        CVexorStrNarButton& b = buttons_[static_cast<size_t>(i)];
        b.Create(this, idBase + kPictureButtonId + i, p + 2, kButtonRects[i], a);
        b.SetTextStyles(kButtonStyles);
        b.SetSkin(GetButtonSkinImages(kButtonSkin), 0);
        b.SetText(kButtonCaptions[i]);
    }
    // The two sprites are placed in absolute coordinates, hence the added page origin, while
    // entries and buttons take rectangles relative to the page. With the page at x 62, the picture
    // stands at 62 + 600 = 662.
    picture_.CreateSurface(a, {page.x + kPictureArea.x, page.y + kPictureArea.y}, p + 1, {kPictureArea.w, kPictureArea.h},
                           this, true);
    owner_.CreateSurface(a, {page.x + kOwnerArea.x, page.y + kOwnerArea.y}, p + 1, {kOwnerArea.w, kOwnerArea.h}, this,
                         true);
    // Must be set before ShowValues, which returns at once on a page that is not built and would
    // leave the rows and areas blank.
    built_ = true;
    FillOwnerCandidates();
    ShowValues();
    return true;
}

// Clearing built_ first makes a repeated call harmless, such as the destructor's after the
// dialog's DetachSprites. Entries are deactivated before they are released, and the display
// manager is told to forget each entry and button, since these objects stay members of the page
// and can be created again.
void CItemEditView::ReleaseParts() {
    if (!built_) return;
    built_ = false;
    DeactivateEntries();
    CVexorDisplayManager* d = GetDisplayManager();
    for (CIMEInput& e : entries_) {
        e.Release();
        if (d) d->ForgetView(&e);
    }
    for (CParamView2& r : rows_) r.Release();
    for (CVexorStrNarButton& b : buttons_) {
        b.DetachSprites();
        RemoveChild(&b);
        b.Release();
        if (d) d->ForgetView(&b);
    }
    picture_.ReleaseSurface();
    owner_.ReleaseSurface();
    Release();
}

// Rebuilds the list from scratch, so selection marks from an earlier list run do not survive. The
// last officer id is included, and the mark follows the owner stored in the record at this moment.
void CItemEditView::FillOwnerCandidates() {
    owners_.clear();
    CGameData& db = GetGameData();
    const CItem* item = GetCurrentItem();
    for (int32_t id = 0; id <= kLastUserOfficer; ++id) {
        const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
        if (!IsItemOwnerCandidate(p, item)) continue;
        owners_.push_back({p, 1, item && item->GetOwnerId() == id ? 1 : 0});
    }
}

void CItemEditView::DeactivateEntries() {
    for (CIMEInput& e : entries_)
        if (e.IsActive()) e.Deactivate();
}

bool CItemEditView::AnyEntryActive() const {
    return std::any_of(entries_.begin(), entries_.end(), [](const CIMEInput& e) { return e.IsActive(); });
}

// Copies the record's current state to the rows, areas and remove buttons; it changes nothing in
// the record. Call it after a change made elsewhere, as the rows do not follow the record by
// themselves.
void CItemEditView::ShowValues() {
    if (!built_) return;
    CItem* item = GetCurrentItem();
    if (!item) return;
    rows_[kKindRow].SetValueText(GetItemKindText(item));
    rows_[kEffectRow].SetValueText(ItemEffectOf(*item) == kEffectNone ? SJ("なし") : GetItemEffectText(item));
    rows_[kValueRow].SetValueText(GetItemValueText(item));
    rows_[kSkillRow].SetValueText(GetItemSkillText(item));
    // The three fields show the record themselves: they are its only writers while open.
    if (CVexorSurface* s = picture_.OwnSurface()) {
        FrameArea(*s);
        // The picture is inset by 6 on each side, so the 180 by 180 area shows it at 168 by 168
        // within its frame.
        DrawFaceInto(s, {6, 6, s->width - 12, s->height - 12}, GetItemPicture(*item), kItemPictureVariant, true);
        MarkSurfaceWritten(*s);
    }
    const int32_t ownerId = item->GetOwnerId();
    // The field's none test decides first, so an item without an owner does not lead to a lookup
    // with a meaningless person id. From here on a null owner stands for no owner.
    const CPerson* owner =
        item->IsNone(ItemField::ownerPersonId) ? nullptr
                                               : GetGameData().GetPersonElement().GetPerson(static_cast<uint32_t>(ownerId));
    ownerShown_ = owner != nullptr;
    rows_[kOwnerRow].SetValueText(owner ? GetPersonNameText(owner) : "");
    if (CVexorSurface* s = owner_.OwnSurface()) {
        // Cleared even when there is no owner; otherwise the face of a removed owner would stay on
        // the page.
        s->Clear();
        if (owner) {
            FrameArea(*s);
            // The face takes the top 24 * 4 = 96 rows at the full width of 96, a square. The name
            // plate fills the last 24 of the 124 rows, from 100 on, so the two do not overlap.
            DrawFaceInto(s, {0, 0, s->width, kNamePlate.y * 4}, owner->Get(PersonField::face), 1, true);
            s->FillRect({0, s->height - kNamePlate.y, kNamePlate.x, kNamePlate.y}, kNamePlateColour, 0);
            CTextArea area;
            area.InitOnSurface(s);
            area.SetClipRect({0, s->height - kNamePlate.y, kNamePlate.x, kNamePlate.y});
            area.ApplyTextStyle(0);
            area.DrawTextAt(0, 0, owner->GetFullName(), 2);
        }
        MarkSurfaceWritten(*s);
    }
    // A remove button works just while there is something to remove. When disabled it carries the
    // reason as its second narration, and an empty string takes that text away again.
    CVexorStrNarButton& ownerClear = buttons_[kOwnerClearId - kPictureButtonId];
    ownerClear.SetEnabled(owner != nullptr);
    ownerClear.SetNarrations("", owner ? "" : EditMessage(kNoOwnerMessage));
    const bool skill = !item->IsNone(ItemField::grantedSkill);
    CVexorStrNarButton& skillClear = buttons_[kSkillClearId - kPictureButtonId];
    skillClear.SetEnabled(skill);
    skillClear.SetNarrations("", skill ? "" : EditMessage(kNoSkillMessage));
}

// Answers the two remove buttons and returns false for other ids or when no item is current. The
// id is relative to the page's id base.
bool CItemEditView::HandleButton(int32_t pageId) {
    CItem* item = GetCurrentItem();
    if (!item) return false;
    if (pageId == kOwnerClearId) {
        item->SetOwnerIdRaw(-1);
        // The candidate list holds its own selection marks, so they are cleared along with the
        // record's owner.
        for (ListItem& o : owners_) o.selected = 0;
    } else if (pageId == kSkillClearId) {
        item->Set(ItemField::grantedSkill, -1);
    } else {
        return false;
    }
    ShowValues();
    return true;
}

// The two sprites are switched together with the page. Hiding also ends text entry, so that typing
// cannot go on into a field that is no longer shown.
void CItemEditView::SetVisible(bool on) {
    CView::SetVisible(on);
    SetInputEnabled(on);
    picture_.SetVisible(on);
    owner_.SetVisible(on);
    if (!on) DeactivateEntries();
}

void CItemEditView::AttachSprites() {
    CView::AttachSprites();
    if (picture_.OwnSurface()) picture_.AddToCurrentScreen();
    if (owner_.OwnSurface()) owner_.AddToCurrentScreen();
}

// ---- the dialog ------------------------------------------------------------------------------

CNewItemEditDlg::CNewItemEditDlg() {
    SetButtonFlags(kStartupFirstButton | kStartupSecondButton | kStartupHelpButton);
    SetHelpTopic(kNewItemEditHelpTopic);
    sets_.Hold(kDialogSets);
}

// The order matters: close first, then release the pages and their controls, and give up the image
// sets last, since the controls draw with images.
CNewItemEditDlg::~CNewItemEditDlg() {
    if (IsOpen()) Close();
    if (built_) DetachSprites();
    sets_.Release();
}

// Changes the mode and pen settings but no page visibility; callers run Refresh afterwards. The
// returned old mode lets the list selections restore it.
int32_t CNewItemEditDlg::SetEditMode(int32_t mode) {
    const int32_t old = mode_;
    mode_ = mode;
    // Pen input (flag 4) only while the fields of the item page may take text.
    if (CVexorDisplayManager* d = GetDisplayManager()) {
        d->SetFlags(kDisplayPenFlicks, mode == 0);
        ApplyTabletPenSettings(*d, GetMainWindow());
    }
    return old;
}

void CNewItemEditDlg::Open() {
    // An open dialog just passes the call to the base; the pages are not built again and the mode
    // stays as it is.
    if (IsOpen()) {
        CStartupBaseDialog::Open();
        return;
    }
    Create();
    CreateStandardButtons();
    zngl::IMemoryAllocator* a = DialogAllocator();
    if (CStartupBaseView* client = Client()) {
        const VxRect d = DialogRect();
        const VxRect top = TopBarRect();
        // Pages start 8 below the top bar but not above y 64; just the x is centred. A dialog at x
        // 0 and 1024 wide gives (1024 - 900) / 2 = 62. All three pages share this rectangle, so no
        // more than one may be visible at a time.
        const int32_t y0 = std::max(64, top.y + top.h + 8);
        const VxRect pageRect{d.x + (d.w - kPageSize.x) / 2, y0, kPageSize.x, kPageSize.y};
        view_.Create(a, record_.clientId + kItemPageOffset, pageRect, client);
        still_.Create(a, record_.clientId + kStillPageOffset, pageRect, client);
        kind_.Create(a, record_.clientId + kKindPageOffset, pageRect, client);
    }
    // From here on SetVisible may refresh the pages, so it is set after they are created.
    built_ = true;
    CStartupBaseDialog::Open();
    SetTitleImage(kNewItemEditTitle);
    SetEditMode(0);
    Refresh();
}

void CNewItemEditDlg::Close() {
    if (!IsOpen()) return;
    view_.DeactivateEntries();
    SetEditMode(0);
    // Must follow SetEditMode(0), which switches the pen flicks on for the item page; in the other
    // order they would stay on after closing.
    if (CVexorDisplayManager* d = GetDisplayManager()) d->SetFlags(kDisplayPenFlicks, false);
    CStartupBaseDialog::Close();
}

bool CNewItemEditDlg::DetachSprites() {
    view_.ReleaseParts();
    kind_.ReleaseParts();
    still_.ReleaseParts();
    DestroyStandardButtons();
    built_ = false;
    return CStartupBaseDialog::DetachSprites();
}

void CNewItemEditDlg::AttachSprites() { CStartupBaseDialog::AttachSprites(); }

void CNewItemEditDlg::SetVisible(bool on) {
    CStartupBaseDialog::SetVisible(on);
    if (on && built_) Refresh();
}

// Starts from an enabled button without hover text and then lets the tests refuse. All tests run,
// and a later refusal replaces the message of an earlier one: an empty name together with a
// full-width blank in the description shows the description's message.
void CNewItemEditDlg::UpdateAcceptButton() {
    CVexorNarButton* accept = StandardButton(kFirst);
    if (!accept) return;
    accept->SetEnabled(true);
    accept->SetNarrations("", "");
    const CItem* item = GetCurrentItem();
    const CItemBiography* bio = CurrentBiography();
    if (!item || !bio) {
        accept->SetEnabled(false);
        return;
    }
    const std::string_view name = item->GetText(ItemField::name);
    const std::string_view reading = item->GetText(ItemField::reading);
    const auto refuse = [&](int32_t message) {
        accept->SetEnabled(false);
        accept->SetNarrations("", EditMessage(message));
    };
    if (name.empty() || reading.empty()) refuse(kItemNameMissingMessage);
    // Copied into strings because the character tests take a C string, and a string_view does not
    // promise a terminating zero.
    const std::string n(name), r(reading);
    if (!IsFullWidthText(n.c_str(), n.size()) || !IsHalfWidthKanaText(r.c_str(), r.size()))
        refuse(kItemNameCharactersMessage);
    const char* text = reinterpret_cast<const char*>(bio->Record() + 4);
    // The length is bounded by the field size, so a description without a terminating zero is not
    // read past its end.
    if (!HasNoFullWidthBlank(text, strnlen(text, kItemDescriptionBytes))) refuse(kItemDescriptionBlankMessage);
}

// Brings buttons and pages in line with the mode. In mode 3 none of the three pages matches, so a
// refresh during a list selection hides them all and disables both buttons.
void CNewItemEditDlg::Refresh() {
    if (IsOpen()) {
        if (CVexorDisplayManager* d = GetDisplayManager()) d->InvalidateAll();
    }
    if (mode_ == 0) UpdateAcceptButton();
    else if (CVexorNarButton* accept = StandardButton(kFirst)) accept->SetEnabled(false);
    // Cancel stays usable on the picture page, where it means back; the kind and effect page has
    // its own button for that.
    if (CVexorNarButton* cancel = StandardButton(kSecond)) cancel->SetEnabled(mode_ == 0 || mode_ == 1);
    view_.SetVisible(mode_ == 0);
    still_.SetVisible(mode_ == 1);
    kind_.SetVisible(mode_ == 2);
    if (mode_ == 0) view_.ShowValues();
}

// The mode is set before Refresh, which chooses the visible page by it. The finished flags are
// cleared because OnEvent tests them on clicks in modes 1 and 2; one left set could end the next
// visit at its first click.
void CNewItemEditDlg::BackToItemPage() {
    SetEditMode(0);
    ShowStandardControls(true);
    SetTitleImage(kNewItemEditTitle);
    still_.ClearFinished();
    kind_.ClearFinished();
    Refresh();
}

// Mode 3 keeps item page clicks from being handled while the list runs. The list code is pushed
// before and removed after the run whatever the result, so the calls stay paired.
void CNewItemEditDlg::ChooseOwner() {
    const int32_t old = SetEditMode(3);
    CItem* item = GetCurrentItem();
    view_.FillOwnerCandidates();
    std::vector<ListItem>& owners = view_.OwnerCandidates();
    const int32_t previous = item ? item->GetOwnerId() : -1;
    ListContextHolder& holder = GetListContextHolder();
    holder.PushCode(kOwnerListCode);
    ListSelectionRequest request;
    request.items = owners;
    request.code = kOwnerListKind;
    request.selectionMode = kSingleChoice;
    const int r = RunListSelection(request);
    holder.RemoveCode(kOwnerListCode);
    if (r >= 0 && item) {
        int32_t chosen = -1;
        // If both the old and a new owner are marked, the new one wins in either order. With
        // previous 12 and marks on 12 and 40, chosen becomes 12, then 40; with previous 50 and
        // marks on 40 and 50, it stays 40.
        for (const ListItem& o : owners) {
            if (!o.selected) continue;
            const int32_t id = static_cast<const CPerson*>(o.record)->GetId();
            if (chosen < 0 || id != previous) chosen = id;
        }
        // A confirmed list with nothing marked leaves the owner as it was; removal has its own
        // button.
        if (chosen >= 0) item->SetOwnerIdRaw(chosen);
    }
    // Restores the earlier mode, but replaces a 3 by 0 so that the dialog cannot remain in the
    // list mode.
    SetEditMode(old == 3 ? 0 : old);
    Refresh();
}

// Works like ChooseOwner with a list local to this call, holding just the valid skills among ids 0
// to 19.
void CNewItemEditDlg::ChooseSkill() {
    const int32_t old = SetEditMode(3);
    CItem* item = GetCurrentItem();
    std::vector<ListItem> skills;
    CSkillElement& table = GetGameData().GetSkillElement();
    const int32_t current = item ? item->Get(ItemField::grantedSkill) : -1;
    for (int32_t id = 0; id < kSkillCount; ++id)
        if (CSkill* s = table.GetSkill(static_cast<uint32_t>(id)); s && s->IsValid())
            skills.push_back({s, 1, id == current ? 1 : 0});
    ListContextHolder& holder = GetListContextHolder();
    holder.PushCode(kSkillListCode);
    ListSelectionRequest request;
    request.items = skills;
    request.code = kSkillListKind;
    request.selectionMode = kSingleChoice;
    const int r = RunListSelection(request);
    holder.RemoveCode(kSkillListCode);
    if (r >= 0 && item) {
        // Unlike the owner, the skill is cleared first: confirming with nothing marked removes it.
        // A negative result skips this block and keeps the old skill.
        item->Set(ItemField::grantedSkill, -1);
        int32_t chosen = -1;
        for (const ListItem& s : skills) {
            if (!s.selected) continue;
            const int32_t id = static_cast<const CSkill*>(s.record)->Get(SkillField::id);
            if (chosen < 0 || id != current) chosen = id;
        }
        if (chosen >= 0) item->Set(ItemField::grantedSkill, std::clamp(chosen, 0, kSkillCount - 1));
    }
    SetEditMode(old == 3 ? 0 : old);
    Refresh();
}

// Both page switches follow one order: end text entry, set the mode, let the page read the item
// through Prepare, then Refresh to show it. Showing it before Prepare would present the values of
// the previous visit.
void CNewItemEditDlg::HandlePageButton(int32_t pageId) {
    switch (pageId) {
        case kPictureButtonId:
            view_.DeactivateEntries();
            SetEditMode(1);
            SetTitleImage(kNewItemPictureTitle);
            still_.Prepare();
            Refresh();
            break;
        case kKindEffectButtonId:
            view_.DeactivateEntries();
            SetEditMode(2);
            SetTitleImage(kNewItemEditTitle);
            kind_.Prepare();
            Refresh();
            break;
        case kOwnerButtonId: ChooseOwner(); break;
        case kSkillButtonId: ChooseSkill(); break;
        case kOwnerClearId:
        case kSkillClearId:
            view_.HandleButton(pageId);
            Refresh();
            break;
        default: break;
    }
}

void CNewItemEditDlg::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click)) {
        const int32_t pageId = n.id - (record_.clientId + kItemPageOffset);
        // The mode test is needed because page ids can coincide: the picture page's offset 4352
        // plus kPageButtonFirstId 4352 is 8704, the same as 4096 plus kPictureButtonId 4608.
        // Without it such a click could be taken for the item page's picture button.
        if (mode_ == 0 && pageId >= kPictureButtonId && pageId <= kSkillClearId) {
            HandlePageButton(pageId);
            return;
        }
        if (mode_ == 1 && still_.Finished()) {
            BackToItemPage();
            return;
        }
        if (mode_ == 2 && kind_.Finished()) {
            BackToItemPage();
            return;
        }
        // A click elsewhere on the item page may follow a change of text, so the accept state is
        // tested again before the base handles the event.
        if (mode_ == 0) UpdateAcceptButton();
    }
    if (n.Is(ViewNotify::Key) && mode_ == 0) UpdateAcceptButton();
    // A cancel on a page other than the item page goes back to it (the kind page has no
    // cancel button of the frame's: its own "戻る" and a right click take its place).
    const bool cancel = n.Is(ViewNotify::RightClick) ||
                        (n.Is(ViewNotify::Key) && static_cast<uint32_t>(n.id) == platform::vk::Escape);
    // Handled here and not passed on, so the base does not also treat it as a cancel of the whole
    // dialog. In mode 0 the event goes to the base.
    if (cancel && (mode_ == 1 || mode_ == 2)) {
        PlayWidgetSound(kEditCancelSound);
        BackToItemPage();
        return;
    }
    CStartupBaseDialog::OnEvent(n);
}

void CNewItemEditDlg::OnFrame(uint32_t elapsedMs) {
    // Typing changes the texts without a notification of its own.
    if (mode_ == 0 && view_.AnyEntryActive()) UpdateAcceptButton();
    CStartupBaseDialog::OnFrame(elapsedMs);
}

// On a sub-page this means back, without a question. On the item page an answer of 0 keeps the
// dialog open; otherwise the result is 0 and the modal wait is told to abort. Edits already stand
// in the live record, and this method does not undo them.
void CNewItemEditDlg::OnCancel() {
    PlayWidgetSound(kEditCancelSound);
    view_.DeactivateEntries();
    if (mode_ == 1 || mode_ == 2) {
        BackToItemPage();
        return;
    }
    if (AskYesNo(EditMessage(kItemCancelQuestion)) == 0) return;
    result_ = 0;
    ModalResult = 0;
    ModalAbort = 1;
}
