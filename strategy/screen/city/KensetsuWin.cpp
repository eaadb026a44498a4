/*
 * Builds and runs the strip from which the player picks a facility type for a slot or asks to
 * extend or cancel work there, beside a panel of city and force figures. Open creates everything,
 * Retarget and Resync reuse the same views with fresh data, and Release takes it all down. OnEvent
 * does not alter the facility: it leaves the request in open_, changed_, selected_, upgrade_ and
 * cancel_. Game data flows through types_ and items_ into the list, through buttons_ into the
 * state buttons, and through figures_ into the panel, so each must be recomputed before its part
 * is drawn.
 */
#include "strategy/screen/city/KensetsuWin.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/House.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/text/TextStyle.h"
#include "graphics/view/ButtonSkin.h"
#include "lists/pictures/PictureDrawing.h"
#include "lists/pictures/StrategicPictureLists.h"
#include "rules/forces/DecisionQueries.h"
#include "sound/SoundService.h"
#include "ui/lists/pictures/ImageListBase.h"
#include "ui/widgets/Balloon.h"
#include "ui/widgets/ControlId.h"
#include "ui/widgets/Dialog.h"

namespace {

constexpr int32_t kKsCloseSound = 3;
constexpr int32_t kKsHelpTopic = 131;
constexpr int32_t kKsSkin = 362;
constexpr VxRect kKsPlateRect{996, 69, 80, 60};
constexpr VxRect kBackdropRect{85, 8, 112, 112};
// Also the size of the state cells, in whose own coordinates the next two rectangles are given.
// The icon is centred, (88 - 48) / 2 = 20, and ends at row 40, two rows above the caption frame.
constexpr VxRect kStateRect{99, 12, 88, 88};
// The facility's icon (4 : 3) above the caption frame that holds the two text lines.
constexpr VxRect kStateIconRect{20, 4, 48, 36};
constexpr VxRect kStateCaptionRect{4, 42, 80, 42};
constexpr VxRect kCityTechRect{926, 16, 130, 36};
constexpr VxPoint kKsListAt{151, 6};
constexpr int32_t kStateTextStyle = 82;
constexpr int32_t kStateTextStyleDisabled = 4;
constexpr int32_t kKsLabelStyle = 41;  // labels in gold, outlined
constexpr int32_t kKsValueStyle = kPanelTextStyle;  // figures in white, outlined
constexpr int32_t kKsBalloonKind = 18;

struct KsImageButtonRow {
    ConstructionControl control;
    VxRect rect;
    std::array<int32_t, kButtonStates> images;
};
// Six images per button, one for each button state. States 2 and 3 share an image, as do 4 and 5,
// which is the same grouping DrawStateButton uses for its four cells.
constexpr std::array<KsImageButtonRow, 2> kKsImageButtons{{
    {ConstructionControl::Close, {926, 67, 76, 56}, {953, 954, 955, 955, 956, 956}},
    {ConstructionControl::Help, {1007, 72, 80, 60}, {825, 826, 827, 827, 828, 828}},
}};
// The caption frames of the state cells 0-3.
constexpr std::array<std::array<int32_t, 2>, 4> kCaptionFrames{{{410, 418}, {419, 427}, {428, 436}, {446, 454}}};

// The captions are Shift-JIS bytes written as escapes. When editing one, keep a hexadecimal digit
// from following an escape directly, since the compiler would read it as part of that escape; the
// formats further down are fine because a percent sign ends it.
constexpr const char* kCityTechCaption = "\x93\x73\x8e\x73\x8b\x5a\x8f\x70";  // 都市技術
constexpr const char* kExtend = "\x91\x9d\x92\x7a";                           // 増築
constexpr const char* kExtending = "\x91\x9d\x92\x7a\x92\x86";                // 増築中
constexpr const char* kBuilding = "\x8c\x9a\x90\xdd\x92\x86";                 // 建設中
constexpr const char* kStop = "\x92\x86\x8e\x7e";                             // 中止
constexpr const char* kKsRowLabels[4] = {"\x96\xbc\x90\xba", "\x8b\xe0", "\x95\xba\x97\xc6",
                                       "\x95\xba\x97\xcd"};  // 名声 金 兵糧 兵力
constexpr const char* kInstitutes = "\x8b\x5a\x96\x40\x8f\x8a";                      // 技法所
constexpr const char* kPlanGain = "\x94\xe9\x8d\xf4\x82\x6f\x8f\xe3\x8f\xb8";        // 秘策Ｐ上昇

int32_t ControlId(ConstructionControl c) {
    return static_cast<int32_t>(MakeControlIdOfIndex(kStripControlGroup, static_cast<int32_t>(c)));
}

// Null for a facility outside 0 to 479. The range test comes before the cast, which would turn -1
// into a huge index. Callers test the result, as the strip may have no valid slot.
CHouse* KsFindHouse(CGameData& db, int32_t facility) {
    return facility >= 0 && facility < 480 ? db.GetHouseElement().GetHouse(static_cast<uint32_t>(facility)) : nullptr;
}

}  // namespace

// Centred, with the lowest 6 rows below the screen edge. A display 1280 wide gives x = 76; one
// 1024 wide gives x = -52, so the strip then overhangs by 52 on both sides.
VxPoint ConstructionStripOrigin(int32_t w, int32_t h) { return {(w - 1128) / 2, h - kConstructionStripHeight + 6}; }

// Both lines are empty for a missing or empty slot. While an extension runs, the button turns into
// its stop button. Otherwise the first line names the level after the base level, so base level 2
// gives "Lv3", and the second line holds the cost, left empty when there is no next level.
StateButtonText UpgradeButtonText(CGameData& db, int32_t facility) {
    const CHouse* h = KsFindHouse(db, facility);
    if (!h || h->IsEmpty()) return {};
    if (h->Get(HouseField::upgradeTurns) >= 1) return {kExtending, kStop};
    char first[32];
    std::snprintf(first, sizeof first, "%sLv%d", kExtend, h->GetBaseLevel() + 1);
    StateButtonText out{first, {}};
    if (HasNextLevel(db, *h)) out.second = std::to_string(h->GetUpgradeCost());
    return out;
}

StateButtonText CancelButtonText() { return {kBuilding, kStop}; }

CTacKensetsuWin::CTacKensetsuWin(CGameData& db) : db_(db) {}

// The call is qualified because virtual dispatch no longer reaches a derived class from a
// destructor. Release therefore has to cope with a strip that was never opened or is already
// released.
CTacKensetsuWin::~CTacKensetsuWin() { CTacKensetsuWin::Release(); }

// Maps an index to its member so that the setup, refresh and release loops can share one list of
// controls. A value outside the enumeration falls back to the close button, as a reference has to
// be returned.
CVexorButton& CTacKensetsuWin::Control(ConstructionControl c) {
    switch (c) {
        case ConstructionControl::Close: return close_;
        case ConstructionControl::Upgrade: return upgradeButton_;
        case ConstructionControl::Cancel: return cancelButton_;
        case ConstructionControl::Help: return help_;
    }
    return close_;
}

// Releases whatever was open first, so a strip can be opened again without closing it. Returns 0
// with nothing built when the city, its force or its district is not found, and 1 otherwise. The
// lookups come before any view is made, so a refusal leaves nothing to undo.
int32_t CTacKensetsuWin::Open(int32_t facility, int32_t city, CView* parent, zngl::IMemoryAllocator* allocator) {
    Release();
    const CCity* c = decision::FindCity(db_, city);
    const int32_t force = c ? c->GetForceId() : -1;
    if (!c || !decision::FindForce(db_, force) || !decision::FindDistrict(db_, c->Get(CityField::district))) return 0;
    facility_ = facility;
    city_ = city;
    controlAllocator_ = allocator;
    basePriority_ = kStripPriority;
    // The sets the strip draws from, held while it is open so that redraws find them loaded.
    setsHeld_ = sets_.Hold({83, 104, 155, 186, 97, 53, 22, 23, 24, 26});
    CVexorDisplayManager* display = GetDisplayManager();
    const int32_t w = display ? display->Width() : 1024;
    const int32_t h = display ? display->Height() : 576;
    const VxPoint at = ConstructionStripOrigin(w, h);
    Setup(allocator, kStripViewId, basePriority_, {at.x, at.y, 1128, kConstructionStripHeight}, parent);
    SetFlags(kViewAlphaHitTest, true);
    surface_ = picturedraw::MakeSurface(allocator, 1128, kConstructionStripHeight);
    // The sprite shows surface_ without a copy being made here, which is why Release drops the
    // sprite before it deletes the surface.
    if (CVexorSprite* sprite = CreateSprite({0, 0, 1128, kConstructionStripHeight}); sprite && surface_) {
        sprite->SetSurface(surface_);
        sprite->SetSourceRect({0, 0, 1128, kConstructionStripHeight});
    }
    if (surface_) {
        {
            picturedraw::HeldImageSet frame(104);
            picturedraw::DrawFrame(1644, 1652, surface_, {0, 0, 1128, kConstructionStripHeight}, BlitOp::Blend, allocator);
        }
        picturedraw::DrawImage(860, kKsPlateRect, surface_, ScaleMode::Bilinear, BlitOp::Copy);
        {
            picturedraw::HeldImageSet backdrop(155);
            picturedraw::DrawFrame(2696, 2698, surface_, kBackdropRect, BlitOp::Blend, allocator);
        }
        MarkSurfaceWritten(*surface_);
    }
    MakeControls();
    // 4. The eight types and which of them can be chosen.
    types_ = ListConstructionTypes(db_);
    const CHouse* slot = KsFindHouse(db_, facility_);
    // Both start as the design standing on the slot, or -1 when the slot is empty or not found. So
    // selected_ can be 0 or more before the player has chosen anything; changed_ is what tells a
    // choice from this starting value.
    current_ = selected_ = slot && !slot->IsEmpty() ? slot->Get(HouseField::designId) : -1;
    RefreshTypeItems();
    // 5. The type list, told the force for its costs.
    static constexpr int32_t kPairA[2] = {0, 2};
    static constexpr int32_t kPairB[2] = {-1, -1};
    // The list lies one priority step above the strip, the state buttons two and the remaining
    // buttons three. It is given the address of items_, so that array has to stay in place while
    // the list exists.
    list_ = std::make_unique<CHouseDesignImageListCtrl>(kKsListAt, basePriority_ + 1, kConstructionTypes, items_.data(),
                                                        kPairA, kPairB, this, allocator);
    // The cast is sound here because the force was already looked up at the top.
    list_->SetButtonsTarget(db_.GetForceElement().GetForce(static_cast<uint32_t>(force)));
    list_->SetButtonsValue(city_);  // the types' cards read their output in this city
    list_->SetButtonsBalloonKind(kKsBalloonKind);
    // Kept hidden while it is filled; SetActive shows it together with the other parts.
    list_->SetVisible(false);
    list_->RefreshButtons();
    // 6. The force figures and the city panel.
    ComputeForceFigures(db_, city_, figures_);
    const VxRect panelRect = GetConstructionPanelRect(w, h);
    // The surface has to exist before DrawCityPanel, which returns without drawing when there is
    // none. The figures it prints are computed just above for the same reason.
    panel_.CreateSurface(allocator, {panelRect.x, panelRect.y}, basePriority_ + 1, {panelRect.w, panelRect.h}, nullptr,
                         true);
    DrawCityPanel();
    // 7.
    open_ = 1;
    changed_ = upgrade_ = cancel_ = 0;
    hovered_ = -1;
    // SetActive shows the state buttons from buttons_, which may still describe an earlier
    // facility. UpdateStateButtons has to follow, as it recomputes buttons_ for this one.
    SetActive(true);
    UpdateStateButtons();
    SetBalloonFacility();
    return 1;
}

// Creates the buttons as children of the strip. The state buttons get blank cells here, which
// DrawStateButton paints later once it is known which button is shown. Setting controlsMade_ last
// lets UpdateStateButtons run and tells Release that there are controls to remove.
void CTacKensetsuWin::MakeControls() {
    zngl::IMemoryAllocator* a = controlAllocator_;
    for (const KsImageButtonRow& row : kKsImageButtons) {
        CVexorButton& b = Control(row.control);
        b.SetAllocator(a);
        InitViewInParent(&b, ControlId(row.control), basePriority_ + 3, this, row.rect);
        b.SetImages(row.images);
    }
    close_.SetSounds(-1, 5);
    cityTech_.Create(this, static_cast<int32_t>(MakeControlIdOfIndex(kStripControlGroup, kCityTechButtonIndex)),
                     basePriority_ + 3, kCityTechRect, a);
    {
        // The skin images are fetched between taking and giving back the image sets. They are
        // given back only if this call reported taking them, so that another holder's sets are not
        // dropped.
        const int held = AcquireImageSets6To9(1);
        cityTech_.SetSkin(GetButtonSkinImages(kKsSkin), 2);
        if (held) AcquireImageSets6To9(0);
    }
    cityTech_.SetText(kCityTechCaption, nullptr, 2);
    for (ConstructionControl c : {ConstructionControl::Upgrade, ConstructionControl::Cancel}) {
        CVexorButton& b = Control(c);
        b.SetAllocator(a);
        InitViewInParent(&b, ControlId(c), basePriority_ + 2, this, kStateRect);
        auto& cells = stateCells_[c == ConstructionControl::Upgrade ? 0 : 1];
        // The strip owns these surfaces; the buttons are merely pointed at them, and Release
        // deletes them.
        for (CVexorSurface*& cell : cells) cell = picturedraw::MakeSurface(a, kStateRect.w, kStateRect.h);
    }
    controlsMade_ = true;
}

// Repaints the four cells of one state button and assigns them to its six states. The cells are
// kept and cleared between calls, so a new level, cost or icon replaces the old picture without
// new surfaces. A cell whose surface could not be made is skipped.
void CTacKensetsuWin::DrawStateButton(ConstructionControl which) {
    auto& cells = stateCells_[which == ConstructionControl::Upgrade ? 0 : 1];
    const CHouse* slot = KsFindHouse(db_, facility_);
    const StateButtonText text = which == ConstructionControl::Upgrade ? UpgradeButtonText(db_, facility_) : CancelButtonText();
    const int32_t icon = FacilityKindIcon(slot ? slot->GetHouseKind() : -1);
    for (int32_t i = 0; i < 4; ++i) {
        CVexorSurface* s = cells[static_cast<std::size_t>(i)];
        if (!s) continue;
        s->Clear();
        const VxRect all{0, 0, kStateRect.w, kStateRect.h};
        picturedraw::DrawFrame(651, 659, s, all, BlitOp::Blend, controlAllocator_);
        if (icon >= 0) picturedraw::DrawImage(icon, kStateIconRect, s, ScaleMode::Bilinear);
        // Done after the frame and icon but before the caption, so the darkening covers the
        // picture and leaves the caption frame and text at full strength.
        if (i == 3) s->FillRect({0, 0, all.w, all.h}, 0x80000000u, 1);  // the disabled cell is darker
        const auto& frame = kCaptionFrames[static_cast<std::size_t>(i)];
        picturedraw::DrawFrame(frame[0], frame[1], s, kStateCaptionRect, BlitOp::Blend, controlAllocator_);
        const int32_t style = i == 3 ? kStateTextStyleDisabled : kStateTextStyle;
        picturedraw::DrawTextIn(s, kStateLines[0], text.first.c_str(), style, kStateTextFont);
        picturedraw::DrawTextIn(s, kStateLines[1], text.second.c_str(), style, kStateTextFont);
        MarkSurfaceWritten(*s);
    }
    // Indexed by button state, giving the cell: states 0 and 1 have their own, 2 and 3 share cell
    // 2, and 4 and 5 share the darkened cell 3.
    static constexpr std::array<int, kButtonStates> kCellOfState{0, 1, 2, 2, 3, 3};
    CVexorButton& b = Control(which);
    for (int n = 0; n < kButtonStates; ++n) b.SetStateSurface(n, cells[static_cast<std::size_t>(kCellOfState[static_cast<std::size_t>(n)])], nullptr);
}

// Rebuilds the list's entries for the present facility. A negative type gives an entry without a
// record, a missing slot disables all entries, and earlier selection marks are wiped. Open calls
// this before the list is made, hence the test at the end.
void CTacKensetsuWin::RefreshTypeItems() {
    const CHouse* slot = KsFindHouse(db_, facility_);
    for (int32_t i = 0; i < kConstructionTypes; ++i) {
        ListItem& item = items_[static_cast<std::size_t>(i)];
        const int32_t type = types_[static_cast<std::size_t>(i)];
        item.record = type >= 0 ? db_.GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(type)) : nullptr;
        item.enabled = slot && IsConstructionTypeEnabled(db_, *slot, type) ? 1 : 0;
        item.selected = 0;
    }
    if (list_) list_->RefreshButtons();
}

// Switches all four buttons on, then narrows the two state buttons to what the facility allows.
// Does nothing before MakeControls has run. The refresh comes last so that it sees the final flags
// and the newly painted cells.
void CTacKensetsuWin::UpdateStateButtons() {
    if (!controlsMade_) return;
    for (ConstructionControl c : {ConstructionControl::Close, ConstructionControl::Upgrade, ConstructionControl::Cancel,
                                  ConstructionControl::Help}) {
        Control(c).SetVisible(true);
        Control(c).SetInputEnabled(true);
        Control(c).SetFlags(kViewEnabled, true);
    }
    const CHouse* slot = KsFindHouse(db_, facility_);
    // Without a slot the default value stands in for the computed one.
    buttons_ = slot ? ComputeStateButtons(db_, *slot) : StateButtons{};
    upgradeButton_.SetVisible(buttons_.upgradeShown);
    upgradeButton_.SetInputEnabled(buttons_.upgradeShown);
    // Shown and enabled are separate: an upgrade that is shown but not allowed stays visible and
    // keeps its input, with just the enabled flag off.
    upgradeButton_.SetFlags(kViewEnabled, buttons_.upgradeShown && buttons_.upgradeEnabled);
    if (buttons_.upgradeShown) DrawStateButton(ConstructionControl::Upgrade);
    cancelButton_.SetVisible(buttons_.cancelShown);
    cancelButton_.SetInputEnabled(buttons_.cancelShown);
    cancelButton_.SetFlags(kViewEnabled, buttons_.cancelShown);
    if (buttons_.cancelShown) DrawStateButton(ConstructionControl::Cancel);
    for (ConstructionControl c : {ConstructionControl::Close, ConstructionControl::Upgrade, ConstructionControl::Cancel,
                                  ConstructionControl::Help})
        Control(c).Refresh();
}

// Redraws the whole panel from the city record and figures_, without recomputing the figures;
// callers whose data changed must run ComputeForceFigures first. When the panel is disabled, has
// no surface, or the city or its force is not found, the previous picture stays.
void CTacKensetsuWin::DrawCityPanel() {
    CVexorSurface* s = panel_.OwnSurface();
    const CCity* city = decision::FindCity(db_, city_);
    if (!panelEnabled_ || !s || !city || !decision::FindForce(db_, city->GetForceId())) return;
    // Counts the redraws that really happen, as calls turned away above do not reach it.
    ++panelDraws_;
    s->Clear();
    const VxRect all{0, 0, kFacilityPanelWidth, kConstructionPanelHeight};
    {
        picturedraw::HeldImageSet back(186);
        picturedraw::DrawImage(3441, all, s, ScaleMode::Bilinear, BlitOp::Copy);
    }
    // 2. The city type's picture and text (never a format).
    const int32_t typeId = city->Get(CityField::cityType);
    CCityType* type = typeId >= 0 ? db_.GetCityTypeElement().GetCityType(static_cast<uint32_t>(typeId)) : nullptr;
    if (type) {
        if (const int32_t picture = CityTypePicture(typeId); picture >= 0)
            picturedraw::DrawImage(picture, {70, 31, 44, 20}, s, ScaleMode::Bilinear);
        cityTypeText_ = FormatCityTypeText(type->GetText(CityTypeField::description), typeId, GetAdjustParamValue(373));
        picturedraw::DrawTextInCells(s, {22, 61, 140, 68}, cityTypeText_.c_str(), kKsValueStyle, {8, 16}, 0, true);
    }
    // 3. The city's name.
    std::array<char, 32> name{};
    picturedraw::DrawTextIn(s, {23, 31, 40, 20}, picturedraw::Terminated(name, city->GetText(CityField::name)), kKsLabelStyle);
    // 4. The force's resources.
    char text[64];
    const int64_t values[4] = {figures_.fame, figures_.gold, figures_.food, figures_.troops};
    // Rows are 25 apart, so the four lines start at 139, 164, 189 and 214.
    for (int32_t r = 0; r < 4; ++r) {
        picturedraw::DrawTextIn(s, {11, 139 + 25 * r, 40, 20}, kKsRowLabels[r], kKsLabelStyle, 0, 0);
        // The values are 64-bit and the format takes an unsigned int, so they are clamped before
        // the cast. A value of -5 prints as 0 instead of 4294967291, and one above 4294967295
        // stops there instead of wrapping.
        std::snprintf(text, sizeof text, "%7u", static_cast<unsigned>(std::clamp<int64_t>(values[r], 0, UINT32_MAX)));
        picturedraw::DrawTextIn(s, {92, 139 + 25 * r, 80, 20}, text, kKsValueStyle, 0, 1);
    }
    // 5. Technique institutes.
    picturedraw::DrawTextIn(s, {11, 244, 60, 20}, kInstitutes, kKsLabelStyle);
    std::snprintf(text, sizeof text, "%3u(\x92\x5a\x8f\x6b%1u)", static_cast<unsigned>(figures_.techniquePoints),
                  static_cast<unsigned>(std::max(figures_.shortening, 0)));  // 短縮
    picturedraw::DrawTextIn(s, {82, 244, 90, 20}, text, kKsValueStyle, 0, 1);
    std::snprintf(text, sizeof text, "\x8e\x9f\x92\x5a\x8f\x6b\x82\xdc\x82\xc5%2u",
                  static_cast<unsigned>(std::max(figures_.toNextShortening, 0)));  // 次短縮まで
    picturedraw::DrawTextIn(s, {51, 269, 120, 20}, text, kKsValueStyle, 0, 1);
    // 6. Strategy offices.
    picturedraw::DrawTextIn(s, {11, 304, 100, 20}, kPlanGain, kKsLabelStyle);
    std::snprintf(text, sizeof text, "%4u", static_cast<unsigned>(std::max(figures_.planGain, 0)));
    picturedraw::DrawTextIn(s, {132, 304, 40, 20}, text, kKsValueStyle, 0, 1);
    std::snprintf(text, sizeof text, "(\x8c\x76\x97\xaa\x95\x7b%3d/%3d)", figures_.officeLevels, figures_.officeCap);  // 計略府
    picturedraw::DrawTextIn(s, {21, 329, 151, 20}, text, kKsValueStyle, 0, 1);
    MarkSurfaceWritten(*s);
}

// Sets the switch without drawing. After turning the panel on again the old picture remains until
// the next DrawCityPanel, and Release puts the switch back to on.
void CTacKensetsuWin::SetPanelEnabled(bool on) { panelEnabled_ = on; }

// Moves the open strip to another slot, keeping its views, surfaces and city. Any pending request
// is dropped and the strip counts as open again, since a click that made a request had set open_
// to 0.
void CTacKensetsuWin::Retarget(int32_t facility) {
    changed_ = upgrade_ = cancel_ = 0;
    open_ = 1;
    facility_ = facility;
    const CHouse* slot = KsFindHouse(db_, facility_);
    current_ = selected_ = slot && !slot->IsEmpty() ? slot->Get(HouseField::designId) : -1;
    ComputeForceFigures(db_, city_, figures_);
    DrawCityPanel();
    RefreshTypeItems();
    UpdateStateButtons();
    SetBalloonFacility();
}

void CTacKensetsuWin::Resync() {
    // The request was taken: an upgrade or a cancellation asked for before is not asked again.
    changed_ = upgrade_ = cancel_ = 0;
    open_ = 1;
    ComputeForceFigures(db_, city_, figures_);
    UpdateStateButtons();
    DrawCityPanel();
    RefreshTypeItems();
    if (CBalloonInfo* balloon = InstalledBalloon()) {
        // The facility is still the same record, so the subject is first emptied and the balloon
        // refreshed, then the record is set again and the balloon refreshed a second time.
        balloon->SetSubject(nullptr, 2);
        balloon->Refresh();
        SetBalloonFacility();
        balloon->Refresh();
    }
}

// Tells the list's buttons from the strip's own by their id range; subtracting the base from such
// an id gives the index into the type list. False while there is no list.
bool CTacKensetsuWin::IsTypeButton(int32_t id) const {
    return list_ && id >= CImageListBase::kButtonIdBase && id < CImageListBase::kButtonIdBase + CImageListBase::kMaxItems;
}

// Receives the notifications of the strip's child views. Hovering redraws the panel and tracks
// hovered_, moving over the upgrade button shows its balloon, and a right click is passed to
// OnRButtonUp. What gets past these branches is a click, which may set a request.
void CTacKensetsuWin::OnEvent(const ViewNotification& n) {
    if (!IsBuilt()) return;
    if (n.Is(ViewNotify::MouseEnter)) {
        if (IsTypeButton(n.id)) {
            const int32_t type = TypeAt(n.id - CImageListBase::kButtonIdBase);
            // Entering the same type again costs no redraw.
            if (type != hovered_) {
                DrawCityPanel();
                hovered_ = type;
            }
        } else {
            DrawCityPanel();
            // Entering one of the state buttons leaves hovered_ as it is.
            if (n.id != ControlId(ConstructionControl::Upgrade) && n.id != ControlId(ConstructionControl::Cancel))
                hovered_ = -1;
        }
        return;
    }
    if (n.Is(ViewNotify::MouseLeave)) {
        if (IsTypeButton(n.id) || n.id == ControlId(ConstructionControl::Upgrade)) {
            DrawCityPanel();
            hovered_ = -1;
        }
        return;
    }
    if (n.Is(ViewNotify::RightClick)) {
        OnRButtonUp(n.pos);
        return;
    }
    if (n.Is(ViewNotify::MouseMove)) {
        if (n.id == ControlId(ConstructionControl::Upgrade)) ShowUpgradeBalloon();
        return;
    }
    if (!n.Is(ViewNotify::Click)) return;
    // 1. A type chosen in the list.
    if (list_) {
        // Runs on every click, whichever view it came from, and overwrites selected_. The button
        // branches come afterwards so that they have the last word and can set it back to -1.
        selected_ = TakeConstructionSelection(items_, types_);
        if (selected_ >= 0) {
            open_ = 0;
            changed_ = 1;
            // The two flags are kept exclusive. With changed_ set, upgrade_ means extend, cancel_
            // means stop the work, and neither means build the type in selected_.
            upgrade_ = cancel_ = 0;
        }
        list_->RefreshButtons();
    }
    // 2-3. The buttons.
    if (n.id == ControlId(ConstructionControl::Close)) {
        selected_ = -1;
        PlaySound(kKsCloseSound);
        open_ = 0;
        changed_ = 0;
    } else if (n.id == ControlId(ConstructionControl::Upgrade)) {
        selected_ = -1;
        open_ = 0;
        changed_ = 1;
        upgrade_ = 1;
        cancel_ = 0;
    } else if (n.id == ControlId(ConstructionControl::Cancel)) {
        selected_ = -1;
        open_ = 0;
        changed_ = 1;
        cancel_ = 1;
        upgrade_ = 0;
    } else if (n.id == ControlId(ConstructionControl::Help)) {
        OpenHelp(controlAllocator_, kKsHelpTopic, this, 0);
    } else if (n.id == cityTech_.Id()) {
        // The callback is optional; without one the click has no effect beyond the refresh below.
        // The strip stays open either way.
        if (showCityDetails_) showCityDetails_(showCityDetailsUser_, city_);
    }
    // 4.
    UpdateStateButtons();
    if (n.id != ControlId(ConstructionControl::Upgrade)) DrawCityPanel();
}

// Shows what the next level would bring. Subject 0 is the next design and subject 1 the city;
// subject 2, the facility, is set separately by SetBalloonFacility. Nothing is shown without a
// balloon, a slot or a next level.
void CTacKensetsuWin::ShowUpgradeBalloon() {
    CBalloonInfo* balloon = InstalledBalloon();
    const CHouse* slot = KsFindHouse(db_, facility_);
    if (!balloon || !slot || !HasNextLevel(db_, *slot)) return;
    // The next level is the design record right after the present one, so design 12 leads to 13.
    // HasNextLevel has to be asked first, as the id alone does not tell whether that record
    // belongs to the same facility.
    const CHouseDesign* next =
        db_.GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(slot->Get(HouseField::designId) + 1));
    balloon->SetKind(kKsBalloonKind);
    balloon->SetSubject(next, 0);
    balloon->SetSubject(decision::FindCity(db_, city_), 1);
    // Beside the button, moved right of the city panel when it would cover it.
    VxRect r = upgradeButton_.GetAbsoluteRect();
    CVexorDisplayManager* display = GetDisplayManager();
    const VxRect panel = GetConstructionPanelRect(display ? display->Width() : 1024, display ? display->Height() : 576);
    const BalloonSize size = BalloonKindSize(kKsBalloonKind);
    if (r.x - size.w < panel.x + panel.w && r.y < panel.y + panel.h) r.x = std::max(r.x, panel.x + panel.w);
    balloon->SetTargetRect(r.x, r.y, r.w, r.h);
    balloon->SetSide(3);
    balloon->Refresh();
    balloon->SetVisible(true);
    // The balloon is shared with other views, so this remembers that the strip showed it; Release
    // hides it only in that case.
    balloonShown_ = true;
}

void CTacKensetsuWin::SetBalloonFacility() {
    if (CBalloonInfo* balloon = InstalledBalloon()) balloon->SetSubject(KsFindHouse(db_, facility_), 2);
}

// Gives up the choice and closes the strip, wherever in it the click fell. OnEvent calls it too,
// for right clicks on the child views.
void CTacKensetsuWin::OnRButtonUp(VxPoint) {
    if (!IsBuilt()) return;
    selected_ = -1;
    PlaySound(kKsCloseSound);
    open_ = 0;
}

void CTacKensetsuWin::SetActive(bool on) {
    panel_.SetVisible(on);
    for (ConstructionControl c : {ConstructionControl::Close, ConstructionControl::Help}) {
        Control(c).SetVisible(on);
        Control(c).SetInputEnabled(on);
    }
    // Combined with buttons_ so that showing the strip again does not bring up a state button the
    // facility has no use for.
    upgradeButton_.SetVisible(on && buttons_.upgradeShown);
    cancelButton_.SetVisible(on && buttons_.cancelShown);
    cityTech_.SetVisible(on);
    cityTech_.SetInputEnabled(on);
    if (list_) {
        list_->SetVisible(on);
        list_->SetInputEnabled(on);
    }
    SetFlags(kViewShown, on);
    if (sprite_) sprite_->SetVisible(on);
}

// The panel has a sprite of its own and is not reached through the strip's, so it is added here
// and removed again in DetachSprites.
void CTacKensetsuWin::AttachSprites() {
    panel_.AddToCurrentScreen();
    CView::AttachSprites();
}

bool CTacKensetsuWin::DetachSprites() {
    panel_.RemoveFromScreen();
    return CView::DetachSprites();
}

// Undoes Open, parts before the whole: the views that use a surface go before the surface itself.
// Fields return to their unopened values, so the same object can be opened again.
void CTacKensetsuWin::Release() {
    HideTooltipBalloon();
    if (CBalloonInfo* balloon = InstalledBalloon(); balloon && balloonShown_) balloon->SetVisible(false);
    balloonShown_ = false;
    panel_.ReleaseSurface();
    if (list_) {
        // The list is unhooked from the strip's children before it is destroyed, so that no child
        // pointer to it is left behind.
        RemoveChild(list_.get());
        list_.reset();
    }
    if (controlsMade_) {
        cityTech_.Release();
        RemoveChild(&cityTech_);
        for (ConstructionControl c : {ConstructionControl::Close, ConstructionControl::Upgrade,
                                      ConstructionControl::Cancel, ConstructionControl::Help}) {
            Control(c).Release();
            RemoveChild(&Control(c));
        }
        controlsMade_ = false;
    }
    for (auto& cells : stateCells_)
        for (CVexorSurface*& cell : cells) {
            // Reached after the state buttons were released above, since their states point to
            // these cells. Nulling the entries keeps a second Release from deleting them twice.
            DeleteSurface(cell);
            cell = nullptr;
        }
    sets_.Release();
    setsHeld_ = false;
    ReleaseSprite();
    DeleteSurface(surface_);
    surface_ = nullptr;
    // Leaves the owner's child list as well, so the owner holds no pointer to the strip once it is
    // closed or destroyed.
    if (Parent()) Parent()->RemoveChild(this);
    open_ = changed_ = upgrade_ = cancel_ = 0;
    facility_ = city_ = -1;
    current_ = selected_ = hovered_ = -1;
    panelEnabled_ = true;
    controlAllocator_ = nullptr;
}
