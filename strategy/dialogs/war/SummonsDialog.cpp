/*
 * Lets the player pick several officers to summon to one city and, once the choice is confirmed,
 * executes the summons command. The candidates are gathered before the controls are built, because
 * the panels, the list button and the picture cards are all filled from them. The officer list and
 * the cards work on the same rows, and a refresh derives the picked officers, the decide button's
 * state and the count panel from the rows' selection marks. Deciding packs the picks into a
 * command, which the run function hands on for execution.
 */
#include "strategy/dialogs/war/SummonsDialog.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/Person.h"
#include "graphics/Surface.h"
#include "graphics/surface/FramedSurfaceCache.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/pictures/PersonPictureList.h"
#include "rules/core/SharedQueries.h"
#include "lists/ListReferences.h"
#include "ui/ListContextHolder.h"
#include "ui/widgets/ModalWait.h"
#include "ui/ListSelection.h"

namespace {

// The panels' captions: "移動先" (destination), "武将" (officers present), "実行武将"
// (officers summoned), Shift-JIS.
constexpr std::array<const char*, 3> kCaptions = {"\x88\xDA\x93\xAE\x90\xE6", "\x95\x90\x8F\xAB",
                                                  "\x8E\xC0\x8Ds\x95\x90\x8F\xAB"};
constexpr std::array<VxRect, 3> kPanels = {{{24, 35, 320, 36}, {360, 35, 200, 36}, {700, 96, 220, 36}}};
constexpr const char* kCountFormat = "%d\x96\xBC";  // "%d名"
constexpr VxRect kDivider{24, 81, 976, 10};
constexpr int32_t kListButtonSkin = 832;
constexpr int32_t kPictureCount = 9;  // 9 buttons of 96 + 2 and the arrows fill 976

std::string Count(int32_t n) {
    char text[24];
    std::snprintf(text, sizeof text, kCountFormat, n);
    return text;
}

}  // namespace

CYobiyoseCmdDialog::~CYobiyoseCmdDialog() { Destroy(); }

// Fills candidates_ and items_ in step, so index i means the same officer in both; Refresh and
// PictureRectOf rely on that. Must run before BuildControls. An unknown city leaves both lists
// empty and the officer count at 0.
void CYobiyoseCmdDialog::SetUpCandidates(int32_t targetCity) {
    target_ = targetCity;
    const CCity* city = FindCity(db_, targetCity);
    present_ = city ? city->GetOfficerCount(CityOfficerList::Serving) : 0;
    candidates_.clear();
    items_.clear();
    if (!city) return;
    std::array<int32_t, kSummonsCapacity> ids{};
    const int32_t n = ListSummonsCandidates(db_, targetCity, ids);
    for (int32_t i = 0; i < n; ++i) {
        const CPerson* p = FindPerson(db_, ids[static_cast<std::size_t>(i)]);
        // Skipping the id before either push keeps the two lists aligned.
        if (!p) continue;
        candidates_.push_back(p->GetId());
        items_.push_back(ListItem{p, 1, 0});
    }
}

void CYobiyoseCmdDialog::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority + 1;
    const int32_t base = record_.clientId;
    sets_.Hold({83});
    // Control ids count up from the client's id: the list button takes base + 1, which OnEvent
    // compares against, and the three panels take base + 2 to base + 4.
    InitViewInParent(&listButton_, base + 1, p + 2, client, kSummonsListButton);
    listButton_.SetImages(CitySkin(kListButtonSkin));
    listButton_.SetVisible(true);
    listButton_.SetEnabled(!items_.empty());
    listButtonRect_ = listButton_.GetAbsoluteRect();
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        // The caption at the left, the value (the city's name, a count) in the rest.
        const int32_t w = kPanels[i].w;
        // The value starts at 100 and takes the width less 110: the 320 wide panel gives it 210,
        // the 200 wide one 90 and the 220 wide one 110.
        panels_[i].Create(a, kPanels[i], base + 2 + static_cast<int32_t>(i), p, {10, 80, 2, 100, w - 110, 2, 2}, client);
        panels_[i].SetCaption(kCaptions[i]);
    }
    const CCity* city = FindCity(db_, target_);
    panels_[0].SetValueText(city ? std::string(city->GetText(CityField::name)).c_str() : "");
    panels_[1].SetValueText(Count(present_).c_str());
    const VxPoint origin = client->GetAbsolutePosition();
    // The divider is placed in absolute coordinates, unlike the panels, so the client's own
    // position is added first.
    if (divider_.CreateSurface(a, {origin.x + kDivider.x, origin.y + kDivider.y}, p + 1, {kDivider.w, kDivider.h}, client,
                               true)) {
        CVexorSurface* surface = divider_.OwnSurface();
        BuildFramedSurface(636, 638, &surface, {0, 0, kDivider.w, kDivider.h}, FrameLayout::Horizontal, nullptr);
        KeepSprite(&divider_);
    }
    if (!items_.empty()) {
        static const int32_t kNone[2] = {-1, -1};
        // The cards keep pointers into items_, so that vector must not grow or be reassigned while
        // they exist. With no candidates pictures_ stays null, which the other methods check for.
        pictures_ = std::make_unique<CPersonImageListCtrl>(
            VxPoint{kSummonsPictures.x, kSummonsPictures.y}, p + 4, static_cast<int32_t>(items_.size()), kSummonsCapacity,
            items_.data(), static_cast<int32_t>(items_.size()), kNone, kNone, kPictureCount,
            picturerules::MarkKind::kNone, client, a);
        pictures_->SetButtonsBalloonKind(1);
        pictures_->SetButtonsBalloonFlag();
        // Every card reads the march from the officer's city to the summoning city.
        pictures_->SetButtonsValue(target_);
    }
    built_ = true;
}

// Returns an empty rectangle when there are no cards, when the officer is not a candidate, or when
// no shown card currently holds his row. Cards are matched by the row's address, not by officer
// id.
VxRect CYobiyoseCmdDialog::PictureRectOf(int32_t officer) const {
    if (!pictures_) return {};
    const auto at = std::find(candidates_.begin(), candidates_.end(), officer);
    if (at == candidates_.end()) return {};
    const ListItem* row = &items_[static_cast<std::size_t>(at - candidates_.begin())];
    for (int32_t i = 0; i < pictures_->ButtonCount(); ++i) {
        const CImageListBtn* b = pictures_->Button(i);
        if (b && b->Item() == row && b->HasFlag(kViewShown)) return b->GetAbsoluteRect();
    }
    return {};
}

// Carries picks made in the officer list over to the cards by setting each card's checked flag
// from its row.
void CYobiyoseCmdDialog::RefreshPictures() {
    if (!pictures_) return;
    for (int32_t i = 0; i < pictures_->ButtonCount(); ++i) {
        CImageListBtn* b = pictures_->Button(i);
        if (b && b->Item()) b->SetFlags(kViewChecked, b->Item()->selected != 0);
    }
    pictures_->RefreshButtons();
}

// Rebuilds selected_ from the rows each time, so the picks follow candidate order, not the order
// of clicking. Reason 0 enables the decide button and passes -1 for no message; any other reason
// disables it and is passed on. The count panel is touched only once the controls are built.
void CYobiyoseCmdDialog::Refresh() {
    selected_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].selected) selected_.push_back(candidates_[i]);
    const int32_t reason = SummonsDecideReason(static_cast<int32_t>(selected_.size()));
    SetDecide(reason == 0, reason == 0 ? -1 : reason);
    if (built_) panels_[2].SetValueText(Count(static_cast<int32_t>(selected_.size())).c_str());
}

void CYobiyoseCmdDialog::RunOfficerList() {
    // The list measures the march to the summoning city and shows it as its reference.
    ListReferences words = GetListReferences();
    words.cityListReferenceCity = target_;
    words.listSummonTargetCity = target_;
    // Starts from the current reference words and changes only the two city entries. The scope
    // object has to stay alive until RunListSelection has returned, since the list reads these
    // words while it runs.
    const ListReferenceScope scope(words);
    ListSelectionRequest request;
    request.items = items_;
    request.code = kSummonsListCode;
    request.pageTable = OfficerCommandViews(kSummonsOfficerPage);
    request.selectionMode = kSeveralChoices;
    request.displayKind = kDisplayWithDecide;
    request.priority = record_.priority + 0x1000;
    RunListSelection(request);
    // The list may have changed the rows' marks, so the cards are brought back in line before the
    // dialog continues.
    RefreshPictures();
}

// A click on the list button is handled here entirely and does not reach the base class. Other
// notifications go to the base first; built_ is tested again afterwards because that handling may
// have torn the controls down.
void CYobiyoseCmdDialog::OnEvent(const ViewNotification& n) {
    if (built_ && n.Is(ViewNotify::Click) && n.id == record_.clientId + 1) {
        if (listButton_.IsEnabled()) RunOfficerList();
        Refresh();
        return;
    }
    CCityCmdDialog::OnEvent(n);
    // A picture's selection changed (or any other click): the picks are read again.
    if (built_ && (n.Is(ViewNotify::Click) || n.Is(ViewNotify::Gesture))) Refresh();
}

// Reads the marks again so the command matches what is selected now, and does nothing on an empty
// selection. The result is stored only after the player confirms.
void CYobiyoseCmdDialog::OnDecide() {
    Refresh();
    if (selected_.empty()) return;
    SummonsCommand command;
    // Bounds the copy to the command's fixed officer array.
    command.count = static_cast<int32_t>(std::min<std::size_t>(selected_.size(), kSummonsCapacity));
    std::copy_n(selected_.begin(), command.count, command.officers.begin());
    command.targetCity = target_;
    // "No" to the question keeps the dialog open with its selection.
    if (!ConfirmSummons(db_, command)) return;
    result_ = command;
    SetResult(1);
    ModalResult = 0;
}

// The built_ flag makes a repeated call skip the dialog's own controls and go straight to the base
// class. Each view is taken out of its parent before it is released, so the parent keeps no
// pointer to it.
void CYobiyoseCmdDialog::DestroyStandardButtons() {
    if (built_) {
        if (pictures_) {
            if (CView* parent = pictures_->Parent()) parent->RemoveChild(pictures_.get());
            pictures_->Release();
            pictures_.reset();
        }
        if (CView* parent = listButton_.Parent()) parent->RemoveChild(&listButton_);
        listButton_.Release();
        for (CParamView2& panel : panels_) {
            panel.Release();
            panel.SetParent(nullptr);
        }
        divider_.RemoveFromScreen();
        divider_.ReleaseSurface();
        divider_.SetParent(nullptr);
        ForgetSprites();
        sets_.Release();
        built_ = false;
    }
    CCityCmdDialog::DestroyStandardButtons();
}

// Returns 0 without opening anything when the city does not exist. The first callback sets up the
// candidates, the second executes the decided command.
int32_t RunYobiyoseCmdDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* secondAllocator,
                             int32_t targetCity) {
    if (!FindCity(db, targetCity)) return 0;
    CommandDialogShape shape;
    shape.width = kSummonsDialogWidth;
    shape.height = kSummonsDialogHeight;
    shape.screenId = kSummonsDialogScreen;
    shape.helpTopic = kSummonsHelpTopic;
    return RunCityDialog<CYobiyoseCmdDialog>(
        db, shape, viewAllocator, secondAllocator, [&](CYobiyoseCmdDialog& d) { d.SetUpCandidates(targetCity); },
        [&](const SummonsCommand& command) { ExecuteYobiyoseCommand(db, command); });
}
