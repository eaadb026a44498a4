// The march of an army on the force map: when an army sets out against a city in the war
// phases, a soldier figure in the attacker's force colour walks from the origin city's icon
// to the target's in 2000 ms, facing its way, fading in over the first 300 ms and out over
// the last 300 ms, while the march sound plays. Holding the left button triples its pace;
// the right button or the program closing ends it at once, and its sound stops. Nothing of
// the game changes.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/view/View.h"
#include "strategy/MapPresentation.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;
class CForceMap;

inline constexpr uint32_t kMarchMs = 2000;
inline constexpr int32_t kMarchSound = 176;
inline constexpr int32_t kMarchFigureRow = 2;
inline constexpr int32_t kMarchPriority = 0xFFFF;

// The twelve-way facing of a move by (dx, dy) on the screen: 0 straight down, turning
// through 1-5 on the right and 6 (straight up) to 11 on the left.
int32_t GetMarchDirection(int32_t dx, int32_t dy);

class CTacInvasionEff final : public CView {
public:
    explicit CTacInvasionEff(CGameData& db);
    ~CTacInvasionEff() override;

    // False, and nothing shown, without the figure sheet or a sprite, or when the origin
    // city does not exist. The figure takes the main colour of the origin's owner, each
    // channel rounded down to a multiple of 4; white without an owner.
    bool Setup(CView* parent, int32_t origin, int32_t target);
    // One frame; false once the march has ended (its time is up, the right button, or
    // the program closing).
    bool Step();
    void Release() override;
    void AttachSprites() override;
    bool DetachSprites() override;

    // Draws the figure as it stands `elapsed` ms into the march (the gallery's still and
    // the benchmark's frame); Step draws through it.
    void DrawAt(uint32_t elapsed);

    uint32_t Elapsed() const { return elapsed_; }
    int32_t SoundChannel() const { return channel_; }
    std::array<uint8_t, 4> FigureColour() const { return colour_; }  // blue, green, red, alpha
    const CImageSprite& Figure() const { return figure_; }
    // Where the figure stood before its first frame: the origin's icon corner.
    VxPoint StartPosition() const { return position_; }

private:
    void ResetState();
    void Start();
    // False once the march is over (its sound then stopped).
    bool AdvanceTime();
    void StopSound();
    VxRect CityRect(int32_t city) const;
    // The frame of the clip at the time, recoloured into the figure's surface; its hot spot.
    VxPoint DrawFigureFrame(int32_t direction, uint32_t elapsed);

    CGameData& db_;
    CImageSprite figure_;
    bool setUp_ = false;
    int32_t origin_ = -1, target_ = -1;
    std::array<uint8_t, 4> colour_{0xFF, 0xFF, 0xFF, 0xFF};
    uint32_t start_ = 0, last_ = 0, elapsed_ = 0;
    bool started_ = false;
    VxPoint position_{};
    int32_t channel_ = -1;
};

// The program's march: plays each march on the force map shown and waits for its end.
class CWindowInvasionEffect final : public IInvasionEffect {
public:
    explicit CWindowInvasionEffect(CGameData& db) : db_(db) {}
    void PlayInvasionEffect(int32_t origin, int32_t target) override;
    int32_t MarchesShown() const { return shown_; }

private:
    CGameData& db_;
    int32_t shown_ = 0;
};
