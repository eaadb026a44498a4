// The gallery pages of the information window and the battlefield choice over the
// command world, force 0 the player's:
//   "information-window"  the window three times side by side, one on each of its pages,
//                         on the player's city (the right ones over the left at 1024);
//   "battlefield-choice"  the choice on the player's city with a second battlefield for
//                         one of its neighbours.
// The regions named for the check: each window's tabs, button column and back button;
// the choice's title and its three buttons.
#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/Item.h"
#include "frame/Game.h"
#include "graphics/display/DisplayManager.h"
#include "lists/ListReferences.h"
#include "rules/core/GameRules.h"
#include "rules/officers/OfficerLists.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/world/World.h"
#include "ui/info/BattlefieldChoice.h"
#include "ui/info/InfoWindow.h"

namespace {

enum class InfoPageKind { Window, Battlefield };

// The viewing scene shown nowhere: the page only needs the buttons enabled.
class CNoViewer final : public IBattlefieldViewer {
public:
    void ViewBattlefield(zngl::IMemoryAllocator*, int32_t, bool, bool) override {}
};

class InfoPage final : public IGalleryPage {
public:
    InfoPage(zngl::IMemoryAllocator* a, InfoPageKind kind) : allocator_(a), kind_(kind) {}
    ~InfoPage() override {
        for (auto& w : windows_)
            if (w) w->Close();
        if (choice_) choice_->Close();
        choice_.reset();
        for (auto& w : windows_) w.reset();
        SetBattlefieldViewer(previousViewer_);
        SetInfoWinPage(savedPage_);
    }

    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        (void)display;
        width_ = width;
        height_ = height;
        InstallGameRules();
        const CWorldBuilder builder(CommandWorldOptions());
        builder.Build(world_);
        builder.ApplyBalance();
        for (uint32_t f = 0; f < 40; ++f)
            if (CForce* force = world_.GetForceElement().GetForce(f)) force->Set(ForceField::isPlayer, f == 0);
        world_.ResetGameData();
        for (uint32_t i = 0; i < 300; ++i)
            if (CItem* item = world_.GetItemElement().GetItem(i); item && item->IsValid()) item->Set(ItemField::state, 1);
        GetGame().SetGameState(0);
        words_ = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(&world_));
        const int32_t city = GetPlayerCityId(world_);
        savedPage_ = GetInfoWinPage();
        previousViewer_ = SetBattlefieldViewer(&viewer_);
        if (kind_ == InfoPageKind::Window) {
            // Side by side, overlapping where the display is too narrow for three.
            const int32_t step = std::min(kInfoWindowSize.x + 16, (width - kInfoWindowSize.x) / 2);
            const int32_t left = (width - (2 * step + kInfoWindowSize.x)) / 2;
            const int32_t top = (height - kInfoWindowSize.y) / 2;
            for (int32_t page = 0; page < kInfoPageCount; ++page) {
                auto w = std::make_unique<CInfoWin>(world_);
                w->SetUp({allocator_, allocator_, kInfoWindowIdBase + page * 0x200, kInfoWindowPriority + page * 16});
                w->MoveTo({left + page * step, top});
                w->SetCity(city);
                SetInfoWinPage(page);
                w->Open();
                windows_[static_cast<std::size_t>(page)] = std::move(w);
            }
            return true;
        }
        CCity* c = world_.GetCityElement().GetCity(static_cast<uint32_t>(city));
        if (!c) return false;
        // The second battlefield faces the second neighbour.
        c->Set(CityField::battlefieldB, 7);
        c->Set(CityField::approachCities, c->Get(CityField::neighbours, 1), 0);
        choice_ = std::make_unique<CInfoSubWin_BtlFieldConfirm>(world_);
        choice_->SetUp({allocator_, allocator_}, c, nullptr);
        choice_->Open();
        return choice_->Button(0) != nullptr;
    }

    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        for (int32_t page = 0; page < kInfoPageCount; ++page) {
            const CInfoWin* w = windows_[static_cast<std::size_t>(page)].get();
            if (!w) continue;
            const VxRect r = w->WindowRect();
            const auto at = [&](const VxRect& x) { return Clip({r.x + x.x, r.y + x.y, x.w, x.h}); };
            const std::string n = std::to_string(page);
            out.push_back({"tabs " + n, at({kInfoTabGroupRect.x, kInfoTabGroupRect.y, 270, kInfoTabGroupRect.h})});
            out.push_back({"buttons " + n, at({48, 90, 270, page == 2 ? 116 : 316})});
            out.push_back({"back " + n, at(kInfoBackRect)});
        }
        if (choice_) {
            const VxRect r = choice_->WindowRect();
            const auto at = [&](const VxRect& x) { return Clip({r.x + x.x, r.y + x.y, x.w, x.h}); };
            out.push_back({"title", at(kBattlefieldTitleRect)});
            for (int32_t i = 0; i < kBattlefieldChoiceButtons; ++i)
                out.push_back({"button " + std::to_string(i), at(BattlefieldButtonRect(i))});
        }
        return out;
    }

private:
    VxRect Clip(const VxRect& r) const { return ClipToDisplay(r, width_, height_); }

    zngl::IMemoryAllocator* allocator_;
    InfoPageKind kind_;
    CGameData world_;
    std::unique_ptr<ListReferenceScope> words_;
    std::array<std::unique_ptr<CInfoWin>, kInfoPageCount> windows_{};
    std::unique_ptr<CInfoSubWin_BtlFieldConfirm> choice_;
    CNoViewer viewer_;
    IBattlefieldViewer* previousViewer_ = nullptr;
    int32_t savedPage_ = 0;
    int32_t width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeInformationWindowPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<InfoPage>(allocator, InfoPageKind::Window);
}
std::unique_ptr<IGalleryPage> MakeBattlefieldChoicePage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<InfoPage>(allocator, InfoPageKind::Battlefield);
}
