// The battle screen's set-up steps, frame work and window updates.
#include "battle/screen/BattleScreen.h"
// ---- small tactic cut-ins ----
#include "battle/screen/cutins/TacticCutInPanel.h"
#include "battle/screen/menus/FunctionMenu.h"
#include "battle/setup/BattleSetup.h"
#include "data/records/Person.h"
// ---- end of small tactic cut-ins ----
#include "ui/widgets/controls/DigitStrip.h"

#include <algorithm>

#include "battle/core/BattleResources.h"
#include "battle/core/BattleState.h"
#include "data/GameData.h"
#include "data/records/Military.h"
#include "frame/text/SjisTexts.h"
#include "battle/field/MapView.h"
#include "battle/objects/BattlefieldObjects.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/BattleHarness.h"
#include "battle/scene/BattleScene.h"
#include "battle/units/UnitManager.h"
#include "frame/DisplayMode.h"
#include "frame/MainWindow.h"
#include "frame/system/Log.h"
#include "battle/field/GroundGrid.h"
#include "engine/MemoryAllocator.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/view/ViewNotification.h"
#include "graphics/view/Window.h"
#include "platform/KeyCodes.h"
#include "platform/Window.h"
#include "ui/widgets/WidgetSounds.h"

namespace battle::screen {

bool WindowBattleInput::KeyDown(uint32_t vk) const {
    const platform::IWindow* w = GetMainWindow();
    return w && w->IsActive() && w->IsKeyDown(vk);
}

bool WindowBattleInput::AnyKeyDown() const {
    for (uint32_t k = 1; k <= 165; ++k)
        if (KeyDown(k)) return true;
    return false;
}

bool WindowBattleInput::CursorPos(Vec2& out) const {
    const platform::IWindow* w = GetMainWindow();
    return w && w->GetCursorClientPos(out.x, out.y);
}

VxRect TroopIconCellRect(bool large, int32_t rowKind, int32_t troopClass) {
    const Rect r = GetTroopIconCell(large, rowKind, troopClass).cell;
    return {r.x, r.y, r.w, r.h};
}

// The scene window over the whole display: its mouse and keys become battle
// notifications.
class CBattleScreen::SceneWindow final : public CWindow {
public:
    SceneWindow(CBattleScreen& screen, int32_t w, int32_t h) : CWindow(VxRect{0, 0, w, h}, 0, nullptr, nullptr), s_(screen) {}
    void OnMouseMove(VxPoint p) override { Send(kNotifyPointerMove, p); }
    void OnLButtonDown(VxPoint p) override { Send(kNotifyLeftDown, p); }
    void OnLButtonUp(VxPoint p) override { Send(kNotifyLeftUp, p); }
    void OnRButtonUp(VxPoint p) override { Send(kNotifyRight, p); }
    void OnMouseWheel(VxPoint p, int32_t steps) override {
        if (s_.HoldForCheck(kNotifyWheel, 0)) return;
        BattleNotify n;
        n.type = kNotifyWheel;
        n.point = {p.x, p.y};
        n.delta = {steps, 0};
        s_.Notify(n);
    }
    // The platform's pan gestures over the battlefield are the scene's.
    bool WantsPanGesture(VxPoint) override { return true; }
    void OnGesture(VxPoint p, int32_t dx, int32_t dy, uint32_t flags) override {
        if (s_.HoldForCheck(kNotifyPan, 0)) return;
        BattleNotify n;
        n.type = kNotifyPan;
        n.point = {p.x, p.y};
        n.delta = {dx, dy};
        const bool end = (flags & kGestureEnd) != 0;
        n.phase = end ? GesturePhase::End : panning_ ? GesturePhase::Change : GesturePhase::Start;
        panning_ = !end;
        s_.Notify(n);
    }
    // The platform's gestures of two fingers or more select the units in the box they
    // span, as a box drawn with the button does.
    bool OnAreaGesture(const VxRect& box, uint32_t flags) override {
        if (s_.HoldForCheck(kNotifyArea, 0)) return true;
        BattleNotify n;
        n.type = kNotifyArea;
        n.point = {box.x + box.w / 2, box.y + box.h / 2};
        n.area = {box.x, box.y, box.w, box.h};
        n.phase = (flags & kGestureEnd) ? GesturePhase::End : (flags & kGestureBegin) ? GesturePhase::Start : GesturePhase::Change;
        s_.Notify(n);
        return true;
    }
    void OnKeyDown(int32_t key, uint32_t modifiers) override {
        if (modifiers & kKeyRepeatModifier) return;
        if (s_.HoldForCheck(kNotifyKey, static_cast<uint32_t>(key))) return;
        BattleNotify n;
        n.type = kNotifyKey;
        n.key = static_cast<uint32_t>(key);
        s_.Notify(n);
    }

private:
    void Send(int32_t type, VxPoint p) {
        if (s_.HoldForCheck(type, 0)) return;
        BattleNotify n;
        n.type = type;
        n.point = {p.x, p.y};
        s_.Notify(n);
    }
    CBattleScreen& s_;
    bool panning_ = false;
};

CBattleScreen::CBattleScreen(BattleHarness& harness, const BattleScreenParts& parts)
    : harness_(harness),
      parts_(parts),
      w_(std::max(parts.displayW, 1)),
      h_(std::max(parts.displayH, 1)),
      camera_(harness, parts.input ? *parts.input : windowInput_),
      selection_(SelectionContext{}),
      input_(BattleInputContext{}),
      effects_(harness),
      projection_(harness.View()),
      plainPicker_(harness.View(), &harness.Grid(), &harness.Objects()),
      figurePicker_(figures_, figureFrame_, w_, plainPicker_) {
    // The mini map shows the battle this screen shows.
    miniMapWorld_.sources = {&harness.Scene(), &harness.Units(), &harness.Objects(), &harness.View()};
    selection_.SetContext(SelectionParts());
    input_.SetContext(InputParts());
}

CBattleScreen::~CBattleScreen() {
    KeepMapPicture(false);  // kept map picture
    smallCutIns_.Release();  // ---- small tactic cut-ins ----
    // ---- battle windows ----
    if (windowSet_) windowSet_->Release();  // before the scene window they stand in
    // ---- end of battle windows ----
    relay_.Uninstall();
    relay_.SetScreenSide(nullptr);
    relay_.SetScreenOutputs(nullptr);
    relay_.SetWindows(nullptr);
    cardWindows_.Bind(nullptr, nullptr, nullptr);
    cards_.ReleaseAll();
    if (ownDigitFonts_) ReleaseDigitFonts();
    notes_.ReleaseAll();
    effects_.Release();
    bars_.Release();
    pause_.Release();
    overlay_.Destroy();
    pictures_.Close();
    miniMap_.Destroy();
    if (window_) window_->Close();
    for (int32_t slot = 0; slot < kUnitSlotCount; ++slot) figures_.DetachUnit(slot);
    figures_.Release();
    imageSets_.Release();  // last: the sprites above showed its pictures
}

void CBattleScreen::FillFrames(const BattleState& s) {
    figureFrame_.scene = &s;
    figureFrame_.timeRuns = !s.paused;
    figureFrame_.nowMs = parts_.now ? parts_.now() : 0;
    figureFrame_.projection = &projection_;
    figureFrame_.images = &figures_.Images();
    figureFrame_.unitAlphas = fades_.Alphas().data();
    // The selected pulse swings with the screen's arc clock; hit moments launch on the projectile layer.
    figureFrame_.arcHeight = ArcHeight(effects_.Arc(), 112);
    figureFrame_.cues = effects_.Created() ? &effects_ : nullptr;
    pass_.figures = figureFrame_;
    pass_.label.frameDelta = s.frameDelta;
    pass_.label.screenWidth = w_;
    // Near figures stand taller: the windows rest higher above them at zoom 0.
    pass_.label.displayOption = harness_.View().zoom;
    const Vec2 scroll = harness_.View().scrollOffset;
    pass_.label.viewOrigin = {scroll.x, scroll.y};
    pass_.label.paused = s.paused != 0;
    pass_.label.tickFrame = s.tickFlag != 0;
    pass_.label.troopIconSwitch = s.troopIconSwitch;
    pass_.label.pulses = &figures_.pulses;
    pass_.markerAlpha = fades_.Alphas();
}

SelectionContext CBattleScreen::SelectionParts() const {
    SelectionContext c;
    c.scene = &harness_.Scene();
    c.units = &harness_.Units();
    c.objects = &harness_.Objects();
    c.grid = &harness_.Grid();
    c.view = &harness_.View();
    c.picker = &Picker();
    c.outputs = parts_.outputs ? parts_.outputs : &noOutputs_;
    c.input = parts_.input ? parts_.input : &windowInput_;
    c.db = parts_.db;
    c.displayW = w_;
    c.displayH = h_;
    return c;
}

BattleInputContext CBattleScreen::InputParts() {
    BattleInputContext c;
    c.scene = &harness_.Scene();
    c.units = &harness_.Units();
    c.objects = &harness_.Objects();
    c.grid = &harness_.Grid();
    c.view = &harness_.View();
    c.selection = &selection_;
    c.windows = &Windows();
    routeOutputs_.Set(parts_.outputs ? parts_.outputs : &noOutputs_, &effects_);
    c.outputs = &routeOutputs_;
    c.input = parts_.input ? parts_.input : &windowInput_;
    c.camera = &camera_;
    c.miniMap = parts_.miniMap ? parts_.miniMap : &noMiniMap_;
    c.picker = &Picker();
    c.displayW = w_;
    c.displayH = h_;
    c.now = parts_.now;
    return c;
}

namespace {
DisplayModeChooser g_chooser = nullptr;
}  // namespace

DisplayModeChooser SetDisplayModeChooser(DisplayModeChooser chooser) {
    DisplayModeChooser previous = g_chooser;
    g_chooser = chooser;
    return previous;
}

int32_t CBattleScreen::ChooseDisplayMode(int32_t& mode, int32_t& w, int32_t& h) {
    if (!g_chooser) return 0;
    CBtlSceneManager& scene = harness_.Scene();
    // The dialog shows the battle options as they stand and may change them.
    scene.SaveBattleOptions();
    const bool accepted = g_chooser(mode, w, h);
    scene.ApplyBattleOptions();
    return accepted ? 1 : 0;
}

int32_t CBattleScreen::ChangeBattleDisplayMode(int32_t mode, int32_t w, int32_t h) {
    int32_t changes = 0;
    // A chooser that never stops is cut off: the player cannot choose more modes than this.
    for (int32_t round = 0; round < 16; ++round) {
        // The display takes the mode first; a mode it refuses leaves the battle as it was.
        if (w > 0 && h > 0 && ChangeDisplayMode(w, h, mode)) {
            ChangeDisplaySize(w, h);
            ++changes;
        }
        if (!ChooseDisplayMode(mode, w, h)) break;
    }
    // The player is back in the function menu the change was made from.
    OpenFunctionMenu(harness_.Scene());
    return changes;
}

bool CBattleScreen::IsMouseButtonDown() const {
    const IBattleInput& in = parts_.input ? *parts_.input : windowInput_;
    return in.TracksButtons() && in.KeyDown(platform::vk::LButton);
}

bool CBattleScreen::IsMouseButtonHeld() const {
    const IBattleInput& in = parts_.input ? *parts_.input : windowInput_;
    return in.TracksButtons() && (in.KeyDown(platform::vk::LButton) || in.KeyDown(platform::vk::RButton));
}

bool CBattleScreen::IsInputHeld() const {
    const IBattleInput& in = parts_.input ? *parts_.input : windowInput_;
    return IsMouseButtonHeld() || in.AnyKeyDown();
}

// The image sets the battle's windows, bars, markers and mini map draw from.
// Set 206: the cut-in banners' panels.
constexpr int32_t kBattleImageSets[] = {157, 196, 195, 139, 79, 59, 46, 37, 38, 206};

bool CBattleScreen::LoadBattleImages() {
    // A set that is missing leaves its pictures to their stand-ins (logged by the sets).
    imageSets_.Hold(kBattleImageSets);
    // The sheets, animation rows and shadows of the kinds this battle's units can take, from
    // the battle's resources; missing ones take plain stand-ins (logged by the images).
    const CBtlSceneManager& scene = harness_.Scene();
    const SceneServices& services = scene.Services();
    const CHeikaElement* troopKinds = services.db ? &services.db->GetHeikaElement() : nullptr;
    const uint32_t kinds = scene.state.setup ? SoldierKindsOfBattle(*scene.state.setup, troopKinds) : (1u << kImageKinds) - 1;
    IBattleResources& resources = services.resources ? *services.resources : GetBattleResources();
    if (!figures_.Create(resources, kinds, &zngl::GetDefaultAllocator())) {
        GetErrLog().Write("battle screen: no memory for the soldier images\n");
        return false;
    }
    // On a display the figures stand on its base sprite screen, above the ground.
    CVexorDisplayManager* display = GetDisplayManager();
    if (display && display->Screen(0)) {
        sprites_ = display->Screen(0);
    } else {
        ownSprites_ = std::make_unique<CVexorSpriteScreen>(nullptr, w_, h_);
        sprites_ = ownSprites_.get();
    }
    FillFrames(harness_.Scene().state);
    return true;
}

bool CBattleScreen::PrepareBattleMap(int32_t zoom, bool quick) {
    MapView& view = harness_.View();
    view.SetMapViewSize(w_, h_);
    if (view.zoom != zoom) view.SetMapZoom(view.centre, zoom);
    camera_.Reset();
    // The scene window is made now so the ground's sprites stand under it; it opens later.
    if (parts_.openWindow && GetDisplayManager() && !window_) window_ = std::make_unique<SceneWindow>(*this, w_, h_);
    // The rules' mini-map marks ping the mini map at their objects.
    if (!quick) relay_.SetWindows(&Windows());
    if (!quick)
        relay_.Install(
            [this](int32_t kind, int32_t index, Vec2& at) {
                const CBtlObjManager& o = harness_.Objects();
                const IBtlFocusableObj* object = nullptr;
                if (kind == kBtlObjFort && index >= 0 && index < 6) object = o.forts[static_cast<std::size_t>(index)];
                if (kind == kBtlObjGate && index >= 0 && index < 4) object = o.gates[static_cast<std::size_t>(index)];
                if (kind == kBtlObjHeadQuarters && index >= 0 && index < 2)
                    object = o.headquarters[static_cast<std::size_t>(index)];
                if (kind == kBtlObjUnit) object = harness_.Units().GetActiveUnit(index);
                if (!object) return false;
                object->GetPosition(at);
                return true;
            },
            [this](Vec2 at) { (parts_.outputs ? *parts_.outputs : noOutputs_).PingMiniMap(at); });
    // Missing pictures never stop a battle: the ground stands in (logged by the pictures).
    if (!quick && !pictures_.Open(view, &zngl::GetDefaultAllocator(), harness_.Scene().Services().resources, window_.get()))
        GetErrLog().Write("battle screen: the battlefield's pictures could not be opened; the ground is not drawn\n");
    prepared_ = true;
    return true;
}

void CBattleScreen::CreateOverlay() {
    overlay_.Destroy();
    groundLayer_.reset();
    overlayZoom_ = -1;
    CVexorDisplayManager* display = GetDisplayManager();
    // A failed overlay leaves a battle without one (the overlay logs why).
    if (!display || !overlay_.Create(&zngl::GetDefaultAllocator(), display)) return;
    UpdateOverlay();
}

void CBattleScreen::UpdateOverlay() {
    if (!overlay_.IsCreated()) return;
    // The sight overlay stands aside while the battlefield is looked over, and comes back
    // with the first frame after the look.
    if (const bool check = InBattlefieldCheck(); check != overlayHeldForCheck_) {
        overlay_.SetEnabled(!check);
        overlayHeldForCheck_ = check;
    }
    const MapView& view = harness_.View();
    if (overlayZoom_ != view.zoom) {
        groundLayer_ = std::make_unique<MapGroundLayer>(view, view.zoom);
        overlay_.SetLayer(groundLayer_.get(), view.zoom);
        overlayZoom_ = view.zoom;
    }
    const BattleViewSources sources{&harness_.Scene(), &harness_.Units(), &harness_.Objects(), &view};
    overlay_.Update({-view.scrollOffset.x, -view.scrollOffset.y}, CollectSightScene(sources));
}

bool CBattleScreen::CreateBattleWindows(const BattleState& s) {
    // ---- battle windows ----
    // The totals and unit focus windows in the scene window (a shown battle whose parts
    // give no windows); a window that cannot be made is logged and left out.
    if (window_ && parts_.battleWindows && !parts_.windows && !s.quick) {
        if (!windowSet_) windowSet_ = std::make_unique<BattleWindowSet>(cardWindows_);
        // The windows' numbers draw from the digit fonts: loaded here unless the program holds them.
        ownDigitFonts_ = LoadDigitFonts(&zngl::GetDefaultAllocator()) == 1 || ownDigitFonts_;
        BattleWindowSetParts w;
        w.sceneView = window_.get();
        w.scene = &harness_.Scene();
        w.units = &harness_.Units();
        w.input = &input_;
        w.miniMap = parts_.miniMap;
        w.allocator = &zngl::GetDefaultAllocator();
        // ---- command windows ----
        w.selection = &selection_;
        w.camera = &camera_;
        w.keys = parts_.input ? parts_.input : &windowInput_;
        w.objects = &harness_.Objects();
        w.db = parts_.db ? parts_.db : harness_.Scene().Services().db;
        // ---- end of command windows ----
        // ---- installed mini map window ----
        w.miniMapWorld = &miniMapWorld_;
        w.view = &harness_.View();
        w.miniMapCamera = &camera_.Camera();
        w.resources = harness_.Scene().Services().resources;
        // ---- end of installed mini map window ----
        windowSet_->Create(w, w_, h_);
        // The keys and the rules' presentation calls reach the installed windows from now on.
        input_.SetContext(InputParts());
        relay_.SetWindows(&Windows());
    }
    // ---- end of battle windows ----
    Windows().Layout(w_, h_);
    // The battle view renderer: the sight overlay over the ground (not in a quick battle).
    if (!s.quick && parts_.openWindow) CreateOverlay();
    // Without the installed mini map window, the bare host view stands at anchor 3.
    const bool miniMapWindow = InstalledWindows() && InstalledWindows()->MiniMapWindow();  // installed mini map window
    if (window_ && !miniMapWindow) {
        const Vec2 at = GetWindowAnchor(kAnchorMiniMap, w_, h_);
        // The battle's own map view and camera (its stand-in picture is drawn from the view's terrain).
        miniMap_.Map().SetView(&harness_.View());
        miniMap_.Map().SetCamera(&camera_.Camera());
        if (!miniMap_.Create(window_.get(), {at.x, at.y}, kBattleWindowPriority, &zngl::GetDefaultAllocator(), s.mapCode, s.quick != 0,
                             harness_.Scene().Services().resources)) {
            GetErrLog().Write("battle screen: the mini map could not be made\n");
        }
    }
    if (window_) {
        if (!s.quick) bars_.Create(window_.get(), kObjectBarPriority, &zngl::GetDefaultAllocator(), s, harness_.Objects());
        pause_.Create(window_.get(), kBattleWindowPriority + 256, &zngl::GetDefaultAllocator(), w_, h_);
    }
    return true;
}

bool CBattleScreen::OpenSceneWindow() {
    if (!parts_.openWindow || !GetDisplayManager()) return true;
    if (!window_) window_ = std::make_unique<SceneWindow>(*this, w_, h_);
    window_->Open();
    return true;
}

bool CBattleScreen::SceneWindowOpen() const { return window_ && window_->IsOpen(); }

bool CBattleScreen::FinishSceneSetup(const BattleState& s, bool) {
    // The projectiles and popups of a shown battle, into the screen's sprites.
    if (!s.quick && sprites_ && effects_.Create(&zngl::GetDefaultAllocator(), sprites_, w_, h_, parts_.db)) {
        relay_.SetScreenSide(&effects_);
        relay_.SetScreenOutputs(parts_.outputs);
    }
    if (effects_.Created()) notes_.Setup(&zngl::GetDefaultAllocator(), sprites_);
    // The units' cards, hidden until the command windows place them.
    if (!s.quick && sprites_) {
        // The cards' numbers draw from the digit fonts: loaded here unless the program holds them.
        ownDigitFonts_ = LoadDigitFonts(&zngl::GetDefaultAllocator()) == 1 || ownDigitFonts_;
        cards_.Setup(nullptr, &zngl::GetDefaultAllocator(),
                     [this](CBtlCardButton::DragEvent e, int32_t unit, VxPoint p) { CardDrag(e, unit, p); },
                     harness_.Scene().Services().db);
        cardsMade_ = true;
        cardWindows_.Bind(&cards_, &harness_.Units(), &harness_.Scene().state);
        for (int32_t slot = 0; slot < kUnitSlotCount; ++slot)
            if (attached_ & (1u << slot)) AttachCard(slot);
    }
    // ---- small tactic cut-ins ----
    if (!s.quick && sprites_) {
        SimpleCutInEnv env;
        env.make = [this](int32_t unit) { return MakeTacticCutIn(unit); };
        env.playerSide = GetPlayerSide(s);
        env.displayW = w_;
        env.lowerAnchorY = GetWindowAnchor(kAnchorLowerCommand, w_, h_).y;
        env.upperAnchorY = GetWindowAnchor(kAnchorUpperCommand, w_, h_).y;
        env.holdSets = true;
        smallCutIns_.Init(std::move(env));
    }
    // ---- end of small tactic cut-ins ----
    // ---- battle panels ----
    // The information panels are drawn once now (their numbers take the digit fonts);
    // hovering only shows and moves them.
    if (!s.quick && s.kind == 0 && window_) panels_.Create(&zngl::GetDefaultAllocator(), s, harness_.Objects());
    // Until command windows are given, the gauges stand where the stand-in's windows do
    // (the installed command windows own their gauges).
    if (!s.quick && sprites_ && !parts_.windows && !(windowSet_ && windowSet_->HasCommandWindows()))
        gauges_.Create(&zngl::GetDefaultAllocator(), s, harness_.Objects(), GaugeWindows());
    // ---- end of battle panels ----
    input_.BuildObjectCycle();
    input_.CenterOnHeadquarters(0);
    // The view now stands over the camp: the focus windows go to their leaders there, so
    // that what opens before the first frame (the battle council) shows none of them at
    // the corner where they were made.
    for (int32_t slot = 0; slot < kUnitSlotCount; ++slot)
        if (attached_ & (1u << slot)) PlaceFocusWindow(slot);
    ShowBattleWindows(true);
    return true;
}

void CBattleScreen::ReleaseScene() {
    KeepMapPicture(false);  // kept map picture
    smallCutIns_.Release();  // ---- small tactic cut-ins ----
    // The panels' and gauges' numbers show the digit fonts released below.
    panels_.Release();  // battle panels
    gauges_.Release();  // battle panels
    relay_.Uninstall();
    relay_.SetScreenSide(nullptr);
    relay_.SetScreenOutputs(nullptr);
    relay_.SetWindows(nullptr);
    cardWindows_.Bind(nullptr, nullptr, nullptr);
    // ---- battle windows ----
    if (windowSet_) windowSet_->Release();
    // ---- end of battle windows ----
    cards_.ReleaseAll();
    cardsMade_ = false;
    if (ownDigitFonts_) ReleaseDigitFonts();
    ownDigitFonts_ = false;
    notes_.ReleaseAll();
    effects_.Release();
    bars_.Release();
    pause_.Release();
    pictures_.Close();
    miniMap_.Destroy();
    overlay_.Destroy();
    groundLayer_.reset();
    overlayZoom_ = -1;
    if (window_) window_->Close();
    window_.reset();
    attached_ = 0;
    for (int32_t slot = 0; slot < kUnitSlotCount; ++slot) figures_.DetachUnit(slot);
    figures_.Release();
    sprites_ = nullptr;
    ownSprites_.reset();
    pauseShown_ = false;
    windowsShown_ = false;
    prepared_ = false;
    selection_.ClearFocus();
    imageSets_.Release();  // last: the sprites above showed its pictures
}

bool CBattleScreen::AttachUnit(int32_t unitIndex, bool withWindow) {
    if (unitIndex < 0 || unitIndex >= 32) return false;
    const CUnitFormation* u = harness_.Units().GetActiveUnit(unitIndex);
    if (u) fades_.Attach(*u, harness_.Scene().state);
    if (u && figures_.IsCreated() && sprites_) {
        FillFrames(harness_.Scene().state);
        if (!figures_.AttachUnit(*u, withWindow, sprites_, figureFrame_, &TroopIconCellRect)) return false;
    }
    attached_ |= 1u << unitIndex;
    if (cardsMade_) AttachCard(unitIndex);
    return true;
}

void CBattleScreen::PlaceFocusWindow(int32_t unitIndex) {
    const CUnitFormation* u = harness_.Units().GetActiveUnit(unitIndex);
    if (!u || !figures_.IsCreated() || !sprites_) return;
    FillFrames(harness_.Scene().state);
    figures_.ShowFocusWindowAtLeader(harness_.Units(), *u, pass_);
}

void CBattleScreen::AttachCard(int32_t unitIndex) {
    const CUnitFormation* u = harness_.Units().GetActiveUnit(unitIndex);
    if (!u) return;
    if (BtlUnitCard* card = cards_.Attach(*u, harness_.Scene().state))
        Windows().PlaceUnitCard(unitIndex, *card);
}

void CBattleScreen::CardDrag(CBtlCardButton::DragEvent e, int32_t unit, VxPoint p) {
    const Vec2 at{p.x, p.y};
    switch (e) {
        case CBtlCardButton::DragEvent::Begin:
            input_.BeginUnitDrag(unit);
            break;
        case CBtlCardButton::DragEvent::Move:
            if (input_.unitDrag == unit) Windows().MoveDragIcon(unit, at);
            break;
        case CBtlCardButton::DragEvent::End:
            if (input_.unitDrag == unit) input_.EndUnitDrag(at);
            break;
    }
}

void CBattleScreen::DetachUnit(int32_t unitIndex) {
    if (unitIndex < 0 || unitIndex >= 32) return;
    figures_.DetachUnit(unitIndex);
    cards_.Detach(unitIndex);
    attached_ &= ~(1u << unitIndex);
}

void CBattleScreen::SightingAlert(int32_t, int32_t, Vec2 at) {
    (parts_.outputs ? *parts_.outputs : noOutputs_).PingMiniMap(at);
}

void CBattleScreen::FrameBeforeClock(const BattleState& s) {
    if (!prepared_) return;
    input_.UpdateEdgeScroll(s.frameDelta);
    camera_.Update(s.frameDelta);
    if (pictures_.IsOpen()) {
        if (pictures_.Zoom() != harness_.View().zoom) pictures_.SetZoom(harness_.View());
        else pictures_.Scroll(harness_.View());
    }
    const IBattleInput& in = parts_.input ? *parts_.input : windowInput_;
    Vec2 p;
    if (in.CursorPos(p) && !harness_.Scene().IsBattleInputBlocked()) selection_.UpdateFocus(p);
    input_.PollMouseRelease();
    input_.UpdateCursorShape();
}

void CBattleScreen::FrameAfterClock(const BattleState& s) {
    if (!prepared_) return;
    input_.ShowSelectedRoute(s.appliedDelta);
    effects_.Frame(s, fades_.Alphas());
    notes_.Update(s.frameDelta, [this](int32_t slot) { return FocusWindowCorner(slot); });
    smallCutIns_.Update(static_cast<uint32_t>(std::max(0, s.frameDelta)));  // ---- small tactic cut-ins ----
    UpdateOverlay();
}

void CBattleScreen::UpdateFocusWindow() {
    IBattleWindows& windows = Windows();
    const IBattleInput& in = parts_.input ? *parts_.input : windowInput_;
    Vec2 p;
    const bool inside = in.CursorPos(p) && p.x >= 0 && p.y >= 0 && p.x < w_ && p.y < h_;
    CUnitFormation* focus = harness_.Units().focusUnit;
    if (input_.unitDrag < 0 && !windows.DragActive() && inside && focus) {
        windows.FillFocusWindow(focus->unitIndex, !windows.Expanded());
        windows.PlaceFocusWindow(PlacePopupWindow(p, kFocusWindowW, kFocusWindowH, w_, h_, {}));
    } else {
        windows.HideFocusWindow();
    }
}

void CBattleScreen::UpdateObjectInfoWindows(const BattleState& s) {
    if (s.kind != 0) return;
    IBattleWindows& windows = Windows();
    const IBattleInput& in = parts_.input ? *parts_.input : windowInput_;
    // Window 0 the fort's, 1-2 the headquarters' of side 0 and 1, 3-5 the large strongholds'.
    int32_t shown = -1;
    Vec2 p{};
    const bool pointer = in.CursorPos(p);
    if (!windows.FocusWindowShown() && pointer) {
        const IBattlePicker& picker = Picker();
        if (const IBtlFocusableObj* o = harness_.Units().focusUnit ? nullptr : picker.ObjectAt(p)) {
            if (o->GetKind() == kBtlObjHeadQuarters) {
                shown = 1 + (o->GetSide() & 1);
            } else if (o->GetKind() == kBtlObjFort) {
                // A fort or point whose durability is gone shows no panel at all.
                const auto* f = static_cast<const CBtlObjFort*>(o);
                if (f->durability <= 0) shown = -1;
                else if (f->fortType >= 0 && f->fortType <= 5) shown = 0;
                else if (f->fortType >= 6 && f->fortType <= 8) shown = 3 + f->fortType - 6;
            }
        }
    }
    for (int32_t w = 0; w < kObjectWindows; ++w) {
        if (w != shown) {
            windows.HideObjectWindow(w);
            panels_.Hide(w);  // battle panels
            continue;
        }
        // ---- battle panels ----
        // Placed by the drawn panel's size (the window box before the panels are drawn).
        const VxPoint size = panels_.Size(w);
        const bool drawn = size.x > 0 && size.y > 0;
        Vec2 at = PlacePopupWindow(p, drawn ? size.x : kObjectWindowW, drawn ? size.y : kObjectWindowH, w_, h_, {});
        if (w == 0) at.x += 30;
        windows.ShowObjectWindow(w, at);
        panels_.Show(w, at);
        // ---- end of battle panels ----
    }
}

void CBattleScreen::UpdateWindows(const BattleState& s) {
    if (!prepared_) return;
    KeepMapPicture(windowsShown_);  // kept map picture
    // Units the player's side cannot see fade out with their windows.
    fades_.Step(harness_.Units(), s);
    // The bars at their objects; the focus windows keep clear of them.
    bars_.Update(s, harness_.Objects(), harness_.View(), &harness_.Grid());
    if (figures_.IsCreated()) {
        FillFrames(s);
        pass_.obstacles = bars_.Obstacles();
        figures_.UpdateFigures(harness_.Units(), figureFrame_);
        figures_.LayoutFocusWindows(harness_.Units(), pass_);
    }
    UpdateFocusWindow();
    Windows().UpdateCommandWindows(s.appliedDelta);
    gauges_.Update(s, harness_.Objects(), GaugeWindows(), static_cast<uint32_t>(std::max(s.frameDelta, 0)));  // battle panels
    if (cardsMade_) cards_.Update(harness_.Units(), s, ArcHeight(effects_.Arc(), 100));
    UpdateObjectInfoWindows(s);
    if (miniMap_.Map().IsCreated()) miniMap_.DrawFrame(miniMapWorld_, harness_.View().zoom);
}

// ---- kept map picture ----
void CBattleScreen::KeepMapPicture(bool on) {
    CVexorDisplayManager* display = GetDisplayManager();
    // Only the display's own base screen, which the map and the windows share.
    if (!display || !sprites_ || sprites_ != display->Screen(0)) return;
    const bool mine = display->KeptLayerScreen() == sprites_ && display->KeptLayerPriority() == kBattleWindowPriority;
    if (on && !display->KeptLayerScreen()) {
        display->KeepPictureBelow(sprites_, kBattleWindowPriority);
    } else if (!on && mine) {
        display->KeepPictureBelow(nullptr, 0);
    }
}
// ---- end of kept map picture ----

// ---- battle panels ----
SideGaugeWindows CBattleScreen::GaugeWindows() const {
    SideGaugeWindows w;
    for (int32_t side = 0; side < 2; ++side) {
        const std::size_t i = static_cast<std::size_t>(side);
        w.origin[i] = cardWindows_.Origin(side);
        w.full[i] = cardWindows_.FullMode(side);
        w.army[i] = cardWindows_.CurrentArmy(side);
    }
    return w;
}
// ---- end of battle panels ----

void CBattleScreen::ShowPauseSprite(bool shown) {
    pauseShown_ = shown;
    // While paused the picture pulses with the battle's tick time (re-based every paused frame).
    pause_.Update(shown, harness_.Scene().state.lastTickTime);
}

void CBattleScreen::RefreshTotals() { Windows().RefreshTotals(); }

// ---- step presentation ----
void CBattleScreen::CancelPointerAndPopups() {
    input_.ClearDragState();  // the windows' drag flags too
    IBattleWindows& w = Windows();
    w.HideFocusWindow();
    for (int32_t i = 0; i < kObjectWindows; ++i) w.HideObjectWindow(i);
    w.CloseMiniMapMenu();
}
// ---- end of step presentation ----

// ---- battlefield check ----
bool CBattleScreen::InBattlefieldCheck() const { return windowSet_ && windowSet_->Created() && windowSet_->InBattlefieldCheck(); }

bool CBattleScreen::HoldForCheck(int32_t type, uint32_t key) {
    if (!InBattlefieldCheck()) return false;
    // Nothing on the map reaches the battle while it is looked over: a press or a right
    // click on the map, or Escape, ends the look; the rest is dropped.
    const bool ends = type == kNotifyLeftDown || type == kNotifyRight || (type == kNotifyKey && key == platform::vk::Escape);
    CBtlMiniMapWindow* mini = windowSet_->MiniMapWindow();
    if (ends && mini && mini->Popup()) {
        mini->ClosePopup();
        PlayWidgetSound(kSoundCancel);
    }
    return true;
}
// ---- end of battlefield check ----

// ---- battle windows ----
void CBattleScreen::SetBattleWindowsInput(bool on) {
    BattleWindowSet* w = InstalledWindows();
    if (!w) return;
    w->WindowList().SetInputEnabled(on);
    // A step that holds the battle holds the command windows' rows with it.
    w->FreezeRows(!on);
}
// ---- installed mini map window ----
int32_t CBattleScreen::OpenFunctionMenu(CBtlSceneManager& battle) {
    // The pause picture stands in the middle of the display, where the menu opens: it is
    // hidden while the menu is up and comes back when a pause is still asked for.
    ShowPauseSprite(false);
    const int32_t result = battle::screen::OpenFunctionMenu(battle, &zngl::GetDefaultAllocator(), this);
    const BattleState& s = battle.state;
    if (s.paused || s.pauseAtNextStep) ShowPauseSprite(true);
    return result;
}
// ---- end of installed mini map window ----
// ---- end of battle windows ----

void CBattleScreen::ShowBattleWindows(bool shown) {
    windowsShown_ = shown;
    KeepMapPicture(shown);  // kept map picture
    smallCutIns_.SetVisible(shown);  // ---- small tactic cut-ins ----
    bars_.Show(shown);
    if (!shown) panels_.HideAll();  // battle panels
    gauges_.Show(shown);            // battle panels
    if (miniMap_.Map().IsCreated()) miniMap_.SetVisible(shown);
    Windows().Show(shown);
}

namespace {
// The notice beside a unit's focus window when the unit comes under a support.
constexpr const char* kSupportNoticeText = SJ("支援を受けた");
}  // namespace

void CBattleScreen::UnitCue(int32_t kind, int32_t unitIndex, int32_t a, int32_t b) {
    IScreenOutputs& out = parts_.outputs ? *parts_.outputs : noOutputs_;
    if (kind == kCueRaiseWindow) {
        if (UnitLabelWindow* w = figures_.Window(unitIndex)) w->Raise();
        out.RaiseFocusWindow(unitIndex);
    } else if (kind == kCueTacticName || kind == kCueSupportNotice) {
        ShowFocusNote(kind, unitIndex, a, b);
    } else if (kind == kCueMiniMapMark && a >= 0 && a < 4) {
        if (const CBtlObjDoor* g = harness_.Objects().gates[static_cast<std::size_t>(a)]) out.PingMiniMap(g->position);
    } else {
        // Numbers stand at the top of the unit's focus window (at its leader without one).
        VxPoint anchor{};
        if (const UnitLabelWindow* w = figures_.Window(unitIndex))
            anchor = {w->current.x + UnitLabelWindow::kWidth / 2, w->current.y};
        else if (const CUnitFormation* u = harness_.Units().GetActiveUnit(unitIndex)) {
            const Vec2 p = UnitPosToMapPoint(harness_.View(), &harness_.Grid(), u->position);
            anchor = {p.x, p.y};
        }
        effects_.Cue(kind, unitIndex, a, b, out, anchor);
    }
}

std::optional<VxPoint> CBattleScreen::FocusWindowCorner(int32_t unitIndex) const {
    const UnitLabelWindow* w = figures_.Window(unitIndex);
    if (!w || !w->IsCreated()) return std::nullopt;
    return VxPoint{w->current.x + w->width, w->current.y};
}

// A tactic's name (a: the tactic, b: 1 when it takes hold again) or the support
// notice, on a plate beside the unit's focus window; nothing without a window.
void CBattleScreen::ShowFocusNote(int32_t kind, int32_t unitIndex, int32_t a, int32_t b) {
    if (!effects_.Created() || !harness_.Units().GetActiveUnit(unitIndex)) return;
    const std::optional<VxPoint> corner = FocusWindowCorner(unitIndex);
    if (!corner) return;
    if (kind == kCueSupportNotice) {
        notes_.Show(unitIndex, FocusNotes::kSupportRow, kSupportNoticeText, false, *corner);
        return;
    }
    std::string name;
    CGameData* db = parts_.db ? parts_.db : harness_.Scene().Services().db;
    if (db && a >= 0)
        if (const CTactics* t = db->GetTacticsElement().GetTactics(static_cast<uint32_t>(a)))
            name = std::string(t->GetText(TacticsField::name));
    if (name.empty()) return;  // a tactic without a record has no name to show
    notes_.Show(unitIndex, FocusNotes::kTacticRow, name, b == 1, *corner);
}

// The cut-in banners' sprites (made only while the screen's effects are).
void CBattleScreen::PrepareBanner(const BannerContent& content) {
    if (effects_.Created()) effects_.Banners().Prepare(content);
}
void CBattleScreen::PlaceBanner(int32_t slot, int32_t sprite, const BannerPose& pose) {
    effects_.Banners().Place(slot, sprite, pose);
}
void CBattleScreen::RemoveBanner(int32_t slot) { effects_.Banners().Remove(slot); }

void CBattleScreen::ChangeDisplaySize(int32_t w, int32_t h) {
    w_ = std::max(w, 1);
    h_ = std::max(h, 1);
    MapView& view = harness_.View();
    view.SetMapViewSize(w_, h_);
    view.ScrollMapView(view.centre);
    if (window_) window_->SetRect({0, 0, w_, h_});
    if (ownSprites_) ownSprites_->Resize(w_, h_);
    // A display change rebuilds the overlay's buffers at the new size.
    if (overlay_.IsCreated()) CreateOverlay();
    if (miniMap_.Map().IsCreated()) {
        const Vec2 at = GetWindowAnchor(kAnchorMiniMap, w_, h_);
        miniMap_.MoveTo({at.x, at.y});
    }
    pause_.Centre(w_, h_);
    effects_.SetDisplaySize(w_, h_);
    // ---- small tactic cut-ins ----
    smallCutIns_.SetDisplay(w_, GetWindowAnchor(kAnchorLowerCommand, w_, h_).y, GetWindowAnchor(kAnchorUpperCommand, w_, h_).y);
    // ---- end of small tactic cut-ins ----
    // The banners lay out again on the new size (a banner playing moves at once).
    harness_.Scene().Banners().LayoutBanners();
    Windows().Layout(w_, h_);
    selection_.SetContext(SelectionParts());
    input_.SetContext(InputParts());
}

// ---- small tactic cut-ins ----
// The panel of a unit's small cut-in: its side's frame, its leader's face,
// its tactic's name and picture.
std::unique_ptr<CBtlSimpleDirectionBase> CBattleScreen::MakeTacticCutIn(int32_t unitIndex) {
    const CUnitFormation* u = harness_.Units().GetActiveUnit(unitIndex);
    if (!u) return nullptr;
    const BattleState& s = harness_.Scene().state;
    const int32_t side = u->side & 1;
    TacticCutInContent content;
    content.controlledSide = (s.playerSideMask & (1u << side)) != 0;
    CGameData* db = harness_.Scene().Services().db;
    if (db && u->entry && u->entry->officer >= 0)
        if (const CPerson* leader = db->GetPersonElement().GetPerson(static_cast<uint32_t>(u->entry->officer)))
            content.face = leader->Get(PersonField::face);
    const int32_t tacticId = u->GetTacticId();
    if (db && tacticId >= 0)
        if (const CTactics* t = db->GetTacticsElement().GetTactics(static_cast<uint32_t>(tacticId))) {
            content.tacticId = tacticId;
            content.name = std::string(t->GetText(TacticsField::name));
        }
    auto panel = std::make_unique<TacticCutInPanel>();
    if (!panel->Build(content, &zngl::GetDefaultAllocator(), sprites_)) {
        GetErrLog().Writef("battle screen: no room for the small cut-in of unit %d\n", unitIndex);
        return nullptr;
    }
    auto cutIn = std::make_unique<CBtlSimpleSenpouDirection>();
    cutIn->Setup(unitIndex, side, side == GetPlayerSide(s), std::move(panel));
    return cutIn;
}

void CBattleScreen::PushTacticCutIn(int32_t unitIndex) {
    const CUnitFormation* u = harness_.Units().GetActiveUnit(unitIndex);
    if (u) smallCutIns_.PushTacticCutIn(u->side & 1, unitIndex);
}
// ---- end of small tactic cut-ins ----

}  // namespace battle::screen
