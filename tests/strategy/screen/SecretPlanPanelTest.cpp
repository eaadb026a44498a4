// The secret plan on the main screen: the presentation of a plan the player carried out,
// the panel of a running plan on the secret-plan button, and the button's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/RuleTables.h"
#include "data/records/Army.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "strategy/dialogs/cards/HisakuCard.h"
#include "strategy/screen/SecretPlanPanel.h"
#include "tests/strategy/screen/MainScreenWorld.h"
#include "ui/ForceMapService.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {

class SecretPlanPanelTest : public MainScreenWorld {
protected:
    CHisaku* Plan(int32_t id) { return db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(id)); }
    int32_t Ruler(int32_t force) { return Force(force)->Get(ForceField::ruler); }
    // A plan aimed at another force (kind 1) with a duration.
    int32_t PlanAgainstForce() {
        for (int32_t p = 0; p < kHisakuPlanCount; ++p)
            if (Plan(p) && Plan(p)->Get(HisakuField::hisakuCategory) == 1) return p;
        return -1;
    }
    // Another force with a ruler.
    int32_t Neighbour() {
        for (int32_t f = 1; f < 40; ++f)
            if (Force(f) && !IsFieldNone(ForceField::ruler, Ruler(f)) && FindPerson(*db, Ruler(f))) return f;
        return -1;
    }
    // The message ids shown, in order ("m<id> ..." texts).
    std::vector<int32_t> MessageIds() const {
        std::vector<int32_t> ids;
        for (const auto& e : messages.entries)
            if (e.text.size() > 1 && e.text[0] == 'm') ids.push_back(std::stoi(e.text.substr(1)));
        return ids;
    }
    static bool Has(const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
};

struct Seen {
    int calls = 0;
    SecretPlanPresentationView view;
    uint32_t pictureCentre = 0, cardCorner = 0;
    bool spritesOnScreen = false;
};

void Look(void* user) {
    Seen& s = *static_cast<Seen*>(user);
    ++s.calls;
    s.view = CurrentSecretPlanPresentation();
    if (s.view.pictureSurface) {
        const CVexorSurface* p = s.view.pictureSurface;
        s.pictureCentre = *p->PixelAt(p->width / 2, 20);
    }
    if (s.view.cardSurface) s.cardCorner = *s.view.cardSurface->PixelAt(1, 1);
}

TEST_F(SecretPlanPanelTest, PresentationHidesThePartsShowsPictureAndCardThenTheStepsInOrder) {
    const int32_t plan = PlanAgainstForce();
    const int32_t other = Neighbour();
    ASSERT_GE(plan, 0);
    ASSERT_GE(other, 0);
    CRecordingForceMap map;
    Seen seen;
    SetSecretPlanPresentationShownHook(&Look, &seen);
    const int32_t user = Ruler(0), defender = Ruler(other);
    EXPECT_EQ(ShowSecretPlanPresentation(*db, map, plan, 3, 0, other, user, defender, 1, 0), 1);
    SetSecretPlanPresentationShownHook(nullptr, nullptr);
    const std::vector<std::string> names = map.Names();
    const std::vector<std::string> expected{"ShowParts", "FadeInTopScreen", "EnsureShown", "ShowSecretPlanArea",
                                            "ReloadOwners"};
    EXPECT_EQ(names, expected);
    ASSERT_EQ(map.calls.size(), expected.size());
    EXPECT_EQ(map.calls[0].args, (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(map.calls[2].args, (std::vector<int>{3}));
    EXPECT_EQ(map.calls[3].args, (std::vector<int>{plan, user, other, 1, 0}));
    EXPECT_EQ(map.calls[4].args, (std::vector<int>{-1}));
    // The pictures stood while the steps ran: three quarters of the plan picture, and the card.
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.view.picture.w, 180);
    EXPECT_EQ(seen.view.picture.h, 243);
    EXPECT_EQ(seen.view.card.w, 180);
    EXPECT_EQ(seen.view.card.h, 243);
    EXPECT_GE(seen.view.card.x, seen.view.picture.x + seen.view.picture.w) << "side by side";
    ASSERT_NE(seen.view.pictureSurface, nullptr);
    ASSERT_NE(seen.view.cardSurface, nullptr);
    EXPECT_NE(seen.pictureCentre, 0xFF505050u) << "the plan's own picture, not the stand-in";
    EXPECT_GE(seen.cardCorner >> 24, 0xF0u) << "the framed card covers its edge";
    EXPECT_NE(seen.cardCorner, 0xFF505050u) << "the card, not the stand-in";
    // Gone afterwards.
    EXPECT_EQ(CurrentSecretPlanPresentation().pictureSurface, nullptr);
    EXPECT_EQ(CurrentSecretPlanPresentation().cardSurface, nullptr);
    // The notices: the effect (not countered), then the player's counter notice.
    const std::vector<int32_t> ids = MessageIds();
    EXPECT_TRUE(Has(ids, 10528)) << "the effect notice when the plan was not countered";
    EXPECT_TRUE(Has(ids, 10525)) << "the counter was tried and failed";
    EXPECT_FALSE(Has(ids, 10524));
}

TEST_F(SecretPlanPanelTest, ACounteredPlanSkipsTheEffectNotice) {
    const int32_t plan = PlanAgainstForce();
    const int32_t other = Neighbour();
    ASSERT_GE(plan, 0);
    ASSERT_GE(other, 0);
    CRecordingForceMap map;
    EXPECT_EQ(ShowSecretPlanPresentation(*db, map, plan, 3, 0, other, Ruler(0), Ruler(other), 1, 1), 1);
    const std::vector<int32_t> ids = MessageIds();
    EXPECT_FALSE(Has(ids, 10528));
    EXPECT_TRUE(Has(ids, 10524)) << "the counter succeeded";
    ASSERT_GE(map.calls.size(), 4u);
    EXPECT_EQ(map.calls[3].args, (std::vector<int>{plan, Ruler(0), other, 1, 1}));
}

TEST_F(SecretPlanPanelTest, NoPlanOrNoPlayerForceShowsNothing) {
    const int32_t other = Neighbour();
    struct Case {
        int32_t plan, playerForce;
    };
    for (const Case c : {Case{-1, 0}, Case{60, 0}, Case{127, 0}, Case{PlanAgainstForce(), -1}, Case{PlanAgainstForce(), 40}}) {
        CRecordingForceMap map;
        messages.entries.clear();
        EXPECT_EQ(ShowSecretPlanPresentation(*db, map, c.plan, 3, c.playerForce, other, Ruler(0), -1, 0, 0), 0)
            << c.plan << " " << c.playerForce;
        EXPECT_TRUE(map.calls.empty());
        EXPECT_TRUE(messages.entries.empty());
    }
}

TEST_F(SecretPlanPanelTest, ACityOutsideTheMapIsNotShown) {
    CRecordingForceMap map;
    EXPECT_EQ(ShowSecretPlanPresentation(*db, map, PlanAgainstForce(), 40, 0, Neighbour(), Ruler(0), -1, 0, 0), 1);
    const std::vector<std::string> names = map.Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "EnsureShown"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "ShowSecretPlanArea"), 1);
}

TEST_F(SecretPlanPanelTest, TheCardDrawerRefusesWhatIsNoPlan) {
    CVexorSurface s;
    ASSERT_TRUE(s.Create(180, 243, &zngl::GetDefaultAllocator()));
    EXPECT_EQ(DrawSecretPlanCard(*db, -1, &s), 0);
    EXPECT_EQ(DrawSecretPlanCard(*db, 60, &s), 0);
    EXPECT_EQ(DrawSecretPlanCard(*db, 0, nullptr), 0);
    EXPECT_EQ(*s.PixelAt(90, 120), 0u) << "nothing drawn";
    EXPECT_EQ(DrawSecretPlanCard(*db, 4, &s), 1);
    EXPECT_NE(*s.PixelAt(90, 120), 0u);
}

}  // namespace
