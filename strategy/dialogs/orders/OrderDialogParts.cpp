/*
 * Supplies the shared behaviour of the order dialogs: right-click cancelling, a selectable picture
 * strip, and helpers that build and release controls. A CPickStrip owns the rows, while its
 * picture list and the modal list opened by RunList work on those same rows through pointers or
 * views. The rows therefore have to be set before Build and stay in place until Release.
 */
#include "strategy/dialogs/orders/OrderDialogParts.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/records/City.h"
#include "rules/core/SharedQueries.h"
#include "ui/ListSelection.h"
#include "ui/lists/pictures/ImageListBtn.h"
#include "ui/lists/pictures/ImageListCtrl.h"
#include "ui/widgets/pictures/ImageSprites.h"
#include "ui/widgets/WidgetSounds.h"

// A right click ends here even when the cancel button is missing or disabled; it does not reach
// the base dialog.
void CMainCmdDialog::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::RightClick)) {
        CVexorNarButton* cancel = StandardButton(kCancel);
        if (cancel && cancel->IsEnabled()) {
            PlayWidgetSound(kSoundCancel);
            OnCancel();
        }
        return;
    }
    CCityCmdDialog::OnEvent(n);
}

CPickStrip::CPickStrip() = default;

CPickStrip::~CPickStrip() { Release(); }

// ids_ and items_ grow together, so an index means the same record in both. Ids 4, 7 and 9 with no
// record for 7 give row 0 for 4 and row 1 for 9.
void CPickStrip::SetRows(std::span<const int32_t> ids, const std::function<const void*(int32_t)>& record) {
    ids_.clear();
    items_.clear();
    for (int32_t id : ids) {
        const void* r = record(id);
        if (!r) continue;
        ids_.push_back(id);
        items_.push_back(ListItem{r, 1, 0});
    }
}

// Without rows no list is made, and list_ stays null; the other methods accept that.
void CPickStrip::Build(const Factory& factory) {
    Release();
    if (items_.empty()) return;
    list_ = factory(items_.data(), Count());
}

// The parent lets go of the list before it is released and deleted, so no child pointer is left
// dangling.
void CPickStrip::Release() {
    if (!list_) return;
    if (CView* p = list_->Parent()) p->RemoveChild(list_.get());
    list_->Release();
    list_.reset();
}

int32_t CPickStrip::FirstSelected() const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].selected) return ids_[i];
    return -1;
}

std::vector<int32_t> CPickStrip::Selected() const {
    std::vector<int32_t> out;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].selected) out.push_back(ids_[i]);
    return out;
}

void CPickStrip::Refresh() { RefreshPictureButtons(list_.get()); }

void CPickStrip::SelectOnly(std::span<const int32_t> ids) {
    for (std::size_t i = 0; i < items_.size(); ++i)
        items_[i].selected = std::find(ids.begin(), ids.end(), ids_[i]) != ids.end() ? 1 : 0;
    Refresh();
}

// Returns the modal list's answer after bringing the strip in line with it. A negative answer
// restores the selection saved in before.
int CPickStrip::RunList(int32_t code, int32_t mode, int32_t priority, int32_t startView, const ListPageTable& pages) {
    if (items_.empty()) return -1;
    const std::vector<int32_t> before = Selected();
    ListSelectionRequest request;
    request.items = items_;
    request.code = code;
    request.selectionMode = mode;
    request.displayKind = mode == kSingleChoice ? kDisplayChooseByClick : kDisplayWithDecide;
    request.priority = priority;
    request.startView = startView;
    request.pageTable = pages;
    // request.items refers to these same rows, so clearing them here opens the single-choice list
    // with nothing selected and leaves only the new choice afterwards.
    if (mode == kSingleChoice)
        for (ListItem& row : items_) row.selected = 0;
    const int answer = RunListSelection(request);
    if (answer < 0) SelectOnly(before);
    else Refresh();
    return answer;
}

VxRect CPickStrip::ButtonRectOf(int32_t id) const {
    if (!list_) return {};
    const auto at = std::find(ids_.begin(), ids_.end(), id);
    if (at == ids_.end()) return {};
    // The picture list identifies a button by the address of its row, not by the record id.
    return PictureButtonRect(list_.get(), &items_[static_cast<std::size_t>(at - ids_.begin())]);
}

void BuildListButton(CVexorNarButton& button, CView* client, int32_t id, int32_t priority, const VxRect& rect,
                     int32_t skin) {
    InitViewInParent(&button, id, priority, client, rect);
    button.SetImages(CitySkin(skin));
    button.SetVisible(true);
}

void BuildTargetListButtons(std::array<CVexorNarButton, 3>& buttons, CView* client, int32_t base, int32_t priority,
                            const std::array<VxRect, 3>& rects, int32_t targets, int32_t officers) {
    constexpr std::array<int32_t, 3> kSkins = {kMapListSkin, kListSkin, kListSkin};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        BuildListButton(buttons[i], client, base + 1 + static_cast<int32_t>(i), priority, rects[i], kSkins[i]);
        // Buttons 0 and 1 both open the targets, so they share one count; button 2 depends on the
        // officers.
        buttons[i].SetEnabled((i < 2 ? targets : officers) > 0);
    }
}

void ReleaseSprite(CImageSprite& sprite) {
    sprite.RemoveFromScreen();
    sprite.ReleaseSurface();
    sprite.SetParent(nullptr);
}

void ReleaseButton(CView& button) {
    if (CView* parent = button.Parent()) parent->RemoveChild(&button);
    button.Release();
}

void BuildPanel(CParamView2& panel, zngl::IMemoryAllocator* a, CView* client, const VxRect& rect, int32_t id,
                int32_t priority, const ValuePanelLayout& layout, const char* caption) {
    panel.Create(a, rect, id, priority, layout, client);
    if (caption) panel.SetCaption(caption);
}

CCity* FindScenarioCity(CGameData& db, int32_t id) {
    CCity* city = FindCity(db, id);
    return city && city->IsValid() ? city : nullptr;
}
