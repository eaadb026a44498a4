// The gallery pages of the new-officer screens: "new-officer-edit" (the edit dialog on a new
// officer filled by the automatic setting, basic page), "new-officer-personal" (its personal
// page) and "new-officer-placement" (the placement dialog before a game with three officers
// taking part, one placed, and two new forces, one of them under a face without picture),
// "new-force-manage" (the new forces' management with one force
// founded on two cities in a colour of its own, a second one whose ruler's face has no picture)
// and "new-force-colour" (the colour choice with both colours taken). The regions: the names, the values and buttons of the page shown, the
// tabs; the placement's buttons, start map and new rulers (a portrait, an unknown face, the
// empty plates); the forces' rows (a portrait, an unknown face, the
// empty ones); the colour buttons.
#include <algorithm>
#include <memory>

#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/City.h"
#include "data/records/Person.h"
#include "editor/screens/officers/NewForces.h"
#include "editor/screens/officers/NewBushouEditDlg.h"
#include "editor/screens/officers/NewOfficerPlacement.h"
#include "editor/screens/officers/OfficerEditing.h"
#include "frame/FrameStep.h"
#include "startup/flow/ButtonMenu.h"
#include "tools/gallery/editor/EditorPageStage.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/PageServices.h"
#include "tools/world/World.h"
#include "ui/widgets/Windows.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

// A face number the sample banks keep no picture for.
constexpr int32_t kFaceWithoutPicture = 1999;

DialogCreateRecord FullRecord(zngl::IMemoryAllocator* allocator) {
    DialogCreateRecord r;
    r.allocator = allocator;
    r.priority = 16;
    const VxPoint d = DisplaySize();
    r.width = d.x;
    r.height = d.y;
    r.clientId = 0x10000;
    return r;
}

VxRect Span(const VxRect& a, const VxRect& b) {
    const int32_t x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

// The sample world as a game about to start: a scenario number set when it has none.
void MarkScenarioChosen(CGameData& db) {
    uint8_t* header = db.ScenarioHeader().data();
    if (db.GetScenarioNumber() == 0) WriteField(header, ScenarioHeaderField::scenarioNumber, 1);
}

// New officer id made afresh under the name of sample officer modelId, born and dying in the
// years given.
CPerson& NamedNewOfficer(CGameData& db, int32_t id, int32_t modelId, int32_t birthYear, int32_t deathYear) {
    ResetNewOfficer(db, id);
    CPerson& p = *db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
    const CPerson* model = db.GetPersonElement().GetPerson(static_cast<uint32_t>(modelId));
    p.SetText(PersonField::familyName, model->GetText(PersonField::familyName));
    p.SetText(PersonField::givenName, model->GetText(PersonField::givenName));
    p.Set(PersonField::birthYear, birthYear);
    p.Set(PersonField::deathYear, deathYear);
    return p;
}

class NewOfficerEditPage final : public SampleDataPageStage {
public:
    NewOfficerEditPage(zngl::IMemoryAllocator* a, int page) : SampleDataPageStage(a), page_(page) {}
    ~NewOfficerEditPage() override {
        ReleasePageDialog(dialog_);
        GetPersonEditManager().SetCurrentId(-1);
        services_.Stop();
    }

    bool Build(CVexorDisplayManager&, int32_t width, int32_t height) override {
        CGameData& db = StartSampleWorld(width, height);
        ResetNewOfficer(db, 1000);
        CPerson& p = *db.GetPersonElement().GetPerson(1000);
        // A name from a scenario officer, the rest drawn.
        AutoSetOfficer(db, p, 1234);
        const CPerson* model = db.GetPersonElement().GetPerson(12);
        p.SetText(PersonField::familyName, model->GetText(PersonField::familyName));
        p.SetText(PersonField::givenName, model->GetText(PersonField::givenName));
        p.SetText(PersonField::nameReading, model->GetText(PersonField::nameReading));
        p.Set(PersonField::father, 3);
        p.Set(PersonField::liked, 7, 0);
        GetPersonEditManager().SetCurrentId(1000);
        dialog_ = std::make_unique<CNewBushouEditDlg>(db);
        dialog_->SetButtonFlags(dialog_->ButtonFlags() | kStartupFirstButton | kStartupSecondButton);
        dialog_->SetUp(FullRecord(allocator_));
        dialog_->Open();
        dialog_->PersonPage().SelectPage(page_, false);
        for (int i = 0; i < 10; ++i) StepFrame();
        return dialog_->PersonPage().Page() == page_ && !dialog_->PersonPage().Sliding();
    }

    std::vector<GalleryRegion> Regions() const override {
        const auto clip = [&](const VxRect& x) { return Clip(x); };
        newofficer::CPersonEditView& page = dialog_->PersonPage();
        const VxRect tabs = Span(page.Tab(0).GetAbsoluteRect(), page.Tab(2).GetAbsoluteRect());
        if (page_ == 0)
            return {{"tabs", clip(tabs)},
                    {"names", clip(Span(page.NameField(0).GetAbsoluteRect(), page.NameField(4).GetAbsoluteRect()))},
                    {"buttons", clip(Span(page.Button(person_page::kSkills).GetAbsoluteRect(),
                                          page.Button(person_page::kBattleSkills).GetAbsoluteRect()))}};
        return {{"tabs", clip(tabs)},
                {"tie buttons", clip(Span(page.Button(person_page::kFather).GetAbsoluteRect(),
                                          page.Button(person_page::kDislikedCancel).GetAbsoluteRect()))}};
    }

private:
    int page_;
    std::unique_ptr<CNewBushouEditDlg> dialog_;
};

class NewOfficerPlacementPage final : public SampleDataPageStage {
public:
    explicit NewOfficerPlacementPage(zngl::IMemoryAllocator* a) : SampleDataPageStage(a) {}
    ~NewOfficerPlacementPage() override {
        ReleasePageDialog(dialog_);
        services_.Stop();
    }

    bool Build(CVexorDisplayManager&, int32_t width, int32_t height) override {
        CGameData& db = StartSampleWorld(width, height);
        MarkScenarioChosen(db);
        const int32_t year = db.GetCurrentYear();
        for (int32_t id = 1000; id < 1003; ++id) {
            CPerson& p = NamedNewOfficer(db, id, 20 + id - 1000, id == 1002 ? year - 5 : year - 30, year + 40);
            p.Set(PersonField::status, id == 1000 ? kStatusFree : id == 1001 ? kStatusWaiting : kStatusComing);
            if (id == 1000) p.SetLocation(1);
        }
        // Two new forces on two cities taken out of their forces: one under the face of the
        // scenario officer its ruler is named after, one under a face without picture.
        std::vector<CCity*> cities;
        for (uint32_t c = 0; c < 40 && cities.size() < 2; ++c)
            if (CCity* city = db.GetCityElement().GetCity(c); city && city->IsValid() && city->GetId() != 1) {
                city->Set(CityField::district, -1);
                cities.push_back(city);
            }
        db.RelinkGameData();
        if (cities.size() < 2 || GetNewForceId(db, 1) < 0 || FacePictureExists(kFaceWithoutPicture, 1)) return false;
        for (int n = 0; n < 2; ++n) {
            CPerson& ruler = NamedNewOfficer(db, 1003 + n, 30 + n, year - 30, year + 40);
            ruler.Set(PersonField::status, kStatusWaiting);
            ruler.Set(PersonField::face, n == 0 ? db.GetPersonElement().GetPerson(30)->Get(PersonField::face)
                                               : kFaceWithoutPicture);
            if (!SetUpNewForce(db, n, ruler, *cities[static_cast<std::size_t>(n)])) return false;
        }
        SetNewForceColour(db, 0, 43);
        SetNewForceColour(db, 1, 46);
        RefreshCityStores(db);
        dialog_ = std::make_unique<CNewBushouManageDlg>(db);
        dialog_->SetButtonFlags(dialog_->ButtonFlags() | kStartupFirstButton | kStartupSecondButton);
        dialog_->SetUp(FullRecord(allocator_));
        dialog_->Open();
        for (int i = 0; i < 10; ++i) StepFrame();
        return dialog_->CountText(0) == "  5" && dialog_->CountText(5) == "  2" && dialog_->MapShown() &&
               dialog_->RulerFaceDrawn(0) == 1 && dialog_->RulerFaceDrawn(1) == 2 && dialog_->RulerFace(2) < 0;
    }

    std::vector<GalleryRegion> Regions() const override {
        const auto clip = [&](const VxRect& x) { return Clip(x); };
        std::vector<GalleryRegion> regions{
            {"buttons", clip(Span(dialog_->Button(0).GetAbsoluteRect(), dialog_->Button(4).GetAbsoluteRect()))}};
        if (dialog_->MapShown()) regions.push_back({"start map", clip(dialog_->Map().GetAbsoluteRect())});
        regions.push_back({"counts", clip(Span(dialog_->CountRow(0).GetAbsoluteRect(), dialog_->CountRow(5).GetAbsoluteRect()))});
        regions.push_back({"new ruler", clip(dialog_->RulerPlate(0).GetAbsoluteRect())});
        regions.push_back({"unknown face ruler", clip(dialog_->RulerPlate(1).GetAbsoluteRect())});
        regions.push_back({"empty rulers", clip(Span(dialog_->RulerPlate(2).GetAbsoluteRect(),
                                                     dialog_->RulerPlate(3).GetAbsoluteRect()))});
        return regions;
    }

private:
    std::unique_ptr<CNewBushouManageDlg> dialog_;
};

// The new forces' management ("manage") or the colour choice on its own: officer 1000 leads new
// force 0 from two cities taken out of their forces, in colour 43, under the face of the
// scenario officer he was named after; officer 1001 leads new force 1 from a third city in
// colour 46 under a face without picture (the unknown face); officer 1002 waits for a force.
class NewForcePage final : public SampleDataPageStage {
public:
    NewForcePage(zngl::IMemoryAllocator* a, bool colours) : SampleDataPageStage(a), colours_(colours) {}
    ~NewForcePage() override {
        for (CStartupBaseDialog* d : {static_cast<CStartupBaseDialog*>(colourDialog_.get()),
                                      static_cast<CStartupBaseDialog*>(dialog_.get())}) {
            if (!d) continue;
            if (d->IsOpen()) d->Close();
            d->DetachSprites();
        }
        colourDialog_.reset();
        dialog_.reset();
        services_.Stop();
    }

    bool Build(CVexorDisplayManager&, int32_t width, int32_t height) override {
        CGameData& db = StartSampleWorld(width, height);
        MarkScenarioChosen(db);
        const int32_t year = db.GetCurrentYear();
        for (int32_t id = 1000; id < 1003; ++id)
            NamedNewOfficer(db, id, 30 + id - 1000, year - 30, year + 40).Set(PersonField::status, kStatusWaiting);
        CPerson& ruler = *db.GetPersonElement().GetPerson(1000);
        CPerson& second = *db.GetPersonElement().GetPerson(1001);
        ruler.Set(PersonField::face, db.GetPersonElement().GetPerson(30)->Get(PersonField::face));
        second.Set(PersonField::face, kFaceWithoutPicture);
        std::vector<CCity*> cities;
        for (uint32_t c = 0; c < 40 && cities.size() < 4; ++c)
            if (CCity* city = db.GetCityElement().GetCity(c); city && city->IsValid()) {
                city->Set(CityField::district, -1);
                cities.push_back(city);
            }
        db.RelinkGameData();
        if (cities.size() < 4 || GetNewForceId(db, 1) < 0 || FacePictureExists(kFaceWithoutPicture, 1)) return false;
        if (!SetUpNewForce(db, 0, ruler, *cities[0]) || !SetUpNewForce(db, 1, second, *cities[2])) return false;
        SetNewForceCities(db, 0, {cities[1]});
        SetNewForceColour(db, 0, 43);
        SetNewForceColour(db, 1, 46);
        RefreshCityStores(db);
        // The management closes while the colour choice is open, as in the game.
        if (!colours_) {
            dialog_ = std::make_unique<CNewForceManageDlg>(db, false);
            dialog_->SetButtonFlags(dialog_->ButtonFlags() | kStartupFirstButton | kStartupSecondButton);
            dialog_->SetUp(FullRecord(allocator_));
            dialog_->Open();
        } else {
            colourDialog_ = std::make_unique<CNewForceColorDlg>(db);
            DialogCreateRecord r = FullRecord(allocator_);
            r.priority = 32;
            r.clientId = 0x12000;
            colourDialog_->SetUp(r);
            colourDialog_->Open();
        }
        for (int i = 0; i < 10; ++i) StepFrame();
        if (colours_)
            return !colourDialog_->ColourButton(3).IsEnabled() && !colourDialog_->ColourButton(6).IsEnabled() &&
                   colourDialog_->ColourButton(0).IsEnabled();
        return dialog_->CityCountText(0) == " 2" && dialog_->ColourButton(0).IsEnabled() &&
               dialog_->RulerFaceDrawn(0) == 1 && dialog_->RulerFaceDrawn(1) == 2 && dialog_->RulerFace(2) < 0 &&
               !dialog_->ColourButton(2).IsEnabled();
    }

    std::vector<GalleryRegion> Regions() const override {
        const auto clip = [&](const VxRect& x) { return Clip(x); };
        if (colours_)
            return {{"colours", clip(Span(colourDialog_->ColourButton(0).GetAbsoluteRect(),
                                          colourDialog_->ColourButton(9).GetAbsoluteRect()))},
                    {"back", clip(colourDialog_->BackButton().GetAbsoluteRect())}};
        return {{"founded row", clip(Span(dialog_->RulerButton(0).GetAbsoluteRect(), dialog_->DissolveButton(0).GetAbsoluteRect()))},
                {"unknown face row",
                 clip(Span(dialog_->RulerButton(1).GetAbsoluteRect(), dialog_->DissolveButton(1).GetAbsoluteRect()))},
                {"empty rows", clip(Span(dialog_->RulerButton(2).GetAbsoluteRect(), dialog_->DissolveButton(3).GetAbsoluteRect()))}};
    }

private:
    bool colours_;
    std::unique_ptr<CNewForceManageDlg> dialog_;
    std::unique_ptr<CNewForceColorDlg> colourDialog_;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeNewForcePage(zngl::IMemoryAllocator* allocator, bool colours) {
    return std::make_unique<NewForcePage>(allocator, colours);
}
std::unique_ptr<IGalleryPage> MakeNewOfficerEditPage(zngl::IMemoryAllocator* allocator, int32_t page) {
    return std::make_unique<NewOfficerEditPage>(allocator, page);
}
std::unique_ptr<IGalleryPage> MakeNewOfficerPlacementPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<NewOfficerPlacementPage>(allocator);
}
