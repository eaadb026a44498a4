// The player's choices at the month end. The stipend raise: the officers of
// the player's force whose stipend fell below their fair value are offered,
// and the player picks whom to raise. The program's dialog plugs in behind
// IMonthEndChoices; without one the headless form shows nothing and raises
// nobody.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

class IMonthEndChoices {
public:
    virtual ~IMonthEndChoices() = default;
    // The chosen officers (a subset of the candidates, possibly empty).
    virtual std::vector<int32_t> ChooseStipendRaises(std::span<const int32_t> candidates, int32_t district) = 0;
};

class CHeadlessMonthEndChoices final : public IMonthEndChoices {
public:
    std::vector<int32_t> ChooseStipendRaises(std::span<const int32_t>, int32_t) override { return {}; }
};

// Answers from a queue of officer lists (then none) and records every call.
// Only the listed officers that are among the candidates come back.
class CScriptedMonthEndChoices final : public IMonthEndChoices {
public:
    struct Call {
        std::vector<int32_t> candidates;
        int32_t district = -1;
    };
    std::vector<Call> calls;
    std::deque<std::vector<int32_t>> answers;

    std::vector<int32_t> ChooseStipendRaises(std::span<const int32_t> candidates, int32_t district) override;
};

// The choices in use (the headless ones until another is installed);
// installing null puts the headless ones back. Returns the previous one
// (null for the headless one).
IMonthEndChoices& GetMonthEndChoices();
IMonthEndChoices* SetMonthEndChoices(IMonthEndChoices* choices);
