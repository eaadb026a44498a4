// The step base's officer banner and closing helpers over a recording battle
// and the recording presentation: the plate by side, the banner's layout at a
// screen width, the both-or-nothing rule of showing and fading, the order of
// freeing, the dimming request and the closing state; and the presented start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/battle/DirectionKit.h"
#include "battle/directions/RecordingDirectionPresentation.h"

namespace {

using namespace battle;
using namespace directionkit;

// A step that lets the test call the base's helpers.
class BannerStep final : public CBtlDirectionBase {
public:
    // The tests call the base's helpers directly and never let the step act on the battle, so
    // there is nothing to apply here.
    void Apply() override {}
    using CBtlDirectionBase::BuildOfficerBanner;
    using CBtlDirectionBase::BuildOfficerBannerForUnit;
    using CBtlDirectionBase::DimBattleScreen;
    using CBtlDirectionBase::FreeOfficerBanner;
    using CBtlDirectionBase::HasOfficerBanner;
    using CBtlDirectionBase::PlaceOfficerBanner;
    using CBtlDirectionBase::RedrawBannerPortrait;
    using CBtlDirectionBase::SetClosingState;
    using CBtlDirectionBase::SetOfficerBannerAlpha;
    using CBtlDirectionBase::ShowOfficerBanner;
};

// Drives one step by hand, without a queue: the fixture fills the environment, initialises the
// step and leaves it to each test to call build, place, show, fade and free. Unit 2 stands for the
// player's side and unit 20 for the other.
class OfficerBannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.target = &target;
        env.shown = &shown;
        ASSERT_EQ(step.Init(&env), 1);
        target.units[2].player = true;
        target.units[20].player = false;
    }
    // A part that cannot be found fails the test but still yields an empty part, so the checks
    // after it go on instead of following a null pointer. The result is a reference, so a pose
    // that must outlive later helper calls has to be copied.
    const RecordingDirectionPresentation::Part& PartOf(CutInPart p) {
        const RecordingDirectionPresentation::Part* part = shown.FindPart(p);
        EXPECT_NE(part, nullptr);
        static RecordingDirectionPresentation::Part none;
        return part ? *part : none;
    }
    RecordingTarget target;
    RecordingDirectionPresentation shown;
    DirectionStepEnv env;
    // Declared last and therefore destroyed first, while the environment, the battle and the
    // presentation it was initialised with still exist.
    BannerStep step;
};

TEST_F(OfficerBannerTest, ThePlateShowsTheUnitsSideAndNothingIsBuiltForNoUnit) {
    struct Row {
        int32_t unit;
        int32_t plate;
    };
    // Both plates come from set 136 and only the id tells the sides apart: 2383 for the player's
    // unit 2, 2384 for unit 20.
    for (const Row& r : {Row{2, 2383}, Row{20, 2384}}) {
        step.BuildOfficerBannerForUnit(r.unit);
        ASSERT_TRUE(step.HasOfficerBanner()) << r.unit;
        const auto& portrait = PartOf(step.portraitPart);
        const auto& plate = PartOf(step.platePart);
        EXPECT_EQ(portrait.desc.art, CutInArt::Portrait);
        EXPECT_EQ(portrait.desc.unit, r.unit);
        EXPECT_EQ(portrait.desc.priority, 0x58000);
        EXPECT_EQ(plate.desc.art, CutInArt::Plate);
        EXPECT_EQ(plate.desc.set, 136);
        EXPECT_EQ(plate.desc.id, r.plate) << r.unit;
        EXPECT_EQ(plate.desc.unit, r.unit);
        EXPECT_EQ(plate.desc.priority, 0x58000);
        // Building leaves both parts hidden; they appear only once ShowOfficerBanner is called.
        EXPECT_FALSE(portrait.pose.shown);
        EXPECT_FALSE(plate.pose.shown);
        step.FreeOfficerBanner();
        EXPECT_EQ(shown.LiveParts(), 0);
    }
    // An inactive unit (or none) gets no banner at all.
    for (int32_t unit : {5, -1, 32}) {
        step.BuildOfficerBannerForUnit(unit);
        EXPECT_FALSE(step.HasOfficerBanner());
        // HasOfficerBanner is false for a half-built banner too, so the portrait's own handle is
        // checked to prove that nothing was built.
        EXPECT_EQ(step.portraitPart, kNoCutInPart);
    }
    EXPECT_EQ(shown.LiveParts(), 0);
}

TEST_F(OfficerBannerTest, TheBannerIsCentredWithThePlateBelowItsLeftEdge) {
    struct Row {
        int32_t screenW, y, portraitX, portraitY, plateX, plateY;
    };
    // The portrait sits at (screenW - 360) / 2 and y - 64; the plate is 35 pixels left of it and
    // 385 below its top. For 1280 and y 200 that gives 460 and 136, then 425 and 521. With y 0 the
    // portrait starts at -64, above the screen, and is not pushed back.
    const Row rows[] = {
        {1280, 200, 460, 136, 425, 521},
        {1024, 100, 332, 36, 297, 421},
        {1920, 0, 780, -64, 745, 321},
    };
    for (const Row& r : rows) {
        shown.width = r.screenW;
        step.BuildOfficerBannerForUnit(2);
        step.PlaceOfficerBanner(r.y);
        EXPECT_EQ(PartOf(step.portraitPart).pose.x, r.portraitX) << r.screenW;
        EXPECT_EQ(PartOf(step.portraitPart).pose.y, r.portraitY) << r.screenW;
        EXPECT_EQ(PartOf(step.platePart).pose.x, r.plateX) << r.screenW;
        EXPECT_EQ(PartOf(step.platePart).pose.y, r.plateY) << r.screenW;
        step.ShowOfficerBanner(true);
        // The two ends of the range are read from different parts, 300 becoming 255 on the
        // portrait and -3 becoming 0 on the plate, so the one call must reach both.
        step.SetOfficerBannerAlpha(300);
        EXPECT_TRUE(PartOf(step.portraitPart).pose.shown);
        EXPECT_TRUE(PartOf(step.platePart).pose.shown);
        EXPECT_EQ(PartOf(step.portraitPart).pose.alpha, 255) << "alphas are held to 0..255";
        step.SetOfficerBannerAlpha(-3);
        EXPECT_EQ(PartOf(step.platePart).pose.alpha, 0);
        // The placing keeps what was shown and faded.
        step.PlaceOfficerBanner(r.y + 10);
        EXPECT_TRUE(PartOf(step.platePart).pose.shown);
        EXPECT_EQ(PartOf(step.platePart).pose.y, r.plateY + 10);
        step.FreeOfficerBanner();
    }
}

TEST_F(OfficerBannerTest, AHalfBuiltBannerIsNeverPlacedShownOrFaded) {
    // The plate's build fails: the portrait stands alone and is left untouched.
    shown.failBuildsAfter = 1;
    // With one build allowed, the portrait takes it and the plate is refused, which leaves exactly
    // one valid handle.
    step.BuildOfficerBannerForUnit(2);
    ASSERT_NE(step.portraitPart, kNoCutInPart);
    EXPECT_EQ(step.platePart, kNoCutInPart);
    EXPECT_FALSE(step.HasOfficerBanner());
    // A copy on purpose: a reference would follow any change made by the three calls below, and
    // the pose would then be compared with itself.
    const CutInPose before = PartOf(step.portraitPart).pose;
    step.PlaceOfficerBanner(300);
    step.ShowOfficerBanner(true);
    step.SetOfficerBannerAlpha(10);
    EXPECT_EQ(PartOf(step.portraitPart).pose, before);
    // Freeing it still frees what was built.
    step.FreeOfficerBanner();
    EXPECT_EQ(shown.LiveParts(), 0);
    // The portrait's build fails: the plate is not even tried.
    shown.failBuildsAfter = 0;
    // The earlier half-built banner was freed, so its record has to go before the count of frees
    // at the end can be zero.
    shown.calls.clear();
    step.BuildOfficerBannerForUnit(2);
    // One refusal means one attempt; trying the plate after the failed portrait would record a
    // second.
    EXPECT_EQ(shown.Of("build failed").size(), 1u);
    EXPECT_FALSE(step.HasOfficerBanner());
    step.FreeOfficerBanner();
    EXPECT_EQ(shown.Of("free").size(), 0u);
}

TEST_F(OfficerBannerTest, ThePlateIsFreedBeforeThePortraitAndThePortraitRedrawsItsFace) {
    step.BuildOfficerBannerForUnit(20);
    // Freeing resets both members to kNoCutInPart, so the handles are kept here to recognise them
    // in the recorded order.
    const CutInPart portrait = step.portraitPart, plate = step.platePart;
    step.RedrawBannerPortrait();
    ASSERT_EQ(PartOf(portrait).redraws.size(), 1u);
    EXPECT_EQ(PartOf(portrait).redraws[0].kind, CutInRedraw::PortraitGrey);
    EXPECT_EQ(PartOf(portrait).redraws[0].a, 0);
    shown.calls.clear();
    step.FreeOfficerBanner();
    const std::vector<std::string> frees = shown.Of("free");
    ASSERT_EQ(frees.size(), 2u);
    EXPECT_NE(frees[0].find(std::to_string(plate)), std::string::npos) << frees[0];
    EXPECT_NE(frees[1].find(std::to_string(portrait)), std::string::npos) << frees[1];
    EXPECT_EQ(step.portraitPart, kNoCutInPart);
    EXPECT_EQ(step.platePart, kNoCutInPart);
    step.RedrawBannerPortrait();
    EXPECT_TRUE(shown.Of("redraw on no part").empty()) << "nothing is redrawn without a portrait";
}

TEST_F(OfficerBannerTest, TheDimmingIsTheThirdScreenEffectAndTheClosingStateIsTwenty) {
    // The tactic step's build is expected to record this same line, so changing the helper's
    // values changes that cut-in as well.
    step.DimBattleScreen();
    ASSERT_EQ(shown.Of("screen effect").size(), 1u);
    EXPECT_EQ(shown.Of("screen effect")[0], "screen effect 2 150 128 0");
    // Any state other than 20 will do; it shows that the helper itself writes the closing state.
    step.state = 3;
    step.SetClosingState();
    EXPECT_EQ(step.state, kStepClosingState);
    // Pins the number itself, because the check before it would still pass if the constant were
    // changed.
    EXPECT_EQ(kStepClosingState, 20);
}

TEST_F(OfficerBannerTest, APresentedStartCancelsThePointerOnlyWhenShown) {
    struct Row {
        bool quick;
        int32_t brief;
        size_t begins;
    };
    // Only the full form outside quick play is shown: a brief request or quick play alone is
    // enough to suppress the begin call.
    for (const Row& r : {Row{false, 0, 1}, Row{false, 1, 0}, Row{true, 0, 0}}) {
        target.quick = r.quick;
        shown.calls.clear();
        DirectionRequest req;
        req.kind = 22;
        req.brief = r.brief;
        // Leftovers of an earlier run. Start must bring them back to -1, 0 and 0 in every row,
        // including the two that show nothing, because a step object is used again for later
        // requests.
        step.state = 7;
        step.elapsedMs = 99;
        step.started = 1;
        step.Start(req);
        EXPECT_EQ(shown.Of("begin").size(), r.begins) << r.quick << " " << r.brief;
        EXPECT_EQ(step.state, -1);
        EXPECT_EQ(step.elapsedMs, 0u);
        EXPECT_EQ(step.started, 0);
        EXPECT_EQ(step.brief, r.brief);
    }
}

}  // namespace
