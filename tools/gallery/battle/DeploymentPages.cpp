// The deployment scene's pages over the war fixture's battle on its castle
// field with the player defending: "deploy-idle" his units at three positions
// and another force's in reserve, "deploy-chooser" the chooser open over a post
// (kind 6) with one unit selected and its row tinted, "deploy-preview" a city's
// battlefield as the main screen previews it.
#include <cstdio>
#include <memory>
#include <vector>

#include "battle/core/BattleResources.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/deploy/UnitLocateScene.h"
#include "battle/setup/BattleSetup.h"
#include "battle/setup/WarSetup.h"
#include "engine/FileSystem.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/battle/WarBattleStage.h"

namespace {

using namespace battle;
using namespace battle::deploy;
using namespace battle::screen;

// Sets up a defending player's deployment screen in a chosen state and reports where its parts
// lie. The preview page needs no battle, so it opens the scene on the map alone and returns early.
// The other two pages rewrite the defender's entries, start a battle, and open a throwaway scene
// to learn which positions the map offers. Those positions feed the placements in the shared
// set-up, which must be filled in before the real scene builds its entries from it. The chooser
// page finally drives that scene with a made-up click.
enum class DeployPage { Idle, Chooser, Preview };

class DeploymentPage final : public IGalleryPage {
public:
    DeploymentPage(zngl::IMemoryAllocator* allocator, DeployPage page) : stage_(allocator), page_(page) {}
    ~DeploymentPage() override {
        // Close comes before the scene is destroyed, and both happen while the stage it refers to
        // still exists.
        if (scene_) scene_->Close();
        scene_.reset();
    }

    bool Build(CVexorDisplayManager&, int32_t width, int32_t height) override {
        if (!stage_.BuildWar()) return false;
        CGameData& db = stage_.db;
        MemoryBattleResources& resources = stage_.resources;
        BattleSetup& setup = stage_.setup;
        const WarFixture& war = stage_.war;
        const int32_t map = stage_.map;
        // The overview picture of the field as the sample data holds it.
        CopyFromSampleData(GetOverviewPictureId(map));
        if (page_ == DeployPage::Preview) {
            // The battle scene, the AI and the arena are null here, because no harness has been
            // started on this path.
            scene_ = std::make_unique<CUnitLocateSceneManager>(db, resources, nullptr, nullptr, nullptr, true);
            scene_->SetDeploymentParams(1, map, 0, 1);
            scene_->Open();
            return scene_->IsOpen();
        }
        BuildWarBattleSetup(db, setup, war.armySlots, war.plans, map, 0);
        // The player's main army of four (two led by one officer) and another force's reinforcement.
        const BattleUnitEntry first = setup.entries[10 * kEntriesPerArmySlot];
        // The entry serves as the template for all five units below, so an unused one ends the
        // build.
        if (first.used != 1) return false;
        // Clears each entry from slot 10 to the end. The template was copied out first, since its
        // own entry is among those cleared.
        for (int e = 10 * kEntriesPerArmySlot; e < kBattleEntries; ++e) setup.entries[e].used = 0;
        for (int k = 0; k < 4; ++k) setup.entries[10 * kEntriesPerArmySlot + k] = first;
        setup.entries[12 * kEntriesPerArmySlot] = first;
        // The modulo wraps when there are fewer than four main units: with three, k = 0, 1, 2, 3
        // picks units 0, 1, 2, 0, which gives the first and last rows the same officer.
        for (int k = 0; k < 4; ++k) setup.entries[10 * kEntriesPerArmySlot + k].officer = war.mainUnits[static_cast<std::size_t>(k) % war.mainUnits.size()];
        HarnessOptions o;
        o.quick = 0;
        // Slot 10 is where the player's four units were just written, and it goes together with
        // playerSide 1.
        o.firstRulerSlot = 10;
        o.playerSide = 1;
        o.ai = 1;
        if (!stage_.StartBattle(width, height, o, false)) return false;
        BattleHarness& harness = *stage_.harness;
        // The positions the stage offers, from a first look; then the units stand at three of them.
        int32_t post = -1, other = -1;
        {
            // The probe uses the same scene arena as the real scene, so it lives in its own block
            // and is closed and destroyed before the other is made.
            CUnitLocateSceneManager probe(db, resources, &harness.Scene(), &harness.Ai(),
                                          harness.Scene().SceneArena(), false);
            probe.SetDeploymentParams(0, map, 0, 0);
            probe.BuildDeploymentEntries(setup);
            probe.Open();
            // Starts at 2 because positions 0 and 1 are the two camps.
            for (int32_t p = 2; p < kDeployPositions; ++p) {
                if (!probe.Selectable(p) || !probe.MarkerOverlay(p)) continue;
                // The first position of kind 6 becomes post and the first one left over becomes
                // other, which may itself be of kind 6. If positions 2, 3 and 4 have kinds 6, 6
                // and 1, post is 2 and other is 3.
                if (post < 0 && probe.Overview()->Kind(p) == 6) post = p;
                else if (other < 0) other = p;
            }
            probe.Close();
        }
        const int32_t base = 10 * kEntriesPerArmySlot;
        // Position 1 is the defenders' camp; it also stands in below whenever the probe found no
        // suitable position.
        setup.entryPlacement[base + 0] = 1;
        setup.entryPlacement[base + 1] = 1;
        setup.entryPlacement[base + 2] = other >= 0 ? other : 1;
        setup.entryPlacement[base + 3] = post >= 0 ? post : 1;
        // Moves the fourth unit off the post, so that none of the four stands where the chooser
        // will open. With post 3 and other 2 the placements are 1, 1, 2, 3 on the idle page and 1,
        // 1, 2, 2 on the chooser page.
        if (page_ == DeployPage::Chooser && post >= 0) setup.entryPlacement[base + 3] = other >= 0 ? other : 1;
        scene_ = std::make_unique<CUnitLocateSceneManager>(db, resources, &harness.Scene(), &harness.Ai(),
                                                           harness.Scene().SceneArena(), false);
        // Passes the masked bit of the defender's flags, which is zero when neighbour support is
        // not set.
        scene_->SetDeploymentParams(0, map, 0, setup.sideFlags[1] & kSideFlagNeighbourSupport);
        scene_->BuildDeploymentEntries(setup);
        scene_->Open();
        if (!scene_->IsOpen()) return false;
        if (page_ == DeployPage::Chooser) {
            // The idle page can do without a post, but the chooser has nothing to open over, so
            // this page fails.
            if (post < 0) return false;
            // A click on the post's marker, then the first picture selected.
            ViewNotification click = ViewNotification::Make(
                ViewNotify::Click, scene_->MarkerOverlay(post)->Id(), 0, Centre(scene_->MarkerOverlay(post)->GetAbsoluteRect()));
            // The event carries the marker's own id and centre, as a real click would. Mode 1
            // afterwards is the sign that the chooser opened.
            scene_->OnEvent(click);
            if (scene_->Mode() != 1) return false;
            // The selection is written straight into the item, so the highlight, the decide
            // button's state and the button redraw have to be brought up to date by hand in the
            // lines that follow.
            scene_->ChooserItems()[0].selected = 1;
            scene_->RefreshChooserHighlight();
            if (CVexorButton* decide = scene_->ChooserButton(0)) decide->SetEnabled(true);
            scene_->Chooser()->RefreshButtons();
        }
        return true;
    }

    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        if (!scene_) return out;
        if (const BattlefieldOverview* o = scene_->Overview()) out.push_back({"overview", o->Sprite().Rect()});
        for (int32_t p : {0, 1})
            if (const CView* m = scene_->Marker(p)) out.push_back({p == 0 ? "attackers' camp" : "defenders' camp", m->GetAbsoluteRect()});
        if (const DeploymentLegend* l = scene_->Legend()) {
            out.push_back({"legend heading", l->labels[0].Rect()});
            out.push_back({"legend body", l->labels[1].Rect()});
            out.push_back({"stronghold kinds", l->labels[2].Rect()});
        }
        // A preview ends here, before the rows and the action button, which is dereferenced
        // without a null check.
        if (scene_->Preview()) return out;
        for (int k = 0; k < 4; ++k)
            if (const CView* row = scene_->Row(k)) out.push_back({"unit row " + std::to_string(k), row->GetAbsoluteRect()});
        out.push_back({"auto placement", scene_->ActionButton(0)->GetAbsoluteRect()});
        if (page_ == DeployPage::Chooser && scene_->Chooser()) {
            out.push_back({"chooser", scene_->Chooser()->GetAbsoluteRect()});
            out.push_back({"chooser decide", scene_->ChooserButton(0)->GetAbsoluteRect()});
            if (const CView* first = scene_->Chooser()->Button(0)) out.push_back({"first picture", first->GetAbsoluteRect()});
        }
        return out;
    }

private:
    // Takes the resource from the global battle resources and stores it in the stage's in-memory
    // set under the same id. A failure is reported on stderr and the build goes on without the
    // picture.
    void CopyFromSampleData(int32_t id) {
        std::vector<uint8_t> bytes;
        auto in = GetBattleResources().Open(id);
        if (in && ReadAllBytes(*in, bytes, 16u << 20)) stage_.resources.data[id] = std::move(bytes);
        else std::fprintf(stderr, "vexor-gallery: resource %d is not in the sample data\n", id);
    }
    // Integer halves round down: x = 10 with w = 25 gives 22.
    static VxPoint Centre(const VxRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

    // Declared before scene_, so it is destroyed after it; the scene is built on the stage's data
    // and resources.
    GalleryWarBattle stage_;
    DeployPage page_;
    std::unique_ptr<CUnitLocateSceneManager> scene_;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeDeployIdlePage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<DeploymentPage>(allocator, DeployPage::Idle);
}
std::unique_ptr<IGalleryPage> MakeDeployChooserPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<DeploymentPage>(allocator, DeployPage::Chooser);
}
std::unique_ptr<IGalleryPage> MakeDeployPreviewPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<DeploymentPage>(allocator, DeployPage::Preview);
}
