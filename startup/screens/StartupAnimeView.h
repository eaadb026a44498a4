// CStartupAnimeView: the animated content of the main menu and the new-game set-up host.
// Six menu entries stand over a composed backdrop (a band, a map picture of ten tiles, four
// side banners, four pieces and two edge masks); the entry under the pointer is highlighted
// with an illustration; when the set-up advances or goes back, the decorative layers slide
// and fade from one step picture to the next.
//
// A small state machine drives it: a click on an entry or a call of the host sets a state;
// the state starts an animation; once it has finished GetCommand gives the host the step to
// run. States: -1 idle menu, 0 new game chosen, 1-4 forward steps, 6 resume at the
// configuration, 10-13 backward steps, 14 confirmation declined, 5, 7 and 8 outcomes the host
// sets, 16-20 the other menu entries.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/view/View.h"
#include "startup/screens/Layout.h"
#include "startup/screens/StartupAnime.h"
#include "startup/screens/StartupBaseDialog.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/ImageSprites.h"

inline constexpr int kMenuEntries = 6;
inline constexpr int kMenuHighlights = 6;   // index 5 has no illustration
inline constexpr int kMenuIllustrations = 5;
inline constexpr int32_t kMenuEntryIdOffset = 4096;
inline constexpr int32_t kMenuEntryPriority = 0x2050;
inline constexpr int32_t kMenuBandPriority = 8272;
inline constexpr int32_t kMenuBandCopyPriority = 8271;
inline constexpr int32_t kMenuMarkerPriority = 8320;
inline constexpr int32_t kMenuIllustrationPriority = 48;
inline constexpr int32_t kMenuFadeMs = 250;

// The skins of the six entries, the entry frame and the hover marker.
inline constexpr std::array<int32_t, kMenuEntries> kMenuEntrySkins{3596, 1227, 1231, 3592, 1235, 1239};
inline constexpr int32_t kMenuEntryFrame = 1276;
inline constexpr int32_t kMenuHoverMarker = 1220;
// The textures of the map tiles, side banners, pieces and illustrations (index 1 shows the
// pieces; index 5 has none).
inline constexpr std::array<int32_t, kAnimeMapSprites> kMenuMapTextures{311, 312, 313, 314, 329, 315, 316, 317, 318, 330};
inline constexpr std::array<int32_t, kAnimeSideSprites> kMenuSideTextures{319, 320, 321, 322};
inline constexpr std::array<int32_t, kAnimePieceSprites> kMenuPieceTextures{334, 335, 336, 337};
inline constexpr std::array<int32_t, kMenuIllustrations> kMenuIllustrationTextures{346, -1, 338, 343, 345};

// The state an entry click sets (entries 0-5) and the highlight of an entry (offset 0-5).
inline constexpr std::array<int32_t, kMenuEntries> kMenuEntryStates{16, 0, 18, 17, 19, 20};
inline constexpr std::array<int32_t, kMenuEntries> kMenuEntryHighlights{0, 1, 3, 2, 4, 5};
// Whether entry i may be chosen: entries 0 and 1 not while the game flow's no-continue flag is
// set, entry 0 not without a save file.
bool IsMenuEntryEnabled(int entry, int32_t noContinueFlag, int saveFileCount);

class CStartupAnimeView : public CView {
public:
    CStartupAnimeView();
    ~CStartupAnimeView() override;

    // Builds the entries, bands, layers, illustrations and pieces; every alpha 0; starts the
    // main fade (250 ms). The allocator null: the system allocator.
    bool Init(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, const VxRect& rect, CView* parent);
    void Release() override;

    int32_t GetCommand();
    void SetState(int32_t state);
    void ClearState() { state_ = -1; }
    void SetBusy(bool busy);
    bool IsBusy() const { return busy_; }
    int32_t GetPreviousState() const { return previousState_; }
    int32_t GetState() const { return state_; }
    bool HasState() const { return state_ != -1; }
    void EnterMenu(bool reverse);
    void FadeInMenu();
    void PrepareOfficerStep(bool reverse);
    void PrepareRulerStep(bool reverse);
    void PrepareOfficerRulerStep(bool reverse);
    void PrepareConfigurationStep(bool reverse);
    // The illustration of an entry id (the view's id + 4096 + offset).
    void MarkEntry(int32_t entryId);
    // The marker over entry n (0-5); any other value hides it. Nothing while a state is pending.
    void MoveHoverMarkerTo(int32_t n);
    void StartExit(int32_t state);

    void SetVisible(bool on) override;
    void OnFrame(uint32_t elapsedMs) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;
    bool DetachSprites() override;

    // Inspection.
    CVexorNarButton& Entry(int i) { return entries_[static_cast<size_t>(i)]; }
    int32_t HighlightIndex() const { return highlight_; }
    const CImageSprite& HoverMarker() const { return marker_; }
    const CVexorSprite& Illustration(int i) const { return illustrations_[static_cast<size_t>(i)]; }
    const CVexorSprite& MapSprite(int i) const { return map_[static_cast<size_t>(i)]; }
    const CImageSprite& Band() const { return band_; }
    const CStartupAnimeManager& MainFade() const { return mainFade_; }
    const CStartupAnimeManager& MenuLayer() const { return menuLayer_; }
    const CStartupAnimeManager& RulerLayer() const { return rulerLayer_; }
    const CStartupAnimeManager& OfficerLayer() const { return officerLayer_; }
    const CStartupAnimeManager& OfficerRulerLayer() const { return officerRulerLayer_; }
    const CStartupAnimeManager& ConfigurationLayer() const { return configLayer_; }
    const CStartupAnimeManager& ExitLayer() const { return exitLayer_; }

private:
    using MapPoints = std::array<CStartupAnimePointManager, kAnimeMapSprites>;
    // A step that moves the map: its layer rewound (reversed and started for a backward step),
    // the map's point tweens rewound (started when told) and the map tiles at their starts.
    void PrepareMapStep(CStartupAnimeManager& layer, MapPoints& points, bool reverse, bool startPoints);
    // A layer of the view: its tween, finished when the tween (and its first point tween
    // when it has one) is.
    bool LayerFinished(const CStartupAnimeManager& layer, const CStartupAnimePointManager* first) const;
    void SetAllAlpha(uint8_t alpha);
    void UpdateLayers();
    void DrawPieceSprites();
    void DrawIllustration(int index);
    void ResetHighlights();
    VxPoint EntryCorner(int i) const;
    VxRect FramePlace(const VxRect& designRect) const;
    VxPoint FramePoint(VxPoint designPoint) const;

    zngl::IMemoryAllocator* allocator_ = nullptr;
    VxRect frame_{};
    int level_ = 0;
    std::array<CVexorNarButton, kMenuEntries> entries_;
    CView* extra_ = nullptr;
    CImageSprite band_;
    CImageSprite bandCopy_;
    std::array<CVexorSprite, kAnimeMapSprites> map_;
    std::array<CVexorSprite, kAnimeSideSprites> side_;
    std::array<CVexorSprite, kAnimePieceSprites> pieces_;
    std::array<CImageSprite, kAnimeEdgeMasks> edges_;
    CImageSprite marker_;
    std::array<CVexorSprite, kMenuIllustrations> illustrations_;
    std::array<bool, kMenuIllustrations> drawn_{};
    std::array<TextureHolder, kAnimeMapSprites> mapTextures_;
    std::array<TextureHolder, kAnimeSideSprites> sideTextures_;
    std::array<TextureHolder, kAnimePieceSprites> pieceTextures_;
    std::array<TextureHolder, kMenuIllustrations> illustrationTextures_;
    CVexorSurface* piecesIllustration_ = nullptr;
    CStartupAnimeManager mainFade_;
    CStartupAnimeManager menuLayer_;
    CStartupAnimeManager rulerLayer_;
    CStartupAnimeManager officerLayer_;
    CStartupAnimeManager officerRulerLayer_;
    CStartupAnimeManager configLayer_;
    CStartupAnimeManager exitLayer_;
    std::array<CStartupAnimePointManager, kAnimeSideSprites> sidePoints_;
    std::array<CStartupAnimePointManager, kAnimeMapSprites> mapMenuPoints_;
    std::array<CStartupAnimePointManager, kAnimeMapSprites> mapRulerPoints_;
    std::array<CStartupAnimePointManager, kAnimeMapSprites> mapOfficerPoints_;
    std::array<CStartupAnimePointManager, kAnimeMapSprites> mapOfficerRulerPoints_;
    std::array<CStartupAnimePointManager, kAnimeEdgeMasks> edgePoints_;
    std::array<CStartupAnimePointManager, kAnimePieceSprites> piecePoints_;
    std::array<CStartupAnimePointManager, kMenuHighlights> highlightPoints_;
    std::array<int32_t, kMenuHighlights> highlightAlpha_{};
    int32_t state_ = -1;
    int32_t previousState_ = -1;
    bool busy_ = false;
    int32_t highlight_ = -1;
    bool piecesDrawn_ = false;
    bool built_ = false;
    bool setHeld_ = false;
};
