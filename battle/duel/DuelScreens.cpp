/*
 * Holds the one installed set of duel screens, with the headless set as the fallback, and the
 * recording set that plays a duel from a script. A recording window keeps little itself: it writes
 * its calls, frames and results into the RecordingDuelScreens that opened it, which must therefore
 * outlive it.
 */
#include "battle/duel/DuelScreens.h"

namespace battle {

namespace {

HeadlessDuelScreens g_headless;
IDuelScreens* g_screens = nullptr;

class RecordingDuelWindow final : public IDuelWindow {
public:
    RecordingDuelWindow(RecordingDuelScreens& owner, int32_t autoPlay) : owner_(owner), autoPlay_(autoPlay) {
        ++owner_.windowsAlive;
    }
    ~RecordingDuelWindow() override { --owner_.windowsAlive; }

    bool Built() const override { return !owner_.partlyBuilt; }
    bool Quitting() const override { return quitting_; }
    void StartRound(const std::array<DuelHand, 2>&, const std::array<int32_t, 2>&,
                    const std::array<std::array<int32_t, 2>, 2>&, const std::array<std::array<int32_t, 3>, 2>&) override {
        owner_.log.push_back("round");
    }
    bool ReadChoice(SingleCombatPlay& out) override {
        owner_.log.push_back("choice");
        // A script that has run out confirms nothing, so a choosing loop waiting on this window
        // needs quitAfterFrames to end it.
        if (owner_.nextPlay >= owner_.script.size()) {
            out = SingleCombatPlay{};
            return false;
        }
        out = owner_.script[owner_.nextPlay++];
        return true;
    }
    void UpdateCountdown(uint32_t) override { owner_.log.push_back("countdown"); }
    void EndChoice() override { owner_.log.push_back("endChoice"); }
    bool WasClicked() override { return false; }
    void Release() override { owner_.log.push_back("release"); }
    int32_t RunOpening() override {
        owner_.log.push_back("opening");
        return owner_.openingAnswer >= 0 ? owner_.openingAnswer : autoPlay_;
    }
    void PresentExchange(const SingleCombatPlay& a, const SingleCombatPlay& b, int32_t lifeA, int32_t changeA,
                         int32_t changeB) override {
        owner_.log.push_back("exchange");
        owner_.exchanges.push_back({a, b, lifeA, changeA, changeB});
    }
    void RunClosing(const std::array<int32_t, 2>& lives) override {
        owner_.log.push_back("closing");
        owner_.closings.push_back(lives);
    }
    int32_t Tick(bool runFrame) override {
        if (!runFrame) return 0;
        ++owner_.frames;
        // With quitAfterFrames 2, frames 1 and 2 answer 0 and frame 3 answers 1. The count belongs
        // to the owner and runs on into the next window, while quitting_ is the window's own and
        // stays set.
        if (owner_.quitAfterFrames >= 0 && owner_.frames > owner_.quitAfterFrames) quitting_ = true;
        return quitting_ ? 1 : 0;
    }

private:
    RecordingDuelScreens& owner_;
    int32_t autoPlay_ = 0;
    bool quitting_ = false;
};

}  // namespace

std::unique_ptr<IDuelWindow> RecordingDuelScreens::OpenDuelWindow(const DuelWindowSetup& setup) {
    log.push_back("open");
    // The copy keeps only the cards pointer. RunSingleCombat's table is a local, so do not read
    // through it once the duel has returned.
    opened.push_back(setup);
    if (openNothing) return nullptr;
    return std::make_unique<RecordingDuelWindow>(*this, setup.autoPlay);
}

void RecordingDuelScreens::PlaySimpleSingleCombat(const SimpleSingleCombatRecord& record) {
    log.push_back("simple");
    scenes.push_back(record);
}

IDuelScreens& GetDuelScreens() { return g_screens ? *g_screens : g_headless; }

// The pointer is not owned: the caller keeps the screens alive while installed, and can pass the
// returned value back in to restore the earlier state, null included.
IDuelScreens* SetDuelScreens(IDuelScreens* screens) {
    IDuelScreens* previous = g_screens;
    g_screens = screens;
    return previous;
}

}  // namespace battle
