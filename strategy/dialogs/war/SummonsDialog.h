// The summons dialog: every officer of the player's force who may be called into
// the city, nearest first, as pictures and through an officer list; the player
// picks any number of them. Decide asks before a border city is emptied
// (ConfirmSummons) and the runner hands the picks to ExecuteYobiyoseCommand
// after the dialog has closed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/resources/ImageSet.h"
#include "lists/pictures/PersonPictureList.h"
#include "strategy/commands/personnel/Summons.h"
#include "strategy/dialogs/city/CityDialogParts.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/controls/Buttons.h"

inline constexpr int32_t kSummonsDialogWidth = 1024;
inline constexpr int32_t kSummonsDialogHeight = 308;
inline constexpr int32_t kSummonsDialogScreen = 10;
inline constexpr int32_t kSummonsHelpTopic = 556;
// The officer list's kind and the picture list's position, size and capacity.
inline constexpr int32_t kSummonsListCode = 78;
inline constexpr VxRect kSummonsPictures{24, 132, 976, 136};
inline constexpr VxRect kSummonsListButton{936, 96, 64, 36};

class CYobiyoseCmdDialog final : public CCityCmdDialog {
public:
    explicit CYobiyoseCmdDialog(CGameData& db) : CCityCmdDialog(db) {}
    ~CYobiyoseCmdDialog() override;

    // The city that summons and its candidates (ListSummonsCandidates).
    void SetUpCandidates(int32_t targetCity);
    // The result block: the picks, their count and the target city.
    SummonsCommand GetDecision() const { return result_; }
    bool GetResult(SummonsCommand& out) const {
        out = result_;
        return true;
    }

    void OnEvent(const ViewNotification& n) override;
    void OnDecide() override;
    void DestroyStandardButtons() override;

    // Inspection.
    int32_t CandidateCount() const { return static_cast<int32_t>(candidates_.size()); }
    const std::vector<int32_t>& Candidates() const { return candidates_; }
    const std::vector<int32_t>& Selected() const { return selected_; }
    const CParamView2& Panel(int32_t i) const { return panels_[static_cast<std::size_t>(i)]; }
    const VxRect& ListButtonRect() const { return listButtonRect_; }
    CVexorNarButton& ListButton() { return listButton_; }
    CPersonImageListCtrl* Pictures() const { return pictures_.get(); }
    // The screen rectangle of the candidate's picture button (empty when not shown).
    VxRect PictureRectOf(int32_t officer) const;

protected:
    void BuildControls() override;
    void OnSelectionChanged() override { Refresh(); }

private:
    void Refresh() override;
    void RunOfficerList();
    void RefreshPictures();

    int32_t target_ = -1;
    int32_t present_ = 0;
    std::vector<int32_t> candidates_;
    std::vector<ListItem> items_;
    std::vector<int32_t> selected_;
    SummonsCommand result_{};
    std::array<CParamView2, 3> panels_{};
    CVexorNarButton listButton_;
    VxRect listButtonRect_{};
    CImageSprite divider_;
    std::unique_ptr<CPersonImageListCtrl> pictures_;
    CImageSetHold sets_;
    bool built_ = false;
};

// The summons command on the city (row 23 of the command table): the dialog and,
// when decided, ExecuteYobiyoseCommand on its block. Returns the dialog's result
// word; 0 at once, with nothing shown, for an id that names no city.
int32_t RunYobiyoseCmdDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* secondAllocator,
                             int32_t targetCity);
