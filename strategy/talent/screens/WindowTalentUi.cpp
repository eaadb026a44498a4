/*
 * Forwards each talent-rule call to the free function that runs the matching dialog or fade,
 * passing arguments and answers through unchanged. The one state kept between calls is backdrop_,
 * which stays as ShowBackdrop left it until HideBackdrop or another ShowBackdrop.
 */
#include "strategy/talent/screens/WindowTalentUi.h"

#include "strategy/talent/screens/BattekiPersonEditDialog.h"
#include "strategy/talent/screens/ExpeditionStartDialog.h"
#include "strategy/talent/screens/SelectHouseDialog.h"
#include "strategy/talent/screens/SelectPersonDialog.h"
#include "strategy/talent/screens/TalentResultDialog.h"
#include "strategy/talent/screens/TrainingDialog.h"

CWindowTalentUi::CWindowTalentUi() = default;
CWindowTalentUi::~CWindowTalentUi() = default;

int32_t CWindowTalentUi::ChooseFacilityKind(CGameData& db, const TalentFacilityChoice& choice) {
    return RunFacilityKindDialog(db, choice);
}

int32_t CWindowTalentUi::ChooseCandidate(CGameData& db, std::span<const TalentCandidateCard> cards, bool strong) {
    return RunCandidateSelectionDialog(db, cards, strong);
}

// The write has to come first: the dialog gets only the officer's id, so the name it starts from
// must already stand in the record.
void CWindowTalentUi::NameOfficer(CGameData& db, int32_t officer) {
    // The drawn name is what the dialog offers, and what stays when it is not decided.
    WriteTalentOfficerName(db, officer);
    RunBattekiPersonEditDialog(db, officer);
}

int32_t CWindowTalentUi::ChooseTraining(CGameData& db, int32_t slot, std::span<const int32_t> offered) {
    return RunSelectBattekiTrainingDialog(db, slot, offered);
}

// The slot goes unused because the expedition dialog takes nothing but the game data; the region
// it answers is returned as it stands.
int32_t CWindowTalentUi::ChooseRegion(CGameData& db, int32_t) { return RunExpeditionStartDialog(db); }

void CWindowTalentUi::ShowResult(CGameData& db, const TalentResultView& view) { RunBattekiResultDialog(db, view); }

void CWindowTalentUi::ShowBackdrop(int32_t picture) { backdrop_.Show(picture); }

void CWindowTalentUi::HideBackdrop() { backdrop_.Hide(); }

void CWindowTalentUi::FadeScreen(int32_t level, int32_t milliseconds) { FadeTalentScreen(level, milliseconds); }
