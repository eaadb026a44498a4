// The region choice of the expedition: six region cards in a 3 x 2 grid (region 0 at
// the top right, 5 at the bottom left), "情報", "抜擢武将", decide and help. Decide stays
// disabled until a card is clicked; another card moves the choice. A card whose region
// picture is missing shows a plain stand-in and can still be chosen.
#pragma once

#include <array>
#include <cstdint>

#include "strategy/talent/screens/TalentCards.h"

class CGameData;
class CVexorSurface;

inline constexpr VxPoint kExpeditionDialogSize{1024, 432};
inline constexpr int32_t kExpeditionScreen = 128;
inline constexpr int32_t kExpeditionHelp = 330;
inline constexpr int32_t kRegionCardGroup = 5;  // card ids: MakeControlIdOfIndex(5, region)
inline constexpr int32_t kRegionPictureFirst = 3419;
inline constexpr VxPoint kRegionCardSize{324, 190};
constexpr VxRect RegionCardRect(int32_t region) {
    return {690 - 340 * (region % 3), region < 3 ? 16 : 224, kRegionCardSize.x, kRegionCardSize.y};
}

// The card face of a region: the frame, the region's picture, the strips and the label
// (11203). A missing picture gives the stand-in face with the label.
void DrawRegionCardFace(CGameData& db, CVexorSurface& face, int32_t region);

class CBattekiExpeditionStartStartCmdDialog final : public CStrategyBaseCmdDialog2 {
public:
    explicit CBattekiExpeditionStartStartCmdDialog(CGameData& db);
    ~CBattekiExpeditionStartStartCmdDialog() override;

    // Writes the chosen region (-1 none); returns 1.
    int GetResult(int32_t* out) const {
        if (out) *out = region_;
        return 1;
    }
    int32_t CardCount() const { return cards_.Count(); }
    CVexorNarButton& Card(int32_t region) { return cards_.Card(region); }
    CVexorStrButton* InfoButton() { return plate_.Info(); }
    CVexorStrButton* StatusButton() { return plate_.Status(); }

    void OnEvent(const ViewNotification& n) override;
    void OnDecide() override;
    void DestroyStandardButtons() override;

protected:
    void BuildControls() override;

private:
    CGameData& db_;
    int32_t region_ = -1;
    CTalentCardGroup cards_;
    CTalentPlateButtons plate_;
};

// The dialog; the chosen region, or -1.
int32_t RunExpeditionStartDialog(CGameData& db);
