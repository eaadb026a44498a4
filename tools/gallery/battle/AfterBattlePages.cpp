// The post-battle dialog's pages over the war fixture's battle, as the war phase shows it
// after the battle: "after-battle-2" the player's attack without reinforcements on either
// side (two columns), "after-battle-4" with the attacker's second army and a defending
// reinforcement army (four columns). The regions named for the check: the group captions,
// the five bands, the leaders' faces and the list buttons.
#include <memory>
#include <string>

#include "battle/screen/afterbattle/AfterBattleDialog.h"
#include "data/GameData.h"
#include "data/records/Army.h"
#include "data/records/Force.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/PageServices.h"
#include "tools/world/WarFixture.h"
#include "tools/world/World.h"

namespace {

// Invented totals of the groups: initial, remaining, wounded, food, troops and wounded
// gained, lost.
constexpr std::array<AfterBattleTotals, 4> kTotals = {{{18000, 15200, 1400, 2600, 900, 120, 2800},
                                                       {6000, 5400, 300, 800, 200, 30, 600},
                                                       {14000, 6100, 2900, 0, 0, 0, 7900},
                                                       {5000, 2300, 700, 0, 0, 0, 2700}}};

class AfterBattlePage final : public GalleryDialogPage<CAfterBattleDialog> {
public:
    AfterBattlePage(zngl::IMemoryAllocator* a, bool fourColumns) : GalleryDialogPage(a), four_(fourColumns) {}

    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        (void)display;
        StartPage(width, height);
        InstallGameRules();
        InstallStrategyRules();
        const CWorldBuilder builder(StandardWorldOptions());
        builder.Build(world_);
        world_.ResetGameData();
        const WarFixture war = BuildWarFixture(world_, builder, {});
        if (war.targetCity < 0 || war.defenderUnits.size() < 3 || war.mainUnits.size() < 3) return false;
        for (uint32_t f = 0; f < 40; ++f)
            if (CForce* force = world_.GetForceElement().GetForce(f))
                force->Set(ForceField::isPlayer, static_cast<int32_t>(f) == war.attackerForce ? 1 : 0);
        AfterBattleRecord r;
        r.playerSide = 0;
        r.side0HasSupport = four_ ? 1 : 0;
        r.side1HasSupport = four_ ? 1 : 0;
        r.armies = {war.armySlots[0], four_ ? war.armySlots[1] : -1, war.armySlots[10], four_ ? DefenderSupport(war) : -1};
        for (std::size_t g = 0; g < 4; ++g)
            if (r.armies[g] >= 0 || g % 2 == 0) r.totals[g] = kTotals[g];
        // The player's attack won: the defender's main army carries the beaten mark (word 15
        // bits 0-2), so the page shows both emblems.
        for (int32_t side = 0; side < 2; ++side)
            if (CGunzei* a = Army(r.armies[static_cast<std::size_t>(side * 2)])) {
                a->SetArmyFlag(side == 0 ? 1 : 0);
                a->Set(GunzeiField::routeStepB, side == 0 ? 0 : 1);
            }
        r.officers[1] = {war.mainUnits[2]};
        r.officers[2] = {war.defenderUnits[1], war.defenderUnits[2]};
        dialog_ = std::make_unique<CAfterBattleDialog>(world_);
        dialog_->SetUp(r, allocator_);
        dialog_->Open();
        for (int32_t g = 0; g < kAfterBattleGroups; ++g)
            if (const CParamView2* p = dialog_->CaptionPanel(g))
                regions_.push_back({"caption " + std::to_string(g), p->GetAbsoluteRect()});
        for (int32_t k = 0; k < kAfterBattleBands; ++k)
            regions_.push_back({"band " + std::to_string(k), dialog_->BandSprite(k).Rect()});
        for (int32_t side = 0; side < 2; ++side)
            regions_.push_back({"face " + std::to_string(side),
                                dialog_->PictureSprite(side, CAfterBattleDialog::kMainFace).Rect()});
        regions_.push_back({"fallen button", dialog_->ListButton(1).GetAbsoluteRect()});
        ClipRegions();
        return true;
    }

private:
    CGunzei* Army(int32_t id) {
        return id >= 0 && id < static_cast<int32_t>(CGunzeiElement::kCapacity)
                   ? world_.GetGunzeiElement().GetGunzei(static_cast<uint32_t>(id))
                   : nullptr;
    }
    // A reinforcement army of the defender in the first free slot, led by the last of its
    // officers; -1 without a free slot.
    int32_t DefenderSupport(const WarFixture& war) {
        const CGunzei* defender = Army(war.armySlots[10]);
        for (uint32_t a = 0; defender && a < CGunzeiElement::kCapacity; ++a) {
            CGunzei& g = *world_.GetGunzeiElement().GetGunzei(a);
            if (!g.IsFree()) continue;
            g.Set(GunzeiField::leaderId, war.defenderUnits.back());
            g.Set(GunzeiField::districtId, defender->Get(GunzeiField::districtId));
            return static_cast<int32_t>(a);
        }
        return -1;
    }

    bool four_;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeAfterBattlePage(zngl::IMemoryAllocator* allocator, bool fourColumns) {
    return std::make_unique<AfterBattlePage>(allocator, fourColumns);
}
