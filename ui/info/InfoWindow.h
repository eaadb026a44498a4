// The information window: a small framed window centred on the display with three tabs
// ("全勢力", "自勢力", "その他") and a column of category buttons over a city. Each button
// opens one list of game records or a regional map; the window hides meanwhile and
// shows itself again afterwards. It reopens on the page chosen last (kept in the system
// record). The window changes no game record and always answers 0.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "graphics/view/Window.h"
#include "ui/info/InfoCategories.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/controls/GroupButton.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;
class CVexorSurface;

inline constexpr VxPoint kInfoWindowSize{366, 510};
inline constexpr int32_t kInfoWindowIdBase = 4096;
inline constexpr int32_t kInfoWindowPriority = 0x58000;
inline constexpr int32_t kInfoButtonCount = kInfoCategoryCount + 1;
inline constexpr int32_t kInfoBackButton = kInfoCategoryCount;  // button 19
inline constexpr int32_t kInfoTabIdOffset = 101;                // tab t: id base + 101 + t
// Pictures: the window frame, the panel behind the buttons, the skins.
inline constexpr int32_t kInfoFrameImageSet = 103;
inline constexpr int32_t kInfoFrameFirst = 1635;
inline constexpr int32_t kInfoFrameLast = 1643;
inline constexpr int32_t kInfoPanelImageSet = 70;
inline constexpr int32_t kInfoPanelFirst = 735;
inline constexpr int32_t kInfoPanelLast = 743;
inline constexpr int32_t kInfoButtonSkin = 362;
inline constexpr int32_t kInfoTabSkin = 879;         // the tab picture, 880 pressed (image set 83)
inline constexpr int32_t kInfoTabPressedSkin = 880;
inline constexpr int32_t kInfoTabImageSet = 83;
inline constexpr VxRect kInfoPanelRect{37, 75, 292, 346};
inline constexpr VxRect kInfoTabGroupRect{37, 41, 292, 48};
inline constexpr VxRect kInfoBackRect{78, 433, 210, 36};
// Category button i sits in its page's column, row i - first of the page.
VxRect InfoButtonRect(int32_t button);

// The parameter block: the window and its parts come from the first allocator, every
// list gets both.
struct InfoWindowParams {
    zngl::IMemoryAllocator* allocator = nullptr;
    zngl::IMemoryAllocator* viewAllocator = nullptr;
    int32_t idBase = kInfoWindowIdBase;
    int32_t priority = kInfoWindowPriority;
};

class CInfoWin : public CWindow {
public:
    explicit CInfoWin(CGameData& db);
    ~CInfoWin() override;
    CInfoWin(const CInfoWin&) = delete;
    CInfoWin& operator=(const CInfoWin&) = delete;

    // Copies the block, centres the window on the display and sets up the 19 contexts.
    virtual void SetUp(const InfoWindowParams& params);
    // The city, its district and its force (none of them for an id that names no city).
    void SetCity(int32_t cityId);
    // Places the window elsewhere than the display's centre, before it opens (the
    // gallery shows the three pages side by side).
    void MoveTo(VxPoint topLeft) { rect_.x = topLeft.x, rect_.y = topLeft.y; }
    // Open, the modal wait, Close; answers the result word (0).
    virtual int32_t DoModal();
    void Open() override;
    void Close() override;
    virtual void Create();
    virtual void CreateButtons();
    virtual void DestroyButtons();
    // Enables each category button by the window's records (and the seams it needs).
    virtual void UpdateButtons();
    // Only the current page's buttons and the back button are shown.
    void ShowPageButtons();
    // Shows or hides the window, its children and the panel.
    virtual void Show(bool on);
    void OnEvent(const ViewNotification& n) override;
    void OnKeyDown(int32_t key, uint32_t modifiers) override;
    void AttachSprites() override;
    bool DetachSprites() override;

    // ---- what the runner and the tests read ----------------------------------------
    int32_t CurrentPage() const { return page_; }
    int32_t Result() const { return result_; }
    const VxRect& WindowRect() const { return rect_; }
    const InfoWindowRecords& Records() const { return records_; }
    CVexorStrNarButton* Button(int32_t i) const {
        return i >= 0 && i < kInfoButtonCount ? buttons_[static_cast<std::size_t>(i)].get() : nullptr;
    }
    CVexorStrButton* Tab(int32_t t) const {
        return t >= 0 && t < kInfoPageCount ? tabs_[static_cast<std::size_t>(t)].get() : nullptr;
    }
    const CImageSprite& Panel() const { return panel_; }
    bool IsDimming() const { return dimmed_; }

private:
    void RunCategory(int32_t category);
    void SelectPage(int32_t page);
    void CreatePanelAndTabs();
    void DestroyPanelAndTabs();
    void FreeBackground();

    CGameData& db_;
    InfoWindowParams params_{};
    VxRect rect_{0, 0, kInfoWindowSize.x, kInfoWindowSize.y};
    int32_t page_ = 0;
    int32_t result_ = 0;
    InfoWindowRecords records_{};
    std::array<std::unique_ptr<CVexorStrNarButton>, kInfoButtonCount> buttons_{};
    std::array<std::unique_ptr<CVexorStrButton>, kInfoPageCount> tabs_{};
    std::unique_ptr<CGroupButton> tabGroup_;
    CImageSprite panel_;
    CVexorSurface* background_ = nullptr;
    CView* previousActive_ = nullptr;
    bool created_ = false;
    bool dimmed_ = false;
    bool setsHeld_ = false;
    bool buttonSetsHeld_ = false;
    bool tabSetHeld_ = false;
};

// The window as the main screen, the talent screens and the negotiation dialogs open it:
// on the city, with the callers' two allocators, modal; always 0.
int32_t RunInformationWindow(zngl::IMemoryAllocator* allocator, zngl::IMemoryAllocator* viewAllocator, int32_t cityId,
                             CGameData& db);
