// CMapWarEffects: the banner across the middle of the screen over a quick battle. The two
// commanders' faces face each other in framed panels, each with its side, force and name
// and its troops; the title names the battle's city; an emblem stands between the panels.
// The banner slides in over one second, then plays one random clash after another (the
// faces lunge, the emblem flashes, clash sounds and a battle noise play) while the battle
// runs; once the battle reports a winner it greys the loser out over his face's defeat
// effect for one second and is done.
//
// It only presents: it never touches the battle (nothing is posted to the battle, no flag
// of it is changed), so a battle gives the same result with or without it.
#pragma once

#include <array>
#include <optional>
#include <cstdint>

#include "graphics/resources/ImageSet.h"
#include "graphics/view/View.h"
#include "strategy/MapPresentation.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;
class CVexorSurface;

inline constexpr int32_t kBannerWidth = 1280, kBannerHeight = 484;
inline constexpr int32_t kBannerPriority = 48;
inline constexpr uint32_t kBannerIntroMs = 1000, kBannerEndMs = 1000;
inline constexpr int32_t kBannerBandSet = 81, kBannerBandFirst = 798, kBannerBandLast = 806;
// The banner's own pictures: the panel frame, the emblem and the title plate.
inline constexpr int32_t kBannerPictureSet = 142;
inline constexpr int32_t kBannerPanelFrame = 2378, kBannerEmblem = 2379, kBannerTitlePlate = 2381;
inline constexpr int32_t kBannerDefeatEffect = 31;
inline constexpr int32_t kBannerStartSound = 128, kBannerDefeatSound = 129, kBannerClashSound = 140;
inline constexpr int32_t kBannerNoiseFirst = 155, kBannerNoiseLast = 157;
inline constexpr int32_t kBannerNoiseMs = 3000;

// The elements: 0 band, 1 emblem, 2 title, 3 left panel, 4 right panel, 5 left count,
// 6 right count.
enum BannerElement : int32_t { kBandElement, kEmblemElement, kTitleElement, kLeftPanel, kRightPanel, kLeftCount,
                               kRightCount, kBannerElements };
// An element's rectangle inside the banner area.
VxRect GetWarBannerElementRect(int32_t element);
// Where an element rests on the display: its rectangle's origin plus the area's origin
// (the area centred on the display); (0, 0) for an index outside 0-6.
VxPoint GetWarBannerElementPosition(int32_t element);
// The clash kinds' lengths (ms): 2400, 1800, 2200; 0 outside 0-2.
int32_t GetClashDuration(int32_t kind);
// A kind's face shake (pixels) and emblem level at d ms into the clash.
int32_t GetClashShake(int32_t kind, int32_t d);
int32_t GetClashEmblemLevel(int32_t kind, int32_t d);
// The emblem's colour multiplier at a level: 0xFF000000 + c x 0x010101, c = level x 64 /
// 100 in 0-255 (100 the neutral 0xFF404040, 400 full brightness).
uint32_t GetEmblemColour(int32_t level);
// Fades the band's ends on rows 0 to h - 1 of the band surface: nothing when w <= 1024 or
// the display is at most 1024 wide; else the alpha of the left columns e = (w - 1024) / 2
// down to 0 falls from 100 % to about 0 %, and so does that of columns 1152-1279.
void FadeBandEdges(CVexorSurface& band, int32_t w, int32_t h, int32_t displayWidth);

class CMapWarEffects final : public CView, public IMapBattleBanner {
public:
    explicit CMapWarEffects(CGameData& db);
    ~CMapWarEffects() override;

    // ---- the banner seam ----
    // 0, and the banner stays inactive (the battle runs as headless), without a display,
    // when a commander is missing, when no city holds the battlefield id or when an
    // element cannot be made or drawn. A banner set up ends one nesting of each screen
    // effect of the current sprite screen, its level back at once.
    int32_t Setup(const MapBattleBannerSetup& setup) override;
    int32_t Play(int32_t result, int32_t troops0, int32_t extra0, int32_t troops1, int32_t extra1) override;
    void SetEndReason(int32_t reason) override { endReason_ = reason; }
    void Release() override;
    bool Shown() const override { return active_; }
    // The window active with a mouse button or any key down.
    bool FastForward() const override;

    void AttachSprites() override;
    bool DetachSprites() override;

    // Whether the side stands on the left: the player's side when he has one, else side 0.
    bool IsLeftSide(int32_t side) const;
    void SetTroops(int32_t troops0, int32_t extra0, int32_t troops1, int32_t extra1);

    // ---- the drawing steps (the gallery and the benchmark draw single frames) ----
    void DrawBand(int32_t w, int32_t h);
    void DrawEmblem(int32_t level);
    bool DrawTitle(int32_t city);
    bool DrawSidePanel(int32_t side, int32_t shake);
    bool DrawTroopCount(int32_t side);
    // The intro's frame at t (0-999 ms) without its frame step.
    void ComposeIntro(int32_t t);
    // A clash frame at elapsed time `elapsed` (its kind picked as the clash frames pick
    // it) without its sounds or its frame step.
    void ComposeClash(uint32_t elapsed);
    // The end's frame at t ms after its start (greying the loser of winner `winner`).
    void ComposeEnd(int32_t winner, int32_t t);
    void GreyLoser(int32_t loser, int32_t t);

    // ---- state for the tests ----
    bool Active() const { return active_; }
    bool Ended() const { return ended_; }
    uint32_t Elapsed() const { return elapsed_; }
    int32_t ClashKind() const { return clashKind_; }
    uint32_t ClashStart() const { return clashStart_; }
    int32_t NoiseSound() const { return noiseId_; }
    int32_t BattleCity() const { return city_; }
    // Frames drawn by phase since Setup: intro, clash, end.
    std::array<int32_t, 3> FramesDrawn() const { return frames_; }
    // Banners set up and their frames by phase since the banner was made (a program's
    // whole run).
    int32_t BannersShown() const { return bannersShown_; }
    std::array<int64_t, 3> TotalFramesDrawn() const { return totalFrames_; }
    const CImageSprite& Element(int32_t e) const { return elements_[static_cast<std::size_t>(e)]; }
    CVexorSurface* ElementSurface(int32_t e) const { return elements_[static_cast<std::size_t>(e)].OwnSurface(); }
    // The side's face as it shows over its panel.
    const CImageSprite& Face(int32_t side) const { return faceSprites_[static_cast<std::size_t>(side)]; }
    VxPoint AreaOrigin() const { return area_; }

private:
    bool CreateElements();
    void ReleaseElements();
    void Start();
    void DrawIntro(int32_t t);
    void DrawClash();
    // The end sequence: its frames for 1000 ms (fewer when the program closes).
    void RunEnd(int32_t winner);
    void PickClash();
    void PlayClashSounds(int32_t d);
    void PulseEmblem(int32_t d);
    void PlayBattleNoise();
    void PlayDefeatEffect(int32_t loser);
    void PlaceAtRest(bool shown);
    void Place(int32_t element, VxPoint at, int32_t w = -1, int32_t h = -1);
    // One frame; false when the program is closing.
    bool Frame();
    int32_t FindBattleCity(int32_t battlefield) const;
    void PrepareFace(int32_t side);
    void PreparePlate(int32_t side);
    // The side's face sprite at its panel's place, moved by the side's shake.
    void PlaceFace(int32_t side);
    // Shows or hides an element (a panel with its face).
    void ShowElement(int32_t element, bool on);

    CGameData& db_;
    std::array<CImageSprite, kBannerElements> elements_{};
    // The commanders' faces at the panel's face size, drawn once a battle.
    std::array<CVexorSurface*, 2> faces_{};
    // Each side's face as shown (greyed at the end), its shake, and whether the panel
    // holds its frame and line and the face sprite a greyed face.
    std::array<CImageSprite, 2> faceSprites_{};
    std::array<int32_t, 2> faceShake_{};
    std::array<bool, 2> panelDrawn_{}, faceGreyed_{};
    // Each side's frame with its line, drawn once a battle.
    std::array<CVexorSurface*, 2> plates_{};
    // The numbers each side's count shows (none: to be drawn).
    std::array<std::optional<std::array<int32_t, 2>>, 2> countDrawn_{};
    CImageSetHold sets_;
    bool active_ = false, viewSetUp_ = false, started_ = false, ended_ = false, closing_ = false;
    VxPoint area_{};
    int32_t displayWidth_ = 0, displayHeight_ = 0;
    uint32_t start_ = 0, last_ = 0, elapsed_ = 0, step_ = 0;
    int32_t leftSide_ = -1;
    std::array<int32_t, 2> commander_{-1, -1};
    std::array<int32_t, 2> troops_{}, extra_{};
    int32_t endReason_ = -1;
    int32_t clashKind_ = -1;
    uint32_t clashStart_ = 0;
    int32_t noiseId_ = -1;
    int32_t noiseCountdown_ = 0;
    int32_t city_ = -1;
    VxPoint bandDrawn_{-1, -1};
    int32_t emblemLevel_ = -1;
    bool emblemDrawn_ = false;
    std::array<int32_t, 3> frames_{};
    int32_t bannersShown_ = 0;
    std::array<int64_t, 3> totalFrames_{};
    void CountFrame(int32_t phase) {
        ++frames_[static_cast<std::size_t>(phase)];
        ++totalFrames_[static_cast<std::size_t>(phase)];
    }
};
