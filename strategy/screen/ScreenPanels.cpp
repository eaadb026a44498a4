/*
 * Fills the main screen's panels in two stages. The compose functions read the game records into
 * plain lists of texts, image numbers and marker states without touching a surface; the draw
 * functions then clear a panel, lay its background, put the composed contents over it and mark the
 * surface as written. Missing records shorten the contents instead of failing, and a panel without
 * a surface is skipped. A negative city given to the draw functions means the screen's current
 * city.
 */
#include "strategy/screen/ScreenPanels.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "frame/text/FormatText.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/surface/Blit.h"
#include "graphics/text/TextArea.h"
#include "graphics/text/TextStyle.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/ForceQueries.h"
#include "rules/officers/OfficerStatus.h"
#include "strategy/commands/ForceColourTints.h"
#include "strategy/screen/MainScreenBase.h"
#include "strategy/screen/ScreenCommon.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {

constexpr int32_t kTextStyleValue = kPanelTextStyle;
constexpr int32_t kTextStyleLabel = 7;
// Indexed by the city type, 0 to 5. The numbers are not consecutive, so type 3 gives 167 and type
// 5 gives 3220, and the order here must follow the type values.
constexpr std::array<int32_t, 6> kIndicatorImages{166, 168, 169, 167, 165, 3220};

std::string Format(const char* format, int64_t value) {
    char buf[64];
    FormatTextN(buf, sizeof buf, format, value);
    return buf;
}

// Negative amounts are shown as 0; without the clamp the unsigned cast would turn -1 into
// 4294967295.
std::string FormatU(int64_t value) {
    char buf[32];
    FormatTextN(buf, sizeof buf, "%u", static_cast<uint32_t>(std::max<int64_t>(0, value)));
    return buf;
}

// A facility's officer is away in an army: he marches with one, or his unit travels
// (diplomacy, transport, move, return).
bool HolderAway(const CHouse& house) {
    // The officer's own place is tested first. If he is not with an army, the command of his unit
    // decides, and a missing unit gives -1, which falls outside 10 to 13 and counts as present.
    const CPerson* officer = house.GetOfficer();
    if (!officer) return false;
    if (ClassifyPlaceCode(officer->Get(PersonField::location)) == PlaceKind::Army) return true;
    const CActionUnit* unit = house.GetOfficerActionUnit();
    const int32_t kind = unit ? unit->Get(ActionUnitField::command) : -1;
    return kind >= 10 && kind <= 13;
}

// The rectangle alone places a text, since the drawing position is 0, 0 for all of them. Style and
// clip are set anew per text because one area serves the whole list. An alignment other than 1 is
// drawn as 0.
void Draw(CTextArea& area, const PanelText& t) {
    area.ApplyTextStyle(t.style);
    area.SetClipRect(t.rect);
    area.DrawTextAt(0, 0, t.text.c_str(), t.alignment == 1 ? 1 : 0);
}

// The surface is not tested here; both callers return beforehand when their panel has none.
void DrawTexts(CVexorSurface* s, const std::vector<PanelText>& texts) {
    CTextArea area;
    area.InitOnSurface(s);
    area.SetFontSize(0);
    for (const PanelText& t : texts) Draw(area, t);
}

// Stretches the picture to the given rectangle, filtering when the two sizes differ. A picture
// that is not found leaves the target as it was. Pixels are blended, so callers clear the surface
// first or the previous contents would show through.
void DrawImageAt(CVexorSurface* target, int32_t image, const VxRect& at) {
    VxRect src;
    CVexorSurface* pic = FindWidgetImage(image, &src);
    if (!pic || !target) return;
    DrawImage({at.x, at.y, at.w, at.h}, {src.x, src.y, src.w, src.h}, target, pic, 255,
              BilinearWhenSizesDiffer({at.x, at.y, at.w, at.h}, {src.x, src.y, src.w, src.h}), BlitOp::Blend);
}

}  // namespace

int32_t GetOfficerCityOf(CGameData& db, int32_t officer) { return officer < 0 ? -1 : GetOfficerCityId(db, officer); }

// The exact 1000 is tested first and has a code of its own. Below that, 99 gives 33, 100 and 499
// give 40, and 500 to 999 give 0, the code that also ends the coloured stretch in the public order
// row.
int32_t RateColourCode(int32_t rate) {
    if (rate == 1000) return 41;
    if (rate < 100) return 33;
    if (rate < 500) return 40;
    return 0;
}

// Without a city or force the labels and the date still appear, with the values left blank. Gold
// and food come from the city's district, so two cities of one district show the same amounts,
// while the name, level and points come from the force.
TopBarContents ComposeTopBar(CGameData& db, int32_t cityId) {
    TopBarContents out;
    out.swatchTint = kNeutralTint;
    char year[32], month[16];
    db.FormatYearTextWithUnit(year);
    db.FormatMonthText(month);
    // A year before the era reads longer: its field reaches 60 pixels further left.
    const bool before = db.GetCurrentYear() < 0;
    // The field grows to the left while its right edge stays put: 35 + 54 and -25 + 114 both end
    // at 89.
    out.texts.push_back({{before ? 35 - 60 : 35, 10, before ? 54 + 60 : 54, 24}, year, 1, kTextStyleValue});
    out.texts.push_back({{85, 10, 44, 24}, month, 1, kTextStyleValue});
    const CCity* city = FindCity(db, cityId);
    const CDistrict* district = city ? FindDistrict(db, city->Get(CityField::district)) : nullptr;
    const CForce* force = city ? FindForce(db, city->GetForceId()) : nullptr;
    out.hasForce = force != nullptr;
    const auto value = [&](const VxRect& r, const std::string& t) { out.texts.push_back({r, t, 1, kTextStyleValue}); };
    const auto label = [&](const VxRect& r, const char* t) { out.texts.push_back({r, t, 0, kTextStyleLabel}); };
    label({255, 10, 44, 24}, SJ("名声"));
    label({345, 10, 24, 24}, SJ("金"));
    label({455, 10, 44, 24}, SJ("兵糧"));
    label({585, 10, 64, 24}, SJ("秘策Ｐ"));
    if (force) {
        out.swatchTint = GetForceColorTint(force->Get(ForceField::colour), kShadeMain);
        const CPerson* ruler = FindPerson(db, force->Get(ForceField::ruler));
        out.texts.push_back({{165, 10, 84, 24}, ruler ? ruler->GetFullName() : "", 0, kTextStyleValue});
        value({295, 10, 44, 24}, FormatU(ForceLevel(db, *force)));
        value({645, 10, 44, 24},
              Format("%d", std::clamp<int32_t>(force->GetState(ForceStateField::hisakuPoints), 0, 32767)));
    }
    if (district) {
        value({365, 10, 84, 24}, FormatU(district->Get(DistrictField::gold)));
        value({495, 10, 84, 24}, FormatU(district->Get(DistrictField::food)));
    }
    return out;
}

// Builds the left column for one of three modes; a mode outside 0 to 2 is treated as 0. An unknown
// city returns no texts and leaves the marker states at -1, which the drawing takes as no marker.
InfoColumnContents ComposeInfoColumn(CGameData& db, int32_t cityId, int32_t mode) {
    InfoColumnContents out;
    out.markerStates.fill(-1);
    if (mode < 0 || mode > 2) mode = 0;
    CCity* city = FindCity(db, cityId);
    if (!city) return out;
    const int32_t type = city->Get(CityField::cityType);
    // A type outside the table falls back to the first image, so the index stays within its six
    // entries.
    out.indicatorImage = type >= 0 && type < 6 ? kIndicatorImages[static_cast<std::size_t>(type)] : kIndicatorImages[0];
    const auto row = [&](int32_t y, const char* labelText, const std::string& valueText) {
        out.texts.push_back({{10, y, 90, 20}, labelText, 0, kTextStyleLabel});
        out.texts.push_back({{96, y, 80, 20}, valueText, 1, kTextStyleValue});
    };
    // Every mode: the governor and the city's three officer counts (serving, prisoners,
    // not yet serving).
    const CPerson* governor = FindPerson(db, city->Get(CityField::governor));
    out.texts.push_back({{10, 46, 110, 20}, SJ("太守"), 0, kTextStyleLabel});
    out.texts.push_back({{10, 68, 168, 20}, governor ? governor->GetFullName() : "", 0, kTextStyleValue});
    {
        char counts[64];
        FormatTextN(counts, sizeof counts, "%3u %3u %3u",
                    static_cast<uint32_t>(city->GetOfficerCount(CityOfficerList::Serving)),
                    static_cast<uint32_t>(city->GetOfficerCount(CityOfficerList::Prisoners)),
                    static_cast<uint32_t>(city->GetOfficerCount(CityOfficerList::Free)));
        out.texts.push_back({{10, 92, 168, 20}, counts, 1, kTextStyleValue});
    }
    // The clamp bounds the slot numbers asked for below and is also the total shown at the end of
    // the facility row.
    const int32_t slots = std::clamp(city->Get(CityField::facilitySlotCount), 0, 12);
    int32_t built = 0, away = 0;
    // Missing and empty slots count for neither number. An unfinished facility can still count as
    // away, because the two tests are independent.
    for (int32_t s = 0; s < slots; ++s)
        if (const CHouse* h = CityFacility(db, *city, s); h && !h->IsEmpty()) {
            built += FacilityIsFinished(*h) ? 1 : 0;
            away += HolderAway(*h) ? 1 : 0;
        }
    if (mode == 0) {
        // Reads away, finished, slots: 2 away, 5 finished and 8 slots give "2/ 5/ 8", the last two
        // being padded to two places.
        row(120, SJ("施設"), Format("%d", away) + "/" + Format("%2u", built) + "/" + Format("%2u", slots));
        row(144, SJ("兵力"), Format("%d", city->Get(CityField::troops)));
        row(168, SJ("兵糧"), Format("%d", CityResourceWithFacilities(db, *city, 1)));
        row(192, SJ("負傷兵"), Format("%d", city->Get(CityField::wounded)));
        {
            // The rate with its colour code and the month's change.
            const int32_t rate = city->Get(CityField::publicOrder);
            char text[96];
            // The escape sequences carry the colour code in the text itself. A rate of 450 is
            // written between code 40 and code 0, so the change in brackets after it is back in
            // code 0.
            FormatTextN(text, sizeof text, "\x1b[%dx%d\x1b[0x(%d/%s)", RateColourCode(rate), rate,
                        CityPatrolTotal(db, *city), SJ("月"));
            row(216, SJ("治安"), text);
        }
        const CForce* force = FindForce(db, city->GetForceId());
        // The rise is worked out from facility levels summed for the whole force, not for this
        // city; a city without a force shows 0.
        const int32_t rise = force ? ComputeScaledBonus(SumFacilityLevelsKind4(db, force->GetId())) : 0;
        row(240, SJ("秘策Ｐ上昇"), Format("%d", rise));
        if (const CDistrict* d = FindDistrict(db, city->Get(CityField::district))) {
            // Adds up the troops of the cities sharing this district, the shown one included. The
            // row is left out when the city has no district.
            int64_t troops = 0;
            for (int32_t c = 0; c < kCityCount; ++c)
                if (const CCity* other = FindCity(db, c); other && other->Get(CityField::district) == d->GetId())
                    troops += other->Get(CityField::troops);
            row(264, SJ("軍団"), Format("%d", troops));
        }
    } else if (mode == 1) {
        const char* labels[9] = {SJ("兵力"), SJ("負傷兵"), SJ("衝車"), SJ("投石"), SJ("重装"),
                                 SJ("大盾"), SJ("虎鎧"), SJ("戦車"), SJ("連弩")};
        // Paired with the labels by position, so a change to one list needs the same change in the
        // other.
        const int32_t values[9] = {city->Get(CityField::troops), city->Get(CityField::wounded), city->GetAmount(0),
                                   city->GetAmount(1), city->GetAmount(2), city->GetAmount(3), city->GetAmount(4),
                                   city->GetAmount(5), city->GetAmount(6)};
        // Rows are 24 pixels apart: the first stands at 120 and the ninth at 120 + 24 * 8 = 312.
        for (int32_t i = 0; i < 9; ++i) row(120 + 24 * i, labels[i], Format("%d", values[i]));
    } else {
        int32_t passing = 0;
        // Unlike mode 0, the middle number here counts the facilities that are active, not those
        // that are finished.
        for (int32_t s = 0; s < slots; ++s)
            if (const CHouse* h = CityFacility(db, *city, s); h && !h->IsEmpty() && IsHouseActive(*h)) ++passing;
        row(120, SJ("施設"), Format("%2u", away) + "/" + Format("%2u", passing) + "/" + Format("%2u", slots));
        out.texts.push_back({{10, 246, 168, 20}, SJ("都市技術"), 0, kTextStyleLabel});
        for (int32_t i = 0; i < 9; ++i) {
            const int32_t tech = city->Get(CityField::cityTechs, i);
            // An unused entry or a technology outside 0 to 36 is skipped before its state is asked
            // for, and its cell keeps -1.
            if (IsFieldNone(CityField::cityTechs, tech) || tech < 0 || tech >= 37) continue;
            const int32_t state = CityGetCityTechState(db, *city, i);
            if (state < 0) continue;
            // States above 3 share the picture of 3, so the drawing uses at most four consecutive
            // images. The second marker belongs to state 2 alone.
            out.markerStates[static_cast<std::size_t>(i)] = std::min(state, 3);
            out.secondMarkers[static_cast<std::size_t>(i)] = state == 2;
        }
    }
    return out;
}

namespace {

// Slot numbers index the image list, so its order must match the panel slots. With textPanels
// false the top bar and the left column are passed over, which keeps the texts already drawn on
// them from being wiped.
void DrawBackgrounds(CTacMainBase& screen, bool textPanels) {
    const int32_t images[5] = {kImageTopBarFrame, kImageRightPanel, kImageLeftColumn, kImageBottomPanel,
                               kImageBottomRightPanel};
    for (int32_t slot = 0; slot < 5; ++slot) {
        if (!textPanels && (slot == kPanelTopBar || slot == kPanelLeftColumn)) continue;
        CVexorSurface* s = screen.PanelSurface(slot);
        if (!s) continue;
        s->Clear();
        DrawImageAt(s, images[slot], {0, 0, s->width, s->height});
        MarkSurfaceWritten(*s);
    }
}

}  // namespace

void DrawPanelBackgrounds(CTacMainBase& screen) { DrawBackgrounds(screen, true); }
void DrawPlainPanelBackgrounds(CTacMainBase& screen) { DrawBackgrounds(screen, false); }

// The whole bar is redrawn from its background up, as a text cannot be replaced singly on a
// blended picture.
void DrawTopBar(CTacMainBase& screen, int32_t city) {
    CVexorSurface* s = screen.PanelSurface(kPanelTopBar);
    if (!s) return;
    const TopBarContents c = ComposeTopBar(screen.Db(), city < 0 ? screen.CurrentCity() : city);
    s->Clear();
    DrawImageAt(s, kImageTopBarFrame, {0, 0, s->width, s->height});
    if (c.hasForce) {
        // The swatch: the force's colour under its frame.
        s->FillRect({145, 10, 20, 20}, 0xFF000000u | (std::min<uint32_t>(255, (c.swatchTint >> 16 & 0xFF) * 4) << 16) |
                                           (std::min<uint32_t>(255, (c.swatchTint >> 8 & 0xFF) * 4) << 8) |
                                           std::min<uint32_t>(255, (c.swatchTint & 0xFF) * 4),
                    0);
    }
    // Drawn after the fill so that it lies on top, reaching 2 pixels beyond the 20 pixel swatch on
    // each side. A city without a force gets the frame with no colour in it.
    DrawImageAt(s, kImageSwatchFrame, {143, 8, 24, 24});
    DrawTexts(s, c.texts);
    MarkSurfaceWritten(*s);
}

// Updates the column's button and technology markers as well as its surface, all from one composed
// result, so that they agree on the city and the mode.
void DrawInfoColumn(CTacMainBase& screen, int32_t city) {
    int32_t mode = screen.ViewMode();
    if (mode < 0 || mode > 2) mode = 0;
    // All markers are switched off first; otherwise those of the previous city would remain after
    // a change of mode or on a cell that now has no technology.
    for (int32_t cell = 0; cell < kMarkerCells; ++cell)
        for (int32_t which = 0; which < 2; ++which) {
            CMarkerView2& m = screen.Marker(cell, which);
            m.SetActive(false);
            m.SetInputEnabled(false);
        }
    CVexorSurface* s = screen.PanelSurface(kPanelLeftColumn);
    const int32_t shown = city < 0 ? screen.CurrentCity() : city;
    const InfoColumnContents c = ComposeInfoColumn(screen.Db(), shown, mode);
    if (CMainScreenButton* b = screen.Button(13)) {
        if (c.indicatorImage < 0) {
            b->SetVisible(false);
        } else {
            // The same image fills all six entries, so the button's look does not change with its
            // state.
            b->BindImages({c.indicatorImage, c.indicatorImage, c.indicatorImage, c.indicatorImage, c.indicatorImage,
                           c.indicatorImage});
        }
    }
    if (mode == 2)
        for (int32_t cell = 0; cell < kMarkerCells; ++cell) {
            const int32_t state = c.markerStates[static_cast<std::size_t>(cell)];
            if (state < 0) continue;
            CMarkerView2& first = screen.Marker(cell, 0);
            first.SetImage(kImageTechStateFirst + state);
            // City and cell are packed into one number: city 3, cell 4 gives 40. Cells must stay
            // below 12 or they would run into the next city's numbers.
            first.SetCityTechEntityTip(shown * 12 + cell);
            first.SetActive(true);
            if (c.secondMarkers[static_cast<std::size_t>(cell)]) screen.Marker(cell, 1).SetActive(true);
        }
    // Tested this late because the button and the markers do not need the panel's surface and are
    // brought up to date without it.
    if (!s) return;
    s->Clear();
    DrawImageAt(s, kImageLeftColumn, {0, 0, s->width, s->height});
    DrawTexts(s, c.texts);
    MarkSurfaceWritten(*s);
}
