/*
 * Flies missiles across the battle display as short coloured trails, from launch through landing
 * to removal. CreateProjectiles paints one shared colour texture and fills two fixed pools, whose
 * trail sprites stay in the sprite screen while slots are reused. A launch claims a free slot and
 * works out its duration and arc; StepProjectiles then advances the clock of each active flight,
 * and position and trail follow from that clock. The scroll delta must be set before a step,
 * because it is taken out of the measured movement. Every ending goes through End, which keeps the
 * per-pool flight counts right.
 */
#include "battle/screen/effects/BattleProjectiles.h"

#include <algorithm>
#include <cmath>

#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/sprite/EffectAnime.h"
#include "graphics/sprite/SpriteScreen.h"

namespace battle::screen {

namespace {

constexpr int32_t kTrailPriority = 512;
constexpr int32_t kBlock = kTrailBlock;  // texture block and trail segment size in pixels

// The speed divisor is also the shortest distance that flies at all. Kind 8's INT32_MIN lets any
// distance pass that test, and its quotient of zero or less is clamped to a duration of 1 ms, so
// it lands almost at once.
constexpr std::array<ProjectileKind, kProjectileKinds> kKinds = {{
    {0, 512, 5, 0, 0},
    {0, 768, 8, 0, 0},
    {0, 512, 0, 1, 1},
    {0, 768, 0, 1, 1},
    {0, 512, 0, 1, 2},
    {0, 768, 0, 2, 3},
    {64, 384, 8, 2, 4},
    {8, 128, 32, 2, 5},
    {0, INT32_MIN, 0, 2, 6},
    {48, 512, 4, 0, 0},
    {48, 512, 4, 0, 0},
}};

// Columns run launch, impact, flight, flags, sound, where sound -1 is silence. Flags add up: 3 is
// kEffectFollows plus kTrailHidden, so the launch effect is seen in place of the trail, and 7 adds
// kLaunchOption.
constexpr std::array<ProjectileEffectRow, 7> kEffectRows = {{
    {kNoEffect, kNoEffect, kNoEffect, 0, -1},
    {kNoEffect, 8, kNoEffect, 0, -1},
    {kNoEffect, 16, kNoEffect, 0, -1},
    {14, 12, kNoEffect, 3, -1},
    {26, 11, kNoEffect, 7, 169},
    {27, 9, kNoEffect, 7, 169},
    {kNoEffect, 10, kNoEffect, 0, 161},
}};

// Colour variants 0 (bluish) and 2 (reddish) as the battle gives them; 1
// (greenish) and 3 (golden) are drawn in the same steps for the other sides.
constexpr std::array<std::array<uint32_t, 16>, 4> kVariantColours = {{
    {0xA0F0F0F0, 0xA0F0F0F0, 0xA0E0E0F0, 0xB0F0F0F0, 0xA04060E0, 0xA06060E0, 0xA0C0D0F0, 0xA0C0C0F0, 0xA0A0C0F0,
     0xA080C0F0, 0xA080A0E0, 0xA080A0E0, 0xA08080E0, 0xA08080E0, 0xA06080E0, 0xA06060E0},
    {0xA0F0F0F0, 0xA0F0F0F0, 0xA0E0F0E0, 0xB0F0F0F0, 0xA040E060, 0xA060E060, 0xA0C0F0D0, 0xA0C0F0C0, 0xA0A0F0C0,
     0xA080F0C0, 0xA080E0A0, 0xA080E0A0, 0xA080E080, 0xA080E080, 0xA060E080, 0xA060E060},
    {0xA0F0F0F0, 0xA0F0F0F0, 0xA0F0E0E0, 0xB0F0F0F0, 0xA0E06040, 0xA0E06060, 0xA0F0D0C0, 0xA0F0C0C0, 0xA0F0C0A0,
     0xA0E0A080, 0xA0E0A080, 0xA0E08080, 0xA0E08060, 0xA0D06060, 0xA0D06060, 0xA0D06060},
    {0xA0F0F0F0, 0xA0F0F0F0, 0xA0F0F0E0, 0xB0F0F0F0, 0xA0E0C040, 0xA0E0C060, 0xA0F0E8C0, 0xA0F0E0C0, 0xA0F0D8A0,
     0xA0E0C880, 0xA0E0C080, 0xA0E0B880, 0xA0E0B060, 0xA0D0A860, 0xA0D0A060, 0xA0D0A060},
}};

// Takes 64-bit differences because a 32-bit square overflows above 46340, which is only about 45
// world units at 10 fraction bits. The root is cut to a whole number.
int64_t Length(int64_t x, int64_t y) { return static_cast<int64_t>(std::sqrt(static_cast<double>(x * x + y * y))); }

// Multiplies before dividing, so short steps are not lost: from 100 to 200 at 50 of 200 gives 125.
// At num == den it is exactly b; den must not be 0, which the minimum duration of 1 ensures.
Vec2 Lerp(Vec2 a, Vec2 b, int64_t num, int64_t den) {
    return {static_cast<int32_t>(a.x + (int64_t{b.x} - a.x) * num / den),
            static_cast<int32_t>(a.y + (int64_t{b.y} - a.y) * num / den)};
}

}  // namespace

// Out-of-range kinds get the nearest row, so 12 answers kind 10 here; the mapping of 11 and 12 to
// 0 and 1 is made only in SpawnProjectile. The bounds are literals and must follow the table
// sizes.
const ProjectileKind& GetProjectileKind(int32_t kind) { return kKinds[static_cast<size_t>(std::clamp(kind, 0, 10))]; }
const ProjectileEffectRow& GetProjectileEffectRow(int32_t row) {
    return kEffectRows[static_cast<size_t>(std::clamp(row, 0, 6))];
}
// Only the variant picks the colours, the size row drops out: row 9 (size row 2, variant 1) uses
// palette 1. Both indices wrap, so no input reads outside the table.
uint32_t ProjectileColour(int32_t row, int32_t segment) {
    return kVariantColours[static_cast<size_t>(row & 3)][static_cast<size_t>(segment & 15)];
}

// The world is kept by pointer and must live until DestroyProjectiles. It is stored only once the
// texture exists, so after a failure launches, steps and zoom changes return at their world_
// check.
bool ProjectileManager::CreateProjectiles(zngl::IMemoryAllocator* allocator, IProjectileWorld& world,
                                          CVexorSpriteScreen* screen) {
    DestroyProjectiles();
    texture_ = NewSurface(allocator);
    if (!texture_ || !texture_->Create(64, 64, allocator)) {
        GetErrLog().Writef("battle screen: no projectile texture\n");
        DeleteSurface(texture_);
        texture_ = nullptr;
        return false;
    }
    // Sixteen blocks fit across the 64 pixels only while kTrailBlock is at most 4. Launches select
    // rows 0 to 11 (three size rows of four variants).
    for (int32_t r = 0; r < 16; ++r)
        for (int32_t c = 0; c < 16; ++c)
            texture_->FillRect({c * kBlock, r * kBlock, kBlock, kBlock}, ProjectileColour(r, c), 0);
    world_ = &world;
    allocator_ = allocator;
    zoom_ = world.Zoom();
    // Comes before the trails because each of them is given the stamp's address.
    stamp_.Create(texture_, kTrailPriority, nullptr, kSpriteOpAlphaBlend);
    // Each trail goes in right after the one before it (the walk to the place is made once).
    const CVexorSprite* last = nullptr;
    for (int32_t pool = 0; pool < 2; ++pool) {
        // The arrays never grow or move, so the trail addresses handed to the screen, and `last`,
        // stay valid until the pool is destroyed.
        pools_[pool] = std::make_unique<Projectile[]>(static_cast<size_t>(kPoolSizes[pool]));
        cursor_[pool] = 0;
        for (int32_t i = 0; i < kPoolSizes[pool]; ++i) {
            ProjectileTrailSprite& s = pools_[pool][i].trail;
            s.Setup(texture_, kTrailPriority, &stamp_);
            if (screen)
                s.AddToScreenAfter(screen, last);
            else
                s.AddToCurrentScreen();
            last = &s;
        }
    }
    impacts_ = 0;
    return true;
}

// Also works when nothing or only part was created, since empty pools are skipped; both the
// destructor and CreateProjectiles rely on that. Trails leave the screen before their pool is
// freed, and the stamp lets go of the texture before it is deleted.
void ProjectileManager::DestroyProjectiles() {
    for (int32_t pool = 0; pool < 2; ++pool) {
        if (!pools_[pool]) continue;
        for (int32_t i = 0; i < kPoolSizes[pool]; ++i) {
            Projectile& p = pools_[pool][i];
            if (p.active) End(p);
            p.trail.RemoveFromScreen();
            p.trail.Reset();
        }
        pools_[pool].reset();
    }
    stamp_.Reset();
    flying_ = {};
    DeleteSurface(texture_);
    texture_ = nullptr;
    allocator_ = nullptr;
    world_ = nullptr;
}

// Zoom 1 draws vertical offsets at half size: 68 pixels become 34.
int32_t ProjectileManager::HalfAtZoom(int32_t v) const { return zoom_ == 1 ? v / 2 : v; }

TrailLayout ProjectileManager::AtHead(const Projectile& p, int32_t shown) {
    return {{p.screen.x, p.screen.y}, 0, 0, shown, p.sizeRow};
}

void ProjectileManager::SpawnProjectile(int32_t kind, Vec2 from, Vec2 to, int32_t colourVariant, bool quiet) {
    // The soldiers' strike kinds 11 and 12 fly as kinds 0 and 1.
    if (kind == 11 || kind == 12) kind -= 11;
    if (kind < 0 || kind >= kProjectileKinds) return;
    const ProjectileKind& k = kKinds[static_cast<size_t>(kind)];
    // Effect row 0 has no flags either, so a quiet flight of a kind whose trail is normally
    // hidden, such as 5, shows its trail.
    LaunchProjectile(0, from, to, k.startHeight, k.speedDivisor, k.gravity, colourVariant, k.sizeRow,
                     quiet ? 0 : k.effectRow);
}

int32_t ProjectileManager::LaunchProjectile(int32_t pool, Vec2 from, Vec2 to, int32_t startHeight,
                                            int32_t speedDivisor, int32_t gravity, int32_t colourVariant,
                                            int32_t sizeRow, int32_t effectRow) {
    if (!world_ || pool < 0 || pool > 1 || !pools_[pool] || world_->Quick()) return -1;
    sizeRow = std::clamp(sizeRow, 0, 2);
    colourVariant &= 3;
    effectRow = std::clamp(effectRow, 0, 6);
    // Whole world units, rounded down, are enough for the map lookup; the distance below keeps the
    // full precision.
    const Vec2 ws{from.x >> 10, from.y >> 10}, we{to.x >> 10, to.y >> 10};
    const int64_t c = Length(int64_t{to.x} - from.x, int64_t{to.y} - from.y);
    // For a divisor of 512 this is less than half a world unit. Such a launch takes no slot, so it
    // lands even when the pool is full.
    if (c < speedDivisor) {
        // Too near to fly: only the impact.
        Projectile tmp;
        // These four fields are all that Impact reads.
        tmp.worldEnd = we;
        tmp.mapEnd = world_->MapPoint(we, zoom_);
        const Vec2 so = world_->ScrollOffset();
        tmp.screen = {tmp.mapEnd.x + so.x, tmp.mapEnd.y + so.y};
        tmp.effectRow = effectRow;
        Impact(tmp);
        return -1;
    }
    Projectile* slot = nullptr;
    const int32_t n = kPoolSizes[pool];
    if (flying_[static_cast<size_t>(pool)] >= n) return -1;  // the pool is full: the launch is dropped
    // The search starts after the slot given last, so the slots are used in turn and a free one is
    // usually found at once; after slot 511 of pool 0 the cursor returns to 0.
    for (int32_t i = 0; i < n; ++i) {
        const int32_t at = (cursor_[pool] + i) % n;
        if (!pools_[pool][at].active) {
            slot = &pools_[pool][at];
            cursor_[pool] = (at + 1) % n;
            break;
        }
    }
    if (!slot) return -1;  // the pool is full: the launch is dropped
    Projectile& p = *slot;
    p.worldStart = ws;
    p.worldEnd = we;
    p.mapStart = p.mapNow = world_->MapPoint(ws, zoom_);
    p.mapEnd = world_->MapPoint(we, zoom_);
    // Must change together with the flight count below, as End takes a flight off the count only
    // while it is active.
    p.active = p.fresh = true;
    ++flying_[static_cast<size_t>(pool)];
    p.elapsed = p.previous = 0;
    p.ownSizeRow = sizeRow;
    // The own size row is kept apart because a zoom change restores it, and because trail length
    // and lingering after the landing depend on it, not on the drawn size.
    p.sizeRow = zoom_ == 1 ? 2 : sizeRow;
    // Milliseconds: 500 world units are 512000, which at divisor 512 take 1000 ms.
    const int64_t dur = speedDivisor == 0 ? c : c / speedDivisor;
    p.duration = static_cast<int32_t>(std::clamp<int64_t>(dur, 1, INT32_MAX));
    p.startHeight = startHeight;
    p.gravity = gravity;
    const int64_t d = p.duration;
    // Chosen so that the arc has sunk by the start height when the duration is over, in 1/1024
    // pixels per ms. Duration 1000, gravity 5 and start height 0 give (200000 - 0) / 1000 = 200.
    // Gravity 0 means a straight line.
    p.climb = gravity != 0 ? (d * d / gravity - int64_t{startHeight} * 1024) / d : 0;
    p.colourRow = colourVariant + 4 * sizeRow;
    p.effectRow = effectRow;
    p.ringCursor = p.ringCount = 0;
    p.shownSegments = 0;
    const Vec2 so = world_->ScrollOffset();
    p.screen = {p.mapStart.x + so.x, p.mapStart.y + so.y - HalfAtZoom(startHeight + 4)};
    p.trail.Place(AtHead(p, 0), false);
    p.trail.SetColourRow(p.colourRow);
    p.launchEffect = nullptr;
    const ProjectileEffectRow& row = kEffectRows[static_cast<size_t>(effectRow)];
    if (row.launch != kNoEffect)
        p.launchEffect = world_->PlayEffect(row.launch, {p.screen.x, p.screen.y}, (row.flags & kLaunchOption) != 0);
    return static_cast<int32_t>(slot - pools_[pool].get());
}

void ProjectileManager::StepProjectiles(int32_t step0, int32_t step1) {
    if (!world_) return;
    const std::array<int32_t, 2> steps = {step0, step1};
    StepFacts f;
    f.paused = world_->Paused();
    f.postBattle = world_->PostBattle();
    f.scroll = world_->ScrollOffset();
    // Shifts 0 to 3 average 8, 4, 2 or 1 steps.
    f.trailWant = std::max(1, 8 >> std::clamp(world_->TrailShift(), 0, 3));
    for (int32_t pool = 0; pool < 2; ++pool) {
        if (!pools_[pool]) continue;
        for (int32_t i = 0; i < kPoolSizes[pool]; ++i)
            if (pools_[pool][i].active) Step(pools_[pool][i], steps[static_cast<size_t>(pool)], f);
    }
}

void ProjectileManager::Step(Projectile& p, int32_t t, const StepFacts& f) {
    const Vec2 d = scrollDelta_;
    // Forgotten as soon as it ends, so that the flight no longer moves or stops it.
    if (p.launchEffect && !p.launchEffect->IsRunning()) p.launchEffect = nullptr;
    if (f.paused) {
        // A paused flight stands on the ground; only the scroll moves it on the display.
        p.screen = {p.screen.x - d.x, p.screen.y - d.y};
        p.trail.Shift(-d.x, -d.y);
        return;
    }
    // The time before the step lets the landing happen just once: with duration 200, a step from
    // 190 to 210 lands, the next one from 210 does not.
    p.previous = p.elapsed;
    p.elapsed = static_cast<int32_t>(std::min<int64_t>(int64_t{p.elapsed} + std::max(t, 0), INT32_MAX));
    // The impact comes before the end, so a long frame that passes both still lands.
    if (p.elapsed > p.duration && p.previous <= p.duration && !f.postBattle) Impact(p);
    // Time in ms that the projectile stays after its duration before the slot is freed.
    const int32_t tail = p.ownSizeRow == 1 ? 500 : 100;
    if (int64_t{p.elapsed} > int64_t{p.duration} + tail) {
        End(p);
        return;
    }
    int64_t a = p.elapsed;
    if (p.elapsed > p.duration) {
        a = p.duration;
        // Size row 1 rests at its end for 300 ms, then runs back along its path at a third of the
        // speed: duration 1000 and elapsed 1450 give r = -150 and a = 950. The lower bound of 0
        // keeps very short flights from passing their start.
        if (p.ownSizeRow == 1) {
            const int64_t r = int64_t{p.duration} - p.elapsed + 300;
            if (r < 0) a = std::max<int64_t>(0, p.duration + r / 3);
        }
    }
    const Vec2 before = p.screen;
    PlaceScreen(p, a, f.scroll);
    // Adding the scroll delta leaves the missile's own movement: if it flies 3 pixels right while
    // the scroll moves the picture 10 left, the display shows -7, and -7 + 10 = 3.
    const Vec2 stepVec{p.screen.x - before.x + d.x, p.screen.y - before.y + d.y};
    // The first step only places the missile; the trail, still hidden from the launch, needs a
    // movement and appears from the second step on.
    if (p.fresh) {
        p.fresh = false;
        return;
    }
    LayTrail(p, a, stepVec, f.trailWant);
    const ProjectileEffectRow& row = kEffectRows[static_cast<size_t>(p.effectRow)];
    if (p.launchEffect && (row.flags & kEffectFollows)) p.launchEffect->SetPosition({p.screen.x, p.screen.y});
    if (row.flight != kNoEffect) world_->PlayEffect(row.flight, {p.screen.x, p.screen.y}, false);
}

void ProjectileManager::PlaceScreen(Projectile& p, int64_t a, Vec2 so) {
    p.mapNow = Lerp(p.mapStart, p.mapEnd, a, p.duration);
    // Height is in 1/1024 pixels. With climb 200 and gravity 5, time 500 gives 100000 - 50000 =
    // 50000, about 48 pixels; time 1000 gives 0 again. A larger gravity value makes a flatter arc.
    int64_t height = a * p.climb + p.startHeight;
    if (p.gravity != 0) height -= a * a / p.gravity;
    if (zoom_ == 1) height /= 2;
    // Display y grows downwards, so height is subtracted. The start height plus 4 pixels is a
    // fixed lift apart from the arc, which leaves the landing about 4 pixels above the end point,
    // or 2 at zoom 1.
    p.screen = {p.mapNow.x + so.x,
                static_cast<int32_t>(p.mapNow.y + so.y - (height >> 10) - HalfAtZoom(p.startHeight + 4))};
}

void ProjectileManager::LayTrail(Projectile& p, int64_t a, Vec2 stepVec, int32_t want) {
    p.ring[static_cast<size_t>(p.ringCursor)] = stepVec;
    p.ringCursor = (p.ringCursor + 1) % 8;
    p.ringCount = std::min(p.ringCount + 1, 8);
    const int32_t n = std::min(want, p.ringCount);
    int64_t sx = 0, sy = 0;
    for (int32_t k = 0; k < n; ++k) {
        // k = 0 is the newest step; adding 8 keeps the index from going negative, so cursor 0
        // reads entry 7.
        const Vec2 v = p.ring[static_cast<size_t>((p.ringCursor - 1 - k + 8) % 8)];
        sx += v.x;
        sy += v.y;
    }
    const ProjectileEffectRow& row = kEffectRows[static_cast<size_t>(p.effectRow)];
    if (row.flags & kTrailHidden) {
        p.trail.HideAll();
        p.shownSegments = 0;
        return;
    }
    // The averaged direction (none for a trail that stood still), in 1/256 pixels.
    const bool moved = sx != 0 || sy != 0;
    double dx = 0.0, dy = 0.0;
    if (moved) {
        const double len = std::sqrt(static_cast<double>(sx * sx + sy * sy));
        dx = static_cast<double>(sx) / len, dy = static_cast<double>(sy) / len;
    }
    // A small missile shows half its trail while young and while turning sharply
    // (the last step leaves the averaged direction by more than 60 degrees).
    bool half = false;
    if (p.ownSizeRow < 1) {
        // The time is capped at the duration, so a flight shorter than 200 ms keeps the half trail
        // throughout.
        half = a < 200;
        if (!half && moved && (stepVec.x != 0 || stepVec.y != 0)) {
            const double stepLen = std::sqrt(double(stepVec.x) * stepVec.x + double(stepVec.y) * stepVec.y);
            // The dot product with a unit vector is the step length times the cosine of the turn,
            // and cos 60 is 0.5.
            half = (stepVec.x * dx + stepVec.y * dy) < 0.5 * stepLen;
        }
    }
    const int32_t shown = half ? kTrailSprites / 2 : kTrailSprites;
    // The segments one after another by their widths.
    const int32_t ux = static_cast<int32_t>(dx * 256), uy = static_cast<int32_t>(dy * 256);
    // The whole trail moves at once: the boxes it left and took are marked.
    p.trail.Place({{p.screen.x, p.screen.y}, ux, uy, shown, p.sizeRow}, true);
    p.shownSegments = shown;
}

void ProjectileManager::Impact(const Projectile& p) {
    ++impacts_;
    const VxRect disp = world_->Display();
    const Vec2 so = world_->ScrollOffset();
    const Vec2 endScreen{p.mapEnd.x + so.x, p.mapEnd.y + so.y};
    // Tests where the missile was last placed, not its end point, with the right and bottom edges
    // outside. An impact out of view is counted but neither seen nor heard.
    const bool inside = p.screen.x >= disp.x && p.screen.y >= disp.y && p.screen.x < disp.x + disp.w &&
                        p.screen.y < disp.y + disp.h;
    if (!inside) return;
    const ProjectileEffectRow& row = kEffectRows[static_cast<size_t>(p.effectRow)];
    if (row.impact != kNoEffect) world_->PlayEffect(row.impact, {endScreen.x, endScreen.y}, false);
    if (row.sound != -1) world_->PlaySoundAt(row.sound, p.worldEnd);
}

void ProjectileManager::End(Projectile& p) {
    if (p.active) {
        // Only the reference is passed in, so the pool is told from the address.
        const bool second = pools_[1] && &p >= pools_[1].get() && &p < pools_[1].get() + kPoolSizes[1];
        --flying_[second ? 1 : 0];
    }
    p.active = false;
    p.trail.HideAll();
    if (p.launchEffect && p.launchEffect->IsRunning()) p.launchEffect->Stop();
    p.launchEffect = nullptr;
    p.shownSegments = 0;
}

// Flights end where they are, without an impact.
void ProjectileManager::StopPool(int32_t pool) {
    if (pool < 0 || pool > 1 || !pools_[pool]) return;
    for (int32_t i = 0; i < kPoolSizes[pool]; ++i)
        if (pools_[pool][i].active) End(pools_[pool][i]);
}

void ProjectileManager::SetProjectileZoom(int32_t zoom) {
    if (!world_) return;
    const int32_t old = zoom_;
    // Set before the flights are placed again, because PlaceScreen reads it.
    zoom_ = zoom;
    if (old == zoom) return;
    const Vec2 eo = world_->MapExtent(old), en = world_->MapExtent(zoom);
    // With an extent going from 2000 to 1000, x 600 becomes 300. A zero old extent leaves the
    // coordinate as it is instead of dividing by it.
    auto scale = [&](Vec2 v) {
        return Vec2{eo.x ? static_cast<int32_t>(int64_t{v.x} * en.x / eo.x) : v.x,
                    eo.y ? static_cast<int32_t>(int64_t{v.y} * en.y / eo.y) : v.y};
    };
    for (int32_t pool = 0; pool < 2; ++pool) {
        if (!pools_[pool]) continue;
        for (int32_t i = 0; i < kPoolSizes[pool]; ++i) {
            Projectile& p = pools_[pool][i];
            if (!p.active) continue;
            p.sizeRow = zoom == 1 ? 2 : p.ownSizeRow;
            p.mapStart = scale(p.mapStart);
            p.mapEnd = scale(p.mapEnd);
            p.mapNow = scale(p.mapNow);
            const int64_t a = std::min<int64_t>(p.elapsed, p.duration);
            PlaceScreen(p, a, world_->ScrollOffset());
            // The stored steps are in pixels of the old zoom and would bend the averaged
            // direction.
            p.ringCount = 0;
            // Every segment gathers at the head, in the new sizes.
            p.trail.Place(AtHead(p, p.trail.Layout().shown), p.trail.IsVisible());
        }
    }
}

int32_t ProjectileManager::ActiveCount(int32_t pool) const {
    return pool < 0 || pool > 1 || !pools_[pool] ? 0 : flying_[static_cast<size_t>(pool)];
}

}  // namespace battle::screen
