// The gallery pages of the main screen's stipend, punishment and district dialogs over
// the sample world on the force map's geography, force 0 the player's:
//   "command-stipend"       the stipend raise dialog with the automatic raise switched on
//                           (the lagging officers ticked);
//   "command-punishment"    the punishment dialog on the prisoners tab, a prisoner chosen;
//   "command-new-district"  the new-district dialog with two cities staged.
// The regions named for the check: the dialog's frame, its picture list and value panels.
#include <memory>

#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerStatus.h"
#include "strategy/commands/DistrictStaging.h"
#include "strategy/dialogs/ordinance/KazouCmdDialog.h"
#include "strategy/dialogs/ordinance/ShinsetsuCmdDialog.h"
#include "strategy/dialogs/ordinance/ShobatsuCmdDialog.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/PageServices.h"
#include "tools/world/DistrictFixtures.h"

namespace {

// Prepares the world for one of three ordinance dialogs, opens the dialog and records its clipped
// rectangles. The three cases in Build take the same path: change the records the dialog will work
// on, set it up and open it, make the choice on the open dialog, record the regions and move it
// into dialog_. The new-district case also keeps a plain pointer to its dialog, through which the
// destructor ends the staging while the dialog still exists.
enum class OrdinancePageKind { Stipend, Punishment, NewDistrict };

class OrdinancePage final : public GalleryDialogPage<CCityCmdDialog> {
public:
    OrdinancePage(zngl::IMemoryAllocator* a, OrdinancePageKind kind) : GalleryDialogPage(a), kind_(kind) {}
    // This body runs before the base class is destroyed, so dialog_ still owns the dialog that
    // district_ points to. For the other two kinds the pointer is null and nothing is ended.
    ~OrdinancePage() override {
        if (district_) district_->EndStaging();
    }

    bool Build(CVexorDisplayManager&, int32_t width, int32_t height) override {
        StartPage(width, height);
        BuildMainScreenWorld(world_, 0);
        const int32_t city = GetPlayerCityId(world_);
        const CCity* c = FindCity(world_, city);
        if (!c) return false;
        switch (kind_) {
            case OrdinancePageKind::Stipend: {
                // Some officers lag behind what they expect.
                int32_t n = 0;
                // The counter n moves on for officers of force 0 alone, and one in three gets no
                // stipend: the first, fourth and seventh of them get 0, the second, third, fifth
                // and sixth 4000. Officers of other forces do not shift the pattern.
                for (int32_t id = 0; id < 1300; ++id)
                    if (CPerson* p = FindPerson(world_, id); p && p->GetForceId() == 0) p->Set(PersonField::stipend, (n++ % 3) == 0 ? 0 : 4000);
                // The option starts at 0 whatever the sample world held, and the toggle is
                // switched on later, on the open dialog.
                world_.SetProgress(ProgressField::stipendOption, 0);
                // The district can pay: decide is on.
                if (CDistrict* d = FindDistrict(world_, c->Get(CityField::district))) d->Set(DistrictField::gold, 200000);
                auto page = std::make_unique<CKazouCmdDialog>(world_);
                page->SetKinds(0, 1, 0);
                SetUpCommandDialog(*page, CommandDialogShape{kKazouDialogWidth, kKazouDialogHeight, kKazouScreen, -1}, allocator_, allocator_);
                page->Init(c->Get(CityField::district));
                page->SetStyle(kDialogDecide | kDialogCancel);
                page->Open();
                // Switched before the regions are read, so the officer strip is asked for its ids
                // in the state this leaves.
                page->SwitchToggle(true);
                Region("toggle", page->Toggle().GetAbsoluteRect());
                Region("chosen", page->ChosenPanel().GetAbsoluteRect());
                Region("district table", page->Table().CoveredRect());
                if (!page->Strip().Ids().empty()) Region("officer strip", page->Strip().ButtonRectOf(page->Strip().Ids().front()));
                dialog_ = std::move(page);
                break;
            }
            case OrdinancePageKind::Punishment: {
                // An officer of the next force held in the player's city.
                int32_t prisoner = -1;
                // Ends at the first officer who is a prisoner after the status change, not at the
                // first one tried; prisoner stays -1 if nobody qualifies.
                for (int32_t id = 0; id < 1300 && prisoner < 0; ++id) {
                    CPerson* p = FindPerson(world_, id);
                    // Force 0 is the player's and a negative id names no force, so both are passed
                    // over, as are viceroys and persons not serving.
                    if (!p || !p->IsServing() || p->GetForceId() <= 0 || p->IsViceroy()) continue;
                    const CForce* f = FindForce(world_, p->GetForceId());
                    if (f && f->Get(ForceField::ruler) == id) continue;
                    SetOfficerStatusInCity(world_, city, id, 4);
                    if (p->IsPrisoner()) prisoner = id;
                }
                auto page = std::make_unique<CShobatsuCmdDialog>(world_);
                SetUpCommandDialog(*page, CommandDialogShape{kShobatsuDialogWidth, kShobatsuDialogHeight, kShobatsuScreen, -1}, allocator_,
                                   allocator_, kShobatsuControlBase);
                page->Init(city);
                page->SetKinds(7, 3, 0);
                page->SetStyle(kDialogDecide | kDialogCancel | kDialogThird);
                page->Open();
                // The tab is shown first, so that the tick and the button rectangle below refer to
                // the prisoners' list.
                page->ShowTab(CShobatsuCmdDialog::kPrisoners);
                // Without a prisoner the page still builds: nobody is ticked, and the tab and
                // panel regions are recorded all the same.
                if (prisoner >= 0) {
                    const int32_t one[] = {prisoner};
                    page->Tick(one);
                    Region("prisoner", page->Strip().ButtonRectOf(prisoner));
                }
                Region("tabs", page->TabButton(0).GetAbsoluteRect());
                for (int32_t row = 0; row < CShobatsuCmdDialog::kRows; ++row)
                    Region("panel " + std::to_string(row), page->Panel(row).GetAbsoluteRect());
                dialog_ = std::move(page);
                break;
            }
            case OrdinancePageKind::NewDistrict: {
                // The ruler's district takes a second city so that two can be staged.
                GiveDistrictAnotherCity(world_, c->Get(CityField::district));
                auto page = std::make_unique<CShinsetsuCmdDialog>(world_, CShinsetsuCmdDialog::kNew);
                SetUpCommandDialog(*page, CommandDialogShape{kShinsetsuDialogWidth, kShinsetsuDialogHeight, kShinsetsuNewScreen, -1},
                                   allocator_, allocator_);
                page->SetUp(0);
                page->SetStyle(kDialogDecide | kDialogCancel);
                page->Open();
                // Passes on all the candidates the open dialog offers, so the number staged
                // follows from the world and not from a constant here.
                page->ChooseCities(page->Candidates());
                Region("list button", page->ListButton().GetAbsoluteRect());
                for (int32_t i = 0; i < 5; ++i) Region("panel " + std::to_string(i), page->Panel(i).GetAbsoluteRect());
                Region("gold slider", page->Slider(0).GetAbsoluteRect());
                Region("checkbox", page->Checkbox(0).GetAbsoluteRect());
                // Read before the move, which leaves page empty; the object stays in place, so the
                // pointer holds while dialog_ owns it.
                district_ = page.get();
                dialog_ = std::move(page);
                break;
            }
        }
        return !regions_.empty();
    }

private:
    // Clips as it records, so the cases pass absolute rectangles and no later pass is needed.
    void Region(const std::string& name, const VxRect& r) { regions_.push_back({name, Clip(r)}); }

    OrdinancePageKind kind_;
    // Does not own the dialog. It is set in the new-district case alone, which is how the
    // destructor knows there is staging to end.
    CShinsetsuCmdDialog* district_ = nullptr;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeStipendCommandPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<OrdinancePage>(allocator, OrdinancePageKind::Stipend);
}
std::unique_ptr<IGalleryPage> MakePunishmentCommandPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<OrdinancePage>(allocator, OrdinancePageKind::Punishment);
}
std::unique_ptr<IGalleryPage> MakeNewDistrictCommandPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<OrdinancePage>(allocator, OrdinancePageKind::NewDistrict);
}
