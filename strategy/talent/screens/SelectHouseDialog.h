// The facility kind choice of the talent discovery: five facility buttons (kinds 2, 7,
// 4, 0, 5), each disabled with a hint when the force has no facility of the kind
// (11090) or no free portrait fits it (11092); "情報", decide and cancel. Decide stays
// disabled until a button is clicked; cancel asks first (11091).
#pragma once

#include <array>
#include <cstdint>

#include "strategy/talent/TalentUi.h"
#include "strategy/talent/screens/TalentCards.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;

inline constexpr VxPoint kSelectHouseDialogSize{1024, 242};
inline constexpr int32_t kSelectHouseScreen = 122;
inline constexpr int32_t kSelectHouseHelp = 186;
inline constexpr int32_t kFacilityButtonId = 0x20000;  // + button
inline constexpr int32_t kFacilityPictureFirst = 3398;  // + button
// Facility button i in dialog coordinates.
constexpr VxRect FacilityButtonRect(int32_t i) { return {104 + 188 * i, 12, 148, 160}; }

class CBattekiSelectHouseDialog final : public CStrategyBaseCmdDialog2 {
public:
    CBattekiSelectHouseDialog(CGameData& db, const TalentFacilityChoice& choice);
    ~CBattekiSelectHouseDialog() override;

    // The chosen facility kind, -1 until a button is clicked or after a cancel.
    int32_t ChosenKind() const { return chosen_; }
    CVexorNarButton& Button(int32_t i) { return buttons_.Card(i); }
    int32_t ButtonCount() const { return buttons_.Count(); }
    CVexorStrButton* InfoButton() { return plate_.Info(); }

    void OnEvent(const ViewNotification& n) override;
    void OnDecide() override;
    void OnCancel() override;
    void DestroyStandardButtons() override;

protected:
    void BuildControls() override;

private:
    CGameData& db_;
    TalentFacilityChoice choice_;
    int32_t chosen_ = -1;
    CTalentCardGroup buttons_;
    CTalentPlateButtons plate_;
    CImageSprite panel_;
};

// The dialog over the choice; the chosen kind, or -1.
int32_t RunFacilityKindDialog(CGameData& db, const TalentFacilityChoice& choice);
