// Test harness of the movie player: the widget harness's headless window, display and
// virtual clock, a temporary program folder, the per-frame callback list, the program log
// in that folder, and a scripted movie control whose length, failures and calls a test sets
// and reads.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/Callback.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "platform/Folders.h"
#include "startup/movie/MovieCallback.h"
#include "startup/movie/MovieControl.h"
#include "startup/movie/MovieFiles.h"
#include "tests/ui/WidgetHarness.h"

namespace movietest {

// What the next scripted control does, and what the controls were told.
struct ScriptState {
    // Open() copies this into the control, so a change reaches controls opened afterwards; one
    // that is already open keeps its old length.
    int32_t lengthMs = 10000;
    int32_t sourceW = 640, sourceH = 360;
    bool failOpen = false;
    // A nonzero value is what Play() returns, and the control then stays out of Playing.
    // PlayFrom() ignores it.
    int32_t playResult = 0;
    bool stuck = false;  // the position never moves
    std::vector<std::string> calls;
    std::vector<std::string> opened;
    std::vector<int32_t> volumes;
    movie::MovieSource putSource;
    VxRect rect{};
    int32_t live = 0;  // controls in existence
};
// The control factory takes no arguments, so a control finds its script through this one shared
// instance. Being inline, it is the same object in each source file that includes the header.
inline ScriptState& Script() {
    static ScriptState s;
    return s;
}

class CScriptedMovieControl final : public movie::IMovieControl {
public:
    CScriptedMovieControl() { ++Script().live; }
    ~CScriptedMovieControl() override { --Script().live; }
    // The path is recorded before the failure check, so a refused open still shows up in `opened`.
    // On refusal the mode stays NotReady and the length stays 0.
    bool Open(const std::string& path, std::string* error) override {
        Script().opened.push_back(path);
        if (Script().failOpen) {
            if (error) *error = "scripted failure";
            return false;
        }
        mode_ = movie::MovieMode::Stopped;
        length_ = Script().lengthMs;
        return true;
    }
    void Move(const VxRect& rect) override { Script().rect = rect; }
    movie::MovieSource GetSource() const override { return {0, 0, Script().sourceW, Script().sourceH}; }
    void PutSource(const movie::MovieSource& s) override {
        Script().putSource = s;
        Script().calls.push_back("PutSource");
    }
    void SetVolume(int32_t v) override {
        volume_ = v;
        Script().volumes.push_back(v);
    }
    int32_t Volume() const override { return volume_; }
    // The call is logged even when it fails, so a test can tell a refused start from one that was
    // not attempted.
    int32_t Play() override {
        Script().calls.push_back("Play");
        if (Script().playResult != 0) return Script().playResult;
        mode_ = movie::MovieMode::Playing;
        return 0;
    }
    // The position is taken as given, without clamping to the length, so the log shows exactly
    // what the caller asked for.
    int32_t PlayFrom(int32_t ms) override {
        Script().calls.push_back("PlayFrom " + std::to_string(ms));
        position_ = ms;
        mode_ = movie::MovieMode::Playing;
        return 0;
    }
    void Pause() override { mode_ = movie::MovieMode::Paused; }
    void Resume() override { mode_ = movie::MovieMode::Playing; }
    void Stop() override { mode_ = movie::MovieMode::Stopped; }
    // Closing leaves the position and length readable; `live` drops in the destructor, not here.
    void Close() override {
        Script().calls.push_back("Close");
        mode_ = movie::MovieMode::NotReady;
    }
    void Show(bool v) override { visible_ = v; }
    bool IsVisible() const override { return visible_; }
    int32_t Length() const override { return length_; }
    int32_t Position() const override { return position_; }
    movie::MovieMode Mode() const override { return mode_; }
    // Time moves the position while the mode is Playing and the script is not stuck. The sum is
    // capped at the length, and reaching it stops the control: with length 1000, position 992 plus
    // 16 gives 1000 and Stopped.
    void Advance(uint32_t ms) override {
        if (mode_ != movie::MovieMode::Playing || Script().stuck) return;
        position_ = std::min<int32_t>(position_ + static_cast<int32_t>(ms), length_);
        if (position_ >= length_) mode_ = movie::MovieMode::Stopped;
    }

private:
    movie::MovieMode mode_ = movie::MovieMode::NotReady;
    int32_t length_ = 0, position_ = 0, volume_ = 0;
    bool visible_ = false;
};

inline std::unique_ptr<movie::IMovieControl> MakeScripted() { return std::make_unique<CScriptedMovieControl>(); }

inline bool gFocus = true;
inline bool ScriptedFocus() { return gFocus; }

// The base harness is built first, so its window and clock exist before the movie parts are set
// up. Players are locals of the test body and are therefore gone before this fixture's destructor
// takes the callback list away.
class MovieHarness : public WidgetHarness {
protected:
    explicit MovieHarness(int32_t w = 1920, int32_t h = 1080) : WidgetHarness(w, h) {
        char tmpl[] = "/tmp/vx_movie_XXXXXX";
        root_ = mkdtemp(tmpl) ? tmpl : "/tmp";
        platform::SetProgramFolderOverride(root_);
        setenv("VEXOR_CONFIG", (root_ + "/config").c_str(), 1);  // the settings store
        setenv("VEXOR_STATE", (root_ + "/state").c_str(), 1);
        // The log is reached through one shared accessor, so it is closed before it is opened
        // again on this test's folder.
        GetErrLog().Close();
        GetErrLog().Open(root_, root_);
        CreateCallbackList(true);
        // This also zeroes `live`, so no scripted control may exist at this point or its
        // destructor would take the count below zero. A derived fixture must set its script values
        // after this constructor.
        Script() = ScriptState{};
        gFocus = true;
        movie::SetMovieFocusSource(&ScriptedFocus);
        movie::SetMovieControlFactory(&MakeScripted);
        GetGame().Reset();
    }
    ~MovieHarness() override {
        movie::SetMovieControlFactory(nullptr);
        movie::SetMovieFocusSource(nullptr);
        // Set by the derived player fixture, but cleared here with the other sources.
        movie::SetMovieMachineSource(nullptr);
        CreateCallbackList(false);
        GetErrLog().Close();
        platform::SetProgramFolderOverride("");
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // The program log so far.
    std::string Log() const {
        // Reads the whole file through a second stream, so each call returns everything since the
        // log was opened, not just the new lines. If the file can't be opened the result is empty.
        std::ifstream in(GetErrLog().GetPath(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Places a file at the movie's program path (a table entry, low or high quality).
    std::string PlaceMovie(int32_t entry, bool low, const std::string& bytes = "movie") const {
        std::string rel = movie::MovieFileName(entry, low);
        // A backslash is an ordinary file name character on POSIX systems, so without this the
        // folders in the name would not be created as folders.
        for (char& c : rel)
            if (c == '\\') c = '/';
        const std::string path = root_ + "/" + rel;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the path is returned. The scripted control does not read the bytes, so
        // any content will do.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string root_;
};

}  // namespace movietest
