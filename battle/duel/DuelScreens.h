// The duel's screens: the window a shown duel is fought in (the player's
// choice of cards and moves, the introduction of the leaders, each round's
// exchange and the closing) and the short scene that presents a quick duel's
// result. The duel rules call them at fixed points of the flow and never read
// anything back but the player's confirmed play, the opening's automatic-play
// answer and whether the program is quitting.
//
// Forms: the headless one opens no window and plays no scene (every duel runs
// without a window and the computer chooses); the recording one logs every
// call and answers from a script (tests); the program installs the real one
// (battle/screen/duel) while its window is up.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/duel/SingleCombatRules.h"

namespace battle {

// What the window shows of one duelling side (index by side number).
struct DuelLeaderShown {
    int32_t officer = -1;   // leader's officer id, -1 none
    int32_t face = -1;      // face id for the portrait, -1 none
    int32_t sex = -1;       // 0 man, 1 woman, anything else: no pair picture
    int32_t voice = 0;      // the leader's voice id
    int32_t war = 0;        // war as recorded at battle start (name plate)
    int32_t unitSlot = -1;  // unit slot 0..31
    std::string unitName;   // the unit's display name (Shift-JIS)
    std::string armyName;   // the set-up's name of the unit's army (Shift-JIS, up to 20 bytes)
};

// What the window is built with.
struct DuelWindowSetup {
    int32_t sideA = 0;             // the side played from this machine (the window's left half)
    int32_t autoPlay = 0;          // 1: the computer chooses side A's plays as well
    int32_t online = 0;            // 1 in an online duel (the countdown runs)
    int32_t hasPlayerSlots = 0;    // the battle has player unit slots
    int32_t tipsOn = 0;            // battle tips switched on (the duel help shows once)
    int32_t choosingTimeMs = 0;    // online choosing time (balance value 271)
    int32_t strikeFactor = 2;      // the rules' strike multiplier (balance value 265)
    std::array<DuelLeaderShown, 2> leader{};  // by side number
    const DuelCardTable* cards = nullptr;     // the card records (affinity marks); never null when opened
};

// The window of one shown duel. The rules call, in order: RunOpening; per
// round StartRound, then (unless the computer plays side A) the choosing loop
// {Tick(true); ReadChoice; UpdateCountdown} until ReadChoice confirms, then
// EndChoice; PresentExchange; after the last round RunClosing; Release. The
// choosing loop runs one frame per pass (the frame is Tick's).
//
// None of these changes the duel's rules state; the window keeps copies of
// what it shows. Every wait inside them ends early once a frame reports that
// the program is quitting; Quitting() then stays true and the rules finish the
// duel without the window on the computer's plays.
class IDuelWindow {
public:
    virtual ~IDuelWindow() = default;

    // False when building stopped part way (a missing surface or gauge): the
    // duel is then fought without a window.
    virtual bool Built() const = 0;
    // True once a frame of any of the window's waits reported quitting.
    virtual bool Quitting() const = 0;

    // --- the window: hands, choice and controls ---
    // Round start: both hands (by side number) and special moves shown, the
    // choosing controls enabled for side A unless the computer plays it, the
    // round number, the duel help once, the kind lamps (kindUsed by role: 0 side A, 1 side B).
    virtual void StartRound(const std::array<DuelHand, 2>& hands, const std::array<int32_t, 2>& handCount,
                            const std::array<std::array<int32_t, 2>, 2>& special,
                            const std::array<std::array<int32_t, 3>, 2>& kindUsed) = 0;
    // The play being composed; true once it is confirmed (or forced by the countdown).
    virtual bool ReadChoice(SingleCombatPlay& out) = 0;
    // The choosing countdown after elapsedMs (offline always 0). Runs no frame.
    virtual void UpdateCountdown(uint32_t elapsedMs) = 0;
    // Closes the choosing controls after side A's play is known.
    virtual void EndChoice() = 0;
    // 1 once per left click (down at the previous call, up now, window active).
    virtual bool WasClicked() = 0;
    // Gives back every sprite, surface, control and image set; the battle windows shown again.
    virtual void Release() = 0;

    // --- the presentation: the timed sequences ---
    // The leaders' introduction and the automatic-play question; returns the
    // automatic-play answer (1: the computer plays side A).
    virtual int32_t RunOpening() = 0;
    // One resolved round: side A's and side B's plays, side A's new life and both changes.
    virtual void PresentExchange(const SingleCombatPlay& a, const SingleCombatPlay& b, int32_t lifeA, int32_t changeA,
                                 int32_t changeB) = 0;
    // The result (lives by side number).
    virtual void RunClosing(const std::array<int32_t, 2>& lives) = 0;
    // One waiting step: effects and blinking advance; with runFrame one frame
    // runs and its result (1: quitting) is returned.
    virtual int32_t Tick(bool runFrame) = 0;
};

// A quick duel's finished result as its short scene shows it.
struct SimpleSingleCombatRecord {
    int32_t sideA = 0;
    int32_t rounds = 0;                                  // rounds resolved
    std::array<int32_t, kDuelRounds> roundGain{};        // winner's gain per round (-1 none)
    std::array<int32_t, kDuelRounds> roundWinner{};      // side number, 2 a draw (-1 none)
    std::array<int32_t, 2> life{};                       // final lives by side number
    SingleCombatResult result{};
    std::array<DuelLeaderShown, 2> leader{};             // by side number
};

class IDuelScreens {
public:
    virtual ~IDuelScreens() = default;
    // The window of a shown duel that the player may play; null: no window
    // (the duel runs without one).
    virtual std::unique_ptr<IDuelWindow> OpenDuelWindow(const DuelWindowSetup& setup) = 0;
    // The quick duel's result as one short scene (after the duel was fought without a window).
    virtual void PlaySimpleSingleCombat(const SimpleSingleCombatRecord& record) = 0;
};

class HeadlessDuelScreens final : public IDuelScreens {
public:
    std::unique_ptr<IDuelWindow> OpenDuelWindow(const DuelWindowSetup&) override { return nullptr; }
    void PlaySimpleSingleCombat(const SimpleSingleCombatRecord&) override {}
};

// Logs every call ("open", "opening", "round", "choice", "countdown",
// "endChoice", "exchange", "closing", "release", "simple") and answers from its
// script: the opening's answer, side A's plays in order (each confirmed at the
// first ReadChoice; none left: the play stays empty and unconfirmed), a window
// that reports itself partly built, and quitting after a number of Tick frames.
class RecordingDuelScreens final : public IDuelScreens {
public:
    std::unique_ptr<IDuelWindow> OpenDuelWindow(const DuelWindowSetup& setup) override;
    void PlaySimpleSingleCombat(const SimpleSingleCombatRecord& record) override;

    int32_t openingAnswer = -1;     // -1: the set-up's autoPlay
    std::vector<SingleCombatPlay> script;
    bool partlyBuilt = false;
    bool openNothing = false;       // OpenDuelWindow answers null
    int32_t quitAfterFrames = -1;   // Tick(true) reports quitting from this frame on (-1 never)

    std::vector<std::string> log;
    std::vector<DuelWindowSetup> opened;
    std::vector<SimpleSingleCombatRecord> scenes;
    struct Exchange {
        SingleCombatPlay a, b;
        int32_t lifeA = 0, changeA = 0, changeB = 0;
    };
    std::vector<Exchange> exchanges;
    std::vector<std::array<int32_t, 2>> closings;
    int32_t frames = 0;
    int32_t windowsAlive = 0;
    std::size_t nextPlay = 0;
};

// The program's duel screens (the headless form unless another is installed).
IDuelScreens& GetDuelScreens();
// Installs screens (null: the headless form); returns the previous ones.
IDuelScreens* SetDuelScreens(IDuelScreens* screens);

}  // namespace battle
