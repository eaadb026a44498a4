// What the record pictures show: the officer's value line, marks, badges, button size and
// balloon subjects; the city, facility and plan pictures; the record card's rank mark and
// number; the cards' top bands.
#include <gtest/gtest.h>

#include "lists/pictures/PictureDrawing.h"
#include "lists/pictures/PictureRules.h"

namespace {

using namespace picturerules;



TEST(OfficerValueLine, ColumnsChooseTheirTextsRectanglesAndStyles) {
    constexpr VxRect whole{8, 70, 80, 20}, caption{8, 70, 40, 20}, value{58, 70, 30, 20};
    struct Case {
        int32_t column;
        bool enabled, marked;
        int32_t count;
        bool firstIsCaption;
        VxRect first;
        int32_t firstStyle;
        VxRect second;
        int32_t secondStyle;
    };
    const Case cases[] = {
        // the name: plain, highlighted when marked, greyed when disabled (disabled wins)
        {0, true, false, 1, false, whole, 0, {}, 0},
        {0, true, true, 1, false, whole, 3, {}, 0},
        {0, false, true, 1, false, whole, 4, {}, 0},
        // the abilities: caption in style 6, the value highlighted when marked
        {15, true, false, 2, true, caption, 6, value, 0},
        {16, true, true, 2, true, caption, 6, value, 3},
        {17, false, true, 2, true, caption, 4, value, 4},
        {18, true, true, 2, true, caption, 6, value, 3},
        // 85, 153 and 155: the text alone over the whole line, never highlighted
        {85, true, true, 1, false, whole, 0, {}, 0},
        {85, false, false, 1, false, whole, 4, {}, 0},
        {153, true, true, 1, false, whole, 0, {}, 0},
        {155, false, true, 1, false, whole, 4, {}, 0},
        // any other column: caption and value, the value never highlighted
        {56, true, true, 2, true, caption, 6, value, 0},
        {56, false, false, 2, true, caption, 4, value, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " enabled " << c.enabled << " marked " << c.marked);
        const ValueLine line = ValueLineFor(c.column, c.enabled, c.marked);
        ASSERT_EQ(line.count, c.count);
        EXPECT_EQ(line.texts[0].caption, c.firstIsCaption);
        EXPECT_TRUE(SameRect(line.texts[0].rect, c.first));
        EXPECT_EQ(line.texts[0].style, c.firstStyle);
        if (c.count == 2) {
            EXPECT_FALSE(line.texts[1].caption);
            EXPECT_TRUE(SameRect(line.texts[1].rect, c.second));
            EXPECT_EQ(line.texts[1].style, c.secondStyle);
        }
    }
    EXPECT_TRUE(SameRect(ValueBandRect(false), {0, 69, 96, 27}));
    EXPECT_TRUE(SameRect(ValueBandRect(true), {0, 69, 96, 49}));
}

// The relation mark takes the first of its six rules that holds.
TEST(OfficerMarks, TheRelationMarksRulesInOrder) {
    RelationFacts all;
    all.officerForce = 3;
    all.targetForce = 7;
    all.officerForceInCoalition = true;
    all.targetInCoalition = true;
    all.coalitionTarget = 3;  // the coalition is against F
    all.targetsCityOwnedByOfficerForce = true;
    all.allianceTerm = 5;
    all.truceTerm = 5;
    // Each step removes what made the previous rule hold, so the next one answers.
    RelationFacts f = all;
    EXPECT_EQ(RelationMarkImage(f), 1481);  // T in the coalition against F
    f.targetInCoalition = false;
    f.coalitionTarget = 7;
    EXPECT_EQ(RelationMarkImage(f), 1482);  // F in the coalition against T
    f.coalitionTarget = -1;
    EXPECT_EQ(RelationMarkImage(f), 1478);  // T's city belongs to F
    f.targetsCityOwnedByOfficerForce = false;
    EXPECT_EQ(RelationMarkImage(f), 1477);  // alliance
    f.allianceTerm = 0;
    f.targetInCoalition = true;
    EXPECT_EQ(RelationMarkImage(f), 1480);  // both in the coalition
    f.targetInCoalition = false;
    EXPECT_EQ(RelationMarkImage(f), 1479);  // truce
    f.truceTerm = 0;
    EXPECT_EQ(RelationMarkImage(f), kNoImage);
    // Rule order: the alliance comes before both-in-the-coalition and the truce.
    RelationFacts g = all;
    g.coalitionTarget = -1;
    g.targetsCityOwnedByOfficerForce = false;
    EXPECT_EQ(RelationMarkImage(g), 1477);
}

TEST(OfficerMarks, ACoalitionTargetThatNamesNoForceGivesNoCoalitionMark) {
    RelationFacts f;
    f.officerForce = 3;
    f.targetForce = 7;
    f.targetInCoalition = true;
    f.officerForceInCoalition = false;
    for (int32_t target : {40, 100, 127}) {
        f.coalitionTarget = target;
        EXPECT_EQ(RelationMarkImage(f), kNoImage) << target;
    }
    // Without both forces no mark at all.
    RelationFacts none;
    none.allianceTerm = 9;
    EXPECT_EQ(RelationMarkImage(none), kNoImage);
}

TEST(OfficerMarks, StipendTrendFacilityAndTribeMarks) {
    EXPECT_EQ(StipendTrendMarkImage(0), 1491);
    EXPECT_EQ(StipendTrendMarkImage(1), kNoImage);  // equal to its target: no mark
    EXPECT_EQ(StipendTrendMarkImage(2), 1492);
    EXPECT_EQ(StipendTrendMarkImage(-1), kNoImage);
    EXPECT_EQ(FacilityMarkImage(0), 1483);
    EXPECT_EQ(FacilityMarkImage(7), 1490);
    EXPECT_EQ(FacilityMarkImage(8), kNoImage);
    EXPECT_EQ(FacilityMarkImage(-1), kNoImage);
    EXPECT_EQ(TribeReachMarkImage(true, false, false), 3443);
    EXPECT_EQ(TribeReachMarkImage(true, true, false), 3443);
    EXPECT_EQ(TribeReachMarkImage(true, false, true), 3443);
    EXPECT_EQ(TribeReachMarkImage(true, true, true), kNoImage);
    EXPECT_EQ(TribeReachMarkImage(false, false, false), kNoImage);
    EXPECT_EQ(MarkImageSet(MarkKind::kRelation), 97);
    EXPECT_EQ(MarkImageSet(MarkKind::kTribeReach), 186);
    EXPECT_TRUE(SameRect(MarkRect(MarkKind::kStipendTrend), {43, 3, 50, 18}));
    EXPECT_TRUE(SameRect(MarkRect(MarkKind::kTribeReach), {43, 3, 66, 18}));
}

TEST(OfficerBadges, OneAndTwoBadgesOnlyForSkillColumnsAndWithAValueColumn) {
    const int32_t one[2] = {120, -1};
    BadgeLayout b = BadgesFor(15, one, -1);
    ASSERT_EQ(b.count, 1);
    EXPECT_EQ(b.skill[0], 4);
    EXPECT_TRUE(SameRect(b.rect[0], {8, 89, 80, 24}));
    const int32_t two[2] = {116, 237};
    b = BadgesFor(15, two, -1);
    ASSERT_EQ(b.count, 2);
    EXPECT_EQ(b.skill[0], 0);
    EXPECT_EQ(b.skill[1], 121);
    EXPECT_TRUE(SameRect(b.rect[0], {8, 89, 40, 24}));
    EXPECT_TRUE(SameRect(b.rect[1], {48, 89, 40, 24}));
    // No value column: no badges.
    EXPECT_EQ(BadgesFor(-1, two, -1).count, 0);
    // A first entry of -1: no badges.
    const int32_t off[2] = {-1, 120};
    EXPECT_EQ(BadgesFor(15, off, -1).count, 0);
    // Columns that name no skill (0-115 would give negative skill ids, 238 on none) draw none.
    for (int32_t c : {0, 56, 115, 238}) {
        const int32_t pair[2] = {c, -1};
        EXPECT_EQ(BadgesFor(15, pair, -1).count, 0) << c;
    }
    const int32_t mixed[2] = {100, 130};
    b = BadgesFor(15, mixed, -1);
    ASSERT_EQ(b.count, 1);
    EXPECT_EQ(b.skill[0], 14);
    EXPECT_EQ(BadgesFor(15, nullptr, -1).count, 0);
    // Greyed when lacking the skill or disabled.
    EXPECT_EQ(BadgeFrameFirst(true, true), 542);
    EXPECT_EQ(BadgeFrameLast(true, true), 550);
    EXPECT_EQ(BadgeFrameFirst(false, true), 578);
    EXPECT_EQ(BadgeFrameFirst(true, false), 578);
    EXPECT_EQ(BadgeFrameLast(false, false), 586);
}

TEST(OfficerButton, SizeByBadgePairAndBalloonSubjectsByKind) {
    const int32_t badges[2] = {120, -1}, none[2] = {-1, 120};
    EXPECT_EQ(PersonButtonSize(badges).y, 118);
    EXPECT_EQ(PersonButtonSize(none).y, 96);
    EXPECT_EQ(PersonButtonSize(nullptr).y, 96);
    EXPECT_EQ(PersonButtonSize(badges).x, 96);
    struct Case {
        int32_t kind;
        BalloonSubject first, second;
    };
    const Case cases[] = {{0, BalloonSubject::kOfficer, BalloonSubject::kNone},
                          {1, BalloonSubject::kOfficer, BalloonSubject::kValue},
                          {2, BalloonSubject::kOfficer, BalloonSubject::kNone},
                          {6, BalloonSubject::kOfficer, BalloonSubject::kNone},
                          {7, BalloonSubject::kNone, BalloonSubject::kNone},
                          {12, BalloonSubject::kOfficersForce, BalloonSubject::kTarget},
                          {-1, BalloonSubject::kNone, BalloonSubject::kNone}};
    for (const Case& c : cases) {
        const BalloonSubjects s = PersonBalloonSubjects(c.kind);
        EXPECT_EQ(s.first, c.first) << c.kind;
        EXPECT_EQ(s.second, c.second) << c.kind;
    }
}

TEST(StrategicPictures, CitiesFacilitiesAndPlans) {
    const int32_t byType[] = {1398, 1400, 1399, 1401, 1402, 1401};
    for (int32_t t = 0; t < 6; ++t) EXPECT_EQ(CityPictureImage(t), byType[t]) << t;
    EXPECT_EQ(CityPictureImage(5), CityPictureImage(3));
    EXPECT_EQ(CityPictureImage(6), kNoImage);
    EXPECT_EQ(FacilityPictureImage(0), 1403);
    EXPECT_EQ(FacilityPictureImage(7), 1410);
    EXPECT_EQ(FacilityPictureImage(8), kNoImage);
    EXPECT_EQ(FacilityPictureImage(31), kNoImage);
    EXPECT_EQ(PlanPictureImage(0), 1555);
    EXPECT_EQ(PlanPictureImage(58), 1613);
    EXPECT_EQ(PlanPictureImage(59), 1614);
    EXPECT_EQ(PlanPictureImage(255), 1614);
    for (int32_t k : {0, 1, 4, 15}) EXPECT_TRUE(PlanShowsDuration(k)) << k;
    EXPECT_FALSE(PlanShowsDuration(2));
    EXPECT_FALSE(PlanShowsDuration(3));
}

TEST(RecordCards, RankMarksAndNumberStyles) {
    struct Case {
        int32_t rank, image;
        bool shown;
        int32_t style, font;
    };
    const Case cases[] = {{0, 1782, false, 0, 0}, {1, 1782, false, 0, 0},   {2, 1783, false, 0, 0},
                          {3, 1784, false, 0, 0}, {4, 1785, true, 0, 1},    {50, 1785, true, 0, 1},
                          {99, 1785, true, 0, 1}, {100, 1786, true, 74, 0}, {150, 1786, true, 74, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(RankMarkImage(c.rank), c.image) << c.rank;
        const RankNumberStyle s = RankNumberFor(c.rank);
        EXPECT_EQ(s.shown, c.shown) << c.rank;
        if (c.shown) {
            EXPECT_EQ(s.textStyle, c.style) << c.rank;
            EXPECT_EQ(s.fontSize, c.font) << c.rank;
        }
    }
    EXPECT_EQ(CapNumber(9999999), 9999999);
    EXPECT_EQ(CapNumber(10000000), 9999999);
    EXPECT_EQ(CapNumber(int64_t{1} << 40), 9999999);
    EXPECT_EQ(CapNumber(12), 12);
    // The top bands take no pointer events.
    EXPECT_FALSE(TakesPointerAt(73, kRecordCardTopBand));
    EXPECT_TRUE(TakesPointerAt(74, kRecordCardTopBand));
    EXPECT_FALSE(TakesPointerAt(37, kPartsTopBand));
    EXPECT_TRUE(TakesPointerAt(38, kPartsTopBand));
}

// Record texts taken into a buffer stop at a whole character.
TEST(RecordTexts, ACutNeverSplitsADoubleByteCharacter) {
    std::array<char, 6> buffer{};
    // "AB" then two double-byte characters: five bytes fit, the second character does not.
    EXPECT_STREQ(picturedraw::Terminated(buffer, std::string_view("AB\x8A\xFA\x8A\xD4", 6)), "AB\x8A\xFA");
    EXPECT_STREQ(picturedraw::Terminated(buffer, std::string_view("A\x8A\xFA\x8A\xD4", 5)), "A\x8A\xFA\x8A\xD4");
    EXPECT_STREQ(picturedraw::Terminated(buffer, std::string_view("ABCDEFG", 7)), "ABCDE");
    // A lead byte at the very end of the record text is left out.
    EXPECT_STREQ(picturedraw::Terminated(buffer, std::string_view("AB\x8A", 3)), "AB");
}

}  // namespace
