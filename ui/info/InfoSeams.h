// What the information window and the battlefield choice call beyond the lists, each
// behind a seam that the later screens fill: the regional map (the relations map of
// "外交" and the city conditions map of "災害"), the deployment scene in viewing mode,
// and the main screen's refresh after a battlefield view. While a seam is unset its
// buttons are disabled and say why; back and right click still end the windows.
//
// The information window's lists run through the list selection engine; a test may put
// a recording runner in its place.
#pragma once

#include <cstdint>
#include <span>

#include "rules/sorting/ColumnDescriptor.h"

class CView;
struct ListSelectionArgs;
namespace zngl {
class IMemoryAllocator;
}

inline constexpr int32_t kInfoMapItems = 40;

class IInfoRegionalMap {
public:
    virtual ~IInfoRegionalMap() = default;
    // The relations map over the 40 force slots (the player's force selected by the
    // caller); runs under its own screen code. -1 cancelled, else the first selected
    // item, 40 when none.
    virtual int32_t ChooseForce(CView* owner, std::span<ListItem, kInfoMapItems> items, zngl::IMemoryAllocator* allocator,
                                zngl::IMemoryAllocator* viewAllocator) = 0;
    // The city conditions map with the city marked (-1 none); runs under its own screen
    // code.
    virtual int32_t ShowCityConditions(CView* owner, int32_t city, zngl::IMemoryAllocator* viewAllocator) = 0;
};
// The map the program installs (null: none yet); answers the previous one.
IInfoRegionalMap* SetInfoRegionalMap(IInfoRegionalMap* map);
IInfoRegionalMap* GetInfoRegionalMap();

class IBattlefieldViewer {
public:
    virtual ~IBattlefieldViewer() = default;
    // Shows one battlefield in the deployment scene's viewing mode and returns when the
    // player leaves it.
    virtual void ViewBattlefield(zngl::IMemoryAllocator* viewAllocator, int32_t battlefield, bool notPlayerCity,
                                 bool hostileNeighbour) = 0;
};
IBattlefieldViewer* SetBattlefieldViewer(IBattlefieldViewer* viewer);
IBattlefieldViewer* GetBattlefieldViewer();

// The main screen as the battlefield choice refreshes it after each view (null: no
// refresh).
class IMainScreenLink {
public:
    virtual ~IMainScreenLink() = default;
    virtual void RefreshCityPanels() = 0;
    virtual void RefreshCurrentCity() = 0;
};

// A window found a seam unset: one log line per seam and run.
enum class InfoSeam { RegionalMap, ViewingScene };
void LogMissingInfoSeam(InfoSeam seam);

// The information window's list selection (null: the list selection engine).
using InfoListSelectionRunner = int32_t (*)(const ListSelectionArgs& args);
InfoListSelectionRunner SetInfoListSelectionRunner(InfoListSelectionRunner runner);
int32_t RunInfoListSelection(const ListSelectionArgs& args);
