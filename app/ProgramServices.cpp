#include "app/ProgramServices.h"
// ---- the war screens ----
#include "app/ProgramPresentations.h"
#include "app/ProgramWarScreens.h"
// ---- end of the war screens ----

#include <algorithm>
#include <array>
#include <memory>

#include "battle/core/BattleManagers.h"
#include "battle/core/BattlePresentation.h"
#include "battle/driver/BattleDriver.h"
#include "battle/setup/PracticeBattles.h"
#include "battle/screen/BattleScreenSession.h"
// ---- the duel window ----
#include "app/ProgramDuelMovie.h"
#include "battle/screen/duel/DuelWindow.h"
// ---- end of the duel window ----
// ---- the battle council ----
#include "battle/screen/council/CouncilScenes.h"
#include "battle/screen/deploy/UnitLocateScene.h"
// ---- end of the battle council ----
// ---- practice commentary ----
#include "battle/screen/council/PracticeCommentary.h"
// ---- end of practice commentary ----
#include "battle/screen/BattleScreen.h"
#include "battle/screen/menus/FunctionMenu.h"
#include "strategy/dialogs/war/WarDialogServices.h"
#include "strategy/dialogs/mapcommands/MapCommandServices.h"
#include "strategy/dialogs/orders/OrderCommandServices.h"
#include "strategy/dialogs/war/RecruitmentDialog.h"
#include "strategy/dialogs/war/TransportDialog.h"
#include "strategy/dialogs/ordinance/OrdinanceServices.h"
#include "strategy/MapPresentation.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "data/DataFlowHooks.h"
#include "editor/screens/items/ItemEditManager.h"
#include "editor/UserData.h"
#include "engine/MemoryAllocator.h"
#include "engine/SafeAllocators.h"
#include "engine/System.h"
#include "events/flow/EventManager.h"
#include "events/scene/RecollectionWindow.h"
#include "events/scene/WindowEventScene.h"
#include "frame/DisplayMode.h"
#include "frame/GameFlow.h"
#include "frame/Input.h"
#include "frame/system/Log.h"
#include "frame/system/Settings.h"
#include "frame/MainWindow.h"
#include "frame/Startup.h"
#include "graphics/surface/Blit.h"
#include "graphics/display/DisplayFrameHooks.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/display/ScreenBackground.h"
#include "graphics/sprite/EffectAnime.h"
#include "graphics/resources/EffectAnimeResources.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/ResourceStartup.h"
#include "editor/screens/editorframe/EditorMainMenu.h"
#include "editor/screens/tactics/TacticsEditMenu.h"
#include "editor/screens/cityeditor/CityEdit.h"
#include "editor/screens/officereditor/OfficerEditList.h"
#include "editor/screens/forceeditor/ForceEdit.h"
#include "editor/screens/itemeditor/ItemEdit.h"
#include "editor/screens/cityeditor/DistrictEdit.h"
#include "lists/ListColumnTexts.h"
#include "lists/selection/ListSelectionEngine.h"
#include "lists/windows/ListWindowViews.h"
#include "lists/windows/special/SpecialListWindows.h"
#include "lists/MessageColumns.h"
#include "platform/Window.h"
#include "platform/Platform.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/HistoricalCourse.h"
#include "sound/game/SoundManagerService.h"
#include "startup/SystemDataFile.h"
#include "startup/flow/ConfigEditManager.h"
#include "startup/flow/ConfigurationDialog.h"
#include "startup/flow/TitleLoop.h"
#include "editor/screens/officers/NewOfficerMenu.h"
#include "startup/movie/MovieWindows.h"
#include "startup/screens/MiddleMapSelect.h"
#include "startup/screens/StartupFlow.h"
#include "strategy/BalloonCardSource.h"
#include "strategy/commands/sortie/WarSorties.h"
#include "strategy/dialogs/cards/KensakuCmdDialog.h"
#include "strategy/dialogs/cards/PlanCardServices.h"
#include "strategy/dialogs/map/MiddleMapDialog.h"
#include "strategy/screen/MainScreenBase.h"
#include "strategy/screen/MainScreenHandlers.h"
#include "strategy/screen/SecretPlanPanel.h"  // the city map at start-up
#include "strategy/screen/MiddleMapWidget.h"
#include "ui/MessageService.h"
#include "ui/MiddleMap.h"
#include "strategy/screen/plans/HisakuAnime.h"
// ---- the map and city ambience ----
#include "graphics/resources/FigureResources.h"
#include "strategy/screen/ambience/CitySky.h"
#include "strategy/screen/ambience/TownLife.h"
#include "strategy/screen/ambience/InvasionEffect.h"
#include "strategy/screen/ambience/MapWarEffects.h"
// ---- end of the map and city ambience ----
#include "strategy/screen/MonthScreenProvider.h"
#include "strategy/screen/SecretPlanPanel.h"
#include "strategy/turn/PlayerTurn.h"
// City view: the windowed provider makes the city views of the player turn.
#include "strategy/screen/city/CityScreenProvider.h"
// ---- the city view's strips and facility commands ----
#include "strategy/screen/city/CityFacilityWindows.h"
#include "strategy/month/ForeignTribes.h"
#include "strategy/turn/EventForceRerun.h"
#include "strategy/turn/ForceTurn.h"
#include "strategy/turn/GameLoad.h"
#include "strategy/turn/StrategySession.h"
#include "strategy/turn/WarPhases.h"
#include "ui/markers/MarkerViews.h"
#include "ui/details/DetailsPanelViews.h"
#include "ui/details/forces/ForcePanelViews.h"
#include "ui/help/HelpDialog.h"
#include "ui/widgets/Balloon.h"
#include "ui/widgets/BalloonCards.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/controls/Cursors.h"
#include "ui/widgets/controls/DigitStrip.h"
#include "ui/widgets/Dialog.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/EventPicture.h"
#include "ui/widgets/LoadingView.h"
#include "ui/widgets/MessageWindow.h"
#include "ui/widgets/controls/TextEntry.h"
#include "ui/widgets/WindowMessageService.h"
// ---- the talent screens ----
#include "strategy/talent/screens/WindowTalentUi.h"
// ---- end of the talent screens ----
// ---- the negotiation dialogs ----
#include "strategy/dialogs/negotiation/WindowNegotiationUi.h"
// ---- end of the negotiation dialogs ----
#include "ui/widgets/Windows.h"
#include "ui/widgets/WidgetSounds.h"
#include "ui/widgets/pictures/WorkSurfaces.h"
// The information window and the battlefield choice.
#include "data/GameDataHooks.h"
#include "rules/officers/OfficerLists.h"
#include "ui/info/BattlefieldChoice.h"
#include "ui/info/InfoWindow.h"

namespace {
// ---- tactic steps ----
// A battle step's movie in the secret-plan window: a broken gate (plan -1) in
// the gate form of the side's player flag, a secret plan with its side's army
// name, in the battle form outside ordinary battles.
bool PlayBattleStepMovie(const battle::StepMovieRequest& r, const std::string& forceName) {
    const bool gate = r.plan < 0;
    movie::CMovieHisakuGateWindow w(gate ? -1 : r.plan, gate ? std::string() : forceName, gate && r.playerSide, r.skippable,
                                    !gate && !r.ordinaryBattle);
    w.SetUp({});
    w.Play();
    return true;
}
// ---- end of tactic steps ----
}  // namespace

namespace {

std::unique_ptr<CVexorDisplayManager> g_display;
std::unique_ptr<CMesWin> g_messageWindow;
// The event scene on screen (windowed runs), and the scene it replaced.
std::unique_ptr<CWindowEventScene> g_eventScene;
IEventScene* g_previousEventScene = nullptr;
// --headless: no event scene on screen and no month screens.
bool g_headlessProgram = false;
// A script gives the player's input on the headless video backend.
bool g_scriptedInput = false;

// The screens that wait for the player are installed: a window, or a script's input on
// the headless backend.
bool PlayerScreensShown() {
    return !g_headlessProgram && (g_scriptedInput || platform::ActiveBackend() != platform::Backend::Headless);
}
std::unique_ptr<CWindowMessageService> g_messageService;
// ---- the talent screens ----
std::unique_ptr<CWindowTalentUi> g_talentUi;
ITalentUi* g_previousTalentUi = nullptr;
// ---- the duel window ----
std::unique_ptr<battle::screen::ProgramDuelScreens> g_duelScreens;
battle::IDuelScreens* g_previousDuelScreens = nullptr;
battle::screen::DuelMovieOpener g_previousDuelMovieOpener = nullptr;

// ---- end of the duel window ----
// ---- end of the talent screens ----
// ---- the negotiation dialogs ----
std::unique_ptr<CWindowNegotiationPlayerUi> g_negotiationUi;
INegotiationPlayerUi* g_previousNegotiationUi = nullptr;
// ---- end of the negotiation dialogs ----
std::unique_ptr<CWindowPictureService> g_pictureService;
std::unique_ptr<CVexorFrameBuffer> g_frameBuffer;
// The tooltip balloon of the windowed program. Until the strategy phase creates and frees
// it, it lives from the widgets' start-up to the end.
BalloonHolder g_balloon;
CGameBalloonCards g_balloonCards;  // the balloon's cards over the program's game data
// The list column texts the cards read: the registered column sets.
CListColumnTexts g_columnTexts;
// Every choice from a list runs the list selection on screen in a windowed program.
std::unique_ptr<CListSelectionService> g_listSelection;
// The effect animations of the data folder (the table resource of every screen's kinds).
CResourceEffectAnimeSource g_effectSource{kEffectAnimeTableResource};
// The secret plans' screens: the plan card over the window's picture service, and the
// plan-card dialog for the choice of a developed plan to give up (windowed runs).
std::unique_ptr<CPlanCardPictureService> g_planCardPictures;
std::unique_ptr<CCardDialogCommandService> g_cardDialogs;
// The recruitment dialog, with the card dialogs' plan choice behind it.
std::unique_ptr<CRecruitmentDialogService> g_recruitmentDialogs;
std::unique_ptr<CWindowSecretPlanPresentation> g_planPresentation;
// ---- the map and city ambience ----
// The figure sheet of the sprite animation manager, and the march the force map shows in
// a window (headless and scripted runs keep the headless march).
CResourceFigureSource g_figureSource;
std::unique_ptr<CWindowInvasionEffect> g_invasionEffect;
IInvasionEffect* g_previousInvasionEffect = nullptr;
// The banner over every quick battle of a windowed run.
std::unique_ptr<CMapWarEffects> g_battleBanner;
IMapBattleBanner* g_previousBattleBanner = nullptr;

void StartAmbience() {
    // The city views' flyers: one record for every city view.
    InitAmbientFlyers();
    InitTownLife();
    if (!GetAnimeManager() && !InitAnimeManager(g_figureSource))
        GetErrLog().Write("the figure sheet could not be loaded; marches are not shown\n");
    // Every windowed run shows them, on the headless video backend too (its frames are
    // composed and the program's tests read its log); a --headless run and a scripted one
    // on the headless backend (the walk tests, on their virtual clock) keep the headless
    // forms.
    if (g_headlessProgram || (g_scriptedInput && platform::ActiveBackend() == platform::Backend::Headless)) return;
    g_invasionEffect = std::make_unique<CWindowInvasionEffect>(GetGameData());
    g_previousInvasionEffect = SetInvasionEffect(g_invasionEffect.get());
    g_battleBanner = std::make_unique<CMapWarEffects>(GetGameData());
    g_previousBattleBanner = SetMapBattleBanner(g_battleBanner.get());
}

void StopAmbience() {
    // What the window showed of the wars: the spectator's tests read it.
    if (g_invasionEffect && g_battleBanner) {
        const std::array<int64_t, 3> f = g_battleBanner->TotalFramesDrawn();
        GetErrLog().Writef("ambience: %d marches and %d quick battles shown (banner frames: %lld intro, %lld clash, %lld end)\n",
                           g_invasionEffect->MarchesShown(), g_battleBanner->BannersShown(), static_cast<long long>(f[0]),
                           static_cast<long long>(f[1]), static_cast<long long>(f[2]));
    }
    if (g_invasionEffect) {
        IInvasionEffect* current = SetInvasionEffect(g_previousInvasionEffect);
        if (current != g_invasionEffect.get()) SetInvasionEffect(current);  // someone else's stays
        g_invasionEffect.reset();
        g_previousInvasionEffect = nullptr;
    }
    if (g_battleBanner) {
        g_battleBanner->Release();
        IMapBattleBanner* current = SetMapBattleBanner(g_previousBattleBanner);
        if (current != g_battleBanner.get()) SetMapBattleBanner(current);  // someone else's stays
        g_battleBanner.reset();
        g_previousBattleBanner = nullptr;
    }
    GetAmbientFlyers().Teardown();
    ShutdownAnimeManager();
}
// ---- end of the map and city ambience ----

void StartPlanScreens(bool windowed) {
    g_planCardPictures = std::make_unique<CPlanCardPictureService>(GetGameData(), g_pictureService.get());
    SetPictureService(g_planCardPictures.get());
    // The main screen's stratagem button.
    MainScreenHooks hooks = GetMainScreenHooks();
    hooks.runStratagemCommand = &RunStratagemCommand;
    SetMainScreenHooks(hooks);
    if (!windowed) return;
    g_cardDialogs = std::make_unique<CCardDialogCommandService>(GetGameData());
    g_recruitmentDialogs = std::make_unique<CRecruitmentDialogService>(GetGameData(), g_cardDialogs.get());
    SetCommandDialogService(g_recruitmentDialogs.get());
    g_planPresentation = std::make_unique<CWindowSecretPlanPresentation>(GetGameData());
    SetSecretPlanPresentation(g_planPresentation.get());
}

void StopPlanScreens() {
    if (g_planPresentation) {
        ISecretPlanPresentation* previous = SetSecretPlanPresentation(nullptr);
        if (previous != g_planPresentation.get()) SetSecretPlanPresentation(previous);  // someone else's stays
        g_planPresentation.reset();
    }
    if (g_cardDialogs) {
        ICommandDialogService* previous = SetCommandDialogService(nullptr);
        if (previous != g_recruitmentDialogs.get()) SetCommandDialogService(previous);  // someone else's stays
        g_recruitmentDialogs.reset();
        g_cardDialogs.reset();
    }
    if (g_planCardPictures) {
        IPictureService* previous = SetPictureService(nullptr);
        if (previous != g_planCardPictures.get()) SetPictureService(previous);
        g_planCardPictures.reset();
    }
}

// The month's screens when the program has a display (not with --headless): the force
// map of every turn and of the month end, and the city view the player's turn asks for.
CWindowedCityScreenProvider g_windowedScreens;
// ---- the city view's strips and the facility commands behind buttons 36-38 ----
CCityFacilityWindows g_cityFacilityWindows;
// The battle shows the program's loading view while it resolves a handed-over battle.
const battle::BattleLoadingHooks g_battleLoading{&ShowLoadingView, &StepLoadingView, &HideLoadingView};

// The speaker of a message: the officer record's id field read as a signed 12-bit
// number (all ones is none).
int32_t SpeakerPersonId(const CPerson* officer) { return SpeakerIdFromField(static_cast<uint32_t>(officer->GetId())); }

void SpeakerName(int32_t personId, std::span<char> out) {
    if (out.empty()) return;
    out[0] = '\0';
    if (const CPerson* p = FindPerson(GetGameData(), personId)) p->GetFullName(out);
}

// A speaker's portrait: the officer's face in the large class, or the unknown face when
// the officer or his picture is missing.
bool PortraitOf(void*, int32_t personId, int32_t, CVexorSurface** surface, VxRect* rect) {
    FacePicture face;
    const CPerson* p = FindPerson(GetGameData(), personId);
    if (p && LoadFacePicture(p->Get(PersonField::face), 0, &face)) {
        *surface = face.surface;
        *rect = face.rect;
        return true;
    }
    CVexorFrameBuffer* fb = GetFrameBuffer();
    CVexorSurface* unknown = fb ? fb->UnknownFace(0) : nullptr;
    if (!unknown) return false;
    *surface = unknown;
    *rect = {0, 0, unknown->width, unknown->height};
    return true;
}

// The frame buffer with its face cache (windowed runs only), and the message window's
// portraits through it. Incomplete banks are logged and their faces stay empty.
void StartFrameBuffer() {
    auto fb = std::make_unique<CVexorFrameBuffer>();
    if (!fb->Initialise()) {
        GetErrLog().Write("the face cache could not be made; faces are not shown\n");
        return;
    }
    g_frameBuffer = std::move(fb);
    SetFrameBuffer(g_frameBuffer.get());
    SetPortraitProvider(&PortraitOf, nullptr);
}

void StopFrameBuffer() {
    if (!g_frameBuffer) return;
    SetPortraitProvider(nullptr, nullptr);
    if (GetFrameBuffer() == g_frameBuffer.get()) SetFrameBuffer(nullptr);
    g_frameBuffer.reset();
}

// The message window over the display, with the message service and the yes/no
// window's default owner. Without a display, or when the window cannot be built, the
// headless service stays (logged).
bool StartMessageWindow(void*) {
    if (!GetDisplayManager()) return true;
    StartFrameBuffer();
    // The balloon itself lives through each strategy phase (CImageSetStrategyPhase); the
    // buttons reach it through the holder, and find none outside the phase.
    InstallBalloonHooks(&g_balloon);
    // The cards and the marker views' subjects come from the game's records.
    SetColumnTextSource(&g_columnTexts);
    SetBalloonCardSource(&g_balloonCards);
    SetMarkerSubjectLookup(&GameMarkerSubject);
    auto window = std::make_unique<CMesWin>();
    if (!window->Create()) {
        GetErrLog().Write("the message window could not be built; messages are not shown\n");
        return true;
    }
    g_messageWindow = std::move(window);
    SetMessageWindow(g_messageWindow.get());
    SetYesNoDefaultOwner([]() -> CView* { return GetMessageWindow(); });
    CWindowMessageService::SetPersonIdFunction(&SpeakerPersonId);
    SetSpeakerNameProvider(&SpeakerName);
    g_messageService = std::make_unique<CWindowMessageService>(g_messageWindow.get());
    SetMessageService(g_messageService.get());
    g_pictureService = std::make_unique<CWindowPictureService>();
    SetPictureService(g_pictureService.get());
    // The city technology fanfare's picture and pause, and the pictures beside messages
    // (the item bank's pictures through the face cache).
    StartProgramPresentations();
    // The effect animations of the strategic screens; without their data none plays.
    if (!GetEffectAnimeManager() && !InitEffectAnimeManager(g_effectSource, 0))
        GetErrLog().Write("the effect animations could not be loaded; effects are not shown\n");
    // Events play on screen in a window; headless runs (spectator games, tests) keep the
    // null scene, which shows nothing and waits for nothing of its own.
    if (PlayerScreensShown()) {
        g_eventScene = std::make_unique<CWindowEventScene>();
        g_previousEventScene = GetEventInterface().SetScene(g_eventScene.get());
        g_listSelection = std::make_unique<CListSelectionService>();
        SetListSelectionService(g_listSelection.get());
        // Every list code opens its list window.
        InstallListWindows();
        // The special lists open their own windows (panels, gauges, budgets).
        InstallSpecialListWindows();
        // ---- the details panels: the codes with a panel open it from their lists ----
        InstallDetailsPanels();
        // ---- the force panels: codes 43 and 186 open them from their lists ----
        InstallForcePanels();
        // ---- the data editors ----
        // The title's tactics entry and its editor (list kind 92); the system window's edit
        // button opens the in-game editor's menu, whose entries follow the editors installed.
        InstallTacticsEditor();
        // The menu's "都市編集" and "軍団編集" open the city and district editors (list
        // kinds 28 and 35).
        InstallCityEditor();
        // The officer editor (list kind 78): the title's officer entry and the menu's officers.
        InstallOfficerEditor();
        // The menu's "勢力編集" opens the force editor (list kind 43).
        InstallForceEditor();
        // The menu's "名品編集" opens the item editor (list kind 61).
        InstallItemEditor();
        InstallDistrictEditor();
        InstallEditorMenu();
        // ---- end of the data editors ----
        // ---- the help dialog: every help button and help command opens it ----
        SetOpenHelpFunction(&OpenHelpDialog);
        // ---- end of the help dialog ----
        // Battles the player's ruler fights that are not quick are shown on the battle screen;
        // its session carries the real step presentation (battle/screen/steps/), which the
        // driver hands the direction queue while the battle is shown. Quick battles, the
        // campaign runner and spectator runs keep the headless one.
        battle::SetBattleScreenFactory(&battle::screen::MakeDisplayBattleScreen);
        // ---- the battle council ----
        // The council before a battle the player leads in person (the war phases' plan
        // choice for a war he does not lead is in the program's war screens below).
        InstallCouncilScenes();
        // ---- end of the battle council ----
        // ---- the deployment scene ----
        // The defender's deployment runs inside the council's scenes; its preview of a
        // city's battlefield stands behind the main screen's and the information
        // window's battlefield views.
        InstallBattlefieldPreview();
        // ---- end of the deployment scene ----
        // ---- practice commentary ----
        // The practice council's commentary and the first war battle's advice.
        battle::council::InstallPracticeCommentary();
        // ---- end of practice commentary ----
        // ---- tactic steps ----
        // The secret plans' and broken gates' movies of the battle steps.
        battle::screen::SetStepMoviePlayer(&PlayBattleStepMovie);
        // ---- end of tactic steps ----
        // ---- the talent screens ----
        // The player's talent choices, the naming of a promoted talent, the backdrops and the
        // darkening on the display.
        g_talentUi = std::make_unique<CWindowTalentUi>();
        g_previousTalentUi = SetTalentUi(g_talentUi.get());
        // ---- end of the talent screens ----
        // ---- the negotiation dialogs ----
        // The negotiations with forces and tribes, their backdrop, sprite screen and plan choice.
        g_negotiationUi = std::make_unique<CWindowNegotiationPlayerUi>(GetGameData());
        g_previousNegotiationUi = SetNegotiationPlayerUi(g_negotiationUi.get());
        // ---- end of the negotiation dialogs ----
        // ---- the war screens ----
        // The player's council, the post-battle dialog and the captured ruler's fate in the war
        // phases.
        StartProgramWarScreens(GetGameData());
        // ---- end of the war screens ----
        // ---- the duel window ----
        // A shown duel of the player's army is fought in its window on the display.
        g_duelScreens = std::make_unique<battle::screen::ProgramDuelScreens>();
        g_previousDuelScreens = battle::SetDuelScreens(g_duelScreens.get());
        g_previousDuelMovieOpener = battle::screen::SetDuelMovieOpener(&OpenProgramDuelMovie);
        // ---- end of the duel window ----
    }
    StartPlanScreens(PlayerScreensShown());
    // ---- the map and city ambience ----
    StartAmbience();
    // ---- end of the map and city ambience ----
    if (CreateLoadingView()) {
        LoadLoadingViewImages();
        battle::SetBattleLoadingHooks(&g_battleLoading);
    } else {
        GetErrLog().Write("the loading view could not be built\n");
    }
    return true;
}

void StopMessageWindow() {
    StopProgramPresentations();
    // ---- the war screens ----
    StopProgramWarScreens();
    // ---- end of the war screens ----
    // ---- the duel window ----
    if (g_duelScreens) {
        battle::IDuelScreens* current = battle::SetDuelScreens(g_previousDuelScreens);
        if (current != g_duelScreens.get()) battle::SetDuelScreens(current);  // someone else's stays
        const battle::screen::DuelMovieOpener opener = battle::screen::SetDuelMovieOpener(g_previousDuelMovieOpener);
        if (opener != &OpenProgramDuelMovie) battle::screen::SetDuelMovieOpener(opener);
        g_previousDuelMovieOpener = nullptr;
        g_duelScreens.reset();
        g_previousDuelScreens = nullptr;
    }
    // ---- end of the duel window ----
    // ---- the negotiation dialogs ----
    if (g_negotiationUi) {
        INegotiationPlayerUi* current = SetNegotiationPlayerUi(g_previousNegotiationUi);
        if (current != g_negotiationUi.get()) SetNegotiationPlayerUi(current);  // someone else's stays
        g_negotiationUi.reset();
        g_previousNegotiationUi = nullptr;
    }
    // ---- end of the negotiation dialogs ----
    // ---- the talent screens ----
    if (g_talentUi) {
        ITalentUi* current = SetTalentUi(g_previousTalentUi);
        if (current != g_talentUi.get()) SetTalentUi(current);  // someone else's stays
        g_talentUi.reset();
        g_previousTalentUi = nullptr;
    }
    // ---- end of the talent screens ----
    if (battle::GetBattleScreenFactory() == &battle::screen::MakeDisplayBattleScreen)
        battle::SetBattleScreenFactory(nullptr);  // someone else's stays
    // ---- the battle council ----
    RemoveCouncilScenes();
    // ---- end of the battle council ----
    // ---- the deployment scene ----
    RemoveBattlefieldPreview();
    // ---- end of the deployment scene ----
    // ---- practice commentary ----
    battle::council::RemovePracticeCommentary();
    // ---- end of practice commentary ----
    // ---- tactic steps ----
    if (battle::screen::StepMoviePlayer current = battle::screen::SetStepMoviePlayer(nullptr);
        current != &PlayBattleStepMovie)
        battle::screen::SetStepMoviePlayer(current);  // someone else's stays
    // ---- end of tactic steps ----
    if (g_eventScene) {
        IEventScene* current = GetEventInterface().SetScene(g_previousEventScene);
        if (current != g_eventScene.get()) GetEventInterface().SetScene(current);  // someone else's stays
        g_eventScene.reset();
        g_previousEventScene = nullptr;
    }
    if (g_listSelection) {
        // ---- the help dialog ----
        SetOpenHelpFunction(nullptr);
        // ---- end of the help dialog ----
        // ---- the data editors ----
        RemoveEditorMenu();
        RemoveItemEditor();
        RemoveForceEditor();
        RemoveOfficerEditor();
        RemoveDistrictEditor();
        RemoveCityEditor();
        RemoveTacticsEditor();
        // ---- end of the data editors ----
        // ---- the force panels ----
        RemoveForcePanels();
        // ---- the details panels ----
        RemoveDetailsPanels();
        RemoveSpecialListWindows();
        RemoveListWindows();
        IListSelectionService* previous = SetListSelectionService(nullptr);
        if (previous != g_listSelection.get()) SetListSelectionService(previous);  // someone else's stays
        g_listSelection.reset();
    }
    if (g_messageService) {
        IMessageService* previous = SetMessageService(nullptr);
        if (previous != g_messageService.get()) SetMessageService(previous);  // someone else's stays
    }
    StopPlanScreens();
    // ---- the map and city ambience ----
    StopAmbience();
    // ---- end of the map and city ambience ----
    if (g_pictureService) {
        IPictureService* previous = SetPictureService(nullptr);
        if (previous != g_pictureService.get()) SetPictureService(previous);
    }
    g_pictureService.reset();
    if (const battle::BattleLoadingHooks* previous = battle::SetBattleLoadingHooks(nullptr);
        previous != &g_battleLoading)
        battle::SetBattleLoadingHooks(previous);  // someone else's stays
    DestroyLoadingView();
    ShutdownEffectAnimeManager();
    SetYesNoDefaultOwner(nullptr);
    SetMessageWindow(nullptr);
    g_messageService.reset();
    g_messageWindow.reset();
    StopFrameBuffer();
    SetMarkerSubjectLookup(nullptr);
    SetBalloonCardSource(nullptr);
    SetColumnTextSource(nullptr);
    InstallBalloonHooks(nullptr);
    DestroyBalloonInfo(g_balloon);
}

// The display manager: the back buffer of the window's client size, presented
// to the main window by changed rectangles, plugged into the frame step.
bool StartDisplay(void*) {
    platform::IWindow* window = GetMainWindow();
    if (!window) return false;
    DetectSse2();
    g_display = std::make_unique<CVexorDisplayManager>(window->ClientWidth(), window->ClientHeight(),
                                                       &zngl::SystemAllocator());
    if (!g_display->Ok()) {
        g_display.reset();
        return false;
    }
    SetDisplayManager(g_display.get());
    g_display->SetPresentWindow(window);
    InstallDisplayFrameHooks(g_display.get());
    // The shared work surfaces, from their own locked allocator; one that cannot be made
    // is logged and stays empty (its pool slot is skipped).
    CreateWorkSurfaces();
    // With a display (the headless video backend too) the months show on the force map;
    // --headless keeps the session without screens.
    if (!g_headlessProgram) {
        StrategySessionServices services = GetStrategySessionServices();
        services.screens = &g_windowedScreens;
        SetStrategySessionServices(services);
    }
    return true;
}

// A new display mode: the back buffer takes the new client size and the backdrop is
// rebuilt for it.
void OnDisplayModeChanged(int32_t width, int32_t height, int32_t) {
    if (g_display) g_display->Resize(width, height);
    // The message window (and the questions placed by it) follows the display's new size.
    SetMessageWindowDefaultRect();
    if (!RefreshScreenBackground()) GetErrLog().Write("the screen background could not be rebuilt\n");
}

// A display mode the display cannot show: the player is told, and the mode he has stays.
void OnDisplayModeRejected(int32_t width, int32_t height, int32_t fullScreen) {
    GetErrLog().Writef("display mode %dx%d (%s) does not fit the display\n", width, height,
                       fullScreen != 0 ? "full screen" : "window");
    MessageRequest request(kDisplayModeRejectedMessage);
    request.SetNumber(0, width);
    request.SetNumber(1, height);
    if (const char* text = GetMessageText(request)) ShowNoticeWindow(text);
}

// Every scenario load resets the database; the foreign tribes' invasion
// chances are read from the resources with it.
void (*g_resetDatabase)() = nullptr;
void ResetDatabaseAndTribeTable() {
    if (g_resetDatabase) g_resetDatabase();
    LoadForeignTribeInvasionTable();
}

// The strategy phase of the windowed program: the shared image sets of the
// strategic screens and the tooltip balloon, held from a month's set-up to its
// tear-down (a battle tears them down and sets them up again). A set that could
// not be loaded (logged by the loader) is not released; without the balloon the
// buttons show none.
class CImageSetStrategyPhase final : public IStrategyPhase {
public:
    void Begin() override {
        // The effect animations of display mode 0 and the digit fonts of the number strips.
        if (GetEffectAnimeManager() && !LoadEffectAnimeData(0))
            GetErrLog().Write("the effect animations of the strategy phase could not be loaded\n");
        if (GetDisplayManager()) fontsHeld_ = LoadDigitFonts(&zngl::StrategyAllocator()) == 1;
        for (std::size_t i = 0; i < kSets.size(); ++i) held_[i] = LoadImageSet(kSets[i]) != 0;
        if (GetDisplayManager() && !CreateBalloonInfo(g_balloon, nullptr))
            GetErrLog().Write("the tooltip balloon could not be built\n");
    }
    void End() override {
        DestroyBalloonInfo(g_balloon);
        if (fontsHeld_) ReleaseDigitFonts();
        fontsHeld_ = false;
        if (CEffectAnimeManager* effects = GetEffectAnimeManager()) effects->ReleaseData();
        for (std::size_t i = kSets.size(); i-- > 0;) {
            if (held_[i]) ReleaseImageSet(kSets[i]);
            held_[i] = false;
        }
    }

private:
    // 97 the balloon, 0 and 1 the main screen and its map, 96 the text buttons, 180 the
    // map's corner and tribe figures.
    static constexpr std::array<int32_t, 5> kSets{97, 0, 1, 96, 180};
    std::array<bool, 5> held_{};
    bool fontsHeld_ = false;
};
CImageSetStrategyPhase g_strategyPhase;

// The regional map: the start-up region choice's map widget and the list selection's map
// views of the city, district, force and tribe lists. Headless runs choose in no map.
// ---- battle function menu ----
// The battle function menu's configuration: the dialog in running-game mode above
// the menu; 2 when it was decided with new screen settings, 1 decided, 0 cancelled.
int32_t RunBattleConfiguration(CView* owner, zngl::IMemoryAllocator* allocator, int32_t& full, int32_t& w,
                               int32_t& h) {
    CStartupConfigurationDlg dialog;
    DialogCreateRecord record = ConfigurationDialogRecord();
    record.allocator = allocator;
    if (owner) record.priority = std::max(record.priority, owner->Priority() + 2);
    dialog.SetUp(record);
    dialog.SetMode(1);
    dialog.SetButtonFlags(dialog.ButtonFlags() | kStartupFirstButton | kStartupSecondButton);
    if (dialog.DoModal(owner) != 1) return 0;
    return CConfigEditManager::GetScreenSettings(full, w, h) ? 2 : 1;
}
// A further screen mode after one was taken mid-battle: the same dialog over the resized
// battle; a new mode is stored as the function menu stores its own.
bool ChooseBattleDisplayMode(int32_t& mode, int32_t& w, int32_t& h) {
    int32_t full = 0, width = 0, height = 0;
    if (RunBattleConfiguration(GetDisplayManager() ? GetDisplayManager()->ModalView() : nullptr,
                               &zngl::GetDefaultAllocator(), full, width, height) != 2)
        return false;
    mode = full != 0 ? 1 : 0;
    w = width;
    h = height;
    TakeChosenScreenMode(full, width, height);
    return true;
}
// ---- end of battle function menu ----

void InstallRegionalMap(bool headless) {
    if (headless) return;
    SetMiddleMapFactory(&CreateRegionalMiddleMap);
    InstallMiddleMapViews();
    InstallStartupMapView();
}
void RemoveRegionalMap() {
    RemoveStartupMapView();
    RemoveMiddleMapViews();
    SetMiddleMapFactory(nullptr);
}

// ---- the information window and the battlefield choice ----------------------------------
// The main screen's handlers open the window on the player's city and the battlefield
// choice on the fan's city, both with the screen's two allocators. The window's maps are the regional map dialog's relations and conditions
// maps. The viewing scene stays unset until the deployment scene installs it. Every reset
// of the game data (a new game, a load) forgets the window's list contexts.
class CProgramInfoMap final : public IInfoRegionalMap {
public:
    int32_t ChooseForce(CView* owner, std::span<ListItem, kInfoMapItems> items, zngl::IMemoryAllocator* allocator,
                        zngl::IMemoryAllocator*) override {
        return ChooseForceOnMap(owner, items, nullptr, allocator, &GetGameData());
    }
    int32_t ShowCityConditions(CView* owner, int32_t city, zngl::IMemoryAllocator* viewAllocator) override {
        return ShowCityConditionsOnMap(owner, city, viewAllocator, &GetGameData());
    }
};
CProgramInfoMap g_infoMap;

GameDataHookFn g_eventManagerReset = nullptr;
void ResetEventManagerAndInfoContexts(CGameData& data) {
    if (g_eventManagerReset) g_eventManagerReset(data);
    ResetInfoListContexts();
}

void InstallInformationWindow(bool headless) {
    g_eventManagerReset = SetGameDataHook(GameDataHook::ResetEventManager, &ResetEventManagerAndInfoContexts);
    if (headless) return;
    // ---- the main screen's system functions ----
    // Buttons 0, 1 and 4-6 (the information and system windows, the take-over) and the
    // city panel's five lists (40-44).
    InstallMainScreenHandlers();
    SetInfoRegionalMap(&g_infoMap);
}
void RemoveInformationWindow() {
    if (GetInfoRegionalMap() == &g_infoMap) SetInfoRegionalMap(nullptr);
    if (GetGameDataHook(GameDataHook::ResetEventManager) == &ResetEventManagerAndInfoContexts)
        SetGameDataHook(GameDataHook::ResetEventManager, g_eventManagerReset);
    g_eventManagerReset = nullptr;
}

}  // namespace

void InstallProgramServices(const ProgramServiceOptions& options) {
    const bool headless = options.headless;
    g_headlessProgram = headless;
    g_scriptedInput = options.scriptedInput;
    // The ending: the kind-2 events, then the recollection (on screen only where events
    // play on screen; headless runs log the pick and go on), then the ending movie (not
    // skippable; nothing while movies are off).
    GetGameFlowHooks().ending = [](int32_t, int32_t) {
        PlayGameEnding(GetGameData(), g_eventScene != nullptr);
        movie::PlayEnding();
    };
    SetStartupStep(StartupStep::Display, StartDisplay, nullptr);
    SetStartupStep(StartupStep::Widgets, StartMessageWindow, nullptr);
    SetDisplayModeChangedHook(OnDisplayModeChanged);
    SetDisplayModeRejectedHandler(OnDisplayModeRejected);
    InstallResourceStartupSteps();
    InstallDatabaseFlowHooks();
    g_resetDatabase = GetGameFlowHooks().resetGameData;
    GetGameFlowHooks().resetGameData = &ResetDatabaseAndTribeTable;
    InstallUserDataHooks();
    InstallGameRules();
    InstallStrategyRules();
    InstallEventSystem();
    // Messages print the columns of cities, corps and facility technologies.
    InstallListMessageColumns();
    // The events' command that reruns a force's AI and completes its moves.
    InstallEventForceRerun();
    // The month's turn walk runs every AI force's turn through the program's steps.
    InstallMonthTurnSteps();
    // ---- the player's turn ----
    // The player's force map and city view wait for his requests; a secret plan he carried
    // out is presented on the screen; a practice course asked for from the system window is
    // fought between the strategy phases.
    InstallPlayerTurn();
    {
        PlayerTurnHooks hooks = GetPlayerTurnHooks();
        hooks.showPlanPresentation = &ShowSecretPlanPresentation;
        hooks.runRequestedBattle = &battle::RunRequestedBattle;
        SetPlayerTurnHooks(hooks);
    }
    // ---- end of the player's turn ----
    InstallSystemDataHooks();
    InstallBattleStartupSteps();
    // Wars are fought by the battle driver (headless when nothing is shown).
    battle::InstallBattleDriver();
    // The battle function menu's settings button runs the configuration dialog.
    if (!headless) battle::screen::SetBtlSettingsRunner(&RunBattleConfiguration);
    // After a screen mode taken mid-battle the dialog opens again for a further one.
    if (!headless) battle::screen::SetDisplayModeChooser(&ChooseBattleDisplayMode);
    // Quick battles show the strategic screen's battle banner.
    InstallQuickBattleBanner();
    // The war phases of every force's turn (the turn walk's war steps).
    InstallWarPhases();
    // The armies the war phases ask for are sent by the sortie commands.
    InstallWarSorties();
    // ---- the city map at start-up ----
    // With a window, the battle managers' step also prepares the city map once.
    if (!headless)
        SetStartupStep(StartupStep::BattleManagers, [](void*) {
            if (!StartBattleManagers()) return false;
            PrepareCityMapAtStart();
            return true;
        }, nullptr);
    // ---- end of the city map at start-up ----
    InstallSoundServices(headless);
    InstallWidgetSounds();
    // Compositions of the input method reach the text field being edited.
    InstallTextInputManager();
    // The rules hide the tooltip balloon through the toolkit's balloon seam.
    SetBalloonHideFunction(&HideTooltipBalloon);
    // Strategic play: month after month on the one database; the windowed program
    // holds the strategic screens' image sets through every month.
    InstallStrategySession();
    // The title's "load" and a reload (game state 4) load a save through the program's one path;
    // the start-up screens put the title and the load screen before it (a save named with
    // --load is still loaded by name).
    InstallGameLoad();
    InstallStartupScreens();
    // ---- the start-up flow: the opening movies, the title loop with the main menu host, the
    // new game's start ----
    // A headless run has no movie library: its opening is the logged stand-in, so that a run
    // of a few frames (and a scripted walk) reaches the title instead of waiting out the
    // movie windows' fades.
    if (!headless) GetGameFlowHooks().opening = &movie::PlayOpening;
    InstallTitleLoop();
    // The title's edit menu: the new-item entry (windowed runs).
    if (!headless) InstallNewItemEditor();
    // The title's new-officer editor and the new game's placement of the user's officers.
    if (!headless) InstallNewOfficerScreens();
    InstallRegionalMap(headless);
    InstallInformationWindow(headless);
    SetStrategyPhase(headless ? nullptr : &g_strategyPhase);
    // The main screen's secret-plan buttons (2, 7, 14 and its check), the organisation
    // runner of command row 30 and the city technology list's map view (windowed runs).
    if (!headless) InstallMapCommands();
    // ---- the main screen's order dialogs: move, diplomacy, tribes, reward, court ranks ----
    if (!headless) InstallOrderCommands();
    // ---- the war command dialogs ----
    // Command rows 23-25 (summons, sortie, punitive expedition) and the war phases' windowed
    // choices (windowed runs; headless runs keep the AI's answers).
    if (!headless) InstallWarDialogs();
    // ---- end of the war command dialogs ----
    // The transport row runs its dialogs; headless runs keep the row without a runner.
    if (!headless) InstallTransportCommand();
    // ---- stipend and punishment dialogs ----
    // Commands 29 and 31 (new district, district management), 32 (stipend raise) and 35
    // (punishment) of the main screen, and the month end's stipend picker (the stipend
    // dialog in month-end mode); headless runs keep the headless choices.
    if (!headless) InstallOrdinanceCommands(GetGameData());
    // ---- end of stipend and punishment dialogs ----
    // ---- the city view's posting and construction strips and facility commands ----
    SetCityFacilityWindows(&g_cityFacilityWindows);
}

void ShowFirstScreen() {
    LoadProgramCursors();
    SetDefaultCursor();
    // The start-up dialogs' image sets and background stay loaded from here on.
    PreloadStartupResources();
}

void StopProgramServices() {
    RemoveNewItemEditor();
    // ---- the city view's strips ----
    SetCityFacilityWindows(nullptr);
    g_cityFacilityWindows.Reset();
    // ---- the war command dialogs ----
    RemoveWarDialogs();
    // ---- end of the war command dialogs ----
    RemoveMapCommands();
    RemoveTransportCommand();
    RemoveOrdinanceCommands();
    SetStrategyPhase(nullptr);
    RemoveRegionalMap();
    RemoveInformationWindow();
    RemoveListMessageColumns();
    SetDisplayModeChangedHook(nullptr);
    SetDisplayModeRejectedHandler(nullptr);
    HideScreenBackground();
    ReleaseStartupResources();
    ReleaseProgramCursors();
    GetImeManager().EndEdit();
    RemoveTextInputManager();
    StopMessageWindow();
    ReleaseDialogBackgrounds();
    StopResourceServices();
    StopBattleManagers();
    DestroyWorkSurfaces();
    if (g_display) {
        RemoveDisplayFrameHooks(g_display.get());
        SetDisplayManager(nullptr);
        g_display.reset();
    }
}
