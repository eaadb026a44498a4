// The event scene on the program's display: portraits, pictures and the map over a
// sprite screen of its own, lines and questions in the message window, the waits, the
// screen effects and the result lines. It changes no game data: the answers it returns
// are the player's.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "events/scene/EventMapState.h"
#include "events/scene/EventMapView.h"
#include "events/scene/SceneLayers.h"
#include "events/scene/SkipView.h"
#include "events/script/EventScene.h"
#include "ui/widgets/Balloon.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CMesWin;
class CGameData;

inline constexpr int32_t kEventFadePriority = 15;        // screen effect 3 behind an event
inline constexpr int32_t kNewGameFadePriority = 0x10001fff;
inline constexpr int32_t kDarkeningPriority = 0x51010;   // the map's fade through black
inline constexpr int32_t kPortraitSurfaceWidth = 360;
inline constexpr int32_t kPortraitSurfaceHeight = 512;
inline constexpr int32_t kOfficerPictureCutX = 108;      // an officer picture from a face: 360 x 432 from x 108
inline constexpr int32_t kOfficerPictureHeight = 432;
inline constexpr int32_t kNarrator = 1350;
inline constexpr int32_t kNameOnlyVariant = 6;
inline constexpr int32_t kVoiceFadeMs = 500;
inline constexpr int32_t kItemPictureSize = 246;   // an item picture: the item drawn 3 px inside a window frame
inline constexpr int32_t kItemPictureInset = 3;
inline constexpr int32_t kMapAnimationPriority = 454655;  // over the map, under the pictures
inline constexpr int32_t kSceneBalloonPriority = 0x10001001;  // the balloon on the scene's layer
inline constexpr int32_t kBalloonBackPriority = 0x10000000;   // and back on the screen below

class CWindowEventScene final : public IEventScene, public IMapLayerHost, public ISceneDimmer {
public:
    // The database the portraits and names come from (null: the program's).
    explicit CWindowEventScene(CGameData* db = nullptr);
    ~CWindowEventScene() override;

    void BeginScene() override;
    void EndScene(bool releaseSprites) override;
    void CreateLayers() override;
    void DestroyLayers() override;
    void CloseLayers(int mode) override;
    bool IsBusy() override;
    void StartScreenEffect(int effect, int durationMs, int level) override;
    void StopScreenEffect(int effect, int fadeBackMs) override;
    void ShowResults(std::string_view title, std::span<const std::string> lines) override;
    // The host window of a scene script over the whole display, made the top view and
    // opened, with the skip view; closing puts the previous top view back.
    void OpenHost() override;
    void CloseHost() override;
    void BeginEvent() override;
    void BeginModalQuestion() override;
    void EndModalQuestion() override;
    void ShowLine(int op, int mode, int speaker, int listener, std::string_view name, std::string_view text) override;
    int AskLine(int op, int speaker, std::string_view text) override;
    int AskChoice(std::span<const std::string> texts) override;
    void ShowChoiceText(std::string_view text) override;
    void Wait(int op, int value) override;
    void SceneCommand(int op, std::span<const int32_t> args) override;
    int GetChannelVolume(int channel) override;
    void SetChannelVolume(int channel, int volume) override;

    // What tests and the gallery look at.
    SceneLayers* Layers() const { return layers_.get(); }
    EventMapState* EventMap() const { return eventMap_.get(); }
    // One frame of the layers and their sprites (the per-frame callback calls it).
    void StepLayers(uint32_t elapsedMs);
    // A picture in a slot with its own fade time (the recollection's pictures).
    void ShowScenePicture(int slot, int32_t picture, int placement, int32_t durationMs);
    CEventSoleWindow* Host() const { return host_.get(); }
    CEvSkipView* SkipView() const { return skip_.get(); }
    // The skip view under the host window at the display's lower right, hidden until the
    // scene's first text; and its end.
    void CreateSkipView();
    void DestroySkipView();
    // A spoken line brings the skip view back when it is marked to reappear.
    void ShowSkipViewAgain();
    const CImageSprite& PortraitSprite(int slot) const { return portraitSprites_[static_cast<std::size_t>(slot)]; }
    const CImageSprite& PictureSprite(int slot) const { return pictureSprites_[static_cast<std::size_t>(slot)]; }
    const CImageSprite& AnimationSprite(int slot) const { return animationSprites_[static_cast<std::size_t>(slot)]; }
    const CImageSprite& MapSprite() const { return mapSprite_; }
    // The event map's sprites (null until map code 108 is first shown).
    const CEvMapView* MapView() const { return mapView_.get(); }

private:
    class FrameCallback;
    // IMapLayerHost
    void StartDarkening(int32_t ms) override;
    void StopDarkening(int32_t fadeBackMs) override;
    bool DarkeningAtRest() override;
    bool DarkeningFull() override;
    bool LoadMap(int32_t code) override;
    // ISceneDimmer
    void StartDim(int32_t durationMs, int32_t level) override;
    void StopDim(int32_t fadeBackMs) override;

    CGameData& Db() const;
    CMesWin* OpenMessageWindow();
    void CloseMessageWindow();
    bool LoadPortraitFace(int slot, int32_t officer);
    bool LoadPicture(int slot, int32_t picture);
    bool LoadItemPicture(int slot, int32_t item);
    void SyncSprites();
    void SyncAnimations();
    EventMapState& EnsureEventMap();
    void ReleaseSprites();

    CGameData* db_;
    std::unique_ptr<SceneLayers> layers_;
    std::unique_ptr<FrameCallback> callback_;
    std::unique_ptr<EventMapState> eventMap_;
    std::array<CImageSprite, kPortraitSlots> portraitSprites_;
    std::array<int32_t, kPortraitSlots> portraitOfficer_{-1, -1, -1};
    std::array<int32_t, kPortraitSlots> portraitSepia_{}, portraitGrey_{};
    std::array<CImageSprite, kPictureSlots> pictureSprites_;
    std::array<int32_t, kPictureSlots> pictureSepia_{}, pictureGrey_{};
    CImageSprite mapSprite_;
    std::unique_ptr<CEvMapView> mapView_;
    std::array<CImageSprite, kMapAnimationSlots> animationSprites_;
    std::array<int32_t, kMapAnimationSlots> animationImage_{-1, -1, -1, -1, -1};
    bool animationSetHeld_ = false;
    std::unique_ptr<CEventSoleWindow> host_;
    std::unique_ptr<CEvSkipView> skip_;
    CView* previousTop_ = nullptr;
    bool messageHosted_ = false;
    bool skipHiddenForQuestion_ = false;
    bool sceneOpen_ = false;
    bool savedNoFrameStep_ = false;
    bool messageOpenedHere_ = false;
    bool savedEventPlaying_ = false;
    int modalDepth_ = 0;
    BalloonHolder ownBalloon_;  // the balloon the scene made, when there was none
    bool balloonOwned_ = false;
};
