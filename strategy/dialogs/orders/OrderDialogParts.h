// What the main screen's order dialogs share: a dialog base that cancels once on a right
// click (with the cancel sound) and on Escape, the picture strip over ids (officers,
// cities, rulers) with its selection, and the list buttons and value panels they build.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "rules/sorting/ColumnDescriptor.h"
#include "strategy/dialogs/city/CityDialogParts.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/controls/Buttons.h"

class CCity;
class CImageSprite;
class CImageListCtrl;

// The list codes the order dialogs open.
inline constexpr int32_t kCityListCode = 28;
inline constexpr int32_t kForceListCode = 43;
inline constexpr int32_t kTribeListCode = 186;
inline constexpr int32_t kItemListCode = 61;
inline constexpr int32_t kRankListCode = 81;
// The list buttons' skins: the map view's and the list view's.
inline constexpr int32_t kMapListSkin = 839;
inline constexpr int32_t kListSkin = 832;
// The decide button's narration while no officer is chosen.
inline constexpr int32_t kNarrationNoOfficer = 5001;

class CMainCmdDialog : public CCityCmdDialog {
public:
    using CCityCmdDialog::CCityCmdDialog;
    // A right click while the cancel button is enabled: the cancel sound and one cancel.
    void OnEvent(const ViewNotification& n) override;
};

// A picture strip over record ids: one row per id that names a record, the list made by
// the caller's factory over the rows.
class CPickStrip {
public:
    using Factory = std::function<std::unique_ptr<CImageListCtrl>(ListItem* items, int32_t count)>;
    CPickStrip();
    ~CPickStrip();
    CPickStrip(const CPickStrip&) = delete;
    CPickStrip& operator=(const CPickStrip&) = delete;

    // The rows: each id with its record (ids whose record is null are left out).
    void SetRows(std::span<const int32_t> ids, const std::function<const void*(int32_t)>& record);
    void Build(const Factory& factory);
    void Release();

    int32_t Count() const { return static_cast<int32_t>(ids_.size()); }
    const std::vector<int32_t>& Ids() const { return ids_; }
    std::span<ListItem> Items() { return items_; }
    std::span<const ListItem> Items() const { return items_; }
    int32_t FirstSelected() const;
    std::vector<int32_t> Selected() const;
    // The buttons follow the rows' flags.
    void Refresh();
    // Selects exactly these ids (others off) and redraws.
    void SelectOnly(std::span<const int32_t> ids);
    // The modal list over the rows, opened on the list window (view 0) or on the command
    // map view (1); a cancel keeps the selection as it was. Returns the list's answer (-1
    // cancelled or no rows).
    int RunList(int32_t code, int32_t mode, int32_t priority, int32_t startView = 0, const ListPageTable& pages = {});
    // The screen rectangle of the button showing the id (empty when not shown).
    VxRect ButtonRectOf(int32_t id) const;
    CImageListCtrl* List() const { return list_.get(); }

private:
    std::vector<int32_t> ids_;
    std::vector<ListItem> items_;
    std::unique_ptr<CImageListCtrl> list_;
};

// A list button at the client rectangle with the skin's six looks.
void BuildListButton(CVexorNarButton& button, CView* client, int32_t id, int32_t priority, const VxRect& rect,
                     int32_t skin);
// A control of the dialog's own (a button, a list) out of its parent and released.
void ReleaseButton(CView& button);
// The three list buttons of a target-and-officers dialog (ids base + 1..3): the targets in
// the map view (skin 839) and in the list (832), the officers in the list (832), each
// enabled while its list has rows.
void BuildTargetListButtons(std::array<CVexorNarButton, 3>& buttons, CView* client, int32_t base, int32_t priority,
                            const std::array<VxRect, 3>& rects, int32_t targets, int32_t officers);
// A sprite of the dialog's own off the screen, its surface freed.
void ReleaseSprite(CImageSprite& sprite);
// A value panel with its caption (null: none).
void BuildPanel(CParamView2& panel, zngl::IMemoryAllocator* a, CView* client, const VxRect& rect, int32_t id,
                int32_t priority, const ValuePanelLayout& layout, const char* caption);
// A city that exists in the scenario, null otherwise.
CCity* FindScenarioCity(CGameData& db, int32_t id);
