// The load screen: the 30 save slots on six pages of five, newest first in the scan, with the
// summary of the slot under the pointer; a click on a listed slot loads it. It is reached from
// the title and from the strategic screen's menu (which darkens the map behind it).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/files/SaveDataFile.h"
#include "graphics/resources/ImageSet.h"
#include "startup/screens/SlotPages.h"
#include "startup/screens/SlotSummary.h"
#include "startup/screens/StartupBaseDialog.h"

class CView;

inline constexpr int32_t kLoadHelpTopic = 577;
inline constexpr int32_t kLoadTitleIndex = 38;
inline constexpr uint8_t kLoadDarkening = 178;
inline constexpr uint32_t kLoadDarkenInMs = 1000;
inline constexpr uint32_t kLoadDarkenOutMs = 500;
// Said when the chosen save cannot be loaded: {#0} the slot number, {#1} why (0 damaged or
// no save, 1 another version, 2 gone, 3 its scenario cannot be read).
inline constexpr int32_t kLoadRefusedMessage = 5019;

// One listed slot of the load scan.
struct LoadSlotEntry {
    bool listed = false;
    std::string fileName;
    SaveHeader header{};
    int64_t writeTime = 0;
    bool timeKnown = false;
};
struct LoadScan {
    std::array<int32_t, kSlotCount> index{};  // the slot when its file was read, -1 otherwise
    std::array<LoadSlotEntry, kSlotCount> slots{};
    int32_t newest = -1;  // the first readable slot newest first, -1 none
    int32_t count = 0;
};
// Lists the save folder once ("SaveDat_??.vxr"), sorts the files newest first (equal times in
// listing order), keeps 30, and reads their headers (any version) in that order; a file whose
// name is no slot's, whose header cannot be read or whose slot was read already stays out.
int32_t ScanSaveSlotsForLoad(LoadScan& scan);
// A listed slot's caption: number, ruler, write time and the newest mark (colour 33).
std::string LoadSlotCaption(const LoadScan& scan, int32_t slot);

class CSavedataLoadView : public CView {
public:
    CSavedataLoadView() = default;
    ~CSavedataLoadView() override;

    bool Build(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent, const VxRect& rect);
    void Release() override;
    void OnEvent(const ViewNotification& n) override;
    void OnFrame(uint32_t elapsedMs) override;
    void SetVisible(bool on) override;

    int32_t SelectedSlot() const { return selected_; }
    const LoadScan& Scan() const { return scan_; }
    CSlotPages& Pages() { return pages_; }
    CSlotSummaryPanel& Summary() { return summary_; }
    void ShowSummaryOf(int32_t slot);

private:
    LoadScan scan_{};
    CSlotPages pages_;
    CSlotSummaryPanel summary_;
    int32_t selected_ = -1;
    bool built_ = false;
    bool penFlicks_ = false;
};

class CSavedataLoadDlg : public CStartupBaseDialog {
public:
    CSavedataLoadDlg();
    ~CSavedataLoadDlg() override;

    void Open() override;
    void Close() override;
    void OnEvent(const ViewNotification& n) override;
    void OnAccept() override;
    bool DetachSprites() override;

    void SetLoadDialogInGame() { inGame_ = true; }
    bool IsInGame() const { return inGame_; }
    const std::string& SelectedFileName() const { return selectedFile_; }
    CSavedataLoadView& View() { return view_; }
    // Whether a right click closed the text input on its way out.
    bool TextInputClosed() const { return textInputClosed_; }

private:
    CSavedataLoadView view_;
    bool viewBuilt_ = false;
    CImageSprite ornament_;
    std::string selectedFile_;
    bool inGame_ = false;
    CImageSetHold sets_;
    bool textInputClosed_ = false;
};

// Runs the load screen (over the owner window, darkening it, when one is given) and loads the
// chosen save through the program's load; true when a game was loaded. Refused at once while
// the restart value lies outside 0-8. A chosen save the load refuses leaves the running game
// as it was and is said in the message window (kLoadRefusedMessage), waiting for a click.
bool LoadSavedGame(CView* owner);
