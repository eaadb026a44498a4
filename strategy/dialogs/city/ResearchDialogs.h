// The research command's two pages: the technique page (22 technique buttons in their
// groups, the district's gold) and the researcher page (two officer widgets, the cost,
// the requirements, the duration and the facilities' shortening). The runner shows them
// in turn: a technique click leads to the researcher page, whose cancel returns to the
// techniques; a decided researcher page goes to IssueResearchCommand.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/resources/ImageSet.h"
#include "lists/ListPage.h"
#include "strategy/commands/Research.h"
#include "strategy/dialogs/city/CityDialogParts.h"
#include "strategy/dialogs/city/ResearchButtons.h"
#include "ui/inputs/ValuePanel.h"

inline constexpr int32_t kResearchDialogScreen = 13;
inline constexpr int32_t kResearchHelpTopic = 84;
inline constexpr int32_t kTechniquePageHeight = 434;
inline constexpr int32_t kResearcherPageHeight = 414;

// The shortening the research facilities give, as panel 4 shows it: "%dターン短縮
// （短縮増加まで%sLv）" with the turns and the points still missing ("－" at the top), or
// "なし（短縮増加まで%sLv）" without a shortening (Shift-JIS).
std::string FacilityShorteningText(const ResearchEvaluation& e);
// The caption of the average panel by the technique's ability type: "平均統率",
// "平均武力", "平均知力", "平均政治", "不明" otherwise.
const char* AverageCaption(int32_t abilityType);

class CStrategyKenkyuuCmdDialog final : public CCityCmdDialog {
public:
    explicit CStrategyKenkyuuCmdDialog(CGameData& db) : CCityCmdDialog(db) {}
    ~CStrategyKenkyuuCmdDialog() override;

    void SetCity(int32_t city) { city_ = city; }
    // The technique clicked, -1 none.
    int32_t Chosen() const { return chosen_; }

    void OnEvent(const ViewNotification& n) override;
    void DestroyStandardButtons() override;

    CTechnoButton& Button(int32_t i) { return buttons_[static_cast<std::size_t>(i)]; }
    const CParamView2& GoldPanel() const { return panels_[0]; }

protected:
    void BuildControls() override;

private:
    int32_t city_ = -1;
    int32_t chosen_ = -1;
    std::array<CTechnoButton, kResearchTechniques> buttons_{};
    std::array<CParamView2, 4> panels_{};
    CImageSprite instruction_;
    std::array<CImageSprite, 3> groupFrames_{};
    CImageSetHold sets_;
    bool built_ = false;
};

class CStrategyKenkyuuSelectBushouCmdDialog final : public CCityCmdDialog {
public:
    explicit CStrategyKenkyuuSelectBushouCmdDialog(CGameData& db) : CCityCmdDialog(db) {}
    ~CStrategyKenkyuuSelectBushouCmdDialog() override;

    void SetOrder(int32_t city, int32_t technique);
    // The two officers of the widgets (-1 where a widget is empty).
    std::array<int32_t, 2> Officers() const;
    const ResearchEvaluation& Evaluation() const { return evaluation_; }
    const std::vector<int32_t>& Candidates() const { return candidates_; }

    void OnEvent(const ViewNotification& n) override;
    void DestroyStandardButtons() override;

    CBushouSelectionWidget& Widget(int32_t i) { return widgets_[static_cast<std::size_t>(i)]; }
    const CParamView2& Panel(int32_t i) const { return panels_[static_cast<std::size_t>(i)]; }
    const std::string& PanelText(int32_t i) const { return texts_[static_cast<std::size_t>(i)]; }
    const VxRect& PairButtonRect() const { return pairRect_; }

protected:
    void BuildControls() override;

private:
    int32_t AbilityType() const;
    ListPageTable ResearchOfficerViews() const;
    // The candidates by the technique's ability, highest first, then by id.
    std::vector<int32_t> SortedCandidates(int32_t leaveOut) const;
    void Evaluate();
    void ChoosePair();
    void ChooseOne(int32_t widget);

    int32_t city_ = -1;
    int32_t technique_ = -1;
    std::vector<int32_t> candidates_;
    ResearchEvaluation evaluation_{};
    std::array<CBushouSelectionWidget, 2> widgets_{};
    std::array<CParamView2, 8> panels_{};
    std::array<std::string, 8> texts_{};
    CVexorButton pairButton_;
    VxRect pairRect_{};
    CImageSprite shortenNote_;
    CImageSetHold sets_;
    bool built_ = false;
};

// The research command over the city (allocator null: the system allocator): the two
// pages in turn and, when both are decided, IssueResearchCommand with the order. Returns
// 1 when the research was issued; 0 at once for a city without a force.
int32_t RunKenkyuuCmdDialog(CGameData& db, zngl::IMemoryAllocator* allocator, int32_t city);
