// The city technology map: the map view of the city technology list. The regional map in
// its technology mode beside a scrolling list of the technologies; choosing one colours
// every city by its standing on it (acquired, not acquired, sealed), with a legend. It
// only shows: cancel closes it, and the return button (offered when the list came with a
// map view) goes back to the list.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "strategy/dialogs/map/MiddleMapDialog.h"
#include "ui/details/DetailsInfoBase.h"
#include "ui/lists/ScrollView.h"

class CCityTech;

inline constexpr int32_t kCityTechLines = 37;

// Draws a technology line: the line plate (the details lists' row line) and the technology's
// name; an empty line is the plate alone, a line without a technology stays clear.
class CRenderCityTech final : public CRenderScrollSpriteDIBase {
public:
    explicit CRenderCityTech(const std::vector<const CCityTech*>& techs) : techs_(techs) {}
    void DrawLine(CImageSprite& sprite, const ScrollLineInfo& line) override;
    void DrawEmptyLine(CImageSprite& sprite) override;
    // The name's text style for the line's state (record word 1: the line the map shows).
    static int32_t LineStyle(const ScrollLineInfo& line);

private:
    const std::vector<const CCityTech*>& techs_;
};

class CCityTechMapDialog : public CMiddleMapDialog {
public:
    explicit CCityTechMapDialog(CGameData& db);
    ~CCityTechMapDialog() override;

    void Open() override;
    void Close() override;
    void OnEvent(const ViewNotification& n) override;
    void SetVisible(bool) override {}  // the dialog ignores show and hide requests
    void CreateStandardButtons() override;
    void DestroyStandardButtons() override;

    // The technology the map shows (-1 none) and the technology list's entries.
    int32_t ShownTechnology() const { return shown_; }
    int32_t TechCount() const { return static_cast<int32_t>(techs_.size()); }
    CScrollView* TechList() const { return list_.get(); }
    // The caption over the list and its plate.
    const CFontSprite& Caption() const { return caption_; }
    const CImageSprite& CaptionPlate() const { return plate_; }
    // Shows technology line s on the map; a line past the list changes nothing.
    void ChooseLine(int32_t line);

private:
    void SetupMap();
    void BuildTechList();
    void CreateCaption();

    std::vector<const CCityTech*> techs_;
    std::unique_ptr<CRenderCityTech> renderer_;
    std::unique_ptr<CScrollView> list_;
    CImageSprite plate_;
    CFontSprite caption_;
    int32_t shown_ = -1;
};

// The runner: the dialog (the system allocator for a null one) in the set-up of the
// request, modally; its result word (0 cancelled, -1 back to the list, 1 decided).
int32_t RunCityTechMapDialog(CGameData& db, zngl::IMemoryAllocator* viewAllocator,
                             zngl::IMemoryAllocator* spriteAllocator, const MiddleMapRequest& request);

// The city technology list's map view: -1 when cancelled (or sent back to the list),
// otherwise n (the map chooses no city). The 40 items are the cities.
int32_t ShowCityTechsOnMap(CGameData& db, int32_t n, int32_t minimum, int32_t maximum, int32_t autoDecide,
                           int32_t priority, zngl::IMemoryAllocator* viewAllocator,
                           zngl::IMemoryAllocator* spriteAllocator);

// Registers the city technology map as the map view of list code 120 (after the other
// map views), and takes it out again.
void InstallCityTechMapView();
void RemoveCityTechMapView();
