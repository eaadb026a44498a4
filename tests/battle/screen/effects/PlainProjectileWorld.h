// The projectile tests' world: a map point is the world point (halved at zoom
// 1), the scroll, zoom, pause and result display are the test's to set, and
// the effects and sounds asked for are recorded.
#pragma once

#include <vector>

#include "battle/screen/effects/BattleProjectiles.h"

namespace battle::screen::test {

class PlainProjectileWorld final : public IProjectileWorld {
public:
    Vec2 MapPoint(Vec2 world, int32_t zoom) const override {
        return zoom == 1 ? Vec2{world.x / 2, world.y / 2} : world;
    }
    Vec2 ScrollOffset() const override { return scroll; }
    int32_t Zoom() const override { return zoom; }
    Vec2 MapExtent(int32_t z) const override { return z == 1 ? Vec2{1536, 1344} : Vec2{3072, 2688}; }
    bool Quick() const override { return quick; }
    bool Paused() const override { return paused; }
    bool PostBattle() const override { return post; }
    VxRect Display() const override { return {0, 0, 1024, 576}; }
    CEffectAnime* PlayEffect(int32_t kind, VxPoint at, bool option) override {
        effects.push_back({kind, at, option});
        return nullptr;
    }
    void PlaySoundAt(int32_t id, Vec2 world) override { sounds.push_back({id, world}); }

    struct Effect {
        int32_t kind;
        VxPoint at;
        bool option;
    };
    struct Sound {
        int32_t id;
        Vec2 at;
    };
    Vec2 scroll{};
    int32_t zoom = 0;
    bool quick = false, paused = false, post = false;
    std::vector<Effect> effects;
    std::vector<Sound> sounds;
};

// World units to the fixed point of positions.
inline Vec2 Fx(int32_t x, int32_t y) { return {x * 1024, y * 1024}; }

}  // namespace battle::screen::test
