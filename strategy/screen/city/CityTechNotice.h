// The city view's technology markers and their notice: over the left column's
// nine technology cells, marker A shows each technology's picture (usable or
// not), marker B its lock while secret plan 24 holds it back, and marker C a
// glow that swells, brightens and fades when a technology of the player's city
// changed. The notice runs in view mode 2 and ends when the player leaves it.
#pragma once

#include <array>
#include <cstdint>

#include "frame/Geometry.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;
class CTacMainBase;
class CView;
namespace zngl {
class IMemoryAllocator;
}

namespace cityview {

inline constexpr int32_t kTechSlots = 9;
inline constexpr int32_t kNoticeSoundUsable = 19, kNoticeSoundLocked = 33;

// The city's force is the player's and one of its 12 technology entities has
// its change mark set.
bool CityHasTechNotice(CGameData& db, int32_t city);
// Marker A's picture of technology `tech`.
inline int32_t GetTechMarkerImage(int32_t tech, bool usable) { return (usable ? 3222 : 3221) + 2 * tech; }

class CityTechNotice {
public:
    ~CityTechNotice() { Destroy(); }
    // The three markers of each slot whose entity holds a technology 0-36, over
    // the screen's first marker of the same cell.
    void Create(CTacMainBase& screen, int32_t city, zngl::IMemoryAllocator* allocator);
    void Destroy();
    // Each triple shown with the screen and the screen's marker of its cell.
    void Show(CTacMainBase& screen, bool viewShown);
    // Sound flag cleared, the flagged technologies' markers set for the notice.
    void Arm(CGameData& db);
    // One frame: `elapsed` ms (at most 1000 counted), in the screen's current
    // view mode. True when the notice ended in this frame.
    bool Run(CGameData& db, uint32_t elapsed, int32_t viewMode, bool inputEnabled);
    // Markers A and B shown and opaque, C hidden; the entities' marks cleared.
    void End(CGameData& db);

    bool Armed() const { return armed_; }
    int32_t Total() const { return total_; }
    bool SoundPlayed() const { return soundPlayed_; }
    int32_t SoundId() const { return sound_; }
    int32_t SavedMode() const { return savedMode_; }
    void SetSavedMode(int32_t mode) { savedMode_ = mode; }
    const CImageSprite& Glow(int32_t slot) const { return glow_[static_cast<std::size_t>(slot)]; }
    const CImageSprite& Picture(int32_t slot) const { return picture_[static_cast<std::size_t>(slot)]; }
    bool Exists(int32_t slot) const { return tech_[static_cast<std::size_t>(slot)] >= 0; }

private:
    std::array<CImageSprite, kTechSlots> picture_, lock_, glow_;
    std::array<VxRect, kTechSlots> rect_{};
    std::array<int32_t, kTechSlots> tech_{};
    std::array<bool, kTechSlots> flagged_{}, usable_{}, lockMade_{};
    int32_t city_ = -1;
    int32_t total_ = 0;
    int32_t savedMode_ = 0;
    int32_t sound_ = 0;
    bool armed_ = false, soundPlayed_ = false, made_ = false;
};

}  // namespace cityview
