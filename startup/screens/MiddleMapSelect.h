// The region dialog: the map form of a list selection over forces or cities. The regional
// map stands beside the ruler panel; pointing at a city shows its force in the panel, and
// choosing a selectable entry on the map ends the dialog and writes the choice back into the
// caller's list.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "graphics/resources/ImageSet.h"
#include "startup/screens/SovereignView.h"
#include "startup/screens/StartupAnime.h"
#include "startup/screens/StartupBaseDialog.h"
#include "ui/ListSelection.h"
#include "ui/MiddleMap.h"

inline constexpr int32_t kRegionHelpTopic = 268;
inline constexpr int32_t kRegionTitleIndex = 55;
inline constexpr int32_t kRegionMapPriority = 368;
inline constexpr int32_t kRegionFadeMs = 250;
inline constexpr int32_t kRegionNoChoiceMessage = 5176;

// The record id of a list item's object (the low 7 bits of its record's first word), -1
// without an object.
int32_t ListItemRecordId(const ListItem& item);

class CVexOpeningMiddleMapSelectDialog : public CStartupBaseDialog {
public:
    CVexOpeningMiddleMapSelectDialog();
    ~CVexOpeningMiddleMapSelectDialog() override;

    // The 40 slots indexed by record id (the dialog works on its own copy).
    void SetItems(std::span<const ListItem, kMiddleMapItems> items);
    // DoModal without parent; a non-zero result without a selected valid item becomes 0.
    int32_t Run();

    void Open() override;
    void Close() override;
    void OnEvent(const ViewNotification& n) override;
    void OnAccept() override;
    void OnFrame(uint32_t elapsedMs) override;
    bool DetachSprites() override;

    // The first slot with an object that is enabled and selected, -1 none.
    int32_t FindSelectedItem() const;
    void UpdateAcceptButton();
    std::span<ListItem, kMiddleMapItems> Items() { return items_; }
    IMiddleMap* Map() const { return map_.get(); }
    CStartupSovereignView& Panel() { return panel_; }
    bool WasAccepted() const { return accepted_; }

private:
    void CheckChosen();
    void ShowHoveredCity();

    std::array<ListItem, kMiddleMapItems> items_{};
    std::unique_ptr<IMiddleMap> map_;
    int32_t lastShown_ = -1;
    CStartupSovereignView panel_;
    bool panelBuilt_ = false;
    CStartupAnimeManager fade_;
    CImageSetHold sets_;
    bool accepted_ = false;
};

// Runs the region dialog over 40 slots (a full-display record with the allocator, priority
// 0x10000, id base 4096, the second standard button only). Returns the dialog's run result;
// *accepted tells whether the player accepted (even without a valid choice).
int32_t RunMiddleMapSelectDialog(zngl::IMemoryAllocator* allocator, std::span<ListItem, kMiddleMapItems> slots,
                                 bool* accepted = nullptr);
// The map form of a list selection: -1 when cancelled, without an allocator, or while the
// program has no regional map (logged once); 0 for a count of 0; otherwise the first item,
// in the caller's order, that is selected after the choice, or count when none is. Items
// whose record id lies outside 0-39 stay out of the map and keep their flags; the others get
// the flags of their record's slot back in place.
int32_t RunMapSelection(zngl::IMemoryAllocator* allocator, ListItem* items, int32_t count);
// The start-up map view of the list selection: the region dialog over the rows, answering as
// RunMapSelection does. The view asks for the list window again when the dialog is left with
// its back button, and accepts the selection otherwise.
int32_t RunStartupMapChoice(zngl::IMemoryAllocator* allocator, ListItem* items, int32_t count);
// Makes the region dialog the list selection's start-up map view (the windowed program does,
// with its regional map); removing it restores the view it replaced.
void InstallStartupMapView();
void RemoveStartupMapView();
