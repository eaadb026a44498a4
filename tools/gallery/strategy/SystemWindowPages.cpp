// The gallery pages of the main screen's system-function window over the sample main
// screen (the player force's turn on the force map's geography):
//   "system-window"    the system-function window open, the screen dimmed behind it;
//   "system-help"      the window with its help sub-window and the version window above;
//   "system-practice"  the window with the battle-practice sub-window;
//   "system-records"   the window with the records sub-window.
// The regions named for the check: each window's frame corner and its buttons, and the
// version window's boxes, pictures and version text.
#include <array>
#include <memory>
#include <string>

#include "data/GameData.h"
#include "frame/Game.h"
#include "frame/system/Settings.h"
#include "graphics/display/DisplayManager.h"
#include "rules/core/GameRules.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/StrategyRules.h"
#include "strategy/screen/ForceMap.h"
#include "strategy/screen/SystemWindow.h"
#include "strategy/screen/VersionWindow.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/world/World.h"
#include "ui/SpectatorMode.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

enum class SystemPageKind { System, Help, Practice, Records };

class SystemWindowPage final : public IGalleryPage {
public:
    SystemWindowPage(zngl::IMemoryAllocator* a, SystemPageKind kind) : allocator_(a), kind_(kind) {}
    ~SystemWindowPage() override {
        if (version_) version_->Close();
        if (sub_) sub_->Close();
        if (system_) system_->Close();
        version_.reset();
        sub_.reset();
        system_.reset();
        map_.reset();
        DestroyWorkSurfaces();
    }

    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        (void)display;
        width_ = width;
        height_ = height;
        CreateWorkSurfaces(allocator_);
        BuildMainScreenWorld(world_, 0);
        SetSpectatorMode(false);
        map_ = std::make_unique<CForceMap>(world_);
        if (!map_->Setup(std::max(0, GetPlayerCityId(world_)), 1, allocator_)) return false;
        map_->ReloadOwners(-1);
        map_->Open();
        map_->ShowPartsOf(0, 0, 0, 1, 0);
        const KinouWindowRecord record{allocator_, &world_, 4096, 0x50000, map_.get()};
        system_ = std::make_unique<CTacKinouWin>();
        system_->Init(record);
        system_->Open();
        KinouWindowRecord above = record;
        above.priority += kKinouNestStep;
        if (kind_ == SystemPageKind::Help) {
            sub_ = std::make_unique<CTacKinouSubWin_HelpMenu>();
            sub_->Init(above);
            sub_->Open();
            // The sample addresses of the two links.
            WriteRegistryString("WebPage1", "https://example.com/vexorqz");
            WriteRegistryString("WebPage2", "https://example.com/support");
            version_ = std::make_unique<CTacVersionInfo>();
            version_->Init({allocator_, &world_, 4096, above.priority + kKinouNestStep});
            version_->Open();
        } else if (kind_ == SystemPageKind::Practice) {
            sub_ = std::make_unique<CTacKinouSubWin_Training>();
            sub_->Init(above);
            sub_->Open();
        } else if (kind_ == SystemPageKind::Records) {
            sub_ = std::make_unique<CTacKinouSubWin_Record>();
            sub_->Init(above);
            sub_->Open();
        }
        return system_->Button(0) != nullptr;
    }

    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        const auto window = [&](const CTacKinouFramedWin& w, const std::string& name) {
            const VxRect r = w.WindowRect();
            out.push_back({name + " frame corner", Clip({r.x, r.y, 40, 40})});
            const KinouWindowShape& shape = KinouShape(w.Kind());
            for (std::size_t i = 0; i < shape.captions.size(); ++i) {
                const VxRect b = KinouButtonRect(w.Kind(), static_cast<int32_t>(i));
                out.push_back({name + " button " + std::to_string(i), Clip({r.x + b.x, r.y + b.y, b.w, b.h})});
            }
        };
        // The system window's buttons lie under a sub-window where one is open: only its
        // corner and the buttons outside the sub-window are read then.
        if (system_ && !sub_) window(*system_, "system");
        if (system_ && sub_) {
            const VxRect r = system_->WindowRect();
            out.push_back({"system frame corner", Clip({r.x, r.y, 40, 40})});
            if (!version_) window(*sub_, "sub-window");
        }
        if (version_) {
            const VxRect r = version_->WindowRect();
            const auto at = [&](const VxRect& x) { return Clip({r.x + x.x, r.y + x.y, x.w, x.h}); };
            for (std::size_t i = 0; i < kVersionPictureRects.size(); ++i)
                out.push_back({"version picture " + std::to_string(i), at(kVersionPictureRects[i])});
            out.push_back({"version text", at(kVersionTextRect)});
            out.push_back({"version back", at(kVersionBackRect)});
            out.push_back({"version link 0", at(kVersionLinkRects[0])});
        }
        return out;
    }

private:
    VxRect Clip(const VxRect& r) const { return ClipToDisplay(r, width_, height_); }

    zngl::IMemoryAllocator* allocator_;
    SystemPageKind kind_;
    CGameData world_;
    std::unique_ptr<CForceMap> map_;
    std::unique_ptr<CTacKinouWin> system_;
    std::unique_ptr<CTacKinouFramedWin> sub_;
    std::unique_ptr<CTacVersionInfo> version_;
    int32_t width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeSystemWindowPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<SystemWindowPage>(allocator, SystemPageKind::System);
}
std::unique_ptr<IGalleryPage> MakeSystemHelpPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<SystemWindowPage>(allocator, SystemPageKind::Help);
}
std::unique_ptr<IGalleryPage> MakeSystemPracticePage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<SystemWindowPage>(allocator, SystemPageKind::Practice);
}
std::unique_ptr<IGalleryPage> MakeSystemRecordsPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<SystemWindowPage>(allocator, SystemPageKind::Records);
}
