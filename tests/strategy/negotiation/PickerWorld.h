// The world of the negotiation pickers' tests: the city dialogs' headless world (the
// sample world, force 0 the player's, a scripted list selection) with the player's
// ruler as the envoy and the first other force with a ruler district as the target.
#pragma once

#include "rules/diplomacy/NegotiationQueries.h"
#include "strategy/diplomacy/NegotiationDialogRules.h"
#include "tests/strategy/citydialogs/CityDialogWorld.h"

class PickerWorld : public CityDialogWorld {
protected:
    void SetUp() override {
        CityDialogWorld::SetUp();
        envoy = Force(0)->Get(ForceField::ruler);
        for (int32_t f = 1; f < 40 && target < 0; ++f)
            if (Force(f) && NegotiationQuery::RulerDistrictId(*db, f) >= 0) target = f;
        ASSERT_GE(target, 0);
        proposal.envoy = envoy;
        proposal.targetForce = target;
        parties = DeriveNegotiationParties(*db, envoy, target);
        ASSERT_TRUE(parties.Complete());
    }
    CDistrict& OwnDistrict() { return *District(parties.ownDistrict); }
    CDistrict& TargetDistrict() { return *District(parties.targetDistrict); }
    // Runs frames until the queued input has been delivered.
    int32_t envoy = -1;
    int32_t target = -1;
    NegotiationProposal proposal;
    NegotiationParties parties;
};
