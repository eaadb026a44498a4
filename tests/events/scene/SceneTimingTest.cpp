// The recollection's timetable, the event map's placement, markers and fades, and the
// result window's texts.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "events/scene/EventMapState.h"
#include "events/scene/RecollectionClock.h"
#include "events/scene/ResultText.h"
#include "rules/core/GameRules.h"
#include "tools/world/World.h"
#include "ui/widgets/MessageWindow.h"

namespace {

// Runs the clock in frames of `frameMs` until it ends; the second each step came at.
std::multimap<std::pair<RecollectionStep, int>, uint32_t> RunClock(int entries, uint32_t frameMs = 16,
                                                                   uint32_t* closedAt = nullptr) {
    // Feeds the clock fixed frames until it reports its end. The bound of 100000 frames (1600 s at
    // 16 ms) makes a clock that never ends fail its checks instead of hanging the test.
    RecollectionClock clock(entries);
    std::multimap<std::pair<RecollectionStep, int>, uint32_t> when;
    for (int n = 0; n < 100000 && !clock.Ended(); ++n)
        for (const RecollectionAction& a : clock.Frame(frameMs)) {
            // The time is read after Frame has returned, so all actions of one frame share a
            // second, and a jump made in that frame is already counted. The multimap keeps
            // repeated steps, so a test can count how often one came.
            when.insert({{a.step, a.entry}, clock.ElapsedMs() / 1000});
            if (a.step == RecollectionStep::Close && closedAt) *closedAt = clock.ElapsedMs();
        }
    return when;
}

// Gives the earliest second of a step. 9999 lies outside the timetable, so a step that never came
// fails the comparison without the end iterator being read.
uint32_t At(const std::multimap<std::pair<RecollectionStep, int>, uint32_t>& w, RecollectionStep s, int entry) {
    const auto it = w.find({s, entry});
    return it == w.end() ? 9999u : it->second;
}

TEST(RecollectionClock, EightEntriesFollowTheTimetable) {
    uint32_t closed = 0;
    const auto w = RunClock(8, 16, &closed);
    // Entries start six seconds apart, except the last, which waits eight (38 to 46). The checks
    // below add fixed offsets: entry 1 starts at 8, sets the map at 9, shows text and portrait at
    // 10, tones the portrait at 12 and releases the text at 14.
    const uint32_t starts[] = {2, 8, 14, 20, 26, 32, 38, 46};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(At(w, RecollectionStep::SetMap, i), starts[i] + 1) << i;
        EXPECT_EQ(At(w, RecollectionStep::ShowText, i), starts[i] + 2) << i;
        EXPECT_EQ(At(w, RecollectionStep::ShowPortrait, i), starts[i] + 2) << i;
        EXPECT_EQ(At(w, RecollectionStep::TonePortrait, i), starts[i] + 4) << i;
        EXPECT_EQ(At(w, RecollectionStep::ReleaseText, i), starts[i] + 6) << i;
    }
    // Up to entry 5, the portrait leaves in the second the next entry starts and the marker in the
    // second the next map is set: entry 0 at 8 and 9.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(At(w, RecollectionStep::RemovePortrait, i), starts[i] + 6) << i;
        EXPECT_EQ(At(w, RecollectionStep::RemoveMarker, i), starts[i] + 7) << i;
    }
    // The last entry stays until the ending.
    EXPECT_EQ(w.count({RecollectionStep::RemovePortrait, 7}), 0u);
    EXPECT_EQ(w.count({RecollectionStep::RemoveMarker, 7}), 0u);
    EXPECT_EQ(At(w, RecollectionStep::Begin, -1), 0u);
    EXPECT_EQ(At(w, RecollectionStep::Ending, 7), 57u);  // after 56 s
    EXPECT_EQ(w.count({RecollectionStep::Ending, 7}), 1u);
    // Without a Close, closed would still be 0, so the lower bound catches that too. The upper
    // bound leaves room for one 16 ms frame past 65 s.
    EXPECT_GT(closed, 65000u - 1000u);
    EXPECT_LT(closed, 65000u + 20u);
}

// The last entry uses the final slot at 46 s whatever the number of entries, so with three the
// clock skips the unused starts between.
TEST(RecollectionClock, ThreeEntriesJumpToTheLastAtFifteenSeconds) {
    RecollectionClock clock(3);
    uint32_t jumpedFrom = 0;
    for (int n = 0; n < 10000 && clock.ElapsedMs() < 40000; ++n) {
        clock.Frame(16);
        // Keeps the last time before the jump. With 16 ms frames that is 14992, and one more frame
        // gives 15008, the first time past 15 s.
        if (clock.ElapsedMs() < 40000) jumpedFrom = clock.ElapsedMs();
    }
    EXPECT_EQ((jumpedFrom + 16) / 1000, 15u);  // the frame that reached 15 s jumped
    EXPECT_EQ(clock.ElapsedMs() / 1000, 46u);
    const auto w = RunClock(3);
    // 46 + 2, the same offset as for the eighth of eight entries.
    EXPECT_EQ(At(w, RecollectionStep::ShowText, 2), 48u);
}

TEST(RecollectionClock, TheSameAtAnotherFrameRate) {
    const auto a = RunClock(8, 16);
    const auto b = RunClock(8, 33);
    // Times are compared in whole seconds because the frames land on different milliseconds: 3 s
    // is first reached at 3008 with 16 ms frames and at 3003 with 33 ms ones. Equality also covers
    // how many times each step came.
    EXPECT_EQ(a, b);
}

TEST(RecollectionClock, FewerThanTwoEntriesCloseAtTheFirstFrame) {
    for (int n : {0, 1}) {
        RecollectionClock clock(n);
        const auto first = clock.Frame(16);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first[0].step, RecollectionStep::Close);
        EXPECT_TRUE(clock.Ended());
        // Once ended, the clock returns no actions, so Close cannot come twice.
        EXPECT_TRUE(clock.Frame(16).empty());
    }
}

TEST(EventMapState, ScaledOnANarrowDisplayCentredOnAWideOne) {
    // The scale is the display width over the map's 1280, here 0.8. The map's height of 960
    // becomes 768, more than the display's 576, so y is negative: -96.
    const EventMapPlacement small = PlaceEventMap(1024, 576);
    EXPECT_FLOAT_EQ(small.scale, 0.8f);
    EXPECT_EQ(small.x, 0);
    EXPECT_EQ(small.w, 1024);
    EXPECT_EQ(small.h, 768);
    EXPECT_EQ(small.y, (576 - 768) / 2);  // centred vertically, above the top
    const EventMapPlacement wide = PlaceEventMap(1920, 1200);
    EXPECT_FLOAT_EQ(wide.scale, 1.0f);
    // At full size the margins are (1920 - 1280) / 2 = 320 and (1200 - 960) / 2 = 120.
    EXPECT_EQ(wide.x, 320);
    EXPECT_EQ(wide.y, 120);
    EXPECT_EQ(wide.w, 1280);
    EventMapState m(1024, 576);
    const MapRect c0 = m.CityRect(0);
    // A city's position is scaled and truncated, then moved by the map's corner: x is 826, and y
    // is -96 + 106 = 10.
    EXPECT_EQ(c0.x, static_cast<int32_t>(1033 * 0.8f));
    EXPECT_EQ(c0.y, -96 + static_cast<int32_t>(133 * 0.8f));
}

TEST(EventMapState, SixteenMarkersAtMostAndPlaceMinusOneFreesAll) {
    EventMapState m(1920, 1200);
    // Slots are handed out from the lowest free one, so here place and slot numbers agree.
    for (int p = 0; p < 16; ++p) EXPECT_EQ(m.AddPlaceMarker(p, "x"), p);
    EXPECT_EQ(m.AddPlaceMarker(40, "x"), -1);  // a seventeenth
    EXPECT_EQ(m.AddPlaceMarker(65, "x"), -1);
    EXPECT_EQ(m.AddPlaceMarker(-1, "x"), -1);
    // Marker positions include the map's corner, (320, 120) on this display; the scale is 1, so
    // the place's own offset is added unchanged.
    EXPECT_EQ(m.Marker(0).x, 320 + 1080);
    EXPECT_EQ(m.Marker(0).y, 120 + 160);
    m.RemovePlaceMarker(3);
    EXPECT_FALSE(m.Marker(3).Placed());
    EXPECT_EQ(m.AddPlaceMarker(40, "pass"), 3);  // the freed slot
    EXPECT_EQ(m.Marker(3).x, 320 + 800);
    m.RemovePlaceMarker(-1);
    for (int i = 0; i < kMapMarkers; ++i) {
        EXPECT_EQ(m.Marker(i).place, -1);
        EXPECT_FALSE(m.Marker(i).Placed());
    }
    m.SetMarker(16, 1, 1, "no");  // no such slot
    m.SetCityForce(3, 40);        // no such city
    // The force comes first and the city second. 39 is the last valid city; calls with a slot or
    // city out of range must leave the state alone.
    m.SetCityForce(3, 39);
    EXPECT_EQ(m.CityForce(39), 3);
}

TEST(EventMapState, TheMarkerStripCyclesNineFramesIn1350MsAtAnyFrameRate) {
    for (float dt : {0.016f, 0.033f}) {
        EventMapState m(1024, 576);
        std::vector<int> seen;
        float t = 0.0f;
        // Stops before a whole cycle of nine 150 ms frames has passed, so the strip has not
        // wrapped to frame 0 yet. Only changes of frame are recorded, which makes the list the
        // same for both tick lengths.
        while (t < 1.35f - dt) {
            m.Tick(dt);
            t += dt;
            if (seen.empty() || seen.back() != m.MarkerFrame()) seen.push_back(m.MarkerFrame());
        }
        EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8})) << dt;
        // The loop ends less than or about one tick short of 1.35 s, so two ticks are enough to
        // pass it.
        m.Tick(2.0f * dt);
        EXPECT_EQ(m.MarkerFrame(), 0) << dt;  // the next cycle
    }
}

TEST(EventMapState, FadesTakeOneSecondInAndThreeOut) {
    EventMapState m(1024, 576);
    m.BeginFadeIn();
    m.Tick(0.5f);
    // Half of the one-second fade gives 127.5; the tolerance allows either rounding.
    EXPECT_NEAR(m.Alpha(), 127, 1);
    // Runs to 1.1 s, past the end: alpha must stop at 255 and the fade state must clear.
    m.Tick(0.6f);
    EXPECT_EQ(m.Alpha(), 255);
    EXPECT_EQ(m.FadeState(), EventMapState::kNoFade);
    m.BeginFadeOut();
    m.Tick(1.5f);
    EXPECT_NEAR(m.Alpha(), 127, 1);
    m.Tick(1.5f);
    EXPECT_EQ(m.Alpha(), 0);
}

TEST(EventMapState, LabelsAndTints) {
    InstallGameRules();
    auto db = std::make_unique<CGameData>();
    CWorldBuilder(WorldOptions{}).Build(*db);
    // The flag decides whether a label is given at all. With it set, places below 40 take their
    // name from the database and the others from kMapPlaces; 65 is past the last place and gives
    // an empty text.
    EXPECT_EQ(PlaceLabel(*db, 5, false), "");
    EXPECT_EQ(PlaceLabel(*db, 5, true), std::string(db->GetCityElement().GetCity(5)->GetText(CityField::name)));
    EXPECT_EQ(PlaceLabel(*db, 40, true), kMapPlaces[40].name);
    EXPECT_EQ(PlaceLabel(*db, 65, true), "");
    const uint32_t tint = CityTint(*db, 0);
    EXPECT_EQ(tint >> 24, kCityTintAlpha);
    // The shift binds before the mask, so this takes one colour byte at a time; each stays at or
    // below 64.
    for (int shift : {0, 8, 16}) EXPECT_LE(tint >> shift & 0xFFu, 64u);
    // An invalid force gives zero for the whole value, alpha included, so nothing is tinted.
    EXPECT_EQ(CityTint(*db, -1), 0u);
    EXPECT_EQ(CityTint(*db, 39), 0u);  // no such force in this world
}

TEST(ResultText, CutsOnWholeCharacters) {
    // 19 single bytes and a double-byte character: 21 bytes, cut before the character.
    const std::string title = std::string(19, 'a') + "\x93\x8c";
    EXPECT_EQ(ResultTitle(title), std::string(19, 'a'));
    // 18 + 2 bytes fill the limit of 20 exactly, so the character stays whole.
    EXPECT_EQ(ResultTitle(std::string(18, 'a') + "\x93\x8c"), std::string(18, 'a') + "\x93\x8c");
    EXPECT_EQ(ResultTitle(std::string(25, 'b')), std::string(20, 'b'));
    // Each line has 201 bytes against a limit of 200, which falls inside the last character, so
    // 199 remain. Of the twelve lines, ten are kept.
    std::vector<std::string> lines(12, std::string(199, 'c') + "\x93\x8c");
    const auto cut = ResultLines(lines);
    ASSERT_EQ(cut.size(), 10u);
    EXPECT_EQ(cut[0], std::string(199, 'c'));
    EXPECT_EQ(ResultBody(std::vector<std::string>{"one", "two"}), "one\ntwo\n");
}

TEST(ResultText, TheSkipStateCountsOnlyWhileAnEventPlaysWithTheOptionSet) {
    EXPECT_EQ(GetEventSkipState(nullptr), 0);
    CMesWin w;
    // The stored state stays 1 from here on; only the two conditions around it change what is
    // reported. The skip option is on by default, as the result of 1 below needs it.
    w.SetEventSkipState(1);
    EXPECT_EQ(GetEventSkipState(&w), 0);
    w.SetEventPlaying(true);
    EXPECT_EQ(GetEventSkipState(&w), 1);
    w.SetSkipOption(false);
    EXPECT_EQ(GetEventSkipState(&w), 0);
}

}  // namespace
