/*
 * Runs two city commands in which one officer and one target are picked from two strips and turned
 * into a decision. A shared base builds the controls, fills the rows and reads the picks; the
 * diplomacy and tribe dialogs supply their targets, panel values and final checks. Init must fill
 * the rows before the controls are built, since the building code reads their counts. After that,
 * a click or a finished gesture re-reads both strips, recomputes the panels and sets the decide
 * button. Deciding stores envoy, city, target and duration, which the runners turn into an order.
 * Rows and target ids are parallel lists joined only by index, so neither may be reordered alone.
 */
#include "strategy/dialogs/orders/EnvoyDialogs.h"

#include <algorithm>
#include <string>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/text/EnumNames.h"
#include "lists/ListReferences.h"
#include "lists/columns/OfficerColumns.h"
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

// The order matters: OnEvent treats indexes 0 and 1 as the two ways into the target list and index
// 2 as the envoy list. The first two sit above the upper strip, the third near the lower one.
constexpr std::array<VxRect, 3> kEnvoyListButtons = {{{868, 35, 64, 36}, {936, 35, 64, 36}, {936, 236, 64, 36}}};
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

// A missing officer gives an empty string, so the panels show a blank instead of failing.
std::string Name(CGameData& db, int32_t officer) {
    const CPerson* p = FindPerson(db, officer);
    return p ? std::string(p->GetFullName()) : std::string();
}

// A missing force gives -1. SetTargets then drops the target if no person is found for that ruler.
int32_t RulerOf(CGameData& db, int32_t force) {
    const CForce* f = nq::Force(db, force);
    return f ? f->Get(ForceField::ruler) : -1;
}

}  // namespace

// --- the shared shape --------------------------------------------------------------------

void CEnvoyCmdDialog::BuildEnvoyControls(std::span<const PanelShape> panels, int32_t targetBalloon) {
    // Without a client view nothing is built and built_ stays false, which makes OnEvent, Refresh
    // and DestroyStandardButtons skip their work on these controls.
    CVexorDialogView* client = Client();
    if (!client) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority + 1;
    // Child ids count up from the dialog's own id: the list buttons answer at base + 1 to base +
    // 3, the panels from base + 4. With nine diplomacy panels the last is base + 12. OnEvent
    // depends on this numbering.
    const int32_t base = record_.clientId;
    // The dialog holds the picture lists' and the buttons' sets while it exists.
    AcquireImageSets10To21(1);
    // Both acquire calls are matched by calls with 0 in DestroyStandardButtons; a set added here
    // must be given back there.
    AcquireImageSets6To9(1);
    BuildTargetListButtons(listButtons_, client, base, p + 2, kEnvoyListButtons, targets_.Count(), envoys_.Count());
    panels_.clear();
    for (std::size_t i = 0; i < panels.size(); ++i) {
        // Each panel is allocated on its own, so its address stays the same while the vector
        // grows.
        panels_.push_back(std::make_unique<CParamView2>());
        BuildPanel(*panels_.back(), a, client, panels[i].rect, base + 4 + static_cast<int32_t>(i), p, panels[i].layout,
                   panels[i].caption);
    }
    // Static, so the pointer handed to both lists stays good after this function returns.
    static const int32_t kNone[2] = {-1, -1};
    const CForce* own = nq::Force(db_, force_);
    targets_.Build([&](ListItem* items, int32_t count) {
        auto list = std::make_unique<CPersonImageListCtrl>(kTargetStripAt, p + 4, count, 1300, items, 1, kNone, kNone, kEnvoyVisible,
                                                           picturerules::MarkKind::kNone, client, a);
        // The caller picks the balloon kind: 12 for diplomacy, 0 for tribes. The envoys' strip
        // uses 0 in both dialogs.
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
    // Set last, so that Refresh, which reads panels_ by index, does nothing until the panels
    // exist.
    built_ = true;
}

// Lets a list of forces or tribes run over rows that hold rulers. Only the record pointers change,
// so a selection made during the run stays on its row. With target ids {4, 7}, picking the second
// row while it shows force 7 leaves row 1 selected; the ruler returns to it, and SelectedTarget
// gives 7.
int CEnvoyCmdDialog::RunSwapped(int32_t code, const std::vector<const void*>& shown, int32_t startView) {
    std::span<ListItem> items = targets_.Items();
    std::vector<const void*> rulers;
    for (std::size_t i = 0; i < items.size(); ++i) {
        rulers.push_back(items[i].record);
        // A null or absent entry in shown leaves the ruler's record in that row, so the list does
        // not get a null from here.
        if (i < shown.size() && shown[i]) items[i].record = shown[i];
    }
    const int answer = targets_.RunList(code, kSingleChoice, record_.priority + 0x1000, startView);
    // Records go back by index, so the rows must keep their order during the run. The strip shows
    // persons and is refreshed only once they are back.
    for (std::size_t i = 0; i < items.size(); ++i) items[i].record = rulers[i];
    targets_.Refresh();
    return answer;
}

void CEnvoyCmdDialog::OnEvent(const ViewNotification& n) {
    const bool click = n.Is(ViewNotify::Click);
    // For a gesture the id is a set of bits, not a control number, so it is tested with a mask and
    // not used for the button index below.
    const bool notified = n.Is(ViewNotify::Gesture) && (static_cast<uint32_t>(n.id) & kGestureEnd);
    if (built_ && (click || notified)) {
        // A click on id clientId + 1 gives 0, and clientId + 3 gives 2. A gesture gives -1, which
        // skips the lists but still re-reads the picks below.
        const int32_t index = click ? n.id - record_.clientId - 1 : -1;
        if (index >= 0 && index < 3 && listButtons_[static_cast<std::size_t>(index)].IsEnabled()) {
            if (index < 2) {
                // The first button opens the targets on the regional map, the second in the list.
                RunTargetList(index == 0 ? 1 : 0);
            } else {
                // The officer columns sort politics by the envoy ability while he is chosen.
                ListReferences words = GetListReferences();
                words.listEnvoyChoiceActive = true;
                // The scope lives to the end of this block and so covers the whole run of the
                // envoy list.
                const ListReferenceScope scope(words);
                envoys_.RunList(kCityOfficerListCode, kSingleChoice, record_.priority + 0x1000, 0,
                                OfficerCommandViews(kEnvoyOfficerPage));
            }
        }
        // Target and envoy are both read before Refresh, because the panels and the decide button
        // depend on the two together.
        TakeTarget();
        envoy_ = envoys_.FirstSelected();
        Refresh();
    }
    // The base class gets the event even when it was handled above.
    CMainCmdDialog::OnEvent(n);
}

void CEnvoyCmdDialog::ShowEnvoy(int32_t namePanel, bool hasTarget) {
    const CPerson* envoy = FindPerson(db_, envoy_);
    if (envoy) {
        P(namePanel).SetValueText(envoy->GetFullName());
        // His politics with the plan bonus, marked while the bonus counts.
        const int32_t ability = nq::NegotiationAbility(db_, envoy_);
        // The bonus shows as a difference from the plain ability: 88 against a plain 80 takes
        // style 2, while 80 against 80 takes style 0. The style is set on each pass, so a mark
        // from the previous envoy does not linger on the next.
        P(namePanel + 1).SetItemStyle(CParamView2::kValue, ability != nq::Ability(db_, *envoy, 3) ? kBonusStyle : 0);
        P(namePanel + 1).SetValueNumber(ability);
    } else {
        P(namePanel).SetValueText("");
        P(namePanel + 1).SetValueText("");
    }
    // The envoy is checked first, so with neither picked the player is told about the missing
    // officer. A target alone does not enable deciding.
    if (envoy_ < 0) SetDecide(false, kNarrationNoOfficer);
    else if (!hasTarget) SetDecide(false, kNarrationNoTarget);
    else SetDecide(true, -1);
}

// Must run before anything that reads force_ or the envoy count. For a missing city it still
// clears the rows and sets force_ to -1, so no values of an earlier city remain.
bool CEnvoyCmdDialog::InitEnvoys(int32_t city) {
    city_ = city;
    const CCity* c = FindScenarioCity(db_, city);
    force_ = c ? c->GetForceId() : -1;
    // The query writes into a buffer of 1500 ids and returns how many it found; the buffer is then
    // cut to that number. A negative result counts as none.
    std::vector<int32_t> ids(1500);
    ids.resize(static_cast<std::size_t>(c ? std::max(0, ListEnvoyCandidates(db_, city, ids)) : 0));
    envoys_.SetRows(ids, [&](int32_t id) -> const void* { return FindPerson(db_, id); });
    return c != nullptr;
}

void CEnvoyCmdDialog::SetTargets(std::span<const int32_t> targets, const std::function<int32_t(int32_t)>& rulerOf,
                                 std::vector<int32_t>& kept) {
    kept.clear();
    std::vector<int32_t> rulers;
    for (int32_t t : targets) {
        const int32_t ruler = rulerOf(t);
        // A target without a ruler is left out of both lists, which keeps them parallel. From
        // targets {3, 5, 8} where 5 has no ruler, kept becomes {3, 8}, and row 1 means target 8,
        // not 5.
        if (!FindPerson(db_, ruler)) continue;
        kept.push_back(t);
        rulers.push_back(ruler);
    }
    targets_.SetRows(rulers, [&](int32_t id) -> const void* { return FindPerson(db_, id); });
}

// Maps the row index back to the target id, so kept must be the list that SetTargets filled with
// the current rows.
int32_t CEnvoyCmdDialog::SelectedTarget(const std::vector<int32_t>& kept) const {
    std::span<const ListItem> items = targets_.Items();
    for (std::size_t i = 0; i < items.size() && i < kept.size(); ++i)
        if (items[i].selected) return kept[i];
    return -1;
}

// The question is asked only when the envoy's leaving would empty the city; otherwise the result
// is true at once. An answer of 0 stops the order.
bool CEnvoyCmdDialog::ConfirmLeaving() {
    return !EnvoyLeavesCityUnguarded(db_, envoy_, city_) ||
           AskRuleRequestYesNo(db_, RuleRequest(kEnvoyUnguardedQuestion)) != 0;
}

void CEnvoyCmdDialog::DestroyStandardButtons() {
    // The flag makes a second call harmless, which matters because the image sets must be given
    // back just once per acquire.
    if (built_) {
        // The balloon goes before the controls it may belong to, and the controls go before the
        // image sets they draw from.
        HideTooltipBalloon();
        targets_.Release();
        envoys_.Release();
        for (CVexorNarButton& b : listButtons_) ReleaseButton(b);
        for (auto& panel : panels_) ReleasePanel(*panel);
        panels_.clear();
        AcquireImageSets10To21(0);
        AcquireImageSets6To9(0);
        built_ = false;
    }
    // Runs even when nothing was built here, so the base class can still clean up.
    CMainCmdDialog::DestroyStandardButtons();
}

// --- diplomacy ---------------------------------------------------------------------------

CGaikouCmdDialog::~CGaikouCmdDialog() { Destroy(); }

void CGaikouCmdDialog::Init(int32_t city) {
    std::array<int32_t, 40> forces{};
    // The clamp keeps the span inside the 40 entries and turns a negative count into 0. If the
    // city is missing, SetTargets still runs with no targets and empties forces_.
    const int32_t n = InitEnvoys(city) ? std::clamp(ListDiplomacyTargets(db_, city, forces), 0, 40) : 0;
    SetTargets(std::span<const int32_t>(forces.data(), static_cast<std::size_t>(n)), [&](int32_t f) { return RulerOf(db_, f); },
               forces_);
}

void CGaikouCmdDialog::BuildControls() { BuildEnvoyControls(kDiplomacyPanels, kRulerBalloon); }

void CGaikouCmdDialog::RunTargetList(int32_t startView) {
    std::vector<const void*> shown;
    // One entry for each row, in the order of forces_, because RunSwapped pairs them by index.
    for (int32_t f : forces_) shown.push_back(nq::Force(db_, f));
    // Both scopes last until the function returns, so the list's columns have the acting force and
    // city throughout the run.
    const ListReferenceScope scope(ListReferenceScope::WithReferenceForce(force_));
    const ListReferenceScope city(ListReferenceScope::WithReferenceCity(city_));
    RunSwapped(kForceListCode, shown, startView);
}

void CGaikouCmdDialog::TakeTarget() { target_ = SelectedTarget(forces_); }

void CGaikouCmdDialog::Refresh() {
    if (!built_) return;
    const int32_t ownRuler = RulerOf(db_, force_);
    if (target_ >= 0) {
        const int32_t ruler = RulerOf(db_, target_);
        // The temporary string lives only until this call ends, so its pointer must not be stored
        // for later use.
        P(0).SetValueText(Name(db_, ruler).c_str());
        P(1).SetValueText(GetGradeName(GetOfficerAffinityBand(db_, ownRuler, ruler)));
        P(2).SetValueNumber(nq::RelationValue(db_, target_, force_));
        P(3).SetValueNumber(nq::ForceLevel(db_, target_));
        // Kept in duration_ as well as shown, so that OnDecide stores the very value the player
        // saw.
        duration_ = DiplomacyDuration(db_, city_, target_);
        P(4).SetValueNumber(duration_);
    } else {
        duration_ = 0;
        for (int32_t i = 0; i < 5; ++i) P(i).SetValueText("");
    }
    P(5).SetValueText(Name(db_, ownRuler).c_str());
    P(6).SetValueNumber(nq::ForceLevel(db_, force_));
    // Fills panels 7 and 8 and sets the decide button, so it must run on each refresh, with or
    // without a target.
    ShowEnvoy(7, target_ >= 0);
}

void CGaikouCmdDialog::OnDecide() {
    if (envoy_ < 0 || target_ < 0) return;
    // A nonzero obstacle is not a refusal: the envoy himself raises it, with its number placed in
    // the text, and the player may go on. Answering 0 returns before any result is set, so the
    // picks remain.
    if (const int32_t obstacle = DiplomacyOfferObstacle(db_, envoy_, target_); obstacle != 0) {
        RuleRequest question(kOfferObstacleQuestion);
        question.Tag(RecordKind::Person, envoy_, 0)
            .Tag(RecordKind::Person, RulerOf(db_, force_), 1)
            .Tag(RecordKind::Person, RulerOf(db_, target_), 2)
            .Number(0, obstacle);
        if (AskRuleRequestYesNoBySpeaker(db_, question, envoy_) == 0) return;
    }
    if (!ConfirmLeaving()) return;
    // The dialog has no values for the last three fields and leaves them at -1.
    decision_ = DiplomacyDecision{envoy_, city_, target_, duration_, -1, -1, -1};
    SetResult(1);
    // Set after the decision and the result word, so both are ready when the modal state changes.
    ModalResult = 0;
}

// --- foreign tribes ----------------------------------------------------------------------

CIminzokuCmdDialog::~CIminzokuCmdDialog() { Destroy(); }

void CIminzokuCmdDialog::Init(int32_t city) {
    std::array<int32_t, 6> tribes{};
    // Without officers the tribes are not listed.
    const int32_t n = InitEnvoys(city) && envoys_.Count() > 0 ? std::clamp(ListForeignTribeTargets(db_, city, tribes), 0, 6) : 0;
    SetTargets(std::span<const int32_t>(tribes.data(), static_cast<std::size_t>(n)),
               [&](int32_t t) {
                   const CForeignerForce* tribe = db_.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(t));
                   // An invalid tribe yields -1 as its ruler and is treated like one whose ruler
                   // cannot be found.
                   return tribe && tribe->IsValid() ? tribe->Get(ForceField::ruler) : -1;
               },
               tribes_);
}

void CIminzokuCmdDialog::BuildControls() { BuildEnvoyControls(kTribePanels, 0); }

void CIminzokuCmdDialog::Open() {
    CEnvoyCmdDialog::Open();
    OpeningRemark();
}

void CIminzokuCmdDialog::OpeningRemark() {
    // The negative test comes first, so a missing city's -1 cannot match a player force id that is
    // also -1. The flag keeps the remark from being repeated in later openings.
    if (force_ < 0 || force_ != GetPlayerForceId(db_) || GetStrategyAdviceSetting() == 1 || db_.TestFlagBit(kTribeRemarkFlag))
        return;
    const int32_t advisor = GetForceAdvisorId(db_, force_);
    RuleRequest remark(kTribeOpeningRemark);
    remark.Tag(RecordKind::Person, advisor, 0).Tag(RecordKind::Person, RulerOf(db_, force_), 1);
    OpenRuleMessage();
    SayRuleMessage(-1, RuleRequestText(db_, remark).c_str(), FindPerson(db_, advisor));
    CloseRuleMessage();
    // The flag guards the explanation below as well as the remark, so both are given together or
    // not at all.
    db_.SetFlagBit(kTribeRemarkFlag);
    Explain(db_, force_, Explanation::BasicsComplete);
}

void CIminzokuCmdDialog::RunTargetList(int32_t startView) {
    std::vector<const void*> shown;
    for (int32_t t : tribes_) shown.push_back(db_.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(t)));
    const ListReferenceScope scope(ListReferenceScope::WithForeignerReference(force_, city_));
    RunSwapped(kTribeListCode, shown, startView);
}

void CIminzokuCmdDialog::TakeTarget() { tribe_ = SelectedTarget(tribes_); }

void CIminzokuCmdDialog::Refresh() {
    if (!built_) return;
    const int32_t ownRuler = RulerOf(db_, force_);
    // A tribe that is not picked and one that is not found both end as null, and the target panels
    // are then blanked.
    const CForeignerForce* tribe =
        tribe_ >= 0 ? db_.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(tribe_)) : nullptr;
    if (tribe) {
        P(0).SetValueText(std::string(tribe->GetKingdomName(db_)).c_str());
        P(1).SetValueText(GetGradeName(GetOfficerAffinityBand(db_, tribe->Get(ForceField::ruler), ownRuler)));
        // Stored for OnDecide, which copies months_ into the decision without computing it again.
        months_ = ForeignTribeMonths(db_, city_, tribe_);
        P(2).SetValueNumber(months_);
    } else {
        months_ = 0;
        for (int32_t i = 0; i < 3; ++i) P(i).SetValueText("");
    }
    P(3).SetValueText(Name(db_, ownRuler).c_str());
    ShowEnvoy(4, tribe_ >= 0);
}

void CIminzokuCmdDialog::OnDecide() {
    // The decide button already follows the same two conditions; this check also covers a call
    // that does not come through the button.
    if (envoy_ < 0 || tribe_ < 0) return;
    if (!ConfirmLeaving()) return;
    decision_ = ForeignTribeDecision{envoy_, city_, tribe_, months_, -1, -1};
    SetResult(1);
    ModalResult = 0;
}

// --- the runners -------------------------------------------------------------------------

int32_t RunGaikouCmdDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* secondAllocator,
                           int32_t city) {
    const CommandDialogShape shape{kDiplomacyDialogWidth, kDiplomacyDialogHeight, kDiplomacyDialogScreen, kDiplomacyHelpTopic};
    // The dialog only fills a decision, and the order is issued in the second callback. A value
    // the order needs must therefore travel in DiplomacyDecision.
    return RunCityDialog<CGaikouCmdDialog>(
        db, shape, viewAllocator, secondAllocator, [&](CGaikouCmdDialog& d) { d.Init(city); },
        [&](const DiplomacyDecision& decision) { IssueDiplomacyOrder(db, decision); });
}

int32_t RunIminzokuCmdDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* secondAllocator,
                             int32_t city) {
    const CommandDialogShape shape{kTribeDialogWidth, kTribeDialogHeight, kTribeDialogScreen, kTribeHelpTopic};
    // Works like the diplomacy runner, but the order is built from the tribe, its months and the
    // envoy.
    return RunCityDialog<CIminzokuCmdDialog>(
        db, shape, viewAllocator, secondAllocator, [&](CIminzokuCmdDialog& d) { d.Init(city); },
        [&](const ForeignTribeDecision& decision) { IssueForeignTribeOrder(db, decision); });
}
