// The town of the city view: townspeople who walk the streets of the city map, turn at
// junctions and side-step each other, residents who stand at work beside the facilities,
// and invisible pillars that walkers step around.
//
// Units: positions are world units x 1024 (a map cell is 50 world units, 51200 here); unit
// directions have length 16384; times are milliseconds. Every random draw is keyed
// (`SeededRandom`), so the same city in the same month shows the same town.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "strategy/screen/ambience/TownLayouts.h"

class CVexorSprite;
struct AnimeFrame;
struct EffectAnimeSheet;
namespace zngl {
class IMemoryAllocator;
}

inline constexpr int32_t kTownOccupants = 32;
inline constexpr int32_t kTownJunctions = 128;
inline constexpr int32_t kTownRoads = 128;
inline constexpr int32_t kTownHouses = 12;
inline constexpr int32_t kTownWalkerKinds = 6;
inline constexpr int32_t kTownWalkerPool = 64;
inline constexpr int32_t kTownPillars = 16;
inline constexpr int32_t kTownPillarKind = 6;
inline constexpr int32_t kTownKinds = 7;
inline constexpr int32_t kTownMaxWalkers = 400;  // the pools' room
inline constexpr uint32_t kTownStepLimitMs = 500;
inline constexpr int32_t kTownUnit = 16384;      // a unit direction's length
inline constexpr int32_t kTownArea0 = 64, kTownArea1 = 192;

struct TownPoint {
    int32_t x = 0, y = 0;
    bool operator==(const TownPoint&) const = default;
};

// What a figure keeps of the ground's cell it stands in, for the ground to place it from
// while it stays there (ITownGround::WorldToScreenInCell): the cell's name and the ground's
// version when it was read (a key of 0: nothing kept), the map's projection of the four
// corners and their shaping offsets ([x * 2 + y] for the corner at x, y of the cell), and the
// diagonal that splits the cell in two.
struct TownGroundCell {
    uint32_t key = 0;
    uint32_t version = 0;
    std::array<TownPoint, 4> place{};
    std::array<TownPoint, 4> arch{};
    bool split = false;
};

// The ground the town stands on: the map view's cell tables and its projection.
class ITownGround {
public:
    virtual ~ITownGround() = default;
    // The ground height of cell (cx, cy), each coordinate clamped to 0-256.
    virtual int32_t CellHeight(int32_t cx, int32_t cy) const = 0;
    // A cell corner's screen position and depth, and their replacement (bridge shaping).
    virtual TownPoint CellScreen(int32_t cx, int32_t cy) const = 0;
    virtual int32_t CellDepth(int32_t cx, int32_t cy) const = 0;
    virtual void SetCell(int32_t cx, int32_t cy, TownPoint screen, int32_t depth) = 0;
    // The screen position and depth of a world position (x 1024) at a height.
    virtual TownPoint WorldToScreen(TownPoint world, int32_t height, int32_t& depth) const = 0;
    // The same for a figure with its record of the cell it stood in last: the same place and
    // depth, which a ground may find from what it keeps in `cell` while the figure stays in
    // that cell. The plain ground reads itself each time.
    virtual TownPoint WorldToScreenInCell(TownPoint world, int32_t height, int32_t& depth, TownGroundCell& cell) const {
        (void)cell;
        return WorldToScreen(world, height, depth);
    }
};

// What the town reads of the game: the city's facilities and its walker count.
class ITownFacts {
public:
    virtual ~ITownFacts() = default;
    // The layout of a city (-1 none).
    virtual int32_t Layout(int32_t city) const = 0;
    // The walker count before the pools' cap.
    virtual int32_t WalkerCount(int32_t city) const = 0;
    virtual bool IsPlayerCity(int32_t city) const = 0;
    // The cell of a facility's map point; false when it has none.
    virtual bool FacilityCell(int32_t facility, TownPoint& cell) const = 0;
    // The facility's type (-1 none) and its kind (0-7, -1 none).
    virtual int32_t FacilityType(int32_t facility) const = 0;
    virtual int32_t FacilityKind(int32_t facility) const = 0;
    // 0 in use, 1 in use of the special type, 2 work under way, 3 otherwise.
    virtual int32_t StateClass(int32_t facility) const = 0;
};

// The walker count from the balance parameters 438-440, the ruler's signed rank value R,
// B (2 while the city's bit field is clear) and the finished facilities F.
int32_t TownWalkerCount(int32_t p438, int32_t p439, int32_t p440, int32_t rank, int32_t b, int32_t finished);
// The 65-entry quarter wave: the nearest integer of 256 sin(pi i / 128).
int32_t TownSine(int32_t i);

class CCitizenBaseObj;

class CCitizenBasePath {
public:
    enum class Kind { Junction, House, Road };
    explicit CCitizenBasePath(Kind kind) : kind_(kind) {}
    virtual ~CCitizenBasePath() = default;
    virtual void Init(TownPoint position, int32_t width);
    virtual void Deactivate();
    virtual void Update(uint32_t dt) { (void)dt; }
    // The nearest figure ahead of self (see CCitizenBaseObj), searching this path and then
    // its neighbours until one is found.
    virtual CCitizenBaseObj* FindWalkerAhead(const CCitizenBaseObj& self, TownPoint dir, int32_t k, int32_t d) const;
    virtual int32_t GetHeight(TownPoint p) const;
    virtual int32_t GetBridgeHeight(TownPoint p) const;

    bool AddOccupant(CCitizenBaseObj* o);
    void RemoveOccupant(const CCitizenBaseObj* o);
    // Takes an occupant's place and radius again after they changed (see occupantUnits).
    void RefreshOccupant(const CCitizenBaseObj* o);
    bool HasFreeOccupantSlot() const;
    int32_t OccupantCount() const;
    // The nearest figure ahead among this path's own occupants.
    CCitizenBaseObj* SearchOccupants(const CCitizenBaseObj& self, TownPoint dir, int32_t k, int32_t d) const;

    Kind PathKind() const { return kind_; }
    bool active = false;
    std::array<CCitizenBasePath*, 4> links{};
    std::array<CCitizenBaseObj*, kTownOccupants> occupants{};
    int32_t occupantCount = 0;  // the slots in use
    uint32_t occupiedSlots = 0;  // bit i set while occupants[i] holds a figure
    // Each occupant's place in whole world units and its radius in world units, as the
    // searches read them: taken when it joins and again whenever the figure moves in its
    // update. Code that places a figure by hand while it is registered calls RefreshOccupant.
    std::array<TownPoint, kTownOccupants> occupantUnits{};
    std::array<int32_t, kTownOccupants> occupantRadius{};
    TownPoint position;
    int32_t width = 0;  // x 1024

private:
    Kind kind_;
};

class CCitizenBasePoint : public CCitizenBasePath {
public:
    using CCitizenBasePath::CCitizenBasePath;
    int32_t GetHeight(TownPoint p) const override;
    int32_t GetBridgeHeight(TownPoint p) const override;
    // Places the point and reads its ground height at its cell.
    void SetPosition(TownPoint p, const ITownGround* ground);
    int32_t groundHeight = 0;
};

class CCitizenInterSection : public CCitizenBasePoint {
public:
    CCitizenInterSection() : CCitizenBasePoint(Kind::Junction) {}
    CCitizenBaseObj* FindWalkerAhead(const CCitizenBaseObj& self, TownPoint dir, int32_t k, int32_t d) const override;
    // Links a road; false when the junction already holds four.
    bool LinkRoad(CCitizenBasePath* road);
    int32_t RoadCount() const;
};

class CCitizenHouse : public CCitizenBasePoint {
public:
    CCitizenHouse() : CCitizenBasePoint(Kind::House) {}
    void Deactivate() override;
    void Update(uint32_t dt) override;
    CCitizenBaseObj* FindWalkerAhead(const CCitizenBaseObj& self, TownPoint dir, int32_t k, int32_t d) const override;
    int32_t facility = -1;
    int32_t lastType = -1;
    int32_t lastClass = 3;
    std::array<CCitizenBaseObj*, 3> residents{};
};

class CCitizenRoad : public CCitizenBasePath {
public:
    CCitizenRoad() : CCitizenBasePath(Kind::Road) {}
    void Deactivate() override;
    CCitizenBaseObj* FindWalkerAhead(const CCitizenBaseObj& self, TownPoint dir, int32_t k, int32_t d) const override;
    int32_t GetHeight(TownPoint p) const override;
    int32_t GetBridgeHeight(TownPoint p) const override;
    // Links the two ends (at most four roads a junction) and takes the midpoint; false,
    // and nothing linked, when an end has no room.
    bool InitRoad(CCitizenInterSection* a, CCitizenInterSection* b, int32_t widthUnits, int32_t archHeight);
    CCitizenBasePoint* End(int32_t i) const { return static_cast<CCitizenBasePoint*>(links[static_cast<std::size_t>(i)]); }
    int32_t arch = 0;
    int32_t length = 0;  // world units, kept from the set-up
    // The two ends in whole world units, its width in world units and length x width, kept
    // from the set-up (the ends do not move while the road stands).
    std::array<TownPoint, 2> endUnits{};
    int32_t widthUnits = 0;
    int64_t bandReach = 0;
};

// The road's other end from a point (null when the point is not one of its ends), its
// length in world units, and the vector from an end to the other (zero from elsewhere).
CCitizenBasePoint* GetOtherRoadEnd(const CCitizenBasePath* point, const CCitizenRoad* road);
int32_t GetRoadLength(const CCitizenRoad* road);
TownPoint GetRoadVector(const CCitizenBasePath* from, const CCitizenRoad* road);

// A figure of the town: a walker (kinds 0-5), a resident (a walker kind standing at a
// house) or a pillar (kind 6, invisible, a fixed obstacle).
class CCitizenBaseObj {
public:
    enum class State { None, DecideRoadDir, FromBasePointToRoad, MoveRoad, DecideBasePointDir, FromRoadToBasePoint,
                       MoveBasePoint };
    enum Placement { kOnRoad = 0, kAtHouse = 1, kPillar = 2 };

    // type 0: place = a road, parameter = the fraction 0-255 along it; type 1: place = a
    // house, offset from it, parameter = the facing; type 2: place = a junction (or a road,
    // standing at its midpoint), offset from it, parameter = the radius.
    bool Setup(int32_t kind, CCitizenBasePath* place, int32_t placeKey, int32_t parameter, TownPoint offset,
               int32_t stepTime, int32_t placement, bool playerCity);
    void Remove();
    bool IsFixedObstacle() const { return kind == kTownPillarKind; }
    void Update(uint32_t dt);

    // The corridor of the figure's leg: its road, the junction ahead and the next road.
    bool IsInsideCorridor(TownPoint p) const;

    // Movement by a time budget (x 1024 ms) along the direction; writes the next position.
    void Move(int64_t budget);

    bool active = false;
    int32_t kind = 0;
    TownPoint pos, next, target, dir;
    int32_t radius = 0;  // x 1024
    int32_t action = 0;
    int32_t facing = 0;
    int32_t side = 0;  // side memory, ms, signed
    int32_t sheet = 0;
    CCitizenBasePath* previous = nullptr;
    CCitizenBasePath* current = nullptr;
    CCitizenBasePath* nextPath = nullptr;
    CCitizenBasePath* after = nullptr;
    CCitizenBasePath* registered = nullptr;  // the path whose occupants hold the figure
    int32_t occupantSlot = 0;                // its slot there (the last path it joined)
    int32_t step = 1, stepCopy = 1;
    int32_t divisor = 1;
    int64_t animTime = 0;
    int32_t phase = 0;
    int64_t remainder = 0;
    int64_t accX = 0, accY = 0;
    State state = State::None;
    bool walking = false;
    // The screen place of the last sprite update.
    TownPoint screen;
    int32_t depth = 0;
    // What the ground keeps of the cell the figure stands in (ITownGround::WorldToScreenInCell).
    TownGroundCell groundCell;
    // The figure's sprite over its sheet of the effect animations (none for pillars; a
    // plain stand-in figure, logged once, while its sheet is not loaded).
    std::unique_ptr<CVexorSprite> sprite;
    const EffectAnimeSheet* sheetData = nullptr;

    CCitizenBaseObj();
    ~CCitizenBaseObj();
    CCitizenBaseObj(CCitizenBaseObj&&) noexcept;
    CCitizenBaseObj& operator=(CCitizenBaseObj&&) noexcept;

private:
    // The last direction whose facing was worked out, and that facing (a zero direction:
    // none yet).
    TownPoint facingDir_;
    int32_t facingOfDir_ = 0;
    // The frame of the clip last shown and the stretch of animation time it covers: from
    // frameFrom_ for frameSpan_ ms (a span of 0: none yet).
    // The clip of the sheet's row and facing last shown (its sheet, action and facing).
    const EffectAnimeSheet* clipSheet_ = nullptr;
    int32_t clipAction_ = -1, clipFacing_ = -1;
    std::span<const AnimeFrame> clip_;
    const AnimeFrame* frameClip_ = nullptr;
    std::size_t frameClipSize_ = 0;
    uint32_t frameFrom_ = 0, frameSpan_ = 0;
    int32_t frameIndex_ = -1;

    bool Run(State s, int64_t budget);
    bool DecideRoadDir();
    bool Transfer(State then);
    bool MoveRoad(int64_t budget);
    bool DecideBasePointDir();
    bool MoveBasePoint(int64_t budget);
    void UpdateSprite();
    int32_t FrameAt(std::span<const AnimeFrame> clip, uint32_t t);
    CCitizenRoad* LegRoad() const;
};

bool IsInsideTownArea(TownPoint p);
// The road's rectangle widened by its width on every side.
bool IsOnRoadBand(const CCitizenRoad* road, TownPoint p);
// Within the road's width of its axis and on P's side of the road's other end.
bool IsInNextRoadBand(const CCitizenRoad* road, TownPoint p, const CCitizenBasePath* end);
// The nearest other figure q ahead of self: |q - self|^2 < (k d)^2, the lateral distance
// under the summed radii and 0 < along < summed radii x k (world units, dir length 16384).
bool IsWalkerAhead(const CCitizenBaseObj& self, const CCitizenBaseObj& q, TownPoint dir, int32_t k, int32_t d,
                   int64_t& distance2);

struct TownLife {
    std::array<CCitizenInterSection, kTownJunctions> junctions;
    std::array<CCitizenRoad, kTownRoads> roads;
    std::array<std::array<CCitizenBaseObj, kTownWalkerPool>, kTownWalkerKinds> walkers;
    std::array<CCitizenBaseObj, kTownPillars> pillars;
    std::array<CCitizenHouse, kTownHouses> houses;
    std::array<int32_t, kTownKinds> nextFree{};
    // Bit i set while figure i of a kind's pool (kTownPillarKind: the pillars) is set up: the
    // frame step visits those without reading every slot of the pools.
    std::array<uint64_t, kTownKinds> activeSlots{};
    uint32_t setupTime = 0;
    int32_t city = -1;
    zngl::IMemoryAllocator* allocator = nullptr;
    uint32_t lastUpdate = 0;
    int32_t roadCount = 0;   // roads set up
    int32_t walkerCount = 0; // the count spawned from (after the cap)
    bool playerCity = false;
};

void InitTownLife();
TownLife& GetTownLife();
// The ground and the facts the town reads; null leaves the town empty.
void SetTownEnvironment(const ITownGround* ground, ITownGround* shaper, const ITownFacts* facts);
bool SetupTownLife(int32_t city, std::span<const int32_t> facilities, int32_t slotCount,
                   zngl::IMemoryAllocator* allocator);
void UpdateTownLife();
// One frame with a given time since the last (tests and the frame step).
void StepTownLife(uint32_t dt);
void TeardownTownLife();
CCitizenBaseObj* AcquireCitizen(int32_t kind);
CCitizenBaseObj* SpawnCitizenOnRoad(int32_t kind, CCitizenRoad* road, int32_t fraction, int32_t stepTime);
CCitizenBaseObj* SpawnHouseResident(int32_t kind, CCitizenHouse* house, TownPoint offset, int32_t facing);
// Shapes the bridge cells of a layout on a ground.
void ShapeTownBridges(const TownLayout& layout, ITownGround& ground);
int32_t ActiveTownFigures(int32_t kind);
// The town figures' sprite priority and the scale of a display (width / 1920, or height /
// 1440 when it is narrower than 4:3), x 1024.
inline constexpr int32_t kTownSpritePriority = 256;
int32_t TownSpriteScale(int32_t displayWidth, int32_t displayHeight);

// The resident records of a facility kind (0-7) and state class (0-3; 3 the defaults).
struct TownResidentRecord {
    int32_t kind, one, offsetX, offsetY, facing;
};
std::span<const TownResidentRecord> TownResidents(int32_t facilityKind, int32_t stateClass);
