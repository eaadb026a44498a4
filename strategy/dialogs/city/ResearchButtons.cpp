/*
 * Builds the pictures and state of two button kinds: one for a technique and one for a chosen
 * officer. Both paint a temporary surface, then pass it to TakeStates, which turns it into the
 * button's six state pictures. The free functions beside them decide which techniques are shown,
 * where each button sits, which message number goes with a state and which icon an officer's
 * workplace has. A technique button has to be built, and an officer widget placed, before it can
 * show anything; a flag in each records this and lets Release run twice without harm.
 */
#include "strategy/dialogs/city/ResearchButtons.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/House.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "graphics/Surface.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerRules.h"
#include "strategy/dialogs/cards/CardButtons.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

constexpr uint32_t kTechniquePlate = 0xE0302818u;
constexpr int32_t kUpIcon = 1430;
constexpr int32_t kDownIcon = 1431;
constexpr int32_t kReachedMark = 1511;
constexpr int32_t kMissingMark = 1510;
constexpr int32_t kUncoveredMark = 3434;
constexpr int32_t kOfficerFrameFirst = 651;
constexpr const char* kArrowUp = "\x81\xAA";    // "↑"
constexpr const char* kArrowDown = "\x81\xAB";  // "↓"
// The ability names: "統率", "武力", "知力", "政治".
constexpr std::array<const char*, 4> kResearchAbilityNames = {"\x93\x9D\x97\xA6", "\x95\x90\x97\xCD", "\x92m\x97\xCD",
                                                              "\x90\xAD\x8E\xA1"};

// Kinds 3 and 4 have frames of their own; every other value takes 1501, including the 0 that
// DrawTechniqueFace passes for an unknown technology.
int32_t FrameImageOf(int32_t kind) { return kind == 3 ? 1499 : kind == 4 ? 1500 : 1501; }

void DrawLine(CTextArea& area, const VxRect& r, int style, const char* text, int placement = 0) {
    area.SetClipRect(r);
    area.SetFontSize(0);
    area.ApplyTextStyle(style);
    area.DrawTextAt(0, 0, text, placement);
}

// The six state pictures of a drawn face, owned by the button.
void TakeStates(CVexorButton& b, CVexorSurface& face, zngl::IMemoryAllocator* allocator) {
    const std::array<CVexorSurface*, kButtonStates> states = MakeCardStates(face, CardLooks::Proposal, allocator);
    std::array<VxRect, kButtonStates> rects{};
    // Each state is a separate surface, so all six rectangles cover the whole face instead of
    // cutting strips from one sheet.
    rects.fill({0, 0, face.width, face.height});
    b.SetStateSurfaces(states, rects);
    b.SetFlags(kViewOwnsImages, true);
}

// Draws as much as the data allows: an unknown technology gets plate and frame only, and a city
// without a force adds just the name, since levels, limits and costs all depend on the force.
void DrawTechniqueFace(CGameData& db, CVexorSurface& s, int32_t city, int32_t technique) {
    const CTechnology* t = db.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(technique));
    const CCity* c = FindCity(db, city);
    const CForce* force = c ? FindForce(db, c->GetForceId()) : nullptr;
    const VxRect whole{0, 0, s.width, s.height};
    // A plate under the frame, so that the button reads as one even before its frame.
    s.FillRect(whole, kTechniquePlate, 0);
    DrawImageById(FrameImageOf(t ? t->Get(TechnologyField::lineage) : 0), whole, &s);
    if (!t) return;
    CTextArea area;
    area.InitOnSurface(&s);
    DrawLine(area, {8, 4, 120, 20}, 0, std::string(t->GetText(TechnologyField::name)).c_str());
    if (!force) return;
    const int32_t level = force->Get(ForceField::techLevels, technique);
    const int32_t maximum = force->Get(ForceField::techLimits, technique);
    const int32_t covered = ForceTechValue(db, *force, technique);
    // One mark per level up to the force's maximum.
    for (int32_t l = 0; l < std::min(maximum, 5); ++l) {
        // With level 3, covered 2 and maximum 5, the marks are reached, reached, uncovered,
        // missing, missing. The loop stops at five marks, which keeps the row within x 130 to 206.
        const int32_t mark = l < level ? (l < covered ? kReachedMark : kUncoveredMark) : kMissingMark;
        DrawImageById(mark, {130 + 16 * l, 7, 12, 12}, &s);
    }
    // At the maximum there is no next level, so neither requirements nor cost are drawn.
    if (level < maximum) {
        // The requirements at the current level and the research cost in this city, on the
        // row between the name and the description, in the small font.
        int32_t x = 8;
        for (int i = 0; i < 2; ++i) {
            int32_t ability = -1;
            int64_t value = 0;
            // A skipped requirement does not advance x, so a lone second one moves into the first
            // place. The range check also guards the index into the four ability names.
            if (!TechnologyRequirement(db, technique, level, i, &ability, &value) || ability < 0 || ability >= 4) continue;
            char text[48];
            std::snprintf(text, sizeof text, "%s%d", kResearchAbilityNames[static_cast<std::size_t>(ability)], static_cast<int32_t>(value));
            area.SetClipRect({x, 25, 70, 20});
            area.ApplyTextStyle(6);
            area.DrawTextAt(0, 0, text);
            x += 70;
        }
        if (c) {
            char text[24];
            std::snprintf(text, sizeof text, "%d", CityResearchCost(db, *c, technique));
            area.SetClipRect({150, 25, 58, 20});
            area.ApplyTextStyle(0);
            area.DrawTextAt(0, 0, text, 1);
        }
    }
    // The description with the arrows' icons in the room made for them.
    std::vector<int32_t> ups, downs;
    const std::string description =
        ArrowFreeDescription(std::string(t->GetText(TechnologyField::description)).c_str(), &ups, &downs);
    const VxRect line{8, 46, 200, 22};
    DrawLine(area, line, 0, description.c_str());
    for (const auto& [places, icon] : {std::pair{&ups, kUpIcon}, std::pair{&downs, kDownIcon}})
        for (int32_t at : *places) {
            // The offsets are byte positions in the description, still valid because each arrow
            // was replaced by spaces of equal byte length. The width of the text before an offset
            // gives the x of the gap.
            const int32_t x = line.x + area.MeasureText(description.substr(0, static_cast<std::size_t>(at)).c_str());
            DrawImageById(icon, {x + 2, line.y + 2, 16, 16}, &s);
        }
    MarkSurfaceWritten(s);
}

}  // namespace

// Returns -1 unless the officer has an action unit and a house of kind 0 to 7.
int32_t WorkingFacilityIcon(CGameData& db, int32_t officer) {
    const CPerson* p = FindPerson(db, officer);
    if (!p || !p->GetActionUnit()) return -1;
    const int32_t id = p->Get(PersonField::house);
    if (id == FieldNoneValue(PersonField::house)) return -1;
    const CHouse* house = db.GetHouseElement().GetHouse(static_cast<uint32_t>(id));
    const int32_t kind = house ? house->GetHouseKind() : -1;
    if (kind < 0 || kind > 7) return -1;
    // The icon numbers skip 208: kinds 0 to 4 give 203 to 207, and kinds 5 to 7 give 209 to 211.
    return kind < 5 ? 203 + kind : 204 + kind;
}

// Indices 0 to 8 fill three rows of three, and 9 to 16 two rows of four below them. Index 5 lands
// at 534, 116 and index 13 at 106, 336. Every other index gets the same single spot, so two such
// buttons shown together would overlap.
VxPoint TechniqueButtonPlace(int32_t i) {
    if (i >= 0 && i <= 8) return {106 + (i % 3) * 214, 46 + (i / 3) * 70};
    if (i >= 9 && i <= 16) return {106 + ((i - 1) % 4) * 214, 266 + ((i - 9) / 4) * 70};
    return {768, 116};
}

// Techniques before kFirstOwnTechnique are judged one by one, but from there on only the first
// that is not closed is shown. If the first of those is closed and the next two are open, just the
// second appears.
std::array<bool, kResearchTechniques> ShownTechniques(std::span<const int32_t, kResearchTechniques> states) {
    std::array<bool, kResearchTechniques> shown{};
    for (int32_t i = 0; i < kFirstOwnTechnique; ++i) shown[static_cast<std::size_t>(i)] = states[static_cast<std::size_t>(i)] != kResearchClosed;
    for (int32_t i = kFirstOwnTechnique; i < kResearchTechniques; ++i)
        if (states[static_cast<std::size_t>(i)] != kResearchClosed) {
            shown[static_cast<std::size_t>(i)] = true;
            break;
        }
    return shown;
}

// Any other state, open and closed included, has no message and gives -1.
int32_t TechniqueRefusalMessage(int32_t state) {
    switch (state) {
        case kResearchAtMaximum: return 11030;
        case kResearchNoOfficers: return 11031;
        case kResearchNoFacilities: return 11032;
        case kResearchNoGold: return 11033;
        default: return -1;
    }
}

// Blanks each two-byte arrow with two spaces and appends its byte offset to the matching list;
// either list may be null, and neither is cleared first. The bytes 41 81 AA 42 become "A", two
// spaces, "B", with offset 1 in ups. Null text counts as empty.
std::string ArrowFreeDescription(const char* text, std::vector<int32_t>* ups, std::vector<int32_t>* downs) {
    std::string out = text ? text : "";
    for (std::size_t i = 0; i + 1 < out.size();) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        // These are the Shift-JIS lead bytes. Stepping over whole characters matters because a
        // trail byte can look like a lead: in 83 81 AA, a bytewise search would find an up arrow
        // at offset 1.
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        if (!lead) {
            ++i;
            continue;
        }
        const bool up = std::memcmp(&out[i], kArrowUp, 2) == 0;
        const bool down = std::memcmp(&out[i], kArrowDown, 2) == 0;
        if (up || down) {
            out[i] = out[i + 1] = ' ';
            if (up && ups) ups->push_back(static_cast<int32_t>(i));
            if (down && downs) downs->push_back(static_cast<int32_t>(i));
        }
        i += 2;
    }
    return out;
}

// --- the technique button --------------------------------------------------------------

CTechnoButton::~CTechnoButton() { Release(); }

void CTechnoButton::Build(CGameData& db, CView* parent, int32_t id, int32_t priority, VxPoint at, int32_t city,
                          int32_t technique, int32_t state, zngl::IMemoryAllocator* allocator) {
    // Lets the same object be built again for another technique or city; on a first build this
    // does nothing.
    Release();
    technique_ = technique;
    state_ = state;
    SetAllocator(allocator);
    InitViewInParent(this, id, priority, parent, {at.x, at.y, kTechniqueButtonSize.x, kTechniqueButtonSize.y});
    CVexorSurface face;
    if (face.Create(kTechniqueButtonSize.x, kTechniqueButtonSize.y, allocator)) {
        DrawTechniqueFace(db, face, city, technique);
        TakeStates(*this, face, allocator);
    }
    // Only an open technique can be pressed. The exact state is kept in state_, whatever the
    // reason for the refusal.
    SetEnabled(state == kResearchOpen);
    built_ = true;
}

// Passing true only sets the flag: a button already taken off its parent is not put back by it. A
// button that was never built counts as hidden whatever is passed.
void CTechnoButton::SetShown(bool on) {
    shown_ = on && built_;
    // A hidden technique leaves the page: the dialog's showing does not bring it back.
    if (!shown_) {
        SetVisible(false);
        if (CView* parent = Parent()) parent->RemoveChild(this);
    }
}

void CTechnoButton::Release() {
    if (!built_) return;
    // The parent drops the button before its resources go, so it does not keep a child that has
    // been released.
    if (CView* parent = Parent()) parent->RemoveChild(this);
    CVexorNarButton::Release();
    SetParent(nullptr);
    built_ = false;
}

// --- the officer widget ----------------------------------------------------------------

CBushouSelectionWidget::~CBushouSelectionWidget() { Release(); }

// Only sets up the view; the picture comes with SetOfficer. The allocator is kept because every
// change of officer makes new surfaces.
void CBushouSelectionWidget::Place(CView* parent, int32_t id, int32_t priority, VxPoint at, zngl::IMemoryAllocator* allocator) {
    allocator_ = allocator;
    SetAllocator(allocator);
    InitViewInParent(this, id, priority, parent, {at.x, at.y, kOfficerWidgetSize.x, kOfficerWidgetSize.y});
    placed_ = true;
}

void CBushouSelectionWidget::FreeStates() { FreeOwnedStates(); }

// The id is stored even before Place, but nothing is drawn until then. An id that names no person
// is stored as -1 and leaves the frame empty.
void CBushouSelectionWidget::SetOfficer(CGameData& db, int32_t officer, int32_t abilityType, int32_t threshold) {
    officer_ = FindPerson(db, officer) ? officer : -1;
    if (!placed_) return;
    FreeStates();
    CVexorSurface face;
    if (!face.Create(kOfficerWidgetSize.x, kOfficerWidgetSize.y, allocator_)) return;
    const VxRect whole{0, 0, face.width, face.height};
    CVexorSurface* frame = &face;
    BuildFramedSurface(kOfficerFrameFirst, kOfficerFrameFirst + 8, &frame, whole, FrameLayout::Auto, nullptr);
    if (const CPerson* p = FindPerson(db, officer_)) {
        FacePicture picture;
        if (LoadFacePicture(p->Get(PersonField::face), 0, &picture) && picture.surface)
            StretchImage(&face, {62, 8, 96, 96}, picture.surface, picture.rect);
        CTextArea area;
        area.InitOnSurface(&face);
        DrawLine(area, {0, 106, face.width, 20}, 0, p->GetFullName(), 2);
        // An ability type outside 0 to 3 simply leaves this line out.
        if (abilityType >= 0 && abilityType < 4) {
            const int32_t value = p->GetAbility(abilityType);
            char text[32];
            std::snprintf(text, sizeof text, "%s %3d", kResearchAbilityNames[static_cast<std::size_t>(abilityType)], value);
            // Reaching the threshold is enough for the other text style: with a threshold of 70, a
            // value of 70 takes style 2 and 69 takes style 0.
            DrawLine(area, {0, 126, face.width, 20}, value >= threshold ? 2 : 0, text, 2);
        }
        // Where he works now.
        const int32_t icon = WorkingFacilityIcon(db, officer_);
        if (icon >= 0) DrawImageById(icon, {face.width - 42, 8, 32, 32}, &face);
    }
    MarkSurfaceWritten(face);
    TakeStates(*this, face, allocator_);
    Refresh();
}

void CBushouSelectionWidget::Release() {
    if (!placed_) return;
    CVexorNarButton::Release();
    SetParent(nullptr);
    // From here SetOfficer again only stores the id, until the next Place.
    placed_ = false;
}
