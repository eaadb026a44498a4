// A walk's frame cadence in wall time: called once a frame from the walk's frame slot (after
// the frame's draw and its event poll), it notes the time since the previous frame that drew
// and since the previous poll, and writes each stretch over a threshold with what stood in
// front of the person before and after it. Written only when VEXOR_FRAME_GAPS names a file
// (the game's own name is added to it).
#pragma once

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <typeinfo>

#include <unistd.h>

#include "frame/FrameStep.h"
#include "frame/MainWindow.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/view/View.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"

namespace programwalk {

class FrameGaps {
public:
    // `suffix` is added to the file's name (one file per game of a walk).
    // VEXOR_FRAME_GAPS_MS changes the threshold (100 ms unless set).
    explicit FrameGaps(const char* suffix) {
        if (const char* path = std::getenv("VEXOR_FRAME_GAPS")) file_ = std::fopen((std::string(path) + suffix).c_str(), "w");
        if (const char* ms = std::getenv("VEXOR_FRAME_GAPS_MS")) threshold_ = std::atof(ms);
        // VEXOR_FRAME_GAPS_CLOSE_AT: the window is asked to close at that frame, and the
        // summary says how long the program took to end from there.
        if (const char* at = std::getenv("VEXOR_FRAME_GAPS_CLOSE_AT")) closeAt_ = std::strtoull(at, nullptr, 10);
    }
    ~FrameGaps() { Finish(); }
    // Writes the summary and closes the file (a walk's child process ends without destructors).
    void Finish() {
        if (!file_) return;
        std::fprintf(file_, "# frames %llu, presents %llu, longest without a poll %.1f ms, without a drawn frame %.1f ms\n",
                     static_cast<unsigned long long>(frames_), static_cast<unsigned long long>(presents_), longestPoll_,
                     longestDraw_);
        std::fclose(file_);
        file_ = nullptr;
    }
    FrameGaps(const FrameGaps&) = delete;
    FrameGaps& operator=(const FrameGaps&) = delete;

    bool Active() const { return file_ != nullptr; }

    // The program's game loop returned.
    void Ended() {
        if (!file_ || closedAt_ == 0 || endedAt_ != 0) return;
        endedAt_ = frames_;
        std::fprintf(file_, "# closed at frame %llu (%s, monotonic %.6f s): the game loop returned %.1f ms later\n",
                     static_cast<unsigned long long>(closedAt_), closePhase_.c_str(),
                     Ms(closeTime_.time_since_epoch()) / 1000.0, Ms(Clock::now() - closeTime_));
    }

    // One frame; `phase` says what the walk stands at (the month, the action), `walkStepMs` how
    // far the walk itself moved the virtual clock at its previous frame.
    void Frame(const std::string& phase, uint32_t walkStepMs) {
        walkStepMs_ = walkStepMs;
        if (!file_) return;
        const Clock::time_point now = Clock::now();
        const std::string front = Front() + " | " + phase;
        ++frames_;
        uint64_t presents = 0;
        if (auto* w = dynamic_cast<platform::HeadlessWindow*>(GetMainWindow())) {
            presents = w->PresentCount();
            if (frames_ == 1) std::fprintf(file_, "# window %d x %d, process %d\n", w->ClientWidth(), w->ClientHeight(), static_cast<int>(::getpid()));
        }
        const uint32_t virtualNow = platform::NowMs();
        if (frames_ > 1) {
            const double poll = Ms(now - lastPoll_);
            const double draw = Ms(now - lastDraw_);
            // On the virtual clock: what passed since the previous frame beyond the walk's own
            // step (a loop that rests without running frames shows here).
            const uint32_t rested = virtualNow - lastVirtual_;
            if (rested > threshold_ + walkStepMs_)
                std::fprintf(file_, "frame %llu: %u ms on the virtual clock since the previous frame\n  before: %s\n  after:  %s\n",
                             static_cast<unsigned long long>(frames_), rested, before_.c_str(), front.c_str());
            longestPoll_ = std::max(longestPoll_, poll);
            longestDraw_ = std::max(longestDraw_, draw);
            if (poll > threshold_ || draw > threshold_)
                std::fprintf(file_, "frame %llu at %.0f ms (monotonic %.6f s): %.1f ms without a poll, %.1f ms without a drawn frame%s\n  before: %s\n  after:  %s\n",
                             static_cast<unsigned long long>(frames_), Ms(now - start_), Ms(now.time_since_epoch()) / 1000.0, poll, draw,
                             presents == presents_ ? " (nothing presented)" : "", before_.c_str(), front.c_str());
            if (poll > threshold_ || draw > threshold_) std::fflush(file_);
        } else {
            start_ = now;
        }
        if (closeAt_ != 0 && frames_ == closeAt_)
            if (auto* w = dynamic_cast<platform::HeadlessWindow*>(GetMainWindow())) {
                w->RequestClose();
                closedAt_ = frames_, closeTime_ = now, closePhase_ = front;
            }
        lastVirtual_ = virtualNow;
        lastPoll_ = now;
        if (!IsFrameSkipping()) lastDraw_ = now;
        presents_ = presents;
        before_ = front;
    }

private:
    using Clock = std::chrono::steady_clock;
    static double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
    static std::string NameOf(const CView* v) {
        if (!v) return "none";
        int status = 0;
        char* name = abi::__cxa_demangle(typeid(*v).name(), nullptr, nullptr, &status);
        std::string out = status == 0 && name ? name : typeid(*v).name();
        std::free(name);
        return out;
    }
    // The modal view and the active window in front.
    static std::string Front() {
        const CVexorDisplayManager* d = GetDisplayManager();
        if (!d) return "no display";
        return "modal " + NameOf(d->ModalView()) + ", active " + NameOf(d->ActiveWindow()) +
               (IsFrameSkipping() ? ", skipping" : "");
    }

    std::FILE* file_ = nullptr;
    double threshold_ = 100.0;
    uint64_t frames_ = 0, presents_ = 0;
    double longestPoll_ = 0, longestDraw_ = 0;
    Clock::time_point start_, lastPoll_, lastDraw_, closeTime_;
    uint64_t closeAt_ = 0, closedAt_ = 0, endedAt_ = 0;
    uint32_t lastVirtual_ = 0, walkStepMs_ = 0;
    std::string closePhase_;
    std::string before_;
};

}  // namespace programwalk
