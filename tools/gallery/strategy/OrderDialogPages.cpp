// The gallery pages of the main screen's order dialogs over the sample world on the force
// map's geography, force 0 the player's, in the ruler's city:
//   "orders-a-move"        the move dialog with the nearest city and three officers chosen;
//   "orders-a-diplomacy"   the diplomacy dialog with the first force and the first envoy;
//   "orders-b-reward"      the reward dialog in the give mode with two treasures chosen
//                          (one grants a skill, whose icon pulses);
//   "orders-b-ranks"       the court-rank dialog after "自動昇格" (the first tool on offer
//                          when nothing would be promoted).
// The regions named for the check: the dialog's frame, its picture lists and its panels.
#include <memory>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "graphics/display/DisplayManager.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/dialogs/orders/EnvoyDialogs.h"
#include "strategy/dialogs/orders/MoveDialog.h"
#include "strategy/dialogs/orders/RankDialog.h"
#include "strategy/dialogs/orders/RewardDialog.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/PageServices.h"
#include "ui/lists/pictures/ImageListCtrl.h"

namespace {

// Opens one of the main screen's order dialogs and brings it to the state it has after some
// choices by the player. Build prepares the world and stores the player's city in city_; the
// builder for the kind then opens its dialog through Open, selects list entries or clicks a tool,
// and sends an event so that the dialog takes this up. The builders record unclipped rectangles,
// and Build puts the frame in front and clips the whole set last. The order of the enumerators
// matters, since MakeOrderDialogPage casts a plain number to this type.
enum class OrderPageKind { Move, Diplomacy, Reward, Ranks };

// A click on nothing in particular: the dialogs read their lists' choices again.
ViewNotification Reread() { return ViewNotification::Make(ViewNotify::Click, -1, 0); }

class OrderDialogPage final : public GalleryDialogPage<CMainCmdDialog> {
public:
    OrderDialogPage(zngl::IMemoryAllocator* a, OrderPageKind kind) : GalleryDialogPage(a), kind_(kind) {}
    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        (void)display;
        StartPage(width, height);
        BuildMainScreenWorld(world_, 0);
        world_.SetFlagBit(kTribeRemarkFlag);
        city_ = GetPlayerCityId(world_);
        // The builders use city_ as an unsigned index into the city records, so a negative id must
        // not get past this line.
        if (city_ < 0) return false;
        switch (kind_) {
            case OrderPageKind::Move: BuildMove(); break;
            case OrderPageKind::Diplomacy: BuildDiplomacy(); break;
            case OrderPageKind::Reward: BuildReward(); break;
            case OrderPageKind::Ranks: BuildRanks(); break;
        }
        // Inserted at the front so that the frame is listed before its parts. A kind outside the
        // four matches no case, and then there is no dialog to frame.
        if (dialog_) regions_.insert(regions_.begin(), {"dialog frame", dialog_->GetAbsoluteRect()});
        ClipRegions();
        return !regions_.empty();
    }

private:
    // Makes, opens and keeps a dialog of type D, and returns it for the builder to work on. The
    // key goes to D's own Init, so its meaning follows the dialog: the move, diplomacy and reward
    // pages pass a city, the ranks page a district.
    template <class D>
    D& Open(const CommandDialogShape& shape, int32_t key, int32_t clientId = kCommandDialogControlBase) {
        auto d = std::make_unique<D>(world_);
        // Taken before d is moved from; the object itself stays in place, so ref is valid as long
        // as dialog_ owns it.
        D& ref = *d;
        SetUpCommandDialog(ref, shape, allocator_, allocator_, clientId);
        ref.Init(key);
        ref.SetStyle(kDialogDecide | kDialogCancel);
        ref.Open();
        dialog_ = std::move(d);
        return ref;
    }
    void Strip(const char* name, const CPickStrip& strip) {
        if (strip.List()) regions_.push_back({name, strip.List()->GetAbsoluteRect()});
    }
    void BuildMove() {
        CIdouCmdDialog& d = Open<CIdouCmdDialog>({kMoveDialogWidth, kMoveDialogHeight, kMoveDialogScreen, -1}, city_);
        if (!d.Cities().Ids().empty()) {
            const int32_t target = d.Cities().Ids().front();
            world_.GetCityElement().GetCity(static_cast<uint32_t>(target))
                ->Set(CityField::district, world_.GetCityElement().GetCity(static_cast<uint32_t>(city_))->Get(CityField::district));
            d.Cities().SelectOnly(std::vector<int32_t>{target});
        }
        const std::vector<int32_t>& ids = d.Officers().Ids();
        // Takes the first officers up to three: a list of five gives three, a list of two gives
        // both, and an empty list gives an empty choice.
        d.Officers().SelectOnly(std::vector<int32_t>(ids.begin(), ids.begin() + std::min<std::size_t>(3, ids.size())));
        d.OnEvent(Reread());
        Strip("cities", d.Cities());
        Strip("officers", d.Officers());
        regions_.push_back({"target panel", d.Panel(0).GetAbsoluteRect()});
        regions_.push_back({"movers panel", d.Panel(3).GetAbsoluteRect()});
    }
    void BuildDiplomacy() {
        CGaikouCmdDialog& d =
            Open<CGaikouCmdDialog>({kDiplomacyDialogWidth, kDiplomacyDialogHeight, kDiplomacyDialogScreen, -1}, city_);
        if (!d.Targets().Ids().empty()) d.Targets().SelectOnly(std::vector<int32_t>{d.Targets().Ids().front()});
        if (!d.Envoys().Ids().empty()) d.Envoys().SelectOnly(std::vector<int32_t>{d.Envoys().Ids().front()});
        d.OnEvent(Reread());
        Strip("rulers", d.Targets());
        Strip("envoys", d.Envoys());
        regions_.push_back({"target ruler panel", d.Panel(0).GetAbsoluteRect()});
        regions_.push_back({"envoy panel", d.Panel(7).GetAbsoluteRect()});
    }
    void BuildReward() {
        const int32_t force = world_.GetCityElement().GetCity(static_cast<uint32_t>(city_))->GetForceId();
        // Two treasures in the store, the first granting a skill.
        int32_t stocked = 0;
        // The counter follows the items changed, not the slots visited, so an invalid slot does
        // not use up the first place. The first valid item gets effect kind 1 and skill 3, the
        // second effect kind 2 and skill -1.
        for (uint32_t i = 0; i < 300 && stocked < 2; ++i) {
            CItem* t = world_.GetItemElement().GetItem(i);
            if (!t || !t->IsValid()) continue;
            t->SetOwner(-1);
            t->SetOwnerForceId(force);
            t->Set(ItemField::itemKind, 1);
            t->Set(ItemField::effectKind, stocked == 0 ? 1 : 2);
            t->Set(ItemField::effectValue, 6);
            t->Set(ItemField::value, 4);
            t->Set(ItemField::grantedSkill, stocked == 0 ? 3 : -1);
            ++stocked;
        }
        CHoubiCmdDialog& d = Open<CHoubiCmdDialog>({kRewardDialogWidth, kRewardDialogHeight, kRewardDialogScreen, -1}, city_);
        if (d.Officers().Ids().size() > 1) d.Officers().SelectOnly(std::vector<int32_t>{d.Officers().Ids()[1]});
        d.OnEvent(Reread());
        // The event above has already passed on the chosen officer; the one below does the same
        // for the treasures. All that the store lists is selected, including items that were there
        // before.
        d.Store().SelectOnly(d.Store().Ids());
        d.OnEvent(Reread());
        Strip("officers", d.Officers());
        Strip("store", d.Store());
        regions_.push_back({"target panel", d.Panel(0).GetAbsoluteRect()});
        regions_.push_back({"war panel", d.Panel(6).GetAbsoluteRect()});
    }
    void BuildRanks() {
        const int32_t district = world_.GetCityElement().GetCity(static_cast<uint32_t>(city_))->Get(CityField::district);
        const int32_t force = world_.GetCityElement().GetCity(static_cast<uint32_t>(city_))->GetForceId();
        // Two officers hold ranks that the automatic promotion would change.
        const std::vector<int32_t> eligible = ListRankEligibleOfficers(world_, force, 1, false);
        // Both pointers are null together when fewer than two officers are eligible; the search
        // below is then skipped and the ranks stay as they were.
        CPerson* first = eligible.size() >= 2 ? world_.GetPersonElement().GetPerson(static_cast<uint32_t>(eligible[0])) : nullptr;
        CPerson* second = eligible.size() >= 2 ? world_.GetPersonElement().GetPerson(static_cast<uint32_t>(eligible[1])) : nullptr;
        // The first pair of ranks the automatic promotion would change.
        bool found = false;
        // Tries pairs of different ranks, first 0 with 1, then 0 with 2 and so on. Both loops test
        // found, so the officers keep the pair that worked. If none works they are left with the
        // last pair tried, and the tool loop below takes another enabled tool.
        for (int32_t a = 0; a < kRankCount && first && second && !found; ++a)
            for (int32_t b = 0; b < kRankCount && !found; ++b) {
                if (a == b) continue;
                first->Set(PersonField::courtRank, a);
                second->Set(PersonField::courtRank, b);
                found = CRankPreview(world_, district).AutoPromotionWouldChange();
            }
        CKanshakuCmdDialog& d = Open<CKanshakuCmdDialog>({kRankDialogWidth, kRankDialogHeight, kRankDialogScreen, -1}, district,
                                                         kRankControlBase);
        // The order is the preference: the first enabled tool is clicked and break prevents a
        // second click. With none enabled the dialog stays as opened.
        for (int32_t tool : {CKanshakuCmdDialog::kAutoPromote, CKanshakuCmdDialog::kAutoAppoint, CKanshakuCmdDialog::kDismissAll})
            if (d.ToolButton(tool).IsEnabled()) {
                // The tool buttons' control ids start one above the base, so a tool of index 2 is
                // clicked as kRankControlBase + 3.
                d.OnEvent(ViewNotification::Make(ViewNotify::Click, kRankControlBase + 1 + tool, 0));
                break;
            }
        regions_.push_back({"tools", d.ToolButton(0).GetAbsoluteRect()});
        if (d.Rows()) regions_.push_back({"rows", d.Rows()->GetAbsoluteRect()});
        regions_.push_back({"promoted panel", d.Panel(1).GetAbsoluteRect()});
    }

    OrderPageKind kind_;
    int32_t city_ = -1;
};

}  // namespace

// The number follows the enumerators: 0 move, 1 diplomacy, 2 reward, 3 ranks. The cast does not
// check it, and with another number Build opens no dialog.
std::unique_ptr<IGalleryPage> MakeOrderDialogPage(zngl::IMemoryAllocator* allocator, int32_t kind) {
    return std::make_unique<OrderDialogPage>(allocator, static_cast<OrderPageKind>(kind));
}
