/*
 * Turns plain numbers from the records into what the pictures show: image ids, rectangles, text
 * styles and balloon subjects. The functions keep no state and can be called in any order, except
 * that RelationMarkImage expects facts such as ReadRelationFacts gathers, the one function here
 * that reads the game data. An input without a picture answers kNoImage, and layouts answer a
 * count that says how many of their entries are filled.
 */
#include "lists/pictures/PictureRules.h"

#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/Person.h"

namespace picturerules {

namespace {

// Text styles of the value line and the badges.
constexpr int32_t kStylePlain = 0;
constexpr int32_t kStyleMarked = 3;
constexpr int32_t kStyleDisabled = 4;
constexpr int32_t kStyleCaption = 6;

// All three share the row from y 70 to 90, inside the band that starts at 69. The caption ends at
// x 48 and the value runs from 58 to 88, the right edge of the whole line.
constexpr VxRect kWholeLine{8, 70, 80, 20};
constexpr VxRect kCaptionPart{8, 70, 40, 20};
constexpr VxRect kValuePart{58, 70, 30, 20};

constexpr int32_t kFirstSkillColumn = 116;
constexpr int32_t kLastSkillColumn = 237;

constexpr int32_t kForceCount = 40;

}  // namespace

// The heights follow the button: 69 + 27 = 96 without badges and 69 + 49 = 118 with them, the two
// heights PersonButtonSize gives.
VxRect ValueBandRect(bool withBadges) { return withBadges ? VxRect{0, 69, 96, 49} : VxRect{0, 69, 96, 27}; }

ValueLine ValueLineFor(int32_t column, bool enabled, bool marked) {
    ValueLine line;
    // Disabled wins over marked, so a marked officer in a disabled item still gets style 4.
    const int32_t valueStyle = !enabled ? kStyleDisabled : marked ? kStyleMarked : kStylePlain;
    const int32_t plainStyle = enabled ? kStylePlain : kStyleDisabled;
    const int32_t captionStyle = enabled ? kStyleCaption : kStyleDisabled;
    switch (column) {
        case 0:  // the name: highlighted when marked
            line.count = 1;
            line.texts[0] = {false, kWholeLine, valueStyle};
            break;
        // These columns fill the whole line without a caption, and marking does not change their
        // style.
        case 153:
        case 155:
        case 85:
            line.count = 1;
            line.texts[0] = {false, kWholeLine, plainStyle};
            break;
        case 15:
        case 16:
        case 17:
        case 18:  // the four abilities: the value highlighted when marked
            line.count = 2;
            line.texts[0] = {true, kCaptionPart, captionStyle};
            line.texts[1] = {false, kValuePart, valueStyle};
            break;
        default:
            line.count = 2;
            line.texts[0] = {true, kCaptionPart, captionStyle};
            line.texts[1] = {false, kValuePart, plainStyle};
            break;
    }
    return line;
}

int32_t MarkImageSet(MarkKind kind) {
    switch (kind) {
        case MarkKind::kFacility:
        case MarkKind::kStipendTrend:
        case MarkKind::kRelation: return 97;
        case MarkKind::kTribeReach: return 186;
        default: return -1;
    }
}

// Both marks start at the same corner. Only the tribe mark is 16 pixels wider.
VxRect MarkRect(MarkKind kind) { return kind == MarkKind::kTribeReach ? VxRect{43, 3, 66, 18} : VxRect{43, 3, 50, 18}; }

int32_t FacilityMarkImage(int32_t facilityKind) {
    // Images 1483-1490 stand for the eight facility kinds; a 5-bit kind beyond them has none.
    return facilityKind >= 0 && facilityKind < 8 ? 1483 + facilityKind : kNoImage;
}

// Trend 1 (equal) and -1 (none) both fall through to no mark.
int32_t StipendTrendMarkImage(int32_t trend) { return trend == 0 ? 1491 : trend == 2 ? 1492 : kNoImage; }

// The order decides when several facts hold. With F = 3, T = 5, T in the coalition and the
// coalition against 3, the answer is 1481 even while an alliance term is running. Coalition
// membership on both sides comes after the alliance but before the truce.
int32_t RelationMarkImage(const RelationFacts& f) {
    const auto isForce = [](int32_t id) { return id >= 0 && id < kForceCount; };
    if (!isForce(f.officerForce) || !isForce(f.targetForce)) return kNoImage;
    const bool coalitionNamesForce = isForce(f.coalitionTarget);
    if (coalitionNamesForce && f.targetInCoalition && f.coalitionTarget == f.officerForce) return 1481;
    if (coalitionNamesForce && f.officerForceInCoalition && f.coalitionTarget == f.targetForce) return 1482;
    if (f.targetsCityOwnedByOfficerForce) return 1478;
    if (f.allianceTerm > 0) return 1477;
    if (f.officerForceInCoalition && f.targetInCoalition) return 1480;
    if (f.truceTerm > 0) return 1479;
    return kNoImage;
}

// Each early return leaves a force id that RelationMarkImage rejects, so incomplete facts end as
// no mark and not as a wrong one.
RelationFacts ReadRelationFacts(CGameData& db, const CPerson& officer, const CForce* target) {
    RelationFacts f;
    f.officerForce = officer.GetForceId();
    if (!target || f.officerForce < 0 || f.officerForce >= kForceCount) return f;
    const CForce* own = db.GetForceElement().GetForce(static_cast<uint32_t>(f.officerForce));
    if (!own) return f;
    f.targetForce = target->GetId();
    if (f.targetForce < 0 || f.targetForce >= kForceCount) return f;
    f.officerForceInCoalition = own->GetState(ForceStateField::inCoalition) != 0;
    f.targetInCoalition = target->GetState(ForceStateField::inCoalition) != 0;
    f.coalitionTarget = db.GetProgress(ProgressField::coalitionTarget);
    const int32_t city = target->GetState(ForceStateField::requestTargetCity);
    // The range check comes before the cast, since a negative city id would turn into a huge
    // unsigned index.
    if (city >= 0 && city < 40)
        if (const CCity* c = db.GetCityElement().GetCity(static_cast<uint32_t>(city)))
            f.targetsCityOwnedByOfficerForce = c->GetForceId() == f.officerForce;
    // Both terms are read from the officer's force and indexed by the target's id, which is why
    // that id was checked against 0-39 above.
    f.allianceTerm = own->Get(ForceField::allianceMonths, f.targetForce);
    f.truceTerm = own->Get(ForceField::ceasefireMonths, f.targetForce);
    return f;
}

int32_t TribeReachMarkImage(bool tribeOfficer, bool tribeActionReady, bool tribeListsCities) {
    if (!tribeOfficer) return kNoImage;
    return tribeActionReady && tribeListsCities ? kNoImage : 3443;
}

// Skill columns are packed to the front: {50, 120} skips 50 and gives one badge with skill 120 -
// 116 = 4 over the full 80 pixels. An unset first entry ends the search, so {noValue, 120} gives
// no badge.
BadgeLayout BadgesFor(int32_t valueColumn, const int32_t* badgeColumns, int32_t noValue) {
    BadgeLayout out;
    if (!badgeColumns || valueColumn == noValue || badgeColumns[0] == noValue) return out;
    for (int k = 0; k < 2; ++k) {
        const int32_t c = badgeColumns[k];
        if (c == noValue || c < kFirstSkillColumn || c > kLastSkillColumn) continue;
        out.skill[static_cast<std::size_t>(out.count++)] = c - kFirstSkillColumn;
    }
    if (out.count == 1) out.rect[0] = {8, 89, 80, 24};
    // Two badges halve the same 80 pixels: x 8 to 48 and 48 to 88.
    if (out.count == 2) {
        out.rect[0] = {8, 89, 40, 24};
        out.rect[1] = {48, 89, 40, 24};
    }
    return out;
}

int32_t BadgeFrameFirst(bool hasSkill, bool enabled) { return hasSkill && enabled ? 542 : 578; }
// First and last are 8 apart, which makes a run of nine images, one of the two lengths DrawFrame
// composes.
int32_t BadgeFrameLast(bool hasSkill, bool enabled) { return BadgeFrameFirst(hasSkill, enabled) + 8; }

// Only the first entry is asked, and not whether it names a skill: {50, -1} gives the tall button
// although BadgesFor counts no badge for it.
VxPoint PersonButtonSize(const int32_t* badgePair) {
    return badgePair && badgePair[0] != -1 ? VxPoint{96, 118} : VxPoint{96, 96};
}

BalloonSubjects PersonBalloonSubjects(int32_t balloonKind) {
    switch (balloonKind) {
        case 0:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6: return {BalloonSubject::kOfficer, BalloonSubject::kNone};
        case 1: return {BalloonSubject::kOfficer, BalloonSubject::kValue};
        case 12: return {BalloonSubject::kOfficersForce, BalloonSubject::kTarget};
        default: return {};
    }
}

// Types 3 and 5 share image 1401.
int32_t CityPictureImage(int32_t cityType) {
    static constexpr int32_t kByType[6] = {1398, 1400, 1399, 1401, 1402, 1401};
    return cityType >= 0 && cityType < 6 ? kByType[cityType] : kNoImage;
}

int32_t FacilityPictureImage(int32_t facilityKind) {
    return facilityKind >= 0 && facilityKind < 8 ? 1403 + facilityKind : kNoImage;
}

// The limit joins without a jump: byte 58 gives 1613, byte 59 gives 1614, and so does every higher
// byte.
int32_t PlanPictureImage(uint8_t firstByte) { return firstByte >= 59 ? 1614 : 1555 + firstByte; }

bool PlanShowsDuration(int32_t planKind) { return planKind != 2 && planKind != 3; }

// The comparison is made in 64 bits, before narrowing, so a large sum cannot wrap first. Only the
// upper end is capped.
int32_t CapNumber(int64_t value) { return value > kNumberCap ? kNumberCap : static_cast<int32_t>(value); }

int32_t RankMarkImage(int32_t rank) {
    if (rank <= 1) return 1782;
    if (rank == 2) return 1783;
    if (rank == 3) return 1784;
    return rank < 100 ? 1785 : 1786;
}

// Ranks up to 3 already have marks of their own in RankMarkImage. The step at 100 matches the
// change from mark 1785 to 1786.
RankNumberStyle RankNumberFor(int32_t rank) {
    if (rank < 4) return {};
    if (rank < 100) return {true, 0, 1};
    return {true, 74, 0};
}

}  // namespace picturerules
