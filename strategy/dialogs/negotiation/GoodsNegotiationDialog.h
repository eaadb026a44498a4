// CGaikouBusshiCmdDialog: the amount of gold, food or troops a negotiation asks
// for (the target gives) or offers (the own force gives), set by a slider and a
// numeric input between 0 and the maximum the caller computed, with both sides'
// stock before and after, the favour and the prospect. It changes nothing; the
// caller takes the decided amount from the record.
#pragma once

#include <cstdint>

#include "strategy/dialogs/negotiation/NegotiationSubDialog.h"
#include "ui/inputs/NumericInput.h"
#include "ui/inputs/SliderView.h"

inline constexpr int32_t kGoodsDialogHeight = 308;
inline constexpr int32_t kGoodsDialogScreen = 136;
inline constexpr int32_t kGoodsInputSet = 47;
// Control ids relative to the dialog's base id.
inline constexpr int32_t kGoodsInputId = 7;
inline constexpr int32_t kGoodsSliderId = 8;

class CGaikouBusshiCmdDialog final : public CNegotiationSubDialog {
public:
    enum GoodsPanel : int32_t { kFavour = 0, kProspect, kTargetStock, kOwnSide, kAmountCaption, kOwnStock, kPanels };

    explicit CGaikouBusshiCmdDialog(CGameData& db) : CNegotiationSubDialog(db) {}
    ~CGaikouBusshiCmdDialog() override;

    // Copies the record in; the amount starts at the record's (content amount for
    // a request, condition amount for an offer), within the maximum.
    void SetParams(const GoodsNegotiationParams& params);
    // The record with the decided amount.
    GoodsNegotiationParams GetDecision() const { return params_; }

    void OnEvent(const ViewNotification& n) override;
    void OnDecide() override;
    void DestroyStandardButtons() override;

    // Inspection.
    int32_t Amount() const { return amount_; }
    CSliderView& Slider() { return slider_; }
    CAbacusInput& Input() { return input_; }
    // Sets the amount as a numeric entry would (limited to 0..maximum) and refreshes.
    void EnterAmount(uint32_t value);

protected:
    void BuildControls() override;
    void OnSelectionChanged() override { Refresh(); }

private:
    void Refresh() override;
    void UpdatePanels();
    bool Request() const { return params_.direction != 0; }

    GoodsNegotiationParams params_;
    int32_t amount_ = 0;
    CSliderView slider_;
    CAbacusInput input_;
    bool inputHeld_ = false;
};

// The whole picker: 1024 x 308, screen 136, over the negotiation dialog. On a
// decision (1) the record holds the amount; on a cancel (0) it is unchanged.
int32_t RunGoodsNegotiationDialog(CGameData& db, GoodsNegotiationParams& params, const NegotiationSubDialogPlace& place);
