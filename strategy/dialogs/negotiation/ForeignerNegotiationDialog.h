// The deal choice of an envoy at a foreign tribe: the envoy and the chief face each other
// on their portrait plates, the district's gold stands in the value panel on top, and
// four deal buttons (raid, withdrawal, troop hire, food purchase) carry their prices. A
// deal that cannot be taken is disabled with the reason the deal choices give; a click
// on an enabled one ends the dialog with that deal (the raid first asks for the city on
// the regional map). "情報" opens the information window on the player's city; cancel
// asks 11391. The dialog changes nothing: the caller carries the chosen deal out.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "strategy/diplomacy/NegotiationPlayerUi.h"
#include "strategy/diplomacy/TribeNegotiation.h"
#include "strategy/dialogs/StrategyBaseCmdDialog.h"
#include "strategy/dialogs/cards/CardButtonGroup.h"
#include "strategy/dialogs/negotiation/NegotiationArt.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;

inline constexpr VxPoint kTribeDialogSize{1024, 424};
inline constexpr int32_t kTribeDialogClientId = 4096;
inline constexpr int32_t kTribeDialogHelp = 15;
// Control ids from the dialog's base id: the information button, then the four deals.
inline constexpr int32_t kTribeInfoButtonOffset = 2;
inline constexpr int32_t kTribeDealButtonOffset = 3;  // + deal (0 raid ... 3 food purchase)
inline constexpr int32_t kTribeDealCount = 4;
inline constexpr VxPoint kTribeDealButtonSize{268, 80};
inline constexpr int32_t kTribeCancelQuestion = 11391;
// Deal button i (0 raid ... 3 food purchase) in the dialog's client coordinates.
constexpr VxRect TribeDealButtonRect(int32_t i) { return {378, 61 + 86 * i, kTribeDealButtonSize.x, kTribeDealButtonSize.y}; }

// The colour multiplier of a deal button's state picture: the disabled states 4 and 5
// darker, the others neutral.
uint32_t TribeDealStateTint(int32_t state);

class CForeignerGaikouKousyouCmdDialog final : public CStrategyBaseCmdDialog2 {
public:
    explicit CForeignerGaikouKousyouCmdDialog(CGameData& db);
    ~CForeignerGaikouKousyouCmdDialog() override;

    // The parties and what each deal costs; nothing unless both are given.
    void SetParties(int32_t envoy, int32_t foreignForce);
    // The chosen deal: kind, the raid's city (-1 otherwise), the price of that kind, and
    // the hire amount for troops, the purchase amount for food, 0 for kinds 8 and 9.
    void GetChoice(ForeignTribeDeal& deal) const;

    const TribeDealChoices& Choices() const { return choices_; }
    int32_t ChosenKind() const { return chosenKind_; }
    int32_t ChosenCity() const { return chosenCity_; }
    bool Ready() const { return ready_; }
    CVexorNarButton& DealButton(int32_t i) { return deals_.Card(i); }
    CVexorStrNarButton* InfoButton() { return info_.get(); }
    CParamView2& GoldPanel() { return gold_; }
    const CImageSprite& Plates() const { return plates_; }
    // How often the information window and the regional map were opened.
    int32_t InfoWindowsShown() const { return infoShown_; }

    void OnEvent(const ViewNotification& n) override;
    void OnCancel() override;
    void DestroyStandardButtons() override;
    void AttachSprites() override;
    bool DetachSprites() override;

    // Shows the dialog's values again: the gold panel, the plates and the deal buttons.
    void RefreshContents();

protected:
    void BuildControls() override;

private:
    void BuildDealButtons();
    void BuildInfoButton();
    void DrawPlates();
    void UpdateChoiceButtons();
    // The raid's city on the regional map (mode 12, raidable cities enabled); false when
    // declined.
    bool ChooseRaidCity();
    void ShowInfoWindow();

    CGameData& db_;
    int32_t envoy_ = -1;
    int32_t foreignForce_ = -1;
    int32_t chief_ = -1;
    int32_t envoyForce_ = -1;
    TribeDealChoices choices_{};
    int32_t chosenKind_ = -1;
    int32_t chosenCity_ = -1;
    bool ready_ = false;
    bool decided_ = false;
    int32_t infoShown_ = 0;
    CCardButtonGroup<kTribeDealCount> deals_;
    std::unique_ptr<CVexorStrNarButton> info_;
    CParamView2 gold_;
    CImageSprite plates_;
};

// The player's deal with the tribe: the dialog (1024 x 424, screen 147, help 15, cancel
// only) over the parties. 1 with the deal filled; 0 when cancelled (the deal's cancelled
// flag set) or when the program closes.
// Sets the dialog up as the runner shows it (its shape, the parties, the cancel style and
// the help topic), not yet opened.
void PrepareForeignTribeDialog(CForeignerGaikouKousyouCmdDialog& dialog, int32_t envoy, int32_t foreignForce);
int32_t RunForeignTribeDialog(CGameData& db, int32_t envoy, int32_t foreignForce, ForeignTribeDeal& deal);
