// The pause sprite: the picture centred on the display while the battle is
// paused, its alpha pulsing between 127 and 255 once a second (up through the
// first half of each second of the battle's tick time, down through the rest).
#pragma once

#include <cstdint>

#include "ui/widgets/pictures/ImageSprites.h"

namespace zngl {
class IMemoryAllocator;
}

namespace battle::screen {

inline constexpr int32_t kPauseSpriteImage = 2917;
inline constexpr int32_t kPauseSpriteW = 240, kPauseSpriteH = 72;

// The alpha at a time in milliseconds.
uint8_t PauseSpriteAlpha(uint32_t timeMs);

class BattlePauseSprite {
public:
    // The picture (a plain dark panel when it is missing, logged), centred and hidden.
    void Create(CView* parent, int32_t priority, zngl::IMemoryAllocator* allocator, int32_t displayW, int32_t displayH);
    void Release();
    void Centre(int32_t displayW, int32_t displayH);
    // Every frame: shown or not, and the pulse at the battle's tick time.
    void Update(bool shown, uint32_t timeMs);
    bool IsCreated() const { return created_; }
    const CImageSprite& Sprite() const { return sprite_; }

private:
    CImageSprite sprite_;
    bool created_ = false;
};

}  // namespace battle::screen
