/*
 * Gives the city dialogs their common cancel handling, keeps their own sprites in step with their
 * views, and supplies the officer strip, the officer card and list rows. COfficerStrip holds
 * officer ids and list rows in two parallel vectors; the picture list's buttons point at those
 * rows, and the list selections write their answer into the rows' selected flags. The order is
 * therefore SetOfficers, then Build, then Select or one of the list runs, with Release before the
 * parent view goes.
 */
#include "strategy/dialogs/city/CityDialogParts.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "graphics/Surface.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "lists/pictures/PersonPictureList.h"
#include "platform/KeyCodes.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "ui/ListSelection.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/FaceCache.h"

void ReleasePanel(CParamView2& panel) {
    panel.Release();
    panel.SetParent(nullptr);
}

CHouse* FindCityHouse(CGameData& db, int32_t id) {
    // The range is checked while the id is still signed; cast first, -1 would become a huge index.
    return id >= 0 && id < static_cast<int32_t>(CHouseElement::kCapacity) ? db.GetHouseElement().GetHouse(static_cast<uint32_t>(id))
                                                                         : nullptr;
}

// --- the dialog base -------------------------------------------------------------------

void CCityCmdDialog::OnKeyDown(int32_t key, uint32_t modifiers) {
    if (static_cast<uint32_t>(key) == platform::vk::Escape) {
        CVexorNarButton* cancel = StandardButton(kCancel);
        // Escape ends here even while cancel is disabled, so the base dialog never sees the key.
        if (cancel && cancel->IsEnabled()) OnCancel();
        return;
    }
    CStrategyBaseCmdDialog2::OnKeyDown(key, modifiers);
}

void CCityCmdDialog::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::RightClick)) {
        CVexorNarButton* cancel = StandardButton(kCancel);
        if (cancel && cancel->IsEnabled()) OnCancel();
        return;
    }
    CStrategyBaseCmdDialog2::OnEvent(n);
}

void CCityCmdDialog::OnCancel() {
    SetResult(0);
    ModalAbort = 1;
}

void CCityCmdDialog::AttachSprites() {
    CStrategyBaseCmdDialog2::AttachSprites();
    // A kept sprite whose surface was not created is passed over, so a dialog may register its
    // sprites without checking each creation.
    for (CVexorSprite* s : sprites_)
        if (s->Surface()) s->AddToCurrentScreen();
}

bool CCityCmdDialog::DetachSprites() {
    for (CVexorSprite* s : sprites_) s->RemoveFromScreen();
    return CStrategyBaseCmdDialog2::DetachSprites();
}

void CCityCmdDialog::SetVisible(bool on) {
    CStrategyBaseCmdDialog2::SetVisible(on);
    for (CVexorSprite* s : sprites_)
        if (s->Surface()) s->SetVisible(on);
}

std::string CCityCmdDialog::Text(const RuleRequest& request) const { return RuleRequestText(db_, request); }

std::string CCityCmdDialog::Text(int32_t message) const { return Text(RuleRequest(message)); }

void CCityCmdDialog::SetDecide(bool enabled, int32_t narration) {
    CVexorNarButton* decide = StandardButton(kDecide);
    if (!decide) return;
    decide->SetEnabled(enabled);
    // The reason is attached only while the button is off; switching decide on clears the previous
    // one.
    decide->SetDisabledNarration(enabled || narration < 0 ? "" : Text(narration).c_str());
    decide->Refresh();
}

// --- the officer strip -----------------------------------------------------------------

COfficerStrip::COfficerStrip() = default;

COfficerStrip::~COfficerStrip() { Release(); }

// Replacing the rows can move the vector's memory, and the buttons hold row addresses, so a built
// list must be built again after this call.
void COfficerStrip::SetOfficers(CGameData& db, std::span<const int32_t> ids) {
    ids_.clear();
    items_.clear();
    for (int32_t id : ids) {
        const CPerson* p = FindPerson(db, id);
        if (!p) continue;
        // Both vectors grow together, after the check for an unknown officer, so index i means the
        // same officer in each.
        ids_.push_back(id);
        items_.push_back(ListItem{p, 1, 0});
    }
}

void COfficerStrip::Build(CView* parent, VxPoint position, int32_t priority, int32_t visible,
                          zngl::IMemoryAllocator* allocator) {
    // A second Build replaces the old list. With no officers or no parent the strip stays without
    // one, which the other methods allow for.
    Release();
    if (items_.empty() || !parent) return;
    static const int32_t kNone[2] = {-1, -1};
    list_ = std::make_unique<CPersonImageListCtrl>(position, priority, Count(), 1500, items_.data(), limit_, kNone, kNone, visible,
                                                   picturerules::MarkKind::kNone, parent, allocator);
    list_->SetButtonsBalloonKind(0);
    list_->SetButtonsBalloonFlag();
}

void COfficerStrip::Release() {
    if (!list_) return;
    // The parent forgets the list before it is destroyed; otherwise it would keep a pointer to a
    // dead child.
    if (CView* p = list_->Parent()) p->RemoveChild(list_.get());
    list_->Release();
    list_.reset();
}

int32_t COfficerStrip::FirstSelected() const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].selected) return ids_[i];
    return -1;
}

void COfficerStrip::Select(int32_t officer) {
    // Each row is rewritten, so earlier selections go out in the same pass. With ids 12, 40, 7,
    // Select(40) leaves the flags 0, 1, 0 and scrolls to index 1. An id that is not in the strip
    // clears the selection and scrolls nowhere.
    for (std::size_t i = 0; i < items_.size(); ++i) items_[i].selected = ids_[i] == officer ? 1 : 0;
    Refresh();
    if (list_) {
        const auto at = std::find(ids_.begin(), ids_.end(), officer);
        if (at != ids_.end()) list_->ScrollToItem(static_cast<int32_t>(at - ids_.begin()));
    }
}

void COfficerStrip::Refresh() { RefreshPictureButtons(list_.get()); }

void RefreshPictureButtons(CImageListCtrl* list) {
    if (!list) return;
    for (int32_t i = 0; i < list->ButtonCount(); ++i) {
        CImageListBtn* b = list->Button(i);
        if (!b || !b->Item()) continue;
        b->SetFlags(kViewChecked, b->Item()->selected != 0);
    }
    list->RefreshButtons();
}

VxRect PictureButtonRect(const CImageListCtrl* list, const ListItem* row) {
    if (!list || !row) return {};
    for (int32_t i = 0; i < list->ButtonCount(); ++i) {
        const CImageListBtn* b = list->Button(i);
        // Rows are matched by address, not by officer, so the caller must pass the very row the
        // list was built over, not a copy.
        if (b && b->Item() == row && b->HasFlag(kViewShown)) return b->GetAbsoluteRect();
    }
    return {};
}

int COfficerStrip::RunOfficerList(int32_t priority, const ListPageTable& pages) {
    if (items_.empty()) return -1;
    const int32_t before = FirstSelected();
    // The list opens with nothing ticked, which is why the earlier officer is remembered first. An
    // answer of 0 or less selects him again.
    for (ListItem& row : items_) row.selected = 0;
    ListSelectionRequest request;
    request.items = items_;
    request.code = kCityOfficerListCode;
    request.selectionMode = kSingleChoice;
    request.displayKind = kDisplayChooseByClick;
    request.priority = priority;
    request.pageTable = pages;
    const int answer = RunListSelection(request);
    if (answer <= 0) Select(before);
    else Select(FirstSelected());
    return answer;
}

int COfficerStrip::RunOfficerListSeveral(int32_t priority, const ListPageTable& pages) {
    if (items_.empty()) return -1;
    std::vector<int32_t> before;
    // The list edits the rows in place, so each flag is saved to undo a cancel. Only a negative
    // answer restores them; after 0 the rows stay as the list left them.
    for (const ListItem& row : items_) before.push_back(row.selected);
    ListSelectionRequest request;
    request.items = items_;
    request.code = kCityOfficerListCode;
    request.selectionMode = kSeveralChoices;
    request.selectionLimit = limit_;
    request.displayKind = kDisplayWithDecide;
    request.priority = priority;
    request.pageTable = pages;
    const int answer = RunListSelection(request);
    if (answer < 0)
        for (std::size_t i = 0; i < items_.size(); ++i) items_[i].selected = before[i];
    Refresh();
    return answer;
}

std::vector<int32_t> COfficerStrip::SelectedIds() const {
    std::vector<int32_t> out;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].selected) out.push_back(ids_[i]);
    return out;
}

VxRect COfficerStrip::ButtonRectOf(int32_t officer) const {
    if (!list_) return {};
    const auto at = std::find(ids_.begin(), ids_.end(), officer);
    if (at == ids_.end()) return {};
    return PictureButtonRect(list_.get(), &items_[static_cast<std::size_t>(at - ids_.begin())]);
}

// --- cards and rows ----------------------------------------------------------------------

void DrawOfficerCard(CGameData& db, CImageSprite& card, int32_t officer, const VxRect& face, const char* extra) {
    CVexorSurface* s = card.OwnSurface();
    if (!s) return;
    // The card is wiped before the officer is looked up, so a card drawn earlier does not linger
    // when the post is empty.
    s->FillRect({0, 0, s->width, s->height}, 0, 0);
    const CPerson* p = FindPerson(db, officer);
    if (p) {
        FacePicture picture;
        if (LoadFacePicture(p->Get(PersonField::face), 0, &picture) && picture.surface)
            StretchImage(s, face, picture.surface, picture.rect);
        // The name (and the extra line) on a dark band over the top of the face.
        const bool two = extra && *extra;
        // The band is 20 high for the name alone and 40 with the extra line, whose text starts 20
        // below the name's.
        s->FillRect({face.x, face.y, face.w, two ? 40 : 20}, 0xA0000000u, 1);
        CTextArea area;
        area.InitOnSurface(s);
        area.SetClipRect({face.x, face.y + 1, face.w, 20});
        area.SetFontSize(0);
        area.ApplyTextStyle(0);
        area.DrawTextAt(0, 0, p->GetFullName(), 2);
        if (two) {
            area.SetClipRect({face.x, face.y + 21, face.w, 20});
            area.DrawTextAt(0, 0, extra, 2);
        }
    }
    // Marked written after the last drawing step, and without an officer too, since the wipe has
    // changed the surface as well.
    MarkSurfaceWritten(*s);
}

std::vector<ListItem> OfficerRows(CGameData& db, std::span<const int32_t> ids, int32_t selected) {
    std::vector<ListItem> rows;
    for (int32_t id : ids)
        if (const CPerson* p = FindPerson(db, id)) rows.push_back(ListItem{p, 1, id == selected ? 1 : 0});
    return rows;
}

int32_t FirstSelectedOfficer(std::span<const ListItem> rows) {
    for (const ListItem& r : rows)
        if (r.selected && r.record) return static_cast<const CPerson*>(r.record)->GetId();
    return -1;
}
