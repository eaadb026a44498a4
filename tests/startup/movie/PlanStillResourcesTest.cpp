// The sample's picture resources: the plan stills, the kind pictures and the other
// generators' pictures lie on ids of their own.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "graphics/resources/KindPicture.h"
#include "startup/movie/PlanStills.h"
#include "tools/resources/SampleEventPictures.h"
#include "tools/resources/SampleMap.h"
#include "tools/resources/SampleMovieStills.h"
#include "tools/resources/SamplePictures.h"

namespace {

// The generators of the sample's picture resources write ids of their own, so that no
// picture depends on the order vexor-mkdata adds them in (it refuses an id written twice):
// the kind pictures keep off the plan stills, and plan 21's still leaves 1656 to the event
// result window's background.
TEST(SamplePictureResources, NoTwoGeneratorsWriteOneResource) {
    const std::pair<const char*, std::map<int32_t, restools::Bytes>> generators[] = {
        {"image sets and widget pictures", restools::MakeSampleResources()},
        {"map picture", restools::MakeSampleMapPicture()},
        {"start-up textures", restools::MakeSampleStartupTextures()},
        {"event and kind pictures", restools::MakeSampleEventPictures(KindPictureTable())},
        {"plan stills", restools::MakeSampleMovieStills()},
    };
    std::map<int32_t, const char*> writer;
    for (const auto& [what, resources] : generators)
        for (const auto& [id, bytes] : resources) {
            const auto [at, fresh] = writer.emplace(id, what);
            EXPECT_TRUE(fresh) << "resource " << id << ": " << at->second << " and " << what;
        }
    // Every kind picture and every plan still the program reads is written, by its generator.
    for (const KindPictureRow& r : KindPictureTable())
        for (int32_t n = r.firstPicture; n <= r.lastPicture; ++n) {
            const auto at = writer.find(KindPictureResource(n));
            ASSERT_NE(at, writer.end()) << "kind picture " << n;
            EXPECT_STREQ(at->second, "event and kind pictures") << "kind picture " << n;
        }
    for (int32_t plan = 0; plan < 40; ++plan) {
        const int32_t id = movie::PlanStillPicture(plan);
        const auto at = writer.find(id);
        ASSERT_NE(at, writer.end()) << "plan " << plan;
        EXPECT_STREQ(at->second, id == restools::kSampleResultBackground ? "event and kind pictures" : "plan stills")
            << "plan " << plan;
    }
}

}  // namespace
