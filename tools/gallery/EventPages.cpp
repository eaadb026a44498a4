// The event scene's gallery pages on the standard sample world:
//   "event-scene": three portraits in layout 2 with the speaker lit, an officer picture
//                  half toned to grey (under the right listener), and a line in the message window;
//   "event-map":   the event map with tinted cities and three place labels.
// The scene is moved on by its own frames while the page is built, so the screenshot
// shows it as it stands then.
#include <algorithm>
#include <memory>
#include <vector>

#include "data/GameData.h"
#include "data/records/City.h"
#include "engine/MemoryAllocator.h"
#include "events/scene/WindowEventScene.h"
#include "frame/Callback.h"
#include "graphics/display/DisplayManager.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/world/World.h"
#include "ui/widgets/MessageWindow.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

constexpr int32_t kSpeaker = 1, kLeft = 2, kRight = 3;  // officers of the sample world
constexpr int32_t kTonedPicture = 139;  // an officer picture whose officer has another face now
constexpr uint32_t kSceneStepMs = 16;

class EventPageBase : public IGalleryPage {
public:
    explicit EventPageBase(zngl::IMemoryAllocator* a) : allocator_(a) {}
    ~EventPageBase() override {
        if (scene_) {
            scene_->DestroyLayers();
            scene_->EndScene(true);
        }
        scene_.reset();
        if (window_) {
            if (window_->IsOpen()) window_->Close();
            SetMessageWindow(nullptr);
            window_->Destroy();
        }
        SetFrameBuffer(nullptr);
        CreateCallbackList(false);
    }

protected:
    bool Start(CVexorDisplayManager& display, int32_t width, int32_t height) {
        root_ = std::make_unique<CView>(VxRect{0, 0, width, height}, 0, nullptr, allocator_);
        display.SetTopView(root_.get());
        CreateCallbackList(true);
        if (faces_.Initialise(allocator_)) SetFrameBuffer(&faces_);
        InstallGameRules();
        InstallStrategyRules();
        CWorldBuilder(StandardWorldOptions()).Build(world_);
        world_.ResetGameData();
        window_ = std::make_unique<CMesWin>();
        if (!window_->Create(allocator_)) return false;
        SetMessageWindow(window_.get());
        scene_ = std::make_unique<CWindowEventScene>(&world_);
        scene_->BeginScene();
        scene_->CreateLayers();
        return true;
    }
    void Run(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += kSceneStepMs) scene_->StepLayers(kSceneStepMs);
    }
    void Command(int op, std::vector<int32_t> args) { scene_->SceneCommand(op, args); }

    zngl::IMemoryAllocator* allocator_;
    std::unique_ptr<CView> root_;
    CVexorFrameBuffer faces_;
    CGameData world_;
    std::unique_ptr<CMesWin> window_;
    std::unique_ptr<CWindowEventScene> scene_;
    int32_t w_ = 0, h_ = 0;
};

class EventScenePage final : public EventPageBase {
public:
    using EventPageBase::EventPageBase;
    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        w_ = width;
        h_ = height;
        if (!Start(display, width, height)) return false;
        Command(39, {2});
        Command(40, {kSpeaker, 0});
        Command(40, {kLeft, 1});
        Command(40, {kRight, 2});
        Command(41, {kLeft, 1, 2});
        Command(41, {kRight, 2, 2});
        Command(41, {kSpeaker, 0, 3});
        Run(900);
        scene_->Layers()->portraits.LightSpeaker(kSpeaker);
        Run(500);
        Command(45, {0, kTonedPicture, 2, 0});
        Run(900);
        Command(45, {0, kTonedPicture, 2, 15});
        Run(280);  // about half the grey (the square of the time)
        window_->Open();
        window_->SayBy(kSpeaker, kNameOnlyVariant, nullptr, "\x82\xb1\x82\xea\x82\xa9\x82\xe7\x90\x69\x8c\x52\x82\xb7\x82\xe9\x81\x42",
                       false, 0);
        return true;
    }
    std::vector<GalleryRegion> Regions() const override {
        const int32_t c = w_ / 2;
        const int32_t base = h_ / 2 - std::min<int32_t>(32, (h_ - 544) / 2);
        const VxRect mes = MessageWindowDefaultRect(w_, h_);
        return {
            {"speaker", {c - 60, base - 120, 120, 100}},
            {"left listener", {c - 300 - 60, base - 100, 120, 80}},
            {"right listener", {c + 300 - 60, base - 100, 120, 80}},
            // The toned picture lies under the portraits (pictures stand below them); its
            // top shows between the speaker and the right listener.
            {"toned picture edge", {c + 180, h_ / 2 - 216, 150, std::max(2, base + 14 - 205 - (h_ / 2 - 216))}},
            {"message window", {mes.x + 40, mes.y + 40, mes.w - 80, mes.h - 80}},
        };
    }
};

class EventMapPage final : public EventPageBase {
public:
    using EventPageBase::EventPageBase;
    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        w_ = width;
        h_ = height;
        if (!Start(display, width, height)) return false;
        Command(30, {kEventMapCode});
        for (int c = 0; c < 40; ++c) {
            const CCity* city = world_.GetCityElement().GetCity(static_cast<uint32_t>(c));
            Command(77, {c, city ? city->GetForceId() : -1});
        }
        Command(79, {0, 1});
        Command(79, {12, 1});
        Command(79, {45, 1});
        Run(1000);
        return true;
    }
    std::vector<GalleryRegion> Regions() const override {
        const EventMapPlacement p = PlaceEventMap(w_, h_);
        const int32_t top = std::max(p.y, 0), bottom = std::min(p.y + p.h, h_);
        return {
            {"map", {std::max(p.x, 0), top, std::min(p.w, w_), bottom - top}},
            {"north cities", {p.x + p.w / 4, std::max(top, p.y + p.h / 8), p.w / 2, p.h / 8}},
        };
    }
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeEventScenePage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<EventScenePage>(allocator);
}
std::unique_ptr<IGalleryPage> MakeEventMapPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<EventMapPage>(allocator);
}
