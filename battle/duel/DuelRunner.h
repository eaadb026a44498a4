// The single-combat rules and runner the program installs in the unit
// manager: the start check over the two units and the battle scene, and the
// duel itself. A shown duel (not immediate, offline) is fought in the window
// the installed duel screens open; without one (the headless screens, or a
// window that could not be built) it runs without a window and side A's plays
// come from the chooser or the computer's rule.
#pragma once

#include "battle/duel/DuelScreens.h"
#include "battle/duel/SingleCombatRules.h"
#include "battle/units/SingleCombat.h"

class CGameData;

namespace battle {

class CBtlSceneManager;
class UnitManager;
struct BattleState;

// The cues of a shown duel: its start (the battle sounds end, the duel tune
// and its sound), its end (the end sound, the battle's tune and volume back),
// the notice of a decisive duel in a battle with a council result (value: the
// message). A quick duel's result is no cue: the duel screens play its short
// scene (IDuelScreens::PlaySimpleSingleCombat).
enum DuelCueKind : int32_t {
    kDuelCueStart = 0,
    kDuelCueEnd = 1,
    kDuelCueCouncilNotice = 3,
};
inline constexpr int32_t kDuelCouncilNotice = 6453;

// How a duel is fought.
struct SingleCombatMode {
    int32_t online = 0;           // battle kinds 1 and 2 (fought by the online exchange)
    int32_t computerDecides = 1;  // the computer chooses both sides' plays
    int32_t immediate = 0;        // nothing is shown: a quick battle, or the quick-duel option
    int32_t quickDuel = 0;        // the option's short presentation of the result follows
    int32_t playerSide = 0;       // the side whose plays the player would choose
};
// The computer decides unless a ruler's army takes part; it decides again
// when the player's army has handed its duels to the computer (its fourth
// delegation switch at 0) or nothing is shown. The single-combat option 2 or
// 3 in a war battle that is no practice makes the duel quick: the computer
// decides at once and the result is presented afterwards. slots: the army
// slots of the side-0 and side-1 units.
// duelSwitch: the PlayerDuelSwitch the duel goes by; without it, the table's now.
SingleCombatMode DecideSingleCombatMode(const BattleState& s, int32_t slot0, int32_t slot1, int32_t duelOption,
                                        int32_t duelSwitch);
SingleCombatMode DecideSingleCombatMode(const BattleState& s, int32_t slot0, int32_t slot1, int32_t duelOption);

// What a duel's outcome code does: 0-2 are decisive and end the battle
// (result word = the outcome, the over mark set) unless the battle has a
// council result (the council notice is shown and the battle goes on); any
// other code lets it go on.
enum class DuelEnd { GoesOn, CouncilNotice, EndsBattle };
DuelEnd ApplyDuelOutcome(BattleState& s, int32_t outcome);

// The view of a unit facing another (its leader's dislike is of that unit's
// leader); the officers are looked up in db (none without it).
DuelUnitView MakeDuelUnitView(const CUnitFormation& unit, const CUnitFormation& other, CGameData* db);
// What the duel's screens show of a unit's leader (nothing of the person without db).
DuelLeaderShown MakeDuelLeaderShown(const CUnitFormation& unit, CGameData* db);
// The set-up's name of the unit's army (empty without a set-up or army).
std::string DuelArmyName(const BattleState& s, const CUnitFormation& unit);
// The scene's side of the start check.
DuelStartContext MakeDuelStartContext(const CBtlSceneManager& scene);

class SingleCombatRunner final : public ISingleCombat {
public:
    explicit SingleCombatRunner(CBtlSceneManager& scene) : scene_(scene) {}
    bool CanStartSingleCombat(const CUnitFormation& first, const CUnitFormation& second, int32_t roll) override;
    // Fights the duel (side A is the player's side) and marks the battle as having had it.
    bool RunSingleCombat(const CUnitFormation& first, const CUnitFormation& second, int32_t carriedSwitch,
                         DuelOutcome& out) override;
    // The same under the switch the table holds now.
    bool RunSingleCombat(const CUnitFormation& first, const CUnitFormation& second, DuelOutcome& out) {
        return RunSingleCombat(first, second, kDuelSwitchNotCarried, out);
    }
    // The player's plays when he decides and no window opens (null: the
    // computer's rule); tests install scripted choices.
    void SetChooser(IDuelChooser* chooser) { chooser_ = chooser; }
    // The battle presentation (2 and 3: quick duels) in place of the player's
    // from the settings; -1 reads the player's again.
    void SetDuelOption(int32_t option) { duelOption_ = option; }
    // The option the next duel goes by.
    int32_t DuelOption() const;
    // The mode of the last duel fought.
    const SingleCombatMode& LastMode() const { return lastMode_; }
    // Whether the last duel was fought in a window, and side A's plays refused in it.
    bool LastHadWindow() const { return lastHadWindow_; }
    int32_t LastRefusedPlays() const { return lastRefused_; }

private:
    CBtlSceneManager& scene_;
    IDuelChooser* chooser_ = nullptr;
    int32_t duelOption_ = -1;
    SingleCombatMode lastMode_{};
    bool lastHadWindow_ = false;
    int32_t lastRefused_ = 0;
};

}  // namespace battle
