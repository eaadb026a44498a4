// The unit manager: the 32 unit slots of a battle, the lists that group them
// (all units, sides, slot groups, armies), the two command logs through
// which every order reaches them, the sighting masks of both sides, and the
// per-frame unit step in its fixed order. One for the program; its battle
// contents live from the scene's set-up to its release.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "battle/commands/CommandLog.h"
#include "battle/core/BtlList.h"
#include "battle/objects/BattleUnitsView.h"
#include "battle/units/FormationTables.h"
#include "battle/units/MovementPass.h"
#include "battle/units/QuietTicks.h"
#include "battle/units/SingleCombat.h"
#include "battle/units/StatePass.h"
#include "battle/units/UnitContacts.h"
#include "battle/units/UnitFormation.h"

struct BattleUnitEntry;
class CCity;
class CGameData;

namespace battle {


class IBattleResources;
class IBattleAi;

// Everything the manager is created with.
struct UnitManagerArgs {
    zngl::IMemoryAllocator* allocator = nullptr;
    IBattleResources* resources = nullptr;  // formation tables 663 and 664
    const CHeikaElement* troopKinds = nullptr;
    BattleState* scene = nullptr;
    CBtlObjManager* objects = nullptr;
    CBtlGroundGrid* grid = nullptr;
    IBattleScenePresentation* presentation = nullptr;
    IBattleAi* ai = nullptr;
    IBattleDirections* directions = nullptr;
    const CGameData* db = nullptr;
};

// One step of UpdateFrame, for tests that watch the order.
using UnitFrameTrace = void (*)(void* user, const char* step);

class UnitManager final : public IBattleUnitsView {
public:
    UnitManager() = default;
    ~UnitManager() override { Destroy(); }
    UnitManager(const UnitManager&) = delete;
    UnitManager& operator=(const UnitManager&) = delete;

    // 1, or 0 without an allocator or tables (log line), or out of memory.
    int32_t Create(const UnitManagerArgs& args);
    void Destroy();
    bool IsCreated() const { return allUnits_ != nullptr; }
    // 1 when the unit of the slot was created and filed in the lists.
    int32_t AddUnit(int32_t slot, const BattleUnitEntry* entry, int32_t side, int32_t army, bool withWindow);

    void UpdateFrame(bool paused, bool runCommands);
    void UpdateSighting() { SightSides(); }
    void UpdateFormationGroups() { UpdateFormationGroups(nullptr); }
    void RefreshUnits();
    BattleCommand* PostBattleCommand(int32_t kind, std::span<const int32_t> args, int32_t side, bool paused);
    // The same stamped with a given command frame (scripts stamp the frame a command is for).
    BattleCommand* PostBattleCommandAt(int32_t kind, std::span<const int32_t> args, int32_t side, bool paused,
                                       int32_t frame);
    // A command the player gives between ticks: stamped for the frame the
    // coming tick runs (the commands of the current frame have already run,
    // and a replay, which holds the log from the start, would run it there),
    // or, while paused, for the current frame, which the pause runs.
    BattleCommand* PostPlayerCommand(int32_t kind, std::span<const int32_t> args, int32_t side);
    uint32_t ReplenishUnitsFromReserve(uint32_t mask);

    // --- look-ups ------------------------------------------------------------------------
    BtlList* GetAllUnits() const { return allUnits_; }
    // The units the frame step found selected (display flag 0x10), in the last frame.
    const BtlList* GetSelection() const { return selection_; }
    // The lists exist from Create to Destroy; before and after, none.
    BtlList* GetUnitList(int32_t side) const {
        return sideLists_ && (side == 0 || side == 1) ? &sideLists_[side] : nullptr;
    }
    BtlList* GetGroupUnitList(int32_t group) const {
        return groupLists_ && group >= 0 && group < 4 ? &groupLists_[group] : nullptr;
    }
    BtlList* GetArmyUnitList(int32_t army) const {
        return armyLists_ && army >= 0 && army < 20 ? &armyLists_[army] : nullptr;
    }
    // Asked for every escort and neighbour of every unit each tick: inline.
    CUnitFormation* GetActiveUnit(int32_t slot) const {
        if (!units_ || slot < 0 || slot >= kUnitSlots || !units_[slot].InUse()) return nullptr;
        return &units_[slot];
    }
    CUnitFormation* GetCommandUnit() const;
    int32_t IsUnitVisibleToPlayer(int32_t slot) const;
    // 1 and the first unit of the side with the guard flag (odd army slot), else 0.
    int32_t FindSideGuardUnit(int32_t side, CUnitFormation** out) const;
    int64_t SumUnitStates() const;
    // The battle-state hash: every unit's state sum with its orders, effects,
    // timers, skill states, duel record and contact lists in list order, the
    // side pools, plans and the battle's program-wide marks. engineOnly leaves
    // out what only the battle AI writes (the garrison timers).
    uint64_t StateHash(bool engineOnly = false) const;
    CommandLog& NormalLog() { return normalLog_; }
    CommandLog& PauseLog() { return pauseLog_; }
    const FormationTables& Tables() const { return tables_; }
    const UnitContext& Context() const { return context_; }
    uint32_t KnownMask(int32_t side) const { return knownMasks_[side & 1]; }
    void SetKnownMask(int32_t side, uint32_t mask) {
        knownMasks_[side & 1] = mask;
        Disturb();
    }
    // Sorts the all-units and side lists by slot.
    void SortLists();
    void SetAi(IBattleAi* ai) { ai_ = ai; }
    BattleState* Scene() const { return scene_; }
    // The single-combat rules and runner (null: no duels).
    ISingleCombat* SingleCombat() { return combat_; }
    void SetSingleCombat(ISingleCombat* combat) { combat_ = combat; }
    // Replay mode: the logs hold a recording; new posts are not appended.
    bool IsReplaying() const { return replaying_; }
    void SetReplaying(bool replaying) { replaying_ = replaying; }
    // Secret plans: the plan a side brought takes force (once a battle).
    void ActivateSecretPlan(int32_t side, int32_t duration);
    // A plan's duration from its record (0 when missing).
    int32_t PlanDuration(int32_t plan) const;
    // The player's side asks for its plan: command 10 when it may.
    int32_t RequestSecretPlan();
    // Plan 12 ends: units whose leaders lack the hiding skill are seen again.
    void EndHidingPlan(int32_t side);
    // Withdrawal and surrender commands.
    void WithdrawArmy(int32_t code);
    void SurrenderSide(int32_t side);
    // Command 14 (withdraw the army or side of the code) posted for a side. When
    // the player owns the withdrawing side he is asked first (WithdrawQuestionMessage)
    // and the command enters the log only on yes; the handler asks nothing, so a
    // replay withdraws exactly as the live run did. True when the command was posted.
    // The frame is the one the command is stamped for (-1: the current command frame,
    // as the battle AI posts inside a tick; input between frames gives InputCommandFrame).
    bool PostWithdrawal(int32_t code, int32_t side, bool paused, int32_t frame = -1);
    // The question asked before the player's own side or army withdraws
    // (message id; null or a false answer: no).
    using AskYesNoHook = bool (*)(void* user, int32_t message);
    void SetWithdrawQuestion(AskYesNoHook ask, void* user) {
        askWithdraw_ = ask;
        askUser_ = user;
    }
    // UpdateContacts (every second tick; the soldiers' part on full refreshes).
    void UpdateContacts(bool fullRefresh);
    // The contact step's kept answer is dropped: the next step works it out (benchmarks).
    void ForgetContacts() {
        contactsMemo_.unitKept = contactsMemo_.figureKept = false;
        tacticMemo_.Forget();
    }
    const ContactsMemo& KeptContacts() const { return contactsMemo_; }
    // What the tactic candidates' collection keeps between steps.
    TacticTargetsMemo& TacticMemo() { return tacticMemo_; }
    const TacticTargetsMemo& TacticMemo() const { return tacticMemo_; }
    // Tests: each step of UpdateFrame reports its name.
    void SetFrameTrace(UnitFrameTrace trace, void* user) {
        trace_ = trace;
        traceUser_ = user;
    }
    // The reference form of the per-tick unit layers: every cell cleared and spread.
    void UseFullGridLayers(bool full) {
        fullLayers_ = full;
        Disturb();
    }
    // The reference form of the units' per-tick steps: nothing remembered between
    // ticks, and the soldier contacts walk every figure pair of the soldier lists.
    // The battlefield objects' steps take the same switch.
    void UseLiteralUnitSteps(bool literal);
    // Every unit's state step, with what the steps share worked out once for the pass.
    void RunStatePass();
    // The forts' support table while a state pass runs (null outside one and in the literal steps).
    const FortSupportTable* StatePassForts() const { return statePassForts_.valid ? &statePassForts_ : nullptr; }
    // The group-speed parts while the route and movement steps run (null outside them and in the literal steps).
    GroupSpeedTable* MovementPassSpeeds() { return movementSpeeds_.valid ? &movementSpeeds_ : nullptr; }
    // Quiet ticks (QuietTicks.cpp, docs/battle.md): once a whole period of ticks
    // wrote nothing but the counters they advance, the following ticks only
    // advance those counters, until a command, an outside write or a step the
    // quiet tick cannot stand for. On by default; off in the literal steps and
    // with the full layers.
    void UseQuietTicks(bool on) {
        quiet_.on = on;
        Disturb();
    }
    // Each quiet tick also runs the full tick and compares every byte of the
    // battle (QuietTickStats().failures counts the differences). Asked for
    // (true), a difference is counted and the battle goes on; false goes back
    // to the build's own choice: the sanitizer build checks every battle from
    // the start and stops at a difference, the others check none.
    void VerifyQuietTicks(bool verify) {
        quiet_.verify = verify || QuietTicksCheckedByDefault();
        quiet_.fatal = !verify && QuietTicksCheckedByDefault();
    }
    // A caller that writes units, soldiers, objects, the grid or the scene
    // directly between ticks calls this: the next ticks run in full.
    void Disturb();
    // Whether the running tick is quiet (the objects' step stands too).
    bool InQuietTick() const;
    // The objects' step of a tick: theirs, or its quiet form in a quiet tick.
    void UpdateObjectsOf(CBtlObjManager& objects);
    const QuietTickStats& QuietStats() const { return quiet_.stats; }

    // --- IBattleUnitsView ------------------------------------------------------------------
    int32_t ListCount(int32_t list) const override;
    int32_t ListUnit(int32_t list, int32_t i) const override;
    bool IsOutOfBattle(int32_t unit) const override;
    int32_t Troops(int32_t unit) const override;
    Vec2 Position(int32_t unit) const override;
    Vec2 LeaderPosition(int32_t unit) const override;
    bool SoldierPosition(int32_t unit, int32_t soldier, Vec2& out) const override;
    int32_t Defence(int32_t unit) const override;
    uint32_t Flags(int32_t unit) const override;
    void TakeTroopLoss(int32_t unit, int32_t loss) override;
    int32_t SideValue(int32_t side) const override;
    bool AddListPositions(int32_t list, PointBox& box) const override;
    bool AddListFlags(int32_t list, uint32_t& flags) const override;

    CUnitFormation* focusUnit = nullptr;
    IBtlFocusableObj* focusTarget = nullptr;
    CUnitFormation* commandMenuUnit = nullptr;
    Vec2 clickPoint{};
    // The system options the leaders' fates read (bits 16-18 and 22-24 of the
    // system record's word 0; headless runs keep the record's defaults).
    int32_t fateOptionU = 0, fateOptionV = 0;
    // The player's cut-in option for tactics (1 shows the cut-in).
    int32_t cutInOption = 1;
    std::array<int32_t, 2> alternation{};

private:
    template <class Writer>
    friend void WriteBattleSnapshot(const UnitManager&, Writer&, bool);
    // The tick's steps (UpdateFrame past the quiet tick).
    void StepFrame(bool paused, bool runCommands);
    // Quiet ticks (QuietTicks.cpp).
    bool QuietEligible(bool paused, bool runCommands);
    bool QuietPredicates() const;
    void ReadQuietFields(QuietFields& out) const;
    bool QuietSummaryStays();
    bool SuspectStays(bool first);
    bool ProbeQuiet();
    bool QuietGuardHolds();
    void ReplayQuietUnits();
    void ReplayQuietObjects(CBtlObjManager& objects);
    void SaveQuietRecords(std::vector<uint8_t>& out) const;
    void ReserveQuietRoom();
    void RestoreQuietRecords(const std::vector<uint8_t>& saved);
    void VerifyAgainst(const BattleSnapshot& quiet, const char* step);
    QuietState quiet_;
    void Trace(const char* step) {
        if (trace_) trace_(traceUser_, step);
    }
    const BtlList* ListOf(int32_t list) const;
    // The unit indexes of the all-units and side lists in list order (the
    // objects read them by position every tick), refreshed when a list changes.
    void RefreshListCache();
    std::array<std::array<int8_t, kUnitSlots>, 3> listCache_{};
    std::array<int32_t, 3> listCacheCount_{};
    template <class F>
    void ForEachUnit(F f) const {
        for (BtlNode* n = allUnits_ ? allUnits_->Head() : nullptr; n; n = n->next) f(*static_cast<CUnitFormation*>(n->item));
    }

    zngl::IMemoryAllocator* allocator_ = nullptr;
    CUnitFormation* units_ = nullptr;
    BtlList* selection_ = nullptr;
    BtlList* allUnits_ = nullptr;
    BtlList* sideLists_ = nullptr;
    BtlList* groupLists_ = nullptr;
    BtlList* armyLists_ = nullptr;
    CommandLog normalLog_;
    CommandLog pauseLog_;
    std::array<uint32_t, 2> knownMasks_{};
    FormationTables tables_;
    UnitContext context_;
    BattleState* scene_ = nullptr;
    IBattleAi* ai_ = nullptr;
    UnitFrameTrace trace_ = nullptr;
    void* traceUser_ = nullptr;
    bool fullLayers_ = false;
    bool literalSteps_ = false;
    // What the formation groups were last worked out from (the all-units list
    // order, the side masks, every slot's side and its mask after the pairs'
    // pass, and the positions and proximity masks the pass read) and the
    // groups they gave (logic cache, not battle state).
    struct GroupsMemo {
        bool valid = false;
        int32_t count = 0;
        std::array<int8_t, kUnitSlots> order{};
        std::array<uint32_t, 2> sideMask{};
        std::array<int32_t, kUnitSlots> side{};
        std::array<uint32_t, kUnitSlots> groups{};
        std::array<uint32_t, kUnitSlots> pairs{};  // every slot's mask after the pairs' pass
        std::array<uint32_t, kUnitSlots> found{};  // the pairs the pass found, both ways
        // Every slot's position and proximity mask the pairs were last found under.
        std::array<Vec2, kUnitSlots> position{};
        std::array<uint32_t, kUnitSlots> proximity{};
        friend bool operator==(const GroupsMemo&, const GroupsMemo&) = default;
    };
    GroupsMemo groupsMemo_;
    // Sighting; outside the literal steps it gives each side list's unit mask
    // as it walked them (zero under the literal steps).
    std::array<uint32_t, 2> SightSides();
    // The groups, with the side lists' unit masks when the caller has them.
    void UpdateFormationGroups(const std::array<uint32_t, 2>* sideMasks);
    // The enemy units in each headquarters' vision (bit per slot).
    std::array<uint32_t, 2> headquartersVision_{};
    AskYesNoHook askWithdraw_ = nullptr;
    void* askUser_ = nullptr;
    ISingleCombat* combat_ = nullptr;
    bool replaying_ = false;
    // What the contact step last read and left (logic cache, not battle state).
    ContactsMemo contactsMemo_;
    TacticTargetsMemo tacticMemo_;
    // The contact step's unit key (false: the step cannot be kept, work it out)
    // or, asked after it, the figures' key.
    // The unit key also gives every listed unit's leader's cell flags, by slot,
    // and where each unit's words begin (the figures' key reads which units
    // take part from the unit key it is asked after, by those starts).
    bool ContactKeys(bool figures, std::vector<int64_t>& unitKey, std::size_t& unitLength,
                     std::vector<int64_t>& figureKey, std::array<uint32_t, kUnitSlots>& leaderFlags,
                     ContactsMemo::LeaderCells& cells, ContactsMemo::KeyStarts& starts) const;
    // The answer just worked out, kept with the keys and the unit key's starts it was worked out from.
    void KeepContacts(bool figures);
    void PutBackContacts(bool figures);
    // What the state steps of the running pass share (logic cache, not battle state).
    FortSupportTable statePassForts_;
    // What the route and movement steps of the running tick share (logic cache, not battle state).
    GroupSpeedTable movementSpeeds_;
    // The box of each list's unit positions as the objects' fire steps of one
    // frame asked it (logic cache, not battle state): kept only while those
    // steps run and every one before found nothing to fire at (wrote nothing).
    mutable std::array<PointBox, 3> listBoxes_{};
    mutable uint32_t listBoxesKept_ = 0;  // bit per list
    bool listBoxesOpen_ = false;
};

// Battle end marks: the quick resolution runs the rest, the battle-ended mark is set.
void MarkBattleOver(BattleState& s);
// The question before a withdrawal of the code (side x 10: the whole side, else one
// army): 0 when the player does not own the side (nobody is asked); 5340 for one
// army; for the whole side 6781 in a practice battle, else 6532 in a battle that is
// not of the strategic game, else 5337 for side 0; for side 1 6442 when side 1 holds
// the field against a foreign tribe's army, else 5337 when the battle's city still
// reaches another city of its force, else 5339.
struct WithdrawQuestionFacts {
    bool defenderCall = false;    // side 0 is a foreign tribe's army (the set-up's foreignAttacker)
    bool cityForceEntry = false;  // the battle's city has an entry above 0 in its route-distance row
};
int32_t WithdrawQuestionMessage(const BattleState& s, int32_t code, const WithdrawQuestionFacts& facts = {});
// The city whose battlefield A or B is the map (the first of the 40), null when none.
const CCity* FindBattleCity(CGameData& db, int32_t mapCode);
// The facts of the scene's battle: its foreign-attacker word, and the route-distance
// row of its city (none without the database or a city: no entry). PostWithdrawal
// asks with these.
WithdrawQuestionFacts GatherWithdrawQuestionFacts(const BattleState& s, const CGameData* db);
// A side may give up when its troops or the remaining time run short.
bool CanSideGiveUp(const BattleState& s, int32_t side);

// The program's manager (null until the start-up step makes it).
UnitManager* GetUnitManager();
void SetUnitManager(UnitManager* manager);

// Every unit's officer into the statistics block (slots below 36).
void RegisterUnitOfficers(const UnitManager& manager);

}  // namespace battle
