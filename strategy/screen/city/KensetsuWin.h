// CTacKensetsuWin, the construction strip of the city view: the eight facility types
// as a picture list, the upgrade and cancel buttons in one place (at most one shown),
// the city technology, close and help buttons, and the city panel with the force's
// construction figures. Like the posting strip it only records the request (a type,
// an upgrade or a cancel) and signals its owner, which carries it out and calls
// Resync, or closes the strip.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "graphics/resources/ImageSet.h"
#include "graphics/view/View.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "strategy/screen/city/HaizokuWin.h"
#include "strategy/screen/city/StripFigures.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;
class CHouseDesignImageListCtrl;
class CVexorSurface;
namespace zngl {
class IMemoryAllocator;
}

inline constexpr int32_t kConstructionStripHeight = 128;
// The city technology button's id lies outside the strip's control group.
inline constexpr int32_t kCityTechButtonIndex = 0x40000;

enum class ConstructionControl : int32_t { Close = 1, Upgrade = 2, Cancel = 3, Help = 4 };

// The strip's place on a display: centred, its lowest 6 rows below the screen edge.
VxPoint ConstructionStripOrigin(int32_t displayWidth, int32_t displayHeight);
// The two caption lines of a state button (the upgrade button reads "増築Lv<n>" and its
// cost, or "増築中" / "中止" while an upgrade runs; the cancel button "建設中" / "中止").
struct StateButtonText {
    std::string first, second;
};
StateButtonText UpgradeButtonText(CGameData& db, int32_t facility);
StateButtonText CancelButtonText();
// The lines are drawn in the small font (10 x 20 cells), each on 80 x 20 pixels, one under
// the other in the caption frame below the facility's icon.
inline constexpr int32_t kStateTextFont = 0;
inline constexpr int32_t kStateLineWidth = 80;
inline constexpr int32_t kStateLineHeight = 20;
inline constexpr std::array<VxRect, 2> kStateLines{
    {{4, 43, kStateLineWidth, kStateLineHeight}, {4, 43 + kStateLineHeight, kStateLineWidth, kStateLineHeight}}};

// The city technology button's action: the city's details (the main screen's hook).
using ShowCityDetailsFn = void (*)(void* user, int32_t city);

class CTacKensetsuWin : public CView {
public:
    explicit CTacKensetsuWin(CGameData& db);
    ~CTacKensetsuWin() override;
    CTacKensetsuWin(const CTacKensetsuWin&) = delete;
    CTacKensetsuWin& operator=(const CTacKensetsuWin&) = delete;

    // 1 when opened; 0, with nothing built, when the city has no force or district.
    int32_t Open(int32_t facility, int32_t city, CView* parent, zngl::IMemoryAllocator* allocator);
    void Retarget(int32_t facility);
    void Resync();
    // The owner's right click: nothing chosen, the strip closes on the next frame.
    void Dismiss() {
        selected_ = -1;
        open_ = 0;
        changed_ = 0;
    }
    // The screen behind the strip dimmed and given back, as the posting strip does.
    virtual void DimBackground() { DimStripBackground(basePriority_); }
    virtual void UndimBackground() { UndimStripBackground(); }
    int32_t IsOpen() const { return open_; }
    int32_t Changed() const { return changed_; }
    int32_t UpgradeRequested() const { return upgrade_; }
    int32_t CancelRequested() const { return cancel_; }
    int32_t SelectedType() const { return selected_; }
    int32_t CurrentType() const { return current_; }
    int32_t HoveredType() const { return hovered_; }
    int32_t Facility() const { return facility_; }
    bool IsBuilt() const { return surface_ != nullptr; }
    // The city panel is drawn only while enabled.
    void SetPanelEnabled(bool on);
    bool PanelEnabled() const { return panelEnabled_; }
    void SetShowCityDetails(ShowCityDetailsFn fn, void* user) {
        showCityDetails_ = fn;
        showCityDetailsUser_ = user;
    }

    const ForceFigures& Figures() const { return figures_; }
    const StateButtons& Buttons() const { return buttons_; }
    ListItem& Item(int32_t i) { return items_[static_cast<std::size_t>(i)]; }
    int32_t TypeAt(int32_t i) const { return i >= 0 && i < kConstructionTypes ? types_[static_cast<std::size_t>(i)] : -1; }
    CHouseDesignImageListCtrl* List() const { return list_.get(); }
    CVexorButton& Control(ConstructionControl c);
    CVexorStrButton& CityTechButton() { return cityTech_; }
    CVexorSurface* PanelSurface() const { return panel_.OwnSurface(); }
    // The city panel's drawings so far (its redraws).
    int32_t PanelDraws() const { return panelDraws_; }
    // The city type text the panel shows last.
    const std::string& CityTypeText() const { return cityTypeText_; }

    // ---- view slots ----
    void Release() override;
    void SetActive(bool on) override;
    void OnRButtonUp(VxPoint p) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;
    bool DetachSprites() override;

private:
    void MakeControls();
    void RefreshTypeItems();
    void UpdateStateButtons();
    void DrawStateButton(ConstructionControl which);
    void DrawCityPanel();
    bool IsTypeButton(int32_t id) const;
    // The upgrade button's balloon: the next level's type in the city.
    void ShowUpgradeBalloon();
    void SetBalloonFacility();

    CGameData& db_;
    CVexorStrButton cityTech_;
    int32_t basePriority_ = 2158;
    CVexorSurface* surface_ = nullptr;
    CImageSprite panel_;
    CVexorButton close_;
    CVexorButton upgradeButton_;
    CVexorButton cancelButton_;
    CVexorButton help_;
    std::array<std::array<CVexorSurface*, 4>, 2> stateCells_{};
    std::unique_ptr<CHouseDesignImageListCtrl> list_;
    std::array<ListItem, kConstructionTypes> items_{};
    std::array<int32_t, kConstructionTypes> types_{};
    int32_t current_ = -1;
    int32_t selected_ = -1;
    int32_t hovered_ = -1;
    int32_t city_ = -1;
    int32_t facility_ = -1;
    int32_t open_ = 0;
    int32_t changed_ = 0;
    int32_t upgrade_ = 0;
    int32_t cancel_ = 0;
    bool panelEnabled_ = true;
    bool balloonShown_ = false;
    CImageSetHold sets_;
    bool setsHeld_ = false;
    bool controlsMade_ = false;
    zngl::IMemoryAllocator* controlAllocator_ = nullptr;
    ForceFigures figures_;
    StateButtons buttons_;
    int32_t panelDraws_ = 0;
    std::string cityTypeText_;
    ShowCityDetailsFn showCityDetails_ = nullptr;
    void* showCityDetailsUser_ = nullptr;
};
