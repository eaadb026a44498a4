// Strategic play, month after month. A session runs months until the
// game-state word ends it (or its month observer stops it):
//
//   per month: clear the word, reseed the shared generator from the game
//   salt and the month counter, set up the strategy phase, run the month end
//   (not in the first month after a new game or a load), run the month's
//   turns while the word is 0, tear the phase down, tell the observer, and
//   let the word decide:
//     0 or 5  the next month begins
//     1       back to the title
//     2       the ending
//     3       the further exit flow
//     4       reload: the game flow loads again and the next session starts
//             as a load in a turn (loadedGame 1)
//     other   counted as 1 (logged)
//
// How a session starts:
//   NewGame              turn order rebuilt, invasion table loaded; the first
//                        month has no month end and passes newGame 1
//   LoadedBetweenMonths  a save taken between months (save header flags
//                        bit 0): the first month runs its month end and
//                        passes loadedGame 0
//   LoadedInTurn         a save taken in a turn, or a reload (word 4): no
//                        month end in the first month, loadedGame 1
//
// The program installs RunInstalledStrategySession as the game flow's
// strategicPlay; its new-game and load hooks set the start mode through
// SetSessionStart. Tools call RunStrategySession directly.
#pragma once

#include <cstdint>

class CGameData;
class IMonthScreenProvider;

enum class SessionStart : int32_t {
    NewGame = 0,
    LoadedBetweenMonths = 1,
    LoadedInTurn = 2,
};

// Told after every month: after the phase's tear-down, before the word
// decides. A save taken here is a save between months.
class IMonthObserver {
public:
    virtual ~IMonthObserver() = default;
    // monthCounter: the elapsed-month counter of the month just played.
    // False stops the session after this month (the word then reads 1 when
    // it was 0 or 5).
    virtual bool OnMonthDone(CGameData& db, int32_t monthCounter) = 0;
};

// The strategy phase's set-up and tear-down around every month (image sets,
// effect images, the shared map, digit fonts, the tooltip balloon). The
// headless phase does nothing.
class IStrategyPhase {
public:
    virtual ~IStrategyPhase() = default;
    virtual void Begin() = 0;
    virtual void End() = 0;
};

// Sets up and tears down the installed phase (nothing when none is installed).
// The turn steps call these around a battle.
void BeginStrategyPhase();
void EndStrategyPhase();
// Installs the phase; null: the headless phase. Returns the previous one.
IStrategyPhase* SetStrategyPhase(IStrategyPhase* phase);

struct StrategySessionServices {
    IMonthScreenProvider* screens = nullptr;  // null: the headless provider (no map)
    IMonthObserver* observer = nullptr;       // null: none
};

struct StrategySessionResult {
    int32_t months = 0;              // months begun
    int32_t word = 0;                // the game-state word left for the game flow (1-4)
    bool stoppedByObserver = false;  // the observer asked to stop
    bool refused = false;            // the game did not start (player turn missing): word 1
};

// Runs months on db until the word or the observer ends the session. The
// game-state word is left as the result says, for the game flow.
StrategySessionResult RunStrategySession(CGameData& db, SessionStart start,
                                         const StrategySessionServices& services);

// --- the program's session ---------------------------------------------------------------
// How the next installed session starts (the new-game and load hooks set it).
void SetSessionStart(SessionStart start);
SessionStart GetSessionStart();
// The start mode a save's header flags ask for.
SessionStart SessionStartForSaveFlags(uint32_t flags);
void SetStrategySessionServices(const StrategySessionServices& services);
const StrategySessionServices& GetStrategySessionServices();
// A session on the one database with the installed services and start mode;
// afterwards the start mode is LoadedInTurn (a reload continues in a turn).
void RunInstalledStrategySession();
// Fills the game flow's strategicPlay with RunInstalledStrategySession.
void InstallStrategySession();

// --- a game of computer forces only ------------------------------------------------------
struct SpectatorGameOptions {
    int32_t aiOption = 0;       // 0-2
    int32_t lifespanMode = 0;   // 0-2
    int32_t deathInBattle = 0;  // 0-2
};
inline constexpr int32_t kMaxSpectatorSeed = 32767;
// Over a database that holds a freshly loaded scenario: every force's player
// flag cleared, the game salt = seed, the options written. False (nothing
// changed) for a seed outside 0..32767 or an option outside 0..2.
bool PrepareSpectatorGame(CGameData& db, int32_t seed, const SpectatorGameOptions& options);
// Loads scenario `scenario` into the one database through the game flow,
// prepares it as above and makes the next session a new game. False when the
// scenario could not be loaded or the arguments are refused.
bool StartSpectatorGame(int32_t scenario, int32_t seed, const SpectatorGameOptions& options);
