// The secret plan on the main screen: the presentation of a plan the player carried out,
// the panel of a running plan on the secret-plan button, and the button's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/core/BattleResources.h"
#include "battle/field/MapView.h"
#include "battle/objects/BtlObjManager.h"
#include "data/RuleTables.h"
#include "data/records/Army.h"
#include "data/records/District.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/screen/MainScreenLayout.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "strategy/dialogs/cards/HisakuCard.h"
#include "strategy/screen/SecretPlanPanel.h"
#include "tests/strategy/screen/MainScreenWorld.h"
#include "ui/ForceMapService.h"
#include "tools/world/CityMaps.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {

// Helpers that write a plan's state straight into the test database, or search it for a plan or
// force with the wanted properties. Force 0 is the player's side throughout, and the messages
// recorded by the base fixture are read back as ids.
class SecretPlanPanelTest : public MainScreenWorld {
protected:
    CHisaku* Plan(int32_t id) { return db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(id)); }
    int32_t Ruler(int32_t force) { return Force(force)->Get(ForceField::ruler); }
    // Runs plan `plan` for force 0 with a duration and turns left.
    void Run(int32_t plan, int32_t duration, int32_t turns) {
        // The duration belongs to the plan's record, while the running plan and its turns left
        // belong to the force. A later call with the same plan therefore overwrites the duration
        // too.
        Plan(plan)->Set(HisakuField::duration, duration);
        Force(0)->Set(ForceField::activeHisaku, plan);
        Force(0)->Set(ForceField::hisakuTurns, turns);
    }
    // A plan aimed at another force (kind 1) with a duration.
    int32_t PlanAgainstForce() {
        // Searches the data instead of naming a plan, so a test does not depend on one id. The
        // result is -1 when no plan has this category.
        for (int32_t p = 0; p < kHisakuPlanCount; ++p)
            if (Plan(p) && Plan(p)->Get(HisakuField::hisakuCategory) == 1) return p;
        return -1;
    }
    // Another force with a ruler.
    int32_t Neighbour() {
        // Starts at 1 because force 0 is the player. The ruler field must be filled and must also
        // lead to an existing person, since the presentation is given that ruler as the defender.
        for (int32_t f = 1; f < 40; ++f)
            if (Force(f) && !IsFieldNone(ForceField::ruler, Ruler(f)) && FindPerson(*db, Ruler(f))) return f;
        return -1;
    }
    // The message ids shown, in order ("m<id> ..." texts).
    std::vector<int32_t> MessageIds() const {
        std::vector<int32_t> ids;
        // std::stoi stops at the first character that is no digit, so "m10528 ..." gives 10528. It
        // throws when no number follows the m, so other texts must not begin with that letter.
        for (const auto& e : messages.entries)
            if (e.text.size() > 1 && e.text[0] == 'm') ids.push_back(std::stoi(e.text.substr(1)));
        return ids;
    }
    static bool Has(const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
};

// What the hook saw while the presentation stood. The pixels are copied as values because the
// surfaces are gone once the call returns; after that the view's pointers serve for null checks
// and are not followed.
struct Seen {
    int calls = 0;
    SecretPlanPresentationView view;
    uint32_t pictureCentre = 0, cardCorner = 0;
    bool spritesOnScreen = false;
};

// The hook for the recording map. It gets the Seen of the running test through the user pointer
// and counts its calls, so that a hook run twice or not at all is noticed.
void Look(void* user) {
    Seen& s = *static_cast<Seen*>(user);
    ++s.calls;
    s.view = CurrentSecretPlanPresentation();
    if (s.view.pictureSurface) {
        const CVexorSurface* p = s.view.pictureSurface;
        // Samples the middle column, 20 rows down; both surfaces are checked for null first, so a
        // missing one leaves its sample at 0.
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
    // The hook keeps the address of a local variable, so it has to be taken off again before this
    // test returns.
    SetSecretPlanPresentationShownHook(&Look, &seen);
    const int32_t user = Ruler(0), defender = Ruler(other);
    EXPECT_EQ(ShowSecretPlanPresentation(*db, map, plan, 3, 0, other, user, defender, 1, 0), 1);
    SetSecretPlanPresentationShownHook(nullptr, nullptr);
    const std::vector<std::string> names = map.Names();
    const std::vector<std::string> expected{"ShowParts", "FadeInTopScreen", "EnsureShown", "ShowSecretPlanArea",
                                            "ReloadOwners"};
    // Comparing the whole list fixes the order and also rules out extra or repeated calls.
    EXPECT_EQ(names, expected);
    // Fatal, because the lines below index the calls directly.
    ASSERT_EQ(map.calls.size(), expected.size());
    EXPECT_EQ(map.calls[0].args, (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(map.calls[2].args, (std::vector<int>{3}));
    // The last two numbers are the call's own last arguments: 1 for a counter that was tried, 0
    // for one that did not succeed.
    EXPECT_EQ(map.calls[3].args, (std::vector<int>{plan, user, other, 1, 0}));
    EXPECT_EQ(map.calls[4].args, (std::vector<int>{-1}));
    // The pictures stood while the steps ran: three quarters of the plan picture, and the card.
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.view.picture.w, 180);
    // 243 is three quarters of 324, as 180 is of 240.
    EXPECT_EQ(seen.view.picture.h, 243);
    EXPECT_EQ(seen.view.card.w, 180);
    EXPECT_EQ(seen.view.card.h, 243);
    // Touching edges are allowed: with the picture at x = 100 the card may begin at 280.
    EXPECT_GE(seen.view.card.x, seen.view.picture.x + seen.view.picture.w) << "side by side";
    ASSERT_NE(seen.view.pictureSurface, nullptr);
    ASSERT_NE(seen.view.cardSurface, nullptr);
    EXPECT_NE(seen.pictureCentre, 0xFF505050u) << "the plan's own picture, not the stand-in";
    // Only the alpha byte is compared here, and a nearly opaque corner is accepted; the colour is
    // looked at separately.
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
    // Differs from the uncountered case in the last argument alone, 1 instead of 0, so the change
    // in the notices comes from that flag.
    EXPECT_EQ(ShowSecretPlanPresentation(*db, map, plan, 3, 0, other, Ruler(0), Ruler(other), 1, 1), 1);
    const std::vector<int32_t> ids = MessageIds();
    EXPECT_FALSE(Has(ids, 10528));
    EXPECT_TRUE(Has(ids, 10524)) << "the counter succeeded";
    // Makes sure that index 3 exists; the full sequence of calls is not compared again here.
    ASSERT_GE(map.calls.size(), 4u);
    EXPECT_EQ(map.calls[3].args, (std::vector<int>{plan, Ruler(0), other, 1, 1}));
}

TEST_F(SecretPlanPanelTest, NoPlanOrNoPlayerForceShowsNothing) {
    const int32_t other = Neighbour();
    struct Case {
        int32_t plan, playerForce;
    };
    // The first three cases spoil the plan and keep force 0; the last two keep a usable plan and
    // take a force just outside 0 to 39. One bad argument is thus enough to refuse.
    for (const Case c : {Case{-1, 0}, Case{60, 0}, Case{127, 0}, Case{PlanAgainstForce(), -1}, Case{PlanAgainstForce(), 40}}) {
        CRecordingForceMap map;
        // The message record belongs to the fixture and lives through the whole loop, while the
        // map is new in each round. Without the clearing, one case's messages would be blamed on
        // the next.
        messages.entries.clear();
        EXPECT_EQ(ShowSecretPlanPresentation(*db, map, c.plan, 3, c.playerForce, other, Ruler(0), -1, 0, 0), 0)
            << c.plan << " " << c.playerForce;
        EXPECT_TRUE(map.calls.empty());
        EXPECT_TRUE(messages.entries.empty());
    }
}

TEST_F(SecretPlanPanelTest, ACityOutsideTheMapIsNotShown) {
    CRecordingForceMap map;
    // City 40 is one past the last. It drops the step that brings the city into view and nothing
    // more: the call still reports 1 and the plan's area is still shown.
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
    // Read before the successful call below, so a pixel still at 0 shows that the three refused
    // calls left the surface alone. The same pixel then has to change for plan 4.
    EXPECT_EQ(*s.PixelAt(90, 120), 0u) << "nothing drawn";
    EXPECT_EQ(DrawSecretPlanCard(*db, 4, &s), 1);
    EXPECT_NE(*s.PixelAt(90, 120), 0u);
}

// ---- the panel ----

TEST(SecretPlanPanelLayout, TheAnchorsFollowTheDisplayBetweenTheReferenceSizes) {
    // 1152 x 648 lies halfway between 1024 x 576 and 1280 x 720: the anchors' x and y are
    // the two columns' means, truncated toward zero.
    const VxPoint at[] = {{96, 525}, {838, 291}, {11, 39}, {11, 39}, {-13, 0}, {857, 596}};
    for (int32_t a = 0; a < 6; ++a) {
        // Anchor 1: x = (717 + 960) / 2 = 838.5, cut to 838. Anchor 4: x = (-27 + 0) / 2 = -13.5,
        // cut to -13 and not rounded down to -14.
        const VxRect r = GetMainScreenAnchor(a, 1152, 648);
        EXPECT_EQ(r.x, at[a].x) << "anchor " << a;
        EXPECT_EQ(r.y, at[a].y) << "anchor " << a;
        // The size is the same as at 1024 x 576; the display moves an anchor but does not stretch
        // it.
        EXPECT_EQ(r.w, GetMainScreenAnchor(a, 1024, 576).w);
        EXPECT_EQ(r.h, GetMainScreenAnchor(a, 1024, 576).h);
    }
    EXPECT_EQ(GetSecretPlanPanelSize().x, 280);
    EXPECT_EQ(GetSecretPlanPanelSize().y, 40);
}

TEST(SecretPlanPanelLayout, NameRowsDigitsAndGaugeFill) {
    const struct {
        int32_t kind, offset;
    } names[] = {{-1, 0}, {0, 0}, {1, 20}, {9, 180}, {10, 0}, {19, 0}, {20, 200}, {22, 240}, {24, 280}, {25, 280}, {127, 280}};
    // Names are 20 lines apart in their picture. Kinds 0 to 9 use rows 0 to 9 and kinds from 20 on
    // continue at row 10, so kind 22 gives (22 - 10) * 20 = 240. Kinds 10 to 19 and negative ones
    // fall back to row 0, and kinds above 24 stay at the last row, 280.
    for (const auto& n : names) EXPECT_EQ(PlanNameOffset(n.kind), n.offset) << n.kind;
    // There is room for one digit, so the number is held between 0 and 9.
    EXPECT_EQ(PlanTurnsDigit(12), 9);
    EXPECT_EQ(PlanTurnsDigit(10), 9);
    EXPECT_EQ(PlanTurnsDigit(9), 9);
    EXPECT_EQ(PlanTurnsDigit(3), 3);
    EXPECT_EQ(PlanTurnsDigit(-2), 0);
    // The fill grows with the turns already spent: 88 * (8 - 4) / 8 = 44.
    EXPECT_EQ(PlanGaugeFill(8, 4, 88), 44);
    EXPECT_EQ(PlanGaugeFill(8, 8, 88), 0);
    EXPECT_EQ(PlanGaugeFill(8, 0, 88), 88);
    EXPECT_EQ(PlanGaugeFill(8, 20, 88), 0) << "turns left beyond the duration count as the duration";
    // 88 * (3 - 1) / 3 = 58.67, truncated to 58.
    EXPECT_EQ(PlanGaugeFill(3, 1, 88), 58);
    // A duration of 0 or less must give an empty gauge, since it would otherwise be used as a
    // divisor.
    EXPECT_EQ(PlanGaugeFill(0, 0, 88), 0);
    EXPECT_EQ(PlanGaugeFill(-5, 1, 88), 0);
    for (int32_t p = 0; p < kSecretPlanPieces; ++p)
        EXPECT_EQ(PlanPieceBackground(p), p == 0 ? 110 : p == 1 ? 111 : p <= 3 ? 112 : 113);
    // The index just past the last piece has no picture and gives -1.
    EXPECT_EQ(PlanPieceBackground(6), -1);
    EXPECT_EQ(PlanPieceImageSet(0).digits, 171);
    EXPECT_EQ(PlanPieceImageSet(1).names, 3299);
    // Not the same lookup as PlanPieceBackground: piece 2 has 112 there and 111 in this set, so
    // one cannot replace the other.
    EXPECT_EQ(PlanPieceImageSet(2).background, 111);
    EXPECT_EQ(PlanPieceImageSet(4).background, 112);
    EXPECT_EQ(PlanPieceImageSet(5).gauge, 103);
}

// Draws single pieces onto an off-screen surface and compares their pixels, without opening the
// main screen.
class SecretPlanPanelPixels : public SecretPlanPanelTest {
protected:
    void SetUp() override {
        SecretPlanPanelTest::SetUp();
        ASSERT_TRUE(sets.Hold({0, 179}));
        // 120 x 108 is the full size of a piece, so the pictures arrive unscaled and can be
        // compared pixel by pixel.
        ASSERT_TRUE(surface.Create(120, 108, &zngl::GetDefaultAllocator()));
    }
    // Collects the pixels row by row, so the pixel at (x, y) of the region has the index y * w +
    // x. The gauge test relies on this order.
    std::vector<uint32_t> Region(const VxRect& r) const {
        std::vector<uint32_t> out;
        for (int32_t y = r.y; y < r.y + r.h; ++y)
            for (int32_t x = r.x; x < r.x + r.w; ++x) out.push_back(*surface.PixelAt(x, y));
        return out;
    }
    std::vector<uint32_t> DrawnRegion(int32_t piece, const VxRect& r) {
        // The state is read anew for each drawing, so a Run just before it takes effect. The check
        // is not fatal because a function that returns a value cannot use the ASSERT macros.
        EXPECT_EQ(DrawSecretPlanPiece(ReadSecretPlanPanel(*db, 0), piece, &surface), 1);
        return Region(r);
    }
    CImageSetHold sets;
    CVexorSurface surface;
};

TEST_F(SecretPlanPanelPixels, TwelveTurnsLeftShowTheDigitNine) {
    Run(7, 12, 12);
    const SecretPlanPanelState state = ReadSecretPlanPanel(*db, 0);
    ASSERT_TRUE(state.shown);
    // The state keeps the true number; it is held to 9 when the digit is drawn.
    EXPECT_EQ(state.remaining, 12);
    const std::vector<uint32_t> twelve = DrawnRegion(0, kPlanDigitRect);
    Run(7, 12, 9);
    const std::vector<uint32_t> nine = DrawnRegion(0, kPlanDigitRect);
    // The control: if the region lay beside the digit, all three samples would be equal and the
    // comparison of 12 with 9 would prove nothing.
    Run(7, 12, 8);
    const std::vector<uint32_t> eight = DrawnRegion(0, kPlanDigitRect);
    EXPECT_EQ(twelve, nine);
    EXPECT_NE(nine, eight) << "the digit region shows the digit";
}

TEST_F(SecretPlanPanelPixels, AtHalfTheDurationTheGaugeFillsItsLowerHalf) {
    // With all 8 turns left the fill is 0, which gives the picture without a gauge to compare
    // with.
    Run(7, 8, 8);
    const std::vector<uint32_t> empty = DrawnRegion(0, kPlanGaugeRect);
    Run(7, 8, 4);
    const std::vector<uint32_t> half = DrawnRegion(0, kPlanGaugeRect);
    VxRect src;
    CVexorSurface* gauge = FindWidgetImage(101, &src);
    ASSERT_NE(gauge, nullptr);
    // With 4 of 8 turns left the fill is h * (8 - 4) / 8, half the height. The split at h / 2 and
    // both expected counts of w * h / 2 need an even height.
    const int32_t w = kPlanGaugeRect.w, h = kPlanGaugeRect.h;
    int32_t upperSame = 0, lowerGauge = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * w + x);
            // The upper half must match exactly, as nothing is drawn over it; the lower half is
            // compared with the gauge picture within ColourNear's tolerance.
            if (y < h / 2) upperSame += half[i] == empty[i];
            else lowerGauge += ColourNear(half[i], *gauge->PixelAt(src.x + x, src.y + y)) ? 1 : 0;
        }
    EXPECT_EQ(upperSame, w * h / 2) << "the upper half stays as without a gauge";
    EXPECT_EQ(lowerGauge, w * h / 2) << "the lower half is the gauge picture's own lower half";
    // The hovered piece draws the hovered gauge.
    const std::vector<uint32_t> hovered = DrawnRegion(1, kPlanGaugeRect);
    EXPECT_NE(hovered, half);
}

TEST_F(SecretPlanPanelPixels, ThePlainPiecesAreThePieceResourcesCarriedAlikeWithSetZero) {
    for (int32_t piece = 0; piece < kSecretPlanPieces; ++piece) {
        // Without clearing, pixels left by the piece before could match in place of a copy that
        // did nothing.
        surface.Clear();
        ASSERT_EQ(CopyPlanPieceImage(piece, &surface), 1) << piece;
        VxRect src;
        // The image may be part of a larger surface; src tells where it begins, so its offset is
        // added to each position read from it.
        CVexorSurface* image = FindWidgetImage(PlanPieceBackground(piece), &src);
        ASSERT_NE(image, nullptr);
        int32_t same = 0;
        for (int32_t y = 0; y < 108; y += 7)
            for (int32_t x = 0; x < 120; x += 7) same += *surface.PixelAt(x, y) == *image->PixelAt(src.x + x, src.y + y);
        // Steps of 7 give 18 columns, 0 to 119, and 16 rows, 0 to 105, which makes 288 samples
        // that must all be equal.
        EXPECT_EQ(same, 18 * 16) << "piece " << piece;
    }
    // Pieces 2 and 3 share a picture, as do 4 and 5; 0, 1, 2 and 4 differ.
    std::vector<std::vector<uint32_t>> pieces;
    for (int32_t piece = 0; piece < kSecretPlanPieces; ++piece) {
        CopyPlanPieceImage(piece, &surface);
        pieces.push_back(Region({0, 0, 120, 108}));
    }
    EXPECT_EQ(pieces[2], pieces[3]);
    EXPECT_EQ(pieces[4], pieces[5]);
    EXPECT_NE(pieces[0], pieces[1]);
    EXPECT_NE(pieces[1], pieces[2]);
    EXPECT_NE(pieces[2], pieces[4]);
    // A smaller target takes the piece scaled.
    CVexorSurface small;
    // Half the size each way, so the pixel checked at (30, 27) is again the middle of the piece.
    ASSERT_TRUE(small.Create(60, 54, &zngl::GetDefaultAllocator()));
    EXPECT_EQ(CopyPlanPieceImage(0, &small), 1);
    EXPECT_EQ(small.width, 60);
    EXPECT_NE(*small.PixelAt(30, 27), 0u);
    // A piece on either side of the valid range and a missing target are refused with 0.
    EXPECT_EQ(CopyPlanPieceImage(6, &surface), 0);
    EXPECT_EQ(CopyPlanPieceImage(-1, &surface), 0);
    EXPECT_EQ(CopyPlanPieceImage(0, nullptr), 0);
}

TEST_F(SecretPlanPanelPixels, NoPanelWithoutARunningPlanOrADuration) {
    // Leaves the force without a plan. The calls to Run below set plan 7 again, so from there on
    // the duration alone decides whether a panel is shown.
    Force(0)->Set(ForceField::activeHisaku, -1);
    EXPECT_FALSE(ReadSecretPlanPanel(*db, 0).shown);
    Run(7, 0, 3);
    EXPECT_FALSE(ReadSecretPlanPanel(*db, 0).shown) << "a duration of 0";
    Run(7, -4, 3);
    EXPECT_FALSE(ReadSecretPlanPanel(*db, 0).shown) << "the duration's top bit set";
    // Plan 7 still has the duration -4 here, so the state is not shown and the drawer has to
    // refuse it.
    EXPECT_EQ(DrawSecretPlanPiece(ReadSecretPlanPanel(*db, 0), 0, &surface), 0);
    EXPECT_FALSE(ReadSecretPlanPanel(*db, 41).shown);
    // 9 turns left of a duration of 5 are read as 5, so the gauge cannot fall below empty.
    Run(7, 5, 9);
    EXPECT_EQ(ReadSecretPlanPanel(*db, 0).remaining, 5) << "at most the duration";
}

// Opens the real main screen and looks at button 14, the secret-plan button, as the state of the
// force changes.
class SecretPlanButtonTest : public SecretPlanPanelTest {
protected:
    void SetUp() override {
        SecretPlanPanelTest::SetUp();
        MainScreenHooks h;
        // The handler is empty, so these tests concern the button's state and looks and not what a
        // press would start.
        h.secretPlanButton = [](CTacMainBase&) {};
        SetMainScreenHooks(h);
    }
    int32_t OwnDistrict() {
        // An empty district slot is skipped before its force is read.
        for (int32_t d = 0; d < 40; ++d)
            if (District(d) && District(d)->Get(DistrictField::force) == 0) return d;
        return -1;
    }
    // An army of one of force 0's districts.
    void MarchOut() {
        // Puts the army in a fixed slot, led by the ruler. The test must have checked that
        // OwnDistrict finds something, as its -1 would be stored without complaint. A failed
        // assertion here leaves this helper but not the calling test.
        CGunzei* a = db->GetGunzeiElement().GetGunzei(5);
        ASSERT_NE(a, nullptr);
        a->Set(GunzeiField::leaderId, Ruler(0));
        a->Set(GunzeiField::districtId, OwnDistrict());
    }
    // Turns a point counted from the button's top left corner into a screen point. 161 and 21 are
    // the button's place inside anchor 0, so they have to follow any move of the button in the
    // layout table.
    VxPoint ButtonPoint(VxPoint inside) const {
        const VxRect a0 = GetMainScreenAnchor(0);
        return {a0.x + 161 + inside.x, a0.y + 21 + inside.y};
    }
};

TEST_F(SecretPlanButtonTest, PlanThreeWithAnArmyOutDisablesTheButtonWithItsNarration) {
    ASSERT_GE(OwnDistrict(), 0);
    Run(kPlanBlockedByArmy, 6, 3);
    MarchOut();
    // Confirms the setup first, so that a disabled button below can be put down to plan and army
    // together.
    ASSERT_TRUE(ForceHasArmyInDistrict(*db, 0));
    CForceMap& m = OpenMap(GetPlayerCityId(*db));
    m.RefreshButtons();
    Step(2);
    CMainScreenButton* b = m.Button(14);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->IsEnabled());
    const std::string narration = b->Narration(false);
    // rfind with start 0 can match only at the very beginning, which makes this a test for the
    // prefix.
    EXPECT_EQ(narration.rfind("m10222", 0), 0u) << narration;
    // The id 10222 holds no 3, so a digit found here has to come from the text after it.
    EXPECT_NE(narration.find(std::to_string(kPlanBlockedByArmy)), std::string::npos) << "tagged with plan 3: " << narration;
    // Hovering the disabled button puts the narration in the hint line.
    const VxPoint p = ButtonPoint({60, 54});
    // The pointer is moved and then some frames are run, because the hint is read from the
    // screen's state after the move has been handled.
    MoveIn(0, p.x, p.y);
    Step(3);
    EXPECT_EQ(std::string(m.Hint().Shown()), narration);
}

TEST_F(SecretPlanButtonTest, OtherPlansOrNoArmyLeaveTheButtonUsable) {
    ASSERT_GE(OwnDistrict(), 0);
    // The block needs both conditions. First the plan is right and the army missing, then the army
    // is there and the plan is another one.
    Run(kPlanBlockedByArmy, 6, 3);
    EXPECT_FALSE(ForceHasArmyInDistrict(*db, 0));
    CForceMap& m = OpenMap(GetPlayerCityId(*db));
    m.RefreshButtons();
    EXPECT_TRUE(m.Button(14)->IsEnabled()) << "plan 3 without an army";
    MarchOut();
    // The plan is changed after the army has marched out, and the buttons are refreshed again
    // before the second look.
    Run(7, 6, 3);
    m.RefreshButtons();
    EXPECT_TRUE(m.Button(14)->IsEnabled()) << "an army, but another plan";
    // A force number outside the table counts as having no army.
    EXPECT_FALSE(ForceHasArmyInDistrict(*db, 41));
}

// The running plan's panel stands whole in the bottom panel: the stratagem button (15),
// whose rectangle reaches over the panel's lower left, draws nothing there, and the gauge
// keeps a strip of the panel's face between it and the military button (16), which lies
// over the panel's right edge.
TEST_F(SecretPlanButtonTest, ThePanelStandsClearOfTheStratagemAndMilitaryButtons) {
    const auto& rows = MainScreenButtons();
    const VxRect plan = rows[14].rect, stratagem = rows[15].rect, military = rows[16].rect;
    // The clearance checks would mean nothing if the buttons did not overlap, so both overlaps are
    // asserted first.
    ASSERT_LT(military.x, plan.x + plan.w) << "the layout has the two overlap";
    ASSERT_LT(plan.x, stratagem.x + stratagem.w);
    // The trough around the gauge (two pixels of the frame) and four of the face.
    EXPECT_LE(kPlanGaugeRect.x + kPlanGaugeRect.w + 2 + 4, military.x - plan.x);
    EXPECT_LE(kPlanNameRect.x + kPlanNameRect.w, kPlanGaugeRect.x - 2) << "the name clear of the trough";
    Run(7, 8, 4);
    CForceMap& m = OpenMap(GetPlayerCityId(*db));
    m.RefreshButtons();
    Step(2);
    // The frame's trough follows the gauge: dark just outside it, clear beside it.
    for (int32_t frameId = 104; frameId <= 106; ++frameId) {
        VxRect src;
        CVexorSurface* frame = FindWidgetImage(frameId, &src);
        ASSERT_NE(frame, nullptr) << frameId;
        const int32_t y = src.y + kPlanGaugeRect.y + kPlanGaugeRect.h / 2;
        // One pixel outside the gauge on either side must be opaque trough. Three pixels to the
        // right is past the two pixels of the trough, and there the frame must be clear.
        EXPECT_EQ(*frame->PixelAt(src.x + kPlanGaugeRect.x - 1, y) >> 24, 0xFFu) << frameId;
        EXPECT_EQ(*frame->PixelAt(src.x + kPlanGaugeRect.x + kPlanGaugeRect.w + 1, y) >> 24, 0xFFu) << frameId;
        EXPECT_EQ(*frame->PixelAt(src.x + kPlanGaugeRect.x + kPlanGaugeRect.w + 3, y) >> 24, 0u) << frameId;
    }
    // Every picture of the stratagem button is clear over the plan button's rectangle.
    for (const int32_t id : StandardStateImages(3213)) {
        VxRect src;
        CVexorSurface* s = FindWidgetImage(id, &src);
        ASSERT_NE(s, nullptr) << id;
        int32_t opaque = 0, over = 0;
        for (int32_t y = 0; y < src.h; ++y)
            for (int32_t x = 0; x < src.w; ++x) {
                // Clear pixels cannot cover the panel, so only those with some alpha are counted
                // and placed.
                if ((*s->PixelAt(src.x + x, src.y + y) >> 24) == 0) continue;
                ++opaque;
                const int32_t ax = stratagem.x + x, ay = stratagem.y + y;
                // Adds 1 when the pixel lies inside the plan button; the right and bottom edges
                // are exclusive.
                over += ax >= plan.x && ax < plan.x + plan.w && ay >= plan.y && ay < plan.y + plan.h;
            }
        // A picture that is wholly clear would pass the overlap check below for the wrong reason.
        EXPECT_GT(opaque, 0) << id;
        EXPECT_EQ(over, 0) << id;
    }
    // On the presented screen the panel looks the same with the stratagem button shown or not.
    ASSERT_TRUE(m.Button(15)->IsShown());
    // Reads the overlap of both rectangles from the screen, in the plan button's own coordinates:
    // down to whichever bottom edge comes first and across to the stratagem button's right edge.
    const auto corner = [&] {
        std::vector<uint32_t> px;
        for (int32_t y = stratagem.y - plan.y; y < std::min(plan.h, stratagem.y + stratagem.h - plan.y); ++y)
            for (int32_t x = 0; x < stratagem.x + stratagem.w - plan.x; ++x) {
                const VxPoint q = ButtonPoint({x, y});
                px.push_back(Pixel(q.x, q.y));
            }
        return px;
    };
    const std::vector<uint32_t> shown = corner();
    // The frames after hiding are needed so that the screen is presented without the button before
    // it is read again.
    m.Button(15)->SetVisible(false);
    Step(2);
    EXPECT_EQ(corner(), shown);
}

TEST_F(SecretPlanButtonTest, TheForceMapShowsTheRunningPlansPanelOnTheButton) {
    Run(7, 8, 4);
    CForceMap& m = OpenMap(GetPlayerCityId(*db));
    m.RefreshButtons();
    Step(2);
    // The gauge's foot and the digit on the presented screen.
    const VxPoint foot = ButtonPoint({kPlanGaugeRect.x + 8, kPlanGaugeRect.y + kPlanGaugeRect.h - 2});
    const VxPoint head = ButtonPoint({kPlanGaugeRect.x + 8, kPlanGaugeRect.y + 2});
    VxRect src;
    CVexorSurface* gauge = FindWidgetImage(101, &src);
    ASSERT_NE(gauge, nullptr);
    EXPECT_TRUE(PixelIs(foot.x, foot.y, *gauge->PixelAt(src.x + 8, src.y + kPlanGaugeRect.h - 2)));
    EXPECT_FALSE(PixelIs(head.x, head.y, *gauge->PixelAt(src.x + 8, src.y + 2))) << "half the duration has run";
    std::vector<uint32_t> four;
    for (int32_t y = 0; y < kPlanDigitRect.h; ++y)
        for (int32_t x = 0; x < kPlanDigitRect.w; ++x) {
            const VxPoint q = ButtonPoint({kPlanDigitRect.x + x, kPlanDigitRect.y + y});
            four.push_back(Pixel(q.x, q.y));
        }
    // Only the turns change, from 4 to 2, and the digit is read at the same place as before.
    Force(0)->Set(ForceField::hisakuTurns, 2);
    m.RefreshButtons();
    Step(2);
    std::vector<uint32_t> two;
    for (int32_t y = 0; y < kPlanDigitRect.h; ++y)
        for (int32_t x = 0; x < kPlanDigitRect.w; ++x) {
            const VxPoint q = ButtonPoint({kPlanDigitRect.x + x, kPlanDigitRect.y + y});
            two.push_back(Pixel(q.x, q.y));
        }
    EXPECT_NE(four, two) << "the digit follows the turns left";
    // The plan ends: the plain pieces again.
    Force(0)->Set(ForceField::activeHisaku, -1);
    Force(0)->Set(ForceField::hisakuTurns, 0);
    m.RefreshButtons();
    Step(2);
    EXPECT_FALSE(PixelIs(foot.x, foot.y, *gauge->PixelAt(src.x + 8, src.y + kPlanGaugeRect.h - 2)));
}

}  // namespace

// ---- the city map at start-up ----
namespace {

// The program's battle objects for one test: a map view and an object manager installed,
// the battle resources in memory.
class CityMapAtStartTest : public WidgetHarness {
protected:
    void SetUp() override {
        // The current view and manager are kept so that TearDown can put them back; the tests use
        // the fixture's own objects in between.
        previousView = battle::GetMapView();
        previousObjects = battle::GetBtlObjManager();
        battle::SetMapView(&view);
        battle::SetBtlObjManager(&objects);
        battle::SetBattleResources(&resources);
    }
    void TearDown() override {
        // The globals point at members of this fixture, so they must be released before it is
        // destroyed. The resources go back to none, the other two to what was found in SetUp.
        battle::SetBattleResources(nullptr);
        battle::SetMapView(previousView);
        battle::SetBtlObjManager(previousObjects);
    }
    battle::MapView view;
    battle::CBtlObjManager objects;
    battle::MemoryBattleResources resources;
    battle::MapView* previousView = nullptr;
    battle::CBtlObjManager* previousObjects = nullptr;
};

TEST_F(CityMapAtStartTest, MapFiftyFourOpensAndTheViewIsLeftClosed) {
    // The resources are empty until a test fills them, which the next test uses for its first
    // case.
    resources.data = world::MakeCityMapResources();
    EXPECT_EQ(PrepareCityMapAtStart(), 1);
    EXPECT_EQ(view.mapCode, -1) << "the view holds no map afterwards";
    EXPECT_EQ(objects.mapCode, -1) << "the points are dropped again";
    EXPECT_EQ(objects.pointCount, 0);
    EXPECT_EQ(view.viewWidth, kW) << "the view took the display's size";
    EXPECT_EQ(view.viewHeight, kH);
    // The storage it filled serves the next opening of a city map.
    EXPECT_EQ(view.OpenMapView(0, nullptr, 54, resources), 1);
    EXPECT_GT(view.GetMapWidth(0), 0);
}

TEST_F(CityMapAtStartTest, WithoutTheMapOrTheManagersNothingIsPrepared) {
    // Runs before the resources are filled; the order matters, because the map is present from the
    // second case on.
    EXPECT_EQ(PrepareCityMapAtStart(), 0) << "no map 54 in the resources";
    EXPECT_EQ(view.mapCode, -1);
    battle::SetMapView(nullptr);
    resources.data = world::MakeCityMapResources();
    EXPECT_EQ(PrepareCityMapAtStart(), 0) << "no map view";
    // The view is no longer installed but is still a member, so it can be checked that it was left
    // alone.
    EXPECT_EQ(view.mapCode, -1);
}

}  // namespace

// ---- the presentation on the force map ----
namespace {

// Runs the presentation on the real force map instead of the recording one. The hook stores what
// the screen showed in these members, and the test checks them after the call.
class SecretPlanPresentationOnMap : public SecretPlanPanelTest {
protected:
    // Static, since the hook takes a plain function and a user pointer. Inside this fixture the
    // name hides the free function Look above.
    static void Look(void* user) {
        auto& self = *static_cast<SecretPlanPresentationOnMap*>(user);
        // Frames must run while the presentation waits in the hook, or the screen would still show
        // the state from before it.
        self.Step(2);
        const SecretPlanPresentationView& v = CurrentSecretPlanPresentation();
        self.topBarShown = self.map->PanelSprite(kPanelTopBar).IsVisible();
        self.shownPicture = v.picture;
        // The same spot of the picture is read on the screen and on its surface below: the middle
        // column, 20 rows down. This works because the picture is shown unscaled.
        self.pictureOnScreen = self.Pixel(v.picture.x + v.picture.w / 2, v.picture.y + 20);
        self.pictureDrawn = *v.pictureSurface->PixelAt(v.pictureSurface->width / 2, 20);
    }
    // Begins as true, so the check for a hidden bar also fails if the hook never ran.
    bool topBarShown = true;
    VxRect shownPicture{};
    uint32_t pictureOnScreen = 0, pictureDrawn = 0;
};

TEST_F(SecretPlanPresentationOnMap, TheForceMapShowsThePictureWithItsPartsHiddenAndItsOwnersReloaded) {
    const int32_t plan = PlanAgainstForce(), other = Neighbour();
    ASSERT_GE(plan, 0);
    ASSERT_GE(other, 0);
    CForceMap& m = OpenMap(GetPlayerCityId(*db));
    // The bar has to be visible beforehand, or finding it hidden during the presentation would say
    // nothing.
    ASSERT_TRUE(m.PanelSprite(kPanelTopBar).IsVisible());
    SetSecretPlanPresentationShownHook(&Look, this);
    EXPECT_EQ(ShowSecretPlanPresentation(*db, m, plan, GetPlayerCityId(*db), 0, other, Ruler(0), Ruler(other), 1, 0), 1);
    SetSecretPlanPresentationShownHook(nullptr, nullptr);
    EXPECT_FALSE(topBarShown) << "the screen's parts are hidden while the plan is shown";
    EXPECT_EQ(shownPicture.w, 180);
    // A tolerance of 24 is allowed between the presented pixel and the one on the surface.
    EXPECT_TRUE(ColourNear(pictureOnScreen, pictureDrawn, 24)) << "the plan's picture is on the screen";
    EXPECT_TRUE(Has(MessageIds(), 10528));
    // Afterwards the picture is gone from the screen.
    Step(2);
    // Looks at the remembered place, because the presentation's own view is empty by now.
    EXPECT_FALSE(ColourNear(Pixel(shownPicture.x + shownPicture.w / 2, shownPicture.y + 20), pictureDrawn, 24));
}

}  // namespace
