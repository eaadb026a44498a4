/*
 * Runs the choice of a target city and of the officers to send there from one source city. Init
 * fills two picture strips, BuildControls places them on the dialog with list buttons and value
 * panels, and the strips and the modal lists share the same row flags. After a change those flags
 * are read back in a fixed order: the target first, because it can switch officers off, then the
 * officers, then the decide button. OnDecide copies the outcome into decision_, which
 * RunIdouCmdDialog hands on to IssueMoveOrders.
 */
#include "strategy/dialogs/orders/MoveDialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/Person.h"
#include "graphics/text/RingStringBuffer.h"
#include "lists/ListReferences.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/pictures/PersonPictureList.h"
#include "lists/pictures/StrategicPictureLists.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/Distances.h"
#include "ui/ListSelection.h"
#include "ui/widgets/ModalWait.h"

namespace {

constexpr const char* kWordTargetCity = "\x96\xDA\x95\x57\x93\x73\x8E\x73";  // "目標都市"
constexpr const char* kWordOfficers = "\x95\x90\x8F\xAB";                    // "武将"
constexpr const char* kMoveWordDuration = "\x8E\xC0\x8D\x73\x8A\xFA\x8A\xD4";    // "実行期間"
constexpr const char* kWordMovers = "\x8E\xC0\x8D\x73\x95\x90\x8F\xAB";      // "実行武将"

// The first two buttons belong to the city row at y 15, the third to the officer row at y 197.
// OnEvent turns a click id into an index in this order, so reordering the entries changes which
// list a position opens.
constexpr std::array<VxRect, 3> kMoveListButtons = {{{841, 15, 64, 36}, {911, 15, 64, 36}, {911, 197, 64, 36}}};
// Panels 0 to 2 describe the target and are filled by UpdateTarget; panel 3, on the officer row,
// shows the number of chosen officers and is filled by CollectOfficers.
constexpr std::array<VxRect, 4> kMovePanels = {{{0, 15, 170, 36}, {160, 15, 210, 36}, {360, 15, 150, 36}, {0, 197, 190, 36}}};
constexpr std::array<ValuePanelLayout, 4> kMoveLayouts = {{{10, 80, 2, 110, 40, 0, 2},
                                                       {10, 40, 2, 70, 60, 1, 0},
                                                       {10, 80, 2, 110, 20, 1, 0},
                                                       {10, 80, 2, 110, 60, 1, 2}}};
constexpr std::array<const char*, 4> kMoveCaptions = {kWordTargetCity, kWordOfficers, kMoveWordDuration, kWordMovers};
constexpr VxPoint kCityStripAt{0, 50};
constexpr VxPoint kOfficerStripAt{0, 233};
constexpr int32_t kMoveVisible = 9;

}  // namespace

// Destroy runs in this destructor because virtual calls made during teardown reach this class's
// overrides only while the derived object still exists.
CIdouCmdDialog::~CIdouCmdDialog() { Destroy(); }

// Must run before BuildControls, which sizes the strips and enables the list buttons from the rows
// set here. An unknown city leaves district 0 and an empty target strip.
void CIdouCmdDialog::Init(int32_t city) {
    city_ = city;
    const CCity* c = FindScenarioCity(db_, city);
    district_ = c ? c->Get(CityField::district) : 0;
    std::vector<int32_t> officers(kMoveDecisionCapacity);
    // The buffer starts at full capacity for the query to write into, then shrinks to the returned
    // count; a negative count becomes zero rows.
    officers.resize(static_cast<std::size_t>(std::max(0, ListMoveOfficers(db_, city, officers))));
    officers_.SetRows(officers, [&](int32_t id) -> const void* { return FindPerson(db_, id); });
    std::array<int32_t, 40> targets{};
    const int32_t n = c ? ListMoveTargets(db_, city, targets) : 0;
    cities_.SetRows(std::span<const int32_t>(targets.data(), static_cast<std::size_t>(std::clamp(n, 0, 40))),
                    [&](int32_t id) -> const void* { return FindScenarioCity(db_, id); });
}

// Control ids follow the dialog's base: base + 1 to 3 are the list buttons and base + 4 to 7 the
// panels. built_ is set last, so the update methods do nothing while controls are missing.
void CIdouCmdDialog::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority + 1;
    const int32_t base = record_.clientId;
    BuildTargetListButtons(listButtons_, client, base, p + 2, kMoveListButtons, cities_.Count(), officers_.Count());
    for (std::size_t i = 0; i < panels_.size(); ++i)
        BuildPanel(panels_[i], a, client, kMovePanels[i], base + 4 + static_cast<int32_t>(i), p, kMoveLayouts[i], kMoveCaptions[i]);
    cities_.Build([&](ListItem* items, int32_t count) {
        auto list = std::make_unique<CCityImageListCtrl>(kCityStripAt, p + 4, count, items, nullptr, nullptr, client, a);
        list->SetButtonsBalloonKind(7);
        return std::unique_ptr<CImageListCtrl>(std::move(list));
    });
    officers_.Build([&](ListItem* items, int32_t count) {
        // Static storage keeps the pointers given to the list valid after this factory returns.
        static const int32_t kNone[2] = {-1, -1};
        auto list = std::make_unique<CPersonImageListCtrl>(kOfficerStripAt, p + 4, count, kMoveDecisionCapacity, items, count,
                                                           kNone, kNone, kMoveVisible, picturerules::MarkKind::kNone, client, a);
        list->SetButtonsBalloonKind(0);
        return std::unique_ptr<CImageListCtrl>(std::move(list));
    });
    built_ = true;
}

// The order matters: UpdateTarget may clear officers' selected flags, CollectOfficers then reads
// what is left, and UpdateDecideButton judges both results.
void CIdouCmdDialog::OnSelectionChanged() {
    UpdateTarget(true);
    CollectOfficers();
    UpdateDecideButton();
}

void CIdouCmdDialog::UpdateTarget(bool refresh) {
    if (!built_) return;
    target_ = cities_.FirstSelected();
    const CCity* target = FindScenarioCity(db_, target_);
    // An id that no longer names a valid city counts as no target, so the decide button is refused
    // as well.
    if (!target) target_ = -1;
    std::span<ListItem> items = officers_.Items();
    if (target) {
        targetDistrict_ = target->Get(CityField::district);
        turns_ = MarchTurnsBetweenCities(db_, city_, target_);
        panels_[0].SetValueText(std::string(target->GetText(CityField::name)).c_str());
        panels_[1].SetValueText(FormatPersonCount(target->GetOfficerCount(CityOfficerList::Serving)));
        panels_[2].SetValueNumber(turns_);
        // ApplyMoveTarget works on sort entries, not on list rows, so the flags are copied out by
        // index, adjusted there for this target, and copied back below. Both loops rely on ids and
        // rows having the same order.
        std::vector<SortListEntry> entries;
        entries.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i)
            entries.push_back({officers_.Ids()[i], items[i].enabled, items[i].selected});
        const int32_t excluded = ApplyMoveTarget(db_, city_, target_, entries);
        for (std::size_t i = 0; i < items.size(); ++i) {
            items[i].enabled = entries[i].enabled;
            items[i].selected = entries[i].selected;
        }
        // The notice appears once per dialog, however often the target changes. The flag is set
        // before the request is shown, so an update during it cannot raise it again, and the strip
        // is redrawn first to show the changed officers behind it.
        if (excluded > 0 && !viceroyNotice_) {
            viceroyNotice_ = true;
            if (refresh) officers_.Refresh();
            ShowRuleRequest(db_, RuleRequest(kMoveViceroyNotice));
        }
    } else {
        targetDistrict_ = 0;
        turns_ = 0;
        for (int32_t i = 0; i < 3; ++i) panels_[static_cast<std::size_t>(i)].SetValueText("");
        // Without a target there is nothing to exclude officers for, so all can be chosen again;
        // their selected flags stay as they are.
        for (ListItem& item : items) item.enabled = 1;
    }
    if (refresh) officers_.Refresh();
}

void CIdouCmdDialog::CollectOfficers() {
    if (!built_) return;
    selected_ = officers_.Selected();
    // An empty selection blanks the panel instead of showing a count of zero.
    panels_[3].SetValueText(selected_.empty() ? "" : FormatPersonCount(static_cast<int32_t>(selected_.size())));
}

// The missing officers are reported before the missing city: with neither chosen, the narration is
// 5001, and 5003 follows once an officer is selected.
void CIdouCmdDialog::UpdateDecideButton() {
    if (selected_.empty()) SetDecide(false, kNarrationNoOfficer);
    else if (target_ < 0) SetDecide(false, kNarrationNoTargetCity);
    else SetDecide(true, -1);
}

void CIdouCmdDialog::OnEvent(const ViewNotification& n) {
    const bool click = n.Is(ViewNotify::Click);
    // For a gesture the id carries flag bits, not a control id, so only its end bit is tested and
    // listIndex stays -1.
    const bool notified = n.Is(ViewNotify::Gesture) && (static_cast<uint32_t>(n.id) & kGestureEnd);
    if (built_ && (click || notified)) {
        const int32_t base = record_.clientId;
        // With base 100, a click on id 103 gives index 2, the officer list; ids outside 101 to 103
        // fall through to the plain update below.
        const int32_t listIndex = click ? n.id - base - 1 : -1;
        if (listIndex >= 0 && listIndex < 3 && listButtons_[static_cast<std::size_t>(listIndex)].IsEnabled()) {
            const int32_t priority = record_.priority + 0x1000;
            if (listIndex < 2) {
                // The city columns count march turns from the source city; the first button
                // shows the cities on the regional map, the second in the list.
                const ListReferenceScope scope(ListReferenceScope::WithReferenceCity(city_));
                cities_.RunList(kCityListCode, kSingleChoice, priority, listIndex == 0 ? 1 : 0);
            } else {
                officers_.RunList(kCityOfficerListCode, kSeveralChoices, priority, 0, OfficerCommandViews(kMoveOfficerPage));
            }
            // A cancelled list needs no special case, because RunList has put the old selection
            // back before this reads it.
            OnSelectionChanged();
            return;
        }
        UpdateTarget(!click || n.id != 0);
        CollectOfficers();
        UpdateDecideButton();
    }
    CMainCmdDialog::OnEvent(n);
}

// The selection is read again, so the decision does not depend on an earlier update. Answering the
// unguarded-city question with 0 returns before a result is set, and the dialog stays as it was.
void CIdouCmdDialog::OnDecide() {
    CollectOfficers();
    if (selected_.empty() || target_ < 0) return;
    if (MoveLeavesCityUnguarded(db_, city_, static_cast<int32_t>(selected_.size())) &&
        AskRuleRequestYesNo(db_, RuleRequest(kMoveUnguardedQuestion)) == 0)
        return;
    decision_ = MoveDecision{};
    // The decision holds a fixed array, so the count is capped at its capacity before the copy.
    decision_.count = static_cast<int32_t>(std::min<std::size_t>(selected_.size(), kMoveDecisionCapacity));
    std::copy_n(selected_.begin(), decision_.count, decision_.officers.begin());
    decision_.turns = turns_;
    decision_.targetCity = target_;
    decision_.quiet = 0;
    SetResult(1);
    ModalResult = 0;
}

// Own controls go before the base's. Clearing built_ makes a repeated call skip straight to the
// base.
void CIdouCmdDialog::DestroyStandardButtons() {
    if (built_) {
        cities_.Release();
        officers_.Release();
        for (CVexorNarButton& b : listButtons_) ReleaseButton(b);
        for (CParamView2& panel : panels_) ReleasePanel(panel);
        built_ = false;
    }
    CMainCmdDialog::DestroyStandardButtons();
}

int32_t RunIdouCmdDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* secondAllocator,
                         int32_t city) {
    CommandDialogShape shape;
    shape.width = kMoveDialogWidth;
    shape.height = kMoveDialogHeight;
    shape.screenId = kMoveDialogScreen;
    shape.helpTopic = kMoveHelpTopic;
    shape.focusCity = city;
    return RunCityDialog<CIdouCmdDialog>(
        db, shape, viewAllocator, secondAllocator, [&](CIdouCmdDialog& d) { d.Init(city); },
        [&](const MoveDecision& decision) { IssueMoveOrders(db, decision); });
}
