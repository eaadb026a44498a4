// The gallery page "lists-4" (the command world): a list selection of the forces in the
// plain stand-in list window, and below it the force of most officers drilled down to
// its officers (the second level, with its decide and back buttons). The stand-in spans
// the screen's width, as the list box centres its plates on the screen.
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "data/GameData.h"
#include "data/GameDataHooks.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "frame/Callback.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/text/TextArea.h"
#include "lists/ListReferences.h"
#include "lists/ListRegistry.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListViews.h"
#include "lists/selection/StandInListWindow.h"
#include "rules/core/Relink.h"
#include "rules/forces/Distances.h"
#include "rules/forces/ForceQueries.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/world/World.h"
#include "ui/ListContextHolder.h"
#include "ui/ListSelection.h"
#include "ui/widgets/pictures/ImageSprites.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

// Builds a small game world, fills two row tables from it (the valid forces, then the officers of
// one force) and opens one list window per table over a captioned backdrop. Both windows share a
// single selection context, whose level is switched just before each window is created. Build must
// run before Regions, which derives its rectangles from the created windows. Process-wide hooks,
// distance services and the current context are replaced while the page lives, and the destructor
// puts the hooks and services back.
constexpr int32_t kForceList = 43;
constexpr int32_t kOfficerList = 78;
constexpr uint32_t kSelectionPageBackground = 0xFF1A1E26u;

void SelectionCaption(CVexorSurface* s, int32_t x, int32_t y, const char* text) {
    CTextArea area;
    area.InitOnSurface(s);
    area.ApplyTextStyle(7);
    area.SetFontSize(0);
    area.DrawTextAt(x, y, text, 0);
}

class SelectionPage final : public IGalleryPage {
public:
    explicit SelectionPage(zngl::IMemoryAllocator* a) : allocator_(a) {}
    // Tears down by hand what member destruction alone would not undo. The windows close first,
    // while the backdrop, context and world they were built on still exist.
    ~SelectionPage() override {
        for (CStandInListWindow& w : windows_) w.Close();
        backdrop_.ReleaseSurface();
        // The holder was given the address of the member ctx_, so it must let go before that
        // member is destroyed.
        GetListContextHolder().SetCurrentContext(nullptr);
        words_.reset();
        CreateCallbackList(false);
        DestroyWorkSurfaces();
        for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i)
            SetGameDataHook(static_cast<GameDataHook>(i), savedHooks_[static_cast<std::size_t>(i)]);
        SetDistanceServices(savedDistances_);
    }

    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        root_ = std::make_unique<CView>(VxRect{0, 0, width, height}, 0, nullptr, allocator_);
        display.SetTopView(root_.get());
        CreateWorkSurfaces(allocator_);
        CreateCallbackList(true);
        // BuildWorld saves the hooks before the first point where Build can fail, so the
        // destructor restores real values even after a failed Build.
        if (!BuildWorld()) return false;
        words_ = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(&world_));
        if (!backdrop_.CreateSurface(allocator_, {0, 0}, 0, {width, height}, root_.get(), true)) return false;
        backdrop_.AddToCurrentScreen();
        CVexorSurface* bg = backdrop_.OwnSurface();
        bg->FillRect({0, 0, width, height}, kSelectionPageBackground, 0);
        const int32_t half = height / 2;
        SelectionCaption(bg, 12, 2, "\x90\xA8\x97\xCD (forces)");               // 勢力
        SelectionCaption(bg, 12, half + 2, "\x95\x90\x8F\xAB (its officers)");  // 武将
        // Comes after the last direct write to the backdrop's surface, so the fill and both
        // captions are covered.
        MarkSurfaceWritten(*bg);

        // The forces, and the one with the most officers.
        int32_t largest = -1, most = -1;
        // One buffer reused for every force; just the first n entries belong to the force at hand.
        std::vector<int32_t> ids(1500, -1);
        for (uint32_t f = 0; f < 40; ++f) {
            const CForce* force = world_.GetForceElement().GetForce(f);
            if (!force || !force->IsValid()) continue;
            const int32_t n = ListForceOfficers(world_, static_cast<int32_t>(f), ids);
            // The strict comparison keeps the earlier force on a tie, and starting from -1 lets a
            // force with no officers still be picked.
            if (n > most) {
                most = n;
                // This is a row number, not a force id: the row is appended just below, so the
                // current size is its index. If forces 0, 1 and 3 are valid, force 3 gets row 2.
                largest = static_cast<int32_t>(forces_.size());
                officerIds_.assign(ids.begin(), ids.begin() + std::max(n, 0));
            }
            forces_.push_back({force, 1, 0});
        }
        if (largest < 0) return false;
        // Ids without a person record are skipped, so there may be fewer rows than ids.
        for (int32_t id : officerIds_)
            if (const CPerson* p = world_.GetPersonElement().GetPerson(static_cast<uint32_t>(id))) officers_.push_back({p, 1, 0});

        // Level 1: the forces, the largest one under the cursor; level 2: its officers.
        ctx_.levelCode[1] = kForceList;
        ctx_.levelCode[2] = kOfficerList;
        // Levels count from 1 here. The record and the row must name the same force, as the second
        // list shows that force's officers.
        ctx_.levelRecord[1] = forces_[static_cast<std::size_t>(largest)].record;
        ctx_.levelRow[1] = largest;
        GetListContextHolder().SetCurrentContext(&ctx_);
        // With a height of 720, half is 360: the first frame covers y 20 to 356 and the second 380
        // to 716, leaving room above each for its caption.
        const struct {
            int32_t code, level;
            std::vector<ListItem>* rows;
            VxRect frame;
            int32_t priority;
        } shown[] = {{kForceList, 1, &forces_, {0, 20, width, half - 24}, 0x1000},
                     {kOfficerList, 2, &officers_, {0, half + 20, width, height - half - 24}, 0x2000}};
        for (std::size_t i = 0; i < windows_.size(); ++i) {
            // Set before Create because both windows are handed the same context; it stays at 2
            // after the loop.
            ctx_.level = shown[i].level;
            ListWindowArgs args;
            args.ctx = &ctx_;
            args.code = shown[i].code;
            args.rows = *shown[i].rows;
            args.selectionMode = kSingleChoice;
            args.selectionLimit = 1;
            args.displayKind = kDisplayChooseByClick;
            args.priority = shown[i].priority;
            args.allocator = allocator_;
            // The drilled-down list alone gets a page table, looked up by its own code together
            // with the code of its parent list.
            if (shown[i].level > 1) GetPageTableForCode(args.pages, shown[i].code, kForceList);
            if (!windows_[i].Create(args, shown[i].frame)) return false;
            windows_[i].Show();
        }
        return true;
    }

    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        static constexpr const char* kNames[] = {"force", "officer"};
        for (std::size_t i = 0; i < windows_.size(); ++i) {
            const VxRect& f = windows_[i].Frame();
            const VxRect& l = windows_[i].List();
            // The list rectangle is relative to its window's frame, so the frame's origin is added
            // to get page coordinates.
            const VxRect list{f.x + l.x, f.y + l.y, l.w, l.h};
            out.push_back({std::string(kNames[i]) + " header", {list.x - 57, list.y - 32, list.w + 57, 32}});
            out.push_back({std::string(kNames[i]) + " lines", list});
            out.push_back({std::string(kNames[i]) + " first cell", {list.x, list.y, 80, CStandInListWindow::kLineHeight}});
            // The strip from the list's bottom to the frame's bottom. A frame at y 20 and 336
            // high, with a list ending at y 280, leaves 76.
            out.push_back({std::string(kNames[i]) + " buttons", {f.x, list.y + list.h, f.w, f.y + f.h - list.y - list.h}});
        }
        return out;
    }

private:
    bool BuildWorld() {
        // Saving has to come before the rule installers and SetDistanceServices below, or the
        // destructor would restore this page's own setup.
        for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i)
            savedHooks_[static_cast<std::size_t>(i)] = GetGameDataHook(static_cast<GameDataHook>(i));
        savedDistances_ = GetDistanceServices();
        InstallRelinkRules();
        InstallDistanceRules();
        DistanceServices s;
        // Always reports failure and leaves the buffer untouched, so no distance resource is
        // supplied to this page.
        s.readDistResource = [](std::vector<uint8_t>&) { return false; };
        SetDistanceServices(s);
        const CWorldBuilder builder(CommandWorldOptions());
        builder.Build(world_);
        builder.ApplyBalance();
        world_.ResetGameData();
        return world_.GetForceElement().GetForce(0) != nullptr;
    }

    zngl::IMemoryAllocator* allocator_;
    std::unique_ptr<CView> root_;
    CImageSprite backdrop_;
    // The rows, the context and words_ point into this world. It is declared before them so that
    // it is destroyed after them.
    CGameData world_;
    std::unique_ptr<ListReferenceScope> words_;
    ListSelectionContext ctx_;
    std::vector<ListItem> forces_, officers_;
    std::vector<int32_t> officerIds_;
    // The size must match the entries of shown in Build and of kNames in Regions, as both are
    // indexed by window.
    std::array<CStandInListWindow, 2> windows_;
    std::array<GameDataHookFn, static_cast<std::size_t>(GameDataHook::Count)> savedHooks_{};
    DistanceServices savedDistances_;
};

}  // namespace

// The constructor just stores the allocator, which must outlive the page; the world and windows
// appear when Build is called.
std::unique_ptr<IGalleryPage> MakeListSelectionPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<SelectionPage>(allocator);
}
