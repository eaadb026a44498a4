// The gallery pages of the war command dialogs over the sample world on the force map's
// geography, force 0 the player's, from the ruler's city (troops, rams and chariots in
// store) to its nearest city of the force:
//   "war-summons"       the summons dialog over the ruler's city, its candidates in pictures;
//   "war-transport"     the transport dialog, the first officer chosen, every amount at its
//                       limit;
//   "war-goods"         the goods editor over the same transport;
//   "war-recruitment"   the recruitment dialog in its paying mode over an officer of no force;
//   "war-captured-ruler" the same dialog asking the fate of another force's ruler taken by
//                       the player's officer, its hint naming what each button does;
//   "war-city-select"   the city view with its selection map, a city of another force hovered
//                       and its balloon shown.
// The regions named for the check: the dialogs' panels, fields and buttons, the selection
// map's land, buttons and marker.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Person.h"
#include "graphics/resources/EffectAnimeResources.h"
#include "graphics/sprite/EffectAnime.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/dialogs/war/RecruitmentDialog.h"
#include "strategy/dialogs/war/SummonsDialog.h"
#include "strategy/dialogs/war/TransportDialog.h"
#include "strategy/screen/city/CityView.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/PageServices.h"
#include "tools/world/SampleCityFacilities.h"
#include "ui/widgets/Balloon.h"

namespace {

// Each value picks one builder in the switch of Build and has one maker function at the end of the
// file. A value with no case there makes Build return false, so a new page needs all three.
enum class TransportPageKind { Summons, Transport, Goods, Recruitment, CapturedRuler, CitySelect };

// One class serves all the pages: kind_, fixed at construction, decides which builder Build runs.
// The dialog builders hand their finished dialog to dialog_, while the city page keeps its view in
// view_ instead. The builders record into regions_ the rectangles that Regions later reports.
class TransportDialogPage final : public GalleryDialogPage<CCityCmdDialog> {
public:
    TransportDialogPage(zngl::IMemoryAllocator* a, TransportPageKind kind) : GalleryDialogPage(a), kind_(kind) {}
    // The order matters. The body of a destructor runs before the members are destroyed, so the
    // dialog and the view are taken down by hand first; left to the members, view_ would still
    // exist after the effect manager and the balloon are gone.
    ~TransportDialogPage() override {
        CloseDialog();
        view_.reset();
        // The two flags make the page take down just what it set up itself. A manager or balloon
        // that was already installed when Build ran is left in place for its owner.
        if (ownEffects_) ShutdownEffectAnimeManager();
        if (ownBalloon_) {
            // The hooks let go of the pointer to balloon_ before the balloon is destroyed, so they
            // are not left pointing at a dead member.
            InstallBalloonHooks(nullptr);
            DestroyBalloonInfo(balloon_);
        }
    }

    // Prepares the world and the balloon, then lets the builder for kind_ do the rest. False means
    // the world lacks something the page needs, such as a city, a target or a candidate, or that a
    // part could not be set up.
    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        (void)display;
        StartPage(width, height);
        BuildMainScreenWorld(world_, 0);
        city_ = GetPlayerCityId(world_);
        // The builders cast city_ to an unsigned id, so a negative "none" must stop here.
        if (city_ < 0) return false;
        // Creation is tried only when no balloon is installed yet. If it fails, ownBalloon_ stays
        // false, the hooks are not touched and the page is still built.
        if (!InstalledBalloon() && CreateBalloonInfo(balloon_, allocator_)) {
            InstallBalloonHooks(&balloon_);
            ownBalloon_ = true;
        }
        switch (kind_) {
            case TransportPageKind::Summons: return BuildSummons();
            case TransportPageKind::Transport: return BuildTransport();
            case TransportPageKind::Goods: return BuildGoods();
            case TransportPageKind::Recruitment: return BuildRecruitment();
            case TransportPageKind::CapturedRuler: return BuildCapturedRuler();
            case TransportPageKind::CitySelect: return BuildCitySelect();
        }
        return false;
    }

    // The rectangles were recorded in absolute coordinates while building and are clipped here on
    // a copy, so regions_ itself stays as recorded.
    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        for (const GalleryRegion& r : regions_) out.push_back({r.name, Clip(r.rect)});
        return out;
    }

private:
    // The source city's stock and its nearest destination.
    bool PrepareTransport() {
        CCity* source = world_.GetCityElement().GetCity(static_cast<uint32_t>(city_));
        if (!source) return false;
        // These amounts are repeated by hand in BuildGoods and the two must be changed together.
        // Troops are entry 0 there, so amount 0 here (120) is its entry 1 and amount 5 (2400) its
        // entry 6.
        source->Set(CityField::troops, 64000);
        source->SetAmount(0, 120);
        source->SetAmount(5, 2400);
        // Food is kept by the district, not by the city. A city without a district skips this and
        // the page goes on with whatever food there is.
        if (CDistrict* d = world_.GetDistrictElement().GetDistrict(static_cast<uint32_t>(source->Get(CityField::district))))
            d->Set(DistrictField::food, 300000);
        std::array<int32_t, 40> targets{};
        // targets[0] may be read only after a positive count; zero or less means the city has
        // nowhere to send a transport, and the page is not built.
        if (ListTransportTargetCities(world_, city_, targets) <= 0) return false;
        destination_ = targets[0];
        return true;
    }
    bool BuildSummons() {
        auto d = std::make_unique<CYobiyoseCmdDialog>(world_);
        SetUpCommandDialog(*d, CommandDialogShape{kSummonsDialogWidth, kSummonsDialogHeight, kSummonsDialogScreen, -1}, allocator_,
                           allocator_);
        d->SetUpCandidates(city_);
        // The region of the first candidate below calls front(), which needs a list that is not
        // empty.
        if (d->CandidateCount() == 0) return false;
        d->SetStyle(kDialogDecide | kDialogCancel);
        d->Open();
        regions_.push_back({"first panel", d->Panel(0).GetAbsoluteRect()});
        regions_.push_back({"list button", d->ListButtonRect()});
        regions_.push_back({"first candidate", d->PictureRectOf(d->Candidates().front())});
        // The move leaves d null, so each region that asks the dialog for a rectangle has to be
        // recorded before it.
        dialog_ = std::move(d);
        return true;
    }
    bool BuildTransport() {
        if (!PrepareTransport()) return false;
        auto d = std::make_unique<CYusouCmdDialog>(world_);
        // The last argument, the screen number in the upper 16 bits, is the base of the control
        // ids. The simulated click below adds its button number to the same base.
        SetUpCommandDialog(*d, CommandDialogShape{kTransportDialogWidth, kTransportDialogHeight, kTransportDialogScreen, -1}, allocator_,
                           allocator_, kTransportDialogScreen << 16);
        TransportCommand c;
        c.source = city_;
        c.destination = destination_;
        d->SetCommand(c);
        d->SetStyle(kDialogDecide | kDialogCancel);
        d->Open();
        // An empty strip has no front(), hence the count test here and again at the strip's
        // region. With no officer the page is still built, just without that region.
        if (d->Strip().Count() > 0) d->Strip().Select(d->Strip().Ids().front());
        d->Refresh();
        // The amounts are raised by sending the dialog the click its button would send, so the
        // dialog's own handler works out each limit.
        d->OnEvent(ViewNotification::Make(ViewNotify::Click, (kTransportDialogScreen << 16) + kTransportAllMax, 0));
        regions_.push_back({"journey", d->Panel(0).GetAbsoluteRect()});
        regions_.push_back({"officer", d->Panel(4).GetAbsoluteRect()});
        regions_.push_back({"troops field", d->Input(0).GetAbsoluteRect()});
        regions_.push_back({"all to maximum", d->TextButton(2).GetAbsoluteRect()});
        regions_.push_back({"enter", d->EnterButton().GetAbsoluteRect()});
        if (d->Strip().Count() > 0) regions_.push_back({"officer strip", d->Strip().ButtonRectOf(d->Strip().Ids().front())});
        dialog_ = std::move(d);
        return true;
    }
    bool BuildGoods() {
        if (!PrepareTransport()) return false;
        auto g = std::make_unique<CYusouBusshiCmdDialog>(world_);
        SetUpCommandDialog(*g, CommandDialogShape{kGoodsDialogWidth, kGoodsDialogHeight, kGoodsDialogScreen, -1}, allocator_, allocator_,
                           kGoodsDialogScreen << 16);
        // The goods editor gets its numbers from this record rather than from a transport dialog.
        // PrepareTransport is still needed for the destination.
        TransportGoodsRecord goods;
        goods.source = city_;
        goods.destination = destination_;
        goods.food = 300000;
        goods.stocks = {64000, 120, 0, 0, 0, 0, 2400, 0};
        // Entries match those of stocks and none exceeds its stock: 20000 of 64000, 60 of 120 and
        // 600 of 2400, so the controls stand between their ends.
        goods.chosen = {20000, 60, 0, 0, 0, 0, 600, 0};
        g->SetGoods(goods);
        g->SetStyle(kDialogDecide | kDialogCancel);
        g->Open();
        regions_.push_back({"troops slider", g->Slider(0).GetAbsoluteRect()});
        regions_.push_back({"chariots field", g->Input(6).GetAbsoluteRect()});
        regions_.push_back({"all to minimum", g->AllMin().GetAbsoluteRect()});
        regions_.push_back({"all to maximum", g->AllMax().GetAbsoluteRect()});
        dialog_ = std::move(g);
        return true;
    }
    bool BuildRecruitment() {
        std::vector<int32_t> own(1500);
        // The list fills the front of the buffer and returns its count, to which the buffer is
        // then cut. A negative result is raised to 0 first, since cast to size_t it would become a
        // huge size.
        own.resize(static_cast<std::size_t>(std::max(0, ListCityOfficers(world_, city_, own, 0, 0, 0))));
        if (own.empty()) return false;
        int32_t candidate = -1;
        // Takes the lowest id that fits and stops there. A negative force id means no force, and
        // the city is required because its name is read below.
        for (int32_t id = 0; id < 1300 && candidate < 0; ++id) {
            const CPerson* p = world_.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
            if (p && p->IsValid() && p->GetForceId() < 0 && p->GetCity()) candidate = id;
        }
        if (candidate < 0) return false;
        auto d = std::make_unique<CTouyouCmdDialog>(world_);
        SetUpCommandDialog(*d, CommandDialogShape{kTouyouDialogWidth, kTouyouDialogHeight, kTouyouScreen, -1}, allocator_, nullptr,
                           kTouyouScreen << 16);
        TouyouDialogContext context;
        context.recruiter = own.front();
        context.candidate = candidate;
        // The loop accepted this id only with a person and a city present, so neither is tested
        // again.
        const CPerson* c = world_.GetPersonElement().GetPerson(static_cast<uint32_t>(candidate));
        context.location = std::string(c->GetCity()->GetText(CityField::name));
        context.destination = std::string(world_.GetCityElement().GetCity(static_cast<uint32_t>(city_))->GetText(CityField::name));
        d->SetContext(context);
        d->SetModes(kTouyouPaying);
        d->SetStyle(kDialogDecide | kDialogCancel);
        d->SetKinds(6, 4, 0);
        d->Open();
        regions_.push_back({"portrait", d->Portrait().CoveredRect()});
        regions_.push_back({"age", d->Panel(1).GetAbsoluteRect()});
        regions_.push_back({"stipend", d->Panel(4).GetAbsoluteRect()});
        regions_.push_back({"abilities", d->Panel(5).GetAbsoluteRect()});
        regions_.push_back({"skills", d->Marker(2).GetAbsoluteRect()});
        dialog_ = std::move(d);
        return true;
    }
    // The ruler of another force, taken by the first officer of the player's city.
    bool BuildCapturedRuler() {
        std::vector<int32_t> own(1500);
        own.resize(static_cast<std::size_t>(std::max(0, ListCityOfficers(world_, city_, own, 0, 0, 0))));
        if (own.empty()) return false;
        const CPerson* captor = world_.GetPersonElement().GetPerson(static_cast<uint32_t>(own.front()));
        int32_t ruler = -1;
        // The search goes on until a ruler id of 0 or more turns up. A force of another id whose
        // ruler field is negative leaves ruler negative, so the next force is tried.
        for (uint32_t f = 0; f < CForceElement::kCapacity && ruler < 0; ++f) {
            const CForce* force = world_.GetForceElement().GetForce(f);
            if (force && force->IsValid() && force->GetId() != captor->GetForceId()) ruler = force->Get(ForceField::ruler);
        }
        auto d = std::make_unique<CTouyouCmdDialog>(world_);
        // The missing ruler is tested first, so the setup is not called with a negative id. Style
        // and modes are not set here, unlike in BuildRecruitment; the setup function has the
        // dialog to itself until Open.
        if (ruler < 0 || !SetUpCapturedRulerDialog(*d, world_, allocator_, own.front(), ruler)) return false;
        d->Open();
        regions_.push_back({"portrait", d->Portrait().CoveredRect()});
        regions_.push_back({"place", d->Panel(2).GetAbsoluteRect()});
        regions_.push_back({"destination", d->Panel(3).GetAbsoluteRect()});
        regions_.push_back({"hint", d->HintRect()});
        dialog_ = std::move(d);
        return true;
    }
    bool BuildCitySelect() {
        if (!GetEffectAnimeManager()) {
            // The result is kept in ownEffects_, which both guards the loading of the data and
            // tells the destructor whether to shut the manager down.
            ownEffects_ = InitEffectAnimeManager(effects_, 0);
            if (ownEffects_) LoadEffectAnimeData(0);
        }
        // The world is changed before the view is created and set up over it.
        world::FillSampleCityFacilities(world_, city_);
        world_.ResetGameData();
        view_ = std::make_unique<CTacDomainCity>(world_);
        if (!view_->Setup(city_, 1, allocator_)) return false;
        view_->Open();
        view_->ShowPartsOf(1, 1, 1, 1, 1);
        view_->SetInputWord(1);
        CCitySelectMap& map = view_->SelectMap();
        // The map is used by reference from here on, so it must exist before its buttons are asked
        // for anything.
        if (!map.IsCreated()) return false;
        // A city of another force under the pointer: its hovered look and its balloon.
        int32_t hovered = -1;
        for (int32_t c = 0; c < kCitySelectCities && hovered < 0; ++c)
            if (CitySelectOwnerOf(world_, c) == CitySelectOwner::OtherForce) hovered = c;
        if (hovered < 0) return false;
        // No pointer moves on a gallery page, so the button's enter handler is called directly.
        // The balloon is asked for separately by the next call.
        map.CityButton(hovered).OnMouseEnter();
        map.ShowCityBalloon(hovered);
        regions_.push_back({"land", map.Land().CoveredRect()});
        regions_.push_back({"hovered city", map.CityButtonRect(hovered)});
        regions_.push_back({"current city", map.CityButtonRect(city_)});
        regions_.push_back({"marker", map.Marker().CoveredRect()});
        return true;
    }

    TransportPageKind kind_;
    // Filled by the city page alone; on the dialog pages it stays null, and resetting it does
    // nothing.
    std::unique_ptr<CTacDomainCity> view_;
    // Handed to the effect manager when this page creates it, so it has to last until the
    // destructor has shut that manager down.
    CResourceEffectAnimeSource effects_{kEffectAnimeTableResource};
    // The hooks hold the address of this member while ownBalloon_ is true, so the page must stay
    // where it is in memory.
    BalloonHolder balloon_;
    bool ownBalloon_ = false;
    bool ownEffects_ = false;
    // -1 until Build has found the city; destination_ likewise until PrepareTransport has run.
    int32_t city_ = -1;
    int32_t destination_ = -1;
};

}  // namespace

// The makers only construct the page and choose its kind. No world or dialog exists until the
// caller runs Build, whose result tells whether there is a page to show.
std::unique_ptr<IGalleryPage> MakeWarSummonsPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<TransportDialogPage>(allocator, TransportPageKind::Summons);
}
std::unique_ptr<IGalleryPage> MakeWarTransportPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<TransportDialogPage>(allocator, TransportPageKind::Transport);
}
std::unique_ptr<IGalleryPage> MakeWarGoodsPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<TransportDialogPage>(allocator, TransportPageKind::Goods);
}
std::unique_ptr<IGalleryPage> MakeWarRecruitmentPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<TransportDialogPage>(allocator, TransportPageKind::Recruitment);
}
std::unique_ptr<IGalleryPage> MakeWarCapturedRulerPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<TransportDialogPage>(allocator, TransportPageKind::CapturedRuler);
}
std::unique_ptr<IGalleryPage> MakeWarCitySelectPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<TransportDialogPage>(allocator, TransportPageKind::CitySelect);
}
