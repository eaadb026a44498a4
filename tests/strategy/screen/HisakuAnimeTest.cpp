// The secret-plan activation window on the headless display and the virtual clock: the
// banner rows and result stamps, the three step sequences with their stamps and sounds, a
// click that shortens a step, each sound once, the program closing ends a phase, an AI
// plan against the player played through the installed presentation, and the program's
// presentation of the player's plan movie, of another force's plan on the force map and of
// the map's focus on the player's city, beside the headless presentation that shows none.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/RuleTables.h"
#include "engine/System.h"
#include "frame/FrameStep.h"
#include "frame/MessagePump.h"
#include "frame/system/Log.h"
#include "frame/system/Settings.h"
#include "platform/Folders.h"
#include "platform/TextCodec.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/commands/plans/HisakuAreaTints.h"
#include "strategy/dialogs/cards/HisakuCard.h"
#include "strategy/screen/ForceMapGeometry.h"
#include "strategy/commands/plans/HisakuExecution.h"
#include "strategy/screen/plans/HisakuAnime.h"
#include "tests/strategy/screen/MainScreenWorld.h"

namespace {

class HisakuAnimeTest : public MainScreenWorld {
protected:
    void SetUp() override {
        MainScreenWorld::SetUp();
        display_.SetTopView(&root);
        user = Force(0)->Get(ForceField::ruler);
        defender = Force(1)->Get(ForceField::ruler);
    }
    int32_t Count(int id) const {
        const std::vector<int> s = Sounds();
        return static_cast<int32_t>(std::count(s.begin(), s.end(), id));
    }
    void TearDown() override {
        SetFrameSkipping(false);
        MainScreenWorld::TearDown();
    }
    // Plays both phases of one activation; returns the steps begun. The frames are skipped
    // (nothing drawn): the steps, their times and their sounds run as when shown.
    std::vector<int32_t> Play(const HisakuAnimeParams& opening, const HisakuAnimeParams& result, int32_t* stamp = nullptr) {
        SetFrameSkipping(true);
        CTacHisakuAnime anime(*db);
        EXPECT_TRUE(anime.Setup(nullptr));
        anime.PlayPhase(0, &opening);
        anime.PlayPhase(1, &result);
        if (stamp) *stamp = anime.ResultImage();
        std::vector<int32_t> steps = anime.StepsBegun();
        anime.Release();
        return steps;
    }
    CView root{{0, 0, kW, kH}, 0, nullptr, nullptr};
    int32_t user = -1, defender = -1;
};

TEST_F(HisakuAnimeTest, BannerRowsAndResultStamps) {
    const std::pair<int32_t, int32_t> rows[] = {{0, 0}, {1, 1}, {9, 9}, {10, 0}, {19, 0}, {20, 10}, {24, 14}, {25, 0}, {59, 0}, {-1, 0}};
    for (const auto& [plan, row] : rows) EXPECT_EQ(GetHisakuBannerRow(plan), row) << plan;
    struct Case {
        HisakuAnimeParams r;
        int32_t stamp;
    };
    const Case cases[] = {
        {{1, -1, 3, 0, 1, 0, 1}, 3690},   // the player's plan went through
        {{1, 5, 3, 0, 1, 1, 0}, 3689},    // the player's plan was countered
        {{1, 5, 3, 0, 0, 1, 1}, 3687},    // the player's counter failed
        {{1, 5, 3, 0, 0, 1, 0}, 3688},    // the player's counter succeeded
        {{1, 1500, 3, 0, 0, 1, 0}, 3690}, // no valid officer tried it
        {{1, -1, 3, 0, 0, 0, 1}, 3690},   // no counter
    };
    for (const Case& c : cases) EXPECT_EQ(GetHisakuResultImage(&c.r), c.stamp);
    EXPECT_EQ(GetHisakuResultImage(nullptr), 3689);
}

TEST_F(HisakuAnimeTest, EveryPictureOfTheWindowAndThePlansResolvesWhileItsSetIsHeld) {
    struct Range {
        int32_t set, first, last;
    };
    for (const Range& r : {Range{210, 3675, 3693}, Range{211, 3694, 3699}, Range{212, 3700, 3708}, Range{213, 1555, 1614}}) {
        ASSERT_EQ(LoadImageSet(r.set), 1) << r.set;
        for (int32_t id = r.first; id <= r.last; ++id) EXPECT_NE(GetImageSurface(id), nullptr) << id;
        ReleaseImageSet(r.set);
        EXPECT_EQ(GetImageSurface(r.first), nullptr) << "set " << r.set << " released";
    }
    // The banners: one row of 624 x 120 per plan group, 15 rows.
    LoadImageSet(211);
    VxRect banners{};
    ASSERT_NE(GetImageSurface(3699, &banners), nullptr);
    EXPECT_EQ(banners.w, 624);
    EXPECT_EQ(banners.h, 15 * 120);
    ReleaseImageSet(211);
}

TEST_F(HisakuAnimeTest, AnAiPlanThePlayerDoesNotCounterShowsItsActivationAndTheOutcome) {
    int32_t stamp = 0;
    const auto steps = Play({defender, -1, 3, 0, 0, 0, 0}, {defender, -1, 3, 40, 0, 0, 1}, &stamp);
    EXPECT_EQ(steps, (std::vector<int32_t>{1, 5}));
    EXPECT_EQ(stamp, 3690);
    EXPECT_EQ(Count(81), 1);
    EXPECT_EQ(Count(11), 0);
}

TEST_F(HisakuAnimeTest, ThePlayersPlanCounteredByTheAiRunsCounterRollAndOutcome) {
    int32_t stamp = 0;
    const auto steps = Play({user, -1, 3, 0, 1, 0, 0}, {user, defender, 3, 60, 1, 1, 0}, &stamp);
    EXPECT_EQ(steps, (std::vector<int32_t>{0, 3, 4, 5}));
    EXPECT_EQ(stamp, 3689);
    EXPECT_EQ(Count(81), 1);
}

TEST_F(HisakuAnimeTest, ThePlayerCounteringAnAiPlanRunsTheOtherSidesCounter) {
    int32_t stamp = 0;
    const uint32_t start = Now();
    const auto steps = Play({defender, -1, 3, 0, 0, 0, 0}, {defender, user, 3, 70, 0, 1, 0}, &stamp);
    EXPECT_EQ(steps, (std::vector<int32_t>{1, 2, 4, 5}));
    EXPECT_EQ(stamp, 3688);
    EXPECT_EQ(Count(11), 1);
    EXPECT_EQ(Count(81), 0);
    // Each sound once: the activation, the counter, the roll, the clash, the sweep, the outcome.
    for (const int id : {130, 144, 131, 41, 40, 42}) EXPECT_EQ(Count(id), 1) << id;
    // Unshortened, the steps take their whole frames (33 ms each).
    EXPECT_GE(Now() - start, (81u + 91u + 131u + 81u) * 33u);
}

TEST_F(HisakuAnimeTest, AClickInTheCounterJumpsToTheOutcomeAndOneInTheOutcomeChangesNothing) {
    CTacHisakuAnime anime(*db);
    ASSERT_TRUE(anime.Setup(nullptr));
    const HisakuAnimeParams opening{defender, -1, 3, 0, 0, 0, 0};
    // A click during the activation step ends it at once.
    const uint32_t begin = Now();
    ClickIn(200, 640, 300);
    anime.PlayPhase(0, &opening);
    EXPECT_LT(Now() - begin, 81u * 33u);
    const HisakuAnimeParams result{defender, user, 3, 70, 0, 1, 0};
    ClickIn(500, 640, 300);    // in step 2
    ClickIn(2000, 640, 300);   // in step 5
    const uint32_t start = Now();
    anime.PlayPhase(1, &result);
    EXPECT_EQ(anime.StepsBegun(), (std::vector<int32_t>{1, 2, 5}));
    // Step 5 ran whole after the jump: its 81 frames from the jump at about 500 ms.
    EXPECT_GE(Now() - start, 500u + 81u * 33u);
    EXPECT_EQ(Count(131), 0) << "no roll";
    anime.Release();
}

TEST_F(HisakuAnimeTest, TheProgramClosingEndsThePhase) {
    CTacHisakuAnime anime(*db);
    ASSERT_TRUE(anime.Setup(nullptr));
    const HisakuAnimeParams result{defender, user, 3, 70, 0, 1, 0};
    SetFrameBudget(20);
    const uint32_t start = Now();
    anime.PlayPhase(1, &result);
    EXPECT_EQ(anime.CurrentStep(), -1);
    EXPECT_LT(Now() - start, 90u * 33u) << "the phase stopped with the program";
    anime.Release();
}

TEST_F(HisakuAnimeTest, ANullRecordOrABadPhasePlaysNothing) {
    CTacHisakuAnime anime(*db);
    ASSERT_TRUE(anime.Setup(nullptr));
    const HisakuAnimeParams r{defender, -1, 3, 0, 0, 0, 0};
    const uint32_t start = Now();
    anime.PlayPhase(0, nullptr);
    anime.PlayPhase(6, &r);
    EXPECT_EQ(Now(), start);
    EXPECT_TRUE(anime.StepsBegun().empty());
    EXPECT_TRUE(Sounds().empty());
    anime.Release();
    EXPECT_EQ(GetImageSetRefCount(210), 0);
    EXPECT_EQ(GetImageSetRefCount(211), 0);
}

TEST_F(HisakuAnimeTest, AStepFourFrameShowsTheWindowsPieces) {
    CTacHisakuAnime anime(*db);
    ASSERT_TRUE(anime.Setup(nullptr));
    const HisakuAnimeParams result{user, defender, 3, 60, 1, 1, 1};
    SetFrameBudget(40 + 91 * 33 / 16 + 60 * 33 / 16);  // into step 4, past its pieces' entry
    anime.PlayPhase(1, &result);
    ASSERT_EQ(anime.StepsBegun(), (std::vector<int32_t>{3, 4}));
    const CVexorSurface* c = anime.Composition();
    ASSERT_NE(c, nullptr);
    // The gauge's sweep and the roll band leave colour where they lie.
    int coloured = 0;
    for (int32_t x = 0; x < 1280; x += 8) coloured += (*c->PixelAt(x, 288) & 0x00FFFFFFu) != 0;
    EXPECT_GT(coloured, 100);
    anime.Release();
}

// A frame is drawn over what the last frame left (only that is cleared, and only what
// either frame covered is composed again): after another frame of any step it is the same
// picture as drawn on a fresh window, also where the frame before covered more (a window
// without officers has no portraits below the strip).
TEST_F(HisakuAnimeTest, AFrameDrawnAfterAnyOtherIsTheSameAsDrawnAlone) {
    const HisakuAnimeParams faces{user, defender, 3, 60, 1, 1, 1}, nobody{-1, -1, 3, 60, 1, 1, 1};
    struct Frame {
        int32_t step, frame;
    };
    struct Case {
        const HisakuAnimeParams* record;
        Frame shown;
        std::vector<Frame> before;
    };
    const auto pixels = [](const CTacHisakuAnime& a) {
        const CVexorSurface* c = a.Composition();
        std::vector<uint32_t> out;
        for (int32_t y = 0; y < c->height; ++y) out.insert(out.end(), c->PixelAt(0, y), c->PixelAt(0, y) + c->width);
        return out;
    };
    const Case cases[] = {{&faces, {4, 40}, {{4, 41}, {2, 8}}}, {&faces, {3, 70}, {{5, 40}}}, {&nobody, {4, 40}, {{5, 40}}}};
    for (const Case& c : cases) {
        CTacHisakuAnime alone(*db);
        ASSERT_TRUE(alone.Setup(nullptr));
        alone.DrawStill(1, c.record, c.shown.step, c.shown.frame);
        const std::vector<uint32_t> want = pixels(alone);
        alone.Release();
        for (const Frame& b : c.before) {
            SCOPED_TRACE(testing::Message() << "step " << c.shown.step << " frame " << c.shown.frame << " after step "
                                            << b.step << " frame " << b.frame << (c.record == &nobody ? ", no officers" : ""));
            CTacHisakuAnime after(*db);
            ASSERT_TRUE(after.Setup(nullptr));
            after.DrawStill(1, c.record, b.step, b.frame);
            after.DrawStill(1, c.record, c.shown.step, c.shown.frame);
            EXPECT_TRUE(pixels(after) == want);
            after.Release();
        }
    }
}

// A system heap with room for some of the window's frames and not all of them: Setup answers
// false and holds nothing (no image set, no modal view, no surface), and the presentation
// then plays nothing; once the room is back the window sets up and draws.
TEST_F(HisakuAnimeTest, WithoutRoomForAllItsSurfacesTheWindowDoesNotSetUp) {
    zngl::IMemoryAllocator& heap = zngl::SystemAllocator();
    constexpr std::size_t kFrameBytes = std::size_t{1280} * 576 * 4;
    // The heap filled up: frames of the window's size first, then smaller and smaller blocks.
    const auto fill = [&](std::size_t bytes, std::vector<void*>& into) {
        while (void* p = heap.Allocate(bytes)) into.push_back(p);
    };
    std::vector<void*> frames, rest, small;
    fill(kFrameBytes, frames);
    ASSERT_GE(frames.size(), 3u);
    fill(std::size_t{1} << 20, rest);
    fill(std::size_t{1} << 16, small);
    fill(std::size_t{1} << 12, rest);
    fill(256, rest);
    fill(32, rest);
    // 64 KiB of room for the surfaces' objects and the small pictures.
    ASSERT_FALSE(small.empty());
    heap.Free(small.back());
    small.pop_back();
    const CView* modalBefore = display_.ModalView();
    for (const std::size_t room : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
        SCOPED_TRACE(testing::Message() << room << " frames of room");
        for (std::size_t i = 0; i < room; ++i) heap.Free(frames[i]);
        const std::size_t used = heap.GetUsedSize();
        {
            CTacHisakuAnime anime(*db);
            EXPECT_FALSE(anime.Setup(nullptr));
            EXPECT_EQ(GetImageSetRefCount(210), 0);
            EXPECT_EQ(GetImageSetRefCount(211), 0);
            EXPECT_EQ(display_.ModalView(), modalBefore);
            EXPECT_EQ(anime.Composition(), nullptr);
            EXPECT_FALSE(anime.PictureShown());
            EXPECT_EQ(heap.GetUsedSize(), used) << "surfaces left behind";
        }
        {
            CWindowSecretPlanPresentation presentation(*db);
            presentation.BeginActivation({defender, -1, 3, 0, 0, 0, 0});
            EXPECT_EQ(presentation.Window(), nullptr);
            presentation.PlayActivationResult({defender, -1, 3, 40, 0, 0, 1});
            presentation.EndActivation();
            EXPECT_TRUE(presentation.StepsPlayed().empty());
        }
        EXPECT_EQ(heap.GetUsedSize(), used);
        for (std::size_t i = 0; i < room; ++i) frames[i] = heap.Allocate(kFrameBytes);
    }
    for (const std::vector<void*>* blocks : {&frames, &rest, &small})
        for (void* p : *blocks) heap.Free(p);
    CTacHisakuAnime anime(*db);
    ASSERT_TRUE(anime.Setup(nullptr));
    const HisakuAnimeParams nobody{-1, -1, 3, 60, 1, 1, 1};
    anime.DrawStill(1, &nobody, 5, 40);
    EXPECT_NE(*anime.Composition()->PixelAt(400, 150) & 0x00FFFFFFu, 0u) << "the outcome over the backdrop";
    anime.Release();
}

// The presentation hides the window while the player decides on his counter and shows it
// again for the result.
TEST_F(HisakuAnimeTest, ThePresentationHidesTheWindowBetweenThePhases) {
    SetFrameSkipping(true);
    CWindowSecretPlanPresentation presentation(*db);
    presentation.BeginActivation({defender, -1, 3, 0, 0, 0, 0});
    ASSERT_NE(presentation.Window(), nullptr);
    EXPECT_TRUE(presentation.Window()->PictureShown());
    presentation.HideActivation();
    EXPECT_FALSE(presentation.Window()->PictureShown());
    presentation.PlayActivationResult({defender, -1, 3, 40, 0, 0, 1});
    EXPECT_TRUE(presentation.Window()->PictureShown());
    presentation.EndActivation();
    EXPECT_EQ(presentation.Window(), nullptr);
    EXPECT_EQ(presentation.StepsPlayed(), (std::vector<int32_t>{1, 5}));
    EXPECT_EQ(GetImageSetRefCount(210), 0);
}

// The execution of an AI plan against the player: the installed presentation plays the
// activation (step 1), then the player's counter (2), the roll (4) and the outcome (5).
TEST_F(HisakuAnimeTest, AnAiPlanAgainstThePlayerPlaysBothPhasesThroughThePresentation) {
    constexpr int32_t kPlan = 1, kCounter = 31;
    CHisaku& plan = *db->GetHisakuElement().GetHisaku(kPlan);
    plan.Set(HisakuField::hisakuCategory, 1);
    plan.Set(HisakuField::counterPlanId, kCounter);
    plan.Set(HisakuField::duration, 5);
    Force(1)->SetState(ForceStateField::hisakuPoints, 500);
    Force(0)->SetState(ForceStateField::hisakuPoints, 400);
    for (int i = 0; i < PersonField::hisaku.count; ++i) db->GetPersonElement().GetPerson(static_cast<uint32_t>(user))->Set(PersonField::hisaku, -1, i);
    db->GetPersonElement().GetPerson(static_cast<uint32_t>(user))->Set(PersonField::hisaku, kCounter, 0);
    // A sure counter, and the player takes it.
    SetAdjustParamValue(754, 100);
    SetAdjustParamValue(755, 100);
    messages.answers = {1};
    SetFrameSkipping(true);
    CWindowSecretPlanPresentation presentation(*db);
    ISecretPlanPresentation* old = SetSecretPlanPresentation(&presentation);
    HisakuOrder order{kPlan, 1, 0, defender, 60};
    ExecuteHisaku(*db, order, nullptr);
    SetSecretPlanPresentation(old);
    EXPECT_EQ(presentation.StepsPlayed(), (std::vector<int32_t>{1, 2, 4, 5}));
    EXPECT_EQ(presentation.Window(), nullptr) << "the window is gone after the activation";
    EXPECT_EQ(Force(1)->Get(ForceField::activeHisaku), 127) << "countered: the plan does not run";
    EXPECT_EQ(Count(11), 1) << "the player's counter succeeded";
}

// The program log in the test's own folder, which holds no movie file: the movie windows
// find none there.
class FolderLog {
public:
    explicit FolderLog(const std::filesystem::path& dir) : dir_(dir.string()) {
        GetErrLog().Close();
        GetErrLog().Open(dir_, dir_);
        platform::SetProgramFolderOverride(dir_);
    }
    ~FolderLog() {
        GetErrLog().Close();
        platform::SetProgramFolderOverride("");
    }
    std::string Text() const {
        std::ifstream in(GetErrLog().GetPath(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::string dir_;
};

// Where the focus marker stands when it marks the city.
using Spot = std::pair<int32_t, int32_t>;
Spot MarkerAt(const CForceMap& map, int32_t city) {
    const VxPoint a = CityAnchorPoint(map.MapRect(), city);
    return {a.x - 34, a.y - 32};
}
Spot MarkerOf(const CForceMap& map) { return {map.FocusMarker().Rect().x, map.FocusMarker().Rect().y}; }

// The player carries out a plan of his own: the program's presentation opens the movie
// window for the plan with the ruler's name; without a movie file the window says so in the
// log and shows the plan's still pictures, and the run goes on (the plan runs, the map comes
// back to the player's city). The headless presentation opens no window.
TEST_F(HisakuAnimeTest, ThePlayersPlanOpensTheMovieWindowAndGoesOnWithoutTheMovieFile) {
    constexpr int32_t kPlan = 2;
    CHisaku& plan = *db->GetHisakuElement().GetHisaku(kPlan);
    plan.Set(HisakuField::hisakuCategory, 0);
    plan.Set(HisakuField::duration, 4);
    const int32_t playerCity = GetPlayerCityId(*db);
    ASSERT_GE(playerCity, 0);
    const int32_t other = (playerCity + 7) % 40;
    CForceMap& m = OpenMap(other);
    const FolderLog log(folder.Dir());
    SetMovieEnabled(true);
    SetFrameSkipping(true);
    const std::string ruler = db->GetPersonElement().GetPerson(static_cast<uint32_t>(user))->GetFullName();
    struct Case {
        bool window;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.window ? "the program's presentation" : "the headless presentation");
        SetForceRunningHisaku(*db, 0, -1);
        Force(0)->SetState(ForceStateField::hisakuPoints, 500);
        m.PlaceFocusMarker(other);
        const std::size_t logBefore = log.Text().size();
        ClearSounds();
        CWindowSecretPlanPresentation presentation(*db);
        ISecretPlanPresentation* old = SetSecretPlanPresentation(c.window ? &presentation : nullptr);
        HisakuOrder order{kPlan, 0, 0, user, 60};
        ExecuteHisaku(*db, order, &m);
        SetSecretPlanPresentation(old);
        const std::string logged = log.Text().substr(logBefore);
        EXPECT_EQ(Force(0)->Get(ForceField::activeHisaku), kPlan) << "the plan runs after its movie";
        EXPECT_EQ(Count(129), 1);
        if (c.window) {
            EXPECT_EQ(presentation.LastMovie().planId, kPlan);
            EXPECT_EQ(presentation.LastMovie().caption, ruler + platform::Utf8ToSjis("軍 秘策発動"));
            EXPECT_TRUE(presentation.LastMovie().stills) << "the plan's pictures stand in for the movie";
            EXPECT_NE(logged.find("to open "), std::string::npos) << logged;
            EXPECT_NE(logged.find("Movie Open Error 0x0000000"), std::string::npos) << logged;
            EXPECT_EQ(MarkerOf(m), MarkerAt(m, playerCity)) << "the map is back on the player's city";
        } else {
            EXPECT_EQ(presentation.LastMovie().planId, -1);
            EXPECT_EQ(logged.find("Movie Open Error"), std::string::npos) << logged;
            EXPECT_EQ(MarkerOf(m), MarkerAt(m, other));
        }
    }
}

// The map's focus comes to the player's city in the program's presentation, stays where it
// was in the headless one, and nothing happens without a force map on screen.
TEST_F(HisakuAnimeTest, FocusingThePlayersCityMovesTheForceMapsMarker) {
    const int32_t playerCity = GetPlayerCityId(*db);
    ASSERT_GE(playerCity, 0);
    const int32_t other = (playerCity + 11) % 40;
    CWindowSecretPlanPresentation window(*db);
    window.FocusPlayerCity();  // no map on screen yet
    CForceMap& m = OpenMap(other);
    const std::vector<uint8_t> before = SaveBody();
    CHeadlessSecretPlanPresentation headless;
    m.PlaceFocusMarker(other);
    headless.FocusPlayerCity();
    EXPECT_EQ(MarkerOf(m), MarkerAt(m, other));
    window.FocusPlayerCity();
    EXPECT_EQ(MarkerOf(m), MarkerAt(m, playerCity));
    EXPECT_EQ(m.CurrentCity(), other) << "only the marker moves";
    EXPECT_EQ(SaveBody(), before);
}

// Another force's plan on the force map: the program's presentation shows the plan's card
// over the map while the user's city flashes and the plan's area is tinted, says the same
// notices as the headless presentation, and takes the card away; the headless one leaves
// the map as it was.
TEST_F(HisakuAnimeTest, AnotherForcesPlanShowsItsCardAndAreaOnTheMap) {
    constexpr int32_t kPlan = 1;  // its area is the target force's cities
    const int32_t target = 2;
    CForceMap& m = OpenMap(GetPlayerCityId(*db));
    const HisakuAnnouncement a{target, kPlan, 1, defender, -1, 0, 0};
    HisakuAreaTints area{};
    const int32_t userForce = db->GetPersonElement().GetPerson(static_cast<uint32_t>(defender))->GetForceId();
    ASSERT_GT(BuildHisakuAreaTints(*db, area, userForce, kPlan, target, 0, 0), 0);
    std::array<uint32_t, 40> colours{};
    for (int32_t c = 0; c < 40; ++c) colours[static_cast<std::size_t>(c)] = m.TerritoryColour(c);
    const std::vector<uint8_t> before = SaveBody();
    SetFrameSkipping(true);

    CHeadlessSecretPlanPresentation headless;
    ClearSounds();
    headless.AnnounceOnMap(*db, m, a);
    const std::vector<CRecordingMessageService::Entry> headlessSaid = messages.entries;
    for (int32_t c = 0; c < 40; ++c) EXPECT_EQ(m.TerritoryColour(c), colours[static_cast<std::size_t>(c)]) << c;
    EXPECT_EQ(Count(43), 0);

    // The card as the frames show it while the area plays.
    struct Watch {
        const CWindowSecretPlanPresentation* presentation;
        int frames = 0, withCard = 0;
        std::vector<uint32_t> card;
    } watch;
    CWindowSecretPlanPresentation presentation(*db);
    watch.presentation = &presentation;
    SetFrameSlot(
        FrameSlot::PeerToPeer,
        [](void* user, uint32_t) {
            Watch& w = *static_cast<Watch*>(user);
            ++w.frames;
            const CVexorSurface* card = w.presentation->AnnouncementCard();
            if (!card || !w.presentation->AnnouncementCardSprite().IsVisible()) return;
            ++w.withCard;
            if (w.card.empty())
                w.card.assign(card->pixels, card->pixels + static_cast<std::size_t>(card->pitch) * card->height);
        },
        &watch);
    messages.entries.clear();
    ClearSounds();
    presentation.AnnounceOnMap(*db, m, a);
    SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);

    ASSERT_GT(watch.frames, 0);
    EXPECT_EQ(watch.withCard, watch.frames) << "the card stands over the map while the area plays";
    CVexorSurface expected;
    ASSERT_TRUE(expected.Create(kHisakuCardWidth, kHisakuCardHeight, &zngl::GetDefaultAllocator()));
    ASSERT_EQ(DrawHisakuCard(*db, kPlan, &expected, {0, 0, kHisakuCardWidth, kHisakuCardHeight}), 1);
    EXPECT_TRUE(watch.card == std::vector<uint32_t>(expected.pixels, expected.pixels + static_cast<std::size_t>(expected.pitch) * expected.height))
        << "the plan's card";
    EXPECT_EQ(presentation.AnnouncementCard(), nullptr) << "the card is gone after the notices";
    EXPECT_EQ(Count(43), 1) << "the user's city flashes";
    EXPECT_EQ(Count(18), 1) << "neither side is the player's";
    int32_t tinted = 0;
    for (int32_t c = 0; c < 40; ++c) {
        const uint32_t tint = area[static_cast<std::size_t>(c)];
        if (tint == kNoAreaTint) continue;
        ++tinted;
        EXPECT_EQ(m.TerritoryColour(c), tint) << c;
    }
    EXPECT_GT(tinted, 0);
    ASSERT_EQ(messages.entries.size(), headlessSaid.size());
    for (std::size_t i = 0; i < headlessSaid.size(); ++i) EXPECT_EQ(messages.entries[i].text, headlessSaid[i].text) << i;
    EXPECT_EQ(SaveBody(), before) << "the announcement only presents";
}

}  // namespace
