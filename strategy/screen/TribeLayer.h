// The force map's foreign tribes and the ruler's badge: each of the six tribe armies is a
// figure wandering by the city where it stands, tinted with its tribe's colour, and a
// threat effect over the city it marches on; the badge is the player ruler's framed face.
#pragma once

#include <array>
#include <cstdint>

#include "frame/Geometry.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;
class CEffectAnime;
class CForceMap;
class CVexorSurface;

inline constexpr int32_t kTribeCount = 6;
inline constexpr int32_t kTribePhaseSteps = 120;  // a 6-second cycle
inline constexpr uint32_t kTribePhaseMs = 50;
inline constexpr uint32_t kTribeMoveMs = 2000;
inline constexpr int32_t kTribeFigurePriority = 37;
inline constexpr int32_t kTribeArmyEffect = 79;
inline constexpr std::array<int32_t, kTribeCount> kTribeMoveSounds{176, 193, 178, 178, 172, 175};

// Tribe t's phase at a time: ((now - start) / 50 + 20 t) mod 120; 0 above tribe 5.
int32_t GetTribePhase(int32_t tribe, uint32_t now, uint32_t start);
// The figure's frame of a phase (frame 9 outside the player's turn and in the first 21
// steps).
int32_t GetTribeFrameOfPhase(int32_t phase, bool playerTurn);
// The horizontal wander offset of a phase (0 outside the player's turn).
int32_t GetTribeWanderOffset(int32_t phase, bool playerTurn);

class CTribeLayer {
public:
    bool Create(CGameData& db, CForceMap& map, zngl::IMemoryAllocator* allocator, uint32_t now);
    void Release();
    // Every tick and on show: hidden for a missing army or one without a leader, else at
    // its city with the frame and offset of its phase.
    void Update(uint32_t now);
    void Hide();
    // The walk from one city's icon to another's over 2000 ms (the right button ends
    // it, and so does the program closing); its own sound stops afterwards.
    void AnimateMove(int32_t tribe, int32_t fromCity, int32_t toCity);
    // The threat effects: restarted for every army with a record; effect 79 over its
    // target city.
    void ShowArmyEffects();
    void StopArmyEffect(int32_t tribe);
    void RefreshArmyEffect(int32_t tribe);
    int32_t EffectCity(int32_t tribe) const { return effectCity_[static_cast<std::size_t>(tribe)]; }
    uint32_t StartTime() const { return start_; }
    const CImageSprite& Figure(int32_t tribe) const { return figures_[static_cast<std::size_t>(tribe)]; }
    void AttachSprites();
    void DetachSprites();

private:
    void DrawFigure(int32_t tribe, int32_t frame);
    VxPoint FigurePlace(int32_t tribe, int32_t city, int32_t offset) const;

    CGameData* db_ = nullptr;
    CForceMap* map_ = nullptr;
    std::array<CImageSprite, kTribeCount> figures_{};
    std::array<uint32_t, kTribeCount> tints_{};
    std::array<int32_t, kTribeCount> drawnFrame_{};
    std::array<CEffectAnime*, kTribeCount> effects_{};
    std::array<int32_t, kTribeCount> effectCity_{};
    uint32_t start_ = 0;
    bool moving_ = false;
    VxPoint figureSize_{40, 40};
};
