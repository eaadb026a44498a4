// The gallery pages of the list windows with panels over the standard world, beside "list-windows"
// (each window covers the display, so each case has a page of its own), each window
// opened as its launcher opens it over the dimmed screen, its panels above the list:
//   "list-windows-facilities": the first force's facilities within a budget, two of them
//     chosen, the budget panel marked as spent to the last coin but one, and the largest
//     facility refused;
//   "list-windows-records": the secret-plan records of the encyclopedia, half of the
//     counted plans activated and the current count at a third of its cap, so both gauges
//     show track and fill.
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/RuleTables.h"
#include "data/records/House.h"
#include "engine/MemoryAllocator.h"
#include "frame/Callback.h"
#include "frame/Game.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/ScreenEffect.h"
#include "graphics/sprite/SpriteScreen.h"
#include "lists/ListReferences.h"
#include "lists/ListRegistry.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/windows/ListLaunchers.h"
#include "lists/windows/special/SpecialListRules.h"
#include "lists/windows/special/SpecialListWindows.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/lists/ListPageStage.h"
#include "tools/world/World.h"
#include "tools/world/WorldRulesScope.h"
#include "ui/ListContextHolder.h"
#include "ui/lists/pictures/ImageListBase.h"
#include "ui/widgets/pictures/ImageSprites.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

// A named namespace: the gallery builds its pages as one unit.
namespace panelled_list_windows_page {

constexpr int32_t kFacilityList = 54;
constexpr int32_t kPlanList = 58;
constexpr int32_t kWindowPriority = kListWindowPriority;
constexpr uint32_t kBackground = 0xFF30283Au, kBackgroundBand = 0xFF443A52u;

class PanelledWindowPage : public IGalleryPage {
public:
    explicit PanelledWindowPage(zngl::IMemoryAllocator* a) : allocator_(a) {}
    ~PanelledWindowPage() override {
        if (window_) window_->ListWindowClose();
        window_.reset();
        GetListContextHolder().SetCurrentContext(nullptr);
    }

    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        stage_.BuildWorld(display, width, height);
        ResetListContext(ctx_);
        GetListContextHolder().SetCurrentContext(&ctx_);
        // The screen behind the list, dimmed as a launcher dims it.
        if (!stage_.BuildBackdrop(display, width, height, kBackground, kBackgroundBand, kWindowPriority)) return false;
        if (!Prepare()) return false;
        const ListRegistryEntry* set = FindListByCode(Code());
        if (!set) return false;
        InitListData(data_, rows_.data(), static_cast<uint32_t>(rows_.size()), 0, static_cast<int32_t>(rows_.size()), 1,
                     true, set->column, set->DefaultPages());
        data_.beginPass = set->beginPass;
        CountSelectedListItems(data_, allocator_);
        window_ = MakeWindow();
        if (!window_->Create(allocator_, 0, data_.selectionLimit, 1, kWindowPriority, 0)) return false;
        window_->Open();
        return true;
    }

    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        if (!window_) return out;
        const ListWindowLayout& l = window_->Layout();
        const VxRect list{l.frame.x + l.list.x, l.frame.y + l.list.y, l.list.w, l.list.h};
        out.push_back({"rows", list});
        for (std::size_t i = 0; i < window_->Views().PanelSlots(); ++i)
            if (const CParamView2* p = window_->Panel(i)) {
                const VxPoint at = p->GetAbsolutePosition();
                out.push_back({"panel " + std::to_string(i), {at.x, at.y, p->Rect().w, p->Rect().h}});
            }
        for (std::size_t i = 0; i < window_->Views().GaugeSlots(); ++i)
            if (const CRecordGauge* g = window_->Gauge(i)) {
                const VxRect r = g->Track().Rect();
                out.push_back({"gauge " + std::to_string(i), r});
            }
        AddRegions(out, list);
        return out;
    }

protected:
    virtual int32_t Code() const = 0;
    virtual bool Prepare() = 0;
    virtual std::unique_ptr<CSpecialListBase> MakeWindow() = 0;
    virtual void AddRegions(std::vector<GalleryRegion>& /*out*/, const VxRect& /*list*/) const {}

    zngl::IMemoryAllocator* allocator_;
    ListPageStage stage_{allocator_};
    ListSelectionContext ctx_;
    std::vector<ListItem> rows_;
    ListData data_;
    std::unique_ptr<CSpecialListBase> window_;
};

class FacilityPage final : public PanelledWindowPage {
public:
    using PanelledWindowPage::PanelledWindowPage;

private:
    int32_t Code() const override { return kFacilityList; }
    bool Prepare() override {
        for (uint32_t id = 0; id < 480; ++id)
            if (const CHouse* h = stage_.World().GetHouseElement().GetHouse(id);
                h && h->GetForceId() == 0 && speciallist::FacilityCost(h) > 0)
                rows_.push_back({h});
        std::stable_sort(rows_.begin(), rows_.end(), [](const ListItem& a, const ListItem& b) {
            return speciallist::FacilityCost(a.record) > speciallist::FacilityCost(b.record);
        });
        if (rows_.size() < 4) return false;
        // Rows 1 and 2 chosen; what is left falls one short of the largest facility.
        rows_[1].selected = rows_[2].selected = 1;
        ctx_.budget = speciallist::FacilityCost(rows_[1].record) + speciallist::FacilityCost(rows_[2].record) +
                      speciallist::FacilityCost(rows_[0].record) - 1;
        return true;
    }
    std::unique_ptr<CSpecialListBase> MakeWindow() override { return std::make_unique<CHouseListBase>(&data_); }
    void AddRegions(std::vector<GalleryRegion>& out, const VxRect& list) const override {
        out.push_back({"refused row", {list.x, list.y, list.w, CListBase::kRowHeight}});
    }
};

class RecordsPage final : public PanelledWindowPage {
public:
    using PanelledWindowPage::PanelledWindowPage;

private:
    int32_t Code() const override { return kPlanList; }
    bool Prepare() override {
        int32_t counted = 0;
        for (int32_t p = 0; p < 60; ++p) {
            const CHisaku* h = stage_.World().GetHisakuElement().GetHisaku(static_cast<uint32_t>(p));
            if (!h || !h->IsValid()) continue;
            rows_.push_back({h});
            if (h->Get(HisakuField::hisakuCategory) == speciallist::kUncountedPlanGroup) continue;
            SetSecretPlanUseCount(p, counted++ % 2 == 0 ? 1 + p % 5 : 0);
        }
        const int32_t cap = std::max(GetAdjustParamValue(speciallist::kActivationCapParam), 3);
        stage_.World().SetProgress(ProgressField::hisakuUseTotal, cap / 3);
        return !rows_.empty();
    }
    std::unique_ptr<CSpecialListBase> MakeWindow() override { return std::make_unique<CHisakuJissekiListBase>(&data_); }
    void AddRegions(std::vector<GalleryRegion>& out, const VxRect& /*list*/) const override {
        if (const CImageListBase* stack = window_->PicturePanel()) {
            const VxPoint at = stack->GetAbsolutePosition();
            out.push_back({"plan stack", {at.x, at.y, stack->Rect().w, std::min(stack->Rect().h, 300)}});
        }
    }
};

}  // namespace panelled_list_windows_page

std::unique_ptr<IGalleryPage> MakeFacilityListWindowPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<panelled_list_windows_page::FacilityPage>(allocator);
}

std::unique_ptr<IGalleryPage> MakePlanRecordListWindowPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<panelled_list_windows_page::RecordsPage>(allocator);
}
