// Arrows, bolts and stones of the battle screen: short trails of small
// sprites flying along an arc from a launch point to an impact point, with
// optional effects at launch, in flight and at impact and an impact sound.
// Pool 0 (512) carries the soldiers', forts' and headquarters' missiles and
// runs on battle time; pool 1 (64) carries the route arrows of the selection
// and runs on frame time. Nothing here is read by a rule.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/core/BattleMath.h"
#include "battle/screen/effects/ProjectileTrail.h"
#include "frame/Geometry.h"
#include "graphics/sprite/Sprite.h"

class CEffectAnime;
class CVexorSpriteScreen;
class CVexorSurface;

namespace zngl {
class IMemoryAllocator;
}

namespace battle::screen {

// What the projectiles ask of the screen they fly on.
class IProjectileWorld {
public:
    virtual ~IProjectileWorld() = default;
    // The map point (without the scroll offset) of a world point (world units)
    // at a zoom, on the height layer of its ground cell.
    virtual Vec2 MapPoint(Vec2 world, int32_t zoom) const = 0;
    virtual Vec2 ScrollOffset() const = 0;
    virtual int32_t Zoom() const = 0;
    // The map's extent at a zoom (for rescaling flights on a zoom change).
    virtual Vec2 MapExtent(int32_t zoom) const = 0;
    virtual bool Quick() const = 0;
    virtual bool Paused() const = 0;
    // The result display is up: impacts no longer happen.
    virtual bool PostBattle() const = 0;
    // Trail smoothing: the last 8 >> shift steps are averaged.
    virtual int32_t TrailShift() const { return 0; }
    virtual VxRect Display() const = 0;
    // An effect at a display point (null: none started). `option` is the
    // launch effect's option flag.
    virtual CEffectAnime* PlayEffect(int32_t kind, VxPoint at, bool option) = 0;
    // An impact sound at a world point (world units).
    virtual void PlaySoundAt(int32_t id, Vec2 world) = 0;
};

inline constexpr int32_t kProjectilePool0 = 512;
inline constexpr int32_t kProjectilePool1 = 64;
inline constexpr int32_t kNoEffect = 98;
inline constexpr int32_t kProjectileKinds = 11;

struct ProjectileKind {
    int32_t startHeight, speedDivisor, gravity, sizeRow, effectRow;
};
struct ProjectileEffectRow {
    int32_t launch, impact, flight, flags, sound;
};
inline constexpr uint32_t kEffectFollows = 1;    // the launch effect moves with the projectile
inline constexpr uint32_t kTrailHidden = 2;      // the trail sprites stay hidden
inline constexpr uint32_t kLaunchOption = 4;     // handed to the launch effect

// The kinds 0-10 (start height, speed divisor, gravity, size row, effect row).
const ProjectileKind& GetProjectileKind(int32_t kind);
const ProjectileEffectRow& GetProjectileEffectRow(int32_t row);
// The projectile colour table: 16 rows (4 x size row + variant) of 16 segments.
uint32_t ProjectileColour(int32_t row, int32_t segment);

struct Projectile {
    Vec2 mapStart{}, mapNow{};    // map points at launch and now (no scroll)
    Vec2 worldStart{}, worldEnd{};
    Vec2 mapEnd{};
    Vec2 screen{};
    std::array<Vec2, 8> ring{};
    int32_t ringCursor = 0, ringCount = 0;
    bool active = false, fresh = false;
    int32_t sizeRow = 0, ownSizeRow = 0;
    int32_t elapsed = 0, previous = 0;
    int32_t duration = 1;
    int32_t startHeight = 0;
    int64_t climb = 0;
    int32_t gravity = 0;
    int32_t colourRow = 0;
    ProjectileTrailSprite trail;  // the 16 trail segments, drawn as one sprite
    int32_t effectRow = 0;
    CEffectAnime* launchEffect = nullptr;
    int32_t shownSegments = 0;  // trail sprites laid out at the last step
};

class ProjectileManager {
public:
    ProjectileManager() = default;
    ~ProjectileManager() { DestroyProjectiles(); }
    ProjectileManager(const ProjectileManager&) = delete;
    ProjectileManager& operator=(const ProjectileManager&) = delete;

    // Builds the texture and both pools; the trail sprites go hidden into the
    // sprite screen (null: the display's current one). False when an
    // allocation fails (nothing is left made).
    bool CreateProjectiles(zngl::IMemoryAllocator* allocator, IProjectileWorld& world, CVexorSpriteScreen* screen);
    void DestroyProjectiles();
    bool Created() const { return texture_ != nullptr; }

    // A missile of kind 0-10 from pool 0 (positions in 10 fraction bits);
    // `quiet` flies it without effects or sound. Kinds 11 and 12 (the
    // soldiers' strikes) take the rows of kinds 0 and 1; other kinds nothing.
    void SpawnProjectile(int32_t kind, Vec2 from, Vec2 to, int32_t colourVariant, bool quiet);
    // The launch itself. Answers the slot launched, -1 when the pool was full,
    // nothing launched (quick battle, no pools) or the target too near to fly
    // (the impact then happens at once).
    int32_t LaunchProjectile(int32_t pool, Vec2 from, Vec2 to, int32_t startHeight, int32_t speedDivisor,
                             int32_t gravity, int32_t colourVariant, int32_t sizeRow, int32_t effectRow);
    // One flight step of every active projectile (pool 0 by battle time, pool 1
    // by frame time), after the camera's last change went to SetScrollDelta.
    void StepProjectiles(int32_t step0, int32_t step1);
    void SetScrollDelta(Vec2 d) { scrollDelta_ = d; }
    // Every active projectile rescaled to a new zoom.
    void SetProjectileZoom(int32_t zoom);
    // Every projectile of a pool ended (route arrows replaced).
    void StopPool(int32_t pool);

    int32_t ActiveCount(int32_t pool) const;
    const Projectile& At(int32_t pool, int32_t slot) const { return pools_[pool][slot]; }
    int32_t PoolSize(int32_t pool) const { return pools_[pool] ? kPoolSizes[pool] : 0; }
    static constexpr std::array<int32_t, 2> kPoolSizes = {kProjectilePool0, kProjectilePool1};
    int32_t ImpactCount() const { return impacts_; }
    const CVexorSurface* Texture() const { return texture_; }

private:
    // What a step asks of the world, asked once for all the flights of the step.
    struct StepFacts {
        bool paused = false, postBattle = false;
        Vec2 scroll{};
        int32_t trailWant = 8;
    };
    void Step(Projectile& p, int32_t t, const StepFacts& f);
    void Impact(const Projectile& p);
    void End(Projectile& p);
    void PlaceScreen(Projectile& p, int64_t a, Vec2 scroll);
    void LayTrail(Projectile& p, int64_t a, Vec2 stepVec, int32_t want);
    int32_t HalfAtZoom(int32_t v) const;
    // The trail laid at the projectile's head without a direction (every segment there).
    static TrailLayout AtHead(const Projectile& p, int32_t shown);

    IProjectileWorld* world_ = nullptr;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    CVexorSurface* texture_ = nullptr;
    CVexorSprite stamp_;  // the trails draw their segments through it
    std::array<std::unique_ptr<Projectile[]>, 2> pools_;
    std::array<int32_t, 2> cursor_{};
    std::array<int32_t, 2> flying_{};  // the flights in the air, by pool
    Vec2 scrollDelta_{};
    int32_t zoom_ = 0;
    int32_t impacts_ = 0;
};

}  // namespace battle::screen
