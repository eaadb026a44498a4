// The command panel of the main screen: the command table as data, the command frame
// that shows a category's sub-commands, and the road of a click from the check again
// through the runner to the refresh.
#include <algorithm>
#include <array>
#include <set>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/House.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/surface/Blit.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/view/InputRouter.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "sound/SoundService.h"
#include "strategy/commands/DiplomacyOrders.h"
#include "strategy/commands/Districts.h"
#include "strategy/commands/ForeignTribeOrders.h"
#include "strategy/commands/MoveOrders.h"
#include "strategy/commands/Research.h"
#include "strategy/commands/SortieCommand.h"
#include "strategy/commands/facilities/FacilityPosting.h"
#include "strategy/commands/facilities/FacilityUpgrade.h"
#include "strategy/commands/facilities/Transport.h"
#include "strategy/commands/personnel/CourtRanks.h"
#include "strategy/commands/personnel/Organisation.h"
#include "strategy/commands/personnel/Punishment.h"
#include "strategy/commands/personnel/Reward.h"
#include "strategy/commands/personnel/StipendRaise.h"
#include "strategy/commands/personnel/Summons.h"
#include "strategy/screen/MainScreenBase.h"
#include "strategy/screen/ScreenCommon.h"
#include "strategy/screen/MainScreenHandlers.h"
#include "strategy/screen/ScreenPanels.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {


using K = CommandKey;
// One row per sub-command, 22 to 35. The second number is the row's position in kFrames, whose
// button list must name the same index, and the key tells CommandKeyValue which id the check and
// the runner receive. A new command needs a row here, a place in kFrames, a case in
// RunCommandCheck and a runner.
constexpr std::array<CommandRow, 14> kCommands{{
    {22, 3, 10192, K::CurrentCity, 325, 56, 32},     // move
    {23, 3, 10193, K::CurrentCity, 391, 56, 12},     // summon
    {24, 4, 10188, K::CurrentCity, 264, 56, 8},      // sortie
    {25, 4, 10190, K::CurrentCity, 330, 56, 3179},   // punitive expedition
    {26, 4, 10189, K::CurrentCity, 396, 56, 16},     // transport
    {27, 2, 10195, K::CurrentCity, 395, 56, 3175},   // diplomacy
    {28, 2, 10196, K::CurrentCity, 461, 84, 3171},   // foreign tribes
    {29, 0, 10204, K::PlayerForce, 508, 56, 0},      // new district
    {30, 0, 10205, K::PlayerCity, 574, 56, 20},      // organisation
    {31, 0, 10206, K::PlayerForce, 640, 56, 28},     // district management
    {32, 1, 10200, K::PlayerCity, 414, 56, 52},      // stipend raise
    {33, 1, 10199, K::PlayerCity, 480, 56, 24},      // reward
    {34, 1, 10201, K::PlayerDistrict, 546, 56, 36},  // court rank
    {35, 1, 10202, K::PlayerCity, 612, 56, 4},       // punishment
}};

// Indexed by category: offset from the anchor, width in pixels and up to four sub-commands. A -1
// slot matches no row and is skipped. The last category lists none, because its buttons 36 to 38
// are handled by SetupFacilityPanel.
constexpr std::array<CommandFrameShape, kCommandCategoryCount> kFrames{{
    {{503, 0}, 198, {29, 30, 31, -1}},
    {{408, 0}, 265, {32, 33, 34, 35}},
    {{389, 0}, 162, {27, 28, -1, -1}},
    {{320, 0}, 134, {22, 23, -1, -1}},
    {{258, 0}, 200, {24, 25, 26, -1}},
    {{0, 0}, 198, {-1, -1, -1, -1}},
}};

// Indexed by button; null until SetCommandRunner fills the slot.
std::array<CommandRunnerFn, kMainScreenButtons> g_runners{};
// Commands whose absent runner has been logged, so that repeated clicks write one line.
std::set<int32_t> g_missingLogged;


}  // namespace

const std::array<CommandRow, 14>& CommandTable() { return kCommands; }

// Null for an index without a row, which includes the -1 slots and the facility buttons 36 to 38.
const CommandRow* FindCommandRow(int32_t index) {
    for (const CommandRow& r : kCommands)
        if (r.index == index) return &r;
    return nullptr;
}

const CommandFrameShape* CommandFrameOf(int32_t category) {
    return category >= 0 && category < kCommandCategoryCount ? &kFrames[static_cast<std::size_t>(category)] : nullptr;
}

// Turns a row's key kind into the id it stands for now. It is worked out afresh at opening and
// again at the click, as the current city may have changed between them.
int32_t CommandKeyValue(CGameData& db, CommandKey key, int32_t currentCity) {
    switch (key) {
        case CommandKey::CurrentCity: return currentCity;
        case CommandKey::PlayerForce: return GetPlayerForceId(db);
        case CommandKey::PlayerCity: return GetPlayerCityId(db);
        case CommandKey::PlayerDistrict: return GetPlayerDistrictId(db);
    }
    return -1;
}

int32_t RunCommandCheck(CGameData& db, const CommandRow& row, int32_t key, CommandReason* reason) {
    // Cleared first, so that a check which writes no reason cannot leave the text of an earlier
    // one behind.
    if (reason) SetCommandReasonText(*reason, "");
    switch (row.index) {
        case 22: return CheckIdouCommand(db, key, reason);
        case 23: return CheckYobiyoseCommand(db, key, reason);
        case 24: return CheckShutsujinCommand(db, key, reason);
        case 25: return CheckToubatsuCommand(db, key, reason);
        case 26: return CheckYusouCommand(db, key, reason);
        case 27: return CheckGaikouCommand(db, key, reason);
        case 28: return CheckIminzokuCommand(db, key, reason);
        case 29: return CheckShinsetsuCommand(db, key, reason);
        case 30: return CheckHenseiCommand(db, key, reason);
        case 31: return CheckShinsetsuCommand2(db, key, reason);
        // The one check here that takes no key; the key worked out for its row still goes to the
        // runner.
        case 32: return CheckKazouCommand(db, reason);
        case 33: return CheckHoubiCommand(db, key, reason);
        case 34: return CheckKanshakuCommand(db, key, reason);
        case 35: return CheckShobatsuCommand(db, key, reason);
        // An unknown command counts as not allowed.
        default: return 0;
    }
}

// An index out of range is ignored, and a null runner empties the slot again.
void SetCommandRunner(int32_t index, CommandRunnerFn runner) {
    if (index >= 0 && index < kMainScreenButtons) g_runners[static_cast<std::size_t>(index)] = runner;
}

CommandRunnerFn GetCommandRunner(int32_t index) {
    return index >= 0 && index < kMainScreenButtons ? g_runners[static_cast<std::size_t>(index)] : nullptr;
}

// Also forgets which absent runners were logged, so they are reported afresh.
void ResetCommandRunners() {
    g_runners.fill(nullptr);
    g_missingLogged.clear();
}

// ---- the frame -----------------------------------------------------------------------------

bool CTacMainBase::IsCommandPanelOpen() const { return commandFrame_.IsShown(); }

void CTacMainBase::OpenCommandPanel(int32_t category, const VxPoint* origin) {
    // Without a current city the checks would have no key, so the frame stays as it was.
    if (currentCity_ < 0) return;
    const CommandFrameShape* shape = CommandFrameOf(category);
    if (!shape) return;
    openCategory_ = category;
    // The city fan and the command frame are not shown together.
    cityPanel_.SetVisible(false);
    // The tip is given for a city of the player's own district and not for other cities.
    if (category == 5) {
        const CCity* city = FindCity(db_, currentCity_);
        if (city && city->Get(CityField::district) == GetPlayerDistrictId(db_))
            ShowAdvisorTipFor(*this, AdvisorTopic::CityPanel, city->GetForceId());
    }
    // The frame: image 202's ends and its middle stretched between them.
    if (CVexorSurface* s = commandFrameSurface_) {
        // The surface is shared by frames of different widths, so the rest of a wider one must go
        // before a narrower one is drawn.
        s->Clear();
        VxRect src;
        if (CVexorSurface* pic = FindWidgetImage(kImageCommandFrame, &src)) {
            const int32_t w = shape->width;
            DrawImage({0, 0, 8, 40}, {src.x, src.y, 8, 40}, s, pic, 255, ScaleMode::OneToOne, BlitOp::Copy);
            // The picture is 64 pixels wide: 8 for each end and 48 for the middle. For a frame 198
            // wide the middle is stretched from 48 to 182, while the ends keep their shape.
            DrawImage({8, 0, w - 16, 40}, {src.x + 8, src.y, 48, 40}, s, pic, 255, ScaleMode::Bilinear, BlitOp::Copy);
            DrawImage({w - 8, 0, 8, 40}, {src.x + 56, src.y, 8, 40}, s, pic, 255, ScaleMode::OneToOne, BlitOp::Copy);
        }
        MarkSurfaceWritten(*s);
    }
    const VxRect a0 = GetMainScreenAnchor(0);
    const VxPoint base = origin ? *origin : VxPoint{a0.x, a0.y};
    const VxPoint display = screen::DisplaySize();
    // Keeps the whole frame on the display. With a base x of 600, an offset of 503 and a display
    // 1024 wide, 1103 is pulled back to 1024 - 198 = 826.
    const int32_t x = std::clamp(base.x + shape->at.x, 0, std::max(0, display.x - shape->width));
    const int32_t y = std::clamp(base.y + shape->at.y, 0, std::max(0, display.y - 40));
    commandFrame_.SetRect({x, y, shape->width, 40});
    // Shows just the part of the surface drawn for this width.
    if (CVexorSprite* sprite = commandFrame_.Sprite()) sprite->SetSourceRect({0, 0, shape->width, 40});
    // The frame follows shown_, so opening it while the screen's parts are hidden does not make it
    // appear.
    commandFrame_.SetVisible(shown_);
    commandFrame_.SetInputEnabled(true);
    for (int32_t index : shape->buttons) {
        const CommandRow* row = FindCommandRow(index);
        CMainScreenButton* b = Button(index);
        if (!row || !b) continue;
        // Each button writes its reason into its own slot of reasons_, so one check does not
        // overwrite the text of another.
        CommandReason& reason = reasons_[static_cast<std::size_t>(index)];
        const int32_t key = CommandKeyValue(db_, row->key, currentCity_);
        const bool ok = RunCommandCheck(db_, *row, key, &reason) != 0;
        b->SetVisible(shown_);
        b->SetInputEnabled(true);
        b->SetEnabled(ok);
        // The narration receives the command's name and the reason the check gave.
        b->SetNarrations(MainScreenMessage(db_, row->nameMessage).c_str(), reason.text.data());
    }
}

void CTacMainBase::CloseCommandPanel() {
    // Read before the frame is hidden, as the hint below depends on whether it was open.
    const bool wasOpen = commandFrame_.IsShown();
    commandFrame_.SetVisible(false);
    commandFrame_.SetInputEnabled(false);
    // Covers the sub-commands 22 to 35 and the facility buttons 36 to 38 in one sweep, whichever
    // category was open.
    for (int32_t i = 22; i <= 38; ++i)
        if (CMainScreenButton* b = Button(i)) {
            b->SetVisible(false);
            b->SetInputEnabled(false);
        }
    // The hint is cleared when a frame really closed and the cursor is over this view; otherwise
    // its text stays.
    if (wasOpen && HasFlag(kViewShown) && ContainsPoint(cursor_)) hint_.SetText("");
    openCategory_ = -1;
}

// Runs the check a second time instead of relying on the button's state, because the game may have
// changed since the frame was opened. Then come the runner lookup, the hiding of screen parts, the
// runner itself and the refresh.
void CTacMainBase::RunSubCommand(int32_t index) {
    const CommandRow* row = FindCommandRow(index);
    if (!row) return;
    const int32_t key = CommandKeyValue(db_, row->key, currentCity_);
    CommandReason reason;
    const bool ok = RunCommandCheck(db_, *row, key, &reason) != 0;
    if (!ok) {
        // The reward command refreshes the panels even when it cannot be given.
        if (index == 33) {
            RefreshCityPanels();
            RefreshButtons();
        }
        return;
    }
    CommandRunnerFn runner = GetCommandRunner(index);
    // A command that is allowed but has no runner answers with the refusal sound, and nothing on
    // the screen changes.
    if (!runner) {
        PlaySound(screen::kSoundRefused);
        if (g_missingLogged.insert(index).second)
            GetErrLog().Writef("the dialog of command %d is not built yet\n", index);
        return;
    }
    if (index == 27)
        if (const CCity* city = FindCity(db_, currentCity_))
            ShowAdvisorTipFor(*this, AdvisorTopic::Diplomacy, city->GetForceId());
    // Comes before the runner, so its dialog opens over the reduced screen; RefreshAfterCommand
    // follows once the runner has returned.
    ShowPartsOf(0, 0, 0, 1, 0);
    runner(db_, allocator_, &heap_, key);
    RefreshAfterCommand();
    if (index >= 24 && index <= 26) RunCommandCheck(db_, *row, key, &reason);
}

// Sets up the three facility buttons for one of the 480 facility slots. Whether the current city
// is led decides first; the facility's own state is looked at after that. An invalid slot leaves
// the buttons as they were.
void CTacMainBase::SetupFacilityPanel(int32_t facility, bool place) {
    CHouse* house = facility >= 0 && facility < 480 ? db_.GetHouseElement().GetHouse(static_cast<uint32_t>(facility))
                                                    : nullptr;
    if (!house) return;
    const bool led = CurrentCityIsLed();
    // Kept in a local for the whole function, since the three buttons below take its characters.
    const std::string notLed = MainScreenMessage(db_, screen::kMsgNotLed);
    const int32_t kind = house->GetHouseKind();
    // Button 36: the facility's own command.
    if (CMainScreenButton* b = Button(36)) {
        // The picture follows the kind of facility: 3, 5 and 6 have their own and every other kind
        // shares 56.
        const int32_t base = kind == 3 ? 40 : kind == 5 ? 44 : kind == 6 ? 48 : 56;
        b->BindImages(StandardStateImages(base));
        CommandReason& reason = reasons_[36];
        SetCommandReasonText(reason, "");
        bool ok = false;
        // The check runs for a finished facility in a led city. In other cases the button is
        // disabled, with an empty reason if the city is led.
        if (led && !house->IsEmpty() && house->Get(HouseField::buildState) == 1) {
            const int32_t city = house->GetCityId();
            if (kind == 3) ok = CheckProductionPosting(db_, facility, &reason) != 0;
            else if (kind == 5) ok = CheckKenkyuuCommand(db_, city, 0, &reason) != 0;
            else if (kind == 6) ok = CheckTalentPosting(db_, city);
            else ok = CheckFacilityPosting(db_, facility, &reason) != 0;
        }
        b->SetEnabled(ok);
        // The reason that the city is not led comes before any reason from the facility.
        b->SetDisabledNarration(led ? reason.text.data() : notLed.c_str());
    }
    // Button 37: the construction window.
    if (CMainScreenButton* b = Button(37)) {
        b->SetEnabled(led);
        b->SetDisabledNarration(led ? "" : notLed.c_str());
    }
    // Button 38: the upgrade (its other picture while the upgrade runs).
    if (CMainScreenButton* b = Button(38)) {
        b->BindImages(StandardStateImages(house->Get(HouseField::upgradeTurns) > 0 ? 3167 : 64));
        CommandReason& reason = reasons_[38];
        SetCommandReasonText(reason, "");
        // In a city that is not led the upgrade check is skipped altogether.
        const bool ok = led && CheckHouseUpgrade(db_, facility, &reason) != 0;
        b->SetEnabled(ok);
        b->SetDisabledNarration(led ? reason.text.data() : notLed.c_str());
    }
    const VxRect frame = commandFrame_.Rect();
    constexpr std::array<int32_t, 3> kXs{5, 71, 132};
    for (int32_t k = 0; k < 3; ++k) {
        CMainScreenButton* b = Button(36 + k);
        if (!b) continue;
        b->SetVisible(shown_);
        b->SetInputEnabled(true);
        // Placement is relative to the command frame, which must already be in position. With the
        // frame at x = 100 the buttons go to 105, 171 and 232; the last one ends 188 pixels in,
        // within the 198 of the facility frame.
        if (place) b->SetRect({frame.x + kXs[static_cast<std::size_t>(k)], frame.y, 56, 36});
    }
}
