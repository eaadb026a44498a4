// The battle AI as the scene and the unit manager see it: set up both sides
// with the battle's seeded value, one step per command frame, teardown. The
// program's AI installs itself; until then the empty AI does nothing.
#pragma once

#include <cstdint>

namespace battle {

class IBattleAi {
public:
    virtual ~IBattleAi() = default;
    virtual bool SetupSides(int32_t mapCode, int32_t seed) = 0;
    virtual void Step() = 0;
    virtual void Teardown() = 0;
};

class EmptyBattleAi final : public IBattleAi {
public:
    bool SetupSides(int32_t, int32_t) override { return true; }
    void Step() override {}
    void Teardown() override {}
};

// The program's AI (the empty one unless installed).
IBattleAi& GetBattleAi();
void SetBattleAi(IBattleAi* ai);

}  // namespace battle
