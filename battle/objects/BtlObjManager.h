// The owner of a battlefield's point table and of the gates, forts and
// headquarters built from it. One instance for the program. Marker pictures,
// sprites, colours and hit tests belong to the presentation; here each point
// keeps only whether its marker is shown.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "battle/field/GroundGrid.h"
#include "battle/objects/BattlefieldObjects.h"

struct BattleSetup;

namespace zngl {
class IInputStream;
class IMemoryAllocator;
}  // namespace zngl

namespace battle {

struct BattleState;
class IBattlePresentation;
class IAlertBanners;
class IBattleDirections;
class IBattleUnitsView;
class IBattleResources;
class MapView;

inline constexpr int kMaxPoints = 480;

struct BattlePoint {
    int32_t depthImage = 0;
    int32_t kind = 0;
    int32_t cellX = 0, cellY = 0;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int32_t w0 = 0, w1 = 0, h0 = 0, h1 = 0;
    int32_t picture = 0;
    int32_t unused[3] = {};
};
static_assert(sizeof(BattlePoint) == 64);

// Everything the objects read and call while a battle runs.
struct BattleObjectContext {
    BattleState* scene = nullptr;
    IBattlePresentation* presentation = nullptr;  // null: the program's
    IBattleDirections* directions = nullptr;      // null: no posts
    IBattleUnitsView* units = nullptr;            // null: no units
    const MapView* view = nullptr;                // null: the program's
    CBtlGroundGrid* grid = nullptr;               // null: the program's
    IAlertBanners* banners = nullptr;             // null: the presentation's alert
};

// The map's terrain number (1-27 for codes 0-44, 1-5 for 45-49; 0 otherwise).
int32_t GetTerrainNumber(int32_t mapCode);
// 0-26 for codes 0-44, 27-31 for 45-49; -1 otherwise.
int32_t GetTerrainIndex(int32_t mapCode);
// Point table resource of a map code; 0 when it has none.
int32_t GetPointTableResourceId(int32_t mapCode);
// The terrain's main gate: 18 -> 0, 14 and 22 -> 1, 21 -> 2, 15 -> 3, else -1.
int32_t GetMainGateIndex(int32_t terrainNumber);
// Reads and checks a point table (magic, version, count, length, kinds, cells and
// groups); false with a reason and nothing written on a refusal. A count above
// 480 reads as an empty table.
bool ReadPointTable(zngl::IInputStream& in, bool battleMap, std::vector<BattlePoint>& out, const char** why);

inline constexpr int32_t kHeadquartersResource = 665;
inline constexpr int32_t kFortTypeResource = 669;
// The types of a map's six forts (the deployment's positions 2-7): all 9 for
// maps 45 and above; else the map's 24 bytes of resource 669, each value
// outside 0-9 as -1. False, with types untouched, when they cannot be read.
bool ReadFortTypes(IBattleResources& resources, int32_t mapCode, std::array<int32_t, 6>& types);

class CBtlObjManager final : public IGroundObjects {
public:
    CBtlObjManager();
    ~CBtlObjManager() override;
    CBtlObjManager(const CBtlObjManager&) = delete;
    CBtlObjManager& operator=(const CBtlObjManager&) = delete;

    void SetContext(const BattleObjectContext& context) { context_ = context; }
    const BattleObjectContext& Context() const { return context_; }
    // The context's scene, presentation, view and grid, told inline (the
    // objects ask them every frame); without one, the idle or program's one.
    BattleState& Scene() const { return context_.scene ? *context_.scene : IdleScene(); }
    IBattlePresentation& Presentation() const {
        return context_.presentation ? *context_.presentation : ProgramPresentation();
    }
    IBattleDirections* Directions() const { return context_.directions; }
    // An alert banner (kinds 0-4) through the scene's banners, or the
    // presentation's alert without them.
    void RaiseAlertBanner(int32_t kind);
    IBattleUnitsView* Units() const { return context_.units; }
    const MapView* View() const { return context_.view ? context_.view : ProgramView(); }
    CBtlGroundGrid* Grid() const { return context_.grid ? context_.grid : ProgramGrid(); }

    // Loads the map's points and builds its objects (images are the presentation's).
    void SetupBattle(int32_t mapCode, zngl::IMemoryAllocator* allocator, IBattleResources& resources);
    void TeardownBattle();
    bool LoadPointFile(int32_t mapCode, IBattleResources& resources);
    void BuildObjects(IBattleResources& resources);
    void UpdateObjects();
    // The turn loop's city pictures: the points of map 54 are read and dropped.
    void PrepareCityImages(IBattleResources& resources);
    void ReleaseCityImages();
    // The city view's points (map 50 and up): the reduced variant, no objects,
    // every marker off; the maps of the first three cities are drawn darker.
    // False, with no points, when the table cannot be read.
    bool SetupCityView(int32_t mapCode, zngl::IMemoryAllocator* allocator, IBattleResources& resources);
    void TeardownCityView();
    int32_t SumFortDurability() const;
    // The durabilities the scene start gives from the set-up (practice: fixed values),
    // and the neighbour-support flag of large forts of a side with side flag 0x40.
    void ApplyFieldDurabilities(const BattleSetup& setup, bool practice);

    // Marker visibility of a point (out of range: false).
    bool IsMarkerShown(int32_t point) const { return point >= 0 && point < pointCount && markerShown[point]; }
    void ShowMarker(int32_t point, bool shown) {
        if (point >= 0 && point < pointCount) markerShown[point] = shown ? 1 : 0;
    }

    // IGroundObjects
    bool HeadquartersCell(int32_t side, int32_t& x, int32_t& y) const override;
    int32_t FortCount() const override { return 6; }
    bool FortState(int32_t i, int32_t& x, int32_t& y, int32_t& side, int32_t& durability) const override;
    int32_t GateCount() const override { return 4; }
    bool GateState(int32_t i, int32_t& x, int32_t& y, int32_t& durability) const override;
    bool IsGatePassable(int32_t gate, int32_t side) const override;

    // The objects' steps as written, without the skips that leave the same
    // result (the unit manager's literal switch sets it too; tests compare both).
    bool literalSteps = false;
    int32_t cityMap = 0;
    int32_t displayVariant = 0;
    int32_t mapCode = -1;
    int32_t pointCount = 0;
    int32_t gateCount = 0;
    int32_t markerPriority = 32;
    // The markers' colour multiplier when neither hovered nor special.
    uint32_t normalColour = 0x40404040u;
    std::array<BattlePoint, kMaxPoints> points{};
    std::array<uint8_t, kMaxPoints> markerShown{};
    std::vector<CBtlBaseObj*> built;  // creation order
    std::array<CBtlBaseObj*, kMaxPoints> objectOfPoint{};
    std::array<CBtlObjHeadQuarters*, 2> headquarters{};
    std::array<CBtlObjFort*, 6> forts{};
    std::array<CBtlObjDoor*, 4> gates{};
    std::array<CBtlObjHeadQuarters*, 2> headquartersBySide{};
    // Direction numbers read from resource 665 for side 0's and side 1's headquarters.
    std::array<int32_t, 2> headquartersDirection{};
    int32_t depthBase = 0;
    zngl::IMemoryAllocator* allocator = nullptr;

private:
    static BattleState& IdleScene();
    static IBattlePresentation& ProgramPresentation();
    static const MapView* ProgramView();
    static CBtlGroundGrid* ProgramGrid();
    void ReleaseObjects();
    template <class T>
    T* Make();

    BattleObjectContext context_;
};

// The program's one manager (null until the start-up step makes it).
CBtlObjManager* GetBtlObjManager();
void SetBtlObjManager(CBtlObjManager* manager);
// One battle tick of fort holding time: each fort that exists and is held by side 0 or 1.
void AddFortHoldingTime(const CBtlObjManager& objects);
// Direction number 0-8 as a vector of length 32768 per component step.
Vec2 HeadquartersDirectionVector(int32_t direction);

}  // namespace battle
