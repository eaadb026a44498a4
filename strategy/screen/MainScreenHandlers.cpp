/*
 * Answers what the player does on the strategic main screen, from opening command panels and
 * ending the turn to the information and system windows, the take-over of a force and the city
 * panel's lists. Windows and questions run modally inside a handler, which sets input, buttons or
 * screen parts before and after them. A handler that ends the turn, starts a battle or changes the
 * display only describes this in request_ and sets requestFlag as the last field. The window,
 * take-over, city guide and list handlers are reached through hooks, so InstallMainScreenHandlers
 * has to run before those hooks lead here.
 */
#include "strategy/screen/MainScreenHandlers.h"

#include <algorithm>
#include <array>

#include "data/GameData.h"
#include "data/records/ActionUnit.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/diplomacy/AdvisorExplanations.h"
#include "strategy/screen/CityGuide.h"
#include "strategy/screen/MainScreenBase.h"
#include "strategy/screen/ScreenPanels.h"
#include "strategy/screen/SystemWindow.h"
#include "strategy/turn/TakeOver.h"
#include "data/RuleTables.h"
#include "frame/DisplayMode.h"
#include "frame/MessagePump.h"
#include "frame/system/Log.h"
#include "frame/system/Settings.h"
#include "graphics/display/ScreenBackground.h"
#include "rules/forces/DistrictLife.h"
#include "rules/officers/OfficerBatch.h"
#include "rules/sorting/ObjectSort.h"
#include "sound/SoundService.h"
#include "startup/flow/ConfigEditManager.h"
#include "startup/flow/ConfigurationDialog.h"
#include "ui/ListSelection.h"
#include "ui/info/BattlefieldChoice.h"
#include "ui/info/InfoWindow.h"
#include "ui/widgets/Windows.h"
#include <vector>
#include "ui/SpectatorMode.h"
#include "ui/widgets/controls/Buttons.h"

namespace {

constexpr int32_t kMsgSeveralIdle = 10272;
constexpr int32_t kMsgOneIdle = 10273;
constexpr int32_t kMsgNoneIdle = 10274;

// The explanations the main screen's tips give.
Explanation ExplanationOf(AdvisorTopic topic) {
    switch (topic) {
        case AdvisorTopic::CityPanel: return Explanation::CityCommands;
        case AdvisorTopic::SecretPlan: return Explanation::ScreenA;
        case AdvisorTopic::Diplomacy: return Explanation::MainScreenEvent;
        case AdvisorTopic::DomesticPanel: return Explanation::CommandPanel;
        case AdvisorTopic::MilitaryPanel: return Explanation::ScreenB;
    }
    // Reached only by a value outside the enumerators, which then gets the same explanation as
    // DomesticPanel.
    return Explanation::CommandPanel;
}

void HideBalloonOutsideSpectator() {
    if (!IsSpectatorMode()) HideTooltipBalloon();
}

// The officer is away: he marches with an army, or his unit travels.
bool OfficerAway(const CHouse& house) {
    const CPerson* officer = house.GetOfficer();
    if (!officer) return false;
    if (ClassifyPlaceCode(officer->Get(PersonField::location)) == PlaceKind::Army) return true;
    const CActionUnit* unit = house.GetOfficerActionUnit();
    // Without a unit the kind is -1, which lies outside 10 to 13, so an officer who has no unit
    // and is not with an army counts as present.
    const int32_t kind = unit ? unit->Get(ActionUnitField::command) : -1;
    return kind >= 10 && kind <= 13;
}

}  // namespace

// The input word is saved rather than simply set to 1 afterwards, because the caller may already
// have cleared it. In that case input stays off on return, and the balloon is hidden a second time
// so that none raised during the explanation stays up.
void ShowAdvisorTipFor(CTacMainBase& screen, AdvisorTopic topic, int32_t force) {
    const int32_t saved = screen.InputEnabled();
    screen.SetInputWord(0);
    HideBalloonOutsideSpectator();
    Explain(screen.Db(), force, ExplanationOf(topic));
    screen.SetInputWord(saved);
    if (saved == 0) HideBalloonOutsideSpectator();
}

// Two conditions must both hold: a serving officer without an action unit, and a facility that
// still counts as work. The officer check comes first and stops at the first idle one, so a city
// with nobody free never has its facilities examined.
bool CityHasUnassignedWork(CGameData& db, int32_t cityId) {
    const CCity* city = FindCity(db, cityId);
    if (!city) return false;
    bool idle = false;
    for (int32_t i = 0; i < city->GetOfficerCount(CityOfficerList::Serving) && !idle; ++i)
        if (const CPerson* p = city->GetOfficer(CityOfficerList::Serving, i)) idle = !p->HasActionUnit();
    if (!idle) return false;
    // The stored slot count is forced into 0 to 12 before it bounds the loop, so a negative count
    // means no facilities and a larger one stops after slot 11.
    const int32_t slots = std::clamp(city->Get(CityField::facilitySlotCount), 0, 12);
    for (int32_t s = 0; s < slots; ++s) {
        const CHouse* h = CityFacility(db, *city, s);
        if (!h || h->IsEmpty() || h->Get(HouseField::buildState) == 0) continue;
        const int32_t kind = h->GetHouseKind();
        // Facilities of these three kinds are passed over whether or not an officer runs them.
        if (kind == 3 || kind == 5 || kind == 6) continue;
        // A facility without an officer also counts, since OfficerAway answers false for it. One
        // facility whose officer is not away is enough to decide the whole city.
        if (!OfficerAway(*h)) return true;
    }
    return false;
}

bool IsAdvisorPointerDue(CGameData& db) { return IsFirstGuidancePending(db) != 0; }

// The tip goes to the force that owns the city on display, whereas OpenDomesticPanel gives it to
// the player's force. The tip is finished before the panel opens, and the panel opens even when no
// city is found.
void CTacMainBase::OpenMilitaryPanel() {
    if (const CCity* city = FindCity(db_, currentCity_))
        ShowAdvisorTipFor(*this, AdvisorTopic::MilitaryPanel, city->GetForceId());
    OpenCommandPanel(4, nullptr);
}

void CTacMainBase::OpenDomesticPanel() {
    if (FindCity(db_, GetPlayerCityId(db_))) ShowAdvisorTipFor(*this, AdvisorTopic::DomesticPanel, GetPlayerForceId(db_));
    OpenCommandPanel(0, nullptr);
}

// The turn ends only if the lock word is 0, button 21 exists and is enabled, and the question is
// answered with yes. The cheap checks come first so that the question is not put when the turn
// could not end anyway. Up to that point nothing on the screen or in request_ has changed.
void CTacMainBase::EndTurn() {
    if (EndTurnLockWord != 0) return;
    const CMainScreenButton* b = Button(21);
    if (!b || !b->IsEnabled()) return;
    if (!ConfirmEndTurn()) return;
    ShowPartsOf(1, 1, 0, 0, 0);
    request_.endTurn = 1;
    request_.requestFlag = 1;
}

// Returns 1 to go on and 0 to stay in the turn. The question covers only the district of the city
// where the player's ruler is; if ruler, city or district cannot be found there is nothing to ask
// about, and the answer is 1 without a question.
int32_t CTacMainBase::ConfirmEndTurn() {
    const CPerson* ruler = GetPlayerRuler(db_);
    const int32_t rulerCity = ruler ? GetOfficerCityOf(db_, ruler->GetId()) : -1;
    const CCity* city = FindCity(db_, rulerCity);
    const CDistrict* district = city ? FindDistrict(db_, city->Get(CityField::district)) : nullptr;
    if (!ruler || !city || !district) return 1;
    // The city buttons are off while the question is open. The former state is kept and put back
    // afterwards, so buttons that were already off do not come on.
    const bool buttons = EnableCityButtons(false);
    int32_t count = 0;
    int32_t named = -1;
    for (int32_t c = 0; c < kCityCount; ++c) {
        const CCity* other = FindCity(db_, c);
        if (!other || other->Get(CityField::district) != district->GetId() || !CityHasUnassignedWork(db_, c)) continue;
        ++count;
        if (named < 0) named = c;
    }
    // The ruler's own city takes precedence over the lowest id found by the loop. With work left
    // in cities 3, 7 and 12 and the ruler in 7, count is 3 and the message names 7; with the ruler
    // in an idle-free city 9 of that district it names 3.
    if (CityHasUnassignedWork(db_, rulerCity)) named = rulerCity;
    RuleRequest r;
    if (count >= 2) r.Init(kMsgSeveralIdle), r.Tag(RecordKind::City, named, 0), r.Number(0, count);
    else if (count == 1) r.Init(kMsgOneIdle), r.Tag(RecordKind::City, named, 0);
    else r.Init(kMsgNoneIdle), r.Tag(RecordKind::City, rulerCity, 0);
    const int32_t answer = AskRuleRequestYesNo(db_, r);
    EnableCityButtons(buttons);
    return answer != 0 ? 1 : 0;
}

// ---- the system functions and the city panel's lists ----------------------------------------

namespace {

constexpr int32_t kMsgAskTakeOver = 5026;
constexpr int32_t kMsgConfirmTakeOver = 5027;
// The list codes of the take-over and the city panel's lists.
constexpr int kForceListCode = 43;
constexpr int kCityOfficerListCode = 78;
constexpr int kCityListCode = 28;
constexpr int kForeignForceListCode = 186;
constexpr int kPlanListCode = 58;
// The city panel's officer list shows these three groups, each sorted by key 54.
constexpr std::array<CityOfficerList, 3> kCityOfficerGroups{CityOfficerList::Serving, CityOfficerList::Free,
                                                            CityOfficerList::Prisoners};
constexpr int32_t kCityOfficerSortKey = 54;
// The system window over the main screen: ids from 4096, priority 0x50000.
constexpr int32_t kSystemWindowIdBase = 0x1000;
constexpr int32_t kSystemWindowPriority = 0x50000;

// An id below 0 leaves the message without a tag, as the first take-over question does; id 0 is a
// real record and is tagged. The answer is reduced to 0 or 1.
int32_t AskTagged(CGameData& db, int32_t message, RecordKind kind, int32_t id) {
    RuleRequest r;
    r.Init(message);
    if (id >= 0) r.Tag(kind, id, 0);
    return AskRuleRequestYesNo(db, r) != 0 ? 1 : 0;
}

// A view-only list of records under a list code; the answer of the selection.
int RunRecordRows(std::vector<const void*> records, int code) {
    // Rows keep pointers to the records, not copies, so the records must stay in place until the
    // selection returns. Null entries are dropped here, which lets callers pass lookup results
    // unchecked. If no row is left, no list opens and the result is -1.
    std::vector<ListItem> items;
    for (const void* r : records) {
        if (!r) continue;
        ListItem item;
        item.record = r;
        InitListItem(item);
        items.push_back(item);
    }
    if (items.empty()) return -1;
    ListSelectionRequest request;
    request.items = items;
    request.code = code;
    request.selectionMode = kSingleChoice;
    request.displayKind = kDisplayViewOnly;
    return RunListSelection(request);
}

// The main screen as the battlefield choice refreshes it.
class CMainScreenBattlefieldLink final : public IMainScreenLink {
public:
    explicit CMainScreenBattlefieldLink(CTacMainBase& screen) : screen_(screen) {}
    void RefreshCityPanels() override { screen_.RefreshCityPanels(); }
    // A changed current city is passed on as a refresh of the buttons only; the city panels have
    // their own callback above.
    void RefreshCurrentCity() override { screen_.RefreshButtons(); }

private:
    // Held by reference, so the screen must outlive the link. ShowCityBattlefield keeps the link
    // as a local for the length of one call.
    CTacMainBase& screen_;
};

}  // namespace

void CTacMainBase::RefreshAfterCommand() {
    ShowPartsOf(1, 1, 1, 1, 1);
    RefreshCityPanels();
    RefreshButtons();
}

void CTacMainBase::OpenInfoWindow() {
    // Four of the five parts are remembered and put back as they were. The fourth argument is 1
    // both during the window and after it, so it needs no saved value.
    const bool top = topShown_, left = leftShown_, right = rightShown_, bottom = bottomShown_;
    ShowPartsOf(0, 0, 0, 1, 0);
    HoldWidgetSkins();
    RunInformationWindow(allocator_, &heap_, GetPlayerCityId(db_), db_);
    ShowPartsOf(top, left, right, 1, bottom);
}

void CTacMainBase::RunCityGuide() {
    // The guide does not start while a city sub-mode is active or when the current city cannot be
    // found; both exits come before input is touched, so nothing has to be restored.
    if (citySubMode_ != 0) return;
    const CCity* city = FindCity(db_, currentCity_);
    if (!city) return;
    const int32_t saved = InputEnabled();
    SetInputWord(0);
    HideTooltipBalloon();
    const int32_t owner = city->GetForceId();
    // A threatened city gets the notice in place of its guide stage, never both in one call.
    if (IsCityThreatened(db_, currentCity_, owner))
        ShowThreatenedCityNotice(db_, owner, currentCity_);
    else
        RunCityGuideStage(db_, currentCity_, CityGuideStageEntry(currentCity_));
    SetInputWord(saved);
    if (saved == 0) HideTooltipBalloon();
    RefreshCityPanels();
    RefreshButtons();
    ShowPartsOf(1, 1, 1, 1, 1);
}

void CTacMainBase::OpenSystemWindow() {
    const bool spectator = IsSpectatorMode();
    ShowPartsOf(!spectator, !spectator, 0, 1, 0);
    CTacKinouWin window;
    window.Init({allocator_, &db_, kSystemWindowIdBase, kSystemWindowPriority, this});
    const int32_t result = window.DoModal();
    ActOnSystemResult(result, window.NewFullScreen(), window.NewWidth(), window.NewHeight());
    // Spectator mode is read again because the result just handled may have changed it. Choosing
    // demo play, for instance, opens the window with the first two parts shown and leaves with
    // them hidden. The other three parts come back only while the game state is 0.
    const bool now = IsSpectatorMode();
    const int32_t playing = GetGame().GetGameState() == 0 ? 1 : 0;
    ShowPartsOf(!now, !now, playing, playing, playing);
}

// Turns the system window's answer into entries of request_ and the mode changes that go with
// them. A result without a case, such as a plain close, changes nothing.
void CTacMainBase::ActOnSystemResult(int32_t result, int32_t fullScreen, int32_t width, int32_t height) {
    const auto endTurn = [&] {
        request_.endTurn = 1;
        request_.requestFlag = 1;
    };
    switch (result) {
        case kKinouLoaded:
            // The load screen has loaded the game (and reset what derives from it); the
            // restart plays on from it without reading the file again.
            if (ISoundService* sound = GetSoundService()) sound->StopBgmNow();
            SetGameStateRestart(0);
            SetSpectatorMode(false);
            endTurn();
            break;
        case kKinouStartMenu:
            RequestReturnToTitle();
            SetSpectatorMode(false);
            endTurn();
            break;
        case kKinouDemoPlay: {
            // Demo play has no effect if spectator mode is already on or the player's force cannot
            // be found.
            if (IsSpectatorMode()) break;
            const int32_t forceId = GetPlayerForceId(db_);
            CForce* force = FindForce(db_, forceId);
            if (!force) break;
            // Every district other than the ruler's hands its cities to the ruler's.
            std::vector<int32_t> others;
            int32_t count = 0;
            CDistrict* const* districts = force->GetDistricts(&count);
            for (int32_t i = 0; i < count; ++i)
                if (districts[i] && !districts[i]->IsRulerDistrict()) others.push_back(districts[i]->GetId());
            // The ids were gathered before any city moves, so this loop does not rely on the array
            // from GetDistricts while districts are being changed.
            for (int32_t d : others) ReassignDistrictCities(db_, d, -1);
            force->Set(ForceField::isPlayer, 0);
            SetSpectatorMode(true);
            RefreshButtons();
            endTurn();
            // The rebuild comes last, when the cities have been handed over and the force is no
            // longer marked as the player's.
            RebuildForceDistricts(db_, forceId);
            break;
        }
        case kKinouPracticeFirst:
        case kKinouPracticeFirst + 1:
        case kKinouPracticeFirst + 2:
            request_.battleRequest = 1;
            // The three consecutive results become battle kinds 0, 1 and 2. Kinds 0 and 1 also
            // request the current city; kind 2 does without one.
            request_.battleKind = result - kKinouPracticeFirst;
            if (result != kKinouPracticeFirst + 2) RequestCity(currentCity_);
            request_.requestFlag = 1;
            break;
        case kKinouConfiguration:
            request_.displayChange = 1;
            request_.displayWidth = width;
            request_.displayHeight = height;
            request_.fullScreen = fullScreen;
            RequestCity(currentCity_);
            request_.requestFlag = 1;
            break;
        case kKinouQuit:
            // The program closes as when its window is closed: every wait returns, the
            // session ends and the program's own shutdown fades the music out.
            PostQuitMessage();
            request_.requestFlag = 1;
            break;
        default: break;
    }
}

// Spectator mode is off while the questions and the list are open. Each way out without a
// take-over switches it on again, and only a successful take-over leaves it off.
void CTacMainBase::TakeOverForce() {
    SetSpectatorMode(false);
    if (!AskTagged(db_, kMsgAskTakeOver, RecordKind::Force, -1)) {
        SetSpectatorMode(true);
        return;
    }
    for (;;) {
        std::vector<ListItem> items;
        for (int32_t f = 0; f < kForceCount; ++f)
            if (const CForce* force = FindForce(db_, f)) {
                ListItem item;
                item.record = force;
                InitListItem(item);
                items.push_back(item);
            }
        if (items.empty()) {
            SetSpectatorMode(true);
            return;
        }
        ListSelectionRequest request;
        request.items = items;
        request.code = kForceListCode;
        request.selectionMode = kSingleChoice;
        const int chosenCount = RunListSelection(request);
        // The choice is read from the selected marks of the rows, and the first marked row counts.
        // A positive count alone is not enough: without a marked row this is treated as a cancel.
        const auto chosen = std::find_if(items.begin(), items.end(), [](const ListItem& i) { return i.selected != 0; });
        if (chosenCount <= 0 || chosen == items.end()) {
            SetSpectatorMode(true);  // a cancel, or the program closing
            return;
        }
        const int32_t force = static_cast<const CForce*>(chosen->record)->GetId();
        // Declining the confirmation, or a take-over that fails, goes round the loop again with a
        // freshly built list of forces.
        if (AskTagged(db_, kMsgConfirmTakeOver, RecordKind::Force, force) && TakeOverForceAsPlayer(db_, force)) return;
    }
}

int32_t CTacMainBase::RunScreenSettings() {
    CStartupConfigurationDlg dialog;
    DialogCreateRecord record = ConfigurationDialogRecord();
    record.allocator = allocator_;
    dialog.SetUp(record);
    dialog.SetMode(1);
    dialog.SetButtonFlags(dialog.ButtonFlags() | kStartupFirstButton | kStartupSecondButton);
    int32_t full = 0, w = 0, h = 0;
    // The settings are read only after the dialog has returned 1. On a cancel or unreadable
    // settings the result is 0, and neither the screen mode nor request_ has been touched.
    if (dialog.DoModal(nullptr) != 1 || !CConfigEditManager::GetScreenSettings(full, w, h)) return 0;
    TakeChosenScreenMode(full, w, h);
    request_.displayWidth = w;
    request_.displayHeight = h;
    request_.fullScreen = full != 0 ? 1 : 0;
    request_.displayChange = 1;
    RequestCity(currentCity_);
    request_.requestFlag = 1;
    RefreshCityPanels();
    RefreshButtons();
    return 1;
}

void CTacMainBase::ShowCityOfficerList(int32_t cityId) {
    const CCity* city = FindCity(db_, cityId);
    if (!city) return;
    std::vector<const void*> records;
    // Each group is sorted by itself and then appended, so serving officers stay ahead of free
    // ones and prisoners come last, whatever the sort key says across groups.
    for (CityOfficerList group : kCityOfficerGroups) {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < city->GetOfficerCount(group); ++i)
            if (const CPerson* p = city->GetOfficer(group, i)) ids.push_back(p->GetId());
        const int32_t keys[] = {kCityOfficerSortKey};
        SortPersonList(db_, ids, keys);
        for (int32_t id : ids) records.push_back(FindPerson(db_, id));
    }
    RunRecordRows(std::move(records), kCityOfficerListCode);
}

void CTacMainBase::ShowCityDetails(int32_t cityId) {
    if (const CCity* city = FindCity(db_, cityId)) RunRecordRows({city}, kCityListCode);
}

void CTacMainBase::ShowCityForeignTribe(int32_t cityId) {
    const CCity* city = FindCity(db_, cityId);
    if (!city) return;
    if (const CForeignerForce* force = CityForeignerForce(db_, *city); force && force->IsValid())
        RunRecordRows({force}, kForeignForceListCode);
}

void CTacMainBase::ShowCityBattlefield(int32_t cityId) {
    CMainScreenBattlefieldLink link(*this);
    RunBattlefieldView(&link, cityId, allocator_, &heap_, db_);
}

void CTacMainBase::ShowSecretPlanList(int32_t cityId) {
    // The city only has to exist. The rows are the valid plans among 0 to 59, whichever city was
    // passed.
    if (!FindCity(db_, cityId)) return;
    std::vector<const void*> records;
    for (uint32_t plan = 0; plan < 60; ++plan)
        if (const CHisaku* h = db_.GetHisakuElement().GetHisaku(plan); h && h->IsValid()) records.push_back(h);
    RunRecordRows(std::move(records), kPlanListCode);
}

void InstallMainScreenHandlers() {
    // Starts from the hooks already in place, so slots not assigned below keep their handlers, and
    // the finished set is stored in one step at the end.
    MainScreenHooks hooks = GetMainScreenHooks();
    hooks.openInfoWindow = [](CTacMainBase& s) { s.OpenInfoWindow(); };
    hooks.openSystemWindow = [](CTacMainBase& s) { s.OpenSystemWindow(); };
    hooks.takeOverForce = [](CTacMainBase& s) { s.TakeOverForce(); };
    hooks.runCityGuide = [](CTacMainBase& s) { s.RunCityGuide(); };
    InstallCityGuide();
    hooks.showCityOfficerList = [](CTacMainBase& s, int32_t city) { s.ShowCityOfficerList(city); };
    hooks.showCityDetails = [](CTacMainBase& s, int32_t city) { s.ShowCityDetails(city); };
    hooks.showCityForeignTribe = [](CTacMainBase& s, int32_t city) { s.ShowCityForeignTribe(city); };
    hooks.showCityBattlefield = [](CTacMainBase& s, int32_t city) { s.ShowCityBattlefield(city); };
    hooks.showSecretPlanList = [](CTacMainBase& s, int32_t city) { s.ShowSecretPlanList(city); };
    SetMainScreenHooks(hooks);
}
