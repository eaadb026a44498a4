// The version window and the main screen's system handlers over a sample main screen:
// the version window's layout, its built-in version text, its links through a recording
// opener and its ways out; the request block after each system-window result; demo play;
// the spectator's take-over; the screen settings; the city panel's lists; and the
// information window. Driven through the headless input queue; none sleeps.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "frame/DisplayMode.h"
#include "frame/Game.h"
#include "frame/MessagePump.h"
#include "frame/system/Settings.h"
#include "frame/system/Shell.h"
#include "graphics/text/BitmapFont.h"
#include "tools/resources/ResourceWriters.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/ScreenEffect.h"
#include "platform/HeadlessVideo.h"
#include "platform/Platform.h"
#include <functional>
#include "rules/cities/CityQueries.h"
#include "rules/forces/DistrictLife.h"
#include "rules/officers/OfficerLists.h"
#include "startup/flow/ConfigEditManager.h"
#include "startup/flow/ConfigurationDialog.h"
#include "startup/flow/ScreenResolution.h"
#include "strategy/screen/MainScreenHandlers.h"
#include "strategy/screen/SystemWindow.h"
#include "strategy/screen/VersionWindow.h"
#include "strategy/turn/TakeOver.h"
#include "data/files/StateHash.h"
#include "tests/strategy/screen/FrameScript.h"
#include "tests/strategy/screen/MainScreenWorld.h"
#include "tests/strategy/screen/SolidCellFont.h"
#include "ui/ListContextHolder.h"
#include "ui/ListSelection.h"
#include "ui/widgets/Windows.h"

namespace {

VxPoint Centre(const VxRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// The addresses handed to the browser, and whether the version window was open then.
std::vector<std::string> g_opened;
// The window under test lives on a test's stack, so this pointer is set just before the modal run
// and goes back to null right after it. While it is null the recorder writes false instead of
// following it.
CTacVersionInfo* g_version = nullptr;
std::vector<bool> g_openWhenOpened;
// Installed through SetWebPageOpener in place of the real one, so no browser starts during the
// tests. It captures nothing, which is why its records are globals. Answering kShellStarted tells
// the caller that the address was opened.
int32_t RecordingOpener(const char* url) {
    g_opened.emplace_back(url);
    g_openWhenOpened.push_back(g_version && g_version->IsOpen());
    return kShellStarted;
}

// The fixture puts a private configuration directory, a known set of display modes, a scripted
// list service and the recording opener around the sample main screen. The swapped services are
// process-wide, so the old ones are kept here and put back for the next test.
class HandlersTest : public MainScreenWorld {
protected:
    explicit HandlersTest(int32_t w = kW, int32_t h = kH) : MainScreenWorld(w, h) {}
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so the template has to be a writable array and not
        // a string literal. If it fails, configDir stays empty and TearDown has nothing to delete.
        char tmpl[] = "/tmp/vx_handlers_XXXXXX";
        if (mkdtemp(tmpl)) configDir = tmpl;
        setenv("VEXOR_CONFIG", configDir.c_str(), 1);
        video = dynamic_cast<platform::HeadlessVideoSystem*>(&platform::Video());
        if (video) {
            video->SetDisplay(1920, 1200);
            video->SetModes({{1280, 720, 32, 60}, {1920, 1200, 32, 60}});
        }
        // The reset comes after VEXOR_CONFIG and the display modes are set and before the base
        // class builds its world, so settings left by an earlier test do not carry into this one.
        CConfigEditManager::Reset();
        MainScreenWorld::SetUp();
        oldLists = SetListSelectionService(&lists);
        oldOpener = SetWebPageOpener(&RecordingOpener);
        // Globals outlive a test, so what an earlier one opened would otherwise be counted here.
        g_opened.clear();
        g_openWhenOpened.clear();
        OpenMap(GetPlayerCityId(*db));
    }
    // The opener and the list service go back first: `lists` is a member of this fixture, and the
    // global service pointer would dangle once the fixture is destroyed.
    void TearDown() override {
        SetWebPageOpener(oldOpener);
        SetListSelectionService(oldLists);
        MainScreenWorld::TearDown();
        GetGame().SetGameState(0);
        ResetMessagePump();
        CConfigEditManager::Reset();
        unsetenv("VEXOR_CONFIG");
        std::error_code ec;
        // The overload with an error code reports a failed removal without throwing, so cleaning
        // up cannot fail a test that passed.
        if (!configDir.empty()) std::filesystem::remove_all(configDir, ec);
    }
    VersionWindowRecord VersionRecord() { return {&zngl::GetDefaultAllocator(), db.get(), 4096, 0x50000}; }
    // Works out the window's place from the display size alone, so clicks can be queued before the
    // window exists. On a 1024 x 576 display a 794 x 382 window gets its corner at (115, 97).
    VxRect VersionRect() const {
        const VxPoint d = DisplaySize();
        return {(d.x - kVersionWindowSize.x) / 2, (d.y - kVersionWindowSize.y) / 2, kVersionWindowSize.x,
                kVersionWindowSize.y};
    }
    // Turns a rectangle given relative to the version window into the screen point at its centre.
    // The back button, 342 in and 110 wide, gives x = 115 + 342 + 55 = 512 on a display 1024 wide.
    VxPoint InVersion(const VxRect& r) const {
        const VxRect w = VersionRect();
        return {w.x + r.x + r.w / 2, w.y + r.y + r.h / 2};
    }
    int32_t PlayerForce() { return GetPlayerForceId(*db); }

    class CScreenSettingsScript;

    std::string configDir;
    platform::HeadlessVideoSystem* video = nullptr;
    CScriptedListSelectionService lists;
    IListSelectionService* oldLists = nullptr;
    WebPageOpener oldOpener = nullptr;
};

// ---- the version window ----------------------------------------------------------------------

TEST_F(HandlersTest, TheVersionWindowIsCentredWithItsButtonsInPlace) {
    CTacVersionInfo window;
    window.Init(VersionRecord());
    window.Open();
    const VxRect w = window.WindowRect();
    // The size is written out as numbers and not taken from kVersionWindowSize, so a mistaken
    // change of that constant fails here instead of moving the expectation along with it.
    EXPECT_EQ(w.x, (1024 - 794) / 2);
    EXPECT_EQ(w.y, (576 - 382) / 2);
    EXPECT_EQ(w.w, 794);
    EXPECT_EQ(w.h, 382);
    ASSERT_NE(window.BackButton(), nullptr);
    const VxRect back = window.BackButton()->GetAbsoluteRect();
    EXPECT_EQ(back.x, w.x + 342);
    EXPECT_EQ(back.y, w.y + 313);
    EXPECT_EQ(back.w, 110);
    for (int32_t i = 0; i < 2; ++i) {
        ASSERT_NE(window.Link(i), nullptr);
        const VxRect l = window.Link(i)->GetAbsoluteRect();
        EXPECT_EQ(l.x, w.x + kVersionLinkRects[static_cast<std::size_t>(i)].x);
        EXPECT_EQ(l.y, w.y + kVersionLinkRects[static_cast<std::size_t>(i)].y);
        EXPECT_EQ(l.w, 300);
    }
    window.Close();
}

TEST_F(HandlersTest, TheBuiltInVersionStringIsDrawnInNearWhite) {
    const std::string version = ProgramVersionString();
    // rfind with position 0 can match only at the start, so this is a prefix test: whatever
    // follows 1.0.0 is left open.
    EXPECT_EQ(version.rfind("1.0.0", 0), 0u) << version;
    EXPECT_LE(version.size() * 10, static_cast<std::size_t>(kVersionTextRect.w)) << "the text fits its box";
    // With this font a printed character fills its whole cell, which lets the expected number of
    // text pixels be worked out exactly. It has to be loaded before the window draws its text.
    ASSERT_TRUE(LoadSolidCellFont());  // the version text's size is 10 x 20
    CTacVersionInfo window;
    window.Init(VersionRecord());
    window.Open();
    Step(3);
    const VxRect w = window.WindowRect();
    int white = 0;
    for (int32_t y = 0; y < kVersionTextRect.h; ++y)
        for (int32_t x = 0; x < kVersionTextRect.w; ++x)
            if (PixelIs(w.x + kVersionTextRect.x + x, w.y + kVersionTextRect.y + y, 0xF8F8F8)) ++white;
    // Every printed character a whole solid cell of the box's height.
    const auto printed = std::count_if(version.begin(), version.end(), [](char c) { return c != ' '; });
    // Blanks paint nothing, so only the other characters count. In a box 20 high, the five
    // characters of 1.0.0 alone would give 5 * 10 * 20 = 1000 pixels. One clipped or overlapping
    // character already changes the sum.
    EXPECT_EQ(white, static_cast<int>(printed) * 10 * kVersionTextRect.h) << "the version text";
    // The same box without the text has none: the first box's interior below the picture.
    int elsewhere = 0;
    // Samples a single row, six pixels under the text box and just as wide. If the picture itself
    // held this near-white, the count above would prove nothing about the text.
    for (int32_t x = 0; x < kVersionTextRect.w; ++x)
        if (PixelIs(w.x + kVersionTextRect.x + x, w.y + kVersionTextRect.y + kVersionTextRect.h + 6, 0xF8F8F8))
            ++elsewhere;
    EXPECT_EQ(elsewhere, 0);
    window.Close();
    UnloadBitmapFont();
}

// A second opening reads and unpacks none of its pictures' sets again, and draws the same
// window; closed, the window holds none of them.
TEST_F(HandlersTest, AReopenedVersionWindowDecodesNothingAgainAndDrawsTheSameWindow) {
    // Something else may already hold these sets, so the counts after closing are compared with
    // this starting point and not with zero.
    std::array<int, 2> heldBefore{};
    for (std::size_t k = 0; k < kVersionPictureSets.size(); ++k) heldBefore[k] = GetImageSetRefCount(kVersionPictureSets[k]);
    std::vector<uint32_t> firstPixels;
    std::array<uint32_t, 2> firstDecodes{};
    // Each pass builds its own window object, so the second one cannot reuse anything kept in the
    // first. Pass 0 records the pixels and decode counts, pass 1 compares against them.
    for (int pass = 0; pass < 2; ++pass) {
        CTacVersionInfo window;
        window.Init(VersionRecord());
        window.Open();
        const CVexorSurface* s = window.Background();
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->pixels, nullptr);
        // The pixels are copied because the window that owns the surface is gone by the time the
        // second pass compares. The length is pitch times height, so any padding at the end of a
        // row is compared too.
        std::vector<uint32_t> pixels(s->pixels, s->pixels + static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->height));
        for (std::size_t k = 0; k < kVersionPictureSets.size(); ++k) {
            const uint32_t decodes = GetImageSetDecodeCount(kVersionPictureSets[k]);
            // Without this check, two counts of zero would compare as equal and the test would
            // pass though no set had been read at all.
            EXPECT_GT(decodes, 0u) << "set " << kVersionPictureSets[k];
            if (pass == 0) firstDecodes[k] = decodes;
            else EXPECT_EQ(decodes, firstDecodes[k]) << "set " << kVersionPictureSets[k] << " read again";
        }
        if (pass == 0) firstPixels = pixels;
        else EXPECT_TRUE(pixels == firstPixels) << "the reopened window's picture differs";
        window.Close();
        // Checked while the window object still exists, so it is Close that has to let the sets go
        // and not the destructor.
        for (std::size_t k = 0; k < kVersionPictureSets.size(); ++k)
            EXPECT_EQ(GetImageSetRefCount(kVersionPictureSets[k]), heldBefore[k]) << "set " << kVersionPictureSets[k];
    }
}

TEST_F(HandlersTest, ALinkHandsItsAddressToTheOpenerAndKeepsTheWindowOpen) {
    ASSERT_TRUE(WriteRegistryString("WebPage1", "https://example.com/vexor"));
    ASSERT_TRUE(WriteRegistryString("WebPage2", "file:///etc/passwd"));
    CTacVersionInfo window;
    g_version = &window;
    window.Init(VersionRecord());
    const VxPoint first = InVersion(kVersionLinkRects[0]), second = InVersion(kVersionLinkRects[1]);
    // All four clicks are queued up front because DoModal does not return until the last one
    // closes the window. The first link is clicked again after the second, which shows that the
    // refused address left the window open and working. So two openings are expected from three
    // link clicks.
    ClickIn(100, first.x, first.y);
    ClickIn(300, second.x, second.y);
    ClickIn(500, first.x, first.y);
    const VxPoint back = InVersion(kVersionBackRect);
    // The queued clicks are handled only inside DoModal, so the sounds found afterwards all come
    // from that run.
    ClearSounds();
    ClickIn(700, back.x, back.y);
    ResetModalState();
    window.DoModal();
    g_version = nullptr;
    EXPECT_EQ(g_opened, (std::vector<std::string>{"https://example.com/vexor", "https://example.com/vexor"}))
        << "a file address is not opened";
    EXPECT_EQ(g_openWhenOpened, (std::vector<bool>{true, true}));
    EXPECT_EQ(window.Result(), 0);
    const std::vector<int> sounds = Sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), kSoundCancel), sounds.end()) << "back plays sound 3";
    WriteRegistryString("WebPage1", "");
    WriteRegistryString("WebPage2", "");
}

TEST_F(HandlersTest, AnAbsentAddressLeavesTheLinkEmptyAndItsClickOpensNothing) {
    WriteRegistryString("WebPage1", "");
    CTacVersionInfo window;
    window.Init(VersionRecord());
    const VxPoint first = InVersion(kVersionLinkRects[0]);
    // The left click tries the empty link, and the right click at the same spot, 200 later, ends
    // the modal run. If the first click had closed the window or opened a page, the checks below
    // would tell them apart through the recorded addresses.
    ClickIn(100, first.x, first.y);
    ClickIn(300, first.x, first.y, 0, platform::MouseButton::Right);
    ClearSounds();
    ResetModalState();
    window.DoModal();
    EXPECT_TRUE(g_opened.empty());
    EXPECT_EQ(window.Result(), 0) << "the right click closed it";
    const std::vector<int> sounds = Sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), kSoundCancel), sounds.end());
}

TEST_F(HandlersTest, TheHelpWindowOpensTheVersionWindowAboveItAndComesBack) {
    // System window -> help -> version (right click) -> help back -> system back.
    const VxRect sys = KinouWindowRect(KinouWindowKind::System, DisplaySize());
    const VxRect helpButton = KinouButtonRect(KinouWindowKind::System, 6);
    const VxRect help = KinouWindowRect(KinouWindowKind::Help, DisplaySize());
    const VxRect versionButton = KinouButtonRect(KinouWindowKind::Help, 2);
    const VxRect helpBack = KinouButtonRect(KinouWindowKind::Help, 3);
    const VxRect sysBack = KinouButtonRect(KinouWindowKind::System, 10);
    // Only the two clicks leading to the version window are queued here. The three leading back
    // out are queued by the script once that window is up, so they cannot land on an earlier one.
    // The offset of 10 puts each click just inside its button.
    ClickIn(100, sys.x + helpButton.x + 10, sys.y + helpButton.y + 10);
    ClickIn(300, help.x + versionButton.x + 10, help.y + versionButton.y + 10);
    bool versionSeen = false;
    int32_t nestAtVersion = 0;
    FrameScript script([&] {
        // The script runs again on later frames while the window is still open. Without
        // versionSeen it would queue the three closing clicks each time, and the extra ones would
        // fall on the windows underneath.
        if (auto* v = dynamic_cast<CTacVersionInfo*>(display_.ModalView()); v && !versionSeen) {
            versionSeen = true;
            nestAtVersion = KinouDimEffect()->NestCount();
            // The point (5, 5) lies outside the version window, so this also shows that a right
            // click need not hit the window to close it.
            ClickIn(100, 5, 5, 0, platform::MouseButton::Right);
            ClickIn(300, help.x + helpBack.x + 10, help.y + helpBack.y + 10);
            ClickIn(500, sys.x + sysBack.x + 10, sys.y + sysBack.y + 10);
        }
    });
    ResetModalState();
    CTacKinouWin window;
    window.Init({&zngl::GetDefaultAllocator(), db.get(), 4096, 0x50000, map.get()});
    EXPECT_EQ(window.DoModal(), kKinouBack);
    EXPECT_TRUE(versionSeen);
    EXPECT_EQ(nestAtVersion, 2) << "the version window's dimming nests in the system window's";
    EXPECT_EQ(KinouDimEffect()->NestCount(), 0);
}

// ---- the request block -----------------------------------------------------------------------

TEST_F(HandlersTest, EachSystemResultReachesTheRequestBlock) {
    const int32_t city = map->CurrentCity();
    struct Case {
        int32_t result;
        int32_t endTurn, battle, kind, display, requested, flag;
        int32_t gameState;
    };
    // In each row the result is followed by the expected request fields and the game state. A
    // target city of -1 means the field keeps its default. For the results 4, 5 and 6 the battle
    // kind is the result less 4, and 6 names no city.
    const Case cases[] = {
        {kKinouSaved, 0, 0, 0, 0, -1, 0, 0},
        {kKinouLoaded, 1, 0, 0, 0, -1, 1, 4},
        {kKinouStartMenu, 1, 0, 0, 0, -1, 1, 1},
        {4, 0, 1, 0, 0, city, 1, 0},
        {5, 0, 1, 1, 0, city, 1, 0},
        {6, 0, 1, 2, 0, -1, 1, 0},
        {kKinouConfiguration, 0, 0, 0, 1, city, 1, 0},
        {kKinouQuit, 0, 0, 0, 0, -1, 1, 0},
        {kKinouBack, 0, 0, 0, 0, -1, 0, 0},
        {-1, 0, 0, 0, 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // Everything a case could change is put back first, and to values that differ from the
        // expected outcome: a restart value of 7 shows that loading clears it, and spectator mode
        // switched on shows which results end it.
        map->Request() = MainScreenRequest{};
        GetGame().SetGameState(0);
        GetGame().SetRestartValue(7);
        SetSpectatorMode(true);
        // The row after kKinouQuit expects the program not to be quitting, so the quit state must
        // not last from one case to the next.
        ResetMessagePump();
        map->ActOnSystemResult(c.result, 0, 1280, 720);
        // Pending messages are handled before the checks, so that a quit passed on as a message
        // has taken effect when IsQuitting is read.
        PumpMessages();
        const MainScreenRequest& r = map->Request();
        EXPECT_EQ(r.endTurn, c.endTurn);
        EXPECT_EQ(r.battleRequest, c.battle);
        EXPECT_EQ(r.battleKind, c.kind);
        EXPECT_EQ(r.displayChange, c.display);
        EXPECT_EQ(r.targetCity, c.requested);
        EXPECT_EQ(r.requestFlag, c.flag);
        EXPECT_EQ(GetGame().GetGameState(), c.gameState);
        if (c.result == kKinouLoaded) { EXPECT_EQ(GetGame().GetRestartValue(), 0); }
        if (c.result == kKinouLoaded || c.result == kKinouStartMenu) { EXPECT_FALSE(IsSpectatorMode()); }
        if (c.result == kKinouConfiguration) {
            EXPECT_EQ(r.displayWidth, 1280);
            EXPECT_EQ(r.displayHeight, 720);
            EXPECT_EQ(r.fullScreen, 0);
        }
        EXPECT_EQ(IsQuitting(), c.result == kKinouQuit) << "quit closes the program as its window does";
    }
    ResetMessagePump();
    SetSpectatorMode(false);
}

TEST_F(HandlersTest, DemoPlayHandsTheOtherDistrictsCitiesToTheRulerAndTurnsSpectatorModeOn) {
    CForce* force = Force(PlayerForce());
    ASSERT_NE(force, nullptr);
    // A second district of the player's force, on a city of the force other than the ruler's.
    const int32_t rulerCity = GetPlayerCityId(*db);
    int32_t other = -1;
    for (int32_t c = 0; c < 40 && other < 0; ++c)
        if (c != rulerCity && City(c) && City(c)->GetForceId() == force->GetId()) other = c;
    ASSERT_GE(other, 0) << "the sample world gives the player two cities";
    int32_t viceroy = -1;
    // Takes the first serving officer of the chosen city, skipping empty places in the list. The
    // new district needs a viceroy, so the test stops below if nobody serves there.
    for (int32_t i = 0; i < City(other)->GetOfficerCount(CityOfficerList::Serving) && viceroy < 0; ++i)
        if (const CPerson* p = City(other)->GetOfficer(CityOfficerList::Serving, i)) viceroy = p->GetId();
    ASSERT_GE(viceroy, 0);
    const int32_t cities[] = {other};
    const int32_t made = CreateDistrict(*db, viceroy, force->GetId(), cities);
    ASSERT_GE(made, 0);
    ASSERT_EQ(force->GetDistrictCount(), 2);
    // Read before the demo play starts, so the later comparison shows the second city joining the
    // ruler's district and not both cities moving to some new one.
    const int32_t rulerDistrict = City(rulerCity)->Get(CityField::district);
    map->ActOnSystemResult(kKinouDemoPlay, 0, 0, 0);
    EXPECT_EQ(City(other)->Get(CityField::district), rulerDistrict) << "the city went to the ruler's district";
    EXPECT_EQ(force->GetDistrictCount(), 1);
    EXPECT_EQ(force->Get(ForceField::isPlayer), 0);
    EXPECT_TRUE(IsSpectatorMode());
    EXPECT_EQ(map->Request().endTurn, 1);
    EXPECT_EQ(map->Request().requestFlag, 1);
    // In spectator mode it does nothing more.
    map->Request() = MainScreenRequest{};
    // The first call left spectator mode on. With a fresh request block, a flag that stays 0 shows
    // that the second call ended before making any request.
    map->ActOnSystemResult(kKinouDemoPlay, 0, 0, 0);
    EXPECT_EQ(map->Request().requestFlag, 0);
    SetSpectatorMode(false);
}

// ---- the take-over ---------------------------------------------------------------------------

TEST_F(HandlersTest, TheTakeOverRuleMakesOnlyTheChosenForceThePlayersAndRefusesAMissingOne) {
    const int32_t player = PlayerForce();
    int32_t other = -1;
    for (int32_t f = 0; f < 40 && other < 0; ++f)
        if (f != player && Force(f)) other = f;
    ASSERT_GE(other, 0);
    // An id inside the valid range that has no force behind it. If all forty exist it stays -1,
    // which merely repeats a case in the list of bad ids.
    int32_t missing = -1;
    for (int32_t f = 0; f < 40 && missing < 0; ++f)
        if (!Force(f)) missing = f;
    const auto players = [&] {
        std::vector<int32_t> out;
        for (int32_t f = 0; f < 40; ++f)
            if (Force(f) && Force(f)->Get(ForceField::isPlayer) != 0) out.push_back(f);
        return out;
    };
    // A force that is not there: refused, nothing changes, the spectator mode stays.
    SetSpectatorMode(true);
    // The ids -1 and 40 lie just outside the range 0 to 39. The hash covers the whole game state,
    // so a refusal that had already cleared the old player's flag would show up.
    for (const int32_t bad : {-1, 40, 1000, missing}) {
        const uint64_t before = StateHash(*db);
        EXPECT_FALSE(TakeOverForceAsPlayer(*db, bad)) << bad;
        EXPECT_EQ(StateHash(*db), before) << bad;
        EXPECT_EQ(players(), std::vector<int32_t>{player}) << bad;
        EXPECT_TRUE(IsSpectatorMode()) << bad;
    }
    // Another force taken over: it alone is the player's, and the spectator mode ends.
    EXPECT_TRUE(TakeOverForceAsPlayer(*db, other));
    EXPECT_EQ(players(), std::vector<int32_t>{other});
    EXPECT_FALSE(IsSpectatorMode());
    EXPECT_EQ(GetPlayerForceId(*db), other);
    // And back to the first.
    SetSpectatorMode(true);
    EXPECT_TRUE(TakeOverForceAsPlayer(*db, player));
    EXPECT_EQ(players(), std::vector<int32_t>{player});
    EXPECT_FALSE(IsSpectatorMode());
}

TEST_F(HandlersTest, TheTakeOverAsksListsConfirmsAndReopensTheListOnNo) {
    const int32_t player = PlayerForce();
    // This is the state that demo play leaves behind: no force is the player's and spectator mode
    // is on.
    Force(player)->Set(ForceField::isPlayer, 0);
    SetSpectatorMode(true);
    // No: nothing listed, spectator mode back.
    messages.answers = {0};
    map->TakeOverForce();
    EXPECT_TRUE(lists.seen.empty());
    EXPECT_TRUE(IsSpectatorMode());
    // Yes, a force, no (the list again), a cancel: spectator mode back, nobody the player.
    messages.entries.clear();
    // The answers are used in order: yes to taking over, then no to the chosen force. The list
    // script picks row 0 and then cancels. The no leads back to the list and not to the first
    // question, hence two lists but only two questions.
    messages.answers = {1, 0};
    lists.script = {{false, {0}}, {true, {}}};
    map->TakeOverForce();
    ASSERT_EQ(lists.seen.size(), 2u);
    EXPECT_EQ(lists.seen[0].code, 43);
    EXPECT_TRUE(IsSpectatorMode());
    for (int32_t f = 0; f < 40; ++f)
        if (Force(f)) { EXPECT_EQ(Force(f)->Get(ForceField::isPlayer), 0) << f; }
    ASSERT_EQ(Questions().size(), 2u);
    EXPECT_EQ(Questions()[0], "m5026");
    EXPECT_EQ(Questions()[1].rfind("m5027 F", 0), 0u) << Questions()[1];
    // Yes, the player's old force, yes: it is the player's and spectator mode is off.
    int32_t row = -1, n = 0;
    // The list answers with a row and not with a force id, and its rows hold only the forces that
    // exist, in id order. With forces 0, 2 and 3 present, force 2 would be row 1.
    for (int32_t f = 0; f < 40; ++f)
        if (FindForce(*db, f)) {
            if (f == player) row = n;
            ++n;
        }
    ASSERT_GE(row, 0);
    lists.seen.clear();
    messages.answers = {1, 1};
    lists.script = {{false, {row}}};
    map->TakeOverForce();
    EXPECT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(Force(player)->Get(ForceField::isPlayer), 1);
    EXPECT_FALSE(IsSpectatorMode());
}

// ---- the screen settings ---------------------------------------------------------------------

// The person at the configuration dialog: the first time it opens he turns to its screen page
// and presses the change button, then chooses `wanted` from the list of sizes; each later time he
// accepts it without a change.
class HandlersTest::CScreenSettingsScript {
public:
    CScreenSettingsScript(HandlersTest& h, ResolutionEntry wanted)
        : h_(h), wanted_(wanted), script_([this] { Frame(); }) {}
    bool chose = false;
    int opened = 0;
    // The next dialog may lie at the same address as the last one.
    void ForgetDialog() { current_ = nullptr; }

private:
    // Runs once per frame and acts on whichever window is modal at that moment. Each step queues
    // its click once and then waits for a later frame to show the result, since the modal loop is
    // what drives these calls.
    void Frame() {
        CView* modal = h_.display_.ModalView();
        auto* d = dynamic_cast<CStartupConfigurationDlg*>(modal);
        // A dialog whose view is not built yet has no tabs or buttons to aim at. It also ends up
        // in this branch, where the second cast gives null, and so is simply looked at again next
        // frame.
        if (!d || !d->ViewBuilt()) {
            if (auto* r = dynamic_cast<CScreenResolution*>(modal); r && !chose) {
                for (std::size_t i = 0; i < r->Entries().size(); ++i) {
                    if (r->Entries()[i] != wanted_) continue;
                    const VxRect line = r->LineRect(static_cast<int32_t>(i));
                    // A line of zero width has no place to click. Returning before `chose` is set
                    // means the search is repeated on the next frame.
                    if (line.w == 0) return;
                    chose = true;
                    const VxPoint c = Centre(line);
                    h_.ClickIn(0, c.x, c.y);
                }
            }
            return;
        }
        // Dialogs are told apart by address. When the size list closes and the same dialog is
        // modal again, it is not counted as a new opening and its first click is not repeated.
        if (d != current_) {
            current_ = d;
            ++opened;
            if (opened == 1) {
                const VxPoint t = Centre(d->View().Tab(4).GetAbsoluteRect());
                h_.ClickIn(100, t.x, t.y);
            } else {
                const VxPoint a = Centre(d->StandardButton(CStartupBaseDialog::kFirst)->GetAbsoluteRect());
                h_.ClickIn(100, a.x, a.y);
            }
        }
        // The click is aimed at the button's place at this moment, so it waits until the page has
        // stopped sliding. changeQueued_ keeps the button from being pressed again on later
        // frames.
        if (opened == 1 && !changeQueued_ && d->View().CurrentPage() == 4 && !d->View().Sliding()) {
            changeQueued_ = true;
            const VxPoint b = Centre(d->View().ChangeButton().GetAbsoluteRect());
            h_.ClickIn(100, b.x, b.y);
        }
    }
    HandlersTest& h_;
    ResolutionEntry wanted_;
    CStartupConfigurationDlg* current_ = nullptr;
    bool changeQueued_ = false;
    // Declared last, so it is built after the fields its callback uses and destroyed before them.
    FrameScript script_;
};

TEST_F(HandlersTest, TheScreenSettingsWriteTheSizeAndTheRequestAndASecondCallWithoutAChangeAnswersZero) {
    WriteRegistryDword("ScreenMode", 0);
    // Has to exist before RunScreenSettings is called: that call stays in the dialog's modal loop,
    // and only this object's frame callback clicks anything in it.
    HandlersTest::CScreenSettingsScript person(*this, {0, 1280, 720});
    bool& chose = person.chose;
    int& opened = person.opened;
    EXPECT_EQ(map->RunScreenSettings(), 1);
    EXPECT_TRUE(chose);
    // The mode starts at 9 because the expected value is 0, so a read that left the variable
    // untouched would be noticed.
    uint32_t mode = 9, w = 0, h = 0;
    EXPECT_TRUE(ReadRegistryDword("ScreenMode", mode));
    EXPECT_TRUE(ReadRegistryDword("WindowSizeX", w));
    EXPECT_TRUE(ReadRegistryDword("WindowSizeY", h));
    EXPECT_EQ(mode, 0u);
    EXPECT_EQ(w, 1280u);
    EXPECT_EQ(h, 720u);
    const MainScreenRequest& r = map->Request();
    EXPECT_EQ(r.displayChange, 1);
    EXPECT_EQ(r.displayWidth, 1280);
    EXPECT_EQ(r.displayHeight, 720);
    EXPECT_EQ(r.fullScreen, 0);
    EXPECT_EQ(r.targetCity, map->CurrentCity());
    EXPECT_EQ(r.requestFlag, 1);
    // The turn takes the request: the window has the new size.
    EXPECT_TRUE(map->TakeDisplayModeRequest());
    EXPECT_EQ(window_.ClientWidth(), 1280);
    EXPECT_EQ(window_.ClientHeight(), 720);
    // The reopened dialog accepted without a change: 0, and the request stays taken.
    person.ForgetDialog();
    // If the earlier address were still remembered and the new dialog lay there, it would not
    // count as opened, no accept click would be queued and this call would not return.
    EXPECT_EQ(map->RunScreenSettings(), 0);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(map->Request().displayChange, 0);
}

// The display shrank after the choice: the turn's change is refused with its message, the
// window keeps its size, and the settings the dialog wrote stay for the next start.
std::vector<std::pair<int32_t, int32_t>> g_refused;
TEST_F(HandlersTest, AChosenSizeThatNoLongerFitsIsRefusedWithItsMessageAndTheScreenStays) {
    HandlersTest::CScreenSettingsScript person(*this, {0, 1280, 720});
    g_refused.clear();
    // The handler captures nothing, so the refused sizes go into a global, which is cleared first
    // because it outlives the test.
    SetDisplayModeRejectedHandler([](int32_t w, int32_t h, int32_t) { g_refused.emplace_back(w, h); });
    ASSERT_EQ(map->RunScreenSettings(), 1);
    ASSERT_TRUE(person.chose);
    // Running the settings has only placed a request, so this is the size from before the change,
    // which the window must still have after the refusal.
    const int32_t width = window_.ClientWidth(), height = window_.ClientHeight();
    ASSERT_NE(video, nullptr);
    // The display shrinks between the choice and the turn that carries it out. The 1280 x 720
    // chosen a moment ago no longer fits on 1024 x 576.
    video->SetDisplay(1024, 576);
    EXPECT_FALSE(map->TakeDisplayModeRequest()) << "the mode no longer fits";
    SetDisplayModeRejectedHandler(nullptr);
    EXPECT_EQ(g_refused, (std::vector<std::pair<int32_t, int32_t>>{{1280, 720}})) << "its message, once";
    EXPECT_EQ(window_.ClientWidth(), width);
    EXPECT_EQ(window_.ClientHeight(), height);
    EXPECT_EQ(map->Request().displayChange, 0) << "the request is taken";
    EXPECT_FALSE(map->TakeDisplayModeRequest()) << "and not tried again";
    EXPECT_EQ(g_refused.size(), 1u);
}

// ---- the city panel's lists ------------------------------------------------------------------

// Records each selection's code and whether the city panel was shown while it ran.
class CPanelProbeLists final : public IListSelectionService {
public:
    CTacMainBase* screen = nullptr;
    std::vector<int> codes, counts;
    std::vector<bool> panelShown;
    std::vector<std::vector<const void*>> rows;
    // Stands in for the list window: it notes what was asked and returns -1 at once, so nothing is
    // chosen and no window opens. Only the addresses of the records are kept, for comparing.
    // `screen` must be set before the first call.
    int Run(const ListSelectionRequest& request) override {
        codes.push_back(request.code);
        counts.push_back(static_cast<int>(request.items.size()));
        panelShown.push_back(screen->CityPanel().IsShown());
        std::vector<const void*> r;
        for (const ListItem& i : request.items) r.push_back(i.record);
        rows.push_back(r);
        return -1;
    }
};

// Gives the test a public way to Dispatch, so a handler can be run by its index without finding
// and clicking its button.
class CDispatchingMap : public CForceMap {
public:
    using CForceMap::CForceMap;
    void Run(int32_t index) { Dispatch(index); }
};

TEST_F(HandlersTest, TheCityPanelListsRunUnderTheirCodesWithThePanelHiddenMeanwhile) {
    InstallMainScreenHandlers();
    // The fixture's own main screen is let go before a second one is built over the same game
    // data, so the two do not exist side by side.
    map.reset();
    auto probeMap = std::make_unique<CDispatchingMap>(*db);
    const int32_t city = GetPlayerCityId(*db);
    ASSERT_EQ(probeMap->Setup(city, 1, &zngl::GetDefaultAllocator()), 1);
    probeMap->Open();
    probeMap->ShowPartsOf(1, 1, 1, 0, 1);
    probeMap->SetInputWord(1);
    probeMap->CityPanel().OpenFor(city, 300, 200, true);
    // Gives the panel time to finish opening, since the check that follows requires it to be fully
    // open before any list is run.
    Step(40);
    ASSERT_TRUE(probeMap->CityPanel().IsOpen());
    CPanelProbeLists probe;
    probe.screen = probeMap.get();
    IListSelectionService* previous = SetListSelectionService(&probe);
    for (int32_t index : {40, 41, 42, 44}) probeMap->Run(index);
    // The probe is a local object, so the earlier service goes back before the checks, where a
    // failing ASSERT could leave the function.
    SetListSelectionService(previous);
    const CCity* c = City(city);
    // Of the four handlers run, the one at index 42 lists something only when the city has a
    // foreigner force. Otherwise it makes no selection and three codes are expected instead of
    // four.
    const bool tribe = CityForeignerForce(*db, *c) != nullptr;
    std::vector<int> want{78, 28};
    if (tribe) want.push_back(186);
    want.push_back(58);
    EXPECT_EQ(probe.codes, want);
    for (bool shown : probe.panelShown) EXPECT_FALSE(shown);
    EXPECT_TRUE(probeMap->CityPanel().IsShown()) << "the panel is shown again";
    // The officer list: the three groups, each sorted by key 54.
    int32_t officers = 0;
    // Counts the officers of the three groups directly from the city, leaving out empty places, to
    // compare with the rows of the first list.
    for (CityOfficerList g : {CityOfficerList::Serving, CityOfficerList::Free, CityOfficerList::Prisoners})
        for (int32_t i = 0; i < c->GetOfficerCount(g); ++i)
            if (c->GetOfficer(g, i)) ++officers;
    EXPECT_EQ(probe.counts[0], officers);
    EXPECT_EQ(probe.rows[1], (std::vector<const void*>{c}));
    // This screen was built by the test itself, so it is closed and its parts released here,
    // before the hooks installed at the start are cleared for later tests.
    probeMap->Close();
    probeMap->ReleaseParts();
    SetMainScreenHooks({});
}

// ---- the information window ------------------------------------------------------------------

TEST_F(HandlersTest, TheInformationWindowOpensAndThePartsAreShownAgain) {
    ASSERT_TRUE(map->Button(21) && map->Button(21)->IsShown());
    bool hiddenDuring = false, infoSeen = false;
    FrameScript script([&] {
        // The main screen is modal until the information window opens, so a different modal view
        // means that window is up. Button 21 stands for all the parts, and its state is read
        // before the right click that closes the window is queued.
        if (!infoSeen && display_.ModalView() != map.get()) {
            infoSeen = true;
            hiddenDuring = !map->Button(21)->IsShown();
            ClickIn(100, 5, 5, 0, platform::MouseButton::Right);
        }
    });
    ResetModalState();
    map->OpenInfoWindow();
    EXPECT_TRUE(infoSeen);
    EXPECT_TRUE(hiddenDuring) << "the parts are hidden while the window runs";
    EXPECT_TRUE(map->Button(21)->IsShown()) << "and shown again after it";
    // The modal view must be the main screen again, or later input would go to a window that is
    // already closed.
    EXPECT_EQ(display_.ModalView(), static_cast<CView*>(map.get()));
}

}  // namespace
