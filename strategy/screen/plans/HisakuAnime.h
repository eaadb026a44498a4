// CTacHisakuAnime: the full-width presentation of a secret plan aimed at another force
// when the player is the user or the target. It shows the two officers face to face, the
// plan's banner, the counter chance and whether the plan or its counter succeeded. It only
// presents: the caller decides everything and hands the numbers over in the seven-word
// record. While a phase plays the caller waits inside PlayPhase, which runs frames until
// the phase's steps end; a click shortens a step, and the program closing ends the phase.
//
// Phase 0 shows one activation step (0: the player acts, 1: another force acts on him).
// Phase 1 shows the counter (2: the player counters, 3: the other side counters), the
// roll (4) and the outcome (5); without a counter only the outcome.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/view/Window.h"
#include "startup/movie/MovieWindows.h"
#include "strategy/MapPresentation.h"

class CGameData;
class CVexorSurface;

inline constexpr int32_t kHisakuAnimeWidth = 1280;
inline constexpr int32_t kHisakuAnimeHeight = 576;
inline constexpr uint32_t kHisakuAnimeFrameMs = 33;
// The last frame of each step.
inline constexpr std::array<int32_t, 6> kHisakuStepEnd{80, 80, 90, 90, 130, 80};
// The record's words.
enum HisakuAnimeWord { kAnimeUser, kAnimeDefender, kAnimePlan, kAnimeRate, kAnimeUserIsPlayer, kAnimeCounterTried,
                       kAnimePlanSucceeds };

// The banner row of a plan: plans 1-9 rows 1-9, plans 20-24 rows 10-14, others row 0.
int32_t GetHisakuBannerRow(int32_t plan);
// The result stamp: when the user is the player, 3690 when the plan succeeds, else 3689
// (also without a record); otherwise, when a valid officer (0-1499) tried the counter, 3687
// when the plan succeeds, else 3688; otherwise 3690.
int32_t GetHisakuResultImage(const HisakuAnimeParams* record);

class CTacHisakuAnime final : public CWindow {
public:
    explicit CTacHisakuAnime(CGameData& db);
    ~CTacHisakuAnime() override;

    // Builds the window centred on the display, holds its image sets and becomes the modal
    // view. False when the surfaces cannot be made (nothing is then shown or held).
    bool Setup(CView* parent);
    // Plays the phase's steps (a phase above 5 or a null record: nothing).
    void PlayPhase(int32_t phase, const HisakuAnimeParams* record);
    void Release() override;

    void OnLButtonUp(VxPoint p) override;
    // Shows or hides the window's picture with the window.
    void SetVisible(bool on) override;

    // Draws one frame of a step without running the phase, quietly (the gallery's still
    // and the benchmark's frame): the phase is prepared on the record first.
    void DrawStill(int32_t phase, const HisakuAnimeParams* record, int32_t step, int32_t frame);

    int32_t Phase() const { return phase_; }
    int32_t CurrentStep() const { return step_; }
    // Every step begun since Setup, in order (the tests follow the sequences).
    const std::vector<int32_t>& StepsBegun() const { return begun_; }
    int32_t ResultImage() const { return stamp_; }
    VxRect BannerSource() const { return banner_; }
    const CVexorSurface* Composition() const { return compose_; }
    bool IsSetUp() const { return setUp_; }
    bool PictureShown() const { return setUp_ && sprite_.IsVisible(); }

private:
    // Frees every surface the window made (null ones are skipped).
    void FreeSurfaces();
    int32_t NextStep();
    void BeginStep(int32_t step);
    int32_t FrameOfStep() const;
    void PreparePhase();
    void PrepareOfficers();
    void PreparePlan();
    void DrawStep();
    void ComposeFrame();
    void PlaySoundsOfFrame(int32_t frame);
    bool OutcomeFavoursPlayer() const;

    // Drawing helpers into the work surface.
    void Image(int32_t id, const VxRect& dest, uint8_t alpha, uint32_t colour = 0x40404040u, const VxRect* src = nullptr);
    void Surface(CVexorSurface* s, const VxRect& dest, uint8_t alpha, uint32_t colour = 0x40404040u);
    void Side(int side, uint8_t alpha, int32_t slide, uint32_t colour = 0x40404040u);
    void NamePlate(int side, uint8_t alpha);
    void Boxes(uint8_t alpha, int32_t slide);
    void Mark(const VxRect& dest);
    // The two tiles of a scrolling strip across the band (steps 2-4), `shift` pixels left.
    // The strip is the first thing these steps draw, onto the cleared band, so each tile is
    // copied from the strip as it blends onto clear pixels, weighed once per picture
    // (WeighedStrip; null without the picture, and the tiles are then blended as drawn).
    // The copies cover the whole band, which then needs no clearing before them.
    void StripTiles(int32_t id, int32_t shift);
    CVexorSurface* WeighedStrip(int32_t id);

    CGameData& db_;
    CView* previousModal_ = nullptr;
    CVexorSurface* compose_ = nullptr;
    CVexorSurface* work_ = nullptr;
    CVexorSurface* base_ = nullptr;  // the backdrop band in black, under every frame
    CVexorSprite sprite_;
    const HisakuAnimeParams* record_ = nullptr;
    int32_t phase_ = -1;
    int32_t step_ = -1;
    VxRect banner_{};
    int32_t stamp_ = 0;
    std::array<uint32_t, 6> started_{};
    int32_t sound41_ = -1;
    bool played40_ = false, played42_ = false, playedOutcome_ = false;
    // Portraits, the name plates' texts and the boxes: [side] 0 left, 1 right.
    std::array<CVexorSurface*, 2> portraits_{};
    std::array<CVexorSurface*, 2> forceNames_{};
    std::array<CVexorSurface*, 2> officerNames_{};
    std::array<CVexorSurface*, 2> boxes_{};
    CVexorSurface* backdrop_ = nullptr;
    // Strip pictures blended once onto clear pixels at the band's size: [slot] (picture
    // id, surface).
    std::array<std::pair<int32_t, CVexorSurface*>, 2> weighed_{{{-1, nullptr}, {-1, nullptr}}};
    std::array<bool, 2> sideHasOfficer_{};
    std::vector<int32_t> begun_;
    int32_t drawnFrame_ = -1, drawnStep_ = -1;
    VxRect drawnArea_{};  // what the work surface holds from the last frame drawn
    // The composition holds the base outside the area of the last frame composed.
    bool composedOnce_ = false;
    VxRect composedArea_{};
    bool setUp_ = false;
    CImageSetHold sets_;  // sets 210 and 211 for the window's life
    bool quiet_ = false;
    uint32_t stillNow_ = 0;
};

// The program's secret-plan presentation: the activation window of the phases; the plan's
// movie in the secret-plan movie window (a movie file that cannot be opened is logged and
// the window shows the plan's still pictures instead); another force's plan announced on
// the force map with the plan's card over the map, the plan's area marked and the notices
// said; and the force map on screen brought to the player's city.
class CWindowSecretPlanPresentation final : public ISecretPlanPresentation {
public:
    explicit CWindowSecretPlanPresentation(CGameData& db) : db_(db) {}
    ~CWindowSecretPlanPresentation() override;
    void BeginActivation(const HisakuAnimeParams& params) override;
    void HideActivation() override;
    void PlayActivationResult(const HisakuAnimeParams& params) override;
    void EndActivation() override;
    void PlayPlanMovie(int32_t plan, const char* rulerName) override;
    // Places the focus marker of the force map on screen on the player's city (nothing
    // without a force map on screen).
    void FocusPlayerCity() override;
    // The card stays over the map while the area is marked and the notices are said.
    void AnnounceOnMap(CGameData& db, IForceMap& map, const HisakuAnnouncement& announcement) override;
    // The card of the announcement under way (null between announcements) and where it
    // stands on the display.
    const CVexorSurface* AnnouncementCard() const { return card_; }
    const CVexorSprite& AnnouncementCardSprite() const { return cardSprite_; }
    // What the last plan movie showed (the plan -1 before any).
    const movie::PlanMovieShown& LastMovie() const { return lastMovie_; }
    // The window of the activation under way (null between activations).
    const CTacHisakuAnime* Window() const { return anime_; }
    // Every step the activations played, in order (tests).
    const std::vector<int32_t>& StepsPlayed() const { return played_; }

private:
    void ShowAnnouncementCard(CGameData& db, int32_t plan);
    void HideAnnouncementCard();

    CGameData& db_;
    CTacHisakuAnime* anime_ = nullptr;
    HisakuAnimeParams opening_{};
    HisakuAnimeParams result_{};
    std::vector<int32_t> played_;
    CVexorSurface* card_ = nullptr;
    CVexorSprite cardSprite_;
    movie::PlanMovieShown lastMovie_;
};
