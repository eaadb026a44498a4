// The world of the force panels' tests: the headless widget harness over the sample
// pictures and a database of its own holding the standard world (force 2 the player's),
// with the list columns reading it.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "data/GameData.h"
#include "data/records/Force.h"
#include "lists/ListReferences.h"
#include "rules/core/GameRules.h"
#include "rules/core/SharedQueries.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/SamplePictures.h"
#include "tools/world/World.h"
#include "ui/widgets/ModalWait.h"

namespace detailstest {

class PanelWorld : public WidgetHarness {
protected:
    explicit PanelWorld(int32_t w = kW, int32_t h = kH) : WidgetHarness(w, h) {}
    void SetUp() override {
        ASSERT_TRUE(folder.Start(Resources()));
        InstallGameRules();
        CWorldBuilder(StandardWorldOptions()).Build(*db);
        db->ResetGameData();
        for (int f = 0; f < kForceCount; ++f)
            if (CForce* force = db->GetForceElement().GetForce(static_cast<uint32_t>(f)))
                force->Set(ForceField::isPlayer, f == 2 ? 1 : 0);
        words = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(db.get()));
    }
    void TearDown() override { words.reset(); }
    static const std::map<int32_t, restools::Bytes>& Resources() {
        static const std::map<int32_t, restools::Bytes> r = restools::MakeSampleResources();
        return r;
    }
    void ClickView(const CView* v) {
        ASSERT_TRUE(v);
        const VxRect r = v->GetAbsoluteRect();
        ClickIn(0, r.x + r.w / 2, r.y + r.h / 2);
        Step(2);
    }

    ResourceFolder folder;
    std::unique_ptr<CGameData> db = std::make_unique<CGameData>();
    std::unique_ptr<ListReferenceScope> words;
};

}  // namespace detailstest
