/*
 * Runs the modal choice of one of four deals with a foreign tribe and hands it back as a kind from
 * 8 to 11. SetParties computes prices and conditions once into choices_; the button faces, their
 * enabled states, the raid's city list and GetChoice then read that one result, so the parties are
 * set before DoModal. A click passes through OnEvent, which stores the kind, and for a raid the
 * city, before it calls the base OnDecide. RunForeignTribeDialog reads the choice back before it
 * destroys the dialog.
 */
#include "strategy/dialogs/negotiation/ForeignerNegotiationDialog.h"

#include <cstdio>
#include <string>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "engine/System.h"
#include "frame/MessagePump.h"
#include "frame/system/Log.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/EnumNames.h"
#include "graphics/text/RingStringBuffer.h"
#include "lists/columns/CellTexts.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/dialogs/map/MiddleMapDialog.h"
#include "strategy/dialogs/negotiation/NegotiationArt.h"
#include "strategy/diplomacy/NegotiationHelpers.h"
#include "strategy/month/TribeCommon.h"
#include "ui/info/InfoWindow.h"

namespace {

constexpr int32_t kPoliticsBonusSkill = 9;  // the envoy's second request
// Both sides mirror each other across the 1024 pixel width: 804 + 220 and 774 + 250 end exactly at
// the right edge.
constexpr VxRect kEnvoyPortrait{0, 39, 220, 313};
constexpr VxRect kChiefPortrait{804, 39, 220, 313};
constexpr VxRect kLeftPlate{0, 332, 250, 70};
constexpr VxRect kRightPlate{774, 332, 250, 70};
constexpr VxRect kLeftCorner{0, 3, 100, 36};
constexpr VxRect kRightCorner{924, 3, 100, 36};
constexpr VxRect kGoldPanel{377, 9, 270, 36};
// Lies inside the left plate (x 133 to 181 of 0 to 250, y 366 to 394 of 332 to 402), so it has to
// be drawn after that plate.
constexpr VxRect kSkillBox{133, 366, 48, 28};
// What each deal button reads: its title, and whether it names an amount.
struct DealLook {
    const char* title;
    bool amount;
};
// The index is the deal kind minus 8, the same order as choices_.options and the button ids;
// reordering one means reordering all.
const DealLook kDealLooks[kTribeDealCount] = {
    {SJ("都市襲撃"), false}, {SJ("軍勢撤退"), false}, {SJ("兵力雇用"), true}, {SJ("兵糧購入"), true}};

// Zero and negative ids mean "no message" and give an empty string without a lookup.
std::string TribeMessage(CGameData& db, int32_t id) { return id > 0 ? RuleRequestText(db, RuleRequest(id)) : std::string(); }

}  // namespace

// Of the six button states, 0 to 3 stay neutral and 4 and 5 get the dark tint. The split also
// decides which states can share one picture in MakeNegotiationButtonStates.
uint32_t TribeDealStateTint(int32_t state) { return state >= 4 ? 0x40202020u : kNeutralColour; }

CForeignerGaikouKousyouCmdDialog::CForeignerGaikouKousyouCmdDialog(CGameData& db) : db_(db) {}

// Destroy has to run here, while the members and this class's overrides still exist; a base
// destructor could no longer reach them. After RunForeignTribeDialog this is the second call for
// the same dialog.
CForeignerGaikouKousyouCmdDialog::~CForeignerGaikouKousyouCmdDialog() { Destroy(); }

// An unknown envoy or foreign force leaves the dialog exactly as it was, because both are checked
// before the first assignment.
void CForeignerGaikouKousyouCmdDialog::SetParties(int32_t envoy, int32_t foreignForce) {
    const CPerson* e = FindPerson(db_, envoy);
    if (!e || !tribe::ForeignForce(db_, foreignForce)) return;
    envoy_ = envoy;
    foreignForce_ = foreignForce;
    chief_ = tribe::Ruler(db_, foreignForce);
    envoyForce_ = e->GetForceId();
    // At this point the ids are already stored; without a force for the envoy only choices_ keeps
    // its earlier content.
    if (!FindForce(db_, envoyForce_)) return;
    choices_ = ComputeTribeDealChoices(db_, envoy, foreignForce);
}

void CForeignerGaikouKousyouCmdDialog::GetChoice(ForeignTribeDeal& deal) const {
    deal.kind = chosenKind_;
    deal.targetCity = chosenKind_ == 8 ? chosenCity_ : -1;
    // Of() is asked only for the four deal kinds. With no choice made (kind -1) the deal gets kind
    // -1, city -1, price 0 and amount 0; kind 10 gets the price and amount of the third option.
    if (chosenKind_ < 8 || chosenKind_ > 11) {
        deal.price = 0;
        deal.amount = 0;
        return;
    }
    const TribeDealOption& o = choices_.Of(chosenKind_);
    deal.price = o.price;
    // Raid and withdrawal deliver nothing; hire and purchase their amounts.
    deal.amount = chosenKind_ >= 10 ? o.amount : 0;
}

void CForeignerGaikouKousyouCmdDialog::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority + 1;
    const VxRect c = client->GetAbsoluteRect();
    // The layers rise from here: plates at the record's priority + 1, gold panel at + 2, deal
    // buttons at + 3, which keeps the large plate picture behind the controls.
    if (plates_.CreateSurface(a, {c.x, c.y}, p, {c.w, c.h}, client, true)) DrawPlates();
    gold_.Create(a, kGoldPanel, record_.clientId + 1, p + 1, {8, 120, 0, 136, 126, 1, 0}, client);
    BuildDealButtons();
    BuildInfoButton();
    RefreshContents();
    // Set last, so OnEvent ignores notifications until every control exists.
    ready_ = true;
}

void CForeignerGaikouKousyouCmdDialog::BuildDealButtons() {
    CVexorDialogView* client = Client();
    std::array<VxRect, kTribeDealCount> places{};
    std::array<int32_t, kTribeDealCount> ids{};
    for (int32_t i = 0; i < kTribeDealCount; ++i) {
        // Rows are 86 apart for buttons 80 high: deal 3 starts at 61 + 258 = 319 and ends at 399,
        // inside the height of 424.
        places[static_cast<std::size_t>(i)] = TribeDealButtonRect(i);
        ids[static_cast<std::size_t>(i)] = record_.clientId + kTribeDealButtonOffset + i;
    }
    zngl::IMemoryAllocator* a = DialogAllocator();
    CImageSetHold held;
    held.Hold(kNegotiationButtonSets);
    // The state callback below captures this local by reference, so it may run only during the
    // Build call and must not be kept for later redraws.
    CNegotiationButtonFrames frames;
    frames.Build(kTribeDealButtonSize, kDealFrameFirst, a);
    deals_.Build(
        client, a, record_.priority + 3, places, ids,
        [this](int32_t i, CVexorSurface& face) {
            const DealLook& look = kDealLooks[i];
            // Amount and price are painted into the face here, once. UpdateChoiceButtons later
            // changes narrations and the enabled state, not these numbers.
            const TribeDealOption& o = choices_.options[static_cast<std::size_t>(i)];
            // Clears the whole face, so it must come before the texts.
            DrawNegotiationButtonFace(face, kDealPlateFirst, kDealPlateLast);
            // A title alone is centred: 86 + 96 / 2 = 134, half of the 268 pixel width. With an
            // amount it moves left to 44..140 and leaves 152..224 for the number.
            DrawNegotiationText(face, look.amount ? VxRect{44, 13, 96, 24} : VxRect{86, 13, 96, 24}, look.title, 6, 2);
            if (look.amount) DrawNegotiationText(face, {152, 13, 72, 24}, FormatNumber(o.amount), 6, 1);
            DrawNegotiationText(face, {75, 47, 20, 20}, SJ("金"), 0, 2);
            DrawNegotiationText(face, {113, 46, 80, 20}, FormatNumber(o.price), 0, 1);
        },
        [a, &frames](CVexorSurface& face) { return MakeNegotiationButtonStates(face, frames, &TribeDealStateTint, a); });
}

void CForeignerGaikouKousyouCmdDialog::BuildInfoButton() {
    info_ = MakeNegotiationInfoButton(*this, record_.clientId + kTribeInfoButtonOffset);
}

void CForeignerGaikouKousyouCmdDialog::DrawPlates() {
    CVexorSurface* s = plates_.OwnSurface();
    if (!s) return;
    const CPerson* envoy = FindPerson(db_, envoy_);
    const CPerson* chief = FindPerson(db_, chief_);
    const CForce* force = FindForce(db_, envoyForce_);
    CImageSetHold held;
    held.Hold(kNegotiationPlateSets);
    // The gaps between the pieces are never painted again, so the clearing must come first.
    s->FillRect({0, 0, s->width, s->height}, 0, 0);
    DrawNegotiationPortrait(*s, kEnvoyPortrait, envoy);
    DrawNegotiationPortrait(*s, kChiefPortrait, chief);
    DrawNegotiationPlate(*s, kLeftPlate);
    DrawNegotiationPlate(*s, kRightPlate);
    char line[96] = {};
    // A missing force or envoy leaves its half empty, and a long pair of names is cut to the 96
    // byte buffer. The buffer is reused for the politics value, so each text is drawn before the
    // next one is formatted.
    std::snprintf(line, sizeof line, "%s %s", force ? GetForceNameText(force) : "", envoy ? columns::FullName(envoy) : "");
    DrawNegotiationText(*s, {1, 342, 228, 24}, line, 6, 2);
    DrawNegotiationText(*s, {51, 370, 40, 20}, SJ("政治"), 0, 0);
    // The flag picks only the text style; the number comes from the same query either way.
    const bool bonus = HasPoliticsBonus(db_, envoyForce_);
    std::snprintf(line, sizeof line, "%u", static_cast<unsigned>(GetOfficerPoliticsWithBonus(db_, envoy_)));
    DrawNegotiationText(*s, {91, 370, 30, 20}, line, bonus ? 2 : 0, 1);
    // The skill box: lit when the envoy has the skill.
    DrawNegotiationSkillBox(*s, kSkillBox, envoy && envoy->HasSkill(kPoliticsBonusSkill));
    const CForeignerForce* foreign = tribe::ForeignForce(db_, foreignForce_);
    const std::string tribeName = foreign ? std::string(foreign->GetKingdomName(db_)) : std::string();
    DrawNegotiationText(*s, {821, 342, 120, 24}, tribeName.c_str(), 6, 2);
    DrawNegotiationText(*s, {864, 370, 40, 20}, SJ("相性"), 0, 0);
    const CForce* own = FindForce(db_, envoyForce_);
    const int32_t ruler = own ? own->Get(ForceField::ruler) : -1;
    // The grade needs both the chief and the ruler of the envoy's force. Without either it stays
    // empty, and DrawNegotiationText draws nothing for an empty string.
    const char* grade = chief && FindPerson(db_, ruler) ? GetGradeName(GetOfficerAffinityBand(db_, ruler, chief_)) : "";
    DrawNegotiationText(*s, {914, 370, 40, 20}, grade, 0, 0);
    DrawNegotiationPicture(*s, kLeftCorner, kNegotiationLeftCornerPlate);
    DrawNegotiationPicture(*s, kRightCorner, kNegotiationRightCornerPlate);
    // Marked and invalidated only after the last piece, when the picture is complete.
    MarkSurfaceWritten(*s);
    plates_.Invalidate();
}

// Reads the force name and gold from the game data again and resets the deal buttons. The gold is
// that of the envoy's district, not of the whole force; "-" stands in when a record is not found.
void CForeignerGaikouKousyouCmdDialog::RefreshContents() {
    const CForce* force = FindForce(db_, envoyForce_);
    const CPerson* envoy = FindPerson(db_, envoy_);
    const CDistrict* district = envoy ? FindDistrict(db_, envoy->Get(PersonField::district)) : nullptr;
    gold_.SetCaption(force ? GetForceNameText(force) : "-");
    gold_.SetValueText(district ? FormatNumber(district->Get(DistrictField::gold)) : "-");
    UpdateChoiceButtons();
}

void CForeignerGaikouKousyouCmdDialog::UpdateChoiceButtons() {
    if (!choices_.valid) return;
    for (int32_t i = 0; i < deals_.Count(); ++i) {
        const TribeDealOption& o = choices_.options[static_cast<std::size_t>(i)];
        CVexorNarButton& b = deals_.Card(i);
        const std::string hint = TribeMessage(db_, o.narration);
        const std::string why = TribeMessage(db_, o.disabledMessage);
        b.SetNarrations(hint.c_str(), why.c_str());
        // disabledMessage is both the reason and the switch: 0 enables the deal, any other value
        // disables it. A negative value would disable it with an empty reason.
        b.SetEnabled(o.disabledMessage == 0);
        b.Refresh();
    }
}

void CForeignerGaikouKousyouCmdDialog::OnEvent(const ViewNotification& n) {
    if (!ready_) return;
    if (HandleNegotiationEscape(*this, n)) return;
    // Once a deal is decided, clicks skip this block and go straight to the base class.
    if (n.Is(ViewNotify::Click) && !decided_) {
        const int32_t rel = n.id - record_.clientId;
        if (info_ && n.id == info_->Id()) {
            ShowInfoWindow();
        } else if (rel >= kTribeDealButtonOffset && rel < kTribeDealButtonOffset + deals_.Count()) {
            // With a base id of 4096, a click on id 4101 gives rel 5 and i = 2, which becomes kind
            // 10, the troop hire.
            const int32_t i = rel - kTribeDealButtonOffset;
            if (!deals_.Card(i).IsEnabled()) return;
            // Only the raid needs a city. Declining the map returns before chosenKind_ and
            // decided_ change, so the dialog stays open for another choice.
            if (i == 0 && !ChooseRaidCity()) return;
            // A deal ends the wait once: a second click of a double click finds it decided.
            chosenKind_ = 8 + i;
            decided_ = true;
            CStrategyBaseCmdDialog2::OnDecide();
            return;
        }
    }
    CStrategyBaseCmdDialog2::OnEvent(n);
}

bool CForeignerGaikouKousyouCmdDialog::ChooseRaidCity() {
    SetVisible(false);
    std::array<ListItem, 40> items{};
    // Each item's index is its city number; the loop after the map relies on this to turn the
    // selected item back into a city.
    for (int32_t city = 0; city < 40; ++city) {
        ListItem& item = items[static_cast<std::size_t>(city)];
        InitListItem(item);
        item.record = FindCity(db_, city);
        item.enabled = 0;
        for (int32_t k = 0; k < choices_.raidCityCount; ++k)
            if (choices_.raidCities[static_cast<std::size_t>(k)] == city) item.enabled = 1;
    }
    MiddleMapRequest r = DefaultMiddleMapRequest();
    r.setup.priority = 0x50100;
    r.setup.mode = kMapNegotiationCity;
    // The map's selection is read back from this local array, so the request must work on it and
    // not on a separate copy.
    r.setup.items = items;
    r.setup.itemCount = 40;
    r.setup.minimum = 1;
    r.setup.maximum = 1;
    r.setup.autoDecide = 1;
    r.setup.originCity = -1;
    r.db = &db_;
    const bool accepted = RunMiddleMapDialog(nullptr, r, DialogAllocator()) != 0;
    // Shown again before the result is judged, so declining also brings the dialog back.
    SetVisible(true);
    if (!accepted || IsQuitting()) return false;
    // The enabled flag is checked along with the selection, so only a raidable city is taken. An
    // accepted map without such a city counts as declined.
    for (int32_t city = 0; city < 40; ++city)
        if (items[static_cast<std::size_t>(city)].selected && items[static_cast<std::size_t>(city)].enabled) {
            chosenCity_ = city;
            return true;
        }
    return false;
}

void CForeignerGaikouKousyouCmdDialog::ShowInfoWindow() {
    ++infoShown_;
    SetVisible(false);
    RunNegotiationInfoWindow(db_, DialogAllocator(), envoyForce_);
    SetVisible(true);
}

// Escape arrives here too, through HandleNegotiationEscape. The answer 0 returns with nothing
// changed; otherwise kind and city go back to -1, which GetChoice reports as no deal.
void CForeignerGaikouKousyouCmdDialog::OnCancel() {
    // A closing program breaks the choice off without asking.
    if (!IsQuitting() && AskRuleRequestYesNo(db_, RuleRequest(kTribeCancelQuestion)) == 0) return;
    chosenKind_ = -1;
    chosenCity_ = -1;
    CStrategyBaseCmdDialog2::OnCancel();
}

void CForeignerGaikouKousyouCmdDialog::AttachSprites() {
    CStrategyBaseCmdDialog2::AttachSprites();
    // The plates have no surface if their creation failed in BuildControls; then there is nothing
    // to put on the screen.
    if (plates_.OwnSurface()) plates_.AddToCurrentScreen();
}

bool CForeignerGaikouKousyouCmdDialog::DetachSprites() {
    plates_.RemoveFromScreen();
    return CStrategyBaseCmdDialog2::DetachSprites();
}

void CForeignerGaikouKousyouCmdDialog::DestroyStandardButtons() {
    // Cleared first, so notifications raised while the controls go away are ignored by OnEvent.
    ready_ = false;
    ReleaseNegotiationInfoButton(*this, info_);
    deals_.Release();
    gold_.Release();
    // The panel and the plates are members and outlive this teardown, so their links to the client
    // view are cut before the base class runs its own.
    gold_.SetParent(nullptr);
    plates_.ReleaseSurface();
    plates_.SetParent(nullptr);
    CStrategyBaseCmdDialog2::DestroyStandardButtons();
}

void PrepareForeignTribeDialog(CForeignerGaikouKousyouCmdDialog& dialog, int32_t envoy, int32_t foreignForce) {
    CommandDialogShape shape;
    shape.width = kTribeDialogSize.x;
    shape.height = kTribeDialogSize.y;
    shape.screenId = kTribeDialogScreen;
    shape.helpTopic = kTribeDialogHelp;
    SetUpCommandDialog(dialog, shape, nullptr, nullptr, kTribeDialogClientId);
    dialog.SetParties(envoy, foreignForce);
    // No decide button is asked for: a click on a deal is itself the decision.
    dialog.SetStyle(kDialogCancel);
    dialog.SetHelpTopic(kTribeDialogHelp);
}

int32_t RunForeignTribeDialog(CGameData& db, int32_t envoy, int32_t foreignForce, ForeignTribeDeal& deal) {
    CForeignerGaikouKousyouCmdDialog dialog(db);
    PrepareForeignTribeDialog(dialog, envoy, foreignForce);
    const int32_t result = dialog.DoModal(nullptr);
    // Must precede Destroy and the check below, because the return value also depends on
    // deal.kind. A nonzero result without a chosen deal leaves kind -1 and returns 0. The
    // cancelled flag is written only for result 0, so a reused deal keeps its old flag on success.
    if (result != 0) dialog.GetChoice(deal);
    dialog.Destroy();
    if (result == 0) {
        deal.kind = -1;
        deal.cancelled = 1;
    }
    return result != 0 && deal.kind >= 8 ? 1 : 0;
}
