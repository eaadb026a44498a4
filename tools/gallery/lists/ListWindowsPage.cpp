// The gallery page "list-windows": the list windows as the list selection opens them, over
// the standard sample world:
//   the officer list: 300 officers with their face stack beside the rows, on the officer
//   tab set, halfway through the slide from its first page to its second.
// Each case is one row of the case table; a page shows its case on the dimmed screen.
#include <optional>
#include <memory>
#include <vector>

#include "data/GameData.h"
#include "data/records/Person.h"
#include "frame/Callback.h"
#include "frame/FrameStep.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/ScreenEffect.h"
#include "graphics/sprite/SpriteScreen.h"
#include "lists/ListReferences.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/windows/ListLaunchers.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/world/World.h"
#include "tools/world/WorldRulesScope.h"
#include "ui/ListContextHolder.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/ImageSprites.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

// A named namespace: the gallery builds its pages as one unit.
namespace list_windows_page {

constexpr uint32_t kBackground = 0xFF2A3A30u;
// Used both as the world's officer count and as the bound of the id loop in BuildWorld, so the two
// cannot drift apart.
constexpr int32_t kOfficers = 300;
// The slide starts on this frame, so that the gallery's ten frames end halfway through it.
constexpr uint64_t kSlideFrame = 4;

// Build prepares world, backdrop and window; afterwards Frame, called through a frame slot, turns
// the page. The slide therefore happens while the gallery steps its frames, not inside Build.
class ListWindowsPage final : public IGalleryPage {
public:
    explicit ListWindowsPage(zngl::IMemoryAllocator* a) : allocator_(a) {}
    ~ListWindowsPage() override {
        // The slot holds a raw pointer to this page, so it is emptied before anything else goes;
        // otherwise a later frame would call Frame on a destroyed page.
        SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
        // The window closes while its rows, list references, face cache and world still exist.
        if (window_) window_->ListWindowClose();
        window_.reset();
        if (dimmed_)
            if (CVexorDisplayManager* d = GetDisplayManager()) d->CurrentScreen()->Effect(0).Stop(true, 0);
        backdrop_.ReleaseSurface();
        words_.reset();
        GetListContextHolder().SetCurrentContext(nullptr);
        // The shared face cache pointer refers to the member faces_ and has to be dropped before
        // that member is destroyed.
        SetFrameBuffer(nullptr);
        CreateCallbackList(false);
        DestroyWorkSurfaces();
        rules_.reset();
    }

    // Any step may fail and return false. The destructor copes with a half-built page, because it
    // checks window_ and dimmed_ before undoing their steps.
    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        root_ = std::make_unique<CView>(VxRect{0, 0, width, height}, 0, nullptr, allocator_);
        display.SetTopView(root_.get());
        CreateWorkSurfaces(allocator_);
        CreateCallbackList(true);
        if (!faces_.Initialise(allocator_)) return false;
        // The face cache is registered before the window is created, as the officer list shows
        // faces beside its rows.
        SetFrameBuffer(&faces_);
        if (!BuildWorld()) return false;
        // The screen behind the list, dimmed as a launcher dims it.
        if (!backdrop_.CreateSurface(allocator_, {0, 0}, 0, {width, height}, root_.get(), true)) return false;
        backdrop_.AddToCurrentScreen();
        CVexorSurface* bg = backdrop_.OwnSurface();
        bg->FillRect({0, 0, width, height}, kBackground, 0);
        for (int32_t y = 0; y < height; y += 48) bg->FillRect({0, y, width, 24}, 0xFF36503Eu, 0);
        MarkSurfaceWritten(*bg);
        // One below the window's priority, so the dimming covers the backdrop but leaves the
        // window bright.
        display.CurrentScreen()->Effect(0).Start(0, kListWindowPriority - 1, kListDimLevel, 0);
        dimmed_ = true;
        return BuildOfficerCase();
    }

    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        if (!window_) return out;
        const ListWindowLayout& l = window_->Layout();
        // The layout's list and panel are relative to the window frame: a frame at x = 100 with
        // its list at x = 60 puts the list at x = 160 on the display.
        const VxRect list{l.frame.x + l.list.x, l.frame.y + l.list.y, l.list.w, l.list.h};
        out.push_back({"officer tabs", {list.x, list.y - 76, window_->PageCount() * CListBase::kTabPitch, 48}});
        // The header sits directly above the rows and starts 57 pixels further left. The width
        // grows by the same 57, so its right edge still meets that of the list.
        out.push_back({"officer header", {list.x - 57, list.y - 32, list.w + 57, 32}});
        out.push_back({"officer rows", list});
        out.push_back({"officer stack", {l.frame.x + l.panel.x, l.frame.y + l.panel.y, l.panel.w, l.panel.h}});
        return out;
    }

private:
    bool BuildWorld() {
        // The rules must be in force before the builder runs.
        rules_.emplace();
        WorldOptions o = StandardWorldOptions();
        o.officerCount = kOfficers;
        const CWorldBuilder builder(o);
        builder.Build(world_);
        builder.ApplyBalance();
        world_.ResetGameData();
        // Starts from the references now in force and replaces only the database, so the other
        // entries carry over into the scope.
        ListReferences words = GetListReferences();
        words.database = &world_;
        words_ = std::make_unique<ListReferenceScope>(words);
        // Ids without a valid officer are skipped, so there may be fewer than 300 rows and a row's
        // index need not equal the officer's id.
        for (uint32_t id = 0; id < kOfficers; ++id)
            if (const CPerson* p = world_.GetPersonElement().GetPerson(id); p && p->IsValid()) rows_.push_back({p});
        // Row 3 is neither of the rows 1 and 4 that BuildOfficerCase selects.
        if (rows_.size() > 4) rows_[3].enabled = 0;  // one officer that cannot be chosen
        return !rows_.empty();
    }

    bool BuildOfficerCase() {
        ListColumnSet set;
        if (!ColumnSetOfCode(78, &set)) return false;
        // The list data receives the address of the rows' storage, so rows_ must be complete by
        // now and must not grow while the window uses it.
        InitListData(data_, rows_.data(), static_cast<uint32_t>(rows_.size()), 1, 3, 1, true, set.getter,
                     OfficerTabSet(1));
        // The column set's beginPass is not among the arguments of InitListData and is carried
        // over separately.
        data_.beginPass = set.beginPass;
        CountSelectedListItems(data_, allocator_);
        // The window works on the address of data_, which is declared before window_ and so
        // outlives it.
        window_ = std::make_unique<CListBase>(&data_);
        if (!window_->ListWindowCreate(allocator_, 1, 3, 1, kListWindowPriority, 0, ListPictureKind::Officers))
            return false;
        window_->SetRowSelected(1, true);
        window_->SetRowSelected(4, true);
        // One redraw after both selections brings the lines up to date before the window opens.
        window_->RedrawLines();
        window_->Open();
        // Taken after Open, so the wait before the slide counts from the opened window.
        startFrame_ = GetFrameCount();
        SetFrameSlot(FrameSlot::PeerToPeer, &ListWindowsPage::Frame, this);
        return true;
    }

    // Static because the slot takes a plain function; the page comes back through the self pointer
    // given to SetFrameSlot.
    static void Frame(void* self, uint32_t) {
        auto* page = static_cast<ListWindowsPage*>(self);
        // With the window opened at frame 100, frames up to 103 return here and frame 104 turns
        // the page.
        if (!page->window_ || page->slid_ || GetFrameCount() - page->startFrame_ < kSlideFrame) return;
        // Page 1 is the second page. slid_ takes the result of the turn: if it is false the next
        // frame tries again, and once true later frames do nothing.
        page->slid_ = page->window_->TurnToPage(1);
    }

    zngl::IMemoryAllocator* allocator_;
    std::unique_ptr<CView> root_;
    CImageSprite backdrop_;
    CVexorFrameBuffer faces_;
    // Declared before window_ and words_, so it is destroyed after both.
    CGameData world_;
    std::vector<ListItem> rows_;
    ListData data_;
    std::unique_ptr<CListBase> window_;
    std::unique_ptr<ListReferenceScope> words_;
    std::optional<CWorldRulesScope> rules_;
    uint64_t startFrame_ = 0;
    bool slid_ = false;
    bool dimmed_ = false;
};

}  // namespace list_windows_page

std::unique_ptr<IGalleryPage> MakeListWindowsPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<list_windows_page::ListWindowsPage>(allocator);
}
