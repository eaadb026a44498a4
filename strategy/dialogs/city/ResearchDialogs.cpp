/*
 * Shows the research command's two pages and carries one ResearchOrder between them until it is
 * issued or dropped. Both pages follow the same pattern: BuildControls gives each control an id
 * derived from the dialog's client id, OnEvent turns a clicked id back into an index, and
 * DestroyStandardButtons takes the controls down, with built_ marking whether there is anything to
 * handle. On the researcher page the two officer widgets hold the selection itself, and each
 * change of officers ends in Evaluate, which asks the rules for a fresh evaluation and refills the
 * panels from it. The runner copies what it needs out of a page before destroying it.
 */
#include "strategy/dialogs/city/ResearchDialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "graphics/Surface.h"
#include "graphics/sprite/SpriteLabel.h"
#include "graphics/surface/FramedSurface.h"
#include "lists/columns/OfficerColumns.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerRules.h"
#include "ui/ListSelection.h"
#include "ui/widgets/ControlId.h"
#include "ui/widgets/ModalWait.h"

namespace {

constexpr int32_t kInstructionMessage = 11034;
// Evaluate fills this message with the ability threshold as its number 0 and shows it while the
// pair shortens the research.
constexpr int32_t kShortenedMessage = 11035;
constexpr int32_t kTwoCandidatesMessage = 11036;
// These rectangles count from the client view's corner. Views take them as they are, while sprites
// need the client's absolute position added first.
constexpr VxRect kResearchInstruction{195, 15, 500, 20};
constexpr VxRect kResearchPairButton{936, 111, 64, 36};
constexpr VxRect kResearchShortenNote{764, 119, 236, 20};
constexpr int32_t kWidgetX = 313;
// The second widget stands at 313 + 230 = 543. With widgets 220 wide this leaves 10 pixels between
// the two.
constexpr int32_t kWidgetStep = 230;
constexpr int32_t kWidgetY = 155;
constexpr int32_t kResearchLists = 78;
// The frames behind the three groups of technique buttons: the military and the political
// techniques in the window frame 699-707, the force's own in 735-743.
struct GroupFrame {
    VxRect rect;
    // Number of the first of nine consecutive frame pictures; BuildControls passes first and first
    // + 8, so 699 covers 699 to 707.
    int32_t first;
};
// Each frame begins 6 pixels left of and above the group's first button, so it has to move
// together with TechniqueButtonPlace. The force's own button, 216 by 72 at (768, 116), sits in a
// frame of 228 by 84 at (762, 110).
constexpr std::array<GroupFrame, 3> kGroupFrames = {{
    {{100, 40, 654, 218}, 699},
    {{100, 260, 868, 152}, 699},
    {{762, 110, 228, 84}, 735},
}};

// The words are Shift-JIS bytes written as escapes, so they do not depend on the encoding of this
// source file. Each character here takes two bytes, which the caption widths in BuildControls rely
// on.
constexpr const char* kResearchWordGold = "\x8B\xE0";                                          // "金"
constexpr const char* kResearchWordMilitary = "\x8CR\x97\xAA";                                 // "軍略"
constexpr const char* kResearchWordPolitical = "\x90\xAD\x97\xAA";                             // "政略"
constexpr const char* kResearchWordOwn = "\x8C\xC5\x97L";                                      // "固有"
constexpr const char* kResearchWordTechnique = "\x8C\xA4\x8B\x86\x8BZ\x96@";                   // "研究技法"
constexpr const char* kResearchWordCost = "\x8C\xA4\x8B\x86\x94\xEF\x97p";                     // "研究費用"
constexpr const char* kResearchWordGoldLeft = "\x8B\xE0\x8E\x63\x82\xE8";                      // "金残り"
constexpr const char* kResearchWordRequirement = "\x8C\xA4\x8B\x86\x95\x90\x8F\xAB\x8F\xF0\x8C\x8F";  // "研究武将条件"
constexpr const char* kResearchWordFacilities = "\x8BZ\x96@\x8F\x8A\x8C\xF8\x89\xCA";          // "技法所効果"
constexpr const char* kResearchWordResearchers = "\x8C\xA4\x8B\x86\x95\x90\x8F\xAB";           // "研究武将"
constexpr const char* kResearchWordDuration = "\x8C\xA4\x8B\x86\x8A\xFA\x8A\xD4";              // "研究期間"
constexpr const char* kResearchWordLineage = "\x8Cn\x93\x9D";                                  // "系統"
// A hex escape swallows each hex digit that follows it. A second byte that is a letter from A to
// F, such as the 0x46 here, must therefore be escaped too, while others such as "j" can stand as
// plain letters.
constexpr const char* kResearchFormatPair = "%s\x81\x46%s";                                    // "%s：%s"
constexpr const char* kResearchFormatAtLeast = "%s%d\x88\xC8\x8F\xE3";                         // "%s%d以上"
// The missing points are a %s and not a %d, so that the dash can take their place when there is no
// further step.
constexpr const char* kFormatShortened =
    "%d\x83^\x81[\x83\x93\x92Z\x8Fk\x81i\x92Z\x8Fk\x91\x9D\x89\xC1\x82\xDC\x82\xC5%sLv\x81j";  // "%dターン短縮（短縮増加まで%sLv）"
constexpr const char* kFormatNoShortening =
    "\x82\xC8\x82\xB5\x81i\x92Z\x8Fk\x91\x9D\x89\xC1\x82\xDC\x82\xC5%sLv\x81j";  // "なし（短縮増加まで%sLv）"
constexpr const char* kResearchDash = "\x81|";  // "－"
// Entries 0 to 3 follow the ability types; entry 4 is the fallback AverageCaption gives for a type
// outside that range.
constexpr std::array<const char*, 5> kAverageCaptions = {
    "\x95\xBD\x8B\xCF\x93\x9D\x97\xA6", "\x95\xBD\x8B\xCF\x95\x90\x97\xCD", "\x95\xBD\x8B\xCF\x92m\x97\xCD",
    "\x95\xBD\x8B\xCF\x90\xAD\x8E\xA1", "\x95s\x96\xBE"};  // "平均統率", "平均武力", "平均知力", "平均政治", "不明"
// In the same order of ability types as kAverageCaptions. Evaluate indexes it with the ability a
// requirement names, after checking that it lies between 0 and 3.
constexpr std::array<const char*, 4> kRequirementAbilities = {"\x93\x9D\x97\xA6", "\x95\x90\x97\xCD", "\x92m\x97\xCD",
                                                              "\x90\xAD\x8E\xA1"};

struct ResearchPanelPlace {
    VxRect rect;
    // Null where the caption depends on the technique; BuildControls then takes it from
    // AverageCaption.
    const char* caption;
};

// The position in this table is also the index into panels_ and texts_. Evaluate writes its
// results by these numbers, gives 3 and 5 a second text and restyles 6 and 7, so inserting or
// moving a row means changing Evaluate and BuildControls as well.
const std::array<ResearchPanelPlace, 8> kResearcherPanels = {{
    {{24, 15, 280, 36}, kResearchWordTechnique},
    {{294, 15, 190, 36}, kResearchWordCost},
    {{474, 15, 210, 36}, kResearchWordGoldLeft},
    {{24, 55, 400, 36}, kResearchWordRequirement},
    {{434, 55, 460, 36}, kResearchWordFacilities},
    {{24, 111, 450, 36}, kResearchWordResearchers},
    {{364, 111, 140, 36}, kResearchWordDuration},
    {{504, 111, 160, 36}, nullptr},
}};

// The range is checked before the cast, since a technique of -1 would turn into a huge unsigned
// index. The result is null for an id outside the table, and the callers test for that.
const CTechnology* FindTechnique(CGameData& db, int32_t id) {
    return id >= 0 && id < kResearchTechniques ? db.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(id)) : nullptr;
}

// The gold belongs to the district and not to the city, so the way leads from the city through its
// district field. An unknown city or district counts as 0 gold.
int32_t DistrictGold(CGameData& db, int32_t city) {
    const CCity* c = FindCity(db, city);
    const CDistrict* d = c ? FindDistrict(db, c->Get(CityField::district)) : nullptr;
    return d ? d->Get(DistrictField::gold) : 0;
}

}  // namespace

std::string FacilityShorteningText(const ResearchEvaluation& e) {
    // With 30 points missing the text reads "30Lv"; at the top the dash stands there instead of
    // the number.
    const std::string next = e.atTop ? std::string(kResearchDash) : std::to_string(e.pointsToNext);
    char text[128];
    // The number of turns appears in the first format alone, so without a shortening the sentence
    // begins with the word for none and still tells how far the next step is.
    if (e.facilityTurns > 0) std::snprintf(text, sizeof text, kFormatShortened, e.facilityTurns, next.c_str());
    else std::snprintf(text, sizeof text, kFormatNoShortening, next.c_str());
    return text;
}

const char* AverageCaption(int32_t abilityType) {
    return abilityType >= 0 && abilityType < 4 ? kAverageCaptions[static_cast<std::size_t>(abilityType)] : kAverageCaptions[4];
}

// --- the technique page ----------------------------------------------------------------

CStrategyKenkyuuCmdDialog::~CStrategyKenkyuuCmdDialog() { Destroy(); }

// Without a client view or a known city the page stays empty and built_ stays false, so that
// OnEvent and DestroyStandardButtons leave the unmade controls alone.
void CStrategyKenkyuuCmdDialog::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client || !FindCity(db_, city_)) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority + 1;
    const uint32_t base = static_cast<uint32_t>(record_.clientId);
    // The image sets are held before anything is drawn and let go in DestroyStandardButtons, after
    // the controls that use them.
    sets_.Hold({65, 50, 70, 53, 97, 186, 99});
    panels_[0].Create(a, {25, 7, 160, 36}, static_cast<int32_t>(MakeControlId(base, 0, 1)), p, {10, 40, 2, 60, 90, 1, 0}, client);
    panels_[0].SetCaption(kResearchWordGold);
    panels_[0].SetValueNumber(DistrictGold(db_, city_));
    const std::array<std::pair<VxPoint, const char*>, 3> headings = {
        {{{34, 64}, kResearchWordMilitary}, {{34, 284}, kResearchWordPolitical}, {{768, 76}, kResearchWordOwn}}};
    // Panel 0 is the gold, so heading i goes into panels_[i + 1] and takes number i + 2 in the id
    // group.
    for (std::size_t i = 0; i < headings.size(); ++i) {
        panels_[i + 1].Create(a, {headings[i].first.x, headings[i].first.y, 60, 36},
                              static_cast<int32_t>(MakeControlId(base, 0, static_cast<int32_t>(i) + 2)), p, {10, 40, 2, 0, 0, 0, 2},
                              client);
        panels_[i + 1].SetCaption(headings[i].second);
    }
    // Sprites are placed in absolute coordinates, unlike the panels above, which stand relative to
    // the client.
    const VxPoint origin = client->GetAbsolutePosition();
    if (instruction_.CreateSurface(a, {origin.x + kResearchInstruction.x, origin.y + kResearchInstruction.y}, p + 1, {kResearchInstruction.w, kResearchInstruction.h},
                                   client, true))
        SetSpriteLabelText(SpriteLabel{nullptr, 0, 0, 0}, &instruction_, Text(kInstructionMessage).c_str());
    KeepSprite(&instruction_);
    for (std::size_t i = 0; i < groupFrames_.size(); ++i) {
        const GroupFrame& g = kGroupFrames[i];
        CImageSprite& frame = groupFrames_[i];
        // A frame whose surface cannot be made is left out; the buttons of its group are still
        // built.
        if (!frame.CreateSurface(a, {origin.x + g.rect.x, origin.y + g.rect.y}, p, {g.rect.w, g.rect.h}, client, true)) continue;
        CVexorSurface* surface = frame.OwnSurface();
        BuildFramedSurface(g.first, g.first + 8, &surface, {0, 0, g.rect.w, g.rect.h}, FrameLayout::Auto, a);
        // The frame was drawn straight onto the sprite's own surface, so the surface is marked as
        // written once the drawing is done.
        MarkSurfaceWritten(*frame.OwnSurface());
        KeepSprite(&frame);
    }
    std::array<int32_t, kResearchTechniques> states{};
    // The states of all techniques are worked out before the first button is made, because which
    // one of 17 to 21 shows depends on the states of the ones before it.
    ComputeCityResearchStates(db_, city_, states);
    const std::array<bool, kResearchTechniques> shown = ShownTechniques(states);
    for (int32_t i = 0; i < kResearchTechniques; ++i) {
        CTechnoButton& b = buttons_[static_cast<std::size_t>(i)];
        const int32_t state = states[static_cast<std::size_t>(i)];
        if (!shown[static_cast<std::size_t>(i)]) {
            // A button left out still keeps its id and state, so Button(i) answers for each
            // technique whether it shows or not.
            b.Leave(i, state);
            continue;
        }
        // The control id is made from the technique's number, which lets OnEvent get the technique
        // back from a click. The priority p + 2 differs from that of the group frames, which have
        // p.
        b.Build(db_, client, static_cast<int32_t>(MakeControlIdOfIndex(base, i)), p + 2, TechniqueButtonPlace(i), city_, i, state, a);
        // A refusal of -1 means the state has no message of its own, and the disabled narration is
        // then left empty.
        const int32_t refusal = TechniqueRefusalMessage(state);
        b.SetDisabledNarration(refusal < 0 ? "" : Text(refusal).c_str());
        b.SetShown(true);
    }
    built_ = true;
}

// A click on a shown and enabled technique ends the page at once; there is no separate decide
// step. Clicks on other controls just go on to the base class.
void CStrategyKenkyuuCmdDialog::OnEvent(const ViewNotification& n) {
    if (built_ && n.Is(ViewNotify::Click)) {
        const int32_t i = GetControlIndex(static_cast<uint32_t>(record_.clientId), static_cast<uint32_t>(n.id));
        if (i >= 0 && i < kResearchTechniques) {
            const CTechnoButton& b = buttons_[static_cast<std::size_t>(i)];
            // The button's own id is compared as well, because the index alone does not prove that
            // the click came from this button. Shown() keeps out the techniques that were only
            // noted through Leave.
            if (b.Id() == n.id && b.Shown() && b.IsEnabled()) {
                // The runner takes a nonzero DoModal result together with Chosen() as a choice, so
                // the technique is stored before the page is closed.
                chosen_ = i;
                SetResult(1);
                ModalResult = 0;
            }
        }
    }
    CCityCmdDialog::OnEvent(n);
}

// Because built_ is cleared at the end of the block, a second call skips the page's own controls
// and goes straight to the base class.
void CStrategyKenkyuuCmdDialog::DestroyStandardButtons() {
    if (built_) {
        for (CTechnoButton& b : buttons_) b.Release();
        for (CParamView2& panel : panels_) {
            panel.Release();
            panel.SetParent(nullptr);
        }
        instruction_.RemoveFromScreen();
        instruction_.ReleaseSurface();
        for (CImageSprite& frame : groupFrames_) {
            frame.RemoveFromScreen();
            frame.ReleaseSurface();
            frame.SetParent(nullptr);
        }
        ForgetSprites();
        instruction_.SetParent(nullptr);
        // The image sets go last, when no control or sprite of the page is left to draw from them.
        sets_.Release();
        built_ = false;
    }
    CCityCmdDialog::DestroyStandardButtons();
}

// --- the researcher page ---------------------------------------------------------------

CStrategyKenkyuuSelectBushouCmdDialog::~CStrategyKenkyuuSelectBushouCmdDialog() { Destroy(); }

// Has to run before the page is shown, since BuildControls reads the technique and the candidates.
void CStrategyKenkyuuSelectBushouCmdDialog::SetOrder(int32_t city, int32_t technique) {
    city_ = city;
    technique_ = technique;
    candidates_.assign(1500, -1);
    const int32_t n = ListResearchCandidates(db_, city, technique, candidates_);
    // The list is cut to the number of officers found. The clamp turns a negative count into an
    // empty list and keeps a count above the 1500 places from growing it with further entries.
    candidates_.resize(static_cast<std::size_t>(std::clamp(n, 0, 1500)));
}

// The technique's first requirement decides the ability; -1 stands for an unknown technique. The
// sorting, the list page, the widgets and the average's caption all go by this one value.
int32_t CStrategyKenkyuuSelectBushouCmdDialog::AbilityType() const {
    const CTechnology* t = FindTechnique(db_, technique_);
    return t ? t->Get(TechnologyField::requirementAbility, 0) : -1;
}

// The officer lists open on the page of the technique's ability, that ability first.
ListPageTable CStrategyKenkyuuSelectBushouCmdDialog::ResearchOfficerViews() const {
    const int32_t type = AbilityType();
    // Ability type 2, for example, opens the page kResearchOfficerPage + 2. A type outside 0 to 3
    // gets an empty page table.
    return type >= 0 && type < 4 ? OfficerCommandViews(kResearchOfficerPage + type) : ListPageTable{};
}

std::array<int32_t, 2> CStrategyKenkyuuSelectBushouCmdDialog::Officers() const {
    return {widgets_[0].Officer(), widgets_[1].Officer()};
}

// Works on a copy, so candidates_ keeps the order the rules gave it, from which BuildControls
// takes the first pair. A leaveOut of -1 drops nobody.
std::vector<int32_t> CStrategyKenkyuuSelectBushouCmdDialog::SortedCandidates(int32_t leaveOut) const {
    std::vector<int32_t> ids;
    for (int32_t id : candidates_)
        if (id != leaveOut) ids.push_back(id);
    const int32_t type = AbilityType();
    const auto ability = [&](int32_t id) {
        // A missing person or an ability type outside 0 to 3 counts as 0, so the order then falls
        // back to the ids.
        const CPerson* p = FindPerson(db_, id);
        return p && type >= 0 && type < 4 ? p->GetAbility(type) : 0;
    };
    std::stable_sort(ids.begin(), ids.end(), [&](int32_t a, int32_t b) {
        const int32_t va = ability(a), vb = ability(b);
        // Officers 12, 9 and 7 with abilities 90, 85 and 85 come out as 12, 7, 9: the higher value
        // goes first and the lower id breaks the tie.
        return va != vb ? va > vb : a < b;
    });
    return ids;
}

void CStrategyKenkyuuSelectBushouCmdDialog::BuildControls() {
    CVexorDialogView* client = Client();
    const CTechnology* tech = FindTechnique(db_, technique_);
    // The technique is needed here too, because the captions and the requirements come from its
    // record.
    if (!client || !FindCity(db_, city_) || !tech) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority + 1;
    const uint32_t base = static_cast<uint32_t>(record_.clientId);
    // The facility icons of the officers at work come from the main screen's set 0.
    sets_.Hold({65, 50, 53, 0});
    // Index 0 is the pair button and indexes 1 and 2 are the widgets; OnEvent depends on this
    // numbering.
    InitViewInParent(&pairButton_, static_cast<int32_t>(MakeControlIdOfIndex(base, 0)), p + 2, client, kResearchPairButton);
    pairButton_.SetImages(CitySkin(832));
    pairButton_.SetVisible(true);
    pairButton_.SetEnabled(true);
    pairRect_ = pairButton_.GetAbsoluteRect();
    // With two candidates or fewer nobody is left to swap in, so the widgets are disabled and
    // their narration says why. The pair button stays enabled either way.
    const bool choosable = candidates_.size() > 2;
    const std::string twoOnly = Text(kTwoCandidatesMessage);
    for (int32_t i = 0; i < 2; ++i) {
        CBushouSelectionWidget& w = widgets_[static_cast<std::size_t>(i)];
        w.Place(client, static_cast<int32_t>(MakeControlIdOfIndex(base, i + 1)), record_.priority + 255,
                {kWidgetX + kWidgetStep * i, kWidgetY}, a);
        w.SetEnabled(choosable);
        w.SetDisabledNarration(choosable ? "" : twoOnly.c_str());
    }
    for (std::size_t i = 0; i < kResearcherPanels.size(); ++i) {
        const bool wide = i == 3 || i == 5;
        // The caption's field fits its words (18 pixels a character).
        const char* caption = kResearcherPanels[i].caption ? kResearcherPanels[i].caption : AverageCaption(AbilityType());
        const int32_t w = kResearcherPanels[i].rect.w;
        // A caption of six characters has 12 bytes, giving 12 / 2 * 18 + 16 = 124 pixels. Three
        // characters would give 70 and are raised to the minimum of 80.
        const int32_t cw = std::max<int32_t>(80, static_cast<int32_t>(std::strlen(caption)) / 2 * 18 + 16);
        // The value starts 20 pixels after the caption's width and takes what is left, at least
        // 20. Panel 6 is 140 wide with a caption of 88, so 140 - 88 - 30 = 22 pixels remain.
        panels_[i].Create(a, kResearcherPanels[i].rect, static_cast<int32_t>(MakeControlId(base, 1, static_cast<int32_t>(i) + 1)), p,
                          {10, cw, 2, cw + 20, std::max(20, w - cw - 30), 0, 0}, client);
        panels_[i].SetCaption(caption);
        if (wide) {
            // The second text begins 50 pixels past the middle: in panel 3, which is 400 wide, at
            // 250 with a width of 140.
            const ValuePanelExtraItem extra[1] = {{kResearcherPanels[i].rect.w / 2 + 50, kResearcherPanels[i].rect.w / 2 - 60, 0, 0}};
            panels_[i].CreateExtraItems(extra, 1);
        }
    }
    const VxPoint origin = client->GetAbsolutePosition();
    shortenNote_.CreateSurface(a, {origin.x + kResearchShortenNote.x, origin.y + kResearchShortenNote.y}, p + 1, {kResearchShortenNote.w, kResearchShortenNote.h},
                               client, true);
    KeepSprite(&shortenNote_);
    // The two best candidates first.
    for (int32_t i = 0; i < 2; ++i)
        widgets_[static_cast<std::size_t>(i)].SetOfficer(
            db_, static_cast<std::size_t>(i) < candidates_.size() ? candidates_[static_cast<std::size_t>(i)] : -1, AbilityType(), 0);
    // Must be set before Evaluate, which returns at once while built_ is false. The widgets were
    // filled with a threshold of 0, and Evaluate gives them the real one.
    built_ = true;
    Evaluate();
}

// Works the page out anew from the two officers now in the widgets. BuildControls and both
// choosing methods call it last, so the panels and evaluation_ match the pair shown.
void CStrategyKenkyuuSelectBushouCmdDialog::Evaluate() {
    if (!built_) return;
    ResearchOrder order;
    order.city = city_;
    order.technology = technique_;
    order.officers = Officers();
    EvaluateResearchOrder(db_, order, evaluation_);
    const CTechnology* tech = FindTechnique(db_, technique_);
    const int32_t type = AbilityType();
    // The officers stay the same here; they are set again because the threshold that decides the
    // highlight is known only after the evaluation.
    for (CBushouSelectionWidget& w : widgets_) w.SetOfficer(db_, w.Officer(), type, evaluation_.threshold);
    char text[160];
    texts_[0] = tech ? std::string(tech->GetText(TechnologyField::name)) : std::string();
    texts_[1] = std::to_string(evaluation_.cost);
    // With 300 gold and a cost of 500 the panel shows 0 and not -200.
    texts_[2] = std::to_string(std::max(0, DistrictGold(db_, city_) - evaluation_.cost));
    // The requirements: the troop lineage first when the technique asks for one, then
    // each ability requirement at the force's current level.
    std::string first, second;
    // Gives requirement i at the evaluated level, or an empty string when there is none or its
    // ability lies outside 0 to 3. It writes into the shared text buffer and returns a copy of it.
    const auto atLeast = [&](int32_t i) {
        int32_t ability = -1;
        int64_t value = 0;
        if (!TechnologyRequirement(db_, technique_, evaluation_.level, i, &ability, &value) || ability < 0 || ability >= 4)
            return std::string();
        std::snprintf(text, sizeof text, kResearchFormatAtLeast, kRequirementAbilities[static_cast<std::size_t>(ability)],
                      static_cast<int32_t>(value));
        return std::string(text);
    };
    // A negative troop type means that the technique asks for no lineage; both places then go to
    // ability requirements 0 and 1. With a lineage only requirement 0 still finds room.
    const int32_t troop = tech ? tech->Get(TechnologyField::troopType) : -1;
    if (tech && troop >= 0) {
        const CHeika* heika = db_.GetHeikaElement().GetHeika(static_cast<uint32_t>(troop));
        // The temporary string with the lineage's name lives until this call ends, so its c_str()
        // holds for the formatting but must not be kept.
        std::snprintf(text, sizeof text, kResearchFormatPair, kResearchWordLineage,
                      heika ? std::string(heika->GetText(HeikaField::name)).c_str() : "");
        // Copied before atLeast runs, since atLeast overwrites the same buffer.
        first = text;
        second = atLeast(0);
    } else if (tech) {
        first = atLeast(0);
        second = atLeast(1);
    }
    texts_[3] = first;
    texts_[4] = FacilityShorteningText(evaluation_);
    const CPerson* a = FindPerson(db_, widgets_[0].Officer());
    const CPerson* b = FindPerson(db_, widgets_[1].Officer());
    texts_[5] = a ? a->GetFullName() : "";
    texts_[6] = std::to_string(evaluation_.turns);
    texts_[7] = std::to_string(evaluation_.average);
    // The duration and the average in the highlight style while the pair shortens the research.
    panels_[6].SetItemStyle(CParamView2::kValue, evaluation_.shortened ? 2 : 0);
    panels_[7].SetItemStyle(CParamView2::kValue, evaluation_.shortened ? 2 : 0);
    for (std::size_t i = 0; i < panels_.size(); ++i) panels_[i].SetValueText(texts_[i].c_str());
    // Panels 3 and 5 show two texts each: the second requirement, and the second researcher beside
    // the first.
    panels_[3].SetExtraItemText(0, second.c_str());
    panels_[5].SetExtraItemText(0, b ? b->GetFullName() : "");
    // The note's surface may have failed in BuildControls, and then there is nothing to write on.
    // Without a shortening an empty text clears the earlier note.
    if (shortenNote_.OwnSurface()) {
        RuleRequest note(kShortenedMessage);
        note.Number(0, evaluation_.threshold);
        SetSpriteLabelText(SpriteLabel{nullptr, 0, 2, 0}, &shortenNote_, evaluation_.shortened ? Text(note).c_str() : "");
    }
    // The page can be decided only while both widgets hold an officer.
    SetDecide(widgets_[0].Officer() >= 0 && widgets_[1].Officer() >= 0, -1);
}

// Opens the list with the present pair marked: the first officer through OfficerRows, the second
// by the loop below, as OfficerRows takes just one id.
void CStrategyKenkyuuSelectBushouCmdDialog::ChoosePair() {
    const std::vector<int32_t> sorted = SortedCandidates(-1);
    const std::array<int32_t, 2> now = Officers();
    std::vector<ListItem> rows = OfficerRows(db_, sorted, now[0]);
    for (ListItem& r : rows)
        if (r.record && static_cast<const CPerson*>(r.record)->GetId() == now[1]) r.selected = 1;
    ListSelectionRequest request;
    request.items = rows;
    request.code = kResearchLists;
    request.pageTable = ResearchOfficerViews();
    request.selectionMode = kSeveralChoices;
    request.selectionLimit = 2;
    request.displayKind = kDisplayWithDecide;
    request.priority = 0x58000;
    // The page is hidden while the list is open and shown again below, whichever way the list
    // ends.
    SetVisible(false);
    if (RunListSelection(request) >= 0) {
        std::vector<int32_t> picked;
        // The officers are taken in row order, which need not be the order in which they were
        // picked.
        for (const ListItem& r : rows)
            if (r.selected && r.record && picked.size() < 2) picked.push_back(static_cast<const CPerson*>(r.record)->GetId());
        // Anything but two officers leaves the former pair in place. The threshold of 0 is
        // temporary, as Evaluate follows.
        if (picked.size() == 2)
            for (int32_t i = 0; i < 2; ++i) widgets_[static_cast<std::size_t>(i)].SetOfficer(db_, picked[static_cast<std::size_t>(i)], AbilityType(), 0);
    }
    SetVisible(true);
    Evaluate();
}

// Takes widget 0 or 1, and 1 - widget is the other one. Its officer is left out of the list, so
// the same officer cannot stand in both.
void CStrategyKenkyuuSelectBushouCmdDialog::ChooseOne(int32_t widget) {
    const int32_t other = widgets_[static_cast<std::size_t>(1 - widget)].Officer();
    const std::vector<int32_t> sorted = SortedCandidates(other);
    std::vector<ListItem> rows = OfficerRows(db_, sorted, -1);
    ListSelectionRequest request;
    request.items = rows;
    request.code = kResearchLists;
    request.pageTable = ResearchOfficerViews();
    request.selectionMode = kSingleChoice;
    request.displayKind = kDisplayChooseByClick;
    request.priority = 0x58000;
    SetVisible(false);
    if (RunListSelection(request) > 0) {
        const int32_t picked = FirstSelectedOfficer(rows);
        if (picked >= 0) widgets_[static_cast<std::size_t>(widget)].SetOfficer(db_, picked, AbilityType(), 0);
    }
    SetVisible(true);
    Evaluate();
}

void CStrategyKenkyuuSelectBushouCmdDialog::OnEvent(const ViewNotification& n) {
    if (built_ && n.Is(ViewNotify::Click)) {
        const int32_t i = GetControlIndex(static_cast<uint32_t>(record_.clientId), static_cast<uint32_t>(n.id));
        // The index picks the control and the id comparison confirms it. Widgets are tested for
        // being enabled, so with too few candidates a click on them opens no list.
        if (i == 0 && n.id == pairButton_.Id()) ChoosePair();
        else if ((i == 1 || i == 2) && widgets_[static_cast<std::size_t>(i - 1)].Id() == n.id &&
                 widgets_[static_cast<std::size_t>(i - 1)].IsEnabled())
            ChooseOne(i - 1);
    }
    CCityCmdDialog::OnEvent(n);
}

void CStrategyKenkyuuSelectBushouCmdDialog::DestroyStandardButtons() {
    if (built_) {
        for (CBushouSelectionWidget& w : widgets_) w.Release();
        // The button leaves its parent's list before it is released, so that the parent keeps no
        // reference to it.
        if (CView* parent = pairButton_.Parent()) parent->RemoveChild(&pairButton_);
        pairButton_.Release();
        for (CParamView2& panel : panels_) {
            panel.Release();
            panel.SetParent(nullptr);
        }
        shortenNote_.RemoveFromScreen();
        shortenNote_.ReleaseSurface();
        ForgetSprites();
        shortenNote_.SetParent(nullptr);
        sets_.Release();
        built_ = false;
    }
    CCityCmdDialog::DestroyStandardButtons();
}

// --- the runner --------------------------------------------------------------------------

int32_t RunKenkyuuCmdDialog(CGameData& db, zngl::IMemoryAllocator* allocator, int32_t city) {
    // A city of a force, or nothing opens.
    if (CheckKenkyuuCommand(db, city, 1, nullptr) == 0) return 0;
    // The first two steps show a page and keep the loop going; kEnd leaves without an order and
    // kIssue leaves with a complete one.
    enum Step { kTechniques, kResearchers, kEnd, kIssue };
    // The order outlives the pages: the first fills in the technique and the facilities, the
    // second the officers and the turns. After a return to the techniques, a new choice overwrites
    // the old one.
    ResearchOrder order;
    order.city = city;
    Step step = kTechniques;
    while (step == kTechniques || step == kResearchers) {
        if (step == kTechniques) {
            // A new page is made on each pass, so nothing stays chosen on it after a cancelled
            // researcher page.
            CStrategyKenkyuuCmdDialog page(db);
            SetUpCommandDialog(page, CommandDialogShape{1024, kTechniquePageHeight, kResearchDialogScreen, kResearchHelpTopic}, allocator,
                            allocator, kCommandDialogControlBase);
            page.SetCity(city);
            page.SetStyle(kDialogCancel);
            page.SetHelpTopic(kResearchHelpTopic);
            const bool chosen = page.DoModal(nullptr) != 0 && page.Chosen() >= 0;
            if (chosen) {
                order.technology = page.Chosen();
                FindResearchFacilities(db, city, order.facilities);
            }
            page.Destroy();
            step = chosen ? kResearchers : kEnd;
        } else {
            CStrategyKenkyuuSelectBushouCmdDialog page(db);
            SetUpCommandDialog(page, CommandDialogShape{1024, kResearcherPageHeight, kResearchDialogScreen, kResearchHelpTopic},
                            allocator, allocator, kCommandDialogControlBase);
            page.SetOrder(city, order.technology);
            page.SetStyle(kDialogDecide | kDialogCancel);
            page.SetHelpTopic(kResearchHelpTopic);
            if (page.DoModal(nullptr) != 0) {
                order.officers = page.Officers();
                // Read before Destroy, from the last evaluation, which belongs to the pair just
                // copied.
                order.turns = page.Evaluation().turns;
                // Both widgets must name an officer.
                step = order.officers[0] >= 0 && order.officers[1] >= 0 ? kIssue : kEnd;
            } else {
                step = kTechniques;
            }
            page.Destroy();
        }
    }
    // Reaching kIssue is not enough for a 1; IssueResearchCommand must also accept the order.
    return step == kIssue && IssueResearchCommand(db, order) ? 1 : 0;
}
