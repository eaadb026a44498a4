// The negotiation screens behind the engine's interface: the backdrop picture scaled to
// cover the display, the negotiation's own sprite screen with the strategy phase's
// balloon moved onto it and back, the force map's focus on the player's city, the deal
// with a foreign tribe in its dialog, and the plan to give up in the plan-card dialog.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/surface/Geometry.h"
#include "strategy/diplomacy/NegotiationPlayerUi.h"
#include "graphics/resources/ImageSet.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;

inline constexpr int32_t kNegotiationBackdropPriority = 0x20000;
inline constexpr int32_t kNegotiationBalloonPriority = 0x10000000;
// The image sets of the negotiation's dialogs: plates, frames, buttons, markers, and the
// dialog frame's own sets (frame 79, standard buttons and hint plate 83, panels 44), which
// every step's dialog would otherwise load and unpack again.
inline constexpr std::array<int32_t, 12> kNegotiationSceneSets = {38, 42, 53, 69, 85, 186, 187, 80, 70, 79, 83, 44};
inline constexpr VxPoint kForceBackdropSize{1920, 1440};
inline constexpr VxPoint kTribeBackdropSize{1280, 960};
inline constexpr int32_t kTribeBackdropPicture = 1336;
// The plan choice of a full force.
inline constexpr VxPoint kPlanDropDialogSize{1024, 390};

// The picture's decoding size: 1336 at 1280 x 960, every other backdrop at 1920 x 1440.
VxPoint NegotiationBackdropSize(int32_t picture);
// Where the picture goes to cover the display at its own shape, centred: as wide as the
// display when the display is at least as wide as the picture's shape, else as high.
VxRect NegotiationBackdropRect(VxPoint display, VxPoint picture);

// The backdrop sprite: shown once (a second show while one is up does nothing), released
// once. The last picture is kept decoded (one picture's memory) so that the next
// negotiation shows it again without decoding; Free gives that memory back.
class CNegotiationBackdropSprite {
public:
    CNegotiationBackdropSprite() = default;
    ~CNegotiationBackdropSprite() { Free(); }
    CNegotiationBackdropSprite(const CNegotiationBackdropSprite&) = delete;
    CNegotiationBackdropSprite& operator=(const CNegotiationBackdropSprite&) = delete;

    void Show(int32_t picture);
    void Release();
    void Free();
    bool IsShown() const { return shown_; }
    int32_t Picture() const { return picture_; }
    const CImageSprite& Sprite() const { return sprite_; }

private:
    CImageSprite sprite_;
    int32_t picture_ = -1;
    int32_t keptPicture_ = -1;  // the picture the sprite's surface holds decoded
    bool shown_ = false;
};

class CWindowNegotiationPlayerUi final : public INegotiationPlayerUi {
public:
    explicit CWindowNegotiationPlayerUi(CGameData& db) : db_(db) {}
    ~CWindowNegotiationPlayerUi() override;

    int32_t RunNegotiationStep(CGameData& db, NegotiationProposal& proposal) override;
    int32_t ChooseTribeDeal(CGameData& db, int32_t envoy, int32_t foreignForce, ForeignTribeDeal& deal) override;
    int32_t ChoosePlanToDrop(CGameData& db, int32_t force, int32_t incomingPlan, int32_t screen,
                             int32_t* dropped) override;
    // The backdrop, and the image sets the negotiation's dialogs draw from held from the
    // first scene on (given back with this object), so that each step's dialog finds them
    // loaded and a later negotiation does not decode them again.
    void ShowBackdrop(int32_t picture) override;
    void ReleaseBackdrop() override;
    void PushNegotiationScreen() override;
    void PopNegotiationScreen() override;
    void FocusPlayerCity() override;

    const CNegotiationBackdropSprite& Backdrop() const { return backdrop_; }
    bool ScreenPushed() const { return pushed_; }

private:
    CGameData& db_;
    CNegotiationBackdropSprite backdrop_;
    CImageSetHold sceneSets_;
    bool pushed_ = false;
    int32_t balloonPriority_ = 0;  // the balloon's priority before it moved up
    bool balloonMoved_ = false;
};
