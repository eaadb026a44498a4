/*
 * Runs the map dialog modally and turns its outcome into a return value for the list screens. A
 * caller fills a MiddleMapRequest, SetUpMiddleMapDialog turns it into a create record, a style and
 * button kinds, and Open then builds the page, the options and the map that the setup's mode calls
 * for. Events go to the map first; the dialog then reads the map's cities and selection back to
 * refresh its panels, and it ends through OnDecide, OnCancel or a finished pick. The adapters at
 * the end translate list items to map entries indexed by record id and back. The list context
 * holder is shared state: it carries codes, the focus object and the next action between the
 * dialog and its caller.
 */
#include "strategy/dialogs/map/MiddleMapDialog.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/Object.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "engine/System.h"
#include "graphics/Surface.h"
#include "graphics/view/ButtonSkin.h"
#include "platform/KeyCodes.h"
#include "rules/core/RuleRequest.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/commands/plans/HisakuAreaTints.h"
#include "ui/ListContextHolder.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/controls/Buttons.h"

namespace {

// Each skin number is the first of six consecutive images that BuildOptions hands to a button, so
// the left button uses 374 to 379. The left and right skins close the two ends of a row and the
// middle one fills the places between them.
constexpr int32_t kOptionLeftSkin = 374;
constexpr int32_t kOptionMiddleSkin = 386;
constexpr int32_t kOptionRightSkin = 398;
constexpr int32_t kOptionWidth = 105;
constexpr int32_t kOptionHeight = 36;
// The option frame's place in the dialog (above the map's lower left).
constexpr VxPoint kOptionOrigin{8, 376};
// Both steps are added to the dialog's own priority, so the option panel and the map keep their
// order relative to each other whatever priority the caller asks for.
constexpr int32_t kPanelPriorityStep = 255;
constexpr int32_t kMapPriorityStep = 16;
// Screen id for the own plan mode; the other modes take the holder's current code instead.
constexpr int32_t kOwnPlanScreen = 12;
// The list actions the dialog leaves for the list selection.
constexpr int32_t kActionAccept = 0;
constexpr int32_t kActionCancel = 1;
// Replaces the accept action in OnDecide when more than one context is stacked.
constexpr int32_t kActionBack = 3;
constexpr int32_t kActionListView = 4;
// The map and editor picks are left by a dialog that ended by itself, for the autoDecide kinds 3
// and 4.
constexpr int32_t kActionMapPick = 7;
constexpr int32_t kActionEditorPick = 10;

// An option's place in a caption table is its option number. Each skin table must be as long as
// its caption table, since BuildOptions reads both with the same index.
constexpr const char* kPlanOptions[] = {"\x93\x73\x8E\x73", "\x90\xA8\x97\xCD"};  // 都市, 勢力
constexpr int32_t kPlanSkins[] = {kOptionLeftSkin, kOptionRightSkin};
// The order must match the cases of CityHasCondition, because the button index is passed there as
// the condition.
constexpr const char* kConditionOptions[] = {"\x96\x4C\x8D\xEC", "\x89\x75\x95\x61", "\x82\xA2\x82\xC8\x82\xB2",
                                             "\x8D\x5E\x90\x85"};  // 豊作, 疫病, いなご, 洪水
constexpr int32_t kConditionSkins[] = {kOptionLeftSkin, kOptionMiddleSkin, kOptionMiddleSkin, kOptionRightSkin};
constexpr const char* kCityOptions[] = {"\x8A\xEE\x96\x7B", "\x8C\x52\x94\xF5"};  // 基本, 軍備
constexpr int32_t kCitySkins[] = {kOptionLeftSkin, kOptionRightSkin};

// A closed list of kinds: the return button is offered for these lists and no others.
bool IsMapViewList(int32_t kind) {
    for (int32_t k : {28, 35, 43, 120, 186, 188, 190})
        if (k == kind) return true;
    return false;
}

// Whether a list context is current that offers its map view for a map-selectable list.
bool MapViewOffered() {
    // With no current context this gives false, so a map opened outside a list gets no return
    // button.
    const ListContextHolder& h = GetListContextHolder();
    const IListContext* c = h.CurrentContext();
    return c && c->WantsCloseButton() && IsMapViewList(c->ListKind());
}

// Gives null for an id outside 0 to 39 as well as for a force that is not valid. Callers can
// therefore pass -1 or a raw owner id without checking it first; the range test also keeps a
// negative id from becoming a huge unsigned index.
const CForce* ForceAt(CGameData& db, int32_t id) {
    if (id < 0 || id >= 40) return nullptr;
    const CForce* f = db.GetForceElement().GetForce(static_cast<uint32_t>(id));
    return f && f->IsValid() ? f : nullptr;
}

// Returns an owner only when both the city and the force it names are valid; otherwise -1. A city
// whose force id points at an unused force thus counts as unowned, and the -1 passes harmlessly
// through ForceAt and RunningPlan.
int32_t CityOwner(CGameData& db, int32_t city) {
    if (city < 0 || city >= kMiddleMapCities) return -1;
    const CCity* c = db.GetCityElement().GetCity(static_cast<uint32_t>(city));
    if (!c || !c->IsValid()) return -1;
    const int32_t f = c->GetForceId();
    return ForceAt(db, f) ? f : -1;
}

// Accepts null and turns the field's own "none" value into -1, so callers can test for a running
// plan with a plain sign check.
int32_t RunningPlan(const CForce* f) {
    if (!f) return -1;
    const int32_t plan = f->Get(ForceField::activeHisaku);
    return IsFieldNone(ForceField::activeHisaku, plan) ? -1 : plan;
}

}  // namespace

// ---- tables -------------------------------------------------------------------------------

MiddleMapRequest DefaultMiddleMapRequest() { return MiddleMapRequest{}; }

// Condition numbers follow the option buttons: 0 good harvest, 1 plague, 2 locusts, 3 flood. A bad
// city or an unknown condition is simply false.
bool CityHasCondition(CGameData& db, int32_t city, int32_t condition) {
    if (city < 0 || city >= kMiddleMapCities) return false;
    const CCity* c = db.GetCityElement().GetCity(static_cast<uint32_t>(city));
    if (!c || !c->IsValid()) return false;
    switch (condition) {
        case 0: return c->Get(CityField::goodHarvest) != 0;
        case 1: return c->Get(CityField::plague) != 0;
        case 2: return c->Get(CityField::locusts) != 0;
        case 3: return c->Get(CityField::flood) != 0;
        default: return false;
    }
}

// Good harvest gets city tint 0, while the three disasters share tint 1, as only one condition is
// shown at a time. Cities without the condition stay invisible, and an option outside 0 to 3
// leaves the whole map untinted.
MiddleMapCityTints ConditionTints(CGameData& db, int32_t option) {
    MiddleMapCityTints t{};
    for (int32_t c = 0; c < kMiddleMapCities; ++c) {
        uint32_t colour = kMapInvisibleTint;
        if (option == 0 && CityHasCondition(db, c, 0)) colour = GetCityTechTint(0);
        else if (option >= 1 && option <= 3 && CityHasCondition(db, c, option)) colour = GetCityTechTint(1);
        t[static_cast<size_t>(c)] = colour;
    }
    return t;
}

// Fills two tables: cover marks the cities whose owner runs any plan, and areas holds one full
// city table per city, showing the area of its owner's plan. Cities of the same force end up with
// equal tables.
void BuildRunningPlanTables(CGameData& db, MiddleMapAreaTints& areas, MiddleMapCityTints& cover) {
    // The cover has to be complete before the second loop, which copies it whole for a city whose
    // owner runs no plan or that has no owner. If city 5 is unowned, areas[5] equals the cover.
    for (int32_t j = 0; j < kMiddleMapCities; ++j)
        cover[static_cast<size_t>(j)] = RunningPlan(ForceAt(db, CityOwner(db, j))) >= 0 ? kMapPlanCoverTint
                                                                                          : kMapInvisibleTint;
    for (int32_t i = 0; i < kMiddleMapCities; ++i) {
        const int32_t owner = CityOwner(db, i);
        const CForce* f = ForceAt(db, owner);
        const int32_t plan = RunningPlan(f);
        if (plan < 0) {
            areas[static_cast<size_t>(i)] = cover;
            continue;
        }
        // A plan without a target force keeps the field's "none" value; it is passed on as -1.
        const int32_t target = f->GetState(ForceStateField::hisakuTargetForce);
        HisakuAreaTints t{};
        BuildHisakuAreaTints(db, t, owner, plan, IsFieldNone(ForceStateField::hisakuTargetForce, target) ? -1 : target,
                             0, 0);
        areas[static_cast<size_t>(i)] = t;
    }
}

// ---- the dialog ------------------------------------------------------------------------------

CMiddleMapDialog::CMiddleMapDialog(CGameData& db) : db_(db), map_(db) { cityTints_.fill(kMapInvisibleTint); }

// RunMiddleMapDialog has already called Destroy by this time, so Destroy has to tolerate a second
// call.
CMiddleMapDialog::~CMiddleMapDialog() { Destroy(); }

// The city tints are copied, so later changes to them leave the caller's table alone. The area
// tints are kept as a pointer, so that table must outlive the dialog. Call this before Open, which
// reads the setup.
void CMiddleMapDialog::SetRequest(const MiddleMapRequest& request) {
    setup_ = request.setup;
    plan_ = request.plan;
    if (setup_.areaTints) areaTints_ = setup_.areaTints;
    if (setup_.cityTints) cityTints_ = *setup_.cityTints;
}

// Can be null even for an index within the count, since BuildOptions leaves a slot empty when its
// allocation fails. Callers test the result for that reason.
CVexorStrButton* CMiddleMapDialog::OptionButton(int32_t i) const {
    return i >= 0 && i < optionCount_ ? optionButtons_[static_cast<size_t>(i)] : nullptr;
}

bool CMiddleMapDialog::OptionsVisible() const { return optionsBuilt_ && options_.IsShown(); }

void CMiddleMapDialog::CreateStandardButtons() { CVexorDialog::CreateStandardButtons(); }

// Builds the option row: a panel, a filled frame around it and up to four buttons placed side by
// side. The frame takes the panel's priority minus one and the buttons take it plus one. Button
// ids run from kMapOptionButtonBase, which is how OnEvent gets the option number back from a
// click. When the client is missing or the panel cannot be initialised, no option is built and the
// count stays as it was.
void CMiddleMapDialog::BuildOptions(const char* const* captions, const int32_t* skins, int32_t count,
                                    int32_t frameWidth) {
    CVexorDialogView* client = Client();
    if (!client) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t priority = record_.priority + kPanelPriorityStep;
    if (!options_.Init(count, a, priority, {kOptionOrigin.x, kOptionOrigin.y, frameWidth, kOptionHeight}, client))
        return;
    optionsBuilt_ = true;
    optionFrame_.CreateSurface(a, {client->GetAbsolutePosition().x + kOptionOrigin.x,
                                   client->GetAbsolutePosition().y + kOptionOrigin.y},
                               priority - 1, {frameWidth, kOptionHeight}, client, true);
    if (CVexorSurface* s = optionFrame_.OwnSurface()) {
        s->FillRect({0, 0, frameWidth, kOptionHeight}, 0xC0201810u, 0);
        MarkSurfaceWritten(*s);
    }
    // The limit of four matches the count stored below. Button i starts at i times 105, so the
    // third one sits at x = 210 and a row of four fills a frame 420 wide.
    for (int32_t i = 0; i < count && i < 4; ++i) {
        // The buttons are built in memory from the dialog's allocator, so they may not be deleted
        // normally; DestroyStandardButtons runs the destructor and frees the block through the
        // same allocator.
        void* block = a->Allocate(sizeof(CVexorStrButton));
        if (!block) continue;
        auto* b = new (block) CVexorStrButton();
        b->Create(&options_, kMapOptionButtonBase + i, priority + 1, {i * kOptionWidth, 0, kOptionWidth, kOptionHeight},
                  a);
        const int32_t s = skins[i];
        b->SetSkin({s, s + 1, s + 2, s + 3, s + 4, s + 5}, 2);
        b->SetText(captions[i]);
        options_.AddButton(b);
        optionButtons_[static_cast<size_t>(i)] = b;
    }
    optionCount_ = std::min(count, 4);
}

// Undoes BuildOptions and the return button. Each button leaves the option panel and its parent
// view before its memory is freed, so neither keeps a dangling pointer. The panel itself goes
// after its buttons. Pointers and flags are reset on the way, so a second call finds nothing left
// to release here.
void CMiddleMapDialog::DestroyStandardButtons() {
    for (CVexorStrButton*& b : optionButtons_) {
        if (!b) continue;
        options_.RemoveButton(b);
        if (CView* p = b->Parent()) p->RemoveChild(b);
        b->Release();
        zngl::IMemoryAllocator* a = DialogAllocator();
        b->~CVexorStrButton();
        a->Free(b);
        b = nullptr;
    }
    optionCount_ = 0;
    if (returnButton_) {
        if (CView* p = returnButton_->Parent()) p->RemoveChild(returnButton_);
        returnButton_->Release();
        zngl::IMemoryAllocator* a = DialogAllocator();
        returnButton_->~CVexorNarButton();
        a->Free(returnButton_);
        returnButton_ = nullptr;
    }
    optionFrame_.ReleaseSurface();
    if (optionsBuilt_) {
        if (CView* p = options_.Parent()) p->RemoveChild(&options_);
        options_.Release();
        optionsBuilt_ = false;
    }
    CVexorDialog::DestroyStandardButtons();
}

void CMiddleMapDialog::Open() {
    // A dialog that already exists keeps its controls and map; reopening it just refreshes what
    // depends on the selection.
    if (IsCreated()) {
        CVexorDialog::Open();
        OnSelectionChanged();
        return;
    }
    Create();
    CVexorDialogView* client = Client();
    if (client) {
        BuildPage();
        BuildLegend();
    }
    // optionIndex_ numbers the views of all modes in one series: 0 and 1 for the running plans, 2
    // to 5 for the conditions, 6 and 7 for the cities. The option number is the index minus the
    // start of its mode's range, so locusts, condition 2, is view 4.
    const int32_t mode = setup_.mode;
    CreateStandardButtons();
    if (client && mode != kMapOrganisation) {
        if (mode == kMapRunningPlans) {
            BuildOptions(kPlanOptions, kPlanSkins, 2, 2 * kOptionWidth);
            // This mode starts on the force option with the row hidden. The matching page is built
            // by SelectOption further down, once the map exists.
            if (CVexorStrButton* b = OptionButton(1)) options_.SelectButton(b, false);
            options_.SetVisible(false);
            optionFrame_.SetVisible(false);
            optionIndex_ = 1;
        } else if (mode == kMapConditions) {
            BuildOptions(kConditionOptions, kConditionSkins, 4, 4 * kOptionWidth);
            // A condition that no city has gets a disabled button, and the first one found is
            // preselected. With no good harvest but a plague somewhere, firstEnabled is 1 and the
            // index 3. When there is none at all the index falls back to 2, which gives a map
            // without tints.
            int32_t firstEnabled = -1;
            for (int32_t k = 0; k < 4; ++k) {
                bool any = false;
                for (int32_t c = 0; c < kMiddleMapCities && !any; ++c) any = CityHasCondition(db_, c, k);
                if (CVexorStrButton* b = OptionButton(k)) b->SetEnabled(any);
                if (any && firstEnabled < 0) firstEnabled = k;
            }
            if (firstEnabled >= 0)
                if (CVexorStrButton* b = OptionButton(firstEnabled)) options_.SelectButton(b, false);
            optionIndex_ = firstEnabled >= 0 ? firstEnabled + 2 : 2;
        } else if (mode == kMapCities) {
            BuildOptions(kCityOptions, kCitySkins, 2, 2 * kOptionWidth);
            if (CVexorStrButton* b = OptionButton(0)) options_.SelectButton(b, false);
            optionIndex_ = 6;
        }
        // The running plan and condition modes never offer the way back to the list, even when the
        // current list would allow it.
        if (mode != kMapRunningPlans && mode != kMapConditions && MapViewOffered()) {
            void* block = DialogAllocator()->Allocate(sizeof(CVexorNarButton));
            if (block) {
                returnButton_ = new (block) CVexorNarButton();
                InitViewInParent(returnButton_, kMapReturnButtonId, record_.priority + kPanelPriorityStep, client,
                                 kMapReturnButtonRect);
                returnButton_->SetImages(GetButtonSkinImages(kMapReturnButtonSkin));
                returnButton_->SetVisible(true);
            }
        }
    }
    if (client) {
        if (mode == kMapOwnPlanArea || mode == kMapRunningPlans || mode == kMapPlanTarget) CreatePlanCard();
        if (mode == kMapOwnPlanArea || mode == kMapPlanTarget) CreateOfficerPanel();
        // The map works from a copy of the request's setup with the dialog's own values put in;
        // the copy then replaces setup_. The map rectangle is given in the same coordinates as the
        // dialog's, so subtracting the dialog's origin makes it relative to the client.
        MiddleMapSetup s = setup_;
        s.rect = {kMapDialogMapRect.x - kMapDialogRect.x, kMapDialogMapRect.y - kMapDialogRect.y,
                  kMapDialogMapRect.w, kMapDialogMapRect.h};
        s.priority = record_.priority + kMapPriorityStep;
        s.parent = client;
        if (mode == kMapCities || mode == kMapNegotiationCity) s.itemCount = kMiddleMapCities;
        if (mode == kMapRunningPlans) {
            // Fills cityTints_ with the cover as well, which ShowForcePlan applies when no city is
            // pointed at. The request's own area table, if it has one, still takes precedence over
            // ownAreas_.
            BuildRunningPlanTables(db_, ownAreas_, cityTints_);
            if (areaTints_ == &ownAreas_ || !setup_.areaTints) areaTints_ = &ownAreas_;
            s.areaTints = areaTints_;
            const CForce* player = GetPlayerForce(db_);
            // Starts with the player's plan as the focus object. The flag makes DetachSprites
            // clear it again.
            GetListContextHolder().SetFocusObject(kMapPlanContextCode, RunningPlan(player));
            mapContextSet_ = true;
        }
        // The map receives the address of the member, so cityTints_ must stay in place as long as
        // the map is in use.
        if (mode == kMapOwnPlanArea || mode == kMapPlanTarget || mode == kMapConditions) s.cityTints = &cityTints_;
        setup_ = s;
        map_.Setup(DialogAllocator(), s);
        map_.SetActive(true);
        mapBuilt_ = true;
    }
    CVexorDialog::Open();
    // These calls drive the map and therefore have to come after its setup. Without a client no
    // map was built and they are skipped.
    if (mapBuilt_) {
        if (mode == kMapRunningPlans) {
            SelectOption(optionIndex_);
        } else if (mode == kMapConditions) {
            ChooseCondition(optionIndex_ - 2);
        } else if (mode == kMapPlanTarget) {
            map_.ApplyCityTints(&cityTints_);
        } else if (mode == kMapCities) {
            ShowCityPanels(optionIndex_);
        }
    }
    OnSelectionChanged();
    if (mode == kMapPlanTarget) ShowAdvisorComment();
}

// Switches between the plan list (0) and the force page (1). The old page is freed first because
// both use the same page controls' storage.
void CMiddleMapDialog::SelectOption(int32_t option) {
    FreePage();
    optionIndex_ = option;
    if (option == 0) {
        BuildPlanListPage();
    } else {
        BuildForcePlanPage();
        ShowForcePlan(-1);
    }
    map_.SetPlanView(optionIndex_);
    ShowLegend(optionIndex_ == 1);
    if (planCardId_ >= 0 || planCard_.OwnSurface()) {
        // Never with the plan list; with the force option only as ShowForcePlan has just left
        // it: the card of the plan the pointed force runs, none while no force is pointed at
        // (shown outright, it brought back the last force's card over the map).
        if (optionIndex_ != 1) planCard_.SetVisible(false);
        for (int32_t c = 0; c < kMiddleMapCities; ++c) map_.DeselectCity(c);
    }
}

// Shows the plan of the force that owns the city. The focus object must be set before the plan
// card is refreshed. With -1, or an unowned city, the focus becomes -1; with -1 the map also falls
// back to the cover tints.
void CMiddleMapDialog::ShowForcePlan(int32_t city) {
    const int32_t owner = CityOwner(db_, city);
    GetListContextHolder().SetFocusObject(kMapPlanContextCode, RunningPlan(ForceAt(db_, owner)));
    mapContextSet_ = true;
    RefreshPlanCard();
    if (city >= 0 && city < kMiddleMapCities) map_.ApplyItemTintSet(city);
    else map_.ApplyCityTints(&cityTints_);
}

// Takes the option number 0 to 3, not the view index; flood, option 3, becomes view 5. The tint
// table is rebuilt in place before the map is told to apply it.
void CMiddleMapDialog::ChooseCondition(int32_t option) {
    optionIndex_ = option + 2;
    cityTints_ = ConditionTints(db_, option);
    map_.SetPlanView(optionIndex_);
    map_.DeselectAll();
    map_.ApplyCityTints(&cityTints_);
}

void CMiddleMapDialog::ChooseCityOption(int32_t option) {
    optionIndex_ = 6 + option;
    ShowCityPanels(optionIndex_);
}

// Brings the plan card, the decide button and the page in line with the map. In the running plan
// mode the card is refreshed here only while the current city has an owner.
void CMiddleMapDialog::OnSelectionChanged() {
    const int32_t mode = setup_.mode;
    if (mode == kMapOwnPlanArea || mode == kMapPlanTarget ||
        (mode == kMapRunningPlans && CityOwner(db_, map_.CurrentCity()) >= 0))
        RefreshPlanCard();
    // Decide is enabled while the number selected lies within the limits, ends included. With both
    // limits at 1 exactly one item must be selected. A dialog without a decide button skips this.
    if (CVexorNarButton* decide = StandardButton(kDecide)) {
        const int32_t n = map_.CountSelected();
        decide->SetEnabled(n >= setup_.minimum && n <= setup_.maximum);
    }
    RefreshPage(focusCity_);
}

void CMiddleMapDialog::OnEvent(const ViewNotification& n) {
    // Once the dialog has been decided, events that still arrive are ignored, so the result and
    // the requested action cannot change again.
    if (result_ != 0) return;
    // The map must handle the event before anything below, since the hovered, current and clicked
    // cities and the pending pick are read from it afterwards.
    if (mapBuilt_) map_.CMiddleMap::OnEvent(n);
    const int32_t previousFocus = focusCity_;
    // The city under the pointer wins; when there is none the focus returns to the current city.
    focusCity_ = map_.HoveredCity() >= 0 ? map_.HoveredCity() : map_.CurrentCity();
    // The map has finished its pick, so the dialog closes as decided without OnDecide and its
    // confirmation question. The action tells the caller how it ended: kind 3 leaves the map pick,
    // kind 4 the editor pick, any other kind a plain accept.
    if (mapBuilt_ && !map_.PickPending()) {
        result_ = 1;
        ModalResult = 255;
        const int32_t kind = setup_.autoDecide;
        GetListContextHolder().RequestAction(kind == 3 ? kActionMapPick : kind == 4 ? kActionEditorPick : kActionAccept);
        return;
    }
    if (n.Is(ViewNotify::Click)) {
        const int32_t id = n.id;
        // An id that belongs to no option gives an index outside the built range, for which
        // OptionButton returns null; the click then falls through to the return button test.
        const int32_t option = id - kMapOptionButtonBase;
        CVexorStrButton* b = OptionButton(option);
        if (b && b->IsEnabled()) {
            if (setup_.mode == kMapRunningPlans && option <= 1) SelectOption(option);
            else if (setup_.mode == kMapConditions && option <= 3) ChooseCondition(option);
            else if (setup_.mode == kMapCities && option <= 1) ChooseCityOption(option);
        } else if (returnButton_ && id == kMapReturnButtonId) {
            // Going back to the list ends the dialog as an abort with result_ still 0; the
            // requested action is what tells it from a plain cancel.
            ModalResult = -1;
            ModalAbort = 1;
            GetListContextHolder().RequestAction(kActionListView);
        }
        // A click on a city button shows that force's plan even if the focus has not moved, which
        // the focus test below would miss.
        if (setup_.mode == kMapRunningPlans && optionIndex_ == 1 && map_.LastClickedCity() >= 0 &&
            id >= kMiddleMapButtonBase && id < kMiddleMapButtonBase + kMiddleMapCities)
            ShowForcePlan(map_.CurrentCity());
        OnSelectionChanged();
    }
    if (focusCity_ != previousFocus) {
        if (setup_.mode == kMapRunningPlans && optionIndex_ == 1) ShowForcePlan(focusCity_);
        OnSelectionChanged();
    }
    CVexorDialog::OnEvent(n);
}

void CMiddleMapDialog::OnKeyDown(int32_t key, uint32_t modifiers) {
    // Escape does what the cancel button does.
    if (static_cast<uint32_t>(key) == platform::vk::Escape) {
        // Escape is consumed even when the cancel button is missing or disabled, so it never
        // reaches the base class.
        CVexorNarButton* cancel = StandardButton(kCancel);
        if (cancel && cancel->IsEnabled() && result_ == 0) OnCancel();
        return;
    }
    CStrategyBaseCmdDialog2::OnKeyDown(key, modifiers);
}

// The own plan and negotiation modes ask for confirmation first. A "no" returns before any state
// is changed, so the dialog stays open with its selection.
void CMiddleMapDialog::OnDecide() {
    if (setup_.mode == kMapOwnPlanArea) {
        RuleRequest q(kMapConfirmOwnPlanMessage);
        q.Tag(RecordKind::Hisaku, plan_, 0);
        if (AskRuleRequestYesNo(db_, q) == 0) return;
    } else if (setup_.mode == kMapNegotiationCity) {
        RuleRequest q(kMapConfirmNegotiationCity);
        q.Tag(RecordKind::City, map_.CurrentCity(), 0);
        if (AskRuleRequestYesNo(db_, q) == 0) return;
    }
    result_ = 1;
    ModalResult = 0;
    // With more than one context stacked the caller is told to go back a step; otherwise the
    // choice is simply accepted.
    GetListContextHolder().RequestAction(GetListContextHolder().GetCurrentDepth() > 1 ? kActionBack : kActionAccept);
}

void CMiddleMapDialog::OnCancel() {
    result_ = 0;
    ModalAbort = 1;
    GetListContextHolder().RequestAction(kActionCancel);
}

// The caption and value views are created for some modes only, hence the null tests. The map is
// switched along with the dialog so that it is not active while hidden.
void CMiddleMapDialog::SetVisible(bool on) {
    CStrategyBaseCmdDialog2::SetVisible(on);
    if (caption_) caption_->SetVisible(on);
    for (auto& v : values_)
        if (v) v->SetVisible(on);
    if (mapBuilt_) map_.SetActive(on);
}

// Adds just the sprites that own a surface, since which ones were built depends on the mode.
void CMiddleMapDialog::AttachSprites() {
    CVexorDialog::AttachSprites();
    if (optionFrame_.OwnSurface()) optionFrame_.AddToCurrentScreen();
    for (CImageSprite* s : {&legendImage_, &planCard_, &officerImage_, &pageImages_[0], &pageImages_[1],
                            &pageImages_[2], &pageImages_[3]})
        if (s->Surface()) s->AddToCurrentScreen();
    for (CFontSprite* s : {&legendText_, &officerText_})
        if (s->Surface()) s->AddToCurrentScreen();
    if (mapBuilt_) map_.AttachSprites();
}

// The mode tests mirror those in Open that create the officer panel and the plan card; a mode
// added in one place must be added in the other. Clearing mapBuilt_ stops later calls from using
// the released map, and the focus object is cleared only if this dialog set it.
bool CMiddleMapDialog::DetachSprites() {
    const int32_t mode = setup_.mode;
    if (mode == kMapOwnPlanArea || mode == kMapPlanTarget) ReleaseOfficerPanel();
    if (mode == kMapOwnPlanArea || mode == kMapRunningPlans || mode == kMapPlanTarget) ReleasePlanCard();
    FreeLegend();
    if (mapBuilt_) {
        map_.Release();
        mapBuilt_ = false;
    }
    FreePage();
    if (mapContextSet_) {
        GetListContextHolder().ClearFocusObject();
        mapContextSet_ = false;
    }
    optionFrame_.RemoveFromScreen();
    return CStrategyBaseCmdDialog2::DetachSprites();
}

// ---- the runner ---------------------------------------------------------------------------------

void SetUpMiddleMapDialog(CMiddleMapDialog& dialog, const MiddleMapRequest& request,
                          zngl::IMemoryAllocator* allocator) {
    DialogCreateRecord record;
    record.allocator = allocator ? allocator : &zngl::SystemAllocator();
    record.reserved1 = record.allocator;
    record.id = 0;
    record.priority = request.setup.priority;
    record.width = kMapDialogRect.w;
    record.height = kMapDialogRect.h;
    record.clientId = kCommandDialogControlBase;
    // Read when the dialog is set up, so a caller that wants its own screen must push its code
    // before running it.
    record.screenId = request.setup.mode == kMapOwnPlanArea ? kOwnPlanScreen : GetListContextHolder().CurrentCode();
    record.framePreference = 1;
    dialog.Setup(record);
    dialog.SetRequest(request);
    // Cancel is always present. Kind 1 adds decide; kinds 3 and 4 end by a pick on the map and get
    // a decide button only when more than one context is stacked, then with kind 10.
    uint32_t style = kDialogCancel;
    int32_t decideKind = 0, cancelKind = 0;
    const int32_t kind = request.setup.autoDecide;
    if (kind == 1) style |= kDialogDecide;
    if (kind == 3 || kind == 4) {
        cancelKind = 1;
        if (GetListContextHolder().GetCurrentDepth() > 1) {
            style |= kDialogDecide;
            decideKind = 10;
        }
    }
    dialog.SetStyle(style);
    dialog.SetKinds(decideKind, cancelKind, 0);
}

int32_t RunMiddleMapDialog(CView* /*owner*/, const MiddleMapRequest& request, zngl::IMemoryAllocator* allocator) {
    // An unknown mode returns 0 without showing anything, which the callers below treat like a
    // cancelled dialog.
    if (request.setup.mode < 0 || request.setup.mode >= kMiddleMapModes) return 0;
    CGameData& db = request.db ? *request.db : GetGameData();
    CMiddleMapDialog dialog(db);
    SetUpMiddleMapDialog(dialog, request, allocator);
    const int32_t result = dialog.DoModal(nullptr);
    dialog.Destroy();
    return result;
}

// ---- the adapters -------------------------------------------------------------------------------

namespace {

// Takes the id from the low seven bits of the record's first byte, so 0x85 gives 5. The pointer
// must be that of a CObject, because the void pointer is cast straight back. Null, or an object
// without a record, gives -1.
int32_t RecordIdOf(const void* record) {
    if (!record) return -1;
    const uint8_t* r = static_cast<const CObject*>(record)->Record();
    return r ? static_cast<int32_t>(r[0] & 0x7F) : -1;
}

// The 40 entries indexed by record id, from the collection's records.
template <class Lookup>
int32_t RunAdapter(const MapViewCall& call, int32_t mode, int32_t entries, Lookup&& lookup) {
    // Returns 0 for an empty list, which is also its size, the value that stands for "decided with
    // nothing selected".
    if (call.items.empty()) return 0;
    CGameData& db = call.db ? *call.db : GetGameData();
    std::array<ListItem, kMiddleMapCities> map{};
    // Entries are filled in id order up to the first id without a valid record; those after it
    // keep a null record.
    for (int32_t i = 0; i < entries; ++i) {
        const void* r = lookup(db, i);
        if (!r) break;
        map[static_cast<size_t>(i)] = ListItem{r, 0, 0};
    }
    // Carries the list's flags over to the map by id, not by position. If two items share an id,
    // the later one's flags win.
    for (const ListItem& it : call.items) {
        const int32_t id = RecordIdOf(it.record);
        if (id < 0 || id >= entries) continue;
        map[static_cast<size_t>(id)].enabled = it.enabled;
        map[static_cast<size_t>(id)].selected = it.selected;
    }
    MiddleMapRequest request = DefaultMiddleMapRequest();
    request.spriteOwner = call.spriteOwner;
    request.db = &db;
    request.setup.mode = mode;
    request.setup.items = std::span<ListItem>(map.data(), static_cast<size_t>(entries));
    request.setup.itemCount = static_cast<int32_t>(call.items.size());
    request.setup.minimum = call.minimum;
    request.setup.maximum = call.maximum;
    request.setup.autoDecide = call.autoDecide;
    request.setup.priority = call.priority;
    const int32_t result = RunMiddleMapDialog(call.owner, request, call.allocator);
    // The flags are written back before the result is tested, so the list follows the map's
    // selection after a cancel too.
    for (ListItem& it : call.items) {
        const int32_t id = RecordIdOf(it.record);
        if (id < 0 || id >= entries) continue;
        it.enabled = map[static_cast<size_t>(id)].enabled;
        it.selected = map[static_cast<size_t>(id)].selected;
    }
    // The return value is a position in the caller's list, not a record id. For a list of cities
    // 12, 3 and 7 with city 3 picked, entry 3 of the map is selected, its flag returns to the
    // second item and the result is 1. A cancel gives -1 and no selection gives 3, the list's
    // size.
    if (result == 0) return -1;
    for (size_t i = 0; i < call.items.size(); ++i)
        if (call.items[i].selected) return static_cast<int32_t>(i);
    return static_cast<int32_t>(call.items.size());
}

// Turns a missing or invalid object into null, the value that ends the filling loop in RunAdapter,
// and gives the lookups one common pointer type.
template <class T>
const void* Valid(T* object) {
    return object && object->IsValid() ? object : nullptr;
}

}  // namespace

int32_t ShowForcesOnMap(const MapViewCall& call) {
    return RunAdapter(call, kMapForces, kMiddleMapCities,
                      [](CGameData& db, int32_t i) { return Valid(db.GetForceElement().GetForce(static_cast<uint32_t>(i))); });
}

int32_t ShowDistrictsOnMap(const MapViewCall& call) {
    return RunAdapter(call, kMapDistricts, kMiddleMapCities, [](CGameData& db, int32_t i) {
        return Valid(db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(i)));
    });
}

int32_t ShowCitiesOnMap(const MapViewCall& call) {
    return RunAdapter(call, kMapCities, kMiddleMapCities,
                      [](CGameData& db, int32_t i) { return Valid(db.GetCityElement().GetCity(static_cast<uint32_t>(i))); });
}

int32_t ShowTribesOnMap(const MapViewCall& call) {
    // Uses the shorter tribe range, so ids at or above kMiddleMapTribes are skipped in both
    // directions.
    return RunAdapter(call, kMapTribes, kMiddleMapTribes, [](CGameData& db, int32_t i) {
        return Valid(db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(i)));
    });
}

namespace {
// One item picked on the map in a mode: the index of the item the dialog left selected,
// kMiddleMapCities when it was decided with none, -1 when it was cancelled.
int32_t PickOneOnMap(CView* owner, std::span<ListItem, kMiddleMapCities> items, CView* spriteOwner,
                     zngl::IMemoryAllocator* allocator, CGameData* db, int32_t mode, int32_t autoDecide,
                     int32_t priority) {
    MiddleMapRequest request = DefaultMiddleMapRequest();
    request.spriteOwner = spriteOwner;
    request.db = db;
    request.setup.mode = mode;
    // The request refers to the caller's own entries, not to a copy as in RunAdapter, so they must
    // be ordered as the map expects and hold the selection when the dialog returns.
    request.setup.items = items;
    request.setup.itemCount = kMiddleMapCities;
    request.setup.minimum = 1;
    request.setup.maximum = 1;
    request.setup.autoDecide = autoDecide;
    request.setup.priority = priority;
    if (RunMiddleMapDialog(owner, request, allocator) == 0) return -1;
    for (int32_t i = 0; i < kMiddleMapCities; ++i)
        if (items[static_cast<size_t>(i)].selected) return i;
    return kMiddleMapCities;
}
}  // namespace

int32_t PickForceOnRelationMap(CView* owner, std::span<ListItem, kMiddleMapCities> items, CView* spriteOwner,
                               zngl::IMemoryAllocator* allocator, CGameData* db) {
    // Kind 3 lets the dialog end as soon as the pick on the map is done.
    return PickOneOnMap(owner, items, spriteOwner, allocator, db, kMapRelations, 3, kMapDialogInfoPriority);
}

int32_t ChooseForceOnMap(CView* owner, std::span<ListItem, kMiddleMapCities> items, CView* spriteOwner,
                         zngl::IMemoryAllocator* allocator, CGameData* db) {
    ListContextHolder& h = GetListContextHolder();
    // Pushed before the run because the setup takes the screen id from the holder's current code,
    // and removed whatever the result, so the stack is left as it was found.
    h.PushCode(kMapRelationsCode);
    const int32_t r = PickForceOnRelationMap(owner, items, spriteOwner, allocator, db);
    h.RemoveCode(kMapRelationsCode);
    return r;
}

int32_t PickNegotiationCityOnMap(CView* owner, std::span<ListItem, kMiddleMapCities> items, CView* spriteOwner,
                                 zngl::IMemoryAllocator* allocator, CGameData* db) {
    // Kind 1 gives the dialog a decide button, and OnDecide asks for confirmation of the city
    // before it closes.
    return PickOneOnMap(owner, items, spriteOwner, allocator, db, kMapNegotiationCity, 1, kMapDialogPlanPriority);
}

int32_t ShowCityConditionsOnMap(CView* owner, int32_t city, zngl::IMemoryAllocator* allocator, CGameData* db) {
    ListContextHolder& h = GetListContextHolder();
    h.PushCode(kMapConditionsCode);
    // The map counts its items: 40 empty ones, none selectable.
    std::array<ListItem, kMiddleMapCities> none{};
    for (ListItem& i : none) i = ListItem{nullptr, 0, 0};
    MiddleMapRequest request = DefaultMiddleMapRequest();
    request.db = db;
    request.setup.items = none;
    request.setup.itemCount = kMiddleMapCities;
    request.setup.mode = kMapConditions;
    // Both limits are 0 because this map is for viewing: there is nothing to select, and the
    // dialog's result is returned as it is instead of an index.
    request.setup.minimum = 0;
    request.setup.maximum = 0;
    request.setup.autoDecide = 3;
    request.setup.originCity = city;
    request.setup.priority = kMapDialogInfoPriority;
    const int32_t r = RunMiddleMapDialog(owner, request, allocator);
    h.RemoveCode(kMapConditionsCode);
    return r;
}
