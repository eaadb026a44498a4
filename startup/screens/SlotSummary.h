// What the save and load screens show of a save slot: the texts of its header's summary and
// the panel that shows them (comment, ruler, play time, scenario line, difficulty, portrait and
// a map of the 40 cities in the colours saved with the game).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/files/SaveDataFile.h"
#include "details/MinimapView.h"
#include "graphics/view/View.h"
#include "startup/screens/Layout.h"
#include "ui/widgets/pictures/ImageSprites.h"

// The pictures of the save screens, in an image set of their own that both screens hold.
inline constexpr int32_t kSaveScreenImageSet = 250;
inline constexpr int32_t kSlotSkin = 19500;          // four looks, 520 x 60 (stretched to the slot)
inline constexpr int32_t kPageSkin = 19504;          // four looks, 80 x 36
inline constexpr int32_t kNewestMark = 19508;        // "最新", 48 x 24
inline constexpr int32_t kPortraitFrame = 19509;     // 98 x 136
inline constexpr int32_t kPageHighlight = 19510;     // 80 x 36
inline constexpr int32_t kSummaryPanelFrame = 726;   // nine parts to 734 (image set 69)
inline constexpr int32_t kSummaryFrameSet = 69;

struct SlotSummary {
    std::string comment;
    std::string rulerName;
    std::string playTime;
    std::string scenarioLine;
    const char* difficulty = "";
    int32_t portrait = -1;
    std::array<int32_t, 40> cityColours{};  // force colour indices, -1 none
};
// The texts of a header. Texts never run past their fields; a play time of 1000 hours and
// more shows 999:59:59; the difficulty is bits 16-18 of the progress word clamped to 0-2;
// city bytes 0-15 are colour indices, every other byte none.
SlotSummary MakeSlotSummary(const SaveHeader& header);
std::string FormatPlayTime(int32_t seconds);
const char* DifficultyLabel(uint32_t progressWord);
// The year (signed, bits 10-21) and the shown month (bits 22-26 plus 1) of a date word.
int32_t DateWordYear(uint32_t dateWord);
int32_t DateWordMonth(uint32_t dateWord);
// A file's last write time in local time by a format of five numbers (year, month, day, hour,
// minute); "----/--/-- --:--" when the time is unknown or cannot be converted.
std::string FormatSlotTime(int64_t unixSeconds, bool known, const char* format);
// A text field of the header, cut at its field's end without splitting a character.
std::string HeaderText(const SaveHeader& header, uint32_t offset, uint32_t length);

class CSlotSummaryPanel : public CView {
public:
    CSlotSummaryPanel() = default;
    ~CSlotSummaryPanel() override;

    // At the layout's summary rectangle (relative to the parent), framed with images 726-734.
    bool Create(zngl::IMemoryAllocator* allocator, const SaveScreenLayout& layout, int32_t id, int32_t priority,
                CView* parent);
    // Shows a header's summary; null clears and hides every part.
    void Show(const SaveHeader* header);
    void Release() override;
    void SetVisible(bool on) override;
    void AttachSprites() override;
    bool DetachSprites() override;

    bool IsShowing() const { return showing_; }
    const SlotSummary& Summary() const { return summary_; }
    bool PortraitIsUnknownFace() const { return unknownFace_; }
    const CDIMinimapView& Map() const { return map_; }

private:
    zngl::IMemoryAllocator* allocator_ = nullptr;
    SaveScreenLayout layout_{};
    CImageSprite frame_;
    CImageSprite texts_;
    CImageSprite portrait_;
    CDIMinimapView map_;
    SlotSummary summary_;
    bool showing_ = false;
    bool unknownFace_ = false;
    bool built_ = false;
};
