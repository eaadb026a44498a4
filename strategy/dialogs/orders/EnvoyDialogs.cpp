#include "strategy/dialogs/orders/EnvoyDialogs.h"

#include <algorithm>
#include <string>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "graphics/text/EnumNames.h"
#include "lists/ListReferences.h"
#include "lists/pictures/PersonPictureList.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/diplomacy/AdvisorExplanations.h"
#include "ui/ListSelection.h"
#include "ui/MessageService.h"
#include "ui/widgets/ModalWait.h"

namespace {

namespace nq = NegotiationQuery;

constexpr const char* kWordTargetForce = "\x96\xDA\x95\x57\x90\xA8\x97\xCD";  // "目標勢力"
constexpr const char* kWordAffinity = "\x91\x8A\x90\xAB";                     // "相性"
constexpr const char* kEnvoyWordDuration = "\x8E\xC0\x8D\x73\x8A\xFA\x8A\xD4";     // "実行期間"
constexpr const char* kWordActingForce = "\x8E\xC0\x8D\x73\x90\xA8\x97\xCD";  // "実行勢力"
constexpr const char* kWordEnvoy = "\x8E\xC0\x8D\x73\x95\x90\x8F\xAB";        // "実行武将"
constexpr const char* kWordPolitics = "\x90\xAD\x8E\xA1";                     // "政治"

constexpr std::array<VxRect, 3> kEnvoyListButtons = {{{868, 35, 64, 36}, {936, 35, 64, 36}, {936, 236, 64, 36}}};
constexpr std::array<int32_t, 3> kEnvoyListSkins = {kMapListSkin, kListSkin, kListSkin};
constexpr VxPoint kTargetStripAt{24, 70};
constexpr VxPoint kEnvoyStripAt{24, 270};
constexpr int32_t kEnvoyVisible = 9;
constexpr int32_t kRulerBalloon = 12;
constexpr int32_t kBonusStyle = 2;

constexpr ValuePanelLayout kNameLayout{10, 80, 2, 110, 80, 2, 2};
constexpr ValuePanelLayout kOwnNameLayout{10, 80, 2, 110, 80, 2, 0};
constexpr ValuePanelLayout kGradeLayout{10, 40, 2, 70, 40, 1, 0};
constexpr ValuePanelLayout kRelationLayout{10, 40, 2, 70, 30, 1, 0};
constexpr ValuePanelLayout kDurationLayout{10, 80, 2, 110, 20, 1, 0};

using Shape = CEnvoyCmdDialog::PanelShape;
// The diplomacy dialog's nine panels: the target's ruler, affinity, relation, level and
// the duration; the own ruler and level; the envoy and his negotiating ability.
const std::array<Shape, 9> kDiplomacyPanels = {{{{24, 35, 210, 36}, kNameLayout, nullptr},
                                                {{234, 35, 130, 36}, kGradeLayout, nullptr},
                                                {{364, 35, 150, 36}, kRelationLayout, nullptr},
                                                {{514, 35, 150, 36}, kGradeLayout, nullptr},
                                                {{664, 35, 150, 36}, kDurationLayout, kEnvoyWordDuration},
                                                {{24, 203, 210, 36}, kOwnNameLayout, kWordActingForce},
                                                {{224, 203, 150, 36}, kGradeLayout, nullptr},
                                                {{24, 239, 210, 36}, kOwnNameLayout, kWordEnvoy},
                                                {{224, 239, 150, 36}, kGradeLayout, nullptr}}};
// The tribe dialog's six: the tribe's kingdom, affinity and months; the own ruler; the
// envoy and his politics.
const std::array<Shape, 6> kTribePanels = {{{{24, 35, 210, 36}, kNameLayout, kWordTargetForce},
                                            {{234, 35, 130, 36}, kGradeLayout, kWordAffinity},
                                            {{364, 35, 150, 36}, kDurationLayout, kEnvoyWordDuration},
                                            {{24, 203, 210, 36}, kOwnNameLayout, kWordActingForce},
                                            {{24, 239, 210, 36}, kOwnNameLayout, kWordEnvoy},
                                            {{224, 239, 150, 36}, kGradeLayout, kWordPolitics}}};

std::string Name(CGameData& db, int32_t officer) {
    const CPerson* p = FindPerson(db, officer);
    return p ? std::string(p->GetFullName()) : std::string();
}

int32_t RulerOf(CGameData& db, int32_t force) {
    const CForce* f = nq::Force(db, force);
    return f ? f->Get(ForceField::ruler) : -1;
}

}  // namespace

// --- the shared shape --------------------------------------------------------------------

void CEnvoyCmdDialog::BuildEnvoyControls(std::span<const PanelShape> panels, int32_t targetBalloon) {
    CVexorDialogView* client = Client();
    if (!client) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority + 1;
    const int32_t base = record_.clientId;
    for (std::size_t i = 0; i < listButtons_.size(); ++i)
        BuildListButton(listButtons_[i], client, base + 1 + static_cast<int32_t>(i), p + 2, kEnvoyListButtons[i], kEnvoyListSkins[i]);
    listButtons_[0].SetEnabled(targets_.Count() > 0);
    listButtons_[1].SetEnabled(targets_.Count() > 0);
    listButtons_[2].SetEnabled(envoys_.Count() > 0);
    panels_.clear();
    for (std::size_t i = 0; i < panels.size(); ++i) {
        panels_.push_back(std::make_unique<CParamView2>());
        BuildPanel(*panels_.back(), a, client, panels[i].rect, base + 4 + static_cast<int32_t>(i), p, panels[i].layout,
                   panels[i].caption);
    }
    static const int32_t kNone[2] = {-1, -1};
    const CForce* own = nq::Force(db_, force_);
    targets_.Build([&](ListItem* items, int32_t count) {
        auto list = std::make_unique<CPersonImageListCtrl>(kTargetStripAt, p + 4, count, 1300, items, 1, kNone, kNone, kEnvoyVisible,
                                                           picturerules::MarkKind::kNone, client, a);
        list->SetButtonsBalloonKind(targetBalloon);
        if (own) list->SetButtonsTarget(own);
        list->SetButtonsBalloonFlag();
        return std::unique_ptr<CImageListCtrl>(std::move(list));
    });
    envoys_.Build([&](ListItem* items, int32_t count) {
        auto list = std::make_unique<CPersonImageListCtrl>(kEnvoyStripAt, p + 4, count, 1300, items, 1, kNone, kNone, kEnvoyVisible,
                                                           picturerules::MarkKind::kNone, client, a);
        list->SetButtonsBalloonKind(0);
        return std::unique_ptr<CImageListCtrl>(std::move(list));
    });
    built_ = true;
}

int CEnvoyCmdDialog::RunSwapped(int32_t code, const std::vector<const void*>& shown) {
    std::span<ListItem> items = targets_.Items();
    std::vector<const void*> rulers;
    for (std::size_t i = 0; i < items.size(); ++i) {
        rulers.push_back(items[i].record);
        if (i < shown.size() && shown[i]) items[i].record = shown[i];
    }
    const int answer = targets_.RunList(code, kSingleChoice, record_.priority + 0x1000);
    for (std::size_t i = 0; i < items.size(); ++i) items[i].record = rulers[i];
    targets_.Refresh();
    return answer;
}

void CEnvoyCmdDialog::OnEvent(const ViewNotification& n) {
    const bool click = n.Is(ViewNotify::Click);
    const bool notified = n.Is(ViewNotify::Gesture) && (static_cast<uint32_t>(n.id) & kGestureEnd);
    if (built_ && (click || notified)) {
        const int32_t index = click ? n.id - record_.clientId - 1 : -1;
        if (index >= 0 && index < 3 && listButtons_[static_cast<std::size_t>(index)].IsEnabled()) {
            if (index < 2) {
                RunTargetList();
            } else {
                // The officer columns sort politics by the envoy ability while he is chosen.
                ListReferences words = GetListReferences();
                words.listEnvoyChoiceActive = true;
                const ListReferenceScope scope(words);
                envoys_.RunList(kCityOfficerListCode, kSingleChoice, record_.priority + 0x1000);
            }
        }
        TakeTarget();
        envoy_ = envoys_.FirstSelected();
        Refresh();
    }
    CMainCmdDialog::OnEvent(n);
}

bool CEnvoyCmdDialog::ConfirmLeaving() {
    return !EnvoyLeavesCityUnguarded(db_, envoy_, city_) ||
           AskRuleRequestYesNo(db_, RuleRequest(kEnvoyUnguardedQuestion)) != 0;
}

void CEnvoyCmdDialog::DestroyStandardButtons() {
    if (built_) {
        HideTooltipBalloon();
        targets_.Release();
        envoys_.Release();
        for (CVexorNarButton& b : listButtons_) ReleaseButton(b);
        for (auto& panel : panels_) ReleasePanel(*panel);
        panels_.clear();
        built_ = false;
    }
    CMainCmdDialog::DestroyStandardButtons();
}

// --- diplomacy ---------------------------------------------------------------------------

CGaikouCmdDialog::~CGaikouCmdDialog() { Destroy(); }

void CGaikouCmdDialog::Init(int32_t city) {
    city_ = city;
    const CCity* c = FindScenarioCity(db_, city);
    force_ = c ? c->GetForceId() : -1;
    std::vector<int32_t> ids(1500);
    ids.resize(static_cast<std::size_t>(c ? std::max(0, ListEnvoyCandidates(db_, city, ids)) : 0));
    envoys_.SetRows(ids, [&](int32_t id) -> const void* { return FindPerson(db_, id); });
    std::array<int32_t, 40> forces{};
    const int32_t n = c ? std::clamp(ListDiplomacyTargets(db_, city, forces), 0, 40) : 0;
    forces_.clear();
    std::vector<int32_t> rulers;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t ruler = RulerOf(db_, forces[static_cast<std::size_t>(i)]);
        if (!FindPerson(db_, ruler)) continue;
        forces_.push_back(forces[static_cast<std::size_t>(i)]);
        rulers.push_back(ruler);
    }
    targets_.SetRows(rulers, [&](int32_t id) -> const void* { return FindPerson(db_, id); });
}

void CGaikouCmdDialog::BuildControls() { BuildEnvoyControls(kDiplomacyPanels, kRulerBalloon); }

void CGaikouCmdDialog::RunTargetList() {
    std::vector<const void*> shown;
    for (int32_t f : forces_) shown.push_back(nq::Force(db_, f));
    const ListReferenceScope scope(ListReferenceScope::WithReferenceForce(force_));
    const ListReferenceScope city(ListReferenceScope::WithReferenceCity(city_));
    RunSwapped(kForceListCode, shown);
}

void CGaikouCmdDialog::TakeTarget() {
    target_ = -1;
    std::span<const ListItem> items = targets_.Items();
    for (std::size_t i = 0; i < items.size() && i < forces_.size(); ++i)
        if (items[i].selected) {
            target_ = forces_[i];
            break;
        }
}

void CGaikouCmdDialog::Refresh() {
    if (!built_) return;
    const int32_t ownRuler = RulerOf(db_, force_);
    if (target_ >= 0) {
        const int32_t ruler = RulerOf(db_, target_);
        P(0).SetValueText(Name(db_, ruler).c_str());
        P(1).SetValueText(GetGradeName(GetOfficerAffinityBand(db_, ownRuler, ruler)));
        P(2).SetValueNumber(nq::RelationValue(db_, target_, force_));
        P(3).SetValueNumber(nq::ForceLevel(db_, target_));
        duration_ = DiplomacyDuration(db_, city_, target_);
        P(4).SetValueNumber(duration_);
    } else {
        duration_ = 0;
        for (int32_t i = 0; i < 5; ++i) P(i).SetValueText("");
    }
    P(5).SetValueText(Name(db_, ownRuler).c_str());
    P(6).SetValueNumber(nq::ForceLevel(db_, force_));
    const CPerson* envoy = FindPerson(db_, envoy_);
    if (envoy) {
        P(7).SetValueText(envoy->GetFullName());
        const int32_t ability = nq::NegotiationAbility(db_, envoy_);
        P(8).SetItemStyle(CParamView2::kValue, ability != nq::Ability(db_, *envoy, 3) ? kBonusStyle : 0);
        P(8).SetValueNumber(ability);
    } else {
        P(7).SetValueText("");
        P(8).SetValueText("");
    }
    if (envoy_ < 0) SetDecide(false, kNarrationNoOfficer);
    else if (target_ < 0) SetDecide(false, kNarrationNoTarget);
    else SetDecide(true, -1);
}

void CGaikouCmdDialog::OnDecide() {
    if (envoy_ < 0 || target_ < 0) return;
    if (const int32_t obstacle = DiplomacyOfferObstacle(db_, envoy_, target_); obstacle != 0) {
        RuleRequest question(kOfferObstacleQuestion);
        question.Tag(RecordKind::Person, envoy_, 0)
            .Tag(RecordKind::Person, RulerOf(db_, force_), 1)
            .Tag(RecordKind::Person, RulerOf(db_, target_), 2)
            .Number(0, obstacle);
        if (AskRuleRequestYesNoBySpeaker(db_, question, envoy_) == 0) return;
    }
    if (!ConfirmLeaving()) return;
    decision_ = DiplomacyDecision{envoy_, city_, target_, duration_, -1, -1, -1};
    SetResult(1);
    ModalResult = 0;
}

// --- foreign tribes ----------------------------------------------------------------------

CIminzokuCmdDialog::~CIminzokuCmdDialog() { Destroy(); }

void CIminzokuCmdDialog::Init(int32_t city) {
    city_ = city;
    const CCity* c = FindScenarioCity(db_, city);
    force_ = c ? c->GetForceId() : -1;
    std::vector<int32_t> ids(1500);
    ids.resize(static_cast<std::size_t>(c ? std::max(0, ListEnvoyCandidates(db_, city, ids)) : 0));
    envoys_.SetRows(ids, [&](int32_t id) -> const void* { return FindPerson(db_, id); });
    std::array<int32_t, 6> tribes{};
    const int32_t n = c && !ids.empty() ? std::clamp(ListForeignTribeTargets(db_, city, tribes), 0, 6) : 0;
    tribes_.clear();
    std::vector<int32_t> rulers;
    for (int32_t i = 0; i < n; ++i) {
        const CForeignerForce* tribe = db_.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(tribes[static_cast<std::size_t>(i)]));
        const int32_t ruler = tribe && tribe->IsValid() ? tribe->Get(ForceField::ruler) : -1;
        if (!FindPerson(db_, ruler)) continue;
        tribes_.push_back(tribes[static_cast<std::size_t>(i)]);
        rulers.push_back(ruler);
    }
    targets_.SetRows(rulers, [&](int32_t id) -> const void* { return FindPerson(db_, id); });
}

void CIminzokuCmdDialog::BuildControls() { BuildEnvoyControls(kTribePanels, 0); }

void CIminzokuCmdDialog::Open() {
    CEnvoyCmdDialog::Open();
    OpeningRemark();
}

void CIminzokuCmdDialog::OpeningRemark() {
    if (force_ < 0 || force_ != GetPlayerForceId(db_) || GetStrategyAdviceSetting() == 1 || db_.TestFlagBit(kTribeRemarkFlag))
        return;
    const int32_t advisor = GetForceAdvisorId(db_, force_);
    RuleRequest remark(kTribeOpeningRemark);
    remark.Tag(RecordKind::Person, advisor, 0).Tag(RecordKind::Person, RulerOf(db_, force_), 1);
    OpenRuleMessage();
    SayRuleMessage(-1, RuleRequestText(db_, remark).c_str(), FindPerson(db_, advisor));
    CloseRuleMessage();
    db_.SetFlagBit(kTribeRemarkFlag);
    Explain(db_, force_, Explanation::BasicsComplete);
}

void CIminzokuCmdDialog::RunTargetList() {
    std::vector<const void*> shown;
    for (int32_t t : tribes_) shown.push_back(db_.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(t)));
    const ListReferenceScope scope(ListReferenceScope::WithForeignerReference(force_, city_));
    RunSwapped(kTribeListCode, shown);
}

void CIminzokuCmdDialog::TakeTarget() {
    tribe_ = -1;
    std::span<const ListItem> items = targets_.Items();
    for (std::size_t i = 0; i < items.size() && i < tribes_.size(); ++i)
        if (items[i].selected) {
            tribe_ = tribes_[i];
            break;
        }
}

void CIminzokuCmdDialog::Refresh() {
    if (!built_) return;
    const int32_t ownRuler = RulerOf(db_, force_);
    const CForeignerForce* tribe =
        tribe_ >= 0 ? db_.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(tribe_)) : nullptr;
    if (tribe) {
        P(0).SetValueText(std::string(tribe->GetKingdomName(db_)).c_str());
        P(1).SetValueText(GetGradeName(GetOfficerAffinityBand(db_, tribe->Get(ForceField::ruler), ownRuler)));
        months_ = ForeignTribeMonths(db_, city_, tribe_);
        P(2).SetValueNumber(months_);
    } else {
        months_ = 0;
        for (int32_t i = 0; i < 3; ++i) P(i).SetValueText("");
    }
    P(3).SetValueText(Name(db_, ownRuler).c_str());
    const CPerson* envoy = FindPerson(db_, envoy_);
    if (envoy) {
        P(4).SetValueText(envoy->GetFullName());
        const int32_t ability = nq::NegotiationAbility(db_, envoy_);
        P(5).SetItemStyle(CParamView2::kValue, ability != nq::Ability(db_, *envoy, 3) ? kBonusStyle : 0);
        P(5).SetValueNumber(ability);
    } else {
        P(4).SetValueText("");
        P(5).SetValueText("");
    }
    if (envoy_ < 0) SetDecide(false, kNarrationNoOfficer);
    else if (tribe_ < 0) SetDecide(false, kNarrationNoTarget);
    else SetDecide(true, -1);
}

void CIminzokuCmdDialog::OnDecide() {
    if (envoy_ < 0 || tribe_ < 0) return;
    if (!ConfirmLeaving()) return;
    decision_ = ForeignTribeDecision{envoy_, city_, tribe_, months_, -1, -1};
    SetResult(1);
    ModalResult = 0;
}

// --- the runners -------------------------------------------------------------------------

int32_t RunGaikouCmdDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* secondAllocator,
                           int32_t city) {
    CommandDialogShape shape;
    shape.width = kDiplomacyDialogWidth;
    shape.height = kDiplomacyDialogHeight;
    shape.screenId = kDiplomacyDialogScreen;
    shape.helpTopic = kDiplomacyHelpTopic;
    return RunCityDialog<CGaikouCmdDialog>(
        db, shape, viewAllocator, secondAllocator, [&](CGaikouCmdDialog& d) { d.Init(city); },
        [&](const DiplomacyDecision& decision) { IssueDiplomacyOrder(db, decision); });
}

int32_t RunIminzokuCmdDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* secondAllocator,
                             int32_t city) {
    CommandDialogShape shape;
    shape.width = kTribeDialogWidth;
    shape.height = kTribeDialogHeight;
    shape.screenId = kTribeDialogScreen;
    shape.helpTopic = kTribeHelpTopic;
    return RunCityDialog<CIminzokuCmdDialog>(
        db, shape, viewAllocator, secondAllocator, [&](CIminzokuCmdDialog& d) { d.Init(city); },
        [&](const ForeignTribeDecision& decision) { IssueForeignTribeOrder(db, decision); });
}
