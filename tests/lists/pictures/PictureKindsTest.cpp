// The record picture buttons and lists on the headless display over the synthetic world:
// faces (the unknown face in encyclopedia lists), the officer strip's button sizes, the
// value band, the badges and the relation mark; secret-plan cards, city and facility
// pictures with their costs; the collaboration strip's own entry ids; the record cards'
// rank marks and top bands; the card pictures' seam.
#include <array>
#include <vector>

#include "data/GameProgress.h"
#include "lists/pictures/CardPictureLists.h"
#include "lists/pictures/CardPictures.h"
#include "lists/pictures/PersonPictureList.h"
#include "lists/pictures/StrategicPictureLists.h"
#include "ui/lists/pictures/ComposedPictures.h"
#include "tests/lists/pictures/PictureKindsFixture.h"

namespace {

using namespace kindtest;
using picturerules::MarkKind;

// Standalone records: a record object over bytes of its own.
template <class T, std::size_t N>
struct Standalone {
    // The test writes to bytes after construction and the object reads those writes, so the object
    // works on this very array. A copy would bring its own bytes while its object stayed bound to
    // the source's. The tests therefore build these in a std::array and leave them in place.
    Standalone() { object.SetRecord(bytes.data()); }
    // Zero-filled, so a field a test does not set reads as 0, and text copied in without a
    // terminator is followed by one.
    std::array<uint8_t, N> bytes{};
    T object;
};

class PictureKindsTest : public PictureKindsFixture {
protected:
    // The button showing an item, null when none does.
    static CImageListBtn* ShowingItem(const CImageListBase& list, const ListItem* item) {
        // Items are matched by address and not by content. The rows vector must therefore not grow
        // once a list is built over it, and two rows with the same officer still count as two
        // items.
        for (int32_t i = 0; i < list.ButtonCount(); ++i)
            if (CImageListBtn* b = list.Button(i); b && b->IsShown() && b->Item() == item) return b;
        return nullptr;
    }
};

TEST_F(PictureKindsTest, TheUnknownFaceOnlyForAnUnrevealedOfficerInAnEncyclopediaList) {
    // Clears what earlier tests may have revealed in the game's record; the assertion below
    // depends on it.
    GetGame().Record() = SystemRecord{};
    std::vector<ListItem> rows = OfficerRows(3);
    const int32_t first = static_cast<const CPerson*>(rows[0].record)->GetId();
    ASSERT_FALSE(IsPersonRevealed(first));
    const int32_t none[2] = {-1, -1};
    // The flag and the current context are set before the strip is built, because the strip binds
    // its rows while it is being constructed.
    context.hidesUnrevealed = true;
    GetListContextHolder().SetCurrentContext(&context);
    {
        // The strip lives in its own block, so it is gone before the second half builds another
        // one with the same id and place.
        CPersonImageListCtrl strip({10, 10}, 10, 3, 1500, rows.data(), 1, none, none, 3, MarkKind::kNone, &root, nullptr);
        auto* b = static_cast<CImageListPersonBtn*>(ShowingItem(strip, &rows[0]));
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->LastFaceUnknown());
        EXPECT_EQ(b->LastFace(), frameBuffer_->UnknownFace(1));
        // Revealed, the same list shows his own face.
        RevealPerson(first);
        // The row is still the same pointer, so the button is invalidated before it is bound
        // again. The tests use this pair wherever the data behind a row has changed.
        b->InvalidateItem();
        b->SetItem(&rows[0]);
        EXPECT_FALSE(b->LastFaceUnknown());
        EXPECT_NE(b->LastFace(), nullptr);
        // Checked as well as LastFaceUnknown, so that the flag and the face really drawn cannot
        // disagree.
        EXPECT_NE(b->LastFace(), frameBuffer_->UnknownFace(1));
    }
    // Outside the encyclopedia an unrevealed officer shows his own face.
    const int32_t second = static_cast<const CPerson*>(rows[1].record)->GetId();
    // Revealing the first officer must not reveal this one, otherwise the rest would prove nothing
    // about unrevealed officers.
    ASSERT_FALSE(IsPersonRevealed(second));
    // The holder still points at this context, so changing the flag is enough and it is not
    // installed again.
    context.hidesUnrevealed = false;
    CPersonImageListCtrl strip({10, 10}, 10, 3, 1500, rows.data(), 1, none, none, 3, MarkKind::kNone, &root, nullptr);
    auto* b = static_cast<CImageListPersonBtn*>(ShowingItem(strip, &rows[1]));
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->LastFaceUnknown());
    EXPECT_NE(b->LastFace(), nullptr);
}

// A button keeps the picture it drew while the same face is drawn the same way (bound again
// after InvalidateItem, another state), and draws it again for another face or a face read into
// the cache again: the kept pictures look exactly as drawn ones.
TEST_F(PictureKindsTest, TheSameFaceDrawnTheSameWayKeepsTheButtonsPicture) {
    std::vector<ListItem> rows = OfficerRows(1);
    const int32_t none[2] = {-1, -1};
    // Composed pictures outlive the buttons that drew them. Had an earlier test left one of the
    // other face, binding that face below would copy it and the expected extra drawing would not
    // be counted.
    ClearComposedPictures();
    CPersonImageListCtrl strip({10, 10}, 10, 1, 1500, rows.data(), 1, none, none, 1, MarkKind::kNone, &root, nullptr);
    auto* b = static_cast<CImageListPersonBtn*>(ShowingItem(strip, &rows[0]));
    ASSERT_NE(b, nullptr);
    // Copies the whole current state image row by row. A missing image gives an empty vector,
    // which the assertion on first catches, so two missing images cannot pass as equal.
    const auto shown = [&] {
        std::vector<uint32_t> v;
        const CVexorSurface* s = b->StateImage(b->LastState());
        for (int32_t y = 0; s && y < s->height; ++y)
            for (int32_t x = 0; x < s->width; ++x) v.push_back(*s->PixelAt(x, y));
        return v;
    };
    const auto rebind = [&] {
        b->InvalidateItem();
        b->SetItem(&rows[0]);
    };
    const std::vector<uint32_t> first = shown();
    ASSERT_FALSE(first.empty());
    // The base for the counts below, which run on as totals: +1 after the other face, still +1
    // when the own face returns, +3 after the clearing, +4 after the cache reset.
    const uint64_t redraws = b->RedrawCount(), pictures = b->PictureDrawCount();
    rebind();
    // The two counters measure different work: binding again always redraws the button's state
    // image, while the picture count rises only when the face picture itself is drawn.
    EXPECT_EQ(b->RedrawCount(), redraws + 1);
    EXPECT_EQ(b->PictureDrawCount(), pictures) << "the same face: the picture kept";
    EXPECT_EQ(shown(), first);
    // Another face draws; the own face again comes from the pictures composed last, as at first.
    const int32_t own = static_cast<const CPerson*>(rows[0].record)->Get(PersonField::face);
    // Picks a face that is sure to differ from his own: an own face of 1 gives 2, any other gives
    // 1. Both are in the fixture's face banks. An override of -1 gives him back his own face.
    b->SetFaceOverride(own == kFaces[1] ? kFaces[2] : kFaces[1]);
    rebind();
    EXPECT_EQ(b->PictureDrawCount(), pictures + 1);
    EXPECT_NE(shown(), first);
    b->SetFaceOverride(-1);
    rebind();
    // Still one: the picture of his own face was composed at the start and is copied from there.
    EXPECT_EQ(b->PictureDrawCount(), pictures + 1);
    EXPECT_EQ(shown(), first);
    // Without the composed pictures it is drawn again, the same.
    ClearComposedPictures();
    // With the store empty, the other face costs one drawing and his own another, which takes the
    // total from +1 to +3.
    b->SetFaceOverride(own == kFaces[1] ? kFaces[2] : kFaces[1]);
    rebind();
    b->SetFaceOverride(-1);
    rebind();
    EXPECT_EQ(b->PictureDrawCount(), pictures + 3);
    EXPECT_EQ(shown(), first);
    // Hovered: the state image is drawn again over the kept picture, as a whole drawing gives it.
    b->SetFlags(kViewHovered, true);
    // State 0 is asked for, but the hover flag makes the button show state 1.
    b->ShowState(0);
    EXPECT_EQ(b->LastState(), 1);
    // Hovering changes only what lies over the picture, so the picture count must stand still.
    EXPECT_EQ(b->PictureDrawCount(), pictures + 3);
    const std::vector<uint32_t> hovered = shown();
    EXPECT_NE(hovered, first);
    // The face read into the cache again is drawn again.
    frameBuffer_->ResetCache();
    rebind();
    EXPECT_EQ(b->PictureDrawCount(), pictures + 4);
    // Compared with hovered and not with first, because the hover flag is still set on the button.
    EXPECT_EQ(shown(), hovered);
}

// A stack made again over the same faces copies the pictures the first one composed: its
// buttons draw no picture and show what the first stack's buttons showed.
TEST_F(PictureKindsTest, AStackMadeAgainCopiesThePicturesComposedBefore) {
    std::vector<ListItem> rows = OfficerRows(5);
    // Gives one entry per button, an empty one where a button or its image is missing, so two
    // stacks are compared index by index.
    const auto shownBy = [](const CImageListBase& list) {
        std::vector<std::vector<uint32_t>> all;
        for (int32_t i = 0; i < list.ButtonCount(); ++i) {
            std::vector<uint32_t> v;
            const CImageListBtn* b = list.Button(i);
            const CVexorSurface* s = b ? b->StateImage(b->LastState()) : nullptr;
            for (int32_t y = 0; s && y < s->height; ++y)
                for (int32_t x = 0; x < s->width; ++x) v.push_back(*s->PixelAt(x, y));
            all.push_back(v);
        }
        return all;
    };
    // Adds up the picture drawings of all the list's buttons. New buttons start their own counts,
    // so the second stack's sum holds nothing of the first's.
    const auto drawn = [](const CImageListBase& list) {
        uint64_t n = 0;
        for (int32_t i = 0; i < list.ButtonCount(); ++i) n += list.Button(i) ? list.Button(i)->PictureDrawCount() : 0;
        return n;
    };
    // Starts from an empty store, so that the first stack has to draw its pictures itself.
    ClearComposedPictures();
    std::vector<std::vector<uint32_t>> first;
    {
        // This stack is destroyed at the end of the block. What the second stack copies can then
        // come only from the composed pictures, not from buttons still alive.
        CLappedImagePersonList stack(10, {0, 0, 300, 560}, 5, rows.data(), 1, &root, nullptr);
        EXPECT_GT(drawn(stack), 0u);
        EXPECT_GT(ComposedPictureCount(), 0u);
        first = shownBy(stack);
    }
    // Made with the same size, count and rows as the first, so the pictures match and the two
    // results can be compared button for button.
    CLappedImagePersonList again(10, {0, 0, 300, 560}, 5, rows.data(), 1, &root, nullptr);
    EXPECT_EQ(drawn(again), 0u);
    EXPECT_EQ(shownBy(again), first);
}

TEST_F(PictureKindsTest, TheOfficerStripsButtonsAre96By118OnlyWithABadgeColumn) {
    std::vector<ListItem> rows = OfficerRows(4);
    // Only the first entry of the badge pair decides the height: {120, -1} gives 118, while {-1,
    // 120} stays at 96 just like no pair at all.
    const int32_t value[2] = {15, -1}, badge[2] = {120, -1}, noBadge[2] = {-1, 120};
    struct Case {
        const int32_t* pairB;
        int32_t height;
    };
    for (const Case& c : {Case{badge, 118}, Case{noBadge, 96}, Case{nullptr, 96}}) {
        CPersonImageListCtrl strip({10, 10}, 10, 4, 1500, rows.data(), 1, value, c.pairB, 4, MarkKind::kNone, &root, nullptr);
        EXPECT_EQ(strip.ButtonWidth(), 96);
        EXPECT_EQ(strip.ButtonHeight(), c.height);
        // The strip is 30 taller than its buttons: 148 with badges and 126 without.
        EXPECT_EQ(strip.Rect().h, c.height + 30);
    }
}

TEST_F(PictureKindsTest, TheValueBandAndTheBadgesGreyedWhenLackingOrDisabled) {
    // A skill some officer has and another lacks.
    int32_t skill = -1;
    const CPerson* with = nullptr;
    const CPerson* without = nullptr;
    // The search stops at the first skill that splits the officers. Both pointers are cleared for
    // each skill, so the pair kept at the end belongs to the same skill.
    for (int32_t s = 0; s < 20 && skill < 0; ++s) {
        with = without = nullptr;
        for (uint32_t id = 0; id < 360; ++id) {
            const CPerson* p = Officer(id);
            if (!p || !p->IsValid()) continue;
            if (p->HasSkill(s) && !with) with = p;
            if (!p->HasSkill(s) && !without) without = p;
        }
        if (with && without) skill = s;
    }
    ASSERT_GE(skill, 0);
    // The first and last rows hold the same officer. Only the last is disabled, so a grey badge
    // there comes from the row and not from a lacking skill.
    std::vector<ListItem> rows{{with}, {without}, {with}};
    rows[2].enabled = 0;
    // A badge column is 116 plus the skill, so skill 4 is column 120. Both slots name the same
    // column, and so both badges must show the same frame.
    const int32_t value[2] = {15, -1}, badges[2] = {116 + skill, 116 + skill};
    CPersonImageListCtrl strip({10, 10}, 10, 3, 1500, rows.data(), 2, value, badges, 3, MarkKind::kNone, &root, nullptr);
    struct Case {
        int row;
        uint32_t frame;
    };
    // Frame 542 is for an enabled row whose officer has the skill; 578 is for a lacking skill or a
    // disabled row. The points read lie a pixel or a few inside the corner, within the 6 by 6
    // corner piece.
    for (const Case& c : {Case{0, 542}, Case{1, 578}, Case{2, 578}}) {
        CImageListBtn* b = ShowingItem(strip, &rows[static_cast<size_t>(c.row)]);
        ASSERT_NE(b, nullptr) << c.row;
        // Both badges: the top-left corners of (8, 89, 40, 24) and (48, 89, 40, 24).
        EXPECT_EQ(ShownAt(*b, 9, 90), ImageColour(c.frame)) << "row " << c.row;
        EXPECT_EQ(ShownAt(*b, 49, 90), ImageColour(c.frame)) << "row " << c.row;
        // The value band's top-left corner (its frame 642-650 over (0, 69, 96, 49)).
        EXPECT_EQ(ShownAt(*b, 3, 71), ImageColour(642)) << "row " << c.row;
    }
    // Without a value column: no band and no badges.
    const int32_t noValue[2] = {-1, -1};
    // The buttons take the new pairs and redraw at once, with no binding by the test.
    strip.SetButtonsValuePairs(noValue, nullptr);
    CImageListBtn* b = ShowingItem(strip, &rows[0]);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(ShownAt(*b, 9, 90), ImageColour(542));
    EXPECT_NE(ShownAt(*b, 3, 71), ImageColour(642));
}

TEST_F(PictureKindsTest, TheRelationMarkReadsTheForcesRecords) {
    // An officer of force 0 against the target force 1.
    const CPerson* officer = nullptr;
    for (uint32_t id = 0; id < 360 && !officer; ++id)
        if (const CPerson* p = Officer(id); p && p->IsValid() && p->GetForceId() == 0) officer = p;
    ASSERT_NE(officer, nullptr);
    CForce* own = world.GetForceElement().GetForce(0);
    CForce* target = world.GetForceElement().GetForce(1);
    ASSERT_TRUE(own && target);
    // Clears everything between the two forces that could give a mark, so each mark below comes
    // from the one value set just before it.
    for (CForce* f : {own, target}) {
        f->SetState(ForceStateField::inCoalition, 0);
        f->SetState(ForceStateField::requestTargetCity, 127);
        for (int i = 0; i < 40; ++i) {
            f->Set(ForceField::allianceMonths, 0, i);
            f->Set(ForceField::ceasefireMonths, 0, i);
        }
    }
    world.SetProgress(ProgressField::coalitionTarget, 127);
    std::vector<ListItem> rows{{officer}};
    const int32_t none[2] = {-1, -1};
    CPersonImageListCtrl strip({10, 10}, 10, 1, 1500, rows.data(), 1, none, none, 1, MarkKind::kRelation, &root, nullptr);
    strip.SetButtonsTarget(target);
    auto* b = static_cast<CImageListPersonBtn*>(ShowingItem(strip, &rows[0]));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->MarkImage(), picturerules::kNoImage);
    // Index 1 is the target force's id. MarkImage works from the records at the time of the call,
    // so the change shows without binding the row again.
    own->Set(ForceField::ceasefireMonths, 6, 1);
    EXPECT_EQ(b->MarkImage(), 1479);
    // The ceasefire of 6 months is still there, so this also shows that an alliance goes before a
    // ceasefire.
    own->Set(ForceField::allianceMonths, 12, 1);
    EXPECT_EQ(b->MarkImage(), 1477);
    // Drawn into the corner at (43, 3, 50, 18).
    b->InvalidateItem();
    // Unlike MarkImage, the drawn image is made at binding, so the row is bound again before its
    // pixels are read.
    b->SetItem(&rows[0]);
    EXPECT_EQ(ShownAt(*b, 45, 5), ImageColour(1477));
    // The coalition against the officer's force comes first.
    target->SetState(ForceStateField::inCoalition, 1);
    // Force 0 is the officer's own. The alliance and the ceasefire still stand, so 1481 shows that
    // the coalition outranks both.
    world.SetProgress(ProgressField::coalitionTarget, 0);
    EXPECT_EQ(b->MarkImage(), 1481);
    // Without a target force no mark.
    strip.SetButtonsTarget(nullptr);
    EXPECT_EQ(b->MarkImage(), picturerules::kNoImage);
}

TEST_F(PictureKindsTest, PlanCardsShowImage1614FromByte59AndNoDurationForKinds2And3) {
    std::array<Standalone<CHisaku, 140>, 3> plans;
    // Byte 60 added to the base 1555 would give 1615, one past the set's last image, so the card
    // stays at 1614. Byte 3 gives 1555 + 3 = 1558.
    plans[0].bytes[0] = 60;
    plans[1].bytes[0] = 3;
    plans[2].bytes[0] = 3;
    // All plans have the same duration, and the second and third also share their picture, so only
    // the category can explain a difference between those two.
    for (auto& p : plans) p.object.Set(HisakuField::duration, 7);
    plans[1].object.Set(HisakuField::hisakuCategory, 0);
    plans[2].object.Set(HisakuField::hisakuCategory, 2);
    std::vector<ListItem> rows{{&plans[0].object}, {&plans[1].object}, {&plans[2].object}};
    CLappedImageHisakuList stack(10, {0, 0, 400, 560}, 3, rows.data(), 1, &root, nullptr);
    stack.ScrollToItem(0);
    // Choosing the image needs only the bound item; this button is never created under a parent.
    CImageListHisakuBtn probe(nullptr, {246, 330});
    probe.SetItem(&rows[0]);
    EXPECT_EQ(probe.ImageOfItem(), 1614);
    probe.SetItem(&rows[1]);
    EXPECT_EQ(probe.ImageOfItem(), 1558);
    // The duration "7" centred in (213, 246, 20, 20): drawn for kind 0, not for kind 2.
    const auto durationShown = [&](int row) {
        CImageListHisakuBtn b(nullptr, {246, 330});
        b.Create(0x7000 + row, 10, {0, 0, 246, 330}, &root);
        b.SetItem(&rows[static_cast<size_t>(row)]);
        const CVexorSurface* image = b.StateImage(b.LastState());
        // The font's digits are solid cells of 10 by 20. Centred in the rectangle, the 7 covers x
        // 218 to 227, so 222 hits it, while 205 lies left of the rectangle on the flat card.
        const uint32_t* text = image ? image->PixelAt(222, 256) : nullptr;
        const uint32_t* beside = image ? image->PixelAt(205, 256) : nullptr;
        const bool shown = text && beside && *text != *beside;
        b.Release();
        return shown;
    };
    EXPECT_TRUE(durationShown(1));
    EXPECT_FALSE(durationShown(2));
}

TEST_F(PictureKindsTest, ACityOfType5ShowsTheType3Picture) {
    std::array<Standalone<CCity, 248>, 3> cities;
    cities[0].object.Set(CityField::cityType, 3);
    // Counting on from 1398, type 5 would give 1403, which is already the first facility picture;
    // type 3 gives 1401.
    cities[1].object.Set(CityField::cityType, 5);
    cities[2].object.Set(CityField::cityType, 0);
    std::vector<ListItem> rows{{&cities[0].object}, {&cities[1].object}, {&cities[2].object}};
    const int32_t none[2] = {-1, -1};
    CCityImageListCtrl strip({0, 0}, 10, 3, rows.data(), none, none, &root, nullptr);
    auto* type3 = static_cast<CImageListCityBtn*>(ShowingItem(strip, &rows[0]));
    auto* type5 = static_cast<CImageListCityBtn*>(ShowingItem(strip, &rows[1]));
    auto* type0 = static_cast<CImageListCityBtn*>(ShowingItem(strip, &rows[2]));
    ASSERT_TRUE(type3 && type5 && type0);
    EXPECT_EQ(type3->ImageOfItem(), 1401);
    EXPECT_EQ(type5->ImageOfItem(), 1401);
    EXPECT_EQ(ShownAt(*type5, 48, 40), ShownAt(*type3, 48, 40));
    EXPECT_NE(ShownAt(*type0, 48, 40), ShownAt(*type3, 48, 40));
}

TEST_F(PictureKindsTest, FacilityCostsOnlyAfterTheOwnerGivesATargetForce) {
    std::vector<ListItem> rows;
    for (uint32_t d = 0; d < 40 && rows.size() < 4; ++d)
        if (const CHouseDesign* h = world.GetHouseDesignElement().GetHouseDesign(d)) rows.push_back({h});
    ASSERT_EQ(rows.size(), 4u);
    // The cost column is set from the start, so the missing target force is the only reason no
    // cost is drawn at first.
    const int32_t pairA[2] = {0, 2}, pairB[2] = {-1, -1};
    CHouseDesignImageListCtrl strip({0, 0}, 10, 4, rows.data(), pairA, pairB, &root, nullptr);
    CImageListBtn* b = ShowingItem(strip, &rows[0]);
    ASSERT_NE(b, nullptr);
    const VxRect cost{21, 62, 60, 20};
    const auto costDrawn = [&] {
        const CVexorSurface* image = b->StateImage(b->LastState());
        // The background under the text: the pixel just left of the cost rectangle's row.
        const uint32_t* under = image->PixelAt(cost.x - 2, cost.y + 10);
        // The facility picture is flat, so any pixel in the rectangle that differs from the one at
        // (19, 72) beside it is text.
        return AnyPixelDiffers(*image, cost, *under);
    };
    EXPECT_FALSE(costDrawn());
    strip.SetButtonsTarget(world.GetForceElement().GetForce(0));
    EXPECT_TRUE(costDrawn());
}

TEST_F(PictureKindsTest, TheCollaborationStripKeepsItsOwnEntryIds) {
    // Declared outside the block so that the strip outlives the caller's array of ids.
    std::unique_ptr<CCollaboImageListCtrl> strip;
    {
        std::vector<int32_t> ids{4, 7, 2};
        strip = std::make_unique<CCollaboImageListCtrl>(VxPoint{0, 0}, 10, ids, nullptr, nullptr, 1, 19600, 252, &root,
                                                        nullptr);
        ids.assign(3, 99);  // the caller's array changes and goes
    }
    ASSERT_EQ(strip->ItemCount(), 3);
    const ListItem* items = strip->Entries().Items();
    // By now the caller's vector has been overwritten with 99 and destroyed, so reading 4 here
    // proves that the strip holds its own copy.
    EXPECT_EQ(*RecordOf<PictureRecordKind::kCollaboration>(&items[0]), 4);
    EXPECT_EQ(*RecordOf<PictureRecordKind::kCollaboration>(&items[2]), 2);
    EXPECT_EQ(strip->Items(), items);
    auto* b = static_cast<CImageListCollaboBtn*>(ShowingItem(*strip, &items[1]));
    ASSERT_NE(b, nullptr);
    // The base image plus the entry's id: 19600 + 7.
    EXPECT_EQ(b->ImageOfItem(), 19607);
    CImageListBtn* other = ShowingItem(*strip, &items[0]);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(ShownAt(*b, 93, 131), ShownAt(*other, 93, 131));
}

TEST_F(PictureKindsTest, RecordCardsShowTheirRankMarksAndIgnoreClicksInTheTopBand) {
    std::array<Standalone<CNetRanking, 176>, 5> cards;
    const int32_t ranks[] = {1, 2, 3, 50, 150};
    for (int i = 0; i < 5; ++i) {
        // The rank is read from byte 160 and the fame from byte 140. The fifth card's fame of
        // 12345678 lies above the cap, the others' 0 to 300 well below it.
        std::memcpy(cards[static_cast<size_t>(i)].bytes.data() + 160, &ranks[i], 4);
        const int32_t fame = i == 4 ? 12345678 : 100 * i;
        std::memcpy(cards[static_cast<size_t>(i)].bytes.data() + 140, &fame, 4);
    }
    std::vector<ListItem> rows;
    for (auto& c : cards) rows.push_back({&c.object});
    CRecordCardImageListCtrl strip({0, 0}, 10, 5, rows.data(), nullptr, nullptr, &root, nullptr, 20, 6);
    const uint32_t marks[] = {1782, 1783, 1784, 1785, 1786};
    // Covers the four cards on the strip. Ranks 1, 2 and 3 each have a mark of their own, and 50
    // gets the next one, 1785.
    for (int i = 0; i < 4; ++i) {
        auto* b = static_cast<CImageListRecordCardBtn*>(ShowingItem(strip, &rows[static_cast<size_t>(i)]));
        ASSERT_NE(b, nullptr) << i;
        // The mark at (45, -4, 156, 64): its middle.
        EXPECT_EQ(ShownAt(*b, 45 + 10, 20), ImageColour(marks[i])) << "rank " << ranks[i];
        EXPECT_EQ(b->PanelFame(), 100 * i);
    }
    // The fifth card (off the strip) still caps its fame when bound.
    CImageListRecordCardBtn loose(nullptr, nullptr, nullptr, 248, 390, 224, 312);
    loose.SetItem(&rows[4]);
    EXPECT_EQ(loose.PanelFame(), 9999999);
    // A click in the top 74 pixels selects nothing; below them it selects.
    CImageListBtn* b = ShowingItem(strip, &rows[1]);
    ASSERT_NE(b, nullptr);
    // Clicks go to display positions, so the button's absolute rectangle is needed and not its
    // place in the strip.
    const VxRect r = b->GetAbsoluteRect();
    Step();
    ClickNow(r.x + r.w / 2, r.y + 30);
    Step(2);
    EXPECT_FALSE(strip.IsItemSelected(1));
    ClickNow(r.x + r.w / 2, r.y + 200);
    Step(2);
    EXPECT_TRUE(strip.IsItemSelected(1));
}

TEST_F(PictureKindsTest, PartsIgnoreClicksInTheirTopBandAndTakeTheListsParameter) {
    std::array<Standalone<CNetParts, 41>, 4> parts;
    for (int i = 0; i < 4; ++i) {
        const int32_t value = 40 + i;
        std::memcpy(parts[static_cast<size_t>(i)].bytes.data(), &value, 4);
        // The fixture's font has only the digits and A, so the name is made of letters that can be
        // drawn.
        std::memcpy(parts[static_cast<size_t>(i)].bytes.data() + 4, "AAAA", 4);
    }
    std::vector<ListItem> rows;
    for (auto& p : parts) rows.push_back({&p.object});
    CRecordCardPartsImageListCtrl strip({0, 0}, 10, 4, rows.data(), nullptr, nullptr, 0, 0, &root, nullptr, 20, 6);
    auto* b = static_cast<CImageListRecordCardPartsBtn*>(ShowingItem(strip, &rows[2]));
    ASSERT_NE(b, nullptr);
    // Set on the list after its buttons exist, and it must still reach them.
    strip.SetPartsParam(9);
    EXPECT_EQ(b->PartsParam(), 9);
    const VxRect r = b->GetAbsoluteRect();
    Step();
    // 20 pixels down falls in the band that ignores clicks, 120 falls below it. The same button is
    // used for both, so only the height differs.
    ClickNow(r.x + r.w / 2, r.y + 20);
    Step(2);
    EXPECT_FALSE(strip.IsItemSelected(2));
    ClickNow(r.x + r.w / 2, r.y + 120);
    Step(2);
    EXPECT_TRUE(strip.IsItemSelected(2));
}

// A card drawer that records what it was asked.
class RecordingCards : public ICardPictures {
public:
    void DrawNetCard(CVexorSurface* t, const VxRect& at, int32_t cardId, int32_t value, int32_t style, int32_t) override {
        calls.push_back({cardId, value, style});
        standIn.DrawNetCard(t, at, cardId, value, style, 1);
    }
    // The other kinds of card draw nothing and leave no call, so calls holds only net cards, in
    // the order they were drawn.
    void DrawNetUserCard(CVexorSurface*, const VxRect&, const CNetUserCard&, int32_t) override {}
    void DrawRecordCard(CVexorSurface*, const VxRect&, const CNetRanking&) override {}
    void DrawNetPartsPicture(CVexorSurface*, const VxRect&, const CNetParts&, int32_t, int32_t) override {}
    struct Call {
        int32_t id, value, style;
    };
    std::vector<Call> calls;
    CStandInCardPictures standIn;
};

TEST_F(PictureKindsTest, UserCardsGoThroughTheCardSeamAndDimWhenDisabled) {
    RecordingCards cards;
    // Installed before the stack is built, since the stack draws its cards during construction.
    InstallCardPictures(&cards);
    std::array<Standalone<CNetUserCard, 24>, 2> owned;
    const int32_t values[2] = {1234, 55};
    const uint16_t ids[2] = {12, 1000};
    for (int i = 0; i < 2; ++i) {
        // The value is read from byte 12 and the two-byte card id from byte 16.
        std::memcpy(owned[static_cast<size_t>(i)].bytes.data() + 12, &values[i], 4);
        std::memcpy(owned[static_cast<size_t>(i)].bytes.data() + 16, &ids[i], 2);
    }
    std::vector<ListItem> rows{{&owned[0].object}, {&owned[1].object}};
    {
        CLappedImageNetUserCardList stack(10, {0, 0, 300, 520}, 2, rows.data(), 1, &root, nullptr);
        ASSERT_FALSE(cards.calls.empty());
        EXPECT_EQ(cards.calls[0].id, 12);
        EXPECT_EQ(cards.calls[0].value, 1234);
        EXPECT_EQ(cards.calls[0].style, kSmallCardStyle);
        // The stand-in drew a card for id 12 and nothing for id 1000.
        const int before = cards.standIn.Draws();
        CImageListNetUserCardBtn probe(kSmallCardStyle, nullptr, nullptr, nullptr, {164, 220});
        probe.Create(0x7100, 10, {0, 0, 164, 220}, &root);
        probe.SetItem(&rows[1]);
        EXPECT_EQ(cards.standIn.Draws(), before);
        probe.SetItem(&rows[0]);
        EXPECT_EQ(cards.standIn.Draws(), before + 1);
        // Read at the middle of the 164 by 220 card, then read again at the same point once the
        // row is disabled and bound anew.
        const uint32_t lit = ShownAt(probe, 82, 110);
        rows[0].enabled = 0;
        probe.InvalidateItem();
        probe.SetItem(&rows[0]);
        const uint32_t dim = ShownAt(probe, 82, 110);
        EXPECT_NE(lit, dim);
        // The added 1 lets the blue part stay equal but not grow; the check above already makes
        // sure that the pixel as a whole has changed.
        EXPECT_LT(dim & 0xFF, (lit & 0xFF) + 1);
        probe.Release();
    }
    InstallCardPictures(nullptr);
    EXPECT_NE(dynamic_cast<CStandInCardPictures*>(&CardPictures()), nullptr);
}

}  // namespace
