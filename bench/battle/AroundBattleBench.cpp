// Around the battle, on the sample data and the sample map world (display 1920 x 1200),
// each case against one opaque copy of a 1920 x 1200 surface timed alternately in the same
// run (bench/BenchRatio.h); the goals are ratios to that copy.
// ---- post-battle dialog ----
//   BM_OpenAfterBattleFourColumns  the post-battle dialog with four columns (both sides with
//                                  reinforcements, four leaders' faces) opened, through its
//                                  first presented frame                               <= 10
// ---- end of post-battle dialog ----
// ---- battle council ----
//   BM_CouncilOpenTwelveCards      the council opened with twelve unit cards      <= 10
//   BM_CouncilIdleFrame            one waiting frame of the open council          <= 0.5
// ---- end of battle council ----
// The duel's cases are in AroundBattleDuelBench.cpp, the council's in AroundBattleCouncilBench.cpp.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/FaceScreen.h"
#include "bench/strategy/MapBenchWorld.h"
#include "graphics/display/DisplayManager.h"
#include "ui/widgets/ModalWait.h"

// ---- post-battle dialog ----
#include "battle/screen/afterbattle/AfterBattleDialog.h"
#include "data/records/Army.h"
#include "data/records/District.h"
#include "data/records/Person.h"
#include "rules/core/SharedQueries.h"
// ---- end of post-battle dialog ----

namespace {

constexpr int32_t kW = 1920, kH = 1200;

struct Screen : benchscreen::FaceScreen {
    Screen() : FaceScreen(kW, kH, 10000) {}
};

// ---- post-battle dialog ----
// Four armies in the field: two of the player's force (force 0) against two of another
// force, each led by an officer of its force; the battle's record over them.
struct AfterBattleWorld : benchstrategy::MapBenchWorld {
    AfterBattleRecord record;
    AfterBattleWorld() {
        if (!ok) return;
        std::array<std::vector<int32_t>, 2> leaders;
        int32_t other = -1;
        for (int32_t id = 0; id < 1500; ++id) {
            const CPerson* p = FindPerson(db, id);
            if (!p || p->GetForceId() < 0) continue;
            const int side = p->GetForceId() == 0 ? 0 : 1;
            if (side == 1 && other < 0) other = p->GetForceId();
            if ((side == 0 || p->GetForceId() == other) && leaders[static_cast<std::size_t>(side)].size() < 4)
                leaders[static_cast<std::size_t>(side)].push_back(id);
        }
        std::array<int32_t, 2> districts{-1, -1};
        for (int32_t d = 0; d < 40; ++d)
            if (const CDistrict* district = FindDistrict(db, d))
                for (int side = 0; side < 2; ++side)
                    if (districts[static_cast<std::size_t>(side)] < 0 &&
                        district->Get(DistrictField::force) == (side == 0 ? 0 : other))
                        districts[static_cast<std::size_t>(side)] = d;
        int32_t group = 0;
        for (uint32_t a = 0; a < CGunzeiElement::kCapacity && group < 4; ++a) {
            CGunzei& g = *db.GetGunzeiElement().GetGunzei(a);
            if (!g.IsFree()) continue;
            const std::size_t side = static_cast<std::size_t>(group / 2);
            if (leaders[side].size() < 2 || districts[side] < 0) break;
            g.Set(GunzeiField::leaderId, leaders[side][static_cast<std::size_t>(group % 2)]);
            g.Set(GunzeiField::districtId, districts[side]);
            g.SetArmyFlag(side == 0 ? 1 : 0);
            record.armies[static_cast<std::size_t>(group)] = static_cast<int32_t>(a);
            record.totals[static_cast<std::size_t>(group)] = {20000 - 1000 * group, 15000, 1200, 300, 400, 50, 5000};
            ++group;
        }
        ok = group == 4;
        record.side0HasSupport = record.side1HasSupport = 1;
        record.officers[1] = {leaders[0][0]};
        record.officers[2] = {leaders[1][0], leaders[1][1]};
    }
};
AfterBattleWorld& TheAfterBattleWorld() {
    static AfterBattleWorld world;
    return world;
}

void BM_OpenAfterBattleFourColumns(benchmark::State& state) {
    AfterBattleWorld& world = TheAfterBattleWorld();
    if (!world.ok) return state.SkipWithError("no sample data or no armies to field");
    Screen screen;
    std::unique_ptr<CAfterBattleDialog> d;
    const auto close = [&] {
        if (!d) return;
        d->Destroy();
        d.reset();
    };
    benchratio::RunRounds(
        state, close,
        [&] {
            d = std::make_unique<CAfterBattleDialog>(world.db);
            d->SetUp(world.record);
            ResetModalState();
            d->Open();
            GetDisplayManager()->DrawFrame();
        },
        [&] { world.Copy(); })
        .Report(state, {.a = "open_ms", .b = "copy_ms", .scale = 1e3});
    close();
}

BENCHMARK(BM_OpenAfterBattleFourColumns)->Unit(benchmark::kMillisecond)->UseRealTime();
// ---- end of post-battle dialog ----

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {
                                        // ---- post-battle dialog ----
                                        {"opening the post-battle dialog with four columns / one opaque 1920x1200 copy",
                                         "BM_OpenAfterBattleFourColumns", 10},
                                        // ---- end of post-battle dialog ----
                                        // ---- duel presentation (AroundBattleDuelBench.cpp) ----
                                        {"duel idle frame while choosing / one opaque 1920x1200 copy", "BM_DuelIdleFrame", 0.5},
                                        {"duel exchange frame / copy", "BM_DuelExchangeFrame", 2},
                                        {"opening the duel window (no movie) / copy", "BM_DuelOpening", 10},
                                        {"one frame of the simplified duel scene / copy", "BM_SimpleDuelFrame", 1.5},
                                        // ---- end of duel presentation ----
                                        // ---- battle council (AroundBattleCouncilBench.cpp) ----
                                        {"opening the council with twelve cards / copy", "BM_CouncilOpenTwelveCards", 10},
                                        {"council idle frame / copy", "BM_CouncilIdleFrame", 0.5},
                                        // ---- end of battle council ----
                                    });
}
