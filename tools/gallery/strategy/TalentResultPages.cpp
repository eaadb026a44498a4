// The gallery pages of the talent result screen over the talent world (the world
// builder's eight cities, force 1 the player's with the five hosting facilities) with a
// candidate in training:
//   "talent-result"             a training's result at 4600 ms (gains in, skills settling);
//   "talent-result-stage"       an expedition stage's result at 4600 ms;
//   "talent-result-status"      the candidate's status with his secret plans;
//   "talent-result-graduation"  the graduation with the change buttons;
//   "talent-result-growth"      the growth since the discovery.
// The regions named for the check: the face, the chart (both shapes), the effect rows,
// the plan plates and the change buttons, as the mode has them.
#include <algorithm>
#include <memory>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "engine/FileSystem.h"
#include "frame/Game.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/messages/MessageStore.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "strategy/talent/TalentDiscovery.h"
#include "strategy/talent/TalentResults.h"
#include "strategy/talent/screens/TalentResultDialog.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/PageServices.h"
#include "tools/world/TalentFixture.h"
#include "tools/world/World.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

constexpr int32_t kPlayer = 1;
constexpr int32_t kOfficer = 760;
constexpr int32_t kTraining = 0;
constexpr int64_t kFrozenAtMs = 4600;

class TalentResultPage final : public GalleryDialogPage<CBattekiResultDialog> {
public:
    TalentResultPage(zngl::IMemoryAllocator* a, int32_t mode) : GalleryDialogPage(a), mode_(mode) {}
    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        (void)display;
        StartPage(width, height);
        BuildTalentPageWorld(world_, kPlayer);
        if (!PrepareCandidate()) return false;
        dialog_ = std::make_unique<CBattekiResultDialog>(world_, View());
        dialog_->SetUpForMode(allocator_);
        dialog_->Open();
        // Modes 0 and 1 stand at a fixed time of their animation.
        while ((mode_ == 0 || mode_ == 1) && dialog_->ClockMs() < kFrozenAtMs) dialog_->OnFrame(16);
        CollectRegions();
        ClipRegions();
        return !regions_.empty();
    }

private:
    bool PrepareCandidate() {
        using namespace BattekiPersonField;
        CBattekiPerson* c = world_.GetBattekiPersonElement().GetBattekiPerson(0);
        const CForce* force = world_.GetForceElement().GetForce(kPlayer);
        if (!c || !force) return false;
        c->Set(slotIndex, 0);
        c->Set(selected, 1);
        const int32_t aptitudes[4] = {62, 48, 71, 55};
        const FieldSpec* fields[4] = {&aptitudeLeadership, &aptitudeWar, &aptitudeIntelligence, &aptitudePolitics};
        for (int i = 0; i < 4; ++i) c->Set(*fields[i], aptitudes[i]);
        for (int i = 0; i < 20; ++i) c->Set(gainedSkills, i == 3 ? 1 : 0, i);
        c->Set(startMonth, -1);
        c->Set(facilityKind, 2);
        BuildTalentOfficerRecord(world_, 0, force->Get(ForceField::ruler), kOfficer, 1903);
        WriteTalentOfficerName(world_, kOfficer);
        CPerson* p = world_.GetPersonElement().GetPerson(kOfficer);
        if (!p) return false;
        p->Set(PersonField::leadership, 70);
        p->Set(PersonField::war, 55);
        p->Set(PersonField::intelligence, 80);
        p->Set(PersonField::politics, 58);
        for (int s : {3, 5, 11}) p->SetSkill(s, 1);
        for (int i = 0; i < 5; ++i) p->Set(PersonField::hisaku, i < 3 ? i * 4 + 1 : -1, i);
        // A training of two ability lessons, a skill lesson and one left empty.
        CBattekiTraining* t = world_.GetBattekiTrainingElement().GetBattekiTraining(kTraining);
        if (!t) return false;
        const std::array<std::array<int32_t, 4>, 4> lessons = {
            {{0, 6, 0, 80}, {3, 4, 0, 55}, {4, 0, 7, 30}, {-1, 0, 0, 0}}};
        for (int l = 0; l < 4; ++l) {
            const auto& f = BattekiTrainingField::kLessons[l];
            t->Set(f.kind, lessons[static_cast<std::size_t>(l)][0]);
            t->Set(f.value, lessons[static_cast<std::size_t>(l)][1]);
            t->Set(f.a, lessons[static_cast<std::size_t>(l)][2]);
            t->Set(f.b, lessons[static_cast<std::size_t>(l)][3]);
        }
        return true;
    }

    TalentResultView View() {
        TalentResultView v;
        v.mode = mode_;
        v.slot = 0;
        CBattekiPerson& c = *world_.GetBattekiPersonElement().GetBattekiPerson(0);
        if (mode_ == 0) {
            v.trainingId = kTraining;
            v.flags = {1, 0, 1, 0};
            v.gains = ComputeTrainingGains(c, *world_.GetBattekiTrainingElement().GetBattekiTraining(kTraining), v.flags);
        } else if (mode_ == 1) {
            StageResult r;
            r.v[0] = 4;
            r.v[2] = 9;
            r.v[4] = 8;
            r.v[6] = 12;
            r.v[12] = 2;
            v.expeditionId = 0;
            v.gains = ComputeStageGains(r);
        } else if (mode_ == 4) {
            v.gains = ComputeGrowthGains(c);
        }
        return v;
    }

    void CollectRegions() {
        const VxPoint o = dialog_->Client()->GetAbsolutePosition();
        regions_.push_back({"face", {o.x + 21, o.y + 17, 140, 180}});
        regions_.push_back({"name line", dialog_->LineRect(0)});
        if (CPersonParamRadarChart* radar = dialog_->Radar()) {
            const VxPoint r = radar->GetAbsolutePosition();
            // The chart's middle holds both shapes (and the axes over them).
            regions_.push_back({"chart shapes", {r.x + 90, r.y + 70, 60, 60}});
        }
        if (CBattekiTrainingResultView* list = dialog_->EffectList())
            for (int32_t i = 0; i < std::min(list->RowCount(), 3); ++i)
                regions_.push_back({"effect row " + std::to_string(i), list->RowRect(i)});
        if (CBattekiPersonHisakuView* plans = dialog_->PlanView())
            for (int i = 0; i < plans->PlanCount(); ++i) regions_.push_back({"plan " + std::to_string(i), plans->PlateRect(i)});
        for (int i = 0; i < 3; ++i)
            if (CVexorStrButton* b = dialog_->ChangeButton(i)) regions_.push_back({"button " + std::to_string(i), b->GetAbsoluteRect()});
    }

    int32_t mode_;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeTalentResultPage(zngl::IMemoryAllocator* allocator, int32_t mode) {
    return std::make_unique<TalentResultPage>(allocator, mode);
}
