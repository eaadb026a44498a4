// The advisor's world: the tribe world with every monthly topic silenced
// (nothing to advise, or its memory waiting) unless a test says otherwise.
#pragma once

#include <string>
#include <vector>

#include "data/AdvisorProgress.h"
#include "tests/strategy/diplomacy/DiplomacyWorld.h"

class Proposals : public DiplomacyWorld {
protected:
    void SetUp() override {
        DiplomacyWorld::SetUp();
        Quiet();
    }
    void Quiet() {
        SetMonths(5);
        // Nothing to advise unless a test says so.
        SetParam(452, -1);
        SetParam(453, -1);
        SetParam(455, -1);
        SetParam(457, -1000000);
        SetParam(445, 1000);  // no force would submit
        db->SetProgress(ProgressField::adviceDistrictMonth, 32767);  // the district topic waits
        db->SetProgress(ProgressField::adviceTalentMonth, 32767);    // and so does the talent topic
        db->SetProgress(ProgressField::adviceDefenceMonth, 32767);   // and the defence topic
        // The later topics wait too, and the secret plan draw never succeeds.
        for (const FieldSpec* month : {&ProgressField::adviceFacilityMonth, &ProgressField::adviceAttackMonth,
                                       &ProgressField::adviceLoyaltyMonth, &ProgressField::adviceEnemyOfficerMonth,
                                       &ProgressField::adviceTechnologyMonth})
            db->SetProgress(*month, 32767);
        SetParam(934, 0);
        for (int f = 0; f < 2; ++f)
            for (int i = 0; i < Force(f).GetDistrictCount(); ++i)
                Force(f).GetDistricts()[i]->Set(DistrictField::gold, 1000000);
    }
    std::vector<std::string> Spoken() const { return Ids(); }
};
