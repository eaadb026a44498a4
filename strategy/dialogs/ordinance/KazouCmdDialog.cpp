/*
 * Runs the modal choice of officers for a stipend raise, in a loop for the command and in a single
 * pass for the month end. The strip's rows and state_.items hold the same officers in the same
 * order, so FillStrip copies state to rows and ReadStrip copies ticks back by index. A tick, a
 * toggle click or a list choice ends in OnSelectionChanged, which reads the ticks and then
 * refreshes panels, toggle, decide button and table. Init or InitForMonthEnd must come before
 * DoModal, because Open works on the state they begin. The controls exist from BuildControls to
 * DestroyStandardButtons, which built_ records.
 */
#include "strategy/dialogs/ordinance/KazouCmdDialog.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Person.h"
#include "engine/HeapAllocator.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/text/RingStringBuffer.h"
#include "graphics/text/TextArea.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/pictures/PersonPictureList.h"
#include "rules/core/SharedQueries.h"
#include "strategy/dialogs/ordinance/OrdinanceParts.h"
#include "ui/widgets/ModalWait.h"

using namespace ordinance;

namespace {

constexpr int32_t kCaptionMessage = 5037;

constexpr VxRect kKazouListButton{936, 233, 64, 36};
constexpr VxRect kToggle{24, 187, 36, 36};
constexpr VxRect kCaptionBar{60, 187, 392, 36};
constexpr VxRect kChosenPanel{24, 15, 250, 36};
constexpr VxRect kCostPanel{24, 55, 250, 36};
constexpr VxRect kHeading{291, 15, 462, 36};
// Shares its top left corner with the heading panel and is drawn above it (priority p + 2 over p).
// The top 34 pixels therefore stay free of row text, or the rows would run into the heading.
constexpr VxRect kTable{291, 15, 462, 152};
constexpr VxPoint kKazouStripAt{24, 269};
constexpr int32_t kTableFirstRow = 34;
// The heading's underline (747-749) stands just above the first row.
constexpr int32_t kUnderlineFirst = 747;
// 34 - 4 = 30, inside the strip of the table that the rows leave free.
constexpr int32_t kUnderlineY = kTableFirstRow - 4;
// The separator (636-638) between the settings and the picture list.
constexpr int32_t kDividerFirst = 636;
constexpr VxRect kDivider{24, 241, 900, 10};
constexpr int32_t kTableRowStep = 30;
constexpr int32_t kHighlightStyle = 2;
constexpr int32_t kPlainStyle = 0;

// "対象武将", "加増俸禄", "軍団", "金収支", "%d名", "→".
constexpr const char* kWordCost = "\x89\xC1\x91\x9D\x95\xEE\x98\x5C";
constexpr const char* kWordDistrict = "\x8C\x52\x92\x63";
constexpr const char* kWordGoldBalance = "\x8B\xE0\x8E\xFB\x8E\x78";
constexpr const char* kArrow = "\x81\xA8";


}  // namespace

CKazouCmdDialog::~CKazouCmdDialog() { Destroy(); }

void CKazouCmdDialog::Init(int32_t district) { state_ = BeginStipendRaise(db_, district); }

void CKazouCmdDialog::InitForMonthEnd(int32_t district, std::span<const int32_t> officers) {
    state_ = BeginStipendRaiseForMonthEnd(db_, district, officers);
}

// One dialog object can be opened repeatedly, so the last round's decision, balances and table are
// dropped here. The list is refreshed first because FillStrip copies from it. On the first opening
// there is no picture list yet, and BuildControls makes it and fills it again.
void CKazouCmdDialog::Open() {
    OpenStipendRaiseList(db_, state_);
    decision_ = StipendRaiseDecision{};
    balancesRead_ = false;
    tableDrawn_ = false;
    FillStrip();
    CCityCmdDialog::Open();
}

void CKazouCmdDialog::FillStrip() {
    std::vector<int32_t> ids;
    ids.reserve(state_.items.size());
    for (const StipendRaiseItem& item : state_.items) ids.push_back(item.officer);
    // Read before SetOfficers replaces the rows; -1 means that no picture list exists yet, in
    // which case nothing is rebuilt here.
    const int32_t shown = strip_.List() ? strip_.List()->ItemCount() : -1;
    strip_.SetOfficers(db_, ids);
    // The limit lets all officers be ticked at once and stays at 1 for an empty list.
    strip_.SetSelectionLimit(std::max<int32_t>(1, static_cast<int32_t>(ids.size())));
    // The picture list reads the strip's rows: a list of another length is built again.
    if (shown >= 0 && shown != strip_.Count()) BuildStrip();
    std::span<ListItem> rows = strip_.Items();
    // Row i belongs to item i. Both sizes are tested, so a shorter list on either side ends the
    // copy instead of reading past its end.
    for (std::size_t i = 0; i < rows.size() && i < state_.items.size(); ++i) {
        rows[i].enabled = state_.items[i].enabled ? 1 : 0;
        rows[i].selected = state_.items[i].selected ? 1 : 0;
    }
    strip_.Refresh();
}

// Does nothing without a client view. The old list is released before the new one is built in its
// place.
void CKazouCmdDialog::BuildStrip() {
    CVexorDialogView* client = Client();
    if (!client) return;
    strip_.Release();
    strip_.Build(client, kKazouStripAt, record_.priority + 5, kKazouStripVisible, DialogAllocator());
    if (CPersonImageListCtrl* list = strip_.List()) {
        list->SetButtonsBalloonKind(4);
        // A list rebuilt while the dialog is already open has to be shown here.
        if (IsOpen()) list->SetVisible(true);
    }
}

// Takes over a tick only for an enabled officer, so a ticked but disabled row counts as
// unselected. The costs are recomputed at once and match the selection when the caller goes on to
// use them.
void CKazouCmdDialog::ReadStrip() {
    std::span<ListItem> rows = strip_.Items();
    for (std::size_t i = 0; i < rows.size() && i < state_.items.size(); ++i)
        state_.items[i].selected = rows[i].selected != 0 && state_.items[i].enabled;
    UpdateStipendRaiseCosts(db_, state_);
}

void CKazouCmdDialog::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority + 1;
    const int32_t base = record_.clientId;
    // The image sets are held before any control is given its pictures, and released after the
    // controls and sprites are gone.
    sets_.Hold({83, 215, 50, 69, 72, 73});
    // OnEvent recognises the list button by base + 4 and the toggle by base + 5, so these offsets
    // must change together with the tests there.
    InitViewInParent(&listButton_, base + 4, p + 10, client, kKazouListButton);
    listButton_.SetImages(kOrdinanceListButtonImages);
    listButton_.SetVisible(true);
    InitViewInParent(&toggle_, base + 5, p + 10, client, kToggle);
    toggle_.SetImages({823, 823, 824, 824, 823, 823});
    toggle_.SetFlags(kViewToggle, true);
    toggle_.SetVisible(true);
    // The caption bar is the nine-part plate 726-734.
    caption_.Create(a, kCaptionBar, base + 6, p, {10, 372, 2, 0, 0, 0, kPanelNineSlice}, client);
    caption_.SetCaption(Text(kCaptionMessage).c_str());
    chosen_.Create(a, kChosenPanel, base + 7, p, {10, 110, 2, 120, 120, 1, 0}, client);
    chosen_.SetCaption(kOrdinanceWordChosen);
    cost_.Create(a, kCostPanel, base + 8, p, {10, 110, 2, 120, 120, 1, 0}, client);
    cost_.SetCaption(kWordCost);
    heading_.Create(a, kHeading, base + 9, p, {10, 150, 2, 170, 280, 2, 0}, client);
    heading_.SetCaption(kWordDistrict);
    heading_.SetValueText(kWordGoldBalance);
    // The two sprites are placed in absolute coordinates, so the client's position is added to
    // their boxes; the controls above take their boxes as they are.
    const VxPoint origin = client->GetAbsolutePosition();
    if (table_.CreateSurface(a, {origin.x + kTable.x, origin.y + kTable.y}, p + 2, {kTable.w, kTable.h}, client, true))
        KeepSprite(&table_);
    if (divider_.CreateSurface(a, {origin.x + kDivider.x, origin.y + kDivider.y}, p + 2, {kDivider.w, kDivider.h}, client, true)) {
        CVexorSurface* s = divider_.OwnSurface();
        s->FillRect({0, 0, s->width, s->height}, 0, 0);
        DrawLevelSeparator(s, kDividerFirst, 0, 0, s->width);
        MarkSurfaceWritten(*s);
        KeepSprite(&divider_);
    }
    // From here on OnEvent and OnSelectionChanged may touch the controls; before this both skip
    // their work on them.
    built_ = true;
    BuildStrip();
    FillStrip();
}

// Brings everything shown into line with the ticks. It can run several times for one event, since
// SwitchToggle calls it and OnEvent calls it again; the toggle is then refreshed only on a
// difference and the table only on changed costs.
void CKazouCmdDialog::OnSelectionChanged() {
    if (!built_) return;
    // The costs and the chosen count come from the ticks.
    ReadStrip();
    chosen_.SetValueText(state_.chosenCount > 0 ? FormatPersonCount(state_.chosenCount) : "");
    char text[32];
    const int32_t sum = StipendRaiseCostSum(state_);
    // A sum of 0 leaves the panel blank instead of showing "0".
    if (sum > 0) std::snprintf(text, sizeof text, "%d", sum);
    else text[0] = '\0';
    cost_.SetValueText(text);
    if (toggle_.HasFlag(kViewChecked) != state_.toggle) {
        toggle_.SetFlags(kViewChecked, state_.toggle);
        toggle_.Refresh();
    }
    const int32_t reason = StipendRaiseDecideReason(db_, state_);
    // Reason 0 enables the decide button and passes -1; any other reason disables it and is passed
    // on as the message.
    SetDecide(reason == 0, reason == 0 ? -1 : reason);
    DrawTable();
}

void CKazouCmdDialog::DrawTable() {
    // The balances stand while the dialog is open (stipends change after it closes); the
    // table is drawn again only when a cost changed.
    if (tableDrawn_ && drawnCosts_ == state_.costs) return;
    if (!balancesRead_) {
        for (int32_t d = 0; d < state_.districtCount; ++d)
            balances_[static_cast<std::size_t>(d)] = DistrictGoldBalance(db_, state_.districts[static_cast<std::size_t>(d)]);
        balancesRead_ = true;
    }
    rows_.clear();
    for (int32_t d = 0; d < state_.districtCount; ++d) {
        const CDistrict* district = FindDistrict(db_, state_.districts[static_cast<std::size_t>(d)]);
        // A district that isn't found gets no row and the later ones move up. Balances and costs
        // are therefore read by d, while the drawing below goes by the index in rows_.
        if (!district) continue;
        TableRow row;
        const char* viceroy = district->GetViceroyName();
        row.viceroy = viceroy ? viceroy : "";
        row.now = balances_[static_cast<std::size_t>(d)];
        // With a balance of 1200 and a cost of 300 the row reads 1200, the arrow, then 900 in the
        // highlight style; with a cost of 0 both numbers are equal and plain.
        row.after = row.now - state_.costs[static_cast<std::size_t>(d)];
        rows_.push_back(row);
    }
    // The rows and costs are recorded before the surface is tested, so TableRows is filled even
    // when there is nothing to draw on.
    drawnCosts_ = state_.costs;
    tableDrawn_ = true;
    CVexorSurface* s = table_.OwnSurface();
    if (!s) return;
    s->FillRect({0, 0, s->width, s->height}, 0, 0);
    CTextArea area;
    area.InitOnSurface(s);
    area.SetFontSize(0);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const TableRow& row = rows_[i];
        // Row 0 has its text at y = 34 + 0 + 8 = 42 and row 1 at 72; each text box is 20 high
        // within a step of 30.
        const int32_t y = kTableFirstRow + static_cast<int32_t>(i) * kTableRowStep + 8;
        char now[40];
        char after[24];
        std::snprintf(now, sizeof now, "%lld%s", static_cast<long long>(row.now), kArrow);
        std::snprintf(after, sizeof after, "%lld", static_cast<long long>(row.after));
        area.ApplyTextStyle(kPlainStyle);
        DrawCutText(area, {10, y, 150, 20}, row.viceroy.c_str(), 2);
        DrawCutText(area, {180, y, 140, 20}, now, 1);
        area.ApplyTextStyle(row.after != row.now ? kHighlightStyle : kPlainStyle);
        DrawCutText(area, {330, y, 120, 20}, after, 1);
    }
    // The separators between the columns and under the heading.
    for (const int32_t x : {166, 322}) DrawUprightSeparator(s, x, kTableFirstRow, s->height - kTableFirstRow - 4);
    DrawLevelSeparator(s, kUnderlineFirst, 4, kUnderlineY, s->width - 8);
    MarkSurfaceWritten(*s);
}

void CKazouCmdDialog::OnEvent(const ViewNotification& n) {
    const bool click = n.Is(ViewNotify::Click);
    // A gesture counts only when its id carries the end bit, so the panels aren't recomputed while
    // it is still going on.
    const bool notified = n.Is(ViewNotify::Gesture) && (static_cast<uint32_t>(n.id) & kGestureEnd);
    if (built_ && (click || notified)) {
        const int32_t base = record_.clientId;
        if (click && n.id == base + 4 && !state_.items.empty()) {
            // Brings the state up to date with the ticks before the officer list opens over the
            // same strip.
            ReadStrip();
            // The officer list's own columns: the month end's add the expected stipend.
            strip_.RunOfficerListSeveral(record_.priority + 0x1000,
                                         OfficerCommandViews(state_.monthEnd ? kStipendMonthEndPage : kStipendOfficerPage));
        } else if (click && n.id == base + 5) {
            SwitchToggle(toggle_.HasFlag(kViewChecked));
        }
        OnSelectionChanged();
    }
    CCityCmdDialog::OnEvent(n);
}

// The ticks are read first because the loop below overwrites every row from the state; without
// that, ticks not yet read would be lost.
void CKazouCmdDialog::SwitchToggle(bool on) {
    // Switching on ticks the lagging officers; switching off unticks nobody.
    ReadStrip();
    SetStipendRaiseToggle(db_, state_, on);
    std::span<ListItem> rows = strip_.Items();
    for (std::size_t i = 0; i < rows.size() && i < state_.items.size(); ++i) rows[i].selected = state_.items[i].selected ? 1 : 0;
    strip_.Refresh();
    OnSelectionChanged();
}

// Replaces the whole selection: officers not named are unticked, and disabled ones stay unticked
// even when named. The state follows through OnSelectionChanged, so only once the controls are
// built.
void CKazouCmdDialog::Tick(std::span<const int32_t> officers) {
    std::span<ListItem> rows = strip_.Items();
    for (std::size_t i = 0; i < rows.size() && i < state_.items.size(); ++i)
        rows[i].selected = state_.items[i].enabled &&
                           std::find(officers.begin(), officers.end(), state_.items[i].officer) != officers.end();
    strip_.Refresh();
    OnSelectionChanged();
}

// Reads the ticks a last time so that the decision matches the rows. If DecideStipendRaise
// refuses, no result is set.
void CKazouCmdDialog::OnDecide() {
    ReadStrip();
    if (!DecideStipendRaise(db_, state_, decision_)) return;
    SetResult(1);
    ModalResult = 0;
}

void CKazouCmdDialog::DestroyStandardButtons() {
    // The guard makes a repeated call skip the dialog's own parts, which matters because the
    // runners call Destroy and the destructor calls it again.
    if (built_) {
        strip_.Release();
        ReleaseControl(listButton_);
        ReleaseControl(toggle_);
        for (CParamView2* panel : {&caption_, &chosen_, &cost_, &heading_}) ReleasePanel(*panel);
        ReleaseOwnSprite(table_);
        ReleaseOwnSprite(divider_);
        ForgetSprites();
        sets_.Release();
        built_ = false;
    }
    CCityCmdDialog::DestroyStandardButtons();
}

namespace {

CommandDialogShape KazouShape() {
    CommandDialogShape shape;
    shape.width = kKazouDialogWidth;
    shape.height = kKazouDialogHeight;
    shape.screenId = kKazouScreen;
    shape.helpTopic = kKazouHelpTopic;
    return shape;
}

// Sets the dialog up over its allocators with the decide and cancel buttons and its help.
void SetUpKazou(CKazouCmdDialog& d, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* spriteAllocator) {
    d.SetKinds(0, 1, 0);
    const CommandDialogShape shape = KazouShape();
    SetUpCommandDialog(d, shape, viewAllocator, spriteAllocator);
    d.SetStyle(kDialogDecide | kDialogCancel);
    d.SetHelpTopic(shape.helpTopic);
}

}  // namespace

// A nonzero DoModal counts as a decision. It is applied before the next round, so the list that
// Open builds then already sees the raised stipends.
int32_t RunKazouCmdDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator, int32_t city,
                          zngl::IMemoryAllocator* spriteAllocator) {
    const CCity* c = FindCity(db, city);
    if (!c || !FindDistrict(db, c->Get(CityField::district))) return 0;
    CKazouCmdDialog d(db);
    SetUpKazou(d, viewAllocator, spriteAllocator);
    d.Init(c->Get(CityField::district));
    int32_t decisions = 0;
    while (d.DoModal(nullptr) != 0) {
        ++decisions;
        ApplyStipendRaise(db, d.GetDecision());
    }
    d.Destroy();
    return decisions;
}

std::vector<int32_t> CWindowMonthEndChoices::ChooseStipendRaises(std::span<const int32_t> candidates, int32_t district) {
    // Returns before the block is allocated when there is nobody to choose or no such district.
    if (candidates.empty() || !FindDistrict(db_, district)) return {};
    // The dialog's views and pictures live in a block of their own for this one run.
    zngl::CHeapAllocator block(kStipendMonthEndBlockBytes);
    std::vector<int32_t> chosen;
    {
        // The inner scope destroys the dialog before the block its views were allocated from; the
        // chosen ids are kept outside it.
        CKazouCmdDialog d(db_);
        SetUpKazou(d, &block, &block);
        d.InitForMonthEnd(district, candidates);
        if (d.DoModal(nullptr) != 0) {
            const StipendRaiseDecision decision = d.GetDecision();
            // The count is limited to the array's capacity before it is used as an index bound.
            const int32_t count = std::clamp(decision.count, 0, kStipendRaiseCapacity);
            for (int32_t i = 0; i < count; ++i) {
                const int32_t id = decision.officers[static_cast<std::size_t>(i)];
                // Only ids the caller offered are returned, in the order of the decision rather
                // than of the candidates.
                if (std::find(candidates.begin(), candidates.end(), id) != candidates.end()) chosen.push_back(id);
            }
        }
        d.Destroy();
    }
    return chosen;
}
