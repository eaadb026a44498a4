// The gallery pages of the data editors:
//   "editor-menu"          the in-game editor's menu over the sample main screen (its
//                          entries disabled while their editors are not installed);
//   "tactics-editor"       the tactics editor on the first tactic of the title's list, page 1;
//   "tactics-editor-third" the same on its third page (the page with the separator line).
// The regions named for the check: the menu's frame corner and buttons; the editor's list,
// title line, effect panel, the sliders of the page shown, the tabs and the reset buttons.
#include <memory>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "editor/TacticsEdit.h"
#include "editor/screens/editorframe/EditorMainMenu.h"
#include "editor/screens/tactics/TacticsEdit.h"
#include "editor/screens/tactics/TacticsEditMenu.h"
#include "graphics/display/DisplayManager.h"
#include "lists/ListReferences.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/screen/ForceMap.h"
#include "tools/gallery/editor/EditorPageStage.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/PageServices.h"
#include "ui/SpectatorMode.h"
#include "ui/inputs/SliderView.h"

namespace {

// Shows the in-game editor menu over a force map, or the tactics editor on a chosen page, and
// reports the rectangles of their parts. The menu page builds its own main screen world and keeps
// the map alive beneath the menu, while the tactics page takes its world and services from
// EditorPageStage and adds a manager that the editor works through. In both, Regions relies on
// screens that a successful Build has opened. Teardown runs against the order of creation: the
// upper screen first, then what it was given, then the services.
class EditorMenuPage final : public IGalleryPage {
public:
    explicit EditorMenuPage(zngl::IMemoryAllocator* a) : allocator_(a) {}
    // The menu was given a raw pointer to the map, so it is closed and destroyed before map_. It
    // is null when the map's setup failed, hence the check.
    ~EditorMenuPage() override {
        if (menu_) menu_->Close();
        menu_.reset();
        map_.reset();
        services_.Stop();
    }
    bool Build(CVexorDisplayManager&, int32_t width, int32_t height) override {
        width_ = width;
        height_ = height;
        services_.Start(allocator_);
        BuildMainScreenWorld(world_, 0);
        SetSpectatorMode(false);
        map_ = std::make_unique<CForceMap>(world_);
        // A negative city id is raised to 0, so -1 sets the map up on city 0. A failed setup
        // returns before the menu exists.
        if (!map_->Setup(std::max(0, GetPlayerCityId(world_)), 1, allocator_)) return false;
        map_->ReloadOwners(-1);
        map_->Open();
        map_->ShowPartsOf(0, 0, 0, 1, 0);
        menu_ = std::make_unique<CEditQZMainDlg>();
        // The menu receives the addresses of world_ and the map without owning them; both must
        // stay in place while it is open.
        menu_->SetUp({allocator_, &world_, kEditorMenuIdBase, kEditorMenuPriority, map_.get()});
        menu_->Open();
        return menu_->Button(kEditorMenuBack) != nullptr;
    }
    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        const VxRect r = menu_->WindowRect();
        // Just the top left 40 by 40 pixels of the window are named, clipped to the display.
        out.push_back({"menu frame corner", Clip({r.x, r.y, 40, 40})});
        for (int32_t i = 0; i <= kEditorMenuBack; ++i) {
            // Button rectangles are relative to the menu window, so its origin is added: a window
            // at (100, 50) and a button at (20, 30) give (120, 80), with the button's size
            // unchanged.
            const VxRect b = KinouButtonRect(KinouWindowKind::Editor, i);
            out.push_back({"menu button " + std::to_string(i), Clip({r.x + b.x, r.y + b.y, b.w, b.h})});
        }
        return out;
    }

private:
    VxRect Clip(const VxRect& r) const { return ClipToDisplay(r, width_, height_); }
    GalleryPageServices services_;
    zngl::IMemoryAllocator* allocator_;
    CGameData world_;
    std::unique_ptr<CForceMap> map_;
    std::unique_ptr<CEditQZMainDlg> menu_;
    int32_t width_ = 0, height_ = 0;
};

class TacticsEditorPage final : public EditorPageStage {
public:
    TacticsEditorPage(zngl::IMemoryAllocator* a, int32_t page) : EditorPageStage(a), page_(page) {}
    // The editor holds a pointer to manager_, so it goes before the manager is released. Release
    // also runs when Build stopped early, even if Create failed.
    ~TacticsEditorPage() override {
        if (editor_) editor_->DestroyPanel();
        editor_.reset();
        manager_.Release();
        StopCommandWorld();
    }
    bool Build(CVexorDisplayManager&, int32_t width, int32_t height) override {
        StartCommandWorld(width, height);
        // The manager must be created before the editor, which takes its address in the
        // constructor.
        if (!manager_.Create(world_)) return false;
        items_ = TacticsEditListItems(world_);
        if (items_.empty()) return false;
        // The cast relies on TacticsEditListItems filling the entries with CTactics records. The
        // first entry follows that list's order, so its tactic id is read from the record and not
        // assumed to be 0.
        const auto* first = static_cast<const CTactics*>(items_[0].record);
        editor_ = std::make_unique<CTacticsEdit>(world_, &manager_);
        SetUpEditorList(*editor_, kTacticsEditScreenId, items_);
        editor_->SelectTactic(first->Get(TacticsField::id));
        editor_->SetEditDataMode(true);
        editor_->SetCurrentPage(page_);
        editor_->Open();
        // Slider 0 is tested whichever page is shown, although Regions reports just the sliders of
        // the current page.
        return editor_->ListView() != nullptr && editor_->Slider(0) != nullptr;
    }
    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        out.push_back({"list", Clip(editor_->ListView()->GetAbsoluteRect())});
        out.push_back({"title line", Clip(editor_->FixedPanelAt(CTacticsEdit::kTitlePanel)->GetAbsoluteRect())});
        out.push_back({"effect panel", Clip(editor_->FixedPanelAt(CTacticsEdit::kEffectPanel)->GetAbsoluteRect())});
        const auto rows = TacticSliderRows();
        for (int32_t i = 0; i < kTacticsEditSliders; ++i) {
            // The row table says which page a slider belongs to. Names keep the slider's overall
            // index, so a later page's regions need not begin at "slider 0".
            if (rows[static_cast<size_t>(i)].page != page_) continue;
            out.push_back({"slider " + std::to_string(i), Clip(editor_->Slider(i)->GetAbsoluteRect())});
            out.push_back({"slider panel " + std::to_string(i), Clip(editor_->SliderPanel(i)->GetAbsoluteRect())});
        }
        // Index 2 is the third page. The line's rectangle is relative to the dialog and the
        // dialog's to the area, so the origins add up: x values of 10, 5 and 3 put the line at 18.
        if (page_ == 2) {
            const VxRect area = editor_->AreaRect(), dialog = editor_->DialogRect(), l = kTacticsPageLineRect;
            out.push_back({"page line", Clip({area.x + dialog.x + l.x, area.y + dialog.y + l.y, l.w, l.h})});
        }
        AddTabs(out, *editor_, kTacticsEditPages);
        AddResetButtons(out, *editor_);
        return out;
    }

private:
    int32_t page_;
    // Declared before editor_ because the editor keeps its address; members are destroyed in
    // reverse order.
    CTacticsEditManager manager_;
    std::vector<ListItem> items_;
    std::unique_ptr<CTacticsEdit> editor_;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeEditorMenuPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<EditorMenuPage>(allocator);
}
std::unique_ptr<IGalleryPage> MakeTacticsEditorPage(zngl::IMemoryAllocator* allocator, int32_t page) {
    return std::make_unique<TacticsEditorPage>(allocator, page);
}
