/*
 * Builds the special list windows on top of the plain list window and registers their factories
 * with the launchers. The base class fixes the order: page tabs, then the window's own panels and
 * gauges, then a first refresh through OnSelectionChanged, which UpdateButtons repeats afterwards.
 * The derived windows fill in only the steps where they differ, handing the work to the builders
 * in speciallist and keeping the returned figures for their accessors. The extras live in views_
 * and are released before the base window closes.
 */
#include "lists/windows/special/SpecialListWindows.h"

#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageStore.h"
#include <array>

#include "lists/ListReferences.h"
#include "lists/windows/ListLaunchers.h"
#include "lists/windows/special/SpecialDrawers.h"
#include "ui/ListContextHolder.h"

// ---- the shared part ---------------------------------------------------------------------

CSpecialListBase::~CSpecialListBase() { views_.Release(); }

bool CSpecialListBase::Create(zngl::IMemoryAllocator* allocator, int32_t selectionMode, int32_t selectionLimit,
                              int32_t displayKind, int32_t priority, int32_t cancelStyle) {
    // The picture kind comes from the virtual FixedPictureKind, so a derived window picks its
    // stack without a Create of its own.
    return ListWindowCreate(allocator, selectionMode, selectionLimit, displayKind, priority, cancelStyle,
                            FixedPictureKind());
}

void CSpecialListBase::ListWindowCreateTabs(int32_t priority, int32_t x, int32_t y) {
    // Extras left from an earlier call are released before new ones are made, since the update
    // functions find panels by index and a second set would be appended behind the first.
    CreatePageTabs(priority, x, y);
    views_.Release();
    // While this is false, UpdateButtons does not call OnSelectionChanged, so a button update
    // during the build cannot reach panels that are only partly made.
    extrasMade_ = false;
    CreateExtraViews();
    extrasMade_ = true;
    // Called by hand once, as updates were held back until now.
    OnSelectionChanged();
}

void CSpecialListBase::ListWindowClose() {
    // The panels are children of this window, so they leave it before the base closes it.
    views_.Release();
    extrasMade_ = false;
    CListBase::ListWindowClose();
}

void CSpecialListBase::AttachSprites() {
    views_.Attach();
    CListBase::AttachSprites();
}

bool CSpecialListBase::DetachSprites() {
    // Frees the extras instead of only hiding them; ListWindowCreateTabs is what makes them again.
    views_.Release();
    extrasMade_ = false;
    return CListBase::DetachSprites();
}

void CSpecialListBase::UpdateButtons() {
    CListBase::UpdateButtons();
    if (extrasMade_) OnSelectionChanged();
}

SpecialPlace CSpecialListBase::Place() const {
    SpecialPlace p;
    // The const is cast away because the panels and gauges need a parent they can attach to.
    p.window = const_cast<CSpecialListBase*>(this);
    p.allocator = allocator_;
    // The list's corner is given in absolute coordinates: a window at (100, 50) with its list at
    // (20, 120) gives (120, 170). AddPanel and AddGauge subtract the window's origin again.
    const VxPoint abs = GetAbsolutePosition();
    p.list = {abs.x + layout_.list.x, abs.y + layout_.list.y};
    p.listWidth = layout_.list.w;
    p.priority = Priority();
    return p;
}

std::span<const ListItem> CSpecialListBase::Rows() const {
    return data_ && data_->items ? std::span<const ListItem>(data_->items, data_->count) : std::span<const ListItem>();
}

// ---- the windows ---------------------------------------------------------------------------

void CResultListBase::CreateExtraViews() {
    sums_ = speciallist::BuildResultViews(views_, Place(), ListDatabase(), GetListContextHolder().GetResultListOption(),
                                          Rows());
}

void CHouseListBase::CreatePageTabs(int32_t priority, int32_t x, int32_t y) {
    // With one page or none the page count is set to 0 and the base makes no tabs, which leaves
    // the strip above the list to the budget panels.
    if (pageCount_ <= 1) {
        pageCount_ = 0;
        return;
    }
    CListBase::ListWindowCreateTabs(priority, x, y);
}

std::unique_ptr<CListBaseDL> CHouseListBase::CreateDrawer() { return std::make_unique<CListHouseDL>(data_); }
void CHouseListBase::CreateExtraViews() { speciallist::BuildFacilityViews(views_, Place(), ListDatabase(), Rows()); }
// Besides refreshing the panels, this writes the selected cost into the list context.
void CHouseListBase::OnSelectionChanged() { budget_ = speciallist::UpdateFacilityViews(views_, Rows()); }

std::unique_ptr<CListBaseDL> CNetUserCardListBase::CreateDrawer() { return std::make_unique<CListNetUserCardDL>(data_); }
void CNetUserCardListBase::CreateExtraViews() { speciallist::BuildCardCostViews(views_, Place(), Rows()); }
void CNetUserCardListBase::OnSelectionChanged() { cost_ = speciallist::UpdateCardCostViews(views_, Rows()); }

std::unique_ptr<CListBaseDL> CCityEditCityTechListBase::CreateDrawer() {
    return std::make_unique<CListCityTechDL>(data_);
}

std::unique_ptr<CListBaseDL> CPersonEditHisakuListBase::CreateDrawer() { return std::make_unique<CListHisakuDL>(data_); }
void CPersonEditHisakuListBase::CreateExtraViews() {
    // Adds no panel: the message is set as the decide button's narration for its disabled state,
    // if the window has that button.
    if (CVexorNarButton* decide = Button(kDecideButton)) {
        MessageRequest request(kEditorPlanNarration);
        decide->SetDisabledNarration(GetMessageText(request));
    }
}

void CHisakuJissekiListBase::CreateExtraViews() {
    speciallist::BuildPlanRecordViews(views_, Place(), ListDatabase(), GetListContextHolder().UsesSystemRecordCounts());
}

void CPersonJissekiListBase::CreateExtraViews() {
    speciallist::BuildOfficerRecordViews(views_, Place(), ListDatabase());
}

void CHisakuHatsudouListBase::CreateExtraViews() {
    speciallist::BuildActivationViews(views_, Place(), ListDatabase(), GetListContextHolder().GetActivationOption());
}

// ---- the launchers' factories --------------------------------------------------------------

namespace {

// Gives each window class a plain function of the same signature, so that a table can hold them as
// pointers.
template <class Window>
std::unique_ptr<CListBase> Make(ListData* data) {
    return std::make_unique<Window>(data);
}

struct FactoryRow {
    SpecialListWindow which;
    SpecialListWindowFactory make;
};
constexpr FactoryRow kFactories[] = {
    {SpecialListWindow::Results, &Make<CResultListBase>},
    {SpecialListWindow::Facilities, &Make<CHouseListBase>},
    {SpecialListWindow::NetUserCards, &Make<CNetUserCardListBase>},
    {SpecialListWindow::EditorCityTechs, &Make<CCityEditCityTechListBase>},
    {SpecialListWindow::EditorPlans, &Make<CPersonEditHisakuListBase>},
    {SpecialListWindow::PlanRecords, &Make<CHisakuJissekiListBase>},
    {SpecialListWindow::PlanActivation, &Make<CHisakuHatsudouListBase>},
    {SpecialListWindow::OfficerRecords, &Make<CPersonJissekiListBase>},
};
// What was registered before, under the same index as in kFactories; Remove relies on the two
// arrays matching.
std::array<SpecialListWindowFactory, std::size(kFactories)> g_previous{};
bool g_installed = false;

}  // namespace

void InstallSpecialListWindows() {
    // A second install would save these very factories as the previous ones, and Remove could no
    // longer bring back the originals.
    if (g_installed) return;
    for (std::size_t i = 0; i < std::size(kFactories); ++i)
        g_previous[i] = SetSpecialListWindowFactory(kFactories[i].which, kFactories[i].make);
    g_installed = true;
}

void RemoveSpecialListWindows() {
    // Without an install g_previous holds only nulls, and writing them back would wipe the
    // registered factories.
    if (!g_installed) return;
    for (std::size_t i = 0; i < std::size(kFactories); ++i) SetSpecialListWindowFactory(kFactories[i].which, g_previous[i]);
    g_installed = false;
}
