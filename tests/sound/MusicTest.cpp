// The music engine and player: head checks, transition rules, the engine's
// timing rules, and tunes played through the real library on the capture output
// with manual stepping and a virtual clock.
#include <gtest/gtest.h>

#include "engine/InputStream.h"
#include "sound/zngl/MusicEngine.h"
#include "sound/zngl/MusicPlayer.h"
#include "sound/zngl/SoundDevice.h"
#include "SoundTestSupport.h"
#include "tools/sound/SoundWriters.h"

namespace zngl {
// Reads the engine's private state for the timing checks.
class CSoundATStreamEngineTestAccess {
public:
    // Lets a test reach the wrap of the id counter without queuing billions of segments.
    static void SetNextId(CSoundATStreamEngine* e, uint32_t id) { e->nextId_ = id; }
    // FindQueued gives a place in the queue, the queue gives a node, and the node's slot is
    // negative until it is assigned one. An id that has left the queue also reads as false, so use
    // this only for segments still queued.
    static bool Prepared(CSoundATStreamEngine* e, uint32_t id) {
        const int q = e->FindQueued(id);
        return q >= 0 && e->nodes_[e->queue_[q]].slot >= 0;
    }
    static int FreeSlots(CSoundATStreamEngine* e) {
        int n = 0;
        for (int i = 0; i < e->streams_; ++i) n += e->slots_[i].state == CSoundATStreamEngine::kSlotFree;
        return n;
    }
};
}  // namespace zngl

using zngl::CSoundATStreamEngineTestAccess;
using zngl::MusicHead;

namespace {

// A tone stream; loopStart >= 0 gives it a "LOOP=" point (the sections loop on it).
std::vector<uint8_t> Tone(double hz, uint32_t frames, int64_t loopStart = 0, uint32_t rate = 48000) {
    // Frames are counted at the given rate, so 48000 * 2 is two seconds at the default. The
    // default loop start of 0 makes the whole tone loop.
    return soundtools::EncodeVorbis(soundtools::MakeTone(rate, 2, frames, hz, 0.4), 0.1f, loopStart);
}

soundtools::AtslSectionSpec Section(uint32_t id, std::vector<uint8_t> audio, uint32_t loopLength = 0) {
    soundtools::AtslSectionSpec s;
    s.id = id;
    s.audio = std::move(audio);
    // Matches the default rate of Tone; audio made at another rate needs this field changed as
    // well.
    s.rate = 48000;
    s.loopLength = loopLength;
    return s;
}

// The vector's size serves as both size arguments, so the whole stream counts as available. The
// default capacity equals the spooler size that the player and engine tests use.
bool Parse(const std::vector<uint8_t>& b, MusicHead* head, uint32_t capacity = 0x20000) {
    return zngl::ParseMusicHead(b.data(), b.size(), b.size(), capacity, head);
}

TEST(MusicHeads, ChecksOfTheHeadsAndTables) {
    // Eight bytes are enough because the parser checks the tables and ranges without decoding the
    // audio.
    const std::vector<uint8_t> audio = {'O', 'g', 'g', 'S', 0, 0, 0, 0};
    soundtools::AtslSectionSpec a = Section(0, audio), b = Section(1, audio);
    // A range rule from 0 to 100000 ms with a fade-out of 300 ms, read back below.
    a.transitions.push_back({1, {{0x100, 0, 100000, 0, 300, 0}}});
    const auto atsl = soundtools::BuildAtsl({a, b}, 0);
    MusicHead head;
    ASSERT_TRUE(Parse(atsl, &head));
    EXPECT_EQ(head.kind, 2);
    EXPECT_EQ(head.leadTimeMs, 1000u);  // 0 means 1000
    ASSERT_EQ(head.sections.size(), 2u);
    EXPECT_EQ(head.sections[0].transitions[0].rules[0].fadeOut, 300u);
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    };
    // The head takes 64 bytes, section 0 follows at 64, and its transition record starts 80 bytes
    // after that. Each case changes one field of a valid stream, so a refusal points to that
    // field. Values are little-endian: 0x7F in the third byte of the rate makes it more than
    // 8,000,000.
    for (Case c : {Case{"version", 15, 2}, Case{"size word above 64", 4, 65}, Case{"byte 13", 13, 2},
                   Case{"section table past the total", 20, 9}, Case{"rate 0", 64 + 12, 0},
                   Case{"rate above 200000", 64 + 14, 0x7F}, Case{"transition target", 64 + 80 + 4, 7},
                   Case{"rule count", 64 + 80 + 12, 200}, Case{"audio past the stream", 64 + 8 + 3, 0x7F}}) {
        auto bad = atsl;
        if (std::string(c.what) == "rate 0") {
            // A rate of 48000 fills two bytes, so clearing only one would leave a non-zero rate;
            // all four are cleared.
            bad[64 + 12] = bad[64 + 13] = bad[64 + 14] = bad[64 + 15] = 0;
        } else {
            bad[c.at] = c.value;
        }
        EXPECT_FALSE(Parse(bad, &head)) << c.what;
    }
    EXPECT_FALSE(Parse(atsl, &head, 64)) << "total above the buffer";
    // ATSP: node and segment indices.
    const auto atsp = soundtools::BuildAtsp({{0, 0, 1, -1}, {1, 0, 0, -1}}, {{audio, 0, 500}}, 0);
    ASSERT_TRUE(Parse(atsp, &head));
    EXPECT_EQ(head.kind, 1);
    auto badNext = atsp;
    // Only two nodes exist, so a next index of 5 leads nowhere.
    badNext[64 + 4] = 5;
    EXPECT_FALSE(Parse(badNext, &head));
    auto badVersion = atsp;
    // Byte 15 holds the version in both formats, but the accepted values differ: ATSP refuses 1
    // here, while ATSL refuses 2 above.
    badVersion[15] = 1;
    EXPECT_FALSE(Parse(badVersion, &head));
    // Neither magic: a plain stream.
    ASSERT_TRUE(Parse(audio, &head));
    EXPECT_EQ(head.kind, 0);
}

TEST(MusicRules, SyncAndRangeRulesAndTransitionFlags) {
    MusicHead::Rule sync{0, 0, 2000, 0, 0, 0};
    int64_t end = 0;
    struct Case {
        int64_t position;
        bool fits;
    };
    // Loop period 8000 ms, lead 1000 ms, sync point 2000 ms.
    for (Case c : {Case{8800, true}, Case{8600, false}, Case{700, true}, Case{699, false}}) {
        // The next sync point has to lie at most 300 ms after position + lead. For 8800 that sum
        // is 9800 and the next point 2000 + 8000 = 10000, a gap of 200. For 8600 the gap is 400.
        // Positions 700 and 699 give 300 and 301, the two sides of the limit.
        EXPECT_EQ(zngl::FitSyncRule(sync, c.position, 8000, 1000, &end), c.fits) << c.position;
        if (c.fits) {
            EXPECT_EQ((end - 2000) % 8000, 0) << c.position;
        }
    }
    EXPECT_TRUE(zngl::FitSyncRule(sync, 8800, 8000, 1000, &end));
    // The end counts on through the loops and is not folded back into the period, hence 10000 and
    // not 2000.
    EXPECT_EQ(end, 10000);
    // Without a loop period a sync point behind position + lead never fits.
    EXPECT_FALSE(zngl::FitSyncRule(sync, 1500, 0, 1000, &end));
    // 800 + 1000 = 1800 leaves a gap of 200 to the sync point at 2000.
    EXPECT_TRUE(zngl::FitSyncRule(sync, 800, 0, 1000, &end));
    // A fade moves the point earlier: bit 13 by the fade-out time.
    MusicHead::Rule faded{0x2000, 0, 2000, 0, 500, 0};
    EXPECT_TRUE(zngl::FitSyncRule(faded, 300, 8000, 1000, &end));  // 1500 - 300 - 1000 = 200
    // The fade shifts only the point used for the comparison; the reported end is still the sync
    // point.
    EXPECT_EQ(end, 2000);
    EXPECT_FALSE(zngl::FitSyncRule(faded, 100, 8000, 1000, &end));  // 400
    MusicHead::Rule range{0x100, 1000, 3000, 0, 400, 100};
    // The start of the range is inclusive and its end exclusive: 1000 fits and 3000 does not.
    EXPECT_TRUE(zngl::FitRangeRule(range, 1000, &end));
    EXPECT_EQ(end, 0);
    EXPECT_FALSE(zngl::FitRangeRule(range, 3000, &end));
    // With this bit the reported end is no longer 0 but 300, the rule's 400 less its 100.
    range.flags |= 0x1000;
    EXPECT_TRUE(zngl::FitRangeRule(range, 2999, &end));
    EXPECT_EQ(end, 300);
    struct Flags {
        uint32_t rule, transition;
    };
    // The low two bits move up to 0x100 and 0x200, and bits 0x10 and 0x20 up to 0x1000 and 0x2000.
    // Bits 0x1000 and 0x2000 move down to 0x10 and 0x20, and the first wins when both are set.
    // Bits 0x4 and 0x100 are dropped. So 0x1132 gives 0x10 + 0x200 + 0x3000 = 0x3210.
    for (Flags f : {Flags{0x1, 0x100}, Flags{0x3, 0x300}, Flags{0x4, 0}, Flags{0x20, 0x2000}, Flags{0x1000, 0x10},
                    Flags{0x2000, 0x20}, Flags{0x3000, 0x10}, Flags{0x1132, 0x3210}})
        EXPECT_EQ(zngl::ToTransitionFlags(f.rule), f.transition) << std::hex << f.rule;
}

TEST(MusicEngineRules, AdvanceAndCorrectionFollowThePitch) {
    uint32_t position = 0, tick = 0;
    zngl::CSoundATStreamEngine::AdvanceAmounts(100, 0.0f, &position, &tick);
    EXPECT_EQ(position, 100u);
    EXPECT_EQ(tick, 100u);
    // Pitch is in octaves: 1.0 doubles the distance covered in the stream, while the tick keeps to
    // real time.
    zngl::CSoundATStreamEngine::AdvanceAmounts(100, 1.0f, &position, &tick);
    EXPECT_EQ(position, 200u);
    EXPECT_EQ(tick, 100u);
    EXPECT_EQ(zngl::CSoundATStreamEngine::HandOverCorrection(0.0f), 13u);
    // The correction is a distance in the stream, so it doubles with the pitch as well.
    EXPECT_EQ(zngl::CSoundATStreamEngine::HandOverCorrection(1.0f), 26u);
}

// Holds a manually stepped device and whichever player or engine a test makes. Nothing moves by
// itself: passes, audio and time advance only through Frame and Run.
class MusicDevice : public ::testing::Test {
protected:
    void SetUp() override {
        // Drained here and again in TearDown, so messages from one test do not carry into another.
        soundtest::DrainDiagnostics();
        zngl::SoundDeviceCreateRecord r;
        r.window = &r;
        // Added to the record's default flags, so those stay set.
        r.flags |= znsl::kZnslManualStep;
        r.output = &output;
        device = zngl::CreateSoundDevice(r, nullptr);
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override {
        // Streamsets, player and engine were created on the device, so they are released before
        // it. Player and engine stay null in tests that do not make them.
        for (auto* s : sets) s->Release();
        if (player != nullptr) player->Release();
        if (engine != nullptr) engine->Release();
        device->Release();
        soundtest::DrainDiagnostics();
    }
    zngl::CSoundStreamset* Set(const std::vector<uint8_t>& stream) {
        // The bytes are kept until the fixture ends. When this vector grows it moves the inner
        // vectors, whose buffers keep their addresses, so earlier streamsets still read valid
        // memory.
        files.push_back(soundtools::BuildStreamset({stream}));
        zngl::CByteArrayInputStream in(files.back().data(), 0, files.back().size());
        zngl::CSoundStreamset* s = zngl::OpenSoundStreamsetFromMemory(device, in);
        // Only a successful open is recorded for release; a failed one returns null to the test.
        if (s != nullptr) sets.push_back(s);
        return s;
    }
    void MakePlayer() {
        zngl::ATStreamPlayerCreateRecord r;
        r.device = device;
        r.firstSpoolerBytes = r.otherSpoolerBytes = 0x20000;
        player = zngl::CSoundATStreamPlayer::Create(nullptr, r);
        ASSERT_NE(player, nullptr);
    }
    // Makes a bare engine with three streams, so the queue can be driven without the player's
    // section logic.
    void MakeEngine() {
        zngl::ATStreamEngineCreateRecord r;
        r.device = device;
        r.streams = 3;
        r.firstSpoolerBytes = r.otherSpoolerBytes = 0x20000;
        engine = zngl::CSoundATStreamEngine::Create(nullptr, r);
        ASSERT_NE(engine, nullptr);
    }
    // One frame: library update, stream passes, the player's or engine's pass, `ms` of audio.
    void Frame(uint32_t ms = 10) {
        znsl::ZnslUpdateSystem(device->System(), 0);
        znsl::ZnslRunStreamPasses(device->System());
        // The player has an engine of its own, so this engine is stepped only in tests without a
        // player.
        if (player != nullptr) player->RunPass(platform::NowMs());
        else if (engine != nullptr) engine->RunPass(platform::NowMs());
        // Audio is pulled before the clock moves, so all passes of a frame see the same time.
        output.Pull(platform::kAudioRate * ms / 1000);
        platform::AdvanceVirtualClock(ms);
    }
    void Run(uint32_t ms) {
        // Time is rounded up to whole frames of 10 ms: Run(15) would advance 20.
        for (uint32_t t = 0; t < ms; t += 10) Frame();
    }
    // Sign changes of the left channel over the last `ms`: 2 per period of a tone.
    int CrossingsLast(uint32_t ms) const {
        const auto& v = output.Samples();
        const size_t frames = v.size() / 2, n = platform::kAudioRate * ms / 1000;
        int count = 0;
        // Starts at frame 1 when the capture is shorter than asked, because each frame is compared
        // with the one before it.
        for (size_t f = frames > n ? frames - n : 1; f < frames; ++f)
            if ((v[2 * f] >= 0) != (v[2 * (f - 1)] >= 0)) ++count;
        return count;
    }
    int PeakLast(uint32_t ms) const {
        const size_t frames = output.Samples().size() / 2, n = platform::kAudioRate * ms / 1000;
        return soundtest::Peak(output.Samples(), frames > n ? frames - n : 0, frames);
    }

    // Declared first, so virtual time is in force before the other members are built and until
    // after they are destroyed.
    platform::VirtualClockScope clock{1000};
    platform::CaptureAudioOutput output;
    zngl::CSoundDevice* device = nullptr;
    zngl::CSoundATStreamPlayer* player = nullptr;
    zngl::CSoundATStreamEngine* engine = nullptr;
    std::vector<std::vector<uint8_t>> files;
    std::vector<zngl::CSoundStreamset*> sets;
};

TEST_F(MusicDevice, EngineQueueRules) {
    MakeEngine();
    // Six seconds of audio leave room for the segments of 5000 ms.
    zngl::CSoundStreamset* s = Set(Tone(440, 48000 * 6));
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(engine->SetLeadTime(99));
    // The refused value leaves the earlier lead time in place.
    EXPECT_EQ(engine->GetLeadTime(), 1000u);
    ASSERT_TRUE(engine->SetLeadTime(1000));
    const uint64_t at = s->StreamOffset(0), size = s->StreamSize(0);
    const uint32_t a = engine->QueueSegment(s->File(), at, size, 0, 5000, 0, 1);
    const uint32_t b = engine->QueueSegment(s->File(), at, size, 0, 5000, 0, 2);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(engine->AcquireExclusiveStream(), nullptr);  // the queue is not empty
    EXPECT_EQ(engine->QueueSegment(s->File(), at, size + 1, 0, 5000, 0, 3), 0u);  // range past the file
    Run(200);
    EXPECT_TRUE(CSoundATStreamEngineTestAccess::Prepared(engine, a));
    // With 4000 ms left of the first, the second waits until start lead + 1000 ms remain.
    while (engine->GetSegmentPosition(a) < 1000) Frame();
    EXPECT_FALSE(CSoundATStreamEngineTestAccess::Prepared(engine, b));
    while (engine->GetSegmentPosition(a) < 3950) Frame();
    // At 3950 ms there are 1050 ms left, still too many. After 150 ms more about 900 remain, and
    // the second segment has its slot.
    EXPECT_FALSE(CSoundATStreamEngineTestAccess::Prepared(engine, b));
    Run(150);
    EXPECT_TRUE(CSoundATStreamEngineTestAccess::Prepared(engine, b));
    EXPECT_GT(PeakLast(100), 1000);
    // A stopped playing segment leaves the queue; its slot comes back once the library reports silence.
    const int freeBefore = CSoundATStreamEngineTestAccess::FreeSlots(engine);
    EXPECT_TRUE(engine->StopSegment(a, 200));
    EXPECT_FALSE(engine->HasSegment(a));
    // The id is gone at once, but the slot is still busy with the fade of 200 ms. The run of 400
    // ms covers that fade and gives the slot back.
    EXPECT_EQ(CSoundATStreamEngineTestAccess::FreeSlots(engine), freeBefore);
    Run(400);
    EXPECT_EQ(CSoundATStreamEngineTestAccess::FreeSlots(engine), freeBefore + 1);
    engine->StopAll();
    Run(100);
    EXPECT_TRUE(engine->IsIdle());
    // An exclusive stream shuts the queue.
    ASSERT_NE(engine->AcquireExclusiveStream(), nullptr);
    // An id of 0 is the refusal, although the same range was accepted before.
    EXPECT_EQ(engine->QueueSegment(s->File(), at, size, 0, 5000, 0, 1), 0u);
    EXPECT_EQ(engine->GetSegmentPosition(a), -1);
    engine->ReleaseExclusiveStream(false, nullptr);
    // Segment ids skip 0 when they wrap.
    CSoundATStreamEngineTestAccess::SetNextId(engine, 0xFFFFFFFFu);
    const uint32_t last = engine->QueueSegment(s->File(), at, size, 0, 100, 0, 1);
    const uint32_t wrapped = engine->QueueSegment(s->File(), at, size, 0, 100, 0, 1);
    EXPECT_EQ(last, 0xFFFFFFFFu);
    EXPECT_EQ(wrapped, 1u);
}

TEST_F(MusicDevice, PlainStreamPlaysStopsAndTakesThePresetVolume) {
    MakePlayer();
    zngl::CSoundStreamset* s = Set(Tone(330, 48000 * 2));
    ASSERT_NE(s, nullptr);
    // Set before Play, so the level has to be remembered and used when the stream starts.
    EXPECT_TRUE(player->SetVolume(0, 0.5f));
    znsl::ZnslPlayParams p;
    p.loopCount = -1;
    ASSERT_TRUE(player->Play(s, p, 0));
    EXPECT_EQ(player->GetStatus(), 3u);
    Run(300);
    EXPECT_EQ(player->GetKind(), 0);
    EXPECT_EQ(player->GetState(), zngl::CSoundATStreamPlayer::kPlaying);
    znsl::ZnslStreamInfo info;
    ASSERT_NE(player->Engine(), nullptr);
    const int half = PeakLast(100);
    EXPECT_GT(half, 1000);
    // The tone's amplitude is 0.4, so at half volume the peak is about 6553. The factor 1.2 allows
    // for lossy coding, and its limit of about 7864 is still far below the 13107 of full volume.
    EXPECT_LT(half, 0.5 * 0.4 * 32767 * 1.2);  // played at 0.5
    (void)info;
    EXPECT_TRUE(player->Stop(0));
    Run(200);
    EXPECT_EQ(player->GetState(), zngl::CSoundATStreamPlayer::kIdle);
    EXPECT_EQ(PeakLast(50), 0);
    // A fade time above the limit is refused even when the player is idle.
    EXPECT_FALSE(player->Stop(30001));
}

TEST_F(MusicDevice, SectionedTuneMovesToTheRequestedSection) {
    MakePlayer();
    soundtools::AtslSectionSpec s0 = Section(0, Tone(220, 48000 * 2), 48000 * 2);
    soundtools::AtslSectionSpec s1 = Section(1, Tone(880, 48000 * 2), 48000 * 2);
    // The range covers every position in the loop of two seconds, so the move can begin wherever
    // playback is. Bit 0x2000 brings in the fade-out of 300 ms.
    s0.transitions.push_back({1, {{0x100 | 0x2000, 0, 100000, 0, 300, 0}}});
    s1.transitions.push_back({0, {{0x100, 0, 100000, 0, 0, 0}}});
    s0.lead = s1.lead = 100;
    // The tune's lead time of 500 ms replaces the default of 1000, as the engine shows once the
    // head has been read.
    zngl::CSoundStreamset* set = Set(soundtools::BuildAtsl({s0, s1}, 500));
    ASSERT_NE(set, nullptr);
    znsl::ZnslPlayParams p;
    p.flags = znsl::kPlayVolumeValid;
    ASSERT_TRUE(player->Play(set, p, 0));
    Run(600);
    EXPECT_EQ(player->GetKind(), 2);
    EXPECT_EQ(player->Engine()->GetLeadTime(), 500u);
    EXPECT_GT(PeakLast(100), 1000);
    EXPECT_EQ(player->GetStatus() & 1, 1u);
    // 220 periods a second x 0.1 s x 2 sign changes = 44.
    EXPECT_NEAR(CrossingsLast(100), 44, 4);  // 220 Hz: section 0
    EXPECT_TRUE(player->SetNextSection(1));
    // Long enough for the lead of 500 ms, the fade and some time in the new section alone.
    Run(1500);
    EXPECT_GT(PeakLast(100), 1000);  // sound through the change
    EXPECT_NEAR(CrossingsLast(100), 176, 6);  // 880 Hz: section 1
    // The same section again changes nothing; an unknown one leaves it looping.
    EXPECT_TRUE(player->SetNextSection(1));
    Run(300);
    // An unknown section is still accepted as a request; with no transition to it, the current
    // loop goes on.
    EXPECT_TRUE(player->SetNextSection(77));
    Run(300);
    EXPECT_GT(PeakLast(100), 1000);
    // Stop(2000) ramps the fade level down first; the tune then ends.
    EXPECT_TRUE(player->Stop(2000));
    Run(500);
    EXPECT_GT(PeakLast(100), 100);
    // 500 ms into a fade of 2000 the tune is still audible, so it counts as stopping and not as
    // idle.
    EXPECT_EQ(player->GetState(), zngl::CSoundATStreamPlayer::kStopping);
    Run(2500);
    EXPECT_EQ(player->GetState(), zngl::CSoundATStreamPlayer::kIdle);
    EXPECT_EQ(PeakLast(100), 0);
}

TEST_F(MusicDevice, SectionedTuneStopsAtOnceWithoutAFade) {
    MakePlayer();
    zngl::CSoundStreamset* set = Set(soundtools::BuildAtsl({Section(0, Tone(440, 48000), 48000)}, 0));
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(player->Play(set, znsl::ZnslPlayParams{}, 0));
    // Passes the end of the one-second section, so the sound checked next comes from its loop.
    Run(1500);
    EXPECT_GT(PeakLast(100), 1000);
    EXPECT_TRUE(player->Stop(0));
    Run(200);
    EXPECT_EQ(player->GetState(), zngl::CSoundATStreamPlayer::kIdle);
    EXPECT_EQ(PeakLast(50), 0);
}

TEST_F(MusicDevice, GraphWalkFollowsAlternatives) {
    MakePlayer();
    // Nodes: 0 (section 0) -> 1 -> 0 ...; node 0's alternative 2 (no audio) serves section 5 and leads to 3.
    const auto a = Tone(300, 48000 / 2), b = Tone(600, 48000 / 2), c = Tone(900, 48000 / 2);
    // A node lists section, segment, next and alternative, with -1 for none. Node 2 names segment
    // 9 where only three exist, so it plays nothing and leads on to node 3, whose next is itself.
    const auto atsp = soundtools::BuildAtsp(
        {{0, 0, 1, 2}, {0, 1, 0, -1}, {5, 9, 3, -1}, {5, 2, 3, -1}},
        {{a, 0, 500}, {b, 0, 500}, {c, 0, 500}}, 200);
    zngl::CSoundStreamset* set = Set(atsp);
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(player->Play(set, znsl::ZnslPlayParams{}, 0));
    Run(1500);
    EXPECT_EQ(player->GetKind(), 1);
    EXPECT_GT(PeakLast(200), 1000);
    const int before = CrossingsLast(100);
    // Nodes 0 and 1 alternate every 500 ms, and the test does not fix which one is heard: 300 Hz
    // gives 60 changes in 100 ms and 600 Hz gives 120.
    EXPECT_TRUE(std::abs(before - 60) <= 6 || std::abs(before - 120) <= 6) << before;  // 300 or 600 Hz
    player->SetNextSection(5);
    // Leaves time to finish the segments already lined up before the walk reaches the alternative.
    Run(3000);
    EXPECT_GT(PeakLast(200), 1000);
    EXPECT_NEAR(CrossingsLast(100), 180, 6);  // the walk took the alternative to node 3 (900 Hz), which loops
    EXPECT_EQ(player->GetState(), zngl::CSoundATStreamPlayer::kPlaying);
    player->Stop(0);
    Run(200);
    EXPECT_EQ(player->GetState(), zngl::CSoundATStreamPlayer::kIdle);
}

TEST_F(MusicDevice, DamagedHeadReturnsToIdle) {
    MakePlayer();
    auto atsl = soundtools::BuildAtsl({Section(0, Tone(440, 4800))}, 0);
    // An unsupported version in an otherwise valid head.
    atsl[15] = 9;
    zngl::CSoundStreamset* set = Set(atsl);
    ASSERT_NE(set, nullptr);
    // Play succeeds because the head is judged later, during the passes. The failure shows only in
    // the state, the status and the failure count.
    ASSERT_TRUE(player->Play(set, znsl::ZnslPlayParams{}, 0));
    Run(100);
    EXPECT_EQ(player->GetState(), zngl::CSoundATStreamPlayer::kIdle);
    EXPECT_EQ(player->PlayFailures(), 1);
    EXPECT_EQ(player->GetStatus(), 0u);
}

}  // namespace
