// A recording battle for the presentation steps and a recording presentation:
// each keeps its calls as short lines in order; the battle keeps a few units
// with the values the steps read.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "battle/directions/BtlDirectionManager.h"
#include "battle/directions/DirectionSeams.h"

namespace directionkit {

using namespace battle;

// Stands in for the battle and the screen that the direction steps talk to, so a test can arrange
// state, run a step and compare text lines. The steps read the target's public fields through its
// const queries, and their actions, apart from changes to the progress flags, are appended to its
// log. A unit is known to the target exactly when its number is a key in the units map; questions
// about another number get false, 0 or -1. The two recorders keep separate logs, so the order
// between a battle call and a presentation call can't be read from them.
struct FakeUnit {
    bool player = false;
    int32_t troopKind = 0;
    uint32_t flags = 0;
    bool hasTactic = true;
    TacticFacts tactic{7, 30};
    bool canUse = true;
    std::vector<int32_t> targets;
    int32_t army = 0;
    int32_t stat3 = 0;
    bool contributes = true;
    int32_t side = 0;
};

// Logged actions mostly have no effect on the stored state, so a test that needs a consequence,
// such as a unit disappearing, has to make it itself, for instance in onRefresh.
class RecordingTarget final : public IBtlDirectionTarget {
public:
    bool IsQuick() const override { return quick; }
    int32_t BattleKind() const override { return kind; }
    uint64_t ProgressFlags() const override { return progress; }
    // Clears before it sets, so a bit named in both masks ends up set: progress 6 with set 1 and
    // clear 2 goes to 4, then 5. Not logged; read progress instead.
    void ChangeProgressFlags(uint64_t set, uint64_t clear) override { progress = (progress & ~clear) | set; }
    void ResetBattleFrameTime() override { Log("frameTime"); }
    void RefreshUnitStates() override {
        Log("refresh");
        // Runs after the line is logged, so a test can change units at this point of a step and
        // anything the hook logs comes after "refresh". The check is needed because calling an
        // empty std::function throws.
        if (onRefresh) onRefresh();
    }
    // The other queries test this before units.at, which would throw for a number that isn't in
    // the map.
    bool IsUnitActive(int32_t u) const override { return units.count(u) != 0; }
    bool IsPlayerControlledUnit(int32_t u) const override { return IsUnitActive(u) && units.at(u).player; }
    int32_t TroopKind(int32_t u) const override { return IsUnitActive(u) ? units.at(u).troopKind : -1; }
    // The unit stays in the map, so it still counts as active and still appears in its side's list
    // afterwards.
    void WithdrawUnit(int32_t u) override {
        Log("withdraw " + std::to_string(u));
        // Samples the manager's running kind at the moment of the withdrawal, which can't be
        // recovered once the step is over. With a manager set from the start, entry i belongs to
        // the i-th "withdraw" line.
        if (manager) runningDuringApply.push_back(manager->GetRunningBtlDirectionKind());
    }
    void SetUnitFlags(int32_t u, uint32_t f) override {
        Log("flags " + std::to_string(u) + " " + std::to_string(f));
        // Flags are only added, never removed. The check also keeps operator[] from inserting a
        // unit for an unknown number, which would make that number active.
        if (IsUnitActive(u)) units[u].flags |= f;
    }
    void RoutUnit(int32_t u) override { Log("rout " + std::to_string(u)); }
    bool UnitTactic(int32_t u, TacticFacts& out) const override {
        // On false, out keeps whatever the caller had in it.
        if (!IsUnitActive(u) || !units.at(u).hasTactic) return false;
        out = units.at(u).tactic;
        return true;
    }
    void CollectTacticTargets(int32_t u) override { Log("collect " + std::to_string(u)); }
    bool CanUseTactic(int32_t u) const override { return IsUnitActive(u) && units.at(u).canUse; }
    // Returns the number written, not the number the unit has: with five targets and room for
    // three, the first three are copied and the result is 3.
    int32_t TacticTargets(int32_t u, std::span<int32_t> out) const override {
        if (!IsUnitActive(u)) return 0;
        int32_t n = 0;
        for (int32_t t : units.at(u).targets)
            if (n < static_cast<int32_t>(out.size())) out[static_cast<std::size_t>(n++)] = t;
        return n;
    }
    void EndTacticKind28Effects(int32_t u) override { Log("end28 " + std::to_string(u)); }
    void ApplyTacticEffect(int32_t t, int32_t u) override { Log("effect " + std::to_string(t) + " from " + std::to_string(u)); }
    int32_t ArmyOf(int32_t u) const override { return IsUnitActive(u) ? units.at(u).army : -1; }
    void SpendTacticGauge(int32_t army, int32_t cost) override { Log("gauge " + std::to_string(army) + " " + std::to_string(cost)); }
    void CountTacticUse(int32_t u) override { Log("count " + std::to_string(u)); }
    // The mask keeps the index inside the two-element array by taking the lowest bit, so side 2
    // reads entry 0 and side -1 reads entry 1.
    bool PlanUsed(int32_t s) const override { return planUsed[static_cast<std::size_t>(s & 1)] != 0; }
    int32_t ActivePlan(int32_t s) const override { return activePlan[static_cast<std::size_t>(s & 1)]; }
    // The list is built anew for each call, so a count goes out of date as soon as a test adds,
    // removes or moves a unit to the other side.
    int32_t SideUnitCount(int32_t s) const override { return static_cast<int32_t>(SideList(s).size()); }
    // An index outside the list throws; a negative one turns into a huge size_t and throws too.
    int32_t SideUnit(int32_t s, int32_t i) const override { return SideList(s).at(static_cast<std::size_t>(i)); }
    bool UnitContributes(int32_t u) const override { return IsUnitActive(u) && units.at(u).contributes; }
    int32_t GetEffectiveStat3(int32_t u) const override { return IsUnitActive(u) ? units.at(u).stat3 : 0; }
    int32_t SideCommander(int32_t s) const override { return commander[static_cast<std::size_t>(s & 1)]; }
    bool OfficerFacts(int32_t officer, bool& skill, int32_t& intelligence) const override {
        // One officer is known at a time. Since commanderId starts at -1, asking for officer -1 in
        // an untouched target succeeds, with no skill and intelligence 0.
        if (officer != commanderId) return false;
        skill = commanderSkill18;
        intelligence = commanderIntelligence;
        return true;
    }
    bool PlanBaseStrength(int32_t plan, int32_t& base) const override {
        const auto it = planBase.find(plan);
        // A plan without an entry in planBase is reported as having no base strength, which
        // differs from an entry of 0: that one succeeds.
        if (it == planBase.end()) return false;
        base = it->second;
        return true;
    }
    int32_t Param(int32_t index) const override { return index == 203 ? param203 : 0; }
    void ActivateSecretPlan(int32_t side, int32_t strength) override {
        Log("plan " + std::to_string(side) + " " + std::to_string(strength));
    }
    // ---- mechanical steps ----
    bool PlayerEntryName(char (&out)[20]) const override {
        if (!hasPlayerName) return false;
        // Copies all 20 bytes as they are and adds no terminator, so a name that fills the array
        // arrives without one.
        for (std::size_t i = 0; i < 20; ++i) out[i] = playerName[i];
        return true;
    }
    bool hasPlayerName = false;
    std::array<char, 20> playerName{};
    // ---- end of mechanical steps ----

    // ---- fate steps ----
    bool IsPlayerSide(int32_t s) const override { return (s == 0 || s == 1) && playerSides[static_cast<std::size_t>(s)]; }
    // IsPlayerSide checks the range before it indexes this, so a side other than 0 or 1 is false
    // here rather than being masked into range.
    std::array<bool, 2> playerSides{};
    // ---- end of fate steps ----

    std::vector<int32_t> SideList(int32_t s) const {
        // Units come out in ascending number, because std::map iterates in key order; insertion
        // order doesn't matter.
        std::vector<int32_t> out;
        for (const auto& [id, u] : units)
            if (u.side == s) out.push_back(id);
        return out;
    }
    void Log(const std::string& s) { calls.push_back(s); }
    // The calls that start with the prefix.
    std::vector<std::string> Of(const std::string& prefix) const {
        // Keeps call order. The match is on plain text, so "flags 1" also finds "flags 12 4"; end
        // the prefix with a space to pick out one unit.
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
        return out;
    }

    bool quick = true;
    int32_t kind = 0;
    uint64_t progress = 0;
    std::map<int32_t, FakeUnit> units;
    std::array<int32_t, 2> planUsed{};
    std::array<int32_t, 2> activePlan{-1, -1};
    std::array<int32_t, 2> commander{-1, -1};
    int32_t commanderId = -1;
    bool commanderSkill18 = false;
    int32_t commanderIntelligence = 0;
    std::map<int32_t, int32_t> planBase;
    int32_t param203 = 1;
    std::vector<std::string> calls;
    std::function<void()> onRefresh;
    // Not owned. While it is null, withdrawals are logged but runningDuringApply stays empty.
    const CBtlDirectionManager* manager = nullptr;
    std::vector<int32_t> runningDuringApply;
};

class RecordingShown final : public IBtlDirectionPresentation {
public:
    void SilenceForStep() override { Log("silence"); }
    void SetBattleWindowsInput(bool on) override { Log(on ? "input on" : "input off"); }
    void ResetClickLatch() override { Log("latch"); }
    // Reports no click, so a step under test has to end by its own timing; the logged "click?"
    // lines show how often it asked.
    bool ConsumeClick() override {
        Log("click?");
        return false;
    }
    void RestoreBattleView(bool windows) override { Log(windows ? "view windows" : "view drag"); }
    void PlayBattleSe(int32_t id) override { Log("se " + std::to_string(id)); }
    void PlayOfficerVoice(int32_t unit, int32_t kind) override { Log("voice " + std::to_string(unit) + " " + std::to_string(kind)); }
    void PlayUnitEffect(int32_t unit, int32_t effect, bool tinted) override {
        Log("unitEffect " + std::to_string(unit) + " " + std::to_string(effect) + (tinted ? " tinted" : ""));
    }
    void PlayUnitSe(int32_t unit, int32_t id) override { Log("unitSe " + std::to_string(unit) + " " + std::to_string(id)); }
    void PlayTacticVoice(int32_t unit) override { Log("tacticVoice " + std::to_string(unit)); }
    // One switch answers for all units, though an empty list is off screen even when it is on. The
    // query leaves no line in the log.
    bool AnyOnScreen(std::span<const int32_t> units) const override { return onScreen && !units.empty(); }
    void PlayTacticTargetEffects(int32_t unit, std::span<const int32_t> t) override {
        // Only the number of targets is kept, so a wrong target in a list of the right length
        // doesn't show here.
        Log("targetEffects " + std::to_string(unit) + " " + std::to_string(t.size()));
    }
    void ShowUnitTacticCutIn(int32_t unit) override { Log("cutIn " + std::to_string(unit)); }
    void Log(const std::string& s) { calls.push_back(s); }
    std::vector<std::string> Of(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
        return out;
    }
    bool onScreen = false;
    std::vector<std::string> calls;
};

}  // namespace directionkit
