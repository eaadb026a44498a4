/*
 * Runs five talent steps in a fixed order over the same game data for a player-controlled force,
 * and returns at once for any other.
 */
#include "strategy/talent/TalentTurn.h"

#include "strategy/talent/TalentCommon.h"
#include "strategy/talent/TalentDiscovery.h"
#include "strategy/talent/TalentExpedition.h"
#include "strategy/talent/TalentTraining.h"

void RunTalentMonthlySteps(CGameData& db, int32_t force) {
    if (!ForceIsPlayer(db, force)) return;
    RunTalentDiscoveryEvent(db, force);
    RunExpeditionStage(db, force);
    RunChosenBattekiTraining(db, force);
    RunExpeditionStart(db, force);
    OfferBattekiTraining(db, force);
}
