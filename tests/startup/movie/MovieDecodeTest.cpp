// The decoding control and the audio loader over movies written by the sample-movie
// writer: pictures by segment, the 4:3 crop, the tone of each segment, damaged files, and
// a start that plays no movie mapping none of the movie libraries.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>

#include "startup/movie/DecodedMovieControl.h"
#include "startup/movie/MovieAudio.h"
#include "startup/movie/MovieLibrary.h"
#include "startup/movie/MoviePlayer.h"
#include "startup/movie/MovieSound.h"
#include "startup/movie/MovieWindows.h"
#include "tests/sound/SoundTestSupport.h"
#include "tests/startup/movie/MovieHarness.h"
#include "tools/movies/SegmentColours.h"

// Movies are written by the sample-movie tool in a child process, then opened with the real
// decoding control, audio loader, sound output and players, and their pixels, tones and lengths
// are compared with what the tool was told to write. The last two tests belong together: one
// starts this program again to run the other alone, since earlier tests may already have loaded
// the movie libraries here. Both kinds of child receive this process's environment through
// environ.
extern char** environ;

namespace {

// The picture's colour at a pixel, against the segment colour the writer painted.
bool NearColour(uint32_t pixel, int32_t k, int tolerance = 12) {
    uint8_t r, g, b;
    movietools::SegmentColour(k, r, g, b);
    // Red sits in bits 16 to 23, green in bits 8 to 15 and blue in the lowest eight.
    const int pr = static_cast<int>(pixel >> 16 & 0xFF), pg = static_cast<int>(pixel >> 8 & 0xFF),
              pb = static_cast<int>(pixel & 0xFF);
    // Lossy coding and colour conversion do not give back the painted value exactly, so each
    // channel may be off by the tolerance.
    return std::abs(pr - r) <= tolerance && std::abs(pg - g) <= tolerance && std::abs(pb - b) <= tolerance;
}

class MovieDecodeTest : public movietest::MovieHarness {
protected:
    // Without a factory the player makes the real decoding control; the cast to
    // CDecodedMovieControl in the 4:3 test depends on that.
    MovieDecodeTest() { movie::SetMovieControlFactory(nullptr); }

    struct Shape {
        int32_t width, height;
        bool audio = true;
    };
    // Three seconds in three segments of a second, written by the sample-movie tool.
    std::string Write(const std::string& name, Shape shape) {
        const std::string path = root_ + "/" + name;
        std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
        // The segments start at 0, 1000 and 2000 ms, so the picture at time t belongs to segment t
        // / 1000: 1280 ms gives 1 and 2500 ms gives 2.
        std::vector<std::string> args = {VX_MKMOVIES, "--one", path, "--size", size, "--ms", "3000", "--title", "TEST",
                                         "--segments", "0:ONE,1000:TWO,2000:THREE"};
        if (!shape.audio) args.push_back("--no-audio");
        Run(args, path);
        return path;
    }
    // The broken gate as the sample data's high-quality gate movie has it: five seconds at
    // 640 x 360, drawn.
    std::string WriteGate(const std::string& name) {
        const std::string path = root_ + "/" + name;
        Run({VX_MKMOVIES, "--one", path, "--size", "640x360", "--ms", "5000", "--title", "MVJ_00_HIGH", "--scene", "gate"},
            path);
        return path;
    }
    // Waits for the tool to end, so the movie is complete on disk when Write or WriteGate returns
    // its path. Failures are recorded without stopping the test.
    void Run(std::vector<std::string> args, const std::string& path) {
        std::vector<char*> argv;
        // posix_spawn takes writable pointers closed by a null. They point into the strings of
        // args, which must therefore stay unchanged until the call.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, VX_MKMOVIES, nullptr, nullptr, argv.data(), environ), 0);
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        // The exit code has meaning only for a child that ended by itself; one killed by a signal
        // counts as a failure.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << path;
    }
    static Shape Segmented(int32_t w, int32_t h, bool audio = true) { return {w, h, audio}; }
};

TEST_F(MovieDecodeTest, PicturesFollowTheClockAndTheSegments) {
    const std::string path = Write("seg.wmv", Segmented(320, 180));
    movie::CDecodedMovieControl control;
    std::string error;
    ASSERT_TRUE(control.Open(path, &error)) << error;
    EXPECT_TRUE(movie::AreMovieLibrariesLoaded());
    EXPECT_NEAR(control.Length(), 3000, 150);
    EXPECT_EQ(control.GetSource().right, 320);
    EXPECT_EQ(control.GetSource().bottom, 180);
    // The rectangle is twice the source's size each way, so the pictures checked below are scaled
    // ones.
    control.Move({100, 50, 640, 360});
    ASSERT_EQ(control.Play(), 0);
    control.Show(true);
    // The pictures come at the rectangle's size, in one of two surfaces by turns: the one the
    // control shows now.
    const auto shown = [&] { return *control.Picture().PixelAt(600, 340); };
    ASSERT_EQ(control.Picture().width, 640);
    ASSERT_EQ(control.Picture().height, 360);
    EXPECT_TRUE(NearColour(shown(), 0));
    const CVexorSurface* first = &control.Picture();
    bool turned = false;
    for (int i = 0; i < 80; ++i) {
        control.Advance(16);  // 1280 ms in all
        // Gathered at every step: after an even number of turns the control shows the first
        // surface again, and a single look at the end could miss the change.
        turned = turned || &control.Picture() != first;
    }
    EXPECT_EQ(control.Position(), 1280);
    EXPECT_TRUE(turned) << "the next picture was converted into the other surface";
    EXPECT_TRUE(NearColour(shown(), 1));
    // A jump back shows the first segment again; a jump ahead the third.
    ASSERT_EQ(control.PlayFrom(300), 0);
    EXPECT_TRUE(NearColour(shown(), 0));
    ASSERT_EQ(control.PlayFrom(2500), 0);
    EXPECT_TRUE(NearColour(shown(), 2));
    // The picture is on the display at the rectangle.
    Step(2);
    // The control's corner (100, 50) is added to the point in the picture, giving display pixel
    // (700, 390).
    EXPECT_TRUE(NearColour(Pixel(100 + 600, 50 + 340), 2));
    // To the end: the control stops.
    for (int i = 0; i < 100 && control.Mode() == movie::MovieMode::Playing; ++i) control.Advance(16);
    EXPECT_EQ(control.Mode(), movie::MovieMode::Stopped);
}

// The gate movie is a drawn scene: the closed gate in dark wood, the leaves thrown open on
// the lit courtyard at its end, and no writing in its pictures (the corner a caption's name
// and clock would take stays night sky all through).
TEST_F(MovieDecodeTest, TheGateMovieShowsTheGateBrokenThroughWithoutWriting) {
    const std::string path = WriteGate("gate.wmv");
    movie::CDecodedMovieControl control;
    std::string error;
    ASSERT_TRUE(control.Open(path, &error)) << error;
    EXPECT_NEAR(control.Length(), 5000, 150);
    control.Move({0, 0, 640, 360});
    ASSERT_EQ(control.Play(), 0);
    control.Show(true);
    ASSERT_EQ(control.Picture().width, 640);
    ASSERT_EQ(control.Picture().height, 360);
    const auto channels = [&](int x, int y) {
        const uint32_t p = *control.Picture().PixelAt(x, y);
        return std::array<int, 3>{static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
                                  static_cast<int>(p & 0xFF)};
    };
    // Takes the brightest single channel of every second pixel, so coloured writing would be
    // noticed as well as white.
    const auto brightestInCorner = [&] {
        int most = 0;
        for (int y = 4; y < 120; y += 2)
            for (int x = 4; x < 150; x += 2)
                for (int c : channels(x, y)) most = std::max(most, c);
        return most;
    };
    struct Moment {
        int32_t ms;
        bool open;
    };
    // Two moments while the gate is shut and one 300 ms before the end of the five seconds, when
    // it stands open.
    for (const Moment m : {Moment{300, false}, Moment{1200, false}, Moment{4700, true}}) {
        SCOPED_TRACE(m.ms);
        ASSERT_EQ(control.PlayFrom(m.ms), 0);
        const std::array<int, 3> centre = channels(320, 210);
        if (m.open) {
            EXPECT_GT(centre[0], 180) << "the courtyard's light through the open gate";
            EXPECT_GT(centre[1], 150);
        } else {
            EXPECT_LT(centre[0], 130) << "the shut leaves' dark wood";
            EXPECT_GT(centre[0], centre[2]) << "wood, not sky";
        }
        EXPECT_LT(brightestInCorner(), 120) << "no name or clock in the corner";
    }
}

TEST_F(MovieDecodeTest, FourByThreeIsCroppedByItsBottom) {
    const std::string path = Write("four3.wmv", Segmented(320, 240));
    // The whole picture, unscaled, as the reference.
    movie::MovieDecoder reference;
    std::string error;
    ASSERT_TRUE(reference.Open(path, movie::MovieDecoder::Stream::Video, &error)) << error;
    // Time 0 is the picture the player shows right after Start, and the comparison below takes
    // place without any Advance.
    ASSERT_TRUE(reference.DecodeTo(0));
    std::vector<uint32_t> whole(320 * 240);
    ASSERT_TRUE(reference.Render(whole.data(), 320, 240, 320, 240));

    PlaceMovie(0, false, "");
    // The written movie takes the place of movie 0's file, so the copy has to follow PlaceMovie.
    // Without overwrite_existing, copy_file throws when the target exists.
    std::filesystem::copy_file(path, root_ + "/movie/Common/LOGO_company_High.wmv",
                               std::filesystem::copy_options::overwrite_existing);
    // Fixed values instead of those of the computer running the test, so the outcome does not
    // depend on it.
    movie::SetMovieMachineSource([] { return movie::MovieMachine{8, 1920, 1080}; });
    movie::CMoviePlayer player;
    movie::MovieParams p;
    p.movieIndex = 0;
    p.width = 320;
    p.height = 180;
    player.Init(p);
    ASSERT_TRUE(player.Start());
    auto* control = dynamic_cast<movie::CDecodedMovieControl*>(player.Callback()->Control());
    ASSERT_NE(control, nullptr);
    // The source rectangle keeps 180 of the 240 rows; the lowest 60 are cut away.
    EXPECT_EQ(control->GetSource().bottom, 180);  // 320 x 9 / 16
    control->Redraw();
    const CVexorSurface& pic = control->Picture();
    // Row for row the top 180 rows of the source: cut, not scaled or letterboxed.
    int differing = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x) {
            const uint32_t a = whole[static_cast<size_t>(y * 320 + x)] & 0xFFFFFF;
            const uint32_t b = *pic.PixelAt(x, y) & 0xFFFFFF;
            // Only the lowest byte, blue, is compared, with a margin of 24. Up to 2 percent of the
            // pixels, 1152 of 57600, may exceed it before the check below fails.
            if (std::abs(static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF)) > 24) ++differing;
        }
    EXPECT_LT(differing, 320 * 180 / 50);
}

TEST_F(MovieDecodeTest, AudioLoaderGivesEachSegmentsTone) {
    const std::string path = Write("tone.wmv", Segmented(320, 180));
    movie::CMovieAudioLoader loader(path);
    ASSERT_EQ(loader.Open(nullptr, 0), znsl::kLoadOk) << loader.LastError();
    EXPECT_EQ(loader.GetFormat().channels, 1);
    EXPECT_EQ(loader.GetFormat().sampleRate, 22050u);
    EXPECT_EQ(loader.GetFormat().bitsPerSample, 16);
    EXPECT_EQ(loader.GetBlockAlign(), 2u);
    // The length counts samples: three seconds are 66150, and a tenth of a second, 2205, is
    // allowed either way.
    EXPECT_NEAR(static_cast<double>(loader.GetLength()), 3.0 * 22050, 22050 * 0.1);
    std::vector<int16_t> pcm;
    std::vector<int16_t> block(4096);
    for (;;) {
        // Read takes the buffer's size in bytes and returns the bytes delivered through the same
        // variable, so it must be set anew on each pass. Success with zero bytes marks the end.
        uint32_t bytes = static_cast<uint32_t>(block.size() * 2);
        ASSERT_EQ(loader.Read(block.data(), &bytes), znsl::kLoadOk);
        if (bytes == 0) break;
        pcm.insert(pcm.end(), block.begin(), block.begin() + bytes / 2);
    }
    EXPECT_GT(pcm.size(), 22050u * 28 / 10);
    // Zero crossings in the middle of each segment: 220 Hz, 275 Hz, 330 Hz.
    auto frequency = [&](int32_t fromMs) {
        // Each window is half a second long and starts 250 ms into its segment, which leaves 250
        // ms before the next tone. A tone crosses zero twice per cycle, so the count over half a
        // second equals its frequency: 220 Hz gives 110 cycles and 220 crossings.
        const size_t a = static_cast<size_t>(fromMs) * 22050 / 1000, n = 22050 / 2;
        int crossings = 0;
        // The limit at pcm.size() turns a sound that came out short into a low count instead of a
        // read past the end.
        for (size_t i = a + 1; i < a + n && i < pcm.size(); ++i)
            if ((pcm[i - 1] < 0) != (pcm[i] < 0)) ++crossings;
        return crossings;  // per half second: twice the frequency x 0.5
    };
    EXPECT_NEAR(frequency(250), 220, 12);
    EXPECT_NEAR(frequency(1250), 275, 12);
    EXPECT_NEAR(frequency(2250), 330, 12);
    // Seeking gives the tone of the place sought.
    ASSERT_EQ(loader.Seek(22050 * 2 + 22050 / 4), znsl::kLoadOk);
    std::vector<int16_t> later(22050 / 2);
    uint32_t bytes = static_cast<uint32_t>(later.size() * 2);
    ASSERT_EQ(loader.Read(later.data(), &bytes), znsl::kLoadOk);
    int crossings = 0;
    // Counts only over the samples Read delivered, which may be fewer than asked for.
    for (size_t i = 1; i < bytes / 2; ++i)
        if ((later[i - 1] < 0) != (later[i] < 0)) ++crossings;
    EXPECT_NEAR(crossings, 330, 15);
}

TEST_F(MovieDecodeTest, SoundPlaysThroughAStreamPlayerOfTheLibrary) {
    const std::string path = Write("sound.wmv", Segmented(320, 180));
    soundtest::CaptureSystem sys;
    ASSERT_EQ(sys.result, 0);
    movie::CMovieSoundOutput out(sys.system);
    ASSERT_TRUE(out.Ok());
    ASSERT_TRUE(out.Start(path, 1000, 1000));  // from the second segment: 275 Hz
    sys.Run(900);
    const std::vector<int16_t>& s = sys.output.Samples();  // 48 kHz stereo
    // Two values per frame: 900 ms at 48 kHz would be 43200 frames, and at least 38400 must have
    // arrived. That also covers the window measured below.
    ASSERT_GT(s.size(), 2u * 48000 * 8 / 10);
    // Zero crossings of the left channel over half a second in the middle.
    int crossings = 0;
    // Frames 9600 to 33600, which is 200 to 700 ms. This skips the start of the sound and stays
    // inside the amount just checked.
    const size_t from = 48000 / 5, to = from + 48000 / 2;
    for (size_t i = from + 1; i < to; ++i)
        if ((s[(i - 1) * 2] < 0) != (s[i * 2] < 0)) ++crossings;
    EXPECT_NEAR(crossings, 275, 15);
    EXPECT_GT(soundtest::Peak(s, from, to), 2000);
    // Silenced and stopped.
    out.SetVolume(0);
    // Sound already on its way at the old volume may still come out, so 100 ms pass before the
    // quiet stretch is marked.
    sys.Run(100);
    const size_t quiet = sys.output.Samples().size() / 2;
    sys.Run(200);
    // Looks at the 4800 frames, 100 ms, that follow the mark.
    EXPECT_LT(soundtest::Peak(sys.output.Samples(), quiet, quiet + 4800), 50);
    out.Stop();
    sys.Run(100);
}

TEST_F(MovieDecodeTest, DamagedFilesAreRefusedOrEndWithoutAHang) {
    const std::string good = Write("good.wmv", Segmented(320, 180));
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        bytes = s.str();
    }
    // The cases cut the file at 600 bytes and damage it from 3000 on, so a shorter movie would not
    // give the damage they are named for.
    ASSERT_GT(bytes.size(), 4000u);
    struct Case {
        const char* name;
        std::string content;
    };
    std::string corrupt = bytes;
    // Changes every seventh byte and leaves the first 3000 as they were, so the damage lies behind
    // the front of the file.
    for (size_t i = 3000; i < corrupt.size(); i += 7) corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5A);
    const Case cases[] = {
        {"empty.wmv", ""},
        {"text.wmv", "this is not a movie at all, only words"},
        {"header.wmv", bytes.substr(0, 600)},
        {"half.wmv", bytes.substr(0, bytes.size() / 2)},
        {"corrupt.wmv", corrupt},
    };
    for (const Case& c : cases) {
        const std::string path = root_ + "/" + c.name;
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before Open reads it.
        std::ofstream(path, std::ios::binary) << c.content;
        movie::CDecodedMovieControl control;
        std::string error;
        // Two outcomes are accepted. Either Open refuses with a message and the control stays
        // NotReady, or the file opens, and then it must play to an end by itself.
        if (!control.Open(path, &error)) {
            EXPECT_FALSE(error.empty()) << c.name;
            EXPECT_EQ(control.Mode(), movie::MovieMode::NotReady);
            continue;
        }
        control.Move({0, 0, 320, 180});
        ASSERT_EQ(control.Play(), 0) << c.name;
        control.Show(true);
        int frames = 0;
        // 400 steps of 16 ms make 6400 ms, more than twice the undamaged movie's length, so
        // reaching the limit means that playback did not end.
        while (control.Mode() == movie::MovieMode::Playing && frames < 400) {
            control.Advance(16);
            ++frames;
        }
        EXPECT_LT(frames, 400) << c.name;  // it ends
        movie::CMovieAudioLoader loader(path);
        if (loader.Open(nullptr, 0) == znsl::kLoadOk) {
            std::vector<int16_t> buf(2048);
            // 200 reads of up to 4096 bytes far exceed the 132300 bytes of three seconds of sound.
            // What the reads return is not checked; the loop only has to come through the damaged
            // data.
            for (int i = 0; i < 200; ++i) {
                uint32_t n = 4096;
                loader.Read(buf.data(), &n);
                if (n == 0) break;
            }
        }
    }
    movie::CDecodedMovieControl missing;
    std::string error;
    EXPECT_FALSE(missing.Open(root_ + "/none.wmv", &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(MovieDecodeTest, PicturesWiderThan4096AreRefused) {
    const std::string wide = Write("wide.wmv", {4112, 16, false});
    movie::CDecodedMovieControl control;
    std::string error;
    EXPECT_FALSE(control.Open(wide, &error));
    EXPECT_NE(error.find("4112 x 16 is not playable"), std::string::npos) << error;
    const std::string edge = Write("edge.wmv", {4096, 16, false});
    // The two movies differ only in width, so the width alone decides, and 4096 itself is still
    // accepted. The control that refused the wide file is used again, so a refusal must leave it
    // able to open another.
    EXPECT_TRUE(control.Open(edge, &error)) << error;
}

TEST_F(MovieDecodeTest, FullScreenWindowPlaysAWrittenMovieToItsEnd) {
    movie::SetMovieMachineSource([] { return movie::MovieMachine{8, 1920, 1080}; });
    // Every call of the sound slot moves the virtual clock on by 48 ms, so the movie's time passes
    // without real waiting.
    SetFrameSlot(FrameSlot::Sound, [](void*, uint32_t) { platform::AdvanceVirtualClock(48); }, nullptr);
    const std::string path = Write("logo.wmv", Segmented(320, 180));
    PlaceMovie(0, false, "");
    std::filesystem::copy_file(path, root_ + "/movie/Common/LOGO_company_High.wmv",
                               std::filesystem::copy_options::overwrite_existing);
    movie::CMovieFullScreenWindow logo(0, false);
    const uint32_t before = Now();
    logo.Play();
    EXPECT_EQ(logo.LoopEnd(), movie::MovieLoopEnd::Finished);
    // A second of fade on each side of the three-second movie. The movie may run 100 ms short, and
    // 600 ms are allowed above the sum for the coarse clock steps.
    EXPECT_GE(Now() - before, 1000u + 2900u + 1000u);  // fade, the movie, fade back
    EXPECT_LT(Now() - before, 1000u + 3000u + 1000u + 600u);
    EXPECT_NE(Log().find("Movie Open Phase 3\n"), std::string::npos);
    EXPECT_FALSE(movie::IsMoviePlaying());
}

TEST_F(MovieDecodeTest, SilentMovieHasNoSoundButPlays) {
    const std::string path = Write("silent.wmv", Segmented(320, 180, false));
    movie::CMovieAudioLoader loader(path);
    EXPECT_EQ(loader.Open(nullptr, 0), znsl::kLoadBadFile);
    EXPECT_NE(loader.LastError().find("no audio stream"), std::string::npos) << loader.LastError();
    // The loader has just refused this file for want of sound; the pictures must open and play all
    // the same.
    movie::CDecodedMovieControl control;
    std::string error;
    ASSERT_TRUE(control.Open(path, &error)) << error;
    EXPECT_EQ(control.Play(), 0);
}

// ---- a start that plays no movie maps no movie library ----

// Run in a process of its own (by the test below): a headless window, display and frames,
// and a movie whose file is missing.
class DISABLED_MovieLibraryChild : public movietest::MovieHarness {};

// The DISABLED_ prefix keeps this out of an ordinary run, where other tests may have loaded the
// libraries already. The mapping test below asks for it by name in a fresh process.
TEST_F(DISABLED_MovieLibraryChild, HeadlessStart) {
    movie::SetMovieControlFactory(nullptr);
    Step(30);
    movie::CMoviePlayer player;
    movie::MovieParams p;
    p.movieIndex = 2;
    player.Init(p);
    EXPECT_FALSE(player.Start());
    Step(5);
    // This file lists what is mapped into the process, so it also shows a library that came in by
    // another way than the loader AreMovieLibrariesLoaded reports on.
    std::ifstream maps("/proc/self/maps");
    std::ostringstream s;
    s << maps.rdbuf();
    EXPECT_EQ(s.str().find("libavformat"), std::string::npos);
    EXPECT_EQ(s.str().find("libavcodec"), std::string::npos);
    EXPECT_FALSE(movie::AreMovieLibrariesLoaded());
}

TEST(MovieLibraryMapping, HeadlessStartMapsNone) {
    char exe[4096] = {};
    // readlink does not end the path with a null; the zeroed buffer and the byte held back do.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    // Limits the child to the one class. Without the filter it would run this test as well and
    // start a further child each time.
    char filter[] = "--gtest_filter=DISABLED_MovieLibraryChild.*";
    char disabled[] = "--gtest_also_run_disabled_tests";
    char* argv[] = {exe, filter, disabled, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, exe, nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // The test program ends with a nonzero code when a test fails, which is how a failed check in
    // the child reaches this process.
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
