// The cut-in banners' sprites: for each of the banner manager's 15 slots one
// or two panels of 560 x 72 (the combo panels of image set 206, a plain plate
// when they are missing) with the slot's line written on them, placed,
// faded and shown as the manager's poses say, and released when the slot
// ends or the battle does. The manager decides everything; these only draw.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "battle/scene/BattleCombos.h"
#include "battle/scene/ScenePresentation.h"
#include "graphics/sprite/Sprite.h"

class CGameData;
class CVexorSpriteScreen;
class CVexorSurface;

namespace zngl {
class IMemoryAllocator;
}

namespace battle::screen {

inline constexpr int32_t kComboPanelFirst = 3931, kComboPanelSecond = 3939;
inline constexpr int32_t kBannerPriority = 0x30000;

// A banner's line: the message with its two officers in person slots 0 and 1
// and its number in slot 0 (empty without a database).
std::string BannerLineText(CGameData* db, int32_t message, int32_t first, int32_t second, int32_t number);

// A banner sprite: the sprite owns its panel surface and, in two-picture
// mode, a second panel it switches to.
class CComboSprite final : public CVexorSprite {
public:
    ~CComboSprite() override;
    bool Make(zngl::IMemoryAllocator* allocator, bool twoPicture);
    void ShowPicture(int32_t picture);
    CVexorSurface* Panel(int32_t picture) const { return picture == 1 && second_ ? second_ : first_; }
    bool TwoPicture() const { return second_ != nullptr; }
    int32_t comboId = -1;

private:
    void Free();
    CVexorSurface* first_ = nullptr;
    CVexorSurface* second_ = nullptr;
};

class BattleBanners {
public:
    // The text of a banner line: message id, the two officers (-1 none) and a number.
    using LineText = std::function<std::string(int32_t message, int32_t first, int32_t second, int32_t number)>;
    ~BattleBanners() { ReleaseAll(); }
    void Setup(zngl::IMemoryAllocator* allocator, CVexorSpriteScreen* screen, LineText text);
    void Prepare(const BannerContent& content);
    void Place(int32_t slot, int32_t sprite, const BannerPose& pose);
    void Remove(int32_t slot);
    void ReleaseAll();
    // The sprite of a slot (null: none made).
    const CComboSprite* Sprite(int32_t slot, int32_t sprite) const;
    int32_t SpriteCount() const;

private:
    void DrawPanel(CComboSprite& s, int32_t picture, int32_t panelImage, const std::string& line);
    zngl::IMemoryAllocator* allocator_ = nullptr;
    CVexorSpriteScreen* screen_ = nullptr;
    LineText text_;
    std::array<std::array<std::unique_ptr<CComboSprite>, 2>, kBannerSlots> slots_;
    bool missingLogged_ = false;
};

}  // namespace battle::screen
