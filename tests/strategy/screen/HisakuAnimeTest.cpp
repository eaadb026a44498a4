// The secret-plan activation window on the headless display and the virtual clock: the
// banner rows and result stamps, the three step sequences with their stamps and sounds, a
// click that shortens a step, each sound once, the program closing ends a phase, and an
// AI plan against the player played through the installed presentation.
#include <algorithm>
#include <vector>

#include "data/RuleTables.h"
#include "engine/System.h"
#include "frame/FrameStep.h"
#include "frame/MessagePump.h"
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

}  // namespace
