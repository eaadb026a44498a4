/*
 * Lets the player rearrange a force's court ranks and see the effect before deciding. The tools
 * change a CRankPreview, whose pending ranks are visible on the officers' own records, so the
 * table compares the values kept in its rows with the live ones. After a tool has run, the table
 * is redrawn and the buttons are judged again. Deciding copies the result out and then drops the
 * preview, which brings back the opening ranks before ApplyRankDecision runs. A second, smaller
 * dialog only collects the officers to dismiss.
 */
#include "strategy/dialogs/orders/RankDialog.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/District.h"
#include "data/records/Person.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/RingStringBuffer.h"
#include "graphics/text/TextArea.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/columns/RankColumns.h"
#include "lists/pictures/PersonPictureList.h"
#include "lists/pictures/PictureDrawing.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerRules.h"
#include "ui/ListContextHolder.h"
#include "ui/ListSelection.h"
#include "ui/widgets/ModalWait.h"

namespace {

constexpr const char* kRankArrow = "\x81\xA8";  // "→"
// The tools' captions: "自動昇格", "自動新任", "個別任命", "解任", "全解任".
constexpr std::array<const char*, 5> kToolCaptions = {"\x8E\xA9\x93\xAE\x8F\xB8\x8A\x69", "\x8E\xA9\x93\xAE\x90\x56\x94\x43",
                                                      "\x8C\xC2\x95\xCA\x94\x43\x96\xBD", "\x89\xF0\x94\x43",
                                                      "\x91\x53\x89\xF0\x94\x43"};
constexpr const char* kRankWordContent = "\x93\xE0\x97\x65";      // "内容"
constexpr const char* kWordPromoted = "\x8F\xB8\x8A\x69";     // "昇格"
constexpr const char* kWordDemoted = "\x8D\x7E\x8A\x69";      // "降格"
constexpr const char* kWordOldRank = "\x8C\xBB\x8A\xAF\x8E\xDD";  // "現官爵"
constexpr const char* kWordNewRank = "\x90\x56\x8A\xAF\x8E\xDD";  // "新官爵"

// The tools adjoin one another: 110 pixels wide and 110 apart, they fill x 124 to 674, between the
// first and second panels. Their order is shared with kToolCaptions and with the click ids.
constexpr std::array<VxPoint, 5> kToolAt = {{{124, 15}, {234, 15}, {344, 15}, {454, 15}, {564, 15}}};
constexpr VxPoint kToolSize{110, 36};
constexpr std::array<VxRect, 3> kRankPanels = {{{24, 15, 100, 36}, {674, 15, 120, 36}, {784, 15, 120, 36}}};
constexpr std::array<const char*, 3> kRankPanelCaptions = {kRankWordContent, kWordPromoted, kWordDemoted};
// A heading starts where the previous one ends, for example 49 + 90 = 139. The last ends at 959,
// just inside the background's right edge at 960, so a changed width moves all the headings after
// it.
constexpr std::array<int32_t, 9> kHeadingX = {49, 139, 249, 379, 509, 599, 689, 779, 869};
constexpr std::array<int32_t, 9> kHeadingW = {90, 110, 130, 130, 90, 90, 90, 90, 90};
// The headings without a caption of their own take the officer list's columns'.
constexpr std::array<int32_t, 9> kHeadingColumn = {0, -1, -1, 67, 56, 15, 16, 17, 18};
constexpr VxRect kBackground{48, 53, 912, 332};
// Measured from the background's left edge and centred on the heading borders: the border at 139
// lies at 139 - 48 = 91, and an 8-pixel separator from 87 to 95 has its middle there.
constexpr std::array<int32_t, 8> kSeparatorX = {87, 197, 327, 457, 547, 637, 727, 817};
constexpr int32_t kSeparatorFirst = 750;
constexpr int32_t kFrameFirst = 735;
// Starts at 84, where the headings end (54 + 30), and ends with the background at 385. Ten rows of
// 30 pixels fit into its height.
constexpr VxRect kRowsRect{48, 84, 928, 301};
constexpr int32_t kRowWidth = 928;
constexpr int32_t kRowHeight = 30;
constexpr std::array<VxRect, 9> kCells = {{{6, 5, 80, 20},
                                           {96, 5, 100, 20},
                                           {226, 5, 100, 20},
                                           {336, 5, 120, 20},
                                           {466, 5, 80, 20},
                                           {556, 5, 80, 20},
                                           {646, 5, 80, 20},
                                           {736, 5, 80, 20},
                                           {826, 5, 80, 20}}};
// Fills the gap left of the third cell, whose text starts at 226, so the icon stands directly
// before the new rank's name.
constexpr VxRect kIconCell{206, 5, 20, 20};
constexpr int32_t kNarrationNoRankOpen = 10630;
constexpr int32_t kIndividualListCode = 20;
constexpr const char* kDismissWordTarget = "\x91\xCE\x8F\xDB\x95\x90\x8F\xAB";  // "対象武将"
constexpr int32_t kDismissNarrationNobody = 5005;

std::string RankName(CGameData& db, int32_t rank) {
    // Callers pass -1 for an officer without a rank. The range is checked before the cast to
    // unsigned, which would turn -1 into a huge index.
    if (rank < 0 || rank >= kRankCount) return {};
    const CRank* r = db.GetRankElement().GetRank(static_cast<uint32_t>(rank));
    return r && r->IsValid() ? std::string(r->GetText(RankField::name)) : std::string();
}

// Maps the field's own empty value to -1, the value the rest of the file uses for no rank.
int32_t CurrentRankOf(const CPerson& p) {
    const int32_t r = p.Get(PersonField::courtRank);
    return IsFieldNone(PersonField::courtRank, r) ? -1 : r;
}

// The format has to take an int, a string and an int, in that order: "%3d%s%3d" with 5 and 12
// gives "  5→ 12".
std::string TwoNumbers(const char* format, int32_t a, int32_t b) {
    char text[48];
    std::snprintf(text, sizeof text, format, a, kRankArrow, b);
    return text;
}

// A run of framed pictures over a rectangle of the surface: a plain frame of the widget
// colour when a picture is missing.
void DrawRun(CVexorSurface* s, int32_t first, int32_t last, const VxRect& rect, FrameLayout layout) {
    if (BuildFramedSurface(first, last, &s, rect, layout, nullptr) == 0) s->FillRect(rect, 0xFF806040u, 0);
}

}  // namespace

// --- the rows ------------------------------------------------------------------------------

std::array<std::string, 9> CRenderKanshaku::CellTexts(const RankChangeRow& row) const {
    // The texts follow the order of kCells. An officer that cannot be found gives nine empty
    // strings, so the line keeps its frames but shows no words.
    std::array<std::string, 9> out{};
    const CPerson* p = FindPerson(db_, row.officer);
    if (!p) return out;
    out[0] = p->GetFullName();
    out[1] = RankName(db_, row.openingRank);
    out[2] = RankName(db_, CurrentRankOf(*p));
    char troops[48];
    // The row keeps the limit from before the change and the officer's record gives the present
    // one: 5000 and 8000 appear as " 5000→ 8000".
    std::snprintf(troops, sizeof troops, "%5d%s%5d", row.troopLimit, kRankArrow, p->GetMaxTroops());
    out[3] = troops;
    int32_t deserved = 0;
    // Only the success of the call counts; the computed amount is not shown. Loyalty runs the
    // other way round from the other cells: the officer still holds the old value and the row
    // holds the expected one. Both are limited to 0 to 100, which fits the three-digit columns.
    if (ComputeDeservedStipend(db_, *p, &deserved, -1, 0))
        out[4] = TwoNumbers("%3d%s%3d", std::clamp(p->Get(PersonField::loyalty), 0, 100), std::clamp(row.loyaltyAfter, 0, 100));
    else
        out[4] = std::string(" - ") + kRankArrow + " - ";
    for (int32_t k = 0; k < 4; ++k)
        out[static_cast<std::size_t>(5 + k)] = TwoNumbers("%3d%s%3d", row.abilities[static_cast<std::size_t>(k)], p->GetAbility(k));
    return out;
}

void CRenderKanshaku::DrawLine(CImageSprite& sprite, const ScrollLineInfo& line) {
    CVexorSurface* s = sprite.OwnSurface();
    if (!s) return;
    s->Clear();
    // The first word of the line record is the row index stored by RedrawRows. It is checked
    // against the present rows, and a line without a match is drawn empty.
    const int32_t index = line.record.words[0];
    // preview_ points at the dialog's own unique_ptr, not at the preview, so the renderer sees
    // null as soon as the dialog drops it.
    const CRankPreview* preview = preview_ ? preview_->get() : nullptr;
    if (!preview || index < 0 || index >= static_cast<int32_t>(preview->Rows().size())) {
        DrawEmptyLine(sprite);
        return;
    }
    const RankChangeRow& row = preview->Rows()[static_cast<std::size_t>(index)];
    // Nine cell frames behind the texts.
    for (const VxRect& c : kCells) s->FillRect({c.x - 2, 2, c.w + 4, kRowHeight - 4}, line.hovered ? 0xC0584830u : 0xA0302418u, 0);
    const std::array<std::string, 9> texts = CellTexts(row);
    for (std::size_t i = 0; i < texts.size(); ++i) picturedraw::DrawTextIn(s, kCells[i], texts[i].c_str(), 0);
    const CPerson* p = FindPerson(db_, row.officer);
    const int32_t icon = p ? RankChangeIcon(db_, row.openingRank, CurrentRankOf(*p)) : -1;
    VxRect src{};
    if (CVexorSurface* picture = icon >= 0 ? GetImageSurface(icon, &src) : nullptr) {
        // Centres the icon at its own size: a 16 by 12 picture is placed at 206 + 2 = 208 and 5 +
        // 4 = 9. A picture larger than the cell would spread past its edges about equally.
        const VxRect at{kIconCell.x + (kIconCell.w - src.w) / 2, kIconCell.y + (kIconCell.h - src.h) / 2, src.w, src.h};
        StretchImage(s, at, picture, src);
    }
    MarkSurfaceWritten(*s);
}

// Clears the surface itself, so it can be used on its own as well as from DrawLine.
void CRenderKanshaku::DrawEmptyLine(CImageSprite& sprite) {
    CVexorSurface* s = sprite.OwnSurface();
    if (!s) return;
    s->Clear();
    for (const VxRect& c : kCells) s->FillRect({c.x - 2, 2, c.w + 4, kRowHeight - 4}, 0x60302418u, 0);
    MarkSurfaceWritten(*s);
}

// --- the dialog ----------------------------------------------------------------------------

CKanshakuCmdDialog::~CKanshakuCmdDialog() { Destroy(); }

// Has to come before BuildControls, which builds nothing without a preview.
void CKanshakuCmdDialog::Init(int32_t district) {
    district_ = district;
    preview_ = std::make_unique<CRankPreview>(db_, district);
}

// Ids are laid out in separate ranges from the base: tools + 1 to 5, panels + 8 to 10, headings +
// 16 to 24 and the row view + 32. OnEvent depends on the tools' range.
void CKanshakuCmdDialog::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client || !preview_) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority + 1;
    const int32_t base = record_.clientId;
    // The background sprite is placed in absolute coordinates, hence the client's origin is added.
    // The frame and separators are drawn into the sprite's surface and count from its own corner.
    const VxPoint origin = client->GetAbsolutePosition();
    // The table's frame (set 70), its column separators (73), the tool buttons' plate (80)
    // and the rows' rank icons (97).
    sets_.Hold({70, 73, 80, 97});
    // The table's framed background with its column separators.
    if (background_.CreateSurface(a, {origin.x + kBackground.x, origin.y + kBackground.y}, p, {kBackground.w, kBackground.h}, client,
                                  true)) {
        CVexorSurface* s = background_.OwnSurface();
        DrawRun(s, kFrameFirst, kFrameFirst + 8, {0, 0, kBackground.w, kBackground.h}, FrameLayout::Auto);
        for (int32_t x : kSeparatorX) DrawRun(s, kSeparatorFirst, kSeparatorFirst + 2, {x, 1, 8, 330}, FrameLayout::Vertical);
        MarkSurfaceWritten(*s);
        KeepSprite(&background_);
    }
    for (std::size_t i = 0; i < tools_.size(); ++i) {
        CVexorStrNarButton& b = tools_[i];
        b.Create(client, base + 1 + static_cast<int32_t>(i), p + 2, {kToolAt[i].x, kToolAt[i].y, kToolSize.x, kToolSize.y}, a);
        b.SetSkin(CitySkin(kRankToolSkin), 2);
        b.SetText(kToolCaptions[i], nullptr, 2);
        b.SetVisible(true);
    }
    for (std::size_t i = 0; i < panels_.size(); ++i)
        BuildPanel(panels_[i], a, client, kRankPanels[i], base + 8 + static_cast<int32_t>(i), p, {10, 60, 0, 70, 40, 1, 0},
                   kRankPanelCaptions[i]);
    for (std::size_t i = 0; i < headings_.size(); ++i) {
        BuildPanel(headings_[i], a, client, {kHeadingX[i], 54, kHeadingW[i], 30}, base + 16 + static_cast<int32_t>(i), p + 1,
                   {0, kHeadingW[i], 2, 0, 0, 0, 0}, i == 1 ? kWordOldRank : i == 2 ? kWordNewRank : nullptr);
        // Entries of -1 keep the fixed word given just above; the others replace the empty caption
        // with that of the officer column.
        if (kHeadingColumn[i] >= 0) headings_[i].SetCaptionFromObject(GetOfficerColumn(kHeadingColumn[i]));
    }
    // The renderer receives the address of the member, so a later reset of preview_ reaches it
    // without another call.
    renderer_ = std::make_unique<CRenderKanshaku>(db_, &preview_);
    ScrollViewSetup setup;
    // The view starts without lines; RedrawRows supplies the count and the records.
    setup.lineCount = 0;
    setup.layout = {0, 22};
    setup.lineWidth = kRowWidth;
    setup.lineHeight = kRowHeight;
    rows_ = std::make_unique<CScrollView>();
    // A view that could not be created is dropped at once. RedrawRows and the teardown both check
    // for null, so the dialog works on without a table.
    if (!rows_->Create(a, base + 32, p + 3, renderer_.get(), client, kRowsRect, setup, 0x8)) rows_.reset();
    built_ = true;
}

void CKanshakuCmdDialog::RedrawRows() {
    if (!rows_ || !preview_) return;
    const std::vector<RankChangeRow>& rows = preview_->Rows();
    ScrollViewSetup setup;
    std::vector<ScrollLineRecord> records(rows.size());
    // Line k carries k in its first word, which DrawLine uses to find the row again. Rebuilding
    // all records matters because a tool can change the number of rows.
    for (std::size_t k = 0; k < records.size(); ++k) records[k].words = {static_cast<int32_t>(k), 0, 0, 0};
    setup.lineCount = static_cast<uint32_t>(rows.size());
    setup.layout = {0, 22};
    setup.lineWidth = kRowWidth;
    setup.lineHeight = kRowHeight;
    setup.records = records.data();
    rows_->Reset(setup);
    rows_->Redraw(true);
}

// Updates the counts and the buttons but not the table; a caller that changed the ranks has to
// call RedrawRows too.
void CKanshakuCmdDialog::OnSelectionChanged() {
    if (!built_ || !preview_) return;
    panels_[1].SetValueNumber(preview_->Promotions());
    panels_[2].SetValueNumber(preview_->Demotions());
    // A reason of 0 enables the tool, a positive one disables it with that narration, and a
    // negative one disables it silently. Automatic promotion with nothing to change passes -1;
    // individual appointment without an open rank passes 10630.
    const auto enable = [&](Tool t, int32_t reason) {
        CVexorStrNarButton& b = tools_[static_cast<std::size_t>(t)];
        b.SetEnabled(reason == 0);
        b.SetDisabledNarration(reason > 0 ? Text(reason).c_str() : "");
    };
    enable(kAutoPromote, preview_->AutoPromotionWouldChange() ? 0 : -1);
    enable(kAutoAppoint, preview_->AutoAppointReason());
    enable(kIndividual, preview_->OpenRanks().empty() ? kNarrationNoRankOpen : 0);
    enable(kDismiss, preview_->DismissReason());
    enable(kDismissAll, preview_->DismissReason());
    const int32_t reason = preview_->DecideReason();
    SetDecide(reason == 0, reason);
}

// Looked up from the district when needed; -1 when the district cannot be found.
int32_t CKanshakuCmdDialog::Force() const {
    const CDistrict* district = FindDistrict(db_, district_);
    return district ? district->GetForceId() : -1;
}

void CKanshakuCmdDialog::OnEvent(const ViewNotification& n) {
    if (built_ && preview_ && n.Is(ViewNotify::Click)) {
        // The tools' ids start at base + 1, so base + 3 gives tool 2. A click on a disabled tool
        // is not taken here and goes on to the base dialog.
        const int32_t tool = n.id - record_.clientId - 1;
        if (tool >= 0 && tool < kToolCount && tools_[static_cast<std::size_t>(tool)].IsEnabled()) {
            switch (tool) {
                case kAutoPromote: preview_->AutoPromote(); break;
                case kAutoAppoint: preview_->AutoAppoint(); break;
                case kIndividual: RunIndividualAppointment(); break;
                case kDismiss: RunDismissal(); break;
                case kDismissAll: preview_->DismissAll(); break;
                default: break;
            }
            // Runs after a cancelled tool as well, which then merely shows the unchanged state
            // again.
            RedrawRows();
            OnSelectionChanged();
            return;
        }
    }
    CMainCmdDialog::OnEvent(n);
}

// Alternates between a list of ranks and a list of officers until the player decides or cancels
// the rank list. Changes go straight into the preview; the snapshot guard settles at the end
// whether they stay.
void CKanshakuCmdDialog::RunIndividualAppointment() {
    const int32_t force = Force();
    const std::vector<int32_t> eligible = ListRankEligibleOfficers(db_, force, 1, false);
    // The second snapshot: every eligible officer's rank now, put back however the loop
    // ends unless its decide row keeps the changes.
    struct SecondSnapshot {
        CRankPreview& preview;
        bool keep = false;
        explicit SecondSnapshot(CRankPreview& p) : preview(p) { preview.BeginIndividualAppointment(); }
        ~SecondSnapshot() { preview.EndIndividualAppointment(keep); }
    } snapshot(*preview_);
    // The rank list's "武将" column names each rank's holder among this force's officers
    // (not those of the force another list looked at last).
    struct ReferenceForce {
        // The member initializer runs before the constructor's body, so the earlier force is saved
        // before it is replaced.
        int32_t saved = RankListReferenceForce();
        explicit ReferenceForce(int32_t f) { SetRankListReferenceForce(f); }
        ~ReferenceForce() { SetRankListReferenceForce(saved); }
    } reference(force);
    SetVisible(false);
    GetListContextHolder().PushCode(kIndividualListCode);
    // The ranks open to one-by-one appointment; a rank an officer in an army holds is
    // shown but cannot be chosen.
    const std::vector<int32_t> ranks = preview_->OpenRanks();
    bool decided = false;
    for (;;) {
        // The rows are rebuilt for each pass, so the last choice is not still marked and the flags
        // match the present ranks.
        std::vector<ListItem> rows;
        for (int32_t r : ranks)
            rows.push_back({db_.GetRankElement().GetRank(static_cast<uint32_t>(r)), preview_->HeldInArmy(r) ? 0 : 1, 0});
        ListSelectionRequest request;
        request.items = rows;
        request.code = kRankListCode;
        request.selectionMode = kSingleChoice;
        request.displayKind = kDisplayWithDecide;
        request.priority = record_.priority + 0x1000;
        int lastRow = -1;
        request.lastSelected = &lastRow;
        // The decide row keeps the loop's changes: with none made yet it cannot be taken.
        request.decideNarration = preview_->IndividualDecideReason();
        request.decideRefused = request.decideNarration != 0;
        const int answer = RunListSelection(request);
        // Cancelling leaves decided false, so the guard undoes all the assignments made in this
        // loop, not just the last.
        if (answer < 0) break;
        int32_t rank = -1;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].selected) rank = ranks[i];
        if (rank < 0) {
            // The list's decide row: the changes made in the loop stay.
            decided = true;
            break;
        }
        // The officer for the rank, its present holder preselected; nobody takes it from him.
        int32_t holder = -1;
        // Looks for the holder by live rank, so an appointment made in an earlier pass is taken
        // into account.
        for (int32_t id : eligible)
            if (const CPerson* p = FindPerson(db_, id); p && CurrentRankOf(*p) == rank) holder = id;
        std::vector<ListItem> officers = OfficerRows(db_, eligible, holder);
        ListSelectionRequest pick;
        pick.items = officers;
        pick.code = kCityOfficerListCode;
        pick.selectionMode = kSingleChoice;
        pick.displayKind = kDisplayWithDecide;
        pick.priority = record_.priority + 0x1000;
        // Cancelling the officer list only leads back to the ranks; earlier changes stay pending.
        if (RunListSelection(pick) < 0) continue;
        const int32_t chosen = FirstSelectedOfficer(officers);
        // Also covers a vacant rank for which nobody was picked, where both are -1.
        if (chosen == holder) continue;
        // The old holder gives up the rank first, so two officers do not hold it at once. With
        // officer 12 in rank 4 and officer 30 chosen, 12 goes to -1 and then 30 goes to 4; with
        // nobody chosen, the rank is simply vacated.
        if (holder >= 0) preview_->AssignPendingRank(holder, -1);
        if (chosen >= 0) preview_->AssignPendingRank(chosen, rank);
    }
    // Has to be set before the function ends, because the guard reads it in its destructor.
    snapshot.keep = decided;
    GetListContextHolder().RemoveCode(kIndividualListCode);
    SetVisible(true);
}

// The dismissal dialog changes no ranks itself. Its choice is read while the dialog still exists
// and is applied to the preview only after a non-zero result.
void CKanshakuCmdDialog::RunDismissal() {
    const std::vector<int32_t> ranked = ListRankEligibleOfficers(db_, Force(), 0, false);
    CKanshakuKaininDialog dismissal(db_);
    SetUpCommandDialog(dismissal, {kDismissDialogWidth, kDismissDialogHeight, kDismissDialogScreen, kRankHelpTopic}, DialogAllocator(),
                       DialogAllocator(), record_.clientId + kDismissControlOffset);
    dismissal.Init(ranked);
    dismissal.SetStyle(kDialogDecide | kDialogCancel);
    dismissal.SetHelpTopic(kRankHelpTopic);
    // This dialog hides while the dismissal runs and shows again afterwards.
    if (dismissal.DoModal(this) != 0) preview_->Dismiss(dismissal.Chosen());
    dismissal.Destroy();
}

// --- the dismissal dialog ------------------------------------------------------------------

CKanshakuKaininDialog::~CKanshakuKaininDialog() { Destroy(); }

// Set the rows before the controls are built: a strip without rows makes no list, and the list
// button is then disabled.
void CKanshakuKaininDialog::Init(std::span<const int32_t> officers) {
    officers_.SetRows(officers, [&](int32_t id) -> const void* { return FindPerson(db_, id); });
}

void CKanshakuKaininDialog::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority + 1;
    const int32_t base = record_.clientId;
    BuildListButton(listButton_, client, base + 1, p + 2, {907, 5, 64, 36}, kListSkin);
    listButton_.SetEnabled(officers_.Count() > 0);
    BuildPanel(count_, a, client, {0, 5, 190, 36}, base + 4, p, {10, 80, 2, 110, 60, 1, 2}, kDismissWordTarget);
    // Static, so the pointers handed to the list outlive the factory call.
    static const int32_t kNone[2] = {-1, -1};
    officers_.Build([&](ListItem* items, int32_t count) {
        auto list = std::make_unique<CPersonImageListCtrl>(VxPoint{0, 41}, p + 4, count, 1500, items, count, kNone, kNone, 9,
                                                           picturerules::MarkKind::kNone, client, a);
        list->SetButtonsBalloonKind(0);
        return std::unique_ptr<CImageListCtrl>(std::move(list));
    });
    built_ = true;
}

// Keeps chosen_ equal to the strip's flags. An empty choice refuses the decision with narration
// 5005.
void CKanshakuKaininDialog::OnSelectionChanged() {
    if (!built_) return;
    chosen_ = officers_.Selected();
    count_.SetValueText(FormatPersonCount(static_cast<int32_t>(chosen_.size())));
    SetDecide(!chosen_.empty(), kDismissNarrationNobody);
}

// Any click re-reads the strip, since a click on a picture changes the flags as well. The event
// then still goes to the base dialog, including a click that opened the list.
void CKanshakuKaininDialog::OnEvent(const ViewNotification& n) {
    if (built_ && n.Is(ViewNotify::Click)) {
        if (n.id == record_.clientId + 1 && listButton_.IsEnabled())
            officers_.RunList(kCityOfficerListCode, kSeveralChoices, record_.priority + 0x1000, 0,
                              OfficerCommandViews(kRankOfficerPage));
        OnSelectionChanged();
    }
    CMainCmdDialog::OnEvent(n);
}

void CKanshakuKaininDialog::OnDecide() {
    // Reads the flags once more, so Chosen returns exactly what is selected at the moment of the
    // decision.
    OnSelectionChanged();
    if (chosen_.empty()) return;
    // The result of 1 is what RunDismissal tests before it applies the choice.
    SetResult(1);
    ModalResult = 0;
}

void CKanshakuKaininDialog::DestroyStandardButtons() {
    if (built_) {
        officers_.Release();
        ReleaseButton(listButton_);
        ReleasePanel(count_);
        built_ = false;
    }
    CMainCmdDialog::DestroyStandardButtons();
}

// --- the court-rank dialog's decision -----------------------------------------------------

void CKanshakuCmdDialog::OnDecide() {
    if (!preview_ || preview_->DecideReason() != 0) return;
    // The decision is copied before the preview goes, because it cannot be asked for afterwards.
    decision_ = preview_->Decision();
    // The opening ranks are back before the decision is applied.
    preview_.reset();
    SetResult(1);
    ModalResult = 0;
}

// Drops the pending ranks before the base handles the cancel, so what follows already sees the
// opening ranks.
void CKanshakuCmdDialog::OnCancel() {
    preview_.reset();
    CMainCmdDialog::OnCancel();
}

// Safe to reach after OnDecide or OnCancel: resetting an empty pointer does nothing, and decision_
// is kept separately.
void CKanshakuCmdDialog::Close() {
    // However the wait ended (the program closing too), the opening ranks come back.
    preview_.reset();
    CMainCmdDialog::Close();
}

// The row view goes before the renderer because it was given a raw pointer to it. The picture sets
// are released last, after the controls and the background. With built_ cleared, a repeated call
// only reaches the base.
void CKanshakuCmdDialog::DestroyStandardButtons() {
    if (built_) {
        if (rows_) {
            if (CView* parent = rows_->Parent()) parent->RemoveChild(rows_.get());
            rows_->Release();
            rows_.reset();
        }
        renderer_.reset();
        for (CVexorStrNarButton& b : tools_) ReleaseButton(b);
        for (CParamView2& panel : panels_) ReleasePanel(panel);
        for (CParamView2& panel : headings_) ReleasePanel(panel);
        ::ReleaseSprite(background_);
        ForgetSprites();
        sets_.Release();
        built_ = false;
    }
    CMainCmdDialog::DestroyStandardButtons();
}

// The district reaches the dialog through the first callback; the second applies the decision to
// the game data.
int32_t RunKanshakuCmdDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* secondAllocator,
                             int32_t district) {
    const CommandDialogShape shape{kRankDialogWidth, kRankDialogHeight, kRankDialogScreen, kRankHelpTopic};
    return RunCityDialog<CKanshakuCmdDialog>(
        db, shape, viewAllocator, secondAllocator, [&](CKanshakuCmdDialog& d) { d.Init(district); },
        [&](const RankDecision& decision) { ApplyRankDecision(db, decision); }, kRankControlBase);
}
