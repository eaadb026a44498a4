// The organisation dialog: the player's districts as groups on the regional map (mode 4).
// A row of group buttons names each district by its viceroy with its colour; the player
// chooses the group being filled and clicks cities of other groups to pull them in, or a
// group's seat city to merge that whole group. Decide applies the record through
// ApplyOrganisation after the dialog has closed; cancel after changes asks first.
#pragma once

#include <array>
#include <cstdint>

#include "strategy/commands/personnel/Organisation.h"
#include "strategy/dialogs/map/MiddleMapDialog.h"

class CVexorStrButton;

inline constexpr int32_t kHenseiGroupButtonBase = 0x7FFFFF;  // + group 0-3
inline constexpr int32_t kHenseiConfirmCancel = 11026;
inline constexpr int32_t kHenseiUnchanged = 11025;
// The squares' colours of groups 0-3 (the groups' territory colours, channels times 4).
inline constexpr std::array<uint32_t, 4> kHenseiGroupColours{0xFF588CD8u, 0xFFC05440u, 0xFFD4BC40u, 0xFF74BC58u};

class CHenseiCmdDialog : public CMiddleMapDialog {
public:
    explicit CHenseiCmdDialog(CGameData& db);
    ~CHenseiCmdDialog() override;

    // The creation record and the city the player's ruler stands in; the record is filled
    // from the city's force (it stays zeroed without the city, its force or its ruler).
    using CMiddleMapDialog::Setup;
    void Setup(const DialogCreateRecord& record, int32_t city);
    void Open() override;
    void OnEvent(const ViewNotification& n) override;
    void CreateStandardButtons() override;
    void DestroyStandardButtons() override;
    void OnDecide() override;
    void OnCancel() override;

    // Dissolved groups (their district gone in a merge) get a blank, disabled button.
    void RefreshGroupButtons();
    void SelectGroup(int32_t group);
    void UpdateDecideButton();
    OrganisationRecord GetDecision() const { return groupsRecord_; }
    const OrganisationRecord& Record() const { return groupsRecord_; }
    CVexorStrButton* GroupButton(int32_t group) const;

protected:
    void OnSelectionChanged() override;

private:
    CGroupButton groups_;
    bool groupsBuilt_ = false;
    bool setsHeld_ = false;
    std::array<CVexorStrButton*, 4> groupButtons_{};
    OrganisationRecord groupsRecord_{};
    int32_t lastHovered_ = -1;
    std::array<ListItem, 40> items_{};
};

// The organisation command on the city (row 30 of the command table): 40 city items
// (enabled for the cities of the city's force), the dialog in mode 4, and on decide the
// record applied by ApplyOrganisation. Nothing happens for a missing city or any missing
// city record; a null allocator is the system allocator.
void RunHenseiCmdDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* spriteAllocator,
                        int32_t city);
