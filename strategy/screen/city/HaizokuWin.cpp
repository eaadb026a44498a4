/*
 * Runs the strip at the bottom of the display on which the player picks an officer to post to a
 * facility. Open builds the strip, its picture list and the facility panel, and OnEvent then turns
 * hovering and clicks into redraws or a decision. ids_ holds the officers in display order and
 * items_ mirrors it index by index, so each change of ids_ must be followed by MarkItems. A
 * decision is left in open_, changed_ and selected_: ending the choice clears open_ but destroys
 * nothing, and Release does the teardown.
 */
#include "strategy/screen/city/HaizokuWin.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "data/records/Military.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/ScreenEffect.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextStyle.h"
#include "graphics/view/ButtonSkin.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/pictures/PersonPictureList.h"
#include "lists/pictures/PictureDrawing.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/forces/DecisionQueries.h"
#include "sound/SoundService.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/ai/AiManager.h"
#include "strategy/ai/PostingAlgo.h"
#include "strategy/commands/facilities/FacilityPosting.h"
#include "strategy/screen/city/StripFigures.h"
#include "ui/ListSelection.h"
#include "ui/widgets/ControlId.h"
#include "ui/widgets/Dialog.h"
#include "ui/lists/pictures/ImageListBase.h"

namespace {

constexpr int32_t kCloseSound = 3;
constexpr int32_t kHelpTopic = 409;
constexpr int32_t kOfficerListCode = 78;
constexpr int32_t kVisibleOfficers = 7;

// The strip's image buttons: control, place, the six state images.
struct ImageButtonRow {
    // Its numeric value also forms the button's control id, which OnEvent works out again to
    // recognise the sender.
    PostingControl control;
    VxRect rect;
    std::array<int32_t, kButtonStates> images;
};
// The pressed and disabled images are listed twice because the six button states have only four
// different looks.
constexpr std::array<ImageButtonRow, 3> kImageButtons{{
    {PostingControl::Close, {899, 89, 76, 56}, {953, 954, 955, 955, 956, 956}},
    {PostingControl::List, {1001, 11, 64, 36}, {832, 833, 834, 834, 835, 835}},
    {PostingControl::Help, {990, 95, 80, 60}, {825, 826, 827, 827, 828, 828}},
}};
constexpr VxRect kAutoRect{879, 11, 110, 36};
constexpr VxRect kSortRect{940, 52, 130, 36};
constexpr VxRect kSortCaptionRect{880, 51, 60, 36};
constexpr VxRect kPlateRect{979, 91, 80, 60};
constexpr VxPoint kListAt{29, 7};
constexpr int32_t kSkin = 362;

// The captions are written as byte escapes, so the encoding of this source file has no effect on
// them.
constexpr const char* kAutoCaption = "\x8e\xa9\x93\xae\x94\x7a\x91\xae";  // 自動配属
constexpr const char* kSortCaption = "\x95\xc0\x91\xd6";                  // 並替
constexpr const char* kRelatedCaption = "\x8a\xd6\x98\x41";               // 関連
// The position in this table is the ability number: OnEvent passes the chosen index straight to
// SortOfficers.
constexpr const char* kSortCaptions[4] = {"\x93\x9d\x97\xa6", "\x95\x90\x97\xcd", "\x92\x6d\x97\xcd",
                                          "\x90\xad\x8e\xa1"};  // 統率 武力 知力 政治

// The panel's places (relative to its content).
constexpr VxRect Row(int32_t r, bool value) {
    // Rows are 25 apart: row 2 is at y 77, with its label at x 11 and its figure at x 92.
    return value ? VxRect{92, 27 + 25 * r, 80, 20} : VxRect{11, 27 + 25 * r, 40, 20};
}
// Must stay in the order of the values array in DrawFacilityPanel, which is read with the same
// index.
constexpr const char* kRowLabels[4] = {"\x96\xbc\x90\xba", "\x8b\xe0", "\x95\xba\x97\xc6",
                                       "\x95\xba\x97\xcd"};  // 名声 金 兵糧 兵力
constexpr const char* kBefore = "\x94\x7a\x91\xae\x91\x4f";  // 配属前
constexpr const char* kAfter = "\x94\x7a\x91\xae\x8c\xe3";   // 配属後
constexpr int32_t kLabelStyle = 41;  // labels in gold, outlined
constexpr int32_t kValueStyle = kPanelTextStyle;  // figures in white, outlined

}  // namespace

// Centres the strip and lets its last 10 rows hang below the display. On a display narrower than
// the strip x is negative, which Open allows for when it places the list.
VxPoint PostingStripOrigin(int32_t w, int32_t h) { return {(w - kStripWidth) / 2, h - kPostingStripHeight + 10}; }

// The table carries no length or end mark; it has four entries.
const char* const* PostingSortCaptions() { return kSortCaptions; }

namespace {
constexpr uint32_t kStripDimMs = 1000;
constexpr int32_t kStripDimLevel = 178;

// Null when there is no display manager or no current screen, in which case dimming does nothing.
CVexorScreenEffect* StripDimEffect() {
    CVexorDisplayManager* d = GetDisplayManager();
    CVexorSpriteScreen* s = d ? d->CurrentScreen() : nullptr;
    return s ? &s->Effect(0) : nullptr;
}
}  // namespace

// The effect runs one priority step below the strip, so what lies behind goes dark and the strip
// does not. Open and Release leave the dimming alone, so it has to be started and stopped apart
// from them.
void DimStripBackground(int32_t basePriority) {
    if (CVexorScreenEffect* e = StripDimEffect()) e->Start(kStripDimMs, basePriority - 1, kStripDimLevel, 0);
}

void UndimStripBackground() {
    if (CVexorScreenEffect* e = StripDimEffect()) e->Stop(false, kStripDimMs);
}

CTacHaizokuWin::CTacHaizokuWin(CGameData& db) : db_(db) {}

// The qualified name fixes the call to this class's own Release, which is what a destructor would
// reach in any case.
CTacHaizokuWin::~CTacHaizokuWin() { CTacHaizokuWin::Release(); }

CVexorButton& CTacHaizokuWin::Control(PostingControl c) {
    switch (c) {
        case PostingControl::Close: return close_;
        case PostingControl::List: return listButton_;
        case PostingControl::Auto: return auto_;
        case PostingControl::Help: return help_;
        case PostingControl::Sort: return sort_;
    }
    // Reached only for a value outside the enumeration; it gives the function a valid reference to
    // return.
    return close_;
}

// Builds everything hidden and shows it in one go at the end. It releases an earlier opening
// first, so it may be called while the strip is already open.
int32_t CTacHaizokuWin::Open(int32_t city, CView* owner, int32_t facility, zngl::IMemoryAllocator* allocator,
                             void* context) {
    Release();
    city_ = city;
    facility_ = facility;
    controlAllocator_ = allocator;
    context_ = context;
    basePriority_ = kStripPriority;
    // Paired with the call with 0 in Release, which setsHeld_ guards so that it happens once for
    // each opening.
    AcquireImageSets6To9(1);
    // The sets the strip draws from, held while it is open so that redraws find them loaded.
    sets_.Hold({83, 104, 106, 186, 38, 97});
    setsHeld_ = true;
    // 2. The strip under the owner, at the bottom of the display.
    CVexorDisplayManager* display = GetDisplayManager();
    // Without a display manager the layout falls back to 1024 by 576.
    const int32_t w = display ? display->Width() : 1024;
    const int32_t h = display ? display->Height() : 576;
    const VxPoint at = PostingStripOrigin(w, h);
    Setup(allocator, kStripViewId, basePriority_, {at.x, at.y, kStripWidth, kPostingStripHeight}, owner);
    SetFlags(kViewAlphaHitTest, true);
    surface_ = picturedraw::MakeSurface(allocator, kStripWidth, kPostingStripHeight);
    // The sprite needs a surface to show, so it is set up only when both could be made.
    if (CVexorSprite* sprite = CreateSprite({0, 0, kStripWidth, kPostingStripHeight}); sprite && surface_) {
        sprite->SetSurface(surface_);
        sprite->SetSourceRect({0, 0, kStripWidth, kPostingStripHeight});
    }
    // 3. The frame, the plate and the controls.
    if (surface_) {
        picturedraw::HeldImageSet frame(104);
        picturedraw::DrawFrame(1644, 1652, surface_, {0, 0, kStripWidth, kPostingStripHeight}, BlitOp::Blend, allocator);
        picturedraw::DrawImage(860, kPlateRect, surface_, ScaleMode::Bilinear, BlitOp::Copy);
        picturedraw::DrawTextIn(surface_, kSortCaptionRect, kSortCaption, kLabelStyle);
        MarkSurfaceWritten(*surface_);
    }
    MakeControls();
    // 4-5. The city's officers, the facility's officer first and chosen.
    current_ = selected_ = PostedOfficer();
    // The order counts: the ids are listed, then sorted, and only then copied into items_. Marking
    // before sorting would leave the items pointing at the wrong officers.
    ListOfficers();
    // -1 asks for the facility's own related ability, and true puts the current officer in front.
    SortOfficers(-1, true);
    MarkItems(selected_);
    // 6. The picture list when there is somebody to show.
    UpdateListColumns();
    // Worked out before the list is made, because the list is told to keep its buttons out of this
    // area.
    const VxRect panelRect = GetFacilityPanelRect(w, h);
    // With no officers there is no list at all, so list_ has to be tested wherever it is used.
    if (count_ > 0) {
        // On a display narrower than the strip the list moves in by the part cut off.
        const VxPoint listAt{std::max(kListAt.x, -at.x), kListAt.y};
        // The list works on the member arrays themselves. They last longer than the list, which
        // Release destroys.
        list_ = std::make_unique<CPersonImageListCtrl>(listAt, basePriority_ + 1, count_, kMaxPostingOfficers,
                                                       items_.data(), 1, valueColumns_.data(), skillColumns_.data(),
                                                       kVisibleOfficers, picturerules::MarkKind::kNone, this, allocator);
        list_->SetButtonsBalloonKind(0);
        list_->SetButtonsKeepOutRect(panelRect);
        list_->SetVisible(false);
    }
    // 7. The facility panel.
    if (panel_.CreateSurface(allocator, {panelRect.x, panelRect.y}, basePriority_ + 1, {panelRect.w, panelRect.h},
                             nullptr, true))
        DrawFacilityPanel(current_);
    // 8.
    open_ = 1;
    // changed_ becomes 1 only when a posting was confirmed or assigned automatically.
    changed_ = 0;
    hovered_ = -1;
    RefreshControls();
    SetActive(true);
    return 1;
}

// Creates the five controls as children of the strip. Their ids come from the group and the
// control's value, so OnEvent needs no table to tell them apart.
void CTacHaizokuWin::MakeControls() {
    zngl::IMemoryAllocator* a = controlAllocator_;
    for (const ImageButtonRow& row : kImageButtons) {
        CVexorButton& b = Control(row.control);
        b.SetAllocator(a);
        InitViewInParent(&b, static_cast<int32_t>(MakeControlIdOfIndex(kStripControlGroup, static_cast<int32_t>(row.control))),
                         basePriority_ + 1, this, row.rect);
        b.SetImages(row.images);
    }
    close_.SetSounds(-1, 5);  // the strip plays its own close sound
    auto_.Create(this, static_cast<int32_t>(MakeControlIdOfIndex(kStripControlGroup, static_cast<int32_t>(PostingControl::Auto))),
                 basePriority_ + 1, kAutoRect, a);
    auto_.SetSkin(GetButtonSkinImages(kSkin), 2);
    auto_.SetText(kAutoCaption, nullptr, 2);
    // Sits one priority step above the other controls.
    sort_.Create(this, static_cast<int32_t>(MakeControlIdOfIndex(kStripControlGroup, static_cast<int32_t>(PostingControl::Sort))),
                 basePriority_ + 2, kSortRect, false, true, a);
    sort_.SetSkin(GetButtonSkinImages(kSkin), 2);
    // Matches the order that Open sets up, which is by the facility's related ability.
    sort_.SetText(kRelatedCaption, nullptr, 2);
    // Lets RefreshControls and Release skip buttons that were never created.
    controlsMade_ = true;
}

// Null for ids outside 0 to 479, including the -1 that Release leaves, so the helpers below work
// without an open facility.
const CHouse* CTacHaizokuWin::House() const {
    return facility_ >= 0 && facility_ < 480 ? db_.GetHouseElement().GetHouse(static_cast<uint32_t>(facility_)) : nullptr;
}

int32_t CTacHaizokuWin::PostedOfficer() const {
    const CHouse* h = House();
    return h ? h->WorkerId() : -1;
}

int32_t CTacHaizokuWin::FacilityKind() const {
    const CHouse* h = House();
    return h ? h->GetHouseKind() : -1;
}

int32_t CTacHaizokuWin::FacilityDesign() const {
    const CHouse* h = House();
    // An empty facility has no design to ask for; callers take -1 as none.
    return h && !h->IsEmpty() ? h->Get(HouseField::designId) : -1;
}

// Refills ids_ from the city; an unknown city leaves the list empty. The clamp turns a negative
// result into 0 and cuts off what exceeds the maximum.
void CTacHaizokuWin::ListOfficers() {
    count_ = 0;
    const CCity* city = decision::FindCity(db_, city_);
    if (!city) return;
    count_ = std::clamp(ListCityOfficers(db_, *city, ids_, 0, 0, 0), 0, kMaxPostingOfficers);
}

// Reorders ids_ only. items_ is out of step afterwards until MarkItems runs, either directly or
// through UpdateListColumns.
void CTacHaizokuWin::SortOfficers(int32_t ability, bool withCurrent) {
    if (facility_ < 0 || count_ <= 0) return;
    const int32_t design = FacilityDesign();
    if (ability < 0) {
        const CHouseDesign* d = design >= 0 ? db_.GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(design)) : nullptr;
        // A facility without a design leaves the ability at -1.
        ability = d ? d->Get(HouseDesignField::relatedAbility) : -1;
    }
    SortOfficersForHouse(db_, std::span<int32_t>(ids_.data(), static_cast<std::size_t>(count_)), ability, design,
                         withCurrent ? current_ : -1);
}

// Rebuilds the first count_ items from ids_ and selects the given officer.
void CTacHaizokuWin::MarkItems(int32_t officer) {
    for (int32_t i = 0; i < count_; ++i) {
        ListItem& item = items_[static_cast<std::size_t>(i)];
        const int32_t id = ids_[static_cast<std::size_t>(i)];
        item.record = decision::FindOfficer(db_, id);
        item.enabled = 1;
        // The second test makes -1 select nobody, whatever the ids hold.
        item.selected = id == officer && officer >= 0 ? 1 : 0;
    }
}

// Fits the list's columns to the facility's design: the related ability as the value and the
// design's skills beside it. It also marks the items again, which is why it can directly follow a
// sort.
void CTacHaizokuWin::UpdateListColumns() {
    const int32_t design = FacilityDesign();
    const CHouseDesign* d = design >= 0 ? db_.GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(design)) : nullptr;
    valueColumns_ = {PostingValueColumn(d ? d->Get(HouseDesignField::relatedAbility) : -1), -1};
    skillColumns_ = PostingSkillColumns(db_, design);
    MarkItems(selected_);
    // Open calls this before the list exists, so the columns are ready for its constructor.
    if (list_) {
        list_->SetButtonsValuePairs(valueColumns_.data(), skillColumns_.data());
        list_->RefreshButtons();
    }
}

// Draws the facility's figures as they are now and as they would be with the candidate posted.
// OnEvent calls it for the officer under the mouse, the other methods for the posted one.
void CTacHaizokuWin::DrawFacilityPanel(int32_t candidate) {
    CVexorSurface* s = panel_.OwnSurface();
    const CHouse* house = House();
    const CCity* city = decision::FindCity(db_, city_);
    const int32_t force = city ? city->GetForceId() : -1;
    // All records are checked before the surface is cleared, so a failed lookup leaves the
    // previous picture standing.
    if (!s || !house || !house->GetDesign() || !city || !decision::FindDistrict(db_, city->Get(CityField::district)) ||
        !decision::FindForce(db_, force))
        return;
    picturedraw::HeldImageSet skills(97);
    s->Clear();
    const VxRect all{0, 0, kFacilityPanelWidth, kFacilityPanelHeight};
    {
        picturedraw::HeldImageSet back(106);
        picturedraw::DrawImage(1654, all, s, ScaleMode::Bilinear, BlitOp::Copy);
    }
    // 2. The force's resources and the city's troops.
    char text[64];
    // Same order as kRowLabels.
    const int64_t values[4] = {decision::ForceLevel(db_, force), NegotiationQuery::ForceGold(db_, force),
                               NegotiationQuery::ForceFood(db_, force), city->Get(CityField::troops)};
    for (int32_t r = 0; r < 4; ++r) {
        picturedraw::DrawTextIn(s, Row(r, false), kRowLabels[r], kLabelStyle, 0, 0);
        // Clamping to the unsigned range comes first, so a negative amount prints as 0 and does
        // not wrap to a huge number. 12500 becomes three spaces and the five digits.
        std::snprintf(text, sizeof text, "%8u", static_cast<unsigned>(std::clamp<int64_t>(values[r], 0, UINT32_MAX)));
        picturedraw::DrawTextIn(s, Row(r, true), text, kValueStyle, 0, 1);
    }
    // 3. The type and its level, the stars.
    std::array<char, 64> name{};
    picturedraw::DrawTextIn(s, {11, 132, 60, 20}, picturedraw::Terminated(name, house->GetTypeName()), kLabelStyle, 0, 0);
    std::snprintf(text, sizeof text, "Lv%u", static_cast<unsigned>(std::max(house->GetBaseLevel(), 0)));
    picturedraw::DrawTextIn(s, {142, 132, 30, 20}, text, kValueStyle, 0, 1);
    {
        picturedraw::HeldImageSet stars(186);
        for (int32_t i = 0; i < 5; ++i)
            if (const int32_t image = LevelStarImage(i, house->GetBaseLevel(), house->GetLevel()); image >= 0)
                picturedraw::DrawImage(image, {12 + 32 * i, 153, 32, 8}, s, ScaleMode::Bilinear);
    }
    // 4-6. The output before and after the posting.
    const int32_t kind = house->GetHouseKind();
    if (const char* label = PostingOutputLabel(kind)) picturedraw::DrawTextIn(s, {42, 172, 100, 20}, label, kLabelStyle);
    const PostingOutput before = ComputePostingOutput(db_, *house, house->WorkerId());
    // Without a candidate the present worker is used again, so both lines show the same output.
    const PostingOutput after = ComputePostingOutput(db_, *house, candidate >= 0 ? candidate : house->WorkerId());
    lastPanel_.before = before.text;
    lastPanel_.after = after.text;
    // Compares the numbers and not the printed texts, so the style shows whether the posting
    // changes the output.
    lastPanel_.afterStyle = PostingAfterStyle(before.value, after.value);
    picturedraw::DrawTextIn(s, {17, 202, 60, 20}, kBefore, kLabelStyle, 0, 0);
    picturedraw::DrawTextIn(s, {87, 202, 80, 20}, before.text.c_str(), kValueStyle, 0, 1);
    picturedraw::DrawTextIn(s, {17, 232, 60, 20}, kAfter, kLabelStyle, 0, 0);
    picturedraw::DrawTextIn(s, {87, 232, 80, 20}, after.text.c_str(), lastPanel_.afterStyle, 0, 1);
    // 8. The type's two skills with their effect texts.
    const CHouseDesign* design = house->GetDesign();
    for (int32_t slot = 0; slot < 2; ++slot) {
        const int32_t skill = design->Get(HouseDesignField::relatedSkills, slot);
        // A slot holding the none value is sorted out before the cast to unsigned, which would
        // turn a negative id into a very large one.
        const CSkill* sk = IsFieldNone(HouseDesignField::relatedSkills, skill)
                               ? nullptr
                               : db_.GetSkillElement().GetSkill(static_cast<uint32_t>(skill));
        if (!sk) continue;
        // The frame of the first skill is at y 280 with its text at 273; the second is at 330 with
        // its text at 327.
        const int32_t y = slot == 0 ? 280 : 330;
        {
            picturedraw::HeldImageSet frame(38);
            picturedraw::DrawFrame(542, 550, s, {16, y, 48, 28}, BlitOp::Blend, controlAllocator_);
        }
        std::array<char, 64> skillName{};
        picturedraw::DrawTextIn(s, {20, y + 4, 40, 20}, picturedraw::Terminated(skillName, sk->GetText(SkillField::name)), kLabelStyle);
        // A negative message means there is no effect text, and the slot shows only the skill's
        // name.
        if (const int32_t message = PostingSkillEffectMessage(kind, slot); message >= 0) {
            const std::string effect = RuleRequestText(db_, RuleRequest(message));
            picturedraw::DrawTextInCells(s, {69, (slot == 0 ? 272 : 326) + 1, 100, 42}, effect.c_str(), kValueStyle,
                                         {8, 16}, 0, true);
        }
    }
    MarkSurfaceWritten(*s);
}

// Points the open strip at another facility without rebuilding its views. The officers are listed
// and sorted anew, because both the related ability and the officer in front can differ.
void CTacHaizokuWin::Retarget(int32_t facility) {
    changed_ = 0;
    open_ = 1;
    facility_ = facility;
    current_ = selected_ = PostedOfficer();
    DrawFacilityPanel(current_);
    const int32_t before = count_;
    ListOfficers();
    count_ = std::min(count_, before > 0 ? before : count_);  // the same city: the list keeps its size
    SortOfficers(-1, true);
    // The sort is back to the related ability, so a caption chosen earlier must not stay on the
    // button.
    sort_.SetText(kRelatedCaption, nullptr, 2);
    UpdateListColumns();
}

// Takes over the facility's present officer after a change elsewhere. Unlike Retarget it neither
// lists nor sorts again, so the officers keep their places.
void CTacHaizokuWin::Resync() {
    changed_ = 0;
    open_ = 1;
    current_ = selected_ = PostedOfficer();
    DrawFacilityPanel(current_);
    if (list_) {
        MarkItems(selected_);
        list_->RefreshButtons();
    }
}

// Turns the marks in items_ back into an officer id through the matching index in ids_. A
// signalled choice ends the strip with changed_ set; otherwise only selected_ is updated and the
// strip stays open.
void CTacHaizokuWin::ReadSelection() {
    const PostingChoice c =
        ReadPostingSelection(std::span<const ListItem>(items_.data(), static_cast<std::size_t>(count_)),
                             std::span<const int32_t>(ids_.data(), static_cast<std::size_t>(count_)), selected_);
    selected_ = c.officer;
    if (c.signalled) {
        open_ = 0;
        changed_ = 1;
    }
}

// Lets the player choose from the full officer list in place of the pictures. The result only
// tells OnEvent whether something was chosen; the choice itself is read from items_.
int32_t CTacHaizokuWin::ChooseFromList() {
    if (facility_ < 0) return -1;
    // The strip is hidden and deaf while the list runs, and it is shown again before the result is
    // tested, so cancelling brings it back too.
    SetActive(false);
    int32_t last = -1;
    ListSelectionRequest request;
    // Handing over items_ itself puts the selection where ReadSelection looks for it.
    request.items = std::span<ListItem>(items_.data(), static_cast<std::size_t>(count_));
    request.code = kOfficerListCode;
    request.selectionMode = kSingleChoice;
    request.selectionLimit = 1;
    request.displayKind = kDisplayWithDecide;
    // Lies far above the strip's own priorities, which go up to basePriority_ + 2.
    request.priority = basePriority_ + 4096;
    request.lastSelected = &last;
    // The first view by the facility's kind, then the standard views.
    request.pageTable = OfficerCommandViews(PostingListCommandPage(FacilityKind()));
    const int result = RunListSelection(request);
    SetActive(true);
    if (result < 0) return -1;
    return last >= 0 ? last : result;
}

// Leaves the posting of the whole city to the strategy AI and then ends the strip. selected_ is -1
// here because no single officer was picked, while changed_ still reports a change.
void CTacHaizokuWin::AutoAssign() {
    // A manager set on this object goes before the global one.
    StrategyAiManager* manager = manager_ ? manager_ : GetStrategyAiManager();
    if (manager) {
        // The posting algorithm is fetched from among the enabled ones, so they are switched on
        // first and off again afterwards.
        EnableAllStrategyAlgos(manager);
        if (auto* posting = dynamic_cast<CStrategyHaizokuAlgo*>(manager->GetEnabledAlgo(kAlgoPosting)))
            CStrategyHaizokuAlgo::AssignCityOfficers(*posting, db_, city_, 1);
        DisableAllStrategyAlgos(manager);
    }
    open_ = 0;
    changed_ = 1;
    selected_ = -1;
    // Reads the facility again, since the assignment may have given it another officer.
    MarkItems(PostedOfficer());
    if (list_) list_->RefreshButtons();
}

void CTacHaizokuWin::RefreshControls() {
    if (!controlsMade_) return;
    for (PostingControl c : {PostingControl::Close, PostingControl::List, PostingControl::Auto, PostingControl::Help,
                             PostingControl::Sort})
        Control(c).Refresh();
}

// Item buttons have consecutive ids from a fixed base. Without a list no id counts as one.
bool CTacHaizokuWin::IsItemButton(int32_t id) const {
    return list_ && id >= CImageListBase::kButtonIdBase && id < CImageListBase::kButtonIdBase + CImageListBase::kMaxItems;
}

// The distance from the base is the index into the list: base + 3 is the fourth officer shown.
int32_t CTacHaizokuWin::OfficerOfButton(int32_t id) const { return OfficerAt(id - CImageListBase::kButtonIdBase); }

// Hovering and right clicks are dealt with first and return early; what follows handles plain
// clicks only.
void CTacHaizokuWin::OnEvent(const ViewNotification& n) {
    if (!IsBuilt()) return;
    const auto is = [&](PostingControl c) {
        return n.id == static_cast<int32_t>(MakeControlIdOfIndex(kStripControlGroup, static_cast<int32_t>(c)));
    };
    if (n.Is(ViewNotify::MouseEnter) && IsItemButton(n.id)) {
        const int32_t officer = OfficerOfButton(n.id);
        // Entering the button of the officer already shown does not draw the panel again.
        if (officer >= 0 && officer != hovered_) {
            DrawFacilityPanel(officer);
            hovered_ = officer;
        }
        return;
    }
    if (n.Is(ViewNotify::MouseLeave) && IsItemButton(n.id)) {
        // The panel keeps the last officer's figures; clearing the id only makes the next entry
        // draw again.
        hovered_ = -1;
        return;
    }
    // A right click on one of the strip's controls closes it as one on the strip does.
    if (n.Is(ViewNotify::RightClick)) {
        OnRButtonUp(n.pos);
        return;
    }
    if (!n.Is(ViewNotify::Click)) return;
    if (is(PostingControl::Sort)) {
        const int choice = sort_.RunList(kSortCaptions, 4);
        // Any other result leaves the order as it was.
        if (choice >= 0 && choice <= 3) {
            // With a chosen ability the posted officer is not moved to the front but takes the
            // place the sort gives him.
            SortOfficers(choice, false);
            UpdateListColumns();
        }
    } else if (is(PostingControl::Close)) {
        selected_ = -1;
        PlaySound(kCloseSound);
        open_ = 0;
        changed_ = 0;
    } else if (is(PostingControl::List)) {
        // -1 means the list was cancelled, and the earlier choice stands.
        if (ChooseFromList() != -1) ReadSelection();
    } else if (is(PostingControl::Auto)) {
        AutoAssign();
    } else if (is(PostingControl::Help)) {
        OpenHelp(controlAllocator_, kHelpTopic, this, 0);
    } else if (IsItemButton(n.id)) {
        ReadSelection();
    }
    RefreshControls();
}

void CTacHaizokuWin::OnRButtonUp(VxPoint) {
    if (!IsBuilt()) return;
    selected_ = -1;
    PlaySound(kCloseSound);
    open_ = 0;
}

// Shows or hides all parts of the strip together and switches their input with them.
// ChooseFromList uses it to step aside without losing any state.
void CTacHaizokuWin::SetActive(bool on) {
    panel_.SetVisible(on);
    for (PostingControl c : {PostingControl::Close, PostingControl::List, PostingControl::Auto, PostingControl::Help,
                             PostingControl::Sort}) {
        Control(c).SetVisible(on);
        Control(c).SetInputEnabled(on);
    }
    if (list_) {
        list_->SetVisible(on);
        list_->SetInputEnabled(on);
    }
    // The view's own flag and its sprite are separate switches, so both are set.
    SetFlags(kViewShown, on);
    if (sprite_) sprite_->SetVisible(on);
}

// The panel is not attached by the base class, so it is put on the screen here and taken off in
// DetachSprites.
void CTacHaizokuWin::AttachSprites() {
    panel_.AddToCurrentScreen();
    CView::AttachSprites();
}

bool CTacHaizokuWin::DetachSprites() {
    panel_.RemoveFromScreen();
    return CView::DetachSprites();
}

// Takes the strip apart and resets its state. It runs at the start of Open and in the destructor,
// so each step has to cope with a strip that was never opened.
void CTacHaizokuWin::Release() {
    HideTooltipBalloon();
    panel_.ReleaseSurface();
    if (list_) {
        // The view tree must drop its pointer before the list is destroyed.
        RemoveChild(list_.get());
        list_.reset();
    }
    if (controlsMade_) {
        for (PostingControl c : {PostingControl::Close, PostingControl::List, PostingControl::Auto,
                                 PostingControl::Help, PostingControl::Sort}) {
            Control(c).Release();
            RemoveChild(&Control(c));
        }
        controlsMade_ = false;
    }
    if (setsHeld_) {
        sets_.Release();
        AcquireImageSets6To9(0);
        setsHeld_ = false;
    }
    // The sprite goes before the surface, because it still refers to it.
    ReleaseSprite();
    DeleteSurface(surface_);
    surface_ = nullptr;
    if (Parent()) Parent()->RemoveChild(this);
    count_ = 0;
    open_ = changed_ = 0;
    // With -1 here House returns null, so later queries find no facility.
    facility_ = city_ = -1;
    current_ = selected_ = hovered_ = -1;
    controlAllocator_ = nullptr;
    context_ = nullptr;
}
