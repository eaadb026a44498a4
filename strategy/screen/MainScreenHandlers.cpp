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
#include "strategy/screen/MainScreenBase.h"
#include "strategy/screen/ScreenPanels.h"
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
    const int32_t kind = unit ? unit->Get(ActionUnitField::command) : -1;
    return kind >= 10 && kind <= 13;
}

}  // namespace

void ShowAdvisorTipFor(CTacMainBase& screen, AdvisorTopic topic, int32_t force) {
    const int32_t saved = screen.InputEnabled();
    screen.SetInputEnabled(0);
    HideBalloonOutsideSpectator();
    Explain(screen.Db(), force, ExplanationOf(topic));
    screen.SetInputEnabled(saved);
    if (saved == 0) HideBalloonOutsideSpectator();
}

bool CityHasUnassignedWork(CGameData& db, int32_t cityId) {
    const CCity* city = FindCity(db, cityId);
    if (!city) return false;
    bool idle = false;
    for (int32_t i = 0; i < city->GetOfficerCount(CityOfficerList::Serving) && !idle; ++i)
        if (const CPerson* p = city->GetOfficer(CityOfficerList::Serving, i)) idle = !p->HasActionUnit();
    if (!idle) return false;
    const int32_t slots = std::clamp(city->Get(CityField::facilitySlotCount), 0, 12);
    for (int32_t s = 0; s < slots; ++s) {
        const CHouse* h = CityFacility(db, *city, s);
        if (!h || h->IsEmpty() || h->Get(HouseField::buildState) == 0) continue;
        const int32_t kind = h->GetHouseKind();
        if (kind == 3 || kind == 5 || kind == 6) continue;
        if (!OfficerAway(*h)) return true;
    }
    return false;
}

bool IsAdvisorPointerDue(CGameData& db) { return IsFirstGuidancePending(db) != 0; }

void CTacMainBase::OpenMilitaryPanel() {
    if (const CCity* city = FindCity(db_, currentCity_))
        ShowAdvisorTipFor(*this, AdvisorTopic::MilitaryPanel, city->GetForceId());
    OpenCommandPanel(4, nullptr);
}

void CTacMainBase::OpenDomesticPanel() {
    if (FindCity(db_, GetPlayerCityId(db_))) ShowAdvisorTipFor(*this, AdvisorTopic::DomesticPanel, GetPlayerForceId(db_));
    OpenCommandPanel(0, nullptr);
}

void CTacMainBase::EndTurn() {
    if (EndTurnLockWord != 0) return;
    const CMainScreenButton* b = Button(21);
    if (!b || !b->IsEnabled()) return;
    if (!ConfirmEndTurn()) return;
    ShowPartsOf(1, 1, 0, 0, 0);
    request_.endTurn = 1;
    request_.requestFlag = 1;
}

int32_t CTacMainBase::ConfirmEndTurn() {
    const CPerson* ruler = GetPlayerRuler(db_);
    const int32_t rulerCity = ruler ? GetOfficerCityOf(db_, ruler->GetId()) : -1;
    const CCity* city = FindCity(db_, rulerCity);
    const CDistrict* district = city ? FindDistrict(db_, city->Get(CityField::district)) : nullptr;
    if (!ruler || !city || !district) return 1;
    const bool buttons = EnableCityButtons(false);
    int32_t count = 0;
    int32_t named = -1;
    for (int32_t c = 0; c < kCityCount; ++c) {
        const CCity* other = FindCity(db_, c);
        if (!other || other->Get(CityField::district) != district->GetId() || !CityHasUnassignedWork(db_, c)) continue;
        ++count;
        if (named < 0) named = c;
    }
    if (CityHasUnassignedWork(db_, rulerCity)) named = rulerCity;
    RuleRequest r;
    if (count >= 2) r.Init(kMsgSeveralIdle), r.Tag(RecordKind::City, named, 0), r.Number(0, count);
    else if (count == 1) r.Init(kMsgOneIdle), r.Tag(RecordKind::City, named, 0);
    else r.Init(kMsgNoneIdle), r.Tag(RecordKind::City, rulerCity, 0);
    const int32_t answer = AskRuleRequestYesNo(db_, r);
    EnableCityButtons(buttons);
    return answer != 0 ? 1 : 0;
}
