// The event scene's gallery pages on the standard sample world:
//   "event-scene": three portraits in layout 2 with the speaker lit, an officer picture
//                  half toned to grey (under the right listener), and a line in the message window,
//                  over a map picture;
//   "event-map":   the event map with tinted cities and three place labels;
//   "event-skip":  the skip question open over a scene, the skip view in its corner.
// The scene is moved on by its own frames while the page is built, so the screenshot
// shows it as it stands then.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "data/GameData.h"
#include "data/records/City.h"
#include "engine/MemoryAllocator.h"
#include "events/scene/RecollectionWindow.h"
#include "events/scene/ResultWindow.h"
#include "events/scene/SkipView.h"
#include "events/scene/WindowEventScene.h"
#include "rules/officers/Recollection.h"
#include "frame/Callback.h"
#include "graphics/display/DisplayManager.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/PageServices.h"
#include "tools/world/World.h"
#include "ui/widgets/MessageWindow.h"
#include "ui/widgets/Windows.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

constexpr int32_t kSpeaker = 1, kLeft = 2, kRight = 3;  // officers of the sample world
constexpr int32_t kTonedPicture = 139;  // an officer picture whose officer has another face now
constexpr int32_t kBackdropPicture = 20;  // a map picture of the kind picture table
constexpr uint32_t kSceneStepMs = 16;

class EventPageBase : public IGalleryPage {
public:
    explicit EventPageBase(zngl::IMemoryAllocator* a) : allocator_(a) {}
    ~EventPageBase() override {
        if (scene_) {
            scene_->CloseHost();
            scene_->DestroyLayers();
            scene_->EndScene(true);
        }
        scene_.reset();
        if (window_) {
            if (window_->IsOpen()) window_->Close();
            SetMessageWindow(nullptr);
            window_->Destroy();
        }
        services_.Stop();
        CreateCallbackList(false);
    }

protected:
    bool Start(CVexorDisplayManager& display, int32_t width, int32_t height) {
        root_ = std::make_unique<CView>(VxRect{0, 0, width, height}, 0, nullptr, allocator_);
        display.SetTopView(root_.get());
        CreateCallbackList(true);
        // The faces and the sample data's message texts (the skip question among them).
        services_.Start(allocator_, {.workSurfaces = false});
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
    GalleryPageServices services_;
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
        Command(30, {kBackdropPicture});  // a map picture behind the scene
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
            // The map picture shows left of the left listener.
            {"map picture", {std::max(8, (w_ - 1280) / 2 + 8), h_ / 2 - 40,
                             c - 300 - 144 - 16 - std::max(8, (w_ - 1280) / 2 + 8), 80}},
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

// Eight entries of the standard world's force 1, each at its city with its officer,
// the recollection held at 9 s: the first entry has gone, the second has just marked
// its city and tinted the force's cities (its text and portrait follow at 10 s).
class RecollectionPage final : public EventPageBase {
public:
    using EventPageBase::EventPageBase;
    ~RecollectionPage() override { show_.reset(); }
    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        w_ = width;
        h_ = height;
        if (!Start(display, width, height)) return false;
        CKaisouDataElement& list = world_.GetKaisouDataElement();
        std::memset(list.Block().data(), 0, list.Block().size());
        CKaisouDataKindElement& kinds = world_.GetKaisouDataKindElement();
        std::memset(kinds.Block().data(), 0, kinds.Block().size());
        CKaisouDataKind& kind = *kinds.GetKaisouDataKind(1);
        kind.SetText(KaisouDataKindField::name, "K");
        kind.Set(RecollectionKindField::code, 11);
        kind.Set(RecollectionKindField::importance, 10);
        kind.Set(RecollectionKindField::portrait, 1);
        kind.Set(RecollectionKindField::picture, -1);
        for (uint32_t i = 0; i < 120; ++i) {
            CKaisouData& e = *list.GetKaisouData(i);
            e.Set(RecollectionField::slot, static_cast<int32_t>(i));
            e.Set(KaisouDataField::kaisouKind, i < 8 ? 1 : -1);
            if (i >= 8) continue;
            e.Set(RecollectionField::month, static_cast<int32_t>(6 * i));
            e.Set(RecollectionField::force, 1);
            e.Set(RecollectionField::flag, 1);
            e.Set(RecollectionField::officer, static_cast<int32_t>(4 + i));
            e.Set(RecollectionField::city, static_cast<int32_t>(i * 5 % 40));
            for (int c = 0; c < 40; ++c)
                if (world_.GetCityElement().GetCity(static_cast<uint32_t>(c))->GetForceId() == 1) e.Set(RecollectionField::cityWords, 1, c);
        }
        show_ = std::make_unique<RecollectionShow>(world_, *scene_);
        show_->Advance(0);
        for (uint32_t t = 0; t < 9000; t += kSceneStepMs) {
            show_->Advance(kSceneStepMs);
            scene_->StepLayers(kSceneStepMs);
        }
        return show_->Entries() == 8;
    }
    std::vector<GalleryRegion> Regions() const override {
        const EventMapPlacement p = PlaceEventMap(w_, h_);
        const int32_t top = std::max(p.y, 0), bottom = std::min(p.y + p.h, h_);
        return {
            {"map", {std::max(p.x, 0), top, std::min(p.w, w_), bottom - top}},
            {"north cities", {p.x + p.w / 4, std::max(top, p.y + p.h / 8), p.w / 2, p.h / 8}},
        };
    }

private:
    std::unique_ptr<RecollectionShow> show_;
};

// The result window with a 20-byte title and ten lines.
class EventResultPage final : public EventPageBase {
public:
    using EventPageBase::EventPageBase;
    ~EventResultPage() override { result_.Finish(); }
    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        w_ = width;
        h_ = height;
        if (!Start(display, width, height)) return false;
        // "北方の城を攻め落とした" (a title of 20 bytes and more, cut on a whole character).
        result_.SetTitle("\x96\x6b\x95\xfb\x82\xcc\x8f\xe9\x82\xf0\x8d\x55\x82\xdf\x97\x8e\x82\xc6\x82\xb5\x82\xbd");
        std::vector<std::string> lines;
        for (int i = 0; i < 10; ++i) {
            const CCity* city = world_.GetCityElement().GetCity(static_cast<uint32_t>(i));
            std::string line(city ? std::string(city->GetText(CityField::name)) : std::string("?"));
            line += "\x82\xf0\x8e\xe8\x82\xc9\x93\xfc\x82\xea\x82\xbd";  // を手に入れた
            lines.push_back(line);
        }
        result_.SetLines(lines);
        return result_.Show();
    }
    std::vector<GalleryRegion> Regions() const override {
        const int32_t x = (w_ - kResultWindowWidth) / 2, y = (h_ - kResultWindowHeight) / 2;
        return {
            {"title", {x + kResultTitleRect.x, y + kResultTitleRect.y, kResultTitleRect.w, kResultTitleRect.h}},
            {"lines", {x + kResultBodyRect.x, y + kResultBodyRect.y, kResultBodyRect.w, kResultBodyRect.h}},
            {"button", {x + kResultButtonRect.x, y + kResultButtonRect.y, kResultButtonRect.w, kResultButtonRect.h}},
        };
    }

private:
    CEvResultWin result_;
};

// The skip question open: two portraits and a line behind it, the question's own window
// with its yes and no buttons, the skip view at the lower right.
class EventSkipPage final : public EventPageBase {
public:
    using EventPageBase::EventPageBase;
    ~EventSkipPage() override {
        if (scene_ && scene_->SkipView()) scene_->SkipView()->CloseShownQuestion();
    }
    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        w_ = width;
        h_ = height;
        if (!Start(display, width, height)) return false;
        ResetQueryWindowPosition();
        Command(39, {2});
        Command(40, {kSpeaker, 0});
        Command(40, {kLeft, 1});
        Command(41, {kSpeaker, 0, 3});
        Command(41, {kLeft, 1, 2});
        Run(1400);
        scene_->OpenHost();
        Command(54, {1});
        if (!scene_->SkipView()) return false;
        window_->Open();
        window_->SayBy(kSpeaker, kNameOnlyVariant, nullptr, "\x82\xb1\x82\xea\x82\xa9\x82\xe7\x90\x69\x8c\x52\x82\xb7\x82\xe9\x81\x42",
                       false, 0);
        if (!scene_->SkipView()->ShowQuestion()) return false;
        answer_ = scene_->SkipView()->ShownAnswer()->GetAbsoluteRect();
        return true;
    }
    std::vector<GalleryRegion> Regions() const override {
        const VxRect q = MessageWindowDefaultRect(w_, h_);
        const VxRect text{q.x + kMessageTextRect.x, q.y + kMessageTextRect.y, kMessageTextRect.w, 40};
        return {
            {"question", text},
            {"yes and no", {answer_.x + 8, answer_.y + 4, answer_.w - 16, answer_.h - 8}},
            {"skip view", {w_ - kSkipViewRightGap, h_ - kSkipViewBottomGap, kSkipViewWidth, kSkipViewHeight}},
        };
    }

private:
    VxRect answer_{};
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeEventSkipPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<EventSkipPage>(allocator);
}

std::unique_ptr<IGalleryPage> MakeEventResultPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<EventResultPage>(allocator);
}

std::unique_ptr<IGalleryPage> MakeRecollectionPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<RecollectionPage>(allocator);
}

std::unique_ptr<IGalleryPage> MakeEventScenePage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<EventScenePage>(allocator);
}
std::unique_ptr<IGalleryPage> MakeEventMapPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<EventMapPage>(allocator);
}
