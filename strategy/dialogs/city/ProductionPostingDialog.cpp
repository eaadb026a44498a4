/*
 * Runs the dialog that posts an officer to a city's workshop and picks the product made there.
 * Init reads the present officer and his running unit and fills the strip; BuildControls lays out
 * the controls from that, so Init and SetFourthProduct must come first. Clicks change chosen_ and
 * selected_, and OnSelectionChanged then refreshes the product buttons, the decide button and the
 * lower panels. The dialog itself changes no posting: GetDecision hands the choice to the runner,
 * which issues the order. DestroyStandardButtons gives back what BuildControls took.
 */
#include "strategy/dialogs/city/ProductionPostingDialog.h"

#include <cstdio>
#include <string>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/records/ActionUnit.h"
#include "data/records/City.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteLabel.h"
#include "graphics/text/EnumNames.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/pictures/PersonPictureList.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/core/SmallRules.h"
#include "rules/military/SortieChecks.h"
#include "rules/officers/OfficerLists.h"
#include "ui/ListSelection.h"
#include "ui/widgets/ModalWait.h"

namespace {

constexpr int32_t kWeaponsTechnique = 9;
constexpr int32_t kShortenParam = 313;
constexpr int32_t kOfficerListButtonSkin = 832;

// Shift-JIS words of the panels.
constexpr const char* kWordTroops = "\x95\xBA\x97\xCD";                              // "兵力"
constexpr const char* kWordProducts = "\x90\xBB\x91\xA2\x95\xBA\x91\x95";            // "製造兵装"
constexpr const char* kProductionWordCurrent = "\x8C\xBB\x94z\x91\xAE";                        // "現配属"
constexpr const char* kProductionWordIntelligence = "\x92m\x97\xCD";                           // "知力"
constexpr const char* kWordMaking = "\x90\xBB\x91\xA2\x92\x86\x95\xBA\x91\x95";      // "製造中兵装"
constexpr const char* kWordAmount = "\x90\xBB\x91\xA2\x97\xCA";                      // "製造量"
constexpr const char* kWordDuration = "\x90\xBB\x91\xA2\x8A\xFA\x8A\xD4";            // "製造期間"
constexpr const char* kProductionWordPosted = "\x94z\x91\xAE\x95\x90\x8F\xAB";                 // "配属武将"
// The text is a snprintf format with one integer, the threshold read from kShortenParam; a
// replacement must keep exactly one %d.
constexpr const char* kShortenNote = "\x81\xA6%d\x88\xC8\x8F\xE3\x8A\xFA\x8A\xD4\x92Z\x8Fk";  // "※%d以上期間短縮"

struct PanelPlace {
    VxRect rect;
    ValuePanelLayout layout;
};

// The code reaches these panels by index, so their order matters: 0 is the city's name, 1 to 4 the
// product stocks, 5 the troops, 6 a bare heading, 7 to 11 the running production and 12 to 15 the
// officer now chosen. The lower row has no product panel, because the buttons show that choice.
constexpr std::array<PanelPlace, 16> kPanels = {{
    {{24, 15, 100, 36}, {10, 80, 2, 0, 0, 0, 2}},
    {{124, 15, 170, 36}, {10, 40, 2, 70, 80, 1, 0}},
    {{284, 15, 170, 36}, {10, 40, 2, 70, 80, 1, 0}},
    {{444, 15, 170, 36}, {10, 40, 2, 70, 80, 1, 0}},
    {{604, 15, 170, 36}, {10, 40, 2, 70, 80, 1, 0}},
    {{764, 15, 160, 36}, {10, 40, 2, 70, 70, 1, 0}},
    {{24, 69, 100, 36}, {10, 80, 2, 0, 0, 0, 2}},
    {{24, 131, 210, 36}, {10, 80, 2, 110, 80, 0, 2}},
    {{224, 131, 120, 36}, {10, 40, 2, 70, 30, 1, 0}},
    {{334, 131, 190, 36}, {10, 100, 2, 130, 40, 0, 0}},
    {{514, 131, 160, 36}, {10, 60, 2, 90, 50, 1, 0}},
    {{664, 131, 180, 36}, {10, 80, 2, 110, 50, 1, 0}},
    {{24, 173, 210, 36}, {10, 80, 2, 110, 80, 0, 2}},
    {{224, 173, 120, 36}, {10, 40, 2, 70, 30, 1, 0}},
    {{514, 173, 160, 36}, {10, 60, 2, 90, 50, 1, 0}},
    {{664, 173, 180, 36}, {10, 80, 2, 110, 50, 1, 0}},
}};

constexpr VxPoint kGroupAt{129, 69};
constexpr int32_t kProductButtonWidth = 160;
constexpr int32_t kProductButtonHeight = 36;
constexpr VxRect kProductionListButton{932, 173, 64, 36};
constexpr VxRect kProductionCard{65, 210, 110, 125};
constexpr VxRect kProductionCardFace{7, 5, 96, 96};  // (72, 215) on the dialog
// The label lies over the foot of the card, which spans y 210 to 335, and so it gets a priority
// one higher than the card's.
constexpr VxRect kProductionCardLabel{91, 310, 60, 20};
constexpr VxRect kProductionNote{344, 181, 160, 20};
constexpr VxPoint kProductionStripAt{220, 209};
constexpr int32_t kProductionStripVisible = 7;

int32_t StockOf(const CCity* city, int32_t product) {
    return city ? CityGetResource(*city, product, nullptr, nullptr, nullptr) : 0;
}

// The production officer's intelligence in the highlight style when his value in the
// stat the shortening design names reaches the shortening threshold.
constexpr int32_t kShortenDesign = 15;
int32_t IntelligenceStyle(CGameData& db, const CPerson& p) {
    const CHouseDesign* design = db.GetHouseDesignElement().GetHouseDesign(kShortenDesign);
    return design && GetOfficerStatValue(p, *design) >= GetAdjustParamValue(kShortenParam) ? 2 : 0;
}

int32_t FullDuration(CGameData& db, int32_t officer, int32_t product) {
    if (product < 0 || product >= 7) return 0;
    // The rule fills the durations of all seven products at once for this officer, and one is
    // picked out. OnDecide passes officer -1 to get the duration with nobody posted. A product
    // outside 0 to 6 gives 0.
    std::array<int32_t, 7> table{};
    ComputeCommandCostTable(db, table, officer);
    return table[static_cast<std::size_t>(product)];
}

}  // namespace

// Products 0 to 2 have fixed buttons, so the search starts at 3 and stops at the first product
// whose technology the city has. If 3 lacks it and 4 has it, the answer is 4; with -1 the dialog
// keeps to three buttons.
int32_t FindFourthProduct(CGameData& db, int32_t city) {
    const CCity* c = FindCity(db, city);
    if (!c) return -1;
    for (int32_t product = 3; product < kWorkshopGoods; ++product) {
        // Reset on each pass, so a product that names no technology is not judged by the one
        // before it.
        int32_t tech = -1;
        CityGetResource(*c, product, &tech, nullptr, nullptr);
        if (tech != -1 && CityHasCityTechSlot(*c, tech)) return product;
    }
    return -1;
}

// Turns the reason GetWorkshopChoices gives for a refused product into its message number; another
// reason gives -1, which UpdateButtons shows as no narration.
int32_t ProductRefusalMessage(int32_t reason) {
    switch (reason) {
        case 1: return 10495;
        case 2: return 10496;
        case 3: return 10497;
        default: return -1;
    }
}

// Destroyed here while the overrides and members of this class still exist; from a base destructor
// a virtual call would no longer reach them.
CHaizokuSeizouCmdDialog::~CHaizokuSeizouCmdDialog() { Destroy(); }

void CHaizokuSeizouCmdDialog::Init(int32_t facility) {
    facility_ = facility;
    current_ = -1;
    currentUnit_ = -1;
    const CHouse* house = FindCityHouse(db_, facility);
    if (!house) return;
    if (const CPerson* officer = house->GetOfficer()) {
        current_ = officer->GetId();
        // Only the index of a unit in use is kept. CurrentUnit looks it up again each time, so no
        // pointer to the record is held while the dialog is open.
        if (const CActionUnit* unit = house->GetOfficerActionUnit(); unit && unit->InUse()) currentUnit_ = unit->GetIndex();
    }
    std::vector<int32_t> ids(1300);
    const int32_t n = ListCityOfficers(db_, house->GetCityId(), ids, 0, 0, 1);
    // The vector is the output buffer at first and is then cut to the number written: an answer of
    // 42 leaves 42 ids, a negative one leaves none.
    ids.resize(static_cast<std::size_t>(std::clamp(n, 0, 1300)));
    // The posted officer may be absent from the city's list; he is added so that the strip can
    // show him as selected and the player can keep him.
    if (current_ >= 0 && std::find(ids.begin(), ids.end(), current_) == ids.end()) ids.push_back(current_);
    if (!ids.empty()) {
        const CHouseDesign* design = house->GetDesign();
        SortOfficersForHouse(db_, ids, design ? design->Get(HouseDesignField::relatedAbility) : -1,
                             design ? design->GetId() : -1, current_);
    }
    strip_.SetOfficers(db_, ids);
    // The choice starts at the present officer, so leaving the strip alone means no change of
    // officer.
    chosen_ = current_;
}

const CActionUnit* CHaizokuSeizouCmdDialog::CurrentUnit() const {
    if (currentUnit_ < 0) return nullptr;
    const CActionUnit* unit = db_.GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(currentUnit_));
    return unit && unit->InUse() ? unit : nullptr;
}

int32_t CHaizokuSeizouCmdDialog::UnitProduct() const {
    const CActionUnit* unit = CurrentUnit();
    if (!unit) return -1;
    const int32_t target = unit->Get(ActionUnitField::target);
    // The field's own none value becomes -1, so callers need only test for a negative product.
    return target == FieldNoneValue(ActionUnitField::target) ? -1 : target;
}

ProductionPosting CHaizokuSeizouCmdDialog::GetDecision() const {
    ProductionPosting posting;
    posting.facility = facility_;
    // The officer is -1 when nobody is selected in the strip.
    posting.officer = chosen_;
    posting.product = SelectedProduct();
    posting.notify = 1;
    return posting;
}

void CHaizokuSeizouCmdDialog::BuildControls() {
    CVexorDialogView* client = Client();
    CHouse* house = FindCityHouse(db_, facility_);
    // Leaving here has acquired nothing, and built_ stays false, so the teardown skips this
    // dialog's own controls.
    if (!client || !house) return;
    const CCity* city = house->GetCity();
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority + 1;
    const uint32_t base = static_cast<uint32_t>(record_.clientId);
    sets_.Hold({83});
    AcquireImageSets10To21(1);
    AcquireImageSets6To9(1);
    // The product buttons: three, or four with the city's fourth product.
    productCount_ = fourth_ >= 0 ? 4 : 3;
    // The width is 160 for each button plus 10: 4 x 160 + 10 = 650, and 3 x 160 + 10 = 490.
    const int32_t groupWidth = productCount_ == 4 ? 650 : 490;
    if (group_.Init(4, a, p + 1, {kGroupAt.x, kGroupAt.y, groupWidth, kProductButtonHeight}, client)) groupBuilt_ = true;
    // The first and last buttons have skins of their own and those between share 386. With three
    // buttons the final 0 is never read, because the loop stops at productCount_.
    const std::array<int32_t, 4> skins = productCount_ == 4 ? std::array<int32_t, 4>{374, 386, 386, 398}
                                                            : std::array<int32_t, 4>{374, 386, 398, 0};
    for (int32_t i = 0; i < productCount_ && groupBuilt_; ++i) {
        CVexorStrNarButton& b = products_[static_cast<std::size_t>(i)];
        // OnEvent turns this id back into the button index, so the offset of 2 must match there.
        b.Create(&group_, static_cast<int32_t>(base) + 2 + i, p + 2,
                 {kProductButtonWidth * i, 0, kProductButtonWidth, kProductButtonHeight}, a);
        b.SetSkin(CitySkin(skins[static_cast<std::size_t>(i)]), 2);
        b.SetText(GetSpecialTroopName(ProductOfButton(i)), nullptr, 2);
        group_.AddButton(&b);
    }
    // The officer list button.
    InitViewInParent(&listButton_, static_cast<int32_t>(base) + 1, p + 2, client, kProductionListButton);
    listButton_.SetImages(CitySkin(kOfficerListButtonSkin));
    listButton_.SetVisible(true);
    listButton_.SetEnabled(strip_.Count() > 0);
    listButtonRect_ = listButton_.GetAbsoluteRect();
    // The sixteen panels.
    for (std::size_t i = 0; i < kPanels.size(); ++i)
        panels_[i].Create(a, kPanels[i].rect, static_cast<int32_t>(base) + 1 + static_cast<int32_t>(i), p, kPanels[i].layout, client);
    panels_[0].SetCaption(city ? std::string(city->GetText(CityField::name)).c_str() : "");
    for (int32_t i = 0; i < 3; ++i) panels_[static_cast<std::size_t>(1 + i)].SetCaption(GetSpecialTroopName(i));
    panels_[4].SetCaption(fourth_ >= 0 ? GetSpecialTroopName(fourth_) : "");
    for (int32_t i = 0; i < 3; ++i) panels_[static_cast<std::size_t>(1 + i)].SetValueNumber(StockOf(city, i));
    if (fourth_ >= 0) panels_[4].SetValueNumber(StockOf(city, fourth_));
    panels_[5].SetCaption(kWordTroops);
    panels_[5].SetValueNumber(city ? city->Get(CityField::troops) : 0);
    panels_[6].SetCaption(kWordProducts);
    panels_[7].SetCaption(kProductionWordCurrent);
    panels_[8].SetCaption(kProductionWordIntelligence);
    panels_[9].SetCaption(kWordMaking);
    panels_[10].SetCaption(kWordAmount);
    panels_[11].SetCaption(kWordDuration);
    panels_[12].SetCaption(kProductionWordPosted);
    panels_[13].SetCaption(kProductionWordIntelligence);
    panels_[14].SetCaption(kWordAmount);
    panels_[15].SetCaption(kWordDuration);
    // The card, its label and the duration note.
    const VxPoint origin = client->GetAbsolutePosition();
    if (card_.CreateSurface(a, {origin.x + kProductionCard.x, origin.y + kProductionCard.y}, p + 2, {kProductionCard.w, kProductionCard.h}, client, true))
        DrawOfficerCard(db_, card_, current_, kProductionCardFace, nullptr);
    if (cardLabel_.CreateSurface(a, {origin.x + kProductionCardLabel.x, origin.y + kProductionCardLabel.y}, p + 3, {kProductionCardLabel.w, kProductionCardLabel.h}, client,
                                 true))
        SetSpriteLabelText(SpriteLabel{nullptr, 2, 0, 0}, &cardLabel_, kProductionWordCurrent);
    if (note_.CreateSurface(a, {origin.x + kProductionNote.x, origin.y + kProductionNote.y}, p + 3, {kProductionNote.w, kProductionNote.h}, client, true)) {
        char text[64];
        std::snprintf(text, sizeof text, kShortenNote, GetAdjustParamValue(kShortenParam));
        SetSpriteLabelText(SpriteLabel{nullptr, 0, 0, 0}, &note_, text);
    }
    // Once registered, the three sprites follow the dialog on and off the screen through
    // CCityCmdDialog.
    for (CImageSprite* sprite : {&card_, &cardLabel_, &note_}) KeepSprite(sprite);
    ShowCurrentState();
    // The officer strip with the chosen officer selected.
    strip_.Build(client, kProductionStripAt, p + 4, kProductionStripVisible, a);
    // Selecting comes after Build, because only a built list can show the mark and scroll to the
    // officer.
    strip_.Select(chosen_);
    // The initial product: the running one, else the first the facility can make.
    const int32_t running = UnitProduct();
    // UpdateButtons compares the selected product with the running one, so the index needs a value
    // before that call.
    selected_ = 0;
    UpdateButtons();
    // Products 0 to 2 are their own button index, while the fourth product always sits on button
    // 3: with fourth_ at 5, running product 5 selects button 3. Otherwise the first enabled button
    // is taken, which is why UpdateButtons has to run earlier.
    int32_t initial = -1;
    if (running >= 0 && running <= 2) initial = running;
    else if (running >= 0 && running == fourth_ && productCount_ == 4) initial = 3;
    else
        for (int32_t i = 0; i < productCount_ && initial < 0; ++i)
            if (products_[static_cast<std::size_t>(i)].IsEnabled()) initial = i;
    if (initial >= 0) {
        group_.SelectButton(&products_[static_cast<std::size_t>(initial)], false);
        selected_ = initial;
    }
    // Set last, so events and selection changes that arrive during building are ignored.
    built_ = true;
}

void CHaizokuSeizouCmdDialog::ShowCurrentState() {
    const CHouse* house = FindCityHouse(db_, facility_);
    const CPerson* officer = FindPerson(db_, current_);
    const CActionUnit* unit = CurrentUnit();
    // An officer without a unit in use has no running production, so his name is blanked along
    // with the figures.
    if (!house || !officer || !unit) {
        for (std::size_t i = 7; i <= 11; ++i) panels_[i].SetValueText("");
        return;
    }
    const int32_t product = UnitProduct();
    panels_[7].SetValueText(officer->GetFullName());
    panels_[8].SetItemStyle(CParamView2::kValue, IntelligenceStyle(db_, *officer));
    panels_[8].SetValueNumber(officer->GetIntelligence());
    panels_[9].SetValueText(GetSpecialTroopName(product));
    panels_[10].SetValueNumber(product >= 0 ? house->GetPlanPower(product, current_) : 0);
    char text[32];
    // Turns left over the full duration for this officer, each padded to two places: 2 turns left
    // of 4 reads " 2/ 4".
    std::snprintf(text, sizeof text, "%2d/%2d", unit->Get(ActionUnitField::turnsLeft), FullDuration(db_, current_, product));
    panels_[11].SetValueText(text);
}

void CHaizokuSeizouCmdDialog::UpdateChosenPanels() {
    const int32_t product = SelectedProduct();
    // Without a product there is no amount or duration to work out, and the panels keep what they
    // showed.
    if (product < 0) return;
    const CHouse* house = FindCityHouse(db_, facility_);
    const CPerson* officer = FindPerson(db_, chosen_);
    if (!house || !officer) {
        for (std::size_t i = 12; i <= 15; ++i) panels_[i].SetValueText("");
        return;
    }
    panels_[12].SetValueText(officer->GetFullName());
    panels_[13].SetItemStyle(CParamView2::kValue, IntelligenceStyle(db_, *officer));
    panels_[13].SetValueNumber(officer->GetIntelligence());
    panels_[14].SetValueNumber(house->GetPlanPower(product, chosen_));
    // A single number here, against the pair in the upper row, since this production has not been
    // ordered yet.
    panels_[15].SetValueNumber(FullDuration(db_, chosen_, product));
}

void CHaizokuSeizouCmdDialog::UpdateButtons() {
    const CHouse* house = FindCityHouse(db_, facility_);
    std::array<int32_t, kWorkshopGoods> canMake{};
    std::array<int32_t, kWorkshopGoods> why{};
    // Without a facility both arrays stay zero, so each button is disabled and has no narration.
    if (house) house->GetWorkshopChoices(nullptr, canMake, why);
    for (int32_t i = 0; i < productCount_; ++i) {
        CVexorStrNarButton& b = products_[static_cast<std::size_t>(i)];
        const int32_t product = ProductOfButton(i);
        // The product is tested before it serves as an index, since a button may stand for none.
        const bool can = product >= 0 && canMake[static_cast<std::size_t>(product)] != 0;
        b.SetEnabled(can);
        const int32_t message = can || product < 0 ? -1 : ProductRefusalMessage(why[static_cast<std::size_t>(product)]);
        RuleRequest request(message);
        // Only these two messages need an argument. Reason 3, for example, gives 10497, and the
        // product's name goes into its text slot 0.
        if (message == 10495) request.Tag(RecordKind::Technology, kWeaponsTechnique, 0);
        if (message == 10497) request.Text(0, GetSpecialTroopName(product));
        b.SetDisabledNarration(message < 0 ? "" : Text(request).c_str());
        b.Refresh();
    }
    // Nothing changes when the post is empty and stays empty, or when the same officer goes on
    // with the same product. If he is posted but has no unit in use, the second test fails and
    // decide stays available, so his production can be started.
    const bool unchanged = (current_ < 0 && chosen_ < 0) ||
                           (chosen_ == current_ && CurrentUnit() && UnitProduct() == SelectedProduct());
    SetDecide(!unchanged, kNothingChangesMessage);
}

void CHaizokuSeizouCmdDialog::OnSelectionChanged() {
    if (!built_) return;
    UpdateButtons();
    UpdateChosenPanels();
}

void CHaizokuSeizouCmdDialog::SetVisible(bool on) {
    CCityCmdDialog::SetVisible(on);
    // The base call applies the visibility to the dialog as a whole, so the unused fourth stock
    // panel is hidden again after it.
    if (built_ && fourth_ < 0) panels_[4].SetVisible(false);
}

void CHaizokuSeizouCmdDialog::RunOfficerList() {
    // The list's priority is 0x1000 above the dialog's, well past the few steps its own controls
    // use.
    strip_.RunOfficerList(record_.priority + 0x1000, OfficerCommandViews(kProductionOfficerPage));
}

void CHaizokuSeizouCmdDialog::OnEvent(const ViewNotification& n) {
    if (built_ && n.Is(ViewNotify::Click)) {
        const int32_t base = record_.clientId;
        if (n.id == base + 1 && listButton_.IsEnabled()) {
            RunOfficerList();
        } else if (n.id >= base + 2 && n.id < base + 2 + productCount_) {
            // With base 100 and three products, ids 102, 103 and 104 give 0, 1 and 2. A disabled
            // button leaves the selection alone.
            const int32_t i = n.id - base - 2;
            if (products_[static_cast<std::size_t>(i)].IsEnabled()) selected_ = i;
        }
        // Whatever was clicked, the chosen officer is the strip's selection.
        chosen_ = strip_.FirstSelected();
        OnSelectionChanged();
    } else if (built_ && n.Is(ViewNotify::Gesture) && (static_cast<uint32_t>(n.id) & kGestureEnd)) {
        OnSelectionChanged();
    }
    // Handled events are passed on too, because the right-click cancel lives in the base class.
    CCityCmdDialog::OnEvent(n);
}

void CHaizokuSeizouCmdDialog::OnDecide() {
    const CActionUnit* unit = CurrentUnit();
    const int32_t product = SelectedProduct();
    // Covers a new officer or product replacing a running production; a first posting has nothing
    // to lose and goes through without a question.
    if (chosen_ >= 0 && current_ >= 0 && unit && (chosen_ != current_ || product != UnitProduct())) {
        // A change that lengthens the running production asks first.
        if (unit->Get(ActionUnitField::turnsLeft) < FullDuration(db_, chosen_, product)) {
            RuleRequest question(10498);
            question.Tag(RecordKind::Person, chosen_, 0);
            if (AskRuleRequestYesNo(db_, question) == 0) return;
        }
    } else if (chosen_ < 0 && current_ >= 0 && unit) {
        // The officer is being withdrawn, so the turns left are compared with the duration for no
        // officer.
        if (unit->Get(ActionUnitField::turnsLeft) < FullDuration(db_, -1, product)) {
            if (AskRuleRequestYesNo(db_, RuleRequest(10499)) == 0) return;
        }
    }
    // Result 1 marks a decision, where OnCancel stores 0 and raises ModalAbort instead.
    SetResult(1);
    ModalResult = 0;
}

void CHaizokuSeizouCmdDialog::DestroyStandardButtons() {
    // The flag makes a repeated call harmless to these controls: the second time only the base
    // teardown runs.
    if (built_) {
        strip_.Release();
        for (int32_t i = 0; i < productCount_; ++i) {
            CVexorStrNarButton& b = products_[static_cast<std::size_t>(i)];
            // Each button leaves the group before it is released, and the group goes only after
            // its buttons, so neither keeps a pointer to something already released.
            group_.RemoveButton(&b);
            if (CView* parent = b.Parent()) parent->RemoveChild(&b);
            b.Release();
        }
        if (groupBuilt_) {
            if (CView* parent = group_.Parent()) parent->RemoveChild(&group_);
            group_.Release();
            groupBuilt_ = false;
        }
        if (CView* parent = listButton_.Parent()) parent->RemoveChild(&listButton_);
        listButton_.Release();
        for (CParamView2& panel : panels_) {
            panel.Release();
            panel.SetParent(nullptr);
        }
        for (CImageSprite* s : {&card_, &cardLabel_, &note_}) {
            // The sprite comes off the screen before its surface is released, so the screen has
            // nothing left to draw from it.
            s->RemoveFromScreen();
            s->ReleaseSurface();
            s->SetParent(nullptr);
        }
        // Drops the registered pointers, so later visibility and detach calls no longer touch
        // these sprites.
        ForgetSprites();
        // These two calls and the release of sets_ balance what BuildControls acquired, in reverse
        // order; an extra acquire there needs its counterpart here.
        AcquireImageSets6To9(0);
        AcquireImageSets10To21(0);
        sets_.Release();
        built_ = false;
    }
    CCityCmdDialog::DestroyStandardButtons();
}

int32_t RunHaizokuSeizouCmdDialog(CGameData& db, zngl::IMemoryAllocator* secondAllocator, int32_t facility,
                                  zngl::IMemoryAllocator* viewAllocator) {
    CommandDialogShape shape;
    shape.width = kProductionDialogWidth;
    shape.height = kProductionDialogHeight;
    shape.screenId = kProductionDialogScreen;
    shape.helpTopic = kProductionHelpTopic;
    // Only a built production facility of a city opens the dialog.
    const CHouse* house = FindCityHouse(db, facility);
    // The facility must exist, be built, be a workshop and belong to a city; otherwise 0 is
    // returned and no dialog is made.
    if (!house || house->IsEmpty() || house->IsUnbuilt() || house->GetHouseKind() != kHouseKindWorkshop || house->GetCityId() < 0)
        return 0;
    const int32_t city = house->GetCityId();
    return RunCityDialog<CHaizokuSeizouCmdDialog>(
        db, shape, viewAllocator, secondAllocator,
        [&](CHaizokuSeizouCmdDialog& d) {
            d.Init(facility);
            // The fourth product decides the number of buttons and the width of their group, so it
            // has to be known before the controls are built.
            d.SetFourthProduct(FindFourthProduct(db, city));
        },
        [&](const ProductionPosting& posting) { IssueProductionOrder(db, posting); });
}
