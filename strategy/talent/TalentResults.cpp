#include "strategy/talent/TalentResults.h"

#include <algorithm>

#include "data/records/Person.h"
#include "data/RuleTables.h"

namespace {
// Lesson kinds 0-3 are leadership, war, politics, intelligence; gains are
// kept as leadership, war, intelligence, politics.
constexpr int32_t kGainOfKind[4] = {0, 1, 3, 2};
constexpr const FieldSpec* kAptitudes[4] = {&BattekiPersonField::aptitudeLeadership, &BattekiPersonField::aptitudeWar,
                                            &BattekiPersonField::aptitudeIntelligence,
                                            &BattekiPersonField::aptitudePolitics};
}  // namespace

TalentGainRecord ComputeTrainingGains(const CBattekiPerson& candidate, const CBattekiTraining& training,
                                      const std::array<int32_t, 4>& flags) {
    TalentGainRecord g;
    const auto lessons = training.GetLessons(true);
    for (std::size_t i = 0; i < 4; ++i) {
        const TrainingLesson& l = lessons[i];
        const bool success = flags[i] != 0;
        if (l.kind >= 0 && l.kind <= 3) {
            const int32_t ability = kGainOfKind[l.kind];
            const int32_t stored = candidate.GetBattekiAbility(ability);
            g.abilities[static_cast<std::size_t>(ability)] += std::min(success ? l.value : 0, 100 - stored);
        } else if (l.kind == 4 && success && l.a >= 0 && l.a < 20) {
            g.skills[static_cast<std::size_t>(l.a)] = 1;
        }
    }
    return g;
}

TalentGainRecord ComputeStageGains(const StageResult& result) {
    TalentGainRecord g;
    for (std::size_t i = 0; i < 4; ++i) g.abilities[i] = result.v[i];
    for (std::size_t i = 4; i < 6; ++i)
        if (result.v[i] >= 0 && result.v[i] < 20) g.skills[static_cast<std::size_t>(result.v[i])] = 1;
    for (std::size_t i = 0; i < 6; ++i) g.tactics[i] = result.v[6 + i];
    std::size_t n = 0;
    for (std::size_t i = 12; i < 15; ++i)
        if (result.v[i] != -1) g.plans[n++] = result.v[i];
    return g;
}

TalentGainRecord ComputeGrowthGains(const CBattekiPerson& candidate) {
    TalentGainRecord g;
    for (int32_t a = 0; a < 4; ++a)
        g.abilities[static_cast<std::size_t>(a)] = candidate.GetBattekiAbility(a) - candidate.Get(*kAptitudes[a]);
    return g;
}

int32_t SetOfficerTroopType(int32_t value, CPerson& officer) { return officer.Set(PersonField::troopType, value); }
