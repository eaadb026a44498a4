// CTacHaizokuWin, the posting strip of the city view: the city's officers as a picture
// list along the bottom of the screen, with close, full-list, automatic-posting and
// help buttons, a sort pull-down and the facility panel beside it (the force's
// resources, the facility and its monthly output before and after a posting). The
// strip only records the player's choice: its owner reads the open and changed flags
// every frame and applies the posting. Automatic posting is the one change it makes
// itself (through the AI's posting of the city).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/resources/ImageSet.h"
#include "graphics/view/View.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "ui/inputs/PullDown.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;
class CHouse;
class CPersonImageListCtrl;
class CVexorSurface;
class StrategyAiManager;
namespace zngl {
class IMemoryAllocator;
}

inline constexpr int32_t kStripWidth = 1128;
inline constexpr int32_t kPostingStripHeight = 158;
inline constexpr int32_t kStripPriority = 2158;
inline constexpr int32_t kStripViewId = 104;
inline constexpr int32_t kStripControlGroup = 120;
inline constexpr int32_t kMaxPostingOfficers = 1300;

// Control indexes of the posting strip.
enum class PostingControl : int32_t { Close = 1, List = 2, Auto = 3, Help = 4, Sort = 5 };

// The strip's place on a display: centred, its lowest 10 rows below the screen edge.
VxPoint PostingStripOrigin(int32_t displayWidth, int32_t displayHeight);
// The four sort captions ("統率", "武力", "知力", "政治").
const char* const* PostingSortCaptions();

// The strips' dimming of the screen behind them: the current sprite screen's dimming
// effect, started just under the strip's base priority, to level 178 over one second (a
// further start only nests). Undimming gives one nesting back; at the last the screen
// fades back over one second. Nothing without a sprite screen.
void DimStripBackground(int32_t basePriority);
void UndimStripBackground();

class CTacHaizokuWin : public CView {
public:
    explicit CTacHaizokuWin(CGameData& db);
    ~CTacHaizokuWin() override;
    CTacHaizokuWin(const CTacHaizokuWin&) = delete;
    CTacHaizokuWin& operator=(const CTacHaizokuWin&) = delete;

    // Builds and shows the strip for the facility of the city, under the owner. 1.
    int32_t Open(int32_t city, CView* owner, int32_t facility, zngl::IMemoryAllocator* allocator, void* context);
    // Another facility of the same city.
    void Retarget(int32_t facility);
    // After the owner applied a change: the facility's officer read again, open again.
    void Resync();
    // The owner's right click: nothing chosen, the strip closes on the next frame.
    void Dismiss() {
        selected_ = -1;
        open_ = 0;
        changed_ = 0;
    }
    // The screen behind the strip dimmed and given back (see DimStripBackground).
    virtual void DimBackground() { DimStripBackground(basePriority_); }
    virtual void UndimBackground() { UndimStripBackground(); }
    int32_t IsOpen() const { return open_; }
    int32_t Changed() const { return changed_; }
    int32_t SelectedOfficer() const { return selected_; }
    int32_t Facility() const { return facility_; }
    int32_t CurrentOfficer() const { return current_; }
    int32_t HoveredOfficer() const { return hovered_; }
    bool IsBuilt() const { return surface_ != nullptr; }

    // The facility panel for the candidate officer (-1: none); nothing without the
    // city's district or force, the facility's type or the panel's surface.
    void DrawFacilityPanel(int32_t candidate);
    // The last panel drawn: the two output texts and the after style.
    struct PanelShown {
        std::string before, after;
        int32_t afterStyle = 0;
    };
    const PanelShown& LastPanel() const { return lastPanel_; }

    // Orders the officers by the ability kind (the type's related stat for the first
    // order) with the facility's officer first when asked.
    void SortOfficers(int32_t ability, bool withCurrent);
    int32_t OfficerCount() const { return count_; }
    int32_t OfficerAt(int32_t i) const { return i >= 0 && i < count_ ? ids_[static_cast<std::size_t>(i)] : -1; }
    ListItem& Item(int32_t i) { return items_[static_cast<std::size_t>(i)]; }
    CPersonImageListCtrl* List() const { return list_.get(); }
    CVexorButton& Control(PostingControl c);
    const CImageSprite& PanelSprite() const { return panel_; }
    CVexorSurface* PanelSurface() const { return panel_.OwnSurface(); }
    // The AI manager automatic posting uses (null: the program's).
    void SetAiManager(StrategyAiManager* manager) { manager_ = manager; }

    // ---- view slots ----
    void Release() override;
    void SetActive(bool on) override;
    void OnRButtonUp(VxPoint p) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;
    bool DetachSprites() override;

private:
    void MakeControls();
    void ListOfficers();
    void MarkItems(int32_t officer);
    void UpdateListColumns();
    void ReadSelection();
    int32_t ChooseFromList();
    void AutoAssign();
    void RefreshControls();
    const CHouse* House() const;  // the strip's facility, null none
    int32_t FacilityKind() const;
    int32_t FacilityDesign() const;
    int32_t PostedOfficer() const;
    bool IsItemButton(int32_t id) const;
    int32_t OfficerOfButton(int32_t id) const;

    CGameData& db_;
    int32_t basePriority_ = kStripPriority;
    CVexorSurface* surface_ = nullptr;
    CImageSprite panel_;
    CVexorButton close_;
    CVexorButton listButton_;
    CVexorStrButton auto_;
    CVexorButton help_;
    CPullDownButton sort_;
    std::unique_ptr<CPersonImageListCtrl> list_;
    std::array<ListItem, kMaxPostingOfficers> items_{};
    std::array<int32_t, kMaxPostingOfficers> ids_{};
    std::array<int32_t, 2> valueColumns_{-1, -1};
    std::array<int32_t, 2> skillColumns_{-1, -1};
    int32_t count_ = 0;
    int32_t current_ = -1;
    int32_t selected_ = -1;
    int32_t hovered_ = -1;
    int32_t city_ = -1;
    int32_t facility_ = -1;
    int32_t open_ = 0;
    int32_t changed_ = 0;
    CImageSetHold sets_;
    bool setsHeld_ = false;
    bool controlsMade_ = false;
    zngl::IMemoryAllocator* controlAllocator_ = nullptr;
    void* context_ = nullptr;
    StrategyAiManager* manager_ = nullptr;
    PanelShown lastPanel_;
};
