// The capture, death and retreat cut-ins, the rout mark and the gate movie,
// played through the queue on a virtual clock over a recording battle and a
// recording presentation: the poses at the times the timelines name, the
// sounds and voices, the end times, clicks, teardown mid-cut-in, parts that
// could not be built, and the one Apply every fate ends with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/battle/DirectionKit.h"
#include "battle/directions/RecordingDirectionPresentation.h"
#include "battle/directions/StepTimelines.h"
#include "frame/system/Log.h"

namespace {

using namespace battle;
using namespace directionkit;
namespace tl = battle::timeline;

// The set takes the bits from 16 up and the id the low 16, so an id must stay below 65536 or it
// would run into the set. Img(132, 2003) is 132 * 65536 + 2003 = 8652755.
constexpr int32_t Img(int32_t set, int32_t id) { return set << 16 | id; }

// One row per leader fate, so the shared-edge tests can loop over all three. flag is compared as
// decimal text in the recorded call: 0x200 must show up as "flags 1 512". The two brief strings
// are what a fate without a cut-in has to record.
struct FateCase {
    const char* name;
    int32_t kind;
    int32_t endMs;
    uint32_t flag;
    const char* briefVoice;
    const char* briefSe;
};
const FateCase kFateCases[] = {
    {"retreat", kDirRetreat, 2700, 0x200, "voice %d 5", "se 134"},
    {"death", kDirDeath, 4250, 0x100, "voice %d 4", "se 133"},
    {"capture", kDirArrest, 3280, 0x80, "voice %d 3", "se 132"},
};
// Replaces the first %d alone, so "voice %d 5" with unit 2 becomes "voice 2 5". The format must
// contain a %d: without one, find gives npos and replace throws std::out_of_range.
std::string With(const char* format, int32_t unit) {
    std::string s(format);
    s.replace(s.find("%d"), 2, std::to_string(unit));
    return s;
}

class FateStepsTest : public ::testing::Test {
protected:
    // Unit 1 is the player's and unit 2 is not, which decides whether the leave mark is expected.
    // Other unit numbers, such as 9, stand for a unit that is gone. The queue is connected to both
    // recorders before its steps are initialised.
    void SetUp() override {
        target.quick = false;
        target.units[1].player = true;
        target.units[2].player = false;
        q.Connect(&target, &shown);
        ASSERT_EQ(q.InitBtlDirectionSteps(), 1);
        // The expected positions in the tests below follow from these sizes on a 1280 by 720
        // screen. The 400 by 200 stamp rests at x (1280 - 400) / 2 = 440 and y (720 - 200) / 2 =
        // 260; the 448-row band sits at y (720 - 448) / 2 = 136. Changing a size means working
        // those rows out again.
        shown.imageSizes[Img(132, 2003)] = {400, 200};
        shown.imageSizes[Img(131, 2002)] = {1280, 448};
        shown.imageSizes[Img(131, 2000)] = {300, 200};
        shown.imageSizes[Img(131, 1999)] = {500, 100};
        shown.imageSizes[Img(134, 2007)] = {1400, 400};
        shown.imageSizes[Img(134, 2005)] = {300, 120};
        shown.imageSizes[Img(134, 2006)] = {280, 120};
    }
    // Posts the request and runs its first tick, which builds the cut-in with the clock at 0.
    void Begin(int32_t kind, int32_t unit, int32_t brief = 0) {
        q.PostBtlDirectionRequest(kind, brief, unit, 0, 0);
        // A tick of 0 ms starts the step without using up any of its time, so the times passed to
        // At count from the start of the cut-in.
        Run(0);
        now = 0;
    }
    // The queue takes the tick length by pointer, so it gets the address of this local copy. Run
    // leaves now alone: a test that calls it directly and then goes on with At or Play must add
    // the milliseconds to now itself.
    void Run(int32_t ms) { q.RunBtlDirectionQueue(&ms); }
    // The clock to t, then two ticks of 0 ms so a state reached at t has had its first tick.
    void At(int32_t t) {
        // Times must not go backwards within one cut-in, since an earlier t would make a negative
        // tick. Repeating the current time is fine and gives three ticks of 0 ms.
        Run(t - now);
        now = t;
        Run(0);
        Run(0);
    }
    // The clock on in 100 ms steps to the end time.
    void Play(int32_t end) {
        // Starts at the first multiple of 100 after now, so no step is empty: from 100 or from 116
        // the next stop is 200. The last stop is the end itself, so 4250 is reached by 50 ms from
        // 4200.
        for (int32_t t = (now / 100 + 1) * 100; t < end; t += 100) At(t);
        At(end);
    }
    // Each fate's cut-in begun again and run to each of the times before its end, then fn.
    template <class Fn>
    void AtEachMoment(std::initializer_list<int32_t> times, Fn fn) {
        // fn has to leave the queue idle, by a click or a reset, because the next round posts a
        // new request. Only the battle's calls are cleared between rounds; the presentation's
        // calls pile up, so a check on them must look at the last one or hold for all rounds
        // together.
        for (const FateCase& c : kFateCases) {
            for (const int32_t t : times) {
                // One list of times serves fates of different length: 3000 is past the retreat's
                // 2700 and is skipped there, but still falls inside the capture's 3280 and the
                // death's 4250.
                if (t >= c.endMs) continue;
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(t));
                target.calls.clear();
                Begin(c.kind, 1);
                At(t);
                ASSERT_TRUE(q.IsRunning());
                fn(c);
            }
        }
    }
    // The step's part in slot s (by kind).
    CutInPart PartOf(int32_t kind, CBtlDirectionLeaderOut::Slot s) {
        // The cast is unchecked, so kind must name a step of this class; the tests pass the three
        // fates. A slot whose part was not built gives kNoCutInPart.
        return static_cast<CBtlDirectionLeaderOut*>(q.Step(kind))->PartAt(s);
    }
    // The step's officer banner.
    struct BannerIds {
        CutInPart portrait, plate;
        bool Both() const { return portrait != kNoCutInPart && plate != kNoCutInPart; }
    };
    BannerIds BannerOf(int32_t kind) {
        // The banner parts are fields of the base class, so no cast is needed here. The ids are
        // copied as they stand at the call, which lets a test go on asking about the same parts
        // while the clock runs.
        const CBtlDirectionBase* s = q.Step(kind);
        return {s->portraitPart, s->platePart};
    }
    // A missing part is recorded as a failure and then answered with a default pose, so the test
    // carries on instead of following a null pointer.
    const CutInPose& Pose(CutInPart p) {
        const RecordingDirectionPresentation::Part* part = shown.FindPart(p);
        EXPECT_NE(part, nullptr);
        // Static because the function returns a reference, which must outlive the call.
        static const CutInPose none;
        return part ? part->pose : none;
    }
    // Everything the cut-in held is back.
    void ExpectNothingHeld() {
        // These three counters are live state and hold whatever was cleared before. The text
        // searches below see only the calls recorded since shown.calls was last cleared.
        EXPECT_EQ(shown.LiveParts(), 0);
        EXPECT_EQ(shown.layers, 0);
        EXPECT_EQ(shown.workSurfaceClaims, 0);
        // A step must skip a part it does not have. Placing, redrawing or freeing an id with no
        // part behind it leaves one of these three entries, which matters most in the tests where
        // builds fail.
        EXPECT_TRUE(shown.Of("place on no part").empty());
        EXPECT_TRUE(shown.Of("redraw on no part").empty());
        EXPECT_TRUE(shown.Of("free of no part").empty());
    }
    RecordingTarget target;
    RecordingDirectionPresentation shown;
    CBtlDirectionManager q;
    // Milliseconds since the last Begin, kept by At and used to turn absolute times into tick
    // lengths.
    int32_t now = 0;
};

// --- the pure timelines ---------------------------------------------------------------------

TEST(FateTimelineTest, CaptureBandStampAndFlash) {
    struct Band { int32_t t, W, x; };
    // 1280-pixel band; at 1024 it overhangs both edges, centred at -128.
    const Band bands[] = {{300, 1280, 1280}, {500, 1280, 640}, {700, 1280, 0},   {0, 1280, 1280},
                          {900, 1280, 0},    {300, 1024, 1024}, {500, 1024, 448}, {700, 1024, -128}};
    for (const Band& b : bands) EXPECT_EQ(tl::CaptureBandX(b.t, b.W, 1280), b.x) << b.t << " at " << b.W;
    struct Stamp { int32_t t, y, alpha; };
    // A 200-pixel stamp on a 720 screen drops to 260.
    const Stamp stamps[] = {{1800, 0, 0}, {1940, 130, 127}, {2080, 260, 255}, {1700, 0, 0}, {2500, 260, 255}};
    for (const Stamp& s : stamps) {
        EXPECT_EQ(tl::CaptureStampY(s.t, 720, 200), s.y) << s.t;
        EXPECT_EQ(tl::CaptureStampAlpha(s.t), s.alpha) << s.t;
    }
    struct Flash { int32_t t; uint32_t colour; };
    // The top byte goes to FF at 2080 while the three lower bytes climb from 40 to 7F by 2380 and
    // come back by 2680. One millisecond before the end the fall is 63 * 299 / 300, cut to 62, and
    // 127 - 62 = 65 is 0x41. At 2680 the whole value drops back to 0x40404040.
    const Flash flashes[] = {{2079, 0x40404040u}, {2080, 0xFF404040u}, {2380, 0xFF7F7F7Fu},
                             {2679, 0xFF414141u}, {2680, 0x40404040u}, {3000, 0x40404040u}};
    for (const Flash& f : flashes) EXPECT_EQ(tl::CaptureStampMultiplier(f.t), f.colour) << f.t;
    EXPECT_EQ(tl::CaptureBannerAlpha(700), 0);
    EXPECT_EQ(tl::CaptureBannerAlpha(900), 127);
    EXPECT_EQ(tl::CaptureBannerAlpha(1100), 255);
    EXPECT_EQ(tl::CaptureBannerAlpha(5000), 255);
}

TEST(FateTimelineTest, DeathSweepGreyFallRiseAndClose) {
    struct Sweep { int32_t t, k; };
    // A 448-row band over the 900-row picture.
    const Sweep sweeps[] = {{1650, 0}, {2050, 226}, {2450, 452}, {1000, 0}, {3000, 452}};
    for (const Sweep& s : sweeps) EXPECT_EQ(tl::DeathSweepRow(s.t, 448), s.k) << s.t;
    struct Grey { int32_t t, level; };
    const Grey greys[] = {{1650, 0}, {1750, 127}, {1850, 255}, {1600, 0}, {1900, 255}};
    for (const Grey& g : greys) EXPECT_EQ(tl::DeathGreyLevel(g.t), g.level) << g.t;
    struct Fall { int32_t t, v, bottom; };
    // A 200-row picture falling from band y 136.
    const Fall falls[] = {{2450, 100, 136}, {2600, 150, 226}, {2750, 200, 496}, {3000, 200, 496}};
    for (const Fall& f : falls) {
        EXPECT_EQ(tl::DeathFallVisible(f.t, 200), f.v) << f.t;
        EXPECT_EQ(tl::DeathFallBottom(f.t, 136), f.bottom) << f.t;
    }
    struct Rise { int32_t t, dy, alpha; };
    // The row at 2751 fixes the rounding: 255 * 399 / 400 is 254.4 and is cut to 254, so the fade
    // shows from its first millisecond, while the offset of -30 / 400 is still cut to 0.
    const Rise rises[] = {{2750, 0, 255}, {2751, 0, 254}, {2950, -15, 127}, {3150, -30, 0}, {3500, -30, 0}};
    for (const Rise& r : rises) {
        EXPECT_EQ(tl::DeathRiseOffset(r.t), r.dy) << r.t;
        EXPECT_EQ(tl::DeathRiseAlpha(r.t), r.alpha) << r.t;
    }
    struct Close { int32_t t, y, alpha; };
    // A 100-row closing picture from band y 136 to the centre of 720, 310.
    const Close closes[] = {{3150, 136, 0}, {3400, 223, 127}, {3650, 310, 255}, {4000, 310, 255}};
    for (const Close& c : closes) {
        EXPECT_EQ(tl::DeathCloseY(c.t, 136, 720, 100), c.y) << c.t;
        EXPECT_EQ(tl::DeathCloseAlpha(c.t), c.alpha) << c.t;
    }
    struct Banner { int32_t t, alpha; };
    // The banner fades in over 300 ms from 650, holds, then fades out over 600 ms from 1850. The
    // rows at 1849 and 1850 check that there is no jump where the hold meets the fade-out.
    const Banner banners[] = {{650, 0}, {800, 127}, {950, 255}, {1849, 255}, {1850, 255}, {2150, 127}, {2450, 0}};
    for (const Banner& b : banners) EXPECT_EQ(tl::DeathBannerAlpha(b.t), b.alpha) << b.t;
    EXPECT_EQ(tl::DeathBandX(300, 1280, 1280), 1280);
    EXPECT_EQ(tl::DeathBandX(475, 1280, 1280), 640);
    EXPECT_EQ(tl::DeathBandX(650, 1280, 1280), 0);
    EXPECT_EQ(tl::DeathBandX(650, 1024, 1280), -128);
}

TEST(FateTimelineTest, RetreatBandLightAndTitle) {
    struct Band { int32_t t, W, w7, x; };
    // The band comes to rest centred at (W - w7) / 2, which is negative when it is wider than the
    // screen: (1280 - 1400) / 2 = -60. Halfway, at 450, it is at (1280 - 60) / 2 = 610.
    const Band bands[] = {{300, 1280, 1400, 1280}, {450, 1280, 1400, 610}, {600, 1280, 1400, -60},
                          {600, 1024, 1500, -238}, {600, 1920, 1500, 210}};
    for (const Band& b : bands) EXPECT_EQ(tl::RetreatBandX(b.t, b.W, b.w7), b.x) << b.t << " at " << b.W;
    struct Light { int32_t t, w7, o; };
    // The offset starts at 1500 - w7 and runs down to 0 between 600 and 1100. A picture 1400 wide
    // gives 100, then 50 at 850; one that is 1500 wide has nothing to travel and stays at 0.
    const Light lights[] = {{300, 1400, 100}, {600, 1400, 100}, {850, 1400, 50}, {1100, 1400, 0}, {2000, 1400, 0}, {850, 1500, 0}};
    for (const Light& l : lights) EXPECT_EQ(tl::RetreatLightOffset(l.t, l.w7), l.o) << l.t;
    struct Title { int32_t t, d, x0, x1, alpha; };
    // 300-pixel first half on a 1280 screen.
    const Title titles[] = {{1600, 120, 220, 760, 0}, {1900, 60, 280, 700, 127}, {2200, 0, 340, 640, 255}, {2500, 0, 340, 640, 255}};
    for (const Title& t : titles) {
        EXPECT_EQ(tl::RetreatTitleD(t.t), t.d) << t.t;
        EXPECT_EQ(tl::RetreatTitleX(0, tl::RetreatTitleD(t.t), 1280, 300), t.x0) << t.t;
        EXPECT_EQ(tl::RetreatTitleX(1, tl::RetreatTitleD(t.t), 1280, 300), t.x1) << t.t;
        EXPECT_EQ(tl::RetreatTitleAlpha(t.t), t.alpha) << t.t;
    }
    EXPECT_EQ(tl::RetreatBannerAlpha(600), 0);
    EXPECT_EQ(tl::RetreatBannerAlpha(850), 127);
    EXPECT_EQ(tl::RetreatBannerAlpha(1100), 255);
}

// --- the capture cut-in on the clock -----------------------------------------------------------

TEST_F(FateStepsTest, CaptureCutInPosesSoundsAndEnd) {
    Begin(kDirArrest, 1);
    EXPECT_EQ(shown.layers, 1);
    EXPECT_EQ(shown.workSurfaceClaims, 1);
    const CutInPart band = PartOf(kDirArrest, CBtlDirectionLeaderOut::kBand);
    const CutInPart stamp = PartOf(kDirArrest, CBtlDirectionLeaderOut::kStamp);
    // The parts are looked up by id in everything that follows, so the test stops here if either
    // was not built.
    ASSERT_NE(band, kNoCutInPart);
    ASSERT_NE(stamp, kNoCutInPart);
    EXPECT_EQ(shown.FindPart(band)->desc.art, CutInArt::WorkPicture);
    EXPECT_EQ(shown.FindPart(band)->desc.id, 440);
    EXPECT_EQ(shown.FindPart(stamp)->desc.id, 2003);
    EXPECT_FALSE(Pose(band).shown);
    EXPECT_TRUE(shown.Of("se").empty());

    struct Row { int32_t t, x; };
    const Row bandRows[] = {{300, 1280}, {500, 640}, {700, 0}};
    for (const Row& r : bandRows) {
        At(r.t);
        EXPECT_TRUE(Pose(band).shown) << r.t;
        EXPECT_EQ(Pose(band).x, r.x) << r.t;
        EXPECT_EQ(Pose(band).y, 136) << r.t;
    }
    // At runs extra ticks at each time, so a single entry also shows that the sound is played once
    // on entering its state and not on every tick.
    EXPECT_EQ(shown.Of("se"), std::vector<std::string>{"se 130"});
    const BannerIds banner = BannerOf(kDirArrest);
    ASSERT_TRUE(banner.Both());
    At(900);
    EXPECT_EQ(Pose(banner.portrait).alpha, 127);
    EXPECT_EQ(Pose(banner.portrait).x, 460);
    EXPECT_EQ(Pose(banner.portrait).y, 72);
    EXPECT_EQ(Pose(banner.plate).x, 425);
    EXPECT_EQ(Pose(banner.plate).y, 457);
    EXPECT_EQ(Pose(banner.plate).alpha, 127);
    At(1100);
    EXPECT_EQ(Pose(banner.portrait).alpha, 255);
    At(1200);
    EXPECT_EQ(shown.Of("voice"), std::vector<std::string>{"voice 1 3"});

    struct Stamp { int32_t t, y, alpha; };
    const Stamp stampRows[] = {{1800, 0, 0}, {1940, 130, 127}, {2080, 260, 255}};
    for (const Stamp& s : stampRows) {
        At(s.t);
        EXPECT_TRUE(Pose(stamp).shown) << s.t;
        EXPECT_EQ(Pose(stamp).x, 440) << s.t;
        EXPECT_EQ(Pose(stamp).y, s.y) << s.t;
        EXPECT_EQ(Pose(stamp).alpha, s.alpha) << s.t;
    }
    EXPECT_EQ(shown.Of("se"), (std::vector<std::string>{"se 130", "se 132"}));
    struct Flash { int32_t t; uint32_t colour; };
    const Flash flashes[] = {{2080, 0xFF404040u}, {2380, 0xFF7F7F7Fu}, {2680, 0x40404040u}};
    for (const Flash& f : flashes) {
        At(f.t);
        EXPECT_EQ(Pose(stamp).multiplier, f.colour) << f.t;
    }
    // The last millisecond is run with Run(1) and not with At, so the very tick that reaches 3280
    // must close the cut-in, apply the result and free the parts, with no further tick to help it.
    At(3279);
    EXPECT_TRUE(q.IsRunning());
    EXPECT_TRUE(target.Of("withdraw").empty()) << "nothing is applied before the closing";
    Run(1);
    EXPECT_FALSE(q.IsRunning()) << "the capture takes 3280 ms";
    EXPECT_EQ(target.Of("withdraw"), std::vector<std::string>{"withdraw 1"});
    // 128 is the capture's flag 0x80 written in decimal.
    EXPECT_EQ(target.Of("flags"), std::vector<std::string>{"flags 1 128"});
    ExpectNothingHeld();
}

// --- the death cut-in on the clock ----------------------------------------------------------

TEST_F(FateStepsTest, DeathCutInPosesSoundsAndEnd) {
    Begin(kDirDeath, 2);
    const CutInPart band = PartOf(kDirDeath, CBtlDirectionLeaderOut::kBand);
    ASSERT_NE(band, kNoCutInPart);
    EXPECT_NE(PartOf(kDirDeath, CBtlDirectionLeaderOut::kLight), kNoCutInPart);
    EXPECT_EQ(shown.FindPart(PartOf(kDirDeath, CBtlDirectionLeaderOut::kLight))->desc.id, 441);
    At(475);
    EXPECT_EQ(Pose(band).x, 640);
    EXPECT_EQ(Pose(band).y, 136);
    EXPECT_EQ(Pose(band).src, (CutInRect{0, 0, 1280, 448})) << "image 2002's size shows of the taller band";
    At(1000);
    EXPECT_EQ(shown.Of("voice"), std::vector<std::string>{"voice 2 4"});
    const BannerIds banner = BannerOf(kDirDeath);
    ASSERT_TRUE(banner.Both());

    struct Sweep { int32_t t, k; };
    // The last row stops at 2449 because the next phase takes over at 2450. 452 * 799 / 800 is
    // 451.4, cut to 451.
    const Sweep sweeps[] = {{1650, 0}, {2050, 226}, {2449, 451}};
    for (const Sweep& s : sweeps) {
        At(s.t);
        ASSERT_FALSE(shown.FindPart(band)->redraws.empty());
        EXPECT_EQ(shown.FindPart(band)->redraws.back().kind, CutInRedraw::DeathSweep);
        EXPECT_EQ(shown.FindPart(band)->redraws.back().a, s.k) << s.t;
    }
    // The portrait was drawn again at rising grey levels and ends wholly grey.
    const std::vector<CutInRedrawArgs>& grey = shown.FindPart(banner.portrait)->redraws;
    // Guards front() and back() below, and asks for at least two redraws so that a change of level
    // can be seen at all.
    ASSERT_GE(grey.size(), 2u);
    EXPECT_EQ(grey.front().kind, CutInRedraw::PortraitGrey);
    EXPECT_EQ(grey.front().a, 0) << "grey level at 1650";
    EXPECT_EQ(grey.back().a, 255) << "grey level at 1850";
    // The fade-out has 1 of its 600 ms left here, and 255 / 600 is cut to 0.
    EXPECT_EQ(Pose(banner.portrait).alpha, 0) << "faded out by 2449";

    struct Fall { int32_t t, v, y, srcY; };
    // The picture is uncovered from its lower edge upwards. At 2600, 150 of 200 rows show, so the
    // source starts at row 50 and the top is the bottom edge less the height, 226 - 150 = 76.
    const Fall falls[] = {{2450, 100, 36, 100}, {2600, 150, 76, 50}, {2750, 200, 296, 0}};
    const CutInPart falling = PartOf(kDirDeath, CBtlDirectionLeaderOut::kFalling);
    for (const Fall& f : falls) {
        At(f.t);
        EXPECT_FALSE(Pose(banner.portrait).shown) << "the banner is hidden at 2450";
        EXPECT_TRUE(Pose(falling).shown) << f.t;
        EXPECT_EQ(Pose(falling).x, 490) << f.t;
        EXPECT_EQ(Pose(falling).h, f.v) << f.t;
        EXPECT_EQ(Pose(falling).y, f.y) << "bottom " << f.y + f.v << " at " << f.t;
        EXPECT_EQ(Pose(falling).src, (CutInRect{0, f.srcY, 300, f.v})) << f.t;
    }
    struct Rise { int32_t t, dy, alpha; };
    // The first row is 2760 because the clock already stands at 2750 after the fall. There 255 *
    // 390 / 400 is cut to 248 and the offset of -0.75 is cut to 0.
    const Rise rises[] = {{2760, 0, 248}, {2950, -15, 127}, {3150, -30, 0}};
    const int32_t homeX[] = {250, 180, 300}, homeY[] = {300, 330, 380};
    for (const Rise& r : rises) {
        At(r.t);
        for (int32_t i = 0; i < 3; ++i) {
            // Relies on the three rise slots being consecutive values that start at kRise0.
            const CutInPose& p = Pose(PartOf(kDirDeath, static_cast<CBtlDirectionLeaderOut::Slot>(CBtlDirectionLeaderOut::kRise0 + i)));
            EXPECT_TRUE(p.shown);
            EXPECT_EQ(p.x, homeX[i]);
            EXPECT_EQ(p.y, homeY[i] + r.dy) << r.t;
            EXPECT_EQ(p.alpha, r.alpha) << r.t;
        }
    }
    struct Close { int32_t t, y, alpha; };
    // 3150 is also the last time of the loop before, so this first At adds only ticks of 0 ms.
    const Close closes[] = {{3150, 136, 0}, {3400, 223, 127}, {3650, 310, 255}};
    const CutInPart closing = PartOf(kDirDeath, CBtlDirectionLeaderOut::kClosing);
    for (const Close& c : closes) {
        At(c.t);
        EXPECT_EQ(Pose(closing).x, 390);
        EXPECT_EQ(Pose(closing).y, c.y) << c.t;
        EXPECT_EQ(Pose(closing).alpha, c.alpha) << c.t;
    }
    EXPECT_EQ(shown.Of("se"), (std::vector<std::string>{"se 130", "se 133"}));
    At(4249);
    EXPECT_TRUE(q.IsRunning());
    Run(1);
    EXPECT_FALSE(q.IsRunning()) << "the death takes 4250 ms";
    EXPECT_EQ(target.Of("flags"), std::vector<std::string>{"flags 2 256"});
    EXPECT_TRUE(shown.Of("unitEffect").empty()) << "unit 2 is not the player's";
    ExpectNothingHeld();
}

// --- the retreat cut-in on the clock --------------------------------------------------------

TEST_F(FateStepsTest, RetreatCutInPosesSoundsAndEnd) {
    Begin(kDirRetreat, 1);
    const CutInPart band = PartOf(kDirRetreat, CBtlDirectionLeaderOut::kBand);
    ASSERT_NE(band, kNoCutInPart);
    // The band part is 1500 wide while image 2007 is 1400. The poses below must show just the 1400
    // by 400 that the image fills.
    EXPECT_EQ(shown.FindPart(band)->w, 1500);
    EXPECT_EQ(shown.FindPart(PartOf(kDirRetreat, CBtlDirectionLeaderOut::kLight))->desc.id, 445);
    const BannerIds banner = BannerOf(kDirRetreat);
    ASSERT_TRUE(banner.Both());
    EXPECT_EQ(shown.FindPart(banner.portrait)->desc.priority, 0x30001) << "the banner sits just over the band";
    struct BandRow { int32_t t, x; };
    const BandRow bandRows[] = {{300, 1280}, {450, 610}, {600, -60}};
    for (const BandRow& r : bandRows) {
        At(r.t);
        EXPECT_TRUE(Pose(band).shown);
        EXPECT_EQ(Pose(band).x, r.x) << r.t;
        EXPECT_EQ(Pose(band).y, 160) << r.t;
        EXPECT_EQ(Pose(band).src, (CutInRect{0, 0, 1400, 400}));
    }
    struct Light { int32_t t, o, alpha; };
    // The light and the banner's fade share the span from 600 to 1100, so both are checked at the
    // same stops: at 850 the offset is 50 and the alpha 127.
    const Light lights[] = {{600, 100, 0}, {850, 50, 127}, {1100, 0, 255}};
    for (const Light& l : lights) {
        At(l.t);
        ASSERT_FALSE(shown.FindPart(band)->redraws.empty());
        EXPECT_EQ(shown.FindPart(band)->redraws.back().kind, CutInRedraw::RetreatBand);
        EXPECT_EQ(shown.FindPart(band)->redraws.back().a, l.o) << l.t;
        EXPECT_EQ(Pose(banner.plate).alpha, l.alpha) << l.t;
    }
    EXPECT_EQ(shown.FindPart(band)->redraws.front().a, 100) << "the light starts at 1500 - w7";
    At(1200);
    EXPECT_EQ(shown.Of("voice"), std::vector<std::string>{"voice 1 5"});
    struct Title { int32_t t, x0, x1, alpha; };
    const Title titles[] = {{1600, 220, 760, 0}, {1900, 280, 700, 127}, {2200, 340, 640, 255}};
    const CutInPart t0 = PartOf(kDirRetreat, CBtlDirectionLeaderOut::kTitle0);
    const CutInPart t1 = PartOf(kDirRetreat, CBtlDirectionLeaderOut::kTitle1);
    for (const Title& t : titles) {
        At(t.t);
        EXPECT_EQ(Pose(t0).x, t.x0) << t.t;
        EXPECT_EQ(Pose(t1).x, t.x1) << t.t;
        EXPECT_EQ(Pose(t0).y, 324) << t.t;
        EXPECT_EQ(Pose(t1).alpha, t.alpha) << t.t;
        EXPECT_EQ(Pose(t1).colour, 0xFFFFFFFFu) << "neutral";
    }
    EXPECT_EQ(shown.Of("se"), (std::vector<std::string>{"se 130", "se 134"}));
    At(2699);
    EXPECT_TRUE(q.IsRunning());
    Run(1);
    EXPECT_FALSE(q.IsRunning()) << "the retreat takes 2700 ms";
    EXPECT_EQ(target.Of("flags"), std::vector<std::string>{"flags 1 512"});
    // The leave mark is expected because unit 1 is the player's; the death test above uses unit 2
    // and expects none.
    EXPECT_EQ(shown.Of("unitEffect"), std::vector<std::string>{"unitEffect 1 25"});
    ExpectNothingHeld();
}

// --- shared edges ---------------------------------------------------------------------------

TEST_F(FateStepsTest, TheLeaveMarkPlaysOnlyOverThePlayersUnitsAndEveryUnitIsWithdrawn) {
    for (const FateCase& c : kFateCases) {
        for (const int32_t unit : {1, 2}) {
            SCOPED_TRACE(std::string(c.name) + " unit " + std::to_string(unit));
            target.calls.clear();
            // Cleared for each unit, so the effect count below belongs to this run alone.
            shown.calls.clear();
            Begin(c.kind, unit);
            Play(c.endMs);
            EXPECT_FALSE(q.IsRunning());
            EXPECT_EQ(target.Of("withdraw"), std::vector<std::string>{"withdraw " + std::to_string(unit)});
            EXPECT_EQ(target.Of("flags"), std::vector<std::string>{"flags " + std::to_string(unit) + " " + std::to_string(c.flag)});
            EXPECT_EQ(shown.Of("unitEffect").size(), unit == 1 ? 1u : 0u);
            ExpectNothingHeld();
        }
    }
}

// Needs both the non-zero battle kind and the brief argument: the next tests use kind 1 without
// brief and get the whole cut-in. Begin's one tick of 0 ms must do everything, so neither At nor
// Play is called.
TEST_F(FateStepsTest, InANonOrdinaryBattleABriefFateIsVoiceSoundAndWithdrawalAtOnce) {
    target.kind = 1;
    for (const FateCase& c : kFateCases) {
        SCOPED_TRACE(c.name);
        target.calls.clear();
        shown.calls.clear();
        Begin(c.kind, 2, 1);
        EXPECT_FALSE(q.IsRunning());
        EXPECT_EQ(shown.Of("voice"), std::vector<std::string>{With(c.briefVoice, 2)});
        EXPECT_EQ(shown.Of("se"), std::vector<std::string>{c.briefSe});
        EXPECT_EQ(target.Of("withdraw"), std::vector<std::string>{"withdraw 2"});
        EXPECT_TRUE(shown.parts.empty()) << "no cut-in";
        EXPECT_EQ(shown.layers, 0);
    }
}

// The times land in different phases of each cut-in, and the first is its opening tick. One tick
// of 16 ms has to take the click, jump to the closing, free the parts and apply the result.
TEST_F(FateStepsTest, AClickSendsTheCutInToItsClosingWhereItFreesEverythingAndApplies) {
    AtEachMoment({0, 350, 1000, 1700, 2500, 3200}, [&](const FateCase&) {
        EXPECT_TRUE(target.Of("withdraw").empty());
        shown.clickPending = true;
        Run(16);
        EXPECT_FALSE(q.IsRunning());
        EXPECT_EQ(target.Of("withdraw"), std::vector<std::string>{"withdraw 1"});
        // The presentation's calls are not cleared between moments, so the newest entry is the one
        // to check.
        EXPECT_EQ(shown.Of("unitEffect").back(), "unitEffect 1 25");
        ExpectNothingHeld();
    });
}

TEST_F(FateStepsTest, AClickBeforeTheStepOrInAnOnlineBattleSkipsNothing) {
    for (const FateCase& c : kFateCases) {
        SCOPED_TRACE(c.name);
        // Made before the step began: the latch is cleared at its start.
        shown.clickPending = true;
        Begin(c.kind, 1);
        At(100);
        EXPECT_TRUE(q.IsRunning());
        Play(c.endMs);
        EXPECT_FALSE(q.IsRunning());
        // In an online battle clicks do not skip.
        target.kind = 1;
        Begin(c.kind, 1);
        At(100);
        shown.clickPending = true;
        // Run is used directly so that the click meets a single tick. The clock is brought up to
        // date by hand below, from 100 to 116.
        Run(16);
        EXPECT_TRUE(q.IsRunning());
        EXPECT_TRUE(shown.clickPending) << "the click is not even taken";
        shown.clickPending = false;
        now += 16;
        // Ends 16 ms past the fate's own length, which leaves room for the extra tick.
        Play(c.endMs + 16);
        EXPECT_FALSE(q.IsRunning());
        // The next fate starts with the ordinary battle again, so the kind must be put back.
        target.kind = 0;
    }
}

// Release must free what a half-played step holds and still apply nothing to the battle. The steps
// are then initialised again and the queue reset, so that the next moment starts from an idle
// queue.
TEST_F(FateStepsTest, ATeardownMidCutInFreesEveryPartPopsTheLayerAndReleasesTheWorkSurface) {
    AtEachMoment({0, 500, 1200, 2000, 2600, 3000, 3600}, [&](const FateCase& c) {
        EXPECT_GT(shown.LiveParts(), 0);
        q.ReleaseBtlDirectionSteps();
        ExpectNothingHeld();
        EXPECT_TRUE(target.Of("withdraw").empty()) << "a torn-down battle applies nothing";
        EXPECT_EQ(q.Step(c.kind)->holdsResources, 0);
        // A second release finds nothing to free.
        q.ReleaseBtlDirectionSteps();
        ExpectNothingHeld();
        ASSERT_EQ(q.InitBtlDirectionSteps(), 1);
        q.ResetBtlDirectionQueue();
    });
}

// A queue reset drops the running step but leaves its parts standing; the step clears them itself
// when it next builds. If it did not, the second Begin would show two layers, two claims and more
// parts than one cut-in has.
TEST_F(FateStepsTest, ACutInLeftStandingByAQueueResetIsFreedWhenItsStepBuildsAgain) {
    for (const FateCase& c : kFateCases) {
        SCOPED_TRACE(c.name);
        Begin(c.kind, 1);
        // Taken right after the first tick, the same point at which the second build is measured,
        // so the two counts can be compared.
        const int32_t oneCutIn = shown.LiveParts();
        At(1000);
        q.ResetBtlDirectionQueue();
        EXPECT_FALSE(q.IsRunning());
        Begin(c.kind, 1);
        EXPECT_EQ(shown.layers, 1);
        EXPECT_EQ(shown.workSurfaceClaims, 1);
        EXPECT_EQ(shown.LiveParts(), oneCutIn);
        Play(c.endMs);
        EXPECT_FALSE(q.IsRunning());
        ExpectNothingHeld();
    }
}

// Each round lets a different number of builds succeed, from 0 to 11, so the gap falls at a
// different part each time. The end time must not move and the withdrawal must still be applied
// once, whatever is missing.
TEST_F(FateStepsTest, CutInsWithPartsThatCouldNotBeBuiltRunToTheirEndAndApply) {
    for (const FateCase& c : kFateCases) {
        for (int32_t builds = 0; builds <= 11; ++builds) {
            SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(builds) + " builds");
            target.calls.clear();
            shown.calls.clear();
            shown.failBuildsAfter = builds;
            Begin(c.kind, 1);
            // Stops 1 ms short to show that a missing part does not end the cut-in early.
            Play(c.endMs - 1);
            EXPECT_TRUE(q.IsRunning());
            At(c.endMs);
            EXPECT_FALSE(q.IsRunning());
            EXPECT_EQ(target.Of("withdraw"), std::vector<std::string>{"withdraw 1"});
            ExpectNothingHeld();
            // -1 turns the failures off again.
            shown.failBuildsAfter = -1;
        }
    }
}

// The surface belongs to someone else here, so the step must neither claim it nor release it at
// the end. The parts that need no work surface still play for the full time.
TEST_F(FateStepsTest, WithTheWorkSurfaceBusyTheCutInGoesWithoutItsPictureAndRunsOn) {
    shown.workSurfaceBusy = true;
    for (const FateCase& c : kFateCases) {
        SCOPED_TRACE(c.name);
        target.calls.clear();
        shown.calls.clear();
        Begin(c.kind, 1);
        EXPECT_EQ(PartOf(c.kind, CBtlDirectionLeaderOut::kLight), kNoCutInPart);
        EXPECT_EQ(shown.Of("claim work surface").size(), 0u);
        Play(c.endMs);
        EXPECT_FALSE(q.IsRunning());
        EXPECT_EQ(target.Of("withdraw"), std::vector<std::string>{"withdraw 1"});
        EXPECT_TRUE(shown.Of("release work surface").empty()) << "nothing claimed, nothing released";
        ExpectNothingHeld();
    }
    EXPECT_EQ(PartOf(kDirArrest, CBtlDirectionLeaderOut::kBand), kNoCutInPart) << "the capture band is the picture";
}

TEST_F(FateStepsTest, AUnitGoneAtStartEndsTheStepAtItsFirstTickWithoutEffect) {
    for (const FateCase& c : kFateCases) {
        SCOPED_TRACE(c.name);
        target.calls.clear();
        // There is no unit 9, so the single tick inside Begin has to end the step before it
        // builds, withdraws or flags anything.
        Begin(c.kind, 9);
        EXPECT_FALSE(q.IsRunning());
        EXPECT_TRUE(shown.parts.empty());
        EXPECT_TRUE(target.Of("withdraw").empty());
        EXPECT_TRUE(target.Of("flags").empty());
        EXPECT_EQ(shown.layers, 0);
    }
}

TEST_F(FateStepsTest, TheBandsOverhangASmallScreenAndStayCentredOnALargeOne) {
    struct Row { int32_t W, H, kind, x; };
    // Makes the retreat band 448 rows high like the other two, so that one formula for y serves
    // all the rows: 64 on the 576-row screen and 376 on the 1200-row one.
    shown.imageSizes[Img(134, 2007)] = {1500, 448};
    const Row rows[] = {{1024, 576, kDirArrest, -128}, {1024, 576, kDirDeath, -128}, {1024, 576, kDirRetreat, -238},
                        {1920, 1200, kDirArrest, 320}, {1920, 1200, kDirDeath, 320}, {1920, 1200, kDirRetreat, 210}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.kind) + " at " + std::to_string(r.W));
        shown.width = r.W;
        shown.height = r.H;
        Begin(r.kind, 1);
        // By 1000 all three bands have arrived, at 700, 650 and 600 ms, so x is the resting place
        // (W - width) / 2: (1024 - 1500) / 2 = -238 for the retreat.
        At(1000);
        const CutInPose& band = Pose(PartOf(r.kind, CBtlDirectionLeaderOut::kBand));
        EXPECT_EQ(band.x, r.x);
        EXPECT_EQ(band.y, (r.H - 448) / 2);
        const BannerIds banner = BannerOf(r.kind);
        EXPECT_EQ(Pose(banner.portrait).x, (r.W - 360) / 2);
        // 5000 is longer than the longest fate, 4250, so one value ends every row.
        Play(5000);
        EXPECT_FALSE(q.IsRunning());
    }
}

// --- the rout mark --------------------------------------------------------------------------

TEST_F(FateStepsTest, ARoutPlayedInFullMarksTheUnitThenRoutsOnlyTheRoutableKinds) {
    struct Row { int32_t troopKind; bool routs; };
    // Kinds 3 and 4 are routed when the mark is over. Kinds 0 and 5 get the same mark, sound and
    // voice for the same time, but no rout.
    const Row rows[] = {{3, true}, {4, true}, {0, false}, {5, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.troopKind);
        target.calls.clear();
        shown.calls.clear();
        target.units[2].troopKind = r.troopKind;
        Begin(kDirRout, 2);
        // Checked 1 ms before and exactly at 250, which fixes the start of the mark. The step then
        // lasts another 800 ms, and the rout is applied at 1050 and not with the mark.
        At(249);
        EXPECT_TRUE(shown.Of("unitEffect").empty());
        At(250);
        EXPECT_EQ(shown.Of("unitEffect"), std::vector<std::string>{"unitEffect 2 5 tinted"});
        EXPECT_EQ(shown.Of("unitSe"), std::vector<std::string>{"unitSe 2 150"});
        EXPECT_EQ(shown.Of("voice"), std::vector<std::string>{"voice 2 2"});
        At(1049);
        EXPECT_TRUE(q.IsRunning());
        EXPECT_TRUE(target.Of("rout").empty());
        At(1050);
        EXPECT_FALSE(q.IsRunning());
        EXPECT_EQ(target.Of("rout").size(), r.routs ? 1u : 0u);
        EXPECT_EQ(shown.Of("unitEffect").size(), 1u);
    }
    // No unit: nothing shown, nothing routed.
    target.calls.clear();
    shown.calls.clear();
    Begin(kDirRout, 9);
    EXPECT_FALSE(q.IsRunning());
    EXPECT_TRUE(shown.Of("unitEffect").empty());
    EXPECT_TRUE(target.Of("rout").empty());
}

// --- the gate movie -------------------------------------------------------------------------

// A battle fought without a screen (the rules' own run of a war) breaks a gate: the step
// passes without a movie and the program log stays free of it.
TEST_F(FateStepsTest, AGateBreachInABattleWithoutAScreenPassesWithoutALoggedFault) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const fs::path root = fs::temp_directory_path() / ("vexor-gate-step-" + std::to_string(::getpid()));
    fs::create_directories(root);
    // The log is shared by the whole program, so it is closed first and then opened in this test's
    // own folder; otherwise entries from elsewhere could be searched too.
    GetErrLog().Close();
    ASSERT_TRUE(GetErrLog().Open(root.string(), root.string()));
    // The fixture has already initialised the steps with a presentation. They are released, the
    // queue is connected again with none, and then they are initialised anew, in that order.
    q.ReleaseBtlDirectionSteps();
    q.Connect(&target, nullptr);
    ASSERT_EQ(q.InitBtlDirectionSteps(), 1);
    q.PostBtlDirection(11, 0, 0, 0);
    Run(16);
    Run(16);
    EXPECT_FALSE(q.IsRunning()) << "the step ended";
    // The path is asked for while the log is open, and the log is closed before the file is read,
    // so that everything written is on disk.
    const std::string path = GetErrLog().GetPath();
    GetErrLog().Close();
    std::ifstream in(path, std::ios::binary);
    std::ostringstream log;
    log << in.rdbuf();
    EXPECT_EQ(log.str().find("movie"), std::string::npos) << log.str();
    // With an error code, remove_all reports a failed clean-up without throwing, so it cannot fail
    // the test.
    std::error_code ec;
    fs::remove_all(root, ec);
}

TEST_F(FateStepsTest, TheGateMoviePlaysModallyWithItsFlagsAndTheStepEndsAtTheNextTick) {
    struct Row { int32_t battleKind, side; bool opens; const char* movie; };
    // Battle kinds 0 and 3 are passed on as ordinary, 1 and 2 are not, and the side picks player
    // or other through playerSides. The last row has a movie that does not open: the calls and the
    // two-tick course must be the same.
    const Row rows[] = {{0, 0, true, "movie -1 player ordinary"}, {0, 1, true, "movie -1 other ordinary"},
                        {1, 0, true, "movie -1 player"},          {2, 0, true, "movie -1 player"},
                        {3, 0, true, "movie -1 player ordinary"}, {0, 0, false, "movie -1 player ordinary"}};
    target.playerSides = {true, false};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.movie);
        shown.calls.clear();
        target.kind = r.battleKind;
        shown.movieOpens = r.opens;
        shown.clickPending = false;
        q.PostBtlDirection(11, r.side, 0, 0);
        // The whole movie fits in this one tick, as it plays modally; the step itself is still
        // running afterwards and ends at the next tick.
        Run(16);
        EXPECT_EQ(shown.Of("movie"), std::vector<std::string>{r.movie});
        EXPECT_TRUE(q.IsRunning());
        // The battle windows are hidden around the movie; the camera stays locked until the end.
        const std::vector<std::string> around = {"camera lock", "windows off", r.movie, "windows on"};
        std::vector<std::string> seen;
        // Keeps the calls whose order matters and drops the rest. rfind with position 0 tests for
        // a prefix, so both window calls pass, while "camera unlock" does not match and is counted
        // separately below.
        for (const std::string& s : shown.calls)
            if (s == "camera lock" || s.rfind("windows", 0) == 0 || s.rfind("movie", 0) == 0) seen.push_back(s);
        EXPECT_EQ(seen, around);
        shown.clickPending = true;
        Run(16);
        EXPECT_FALSE(q.IsRunning());
        EXPECT_TRUE(shown.clickPending) << "the gate movie is not click-skippable";
        EXPECT_EQ(shown.Of("camera unlock").size(), 1u);
        EXPECT_TRUE(target.Of("withdraw").empty());
    }
}

}  // namespace
