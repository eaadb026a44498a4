/*
 * Keeps the officer strip, the selection copied from it and the preview panels in step, and turns
 * a confirmed choice into a punishment result. The runner calls Init before the dialog opens,
 * because BuildControls reads the candidate lists and the starting tab. SwitchTab refills the
 * strip for one tab, and OnSelectionChanged then re-reads the ticks and renews the preview and
 * buttons. OnDecide and OnThird read the strip once more, ask their questions and pass through
 * Decide, and the runner applies the copied result after the dialog is destroyed.
 */
#include "strategy/dialogs/ordinance/ShobatsuCmdDialog.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Person.h"
#include "graphics/text/RingStringBuffer.h"
#include "graphics/view/ButtonSkin.h"
#include "lists/columns/OfficerColumns.h"
#include "strategy/dialogs/ordinance/OrdinanceParts.h"
#include "lists/pictures/PersonPictureList.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "sound/SoundService.h"
#include "ui/widgets/ModalWait.h"

using namespace ordinance;

namespace {

constexpr int32_t kInstructionMessage = 10595;
constexpr int32_t kNobodyMessage = 10596;
constexpr int32_t kAskExecute = 10597;
constexpr int32_t kAskExecuteEmptied = 10598;
// Asked by the first button on both tabs; the action word passed as text 0 tells release from
// exile.
constexpr int32_t kAskRelease = 10604;
constexpr int32_t kAskReleaseEmptied = 10605;
constexpr int32_t kRightClickSound = 3;
// The first button's skins: release (prisoners) and exile (subordinates).
constexpr int32_t kReleaseKind = 7;
constexpr int32_t kExileKind = 3;

constexpr VxRect kInstruction{24, 15, 440, 36};
// The instruction stands in the selection frame, nine parts 783-791 (set 80).
constexpr int32_t kInstructionFrameFirst = 783;
constexpr VxRect kShobatsuListButton{888, 57, 64, 36};
constexpr std::array<VxRect, 2> kTabs = {{{24, 57, 110, 36}, {134, 57, 110, 36}}};
constexpr std::array<int32_t, 2> kTabSkins = {374, 398};
constexpr VxPoint kShobatsuStripAt{24, 97};
// In the order of Row, as are the captions in BuildControls; a row moved in one place must move in
// all three.
constexpr std::array<VxRect, CShobatsuCmdDialog::kRows> kPanels = {{
    {480, 15, 230, 36},
    {722, 15, 230, 36},
    {24, 240, 300, 36},
    {338, 240, 300, 36},
    {652, 240, 300, 36},
}};

// "処罰対象", "対象武将", "処断後名声", "解放後名声", "追放後名声", "名声", "捕虜", "配下",
// "解放", "追放", "%d名".
constexpr const char* kWordTarget = "\x8F\x88\x94\xB1\x91\xCE\x8F\xDB";
constexpr const char* kWordExecuted = "\x8F\x88\x92\x66\x8C\xE3\x96\xBC\x90\xBA";
constexpr const char* kWordReleased = "\x89\xF0\x95\xFA\x8C\xE3\x96\xBC\x90\xBA";
constexpr const char* kWordExiled = "\x92\xC7\x95\xFA\x8C\xE3\x96\xBC\x90\xBA";
constexpr const char* kWordFame = "\x96\xBC\x90\xBA";
// Indexed by Tab, both for the tab buttons and for the value of the first panel.
constexpr std::array<const char*, 2> kTabNames = {"\x95\xDF\x97\xB8", "\x94\x7A\x89\xBA"};
constexpr std::array<const char*, 2> kActionWords = {"\x89\xF0\x95\xFA", "\x92\xC7\x95\xFA"};

}  // namespace

// Destroy runs here because virtual calls still reach this class's overrides and its members are
// still alive; neither would hold in the base destructor.
CShobatsuCmdDialog::~CShobatsuCmdDialog() { Destroy(); }

// Collects both lists once. The dialog starts on the prisoners unless there are none; with both
// lists empty it starts on the subordinates, whose tab is then disabled.
void CShobatsuCmdDialog::Init(int32_t city) {
    city_ = city;
    lists_ = CollectPunishmentCandidates(db_, city);
    tab_ = lists_.prisoners.empty() ? kSubordinates : kPrisoners;
}

// Control ids count from the client id: 2 and 3 are the tabs, 4 the list button, 21 to 25 the
// panels. OnEvent recognises clicks by the first three, so both places must agree.
void CShobatsuCmdDialog::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority + 1;
    const int32_t base = record_.clientId;
    sets_.Hold({83, 80});
    // The first and third buttons wait for a selection.
    for (Button b : {kDecide, kThirdButton})
        if (CVexorNarButton* button = StandardButton(b)) button->SetDisabledNarration(Text(kOrdinanceNothingChosen).c_str());
    // The instruction sprite is placed in absolute coordinates, so the client's position is added;
    // the views below take rectangles relative to the client.
    const VxPoint origin = client->GetAbsolutePosition();
    if (instruction_.CreateSurface(a, {origin.x + kInstruction.x, origin.y + kInstruction.y}, p, {kInstruction.w, kInstruction.h}, client,
                                   true)) {
        DrawFramedText(instruction_.OwnSurface(), kInstructionFrameFirst, Text(kInstructionMessage).c_str(), a);
        KeepSprite(&instruction_);
    }
    InitViewInParent(&listButton_, base + 4, p + 10, client, kShobatsuListButton);
    listButton_.SetImages(kOrdinanceListButtonImages);
    listButton_.SetVisible(true);
    // The group spans both tabs: 134 + 110 - 24 gives a width of 220, starting at x 24. Inside it
    // the second tab therefore stands at x 110.
    tabGroup_.Init(2, a, p + 9, {kTabs[0].x, kTabs[0].y, kTabs[1].x + kTabs[1].w - kTabs[0].x, kTabs[0].h}, client);
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        CVexorStrNarButton& tab = tabs_[i];
        // The tabs stand in their group, which places them.
        const VxRect inGroup{kTabs[i].x - kTabs[0].x, kTabs[i].y - kTabs[0].y, kTabs[i].w, kTabs[i].h};
        tab.Create(client, base + 2 + static_cast<int32_t>(i), p + 10, inGroup, a);
        tab.SetSkin(CitySkin(kTabSkins[i]), 2);
        tab.SetText(kTabNames[i], nullptr, 2);
        tab.SetDisabledNarration(Text(kNobodyMessage).c_str());
        // A tab without candidates stays disabled, and OnEvent and ShowTab both refuse to switch
        // to a disabled tab.
        tab.SetEnabled(!(i == 0 ? lists_.prisoners : lists_.subordinates).empty());
        tabGroup_.AddButton(&tab);
    }
    tabGroup_.SelectButton(&tabs_[static_cast<std::size_t>(tab_)], false);
    static constexpr std::array<const char*, kRows> kCaptions = {kWordTarget, kOrdinanceWordChosen, kWordExecuted, kWordReleased,
                                                                 kWordFame};
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        panels_[i].Create(a, kPanels[i], base + 21 + static_cast<int32_t>(i), p, {10, 130, 2, 140, 80, 1, 0}, client);
        panels_[i].SetCaption(kCaptions[i]);
    }
    // Set once all panels exist and before the first SwitchTab, because OnSelectionChanged does
    // nothing while this is false.
    built_ = true;
    SwitchTab(tab_);
}

// Releases the old strip and fills a new one from the tab's list. It does not renew selected_ or
// the preview, so OnEvent and ShowTab follow it with OnSelectionChanged.
void CShobatsuCmdDialog::SwitchTab(int32_t tab) {
    tab_ = tab;
    CVexorDialogView* client = Client();
    strip_.Release();
    strip_.SetOfficers(db_, TabList());
    // The whole tab may be ticked at once; the limit stays at 1 for an empty list.
    strip_.SetSelectionLimit(std::max<int32_t>(1, strip_.Count()));
    if (client) {
        strip_.Build(client, kShobatsuStripAt, record_.priority + 5, kShobatsuStripVisible, DialogAllocator());
        if (CPersonImageListCtrl* list = strip_.List()) list->SetButtonsBalloonKind(4);
        // A list rebuilt while the dialog is already open has to be shown here.
        if (IsOpen() && strip_.List()) strip_.List()->SetVisible(true);
    }
    strip_.Refresh();
    panels_[kRowTab].SetValueText(kTabNames[static_cast<std::size_t>(tab_)]);
}

// Derives everything shown from the strip's current ticks, so it can be called again at any time
// without harm to the state.
void CShobatsuCmdDialog::OnSelectionChanged() {
    if (!built_) return;
    selected_ = strip_.SelectedIds();
    const int32_t n = static_cast<int32_t>(selected_.size());
    preview_ = PreviewPunishment(db_, city_, tab_ == kSubordinates, selected_);
    // The first button: release on the prisoners tab, exile on the subordinates tab.
    const int32_t kind = tab_ == kPrisoners ? kReleaseKind : kExileKind;
    if (CVexorNarButton* decide = StandardButton(kDecide)) {
        // The skin is changed only when the tab's action differs from the one shown; the starting
        // value -1 matches neither kind, so the first call sets it.
        if (shownDecideSkin_ != kind) {
            decide->SetImages(GetButtonSkinImages(DecideSkin(kind)));
            shownDecideSkin_ = kind;
        }
        decide->SetEnabled(n > 0);
        decide->Refresh();
    }
    if (CVexorNarButton* third = StandardButton(kThirdButton)) {
        third->SetEnabled(n > 0);
        third->Refresh();
    }
    panels_[kRowCount].SetValueText(FormatPersonCount(n));
    panels_[kRowReleased].SetCaption(tab_ == kPrisoners ? kWordReleased : kWordExiled);
    panels_[kRowExecuted].SetItemStyle(CParamView2::kValue, preview_.executedTrend);
    panels_[kRowExecuted].SetValueNumber(preview_.executed);
    panels_[kRowReleased].SetItemStyle(CParamView2::kValue, preview_.releasedTrend);
    panels_[kRowReleased].SetValueNumber(preview_.released);
    panels_[kRowFame].SetValueNumber(preview_.level);
}

// Any click or finished gesture ends in a fresh read of the selection, whichever control it came
// from, before the base class gets the event.
void CShobatsuCmdDialog::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::RightClick)) {
        // One cancel and one sound.
        PlaySound(kRightClickSound);
        SetResult(0);
        ModalAbort = 1;
        return;
    }
    const bool click = n.Is(ViewNotify::Click);
    // A gesture's id carries flag bits, so it is tested with a mask and not compared with a
    // control id.
    const bool notified = n.Is(ViewNotify::Gesture) && (static_cast<uint32_t>(n.id) & kGestureEnd);
    if (built_ && (click || notified)) {
        const int32_t base = record_.clientId;
        if (click && n.id == base + 4 && !TabList().empty()) {
            // The dialog is hidden while the officer list runs and returns with the ticks made
            // there.
            SetVisible(false);
            strip_.RunOfficerListSeveral(record_.priority + 0x1000,
                                         OfficerCommandViews(tab_ == kPrisoners ? kPunishPrisonerPage : kPunishSubordinatePage));
            SetVisible(true);
        } else if (click && (n.id == base + 2 || n.id == base + 3)) {
            // Id base + 3 gives tab 1, the subordinates.
            const int32_t tab = n.id - base - 2;
            if (tabs_[static_cast<std::size_t>(tab)].IsEnabled() && tab != tab_) SwitchTab(tab);
            // Also runs when the switch was refused or the tab was already current, so the pressed
            // button keeps matching tab_.
            tabGroup_.SelectButton(&tabs_[static_cast<std::size_t>(tab_)], false);
        }
        OnSelectionChanged();
    }
    CCityCmdDialog::OnEvent(n);
}

void CShobatsuCmdDialog::ShowTab(int32_t tab) {
    if (!built_ || tab < 0 || tab > 1 || !tabs_[static_cast<std::size_t>(tab)].IsEnabled()) return;
    if (tab != tab_) SwitchTab(tab);
    tabGroup_.SelectButton(&tabs_[static_cast<std::size_t>(tab_)], false);
    OnSelectionChanged();
}

// Replaces the selection: rows whose officer is not in the span are unticked, and ids that are not
// on this tab have no effect.
void CShobatsuCmdDialog::Tick(std::span<const int32_t> officers) {
    std::span<ListItem> rows = strip_.Items();
    const std::vector<int32_t>& ids = strip_.Ids();
    for (std::size_t i = 0; i < rows.size() && i < ids.size(); ++i)
        rows[i].selected = std::find(officers.begin(), officers.end(), ids[i]) != officers.end() ? 1 : 0;
    strip_.Refresh();
    OnSelectionChanged();
}

// Asks nothing for prisoners, for a city outside the ruler's district, or when FindEmptiedCities
// counts none.
bool CShobatsuCmdDialog::ConfirmEmptiedCities(int32_t message) {
    if (tab_ != kSubordinates) return true;
    const CCity* city = FindCity(db_, city_);
    const CDistrict* district = city ? FindDistrict(db_, city->Get(CityField::district)) : nullptr;
    if (!district || !district->IsRulerDistrict()) return true;
    int32_t first = -1;
    const int32_t count = FindEmptiedCities(db_, selected_, &first);
    if (count <= 0) return true;
    RuleRequest question(message);
    // The question names the first emptied city and gives the count of all of them.
    question.Tag(RecordKind::City, first, 0).Number(0, count);
    return AskRuleRequestYesNo(db_, question) != 0;
}

// Kind 0 is release or exile, which the tab decided, and kind 1 is execution. At most
// kPunishmentCapacity officers are copied, in selection order.
void CShobatsuCmdDialog::Decide(int32_t kind) {
    result_ = PunishmentResult{};
    result_.kind = kind;
    result_.city = city_;
    for (const int32_t id : selected_) {
        if (result_.count >= kPunishmentCapacity) break;
        result_.ids[static_cast<std::size_t>(result_.count++)] = id;
    }
    SetResult(1);
    ModalResult = 0;
}

// An empty selection does nothing. A no to either question returns before Decide, so the dialog
// stays open with its ticks.
void CShobatsuCmdDialog::OnDecide() {
    selected_ = strip_.SelectedIds();
    if (selected_.empty()) return;
    RuleRequest question(kAskRelease);
    question.Number(0, static_cast<int32_t>(selected_.size())).Text(0, kActionWords[static_cast<std::size_t>(tab_)]);
    if (AskRuleRequestYesNo(db_, question) == 0) return;
    if (!ConfirmEmptiedCities(kAskReleaseEmptied)) return;
    Decide(0);
}

// Follows the same path as OnDecide with the execution questions, and ends in kind 1.
void CShobatsuCmdDialog::OnThird() {
    selected_ = strip_.SelectedIds();
    if (selected_.empty()) return;
    RuleRequest question(kAskExecute);
    question.Number(0, static_cast<int32_t>(selected_.size()));
    if (AskRuleRequestYesNo(db_, question) == 0) return;
    if (!ConfirmEmptiedCities(kAskExecuteEmptied)) return;
    Decide(1);
}

void CShobatsuCmdDialog::DestroyStandardButtons() {
    if (built_) {
        strip_.Release();
        ReleaseControl(listButton_);
        for (CVexorStrNarButton& tab : tabs_) {
            // Each tab leaves the group before it is released, so the group holds no released
            // button.
            tabGroup_.RemoveButton(&tab);
            ReleaseControl(tab);
        }
        ReleaseControl(tabGroup_);
        ReleaseOwnSprite(instruction_);
        ForgetSprites();
        ReleaseEach(panels_, &ReleasePanel);
        sets_.Release();
        // Forgotten so that a later build sets the first button's skin again.
        shownDecideSkin_ = -1;
        built_ = false;
    }
    CCityCmdDialog::DestroyStandardButtons();
}

// Returns 0 without opening anything when the city does not exist.
int32_t RunShobatsuCmdDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* spriteAllocator,
                             int32_t city) {
    if (!FindCity(db, city)) return 0;
    CShobatsuCmdDialog d(db);
    CommandDialogShape shape;
    shape.width = kShobatsuDialogWidth;
    shape.height = kShobatsuDialogHeight;
    shape.screenId = kShobatsuScreen;
    shape.helpTopic = kShobatsuHelpTopic;
    SetUpCommandDialog(d, shape, viewAllocator, spriteAllocator, kShobatsuControlBase);
    d.Init(city);
    d.SetKinds(kReleaseKind, 3, 0);
    d.SetStyle(kDialogDecide | kDialogCancel | kDialogThird);
    d.SetHelpTopic(shape.helpTopic);
    const int32_t result = d.DoModal(nullptr);
    // The decision is copied out before Destroy, and the punishment runs after it, so the records
    // change when the dialog is already gone.
    const PunishmentResult decision = d.GetDecision();
    d.Destroy();
    if (result != 0) ExecutePunishment(db, decision);
    return result;
}
