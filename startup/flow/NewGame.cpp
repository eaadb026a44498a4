/*
 * Turns the ruler and scenario picked in the main menu into the starting state of a game.
 * SetUpNewGame checks that the scenario is the one loaded, then passes the options and a salt to
 * PrepareNewGame, which tests all its inputs before its first write. The user data, the forgetting
 * of the previous game and the session start follow only once that has succeeded, so a refusal
 * leaves the database as it was.
 */
#include "startup/flow/NewGame.h"

#include <chrono>

#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/Force.h"
#include "editor/UserData.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "frame/system/SystemRecord.h"
#include "startup/SaveSlots.h"
#include "startup/flow/SetUpSteps.h"
#include "strategy/turn/GameLoad.h"
#include "strategy/turn/StrategySession.h"

namespace {


// -1 means no fixed seed; accepted seeds are 0 to 32767, so the marker cannot collide with a real
// one.
int32_t g_seed = -1;

// Clamps instead of refusing: with max 2 a stored 7 becomes 2 and a stored -3 becomes 0. Options
// read this way therefore pass the range checks of PrepareNewGame.
int32_t Setting(SysOption option, int32_t max) {
    const int32_t v = GetSystemOption(option);
    return v < 0 ? 0 : (v > max ? max : v);
}

bool InRange(int32_t v, int32_t max) { return v >= 0 && v <= max; }

}  // namespace

NewGameOptions NewGameOptionsFromSettings() {
    NewGameOptions o;
    o.difficulty = Setting(SysOption::Difficulty, 2);
    o.lifespanMode = Setting(SysOption::Lifespan, 2);
    o.deathInBattle = Setting(SysOption::DeathInBattle, 2);
    o.goldIncome = Setting(SysOption::GoldIncome, 3);
    o.foodIncome = Setting(SysOption::FoodIncome, 3);
    o.recruitment = Setting(SysOption::Recruitment, 3);
    // The settings' promotion option: 0 on, anything else off.
    o.promotionOff = GetSystemOption(SysOption::OfficerPromotion) != 0;
    return o;
}

bool PrepareNewGame(CGameData& db, int32_t rulerForce, int32_t salt, const NewGameOptions& options) {
    CForceElement& forces = db.GetForceElement();
    // Tested before the cast below, which would turn a negative number into a huge unsigned index.
    if (rulerForce < 0 || rulerForce >= kSetUpForceSlots) return false;
    const CForce* ruler = forces.GetForce(static_cast<uint32_t>(rulerForce));
    if (!ruler || !ruler->IsValid()) return false;
    // The last check before the writes; a test added further down could leave the database half
    // changed.
    if (!InRange(salt, kMaxNewGameSalt) || !InRange(options.difficulty, 2) || !InRange(options.lifespanMode, 2) ||
        !InRange(options.deathInBattle, 2) || !InRange(options.goldIncome, 3) || !InRange(options.foodIncome, 3) ||
        !InRange(options.recruitment, 3))
        return false;
    // Walks every slot, not only the valid forces, so no player flag set earlier survives beside
    // the ruler's.
    for (int32_t f = 0; f < kSetUpForceSlots; ++f)
        if (CForce* force = forces.GetForce(static_cast<uint32_t>(f))) force->Set(ForceField::isPlayer, f == rulerForce ? 1 : 0);
    db.SetProgress(ProgressField::gameSalt, salt);
    db.SetProgress(ProgressField::difficulty, options.difficulty);
    db.SetProgress(ProgressField::lifespanMode, options.lifespanMode);
    db.SetProgress(ProgressField::deathInBattle, options.deathInBattle);
    db.SetProgress(ProgressField::goldIncomeLevel, options.goldIncome);
    db.SetProgress(ProgressField::foodIncomeLevel, options.foodIncome);
    db.SetProgress(ProgressField::recruitmentLevel, options.recruitment);
    db.SetProgress(ProgressField::talentPromotionOff, options.promotionOff ? 1 : 0);
    return true;
}

// A seed out of range, such as 40000, also becomes -1 and puts the clock back in charge.
void SetNewGameSeed(int32_t seed) { g_seed = InRange(seed, kMaxNewGameSalt) ? seed : -1; }

int32_t NextNewGameSalt() {
    if (g_seed != -1) return g_seed;
    // The one value of a game taken from the clock: everything after it follows from the salt.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    // The remainder is taken in the wide type before narrowing: 100000 ms gives 100000 % 32768 =
    // 1696.
    return static_cast<int32_t>(ms % (kMaxNewGameSalt + 1));
}

bool SetUpNewGame(int32_t rulerForce, int32_t scenario) {
    CGame& game = GetGame();
    if (scenario < 0 || !game.IsScenarioLoaded() || game.GetScenarioNumber() != scenario) {
        GetErrLog().Writef("new game refused: scenario %d is not the one loaded\n", scenario);
        return false;
    }
    CGameData& db = GetGameData();
    if (!PrepareNewGame(db, rulerForce, NextNewGameSalt(), NewGameOptionsFromSettings())) {
        GetErrLog().Writef("new game refused: force %d\n", rulerForce);
        return false;
    }
    PrepareUserDataForNewGame(db, UserDataOptionsFromSettings());
    ForgetPreviousGame();
    ResetPlayTimeStamp();
    SetSessionStart(SessionStart::NewGame);
    return true;
}
