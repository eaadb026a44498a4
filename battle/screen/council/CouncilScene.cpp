/*
 * Runs the council held before a battle, from its tune to the plan written into the set-up.
 * RunBattleCouncil puts up the modal dialog; Open builds the parts, DoModal plays any commentary
 * and waits, and OnEvent turns clicks into lists, toggles, the field view and plan changes. The
 * chosen plan stays inside the dialog until a decision is made, so a cancelled council leaves the
 * set-up's plan alone. Close takes the parts down, and after a defender's decision it leaves a
 * fade running that UndoCouncilFade can lift later.
 */
#include "battle/screen/council/CouncilScene.h"

#include <algorithm>
#include <vector>

#include "battle/core/BattleState.h"
#include "battle/field/MapView.h"
#include "battle/scene/BattleCombos.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleLayout.h"
#include "battle/screen/cards/BattleUnitCards.h"
#include "battle/screen/council/CouncilPlates.h"
#include "battle/screen/council/CouncilRules.h"
#include "battle/screen/windows/BtlWindowScene.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/Person.h"
#include "data/records/Military.h"
#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "frame/text/FormatText.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/columns/PlanTables.h"
#include "platform/KeyCodes.h"
#include "rules/core/RuleRequest.h"
#include "sound/SoundService.h"
#include "ui/ListSelection.h"
#include "ui/MessageService.h"
#include "ui/widgets/Balloon.h"
#include "ui/widgets/ModalWait.h"

namespace battle::council {

namespace {

// Answers for the commentary while none is installed.
HeadlessCouncilCommentary g_headlessCommentary;
// Borrowed, not owned: whoever installs a commentary must keep it alive until it is replaced.
ICouncilCommentary* g_commentary = nullptr;

// The council's dialog: over the battle view, 1024 x 400, its own screen.
constexpr int32_t kCouncilPriority = 0x20000;
constexpr int32_t kCouncilHeight = 400;
constexpr int32_t kCouncilScreen = 45;
constexpr int32_t kPlanListCode = 58;
constexpr int32_t kPlanListContext = 46;
constexpr int32_t kUnitListCode = 24;
// The decide button's kind: 5 for a defender's council, else 8.
constexpr int32_t kDefenderDecideKind = 5, kDecideKind = 8;
// Frames of the framed panels behind the cards and of the plates.
constexpr int32_t kCardPanelFirst = 735, kCardPanelLast = 743;
constexpr int32_t kPlateFirst = 726, kPlateLast = 734;
constexpr int32_t kCardPlateFirst = 642, kCardPlateLast = 650;
constexpr int32_t kComboMarkerImage = 3863;
constexpr int32_t kLabelPlateImage = 2901;
constexpr int32_t kStrategistMarkImage = 3849;
// These sets are loaded just for the framing of the plates and released right after it, since a
// framed plate has its own pixels.
constexpr int32_t kPanelSet = 70, kPlateSet = 69, kCardSet = 52;
constexpr int32_t kButtonSkin = 362, kListSkin = 832, kToggleSkin = 374;
// The card's portrait button and its picture, the troop icon.
constexpr int32_t kCardPortraitW = 96, kCardPortraitH = 118, kCardPictureW = 90, kCardPictureH = 128;
constexpr int32_t kCardIconSide = 20;
// Fills the icon when the troop sheet is not loaded.
constexpr uint32_t kIconStandIn = 0xFFC8C0B0u;
// The strategists' portraits' control ids from the base control id; the skill markers' look.
constexpr int32_t kCouncilStrategistIds = 986896;
// Unlike the plate sets, these stay held from Open until DestroyCouncilParts.
constexpr std::array<int32_t, 3> kPortraitSets{22, 23, 53};
constexpr char kSkillMarkerKind = 38, kGlyphHasSkill = '&', kGlyphLacksSkill = '*';

// The value panels: caption layout and rectangle (the table of the screen).
struct PanelRow {
    VxRect rect;
    ValuePanelLayout layout;
};
constexpr ValuePanelLayout kNameLayout{10, 60, 2, 90, 160, 0, 2};
constexpr ValuePanelLayout kTroopLayout{10, 40, 2, 70, 70, 1, 0};
constexpr ValuePanelLayout kHeadLayout{10, 60, 2, 0, 0, 0, 2};
constexpr ValuePanelLayout kPlanLayout{10, 60, 2, 90, 100, 2, 2};
constexpr ValuePanelLayout kBoxLayout{10, 200, 2, 0, 0, 0, 8};
// The order carries meaning: 0 to 3 belong to the player's side, 4 to 7 to the other side, 8 shows
// the points, 9 the plan, and 10 labels the commentary box. PanelOf and the fixed indexes below
// rely on it.
constexpr std::array<PanelRow, kCouncilPanelCount> kPanels{{
    {{24, 15, 270, 36}, kNameLayout},   {{24, 54, 160, 36}, kTroopLayout},  {{174, 54, 160, 36}, kTroopLayout},
    {{24, 94, 100, 36}, kHeadLayout},   {{674, 15, 270, 36}, kNameLayout},  {{674, 54, 160, 36}, kTroopLayout},
    {{824, 54, 160, 36}, kTroopLayout}, {{674, 94, 100, 36}, kHeadLayout},  {{356, 319, 210, 36}, kPlanLayout},
    {{356, 355, 210, 36}, kPlanLayout}, {{72, 406, 220, 36}, kBoxLayout},
}};
// The buttons in the order of buttons_: their control ids and rectangles.
struct ButtonRow {
    int32_t control;
    VxRect rect;
    int textSize;  // the caption's font size: the group, view and change buttons' large one
};
// Rows run parallel to buttons_, buttonMade_ and the caption table in CreateStandardButtons, so a
// new row must be added to all of them at the same place.
constexpr std::array<ButtonRow, 9> kButtons{{
    {kCouncilPlayerList, {286, 94, 64, 36}, 0},
    {kCouncilEnemyList, {936, 94, 64, 36}, 0},
    {kCouncilPlayerMain, {129, 94, 60, 36}, 2},
    {kCouncilPlayerSupport, {189, 94, 60, 36}, 2},
    {kCouncilEnemyMain, {779, 94, 60, 36}, 2},
    {kCouncilEnemySupport, {839, 94, 60, 36}, 2},
    {kCouncilView, {559, 17, 64, 36}, 2},
    {kCouncilChange, {556, 355, 110, 36}, 2},
    {kCouncilCommentaryBox, {44, 406, 36, 36}, 0},
}};
// Columns of the player's cards; the other side's stand 656 further right.
constexpr std::array<int32_t, 3> kCardX{38, 138, 238};
constexpr std::array<int32_t, 3> kEnemyCardX{694, 794, 894};

// Redraws a one-line text sprite from scratch. The clear removes the former text, and a sprite
// whose surface could not be made is passed over.
void DrawLine(CFontSprite& sprite, const std::string& text, int placement) {
    CVexorSurface* s = sprite.OwnSurface();
    if (!s) return;
    s->Clear();
    CTextArea area;
    area.InitOnSurface(s);
    area.SetClipRect({0, 0, s->width, s->height});
    area.SetFontSize(0);
    area.ApplyTextStyle(0);
    area.DrawTextAt(2, 2, text.c_str(), placement);
    MarkSurfaceWritten(*s);
}

// A plate framed from a nine-image run; a plain stand-in (logged) when the run is missing.
void FramedPlate(CImageSprite& sprite, zngl::IMemoryAllocator* a, VxPoint at, int32_t priority, VxPoint size,
                 int32_t first, int32_t last, CView* parent) {
    // Uncleared: the plate writes every pixel (a kept one is copied whole).
    if (!sprite.CreateSurface(a, at, priority, size, parent, true, CVexorSurface::Init::Uncleared)) return;
    CVexorSurface* s = sprite.OwnSurface();
    // The run's image set must be loaded by now, so callers hold it around this call.
    if (DrawCouncilPlate(*s, first, last, a)) return;
    GetErrLog().Writef("battle council: frame pictures %d-%d missing; a plain plate stands in\n", first, last);
    s->FillRect({0, 0, size.x, size.y}, 0xC0302818u, 0);
    MarkSurfaceWritten(*s);
}

const CPerson* CouncilPerson(CGameData& db, int32_t id) {
    return IsValidPersonId(id) ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)) : nullptr;
}

// Empty for -1, an id outside the table or a record that is not valid, so callers can show the
// answer as it is.
std::string PlanName(CGameData& db, int32_t plan) {
    const CHisaku* h = plan >= 0 && plan < kPlanCount ? db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan)) : nullptr;
    return h && h->IsValid() ? std::string(h->GetText(HisakuField::name)) : std::string();
}

// Null without a display or a current screen; callers test the answer before they start or stop an
// effect.
CVexorScreenEffect* CurrentEffect(int32_t index) {
    CVexorDisplayManager* d = GetDisplayManager();
    CVexorSpriteScreen* s = d ? d->CurrentScreen() : nullptr;
    return s ? &s->Effect(index) : nullptr;
}

// The defender's fade this council started (undone when no deployment follows).
bool g_fadeOwned = false;

}  // namespace

// Returns the former commentary so that a caller can put it back. Null switches to the headless
// one.
ICouncilCommentary* SetCouncilCommentary(ICouncilCommentary* commentary) {
    ICouncilCommentary* old = g_commentary;
    g_commentary = commentary;
    return old;
}
ICouncilCommentary& GetCouncilCommentary() { return g_commentary ? *g_commentary : g_headlessCommentary; }

// ---- the unit card ------------------------------------------------------------------------

CCouncilPersonView::~CCouncilPersonView() { Release(); }

// Builds the card empty and hidden; SetUnit fills it later. The first Release allows a second Init
// on the same object.
bool CCouncilPersonView::Init(const VxRect& rect, int32_t id, int32_t priority, zngl::IMemoryAllocator* a,
                              CView* parent) {
    Release();
    CView::Setup(a, id, priority, rect, parent);
    // Read after Setup, which gives the view its place. The sprites below are placed in absolute
    // coordinates, while the portrait's rectangle is relative to this card.
    const VxPoint o = GetAbsolutePosition();
    // The leader's portrait behind the card's plates; the card itself takes the pointer.
    portrait_ = std::make_unique<CImageListPersonBtn>(a, nullptr, nullptr, 1, 1, picturerules::MarkKind::kNone,
                                                      PictureSize{kCardPortraitW, kCardPortraitH},
                                                      PictureSize{kCardPictureW, kCardPictureH},
                                                      PictureSize{kCardPictureW, kCardPictureH});
    // The portrait shows no balloon of its own; the card raises one in OnMouseMove.
    portrait_->SetBalloonKind(-1);
    if (portrait_->Create(id, priority, {3, 3, kCardPortraitW, kCardPortraitH}, this)) {
        portrait_->SetInputEnabled(false);
    } else {
        GetErrLog().Write("battle council: a unit card's portrait could not be made\n");
        // Dropped when it fails, so that a non-null portrait_ always means a usable one for the
        // methods below.
        portrait_.reset();
    }
    // Remembers whether this load succeeded, so that the release below answers just a load made
    // here.
    const bool held = LoadImageSet(kCardSet) == 1;
    FramedPlate(plate_, a, {o.x, o.y + 69}, priority + 1, {96, 49}, kCardPlateFirst, kCardPlateLast, this);
    if (held) ReleaseImageSet(kCardSet);
    if (!label_.SetImage({o.x + 41, o.y + 3}, priority + 1, kLabelPlateImage, this, a))
        GetErrLog().Writef("battle council: the card label picture %d is missing\n", kLabelPlateImage);
    // Icon and texts lie one priority above the plate and label, and the combo marker one above
    // them.
    icon_.CreateSurface(a, {o.x + 12, o.y + 91}, priority + 2, {kCardIconSide, kCardIconSide}, this, true);
    nameSprite_.CreateSurface(a, {o.x + 6, o.y + 68}, priority + 2, {84, 24}, this);
    troopSprite_.CreateSurface(a, {o.x + 32, o.y + 89}, priority + 2, {54, 24}, this);
    valueSprite_.CreateSurface(a, {o.x + 50, o.y + 1}, priority + 2, {40, 24}, this);
    if (!marker_.SetImage({o.x, o.y - 30}, priority + 3, kComboMarkerImage, this, a))
        GetErrLog().Writef("battle council: the combo marker picture %d is missing\n", kComboMarkerImage);
    marker_.SetVisible(false);
    // From here on Release has work to do.
    made_ = true;
    unit_ = nullptr;
    SetVisible(false);
    SetInputEnabled(false);
    return true;
}

// May be called repeatedly: Init, the destructor and the council's tear-down all come through
// here, and made_ lets the first call after an Init do the work.
void CCouncilPersonView::Release() {
    if (!made_) return;
    made_ = false;
    if (portrait_) portrait_->Release();
    portrait_.reset();
    plate_.ReleaseSurface();
    label_.ReleaseSurface();
    icon_.ReleaseSurface();
    nameSprite_.ReleaseSurface();
    troopSprite_.ReleaseSurface();
    valueSprite_.ReleaseSurface();
    marker_.ReleaseSurface();
    unit_ = nullptr;
    CView::Release();
}

// Puts a unit on the card, or empties it for null. The unit is stored first because SetVisible and
// SetInputEnabled refuse to switch on a card without one; the pictures are redrawn before the card
// is shown, so the former unit's never appear.
void CCouncilPersonView::SetUnit(CGameData& db, CBtlSceneManager& scene, CUnitFormation* unit, bool ownSide) {
    unit_ = unit;
    scene_ = &scene;
    ownSide_ = ownSide;
    // Looked up once per SetUnit, not at each frame; -1 means that the unit has no combo relation.
    combo_ = unit && scene.Banners().GetComboRelationForUnit(unit->unitIndex) != -1;
    blink_ = 0;
    if (!unit) {
        name_.clear();
        troopText_.clear();
        SetVisible(false);
        SetInputEnabled(false);
        return;
    }
    Redraw(db);
    DrawTroopIcon(scene);
    SetVisible(true);
    SetInputEnabled(true);
}

void CCouncilPersonView::DrawTroopIcon(const CBtlSceneManager& scene) {
    CVexorSurface* s = icon_.OwnSurface();
    if (!s || !unit_) return;
    s->Clear();
    const screen::TroopIconCell cell =
        screen::GetTroopIconCell(true, screen::CardColourOf(*unit_, scene.state), unit_->entry ? unit_->entry->troopClass : 0);
    VxRect sheetRect{};
    // The sheet may lie inside a larger surface, so its own corner is added: a sheet at 40,0 and a
    // cell at 20,60 copy from 60,60.
    if (CVexorSurface* sheet = GetImageSurface(cell.image, &sheetRect))
        s->Copy(sheet, {sheetRect.x + cell.cell.x, sheetRect.y + cell.cell.y, kCardIconSide, kCardIconSide}, 0, 0);
    else
        s->FillRect({2, 2, kCardIconSide - 4, kCardIconSide - 4}, kIconStandIn, 0);
    MarkSurfaceWritten(*s);
}

void CCouncilPersonView::Redraw(CGameData& db) {
    // A missing unit or entry gives -1, for which the look-up returns null; the name is then empty
    // and the portrait loses its item.
    const int32_t officer = unit_ && unit_->entry ? unit_->entry->officer : -1;
    const CPerson* leader = CouncilPerson(db, officer);
    name_ = leader ? GetPersonNameText(leader) : "";
    if (portrait_) {
        // Kept for later too: SetVisible hides the portrait without a record, and OnMouseMove
        // takes the balloon's person from it.
        portraitItem_.record = leader;
        if (leader) {
            portrait_->SetItem(&portraitItem_);
        } else {
            portrait_->InvalidateItem();
        }
    }
    troopText_ = FormatToString("%d", unit_ ? unit_->troops : 0);
    DrawLine(nameSprite_, name_, 2);
    DrawLine(troopSprite_, troopText_, 1);
    DrawLine(valueSprite_, FormatToString("%d", unit_ ? unit_->GetEffectiveStat1() : 0), 1);
}

void CCouncilPersonView::SetVisible(bool on) {
    // An empty card stays hidden even when the council shows all its cards at once.
    on = on && unit_ != nullptr;
    for (CImageSprite* s : {static_cast<CImageSprite*>(&plate_), &label_, &icon_, static_cast<CImageSprite*>(&nameSprite_),
                            static_cast<CImageSprite*>(&troopSprite_), static_cast<CImageSprite*>(&valueSprite_)})
        s->SetVisible(on);
    if (portrait_) portrait_->SetVisible(on && portraitItem_.record != nullptr);
    // The marker is hidden either way and its blink starts again; OnFrame brings it back when its
    // phase comes.
    marker_.SetVisible(false);
    blink_ = 0;
    CView::SetVisible(on);
}

void CCouncilPersonView::SetInputEnabled(bool on) { CView::SetInputEnabled(on && unit_ != nullptr); }

// Advances the blink by one step per call, 60 steps to a round, whatever time has passed. An image
// that is not loaded counts as height 0, which keeps the marker hidden. The source and target
// rectangles get the same height, so the rows are cut and not scaled.
void StepComboMarker(CImageSprite& marker, int32_t& blink, int32_t imageId, bool strategist, VxPoint origin) {
    blink = (blink + 1) % 60;
    const CVexorSurface* image = GetImageSurface(imageId);
    const MarkerRows rows = CouncilMarkerRows(blink, image ? image->height : 0, strategist);
    if (rows.shown && image) {
        marker.SetSourceRect({0, rows.srcY, image->width, rows.h});
        marker.SetRect({origin.x + rows.x, origin.y + rows.y, image->width, rows.h});
    }
    marker.SetVisible(rows.shown && image);
}

void CCouncilPersonView::OnFrame(uint32_t elapsedMs) {
    // A hidden card does not advance its marker, so the blink resumes from the start that
    // SetVisible gave it.
    if (combo_ && IsShown()) StepComboMarker(marker_, blink_, kComboMarkerImage, false, GetAbsolutePosition());
    CView::OnFrame(elapsedMs);
}

void CCouncilPersonView::OnMouseEnter() {
    CView::OnMouseEnter();
    if (portrait_) {
        // The portrait takes no input itself, so the card passes the hover look on to it.
        portrait_->SetFlags(kViewHovered, true);
        portrait_->Refresh();
    }
}

void CCouncilPersonView::OnMouseLeave() {
    if (portrait_) {
        portrait_->SetFlags(kViewHovered, false);
        portrait_->Refresh();
    }
    // The installed balloon must go when the pointer leaves, or it would go on showing this card's
    // unit.
    if (CBalloonInfo* b = InstalledBalloon()) b->SetVisible(false);
    CView::OnMouseLeave();
}

void CCouncilPersonView::OnMouseMove(VxPoint p) {
    // The unit's own card in an ordinary battle, else its leader's.
    const CPerson* leader = portrait_ ? static_cast<const CPerson*>(portraitItem_.record) : nullptr;
    // The balloon needs a leader, so a unit whose officer has no record shows none.
    if (unit_ && leader && scene_) {
        if (CanShowUnitDetails(*scene_))
            ShowCouncilBalloon(*this, kBalloonUnitKind, unit_->entry);
        else
            ShowCouncilBalloon(*this, kBalloonPersonKind, leader);
    }
    CView::OnMouseMove(p);
}

void CCouncilPersonView::AttachSprites() {
    for (CImageSprite* s : {&plate_, &label_, &icon_, static_cast<CImageSprite*>(&nameSprite_),
                            static_cast<CImageSprite*>(&troopSprite_), static_cast<CImageSprite*>(&valueSprite_), &marker_})
        if (s->Surface()) s->AddToCurrentScreen();
    CView::AttachSprites();
}

bool CCouncilPersonView::DetachSprites() {
    for (CImageSprite* s : {&plate_, &label_, &icon_, static_cast<CImageSprite*>(&nameSprite_),
                            static_cast<CImageSprite*>(&troopSprite_), static_cast<CImageSprite*>(&valueSprite_), &marker_})
        s->RemoveFromScreen();
    return CView::DetachSprites();
}

// ---- the council ----------------------------------------------------------------------------

CCouncilSceneManager::CCouncilSceneManager(CGameData& db, CBtlSceneManager& scene, BattleSetup& setup)
    : db_(db), scene_(scene), setup_(setup) {
    // Fixed for the dialog's life. It is used as an index and as 1 - side_ for the opponent, so it
    // must be 0 or 1.
    side_ = GetPlayerSide(scene.state);
    // A first value from the set-up; Open replaces it with CouncilInitialPlan's answer.
    chosen_ = setup.secretPlan[side_];
    DialogCreateRecord r;
    r.allocator = nullptr;
    r.id = 0;
    r.priority = kCouncilPriority;
    r.width = 1024;
    r.height = kCouncilHeight;
    r.clientId = 1024;
    r.screenId = kCouncilScreen;
    Setup(r);
}

CCouncilSceneManager::~CCouncilSceneManager() {
    // After a normal Close the parts are already gone and this does nothing. Otherwise they go
    // before the dialog whose client area they hang under.
    DestroyCouncilParts();
    Destroy();
}

// Finds a button by its control id. Null when the button was not made, as with the commentary box
// outside practice battles, so callers test the answer.
CVexorStrNarButton* CCouncilSceneManager::ControlButton(int32_t control) {
    for (std::size_t i = 0; i < kButtons.size(); ++i)
        if (kButtons[i].control == control && buttonMade_[i]) return &buttons_[i];
    return nullptr;
}

// An empty rectangle stands for a button that does not exist.
VxRect CCouncilSceneManager::ControlRect(int32_t control) {
    if (CVexorStrNarButton* b = ControlButton(control)) return b->GetAbsoluteRect();
    return {};
}

// The player's panels come first whichever side he is on: with side_ 1, item 2 of side 1 is panel
// 2 and item 2 of side 0 is panel 6.
int32_t CCouncilSceneManager::PanelOf(int32_t side, int item) const { return (side == side_ ? 0 : 4) + item; }

// Builds and shows the dialog without waiting. Create must come first because the parts are placed
// in its client area, and the portrait sets must be loaded before the strategists and cards that
// use them.
void CCouncilSceneManager::Open() {
    const BattleState& s = scene_.state;
    const bool practice = IsPracticeBattle(s);
    uint32_t style = kDialogDecide;
    // Cancelling is offered in practice battles alone; OnCancel tests the same style bit.
    if (practice) style |= kDialogCancel;
    SetStyle(style);
    SetKinds(side_ == 1 ? kDefenderDecideKind : kDecideKind, 0, 0);
    if (!Create()) return;
    CreateCouncilPanels();
    CreateCouncilBackground();
    CreateCouncilTexts();
    // The portraits' frames and marks, held while the cards and strategists live.
    for (std::size_t i = 0; i < kPortraitSets.size(); ++i) portraitSetsHeld_[i] = LoadImageSet(kPortraitSets[i]) == 1;
    CreateCouncilStrategists();
    CreateStandardButtons();
    CreateCouncilMiniMap();
    CreateCouncilUnitCards();
    // Arms DestroyCouncilParts, which does nothing until this is set.
    partsMade_ = true;
    CVexorDialog::Open();
    chosen_ = CouncilInitialPlan(db_, s);
    RefreshCouncilPlan();
    // The cards have no units yet and so stay hidden here; Refresh fills them, and SetUnit then
    // shows the ones in use.
    Show(true);
    Refresh();
}

void CCouncilSceneManager::CreateCouncilPanels() {
    CView* client = Client();
    const BattleState& s = scene_.state;
    const bool practice = IsPracticeBattle(s);
    for (int i = 0; i < kCouncilPanelCount; ++i) {
        // The commentary panel is left unmade outside practice battles. Its panelMade_ entry stays
        // false, and later uses test that before touching a panel.
        if (i == 10 && !practice) continue;
        const PanelRow& row = kPanels[static_cast<std::size_t>(i)];
        panelMade_[static_cast<std::size_t>(i)] =
            panels_[static_cast<std::size_t>(i)].Create(DialogAllocator(), row.rect, record_.clientId + kCouncilPanels + i,
                                                        record_.priority + 1, row.layout, client);
    }
    auto caption = [&](int i, const char* text) {
        if (panelMade_[static_cast<std::size_t>(i)]) panels_[static_cast<std::size_t>(i)].SetCaption(text);
    };
    // Side 0 is the attacker. Panel 0 is always the player's, so the two captions swap when he
    // defends.
    caption(0, side_ == 0 ? SJ("攻撃側") : SJ("守備側"));
    caption(4, side_ == 0 ? SJ("守備側") : SJ("攻撃側"));
    for (int i : {1, 5}) caption(i, SJ("主軍"));
    for (int i : {2, 6}) caption(i, SJ("援軍"));
    for (int i : {3, 7}) caption(i, SJ("武将"));
    caption(8, SJ("秘策Ｐ"));
    caption(9, SJ("秘策"));
    caption(10, SJ("戦闘解説を表示する"));
}

void CCouncilSceneManager::CreateCouncilBackground() {
    zngl::IMemoryAllocator* a = DialogAllocator();
    const VxPoint o = Client()->GetAbsolutePosition();
    const int32_t p = record_.priority + 1;
    // Each set is held just while its plates are framed, and released only when this load
    // succeeded.
    const bool panelsHeld = LoadImageSet(kPanelSet) == 1;
    FramedPlate(backdrops_[0], a, {o.x + 28, o.y + 130}, p, {316, 255}, kCardPanelFirst, kCardPanelLast, Client());
    // Same run and size as the plate before it, so it can be copied from the store instead of
    // being framed again.
    FramedPlate(backdrops_[1], a, {o.x + 678, o.y + 130}, p, {316, 255}, kCardPanelFirst, kCardPanelLast, Client());
    if (panelsHeld) ReleaseImageSet(kPanelSet);
    const bool platesHeld = LoadImageSet(kPlateSet) == 1;
    FramedPlate(backdrops_[2], a, {o.x + 403, o.y + 15}, p, {196, 40}, kPlateFirst, kPlateLast, Client());
    FramedPlate(backdrops_[3], a, {o.x + 383, o.y + 249}, p, {110, 36}, kPlateFirst, kPlateLast, Client());
    FramedPlate(backdrops_[4], a, {o.x + 533, o.y + 249}, p, {110, 36}, kPlateFirst, kPlateLast, Client());
    if (platesHeld) ReleaseImageSet(kPlateSet);
    if (!backdrops_[5].SetImage({o.x + 485, o.y + 262}, p, kStrategistMarkImage, Client(), a))
        GetErrLog().Writef("battle council: the strategists' mark %d is missing\n", kStrategistMarkImage);
}

void CCouncilSceneManager::CreateCouncilTexts() {
    zngl::IMemoryAllocator* a = DialogAllocator();
    const VxPoint o = Client()->GetAbsolutePosition();
    const int32_t p = record_.priority + 2;
    texts_[0].CreateSurface(a, {o.x + 413, o.y + 23}, p, {176, 24}, Client());
    texts_[1].CreateSurface(a, {o.x + 391, o.y + 257}, p, {100, 24}, Client());
    texts_[2].CreateSurface(a, {o.x + 541, o.y + 257}, p, {100, 24}, Client());
    for (int i = 0; i < 2; ++i) {
        // Row 0 is the player's side and row 1 the opponent's. Surface 0 is the title, which is
        // why the names go to i + 1.
        const int32_t side = i == 0 ? side_ : 1 - side_;
        const CPerson* st = CouncilPerson(db_, CouncilStrategist(scene_.state, side));
        // A side without a strategist gets an empty name.
        strategistNames_[static_cast<std::size_t>(i)] = st ? GetPersonNameText(st) : "";
        DrawLine(texts_[static_cast<std::size_t>(i + 1)], strategistNames_[static_cast<std::size_t>(i)], 2);
    }
}

// Makes the dialog's own buttons and then the council's, and settles which can be pressed.
// Disabled buttons get a narration that tells the player why, except for the change button.
void CCouncilSceneManager::CreateStandardButtons() {
    CVexorDialog::CreateStandardButtons();
    const BattleState& s = scene_.state;
    const bool practice = IsPracticeBattle(s);
    static constexpr std::array<const char*, 9> kCaptions{"一覧", "一覧", "主軍", "援軍", "主軍", "援軍", "確認", "変更", ""};
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        const ButtonRow& row = kButtons[i];
        if (row.control == kCouncilCommentaryBox && !practice) continue;
        CVexorStrNarButton& b = buttons_[i];
        // A button that cannot be made keeps its buttonMade_ entry false and is left out
        // everywhere else.
        if (!b.Create(Client(), record_.clientId + row.control, record_.priority + 2, row.rect, DialogAllocator())) continue;
        buttonMade_[i] = true;
        // The skin follows from the numeric order of the control ids: list buttons first, then the
        // four toggles, then the rest. Renumbering the ids would change the skins.
        const int32_t skin = row.control <= kCouncilEnemyList ? kListSkin
                             : row.control <= kCouncilEnemySupport ? kToggleSkin
                                                                    : kButtonSkin;
        // Four pictures serve six states: skin 362 gives 362, 363, 364, 364, 365, 365.
        b.SetSkin({skin, skin + 1, skin + 2, skin + 2, skin + 3, skin + 3}, 2);
        b.SetTextSize(row.textSize);
        // The table only picks the branch; the text shown is the converted one. A new caption
        // needs its own branch, or the button would read "変更".
        b.SetText(i < 8 ? std::string_view(kCaptions[i]) == "一覧" ? SJ("一覧")
                          : std::string_view(kCaptions[i]) == "主軍" ? SJ("主軍")
                          : std::string_view(kCaptions[i]) == "援軍" ? SJ("援軍")
                          : std::string_view(kCaptions[i]) == "確認" ? SJ("確認")
                                                                    : SJ("変更")
                        : "");
    }
    const std::string noList = RuleRequestText(db_, RuleRequest(kMsgNoUnitListInPractice));
    for (int32_t c : {kCouncilPlayerList, kCouncilEnemyList})
        if (CVexorStrNarButton* b = ControlButton(c)) {
            // Unit lists are closed in practice battles.
            b->SetEnabled(!practice);
            if (practice) b->SetDisabledNarration(noList.c_str());
        }
    const std::string noSupport = RuleRequestText(db_, RuleRequest(kMsgNoReinforcements));
    for (int32_t side = 0; side < 2; ++side) {
        // Turns the row on screen, player first, into the battle's side number.
        const int32_t unitsSide = side == 0 ? side_ : 1 - side_;
        CVexorStrNarButton* support = ControlButton(side == 0 ? kCouncilPlayerSupport : kCouncilEnemySupport);
        const bool any = SideHasReinforcementUnit(scene_.Services().units, unitsSide);
        if (support) {
            support->SetEnabled(any);
            if (!any) support->SetDisabledNarration(noSupport.c_str());
        }
    }
    // Enabled once, at creation: the council itself changes neither the strategist nor his plans.
    if (CVexorStrNarButton* change = ControlButton(kCouncilChange)) change->SetEnabled(CouncilCanChangePlan(db_, s));
    // Read in ordinary battles as well, but it takes effect in practice battles alone.
    commentaryOn_ = GetCommentarySetting() != 0;
}

void CCouncilSceneManager::DestroyStandardButtons() {
    // The council's buttons go before the dialog's own. Clearing each flag makes a second call
    // harmless to them.
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttonMade_[i]) {
            buttons_[i].Release();
            buttonMade_[i] = false;
        }
    CVexorDialog::DestroyStandardButtons();
}

// Places two rows of three cards per side. Index side * 6 + i puts the player's cards at 0 to 5
// and the opponent's at 6 to 11; opponent card 4 is index 10, at x 794 and y 260.
void CCouncilSceneManager::CreateCouncilUnitCards() {
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 6; ++i) {
            const int32_t x = (side == 0 ? kCardX : kEnemyCardX)[static_cast<std::size_t>(i % 3)];
            const int32_t y = i < 3 ? 140 : 260;
            const int32_t id = record_.clientId + (side == 0 ? kCouncilPlayerCards : kCouncilEnemyCards) + i;
            cards_[static_cast<std::size_t>(side * 6 + i)].Init({x, y, 90, 112}, id, record_.priority + 2,
                                                                DialogAllocator(), Client());
        }
}

void CCouncilSceneManager::CreateCouncilMiniMap() {
    zngl::IMemoryAllocator* a = DialogAllocator();
    const VxPoint o = Client()->GetAbsolutePosition();
    const bool held = LoadImageSet(kThumbFrameSet) == 1;
    FramedPlate(thumbFrame_, a, {o.x + 412, o.y + 52}, record_.priority + 1, {200, 200}, kThumbFrameFirst,
                kThumbFrameLast, Client());
    if (held) ReleaseImageSet(kThumbFrameSet);
    const SceneServices& sv = scene_.Services();
    // Borrowed pointers into the scene and its services, which must outlive the dialog.
    thumbWorld_.sources = {&scene_, sv.units, sv.objects, sv.view};
    thumbnail_.SetView(sv.view);
    // When the thumbnail fails, its frame stays up empty, and the later steps skip the thumbnail
    // through IsCreated.
    if (thumbnail_.Create(scene_.state.mapCode, record_.priority + 2, Client(), a, 0, 416, 56, sv.resources) != 1) {
        GetErrLog().Write("battle council: the battlefield thumbnail could not be made\n");
        return;
    }
    RedrawThumbnail();
}

void CCouncilSceneManager::RedrawThumbnail() {
    if (!thumbnail_.IsCreated()) return;
    // Takes over the battle view's present zoom before drawing, since the player may have changed
    // it while looking over the field.
    if (const MapView* view = scene_.Services().view) thumbnail_.SetZoom(view->zoom);
    thumbnail_.Draw(thumbWorld_);
}

void CCouncilSceneManager::CreateCouncilStrategists() {
    zngl::IMemoryAllocator* a = DialogAllocator();
    static constexpr std::array<VxPoint, 2> kPortraitAt{{{346, 248}, {622, 248}}};
    static constexpr std::array<VxRect, 2> kMarkerRect{{{401, 283, 80, 28}, {541, 283, 80, 28}}};
    // Both markers name the same skill; what differs per side is whether the strategist has it.
    // Without a skill record the name is empty.
    const CSkill* skill = db_.GetSkillElement().GetSkill(static_cast<uint32_t>(kCouncilMarkerSkill));
    const std::string skillName = skill ? std::string(skill->GetText(SkillField::name)) : std::string();
    for (std::size_t i = 0; i < 2; ++i) {
        const int32_t side = i == 0 ? side_ : 1 - side_;
        const CPerson* st = CouncilPerson(db_, CouncilStrategist(scene_.state, side));
        auto view = std::make_unique<CStrategistView>(a);
        const VxRect rect{kPortraitAt[i].x, kPortraitAt[i].y, CStrategistView::kWidth, CStrategistView::kHeight};
        // The person may be null here, for a side without a strategist.
        if (view->SetPerson(record_.clientId + kCouncilStrategistIds + static_cast<int32_t>(i), record_.priority + 16,
                            rect, Client(), st, scene_))
            strategists_[i] = std::move(view);
        else
            GetErrLog().Write("battle council: a strategist's portrait could not be made\n");
        auto marker = std::make_unique<CMarkerView>();
        if (!marker->Create(kMarkerRect[i], a, record_.clientId + kCouncilSkillMarkers + static_cast<int32_t>(i),
                            record_.priority + 1, kSkillMarkerKind, Client()))
            continue;
        // A side without a strategist is shown as lacking the skill.
        const bool has = st && st->HasSkill(kCouncilMarkerSkill);
        marker->SetText(skillName.c_str());
        marker->SetMarkGlyph(has ? kGlyphHasSkill : kGlyphLacksSkill);
        marker->SetTextStyle(has ? kCouncilMarkerHasStyle : kCouncilMarkerLacksStyle);
        marker->SetSkillTip(kCouncilMarkerSkill);
        skillMarkers_[i] = std::move(marker);
    }
}

// Releases what Open built, once per opening. Cards and strategists go before the portrait sets,
// because those sets are held for as long as the views that draw from them live.
void CCouncilSceneManager::DestroyCouncilParts() {
    if (!partsMade_) return;
    partsMade_ = false;
    for (CCouncilPersonView& c : cards_) c.Release();
    thumbnail_.Destroy();
    thumbFrame_.ReleaseSurface();
    for (auto& v : strategists_)
        if (v) v->Release();
    for (auto& m : skillMarkers_)
        if (m) m->Release();
    strategists_ = {};
    skillMarkers_ = {};
    // Releases just the sets whose load succeeded in Open.
    for (std::size_t i = 0; i < kPortraitSets.size(); ++i)
        if (portraitSetsHeld_[i]) ReleaseImageSet(kPortraitSets[i]);
    portraitSetsHeld_ = {};
    for (CFontSprite& t : texts_) t.ReleaseSurface();
    for (CImageSprite& b : backdrops_) b.ReleaseSurface();
    for (std::size_t i = 0; i < panels_.size(); ++i)
        if (panelMade_[i]) {
            panels_[i].Release();
            panelMade_[i] = false;
        }
}

// The dialog's own sprites are added first, then those the council keeps outside its child views.
// Sprites without a surface are left out.
void CCouncilSceneManager::AttachSprites() {
    CVexorDialog::AttachSprites();
    if (thumbFrame_.Surface()) thumbFrame_.AddToCurrentScreen();
    for (CImageSprite& b : backdrops_)
        if (b.Surface()) b.AddToCurrentScreen();
    for (CFontSprite& t : texts_)
        if (t.Surface()) t.AddToCurrentScreen();
}

bool CCouncilSceneManager::DetachSprites() {
    thumbFrame_.RemoveFromScreen();
    for (CImageSprite& b : backdrops_) b.RemoveFromScreen();
    for (CFontSprite& t : texts_) t.RemoveFromScreen();
    return CVexorDialog::DetachSprites();
}

// Switches all the council's parts together, so that the battlefield view can have the display to
// itself. Nothing is released, and the toggles and the chosen plan survive.
void CCouncilSceneManager::Show(bool on) {
    for (CCouncilPersonView& c : cards_) {
        // Asked for all twelve cards; the ones without a unit stay hidden and without input.
        c.SetVisible(on);
        c.SetInputEnabled(on);
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttonMade_[i]) buttons_[i].SetVisible(on);
    if (thumbnail_.IsCreated()) thumbnail_.sprite.SetVisible(on);
    thumbFrame_.SetVisible(on);
    for (CFontSprite& t : texts_) t.SetVisible(on);
    for (CImageSprite& b : backdrops_) b.SetVisible(on);
    for (auto& v : strategists_)
        if (v) v->SetVisible(on);
    for (auto& m : skillMarkers_)
        if (m) m->SetVisible(on);
    for (std::size_t i = 0; i < panels_.size(); ++i)
        if (panelMade_[i]) panels_[i].SetVisible(on);
    SetVisible(on);
}

void CCouncilSceneManager::Refresh() {
    RefreshCouncilTroops();
    DrawCouncilTitle();
    FillCouncilUnitCards();
}

void CCouncilSceneManager::RefreshCouncilTroops() {
    const std::array<int64_t, 4> sums = SumCouncilTroops(scene_.Services().units, scene_.state);
    for (int32_t side = 0; side < 2; ++side) {
        // The name panel of the side; main army and reinforcements follow it at + 1 and + 2.
        const int base = PanelOf(side, 0);
        if (panelMade_[static_cast<std::size_t>(base)])
            panels_[static_cast<std::size_t>(base)].SetValueText(
                FormatArmyName(std::span<const char>(setup_.slotName[side * 10], kSlotNameBytes)).c_str());
        // Totals lie in pairs per side, so the reinforcements of side 1 are at 2 * 1 + 1 = 3. The
        // 64-bit sums are held between 0 and the largest 32-bit value before they are narrowed.
        for (int k = 0; k < 2; ++k)
            if (panelMade_[static_cast<std::size_t>(base + 1 + k)])
                panels_[static_cast<std::size_t>(base + 1 + k)].SetValueNumber(
                    static_cast<int32_t>(std::clamp<int64_t>(sums[static_cast<std::size_t>(2 * side + k)], 0, INT32_MAX)));
    }
}

void CCouncilSceneManager::DrawCouncilTitle() {
    // The city where the other side's commander stands; empty without one.
    title_.clear();
    if (const CPerson* other = CouncilPerson(db_, setup_.leader[1 - side_]))
        if (const CCity* city = other->GetCity()) title_ = std::string(city->GetText(CityField::name));
    DrawLine(texts_[0], title_, 2);
    RefreshCouncilPlan();
}

void CCouncilSceneManager::RefreshCouncilPlan() {
    // False for -1, which leaves both panels blank.
    const bool plan = chosen_ >= 0 && chosen_ < kPlanCount;
    if (panelMade_[9]) panels_[9].SetValueText(plan ? PlanName(db_, chosen_).c_str() : "");
    int32_t points = 0, after = 0;
    // Points before and after the plan: 20 points and a cost of 8 show "20→12". Blank as well when
    // the side has no force or strategist.
    if (panelMade_[8])
        panels_[8].SetValueText(plan && CouncilPlanPoints(db_, scene_.state, chosen_, points, after)
                                    ? FormatToString(SJ("%d→%d"), points, after).c_str()
                                    : "");
}

void CCouncilSceneManager::FillCouncilUnitCards() {
    // Toggles belong to rows on screen, not to battle sides: row 0 is the player's, whichever side
    // he is on.
    for (int32_t row = 0; row < 2; ++row) {
        const int32_t side = row == 0 ? side_ : 1 - side_;
        const auto units = CouncilCardUnits(scene_.Services().units, side, toggle_[static_cast<std::size_t>(row)]);
        for (int i = 0; i < 6; ++i)
            cards_[static_cast<std::size_t>(row * 6 + i)].SetUnit(db_, scene_, units[static_cast<std::size_t>(i)],
                                                                  side == GetPlayerSide(scene_.state));
    }
}

// Chooses main army or reinforcements for one row. All twelve cards are filled again, so the other
// row's combo markers restart their blink too. Rows other than 0 and 1 are ignored.
void CCouncilSceneManager::SetReinforcementToggle(int32_t row, int32_t on) {
    if (row < 0 || row > 1) return;
    toggle_[static_cast<std::size_t>(row)] = on != 0 ? 1 : 0;
    FillCouncilUnitCards();
}

int32_t CCouncilSceneManager::DoModal() {
    Open();
    const BattleState& s = scene_.state;
    ICouncilCommentary& commentary = GetCouncilCommentary();
    // The decision buttons rest while the adviser speaks.
    const auto buttons = [this](bool on) {
        // The cancel button exists in practice battles alone, so each one is tested first.
        for (CVexorDialog::Button b : {kDecide, kCancel})
            if (StandardButton(b)) StandardButton(b)->SetEnabled(on);
    };
    if (IsPracticeBattle(s)) {
        // Prepared even when the commentary is switched off.
        commentary.PrepareCommentaryPersons(scene_);
        if (commentaryOn_) {
            buttons(false);
            commentary.ShowBattleCommentary(scene_, s.kind != 0);
            buttons(true);
        }
    } else if (s.firstBattleAdvice != 0 && db_.TestFlagBit(kFirstBattleAdviceFlag) == 0) {
        // The player's first battle in person: the advice once a game (the mark is saved with it).
        buttons(false);
        commentary.ShowFirstBattleAdvice(scene_);
        // Set after the advice has been shown, and tested above, so it does not come again.
        db_.SetFlagBit(kFirstBattleAdviceFlag);
        buttons(true);
    }
    // Runs until a button settles result_: 0 means cancelled. Close reads the result too, for the
    // defender's fade, so it comes after this.
    WaitModalResult(0);
    Close();
    return result_;
}

void CCouncilSceneManager::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click)) {
        // Takes off the base that was added when the buttons were made, which gives back the
        // table's control ids.
        const int32_t control = n.id - record_.clientId;
        switch (control) {
            case kCouncilPlayerList: ShowCouncilUnitList(true); break;
            case kCouncilEnemyList: ShowCouncilUnitList(false); break;
            // Changes the dialog's copy only; OnDecide stores it.
            case kCouncilCommentaryBox: commentaryOn_ = !commentaryOn_; break;
            case kCouncilPlayerMain: SetReinforcementToggle(0, 0); break;
            case kCouncilPlayerSupport: SetReinforcementToggle(0, 1); break;
            case kCouncilEnemyMain: SetReinforcementToggle(1, 0); break;
            case kCouncilEnemySupport: SetReinforcementToggle(1, 1); break;
            case kCouncilView: RunCouncilBattlefieldView(); break;
            case kCouncilChange: ChangeCouncilBattlePlan(); break;
            default: break;
        }
    }
    // Passed on for all events, the council's own clicks included, because the dialog handles its
    // standard buttons there.
    CVexorDialog::OnEvent(n);
}

void CCouncilSceneManager::OnDecide() {
    // Only the dimming this dialog started ends, at once; other owners' levels stay.
    if (dimmed_) {
        if (CVexorScreenEffect* e = CurrentEffect(0)) e->Stop(false, 0);
        dimmed_ = false;
    }
    if (screen::IBtlWindowScene* windows = screen::GetBtlWindowScene()) windows->HideBattleHud();
    // Runs one frame with the dimming and the battle windows gone, before the dialog ends.
    StepFrame();
    if (IsPracticeBattle(scene_.state)) {
        // Stored on a decision alone, so a cancelled council leaves the saved setting as it was.
        SetCommentarySetting(commentaryOn_ ? 1 : 0);
        SaveSystemData();
    }
    CVexorDialog::OnDecide();
}

void CCouncilSceneManager::OnCancel() {
    // Without the style bit there is no way out but deciding, so the request is dropped.
    if (!(style_ & kDialogCancel)) return;
    // An answer of 0 keeps the council open, with its tune still playing.
    if (AskYesNo(RuleRequestText(db_, RuleRequest(kMsgCouncilCancel)).c_str()) == 0) return;
    CVexorDialog::OnCancel();
    StopBgm(2000);
}

void CCouncilSceneManager::Close() {
    // A second call ends here and does not start another fade.
    if (!IsOpen()) return;
    // A decided defender's council fades to black for the placing of his armies.
    if (scene_.state.kind == 0 && side_ == 1 && result_ != 0) {
        if (CVexorScreenEffect* e = CurrentEffect(kCouncilFadeEffect)) {
            e->Start(300, -1, 255, 0);
            // Marks the fade as the council's own, which allows UndoCouncilFade to lift it later.
            g_fadeOwned = true;
            // Waits for full black, but no longer than kCouncilFadeFrames frames, and stops early
            // when a frame step asks to end.
            for (int i = 0; i < kCouncilFadeFrames && e->Level() < 255; ++i)
                if (StepFrame() != 0) break;
        }
    }
    CVexorDialog::Close();
    DestroyCouncilParts();
}

// Lets the player pick among the strategist's usable plans. The choice stays in chosen_ and
// reaches the set-up only through RunBattleCouncil.
void CCouncilSceneManager::ChangeCouncilBattlePlan() {
    const int32_t strategist = CouncilStrategist(scene_.state, side_);
    if (strategist < 0) return;
    const int32_t force = CouncilForce(db_, scene_.state, side_);
    const auto plans = CouncilUsablePlans(db_, force, strategist);
    std::vector<ListItem> rows;
    std::vector<int32_t> ids;
    // The officers and costs noted for the plan list are shared state, so earlier entries are
    // cleared before this strategist's are set.
    ResetHisakuListOfficers();
    for (int32_t plan : plans) {
        if (plan < 0) continue;
        const CHisaku* h = db_.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
        // The present plan starts out selected. Rows and ids grow together, so a row number finds
        // its plan in ids.
        rows.push_back({h, 1, plan == chosen_ ? 1 : 0});
        ids.push_back(plan);
        SetHisakuListOfficer(db_, plan, strategist, CouncilPlanCost(db_, strategist, plan));
    }
    if (!rows.empty()) {
        // The list's context code is pushed for this run alone; the removal below must follow on
        // each path, cancelled or not.
        GetListContextHolder().PushCode(kPlanListContext);
        int last = -1;
        ListSelectionRequest request;
        request.items = rows;
        request.code = kPlanListCode;
        request.priority = record_.priority + 256;
        request.lastSelected = &last;
        const int r = GetListSelectionService().Run(request);
        GetListContextHolder().RemoveCode(kPlanListContext);
        // A negative answer means that the list was cancelled, and the plan stays as it was.
        if (r >= 0) {
            // The row the list names as the last selected, else the last row left selected.
            if (last < 0 || static_cast<std::size_t>(last) >= ids.size())
                for (std::size_t i = 0; i < rows.size(); ++i)
                    if (rows[i].selected) last = static_cast<int>(i);
            // Tested again because no row may be selected; the old plan then stays. With plans 12
            // and 30 listed, a last row of 1 chooses 30.
            if (last >= 0 && static_cast<std::size_t>(last) < ids.size()) chosen_ = ids[static_cast<std::size_t>(last)];
        }
    }
    RefreshCouncilPlan();
}

void CCouncilSceneManager::ShowCouncilUnitList(bool playerSide) {
    RunBattleUnitList(scene_.Services().units, playerSide ? side_ : 1 - side_, record_.priority + 4096);
}

// Shows a side's units, main army and reinforcements alike, in a list for viewing only; its answer
// is not used. Without units no list opens.
void RunBattleUnitList(const UnitManager* units, int32_t side, int32_t priority) {
    std::vector<ListItem> rows;
    rows.reserve(static_cast<std::size_t>(CouncilCountSideUnits(units, side)));
    for (BtlNode* n = units && units->GetUnitList(side) ? units->GetUnitList(side)->Head() : nullptr; n; n = n->next)
        rows.push_back({n->item, 1, 0});
    if (rows.empty()) return;
    ListSelectionRequest request;
    request.items = rows;
    request.code = kUnitListCode;
    request.displayKind = kDisplayViewOnly;
    request.priority = priority;
    GetListSelectionService().Run(request);
}

// Hides the council, lets the player look over the field and puts all back as it was, the dimming
// included.
void CCouncilSceneManager::RunCouncilBattlefieldView() {
    Show(false);
    if (dimmed_)
        if (CVexorScreenEffect* e = CurrentEffect(0)) e->Stop(false, 500);
    // Noted before the flag is cleared: dimming returns only if this dialog had it on.
    const bool wasDimmed = dimmed_;
    dimmed_ = false;
    RunBattlefieldView(scene_);
    Show(true);
    // The zoom may have changed during the look, so the thumbnail is drawn again.
    RedrawThumbnail();
    if (wasDimmed)
        if (CVexorScreenEffect* e = CurrentEffect(0)) {
            // One priority below the dialog, so that the dimming covers what lies behind it and
            // not the council itself.
            e->Start(1000, record_.priority - 1, kDialogDimLevel, 0);
            dimmed_ = true;
        }
    // Input returns to the council, whatever view held it during the look.
    if (CVexorDisplayManager* d = GetDisplayManager()) d->SetModalView(this);
}

// ---- the battlefield view -------------------------------------------------------------------

namespace {
// Without the battle's installed windows (no mini map pop-up to look through), a
// view over the whole display takes the look's input; a right click or Escape ends it.
class CFieldViewEnd final : public CView {
public:
    void OnRButtonUp(VxPoint) override { done = true; }
    void OnKeyDown(int32_t key, uint32_t) override {
        if (key == platform::vk::Escape) done = true;
    }
    // Set by the input handlers and read by the loop in RunBattlefieldView between frames.
    bool done = false;
};
}  // namespace

// Runs the look over the field until the player ends it, and then gives input back to the view
// that had it. The battle's windows are used when they belong to this scene; otherwise a plain
// view waits for a right click or Escape.
void RunBattlefieldView(CBtlSceneManager& scene) {
    CVexorDisplayManager* d = GetDisplayManager();
    // The battle's own view looks over the field, with the mini map's pop-up as its
    // controls: zoom, and "戻る" (or a press on the map, or a right click) to end it.
    // Until the windows end the check the scene's map gives the battle nothing.
    screen::IBtlWindowScene* windows = screen::GetBtlWindowScene();
    CView* sceneView = windows ? windows->SceneView() : nullptr;
    // ShowBattleHud stands last so that the windows are brought up only when all other conditions
    // hold. If it fails, the plain view below takes over.
    if (d && sceneView && windows->Battle() == &scene && windows->ShowBattleHud()) {
        CView* previous = d->ModalView();
        d->SetModalView(sceneView);
        // A non-zero frame step means that the game wants to end the wait; both loops leave on it
        // and still restore the modal view.
        if (StepFrame() == 0) {
            scene.ResetTickBase();
            while (windows->IsBattlefieldViewRunning()) {
                scene.StepBattleFrame(1);
                if (StepFrame() != 0) break;
            }
        }
        windows->HideBattleHud();
        d->SetModalView(previous);
        return;
    }
    CFieldViewEnd end;
    // Without a display the view takes 1024 by 576.
    end.Setup(nullptr, 0, 0x7ffff, {0, 0, d ? d->Width() : 1024, d ? d->Height() : 576}, nullptr);
    CView* previous = d ? d->ModalView() : nullptr;
    if (d) d->SetModalView(&end);
    if (StepFrame() == 0) {
        scene.StepBattleFrame(1);
        while (!end.done) {
            scene.StepBattleFrame(1);
            if (StepFrame() != 0) break;
        }
    }
    if (screen::IBtlWindowScene* windows = screen::GetBtlWindowScene()) windows->HideBattleHud();
    // The view lives on this function's stack, so it must stop being the modal view before it is
    // released and goes out of scope.
    if (d) d->SetModalView(previous);
    end.Release();
}

// ---- the entry ----------------------------------------------------------------------------

int32_t RunBattleCouncil(CGameData& db, CBtlSceneManager& scene, BattleSetup& setup, int32_t& opponentFlag,
                         int32_t& commentary) {
    const int32_t side = GetPlayerSide(scene.state);
    // Both outputs are set before anything can return, so a cancelled council gives 0 for each.
    opponentFlag = 0;
    commentary = 0;
    PlayBgm(kCouncilTune);
    int32_t result = 0;
    int32_t chosen = -1;
    bool practice = IsPracticeBattle(scene.state);
    bool commentaryOn = false;
    {
        // The block ends the dialog's life before the set-up is written, so its answers are copied
        // out first.
        CCouncilSceneManager council(db, scene, setup);
        council.SetHelpTopic(kCouncilHelpTopic);
        result = council.DoModal();
        chosen = council.ChosenPlan();
        commentaryOn = council.CommentaryChecked();
    }
    // Cancelled: the set-up's plan stays untouched and the caller gets 0.
    if (result == 0) return 0;
    // Anything outside the plan table is stored as -1, no plan.
    setup.secretPlan[side] = chosen >= 0 && chosen < kPlanCount ? chosen : -1;
    commentary = practice && commentaryOn ? 1 : 0;
    StepFrame();
    StepFrame();
    return 1;
}

// Lifts the black left by a defender's council when no deployment follows. It works once per fade:
// the ownership mark is cleared first, so a second call returns false. True means that the council
// owned a fade, even if no effect was left to stop.
bool UndoCouncilFade(uint32_t fadeBackMs) {
    if (!g_fadeOwned) return false;
    g_fadeOwned = false;
    if (CVexorScreenEffect* e = CurrentEffect(kCouncilFadeEffect))
        if (e->NestCount() > 0) e->Stop(false, fadeBackMs);
    return true;
}

}  // namespace battle::council
