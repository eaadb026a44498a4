// A person at the program: the services the windowed program installs, on the headless
// video backend with its input given by a script, over the sample data set. The main
// screen is opened on the player's city as his turn opens it, and everything after that
// goes through the backend's input queue (clicks on the screen's buttons, the lists, the
// regional map, the cards and the questions) under the virtual clock. After each step the
// game data are checked: viewing the running plans changes nothing, a neighbour's plan
// against him is countered when he answers yes, his own plan runs against the neighbour
// with its points paid, a stratagem proposal is taken and paid, and two districts merge.
// A war his ruler leads is fought on the program's battle screen: he selects a unit with a
// click, orders it onto open ground, hands the rest to the computer, and the outcome is
// written back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/ProgramServices.h"
// ---- the duel window ----
#include "battle/duel/DuelScreens.h"
#include "battle/screen/duel/DuelWindow.h"
// ---- end of the duel window ----
#include "frame/MessagePump.h"
#include "strategy/screen/SystemWindow.h"
#include "battle/commands/CommandLog.h"
#include "battle/driver/BattleDriver.h"
#include "battle/scene/BattleHarness.h"
#include "battle/screen/BattleScreenSession.h"
#include "battle/setup/WarSetup.h"
#include "tests/app/ScriptedBattle.h"
// ---- practice battles ----
#include "frame/Game.h"
#include "strategy/turn/PlayerTurn.h"
// ---- end of practice battles ----
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/SingleCombat.h"
#include "data/AdvisorProgress.h"
#include "data/AdjustParam.h"
#include "data/GameProgress.h"
#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/files/StateHash.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "engine/MemoryAllocator.h"
#include "engine/SafeAllocators.h"
#include "frame/FrameStep.h"
#include "frame/GameFlow.h"
#include "frame/MainWindow.h"
#include "frame/system/Settings.h"
#include "frame/Startup.h"
#include "graphics/display/DisplayManager.h"
#include "lists/pictures/PersonPictureList.h"
#include "lists/pictures/StrategicPictureLists.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/windows/ListBase.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "platform/InputEvent.h"
#include "platform/Platform.h"
#include "tests/app/ProgramFolders.h"
#include "tests/app/ViewPoint.h"
#include "ui/widgets/Balloon.h"
#include "frame/text/SjisTexts.h"
#include "strategy/commands/sortie/SortieLaunch.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "startup/flow/TitleMenus.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/forces/DistrictLife.h"
#include "rules/forces/ForceAiLevel.h"
#include "rules/officers/Recollection.h"
#include "rules/forces/ForceQueries.h"
#include "rules/officers/Leaders.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerRules.h"
#include "rules/officers/OfficerVoice.h"
#include "rules/officers/Succession.h"
#include "sound/SoundService.h"
#include "sound/game/GameSound.h"
#include "sound/game/SoundTable.h"
#include "strategy/MapPresentation.h"
#include "strategy/commands/Research.h"
#include "strategy/commands/facilities/FacilityPosting.h"
#include "strategy/commands/plans/HisakuExecution.h"
#include "strategy/commands/plans/StratagemProposals.h"
#include "strategy/dialogs/cards/KensakuCmdDialog.h"
#include "strategy/dialogs/city/ResearchDialogs.h"
#include "strategy/diplomacy/AdvisorExplanations.h"
#include "strategy/dialogs/map/MiddleMapDialog.h"
#include "strategy/dialogs/mapcommands/HenseiCmdDialog.h"
#include "strategy/dialogs/war/RecruitmentDialog.h"
#include "strategy/dialogs/war/SortieDialog.h"
#include "strategy/dialogs/war/SummonsDialog.h"
#include "ui/inputs/ValuePanel.h"
#include "data/records/ActionUnit.h"
#include "rules/military/SortieChecks.h"
#include "strategy/turn/WarPhases.h"
#include "rules/diplomacy/Negotiation.h"
#include "strategy/screen/ForceMap.h"
#include "strategy/screen/MiddleMapWidget.h"
#include "strategy/screen/city/CityFacilityWindows.h"
#include "strategy/screen/city/CityView.h"
#include "strategy/screen/city/StripFigures.h"
#include "strategy/screen/plans/HisakuAnime.h"
#include "strategy/turn/MonthTurnSteps.h"
#include "strategy/turn/StrategySession.h"
#include "tests/strategy/screen/ShownView.h"
#include "ui/ListContextHolder.h"
#include "ui/info/InfoSeams.h"
#include "ui/info/InfoWindow.h"
#include "ui/lists/ListControl.h"
#include "ui/lists/pictures/ImageListBase.h"
#include "ui/widgets/Dialog.h"
#include "ui/widgets/MessageWindow.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "graphics/sprite/SpriteScreen.h"
#include "ui/widgets/pictures/EventPicture.h"
#include "ui/MessageService.h"
#include "ui/widgets/Windows.h"
// ---- the talent screens ----
#include "strategy/talent/TalentCommon.h"
#include "strategy/talent/TalentDiscovery.h"
#include "strategy/talent/TalentExpedition.h"
#include "strategy/talent/TalentTraining.h"
#include "strategy/talent/TalentTurn.h"
#include "strategy/talent/screens/BattekiPersonEditDialog.h"
#include "strategy/talent/screens/ExpeditionStartDialog.h"
#include "strategy/talent/screens/SelectHouseDialog.h"
#include "strategy/talent/screens/SelectPersonDialog.h"
#include "strategy/talent/screens/TalentResultDialog.h"
#include "strategy/talent/screens/TrainingDialog.h"
#include "strategy/talent/screens/WindowTalentUi.h"
// ---- the negotiation dialogs ----
#include "strategy/dialogs/negotiation/ForeignerNegotiationDialog.h"
#include "strategy/dialogs/negotiation/WindowNegotiationUi.h"
#include "strategy/diplomacy/NegotiationPlayerUi.h"
// ---- the war screens ----
#include "app/ProgramWarScreens.h"
#include "battle/screen/afterbattle/AfterBattleDialog.h"
#include "battle/screen/council/CouncilScene.h"
#include "battle/screen/deploy/UnitLocateScene.h"
#include "battle/screen/council/PracticeCommentary.h"
#include "frame/Game.h"
#include "battle/screen/menus/FunctionMenu.h"
#include "battle/screen/windows/MiniMapWindowRules.h"
#include "battle/screen/menus/DelegationMenu.h"
#include "battle/screen/windows/BattleWindowSet.h"
#include "battle/screen/windows/CommandWindow.h"
#include "battle/screen/windows/MiniMapWindow.h"
#include "battle/screen/windows/TotalInfoWindow.h"
#include "frame/DisplayMode.h"
#include "tests/app/ViewPoint.h"
#include "strategy/commands/sortie/SortieLaunch.h"
// ---- end of the war screens ----
// ---- end of the negotiation dialogs ----
#include "ui/widgets/ControlId.h"
// ---- end of the talent screens ----
// ---- the details panels ----
#include "data/records/Foreigner.h"
#include "lists/selection/ListViews.h"
#include "strategy/dialogs/mapcommands/CityTechMapDialog.h"
#include "ui/details/CityDetails.h"
#include "ui/details/DistrictDetails.h"
#include "ui/details/forces/DetailsInfoForce.h"
#include "ui/details/forces/DetailsInfoForeignerForce.h"
// ---- end of the details panels ----
// ---- the texts of the month's reports and questions ----
#include "graphics/messages/MessageStore.h"
#include "platform/TextCodec.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageTemplate.h"
// ---- end of the texts of the month's reports and questions ----
// ---- the officer panel's walk ----
#include "data/records/Item.h"
#include "ui/details/ItemDetails.h"
#include "ui/details/PersonDetails.h"
#include "ui/encyclopedia/PersonDictionary.h"
#include "ui/help/HelpDialog.h"
// ---- stipend and punishment dialogs ----
#include "strategy/dialogs/ordinance/KazouCmdDialog.h"
#include "strategy/dialogs/ordinance/ShinsetsuCmdDialog.h"
#include "tools/world/DistrictFixtures.h"
#include "strategy/dialogs/orders/EnvoyDialogs.h"
#include "strategy/dialogs/orders/MoveDialog.h"
#include "strategy/dialogs/orders/RankDialog.h"
#include "strategy/dialogs/orders/RewardDialog.h"
#include "strategy/dialogs/ordinance/ShobatsuCmdDialog.h"
#include "tests/rules/SaveBodyBytes.h"
#include "ui/MonthEndChoices.h"
// ---- end of stipend and punishment dialogs ----
// ---- end of the officer panel's walk (includes) ----
// ---- the event scenes ----
#include <sstream>
#include "events/flow/EventManager.h"
#include "events/scene/ResultWindow.h"
#include "events/scene/WindowEventScene.h"
#include "platform/Folders.h"
#include "tools/events/EventWriter.h"
#include "ui/widgets/SubCommandWindow.h"
// ---- end of the event scenes (includes) ----

namespace fs = std::filesystem;

namespace {

constexpr int32_t kDecideButton = kCommandDialogControlBase + kDialogButtonIdBase;
constexpr int32_t kCancelButton = kDecideButton + 1;
constexpr int32_t kPlan = 5;       // a plan against another force
constexpr int32_t kCounter = 35;   // the plan that counters it
constexpr int32_t kFrameMs = 16;
constexpr int32_t kOrganisationRow = 30;
// The balance entries that bound a counter's chance (lowest, highest).
constexpr int32_t kCounterChanceLow = 754, kCounterChanceHigh = 755;

int32_t CityButton(int32_t city) { return kMiddleMapButtonBase + city; }

// The program, started once for the test program: a data folder of links to the sample
// data set, the user's folders (the log in the state folder) in a temporary folder.
class ProgramRun {
public:
    bool Start() {
        root_ = programwalk::StartProgramInFolders("vexor-walk");
        if (RunStartup() != 0) return false;
        started_ = true;
        // The opening movie is no part of these walks: under the virtual clock, which only
        // the person's frames move, its fades would wait until the program quits.
        SetMovieEnabled(false);
        ShowFirstScreen();
        // The opening's fades wait for the clock, which only this thread's sleeps move: each
        // frame of the start-up moves it on by one frame, as a display's pace would.
        SetFrameSlot(FrameSlot::PeerToPeer, &ProgramRun::StartUpFrame, nullptr);
        const int32_t result = StartUpGame();
        SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
        return result == 0;
    }
    static void StartUpFrame(void*, uint32_t) { platform::AdvanceVirtualClock(kFrameMs); }
    void Stop() {
        if (started_) {
            StopProgramServices();
            // ---- the talent screens ----
            EXPECT_EQ(dynamic_cast<CWindowTalentUi*>(&GetTalentUi()), nullptr)
                << "the shutdown puts the talent interface the program found back";
            // ---- end of the talent screens ----
            // ---- the negotiation dialogs ----
            EXPECT_EQ(dynamic_cast<CWindowNegotiationPlayerUi*>(&GetNegotiationPlayerUi()), nullptr)
                << "the shutdown puts the negotiation interface the program found back";
            // ---- end of the negotiation dialogs ----
            // ---- the war screens ----
            EXPECT_EQ(dynamic_cast<CProgramWarScreens*>(&GetWarScreens()), nullptr)
                << "the shutdown puts the war screens the program found back";
            // ---- end of the war screens ----
            // ---- the duel window ----
            EXPECT_EQ(dynamic_cast<battle::screen::ProgramDuelScreens*>(&battle::GetDuelScreens()), nullptr)
                << "the shutdown puts the duel screens the program found back";
            EXPECT_FALSE(battle::screen::HasDuelMovieOpener()) << "and takes its duel movie away";
            // ---- end of the duel window ----
            RunShutdown();
        }
        platform::Stop();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path Log() const { return root_ / "state" / "Vexor.log"; }

private:
    fs::path root_;
    bool started_ = false;
};

ProgramRun* g_program = nullptr;
bool g_started = false;

class ProgramWalk : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_program = new ProgramRun;
        g_started = g_program->Start();
    }
    static void TearDownTestSuite() {
        g_program->Stop();
        delete g_program;
        g_program = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(g_started) << "the program did not start; its log: " << g_program->Log();
        ASSERT_EQ(LoadScenario(0), 1);
        db = &GetGameData();
        for (int i = 0; i < kAdjustParamCount; ++i) savedParams.push_back(GetAdjustParamValue(i));
        ChoosePlayer();
        if (HasFatalFailure()) return;
        BeginStrategyPhase();
        phase = true;
        SetFrameSlot(FrameSlot::PeerToPeer, &ProgramWalk::Frame, this);
        SetQuitAfterFrames(0);
    }
    void TearDown() override {
        SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
        cityView = nullptr;
        if (month) month->Close();
        month.reset();
        if (screen) {
            screen->Close();
            screen->ReleaseParts();
            screen.reset();
        }
        if (phase) EndStrategyPhase();
        GetListContextHolder().Reset();
        for (int i = 0; i < static_cast<int>(savedParams.size()); ++i) SetAdjustParamValue(i, savedParams[static_cast<std::size_t>(i)]);
    }

    // ---- the world ----
    CForce* Force(int32_t id) { return db->GetForceElement().GetForce(static_cast<uint32_t>(id)); }
    CCity* City(int32_t id) { return db->GetCityElement().GetCity(static_cast<uint32_t>(id)); }
    CPerson* Person(int32_t id) { return db->GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }
    CHisaku& Plan(int32_t id) { return *db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(id)); }
    int32_t Holder(int32_t city) { return NegotiationQuery::CityForce(*db, city); }
    int32_t DistrictOf(int32_t city) { return City(city)->Get(CityField::district); }
    std::vector<int32_t> CitiesOf(int32_t force) {
        std::vector<int32_t> out;
        for (int32_t c = 0; c < 40; ++c)
            if (Holder(c) == force) out.push_back(c);
        return out;
    }
    int32_t Points(int32_t force) { return Force(force)->GetState(ForceStateField::hisakuPoints); }
    int32_t Ruler(int32_t force) { return Force(force)->Get(ForceField::ruler); }

    // The player: the first force with three cities or more in one district and a hostile
    // neighbour; the neighbour is the first hostile force. Nobody knows a plan yet, unless
    // the fixture keeps the plans and plan points the sample world gives.
    void ChoosePlayer() {
        for (int32_t f = 0; f < 40 && player < 0; ++f) {
            CForce* force = Force(f);
            if (!force || !force->IsValid() || CitiesOf(f).size() < 3 || force->GetDistrictCount() != 1) continue;
            std::array<uint8_t, 40> hostile{};
            ListHostileForces(*db, f, hostile);
            for (int32_t g = 0; g < 40 && neighbour < 0; ++g)
                if (hostile[static_cast<std::size_t>(g)] && !CitiesOf(g).empty() && FindPerson(*db, Ruler(g))) neighbour = g;
            if (neighbour >= 0) player = f;
        }
        ASSERT_GE(player, 0) << "the sample world has a force to play";
        for (int32_t f = 0; f < 40; ++f)
            if (CForce* force = Force(f)) {
                force->Set(ForceField::isPlayer, f == player ? 1 : 0);
                if (keepWorldPlans) continue;
                force->Set(ForceField::activeHisaku, -1);
                force->Set(ForceField::hisakuTurns, 0);
                force->SetState(ForceStateField::hisakuPoints, 0);
            }
        for (uint32_t p = 0; p < CPersonElement::kCapacity && !keepWorldPlans; ++p)
            for (int i = 0; i < PersonField::hisaku.count; ++i) Person(static_cast<int32_t>(p))->Set(PersonField::hisaku, -1, i);
        Plan(kPlan).Set(HisakuField::hisakuCategory, 1);
        Plan(kPlan).Set(HisakuField::counterPlanId, kCounter);
        db->GetForceElement().RebuildHisakuEffects();
        playerCity = GetPlayerCityId(*db);
        ASSERT_GE(playerCity, 0);
        neighbourCity = CitiesOf(neighbour).front();
    }
    void BoundCounterChance(int32_t chance) {
        SetAdjustParamValue(kCounterChanceLow, chance);
        SetAdjustParamValue(kCounterChanceHigh, chance);
    }

    // The main screen on the player's city as his turn opens it: every part shown, input on.
    CForceMap& OpenMainScreen() {
        screen = std::make_unique<CForceMap>(*db);
        EXPECT_EQ(screen->Setup(playerCity, 1, &zngl::StrategyAllocator()), 1);
        screen->ReloadOwners(-1);
        screen->Open();
        screen->ShowPartsOf(1, 1, 1, 0, 1);
        screen->SetInputWord(1);
        StepFrame();
        StepFrame();
        return *screen;
    }

    // ---- the script ----
    // One action of the person; it returns false while what it acts on is not there yet.
    using Action = std::function<bool()>;
    void Then(Action a) { script.push_back(std::move(a)); }
    void ClickButton(int32_t index) {
        Then([this, index] {
            CMainScreenButton* b = Main()->Button(index);
            if (!b || !b->IsShown() || !b->IsEnabled()) return false;
            return ClickView(b);
        });
    }
    // A click on a button of the open system window.
    void ClickSystemButton(KinouButton button) {
        Then([this, button] {
            auto* w = FindKind<CTacKinouWin>();
            CVexorStrNarButton* b = w ? w->Button(static_cast<int32_t>(button)) : nullptr;
            return b && b->IsShown() && ClickView(b);
        });
    }
    // "戦闘演習" in the open system window, then the course's button of its sub-window.
    void ClickPracticeCourse(int32_t course) {
        ClickSystemButton(KinouButton::Practice);
        Then([this, course] {
            auto* t = FindKind<CTacKinouSubWin_Training>();
            return t && t->Button(course) && ClickView(t->Button(course));
        });
    }
    void ClickId(int32_t id, platform::MouseButton button = platform::MouseButton::Left) {
        Then([this, id, button] {
            CView* v = FindView(id);
            if (auto* b = dynamic_cast<CButton*>(v); b && !b->IsEnabled()) return false;
            return v && ClickView(v, button);
        });
    }
    // A click on the first line of the open list window.
    void ClickFirstListLine() {
        Then([this] {
            auto* list = FindKind<CListCtrlWin>();
            if (!list || list->LineCount() == 0) return false;
            const VxRect r = list->ListRectOnScreen();
            ClickAt({r.x + 40, r.y + list->LineHeight() / 2});
            return true;
        });
    }
    void Check(std::function<void()> fn) {
        Then([fn = std::move(fn)] {
            fn();
            return true;
        });
    }
    // ---- the information window's walks ----
    // A right click near the top middle of a view.
    void RightClickOn(CView* v) {
        const VxRect r = v->GetAbsoluteRect();
        ClickAt({r.x + r.w / 2, r.y + 20}, platform::MouseButton::Right);
    }
    // The information window from the main screen, its first page, then the category button
    // `index` of that page.
    void OpenInfoCategory(int32_t index) {
        ClickButton(0);
        Then([this, index] {
            auto* w = FindKind<CInfoWin>();
            if (!w || !w->Tab(0)) return false;
            if (w->CurrentPage() != 0) {
                ClickView(w->Tab(0));
                return false;
            }
            return w->Button(index) && w->Button(index)->IsShown() && ClickView(w->Button(index));
        });
    }
    // The information window shown again with no list over it: a right click closes it.
    void CloseInfoWindow() {
        Then([this] {
            auto* w = FindKind<CInfoWin>();
            if (!w || !w->IsShown() || FindKind<CListBase>()) return false;
            RightClickOn(w);
            return true;
        });
    }
    // ---- end of the information window's walks ----
    // Runs frames until the script is done and no question or message waits (at most
    // `budget` frames); false when it did not get there.
    bool Play(int budget = 6000) {
        for (int i = 0; i < budget; ++i) {
            if (script.empty() && !OpenQuestion() && !MessageWaits() && pause == 0) return true;
            if (StepFrame() != 0) return false;
        }
        return false;
    }

    // The shown view with the id under the modal view, the active window or the top view.
    CView* FindView(int32_t id) const {
        CVexorDisplayManager* d = GetDisplayManager();
        if (!d) return nullptr;
        return shownview::FindShownView({d->ModalView(), d->ActiveWindow(), d->TopView(), static_cast<CView*>(Main())}, id);
    }
    template <class T>
    T* FindKind() const {
        CVexorDisplayManager* d = GetDisplayManager();
        for (CView* v = d ? d->ModalView() : nullptr; v; v = v->Parent())
            if (T* t = dynamic_cast<T*>(v)) return t;
        for (CView* start : {d ? d->ModalView() : nullptr, d ? d->ActiveWindow() : nullptr}) {
            if (!start) continue;
            if (T* t = FindKindIn<T>(start->FirstChild())) return t;
        }
        return nullptr;
    }
    template <class T>
    static T* FindKindIn(CView* v) {
        for (; v; v = v->NextSibling()) {
            if (T* t = dynamic_cast<T*>(v); t && v->IsShown()) return t;
            if (T* t = FindKindIn<T>(v->FirstChild())) return t;
        }
        return nullptr;
    }
    CYNWindow* OpenQuestion() const { return FindKind<CYNWindow>(); }
    // The steps the installed activation window has played so far (the program installs the
    // window's presentation).
    static std::vector<int32_t> StepsPlayed() {
        const auto* shown = dynamic_cast<const CWindowSecretPlanPresentation*>(&GetSecretPlanPresentation());
        return shown ? shown->StepsPlayed() : std::vector<int32_t>{-1};
    }
    static std::vector<int32_t> StepsSince(std::size_t first) {
        const std::vector<int32_t> all = StepsPlayed();
        return first <= all.size() ? std::vector<int32_t>(all.begin() + static_cast<std::ptrdiff_t>(first), all.end())
                                   : std::vector<int32_t>{};
    }
    bool MessageWaits() const {
        const CMesWin* m = GetMessageWindow();
        return m && m->IsWaitingForClick();
    }

    // A click through the input queue on a point of the view that takes it (a territory
    // shape takes clicks only where it is drawn).
    bool ClickView(CView* v, platform::MouseButton button = platform::MouseButton::Left) {
        ClickAt(programwalk::PointTakingClicks(v), button);
        return true;
    }
    // The pointer moves to a point (and rests there until the next action).
    void MoveTo(VxPoint p) {
        auto* window = dynamic_cast<platform::HeadlessWindow*>(GetMainWindow());
        ASSERT_NE(window, nullptr) << "the program runs on the headless backend";
        platform::Event e;
        e.type = platform::EventType::MouseMove;
        e.x = p.x;
        e.y = p.y;
        window->InjectEventAt(platform::NowMs(), e);
    }
    // A click on a point of the view: the view is noted among the unreachable unless the point
    // lies on the display and the view there is the view (or one of its parts).
    void ClickReaching(CView* v, VxPoint p, const char* name, VxPoint size, std::vector<std::string>& unreachable) {
        CView* modal = GetDisplayManager()->ModalView();
        CView* at = modal ? modal->FindViewAt(p) : nullptr;
        while (at && at != v) at = at->Parent();
        if (p.x < 0 || p.y < 0 || p.x >= size.x || p.y >= size.y || !at) unreachable.push_back(name);
        ClickAt(p);
    }
    // A click on the view's point that takes clicks, when that point lies on the display and the
    // view found there (in the modal view, else the top view) is the view itself; else the view
    // is noted among the unreachable and nothing is clicked.
    bool ClickWhereItTakesClicks(CView* v, const char* name, VxPoint size, std::vector<std::string>& unreachable) {
        const VxPoint p = programwalk::PointTakingClicks(v);
        CVexorDisplayManager* d = GetDisplayManager();
        CView* root = d->ModalView() ? d->ModalView() : d->TopView();
        if (p.x < 0 || p.y < 0 || p.x >= size.x || p.y >= size.y || !root || root->FindViewAt(p) != v) {
            unreachable.push_back(name);
            return false;
        }
        ClickAt(p);
        return true;
    }
    void ClickAt(VxPoint p, platform::MouseButton button = platform::MouseButton::Left) {
        auto* window = dynamic_cast<platform::HeadlessWindow*>(GetMainWindow());
        ASSERT_NE(window, nullptr) << "the program runs on the headless backend";
        const uint32_t now = platform::NowMs();
        const auto event = [&](platform::EventType t) {
            platform::Event e;
            e.type = t;
            e.x = p.x;
            e.y = p.y;
            e.button = button;
            return e;
        };
        window->InjectEventAt(now, event(platform::EventType::MouseMove));
        window->InjectEventAt(now, event(platform::EventType::MouseDown));
        window->InjectEventAt(now + 48, event(platform::EventType::MouseUp));
    }

    // The screen the person sees: the city view once the turn opened it, else the force map.
    CTacMainBase* Main() const { return cityView ? static_cast<CTacMainBase*>(cityView) : screen.get(); }

    std::unique_ptr<CForceMap> screen;
    std::unique_ptr<MonthScreen> month;  // the turn's holder of the city view
    CTacDomainCity* cityView = nullptr;
    CGameData* db = nullptr;
    std::vector<int32_t> savedParams;
    int32_t player = -1, neighbour = -1, playerCity = -1, neighbourCity = -1;
    bool phase = false;

    std::deque<Action> script;
    std::deque<bool> answers;      // the person's answers to the questions, in order
    std::vector<bool> answered;    // the answers given
    int32_t messagesRead = 0;      // texts clicked away
    int32_t pause = 0;             // frames between two actions of the person
    uint32_t lastFrameAt = 0, longestFrameStep = 0;
    int64_t framesSeen = 0;
    std::function<void()> watch;   // looks at every frame before the person acts

private:
    static void Frame(void* self, uint32_t) { static_cast<ProgramWalk*>(self)->Act(); }
    // Each frame: the clock moves on; then a question is answered, a waiting text clicked
    // away, or the next action of the script taken, one thing at a time.
    void Act() {
        // How far the program's clock moved since the last frame (its own
        // waits included, a sound thread's pacing not).
        const uint32_t now = platform::NowMs();
        if (framesSeen++ > 0) longestFrameStep = std::max(longestFrameStep, now - lastFrameAt);
        lastFrameAt = now;
        platform::AdvanceVirtualClock(kFrameMs);
        if (watch) watch();
        if (pause > 0) {
            --pause;
            return;
        }
        if (CYNWindow* q = OpenQuestion()) {
            if (!q->YesButton().IsShown()) return WaitIdle();
            const bool yes = !answers.empty() && answers.front();
            if (!answers.empty()) answers.pop_front();
            answered.push_back(yes);
            ClickView(yes ? static_cast<CView*>(&q->YesButton()) : &q->NoButton());
        } else if (MessageWaits()) {
            ++messagesRead;
            ClickView(GetMessageWindow());
        } else if (!script.empty()) {
            if (!script.front()()) return WaitIdle();
            script.pop_front();
        } else {
            return WaitIdle();
        }
        pause = 8;
    }
    // A frame in which the person only waits for the program (an animation, a
    // pause of its own): the clock moves on by idleStepMs more, so that what
    // plays out in time takes fewer frames. No input of his is under way then.
    void WaitIdle() const { platform::AdvanceVirtualClock(idleStepMs); }

protected:
    uint32_t idleStepMs = 200;
    // Set before SetUp: the officers keep the plans they know and the forces their plan
    // points, as the sample world gives them.
    bool keepWorldPlans = false;
};

TEST_F(ProgramWalk, APersonsTurnWithThePlansAndDistricts) {
    CForceMap& main = OpenMainScreen();
    ASSERT_TRUE(main.Button(2) && main.Button(2)->IsShown());

    // 1. The running plans on the map (button 2, twice: the screen comes back each time;
    // button 7 stands in the panel his turn keeps hidden): the neighbour runs a plan against
    // him; looking at it changes nothing.
    {
        SCOPED_TRACE("the running plans");
        Force(neighbour)->Set(ForceField::activeHisaku, kPlan);
        Force(neighbour)->Set(ForceField::hisakuTurns, 3);
        Force(neighbour)->SetState(ForceStateField::hisakuTargetForce, player);
        db->GetForceElement().RebuildHisakuEffects();
        main.RefreshButtons();
        const uint64_t before = StateHash(*db);
        int32_t opened = 0;
        for (int round = 0; round < 2; ++round) {
            ClickButton(2);
            Then([&] {
                auto* dialog = FindKind<CMiddleMapDialog>();
                if (!dialog || !FindView(kCancelButton)) return false;
                opened += dialog->Map().Mode() == kMapRunningPlans ? 1 : 0;
                return true;
            });
            ClickId(kCancelButton);
        }
        ASSERT_TRUE(Play()) << script.size() << " actions left";
        EXPECT_EQ(opened, 2);
        EXPECT_EQ(StateHash(*db), before);
        EXPECT_TRUE(main.Button(21)->IsShown()) << "the screen's parts come back";
        Force(neighbour)->Set(ForceField::activeHisaku, -1);
        Force(neighbour)->Set(ForceField::hisakuTurns, 0);
        db->GetForceElement().RebuildHisakuEffects();
    }

    // 2. The neighbour's plan against him, as the neighbour's turn carries it out: his
    // ruler knows the counter and has the points, is asked, and answers yes; the counter
    // cannot fail, so the plan does not run, and both sides pay.
    {
        SCOPED_TRACE("the counter");
        const int32_t ruler = Ruler(player);
        Person(ruler)->Set(PersonField::hisaku, kCounter, 0);
        Person(Ruler(neighbour))->Set(PersonField::hisaku, kPlan, 0);
        Force(player)->SetState(ForceStateField::hisakuPoints, 1000);
        Force(neighbour)->SetState(ForceStateField::hisakuPoints, 1000);
        BoundCounterChance(100);
        HisakuOrder order;
        order.plan = kPlan;
        order.acting = neighbour;
        order.target = player;
        order.user = Ruler(neighbour);
        order.cost = 200;
        const int32_t planCost = Plan(kPlan).GetCost();
        answers = {true};
        const int32_t read = messagesRead;
        const std::size_t played = StepsPlayed().size();
        ExecuteHisaku(*db, order, &main);
        ASSERT_TRUE(Play());
        EXPECT_EQ(answered, std::vector<bool>{true}) << "one question: whether to counter";
        EXPECT_GT(messagesRead, read) << "the defender spoke";
        EXPECT_EQ(StepsSince(played), (std::vector<int32_t>{1, 2, 4, 5}))
            << "the neighbour's plan, his counter, the roll, the outcome";
        EXPECT_TRUE(IsFieldNone(ForceField::activeHisaku, Force(neighbour)->Get(ForceField::activeHisaku)))
            << "countered: the plan does not run";
        EXPECT_EQ(Points(neighbour), 1000 - order.cost);
        EXPECT_EQ(Points(player), 1000 - planCost) << "the counter's price";
        answered.clear();
        Person(ruler)->Set(PersonField::hisaku, -1, 0);
        Person(Ruler(neighbour))->Set(PersonField::hisaku, -1, 0);
    }

    // 3. His own plan against the neighbour (button 14): the plan from the list, the
    // neighbour's city on the target map, decide. The neighbour tries the counter and
    // cannot win the roll; the plan runs, he pays the plan's price and the neighbour the
    // counter's.
    {
        SCOPED_TRACE("the activation");
        const int32_t ruler = Ruler(player);
        Person(ruler)->Set(PersonField::hisaku, kPlan, 0);
        Person(Ruler(neighbour))->Set(PersonField::hisaku, kCounter, 0);
        Force(player)->SetState(ForceStateField::hisakuPoints, 1000);
        Force(neighbour)->SetState(ForceStateField::hisakuPoints, 1000);
        BoundCounterChance(0);
        const int32_t cost = GetHisakuCost(*db, *Person(ruler), kPlan);
        const int32_t planCost = Plan(kPlan).GetCost();
        ASSERT_LE(cost, 1000);
        main.RefreshButtons();
        const std::size_t played = StepsPlayed().size();
        ClickButton(14);
        ClickFirstListLine();
        ClickId(CityButton(neighbourCity));
        ClickId(kDecideButton);
        ASSERT_TRUE(Play()) << script.size() << " actions left";
        EXPECT_TRUE(answered.empty()) << "nothing to ask: nobody else aims this plan at the neighbour";
        EXPECT_EQ(StepsSince(played), (std::vector<int32_t>{0, 3, 4, 5}))
            << "his plan, the neighbour's counter, the roll, the outcome";
        const CForce& f = *Force(player);
        EXPECT_EQ(f.Get(ForceField::activeHisaku), kPlan);
        EXPECT_EQ(f.GetState(ForceStateField::hisakuTargetForce), neighbour);
        EXPECT_GT(f.Get(ForceField::hisakuTurns), 0);
        EXPECT_EQ(Points(player), 1000 - cost);
        EXPECT_EQ(Points(neighbour), 1000 - planCost) << "the counter was tried";
        const std::array<int32_t, 6> result{kPlan, neighbour, ruler, Ruler(neighbour), 1, 0};
        EXPECT_EQ(main.Request().planResult, result) << "the turn reads the plan's result";
        EXPECT_EQ(main.Request().requestFlag, 1);
    }

    // The turn acts on the request block and gives him the screen back.
    main.Request() = MainScreenRequest{};
    main.ShowPartsOf(1, 1, 1, 0, 1);
    main.SetInputWord(1);
    main.RefreshButtons();

    // 4. A stratagem for the running plan (button 15): the proposers speak, he takes the
    // first card he can pay and decides; the points go, the proposal of this turn is
    // taken, and a proposal that wins its roll takes effect.
    {
        SCOPED_TRACE("the stratagem");
        StratagemProposalState probe;
        ASSERT_EQ(CheckKensakuCommand(*db, player, playerCity, probe, nullptr), 1) << "his city has proposers";
        int32_t chosen = -1;
        for (int32_t i = 0; i < probe.proposals.count && chosen < 0; ++i)
            if (probe.proposals.costs[static_cast<std::size_t>(i)] <= Points(player)) chosen = i;
        ASSERT_GE(chosen, 0) << "a proposal he can pay";
        for (int32_t i = 0; i < chosen; ++i) ASSERT_GE(probe.proposals.proposers[static_cast<std::size_t>(i)], 0);
        const std::size_t c = static_cast<std::size_t>(chosen);
        const int32_t points = Points(player), turns = Force(player)->Get(ForceField::hisakuTurns);
        const bool wins = SeededRandom(*db, 100, probe.proposals.proposers[c], 0, 0, 0) < probe.proposals.chances[c];
        ASSERT_EQ(Force(player)->Get(ForceField::hisakuProposed), 0);
        const int32_t read = messagesRead;
        ClickButton(15);
        Then([this, chosen] {
            auto* dialog = FindKind<CKensakuCmdDialog>();
            if (!dialog || dialog->CardCount() <= chosen || !dialog->CardEnabled(chosen)) return false;
            const VxRect r = dialog->CardScreenRect(chosen);
            ClickAt({r.x + r.w / 2, r.y + r.h / 2});
            return true;
        });
        Then([this] {
            auto* dialog = FindKind<CKensakuCmdDialog>();
            CVexorNarButton* decide = dialog ? dialog->StandardButton(CVexorDialog::kDecide) : nullptr;
            return decide && decide->IsEnabled() && ClickView(decide);
        });
        ASSERT_TRUE(Play()) << script.size() << " actions left";
        EXPECT_GT(messagesRead, read) << "the proposers spoke";
        const CForce& f = *Force(player);
        EXPECT_EQ(Points(player), points - probe.proposals.costs[c]);
        EXPECT_EQ(f.Get(ForceField::hisakuProposed), 1);
        if (probe.proposals.kinds[c] == kStratagemExtend) {
            EXPECT_EQ(f.Get(ForceField::hisakuTurns), wins ? std::min(12, turns + probe.proposals.amounts[c]) : turns);
        }
        if (probe.proposals.kinds[c] == kStratagemSupport) {
            EXPECT_EQ(f.Get(ForceField::hisakuBoosted), wins ? 1 : 0);
        }
        EXPECT_FALSE(FindKind<CKensakuCmdDialog>()) << "the dialog closed";
    }

    // 5. Two districts merged (the domestic panel's organisation): a second district holds
    // one of his cities; on the map he gives its seat to his own group, says yes to taking
    // the whole group (11022) and decides. One district is left, holding that city.
    {
        SCOPED_TRACE("the organisation");
        const std::vector<int32_t> cities = CitiesOf(player);
        const int32_t first = DistrictOf(cities[0]);
        int32_t seat = -1;
        const int32_t rulerCity = Person(Ruler(player))->GetCityId();
        for (auto it = cities.rbegin(); it != cities.rend() && seat < 0; ++it)
            if (*it != rulerCity) seat = *it;
        ASSERT_GE(seat, 0);
        std::vector<int32_t> officers(1500);
        officers.resize(static_cast<std::size_t>(ListCityOfficers(*db, seat, officers, 0, 0, 0)));
        if (officers.empty()) {
            officers.resize(1500);
            officers.resize(static_cast<std::size_t>(ListCityOfficers(*db, rulerCity, officers, 0, 0, 0)));
            ASSERT_GE(officers.size(), 2u);
            Person(officers.back())->SetLocation(seat);
            officers = {officers.back()};
        }
        const std::array<int32_t, 1> seats{seat};
        const int32_t second = CreateDistrict(*db, officers[0], player, seats);
        ASSERT_GE(second, 0);
        Force(player)->RebuildDistricts();
        ASSERT_EQ(Force(player)->GetDistrictCount(), 2);
        main.RefreshButtons();
        answers = {true};
        ClickButton(20);
        Then([this] { return screen->OpenCategory() == 0; });
        ClickButton(kOrganisationRow);
        ClickId(CityButton(seat));
        ClickId(kDecideButton);
        ASSERT_TRUE(Play()) << script.size() << " actions left";
        EXPECT_EQ(answered, std::vector<bool>{true}) << "asked once: the whole group goes";
        EXPECT_EQ(Force(player)->GetDistrictCount(), 1);
        EXPECT_EQ(DistrictOf(seat), first);
        EXPECT_EQ(FindDistrict(*db, second), nullptr) << "the second district is gone";
    }
}

}  // namespace

namespace {

// The activation window as the program shows it, with the officers' faces of the data set:
// the counter roll shows the two name plates without the portraits (its pieces and gauge
// stand where the portraits were), and the outcome shows the portraits again. A point on
// the left portrait away from the roll's pieces, band and gauge is the same with and
// without officers in the roll, and not in the outcome; the plate's point differs in both.
// ---- the talent screens ----
// The program's talent choices are its screens: a training offered to the player's
// candidate is chosen by a click on its card and decide, and the expedition's region by
// a click on its card; the rules then store the training and send the officer there.
// The candidates are no part of a scenario: the next test's scenario load keeps them, so
// a talent test puts them back as they were, whatever happens in it.
struct KeepCandidates {
    CBattekiPersonElement& slots;
    std::vector<std::vector<uint8_t>> kept;
    explicit KeepCandidates(CBattekiPersonElement& e) : slots(e) {
        for (uint32_t i = 0; i < CBattekiPersonElement::kCapacity; ++i) {
            const uint8_t* r = e.GetBattekiPerson(i)->Record();
            kept.emplace_back(r, r + CBattekiPerson::kRecordBytes);
        }
    }
    ~KeepCandidates() {
        for (uint32_t i = 0; i < CBattekiPersonElement::kCapacity; ++i)
            std::copy(kept[i].begin(), kept[i].end(), slots.GetBattekiPerson(i)->Record());
    }
    KeepCandidates(const KeepCandidates&) = delete;
    KeepCandidates& operator=(const KeepCandidates&) = delete;
};

// ---- the ending ----
// The player's force unites the land: the ruler's words are clicked away, and the game's
// ending plays the recollection on the program's display (a sprite screen of its own, the
// entries' texts in the message window) for the time its entries take, then gives the
// display back as it found it.
TEST_F(ProgramWalk, AUnificationEndsWithTheRecollectionOnTheDisplay) {
    CKaisouDataElement& records = db->GetKaisouDataElement();
    std::vector<std::vector<uint8_t>> kept;
    for (uint32_t i = 0; i < CKaisouDataElement::kCapacity; ++i) {
        const uint8_t* r = records.GetKaisouData(i)->Record();
        kept.emplace_back(r, r + CKaisouData::kRecordBytes);
        records.GetKaisouData(i)->Set(KaisouDataField::kaisouKind, -1);
    }
    const int32_t ruler = Ruler(player);
    // Two entries of his reign before the unification (an officer's service, a ruler's deed).
    ASSERT_GE(RecordRecollection(*db, 10, player, playerCity, ruler, 1, 0, nullptr, nullptr, nullptr), 0);
    ASSERT_GE(RecordRecollection(*db, 14, player, playerCity, ruler, 1, 0, nullptr, nullptr, nullptr), 0);
    CVexorDisplayManager* d = GetDisplayManager();
    ASSERT_NE(d, nullptr);
    const int screens = d->ScreenCount();
    int onOwnScreen = 0, textsShown = 0, maxScreens = 0;
    watch = [&] {
        maxScreens = std::max(maxScreens, d->ScreenCount());
        if (d->ScreenCount() > screens) ++onOwnScreen;
        if (const CMesWin* w = GetMessageWindow(); w && w->IsOpen() && d->ScreenCount() > screens) ++textsShown;
    };
    const int read = messagesRead;
    EXPECT_EQ(ShowPlayerUnification(*db, player), 1);
    EXPECT_GT(messagesRead, read) << "the ruler's words were shown and clicked away";
    ASSERT_EQ(GetGame().GetGameState(), static_cast<int32_t>(GameStateCode::Ending));
    EXPECT_EQ(CountRecollections(*db, 12), 1) << "the unification is an entry of its own";
    ASSERT_NE(GetGameFlowHooks().ending, nullptr);
    onOwnScreen = textsShown = 0;
    const uint32_t start = platform::NowMs();
    GetGameFlowHooks().ending(GetGame().GetEndingKind(), GetGame().GetEndingOfficer());
    const uint32_t took = platform::NowMs() - start;
    watch = nullptr;
    GetGame().SetGameState(GameStateCode::Play);
    for (uint32_t i = 0; i < CKaisouDataElement::kCapacity; ++i)
        std::copy(kept[i].begin(), kept[i].end(), records.GetKaisouData(i)->Record());
    // Three entries: the second ends at 15 s, the last follows at once and the window closes
    // 18 s later.
    EXPECT_GE(took, 30000u);
    EXPECT_LE(took, 40000u);
    EXPECT_GT(onOwnScreen, 0) << "the recollection stood on a sprite screen of its own";
    EXPECT_GT(textsShown, 0) << "its entries' texts were shown";
    EXPECT_EQ(d->ScreenCount(), screens);
    EXPECT_FALSE(GetMessageWindow()->IsOpen());
    std::ifstream in(g_program->Log());
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(log.find("no display to show them"), std::string::npos);
}
// The player's force falls: the fall's picture stands on the display until it times out,
// the fall is told once (the game then goes back to the title, so the player is not told
// again that his force is gone), and the game-state word asks for the title.
TEST_F(ProgramWalk, ThePlayersFallIsShownOnceAndTheGameGoesBackToTheTitle) {
    // The event picture is the visible sprite of its priority on the display's screen.
    const auto pictureShown = [] {
        CVexorDisplayManager* d = GetDisplayManager();
        const int32_t priority = kEventPicturePriority + MessagePriorityBase();
        for (CVexorSprite* s = d ? d->CurrentScreen()->First() : nullptr; s; s = s->NextInScreen())
            if (s->Priority() == priority && s->IsVisible()) return true;
        return false;
    };
    int pictureFrames = 0;
    watch = [&] {
        if (pictureShown()) ++pictureFrames;
    };
    const int read = messagesRead;
    EndForce(*db, player, 0);
    ASSERT_TRUE(Play());
    watch = nullptr;
    const int32_t state = GetGame().GetGameState();
    GetGame().SetGameState(GameStateCode::Play);
    EXPECT_FALSE(Force(player)->IsValid());
    EXPECT_GT(pictureFrames, 0) << "the fall's picture was shown";
    EXPECT_FALSE(pictureShown()) << "and taken away";
    EXPECT_EQ(messagesRead - read, 1) << "the fall is told once";
    EXPECT_EQ(state, static_cast<int32_t>(GameStateCode::ReturnToTitle));
}
// ---- end of the ending ----

// ---- the negotiation dialogs ----
TEST_F(ProgramWalk, TheNegotiationsRunOnTheProgramsScreens) {
    auto* ui = dynamic_cast<CWindowNegotiationPlayerUi*>(&GetNegotiationPlayerUi());
    ASSERT_NE(ui, nullptr);
    // The scene's backdrop covers the program's display and goes again.
    ui->ShowBackdrop(303);
    EXPECT_TRUE(ui->Backdrop().IsShown());
    ui->ReleaseBackdrop();
    EXPECT_FALSE(ui->Backdrop().IsShown());
}
// The tribe negotiation's chief stands in his portrait with the program's faces: each
// tribe's chief shows his drawn face, never a flat box.
TEST_F(ProgramWalk, TheTribeChiefsPortraitShowsAFace) {
    const int32_t envoy = Ruler(player);
    for (const int32_t tribe : {0, 1}) {
        SCOPED_TRACE(tribe);
        CForeignerGaikouKousyouCmdDialog d(*db);
        PrepareForeignTribeDialog(d, envoy, tribe);
        d.Open();
        StepFrame();
        const CVexorSurface* plates = d.Plates().OwnSurface();
        ASSERT_NE(plates, nullptr);
        // The chief's portrait: 220 x 313 at (804, 39) of the client, inside its frame.
        std::map<uint32_t, int> colours;
        int samples = 0;
        for (int32_t y = 39 + 12; y < 39 + 313 - 12; y += 5)
            for (int32_t x = 804 + 12; x < 804 + 220 - 12; x += 5, ++samples) ++colours[*plates->PixelAt(x, y)];
        int most = 0;
        for (const auto& [c, n] : colours) most = std::max(most, n);
        EXPECT_LT(most * 10, samples * 9) << "the portrait is one flat box";
        d.Destroy();
    }
}
// The announcer (officer 1350, the messenger) speaks beside his own drawn face, as the
// ruler does; an officer whose face place in the banks is empty speaks beside the unknown
// face.
TEST_F(ProgramWalk, TheAnnouncerSpeaksBesideHisOwnFace) {
    CMesWin* m = GetMessageWindow();
    ASSERT_NE(m, nullptr);
    CVexorFrameBuffer* fb = GetFrameBuffer();
    ASSERT_NE(fb, nullptr);
    const CVexorSurface* unknown = fb->UnknownFace(0);
    ASSERT_NE(unknown, nullptr);
    const auto likeUnknown = [&] {
        const CVexorSurface* shown = m->PortraitSprite().Surface();
        if (!shown || shown->width != unknown->width || shown->height != unknown->height) return -1;
        int same = 0;
        for (int32_t y = 20; y < unknown->height; y += 40)
            for (int32_t x = 20; x < unknown->width; x += 40) same += *shown->PixelAt(x, y) == *unknown->PixelAt(x, y);
        return same;
    };
    const int points = ((unknown->height - 20 + 39) / 40) * ((unknown->width - 20 + 39) / 40);
    m->SetSpeaker(1350, 0, nullptr, false);
    EXPECT_EQ(m->PortraitPerson(), 1350);
    EXPECT_LT(likeUnknown(), points / 2) << "the announcer's own face";
    m->SetSpeaker(Ruler(player), 0, nullptr, false);
    EXPECT_EQ(m->PortraitPerson(), Ruler(player));
    EXPECT_LT(likeUnknown(), points / 2) << "the ruler's own face";
    // An officer given a face whose place is empty (1340: no officer of the sample world has it).
    CPerson& officer = *db->GetPersonElement().GetPerson(static_cast<uint32_t>(Ruler(player)));
    const int32_t face = officer.Get(PersonField::face);
    officer.Set(PersonField::face, 1340);
    m->SetSpeaker(Ruler(player), 0, nullptr, false);
    EXPECT_EQ(likeUnknown(), points) << "the unknown face stands beside an officer without one";
    officer.Set(PersonField::face, face);
    m->ClearSpeaker();
}
// ---- end of the negotiation dialogs ----

// ---- the war screens ----
// At both display sizes the post-battle dialog shows the war's totals; its help, its two list
// buttons and decide take the person's click where they stand: the help opens the battle
// result's help, the fallen list lists the fallen
// ruler, the prisoners list the captured officer, a right click brings the dialog back, and
// decide ends it with nothing of the game changed.
TEST_F(ProgramWalk, ThePostBattleDialogRunsOnTheProgramsWarScreensUntilDecide) {
    ASSERT_NE(dynamic_cast<CProgramWarScreens*>(&GetWarScreens()), nullptr);
    const VxPoint kept{GetDisplayManager()->Width(), GetDisplayManager()->Height()};
    std::vector<int32_t> theirs;
    for (int32_t id = 0; id < 1500 && theirs.empty(); ++id)
        if (const CPerson* p = FindPerson(*db, id); p && id != Ruler(neighbour) && p->GetForceId() == neighbour) theirs.push_back(id);
    ASSERT_FALSE(theirs.empty()) << "an officer of the neighbour to be taken";
    AfterBattleRecord r;
    r.totals[0] = {20000, 18000, 1200, 300, 400, 50, 2000};
    r.totals[2] = {15000, 9000, 2500, 0, 0, 0, 6000};
    r.officers[2] = {theirs.front()};
    r.officers[3] = {Ruler(neighbour)};
    for (const VxPoint size : programwalk::kBothSizes) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        ASSERT_TRUE(ChangeDisplayMode(size.x, size.y, 0));
        const std::vector<uint8_t> before = SaveBodyBytes(*db);
        std::vector<std::string> unreachable;
        const auto reach = [&](CView* v, const char* name) { return ClickWhereItTakesClicks(v, name, size, unreachable); };
        std::string shown;
        bool fallenOn = false, prisonersOn = false;
        std::array<int32_t, 2> lines{-1, -1};
        int32_t helpTopic = -1;
        // Its help first: the battle result's help, a right click back.
        Then([&] {
            auto* d = FindKind<CAfterBattleDialog>();
            CVexorNarButton* help = d ? d->StandardButton(CVexorDialog::kHelp) : nullptr;
            return help && help->IsShown() && reach(help, "the help button");
        });
        Then([&] {
            auto* help = dynamic_cast<CHelpDlg*>(GetDisplayManager()->ModalView());
            if (!help || !help->IsOpen()) return false;
            helpTopic = help->Topic();
            RightClickOn(help);
            return true;
        });
        // Each list in turn: its window lists its officer, and a right click brings the
        // dialog back.
        for (int list : {1, 0}) {
            Then([&, list] {
                auto* d = FindKind<CAfterBattleDialog>();
                if (FindKind<CListCtrlWin>() || !d || !d->StandardButton(CVexorDialog::kDecide)) return false;
                shown = d->ValueText(0, 0);
                fallenOn = d->ListButton(1).IsEnabled();
                prisonersOn = d->ListButton(0).IsEnabled();
                return reach(&d->ListButton(list), list == 1 ? "the fallen button" : "the prisoners button");
            });
            Then([&, list] {
                auto* w = FindKind<CListCtrlWin>();
                if (!w || w->LineCount() == 0) return false;
                lines[static_cast<std::size_t>(list)] = w->LineCount();
                RightClickOn(w);
                return true;
            });
        }
        Then([&] {
            auto* d = FindKind<CAfterBattleDialog>();
            if (FindKind<CListCtrlWin>() || !d || !d->StandardButton(CVexorDialog::kDecide)) return false;
            return reach(d->StandardButton(CVexorDialog::kDecide), "the decide button");
        });
        GetWarScreens().ShowAfterBattle(r);
        EXPECT_TRUE(script.empty()) << script.size() << " actions left: the dialog opened, its lists and decide closed it";
        script.clear();
        EXPECT_TRUE(programwalk::AllWithinReach(unreachable));
        EXPECT_EQ(shown, "18000/20000");
        EXPECT_TRUE(fallenOn);
        EXPECT_TRUE(prisonersOn);
        EXPECT_EQ(lines[1], 1) << "the fallen ruler in the list window";
        EXPECT_EQ(lines[0], 1) << "the captured officer in the list window";
        EXPECT_EQ(helpTopic, 297) << "the help of the battle's result";
        EXPECT_EQ(SaveBodyBytes(*db), before);
    }
    ASSERT_TRUE(ChangeDisplayMode(kept.x, kept.y, 0));
}
// ---- end of the war screens ----
// ---- the duel window ----
TEST_F(ProgramWalk, AShownDuelOpensItsWindowOnTheProgramsDisplay) {
    auto* screens = dynamic_cast<battle::screen::ProgramDuelScreens*>(&battle::GetDuelScreens());
    ASSERT_NE(screens, nullptr);
    EXPECT_TRUE(battle::screen::HasDuelMovieOpener()) << "the window's movie area plays the program's duel movie";
    const battle::DuelCardTable cards{};
    battle::DuelWindowSetup setup;
    setup.cards = &cards;
    std::unique_ptr<battle::IDuelWindow> window = screens->OpenDuelWindow(setup);
    ASSERT_NE(window, nullptr);
    auto* shown = dynamic_cast<battle::screen::CDuelWindow*>(window.get());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->Built());
    ASSERT_NE(GetDisplayManager(), nullptr);
    EXPECT_EQ(GetDisplayManager()->ModalView(), shown) << "the window takes the player's input";
    window->Release();
    EXPECT_NE(GetDisplayManager()->ModalView(), shown) << "and gives it back";
}
// ---- end of the duel window ----

TEST_F(ProgramWalk, TheTalentChoicesAreMadeOnTheProgramsScreens) {
    ASSERT_NE(dynamic_cast<CWindowTalentUi*>(&GetTalentUi()), nullptr);
    const KeepCandidates keep(db->GetBattekiPersonElement());
    for (uint32_t i = 0; i < CBattekiPersonElement::kCapacity; ++i)
        db->GetBattekiPersonElement().GetBattekiPerson(i)->ResetSelection();
    using namespace BattekiPersonField;
    CBattekiPerson& c = *db->GetBattekiPersonElement().GetBattekiPerson(0);
    c.Set(slotIndex, 0);
    c.Set(selected, 1);
    for (const FieldSpec* f : {&aptitudeLeadership, &aptitudeWar, &aptitudeIntelligence, &aptitudePolitics}) c.Set(*f, 50);
    for (int i = 0; i < 20; ++i) c.Set(gainedSkills, 0, i);
    for (int i = 0; i < 3; ++i) c.Set(trainingSlots, -1, i);
    for (int i = 0; i < 3; ++i) c.Set(expeditionSlots, -1, i);
    for (int i = 0; i < 5; ++i) c.Set(learnedTactics, -1, i);
    c.Set(startMonth, -1);
    c.Set(trainingsDone, 0);
    BuildTalentOfficerRecord(*db, 0, Ruler(player), kTalentFirstOfficer, kTalentFirstPortrait + 1);
    WriteTalentOfficerName(*db, kTalentFirstOfficer);
    ASSERT_EQ(FindActiveCandidate(*db), &c);
    const std::vector<int32_t> offer = PickOfferedTrainings(*db, CollectOfferableTrainings(*db, 0), 0);
    ASSERT_GE(offer.size(), 2u);
    const int32_t decide = kTalentDialogClientId + kDialogButtonIdBase + CVexorDialog::kDecide;
    // The second card, then decide.
    ClickId(kTrainingCardId + 1);
    ClickId(decide);
    OfferBattekiTraining(*db, player);
    EXPECT_EQ(c.Get(trainingSlots, 0), offer[1]);
    EXPECT_TRUE(script.empty());
    // Three trainings taken: the expedition's region, the region of the player's city.
    c.Set(trainingSlots, offer[0], 1);
    c.Set(trainingSlots, offer[0], 2);
    c.Set(trainingsDone, 3);
    const int32_t region = City(playerCity)->Get(CityField::region);
    ASSERT_GE(region, 0);
    ClickId(static_cast<int32_t>(MakeControlIdOfIndex(static_cast<uint32_t>(kRegionCardGroup), region)));
    ClickId(decide);
    RunExpeditionStart(*db, player);
    EXPECT_TRUE(script.empty());
    EXPECT_GE(c.Get(startMonth), 0);
    const int32_t city = Person(kTalentFirstOfficer)->GetCityId();
    ASSERT_GE(city, 0);
    EXPECT_EQ(City(city)->Get(CityField::region), region);
    // The backdrop is gone and nothing modal is left.
    EXPECT_EQ(GetDisplayManager()->ModalView(), nullptr);
}

// A talent of the player's from the discovery to the graduation, month by month as the
// player's turns run the talent steps, each screen answered by clicks: the facility and
// the candidate of the discovery, three trainings chosen and each result screen seen
// out, the expedition's region, the three stages' result screens and the graduation's
// screens, where the troop type is changed through the program's list window. After
// each month the rules' records show what was clicked.
TEST_F(ProgramWalk, ATalentIsFoundTrainedSentOutAndGraduatedOnTheScreens) {
    ASSERT_NE(dynamic_cast<CWindowTalentUi*>(&GetTalentUi()), nullptr);
    const KeepCandidates keep(db->GetBattekiPersonElement());
    for (uint32_t i = 0; i < CBattekiPersonElement::kCapacity; ++i)
        db->GetBattekiPersonElement().GetBattekiPerson(i)->ResetSelection();
    // The progress fields are put back too.
    struct KeepProgress {
        CGameData& d;
        int32_t values[3];
        explicit KeepProgress(CGameData& g)
            : d(g),
              values{g.GetProgress(ProgressField::monthCounter), g.GetProgress(ProgressField::lastPromotionMonth),
                     g.GetProgress(ProgressField::talentPromotionOff)} {}
        ~KeepProgress() {
            d.SetProgress(ProgressField::monthCounter, values[0]);
            d.SetProgress(ProgressField::lastPromotionMonth, values[1]);
            d.SetProgress(ProgressField::talentPromotionOff, values[2]);
        }
    } keepProgress(*db);
    // The discovery is due and its roll always succeeds; the fourth month's stage is no
    // graduation, so the expedition runs its three stages.
    int32_t month = std::max(db->GetProgress(ProgressField::monthCounter), 200);
    db->SetProgress(ProgressField::monthCounter, month);
    db->SetProgress(ProgressField::lastPromotionMonth, month - 100);
    db->SetProgress(ProgressField::talentPromotionOff, 0);
    SetAdjustParamValue(570, 100);
    SetAdjustParamValue(571, 100);
    SetAdjustParamValue(600, 100);
    int32_t button = -1;
    for (std::size_t i = 0; i < kTalentFacilityKinds.size() && button < 0; ++i)
        if (IsTalentFacilityKindAvailable(*db, player, kTalentFacilityKinds[i])) button = static_cast<int32_t>(i);
    ASSERT_GE(button, 0) << "the player's cities host a talent discovery";
    const int32_t decide = kTalentDialogClientId + kDialogButtonIdBase + CVexorDialog::kDecide;
    // A month's talent steps; a screen the script cannot answer ends the month after
    // 6000 frames instead of waiting for ever.
    const auto nextMonth = [&] {
        db->SetProgress(ProgressField::monthCounter, ++month);
        SetQuitAfterFrames(6000);
        RunTalentMonthlySteps(*db, player);
        SetQuitAfterFrames(0);
    };
    // The result screen of a mode: seen on the display and closed by decide (on the
    // animated training and stage screens a first decide ends the animation).
    std::vector<int32_t> resultsSeen;
    const auto seeResult = [&](int32_t mode) {
        Then([&, mode] {
            auto* d = dynamic_cast<CBattekiResultDialog*>(GetDisplayManager()->ModalView());
            if (!d || d->Mode() != mode || !FindView(decide)) return false;
            resultsSeen.push_back(mode);
            return true;
        });
        ClickId(decide);
        if (mode <= 1) ClickId(decide);  // the animated screens: the first decide ends the animation
    };
    // A training card, recorded, then decide.
    std::vector<int32_t> trainingsClicked;
    const auto chooseTraining = [&](int32_t card) {
        Then([&, card] {
            auto* d = dynamic_cast<CSelectBattekiTrainingDialog*>(GetDisplayManager()->ModalView());
            if (!d || d->CardCount() <= card) return false;
            return ClickView(&d->Card(card));
        });
        Then([&] {
            auto* d = dynamic_cast<CSelectBattekiTrainingDialog*>(GetDisplayManager()->ModalView());
            if (!d || d->ChosenTraining() < 0) return false;
            trainingsClicked.push_back(d->ChosenTraining());
            return true;
        });
        ClickId(decide);
    };

    // The discovery: yes to the advisor, a facility button and decide, the second
    // candidate card and decide; in the same month the first training is chosen.
    answers = {true};
    ClickId(kFacilityButtonId + button);
    ClickId(decide);
    int32_t chosenSlot = -1, chosenPortrait = -1;
    Then([&] {
        auto* d = dynamic_cast<CBattekiSelectPersonDialog*>(GetDisplayManager()->ModalView());
        if (!d || d->CardCount() < 2) return false;
        return ClickView(&d->Card(1));
    });
    Then([&] {
        auto* d = dynamic_cast<CBattekiSelectPersonDialog*>(GetDisplayManager()->ModalView());
        if (!d || d->ChosenSlot() < 0) return false;
        chosenSlot = d->ChosenSlot();
        return true;
    });
    ClickId(decide);
    // The new officer's naming dialog, decided with the drawn name it offers.
    int32_t namedOfficer = -1;
    Then([&] {
        auto* d = dynamic_cast<CBattekiPersonEditDialog*>(GetDisplayManager()->ModalView());
        if (!d || !d->Page()) return false;
        namedOfficer = d->Page()->Officer();
        return true;
    });
    ClickId(decide);
    chooseTraining(0);
    nextMonth();
    EXPECT_TRUE(script.empty()) << script.size() << " actions left after the discovery";
    CBattekiPerson* c = FindActiveCandidate(*db);
    ASSERT_NE(c, nullptr) << "a candidate was promoted";
    EXPECT_EQ(c->Get(BattekiPersonField::slotIndex), chosenSlot);
    const int32_t officer = CandidateOfficerId(*c);
    ASSERT_GE(officer, kTalentFirstOfficer);
    EXPECT_EQ(namedOfficer, officer) << "the promoted officer was named in the dialog";
    EXPECT_FALSE(Person(officer)->GetText(PersonField::familyName).empty());
    chosenPortrait = Person(officer)->Get(PersonField::face);
    EXPECT_GE(chosenPortrait, 1900);
    ASSERT_EQ(trainingsClicked.size(), 1u);
    EXPECT_EQ(c->Get(BattekiPersonField::trainingSlots, 0), trainingsClicked[0]);

    // Three months of training: each result screen, then the next training chosen; after
    // the third the expedition's region (the region of the player's city) and decide.
    const int32_t region = City(playerCity)->Get(CityField::region);
    ASSERT_GE(region, 0);
    for (int32_t t = 1; t <= 3; ++t) {
        SCOPED_TRACE(t);
        const int32_t before = Person(officer)->GetLeadership() + Person(officer)->GetWar() +
                               Person(officer)->GetIntelligence() + Person(officer)->GetPolitics();
        seeResult(0);
        if (t < 3) {
            chooseTraining(t % 2);
        } else {
            ClickId(static_cast<int32_t>(MakeControlIdOfIndex(static_cast<uint32_t>(kRegionCardGroup), region)));
            ClickId(decide);
        }
        nextMonth();
        EXPECT_TRUE(script.empty()) << script.size() << " actions left";
        EXPECT_EQ(c->Get(BattekiPersonField::trainingsDone), t);
        const int32_t after = Person(officer)->GetLeadership() + Person(officer)->GetWar() +
                              Person(officer)->GetIntelligence() + Person(officer)->GetPolitics();
        EXPECT_GE(after, before) << "a training's gains are applied";
        if (t < 3) {
            ASSERT_EQ(trainingsClicked.size(), static_cast<std::size_t>(t + 1));
            EXPECT_EQ(c->Get(BattekiPersonField::trainingSlots, t), trainingsClicked.back());
        }
    }
    EXPECT_EQ(resultsSeen, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(c->Get(BattekiPersonField::startMonth), month);
    ASSERT_GE(Person(officer)->GetCityId(), 0);
    EXPECT_EQ(City(Person(officer)->GetCityId())->Get(CityField::region), region);

    // The expedition: a stage in its second, fourth and sixth month, each with its result
    // screen; the sixth's is the graduation: the graduation screen, where the troop type
    // is changed through the list window, then the growth screen.
    bool listOpened = false;
    const int32_t tacticBefore = Person(officer)->Get(PersonField::tactic);
    const int32_t ownTactic = c->Get(BattekiPersonField::tactic);
    for (int32_t m = 1; m <= 6; ++m) {
        SCOPED_TRACE(m);
        if (m % 2 == 0) seeResult(1);
        if (m == 6) {
            // The graduation screen's troop-type button opens the program's list window
            // of the troop types: a click on its first line chooses it (yes, should the
            // rules ask), then decide closes the graduation screen.
            Then([&] {
                auto* d = dynamic_cast<CBattekiResultDialog*>(GetDisplayManager()->ModalView());
                if (!d || d->Mode() != 3 || !d->ChangeButton(1)) return false;
                resultsSeen.push_back(3);
                // A troop type outside the list's three, so that the choice shows.
                Person(officer)->Set(PersonField::troopType, 5);
                answers = {true};
                return ClickView(d->ChangeButton(1));
            });
            Then([&] {
                if (!dynamic_cast<CListBase*>(GetDisplayManager()->ModalView())) return false;
                listOpened = true;
                return true;
            });
            ClickFirstListLine();
            Then([&] {
                auto* d = dynamic_cast<CBattekiResultDialog*>(GetDisplayManager()->ModalView());
                return d && d->Mode() == 3 && !OpenQuestion();
            });
            ClickId(decide);
            seeResult(4);
        }
        nextMonth();
        EXPECT_TRUE(script.empty()) << script.size() << " actions left";
    }
    EXPECT_EQ(resultsSeen, (std::vector<int32_t>{0, 0, 0, 1, 1, 1, 3, 4}));
    EXPECT_TRUE(listOpened) << "the troop types' list window";
    // The first line's troop type (type 0); had his tactic not suited it, "yes" gave him his
    // own tactic with it.
    EXPECT_EQ(Person(officer)->Get(PersonField::troopType), 0);
    const int32_t tacticAfter = Person(officer)->Get(PersonField::tactic);
    EXPECT_TRUE(tacticAfter == tacticBefore || tacticAfter == ownTactic) << tacticAfter;
    // The graduate serves the player's ruler; the candidate's record is free again.
    EXPECT_EQ(FindActiveCandidate(*db), nullptr);
    EXPECT_EQ(Person(officer)->GetStatus(), static_cast<int32_t>(PersonStatus::Serving));
    EXPECT_EQ(Person(officer)->GetForceId(), player);
    EXPECT_EQ(Person(officer)->Get(PersonField::face), chosenPortrait);
    EXPECT_FALSE(dynamic_cast<CWindowTalentUi&>(GetTalentUi()).Backdrop().IsShown());
    EXPECT_EQ(GetDisplayManager()->ModalView(), nullptr);
    answered.clear();
}
// ---- end of the talent screens ----

TEST_F(ProgramWalk, TheCounterRollShowsTheNamePlatesWithoutThePortraits) {
    const HisakuAnimeParams faces{Ruler(player), Ruler(neighbour), kPlan, 60, 1, 1, 1};
    const HisakuAnimeParams nobody{-1, -1, kPlan, 60, 1, 1, 1};
    const VxPoint portrait{400, 150}, plate{323, 440};
    const auto at = [&](const HisakuAnimeParams& r, int32_t step, VxPoint p) {
        CTacHisakuAnime anime(*db);
        EXPECT_TRUE(anime.Setup(nullptr));
        anime.DrawStill(1, &r, step, 40);
        const uint32_t v = *anime.Composition()->PixelAt(p.x, p.y);
        anime.Release();
        return v;
    };
    EXPECT_EQ(at(faces, 4, portrait), at(nobody, 4, portrait)) << "no portrait in the roll";
    EXPECT_NE(at(faces, 5, portrait), at(nobody, 5, portrait)) << "the point lies on the portrait";
    EXPECT_NE(at(faces, 4, plate), at(nobody, 4, plate)) << "the name plate in the roll";
}

// ---- the list windows ----
// The heirs of the player's ruler in the succession order.
std::vector<int32_t> HeirsOf(CGameData& db, int32_t force, int32_t ruler) {
    std::array<uint8_t, 1300> excluded{};
    excluded[static_cast<std::size_t>(ruler)] = 1;
    std::vector<int32_t> heirs(32, -1);
    heirs.resize(static_cast<std::size_t>(ListRulerSuccessors(db, force, excluded, heirs)));
    return heirs;
}

TEST_F(ProgramWalk, TheHeirListIsAListWindowAndTheSecondCandidateBecomesTheRuler) {
    const int32_t ruler = Ruler(player);
    const std::vector<int32_t> heirs = HeirsOf(*db, player, ruler);
    ASSERT_GE(heirs.size(), 2u) << "the player's force has two heirs";
    bool sawStack = false;
    Then([this, &sawStack] {
        auto* list = FindKind<CListBase>();
        if (!list || list->LineCount() < 2) return false;
        sawStack = list->PicturePanel() != nullptr;
        const VxRect r = list->ListRectOnScreen();
        ClickAt({r.x + 40, r.y + list->LineHeight() + list->LineHeight() / 2});
        return true;
    });
    answers = {true};
    RemoveOfficer(*db, ruler, -1, 0, 1);
    EXPECT_TRUE(script.empty()) << "the heir list opened";
    EXPECT_TRUE(sawStack) << "the officers' faces stand beside the rows";
    EXPECT_EQ(Ruler(player), heirs[1]);
    EXPECT_EQ(answered, std::vector<bool>{true});
    EXPECT_EQ(GetListContextHolder().CurrentContext(), nullptr);
}

TEST_F(ProgramWalk, ARightClickOnTheHeirListKeepsTheSuccessionOrder) {
    const int32_t ruler = Ruler(player);
    const std::vector<int32_t> heirs = HeirsOf(*db, player, ruler);
    ASSERT_GE(heirs.size(), 2u);
    Then([this] {
        auto* list = FindKind<CListBase>();
        if (!list) return false;
        const VxRect r = list->ListRectOnScreen();
        ClickAt({r.x + 40, r.y + list->LineHeight() / 2}, platform::MouseButton::Right);
        return true;
    });
    EXPECT_EQ(ChooseRulerSuccessor(*db, ruler, player), heirs.front());
    EXPECT_TRUE(script.empty()) << "the heir list opened";
}

// ---- the information window ----
TEST_F(ProgramWalk, TheInformationButtonOpensTheWindowAndItsTroopTypeListIsAListWindow) {
    ASSERT_NE(GetInfoRegionalMap(), nullptr) << "the windowed program's maps behind the window";
    ASSERT_NE(GetBattlefieldViewer(), nullptr) << "the deployment scene's preview behind the battlefield views";
    OpenMainScreen();
    const int codes = GetListContextHolder().CodeCount();
    int32_t rows = -1;
    bool hidden = false;
    ClickButton(0);
    // The window on the player's city: its third page, then "兵科".
    Then([this] {
        auto* w = FindKind<CInfoWin>();
        return w && w->Tab(2) && ClickView(w->Tab(2));
    });
    Then([this] {
        auto* w = FindKind<CInfoWin>();
        if (!w || w->CurrentPage() != 2 || !w->Button(16)->IsShown()) return false;
        return ClickView(w->Button(16));
    });
    Then([this, &rows, &hidden] {
        auto* list = FindKind<CListBase>();
        if (!list) return false;
        rows = static_cast<int32_t>(list->LineCount());
        const CView* modal = GetDisplayManager()->ModalView();
        hidden = modal == list;
        const VxRect r = list->ListRectOnScreen();
        ClickAt({r.x + 40, r.y + 10}, platform::MouseButton::Right);
        return true;
    });
    Then([this] {
        auto* w = FindKind<CInfoWin>();
        if (!w || !w->IsShown() || FindKind<CListBase>()) return false;
        const VxRect r = w->GetAbsoluteRect();
        ClickAt({r.x + 20, r.y + 20}, platform::MouseButton::Right);
        return true;
    });
    ASSERT_TRUE(Play());
    EXPECT_TRUE(script.empty());
    int32_t troopTypes = 0;
    for (uint32_t i = 0; i < 18; ++i)
        if (const CHeika* h = db->GetHeikaElement().GetHeika(i); h && h->IsValid()) ++troopTypes;
    ASSERT_GT(troopTypes, 0);
    EXPECT_EQ(rows, troopTypes) << "the troop types as rows of the list window";
    EXPECT_TRUE(hidden) << "the list window is the modal view";
    EXPECT_EQ(FindKind<CInfoWin>(), nullptr) << "the window closed";
    EXPECT_EQ(GetListContextHolder().CodeCount(), codes);
    EXPECT_EQ(GetListContextHolder().CurrentContext(), nullptr);
}

// The information window dims the screen under it while it is open; the lists it opens on
// their map ("勢力" and "都市" open on the regional map) stand above that dimming, so the
// person sees them at full brightness, not darkened with the screen behind.
TEST_F(ProgramWalk, TheInformationWindowsMapListsStandAboveItsDimming) {
    for (const int32_t category : {1, 2}) {
        SCOPED_TRACE(category);
        OpenMainScreen();
        int32_t dialogPriority = -1, dimPriority = -1, dimTarget = -1;
        OpenInfoCategory(category);
        Then([&] {
            auto* d = dynamic_cast<CMiddleMapDialog*>(GetDisplayManager()->ModalView());
            if (!d) return false;
            const CVexorScreenEffect& dim = GetDisplayManager()->CurrentScreen()->Effect(0);
            dialogPriority = d->Priority();
            dimPriority = dim.Priority();
            dimTarget = dim.TargetLevel();
            RightClickOn(d);
            return true;
        });
        CloseInfoWindow();
        ASSERT_TRUE(Play(3000)) << script.size() << " actions left";
        script.clear();
        EXPECT_EQ(dimTarget, 178) << "the window's dimming is on while the map is open";
        EXPECT_GT(dialogPriority, dimPriority) << "the map dialog draws above the dimming";
        EXPECT_EQ(FindKind<CInfoWin>(), nullptr) << "back at the main window";
        screen->Close();
        screen->ReleaseParts();
        screen.reset();
    }
}

// The information window's "都市技術" opens the city technology map; at both display sizes
// the person's click on the list's second technology shows that technology on the map, and
// his click on the return button takes him to the technology list window, each where it
// stands on the display under nothing else; right clicks take him back to the main window.
TEST_F(ProgramWalk, TheCityTechnologyMapTakesTheClicksOnItsListAndItsReturnButton) {
    const VxPoint kept{GetDisplayManager()->Width(), GetDisplayManager()->Height()};
    std::vector<int32_t> techs;
    for (uint32_t t = 0; t < 37; ++t)
        if (const CCityTech* tech = db->GetCityTechElement().GetCityTech(t); tech && tech->IsValid()) techs.push_back(tech->Record()[0]);
    ASSERT_GE(techs.size(), 2u);
    for (const VxPoint size : programwalk::kBothSizes) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        ASSERT_TRUE(ChangeDisplayMode(size.x, size.y, 0));
        OpenMainScreen();
        CView* const modalBefore = GetDisplayManager()->ModalView();
        std::vector<std::string> unreachable;
        const auto reach = [&](CView* v, VxPoint p, const char* name) { ClickReaching(v, p, name, size, unreachable); };
        const auto mapDialog = [] { return dynamic_cast<CCityTechMapDialog*>(GetDisplayManager()->ModalView()); };
        int32_t opened = -1, chosen = -1, listLines = -1;
        ClickButton(0);
        Then([this] {
            auto* w = FindKind<CInfoWin>();
            if (!w || !w->Tab(2)) return false;
            if (w->CurrentPage() != 2) return ClickView(w->Tab(2)) && false;
            return w->Button(18)->IsShown() && ClickView(w->Button(18));
        });
        Then([&] {
            CCityTechMapDialog* d = mapDialog();
            if (!d || !d->TechList()) return false;
            opened = d->ShownTechnology();
            const VxRect r = d->TechList()->GetAbsoluteRect();
            reach(d->TechList(), {r.x + 40, r.y + 32 + 16}, "the technology list's second line");
            return true;
        });
        Then([&] {
            CCityTechMapDialog* d = mapDialog();
            CView* back = d ? FindView(kMapReturnButtonId) : nullptr;
            if (!d || !back || !back->IsShown()) return false;
            chosen = d->ShownTechnology();
            reach(back, programwalk::PointTakingClicks(back), "the return button");
            return true;
        });
        // The technology list window: a right click closes it, then the window. A map
        // that did not go back is closed by a right click.
        int32_t waited = 0;
        Then([&] {
            if (CCityTechMapDialog* d = mapDialog(); d && ++waited % 120 == 0) RightClickOn(d);
            auto* list = FindKind<CListBase>();
            if (!list || GetDisplayManager()->ModalView() != list) return waited > 600;
            listLines = static_cast<int32_t>(list->LineCount());
            RightClickOn(list);
            return true;
        });
        CloseInfoWindow();
        ASSERT_TRUE(Play(3000)) << script.size() << " actions left";
        script.clear();
        EXPECT_EQ(opened, techs[0]) << "the map opens on the first technology";
        EXPECT_EQ(chosen, techs[1]) << "the clicked line's technology is on the map";
        EXPECT_EQ(listLines, static_cast<int32_t>(techs.size())) << "the return button opened the technology list";
        EXPECT_EQ(unreachable, std::vector<std::string>{});
        EXPECT_EQ(FindKind<CInfoWin>(), nullptr) << "back at the main window";
        EXPECT_EQ(GetDisplayManager()->ModalView(), modalBefore);
        screen->Close();
        screen->ReleaseParts();
        screen.reset();
    }
    ASSERT_TRUE(ChangeDisplayMode(kept.x, kept.y, 0));
}

// In the sample game the treasures the officers carry are in play: the information window's
// "名品" is on from the first month and lists exactly those treasures; a click on a line
// opens the item panel on that treasure.
TEST_F(ProgramWalk, TheInformationWindowListsTheTreasuresTheOfficersCarry) {
    OpenMainScreen();
    std::set<const void*> carried;
    for (uint32_t i = 0; i < 300; ++i) {
        const CItem* item = db->GetItemElement().GetItem(i);
        if (!item || !item->IsValid() || item->IsNone(ItemField::ownerPersonId)) continue;
        const CPerson* owner = Person(item->GetOwnerId());
        if (owner && owner->Get(PersonField::status) == static_cast<int32_t>(PersonStatus::Serving)) carried.insert(item);
    }
    ASSERT_FALSE(carried.empty());
    bool enabled = false;
    std::set<const void*> rows;
    const void* clicked = nullptr;
    int32_t shown = -1;
    ClickButton(0);
    Then([this, &enabled] {
        auto* w = FindKind<CInfoWin>();
        if (!w || !w->Tab(0)) return false;
        if (w->CurrentPage() != 0) return ClickView(w->Tab(0)) && false;
        enabled = w->Button(4)->IsEnabled();
        if (!enabled) RightClickOn(w);
        return !enabled || ClickView(w->Button(4));
    });
    Then([this, &enabled, &rows, &clicked] {
        if (!enabled) return true;
        auto* list = FindKind<CListBase>();
        if (!list || !list->Data() || GetDisplayManager()->ModalView() != list) return false;
        for (uint32_t i = 0; i < list->Data()->count; ++i) rows.insert(list->Data()->items[i].record);
        if (list->Data()->count == 0) return RightClickOn(list), true;
        clicked = list->Data()->items[0].record;
        const VxRect r = list->ListRectOnScreen();
        ClickAt({r.x + 40, r.y + list->LineHeight() / 2});
        return true;
    });
    Then([this, &enabled, &shown] {
        if (!enabled) return true;
        auto* panel = dynamic_cast<CDetailsInfoItem*>(GetDisplayManager()->ModalView());
        if (!panel || !panel->IsOpen()) return false;
        shown = panel->ItemId();
        RightClickOn(panel);
        return true;
    });
    Then([this, &enabled] {
        if (!enabled) return true;
        auto* list = FindKind<CListBase>();
        if (!list || GetDisplayManager()->ModalView() != list) return false;
        RightClickOn(list);
        return true;
    });
    CloseInfoWindow();
    ASSERT_TRUE(Play(3000)) << script.size() << " actions left";
    EXPECT_TRUE(enabled) << "\"名品\" is on in the first month";
    EXPECT_EQ(rows, carried) << "the treasures the officers carry, and only those";
    ASSERT_NE(clicked, nullptr);
    EXPECT_EQ(shown, static_cast<const CItem*>(clicked)->GetId()) << "the panel shows the clicked treasure";
    EXPECT_EQ(FindKind<CInfoWin>(), nullptr) << "back at the main window";
}

// ---- the details panels ----
// In the information window's force list (which opens on the regional map, the forces'
// cities marked) the person opens his force's details with a click on one of its cities,
// presses "都市" and sees his force's cities as the next level's rows, in order; right
// clicks take him back through the panel, the map and the window to the main window, and
// nothing in the game changed.
TEST_F(ProgramWalk, AForcesDetailsLeadToItsCitiesAndRightClicksWalkBack) {
    OpenMainScreen();
    const uint64_t before = StateHash(*db);
    const std::vector<int32_t> cities = CitiesOf(player);
    ASSERT_GE(cities.size(), 3u);
    int32_t shownForce = -1;
    std::vector<int32_t> rows;
    std::vector<int32_t> levelsSeen;
    const auto listWindow = [this]() -> CListBase* {
        auto* list = FindKind<CListBase>();
        return list && list->Data() ? list : nullptr;
    };
    const auto isCity = [this](const void* r) {
        for (int32_t c = 0; c < 40; ++c)
            if (r == City(c)) return true;
        return false;
    };
    CView* const modalBefore = GetDisplayManager()->ModalView();
    const auto rightClickOn = [this](CView* v) {
        const VxRect r = v->GetAbsoluteRect();
        ClickAt({r.x + r.w / 2, r.y + 20}, platform::MouseButton::Right);
    };
    // The window's first page, then "勢力".
    OpenInfoCategory(1);
    // The force list on the map: a click on his city asks for his force's details.
    Then([this] {
        if (!FindKind<CMiddleMapDialog>()) return false;
        CView* v = FindView(CityButton(playerCity));
        return v && v->IsShown() && ClickView(v);
    });
    // The force panel: "都市".
    Then([this, &shownForce] {
        auto* panel = dynamic_cast<CDetailsInfoForce*>(GetDisplayManager()->ModalView());
        if (!panel || !panel->IsOpen() || !panel->CommandButton(1) || !panel->CommandButton(1)->IsShown()) return false;
        shownForce = panel->ForceId();
        return ClickView(panel->CommandButton(1));
    });
    // The next level: the force's cities. A right click goes back to the panel.
    Then([listWindow, &rows, &levelsSeen, rightClickOn, isCity] {
        CListBase* list = listWindow();
        if (!list || list->Data()->count == 0 || !isCity(list->Data()->items[0].record)) return false;
        levelsSeen.push_back(GetListContextHolder().GetCurrentDepth());
        for (uint32_t i = 0; i < list->Data()->count; ++i)
            if (const auto* c = static_cast<const CCity*>(list->Data()->items[i].record)) rows.push_back(c->Get(CityField::id));
        rightClickOn(list);
        return true;
    });
    // The panel again, then the force list, then the window: a right click on each.
    Then([this, rightClickOn] {
        auto* panel = dynamic_cast<CDetailsInfoForce*>(GetDisplayManager()->ModalView());
        if (!panel || !panel->IsOpen() || FindKind<CListBase>()) return false;
        rightClickOn(panel);
        return true;
    });
    Then([this, rightClickOn] {
        auto* map = FindKind<CMiddleMapDialog>();
        if (!map || dynamic_cast<CDetailsInfoBase*>(GetDisplayManager()->ModalView())) return false;
        if (CView* cancel = FindView(kCancelButton)) return ClickView(cancel, platform::MouseButton::Right);
        rightClickOn(map);
        return true;
    });
    CloseInfoWindow();
    ASSERT_TRUE(Play(3000)) << script.size() << " actions left";
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(shownForce, player) << "the panel showed the force of the clicked row";
    EXPECT_EQ(rows, cities) << "the force's cities, in order";
    EXPECT_EQ(levelsSeen.size(), 1u);
    EXPECT_EQ(FindKind<CInfoWin>(), nullptr) << "back at the main window";
    EXPECT_EQ(GetDisplayManager()->ModalView(), modalBefore);
    EXPECT_EQ(GetListContextHolder().CurrentContext(), nullptr);
    EXPECT_EQ(StateHash(*db), before) << "looking changed nothing";
}

// ---- the officer panel's walk ----
// From the information window's officer list the person opens an officer's panel with a
// click on his line, presses "名品" and sees that officer's treasures as the next level's
// rows; right clicks take him back through the panel, the officer list and the window to
// the main window, and nothing in the game changed.
TEST_F(ProgramWalk, AnOfficersPanelLeadsToHisTreasuresAndRightClicksWalkBack) {
    OpenMainScreen();
    CView* const modalBefore = GetDisplayManager()->ModalView();
    uint64_t before = 0;
    int32_t clicked = -1, shown = -1;
    std::vector<const void*> treasures, rows;
    // The open list window whose rows are treasures (or, with false, not).
    const auto listOf = [this](bool items) -> CListBase* {
        auto* list = FindKind<CListBase>();
        if (!list || !list->Data() || list->Data()->count == 0) return nullptr;
        const void* first = list->Data()->items[0].record;
        bool isItem = false;
        for (uint32_t i = 0; i < 300 && !isItem; ++i) isItem = first == db->GetItemElement().GetItem(i);
        return isItem == items ? list : nullptr;
    };
    const auto itemsOf = [this](int32_t officer) {
        std::vector<const void*> out;
        for (uint32_t i = 0; i < 300; ++i)
            if (const CItem* item = db->GetItemElement().GetItem(i);
                item && item->IsValid() && !item->IsNone(ItemField::ownerPersonId) && item->GetOwnerId() == officer)
                out.push_back(item);
        return out;
    };
    // The window's first page, then "武将".
    OpenInfoCategory(3);
    // The officer list: the first of its first lines whose officer holds a treasure (the
    // first line's officer is given one when none does); his line is clicked.
    Then([this, listOf, itemsOf, &clicked, &before, &treasures] {
        CListBase* list = listOf(false);
        if (!list) return false;
        const int32_t lines = std::min<int32_t>(static_cast<int32_t>(list->Data()->count), 5);
        int32_t line = -1;
        for (int32_t i = 0; i < lines && line < 0; ++i)
            if (const auto* p = static_cast<const CPerson*>(list->Data()->items[i].record); p && !itemsOf(p->GetId()).empty())
                line = i;
        if (line < 0) {
            line = 0;
            const auto* p = static_cast<const CPerson*>(list->Data()->items[0].record);
            CItem* item = db->GetItemElement().GetItem(0);
            if (!p || !item) return false;
            item->SetOwnerIdRaw(p->GetId());
        }
        clicked = static_cast<const CPerson*>(list->Data()->items[line].record)->GetId();
        treasures = itemsOf(clicked);
        before = StateHash(*db);
        const VxRect r = list->ListRectOnScreen();
        ClickAt({r.x + 40, r.y + list->LineHeight() * line + list->LineHeight() / 2});
        return true;
    });
    // The officer panel: "名品".
    Then([this, &shown] {
        auto* panel = dynamic_cast<CDetailsInfoPerson*>(GetDisplayManager()->ModalView());
        if (!panel || !panel->IsOpen() || !panel->TreasureButton() || !panel->TreasureButton()->IsShown() ||
            !panel->TreasureButton()->IsEnabled())
            return false;
        shown = panel->PersonId();
        return ClickView(panel->TreasureButton());
    });
    // The next level: his treasures. A right click goes back to the panel.
    Then([this, listOf, &rows] {
        CListBase* list = listOf(true);
        if (!list) return false;
        for (uint32_t i = 0; i < list->Data()->count; ++i) rows.push_back(list->Data()->items[i].record);
        RightClickOn(list);
        return true;
    });
    // The panel again, the officer list, the window: a right click on each.
    Then([this] {
        auto* panel = dynamic_cast<CDetailsInfoPerson*>(GetDisplayManager()->ModalView());
        if (!panel || !panel->IsOpen() || FindKind<CListBase>()) return false;
        RightClickOn(panel);
        return true;
    });
    Then([this, listOf] {
        CListBase* list = listOf(false);
        if (!list || dynamic_cast<CDetailsInfoBase*>(GetDisplayManager()->ModalView())) return false;
        RightClickOn(list);
        return true;
    });
    CloseInfoWindow();
    ASSERT_TRUE(Play(3000)) << script.size() << " actions left";
    EXPECT_TRUE(script.empty());
    ASSERT_GE(clicked, 0);
    EXPECT_EQ(shown, clicked) << "the panel showed the officer of the clicked line";
    ASSERT_FALSE(treasures.empty());
    std::vector<const void*> sortedRows = rows, sortedTreasures = treasures;
    std::sort(sortedRows.begin(), sortedRows.end());
    std::sort(sortedTreasures.begin(), sortedTreasures.end());
    EXPECT_EQ(sortedRows, sortedTreasures) << "his treasures, and only his";
    EXPECT_EQ(FindKind<CInfoWin>(), nullptr) << "back at the main window";
    EXPECT_EQ(GetDisplayManager()->ModalView(), modalBefore);
    EXPECT_EQ(GetListContextHolder().CurrentContext(), nullptr);
    EXPECT_EQ(StateHash(*db), before) << "looking changed nothing";
}
// ---- end of the officer panel's walk ----

// The windowed program's list selection opens the panel of each code: 28 the city panel (its
// technology form in details modes 1 and 2), 35 the district panel, 43 the force panel (its
// techniques form in mode 1), 186 the foreign force panel. A right click closes each.
TEST_F(ProgramWalk, TheFourCodesReachTheirPanelsInTheWindowedProgram) {
    OpenMainScreen();
    CView* const modalBefore = GetDisplayManager()->ModalView();
    struct Case {
        int32_t code, mode;
        const void* record;
        const char* panel;
        int32_t panelMode;  // the city panel's list mode, -1 another panel
    };
    CDistrict* district = db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(DistrictOf(playerCity)));
    const CForeignerForce* tribe = db->GetForeignerForceElement().GetForeignerForce(0);
    ASSERT_NE(district, nullptr);
    ASSERT_NE(tribe, nullptr);
    const Case cases[] = {
        {28, 0, City(playerCity), "city", 0},      {28, 1, City(playerCity), "city", 1},
        {28, 2, City(playerCity), "city", 1},      {35, 0, district, "district", -1},
        {43, 0, Force(player), "force", -1},       {43, 1, Force(player), "force", -1},
        {186, 0, tribe, "foreign", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.code << " mode " << c.mode);
        std::string seen;
        int32_t seenMode = -1;
        bool techniques = false;
        Then([this, &seen, &seenMode, &techniques] {
            CView* modal = GetDisplayManager()->ModalView();
            auto* base = dynamic_cast<CDetailsInfoBase*>(modal);
            if (!base || !base->IsOpen()) return false;
            if (auto* city = dynamic_cast<CDetailsInfoCity*>(modal)) {
                seen = "city";
                seenMode = city->PanelMode();
            } else if (dynamic_cast<CDetailsInfoDistrict*>(modal)) {
                seen = "district";
            } else if (auto* force = dynamic_cast<CDetailsInfoForce*>(modal)) {
                seen = "force";
                techniques = force->CurrentPage() == 1 &&
                             (!force->CommandButton(1) || !force->CommandButton(1)->IsShown());
            } else if (dynamic_cast<CDetailsInfoForeignerForce*>(modal)) {
                seen = "foreign";
            }
            const VxRect r = modal->GetAbsoluteRect();
            ClickAt({r.x + 600, r.y + 300}, platform::MouseButton::Right);
            return true;
        });
        std::vector<ListItem> rows(1);
        rows[0].record = c.record;
        ListSelectionContext ctx;
        ListDetailsArgs a;
        a.ctx = &ctx;
        a.code = c.code;
        a.record = c.record;
        a.rows = rows;
        a.detailsMode = c.mode;
        OpenDetailsForCode(a);
        EXPECT_TRUE(script.empty()) << "a panel came up";
        script.clear();
        EXPECT_EQ(seen, c.panel);
        if (c.panelMode >= 0) { EXPECT_EQ(seenMode, c.panelMode); }
        if (c.code == 43) { EXPECT_EQ(techniques, c.mode == 1) << "the techniques form: its page, no command buttons"; }
        EXPECT_EQ(GetDisplayManager()->ModalView(), modalBefore) << "the panel closed";
    }
}
// The foreign force panel's help button, at both display sizes: the help opens on the
// panel's topic, a click on the link in its text opens the linked topic, "←" goes back to
// the panel's topic, and a right click closes the help; the panel is shown again, and a
// right click closes it. Every button is clicked where it stands, under nothing else.
TEST_F(ProgramWalk, TheForeignPanelsHelpFollowsItsLinkAndGoesBack) {
    const VxPoint kept{GetDisplayManager()->Width(), GetDisplayManager()->Height()};
    const CForeignerForce* tribe = db->GetForeignerForceElement().GetForeignerForce(0);
    ASSERT_NE(tribe, nullptr);
    for (const VxPoint size : programwalk::kBothSizes) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        ASSERT_TRUE(ChangeDisplayMode(size.x, size.y, 0));
        OpenMainScreen();
        CView* const modalBefore = GetDisplayManager()->ModalView();
        std::vector<std::string> unreachable;
        const auto reach = [&](CView* v, VxPoint p, const char* name) { ClickReaching(v, p, name, size, unreachable); };
        const auto help = [] { return dynamic_cast<CHelpDlg*>(GetDisplayManager()->ModalView()); };
        std::vector<int32_t> topics;
        bool panelAgain = false;
        Then([&] {
            auto* panel = dynamic_cast<CDetailsInfoForeignerForce*>(GetDisplayManager()->ModalView());
            CView* b = panel && panel->IsOpen() ? panel->StandardButton(CVexorDialog::kHelp) : nullptr;
            if (!b || !b->IsShown()) return false;
            reach(b, programwalk::PointTakingClicks(b), "the panel's help button");
            return true;
        });
        // The help on the panel's topic: the pointer rests on its first link, then clicks it.
        Then([&] {
            CHelpDlg* d = help();
            if (!d || !d->IsOpen() || !d->ExplanationList()) return false;
            topics.push_back(d->Topic());
            for (int32_t i = 0; i < d->LinkText().SegmentCount(); ++i)
                if (const LinkSegment& s = d->LinkText().Segment(i); s.kind == LinkSegment::kLink) {
                    const VxRect e = d->ExplanationList()->GetAbsoluteRect();
                    MoveTo({e.x + s.rect.x + 5, e.y + s.rect.y + 5});
                    return true;
                }
            return true;
        });
        Then([&] {
            CHelpDlg* d = help();
            if (!d || !d->HoveredSegment()) return false;
            const VxRect e = d->ExplanationList()->GetAbsoluteRect();
            reach(d->ExplanationList(), {e.x + d->HoveredSegment()->rect.x + 5, e.y + d->HoveredSegment()->rect.y + 5}, "the link");
            return true;
        });
        Then([&] {
            CHelpDlg* d = help();
            if (!d || d->Topic() == topics.front() || !d->Button(1)->IsEnabled()) return false;
            topics.push_back(d->Topic());
            reach(d->Button(1), programwalk::PointTakingClicks(d->Button(1)), "\"←\"");
            return true;
        });
        Then([&] {
            CHelpDlg* d = help();
            if (!d || d->Topic() != topics.front()) return false;
            topics.push_back(d->Topic());
            RightClickOn(d);
            return true;
        });
        Then([&] {
            auto* panel = dynamic_cast<CDetailsInfoForeignerForce*>(GetDisplayManager()->ModalView());
            if (!panel || help()) return false;
            panelAgain = panel->IsShown();
            RightClickOn(panel);
            return true;
        });
        std::vector<ListItem> rows(1);
        rows[0].record = tribe;
        ListSelectionContext ctx;
        ListDetailsArgs a;
        a.ctx = &ctx;
        a.code = 186;
        a.record = tribe;
        a.rows = rows;
        OpenDetailsForCode(a);
        EXPECT_TRUE(script.empty()) << script.size() << " actions left";
        script.clear();
        // Topic 14 (the tribes) links to topic 15 (the negotiation with a tribe).
        EXPECT_EQ(topics, (std::vector<int32_t>{kForeignerHelpTopic, 15, kForeignerHelpTopic}));
        EXPECT_TRUE(panelAgain) << "the panel is shown again after the help";
        EXPECT_EQ(unreachable, std::vector<std::string>{});
        EXPECT_EQ(GetDisplayManager()->ModalView(), modalBefore) << "the panel closed";
        screen->Close();
        screen->ReleaseParts();
        screen.reset();
    }
    ASSERT_TRUE(ChangeDisplayMode(kept.x, kept.y, 0));
}
// ---- end of the details panels ----
// ---- the system-function window ----
TEST_F(ProgramWalk, TheSystemButtonOpensThePracticeCoursesAndQuitWithYesClosesTheProgram) {
    OpenMainScreen();
    // "機能", "戦闘演習", the second course: the battle request of kind 1 on the current city.
    ClickButton(1);
    ClickPracticeCourse(1);
    ASSERT_TRUE(Play()) << script.size() << " actions left";
    EXPECT_EQ(FindKind<CTacKinouWin>(), nullptr) << "the window closed with its result";
    EXPECT_EQ(screen->Request().battleRequest, 1);
    EXPECT_EQ(screen->Request().battleKind, 1);
    EXPECT_EQ(screen->Request().targetCity, screen->CurrentCity());
    EXPECT_EQ(screen->Request().requestFlag, 1);
    // "機能", "ゲーム終了", yes: the program closes as when its window is closed.
    screen->Request() = MainScreenRequest{};
    answers = {true};
    ClickButton(1);
    Then([this] {
        auto* w = FindKind<CTacKinouWin>();
        CVexorStrNarButton* b = w ? w->Button(static_cast<int32_t>(KinouButton::Quit)) : nullptr;
        return b && b->IsShown() && ClickView(b);
    });
    Play();
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(answered, (std::vector<bool>{true}));
    EXPECT_TRUE(IsQuitting()) << "the quit message is out";
    EXPECT_EQ(screen->Request().requestFlag, 1);
    ResetMessagePump();  // the next walk starts with no quit under way
}
// "機能", "記録", "武将名鑑": the officer directory; it opens on the roster's page "関連", whose
// ability columns show a revealed officer's stored abilities and leave an officer not yet
// revealed empty; a click on an officer's line opens the officer encyclopedia on him; right
// clicks and the windows' back buttons take the person back to the main screen, and nothing in
// the game changed.
TEST_F(ProgramWalk, TheOfficerDirectoryOpensTheEncyclopediaOnTheClickedOfficer) {
    OpenMainScreen();
    const uint64_t before = StateHash(*db);
    CView* const modalBefore = GetDisplayManager()->ModalView();
    int32_t clicked = -1, shown = -1, rows = 0;
    // The first officer of the directory is revealed, the second not.
    const SystemRecord savedRecord = GetGame().Record();
    const std::vector<int32_t> ids = OfficerDirectoryIds(*db);
    ASSERT_GE(ids.size(), 2u);
    ASSERT_FALSE(IsPersonRevealed(ids[1])) << "the sample world reveals its second officer";
    RevealPerson(ids[0]);
    const CPerson* revealed = FindPerson(*db, ids[0]);
    ASSERT_NE(revealed, nullptr);
    std::string firstTab;
    std::vector<std::string> captions, revealedCells, hiddenCells;
    ClickButton(1);
    Then([this] {
        auto* w = FindKind<CTacKinouWin>();
        CVexorStrNarButton* b = w ? w->Button(static_cast<int32_t>(KinouButton::Records)) : nullptr;
        return b && b->IsShown() && ClickView(b);
    });
    Then([this] {
        auto* r = FindKind<CTacKinouSubWin_Record>();
        return r && r->Button(0) && r->Button(0)->IsShown() && ClickView(r->Button(0));
    });
    // The directory: its first page is read, then the second line is clicked.
    Then([&, this] {
        auto* list = FindKind<CListBase>();
        if (!list || !list->Data() || list->Data()->count < 2 || GetDisplayManager()->ModalView() != list) return false;
        const CListBaseDL* drawer = list->LineDrawer();
        if (!drawer) return false;
        if (!list->Data()->pageTable.empty()) firstTab = list->Data()->pageTable[0].name;
        int32_t revealedRow = -1, hiddenRow = -1;
        for (int32_t r = 0; r < static_cast<int32_t>(list->Data()->count); ++r) {
            const int32_t id = static_cast<const CPerson*>(list->Data()->items[r].record)->GetId();
            if (id == ids[0]) revealedRow = r;
            if (id == ids[1]) hiddenRow = r;
        }
        if (revealedRow < 0 || hiddenRow < 0) return false;
        for (int32_t c = 1; c <= 4; ++c) {
            captions.push_back(ColumnCaption(drawer->GetColumnDescriptorAt(c, 0, 0)));
            revealedCells.push_back(drawer->GetCellTextAt(revealedRow, c, nullptr, 0, 0));
            hiddenCells.push_back(drawer->GetCellTextAt(hiddenRow, c, nullptr, 0, 0));
        }
        clicked = static_cast<const CPerson*>(list->Data()->items[1].record)->GetId();
        const VxRect r = list->ListRectOnScreen();
        ClickAt({r.x + 40, r.y + list->LineHeight() + list->LineHeight() / 2});
        return true;
    });
    // The encyclopedia on him; a right click closes it.
    Then([this, &shown, &rows] {
        auto* d = dynamic_cast<CPersonDictionaryDialog*>(GetDisplayManager()->ModalView());
        if (!d || !d->IsOpen() || !d->View().IsBuilt()) return false;
        shown = d->View().CurrentOfficer();
        rows = d->View().RowCount();
        RightClickOn(d);
        return true;
    });
    // The directory again: a right click closes it; then the record window's and the system
    // window's back buttons.
    Then([this] {
        auto* list = FindKind<CListBase>();
        if (!list || GetDisplayManager()->ModalView() != list) return false;
        RightClickOn(list);
        return true;
    });
    Then([this] {
        auto* r = FindKind<CTacKinouSubWin_Record>();
        if (!r || FindKind<CListBase>() || !r->Button(2) || !r->Button(2)->IsShown()) return false;
        return ClickView(r->Button(2));
    });
    Then([this] {
        auto* w = FindKind<CTacKinouWin>();
        if (!w || FindKind<CTacKinouSubWin_Record>()) return false;
        CVexorStrNarButton* b = w->Button(static_cast<int32_t>(KinouButton::Back));
        return b && b->IsShown() && ClickView(b);
    });
    ASSERT_TRUE(Play(3000)) << script.size() << " actions left";
    EXPECT_TRUE(script.empty());
    ASSERT_GE(clicked, 0);
    EXPECT_EQ(shown, clicked) << "the encyclopedia opened on the clicked officer";
    EXPECT_GT(rows, 1) << "over the directory's officers";
    EXPECT_EQ(FindKind<CTacKinouWin>(), nullptr) << "back at the main screen";
    EXPECT_EQ(GetDisplayManager()->ModalView(), modalBefore);
    EXPECT_EQ(GetListContextHolder().CurrentContext(), nullptr);
    EXPECT_EQ(StateHash(*db), before) << "looking changed nothing";
    EXPECT_EQ(firstTab, SJ("関連"));
    const std::vector<std::string> abilities = {SJ("統率"), SJ("武力"), SJ("知力"), SJ("政治")};
    EXPECT_EQ(captions, abilities);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(revealedCells[static_cast<std::size_t>(k)], std::to_string(PersonRawAbility(*revealed, k)))
            << "the revealed officer's stored ability";
        EXPECT_EQ(hiddenCells[static_cast<std::size_t>(k)], "") << "an officer not yet revealed";
    }
    GetGame().Record() = savedRecord;
}
// ---- end of the system-function window ----




TEST_F(ProgramWalk, ANewGameForgetsTheInformationWindowsRememberedRows) {
    ListSelectionContext* ctx = InfoListContext(3);
    ASSERT_NE(ctx, nullptr);
    ctx->levelRow[1] = 7;
    ctx->levelSavedRow[1] = 7;
    ASSERT_EQ(LoadScenario(0), 1);
    EXPECT_EQ(InfoListContext(3)->levelRow[1], 0) << "the rows of the old world are gone";
    EXPECT_EQ(InfoListContext(3)->levelSavedRow[1], 0);
}

}  // namespace

namespace {

// ---- the city view ----
constexpr int32_t kFacilitySlots = 12;
constexpr int32_t kGoldOffice = 0;  // a gold office: posting through the strip

TEST_F(ProgramWalk, APersonInHisCity) {
    // His city: a gold office at work with nobody posted, the district rich.
    CCity& city = *City(playerCity);
    const int32_t slots = city.Get(CityField::facilitySlotCount);
    ASSERT_GE(slots, 3) << "his city has sites";
    const auto house = [&](int32_t slot) -> CHouse& {
        return *db->GetHouseElement().GetHouse(static_cast<uint32_t>(playerCity * kFacilitySlots + slot));
    };
    SetFacilityDesign(kGoldOffice, house(0));
    house(0).Set(HouseField::buildState, 1);
    house(0).Set(HouseField::upgradeTurns, 0);
    AssignOfficerToHouse(*db, {playerCity * kFacilitySlots, -1, 0});
    AssignOfficerToHouse(*db, {playerCity * kFacilitySlots + 1, -1, 0});
    SetFacilityDesign(-1, house(1));  // an empty site
    house(1).Set(HouseField::upgradeTurns, 0);
    db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(DistrictOf(playerCity)))->Set(DistrictField::gold, 60000);

    // 1. A click on his current city asks the turn for its city view; the turn opens it
    // in place of the map.
    OpenMainScreen();
    Then([this] { return ClickView(&screen->Territory(playerCity)); });
    Then([this] { return screen->Request().requestFlag == 1; });
    ASSERT_TRUE(Play()) << script.size() << " actions left";
    ASSERT_EQ(screen->Request().targetCity, playerCity);
    screen->Close();
    screen->ReleaseParts();
    screen.reset();
    IMonthScreenProvider* provider = GetStrategySessionServices().screens;
    ASSERT_NE(provider, nullptr) << "the windowed program's screens";
    month = std::make_unique<MonthScreen>(*provider);
    ASSERT_TRUE(month->OpenCityView(*db, playerCity));
    cityView = dynamic_cast<CTacDomainCity*>(month->Map());
    ASSERT_NE(cityView, nullptr) << "the city view, not the force map";
    cityView->SetInputWord(1);
    StepFrame();
    StepFrame();
    ASSERT_EQ(cityView->CurrentCity(), playerCity);
    ASSERT_TRUE(cityView->Plates().Button(0).IsShown()) << "the office's plate";
    auto* windows = dynamic_cast<CCityFacilityWindows*>(&GetCityFacilityWindows());
    ASSERT_NE(windows, nullptr) << "the program's strips";

    // 2. His office's plate, button 36, the first officer of the posting strip: the
    // officer works there and his face is on the plate.
    {
        SCOPED_TRACE("the posting");
        int32_t officer = -1;
        Then([this] { return ClickView(&cityView->Plates().Button(0)); });
        ClickButton(36);
        Then([this, windows, &officer] {
            CTacHaizokuWin* strip = windows->Posting();
            if (!strip || !strip->IsBuilt() || strip->IsOpen() == 0 || !strip->List()) return false;
            CImageListBase& list = *strip->List();
            for (int32_t i = 0; i < CImageListBase::kMaxButtons; ++i)
                if (CImageListBtn* b = list.Button(i); b && b->IsShown() && list.ItemOfButton(i) == 0) {
                    officer = strip->OfficerAt(0);
                    return ClickView(b);
                }
            return false;
        });
        Then([&] { return officer >= 0 && house(0).WorkerId() == officer; });
        ASSERT_TRUE(Play(600)) << script.size() << " actions left";
        EXPECT_EQ(house(0).WorkerId(), officer);
        EXPECT_EQ(cityView->CitySubMode(), 1) << "the strip stays open";
        EXPECT_EQ(windows->Posting()->CurrentOfficer(), officer) << "the strip on the posted officer";
        const cityview::PlateContent& plate = cityView->Plates().Content(0);
        EXPECT_EQ(plate.variant, cityview::PlateVariant::Busy) << "the plate shows him at work";
        EXPECT_EQ(plate.face, Person(officer)->Get(PersonField::face));
    }

    // ---- the officer panel's walk: help from the posting strip ----
    // The strip's help button opens the help dialog on topic 409 with the project's text; a
    // right click closes it, the strip stays open and nothing in the game changed.
    {
        SCOPED_TRACE("help");
        const uint64_t before = StateHash(*db);
        int32_t topic = -1;
        std::string text;
        Then([this, windows] {
            CTacHaizokuWin* strip = windows->Posting();
            return strip && strip->IsBuilt() && ClickView(&strip->Control(PostingControl::Help));
        });
        Then([this, &topic, &text] {
            auto* help = dynamic_cast<CHelpDlg*>(GetDisplayManager()->ModalView());
            if (!help || !help->IsOpen()) return false;
            topic = help->Topic();
            text = help->ExplanationText();
            RightClickOn(help);
            return true;
        });
        Then([] { return dynamic_cast<CHelpDlg*>(GetDisplayManager()->ModalView()) == nullptr; });
        ASSERT_TRUE(Play(600)) << script.size() << " actions left";
        EXPECT_EQ(topic, 409);
        EXPECT_NE(text.find("\x1C["), std::string::npos) << "the project's text with its link";
        EXPECT_TRUE(windows->Posting()->IsBuilt()) << "the strip stays open";
        EXPECT_EQ(StateHash(*db), before);
    }
    // ---- end of the officer panel's walk: help from the posting strip ----

    // The strip's close button: the view is back in its first mode.
    Then([this, windows] { return ClickView(&windows->Posting()->Control(PostingControl::Close)); });
    Then([this] { return cityView->CitySubMode() == 0 && !cityView->CameraMoving(); });
    ASSERT_TRUE(Play(600)) << script.size() << " actions left";
    EXPECT_FALSE(windows->Posting()->IsBuilt()) << "the posting strip closed";

    // 3. The empty site's plate, button 37, the first type he can build: the site is
    // under construction and paid for, its plate counts the months. Then the strip's
    // cancel button: the site is empty again.
    const auto gold = [&] { return FindDistrict(*db, DistrictOf(playerCity))->Get(DistrictField::gold); };
    {
        SCOPED_TRACE("the construction");
        const int32_t before = gold();
        int32_t type = -1;
        Then([this] { return ClickView(&cityView->Plates().Button(1)); });
        ClickButton(37);
        Then([this, windows, &type] {
            CTacKensetsuWin* strip = windows->Construction();
            if (!strip || !strip->IsBuilt() || strip->IsOpen() == 0 || !strip->List()) return false;
            CImageListBase& list = *strip->List();
            for (int32_t i = 0; i < CImageListBase::kMaxButtons; ++i)
                if (CImageListBtn* b = list.Button(i); b && b->IsShown() && strip->Item(list.ItemOfButton(i)).enabled) {
                    type = strip->TypeAt(list.ItemOfButton(i));
                    return ClickView(b);
                }
            return false;
        });
        Then([&] { return type >= 0 && house(1).Get(HouseField::designId) == type; });
        ASSERT_TRUE(Play(600)) << script.size() << " actions left";
        EXPECT_EQ(house(1).Get(HouseField::designId), type);
        EXPECT_EQ(house(1).Get(HouseField::buildState), 0) << "under construction";
        EXPECT_LT(gold(), before) << "paid";
        EXPECT_EQ(cityView->CitySubMode(), 2) << "the strip stays open";
        const cityview::PlateContent& plate = cityView->Plates().Content(1);
        EXPECT_EQ(plate.variant, cityview::PlateVariant::Empty);
        EXPECT_EQ(plate.kind, house(1).GetHouseKind()) << "the plate names the new type";
        EXPECT_GT(plate.workTotal, 0) << "the plate counts the months";

        answers = {true, true};
        Then([this, windows] {
            CTacKensetsuWin* strip = windows->Construction();
            if (!strip || !strip->Buttons().cancelShown) return false;
            return ClickView(&strip->Control(ConstructionControl::Cancel));
        });
        Then([&] { return house(1).IsEmpty(); });
        ASSERT_TRUE(Play(600)) << script.size() << " actions left";
        EXPECT_TRUE(house(1).IsEmpty()) << "the construction was cancelled";
        EXPECT_EQ(cityView->Plates().Content(1).kind, -1) << "the plate shows the empty site";
        answered.clear();
    }

    // 4. With the strip dismissed by a right click, the office's plate, button 37 and the
    // construction strip's upgrade button: the office is being enlarged and paid for, and
    // its plate counts the months.
    {
        SCOPED_TRACE("the upgrade");
        Then([this] {
            ClickAt({4, 4}, platform::MouseButton::Right);
            return true;
        });
        Then([this] { return cityView->CitySubMode() == 0 && !cityView->CameraMoving(); });
        Then([this] { return ClickView(&cityView->Plates().Button(0)); });
        ClickButton(37);
        answers = {true, true};
        const int32_t before = gold();
        Then([this, windows] {
            CTacKensetsuWin* strip = windows->Construction();
            if (!strip || !strip->IsBuilt() || strip->IsOpen() == 0 || strip->Facility() != playerCity * kFacilitySlots) return false;
            if (!strip->Buttons().upgradeShown || !strip->Buttons().upgradeEnabled) return false;
            return ClickView(&strip->Control(ConstructionControl::Upgrade));
        });
        Then([&] { return house(0).Get(HouseField::upgradeTurns) > 0; });
        ASSERT_TRUE(Play(600)) << script.size() << " actions left";
        EXPECT_GT(house(0).Get(HouseField::upgradeTurns), 0) << "the enlargement runs";
        EXPECT_LT(gold(), before) << "paid";
        EXPECT_EQ(cityView->Plates().Content(0).workTotal, house(0).GetUpgradeTurns()) << "on the plate";
        answered.clear();
    }

    // 5. Laboratories on the second and third sites (a research takes two), the third's
    // plate, button 36, a technique open to research on the dialog's first page and decide
    // on the researcher page: the research runs, paid for, with its researchers at work in
    // the laboratories, their faces on the plates.
    {
        SCOPED_TRACE("the research");
        int32_t design = -1;
        for (uint32_t d = 0; d < CHouseDesignElement::kCapacity && design < 0; ++d)
            if (const CHouseDesign* hd = db->GetHouseDesignElement().GetHouseDesign(d);
                hd && hd->Get(HouseDesignField::houseKind) == kKindResearch && hd->Get(HouseDesignField::level) == 1)
                design = static_cast<int32_t>(d);
        ASSERT_GE(design, 0) << "a laboratory design";
        for (int32_t slot : {1, 2}) {
            SetFacilityDesign(design, house(slot));
            house(slot).Set(HouseField::buildState, 1);
            house(slot).Set(HouseField::upgradeTurns, 0);
            AssignOfficerToHouse(*db, {playerCity * kFacilitySlots + slot, -1, 0});
        }
        CForce& force = *db->GetForceElement().GetForce(static_cast<uint32_t>(city.GetForceId()));
        for (int32_t t = 0; t < kResearchTechniques; ++t) {
            force.Set(ForceField::techLevels, 0, t);
            force.Set(ForceField::techLimits, 3, t);
        }
        std::array<int32_t, kResearchTechniques> states{};
        ComputeCityResearchStates(*db, playerCity, states);
        int32_t technique = -1;
        for (int32_t t = 0; t < kResearchTechniques && technique < 0; ++t)
            if (states[static_cast<std::size_t>(t)] == kResearchOpen) technique = t;
        ASSERT_GE(technique, 0) << "a technique open to research";
        cityView->RefreshButtons();
        const int32_t before = gold();
        Then([this] {
            ClickAt({4, 4}, platform::MouseButton::Right);
            return true;
        });
        Then([this] { return cityView->CitySubMode() == 0 && !cityView->CameraMoving(); });
        Then([this] { return ClickView(&cityView->Plates().Button(2)); });
        // Research not yet explained (the city panel's tip may have given its talk).
        Check([this] { db->SetProgress(ProgressField::explained, 0, static_cast<int>(Explanation::CityCommands)); });
        ClickButton(36);
        Then([this, technique] {
            auto* page = FindKind<CStrategyKenkyuuCmdDialog>();
            return page && page->IsShown() && ClickView(&page->Button(technique));
        });
        Then([this] {
            auto* page = FindKind<CStrategyKenkyuuSelectBushouCmdDialog>();
            if (!page || !page->IsShown() || page->Officers()[0] < 0) return false;
            CVexorNarButton* decide = page->StandardButton(CVexorDialog::kDecide);
            return decide && decide->IsShown() && decide->IsEnabled() && ClickView(decide);
        });
        Then([&] { return ForceIsResearchingTechnique(*db, force, technique); });
        ASSERT_TRUE(Play(600)) << script.size() << " actions left";
        EXPECT_TRUE(ForceIsResearchingTechnique(*db, force, technique)) << "the research runs";
        EXPECT_TRUE(IsExplained(*db, Explanation::CityCommands)) << "the strategist explained research first";
        EXPECT_LT(gold(), before) << "paid";
        StepFrame();
        for (int32_t slot : {1, 2}) {
            const int32_t researcher = house(slot).WorkerId();
            ASSERT_GE(researcher, 0) << "a researcher in laboratory " << slot;
            EXPECT_EQ(cityView->Plates().Content(slot).face, Person(researcher)->Get(PersonField::face))
                << "his face on plate " << slot;
        }
    }

    // 6. A storehouse on the fourth site and button 38 of its panel: the list of what may
    // be enlarged opens on the list window with it chosen; decide, then yes to the
    // question: its enlargement runs, paid for, and its plate counts the months.
    {
        SCOPED_TRACE("the upgrade choice");
        ASSERT_GE(slots, 4) << "a fourth site";
        SetFacilityDesign(kGoldOffice, house(3));
        house(3).Set(HouseField::buildState, 1);
        house(3).Set(HouseField::upgradeTurns, 0);
        cityView->RefreshButtons();
        const int32_t before = gold();
        Then([this] { return ClickView(&cityView->Plates().Button(3)); });
        ClickButton(38);
        answers = {true};
        Then([this] {
            auto* list = FindKind<CListBase>();
            if (!list || !list->IsShown() || list->SelectedCount() != 1) return false;
            CVexorNarButton* decide = list->Button(CListBox::kDecideButton);
            return decide && decide->IsShown() && decide->IsEnabled() && ClickView(decide);
        });
        Then([&] { return house(3).Get(HouseField::upgradeTurns) > 0; });
        ASSERT_TRUE(Play(600)) << script.size() << " actions left";
        EXPECT_GT(house(3).Get(HouseField::upgradeTurns), 0) << "the enlargement runs";
        EXPECT_LT(gold(), before) << "paid";
        EXPECT_EQ(FindKind<CListBase>(), nullptr) << "the list closed";
        StepFrame();
        EXPECT_EQ(cityView->Plates().Content(3).workTotal, house(3).GetUpgradeTurns()) << "on the plate";
        answered.clear();
    }
}

// ---- a war on the battle screen ----
// The program's battle screen as the driver asks for it, watched: the session and the
// battle it shows while the battle stands.
battle::BattleScreenFactory g_programScreens = nullptr;
battle::screen::BattleScreenSession* g_shownScreen = nullptr;
battle::BattleHarness* g_shownBattle = nullptr;
int32_t g_screensGiven = 0;
std::unique_ptr<battle::IBattleScreenSession> WatchedBattleScreen(CGameData& db, battle::BattleHarness& harness) {
    std::unique_ptr<battle::IBattleScreenSession> session = g_programScreens(db, harness);
    g_shownScreen = dynamic_cast<battle::screen::BattleScreenSession*>(session.get());
    g_shownBattle = &harness;
    ++g_screensGiven;
    return session;
}

// The shown battle's windows, none while no battle screen is shown.
battle::screen::BattleWindowSet* ShownWindows() {
    return g_shownScreen ? g_shownScreen->Screen().InstalledWindows() : nullptr;
}

class ProgramWar : public ProgramWalk {
protected:
    // The council's "変更" once its buttons stand: whether it is on, and when it is, the plan
    // list's first row clicked (listed: the list's rows).
    void ChooseTheFirstCouncilPlan(bool& changeOn, int32_t& listed) {
        Then([&] {
            auto* council = FindKind<battle::council::CCouncilSceneManager>();
            CVexorStrNarButton* change = council ? council->ControlButton(battle::council::kCouncilChange) : nullptr;
            CVexorNarButton* decide = council ? council->StandardButton(CVexorDialog::kDecide) : nullptr;
            if (!change || !change->IsShown() || !decide || !decide->IsEnabled()) return false;
            changeOn = change->IsEnabled();
            return !changeOn || ClickView(change);
        });
        Then([&] {
            if (!changeOn) return true;
            auto* list = FindKind<CListCtrlWin>();
            if (!list || list->LineCount() == 0) return false;
            listed = list->LineCount();
            const VxRect r = list->ListRectOnScreen();
            ClickAt({r.x + 40, r.y + list->LineHeight() / 2});
            return true;
        });
    }
    void SetUp() override {
        idleStepMs = 0;  // the battle runs at the frames' own pace while the person waits
        ProgramWalk::SetUp();
        if (HasFatalFailure()) return;
        g_programScreens = battle::GetBattleScreenFactory();
        ASSERT_EQ(g_programScreens, &battle::screen::MakeDisplayBattleScreen) << "the program shows battles on its screen";
        battle::SetBattleScreenFactory(&WatchedBattleScreen);
        g_screensGiven = 0;
    }
    void TearDown() override {
        if (g_programScreens) battle::SetBattleScreenFactory(g_programScreens);
        g_programScreens = nullptr;
        g_shownScreen = nullptr;
        g_shownBattle = nullptr;
        ProgramWalk::TearDown();
    }
    CGunzei& Army(int32_t id) { return *db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(id)); }
    CButai& Unit(int32_t officer) { return *db->GetButaiElement().GetButai(static_cast<uint32_t>(officer)); }
    int32_t FreeArmy(int32_t after) {
        for (int32_t a = after + 1; a < 42; ++a)
            if (CGunzei* g = db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(a)); g && g->IsFree()) return a;
        return -1;
    }
    // How many armies are out (not free).
    int32_t ArmiesOut() {
        int32_t n = 0;
        for (uint32_t a = 0; a < 42; ++a)
            if (const CGunzei* g = db->GetGunzeiElement().GetGunzei(a); g && !g->IsFree()) ++n;
        return n;
    }
    // His next step in an open sortie or punitive dialog once a composition stands: its decide
    // clicked where it takes the click, with a yes to every question it asks then.
    void ThenDecideTheComposition(VxPoint size, std::vector<std::string>& unreachable, bool* composed = nullptr) {
        Then([this, size, &unreachable, composed] {
            CSortieDialogBase* d = nullptr;
            if (auto* p = FindKind<CToubatsuCmdDialog>()) d = p;
            else if (auto* s = FindKind<CShutsujinCmdDialog>()) d = s;
            CVexorNarButton* decide = d ? d->StandardButton(CVexorDialog::kDecide) : nullptr;
            if (!decide || !decide->IsShown() || !decide->IsEnabled() || d->Composition().units[0].officer < 0)
                return false;
            if (composed) *composed = true;
            answers.assign(6, true);  // yes to the questions at its decide
            ClickReaching(decide, programwalk::PointTakingClicks(decide), "the decide button", size, unreachable);
            return true;
        });
    }
    // A city of a third force (one with officers, when asked) by a city of the player's that may
    // send an army there: the fought city and that city of his; false when there is none.
    bool ThirdForceCityBesideHis(int32_t& fought, int32_t& asked, bool withOfficers) {
        fought = asked = -1;
        for (int32_t t = 0; t < 40 && fought < 0; ++t) {
            const int32_t holder = Holder(t);
            if (holder < 0 || holder == player || holder == neighbour) continue;
            if (withOfficers && OfficersIn(t, -1, 1).empty()) continue;
            for (int i = 0; i < CityField::neighbours.count && fought < 0; ++i) {
                const int32_t n = City(t)->Get(CityField::neighbours, i);
                int32_t reason = 0;
                if (n >= 0 && n < 40 && Holder(n) == player && CheckSortieAllowed(*db, holder, n, &reason, 1))
                    fought = t, asked = n;
            }
        }
        return fought >= 0;
    }
    // His step on the list of his cities that may send an army: counted into `listed`, then a
    // right click with a yes to the refusal's question, or a click on its first line.
    void ThenAnswerTheDepartureList(bool send, VxPoint size, int32_t& listed, std::vector<std::string>& unreachable) {
        Then([this, send, size, &listed, &unreachable] {
            auto* list = FindKind<CListCtrlWin>();
            if (!list || list->LineCount() == 0) return false;
            listed = list->LineCount();
            if (!send) {
                answers = {true};  // yes: he sends nobody
                RightClickOn(list);
                return true;
            }
            const VxRect r = list->ListRectOnScreen();
            ClickReaching(list, {r.x + 40, r.y + list->LineHeight() / 2}, "the list's first line", size, unreachable);
            return true;
        });
    }
    // An army of `officers` (the first leads) of the district of its leader, in `city`,
    // marching on `target`, every unit with `troops` soldiers.
    // A war's two armies: slot 0 marches from its city on the target, slot 10 holds the
    // target (-1 in slot 10 when no second army is free).
    std::array<int32_t, 20> WarArmies(const std::vector<int32_t>& attackers, int32_t from, int32_t attackTroops,
                                      const std::vector<int32_t>& defenders, int32_t target, int32_t defendTroops) {
        std::array<int32_t, 20> slots{};
        slots.fill(-1);
        slots[0] = FreeArmy(-1);
        slots[10] = FreeArmy(slots[0]);
        if (slots[10] < 0) return slots;
        FormArmy(slots[0], attackers, from, target, attackTroops);
        FormArmy(slots[10], defenders, target, target, defendTroops);
        return slots;
    }
    void FormArmy(int32_t army, const std::vector<int32_t>& officers, int32_t city, int32_t target, int32_t troops) {
        CGunzei& g = Army(army);
        g.SetRaw(GunzeiField::leaderId, static_cast<uint32_t>(officers.front()));
        for (int k = 0; k < 10; ++k)
            g.Set(GunzeiField::unitIds, k < static_cast<int>(officers.size()) ? officers[static_cast<std::size_t>(k)] : -1, k);
        g.Set(GunzeiField::districtId, Person(officers.front())->Get(PersonField::district));
        g.Set(GunzeiField::cityId, city);
        g.Set(GunzeiField::targetCityId, target);
        g.SetRaw(GunzeiField::amount12, 2000);
        g.SetRaw(GunzeiField::reserveTroops, 0);
        g.Set(GunzeiField::adjutantId, -1);
        g.Set(GunzeiField::foreignDistrictId, -1);
        for (std::size_t k = 0; k < officers.size(); ++k) {
            CButai& u = Unit(officers[k]);
            u.SetRaw(ButaiField::leaderId, static_cast<uint32_t>(officers[k]));
            u.SetRaw(ButaiField::heikaId, static_cast<uint32_t>(k % 3));
            u.SetRaw(ButaiField::troops, static_cast<uint32_t>(troops));
            u.SetRaw(ButaiField::wounded, 0);
        }
    }
    // The officers serving in a city, `first` (when given) in front.
    std::vector<int32_t> OfficersIn(int32_t city, int32_t first, std::size_t most) {
        std::vector<int32_t> all(1500);
        all.resize(static_cast<std::size_t>(ListCityOfficers(*db, city, all, 0, 0, 0)));
        std::vector<int32_t> out;
        if (first >= 0) out.push_back(first);
        for (int32_t o : all)
            if (o != first && out.size() < most) out.push_back(o);
        return out;
    }
    // The war of `slots` fought from fresh results, no army with a battle plan, as the person's
    // script plays it: none of his actions is left afterwards.
    void FightTheWar(const std::array<int32_t, 20>& slots) {
        const std::array<int32_t, 2> plans{-1, -1};
        battle::GetWarBattleResults() = {};
        PrepareWarBattle(*db, slots.data(), plans.data(), 0, 0);
        EXPECT_TRUE(script.empty()) << script.size() << " actions of the person left";
        script.clear();
    }
    // A war of his ruler and the neighbour: `own`, up to `most` officers of his city with the
    // ruler in front (`least` of them at the least), and `theirs`, up to two officers of the
    // neighbour's city (one at the least), in two armies of `slots`. His army, 2000 soldiers a
    // unit, marches on the neighbour's city held by theirs at `theirTroops` a unit; or, when
    // the neighbour attacks, theirs march at that strength on his city and his army holds it.
    struct RulersWar {
        std::vector<int32_t> own, theirs;
        std::array<int32_t, 20> slots{};
    };
    enum class Attacker { Ruler, Neighbour };
    void FormRulersWar(RulersWar& war, std::size_t most, std::size_t least, int32_t theirTroops = 300,
                       Attacker attacker = Attacker::Ruler) {
        war.own = OfficersIn(playerCity, Ruler(player), most);
        war.theirs = OfficersIn(neighbourCity, -1, 2);
        ASSERT_GE(war.own.size(), least);
        ASSERT_GE(war.theirs.size(), 1u);
        war.slots = attacker == Attacker::Ruler
                        ? WarArmies(war.own, playerCity, 2000, war.theirs, neighbourCity, theirTroops)
                        : WarArmies(war.theirs, neighbourCity, theirTroops, war.own, playerCity, 2000);
        ASSERT_GE(war.slots[10], 0) << "two free armies";
    }
};

TEST_F(ProgramWar, AWarOfTheRulerIsFoughtOnTheBattleScreenWithHisOrdersAndWrittenBack) {
    RulersWar war;
    ASSERT_NO_FATAL_FAILURE(FormRulersWar(war, 4, 2));
    const WarBattleChoice choice = ChooseWarBattle(*db, war.slots);
    ASSERT_GE(choice.mapCode, 0) << "the neighbour's city has a battlefield";
    ASSERT_EQ(choice.firstRulerSlot, 0) << "the ruler leads the army";

    // The person on the battle screen: once the battle takes input he clicks one of his
    // units where its focus window stands alone, waits for it to be selected, points at
    // open ground (nothing under the pointer) and orders the unit there; when the order
    // stands in the battle's log he hands the rest of the battle to the computer. He hears
    // the selection and the ordered leader's voice.
    int32_t chosen = -1, waited = 0, candidate = 0, tries = 0, leader = -1;
    VxPoint target{};
    bool pointed = false, selected = false;
    battle::Vec2 ground{};
    std::vector<BattleCommand> posted;
    const auto screenSize = [] { return g_shownScreen->Screen().ScreenSize(); };
    const auto side = [] { return g_shownBattle->Scene().state.playerSideMask & 1 ? 0 : 1; };
    // The ruler leads in person: the battle council opens first, and he decides on it.
    bool councilDecided = false;
    int32_t readAtCouncil = -1;
    Then([&] {
        auto* council = FindKind<battle::council::CCouncilSceneManager>();
        CVexorNarButton* decide = council ? council->StandardButton(CVexorDialog::kDecide) : nullptr;
        if (!decide || !decide->IsShown() || !decide->IsEnabled()) return false;
        councilDecided = true;
        readAtCouncil = messagesRead;
        return ClickView(decide);
    });
    Then([&] {
        if (!g_shownScreen || g_shownBattle->Scene().IsBattleInputBlocked()) return false;
        // The pointer rested on the chosen window for a frame: the unit under it is his.
        if (const battle::CUnitFormation* f = g_shownBattle->Units().focusUnit; chosen >= 0 && f && f->unitIndex == chosen) {
            ClickAt(target);
            return true;
        }
        if (++tries > 60) return true;
        battle::screen::CBattleScreen& shown = g_shownScreen->Screen();
        const auto [w, h] = screenSize();
        chosen = -1;
        for (int32_t slot = 0; slot < 32 && chosen < 0; ++slot) {
            const battle::CUnitFormation* u = g_shownBattle->Units().GetActiveUnit(slot);
            const battle::screen::UnitLabelWindow* win = shown.Figures().Window(slot);
            if (!u || !win || u->side != side() || !(u->displayFlags & battle::kDisplaySelectable)) continue;
            for (int32_t y = win->current.y + 10; y <= win->current.y + win->height + 9 && chosen < 0; y += 4)
                for (int32_t x = win->current.x - 30; x <= win->current.x + win->width - 31 && chosen < 0; x += 4) {
                    const VxPoint p{x, y};
                    if (x < 0 || y < 0 || x >= w || y >= h || !win->ContainsPoint(p, w)) continue;
                    bool alone = true;
                    for (int32_t other = 0; other < 32; ++other)
                        if (const auto* o = shown.Figures().Window(other); other != slot && o && o->ContainsPoint(p, w))
                            alone = false;
                    if (!alone) continue;
                    chosen = slot;
                    target = p;
                }
        }
        if (chosen >= 0) MoveTo(target);
        return false;
    });
    Then([&] {
        const battle::CUnitFormation* u = g_shownBattle->Units().GetActiveUnit(chosen);
        selected = u && (u->displayFlags & battle::kDisplaySelected);
        if (selected && u->entry) leader = u->entry->officer;
        return selected || ++waited > 30;
    });
    Then([&] {
        battle::screen::CBattleScreen& shown = g_shownScreen->Screen();
        const auto [w, h] = screenSize();
        if (pointed) {
            bool free = !shown.Selection().ObjectUnderPointer(ground);
            for (int32_t slot = 0; slot < 32 && free; ++slot)
                if (const auto* o = shown.Figures().Window(slot); o && o->ContainsPoint({ground.x, ground.y}, w))
                    free = false;
            // Nor under the battle's own windows (the totals window takes the clicks it stands under).
            if (battle::screen::BattleWindowSet* ws = shown.InstalledWindows())
                for (const CView* v : {static_cast<const CView*>(&ws->Totals()), static_cast<const CView*>(&ws->Focus())})
                    if (v->IsShown() && v->ContainsPoint({ground.x, ground.y})) free = false;
            pointed = false;
            if (free) {
                const bool dragScroll = g_shownBattle->Scene().state.dragScroll != 0;
                ClickAt({ground.x, ground.y}, dragScroll ? platform::MouseButton::Left : platform::MouseButton::Right);
                return true;
            }
        }
        // The next point of a coarse grid over the middle of the display.
        const int32_t columns = 8, rows = 6;
        if (candidate >= columns * rows) return true;
        ground = {w / 8 + (candidate % columns) * (w * 3 / 4) / columns, h / 8 + (candidate / columns) * (h * 3 / 4) / rows};
        ++candidate;
        MoveTo({ground.x, ground.y});
        pointed = true;
        return false;
    });
    waited = 0;
    Then([&] {
        const battle::CommandRecording rec = g_shownBattle->Record();
        posted = rec.logs[0][static_cast<std::size_t>(side())];
        const bool moved = std::any_of(posted.begin(), posted.end(), [](const BattleCommand& c) { return c.kind == kCmdMove; });
        if (!moved && ++waited < 60) return false;
        g_shownBattle->Scene().state.quick = 1;  // the player hands the battle over
        return true;
    });

    const std::array<int32_t, 2> plans{-1, -1};
    battle::GetWarBattleResults() = {};
    // The program's council speaks the practice commentary and the first battle's advice:
    // this is the ruler's first battle in person, with the advice setting on.
    EXPECT_NE(dynamic_cast<battle::council::PracticeCommentary*>(&battle::council::GetCouncilCommentary()), nullptr);
    ASSERT_NE(GetStrategyAdviceSetting(), 1);
    ASSERT_EQ(db->TestFlagBit(battle::council::kFirstBattleAdviceFlag), 0);
    const int32_t readBefore = messagesRead;
    CRecordingSoundService sounds;
    ISoundService* programSounds = SetSoundService(&sounds);
    PrepareWarBattle(*db, war.slots.data(), plans.data(), 0, 0);
    SetSoundService(programSounds);
    EXPECT_GT(readAtCouncil, readBefore) << "the adviser's words were said in the council and clicked away";
    EXPECT_EQ(db->TestFlagBit(battle::council::kFirstBattleAdviceFlag), 1) << "given once a game";

    EXPECT_TRUE(script.empty()) << script.size() << " actions of the person left";
    EXPECT_TRUE(councilDecided) << "the council opened before the battle and was decided";
    EXPECT_EQ(g_screensGiven, 1) << "the battle was shown on the program's screen";
    // The battle's frames keep the frames' time: the sound threads' pacing moves no clock.
    EXPECT_GT(framesSeen, 10);
    EXPECT_LT(longestFrameStep, 1000u) << "the longest step of the clock between two frames";
    ASSERT_GE(chosen, 0) << "an own unit's focus window stood alone on the display";
    EXPECT_TRUE(selected) << "the click on its window selected the unit";
    std::vector<BattleCommand> moves;
    for (const BattleCommand& c : posted)
        if (c.kind == kCmdMove) moves.push_back(c);
    ASSERT_EQ(moves.size(), 1u) << "one move order for the clicked unit";
    EXPECT_EQ(static_cast<uint32_t>(moves[0].args[0]), 1u << (chosen & 31)) << "the clicked unit alone goes";
    // The click that selected the unit sounded, and the order was given in its leader's voice.
    const std::vector<int> played = sounds.SoundsPlayed();
    EXPECT_NE(std::find(played.begin(), played.end(), battle::screen::kSoundSelect), played.end())
        << "the selection's sound";
    const CPerson* speaker = Person(leader);
    ASSERT_NE(speaker, nullptr) << "the selected unit's leader";
    const int orderVoice = soundgame::BattleVoiceCell(GetOfficerVoiceType(speaker, speaker->Get(PersonField::face)),
                                                      soundgame::BattleKindColumn(1, speaker->IsRuler()));
    ASSERT_GE(orderVoice, 0) << "the leader has an order line";
    EXPECT_NE(std::find(played.begin(), played.end(), orderVoice), played.end()) << "the order voice";
    // The battle was fought to its end and written back.
    const battle::WarBattleResults& r = battle::GetWarBattleResults();
    ASSERT_EQ(r.fought, 1);
    EXPECT_EQ(r.winner[0] + r.winner[1], 1) << "one side won";
    int32_t listed = 0;
    for (const battle::BattleTableUnit& entry : r.units) {
        if (entry.officer < 0) continue;
        ++listed;
        EXPECT_EQ(Unit(entry.officer).Get(ButaiField::troops), entry.value)
            << "officer " << entry.officer << " leads the troops he ended the battle with";
    }
    EXPECT_EQ(listed, static_cast<int32_t>(war.own.size() + war.theirs.size()));
    EXPECT_EQ(Army(war.slots[0]).Get(Bits(15, 0, 2)), r.winner[0] ? 0 : 1) << "the attacker's outcome";
    EXPECT_EQ(Army(war.slots[10]).Get(Bits(15, 0, 2)), r.winner[1] ? 0 : 1) << "the defender's outcome";
}

// ---- a battle of scripted orders and its headless twin ----
// The person fights a war of his ruler on the battle screen with a few orders of the battle
// script: each becomes clicks on the figures the screen draws. The same war played again
// from the same game without a screen, the same orders given through the battle's order
// functions after the same frames, ends in the same battle and the same game.
TEST_F(ProgramWar, ABattleOfScriptedOrdersOnTheScreenEndsAsItsHeadlessTwin) {
    idleStepMs = 84;  // a frame of the person's waiting is one battle tick
    const std::vector<uint8_t> beforeArmies = SaveBodyBytes(*db);
    RulersWar war;
    ASSERT_NO_FATAL_FAILURE(FormRulersWar(war, 4, 3));
    ASSERT_EQ(ChooseWarBattle(*db, war.slots).firstRulerSlot, 0) << "the ruler leads the army";

    // Units 0-15 are the attacker's, 16-31 the defender's, in their armies' order.
    const char* const kOrders =
        "# the ruler's second and third units go forward, his fourth attacks the enemy's\n"
        "# headquarters (target 33); then his army withdraws\n"
        "battle order 1 move 128 128 at 5\n"
        "battle order 2 move 124 150 at 20\n"
        "battle order 3 attack 33 at 30\n"
        "battle retreat at 80\n"
        "battle end\n";
    std::vector<scriptedbattle::BattleOrder> orders;
    std::string error;
    ASSERT_TRUE(scriptedbattle::ParseBattleOrders(kOrders, orders, error)) << error;
    scriptedbattle::ScreenBattlePlayer person(orders);
    person.Install();
    Then([&] {
        auto* council = FindKind<battle::council::CCouncilSceneManager>();
        CVexorNarButton* decide = council ? council->StandardButton(CVexorDialog::kDecide) : nullptr;
        if (!decide || !decide->IsShown() || !decide->IsEnabled()) return false;
        return ClickView(decide);
    });
    Then([&] {
        if (person.Act()) pause = 3;
        // A person who cannot give his orders hands the battle over.
        if (!person.Failure().empty() && person.Battle()) person.Battle()->Scene().state.quick = 1;
        return person.Done();
    });
    answers.push_back(true);  // yes, the army withdraws
    const std::array<int32_t, 2> plans{-1, -1};
    PrepareWarBattle(*db, war.slots.data(), plans.data(), 0, 0);
    person.Uninstall();
    ASSERT_EQ(person.Failure(), "");
    ASSERT_TRUE(person.Done());
    const scriptedbattle::WarRecord& record = person.Record();
    const scriptedbattle::BattleEnd shown = person.End();
    ASSERT_TRUE(record.taken);
    ASSERT_TRUE(shown.seen);
    EXPECT_EQ(record.strayCommands, 0) << "every command the screen posted came of an order";
    for (std::size_t i = 0; i + 1 < orders.size(); ++i)
        EXPECT_GE(record.landedAfter[i], 0) << "order " << i + 1 << " reached the battle's log";
    // The orders as the battle took them: each clicked unit alone sent to the clicked cell,
    // then the withdrawal of the ruler's army.
    const auto& normal = shown.logs.logs[0][0];
    const auto movedTo = [&](int32_t unit, int32_t x, int32_t y) {
        return std::any_of(normal.begin(), normal.end(), [&](const BattleCommand& c) {
            return c.kind == kCmdMove && c.args[0] == (1 << unit) && battle::CBtlGroundGrid::AbsoluteCellOf(c.args[1]) == x &&
                   battle::CBtlGroundGrid::AbsoluteCellOf(c.args[2]) == y;
        });
    };
    EXPECT_TRUE(movedTo(1, 128, 128)) << "unit 1 goes to cell 128,128";
    EXPECT_TRUE(movedTo(2, 124, 150)) << "unit 2 goes to cell 124,150";
    EXPECT_TRUE(std::any_of(normal.begin(), normal.end(), [](const BattleCommand& c) {
        return c.kind == kCmdAttack && c.args[0] == (1 << 3) && c.args[1] == 33;
    })) << "unit 3 attacks the defender's headquarters";
    bool withdrew = false;
    for (const auto& log : {shown.logs.logs[0][0], shown.logs.logs[1][0]})
        for (const BattleCommand& c : log) withdrew = withdrew || (c.kind == kCmdWithdraw && c.args[0] == 0);
    EXPECT_TRUE(withdrew) << "the ruler's army (slot 0) withdrew";
    EXPECT_EQ(shown.winner[1], 1) << "the side that stayed won";

    std::string failure;
    const scriptedbattle::BattleEnd twin = scriptedbattle::RunHeadlessTwin(*db, record, orders, failure);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(scriptedbattle::CompareBattleEnds(shown, twin), "");
    EXPECT_EQ(shown.sceneHash, twin.sceneHash);
    EXPECT_EQ(shown.gameHash, twin.gameHash);
    // The twin gives its own orders: another cell for unit 2 makes another battle.
    std::vector<scriptedbattle::BattleOrder> other = orders;
    for (scriptedbattle::BattleOrder& o : other)
        if (o.kind == scriptedbattle::BattleOrder::Kind::Move && o.x == 124) o.y = 152;
    const scriptedbattle::BattleEnd elsewhere = scriptedbattle::RunHeadlessTwin(*db, record, other, failure);
    EXPECT_NE(scriptedbattle::CompareBattleEnds(shown, elsewhere).find("log 0 row 0"), std::string::npos)
        << scriptedbattle::CompareBattleEnds(shown, elsewhere);

    // The same decisions again without a screen: the armies formed and the war prepared as
    // before, its battle played by the twin inside the war runner.
    ASSERT_TRUE(RestoreSaveBody(*db, beforeArmies));
    battle::BattleReplayCounter() = record.replayCounter;
    ASSERT_EQ(WarArmies(war.own, playerCity, 2000, war.theirs, neighbourCity, 300), war.slots);
    scriptedbattle::HeadlessTwinPlayer headless(record, orders);
    headless.Install();
    PrepareWarBattle(*db, war.slots.data(), plans.data(), 0, 0);
    headless.Uninstall();
    ASSERT_TRUE(headless.Played());
    EXPECT_EQ(headless.Failure(), "");
    EXPECT_EQ(scriptedbattle::CompareBattleEnds(shown, headless.End()), "");
    EXPECT_EQ(StateHash(*db), shown.gameHash) << "the game after the war";
}
// ---- end of a battle of scripted orders ----

// ---- the deployment scene ----
// A war on the ruler's city that he defends in person, at both display sizes: after the
// council the deployment opens; every button he clicks takes the click where it stands (on
// the display, under nothing else). He opens a stronghold's chooser and leaves it with a
// right click (nothing moves), checks the battlefield ("戦場確認": the mini map's pop-up,
// left on "戻る"), lists the attackers' units, finds a right click on the idle scene ends
// nothing, sends his first two units to the stronghold, ends the scene, and the battle
// starts with those units on the stronghold.
TEST_F(ProgramWar, ADefendedWarOfTheRulerOpensTheDeploymentAfterTheCouncil) {
    const VxPoint kept{GetDisplayManager()->Width(), GetDisplayManager()->Height()};
    const std::vector<uint8_t> before = SaveBodyBytes(*db);
    for (const VxPoint size : programwalk::kBothSizes) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        ASSERT_TRUE(ChangeDisplayMode(size.x, size.y, 0));
        ASSERT_TRUE(RestoreSaveBody(*db, before));  // each size fights the same war
        RulersWar war;
        ASSERT_NO_FATAL_FAILURE(FormRulersWar(war, 3, 2, 300, Attacker::Neighbour));
        const WarBattleChoice choice = ChooseWarBattle(*db, war.slots);
        ASSERT_GE(choice.mapCode, 0) << "the player's city has a battlefield";
        ASSERT_EQ(choice.firstRulerSlot, 10) << "the ruler leads the defending army";
        g_shownScreen = nullptr;
        g_shownBattle = nullptr;
        std::vector<std::string> unreachable;
        const auto reach = [&](CView* v, const char* name) { return ClickWhereItTakesClicks(v, name, size, unreachable); };
        const auto scene = [this] { return FindKind<battle::deploy::CUnitLocateSceneManager>(); };

        bool councilDecided = false, deploymentOpened = false, deploymentDecided = false;
        bool chooserLeft = false, checkShown = false, checkLeft = false, idleRightClickKept = false;
        int32_t attackersListed = -1;
        int32_t onStronghold = 0;  // of his first two units
        int32_t position = -1;
        Then([&] {
            auto* council = FindKind<battle::council::CCouncilSceneManager>();
            CVexorNarButton* decide = council ? council->StandardButton(CVexorDialog::kDecide) : nullptr;
            if (!decide || !decide->IsShown() || !decide->IsEnabled()) return false;
            councilDecided = true;
            return reach(decide, "the council's decide button");
        });
        // The deployment: the first stronghold that can take his units; its chooser opens and a
        // right click leaves it.
        Then([&] {
            auto* s = scene();
            if (!s || !s->IsOpen() || s->Opening()) return false;
            deploymentOpened = true;
            for (int32_t p = 2; p < battle::deploy::kDeployPositions && position < 0; ++p)
                if (s->Marker(p) && s->Marker(p)->IsEnabled() && s->MarkerOverlay(p)) position = p;
            return position < 0 || reach(s->MarkerOverlay(position), "the stronghold's marker");
        });
        Then([&] {
            auto* s = scene();
            if (position < 0) return true;
            if (!s || s->Mode() != 1) return false;
            RightClickOn(s->Chooser());
            return true;
        });
        // The battlefield check from the scene: the mini map's pop-up, left on its back button.
        Then([&] {
            auto* s = scene();
            if (!s || s->Mode() != 0) return false;
            chooserLeft = true;
            CVexorStrNarButton* check = s->ActionButton(3);
            return check && check->IsEnabled() && reach(check, "the scene's check button");
        });
        Then([&] {
            battle::screen::BattleWindowSet* w = g_shownScreen ? g_shownScreen->Screen().InstalledWindows() : nullptr;
            battle::screen::CBtlMiniMapWindow* mini = w ? w->MiniMapWindow() : nullptr;
            battle::screen::CBtlButton* back = mini && mini->Popup() ? mini->ButtonAt(battle::screen::kMiniBack) : nullptr;
            if (!back || !back->IsShown() || !w->IsBattlefieldViewRunning()) return false;
            checkShown = true;
            return reach(back, "the check's back button");
        });
        // The attackers' list: its window lists their units; a right click closes it, and a
        // right click on the idle scene ends nothing.
        Then([&] {
            auto* s = scene();
            if (!s || !s->IsShown() || GetDisplayManager()->ModalView() != s) return false;
            checkLeft = true;
            CVexorStrNarButton* list = s->ActionButton(1);
            return list && list->IsEnabled() && reach(list, "the attackers' list button");
        });
        Then([&] {
            auto* w = FindKind<CListCtrlWin>();
            if (!w || w->LineCount() == 0) return false;
            attackersListed = w->LineCount();
            RightClickOn(w);
            return true;
        });
        Then([&] {
            auto* s = scene();
            if (FindKind<CListCtrlWin>() || !s || GetDisplayManager()->ModalView() != s) return false;
            RightClickOn(s);
            return true;
        });
        Then([&] {
            auto* s = scene();
            if (!s) return false;
            idleRightClickKept = s->IsOpen() && s->Mode() == 0;
            return position < 0 || reach(s->MarkerOverlay(position), "the stronghold's marker again");
        });
        // His first two units, one picture each.
        for (int picture : {0, 1})
            Then([&, picture] {
                auto* s = scene();
                if (position < 0) return true;
                CImageListBtn* b = s && s->Mode() == 1 && s->Chooser() ? s->Chooser()->Button(picture) : nullptr;
                return b && b->IsShown() && reach(b, "a unit's picture in the chooser");
            });
        Then([&] {
            auto* s = scene();
            CVexorButton* confirm = s ? s->ChooserButton(0) : nullptr;
            if (position < 0) return true;
            return confirm && confirm->IsEnabled() && reach(confirm, "the chooser's decide button");
        });
        Then([&] {
            auto* s = scene();
            CVexorNarButton* end = s ? s->StandardButton(CVexorDialog::kDecide) : nullptr;
            if (!end || s->Mode() != 0 || !end->IsEnabled()) return false;
            deploymentDecided = true;
            return reach(end, "the scene's end button");
        });
        // The battle starts with the first unit on the stronghold; the computer fights it.
        Then([&] {
            if (!g_shownScreen || g_shownBattle->Scene().IsBattleInputBlocked()) return false;
            const battle::CBtlObjFort* fort =
                position >= 2 ? g_shownBattle->Objects().forts[static_cast<std::size_t>(position - 2)] : nullptr;
            for (BtlNode* n = g_shownBattle->Units().GetUnitList(1)->Head(); n && fort; n = n->next) {
                const auto* u = static_cast<const battle::CUnitFormation*>(n->item);
                if (u->entryIndex != 60 && u->entryIndex != 61) continue;
                const battle::Vec2 at = u->placementPoint;
                bool here = at.x == fort->position.x && at.y == fort->position.y;
                for (const battle::Vec2& ring : fort->ring) here = here || (ring.x == at.x && ring.y == at.y);
                onStronghold += here ? 1 : 0;
            }
            g_shownBattle->Scene().state.quick = 1;
            return true;
        });

        FightTheWar(war.slots);
        EXPECT_TRUE(programwalk::AllWithinReach(unreachable));
        EXPECT_TRUE(councilDecided);
        EXPECT_TRUE(deploymentOpened) << "the deployment opened after the council";
        ASSERT_GE(position, 2) << "a stronghold could take his units";
        EXPECT_TRUE(chooserLeft) << "a right click left the chooser";
        EXPECT_TRUE(checkShown) << "the check showed the mini map's pop-up";
        EXPECT_TRUE(checkLeft) << "its back button brought the scene back";
        EXPECT_EQ(attackersListed, static_cast<int32_t>(war.theirs.size())) << "the attackers' list holds their units";
        EXPECT_TRUE(idleRightClickKept) << "a right click on the idle scene ends nothing";
        EXPECT_TRUE(deploymentDecided);
        EXPECT_EQ(onStronghold, 2) << "the two units sent to the stronghold start there";
        EXPECT_EQ(battle::GetWarBattleResults().fought, 1);
    }
    ASSERT_TRUE(ChangeDisplayMode(kept.x, kept.y, 0));
}
// ---- end of the deployment scene ----

// ---- the battle windows' buttons ----
// The person's war at both display sizes: each button of the battle's windows he reaches
// takes his click where it stands (on the display, under nothing else) and does what it
// says: the mini map's zoom button draws the battlefield at the other scale, the totals
// window's faster (or slower) button changes the battle's speed, the command window's delegation button opens
// the delegation menu whose "manual" choice of the first row reaches the battle's table and
// whose close button hides it, and the function button's menu opens the battle's help (a
// right click closes it) and goes back to the battle on its back button; then the computer
// ends the battle.
TEST_F(ProgramWar, TheBattleWindowsButtonsTakeTheClicksAndActOnTheShownBattle) {
    const VxPoint kept{GetDisplayManager()->Width(), GetDisplayManager()->Height()};
    const std::vector<uint8_t> before = SaveBodyBytes(*db);
    for (const VxPoint size : programwalk::kBothSizes) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        ASSERT_TRUE(ChangeDisplayMode(size.x, size.y, 0));
        ASSERT_EQ(GetDisplayManager()->Width(), size.x);
        ASSERT_TRUE(RestoreSaveBody(*db, before));  // each size fights the same war
        RulersWar war;
        ASSERT_NO_FATAL_FAILURE(FormRulersWar(war, 3, 2));
        g_shownScreen = nullptr;
        g_shownBattle = nullptr;
        std::vector<std::string> unreachable;
        // A click on the button when the point that takes it lies on the display and the
        // view there is the button itself; else the button is noted as out of reach.
        const auto reach = [&](CView* v, const char* name) { return ClickWhereItTakesClicks(v, name, size, unreachable); };
        const auto windows = ShownWindows;
        const auto ready = [&] {
            return g_shownScreen && windows() && !FindKind<battle::council::CCouncilSceneManager>() &&
                   !g_shownBattle->Scene().IsBattleInputBlocked() && !g_shownBattle->Scene().IsPlayerInputBlocked();
        };
        Then([&] {
            auto* council = FindKind<battle::council::CCouncilSceneManager>();
            CVexorNarButton* decide = council ? council->StandardButton(CVexorDialog::kDecide) : nullptr;
            return decide && decide->IsShown() && decide->IsEnabled() && ClickView(decide);
        });
        int32_t zoomBefore = -1, zoomAfter = -1;
        Then([&] {
            if (!ready() || !windows()->MiniMapWindow()) return false;
            battle::screen::CBtlMiniMapWindow& mini = *windows()->MiniMapWindow();
            for (int b : {battle::screen::kMiniZoomIn, battle::screen::kMiniZoomOut})
                if (battle::screen::CBtlButton* zoom = mini.ButtonAt(b); zoom && zoom->IsShown()) {
                    zoomBefore = g_shownBattle->View().zoom;
                    reach(zoom, "the mini map's zoom button");
                    return true;
                }
            return false;
        });
        int32_t speedBefore = -1, speedAfter = -1, speedStep = 0;
        Then([&] {
            if (!ready()) return false;
            zoomAfter = g_shownBattle->View().zoom;
            // The battle keeps the speed the player left the last one at: faster while it
            // can go faster, else slower.
            using Totals = battle::screen::CBtlTotalInfoWindow;
            speedBefore = g_shownBattle->Scene().state.speedShift;
            speedStep = speedBefore < 2 ? 1 : -1;
            battle::screen::CBtlButton* b = windows()->Totals().ButtonAt(speedStep > 0 ? Totals::kFaster : Totals::kSlower);
            if (!b || !b->IsShown() || !b->IsEnabled()) return false;
            reach(b, "the totals window's speed button");
            return true;
        });
        const int32_t side = 0, army = 0;  // the ruler's army attacks: side 0, its first army
        int32_t manualBefore = -1, manualAfter = -1;
        bool menuShown = false, menuHidden = false;
        Then([&] {
            if (!ready()) return false;
            speedAfter = g_shownBattle->Scene().state.speedShift;
            battle::screen::CBtlCommandWindow* cmd = windows()->CommandWindow(side);
            battle::screen::CBtlButton* delegate = cmd ? cmd->CommandButton(2) : nullptr;
            if (!delegate || !delegate->IsShown() || !delegate->IsEnabled()) return false;
            manualBefore = g_shownBattle->Scene().state.delegation[static_cast<std::size_t>(side * 10 + army)][0];
            reach(delegate, "the command window's delegation button");
            return true;
        });
        Then([&] {
            battle::screen::CBtlIninMenu* menu = windows() ? windows()->Delegation() : nullptr;
            if (!menu || !menu->IsShown()) return false;
            menuShown = true;
            CView* manual = FindView(battle::screen::DelegationChoiceId(0, manualBefore == 1 ? 0 : 1));
            return manual && reach(manual, "the delegation menu's choice");
        });
        Then([&] {
            manualAfter = g_shownBattle->Scene().state.delegation[static_cast<std::size_t>(side * 10 + army)][0];
            CView* close = FindView(battle::screen::kDelegationCloseId);
            return close && reach(close, "the delegation menu's close button");
        });
        bool functionMenu = false, backInBattle = false;
        Then([&] {
            battle::screen::CBtlIninMenu* menu = windows() ? windows()->Delegation() : nullptr;
            if (menu && menu->IsShown()) return false;
            menuHidden = true;
            if (!ready()) return false;
            CView* function = FindView(battle::screen::kMiniFunctionId);
            if (!function || !function->IsShown()) return false;
            // The pointer rests on the button first: its tooltip in the program's balloon.
            const VxPoint p = programwalk::PointTakingClicks(function);
            MoveTo(p);
            MoveTo({p.x + 1, p.y});
            return true;
        });
        std::string tooltip;
        Then([&] {
            const CBalloonInfo* balloon = InstalledBalloon();
            tooltip = balloon && balloon->IsVisible() ? balloon->Text() : "";
            CView* function = FindView(battle::screen::kMiniFunctionId);
            return function && function->IsShown() && reach(function, "the mini map's function button");
        });
        int32_t helpTopic = -1;
        Then([&] {
            auto* menu = FindKind<battle::screen::CBtlKinouWin>();
            CVexorStrNarButton* help = menu ? menu->ButtonAt(battle::screen::CBtlKinouWin::kHelp) : nullptr;
            if (!help || !help->IsShown()) return false;
            functionMenu = true;
            return reach(help, "the function menu's help button");
        });
        Then([&] {
            auto* help = dynamic_cast<CHelpDlg*>(GetDisplayManager()->ModalView());
            if (!help || !help->IsOpen()) return false;
            helpTopic = help->Topic();
            RightClickOn(help);
            return true;
        });
        Then([&] {
            if (dynamic_cast<CHelpDlg*>(GetDisplayManager()->ModalView())) return false;
            auto* menu = FindKind<battle::screen::CBtlKinouWin>();
            CVexorStrNarButton* back = menu ? menu->ButtonAt(battle::screen::CBtlKinouWin::kBack) : nullptr;
            if (!back || !back->IsShown()) return false;
            return reach(back, "the function menu's back button");
        });
        Then([&] {
            if (FindKind<battle::screen::CBtlKinouWin>()) return false;
            backInBattle = g_shownScreen != nullptr;
            g_shownBattle->Scene().state.quick = 1;
            return true;
        });
        FightTheWar(war.slots);
        EXPECT_TRUE(programwalk::AllWithinReach(unreachable));
        EXPECT_GE(zoomBefore, 0) << "a zoom button was shown";
        EXPECT_NE(zoomAfter, zoomBefore) << "the zoom button changed the battlefield's scale";
        EXPECT_EQ(speedAfter, speedBefore + speedStep) << "the speed button changed the battle's speed";
        EXPECT_TRUE(menuShown) << "the delegation button opened its menu";
        EXPECT_EQ(manualAfter, manualBefore == 1 ? 0 : 1) << "the choice reached the battle's delegation table";
        EXPECT_TRUE(menuHidden) << "the close button hid the menu";
        EXPECT_EQ(tooltip, SJ("機能")) << "the function button's tooltip in the balloon";
        EXPECT_TRUE(functionMenu) << "the function button opened the function menu";
        EXPECT_EQ(helpTopic, 295) << "its help button opened the battle's help";
        EXPECT_TRUE(backInBattle) << "its back button went back to the battle";
        EXPECT_EQ(battle::GetWarBattleResults().fought, 1);
    }
    ASSERT_TRUE(ChangeDisplayMode(kept.x, kept.y, 0));
}

// The ruler hands his army's movement to the computer in the windowed program: after the
// council, the command window's 委任 button, 自動 in the menu's first row and 閉. From then on
// the battle AI orders his army's units (its rush and charge commands in the battle's logs,
// which the player's clicks never post) and they leave where they stood; before, it
// ordered none of them.
TEST_F(ProgramWar, TheRulersDelegatedMovementIsDecidedByTheBattleAiOnTheScreen) {
    RulersWar war;
    ASSERT_NO_FATAL_FAILURE(FormRulersWar(war, 2, 2));
    const VxPoint size{GetDisplayManager()->Width(), GetDisplayManager()->Height()};
    std::vector<std::string> unreachable;
    const auto reach = [&](CView* v, const char* name) { return ClickWhereItTakesClicks(v, name, size, unreachable); };
    const auto windows = ShownWindows;
    const auto ready = [&] {
        return g_shownScreen && windows() && !FindKind<battle::council::CCouncilSceneManager>() &&
               !g_shownBattle->Scene().IsPlayerInputBlocked();
    };
    // The ruler's army's units (army slot 0) in a mask, and which of them the AI's commands
    // of side 0 in the normal log ordered from a command index on.
    const auto rulerUnits = [] {
        uint32_t mask = 0;
        for (int32_t slot = 0; slot < 16; ++slot)
            if (const battle::CUnitFormation* u = g_shownBattle->Units().GetActiveUnit(slot); u && u->armySlot == 0)
                mask |= 1u << slot;
        return mask;
    };
    // The battle AI posts its orders as paused commands (its rushes and charges, which a
    // player's click never posts), so they stand in either log.
    const auto aiOrdered = [](const std::array<std::size_t, 2>& from) {
        uint32_t mask = 0;
        const battle::CommandRecording rec = g_shownBattle->Record();
        for (std::size_t log = 0; log < 2; ++log)
            for (std::size_t i = from[log]; i < rec.logs[log][0].size(); ++i)
                if (const BattleCommand& c = rec.logs[log][0][i]; c.kind == kCmdRush || c.kind == kCmdCharge)
                    mask |= static_cast<uint32_t>(c.args[0]);
        return mask;
    };
    Then([&] {
        auto* council = FindKind<battle::council::CCouncilSceneManager>();
        CVexorNarButton* decide = council ? council->StandardButton(CVexorDialog::kDecide) : nullptr;
        return decide && decide->IsShown() && decide->IsEnabled() && ClickView(decide);
    });
    // A few seconds of the battle under the player's own hand first.
    int32_t startTick = -1;
    uint32_t army = 0, orderedBefore = 0, orderedAfter = 0;
    std::array<std::size_t, 2> logAtSwitch{};
    std::map<int32_t, battle::Vec2> stood;
    Then([&] {
        if (!ready()) return false;
        if (startTick < 0) startTick = g_shownBattle->Scene().state.tickCount;
        return g_shownBattle->Scene().state.tickCount >= startTick + 60;
    });
    int32_t manualAtStart = -1;
    Then([&] {
        if (!ready()) return false;
        army = rulerUnits();
        orderedBefore = aiOrdered({0, 0}) & army;
        manualAtStart = g_shownBattle->Scene().state.delegation[0][0];
        battle::screen::CBtlCommandWindow* cmd = windows()->CommandWindow(0);
        battle::screen::CBtlButton* delegate = cmd ? cmd->CommandButton(2) : nullptr;
        return delegate && delegate->IsShown() && delegate->IsEnabled() && reach(delegate, "the delegation button");
    });
    Then([&] {
        battle::screen::CBtlIninMenu* menu = windows() ? windows()->Delegation() : nullptr;
        if (!menu || !menu->IsShown()) return false;
        CView* automatic = FindView(battle::screen::DelegationChoiceId(0, 0));
        return automatic && reach(automatic, "the menu's 自動 of its first row");
    });
    int32_t manualAfterClick = -1;
    Then([&] {
        manualAfterClick = g_shownBattle->Scene().state.delegation[0][0];
        CView* close = FindView(battle::screen::kDelegationCloseId);
        return close && reach(close, "the menu's 閉");
    });
    int32_t switchTick = -1;
    Then([&] {
        battle::screen::CBtlIninMenu* menu = windows() ? windows()->Delegation() : nullptr;
        if (menu && menu->IsShown()) return false;
        switchTick = g_shownBattle->Scene().state.tickCount;
        const battle::CommandRecording rec = g_shownBattle->Record();
        logAtSwitch = {rec.logs[0][0].size(), rec.logs[1][0].size()};
        for (int32_t slot = 0; slot < 16; ++slot)
            if (army & (1u << slot)) stood[slot] = g_shownBattle->Units().GetActiveUnit(slot)->position;
        return true;
    });
    // Ten of the AI's decisions later (one every tenth tick).
    int32_t moved = 0;
    Then([&] {
        if (g_shownBattle->Scene().state.tickCount < switchTick + 100) return false;
        orderedAfter = aiOrdered(logAtSwitch) & army;
        for (const auto& [slot, at] : stood)
            if (const battle::CUnitFormation* u = g_shownBattle->Units().GetActiveUnit(slot); u && u->position != at) ++moved;
        g_shownBattle->Scene().state.quick = 1;  // the rest is the computer's
        return true;
    });
    FightTheWar(war.slots);
    EXPECT_TRUE(programwalk::AllWithinReach(unreachable));
    ASSERT_NE(army, 0u);
    EXPECT_EQ(manualAtStart, 1) << "the ruler moves his army himself at the start";
    EXPECT_EQ(orderedBefore, 0u) << "no AI order for his army before the switch";
    EXPECT_EQ(manualAfterClick, 0) << "自動 handed the movement to the computer";
    EXPECT_EQ(orderedAfter, army) << "the AI ordered every unit of his army";
    EXPECT_EQ(moved, static_cast<int32_t>(stood.size())) << "and they left where they stood";
}

// The council's "確認" in the windowed program at both display sizes: the council hides and
// the battle's mini map opens as the check's pop-up; its zoom button draws the battlefield at
// the other scale, a right click on the map ends the check without reaching the battle (no
// command logged, the battle's state as before), the second check ends on "戻る", and the
// council decided then starts the battle.
TEST_F(ProgramWar, TheCouncilsCheckLooksThroughTheMiniMapPopupAndLeavesTheBattleAsItWas) {
    const VxPoint kept{GetDisplayManager()->Width(), GetDisplayManager()->Height()};
    const std::vector<uint8_t> before = SaveBodyBytes(*db);
    for (const VxPoint size : programwalk::kBothSizes) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        ASSERT_TRUE(ChangeDisplayMode(size.x, size.y, 0));
        ASSERT_TRUE(RestoreSaveBody(*db, before));
        RulersWar war;
        ASSERT_NO_FATAL_FAILURE(FormRulersWar(war, 3, 2));
        g_shownScreen = nullptr;
        g_shownBattle = nullptr;
        std::vector<std::string> unreachable;
        const auto reach = [&](CView* v, const char* name) { return ClickWhereItTakesClicks(v, name, size, unreachable); };
        const auto windows = ShownWindows;
        const auto council = [this] { return FindKind<battle::council::CCouncilSceneManager>(); };
        const auto checkButton = [&]() -> CView* {
            battle::council::CCouncilSceneManager* c = council();
            return c && c->IsShown() ? c->ControlButton(battle::council::kCouncilView) : nullptr;
        };
        const auto popupButton = [&](int b) -> battle::screen::CBtlButton* {
            battle::screen::CBtlMiniMapWindow* mini = windows() ? windows()->MiniMapWindow() : nullptr;
            battle::screen::CBtlButton* button = mini && mini->Popup() ? mini->ButtonAt(b) : nullptr;
            return button && button->IsShown() ? button : nullptr;
        };
        struct Battle {
            uint64_t hash = 0;
            size_t commands = 0;
            bool operator==(const Battle&) const = default;
        };
        const auto battleNow = [] {
            const battle::CommandRecording r = g_shownBattle->Record();
            Battle b{g_shownBattle->Scene().StateHash(), 0};
            for (const auto& logs : r.logs)
                for (const auto& row : logs) b.commands += row.size();
            return b;
        };
        Battle atCouncil, afterMapClick;
        const battle::council::CCouncilSceneManager* councilSeen = nullptr;
        int32_t zoomBefore = -1, zoomAfter = -1;
        bool councilHidden = false, popupOnDisplay = false, endedByMap = false, endedByBack = false;
        Then([&] {
            CView* view = checkButton();
            if (!view || !windows() || !g_shownBattle) return false;
            councilSeen = council();
            atCouncil = battleNow();
            return reach(view, "the council's check button");
        });
        Then([&] {
            battle::screen::CBtlMiniMapWindow* mini = windows()->MiniMapWindow();
            if (!mini || !windows()->IsBattlefieldViewRunning()) return false;
            councilHidden = councilSeen && !councilSeen->IsShown() && GetDisplayManager()->ModalView() == windows()->SceneView();
            const VxRect r = mini->GetAbsoluteRect();
            popupOnDisplay = r.x >= 0 && r.y >= 0 && r.x + r.w <= size.x && r.y + r.h <= size.y;
            zoomBefore = g_shownBattle->View().zoom;
            for (int b : {battle::screen::kMiniPopupZoomIn, battle::screen::kMiniPopupZoomOut})
                if (battle::screen::CBtlButton* zoom = popupButton(b)) return reach(zoom, "the pop-up's zoom button");
            unreachable.push_back("no zoom button on the pop-up");
            return true;
        });
        Then([&] {
            if (g_shownBattle->View().zoom == zoomBefore) return false;
            zoomAfter = g_shownBattle->View().zoom;
            // A right click on the map, well off the pop-up.
            ClickAt({size.x / 3, size.y / 2}, platform::MouseButton::Right);
            return true;
        });
        Then([&] {
            if (!checkButton()) return false;
            endedByMap = true;
            afterMapClick = battleNow();
            return reach(checkButton(), "the council's check button again");
        });
        Then([&] {
            battle::screen::CBtlButton* back = popupButton(battle::screen::kMiniBack);
            return back && windows()->IsBattlefieldViewRunning() && reach(back, "the pop-up's back button");
        });
        Then([&] {
            if (!checkButton()) return false;
            endedByBack = true;
            CVexorNarButton* decide = council()->StandardButton(CVexorDialog::kDecide);
            return decide && decide->IsShown() && decide->IsEnabled() && reach(decide, "the council's decide button");
        });
        Then([&] {
            if (!g_shownScreen || council()) return false;
            g_shownBattle->Scene().state.quick = 1;
            return true;
        });
        FightTheWar(war.slots);
        EXPECT_TRUE(programwalk::AllWithinReach(unreachable));
        EXPECT_TRUE(councilHidden) << "the council hides for the check, the battle's view takes its input";
        EXPECT_TRUE(popupOnDisplay) << "the pop-up stands on the display";
        EXPECT_NE(zoomAfter, zoomBefore) << "the pop-up's zoom button changed the battlefield's scale";
        EXPECT_TRUE(endedByMap) << "a right click on the map ended the check";
        EXPECT_TRUE(afterMapClick == atCouncil) << "the click reached nothing of the battle";
        EXPECT_TRUE(endedByBack) << "the back button ended the check";
        EXPECT_EQ(battle::GetWarBattleResults().fought, 1);
    }
    ASSERT_TRUE(ChangeDisplayMode(kept.x, kept.y, 0));
}
// ---- end of the battle windows' buttons ----

// ---- the council's plan change ----
// The ruler's army goes with a strategist who knows a battle plan the force can pay for (the
// walk gives him one of the sample world's battle plans): in the council the person clicks
// "変更", the plan list shows that plan, a click on its line takes it and decide starts the
// battle with it as his side's secret plan.
TEST_F(ProgramWar, TheCouncilsChangeButtonTakesTheStrategistsPlanIntoTheBattle) {
    RulersWar war;
    ASSERT_NO_FATAL_FAILURE(FormRulersWar(war, 3, 2));
    const std::vector<int32_t> staff = OfficersIn(playerCity, Ruler(player), 6);
    ASSERT_GT(staff.size(), war.own.size()) << "an officer of the city to go as strategist";
    const int32_t strategist = staff.back();
    ASSERT_EQ(std::find(war.own.begin(), war.own.end(), strategist), war.own.end());
    // Plan 12 is one of the sample world's battle plans.
    const int32_t plan = 12;
    ASSERT_EQ(Plan(plan).Get(HisakuField::hisakuCategory), 2);
    Person(strategist)->Set(PersonField::hisaku, plan, 0);
    Force(player)->SetState(ForceStateField::hisakuPoints, 2000);
    Army(war.slots[0]).Set(GunzeiField::adjutantId, strategist);

    bool changeOn = false;
    int32_t listed = -1, shownPlan = -2;
    ChooseTheFirstCouncilPlan(changeOn, listed);
    Then([&] {
        auto* council = FindKind<battle::council::CCouncilSceneManager>();
        CVexorNarButton* decide = council ? council->StandardButton(CVexorDialog::kDecide) : nullptr;
        if (FindKind<CListCtrlWin>() || !decide || !decide->IsShown() || !decide->IsEnabled()) return false;
        shownPlan = council->ChosenPlan();
        return ClickView(decide);
    });
    int32_t battlePlan = -2, planWaits = 0;
    bool planClicked = false, planPosted = false;
    // In the battle, the command window's plan button once the plan is charged.
    Then([&] {
        if (!g_shownScreen || FindKind<battle::council::CCouncilSceneManager>()) return false;
        const battle::BattleState& st = g_shownBattle->Scene().state;
        battlePlan = st.setup ? st.setup->secretPlan[0] : -3;
        battle::screen::BattleWindowSet* ws = g_shownScreen->Screen().InstalledWindows();
        battle::screen::CBtlCommandWindow* cmd = ws ? ws->CommandWindow(0) : nullptr;
        battle::screen::CBtlButton* b = cmd ? cmd->CommandButton(0) : nullptr;
        const bool ready = b && b->IsShown() && b->IsEnabled() && !g_shownBattle->Scene().IsPlayerInputBlocked();
        if (!ready && ++planWaits < 2000) return false;
        planClicked = ready && ClickView(b);
        return true;
    });
    Then([&] {
        const battle::CommandRecording rec = g_shownBattle->Record();
        for (const BattleCommand& c : rec.logs[0][0]) planPosted = planPosted || c.kind == kCmdSecretPlan;
        if (!planPosted && ++planWaits < 2100) return false;
        g_shownBattle->Scene().state.quick = 1;
        return true;
    });
    FightTheWar(war.slots);
    EXPECT_TRUE(changeOn) << "the change button is on: a strategist with a plan the force can pay for";
    EXPECT_EQ(listed, 1) << "the plan list shows the strategist's one plan";
    EXPECT_EQ(shownPlan, plan) << "the council shows the plan taken from the list";
    EXPECT_EQ(battlePlan, plan) << "the battle starts with it as his side's plan";
    EXPECT_TRUE(planClicked) << "the command window's plan button came on";
    EXPECT_TRUE(planPosted) << "its click set the plan off in the battle's log";
    const WarBattleReport report = LastWarBattleReport();
    EXPECT_EQ(report.secretPlan[0], plan) << "the war reads the plan his side carried";
    EXPECT_EQ(report.planUsed[0], 1) << "and that his leader set it off, for its cost";
    EXPECT_EQ(battle::GetWarBattleResults().fought, 1);
}

// The sample world as it is: its battle plans are known to officers of the player's force
// and of the computer forces, and the player's force holds the points for one. His ruler's
// army goes with such an officer of his city as its strategist: in the council "変更" is
// on, and its list shows exactly the battle plans the strategist knows.
class ProgramSampleWar : public ProgramWar {
protected:
    void SetUp() override {
        keepWorldPlans = true;
        ProgramWar::SetUp();
    }
    std::vector<int32_t> BattlePlansOf(int32_t officer) {
        std::vector<int32_t> out;
        for (int i = 0; i < PersonField::hisaku.count; ++i) {
            const int32_t p = Person(officer)->Get(PersonField::hisaku, i);
            if (p >= 0 && p < 60 && Plan(p).Get(HisakuField::hisakuCategory) == 2) out.push_back(p);
        }
        return out;
    }
};

TEST_F(ProgramSampleWar, TheSampleWorldsOfficersKnowBattlePlansAndTheCouncilOffersThem) {
    int32_t battlePlans = 0;
    for (int32_t p = 0; p < 60; ++p) battlePlans += Plan(p).Get(HisakuField::hisakuCategory) == 2 ? 1 : 0;
    EXPECT_GE(battlePlans, 10) << "a share of the sample world's plans are battle plans";
    int32_t playerKnows = 0, othersKnow = 0;
    for (int32_t id = 0; id < 1500; ++id) {
        const CPerson* p = Person(id);
        if (!p || p->Get(PersonField::status) != static_cast<int32_t>(PersonStatus::Serving) || BattlePlansOf(id).empty())
            continue;
        (p->GetForceId() == player ? playerKnows : othersKnow) += 1;
    }
    EXPECT_GT(playerKnows, 0) << "officers of the player's force know battle plans";
    EXPECT_GT(othersKnow, 0) << "and officers of the computer forces";

    RulersWar war;
    ASSERT_NO_FATAL_FAILURE(FormRulersWar(war, 3, 2));
    int32_t strategist = -1;
    for (int32_t o : OfficersIn(playerCity, Ruler(player), 40))
        if (strategist < 0 && std::find(war.own.begin(), war.own.end(), o) == war.own.end() && !BattlePlansOf(o).empty())
            strategist = o;
    ASSERT_GE(strategist, 0) << "an officer of the player's city knows a battle plan";
    const std::vector<int32_t> known = BattlePlansOf(strategist);
    for (int32_t p : known)
        EXPECT_LE(GetHisakuCost(*db, *Person(strategist), p), Points(player)) << "the force can pay for plan " << p;
    Army(war.slots[0]).Set(GunzeiField::adjutantId, strategist);

    bool changeOn = false;
    int32_t listed = -1;
    ChooseTheFirstCouncilPlan(changeOn, listed);
    // Decide, and the rest of the battle goes to the computer.
    Then([&] {
        auto* council = FindKind<battle::council::CCouncilSceneManager>();
        CVexorNarButton* decide = council ? council->StandardButton(CVexorDialog::kDecide) : nullptr;
        if (FindKind<CListCtrlWin>() || !decide || !decide->IsShown() || !decide->IsEnabled()) return false;
        return ClickView(decide);
    });
    Then([&] {
        if (!g_shownScreen || FindKind<battle::council::CCouncilSceneManager>()) return false;
        g_shownBattle->Scene().state.quick = 1;
        return true;
    });
    FightTheWar(war.slots);
    EXPECT_TRUE(changeOn) << "the change button is on for the strategist's battle plans";
    EXPECT_EQ(listed, static_cast<int32_t>(known.size())) << "the plan list shows the plans he knows";
    EXPECT_EQ(battle::GetWarBattleResults().fought, 1);
}
// ---- end of the council's plan change ----

// ---- a duel in the shown battle ----
// At both display sizes, two leaders of the war face each other in a duel (posted as the
// battle posts one when they meet): its window opens over the shown battle, the person
// plays his first card and confirms each round until the duel ends, and the battle goes on
// to its end with the duel's result in its log.
TEST_F(ProgramWar, ADuelInTheShownBattleIsPlayedInItsWindowAndTheBattleGoesOn) {
    const VxPoint kept{GetDisplayManager()->Width(), GetDisplayManager()->Height()};
    const std::vector<uint8_t> before = SaveBodyBytes(*db);
    for (const VxPoint size : {VxPoint{1920, 1200}, VxPoint{1024, 576}}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        ASSERT_TRUE(ChangeDisplayMode(size.x, size.y, 0));
        ASSERT_TRUE(RestoreSaveBody(*db, before));  // each size fights the same war
        g_shownScreen = nullptr;
        g_shownBattle = nullptr;
        RulersWar war;
        ASSERT_NO_FATAL_FAILURE(FormRulersWar(war, 3, 2, 1500));
        Then([&] {
            auto* council = FindKind<battle::council::CCouncilSceneManager>();
            CVexorNarButton* decide = council ? council->StandardButton(CVexorDialog::kDecide) : nullptr;
            return decide && decide->IsShown() && decide->IsEnabled() && ClickView(decide);
        });
        bool posted = false;
        Then([&] {
            if (!g_shownScreen || FindKind<battle::council::CCouncilSceneManager>()) return false;
            battle::CBtlSceneManager& scene = g_shownBattle->Scene();
            if (scene.IsPlayerInputBlocked() || scene.state.tickCount <= 0) return false;
            battle::UnitManager& units = g_shownBattle->Units();
            battle::CUnitFormation* mine = nullptr;
            battle::CUnitFormation* enemy = nullptr;
            for (int32_t slot = 0; slot < 32; ++slot)
                if (battle::CUnitFormation* u = units.GetActiveUnit(slot); u && u->entry) {
                    if (u->side == 0 && !mine) mine = u;
                    if (u->side == 1 && !enemy) enemy = u;
                }
            if (!mine || !enemy) return false;
            const std::array<int32_t, 3> args = battle::SingleCombatCommandArgs(scene.state, *mine, *enemy);
            posted = units.PostBattleCommand(kCmdSingleCombat, args, 0, false) != nullptr;
            return true;
        });
        int32_t confirmed = 0, waits = 0;
        bool windowSeen = false, overBattle = false;
        Then([&] {
            if (auto* duel = FindKind<battle::screen::CDuelWindow>()) {
                windowSeen = true;
                overBattle = overBattle || g_shownScreen != nullptr;
                battle::screen::CDuelCardButton& confirm = duel->ConfirmButton();
                if (confirm.IsShown() && confirm.IsEnabled()) {
                    ++confirmed;
                    return ClickView(&confirm), false;
                }
                battle::screen::CDuelCardButton& card = duel->CardButton(0, 0);
                if (card.IsShown() && card.IsEnabled() && !card.IsOn()) ClickView(&card);
                return false;
            }
            if (!g_shownBattle || !g_shownBattle->Scene().GetSingleCombatHappened()) return ++waits > 3000;
            return true;
        });
        bool resultLogged = false;
        Then([&] {
            if (!g_shownBattle) return true;
            const battle::CommandRecording rec = g_shownBattle->Record();
            for (const auto& log : rec.logs)
                for (const auto& row : log)
                    for (const BattleCommand& c : row) resultLogged = resultLogged || c.kind == kCmdSingleCombatResult;
            g_shownBattle->Scene().state.quick = 1;
            return true;
        });
        FightTheWar(war.slots);
        EXPECT_TRUE(posted);
        EXPECT_TRUE(windowSeen) << "the duel's window opened on the display";
        EXPECT_TRUE(overBattle) << "over the shown battle";
        EXPECT_GE(confirmed, 1) << "he chose and confirmed his play";
        EXPECT_TRUE(resultLogged) << "the duel's result went into the battle's log";
        EXPECT_EQ(battle::GetWarBattleResults().fought, 1) << "the battle was fought to its end";
    }
    ASSERT_TRUE(ChangeDisplayMode(kept.x, kept.y, 0));
}
// ---- end of a duel in the shown battle ----

// ---- the ruler's second army ----
// The ruler's city sends two armies of his district: the battle's command window shows the
// first, its next-army button (on, as he commands both) brings the second's rows, and a
// click on its first row selects that unit of the second army.
TEST_F(ProgramWar, TheNextArmyButtonShowsTheRulersSecondArmyWhoseRowSelectsItsUnit) {
    // His first army: the ruler and the next officer of his city; the second: the two after them.
    RulersWar war;
    ASSERT_NO_FATAL_FAILURE(FormRulersWar(war, 2, 2));
    const std::vector<int32_t> staff = OfficersIn(playerCity, Ruler(player), 4);
    ASSERT_GE(staff.size(), 4u);
    ASSERT_TRUE(std::equal(war.own.begin(), war.own.end(), staff.begin()));
    const std::vector<int32_t> second(staff.begin() + 2, staff.end());
    war.slots[1] = FreeArmy(std::max(war.slots[0], war.slots[10]));
    ASSERT_GE(war.slots[1], 0);
    FormArmy(war.slots[1], second, playerCity, neighbourCity, 1500);
    const WarBattleChoice choice = ChooseWarBattle(*db, war.slots);
    ASSERT_EQ(choice.firstRulerSlot, 0);
    ASSERT_EQ(choice.lastRulerSlot, 1) << "he commands both armies";
    Then([&] {
        auto* council = FindKind<battle::council::CCouncilSceneManager>();
        CVexorNarButton* decide = council ? council->StandardButton(CVexorDialog::kDecide) : nullptr;
        return decide && decide->IsShown() && decide->IsEnabled() && ClickView(decide);
    });
    const auto window = []() -> battle::screen::CBtlCommandWindow* {
        battle::screen::BattleWindowSet* ws = g_shownScreen ? g_shownScreen->Screen().InstalledWindows() : nullptr;
        return ws ? ws->CommandWindow(0) : nullptr;
    };
    int32_t armyBefore = -1, armyAfter = -1, rowUnitArmy = -1;
    bool selected = false;
    Then([&] {
        if (!g_shownScreen || FindKind<battle::council::CCouncilSceneManager>()) return false;
        if (g_shownBattle->Scene().IsPlayerInputBlocked() || g_shownBattle->Scene().state.tickCount <= 0) return false;
        battle::screen::CBtlCommandWindow* cmd = window();
        battle::screen::CBtlButton* next = cmd ? cmd->CommandButton(1) : nullptr;
        if (!next || !next->IsShown() || !next->IsEnabled()) return false;
        armyBefore = cmd->CurrentArmy();
        return ClickView(next);
    });
    battle::CUnitFormation* rowUnit = nullptr;
    Then([&] {
        battle::screen::CBtlCommandWindow* cmd = window();
        if (!cmd || g_shownBattle->Scene().IsPlayerInputBlocked()) return false;
        armyAfter = cmd->CurrentArmy();
        battle::screen::CBtlDruggableButton* row = armyAfter >= 0 ? cmd->RowButton(armyAfter, 0) : nullptr;
        if (!row || !row->IsShown()) return true;
        for (int32_t slot = 0; slot < 32 && !rowUnit; ++slot)
            if (battle::CUnitFormation* u = g_shownBattle->Units().GetActiveUnit(slot);
                u && u->entry && u->entry->officer == second.front())
                rowUnit = u;
        return ClickView(row);
    });
    Then([&] {
        if (rowUnit) {
            rowUnitArmy = rowUnit->armySlot;
            selected = (rowUnit->displayFlags & battle::kDisplaySelected) != 0;
        }
        g_shownBattle->Scene().state.quick = 1;
        return true;
    });
    FightTheWar(war.slots);
    EXPECT_EQ(armyBefore, 0) << "the window opens on his first army";
    EXPECT_EQ(armyAfter, 1) << "the next-army button shows the second";
    ASSERT_NE(rowUnit, nullptr) << "the second army's leader leads a unit of the battle";
    EXPECT_EQ(rowUnitArmy, 1);
    EXPECT_TRUE(selected) << "the click on the second army's first row selected its unit";
    EXPECT_EQ(battle::GetWarBattleResults().fought, 1);
}
// ---- end of the ruler's second army ----

// ---- a watched battle of other forces ----
// A battle of two forces other than his, not quick: it is shown without a council and
// without a unit of his; the mini map's action button skips it after his yes, and the
// battle is resolved to its end at once.
TEST_F(ProgramWar, AWatchedBattleOfOtherForcesIsSkippedFromTheMiniMapAfterAYes) {
    // A city of a third force with a battlefield, the neighbour's army marching on it.
    std::array<int32_t, 20> slots{};
    std::vector<int32_t> attackers, defenders;
    int32_t target = -1;
    for (int32_t f = 0; f < 40 && target < 0; ++f) {
        if (f == player || f == neighbour) continue;
        for (int32_t c : CitiesOf(f)) {
            defenders = OfficersIn(c, -1, 2);
            attackers = OfficersIn(neighbourCity, -1, 2);
            if (defenders.empty() || attackers.empty()) continue;
            slots = WarArmies(attackers, neighbourCity, 1500, defenders, c, 1500);
            if (slots[10] >= 0 && ChooseWarBattle(*db, slots).mapCode >= 0) {
                target = c;
                break;
            }
        }
    }
    ASSERT_GE(target, 0) << "a battle of two other forces";
    const WarBattleChoice choice = ChooseWarBattle(*db, slots);
    ASSERT_EQ(choice.firstRulerSlot, -1) << "none of his armies";
    int32_t ticks = -1;
    bool councilSeen = false;
    Then([&] {
        councilSeen = councilSeen || FindKind<battle::council::CCouncilSceneManager>() != nullptr;
        if (!g_shownScreen || g_shownBattle->Scene().IsBattleInputBlocked() || g_shownBattle->Scene().state.tickCount <= 0)
            return false;
        battle::screen::BattleWindowSet* ws = g_shownScreen->Screen().InstalledWindows();
        battle::screen::CBtlMiniMapWindow* mini = ws ? ws->MiniMapWindow() : nullptr;
        battle::screen::CBtlButton* action = mini ? mini->ButtonAt(battle::screen::kMiniAction) : nullptr;
        if (!action || !action->IsShown() || !action->IsEnabled()) return false;
        ticks = g_shownBattle->Scene().state.tickCount;
        answers = {true};
        return ClickView(action);
    });
    FightTheWar(slots);
    EXPECT_FALSE(councilSeen) << "no council for a battle without his armies";
    EXPECT_EQ(g_screensGiven, 1) << "the battle was shown";
    EXPECT_GT(ticks, 0) << "it ran when he skipped it";
    EXPECT_EQ(answered, (std::vector<bool>{true})) << "the skip was asked and answered yes";
    EXPECT_EQ(battle::GetWarBattleResults().fought, 1) << "the skipped battle was resolved to its end";
}
// ---- end of a watched battle of other forces ----

// ---- a war phase on the screens ----
// The ruler's army marches on the neighbour's city and the second war phase fights it on
// the program's screens: the council opens and is decided, the battle stands on the battle
// screen (the computer ends it), the post-battle dialog sums it up and is decided, and the
// city goes to the side the battle names the winner.
TEST_F(ProgramWar, TheWarPhaseFightsTheRulersAttackOnTheScreensAndTheCityGoesToTheWinner) {
    IMonthScreenProvider* provider = GetStrategySessionServices().screens;
    ASSERT_NE(provider, nullptr) << "the windowed program's screens";
    const int32_t ruler = Ruler(player);
    const std::vector<int32_t> own = OfficersIn(playerCity, ruler, 4);
    ASSERT_GE(own.size(), 2u);
    // His army as the sortie command launches it.
    City(playerCity)->Set(CityField::troops, 30000);
    SortieOrder order;
    InitSortiePlan(order);
    order.sourceCity = playerCity;
    order.targetCity = neighbourCity;
    order.kind = kSortieAttack;
    order.strategist = -1;
    order.announce = 0;
    for (std::size_t k = 0; k < own.size(); ++k)
        order.units[k] = {own[k], Person(own[k])->Get(PersonField::troopType), 3000, 0};
    ASSERT_GE(LaunchSortie(*db, order, nullptr), 0);
    month = std::make_unique<MonthScreen>(*provider);
    ASSERT_TRUE(month->Replace(*db, playerCity, TurnScreenKind::PlayerForceMap));
    bool councilDecided = false, afterBattleSeen = false;
    std::string remaining;
    Then([&] {
        auto* council = FindKind<battle::council::CCouncilSceneManager>();
        CVexorNarButton* decide = council ? council->StandardButton(CVexorDialog::kDecide) : nullptr;
        if (!decide || !decide->IsShown() || !decide->IsEnabled()) return false;
        councilDecided = true;
        return ClickView(decide);
    });
    Then([&] {
        if (!g_shownScreen || FindKind<battle::council::CCouncilSceneManager>()) return false;
        if (g_shownBattle->Scene().IsBattleInputBlocked()) return false;
        g_shownBattle->Scene().state.quick = 1;
        return true;
    });
    Then([&] {
        auto* d = FindKind<CAfterBattleDialog>();
        CVexorNarButton* decide = d ? d->StandardButton(CVexorDialog::kDecide) : nullptr;
        if (!decide || !decide->IsShown() || !decide->IsEnabled()) return false;
        afterBattleSeen = true;
        const AfterBattleRecord& shown = GetLastAfterBattleRecord();
        remaining = d->ValueText(0, GetAfterBattleColumn(shown, shown.playerSide == 0 ? 0 : 2));
        return ClickView(decide);
    });
    battle::GetWarBattleResults() = {};
    RunSecondWarPhase(*db, player, *month);
    // A captured ruler's dialog, had it come, would have waited for him: the script ran out.
    EXPECT_TRUE(script.empty()) << script.size() << " actions of the person left";
    script.clear();
    EXPECT_TRUE(councilDecided);
    EXPECT_EQ(g_screensGiven, 1) << "the battle was shown on the program's screen";
    const battle::WarBattleResults& r = battle::GetWarBattleResults();
    ASSERT_EQ(r.fought, 1);
    EXPECT_TRUE(afterBattleSeen) << "the post-battle dialog came after the battle";
    const AfterBattleRecord& record = GetLastAfterBattleRecord();
    const AfterBattleTotals& mine = record.totals[static_cast<std::size_t>(record.playerSide == 0 ? 0 : 2)];
    EXPECT_EQ(remaining, std::to_string(mine[1]) + "/" + std::to_string(mine[0])) << "the dialog shows the war's totals";
    const int32_t holder = Holder(neighbourCity);
    if (r.winner[0]) EXPECT_EQ(holder, player) << "the won city is his";
    else EXPECT_EQ(holder, neighbour) << "the held city stays the neighbour's";
    EXPECT_EQ(GetGame().GetGameState(), 0) << "the game goes on";
}

// The neighbour's ruler taken by one of the player's officers, at both display sizes: the
// captured-ruler dialog opens on the program's display after his plea, its buttons take the
// person's click where they stand, "戻る" has him executed (he leaves the game, his treasure
// goes to the captor's force) and "決定" releases him (he stays in the game).
TEST_F(ProgramWar, TheCapturedRulersFateIsThePersonsChoiceInTheDialog) {
    const VxPoint kept{GetDisplayManager()->Width(), GetDisplayManager()->Height()};
    const std::vector<uint8_t> before = SaveBodyBytes(*db);
    struct Case {
        VxPoint size;
        CVexorDialog::Button button;
        bool executed;
    };
    for (const Case c : {Case{{1024, 576}, CVexorDialog::kCancel, true}, Case{{1920, 1200}, CVexorDialog::kDecide, false},
                         Case{{1024, 576}, CVexorDialog::kDecide, false}, Case{{1920, 1200}, CVexorDialog::kCancel, true}}) {
        SCOPED_TRACE(std::to_string(c.size.x) + "x" + std::to_string(c.size.y) + (c.executed ? " execute" : " release"));
        ASSERT_TRUE(ChangeDisplayMode(c.size.x, c.size.y, 0));
        ASSERT_TRUE(RestoreSaveBody(*db, before));
        const int32_t taken = Ruler(neighbour);
        const std::vector<int32_t> own = OfficersIn(playerCity, Ruler(player), 1);
        ASSERT_TRUE(FindPerson(*db, taken));
        ASSERT_FALSE(own.empty());
        const int32_t captor = own.front();
        int32_t item = -1;
        for (int32_t i = 0; i < 300 && item < 0; ++i)
            if (db->GetItemElement().GetItem(static_cast<uint32_t>(i))) item = i;
        ASSERT_GE(item, 0);
        ResetItemOwner(*db, taken, -1, item, 0);
        bool reachable = false, named = false;
        const int32_t readBefore = messagesRead;
        Then([&] {
            auto* d = FindKind<CTouyouCmdDialog>();
            CVexorNarButton* b = d ? d->StandardButton(c.button) : nullptr;
            if (!b || !b->IsShown() || !b->IsEnabled()) return false;
            const VxPoint p = programwalk::PointTakingClicks(b);
            reachable = p.x >= 0 && p.y >= 0 && p.x < c.size.x && p.y < c.size.y && d->FindViewAt(p) == b;
            named = true;
            ClickAt(p);
            return true;
        });
        CapturedRulers captured;
        captured.ruler[10] = taken;
        captured.captor[10] = captor;
        SettleCapturedRulers(*db, captured, WarOfficerCopy{});
        EXPECT_TRUE(script.empty()) << script.size() << " actions of the person left";
        script.clear();
        EXPECT_TRUE(named) << "the dialog opened with its button";
        EXPECT_TRUE(reachable) << "its button takes the click where it stands";
        EXPECT_GT(messagesRead, readBefore) << "the capture and his plea were said first";
        const CPerson* r = FindPerson(*db, taken);
        EXPECT_EQ(r == nullptr || r->IsDead() || !r->IsValid(), c.executed);
        const int32_t owner = db->GetItemElement().GetItem(static_cast<uint32_t>(item))->GetOwnerId();
        if (c.executed) EXPECT_NE(owner, taken) << "his treasure went to the captor's force";
        else EXPECT_EQ(owner, taken) << "a released ruler keeps his treasure";
        EXPECT_EQ(GetGame().GetGameState(), 0) << "the game goes on";
    }
    ASSERT_TRUE(ChangeDisplayMode(kept.x, kept.y, 0));
}
// The neighbour's army marches on his city and the city may send an army out against it: at
// both display sizes the interception's sortie dialog opens on the program's display with no
// cancel (a war does not wait), its composition and decide buttons take the person's click
// where they stand, and the army he composed leaves his city led by one of his officers.
TEST_F(ProgramWar, TheDefenceOfHisCityIsComposedInTheInterceptionDialogAndSentOut) {
    const VxPoint kept{GetDisplayManager()->Width(), GetDisplayManager()->Height()};
    const std::vector<uint8_t> before = SaveBodyBytes(*db);
    for (const VxPoint size : programwalk::kBothSizes) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        ASSERT_TRUE(ChangeDisplayMode(size.x, size.y, 0));
        ASSERT_TRUE(RestoreSaveBody(*db, before));
        City(playerCity)->Set(CityField::troops, 30000);
        const std::vector<int32_t> theirs = OfficersIn(neighbourCity, -1, 2);
        ASSERT_FALSE(theirs.empty());
        const int32_t attacker = FreeArmy(-1);
        ASSERT_GE(attacker, 0);
        FormArmy(attacker, theirs, neighbourCity, playerCity, 2000);
        std::vector<std::string> unreachable;
        bool opened = false, cancelShown = true, composed = false;
        int32_t kind = -1;
        Then([&] {
            auto* d = FindKind<CShutsujinCmdDialog>();
            CVexorMarkerNarButton* autoButton = d ? &d->CommandButton(kSortieAuto) : nullptr;
            if (!d || !d->IsOpen() || !autoButton->IsShown() || !autoButton->IsEnabled()) return false;
            opened = true;
            CVexorNarButton* cancel = d->StandardButton(CVexorDialog::kCancel);
            cancelShown = cancel && cancel->IsShown();
            kind = d->GetDecision().kind;
            ClickReaching(autoButton, programwalk::PointTakingClicks(autoButton), "the composition button", size,
                          unreachable);
            return true;
        });
        ThenDecideTheComposition(size, unreachable, &composed);
        const int32_t sent = ChooseDefenderSortie(*db, neighbour, attacker, playerCity);
        EXPECT_TRUE(script.empty()) << script.size() << " actions of the person left";
        script.clear();
        answers.clear();
        EXPECT_TRUE(opened) << "the interception dialog opened";
        EXPECT_FALSE(cancelShown) << "the interception has no cancel";
        EXPECT_EQ(kind, kSortieIntercept) << "the dialog holds the interception";
        EXPECT_TRUE(composed);
        EXPECT_TRUE(programwalk::AllWithinReach(unreachable));
        const CGunzei* army = sent >= 0 ? db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(sent)) : nullptr;
        ASSERT_NE(army, nullptr) << "an army came out of his city";
        EXPECT_FALSE(army->IsFree());
        EXPECT_EQ(army->GetForceId(), player);
        EXPECT_EQ(army->Get(GunzeiField::cityId), playerCity);
        const CPerson* leader = FindPerson(*db, army->Get(GunzeiField::leaderId));
        ASSERT_NE(leader, nullptr);
        EXPECT_EQ(leader->GetForceId(), player) << "led by one of his officers";
    }
    ASSERT_TRUE(RestoreSaveBody(*db, before));
    ASSERT_TRUE(ChangeDisplayMode(kept.x, kept.y, 0));
}
// His army stands at the neighbour's city and his own city may send it a reinforcement: at
// both display sizes the reinforcement's sortie dialog opens on the program's display with
// decide and a cancel that asks first; a cancel confirmed with a yes sends nothing, and a
// composition decided sends an army from his city to the fought city.
TEST_F(ProgramWar, AReinforcementOfHisArmyIsSentFromTheDialogOrRefusedWithItsQuestion) {
    const VxPoint kept{GetDisplayManager()->Width(), GetDisplayManager()->Height()};
    const std::vector<uint8_t> before = SaveBodyBytes(*db);
    struct Case {
        VxPoint size;
        bool decide;
    };
    for (const Case c : {Case{{1024, 576}, false}, Case{{1920, 1200}, true}, Case{{1024, 576}, true},
                         Case{{1920, 1200}, false}}) {
        SCOPED_TRACE(std::to_string(c.size.x) + "x" + std::to_string(c.size.y) + (c.decide ? " decide" : " cancel"));
        ASSERT_TRUE(ChangeDisplayMode(c.size.x, c.size.y, 0));
        ASSERT_TRUE(RestoreSaveBody(*db, before));
        City(playerCity)->Set(CityField::troops, 30000);
        const std::vector<int32_t> own = OfficersIn(playerCity, -1, 6);
        ASSERT_GE(own.size(), 3u);
        const int32_t army = FreeArmy(-1);
        ASSERT_GE(army, 0);
        FormArmy(army, {own.back()}, neighbourCity, neighbourCity, 2000);
        const int32_t armies = ArmiesOut();
        std::vector<std::string> unreachable;
        bool cancelShown = false, composed = false;
        int32_t kind = -1;
        const int32_t read = messagesRead;
        Then([&] {
            auto* d = FindKind<CShutsujinCmdDialog>();
            CVexorMarkerNarButton* autoButton = d ? &d->CommandButton(kSortieAuto) : nullptr;
            CVexorNarButton* cancel = d ? d->StandardButton(CVexorDialog::kCancel) : nullptr;
            if (!d || !d->IsOpen() || !autoButton->IsShown() || !autoButton->IsEnabled() || !cancel) return false;
            cancelShown = cancel->IsShown() && cancel->IsEnabled();
            kind = d->GetDecision().kind;
            if (!c.decide) {
                answers = {true};  // yes: he sends no reinforcement
                ClickReaching(cancel, programwalk::PointTakingClicks(cancel), "the cancel button", c.size, unreachable);
                return true;
            }
            ClickReaching(autoButton, programwalk::PointTakingClicks(autoButton), "the composition button", c.size,
                          unreachable);
            return true;
        });
        if (c.decide)
            ThenDecideTheComposition(c.size, unreachable, &composed);
        const std::size_t askedBefore = answered.size();
        int32_t sent = -1;
        const int32_t result = RunReinforcementSortie(*db, neighbourCity, &sent, player, playerCity, army);
        EXPECT_TRUE(script.empty()) << script.size() << " actions of the person left";
        script.clear();
        answers.clear();
        EXPECT_GT(messagesRead, read) << "the free unit slots were told first";
        EXPECT_TRUE(cancelShown) << "the reinforcement can be refused";
        EXPECT_EQ(kind, kSortieReinforce) << "the dialog holds the reinforcement";
        EXPECT_TRUE(programwalk::AllWithinReach(unreachable));
        const int32_t armiesAfter = ArmiesOut();
        if (!c.decide) {
            EXPECT_EQ(answered.size(), askedBefore + 1) << "the cancel was asked about once";
            EXPECT_EQ(result, kWarSortieNone);
            EXPECT_EQ(sent, -1);
            EXPECT_EQ(armiesAfter, armies) << "nothing was sent";
            continue;
        }
        EXPECT_TRUE(composed);
        EXPECT_EQ(result, kWarSortieLaunched);
        const CGunzei* g = sent >= 0 ? db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(sent)) : nullptr;
        ASSERT_NE(g, nullptr) << "a reinforcement left his city";
        EXPECT_EQ(armiesAfter, armies + 1);
        EXPECT_EQ(g->GetForceId(), player);
        EXPECT_EQ(g->Get(GunzeiField::cityId), playerCity);
        EXPECT_EQ(g->Get(GunzeiField::targetCityId), neighbourCity) << "it marches to the fought city";
    }
    ASSERT_TRUE(RestoreSaveBody(*db, before));
    ASSERT_TRUE(ChangeDisplayMode(kept.x, kept.y, 0));
}
// The neighbour's army fights at a third force's city and asks his force for a reinforcement: at both
// display sizes the cities that may send one are listed on the program's list window; a
// right click closes the list and his yes to the refusal's question sends nothing (the asked
// army's answer is no army), and a city picked there opens its sortie dialog, whose decided
// composition marches from that city to the fought one.
TEST_F(ProgramWar, AnAllysCallIsAnsweredFromTheDepartureListOrRefused) {
    const VxPoint kept{GetDisplayManager()->Width(), GetDisplayManager()->Height()};
    const std::vector<uint8_t> before = SaveBodyBytes(*db);
    struct Case {
        VxPoint size;
        bool send;
    };
    for (const Case c : {Case{{1024, 576}, false}, Case{{1920, 1200}, true}, Case{{1024, 576}, true},
                         Case{{1920, 1200}, false}}) {
        SCOPED_TRACE(std::to_string(c.size.x) + "x" + std::to_string(c.size.y) + (c.send ? " send" : " refuse"));
        ASSERT_TRUE(ChangeDisplayMode(c.size.x, c.size.y, 0));
        ASSERT_TRUE(RestoreSaveBody(*db, before));
        for (int32_t city : CitiesOf(player)) City(city)->Set(CityField::troops, 30000);
        const std::vector<int32_t> theirs = OfficersIn(neighbourCity, -1, 1);
        ASSERT_FALSE(theirs.empty());
        const int32_t army = FreeArmy(-1);
        ASSERT_GE(army, 0);
        // A city of a third force by one of his cities: the neighbour's army fights there.
        int32_t fought = -1, asked = -1;
        ASSERT_TRUE(ThirdForceCityBesideHis(fought, asked, false))
            << "a third force's city that a city of his may send an army to";
        FormArmy(army, theirs, fought, fought, 2000);
        std::vector<std::string> unreachable;
        int32_t listed = 0, picked = -1;
        ThenAnswerTheDepartureList(c.send, c.size, listed, unreachable);
        if (c.send) {
            Then([&] {
                auto* d = FindKind<CShutsujinCmdDialog>();
                CVexorMarkerNarButton* autoButton = d ? &d->CommandButton(kSortieAuto) : nullptr;
                if (!d || !d->IsOpen() || !autoButton->IsShown() || !autoButton->IsEnabled()) return false;
                picked = d->GetDecision().sourceCity;
                ClickReaching(autoButton, programwalk::PointTakingClicks(autoButton), "the composition button", c.size,
                              unreachable);
                return true;
            });
            ThenDecideTheComposition(c.size, unreachable);
        }
        const std::size_t askedBefore = answered.size();
        int32_t sent = -2;
        RunReinforcementSortie(*db, fought, &sent, neighbour, asked, army);
        EXPECT_TRUE(script.empty()) << script.size() << " actions of the person left";
        script.clear();
        answers.clear();
        EXPECT_GT(listed, 0) << "his cities by the fought city were listed";
        EXPECT_TRUE(programwalk::AllWithinReach(unreachable));
        if (!c.send) {
            EXPECT_EQ(answered.size(), askedBefore + 1) << "the refusal was asked about once";
            EXPECT_EQ(sent, -1) << "a refusal answers with no army";
            continue;
        }
        const CGunzei* g = sent >= 0 ? db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(sent)) : nullptr;
        ASSERT_NE(g, nullptr) << "a reinforcement left the picked city";
        EXPECT_EQ(g->GetForceId(), player);
        EXPECT_EQ(g->Get(GunzeiField::cityId), picked);
        EXPECT_EQ(Holder(picked), player);
        EXPECT_EQ(g->Get(GunzeiField::targetCityId), fought) << "it marches to the fought city";
    }
    ASSERT_TRUE(RestoreSaveBody(*db, before));
    ASSERT_TRUE(ChangeDisplayMode(kept.x, kept.y, 0));
}
// An army holds a third force's city against that force's army (or a tribe's army) and asks for
// support. When it is the neighbour's, at both display sizes his cities by the fought city are
// listed on the program's list window; a right click and his yes to the refusal's question send
// nothing and answer with no army, and a city picked there opens the sortie dialog (the punitive
// one against a tribe), whose decided composition marches from that city to the fought one. When
// it is his own, the dialog of his asked city opens at once: a cancel confirmed with a yes sends
// nothing, a decided composition marches to the fought city.
TEST_F(ProgramWar, ASupportCallIsAnsweredFromTheDepartureListOrRefusedAlsoAgainstATribe) {
    const VxPoint kept{GetDisplayManager()->Width(), GetDisplayManager()->Height()};
    const std::vector<uint8_t> before = SaveBodyBytes(*db);
    struct Case {
        VxPoint size;
        bool tribe;
        bool send;
        bool own = false;
    };
    for (const Case c : {Case{{1024, 576}, false, false}, Case{{1920, 1200}, false, true},
                         Case{{1024, 576}, true, true}, Case{{1920, 1200}, true, false},
                         Case{{1024, 576}, false, true}, Case{{1920, 1200}, true, true},
                         Case{{1920, 1200}, false, false, true}, Case{{1024, 576}, true, true, true},
                         Case{{1024, 576}, false, true, true}, Case{{1920, 1200}, true, false, true}}) {
        SCOPED_TRACE(std::to_string(c.size.x) + "x" + std::to_string(c.size.y) + (c.tribe ? " tribe" : " army") +
                     (c.send ? " send" : " refuse") + (c.own ? " own" : ""));
        ASSERT_TRUE(ChangeDisplayMode(c.size.x, c.size.y, 0));
        ASSERT_TRUE(RestoreSaveBody(*db, before));
        for (int32_t city : CitiesOf(player)) City(city)->Set(CityField::troops, 30000);
        const std::vector<int32_t> theirs = OfficersIn(neighbourCity, -1, 1);
        ASSERT_FALSE(theirs.empty());
        // A city of a third force, with officers, by one of his cities that may send an army there.
        int32_t fought = -1, asked = -1;
        ASSERT_TRUE(ThirdForceCityBesideHis(fought, asked, true))
            << "a third force's city that a city of his may send an army to";
        const int32_t supported = FreeArmy(-1);
        ASSERT_GE(supported, 0);
        const std::vector<int32_t> own = OfficersIn(asked, -1, 6);
        ASSERT_GE(own.size(), 3u);
        FormArmy(supported, c.own ? std::vector<int32_t>{own.back()} : theirs, fought, fought, 2000);
        int32_t enemy = -1;
        if (c.tribe) {
            CForeignerGunzei& foreign = *db->GetForeignerGunzeiElement().GetForeignerGunzei(0);
            foreign.SetLeader(OfficersIn(fought, -1, 1).front());
            foreign.Set(ForeignerGunzeiField::cityId, fought);
            foreign.Set(ForeignerGunzeiField::foreignDistrictId, 0);
            ASSERT_GE(foreign.GetForeignForceId(*db), 0) << "the tribe's army belongs to a tribe";
            enemy = 0;
        } else {
            enemy = FreeArmy(supported);
            ASSERT_GE(enemy, 0);
            FormArmy(enemy, OfficersIn(fought, -1, 1), fought, fought, 2000);
        }
        std::vector<std::string> unreachable;
        int32_t listed = 0, picked = -1;
        bool punitiveShown = false, sortieShown = false;
        // The sortie or punitive dialog open on the display, its composition button ready.
        const auto openDialog = [&]() -> CSortieDialogBase* {
            CSortieDialogBase* d = nullptr;
            if (auto* p = FindKind<CToubatsuCmdDialog>()) {
                d = p;
                punitiveShown = true;
                picked = p->GetDecision().sourceCity;
            } else if (auto* s = FindKind<CShutsujinCmdDialog>()) {
                d = s;
                sortieShown = true;
                picked = s->GetDecision().sourceCity;
            }
            CVexorMarkerNarButton* autoButton = d ? &d->CommandButton(kSortieAuto) : nullptr;
            return d && d->IsOpen() && autoButton->IsShown() && autoButton->IsEnabled() ? d : nullptr;
        };
        if (c.own && !c.send)
            Then([&] {
                CSortieDialogBase* d = openDialog();
                CVexorNarButton* cancel = d ? d->StandardButton(CVexorDialog::kCancel) : nullptr;
                if (!cancel || !cancel->IsShown() || !cancel->IsEnabled()) return false;
                answers = {true};  // yes: he sends no support
                ClickReaching(cancel, programwalk::PointTakingClicks(cancel), "the cancel button", c.size, unreachable);
                return true;
            });
        if (!c.own) ThenAnswerTheDepartureList(c.send, c.size, listed, unreachable);
        if (c.send) {
            Then([&] {
                CSortieDialogBase* d = openDialog();
                if (!d) return false;
                CVexorMarkerNarButton* autoButton = &d->CommandButton(kSortieAuto);
                ClickReaching(autoButton, programwalk::PointTakingClicks(autoButton), "the composition button", c.size,
                              unreachable);
                return true;
            });
            ThenDecideTheComposition(c.size, unreachable);
        }
        const std::size_t askedBefore = answered.size();
        const int32_t armies = ArmiesOut();
        int32_t sent = -2;
        bool listShown = false;
        watch = [&] { listShown = listShown || FindKind<CListCtrlWin>() != nullptr; };
        if (c.tribe)
            RunPunitiveSupportSortie(*db, enemy, fought, &sent, asked, supported, {});
        else
            RunSupportSortie(*db, enemy, fought, &sent, asked, supported, {});
        watch = nullptr;
        EXPECT_TRUE(script.empty()) << script.size() << " actions of the person left";
        script.clear();
        answers.clear();
        if (c.own) {
            EXPECT_FALSE(listShown) << "his own army's support leaves from the asked city, with no list";
        } else {
            EXPECT_GT(listed, 0) << "his cities by the fought city were listed";
        }
        EXPECT_TRUE(programwalk::AllWithinReach(unreachable));
        const int32_t armiesAfter = ArmiesOut();
        if (!c.send) {
            EXPECT_EQ(answered.size(), askedBefore + 1) << "the refusal was asked about once";
            EXPECT_EQ(sent, c.own ? -2 : -1) << "a refused list answers with no army, a cancel leaves the answer";
            if (c.own) {
                EXPECT_EQ(punitiveShown, c.tribe);
                EXPECT_EQ(sortieShown, !c.tribe);
            }
            EXPECT_EQ(armiesAfter, armies) << "nothing was sent";
            continue;
        }
        EXPECT_EQ(punitiveShown, c.tribe) << "the punitive dialog against a tribe";
        EXPECT_EQ(sortieShown, !c.tribe) << "the sortie dialog against an army";
        const CGunzei* g = sent >= 0 ? db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(sent)) : nullptr;
        ASSERT_NE(g, nullptr) << "a support army left the picked city";
        EXPECT_EQ(armiesAfter, armies + 1);
        EXPECT_EQ(g->GetForceId(), player);
        EXPECT_EQ(g->Get(GunzeiField::cityId), picked);
        EXPECT_EQ(Holder(picked), player);
        if (c.own) {
            EXPECT_EQ(picked, asked) << "his own army's support leaves from the asked city";
        }
        EXPECT_EQ(g->Get(GunzeiField::targetCityId), fought) << "it marches to the fought city";
    }
    ASSERT_TRUE(RestoreSaveBody(*db, before));
    ASSERT_TRUE(ChangeDisplayMode(kept.x, kept.y, 0));
}
// ---- end of a war phase on the screens ----

}  // namespace

// ---- stipend and punishment dialogs ----
namespace {

// The windowed program installs the stipend, punishment and district runners and the
// month end's stipend picker; the person opens the stipend raise and the punishment from
// the command panel and closes each with a right click, changing nothing.
TEST_F(ProgramWalk, TheStipendAndPunishmentCommandsOpenTheirDialogs) {
    for (int32_t row : {29, 31, 32, 35}) EXPECT_NE(GetCommandRunner(row), nullptr) << row;
    EXPECT_NE(dynamic_cast<CWindowMonthEndChoices*>(&GetMonthEndChoices()), nullptr);
    OpenMainScreen();
    const std::vector<uint8_t> body = SaveBodyBytes(*db);
    bool stipend = false, punishment = false;
    ClickButton(19);
    Then([this] { return screen->OpenCategory() == 1; });
    ClickButton(32);
    Then([this, &stipend] {
        auto* d = FindKind<CKazouCmdDialog>();
        if (!d || !d->IsOpen()) return false;
        stipend = true;
        RightClickOn(d);
        return true;
    });
    ClickButton(19);
    Then([this] { return screen->OpenCategory() == 1; });
    ClickButton(35);
    Then([this, &punishment] {
        auto* d = FindKind<CShobatsuCmdDialog>();
        if (!d || !d->IsOpen()) return false;
        punishment = true;
        RightClickOn(d);
        return true;
    });
    ASSERT_TRUE(Play()) << script.size() << " actions left";
    EXPECT_TRUE(stipend);
    EXPECT_TRUE(punishment);
    EXPECT_EQ(SaveBodyBytes(*db), body);
}

}  // namespace
// ---- end of stipend and punishment dialogs ----

// ---- the order and district commands ----
namespace {

// The windowed program installs the move, diplomacy, tribe, reward, court-rank, new-district
// and district management runners: the person opens each from its category of the command
// panel and closes it with a right click, changing nothing. With the four of the stipend and
// punishment walk, all nine commands of the dialogs are given from the command panel.
// The summons from the command panel at both display sizes: the dialog opens on the program's
// display, the first candidate's picture and decide take the person's click where they stand,
// and the picked officer is on his way to the city (a move command in the game).
TEST_F(ProgramWalk, TheSummonsCallsThePickedOfficerIntoTheCity) {
    const VxPoint kept{GetDisplayManager()->Width(), GetDisplayManager()->Height()};
    const std::vector<uint8_t> before = SaveBodyBytes(*db);
    const auto movesOf = [this](int32_t officer) {
        int32_t n = 0;
        for (uint32_t i = 0; i < 1300; ++i) {
            const CActionUnit* u = db->GetActionUnitElement().GetActionUnit(i);
            if (!u || !u->InUse()) continue;
            for (int k = 0; k < kActionUnitMembers; ++k) n += u->Get(ActionUnitField::members, k) == officer ? 1 : 0;
        }
        return n;
    };
    for (const VxPoint size : programwalk::kBothSizes) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        ASSERT_TRUE(ChangeDisplayMode(size.x, size.y, 0));
        ASSERT_TRUE(RestoreSaveBody(*db, before));
        if (screen) {
            screen->Close();
            screen->ReleaseParts();
            screen.reset();
        }
        OpenMainScreen();
        std::vector<std::string> unreachable;
        int32_t picked = -1, candidates = 0;
        const void* balloonCity = nullptr;
        int32_t valuesShown = 0;
        ClickButton(17);
        Then([this] { return screen->OpenCategory() == 3; });
        ClickButton(23);
        Then([&] {
            auto* d = FindKind<CYobiyoseCmdDialog>();
            if (!d || !d->IsOpen() || d->CandidateCount() == 0) return false;
            const VxRect r = d->PictureRectOf(d->Candidates().front());
            if (r.w <= 0 || r.h <= 0) return false;
            candidates = d->CandidateCount();
            picked = d->Candidates().front();
            // The city's name and the two counts stand in their panels.
            for (int32_t i = 0; i < 3; ++i) {
                const VxRect v = d->Panel(i).ItemRect(CParamView2::kValue);
                valuesShown += v.w > 0 && v.h > 0 && v.x >= 0 && v.x + v.w <= d->Panel(i).GetAbsoluteRect().w ? 1 : 0;
            }
            CView* modal = GetDisplayManager()->ModalView();
            const VxPoint p{r.x + r.w / 2, r.y + r.h / 2};
            if (p.x >= size.x || p.y >= size.y || !modal || !modal->FindViewAt(p)) unreachable.push_back("the picture");
            ClickAt(p);
            return true;
        });
        Then([&] {
            auto* d = FindKind<CYobiyoseCmdDialog>();
            CVexorNarButton* decide = d ? d->StandardButton(CVexorDialog::kDecide) : nullptr;
            if (!decide || !decide->IsShown() || !decide->IsEnabled() || d->Selected().empty()) return false;
            // The picture's balloon, shown as the pointer came over it, reads the march to the city.
            const CBalloonInfo* balloon = InstalledBalloon();
            balloonCity = balloon ? balloon->Subject(1) : nullptr;
            answers.assign(2, true);  // yes to emptying a border city
            ClickReaching(decide, programwalk::PointTakingClicks(decide), "the decide button", size, unreachable);
            return true;
        });
        Then([this] { return !FindKind<CYobiyoseCmdDialog>(); });
        const int32_t unitsBefore = [this] {
            int32_t n = 0;
            for (uint32_t i = 0; i < 1300; ++i)
                if (const CActionUnit* u = db->GetActionUnitElement().GetActionUnit(i); u && u->InUse()) ++n;
            return n;
        }();
        ASSERT_TRUE(Play()) << script.size() << " actions left";
        int32_t unitsAfter = 0;
        for (uint32_t i = 0; i < 1300; ++i)
            if (const CActionUnit* u = db->GetActionUnitElement().GetActionUnit(i); u && u->InUse()) ++unitsAfter;
        EXPECT_EQ(unitsAfter, unitsBefore + 1) << "one move command";
        answers.clear();
        EXPECT_GT(candidates, 0);
        EXPECT_EQ(valuesShown, 3) << "the destination, the officers present and those summoned have room for their values";
        EXPECT_TRUE(programwalk::AllWithinReach(unreachable));
        ASSERT_GE(picked, 0);
        EXPECT_EQ(movesOf(picked), 1) << "the picked officer is on his way";
        EXPECT_EQ(balloonCity, City(playerCity)) << "the officer's card measures the march to the summoning city";
    }
    if (screen) {
        screen->Close();
        screen->ReleaseParts();
        screen.reset();
    }
    ASSERT_TRUE(RestoreSaveBody(*db, before));
    ASSERT_TRUE(ChangeDisplayMode(kept.x, kept.y, 0));
}

TEST_F(ProgramWalk, TheOrderAndDistrictCommandsOpenTheirDialogs) {
    db->SetFlagBit(kTribeRemarkFlag);  // the tribe dialog's first remark was heard
    // An officer of the player's force holds a court rank, so the court ranks have something to
    // change.
    const int32_t playerForce = GetPlayerForceId(*db);
    const std::vector<int32_t> eligible = ListRankEligibleOfficers(*db, playerForce, 1, false);
    ASSERT_FALSE(eligible.empty());
    Person(eligible.front())->Set(PersonField::courtRank, 0);
    ASSERT_EQ(CheckKanshakuCommand(*db, DistrictOf(playerCity), nullptr), 1);
    // A district the ruler has delegated, for the management; a city with a governor is
    // still left for a new district.
    int32_t delegated = -1;
    for (const int32_t c : ListNewDistrictCities(*db, playerForce))
        if (delegated < 0 && ChooseNewDistrictViceroy(*db, std::span<const int32_t>(&c, 1)) >= 0)
            delegated = MakeOneCityDistrict(*db, playerForce, c);
    ASSERT_GE(delegated, 0);
    ASSERT_TRUE(Play()) << "the new district's announcement read";
    for (int32_t row : {22, 27, 28, 29, 31, 33, 34}) EXPECT_NE(GetCommandRunner(row), nullptr) << row;
    OpenMainScreen();
    struct Command {
        int32_t categoryButton, category, row;
        std::function<CVexorDialog*()> find;
    };
    const auto district = [this](int32_t mode) -> CVexorDialog* {
        auto* d = FindKind<CShinsetsuCmdDialog>();
        return d && d->Mode() == mode ? d : nullptr;
    };
    const std::vector<Command> commands{
        {17, 3, 22, [this] { return FindKind<CIdouCmdDialog>(); }},
        {18, 2, 27, [this] { return FindKind<CGaikouCmdDialog>(); }},
        {18, 2, 28, [this] { return FindKind<CIminzokuCmdDialog>(); }},
        {19, 1, 33, [this] { return FindKind<CHoubiCmdDialog>(); }},
        {19, 1, 34, [this] { return FindKind<CKanshakuCmdDialog>(); }},
        {20, 0, 29, [district] { return district(CShinsetsuCmdDialog::kNew); }},
        {20, 0, 31, [district] { return district(CShinsetsuCmdDialog::kManage); }},
    };
    std::vector<int32_t> opened;
    const auto walk = [&] {
        for (const Command& c : commands) {
            ClickButton(c.categoryButton);
            Then([this, c] { return screen->OpenCategory() == c.category; });
            ClickButton(c.row);
            Then([this, c, &opened] {
                CVexorDialog* d = c.find();
                if (!d || !d->IsOpen()) return false;
                opened.push_back(c.row);
                RightClickOn(d);
                return true;
            });
            Then([c] { return !c.find(); });
        }
    };
    walk();
    ASSERT_TRUE(Play()) << script.size() << " actions left";
    EXPECT_EQ(opened, (std::vector<int32_t>{22, 27, 28, 33, 34, 29, 31}));
    // The first openings give the advisor's first-time explanations, recorded once; a
    // second round of openings and right clicks changes nothing at all.
    const std::vector<uint8_t> body = SaveBodyBytes(*db);
    opened.clear();
    walk();
    ASSERT_TRUE(Play()) << script.size() << " actions left";
    EXPECT_EQ(opened, (std::vector<int32_t>{22, 27, 28, 33, 34, 29, 31}));
    EXPECT_EQ(SaveBodyBytes(*db), body);
}


// ---- the texts of the month's reports and questions ----
namespace {

// A message the strategic play shows the player and the tags its call fills (letters of the
// record kinds with their slots, "#s" numbers, "$s" texts), as the call builds them.
struct ReportText {
    int32_t id;
    const char* tags;
};
constexpr ReportText kReportTexts[] = {
    // the units a command stops, and a successor
    {5038, "C0 $0"}, {5039, "C0 H0"}, {5040, "C0 T0"}, {5041, "P0 P1 P2"}, {5064, "P0"}, {5065, "P0"},
    {5066, "P0 P1"}, {5067, "P0 P1"}, {5068, "P0"}, {5162, "C0 K0 $0"},
    // the city technologies a building, a month or an upgrade changed
    {5152, "P0 P1"}, {5153, "P0 P1 F0"}, {5154, "P0 P1 F0"}, {5155, "P0 P1"}, {5156, "P0 P1"}, {5157, "P0 P1"},
    {5158, "P0 P1"},
    // research, stratagems, manufacture, missions and the first plan's loyalty effect
    {10128, "T0"}, {10129, "P0 P1 T0"}, {10130, "P0 P1 F0 T0"}, {10131, "P0 T0 #0"}, {10137, "P0"},
    {10168, "P0 P1"}, {10169, "P0 P1 C0 C1 #0"}, {10176, "P0 H0 #0"}, {10177, "F0 F1 H0 #0"},
    {10998, "P0 C0 H0 $0"}, {10999, "P0 P1 $0"},
    // the talent facilities' searches and recruitments
    {10138, "P0 P1 P2"}, {10139, "P0 P1 P2"}, {10140, "P0 P1 P2"}, {10142, "P0 P1 P2"}, {10144, "P0 P1 P2"},
    {10145, "P0 P1 P2"}, {10146, "P0 I0"}, {10148, "P0 P1"}, {10149, "P0 #0"}, {10150, "P0 P1 P2 #0"},
    {10153, "P0 P1 P2"}, {10154, "P0 P1 P2"}, {10155, "P0 P1 P2"}, {10156, "P0 P1 P2"}, {10157, "P0 P1 P2"},
    {10158, "P0 P1 P2 P3"}, {10164, "P0 F0"}, {10166, "P0 F0 F1"},
    // the secret plans' monthly gains and ends, the force's level, an ability's ceiling
    {10107, "P0 D0 H0 #0 #1 #2"}, {10108, "F0 H0 #0"}, {10109, "D0 H0 #0 #1 #2"}, {10110, "F0 F1 H0"},
    {10111, "F0 F1 H0 #0"}, {10112, "F0 F1 H0"}, {10113, "F0 F1 H0 #0"}, {10114, "F0 H1"}, {10115, "H0"},
    {5035, "F0 #0"}, {5149, "P0 $0"},
    // the arrivals of moves and transports
    {10116, "P0 P1 C0 #0"}, {10117, "P0 P1 P2 C0 C1 C2 #0 #1 #2 #3 #4"}, {10118, "P0 P1 C0 #0"},
    {10124, "P0 P1 P2 C0 C1 C2 #0 #1 #2 #3 #4"}, {10133, "P0 P1 C0 #0 #1 #2 $0"},
    {10134, "P0 P1 P2 C0 C1 C2 #0 #1 #2 #3 #4"}, {10135, "P0 P1 C0 #0 #1 #2 $0"},
    {10136, "P0 P1 P2 C0 C1 C2 #0 #1 #2 #3 #4"},
    // the month end
    {10000, ""}, {10007, "F0"}, {10008, "F0 #0"}, {10009, "P0 P1 #0 #1"}, {10010, "P0 F0 #0"},
    {10013, "F0 F1"}, {10014, "F0 F1"}, {10015, "F0 F1"}, {10016, "F0 F1"}, {10017, "F0 F1"},
    {10018, "F0 F1"}, {10019, "F0 T0 #0"}, {10020, "F0 F1 #0"}, {10021, "F0 F1 #0"},
    {10022, "P0 P1 C0 H0 #0 #1"}, {10023, "P0"}, {10024, "P0 E0"}, {10025, "P0"}, {10026, "P0 F0"},
    {10027, "P0"}, {10028, "P0"}, {10029, "P0 P1"}, {10030, "P0 P1"}, {10037, "P0 P1"}, {10038, "P0 C0 #0"},
    {10039, "P0"}, {10042, "P0 P1 C0"}, {10043, "P0 P1 C0"}, {10044, "P0 P1"}, {10045, "P0 P1"},
    {10046, "P0 P1 P2 #0"}, {10047, "P0 P1 P2 #0"}, {10048, ""}, {10049, "D0"}, {10051, "P0 T0 #0"},
    {10052, ""}, {10053, ""}, {10054, ""}, {10055, ""}, {10056, ""}, {10057, ""}, {10059, ""}, {10060, ""},
    {10061, ""}, {10062, ""}, {10064, ""}, {10065, "$0"}, {10066, "$0"}, {10067, "P0 P1"}, {5159, "K0"},
    {10068, "P0 P1 P2 C0"}, {10069, "P0 P1"}, {10070, "P0 P1"}, {10071, "P0 C0"}, {10072, "P0 C0"},
    {10073, "P0 P1 P2 C0 #0"}, {10074, "P0 P1"}, {10075, "P0 P1"}, {10076, "P0 C0"}, {10077, "P0 C0"},
    {10078, "P0 I0"}, {10079, "P0 I0"}, {10080, "P0 T0"}, {10081, "P0 T0"},
    // the questions of the regional map's commands, and of a tribe's raid on the city picked
    {10518, "H0"}, {11022, "P0 P1"}, {11386, "C0"},
    // a treaty that makes void the help a force had asked of a third force
    {10970, "F0 F1 #0"},
    // a secret plan carried out: the defence, the counter and the notices
    {10211, "P0 P1 H0"}, {10212, "P0 P1 H0"}, {10509, "P0 H0"}, {10510, "P0 #0"}, {10512, "P0 P1 #0"},
    {10514, "P0 P1 P2 #0"}, {10520, "P0 H0 #0 #1 #2"}, {10521, "P0 P1 H0"}, {10522, "P0 P1 P2 H0"},
    {10523, "P0 P1 P2 H0"}, {10524, "P0 P1 P2 H0"}, {10525, "P0 P1 P2 H0"}, {10526, "P0 P1 P2 P3 H0"},
    {10527, "P0 P1 P2 P3 H0"}, {10528, "P0 P1 H0 #0"},
    // the leader's word as his army sets out
    {10673, "P0 P1 C2 #0"}, {10676, "P0 P1 C2 #0"}, {10677, "P0 P1 F2 #0"}, {10680, "P0 P1 F2 A0 #0"},
    {10681, "P0 P1 C2 #0"}, {11375, "P0 P1 E2 #0"}, {11376, "P0 P1 A2 E0 #0"},
    // the title banners of the war phases' sortie dialogs (interception, reinforcement)
    {4005, ""}, {4006, ""},
    // the facilities' upgrades finished in the month
    {10178, ""}, {10179, ""}, {10180, "#0 #1"},
    // the foreign tribes' armies at the month end
    {11308, "C0"}, {11309, "C0 N0 N1"}, {11310, "P0 P1 F0 C0"}, {11311, "F0 C0 N0 N1"}, {11312, "C0 N0"},
    {11313, "P0 P1 #0"}, {11314, "P0 P1 #0 #1"}, {11315, "P0 P1 #0"}, {11316, "P0 P1 #0 #1"}, {11317, "P0 P1"},
    {11318, "P0 P1"}, {11319, "C0 P0 P1 N0"}, {11320, "P0 P1"}, {11321, "P0 P1"}, {11322, "P0 P1"}, {11323, "C0"},
    {11324, "C0"}, {11325, "C0 N0"}, {11326, "C0 N0 #0"}, {11331, "C0 N0 #0 #1"}, {11332, "C0 N0 #0 #1"},
    {11333, "C0"}, {11334, "C0"}, {11335, "P0 P1"}, {11336, "P0 P1"}, {11337, "C0 N0"}, {11338, "P0"},
    {11339, "N0"}, {11340, "P0 P1"}, {11341, "C0 N0 #0"}, {11342, "C0 N0 #0"}, {11343, "P0 P1"},
    {11418, "P0 P1"}, {11419, "P0 P1"}, {11422, "P0 C0 N0"},
    // the deals a tribe's ruler offers (the city only with an attack)
    {11395, "P0 P1 C0 #0 #1"}, {11396, "P0 P1 #0 #1"}, {11397, "P0 P1 #0 #1"}, {11398, "P0 P1 #0 #1"},
    {11399, "P0 P1 C0 #0 #1"}, {11400, "P0 P1 #0 #1"}, {11401, "P0 P1 #0 #1"}, {11402, "P0 P1 #0 #1"},
    {11403, "P0 P1 #0 #1"}, {11404, "P0 P1"}, {11405, "P0 P1 C0 #0 #1"}, {11406, "P0 P1 #0 #1"},
    {11407, "P0 P1 #0 #1"}, {11408, "P0 P1 #0 #1"}, {11409, "P0 P1 #0 #1"}, {11410, "P0 P1 #0 #1"},
    {11411, "P0 P1 #0 #1"}, {11412, "P0 P1 C0 #0 #1"}, {11413, "P0 P1 #0 #1"}, {11414, "P0 P1 #0 #1"},
    {11420, "P0 P1"}, {11421, "P0 P1"},
};

// Each message of the table has its text in the program's messages, and the text names only
// what its call gives it (a record kind's slot, a number, a text).
void ExpectTextsNamingWhatTheirCallsGive(std::span<const ReportText> table) {
    CVexorMessageManager* messages = GetMessageManager();
    ASSERT_NE(messages, nullptr);
    const std::regex tag(R"(\{([A-Z#$?])([0-8]))");
    for (const ReportText& r : table) {
        SCOPED_TRACE(r.id);
        const std::string sjis(messages->GetTemplate(r.id));
        if (sjis.empty()) {
            ADD_FAILURE() << "the message has no text";
            continue;
        }
        std::string text;
        ASSERT_TRUE(platform::TrySjisToUtf8(sjis, text));
        const std::string given = std::string(" ") + r.tags + " ";
        for (auto it = std::sregex_iterator(text.begin(), text.end(), tag); it != std::sregex_iterator(); ++it) {
            std::string used = (*it)[1].str() + (*it)[2].str();
            if (used[0] == '?') used[0] = '#';
            EXPECT_NE(given.find(" " + used + " "), std::string::npos) << used << " is not given: " << text;
        }
    }
}

}  // namespace

// Every report and question of a person's months has its text in the program's messages, and
// the text names only what its call gives it.
TEST_F(ProgramWalk, TheMonthsReportsAndQuestionsHaveTheirTexts) { ExpectTextsNamingWhatTheirCallsGive(kReportTexts); }

// The reports that name an officer "and N others" read as the one officer's name when the
// count is one: no "ら1名" for a lone officer, "ら2名" and up for more; so does a city "and
// N cities".
TEST_F(ProgramWalk, OfficersAndOthersReadAsOneOfficerWhenThereIsOne) {
    CVexorMessageManager* messages = GetMessageManager();
    ASSERT_NE(messages, nullptr);
    struct CountText {
        int32_t id;
        int countSlot;
    };
    constexpr CountText kTexts[] = {{10010, 0}, {10038, 0}, {10046, 0}, {10047, 0}, {10278, 0},
                                    {10613, 0}, {10117, 4}, {10124, 4}};
    for (const CountText& c : kTexts) {
        SCOPED_TRACE(c.id);
        const std::string tmpl(messages->GetTemplate(c.id));
        ASSERT_FALSE(tmpl.empty());
        for (const int32_t count : {1, 2, 7}) {
            MessageRequest request;
            request.SetNumber(c.countSlot, count);
            char out[512];
            ExpandMessageTemplate(tmpl, request, out, sizeof out);
            std::string text;
            ASSERT_TRUE(platform::TrySjisToUtf8(out, text));
            const std::string others = "ら" + std::to_string(count) + "名";
            EXPECT_EQ(text.find(others) != std::string::npos, count > 1) << count << ": " << text;
            EXPECT_EQ(text.find('{'), std::string::npos) << text;
        }
    }
    // The arrival names its first city alone when it is the only one.
    const std::string arrival(messages->GetTemplate(10117));
    for (const int32_t cities : {1, 3}) {
        MessageRequest request;
        request.SetNumber(3, cities);
        char out[512];
        ExpandMessageTemplate(arrival, request, out, sizeof out);
        std::string text;
        ASSERT_TRUE(platform::TrySjisToUtf8(out, text));
        const bool several = cities > 1;
        EXPECT_EQ(text.find("など" + std::to_string(cities) + "都市") != std::string::npos, several) << text;
        EXPECT_EQ(text.find("など") != std::string::npos, several) << text;
    }
}

namespace {

// The messages of the wars and battles and the tags their calls fill.
constexpr ReportText kWarTexts[] = {
    // the calls for an ally's army, the answers, the defender's sortie, a tribe's raid and spoils
    {11371, "C0 A0 A1"}, {11372, "P0 P1 C0 C1 A0"}, {11373, "P0 P1 C0 C1 A0"}, {11374, "C0 C1 A0"},
    {10694, "C0 C1 A0 #0"}, {10695, "P0 P1 C0 C1 A0"}, {10696, "C0 C1 A0"}, {10710, "P0 P1 C0 C1 A0"},
    {10711, "C0 C1 A0"}, {10700, "P0 P1 C0"}, {10701, "P0 P1 C0"}, {10702, "C0 A0"}, {10703, "C0 A0"},
    {10709, "C0 A0 A1"}, {10708, "C0 A0 #0"}, {6257, "E0"}, {6258, "D0 J0 #0 #1"},
    // the player's refusal of every departure city for a reinforcement or a support
    {10699, "#0"}, {11000, "#0"},
    // the outcome: the city, its officers, the officer who grew, the fire, the wounded, the
    // treasures, a tribe's battle and the first battle's notice
    {5311, "C0 F0"}, {5363, "F0 C0"}, {5364, "F0 C0"}, {5313, "C0 C1"}, {5314, "C0"}, {5362, "P0"},
    {5365, "C0"}, {5366, "C0 #0"}, {5367, "C0 #0"}, {5378, "C0 #0"}, {5371, "F0 I0 #0"}, {5372, "F0 I0 #0"},
    {6440, "F0 E0"}, {6441, "F0 E0"}, {5079, ""},
    // the battle's withdrawal questions
    {5337, ""}, {5339, ""}, {6442, ""}, {5340, ""}, {6532, ""},
    // the battle's results: the forces, the leaders' fates (by troop kind with the winner), the
    // beaten force or tribe, the winner's freed armies, a light wound
    {5345, "F0 F1"}, {5346, "P0"}, {5347, "P0"}, {5348, "P0"}, {5351, "P0 F1"}, {5352, "P0 F1"},
    {5353, "P0 F1"}, {5354, "P0 F1"}, {5355, "P0 F1"}, {5356, "P0 F1"}, {5357, "P0 F1"}, {5358, "P0 F1"},
    {5359, "P0 F1"}, {5360, "P0 F1"}, {5349, "F0"}, {6438, "E0"}, {5350, "F0"}, {6439, "E0"}, {6190, "P0"},
    // a force falling, the game's end, cities cut off or joined again, a prisoner set free, the
    // player's own officer in a taken city, an army's reserve troops lost to a secret plan
    {5069, "F0"}, {5070, "F0"}, {5071, "F0"}, {5072, ""}, {5073, "F0"}, {5074, "C0 C1 #0"}, {5075, "C0 C1"},
    {5032, "P0 C0"}, {5076, "F0"}, {5077, "F0"}, {5170, "P0 P1 C0 #0 #1"},
    // a corps' order and a secret plan called off as cities change hands and forces fall
    {5033, "D0 C0 #0"}, {5034, "D0 C0 #0"}, {5171, "P0 H0"}, {5172, "P0 P1 H0"},
    // the prisoners of a taken city who would serve the winner: the advisor's word, the two
    // questions, the news
    {5137, "P0 P1 C0"}, {5138, "#0 #1 $0"}, {5139, ""}, {5140, "P0 F0 C0 #0"},
};

}  // namespace

// Every message of the war phases and the battles has its text, naming only what its call gives.
TEST_F(ProgramWalk, TheWarsAndBattlesMessagesHaveTheirTexts) { ExpectTextsNamingWhatTheirCallsGive(kWarTexts); }

// A yes to the question after a closed departure list sends nobody and costs the force its fame:
// the question says so and names the fame lost, for a reinforcement and for a support alike.
TEST_F(ProgramWalk, TheRefusalQuestionsOfTheDepartureListSayThatAYesSendsNobody) {
    CVexorMessageManager* messages = GetMessageManager();
    ASSERT_NE(messages, nullptr);
    for (const int32_t id : {kMsgRefuseReinforcement, kMsgRefuseSupport}) {
        SCOPED_TRACE(id);
        std::string text;
        ASSERT_TRUE(platform::TrySjisToUtf8(std::string(messages->GetTemplate(id)), text));
        EXPECT_NE(text.find("送らず"), std::string::npos) << "a yes sends nobody: " << text;
        EXPECT_NE(text.find("名声が{#0}下がります"), std::string::npos) << "the fame lost is named: " << text;
    }
}
// ---- end of the texts of the month's reports and questions ----

// ---- practice battles ----
// "機能", "戦闘演習", a course: the turn closes his screen, the course is fought on the
// program's battle screen (he decides on its council and hands the battle to the
// computer), and his screen comes back on the same city with nothing of the game changed.
TEST_F(ProgramWar, APracticeCourseChosenInTheSystemWindowIsFoughtAndTheScreenComesBack) {
    struct Row {
        int32_t course, mapCode;
    } rows[] = {{0, 45}, {1, 9}, {2, 15}};
    IMonthScreenProvider* provider = GetStrategySessionServices().screens;
    ASSERT_NE(provider, nullptr) << "the windowed program's screens";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.course);
        g_screensGiven = 0;
        month = std::make_unique<MonthScreen>(*provider);
        ASSERT_TRUE(month->Replace(*db, playerCity, TurnScreenKind::PlayerForceMap));
        // His turn keeps the city he stands on in the game (as each request he makes writes it).
        db->SetProgress(kPlayerCity, playerCity);
        battle::GetWarBattleResults() = {};  // what an earlier war left is not this battle's
        const uint64_t before = StateHash(*db);
        const auto waiting = [] { return dynamic_cast<CTacMainBase*>(GetWaitingPlayerScreen()); };
        Then([&] {
            CTacMainBase* main = waiting();
            CMainScreenButton* b = main ? main->Button(1) : nullptr;
            return b && b->IsShown() && b->IsEnabled() && ClickView(b);
        });
        ClickPracticeCourse(row.course);
        // The council of the course's battle: what the battle is, then his decision.
        int32_t type = -1, map = -1, practice = -1, side = -1;
        Then([&] {
            auto* council = FindKind<battle::council::CCouncilSceneManager>();
            CVexorNarButton* decide = council ? council->StandardButton(CVexorDialog::kDecide) : nullptr;
            if (!g_shownBattle || !decide || !decide->IsShown() || !decide->IsEnabled()) return false;
            const battle::BattleState& s = g_shownBattle->Scene().state;
            type = s.practiceType;
            map = s.mapCode;
            practice = s.practice;
            side = battle::GetPlayerSide(s);
            return ClickView(decide);
        });
        // The defending course places its units: he keeps the computer's placement.
        bool deployed = false;
        if (row.course == 2)
            Then([&] {
                auto* scene = FindKind<battle::deploy::CUnitLocateSceneManager>();
                CVexorNarButton* end = scene ? scene->StandardButton(CVexorDialog::kDecide) : nullptr;
                if (!scene || !scene->IsOpen() || scene->Opening() || scene->Mode() != 0 || !end || !end->IsEnabled())
                    return false;
                deployed = true;
                return ClickView(end);
            });
        // Once the battle stands on the screen, the rest goes to the computer.
        Then([&] {
            if (!g_shownScreen || FindKind<battle::council::CCouncilSceneManager>()) return false;
            g_shownBattle->Scene().state.quick = 1;
            return true;
        });
        // His screen again, waiting for him: where it stands, then the end of his turn.
        int32_t cityAfter = -1;
        uint64_t after = 0;
        Then([&] {
            CTacMainBase* main = waiting();
            if (g_screensGiven == 0 || !main) return false;
            cityAfter = main->CurrentCity();
            after = StateHash(*db);
            MainScreenRequest* r = GetWaitingPlayerScreen()->TurnRequest();
            r->endTurn = 1;
            r->requestFlag = 1;
            return true;
        });
        RunPlayerScreens(*db, playerCity, *month);
        EXPECT_TRUE(script.empty()) << script.size() << " actions of the person left";
        script.clear();
        EXPECT_EQ(g_screensGiven, 1) << "one battle, on the program's screen";
        EXPECT_EQ(type, row.course);
        EXPECT_EQ(map, row.mapCode);
        EXPECT_EQ(practice, 1);
        EXPECT_EQ(side, row.course == 2 ? 1 : 0);
        EXPECT_EQ(deployed, row.course == 2) << "the defending course opens the deployment";
        EXPECT_EQ(cityAfter, playerCity) << "the screen came back on his city";
        EXPECT_EQ(after, before) << "the course changed nothing of the game";
        EXPECT_EQ(battle::GetWarBattleResults().fought, 0);
        EXPECT_EQ(GetGame().GetGameState(), 0) << "the game goes on";
        month->Close();
        month.reset();
    }
}

// A course given up on the battle screen: the mini map's function button, "start menu"
// and yes to its question end the battle, and the turn goes to the title with nothing of
// the game changed and no screen of his opened again.
TEST_F(ProgramWar, APracticeCourseGivenUpFromTheFunctionMenuGoesToTheTitle) {
    IMonthScreenProvider* provider = GetStrategySessionServices().screens;
    ASSERT_NE(provider, nullptr) << "the windowed program's screens";
    month = std::make_unique<MonthScreen>(*provider);
    ASSERT_TRUE(month->Replace(*db, playerCity, TurnScreenKind::PlayerForceMap));
    db->SetProgress(kPlayerCity, playerCity);
    battle::GetWarBattleResults() = {};
    const uint64_t before = StateHash(*db);
    const auto waiting = [] { return dynamic_cast<CTacMainBase*>(GetWaitingPlayerScreen()); };
    Then([&] {
        CTacMainBase* main = waiting();
        CMainScreenButton* b = main ? main->Button(1) : nullptr;
        return b && b->IsShown() && b->IsEnabled() && ClickView(b);
    });
    ClickPracticeCourse(1);
    Then([&] {
        auto* council = FindKind<battle::council::CCouncilSceneManager>();
        CVexorNarButton* decide = council ? council->StandardButton(CVexorDialog::kDecide) : nullptr;
        return g_shownBattle && decide && decide->IsShown() && decide->IsEnabled() && ClickView(decide);
    });
    // The battle on the screen, running: the mini map window's function button.
    int32_t ticksAtMenu = -1, menuWaits = 0;
    Then([&] {
        if (!g_shownScreen || FindKind<battle::council::CCouncilSceneManager>()) return false;
        CView* function = FindView(battle::screen::kMiniFunctionId);
        if (!function || !function->IsShown() || g_shownBattle->Scene().state.tickCount <= 0) return false;
        // Not while the guidance's steps hold the player's input.
        const battle::CBtlSceneManager& scene = g_shownBattle->Scene();
        if (scene.IsPlayerInputBlocked() || scene.IsBattleInputBlocked()) return false;
        ticksAtMenu = scene.state.tickCount;
        return ClickView(function);
    });
    Then([&] {
        auto* menu = FindKind<battle::screen::CBtlKinouWin>();
        // A menu that never comes: the battle goes to the computer, and the checks below fail.
        if (!menu && ++menuWaits == 400 && g_shownBattle) g_shownBattle->Scene().state.quick = 1;
        CVexorStrNarButton* b = menu ? menu->ButtonAt(battle::screen::CBtlKinouWin::kStartMenu) : nullptr;
        if (!b || !b->IsShown()) return false;
        answers = {true};
        return ClickView(b);
    });
    RunPlayerScreens(*db, playerCity, *month);
    EXPECT_TRUE(script.empty()) << script.size() << " actions of the person left";
    script.clear();
    EXPECT_GT(ticksAtMenu, 0) << "the battle ran when it was given up";
    EXPECT_EQ(answered, (std::vector<bool>{true}));
    EXPECT_EQ(g_screensGiven, 1);
    EXPECT_EQ(GetGame().GetGameState(), static_cast<int32_t>(GameStateCode::ReturnToTitle)) << "the title is asked for";
    EXPECT_EQ(month->Map(), nullptr) << "no screen of his opened again after the battle";
    EXPECT_EQ(StateHash(*db), before) << "the course changed nothing of the game";
    EXPECT_EQ(battle::GetWarBattleResults().fought, 0);
    GetGame().SetGameState(0);
    month->Close();
    month.reset();
}

// A right click or Escape in the course window goes back without a battle: no request
// reaches the turn, and nothing changed.
TEST_F(ProgramWalk, TheCourseWindowGoesBackWithoutABattleOnARightClickOrEscape) {
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "right click");
        OpenMainScreen();
        const uint64_t before = StateHash(*db);
        bool courses = false, stillOpen = false;
        ClickButton(1);
        ClickSystemButton(KinouButton::Practice);
        Then([&] {
            auto* t = FindKind<CTacKinouSubWin_Training>();
            if (!t || !t->IsShown()) return false;
            courses = true;
            if (!escape) return ClickView(t, platform::MouseButton::Right);
            auto* window = dynamic_cast<platform::HeadlessWindow*>(GetMainWindow());
            platform::Event e;
            e.vk = platform::vk::Escape;
            e.type = platform::EventType::KeyDown;
            window->InjectEventAt(platform::NowMs(), e);
            e.type = platform::EventType::KeyUp;
            window->InjectEventAt(platform::NowMs() + 48, e);
            return true;
        });
        // Back in the system window, which a right click closes.
        Then([&] {
            if (FindKind<CTacKinouSubWin_Training>()) return false;
            auto* w = FindKind<CTacKinouWin>();
            if (!w) return false;
            stillOpen = true;
            return ClickView(w, platform::MouseButton::Right);
        });
        ASSERT_TRUE(Play()) << script.size() << " actions left";
        EXPECT_TRUE(courses);
        EXPECT_TRUE(stillOpen) << "the system window stays after the course window";
        EXPECT_EQ(FindKind<CTacKinouWin>(), nullptr);
        EXPECT_EQ(screen->Request().battleRequest, 0);
        EXPECT_EQ(screen->Request().requestFlag, 0) << "nothing asked of the turn";
        EXPECT_EQ(StateHash(*db), before);
        screen->Close();
        screen->ReleaseParts();
        screen.reset();
    }
}
// ---- end of practice battles ----

}  // namespace

// ---- the event scenes ----
namespace {

// An event of the person's own user folder (its file's variant is 1): a scene with two
// portraits, three pictures (an illustration, an officer picture, an item), the event map
// with a coloured city, a label and an animation, a yes/no question, a choice of two
// buttons and a choice of three in a list, each answer bumping its own counter; its effect
// bumps one more and gives a result line.
constexpr uint32_t kUserEventSource = 0x00F00001u;
constexpr uint32_t kQuestionCounter = 10, kFirstButtonCounter = 11, kFirstRowCounter = 13, kEffectCounter = 16;

ScriptBlock BumpCounter(uint32_t counter) {
    ScriptBlock b;
    b.SetVariable(40, 0, ::Counter(counter), Lit(1)).StoreOperand(Var(40), ::Counter(counter));
    return b;
}

EventSource SceneWalkEvent(uint32_t ruler, uint32_t other, uint32_t item, uint32_t city, uint32_t force) {
    EventSource src(kUserEventSource);
    ScriptBlock s;
    s.Cmd(39, 2);
    s.Cmd(40, ruler | 1u << 11).Cmd(41, ruler | 1u << 11 | 3u << 15);
    s.Cmd(40, other | 2u << 11).Cmd(41, other | 2u << 11 | 2u << 15).Cmd(75);
    s.Line(17, 0, ruler, other, "\\%001");
    s.Word(45u).Word(60u | 1u << 16);           // an illustration at the left
    s.Word(45u | 1u << 8).Word(138u | 2u << 16);  // an officer picture at the right
    s.Word(104u | 2u << 8).Word(item);           // the item in the middle
    s.Cmd(75).Line(18, 2, 0, 0, "\\%002");
    s.If(1, BumpCounter(kQuestionCounter));
    s.Cmd(46, 0).Cmd(46, 1).Cmd(46, 2);
    s.Cmd(30, 108).Cmd(77, city | force << 8).Cmd(79, city + 2).Cmd(94, 70).Cmd(75);
    s.Choice({"\\%002", "\\%004", "\\%005"});
    s.If(1, BumpCounter(kFirstButtonCounter)).Else(2, BumpCounter(kFirstButtonCounter + 1));
    s.Choice({"\\%002", "\\%004", "\\%005", "\\%003"});
    s.If(1, BumpCounter(kFirstRowCounter)).Else(2, BumpCounter(kFirstRowCounter + 1)).Else(3, BumpCounter(kFirstRowCounter + 2));
    s.Cmd(31).Cmd(43, ruler).Cmd(43, other).Cmd(75);
    const uint32_t scene = src.AddScene(s);
    ScriptBlock effect = BumpCounter(kEffectCounter);
    effect.Line(19, 0, 0, 0, "\\%007");
    src.AddEvent(3, EventDesc{1, scene, 0xFFFFFF, 0}, {}, {}, effect);
    return src;
}

}  // namespace

// A month-end event plays on the program's display at 1024x576 and 1920x1200: every
// answer the person gives (yes, the second button, the third row of the list) reaches the
// game through the script's branches, the result window's button takes his click, every
// button he presses lies on the display under nothing else, and no picture of the scene is
// missing.
// The walk's event in the person's user folder, loaded with the sample world's own; it
// leaves with the fixture, however the walk ends.
class ProgramEventWalk : public ProgramWalk {
protected:
    void SetUp() override {
        ProgramWalk::SetUp();
        if (HasFatalFailure()) return;
        const int32_t ruler = Ruler(player);
        int32_t other = -1;
        for (int32_t id = 0; id < 1500 && other < 0; ++id)
            if (const CPerson* p = FindPerson(*db, id); p && id != ruler && p->GetForceId() == player) other = id;
        ASSERT_GE(other, 0) << "an officer of the player's besides the ruler";
        int32_t item = -1;
        for (uint32_t i = 0; i < 300 && item < 0; ++i)
            if (const CItem* it = db->GetItemElement().GetItem(i); it && it->IsValid()) item = static_cast<int32_t>(i);
        ASSERT_GE(item, 0) << "a treasure of the sample world";
        folder = fs::path(platform::DocumentsFolder()) / "Marbledun" / "Vexor" / "QZ" / "event";
        ASSERT_TRUE(SceneWalkEvent(static_cast<uint32_t>(ruler), static_cast<uint32_t>(other), static_cast<uint32_t>(item),
                                   static_cast<uint32_t>(playerCity), static_cast<uint32_t>(player))
                        .Write(folder.string()));
        GetEventInterface().LoadEvents(0, db->GetScenarioNumber());
        std::ifstream in(g_program->Log());
        std::stringstream text;
        text << in.rdbuf();
        logKept = text.str().size();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
        GetEventInterface().LoadEvents(0, GetGameData().GetScenarioNumber());
        ProgramWalk::TearDown();
    }
    int32_t Counter(uint32_t c) const { return GetEventCounter(*db, static_cast<int32_t>(c)); }
    // What the program logged since the walk began.
    std::string LogSinceStart() const {
        std::ifstream in(g_program->Log());
        std::stringstream text;
        text << in.rdbuf();
        return text.str().substr(std::min(logKept, text.str().size()));
    }
    // Closes every result window (the sample world's month-end events show theirs too) by
    // its button once it has stood a while; false when nothing was to be done.
    bool CloseResultWindows(VxPoint size, std::vector<std::string>& unreachable) {
        auto* result = dynamic_cast<CEvResultWin*>(GetDisplayManager()->ModalView());
        if (!result || !result->OkButton().IsShown()) resultFrames = 0;
        else if (++resultFrames >= 40 && pause == 0) {
            ClickReaching(&result->OkButton(), programwalk::PointTakingClicks(&result->OkButton()), "the result window's button",
                          size, unreachable);
            ++resultsClosed;
            resultFrames = 0;
            pause = 8;
            return true;
        }
        return false;
    }

    fs::path folder;
    std::size_t logKept = 0;
    int32_t resultFrames = 0, resultsClosed = 0;
};

TEST_F(ProgramEventWalk, AnEventsSceneTakesThePersonsAnswersOnTheProgramsDisplay) {
    const VxPoint kept{GetDisplayManager()->Width(), GetDisplayManager()->Height()};
    for (const VxPoint size : programwalk::kBothSizes) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        ASSERT_TRUE(ChangeDisplayMode(size.x, size.y, 0));
        // The message window the program made at its start stands on the display as it is now.
        const VxRect window = GetMessageWindow()->GetAbsoluteRect(), expected = MessageWindowDefaultRect(size.x, size.y);
        ASSERT_TRUE(window.x == expected.x && window.y == expected.y) << "the message window at " << window.x << "," << window.y;
        std::array<int32_t, 7> before{};
        for (uint32_t c = 0; c < before.size(); ++c) before[c] = Counter(kQuestionCounter + c);
        std::vector<std::string> unreachable;
        const auto reach = [&](CView* v, const char* name) {
            ClickReaching(v, programwalk::PointTakingClicks(v), name, size, unreachable);
            return true;
        };
        bool portraitsSeen = false, picturesSeen = false, mapSeen = false;
        resultsClosed = 0;
        watch = [&] {
            CloseResultWindows(size, unreachable);
            // The question's yes, which the person answers, lies on the display under nothing else.
            if (CYNWindow* q = OpenQuestion(); q && q->YesButton().IsShown() && pause == 0) {
                const VxPoint p = programwalk::PointTakingClicks(&q->YesButton());
                CView* at = GetDisplayManager()->ModalView() ? GetDisplayManager()->ModalView()->FindViewAt(p) : nullptr;
                if (p.x < 0 || p.y < 0 || p.x >= size.x || p.y >= size.y || at != &q->YesButton())
                    unreachable.push_back("the question's yes");
            }
            auto* scene = dynamic_cast<CWindowEventScene*>(&GetEventInterface().Scene());
            SceneLayers* layers = scene ? scene->Layers() : nullptr;
            if (!layers) return;
            portraitsSeen = portraitsSeen || (layers->portraits.Slot(1).inUse && layers->portraits.Slot(2).inUse);
            picturesSeen = picturesSeen || (layers->pictures.Slot(0).inUse && layers->pictures.Slot(1).inUse &&
                                            layers->pictures.Slot(2).inUse);
            mapSeen = mapSeen || (scene->EventMap() && layers->map.LoadedCode() == kEventMapCode);
        };
        // He presses a button once it has stood a few frames (a press in the frame a wait
        // begins in is dropped with the input queued before it, as a person's would be).
        const auto once = [&](std::function<CView*()> shown, const char* name) {
            Then([&, shown, name, frames = 0]() mutable {
                CView* v = shown();
                frames = v ? frames + 1 : 0;
                return frames >= 10 && reach(v, name);
            });
        };
        answers = {true};
        once([] {
            CMesWin* m = GetMessageWindow();
            return m && m->ChoiceButton(1).IsShown() ? &m->ChoiceButton(1) : nullptr;
        }, "the second choice button");
        once([this]() -> CView* {
            auto* menu = FindKind<CSubCommandWindow>();
            return menu && menu->EntryCount() == 3 && menu->Entry(2).IsShown() ? &menu->Entry(2) : nullptr;
        }, "the list's third row");
        TriggerRecord record;
        InitTriggerRecordKind(record, 3);
        EXPECT_EQ(TriggerEvents(*db, record), 1);
        watch = nullptr;
        EXPECT_TRUE(script.empty()) << script.size() << " actions left";
        script.clear();
        EXPECT_TRUE(programwalk::AllWithinReach(unreachable));
        EXPECT_GE(resultsClosed, 1) << "the event's result window";
        EXPECT_TRUE(portraitsSeen);
        EXPECT_TRUE(picturesSeen);
        EXPECT_TRUE(mapSeen);
        std::array<int32_t, 7> gained{};
        for (uint32_t c = 0; c < gained.size(); ++c) gained[c] = Counter(kQuestionCounter + c) - before[c];
        // yes; the second button; the third row; the effect.
        EXPECT_EQ(gained, (std::array<int32_t, 7>{1, 0, 1, 0, 0, 1, 1}));
        EXPECT_EQ(GetDisplayManager()->ModalView(), nullptr) << "nothing of the scene is left standing";
    }
    ASSERT_TRUE(ChangeDisplayMode(kept.x, kept.y, 0));
    const std::string added = LogSinceStart();
    EXPECT_EQ(added.find("event scene:"), std::string::npos) << added;
    EXPECT_EQ(added.find("is missing"), std::string::npos) << added;
}

// A choice of fourteen answers at 1024x576 and 1920x1200: the list stands on the display
// clear of the question's text, every answer can be brought into view by the wheel and
// lies there clear of the text too, and the last answer the person clicks reaches the game
// through the script's branch for it.
TEST_F(ProgramEventWalk, ALongListOfAnswersLeavesTheQuestionInViewAndReachesItsLastAnswer) {
    constexpr int32_t kAnswers = 14;
    constexpr uint32_t kFirstAnswerCounter = 17, kLastAnswerCounter = 18;
    {
        EventSource src(kUserEventSource);
        ScriptBlock s;
        std::vector<std::string> texts{"Which road does the army take?"};
        // Answers long enough that the list is wider than the room left of the question.
        for (int32_t i = 1; i <= kAnswers; ++i)
            texts.push_back("road " + std::to_string(i) + " over the northern pass and down the river");
        s.Choice(texts);
        s.If(kAnswers, BumpCounter(kLastAnswerCounter)).Else(1, BumpCounter(kFirstAnswerCounter));
        const uint32_t scene = src.AddScene(s);
        src.AddEvent(3, EventDesc{1, scene, 0xFFFFFF, 0}, {}, {}, BumpCounter(kEffectCounter));
        ASSERT_TRUE(src.Write(folder.string()));
        GetEventInterface().LoadEvents(0, db->GetScenarioNumber());
    }
    const auto overlaps = [](const VxRect& a, const VxRect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    const auto inside = [](const VxRect& r, VxPoint size) {
        return r.x >= 0 && r.y >= 0 && r.x + r.w <= size.x && r.y + r.h <= size.y;
    };
    const VxPoint kept{GetDisplayManager()->Width(), GetDisplayManager()->Height()};
    for (const VxPoint size : programwalk::kBothSizes) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        ASSERT_TRUE(ChangeDisplayMode(size.x, size.y, 0));
        const int32_t firstBefore = Counter(kFirstAnswerCounter), lastBefore = Counter(kLastAnswerCounter),
                      effectBefore = Counter(kEffectCounter);
        std::vector<std::string> unreachable, covering;
        std::vector<bool> seen(kAnswers, false);
        bool listSeen = false;
        resultsClosed = 0;
        watch = [&] {
            CloseResultWindows(size, unreachable);
            auto* menu = FindKind<CSubCommandWindow>();
            CMesWin* m = GetMessageWindow();
            if (!menu || menu->EntryCount() != kAnswers || !m) return;
            listSeen = true;
            const VxRect window = m->GetAbsoluteRect();
            const VxRect text{window.x + kMessageTextRect.x, window.y + kMessageTextRect.y, kMessageTextRect.w,
                              kMessageTextRect.h};
            const VxRect list = menu->GetAbsoluteRect();
            if (list.x + list.w <= text.x) covering.push_back("the list is narrower than the room left of the question");
            if (!inside(list, size)) covering.push_back("the list leaves the display");
            if (overlaps(list, text)) covering.push_back("the list covers the question");
            for (int32_t row = 0; row < kAnswers; ++row) {
                if (!menu->Entry(row).IsShown()) continue;
                const VxRect r = menu->Entry(row).GetAbsoluteRect();
                if (!inside(r, size) || overlaps(r, text)) covering.push_back("answer " + std::to_string(row + 1));
                else seen[static_cast<std::size_t>(row)] = true;
            }
        };
        // He turns the wheel over the list until the last answer shows, then clicks it once
        // it has stood a few frames.
        Then([&, frames = 0]() mutable {
            auto* menu = FindKind<CSubCommandWindow>();
            frames = menu && menu->EntryCount() == kAnswers ? frames + 1 : 0;
            if (frames < 10) return false;
            if (menu->Entry(kAnswers - 1).IsShown()) return true;
            if (frames % 4 == 0) {
                const VxRect r = menu->GetAbsoluteRect();
                auto* window = dynamic_cast<platform::HeadlessWindow*>(GetMainWindow());
                platform::Event wheel;
                wheel.type = platform::EventType::Wheel;
                wheel.x = r.x + 20;
                wheel.y = r.y + 40;
                wheel.wheelDelta = -120;
                window->InjectEventAt(platform::NowMs(), wheel);
            }
            return false;
        });
        Then([&, frames = 0]() mutable {
            auto* menu = FindKind<CSubCommandWindow>();
            CView* last = menu && menu->EntryCount() == kAnswers && menu->Entry(kAnswers - 1).IsShown()
                              ? &menu->Entry(kAnswers - 1)
                              : nullptr;
            frames = last ? frames + 1 : 0;
            if (frames < 10) return false;
            ClickReaching(last, programwalk::PointTakingClicks(last), "the list's last answer", size, unreachable);
            return true;
        });
        TriggerRecord record;
        InitTriggerRecordKind(record, 3);
        EXPECT_EQ(TriggerEvents(*db, record), 1);
        watch = nullptr;
        EXPECT_TRUE(script.empty()) << script.size() << " actions left";
        script.clear();
        EXPECT_TRUE(listSeen);
        EXPECT_TRUE(programwalk::AllWithinReach(unreachable));
        EXPECT_TRUE(covering.empty()) << covering.size() << " frames wrong, the first: "
                                      << (covering.empty() ? "" : covering.front());
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), kAnswers) << "every answer shown clear of the question";
        EXPECT_EQ(Counter(kLastAnswerCounter) - lastBefore, 1) << "the last answer's branch";
        EXPECT_EQ(Counter(kFirstAnswerCounter) - firstBefore, 0);
        EXPECT_EQ(Counter(kEffectCounter) - effectBefore, 1) << "the event's effect";
        EXPECT_EQ(GetDisplayManager()->ModalView(), nullptr) << "nothing of the scene is left standing";
    }
    ASSERT_TRUE(ChangeDisplayMode(kept.x, kept.y, 0));
    const std::string added = LogSinceStart();
    EXPECT_EQ(added.find("event scene:"), std::string::npos) << added;
}

// The person skips the same scene from the skip view at its first line, at 1024x576 and
// 1920x1200: the skip button and the question's yes lie on the display, the scene ends
// there (no question, no choice asked, no answer reaches the game) and the event's effect
// and result window still follow.
TEST_F(ProgramEventWalk, TheSkipViewEndsTheSceneAndTheEventsEffectFollows) {
    const VxPoint kept{GetDisplayManager()->Width(), GetDisplayManager()->Height()};
    for (const VxPoint size : programwalk::kBothSizes) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        ASSERT_TRUE(ChangeDisplayMode(size.x, size.y, 0));
        std::array<int32_t, 7> before{};
        for (uint32_t c = 0; c < before.size(); ++c) before[c] = Counter(kQuestionCounter + c);
        std::vector<std::string> unreachable;
        int32_t choicesSeen = 0, shownFrames = 0;
        bool skipped = false;
        resultsClosed = 0;
        answers = {true};  // yes to the skip question
        watch = [&] {
            if (CloseResultWindows(size, unreachable)) return;
            CMesWin* m = GetMessageWindow();
            if (m && m->ChoiceButton(1).IsShown()) ++choicesSeen;
            auto* scene = dynamic_cast<CWindowEventScene*>(&GetEventInterface().Scene());
            CEvSkipView* skip = scene ? scene->SkipView() : nullptr;
            // At the first line, once the skip view has stood a while (he holds back from
            // clicking the line meanwhile), its skip button.
            shownFrames = !skipped && skip && skip->IsShown() && MessageWaits() ? shownFrames + 1 : 0;
            if (shownFrames > 0 && shownFrames < 10) pause = std::max(pause, 1);
            if (shownFrames >= 10) {
                ClickReaching(&skip->SkipButton(), programwalk::PointTakingClicks(&skip->SkipButton()), "the skip button", size,
                              unreachable);
                skipped = true;
                pause = 8;
            }
            if (CYNWindow* q = OpenQuestion(); q && q->YesButton().IsShown() && pause == 0) {
                const VxPoint p = programwalk::PointTakingClicks(&q->YesButton());
                CView* at = GetDisplayManager()->ModalView() ? GetDisplayManager()->ModalView()->FindViewAt(p) : nullptr;
                if (p.x < 0 || p.y < 0 || p.x >= size.x || p.y >= size.y || at != &q->YesButton())
                    unreachable.push_back("the skip question's yes");
            }
        };
        TriggerRecord record;
        InitTriggerRecordKind(record, 3);
        EXPECT_EQ(TriggerEvents(*db, record), 1);
        watch = nullptr;
        EXPECT_TRUE(skipped) << "the skip view stood at the first line";
        EXPECT_TRUE(programwalk::AllWithinReach(unreachable));
        EXPECT_EQ(choicesSeen, 0) << "no choice after the skip";
        EXPECT_GE(resultsClosed, 1) << "the event's result window";
        std::array<int32_t, 7> gained{};
        for (uint32_t c = 0; c < gained.size(); ++c) gained[c] = Counter(kQuestionCounter + c) - before[c];
        EXPECT_EQ(gained, (std::array<int32_t, 7>{0, 0, 0, 0, 0, 0, 1})) << "only the effect";
        EXPECT_EQ(GetDisplayManager()->ModalView(), nullptr);
    }
    ASSERT_TRUE(ChangeDisplayMode(kept.x, kept.y, 0));
    EXPECT_EQ(LogSinceStart().find("is missing"), std::string::npos) << LogSinceStart();
}
// ---- end of the event scenes ----
// ---- a display mode the display cannot show ----
TEST_F(ProgramWalk, ADisplayModeTheDisplayCannotShowIsSaidAndTheModeStays) {
    CVexorDisplayManager* d = GetDisplayManager();
    const VxPoint kept{d->Width(), d->Height()};
    // A window larger than any display the program may use: a notice, closed by its button.
    bool noticeShown = false;
    Then([&] {
        auto* notice = dynamic_cast<CNoticeWindow*>(GetDisplayManager()->ModalView());
        if (!notice || !notice->CloseButton().IsShown()) return false;
        noticeShown = true;
        ClickView(&notice->CloseButton());
        return true;
    });
    EXPECT_FALSE(ChangeDisplayMode(2400, 1500, 0));
    EXPECT_TRUE(noticeShown) << "the player is told on the screen";
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(d->ModalView(), nullptr);
    EXPECT_EQ(d->Width(), kept.x);
    EXPECT_EQ(d->Height(), kept.y);
    // What he is told: the size he chose.
    CRecordingMessageService said;
    IMessageService* shown = SetMessageService(&said);
    EXPECT_FALSE(ChangeDisplayMode(1000, 576, 1)) << "narrower than any mode, full screen too";
    SetMessageService(shown);
    ASSERT_EQ(said.entries.size(), 1u);
    EXPECT_EQ(said.entries[0].kind, CRecordingMessageService::Kind::Notice);
    EXPECT_NE(said.entries[0].text.find("1000"), std::string::npos) << said.entries[0].text;
    EXPECT_NE(said.entries[0].text.find("576"), std::string::npos) << said.entries[0].text;
    EXPECT_EQ(d->Width(), kept.x);
    std::ifstream in(g_program->Log());
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("display mode 1000x576 (full screen) does not fit the display"), std::string::npos);
}
// ---- end of a display mode the display cannot show ----
