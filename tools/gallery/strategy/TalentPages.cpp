// The gallery pages of the talent screens over the talent fixture (eight cities, three
// forces, force 1 the player's with facilities of the five hosting kinds):
//   "talent-facility"    the facility choice, the war button chosen;
//   "talent-candidates"  five candidates with their portraits, comments and skills;
//   "talent-training"    six training cards for the candidate;
//   "talent-region"      the six region cards of the expedition;
//   "talent-naming"      the naming of a promoted talent, a typed surname in its field.
// The regions named for the check: each button or card.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "engine/FileSystem.h"
#include "graphics/messages/MessageStore.h"
#include "data/RuleTables.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "graphics/display/DisplayManager.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "strategy/talent/TalentCommon.h"
#include "strategy/talent/TalentDiscovery.h"
#include "strategy/talent/TalentTraining.h"
#include "strategy/talent/TalentUi.h"
#include "strategy/talent/screens/BattekiPersonEditDialog.h"
#include "strategy/talent/screens/ExpeditionStartDialog.h"
#include "strategy/talent/screens/SelectHouseDialog.h"
#include "strategy/talent/screens/SelectPersonDialog.h"
#include "strategy/talent/screens/TrainingDialog.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/PageServices.h"
#include "tools/world/TalentFixture.h"
#include "tools/world/World.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

// Puts one of five talent dialogs on screen over a prepared game world and reports the rectangles
// of its parts. A factory at the end picks a kind, and Build then prepares the world, adds
// whatever records that dialog needs, opens the dialog and notes the rectangles. Regions later
// turns those rectangles into named, clipped regions, so it has nothing to report until Build has
// run. The two lists of rectangles and labels are the state the two calls share, matched by index.
enum class TalentPageKind { Facility, Candidates, Training, Region, Naming };

constexpr int32_t kPlayerForce = 1;

class TalentPage final : public GalleryDialogPage<CStrategyBaseCmdDialog2> {
public:
    TalentPage(zngl::IMemoryAllocator* a, TalentPageKind kind) : GalleryDialogPage(a), kind_(kind) {}

    // Each case creates its dialog after the world is filled, because the dialog's constructor
    // takes the world. The result tells whether the expected parts were found. Rectangles are
    // appended and never cleared, so a page object is good for one Build: a second run of the
    // facility page would hold ten and fail its test for five.
    bool Build(CVexorDisplayManager&, int32_t width, int32_t height) override {
        StartPage(width, height);
        BuildTalentPageWorld(world_, kPlayerForce);
        switch (kind_) {
            case TalentPageKind::Facility: {
                TalentFacilityChoice choice;
                choice.force = kPlayerForce;
                // The choice carries the kind and its availability at the same index, so both must
                // be written in one pass. Availability is asked of the world, so the fixture's
                // facilities decide which buttons are enabled.
                for (std::size_t i = 0; i < 5; ++i) {
                    choice.kinds[i] = kTalentFacilityKinds[i];
                    choice.enabled[i] = IsTalentFacilityKindAvailable(world_, kPlayerForce, kTalentFacilityKinds[i]);
                }
                auto d = std::make_unique<CBattekiSelectHouseDialog>(world_, choice);
                Open(*d, kSelectHouseDialogSize, kSelectHouseScreen, kSelectHouseHelp, kDialogDecide | kDialogCancel);
                for (int32_t i = 0; i < d->ButtonCount(); ++i) cards_.push_back(d->Button(i).GetAbsoluteRect());
                // The rectangles are read before this move, since d is null afterwards.
                dialog_ = std::move(d);
                return cards_.size() == 5;
            }
            case TalentPageKind::Candidates: {
                std::vector<TalentCandidateCard> cards;
                // The aptitudes vary with s so that the cards differ: slot 0 gets 70, 40, 55, 30
                // and slot 4 gets 42, 76, 55, 74.
                for (int32_t s = 0; s < 5; ++s) {
                    MakeCandidateSlot(s, {70 - 7 * s, 40 + 9 * s, 55, 30 + 11 * s});
                    CBattekiPerson& c = Slot(s);
                    // Gives one to three skills at spread indexes: slot 0 gets 0, slot 1 gets 2
                    // and 5, slot 2 gets 4, 7 and 10, slot 3 gets 6, slot 4 gets 8 and 11. The
                    // highest, 11, stays within the 20 entries that MakeCandidateSlot clears. That
                    // call has to come first, or it would wipe these skills.
                    for (int32_t k = 0; k < s % 3 + 1; ++k) c.Set(BattekiPersonField::gainedSkills, 1, 2 * s + 3 * k);
                    cards.push_back({s, kTalentFirstPortrait + 3 * s});
                }
                auto d = std::make_unique<CBattekiSelectPersonDialog>(world_, cards, true);
                Open(*d, kSelectPersonDialogSize, kSelectPersonScreen, kSelectPersonHelp, kDialogDecide | kDialogCancel);
                for (int32_t i = 0; i < d->CardCount(); ++i) cards_.push_back(d->Card(i).GetAbsoluteRect());
                dialog_ = std::move(d);
                return cards_.size() == 5;
            }
            case TalentPageKind::Training: {
                // The slot is filled first, then the officer record is built, then the name is
                // written, and only then are the trainings gathered for slot 0.
                MakeCandidateSlot(0, {50, 50, 50, 50});
                const int32_t ruler = world_.GetForceElement().GetForce(kPlayerForce)->Get(ForceField::ruler);
                BuildTalentOfficerRecord(world_, 0, ruler, kTalentFirstOfficer, kTalentFirstPortrait + 1);
                WriteTalentOfficerName(world_, kTalentFirstOfficer);
                const std::vector<int32_t> offer = PickOfferedTrainings(world_, CollectOfferableTrainings(world_, 0), 0);
                auto d = std::make_unique<CSelectBattekiTrainingDialog>(world_, 0, offer);
                Open(*d, kTrainingDialogSize, kTrainingScreen, kTrainingHelp, kDialogDecide | kDialogCancel);
                for (int32_t i = 0; i < d->CardCount(); ++i) cards_.push_back(d->Card(i).GetAbsoluteRect());
                dialog_ = std::move(d);
                // Any number of cards above zero passes, because the count follows from the
                // trainings picked for the offer. The facility, candidate and region pages demand
                // an exact count instead.
                return !cards_.empty();
            }
            case TalentPageKind::Region: {
                auto d = std::make_unique<CBattekiExpeditionStartStartCmdDialog>(world_);
                // Opened with the decide button alone, as is the naming dialog; the other three
                // dialogs also get cancel.
                Open(*d, kExpeditionDialogSize, kExpeditionScreen, kExpeditionHelp, kDialogDecide);
                for (int32_t i = 0; i < d->CardCount(); ++i) cards_.push_back(d->Card(i).GetAbsoluteRect());
                dialog_ = std::move(d);
                return cards_.size() == 6;
            }
            case TalentPageKind::Naming: {
                MakeCandidateSlot(0, {64, 72, 41, 58});
                const int32_t ruler = world_.GetForceElement().GetForce(kPlayerForce)->Get(ForceField::ruler);
                BuildTalentOfficerRecord(world_, 0, ruler, kTalentFirstOfficer, kTalentFirstPortrait + 2);
                WriteTalentOfficerName(world_, kTalentFirstOfficer);
                auto d = std::make_unique<CBattekiPersonEditDialog>(world_, kTalentFirstOfficer);
                Open(*d, kPersonEditDialogSize, kPersonEditScreen, kPersonEditHelp, kDialogDecide);
                CPersonEditView* page = d->Page();
                // On this early return d still owns the dialog, which is destroyed here, and
                // dialog_ is not assigned.
                if (!page) return false;
                // From here on every rectangle is pushed together with its label. Regions pairs
                // them by index, so a push to one list alone would shift all later names.
                for (int32_t i = 0; i < kTalentNameCount; ++i) {
                    cards_.push_back(page->NameField(i).GetAbsoluteRect());
                    labels_.push_back("name field " + std::to_string(i));
                }
                cards_.push_back(page->PortraitRect());
                labels_.push_back("portrait");
                // The voice button is optional. Without it the value panels move up one index but
                // keep their own names.
                if (page->VoiceButton()) {
                    cards_.push_back(page->VoiceButton()->GetAbsoluteRect());
                    labels_.push_back("voice button");
                }
                for (int32_t i = 0; i < CPersonEditView::kValueCount; ++i) {
                    cards_.push_back(page->ValuePanel(i).GetAbsoluteRect());
                    labels_.push_back("value " + std::to_string(i));
                }
                // The surname field active, as while the player types.
                page->NameField(kTalentSurname).Activate();
                dialog_ = std::move(d);
                return true;
            }
        }
        // Reached only if kind_ holds none of the listed kinds, as every case returns.
        return false;
    }

    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        // Labels are used as far as they go and the rest fall back to the index. The naming page
        // has a label for each rectangle, while the other pages have none and yield "card 0",
        // "card 1" and so on.
        for (std::size_t i = 0; i < cards_.size(); ++i)
            out.push_back({i < labels_.size() ? labels_[i] : "card " + std::to_string(i), Clip(cards_[i])});
        return out;
    }

private:
    // Takes the dialog by reference, so ownership stays with the caller. The shape, style and help
    // topic are set before the dialog opens, and the same allocator serves both allocator
    // parameters.
    void Open(CStrategyBaseCmdDialog2& d, VxPoint size, int32_t screen, int32_t help, uint32_t style) {
        CommandDialogShape shape;
        shape.width = size.x;
        shape.height = size.y;
        shape.screenId = screen;
        shape.helpTopic = help;
        SetUpCommandDialog(d, shape, allocator_, allocator_, kTalentDialogClientId);
        d.SetStyle(style);
        d.SetHelpTopic(help);
        d.Open();
    }
    // Returns a reference without a test, so s must be an index that has a record; the pages use 0
    // to 4.
    CBattekiPerson& Slot(int32_t s) {
        return *world_.GetBattekiPersonElement().GetBattekiPerson(static_cast<uint32_t>(s));
    }
    // A candidate slot with the aptitudes {leadership, war, intelligence, politics}.
    void MakeCandidateSlot(int32_t s, std::array<int32_t, 4> a) {
        using namespace BattekiPersonField;
        CBattekiPerson& c = Slot(s);
        c.Set(slotIndex, s);
        c.Set(selected, 1);
        c.Set(aptitudeLeadership, a[0]);
        c.Set(aptitudeWar, a[1]);
        c.Set(aptitudeIntelligence, a[2]);
        c.Set(aptitudePolitics, a[3]);
        // Skills are flags by skill index and are cleared to 0, whereas the training slots, start
        // month and learned tactics are set to -1. Every entry is written, so nothing already in
        // the record shows on the page.
        for (int i = 0; i < 20; ++i) c.Set(gainedSkills, 0, i);
        for (int i = 0; i < 3; ++i) c.Set(trainingSlots, -1, i);
        c.Set(startMonth, -1);
        for (int i = 0; i < 5; ++i) c.Set(learnedTactics, -1, i);
        c.Set(facilityKind, 2);
    }
    TalentPageKind kind_;
    // Absolute rectangles as the dialog gave them; clipping waits until Regions.
    std::vector<VxRect> cards_;
    std::vector<std::string> labels_;  // the regions' names where they are not cards
};

}  // namespace

// This factory and the four below differ only in the kind they pass. The caller owns the page, and
// the world is not filled nor a dialog opened until Build.
std::unique_ptr<IGalleryPage> MakeTalentFacilityPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<TalentPage>(allocator, TalentPageKind::Facility);
}
std::unique_ptr<IGalleryPage> MakeTalentCandidatesPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<TalentPage>(allocator, TalentPageKind::Candidates);
}
std::unique_ptr<IGalleryPage> MakeTalentTrainingPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<TalentPage>(allocator, TalentPageKind::Training);
}
std::unique_ptr<IGalleryPage> MakeTalentRegionPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<TalentPage>(allocator, TalentPageKind::Region);
}
std::unique_ptr<IGalleryPage> MakeTalentNamingPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<TalentPage>(allocator, TalentPageKind::Naming);
}
