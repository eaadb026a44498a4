// Which battle secret plan a sortie carries and which officer carries it out;
// names a strategist even when no plan is taken.
#pragma once

#include <cstdint>
#include <span>

class CCity;
class CGameData;
class CGunzei;

struct SortiePlanChoice {
    int32_t plan = -1;       // the plan id, -1 none
    int32_t user = -1;       // its user, or the strategist when no plan is taken; -1 none
    int32_t userValue = 0;   // the user's plan value (0 none)
};

// candidates: officer ids of one force (the first decides the force).
// fixedUser: the only officer who may carry a plan, or -1. The result is
// written into *inOut only when the first candidate and his force exist;
// returns whether it was written.
bool ChooseSortiePlan(CGameData& db, SortiePlanChoice* inOut, std::span<const int32_t> candidates, int32_t fieldFlag,
                      int32_t unitCount, int32_t troops, const CCity* target, int32_t fixedUser, const CGunzei* army,
                      int32_t ignoreForceLimit, int32_t modeA);
// 0/1: a ruler or skill-18 officer who (unless skipGradeTest) has an
// intelligence grade above 0 or skill 19, or (unless skipPlanTest) knows a battle plan.
int32_t CanServeAsStrategist(CGameData& db, int32_t officer, int32_t skipGradeTest, int32_t skipPlanTest);
