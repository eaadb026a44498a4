/*
 * Runs the dialog in which the player gives items from the force's store to one officer of a city,
 * or takes items from that officer, with the effects shown beforehand. Init loads the candidate
 * officers, and BuildControls creates the fixed controls. Clicks and finished gestures pass
 * through OnEvent to OnSelectionChanged, which rebuilds the item strips when the officer has
 * changed and then has RefreshValues recompute the preview, the panels, the skill icons and the
 * decide button. OnDecide only stores the decision; RunHoubiCmdDialog applies it after the dialog
 * has closed, then opens a new dialog until one ends without a decision.
 */
#include "strategy/dialogs/orders/RewardDialog.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/Item.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteLabel.h"
#include "graphics/surface/FramedSurface.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/pictures/PersonPictureList.h"
#include "lists/pictures/StrategicPictureLists.h"
#include "rules/core/SharedQueries.h"
#include "ui/ListSelection.h"
#include "ui/lists/pictures/ImageListCtrl.h"
#include "ui/widgets/Balloon.h"
#include "ui/widgets/ModalWait.h"

namespace {

// The escapes keep these Shift-JIS bytes independent of the source file's encoding. A hex escape
// takes in every hex digit that follows it, so plain text beginning with 0-9 or a-f must not be
// appended inside the same literal.
constexpr const char* kWordTarget = "\x91\xCE\x8F\xDB\x95\x90\x8F\xAB";     // "対象武将"
constexpr const char* kWordContent = "\x93\xE0\x97\x65";                    // "内容"
constexpr const char* kWordGive = "\x8E\xF6\x97\x5E";                       // "授与"
constexpr const char* kWordTake = "\x96\x76\x8E\xFB";                       // "没収"
constexpr const char* kWordOwned = "\x95\xDB\x97\x4C";                      // "保有"
constexpr const char* kWordLongevity = "\x8E\xF5\x96\xBD\x89\x84\x92\xB7";  // "寿命延長"
constexpr const char* kWordRetreat = "\x91\xDE\x8B\x70\x8A\x6D\x8E\xC0";    // "退却確実"
constexpr const char* kArrow = "\x81\xA8";                                  // "→"
constexpr const char* kYes = "\x81\x9B";                                    // "○"
constexpr const char* kNo = "\x81\x7E";                                     // "×"
// The ability names: "統率", "武力", "知力", "政治"; and "忠誠".
constexpr std::array<const char*, 4> kRewardAbilities = {"\x93\x9D\x97\xA6", "\x95\x90\x97\xCD", "\x92\x6D\x97\xCD",
                                                         "\x90\xAD\x8E\xA1"};
constexpr const char* kWordLoyalty = "\x92\x89\x90\xBD";

// The order is shared by kRewardPanels, kRewardCaptions and panels_, which are indexed by these
// values. RefreshValues also relies on it: the four abilities must be consecutive from kLead, and
// everything from kGiven to kRetreat is blanked as one range.
enum Panel { kTarget, kContent, kGiven, kTaken, kOwnedPanel, kLead, kWar, kIntel, kPolitics, kLoyalty, kLongevity, kRetreat };
constexpr std::array<VxRect, 12> kRewardPanels = {{{24, 15, 230, 36},
                                                   {24, 197, 100, 36},
                                                   {334, 197, 120, 36},
                                                   {444, 197, 120, 36},
                                                   {554, 197, 170, 36},
                                                   {824, 29, 170, 36},
                                                   {824, 59, 170, 36},
                                                   {824, 89, 170, 36},
                                                   {824, 119, 170, 36},
                                                   {824, 149, 170, 36},
                                                   {824, 330, 180, 36},
                                                   {824, 360, 180, 36}}};
constexpr std::array<const char*, 12> kRewardCaptions = {kWordTarget,           kWordContent,         kWordGive,
                                                         kWordTake,             kWordOwned,           kRewardAbilities[0],
                                                         kRewardAbilities[1],   kRewardAbilities[2],  kRewardAbilities[3],
                                                         kWordLoyalty,          kWordLongevity,       kWordRetreat};
// The value column's panels (170 wide), the effect panels (180), the counts (120) and the
// officer's and ownership panels (230 and 170, wide values).
constexpr ValuePanelLayout kRewardLayout{10, 50, 0, 64, 96, 1, 0};
constexpr ValuePanelLayout kRewardEffectLayout{10, 80, 0, 96, 76, 1, 0};
constexpr ValuePanelLayout kRewardCountLayout{10, 50, 0, 64, 46, 1, 0};
constexpr ValuePanelLayout kRewardWideLayout{10, 80, 0, 92, 130, 0, 0};
constexpr VxRect kOfficerListButton{715, 15, 64, 36};
constexpr VxRect kItemListButton{740, 197, 64, 36};
// Index 0 is giving and index 1 taking, here and in kModeSkins. ShowMode compares the same index
// with mode_, so the order must stay the same in all of them.
constexpr std::array<VxRect, 2> kModeButtons = {{{124, 197, 105, 36}, {229, 197, 105, 36}}};
constexpr std::array<int32_t, 2> kModeSkins = {374, 398};
constexpr VxPoint kRewardOfficerStripAt{24, 52};
constexpr VxPoint kItemStripAt{24, 233};
constexpr int32_t kRewardVisible = 7;
constexpr int32_t kItemVisible = 5;
constexpr VxPoint kSkillGridAt{824, 182};
constexpr VxPoint kSkillIcon{46, 28};
// Spans x 809 to 819, which leaves 5 pixels before the value column at 824.
constexpr VxRect kSeparator{809, 15, 10, 394};
// First of three consecutive picture numbers: 639 is the top end, 640 the middle and 641 the
// bottom end.
constexpr int32_t kSeparatorTop = 639;
// These ids are offsets from the dialog's client id. The twelve panels take offsets 4 to 15, so a
// new control id must avoid both that range and these four.
constexpr int32_t kOfficerListId = 8192;
constexpr int32_t kItemListId = 8193;
constexpr int32_t kGiveId = 4096;
constexpr int32_t kTakeId = 4097;
constexpr int32_t kNarrationNoRewardOfficer = 5005;

// A panel without a case of its own, such as an ability, takes kRewardLayout; a new panel of
// another width needs a case here.
const ValuePanelLayout& RewardLayout(int32_t panel) {
    switch (panel) {
        case kTarget: return kRewardWideLayout;
        case kContent: return kRewardCountLayout;
        case kGiven:
        case kTaken: return kRewardCountLayout;
        case kLongevity:
        case kRetreat: return kRewardEffectLayout;
        default: return kRewardLayout;
    }
}

// The colour of a value that rises, falls or stays.
int32_t Trend(int32_t before, int32_t after) { return after > before ? 2 : after < before ? 1 : 0; }

// Each number is padded to three places so that the arrows line up down the column: 7 and 12 give
// "  7", the arrow, " 12". Even two 11-character numbers with the two-byte arrow need only 25
// bytes including the terminator, so the buffer cannot cut the text.
std::string BeforeAfter(int32_t before, int32_t after) {
    char text[32];
    std::snprintf(text, sizeof text, "%3d%s%3d", before, kArrow, after);
    return text;
}

}  // namespace

// Destroy is called here, while the members still exist and virtual calls still reach this class.
// From a base destructor they would no longer reach this DestroyStandardButtons.
CHoubiCmdDialog::~CHoubiCmdDialog() { Destroy(); }

// Must run before BuildControls, which reads the officer count to enable the list button. An
// unknown city gives force -1 and no candidates, so that button stays disabled.
void CHoubiCmdDialog::Init(int32_t city) {
    city_ = city;
    const CCity* c = FindScenarioCity(db_, city);
    force_ = c ? c->GetForceId() : -1;
    const std::vector<int32_t> ids = c ? ListRewardCandidates(db_, city) : std::vector<int32_t>{};
    officers_.SetRows(ids, [&](int32_t id) -> const void* { return FindPerson(db_, id); });
}

// Builds everything that does not depend on the chosen officer; the item strips are left to
// BuildItemStrips. Without a client view nothing is built and built_ stays false, which also turns
// off event handling and the release code.
void CHoubiCmdDialog::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority + 1;
    const int32_t base = record_.clientId;
    BuildListButton(listButtons_[0], client, base + kOfficerListId, p + 2, kOfficerListButton, kListSkin);
    BuildListButton(listButtons_[1], client, base + kItemListId, p + 2, kItemListButton, kListSkin);
    listButtons_[0].SetEnabled(officers_.Count() > 0);
    for (std::size_t i = 0; i < modes_.size(); ++i) {
        CVexorStrNarButton& b = modes_[i];
        b.Create(client, base + (i == 0 ? kGiveId : kTakeId), p + 2, kModeButtons[i], a);
        b.SetSkin(CitySkin(kModeSkins[i]), 2);
        b.SetText(i == 0 ? kWordGive : kWordTake, nullptr, 2);
        b.SetFlags(kViewToggle, true);
        b.SetVisible(true);
    }
    for (std::size_t i = 0; i < panels_.size(); ++i)
        BuildPanel(panels_[i], a, client, kRewardPanels[i], base + 4 + static_cast<int32_t>(i), p, RewardLayout(static_cast<int32_t>(i)),
                   kRewardCaptions[i]);
    // Static, so the pointers given to the list control remain valid after this function returns.
    static const int32_t kNone[2] = {-1, -1};
    officers_.Build([&](ListItem* items, int32_t count) {
        auto list = std::make_unique<CPersonImageListCtrl>(kRewardOfficerStripAt, p + 4, count, 1300, items, 1, kNone, kNone,
                                                           kRewardVisible, picturerules::MarkKind::kNone, client, a);
        list->SetButtonsBalloonKind(0);
        return std::unique_ptr<CImageListCtrl>(std::move(list));
    });
    // The separator between the lists and the value column (set 51), the mode buttons'
    // skins (96) and the skill icons (97).
    sets_.Hold({51, 96, 97});
    // The sprite is positioned in absolute coordinates, hence the client's origin is added, while
    // the drawing below is relative to the surface and starts at 0.
    const VxPoint origin = client->GetAbsolutePosition();
    if (separator_.CreateSurface(a, {origin.x + kSeparator.x, origin.y + kSeparator.y}, p + 1, {kSeparator.w, kSeparator.h}, client,
                                 true)) {
        CVexorSurface* s = separator_.OwnSurface();
        VxRect top{}, middle{}, bottom{};
        CVexorSurface* t = GetImageSurface(kSeparatorTop, &top);
        CVexorSurface* m = GetImageSurface(kSeparatorTop + 1, &middle);
        CVexorSurface* b = GetImageSurface(kSeparatorTop + 2, &bottom);
        // All three pieces are needed; with only one missing, the whole bar is drawn plain rather
        // than partly from pictures.
        if (t && m && b) {
            StretchImage(s, {0, 0, kSeparator.w, top.h}, t, top);
            // The middle piece is stretched over what the ends leave of the 394 rows: with ends of
            // 12 rows each it fills 370 rows, starting at row 12.
            StretchImage(s, {0, top.h, kSeparator.w, kSeparator.h - top.h - bottom.h}, m, middle);
            StretchImage(s, {0, kSeparator.h - bottom.h, kSeparator.w, bottom.h}, b, bottom);
        } else {
            // A missing picture: a plain upright bar.
            s->FillRect({0, 0, kSeparator.w, kSeparator.h}, 0xFF806040u, 0);
        }
        MarkSurfaceWritten(*s);
        KeepSprite(&separator_);
    }
    // The skill grid: each icon is the skill's name on a marker frame; the pointer resting
    // on one shows the skill's balloon above it.
    for (int32_t n = 0; n < kRewardSkillCount; ++n) {
        CMarkerView& icon = skills_[static_cast<std::size_t>(n)];
        // Four icons to a row, 46 pixels apart across and 30 down, so they touch sideways and
        // leave 2 pixels between rows. Skill 5 is in column 1 of row 1, at 870, 212.
        const VxRect at{kSkillGridAt.x + (n % 4) * 46, kSkillGridAt.y + (n / 4) * 30, kSkillIcon.x, kSkillIcon.y};
        if (!icon.Create(at, a, kRewardSkillIconId + n, p + 3, '*', client)) continue;
        const CSkill* skill = db_.GetSkillElement().GetSkill(static_cast<uint32_t>(n));
        // A skill without a record keeps its place in the grid with an empty label, so the index n
        // still equals the skill number.
        icon.SetText(skill ? std::string(skill->GetText(SkillField::name)).c_str() : "");
        icon.SetSkillTip(n);
        icon.SetBalloonPlacement(MarkerBalloonPlacement{0, 0, 0});
    }
    // Drives the pulsing of changed skills in OnTimer. Both DetachSprites and
    // DestroyStandardButtons stop it.
    SetViewTimer(this, kRewardTimerId, kRewardTimerMs);
    // Set last, so that notifications arriving while the controls are still being created are
    // ignored by OnEvent and OnSelectionChanged.
    built_ = true;
}

// The strips come first because UpdateModes decides which modes are possible from their item
// counts.
void CHoubiCmdDialog::TakeOfficer(int32_t officer) {
    officer_ = officer;
    BuildItemStrips();
    UpdateModes();
}

// Replaces both item strips for the current officer, which drops any items chosen for the previous
// one. With officer -1 both become empty. The rows are set even when there is no client view, but
// then no list controls exist, which is why other methods test List() first.
void CHoubiCmdDialog::BuildItemStrips() {
    store_.Release();
    owned_.Release();
    const std::vector<int32_t> store = officer_ >= 0 ? ListStoreItemsSorted(db_, force_) : std::vector<int32_t>{};
    const std::vector<int32_t> owned = officer_ >= 0 ? ListOfficerItems(db_, officer_) : std::vector<int32_t>{};
    // The sign test precedes the cast, since -1 would otherwise become the index 4294967295.
    const auto item = [&](int32_t id) -> const void* {
        return id >= 0 ? db_.GetItemElement().GetItem(static_cast<uint32_t>(id)) : nullptr;
    };
    store_.SetRows(store, item);
    owned_.SetRows(owned, item);
    CVexorDialogView* client = Client();
    if (!client) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority + 5;
    // Both strips are built at the same position, so at most one may be visible; ShowMode and
    // SetVisible see to that.
    for (CPickStrip* strip : {&store_, &owned_})
        strip->Build([&](ListItem* items, int32_t count) {
            return std::unique_ptr<CImageListCtrl>(
                std::make_unique<CItemImageListCtrl>(kItemStripAt, p, count, items, count, nullptr, nullptr, kItemVisible, client, a));
        });
}

// A reason of 0 means the mode is possible; any other value is the number of the text explaining
// why its button is disabled. Giving is preferred as the starting mode: if only taking is possible
// the dialog starts there, and if neither is, kNoMode hides both strips.
void CHoubiCmdDialog::UpdateModes() {
    const int32_t giveReason = RewardGiveReason(officer_, store_.Count());
    const int32_t takeReason = RewardTakeReason(officer_, owned_.Count());
    modes_[0].SetEnabled(giveReason == 0);
    modes_[1].SetEnabled(takeReason == 0);
    modes_[0].SetDisabledNarration(giveReason ? Text(giveReason).c_str() : "");
    modes_[1].SetDisabledNarration(takeReason ? Text(takeReason).c_str() : "");
    mode_ = giveReason == 0 ? kGive : takeReason == 0 ? kTake : kNoMode;
    ShowMode();
}

// The strips are set after the base call so that showing the dialog does not bring up both of them
// on top of each other.
void CHoubiCmdDialog::SetVisible(bool on) {
    CMainCmdDialog::SetVisible(on);
    if (store_.List()) store_.List()->SetVisible(on && mode_ == kGive);
    if (owned_.List()) owned_.List()->SetVisible(on && mode_ == kTake);
}

// Brings the buttons and strips into line with mode_. The checked flags are rewritten for both
// buttons, so they behave as an either-or pair.
void CHoubiCmdDialog::ShowMode() {
    for (std::size_t i = 0; i < modes_.size(); ++i) {
        modes_[i].SetFlags(kViewChecked, static_cast<int32_t>(i) == mode_);
        modes_[i].Refresh();
    }
    // While the dialog itself is hidden, neither strip may appear; SetVisible shows the right one
    // later.
    const bool shown = HasFlag(kViewShown);
    if (store_.List()) store_.List()->SetVisible(shown && mode_ == kGive);
    if (owned_.List()) owned_.List()->SetVisible(shown && mode_ == kTake);
    // This button opens the list of the current mode's strip, so without a mode it has nothing to
    // open.
    listButtons_[1].SetEnabled(mode_ != kNoMode);
    listButtons_[1].SetDisabledNarration(mode_ == kNoMode ? Text(kNarrationNoRewardOfficer).c_str() : "");
}

// The strips are rebuilt only when the officer really differs. Rebuilding on every notification
// would throw away the items the player has just chosen.
void CHoubiCmdDialog::OnSelectionChanged() {
    if (!built_) return;
    if (officers_.FirstSelected() != officer_) TakeOfficer(officers_.FirstSelected());
    else ShowMode();
    RefreshValues();
}

// Recomputes the preview from the current choices and redraws everything that shows it. Both
// strips count, including the hidden one: switching modes keeps the earlier choice, so one
// decision can give and take at once.
void CHoubiCmdDialog::RefreshValues() {
    const std::vector<int32_t> give = store_.Selected();
    const std::vector<int32_t> take = owned_.Selected();
    // Must be set before DrawSkills is called below, which reads the skill changes from it.
    preview_ = officer_ >= 0 ? PreviewReward(db_, officer_, give, take) : RewardPreview{};
    const CPerson* officer = FindPerson(db_, officer_);
    panels_[kTarget].SetValueText(officer ? officer->GetFullName() : "");
    if (officer) {
        panels_[kGiven].SetValueNumber(static_cast<int32_t>(give.size()));
        panels_[kTaken].SetValueNumber(static_cast<int32_t>(take.size()));
        panels_[kOwnedPanel].SetValueText(BeforeAfter(preview_.ownedBefore, preview_.ownedAfter).c_str());
        for (int32_t k = 0; k < 4; ++k) {
            // Depends on the enum order: k = 2 reaches panel 7, kIntel.
            CParamView2& v = panels_[static_cast<std::size_t>(kLead + k)];
            v.SetItemStyle(CParamView2::kValue, Trend(preview_.abilityBefore[static_cast<std::size_t>(k)],
                                                      preview_.abilityAfter[static_cast<std::size_t>(k)]));
            v.SetValueText(BeforeAfter(preview_.abilityBefore[static_cast<std::size_t>(k)], preview_.abilityAfter[static_cast<std::size_t>(k)])
                               .c_str());
        }
        if (preview_.loyaltyApplies) {
            panels_[kLoyalty].SetItemStyle(CParamView2::kValue, Trend(preview_.loyaltyBefore, preview_.loyaltyAfter));
            panels_[kLoyalty].SetValueText(BeforeAfter(preview_.loyaltyBefore, preview_.loyaltyAfter).c_str());
        } else {
            // The colour is reset as well, because the previously shown officer may have left it
            // at rising or falling.
            panels_[kLoyalty].SetItemStyle(CParamView2::kValue, 0);
            panels_[kLoyalty].SetValueText("    -    ");
        }
        const auto mark = [](bool before, bool after) { return std::string(before ? kYes : kNo) + kArrow + (after ? kYes : kNo); };
        // The flags convert to 0 and 1, so gaining the effect counts as a rise (2) and losing it
        // as a fall (1).
        panels_[kLongevity].SetItemStyle(CParamView2::kValue, Trend(preview_.longevityBefore, preview_.longevityAfter));
        panels_[kLongevity].SetValueText(mark(preview_.longevityBefore, preview_.longevityAfter).c_str());
        panels_[kRetreat].SetItemStyle(CParamView2::kValue, Trend(preview_.retreatBefore, preview_.retreatAfter));
        panels_[kRetreat].SetValueText(mark(preview_.retreatBefore, preview_.retreatAfter).c_str());
    } else {
        // kTarget is not in this range because its text was already emptied above.
        for (int32_t i = kGiven; i <= kRetreat; ++i) panels_[static_cast<std::size_t>(i)].SetValueText("");
    }
    DrawSkills();
    // Given and taken items are added together, so choosing from either strip counts towards a
    // decision. OnDecide repeats the same test.
    const int32_t reason = RewardDecideReason(officer_, static_cast<int32_t>(give.size() + take.size()));
    SetDecide(reason == 0, reason);
}

// Shows for each skill whether the officer has it and how the pending items would change that.
// Without an officer every skill counts as absent and unchanged. Frame and text style are touched
// only when they differ from what the icon already shows.
void CHoubiCmdDialog::DrawSkills() {
    const CPerson* officer = FindPerson(db_, officer_);
    for (int32_t n = 0; n < kRewardSkillCount; ++n) {
        CMarkerView& icon = skills_[static_cast<std::size_t>(n)];
        const int32_t change = officer ? preview_.skillChange[static_cast<std::size_t>(n)] : 0;
        const RewardSkillLook look = RewardSkillIconLook(officer && officer->HasSkill(n), change);
        // OnTimer reads this on each tick to know which icons to recolour.
        pulsing_[static_cast<std::size_t>(n)] = look.pulses;
        // The frame first: a new frame may bring its own text style.
        if (!icon.Label().CurrentGlyph() || icon.Label().CurrentGlyph()->character != look.marker) icon.SetMarkGlyph(look.marker);
        if (icon.Label().TextStyle() != look.textStyle) icon.SetTextStyle(look.textStyle);
        // Steady icons get their fixed colour here, which also ends an earlier pulse at whatever
        // brightness it had reached. Pulsing icons are left to OnTimer.
        if (!look.pulses) icon.SetColour(0x40404040u);
    }
    // Called directly so that newly pulsing icons have their colour at once instead of at the next
    // tick.
    OnTimer(kRewardTimerId, 0);
}

// The brightness comes from the display's clock and not from a tick count, so all pulsing icons
// stay in step and a late tick causes no drift.
void CHoubiCmdDialog::OnTimer(uint32_t timerId, uint32_t count) {
    if (timerId != static_cast<uint32_t>(kRewardTimerId)) {
        CMainCmdDialog::OnTimer(timerId, count);
        return;
    }
    const CVexorDisplayManager* display = GetDisplayManager();
    const uint32_t level = static_cast<uint32_t>(RewardPulseLevel(display ? display->Now() : 0));
    // The level is repeated in the three low bytes under a fixed high byte: level 0x80 gives
    // 0x40808080. It must not exceed 255, or it would spill into the neighbouring byte.
    const uint32_t colour = 0x40000000u | level << 16 | level << 8 | level;
    for (int32_t n = 0; n < kRewardSkillCount; ++n)
        if (pulsing_[static_cast<std::size_t>(n)]) skills_[static_cast<std::size_t>(n)].SetColour(colour);
}

// Reacts to clicks and to the end of a gesture. For a gesture the id carries flag bits, so control
// ids are compared for clicks only. The base handler receives every notification afterwards,
// including those handled here.
void CHoubiCmdDialog::OnEvent(const ViewNotification& n) {
    const bool click = n.Is(ViewNotify::Click);
    const bool notified = n.Is(ViewNotify::Gesture) && (static_cast<uint32_t>(n.id) & kGestureEnd);
    if (built_ && (click || notified)) {
        const int32_t base = record_.clientId;
        const int32_t priority = record_.priority + 0x1000;
        if (click && n.id == base + kOfficerListId && listButtons_[0].IsEnabled()) {
            officers_.RunList(kCityOfficerListCode, kSingleChoice, priority, 0, OfficerCommandViews(kRewardOfficerPage));
        } else if (click && n.id == base + kItemListId && listButtons_[1].IsEnabled()) {
            (mode_ == kGive ? store_ : owned_).RunList(kItemListCode, kSeveralChoices, priority);
        } else if (click && (n.id == base + kGiveId || n.id == base + kTakeId)) {
            const int32_t wanted = n.id == base + kGiveId ? kGive : kTake;
            // A click on a disabled mode leaves mode_ as it was.
            if (modes_[static_cast<std::size_t>(wanted)].IsEnabled()) mode_ = wanted;
        }
        // Runs for every click, even one that changed nothing: it picks up choices made in a list
        // and, through ShowMode, sets the mode buttons' checked flags back to mode_.
        OnSelectionChanged();
    }
    CMainCmdDialog::OnEvent(n);
}

// Tests the choice again and returns with the dialog still open if it is not allowed or no
// decision can be made from it. decision_ is written only after both checks pass.
void CHoubiCmdDialog::OnDecide() {
    const std::vector<int32_t> give = store_.Selected();
    const std::vector<int32_t> take = owned_.Selected();
    if (RewardDecideReason(officer_, static_cast<int32_t>(give.size() + take.size())) != 0) return;
    RewardDecision decision;
    if (!MakeRewardDecision(db_, officer_, give, take, decision)) return;
    // Applied by the runner once the dialog has closed.
    decision_ = decision;
    // 1 is the result RunHoubiCmdDialog compares with; its loop goes on only for this value.
    SetResult(1);
    ModalResult = 0;
}

void CHoubiCmdDialog::Close() {
    // The balloon no longer points at a skill icon of the closed dialog.
    if (CBalloonInfo* balloon = InstalledBalloon()) balloon->SetVisible(false);
    CMainCmdDialog::Close();
}

// The timer is stopped before the sprites are detached, so no tick recolours icons in between.
bool CHoubiCmdDialog::DetachSprites() {
    if (CVexorDisplayManager* display = GetDisplayManager()) display->StopViewTimer(kRewardTimerId, this);
    return CMainCmdDialog::DetachSprites();
}

// Undoes BuildControls and BuildItemStrips. Clearing built_ makes a second call skip this part and
// go straight to the base class, so being called again from the destructor does no harm.
void CHoubiCmdDialog::DestroyStandardButtons() {
    if (built_) {
        if (CVexorDisplayManager* display = GetDisplayManager()) display->StopViewTimer(kRewardTimerId, this);
        officers_.Release();
        store_.Release();
        owned_.Release();
        for (CVexorNarButton& b : listButtons_) ReleaseButton(b);
        for (CVexorStrNarButton& b : modes_) ReleaseButton(b);
        for (CParamView2& panel : panels_) ReleasePanel(panel);
        ::ReleaseSprite(separator_);
        for (CMarkerView& icon : skills_) {
            // Each icon leaves its parent before it is released, so the parent keeps no pointer to
            // a released child.
            if (CView* parent = icon.Parent()) parent->RemoveChild(&icon);
            icon.Release();
        }
        ForgetSprites();
        // The image sets are given up only after the separator, buttons and icons that use their
        // pictures have been released.
        sets_.Release();
        built_ = false;
    }
    CMainCmdDialog::DestroyStandardButtons();
}

// Returns how many rewards were decided: two rewards followed by a cancel give 2, and an immediate
// cancel gives 0. Init runs for every new dialog, so candidates and item lists reflect the reward
// just applied.
int32_t RunHoubiCmdDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* secondAllocator,
                          int32_t city) {
    const CommandDialogShape shape{kRewardDialogWidth, kRewardDialogHeight, kRewardDialogScreen, kRewardHelpTopic};
    int32_t given = 0;
    // Each decided reward is applied after its dialog closed; a fresh dialog then shows the
    // new ownership. A cancel (or the program closing) ends the command.
    while (RunCityDialog<CHoubiCmdDialog>(
               db, shape, viewAllocator, secondAllocator, [&](CHoubiCmdDialog& d) { d.Init(city); },
               [&](const RewardDecision& decision) { ApplyRewardDecision(db, decision); }) == 1)
        ++given;
    return given;
}
