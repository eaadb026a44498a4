#include "graphics/sprite/TiledGauge.h"

#include <algorithm>

#include "engine/MemoryAllocator.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/Surface.h"

bool TiledGauge::Create(VxPoint pos, CVexorSurface* sheet, const VxRect& image, int32_t tileWidth, int32_t length,
                        int32_t maximum, int32_t priority, CView* parent, zngl::IMemoryAllocator* allocator) {
    Release();
    if (!sheet || !allocator || tileWidth < 1 || length < 1 || maximum < 1 || RectEmpty(image)) return false;
    allocator_ = allocator;
    pos_ = pos;
    image_ = image;
    tileWidth_ = std::min(tileWidth, image.w);
    length_ = length;
    maximum_ = maximum;
    value_ = 0;
    visible_ = true;
    const int32_t count = (length + tileWidth_ - 1) / tileWidth_;
    for (int32_t i = 0; i < count; ++i) {
        CVexorSprite* s = zngl::New<CVexorSprite>(*allocator);
        if (!s) {
            Release();
            return false;
        }
        s->Create(sheet, priority, parent, kSpriteOpAlphaBlend);
        s->AddToCurrentScreen();
        tiles_.push_back(s);
    }
    Layout();
    return true;
}

int32_t TiledGauge::ShownLength() const {
    return static_cast<int32_t>(int64_t{value_} * length_ / maximum_);
}

void TiledGauge::Layout() {
    const int32_t shown = ShownLength();
    for (size_t i = 0; i < tiles_.size(); ++i) {
        const int32_t x = static_cast<int32_t>(i) * tileWidth_;
        const int32_t w = std::clamp(shown - x, 0, tileWidth_);
        CVexorSprite* s = tiles_[i];
        s->SetSourceRect({image_.x, image_.y, w, image_.h});
        s->SetRect({pos_.x + x, pos_.y, w, image_.h});
        s->SetVisible(visible_ && w > 0);
    }
}

void TiledGauge::SetVisible(bool on) {
    visible_ = on;
    Layout();
}

void TiledGauge::SetAlpha(uint8_t alpha) {
    for (CVexorSprite* s : tiles_) s->SetAlpha(alpha);
}

void TiledGauge::SetValue(int32_t value, int32_t smoothing) {
    value = std::clamp(value, 0, maximum_);
    if (smoothing <= 1) {
        value_ = value;
    } else {
        const int32_t diff = value - value_;
        int32_t step = diff / smoothing;
        if (step == 0 && diff != 0) step = diff > 0 ? 1 : -1;
        value_ += step;
    }
    Layout();
}

void TiledGauge::Release() {
    for (CVexorSprite* s : tiles_) zngl::Delete(*allocator_, s);
    tiles_.clear();
    value_ = 0;
}
