// The talent screens behind the rules' interface: each choice runs its dialog modally
// and answers what the player chose, each result runs the result screen in the view's
// mode; the backdrop and the darkening are shown on the display. The officer's name
// still comes from the name-part table.
#pragma once

#include "strategy/talent/TalentUi.h"
#include "strategy/talent/screens/TalentBackdrop.h"

class CWindowTalentUi final : public ITalentUi {
public:
    CWindowTalentUi();
    ~CWindowTalentUi() override;

    int32_t ChooseFacilityKind(CGameData& db, const TalentFacilityChoice& choice) override;
    int32_t ChooseCandidate(CGameData& db, std::span<const TalentCandidateCard> cards, bool strong) override;
    void NameOfficer(CGameData& db, int32_t officer) override;
    int32_t ChooseTraining(CGameData& db, int32_t slot, std::span<const int32_t> offered) override;
    int32_t ChooseRegion(CGameData& db, int32_t slot) override;
    void ShowResult(CGameData& db, const TalentResultView& view) override;
    void ShowBackdrop(int32_t picture) override;
    void HideBackdrop() override;
    void FadeScreen(int32_t level, int32_t milliseconds) override;

    const CTalentBackdrop& Backdrop() const { return backdrop_; }

private:
    CTalentBackdrop backdrop_;
};
