// The gallery pages of the city editor:
//   "city-editor"            the editor on the first city of the command world, page 1;
//   "city-editor-equipment"  the same on its equipment page;
//   "city-editor-technology" the same on its technology page;
//   "city-editor-dialog"     the city value dialog ("都市") open over the editor;
//   "district-editor"        the district editor on the first district.
// The regions named for the check: the editor's list, title plate, header and value panels,
// city marks, technology marks, change buttons and tabs; the dialog's title, rows and buttons.
#include <memory>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/records/City.h"
#include "editor/screens/cityeditor/CityEdit.h"
#include "editor/screens/cityeditor/DistrictEdit.h"
#include "editor/screens/cityeditor/EditValueDialogs.h"
#include "graphics/display/DisplayManager.h"
#include "tools/gallery/editor/EditorPageStage.h"
#include "ui/markers/MarkerViews.h"

namespace {

// Shows the city editor or the district editor over the command world and reports where their
// parts lie on the display. In both pages Build starts the world, lists the valid records, selects
// the first and opens the screen, then returns whether the controls it relies on exist. Regions
// uses several of those controls without a null check, so it needs a Build that returned true. The
// editor is given the address of the page's own list, whose entries point at records in the world,
// so the list and the world must outlive the editor.
class CityEditorPage final : public EditorPageStage {
public:
    CityEditorPage(zngl::IMemoryAllocator* a, int32_t page, bool dialog) : EditorPageStage(a), page_(page), dialog_(dialog) {}
    // The dialog goes first because it was given the address of the city the editor exposes. The
    // null checks cover a Build that returned false before creating a screen. StopCommandWorld
    // comes last, since it drops the list words and stops the services the screens were opened
    // with.
    ~CityEditorPage() override {
        if (value_) value_->Destroy();
        value_.reset();
        if (editor_) editor_->DestroyPanel();
        editor_.reset();
        StopCommandWorld();
    }
    bool Build(CVexorDisplayManager&, int32_t width, int32_t height) override {
        StartCommandWorld(width, height);
        // Ids without a valid record are skipped, so a list position need not equal a city id: if
        // city 0 were invalid and city 1 valid, items_[0] would hold city 1. That is why the
        // selection below reads the id from the record.
        items_ = ValidRecordItems<CCity>(kCityEditCities, [&](uint32_t id) { return world_.GetCityElement().GetCity(id); });
        if (items_.empty()) return false;
        const auto* first = static_cast<const CCity*>(items_[0].record);
        editor_ = std::make_unique<CCityEdit>(world_);
        // The editor receives items_.data() and the size, so items_ must not grow or be reassigned
        // from here on.
        SetUpEditorList(*editor_, kCityEditScreenId, items_);
        editor_->SelectCity(first->GetId());
        editor_->SetCurrentPage(page_);
        editor_->Open();
        if (dialog_) {
            value_ = std::make_unique<CCityEditCityDlg>(world_);
            value_->SetRecord(&editor_->EditedCity());
            value_->Prepare(allocator_);
            value_->Open();
            // With the dialog open, success depends on the dialog's own controls, and the editor's
            // check below is not reached.
            return value_->DecideButton() != nullptr && value_->Slider(0) != nullptr;
        }
        // The button tested depends on the page: page 0 tests button 0, page 1 button 1 and page 2
        // button 3.
        return editor_->ListView() != nullptr && editor_->ChangeButton(page_ == 0 ? 0 : page_ == 1 ? 1 : 3) != nullptr;
    }
    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        // An open dialog replaces the editor's regions altogether; none of the names below are
        // reported with it.
        if (value_) {
            AddValueRows(out, *value_);
            AddDecideBack(out, *value_);
            return out;
        }
        out.push_back({"list", Clip(editor_->ListView()->GetAbsoluteRect())});
        out.push_back({"name line", Clip(editor_->Panel(0)->GetAbsoluteRect())});
        // Page 0 uses the first row and the other pages share the second. On page 2 the code still
        // asks for columns 13, 14 and 65, and a null panel simply gives no region.
        const int32_t columns[2][3] = {{11, 33, 70}, {13, 14, 65}};
        for (int32_t column : columns[page_ == 0 ? 0 : 1])
            if (const CParamView2* p = editor_->ColumnPanel(column, page_))
                out.push_back({"column " + std::to_string(column), Clip(p->GetAbsoluteRect())});
        // The name keeps the button's own index, not a running count: if button 3 alone is shown,
        // the region is "change 3".
        for (int32_t b = 0; b < 4; ++b)
            if (const CVexorStrButton* c = editor_->ChangeButton(b); c && c->IsShown())
                out.push_back({"change " + std::to_string(b), Clip(c->GetAbsoluteRect())});
        for (int32_t i = 0; i < 4; ++i)
            if (const CMarkerView* m = editor_->Mark(i); m && m->IsShown())
                out.push_back({"city mark " + std::to_string(i), Clip(m->GetAbsoluteRect())});
        for (int32_t k = 0; k < kCityEditTechnologySlots; ++k)
            if (const CMarkerView* m = editor_->TechnologyMark(k); m && m->IsShown())
                out.push_back({"technology mark " + std::to_string(k), Clip(m->GetAbsoluteRect())});
        if (editor_->TitlePlate().IsVisible()) out.push_back({"title", Clip(editor_->TitlePlate().Rect())});
        AddTabs(out, *editor_, kCityEditPages);
        return out;
    }

private:
    int32_t page_;
    bool dialog_;
    // Declared before editor_, so the entries are still there when the editor is destroyed.
    std::vector<ListItem> items_;
    std::unique_ptr<CCityEdit> editor_;
    std::unique_ptr<CCityEditCityDlg> value_;
};

class DistrictEditorPage final : public EditorPageStage {
public:
    explicit DistrictEditorPage(zngl::IMemoryAllocator* a) : EditorPageStage(a) {}
    ~DistrictEditorPage() override {
        if (editor_) editor_->DestroyPanel();
        editor_.reset();
        StopCommandWorld();
    }
    bool Build(CVexorDisplayManager&, int32_t width, int32_t height) override {
        StartCommandWorld(width, height);
        items_ = ValidRecordItems<CDistrict>(kDistrictEditDistricts,
                                             [&](uint32_t id) { return world_.GetDistrictElement().GetDistrict(id); });
        if (items_.empty()) return false;
        const auto* first = static_cast<const CDistrict*>(items_[0].record);
        // Nothing is created until the list is known to hold an entry, so a page without valid
        // districts fails with editor_ null, which the destructor allows for.
        editor_ = std::make_unique<CDistrictEdit>(world_);
        SetUpEditorList(*editor_, kDistrictEditScreenId, items_);
        editor_->SelectDistrict(first->Get(DistrictField::id));
        editor_->Open();
        return editor_->ListView() != nullptr && editor_->ChangeButton() != nullptr;
    }
    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        out.push_back({"list", Clip(editor_->ListView()->GetAbsoluteRect())});
        // The number of regions follows the editor's panel count: three panels would give "panel
        // 0" to "panel 2".
        for (int32_t i = 0; i < editor_->PanelCount(); ++i)
            out.push_back({"panel " + std::to_string(i), Clip(editor_->Panel(i)->GetAbsoluteRect())});
        out.push_back({"change", Clip(editor_->ChangeButton()->GetAbsoluteRect())});
        return out;
    }

private:
    std::vector<ListItem> items_;
    std::unique_ptr<CDistrictEdit> editor_;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeDistrictEditorPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<DistrictEditorPage>(allocator);
}

// The page counts from zero, and the dialog flag is independent of it: the dialog opens over
// whichever page was selected.
std::unique_ptr<IGalleryPage> MakeCityEditorPage(zngl::IMemoryAllocator* allocator, int32_t page, bool dialog) {
    return std::make_unique<CityEditorPage>(allocator, page, dialog);
}
