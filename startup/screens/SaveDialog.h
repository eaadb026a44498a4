// The save slot screen: the modal dialog through which the player saves the running game into
// one of 30 slots with a comment. The slots stand five to a page on six pages beside the
// summary of the slot under the pointer; pressing a slot opens the comment dialog, and
// accepting it writes the save.
#pragma once

#include <cstdint>

#include "graphics/resources/ImageSet.h"
#include "startup/screens/SaveCommentDialog.h"
#include "startup/screens/SlotPages.h"
#include "startup/screens/SlotSummary.h"
#include "strategy/dialogs/StrategyBaseCmdDialog.h"

inline constexpr int32_t kSaveHelpTopic = 271;
inline constexpr int32_t kSaveScreenTitle = 271;
inline constexpr int32_t kSaveContextCode = 37;
inline constexpr int32_t kSaveDoneMessage = 5017;
inline constexpr int32_t kSaveFailedMessage = 5018;
inline constexpr int32_t kSaveDoneSound = 19;
inline constexpr int32_t kSaveDialogImageSet = 69;

// The slot with the latest write time among the occupied ones (a later slot only when strictly
// later); 0 when none is occupied.
int32_t FindNewestSaveSlot();
// Draws slot `slot`'s caption for a look into its picture: the slot number, and for an
// occupied slot the ruler and the write time, and the "最新" mark on the newest slot.
void DrawSaveSlotButton(int32_t slot, int32_t newestSlot, int look, CVexorSurface* surface);

class CSaveDlg : public CStrategyBaseCmdDialog2 {
public:
    CSaveDlg();
    ~CSaveDlg() override;

    void Open() override;
    void Close() override;
    void OnCancel() override;
    void OnEvent(const ViewNotification& n) override;
    void OnFrame(uint32_t elapsedMs) override;
    void SetVisible(bool on) override;
    bool DetachSprites() override;
    // The save screen's banner is screen 271's, whatever its context code.
    void DrawTitleBanner(int32_t screenId, int32_t y) override;

    // The slot press: the comment dialog, then the save when it was accepted.
    void PressSlot(int32_t slot);
    void RefreshSlotsAndSummary();

    int32_t HoveredSlot() const { return hovered_; }
    int32_t NewestSlot() const { return newest_; }
    bool IsBusy() const { return busy_; }
    CSlotPages& Pages() { return pages_; }
    CSlotSummaryPanel& Summary() { return summary_; }
    const SaveRequest& Request() const { return request_; }
    // The comment dialog while it is open (null otherwise).
    CSaveImeDlg* CommentDialog() const { return comment_; }

private:
    void ShowSummaryOf(int32_t slot);

    SaveRequest request_{};
    CSlotPages pages_;
    CSlotSummaryPanel summary_;
    CSaveImeDlg* comment_ = nullptr;
    int32_t hovered_ = 0;
    int32_t newest_ = 0;
    bool busy_ = false;
    bool built_ = false;
    CImageSetHold sets_;
    bool penFlicks_ = false;
};

// Lists the slots, runs the save slot screen and returns whether a save was written.
bool RunSaveDialog();
