// "practice-hint": the first practice course's opening on the battle screen,
// with the first hint said in the message window by the adviser (his face
// beside it). The course's battle stands on the war fixture's castle field
// with the course's practice words, the player's side led by the fixture's
// force, and the guidance started as a council with commentary on starts it.
#include <memory>
#include <string>

#include "battle/core/BattleResources.h"
#include "battle/scene/BattleHarness.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleScreen.h"
#include "battle/setup/BattleSetup.h"
#include "battle/setup/PracticeHints.h"
#include "battle/setup/WarSetup.h"
#include "data/GameData.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "engine/FileSystem.h"
#include "graphics/messages/MessageStore.h"
#include "rules/core/GameRules.h"
#include "rules/core/RuleRequest.h"
#include "strategy/StrategyRules.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/battle/WarBattleStage.h"
#include "tools/world/BattleFormations.h"
#include "tools/world/BattleMaps.h"
#include "tools/world/WarFixture.h"
#include "tools/world/World.h"
#include "ui/widgets/MessageWindow.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

using namespace battle;
using namespace battle::screen;

// The adviser's portrait from the page's world (the program's provider reads the game's).
bool PagePortrait(void* user, int32_t personId, int32_t, CVexorSurface** surface, VxRect* rect) {
    CGameData& db = *static_cast<CGameData*>(user);
    const CPerson* p = personId >= 0 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(personId)) : nullptr;
    FacePicture face;
    if (!p || !LoadFacePicture(p->Get(PersonField::face), 0, &face)) return false;
    *surface = face.surface;
    *rect = face.rect;
    return true;
}

class PracticeHintPage final : public IGalleryPage {
public:
    explicit PracticeHintPage(zngl::IMemoryAllocator* allocator) : allocator_(allocator), stage_(allocator) {}
    ~PracticeHintPage() override {
        if (window_) {
            if (window_->IsOpen()) window_->Close();
            window_->Destroy();
        }
        SetPortraitProvider(nullptr, nullptr);
    }

    bool Build(CVexorDisplayManager&, int32_t width, int32_t height) override {
        width_ = width;
        height_ = height;
        if (!stage_.BuildWar()) return false;
        CGameData& db = stage_.db;
        BattleSetup& setup = stage_.setup;
        const WarFixture& war = stage_.war;
        const int32_t map = stage_.map;
        BuildWarBattleSetup(db, setup, war.armySlots, war.plans, map, 0);
        setup.practiceType = 0;
        // The player leads side 0's force: the adviser comes from its ruler's district.
        if (const CPerson* leader = db.GetPersonElement().GetPerson(static_cast<uint32_t>(setup.leader[0])))
            if (CForce* force = db.GetForceElement().GetForce(static_cast<uint32_t>(leader->GetForceId())))
                force->Set(ForceField::isPlayer, 1);
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 0;
        o.practice = 1;
        if (!stage_.StartBattle(width, height, o, true)) return false;
        BattleState& s = stage_.harness->Scene().state;
        s.guidance = 1;
        StartPracticeGuidance(stage_.harness->Scene());
        Show();
        // The opening's first remark, as the presentation's message step says it.
        RuleRequest hint(HintMessageId(0, s.dragScroll != 0));
        hint.Tag(RecordKind::Person, s.hintAdviser, 0).Tag(RecordKind::Person, s.hintAdvised, 1);
        const std::string text = RuleRequestText(db, hint);
        if (s.hintAdviser < 0 || text.empty()) return false;
        SetPortraitProvider(&PagePortrait, &db);
        window_ = std::make_unique<CMesWin>();
        if (!window_->Create(allocator_)) return false;
        window_->Open();
        window_->SayBy(s.hintAdviser, 0, nullptr, text.c_str(), false, 0);
        return true;
    }

    std::vector<GalleryRegion> Regions() const override {
        const VxRect mes = MessageWindowDefaultRect(width_, height_);
        return {
            {"message window", {mes.x + kMessageTextRect.x, mes.y + kMessageTextRect.y, kMessageTextRect.w,
                                kMessageTextRect.h}},
            {"adviser's face", MessagePortraitRect(0, width_, height_)},
            {"ground", {width_ / 8, height_ / 8, width_ * 3 / 4, height_ / 3}},
        };
    }

private:
    void Show() {
        const BattleState& s = stage_.harness->Scene().state;
        stage_.screen->FrameBeforeClock(s);
        stage_.screen->FrameAfterClock(s);
        stage_.screen->UpdateWindows(s);
    }

    zngl::IMemoryAllocator* allocator_;
    int32_t width_ = 0, height_ = 0;
    GalleryWarBattle stage_;
    std::unique_ptr<CMesWin> window_;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakePracticeHintPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<PracticeHintPage>(allocator);
}
