#include "strategy/BalloonCardSource.h"

#include "strategy/ColumnCaptions.h"

#include <cstdio>
#include <string>
#include <vector>

#include "battle/core/ComboLinks.h"
#include "battle/setup/BattleSetup.h"
#include "graphics/text/EnumNames.h"
#include "data/AdjustParam.h"
#include "data/records/CityTech.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/House.h"
#include "data/records/Item.h"
#include "data/records/Military.h"
#include "data/records/NetRecords.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "frame/text/SjisString.h"
#include "graphics/messages/MessageStore.h"
#include "rules/forces/DecisionQueries.h"
#include "rules/forces/Distances.h"
#include "rules/forces/ForceQueries.h"
#include "rules/officers/OfficerRules.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/sorting/ColumnTexts.h"

namespace {

// The four ability captions, by ability kind.
constexpr const char* const* kAbilityCaptions = column_captions::kAbilities;
constexpr const char* kDistrictSuffix = "\x8C\x52\x92\x63";  // "軍団"
constexpr const char* kTurnsCaption = column_captions::kTurns;
constexpr const char* kGovernorCaption = column_captions::kGovernor;
constexpr const char* kTroopsCaption = column_captions::kTroops;
constexpr const char* kEffectCaption = "\x8C\xF8\x89\xCA";  // "効果"
constexpr const char* kSkillCaption = "\x93\xC1\x8B\x5A";   // "特技"
constexpr const char* kValueCaption = "\x89\xBF\x92\x6C";   // "価値"
constexpr int32_t kCityTypeParameter = 373;

// A field holds a value: not its own none value, and within its range.
bool Present(const FieldSpec& f, int32_t v) { return !IsFieldNone(f, v) && v >= f.minValue && v <= f.maxValue; }
// City type names by type 0-5: "大都市", "農業都市", "商業都市", "学術都市", "通常都市", "医療都市".
constexpr const char* kCityTypeNames[6] = {
    "\x91\xE5\x93\x73\x8E\x73",         "\x94\x5F\x8B\xC6\x93\x73\x8E\x73", "\x8F\xA4\x8B\xC6\x93\x73\x8E\x73",
    "\x8A\x77\x8F\x70\x93\x73\x8E\x73", "\x92\xCA\x8F\xED\x93\x73\x8E\x73", "\x88\xE3\x97\xC3\x93\x73\x8E\x73"};

// The city type's name; empty for any other type.
std::string CityTypeName(int32_t type) { return type >= 0 && type < 6 ? kCityTypeNames[type] : ""; }

constexpr const char* kServingCaption = column_captions::kServing;
constexpr const char* kStaffedColumn = column_captions::kStaffedFacilities;
constexpr const char* kStaffedLabel = "\x94\x7A\x91\xAE";                          // "配属"
constexpr const char* kBuiltColumn = column_captions::kBuiltFacilities;
constexpr const char* kBuiltLabel = "\x8E\x7B\x90\xDD";                            // "施設"
constexpr const char* kMostLabel = "\x8D\xC5\x91\xE5";                             // "最大"
constexpr const char* kRankCaption = column_captions::kRank;
constexpr const char* kLoyaltyCaption = column_captions::kLoyalty;
constexpr const char* kCommandColumn = column_captions::kCommandTroops;
constexpr const char* kCommandLabel = "\x8E\x77\x8A\xF6";                          // "指揮"
constexpr const char* kTreasureCaption = column_captions::kTreasures;
constexpr const char* kStipendCaption = column_captions::kStipend;
constexpr const char* kTransportLabel = "\x97\x41\x91\x97\x89\xC2\x94\x5C\x95\xBA\x97\xCD";  // "輸送可能兵力"
constexpr const char* kSpecialColumn = column_captions::kSpecialAttack;
constexpr const char* kSpecialLabel = "\x93\xC1\x8E\xEA";                          // "特殊"
constexpr int32_t kTransportParameter = 382;
constexpr const char* kRequiredLabel = "\x95\x4B\x97\x76\x94\x5C\x97\xCD";  // "必要能力"
constexpr int32_t kAbilityIcon = 1505;  // 1505-1507: leadership, war, intelligence
constexpr const char* kAffiliationCaption = column_captions::kAffiliation;
constexpr const char* kTacticCaption = column_captions::kTactic;
constexpr const char* kCommandCostCaption = column_captions::kCommandCost;
constexpr const char* kTeachableLabel = "\x8B\x5A\x96\x40";  // "技法"
// The force card's columns, those that relate two forces first: "相性", "心証", "名声",
// "名品", "捕虜", "金", "兵糧", "兵力".
constexpr const char* kForceColumns[] = {"\x91\x8A\x90\xAB", "\x90\x53\x8F\xD8", "\x96\xBC\x90\xBA",
                                         "\x96\xBC\x95\x69", "\x95\xDF\x97\xB8", "\x8B\xE0",
                                         "\x95\xBA\x97\xC6", "\x95\xBA\x97\xCD"};
// The troop type card's columns: "攻撃", "防御", "機動", "破壊", "遠攻", "射程"; "特殊攻撃" last.
constexpr const char* kTroopTypeColumns[] = {"\x8D\x55\x8C\x82", "\x96\x68\x8C\xE4", "\x8B\x40\x93\xAE",
                                             "\x94\x6A\x89\xF3", "\x89\x93\x8D\x55", "\x8E\xCB\x92\xF6"};

// A captioned value from a list's column: the caption as label unless told another.
struct ColumnReader {
    IColumnTextSource* source;
    void Add(BalloonCard& card, ColumnList list, const char* caption, const void* record,
             const void* context = nullptr, const char* label = nullptr, int32_t style = 0) const {
        std::string text = source ? source->ColumnText(list, caption, record, context) : std::string();
        card.values.push_back({label ? label : caption, std::move(text), style});
    }
};

// The four abilities from the officer list, in text style 3 while he is injured.
void Abilities(const ColumnReader& columns, const CPerson& p, int count, BalloonCard& card) {
    const int32_t style = p.Get(PersonField::injury) != 0 ? 3 : 0;
    for (int k = 0; k < count; ++k)
        columns.Add(card, ColumnList::Officer, kAbilityCaptions[k], &p, nullptr, nullptr, style);
}
constexpr int32_t kTallCityType = 5;

std::string Text(std::string_view v) { return std::string(v.data(), v.size()); }

// A district's name: its leader's name followed by "軍団"; empty without a leader.
std::string DistrictName(CGameData& db, const CCity& city) {
    CDistrict* d = FindDistrict(db, city.Get(CityField::district));
    if (!d) return {};
    const CPerson* leader = FindPerson(db, d->Get(DistrictField::viceroy));
    return leader ? std::string(leader->GetFullName()) + kDistrictSuffix : std::string();
}

// The player officer's mark where kinds 8 and 19 put it, when the city is the one where
// the player's officer stays and he is not dead.
constexpr BalloonCard::Mark kCityCardMark{189, 10, 48, 24};
constexpr BalloonCard::Mark kPlanCardMark{206, 6, 48, 28};
void PlayerMark(CGameData& db, const CCity& city, const BalloonCard::Mark& at, BalloonCard& card) {
    const CPerson* p = FindPerson(db, db.GetProgress(ProgressField::emperor));
    if (p && !p->IsDead() && GetProgressOfficerCityId(db) == city.GetId()) card.playerMark = at;
}

// The design card's labels: "関連能力", "関連特技", "都市技術"; "－" for no related value.
constexpr const char* kRelatedAbilityLabel = "\x8A\xD6\x98\x41\x94\x5C\x97\xCD";
constexpr const char* kRelatedSkillsLabel = "\x8A\xD6\x98\x41\x93\xC1\x8B\x5A";
constexpr const char* kCityTechsLabel = "\x93\x73\x8E\x73\x8B\x5A\x8F\x70";
constexpr const char* kNoValue = "\x81\x7C";
constexpr const char* kTroopTypeLabel = "\x95\xBA\x89\xC8";  // "兵科"
constexpr const char* kTroopKindLabel = "\x8C\x6E\x93\x9D";  // "系統"

// The troop kind's name ("槍兵", "騎兵", "弓兵", "兵器") of a troop type; empty
// without one.
std::string TroopKindText(const CHeika* h) {
    return h && h->IsValid() ? GetTroopKindName(h->Get(HeikaField::lineage)) : "";
}
// The facility kinds whose designs show their output in the city: "市場", "農園", "兵舎".
constexpr const char* kOutputKindNames[3] = {"\x8E\x73\x8F\xEA", "\x94\x5F\x89\x80", "\x95\xBA\x8E\xC9"};

// The officer value a facility design relates to, by its related-ability field: the four
// abilities, loyalty (4), troop type (6, "兵科"), tactic (7); "－" for any other value.
std::string RelatedAbilityName(int32_t related) {
    if (related >= 0 && related < kAbilityKinds) return column_captions::kAbilities[related];
    if (related == 4) return column_captions::kLoyalty;
    if (related == 6) return kTroopTypeLabel;
    if (related == 7) return column_captions::kTactic;
    return kNoValue;
}

// The description message of a skill on an online card: skills 10-15 messages 6648-6653,
// skills 17-19 messages 6654-6656, any other skill message 0.
int32_t OnlineSkillMessage(int32_t skill) {
    if (skill >= 10 && skill <= 15) return 6648 + (skill - 10);
    if (skill >= 17 && skill <= 19) return 6654 + (skill - 17);
    return 0;
}

// The strategic skills in id order: '&' for the ones he has, '*' for the others.
void StrategicSkills(CGameData& db, const CPerson& p, BalloonCard& card) {
    for (uint32_t s = 0; s < 20; ++s) {
        CSkill* skill = db.GetSkillElement().GetSkill(s);
        if (!skill || !CSkill::IsStrategicSkill(static_cast<int32_t>(s))) continue;
        card.tags.push_back({Text(skill->GetText(SkillField::name)), p.HasSkill(static_cast<int32_t>(s)) ? '&' : '*'});
    }
}

// The link marks: "連携" for partners, "強敵" for rivals, "連携なし" without any.
constexpr const char* kLinkLabel = "\x98\x41\x8C\x67";
constexpr const char* kRivalLabel = "\x8B\xAD\x93\x47";
constexpr const char* kNoLinks = "\x98\x41\x8C\x67\x82\xC8\x82\xB5";
// The kind 25 card is 140 high: the links of kind 24 go below it.
constexpr int32_t kOfficerLinksTop = 140;

// A link's mark: the other officer's given name cut to four bytes, on the frame of
// its type ('&' partners, '*' rivals).
BalloonCard::Tag LinkMark(CGameData& db, const battle::ComboLink& link, int32_t officer) {
    const CPerson* other = FindPerson(db, link.PartnerOf(officer));
    char name[5] = {};
    if (other) CopySjisString(name, sizeof name, Text(other->GetText(PersonField::givenName)).c_str());
    return {name, link.kind == battle::kLinkRival ? '*' : '&'};
}

}  // namespace

CGameData& CGameBalloonCards::Db() const { return db_ ? *db_ : GetGameData(); }

bool CGameBalloonCards::FillCard(int32_t kind, const std::array<const void*, 3>& subjects, BalloonCard& card) {
    CGameData& db = Db();
    const ColumnReader columns{columns_ ? columns_ : GetColumnTextSource()};
    switch (kind) {
        case 1: {
            // The command card: name, his district, the march turns from his city to the
            // target city (subject 1) when one is set, the four abilities and the skills.
            const auto* p = static_cast<const CPerson*>(subjects[0]);
            if (!p || !p->IsValid()) return false;
            card.title = p->GetFullName();
            columns.Add(card, ColumnList::Officer, kAffiliationCaption, p);
            if (const auto* target = static_cast<const CCity*>(subjects[1])) {
                columns.Add(card, ColumnList::City, kTurnsCaption, target, FindCity(db, p->GetCityId()));
            }
            Abilities(columns, *p, kAbilityKinds, card);
            StrategicSkills(db, *p, card);
            return true;
        }
        case 19: {
            // A city and the secret plan its force has in force: name, district, the plan's
            // name and its turns left; without a plan 0-59 exactly kind 8 on the small card.
            const auto* c = static_cast<const CCity*>(subjects[0]);
            if (!c) return false;
            card.title = Text(c->GetText(CityField::name));
            card.values.push_back({"", DistrictName(db, *c), 0});
            const CForce* f = FindForce(db, c->GetForceId());
            const int32_t plan = f ? f->GetActiveHisaku() : -1;
            const CHisaku* h = plan >= 0 && plan < 60 ? db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan)) : nullptr;
            if (!h) {
                card.small = true;
                PlayerMark(db, *c, kCityCardMark, card);
                return true;
            }
            PlayerMark(db, *c, kPlanCardMark, card);
            card.values.push_back({"\x94\xAD\x93\xAE\x92\x86\x94\xE9\x8D\xF4", Text(h->GetText(HisakuField::name)), 0});  // "発動中秘策"
            card.values.push_back({"\x8A\xFA\x8A\xD4", std::to_string(f->Get(ForceField::hisakuTurns)), 0});  // "期間"
            return true;
        }
        case 17: {
            // A battle unit (its entry in the battle's set-up): its name, its troop kind
            // ("系統") and troop type ("兵科"), its tactic with the tactic's description, and the battle skills
            // (codes 10-19) marked as its officer has them.
            const auto* e = static_cast<const BattleUnitEntry*>(subjects[0]);
            if (!e || !e->used) return false;
            card.title = FormatBattleUnitName(*e);
            const CHeika* h =
                e->troopClass >= 0 ? db.GetHeikaElement().GetHeika(static_cast<uint32_t>(e->troopClass)) : nullptr;
            card.values.push_back({kTroopKindLabel, TroopKindText(h), 0});
            card.values.push_back({kTroopTypeLabel, h && h->IsValid() ? Text(h->GetText(HeikaField::name)) : "", 0});
            const CTactics* t = e->tacticId >= 0 ? db.GetTacticsElement().GetTactics(static_cast<uint32_t>(e->tacticId))
                                                 : nullptr;
            if (t && t->IsValid()) {
                card.values.push_back({kTacticCaption, Text(t->GetText(TacticsField::name)), 0});
                card.description = Text(t->GetText(TacticsField::description));
            }
            card.tagsPerRow = 5;
            for (uint32_t s = 10; s < 20; ++s) {
                const CSkill* skill = db.GetSkillElement().GetSkill(s);
                if (!skill) continue;
                card.tags.push_back({Text(skill->GetText(SkillField::name)), e->skills[s] != 0 ? '&' : '*'});
            }
            // The running battle's links of his officer: partners, then rivals.
            BalloonCard::LinkRow partners{kLinkLabel, {}}, rivals{kRivalLabel, {}};
            for (const battle::ComboLink& link : battle::BattleComboLinks())
                if (link.Involves(e->officer))
                    (link.kind == battle::kLinkRival ? rivals : partners).marks.push_back(LinkMark(db, link, e->officer));
            if (!partners.marks.empty()) card.linkRows.push_back(std::move(partners));
            if (!rivals.marks.empty()) card.linkRows.push_back(std::move(rivals));
            if (card.linkRows.empty()) card.noLinks = kNoLinks;
            return true;
        }
        case 24: {
            // The secret-plan card of kind 25 with, below it, a mark per link of the running
            // battle that involves him; "連携なし" without one.
            const auto* p = static_cast<const CPerson*>(subjects[0]);
            if (!FillCard(25, subjects, card)) return false;
            card.linkTop = kOfficerLinksTop;
            BalloonCard::LinkRow row{kLinkLabel, {}};
            for (const battle::ComboLink& link : battle::BattleComboLinks())
                if (link.Involves(p->GetId())) row.marks.push_back(LinkMark(db, link, p->GetId()));
            if (row.marks.empty())
                card.noLinks = kNoLinks;
            else
                card.linkRows.push_back(std::move(row));
            return true;
        }
        case 18: {
            // The design card: the officer value and the skills the design relates to, its
            // output in the city for the kinds that yield gold, food or troops, its
            // description, and the city's technologies that need its kind, each in the style
            // of its state in the city (0 usable, 1 not, 2 held back by a secret plan).
            const auto* design = static_cast<const CHouseDesign*>(subjects[0]);
            const auto* city = static_cast<const CCity*>(subjects[1]);
            if (!design || !city) return false;
            card.title = Text(design->GetName());
            card.values.push_back({kRelatedAbilityLabel, RelatedAbilityName(design->Get(HouseDesignField::relatedAbility)), 0});
            const int32_t kind = design->Get(HouseDesignField::houseKind);
            if (kind >= 0 && kind < 3)
                card.values.push_back({kOutputKindNames[kind], std::to_string(design->GetOutputInCity(kind, city->GetId())), 0});
            card.values.push_back({kRelatedSkillsLabel, "", 0});
            for (int i = 0; i < 2; ++i) {
                const int32_t skill = design->Get(HouseDesignField::relatedSkills, i);
                if (!Present(HouseDesignField::relatedSkills, skill)) continue;
                if (const CSkill* s = db.GetSkillElement().GetSkill(static_cast<uint32_t>(skill)))
                    card.tags.push_back({Text(s->GetText(SkillField::name)), '&'});
            }
            card.description = Text(design->GetText(HouseDesignField::description));
            std::vector<BalloonCard::Value> techs;
            for (int32_t slot = 0; slot < CityField::cityTechs.count; ++slot) {
                const int32_t tech = city->Get(CityField::cityTechs, slot);
                if (!Present(CityField::cityTechs, tech)) continue;
                const CCityTech* t = db.GetCityTechElement().GetCityTech(static_cast<uint32_t>(tech));
                const int32_t state = CityGetCityTechState(db, *city, slot);
                if (!t || state < 0 || state > 2) continue;
                bool serves = false;
                for (int k = 0; k < CityTechField::requiredKinds.count; ++k)
                    serves = serves || t->Get(CityTechField::requiredKinds, k) == kind;
                if (serves) techs.push_back({"", Text(t->GetName()), state});
            }
            if (!techs.empty()) {
                // The label on a row of its own, then the technologies two to a row.
                if (card.values.size() % 2) card.values.push_back({"", "", 0});
                card.values.push_back({kCityTechsLabel, "", 0});
                card.values.push_back({"", "", 0});
                card.values.insert(card.values.end(), techs.begin(), techs.end());
            }
            return true;
        }
        case 20: {
            // An online card's skills: "skill:description" per filled slot of the five.
            const auto* c = static_cast<const CNetUserCard*>(subjects[0]);
            if (!c || !c->GetCard()) return false;
            for (int32_t slot = 0; slot < CNetUserCard::kSlots; ++slot) {
                const int32_t skill = c->GetSlotValue(slot);
                if (skill < 0) continue;
                const CSkill* s = db.GetSkillElement().GetSkill(static_cast<uint32_t>(skill));
                const MessageRequest message(OnlineSkillMessage(skill));
                card.lines.push_back((s ? Text(s->GetText(SkillField::name)) : std::string()) + ":" +
                                     GetMessageText(message));
            }
            return true;
        }
        case 21: {
            // The tactic the online card's catalogue card names: its name and description.
            const auto* c = static_cast<const CNetUserCard*>(subjects[0]);
            if (!c || !c->GetCard()) return false;
            const CTactics* t = db.GetTacticsElement().GetTactics(static_cast<uint32_t>(c->GetTacticId()));
            if (!t || !t->IsValid()) return false;
            card.title = Text(t->GetText(TacticsField::name));
            card.description = Text(t->GetText(TacticsField::description));
            return true;
        }
        case 25: {
            // The secret-plan card: his name, his intelligence grade as "統率+n", then up to
            // 15 plans of category 2 by the first four bytes of their names: '&' when he
            // knows the plan and his force's points cover its cost for him, '*' otherwise.
            const auto* p = static_cast<const CPerson*>(subjects[0]);
            if (!p || !p->IsValid()) return false;
            card.title = p->GetFullName();
            card.tagsPerRow = 5;
            if (const int32_t grade = decision::IntelligenceGrade(db, *p); grade > 0)
                card.tags.push_back({"\x93\x9D\x97\xA6+" + std::to_string(grade), '&'});
            const CForce* force = FindForce(db, p->GetForceId());
            const int32_t points = force ? force->GetState(ForceStateField::hisakuPoints) : 0;
            int32_t shown = 0;
            for (uint32_t plan = 0; plan < 60 && shown < 15; ++plan) {
                const CHisaku* h = db.GetHisakuElement().GetHisaku(plan);
                if (!h || h->Get(HisakuField::hisakuCategory) != 2) continue;
                char name[5];
                CopySjisString(name, sizeof name, Text(h->GetText(HisakuField::name)).c_str());
                const bool usable = p->KnowsHisaku(static_cast<int32_t>(plan)) &&
                                    GetHisakuCost(db, *p, static_cast<int32_t>(plan)) <= points;
                card.tags.push_back({name, usable ? '&' : '*'});
                ++shown;
            }
            return true;
        }
        case 0:
        case 3:
        case 4:
        case 5:
        case 6: {
            const auto* p = static_cast<const CPerson*>(subjects[0]);
            if (!p || !p->IsValid()) return false;
            card.title = p->GetFullName();
            if (kind == 3) {
                columns.Add(card, ColumnList::Officer, kRankCaption, p);
                columns.Add(card, ColumnList::Officer, kLoyaltyCaption, p);
                columns.Add(card, ColumnList::Officer, kCommandColumn, p, nullptr, kCommandLabel);
            } else if (kind == 4) {
                columns.Add(card, ColumnList::Officer, kLoyaltyCaption, p);
                columns.Add(card, ColumnList::Officer, kTreasureCaption, p);
                columns.Add(card, ColumnList::Officer, kStipendCaption, p);
            } else if (kind == 6) {
                // The troops he may lead times the transport factor; "-" when he may lead none.
                const int64_t troops = PersonMaxTroops(db, *p);
                const int32_t style = p->Get(PersonField::injury) != 0 ? 3 : 0;
                card.values.push_back({kTransportLabel,
                                       troops < 0 ? std::string("-")
                                                  : std::to_string(troops * GetAdjustParamValue(kTransportParameter)),
                                       style});
            }
            Abilities(columns, *p, kAbilityKinds, card);
            if (kind == 0 || kind == 5) {
                StrategicSkills(db, *p, card);
            }
            return true;
        }
        case 8:
        case 11:
        case 16: {
            const auto* c = static_cast<const CCity*>(subjects[0]);
            if (!c) return false;
            card.title = Text(c->GetText(CityField::name));
            if (kind == 16) {
                const int32_t type = c->Get(CityField::cityType);
                CCityType* t = type >= 0 ? db.GetCityTypeElement().GetCityType(static_cast<uint32_t>(type)) : nullptr;
                if (t) {
                    const std::string raw = Text(t->GetText(CityTypeField::description));
                    card.description = SubstituteCardNumber(raw.c_str(), GetAdjustParamValue(kCityTypeParameter));
                }
                card.tall = type == kTallCityType;
            } else {
                card.values.push_back({"", DistrictName(db, *c), 0});
                if (kind == 8) PlayerMark(db, *c, kCityCardMark, card);
                if (kind == 11) {
                    columns.Add(card, ColumnList::City, kGovernorCaption, c);
                    columns.Add(card, ColumnList::City, kServingCaption, c);
                    columns.Add(card, ColumnList::City, kTroopsCaption, c);
                }
            }
            return true;
        }
        case 9:
        case 10: {
            // The city (subject 1) and, from a reference city (subject 0), the turns a march
            // (9) or a transport (10) takes; empty for the same city, "-" when unreachable.
            const auto* ref = static_cast<const CCity*>(subjects[0]);
            const auto* c = static_cast<const CCity*>(subjects[1]);
            if (!c) return false;
            card.title = Text(c->GetText(CityField::name));
            if (ref && kind == 9) {
                // The city list's execution period from the reference city.
                columns.Add(card, ColumnList::City, kTurnsCaption, c, ref);
            } else if (ref) {
                std::string turns;
                if (ref->GetId() != c->GetId()) {
                    const int32_t n = TransportTurnsBetweenCities(db, c->GetId(), ref->GetId());
                    turns = n > 0 ? std::to_string(n) : "-";
                }
                card.values.push_back({kTurnsCaption, turns, 0});
            }
            return true;
        }
        case 2: {
            // The battle card: leadership, war and intelligence, the tactic's description
            // and the battle skills (codes 10-19), five to a row.
            const auto* p = static_cast<const CPerson*>(subjects[0]);
            if (!p || !p->IsValid()) return false;
            card.title = p->GetFullName();
            Abilities(columns, *p, 3, card);
            columns.Add(card, ColumnList::Officer, kTacticCaption, p);
            const CTactics* t = db.GetTacticsElement().GetTactics(static_cast<uint32_t>(p->Get(PersonField::tactic)));
            if (t && t->IsValid()) {
                columns.Add(card, ColumnList::Tactic, kCommandCostCaption, t);
                card.description = Text(t->GetText(TacticsField::description));
            }
            card.tagsPerRow = 5;
            for (uint32_t s = 10; s < 20; ++s) {
                CSkill* skill = db.GetSkillElement().GetSkill(s);
                if (!skill) continue;
                card.tags.push_back({Text(skill->GetText(SkillField::name)), p->HasSkill(static_cast<int32_t>(s)) ? '&' : '*'});
            }
            return true;
        }
        case 7: {
            // The city card: the type as a marked tag, the district, the governor, the troops.
            const auto* c = static_cast<const CCity*>(subjects[0]);
            if (!c) return false;
            card.title = Text(c->GetText(CityField::name));
            card.tags.push_back({CityTypeName(c->Get(CityField::cityType)), '"'});
            card.values.push_back({"", DistrictName(db, *c), 0});
            columns.Add(card, ColumnList::City, kGovernorCaption, c);
            columns.Add(card, ColumnList::City, kTroopsCaption, c);
            columns.Add(card, ColumnList::City, kServingCaption, c);
            columns.Add(card, ColumnList::City, kStaffedColumn, c, nullptr, kStaffedLabel);
            columns.Add(card, ColumnList::City, kBuiltColumn, c, nullptr, kBuiltLabel);
            card.values.push_back({kMostLabel, std::to_string(c->Get(CityField::facilitySlotCount)), 0});
            return true;
        }
        case 13: {
            // The treasure card: name, effect, granted skill, value.
            const auto* item = static_cast<const CItem*>(subjects[0]);
            if (!item || !item->IsValid()) return false;
            card.title = Text(item->GetText(ItemField::name));
            if (Present(ItemField::effectKind, item->Get(ItemField::effectKind)))
                card.values.push_back({kEffectCaption, std::to_string(item->Get(ItemField::effectValue)), 0});
            const int32_t granted = item->Get(ItemField::grantedSkill);
            if (Present(ItemField::grantedSkill, granted))
                if (CSkill* skill = db.GetSkillElement().GetSkill(static_cast<uint32_t>(granted)))
                    card.values.push_back({kSkillCaption, Text(skill->GetText(SkillField::name)), 0});
            if (Present(ItemField::value, item->Get(ItemField::value)))
                card.values.push_back({kValueCaption, std::to_string(item->Get(ItemField::value)), 0});
            return true;
        }
        case 14: {
            // The technology card: name, the abilities its next level asks of the force
            // (subject 1, a force or another object) and the description.
            const auto* t = static_cast<const CTechnology*>(subjects[0]);
            if (!t) return false;
            card.title = Text(t->GetText(TechnologyField::name));
            card.description = Text(t->GetText(TechnologyField::description));
            const auto* object = static_cast<const CObject*>(subjects[1]);
            const auto* force = object && object->GetKind() == RecordKind::Force ? static_cast<const CForce*>(object)
                                                                                  : nullptr;
            const int32_t index = t->Get(TechnologyField::id);
            if (!force || index < 0 || index >= ForceField::techLevels.count) return true;
            // No value below level 0 or once the force's level is at its maximum.
            const int32_t level = force->Get(ForceField::techLevels, index);
            if (level < 0 || level >= force->Get(ForceField::techLimits, index)) return true;
            std::string needs;
            for (int i = 0; i < 2; ++i) {
                int32_t ability = -1;
                int64_t value = 0;
                if (!TechnologyRequirement(db, index, level, i, &ability, &value) || ability < 0 ||
                    ability >= kAbilityKinds)
                    continue;
                if (!needs.empty()) needs += ' ';
                needs += std::string(kAbilityCaptions[ability]) + std::to_string(value);
                if (ability < 3) card.icons.push_back(kAbilityIcon + ability);
            }
            if (!needs.empty()) card.values.push_back({kRequiredLabel, needs, 0});
            return true;
        }
        case 22: {
            const auto* t = static_cast<const CCityTech*>(subjects[0]);
            if (!t) return false;
            card.title = Text(t->GetText(CityTechField::name));
            card.description = Text(t->GetText(CityTechField::description));
            return true;
        }
        case 23: {
            // A city's technology: the technology's texts, then each required facility kind
            // whose level-1 facility exists, with the city's finished levels of that kind
            // against the level required.
            const auto* e = static_cast<const CCityTechEntity*>(subjects[0]);
            if (!e || !e->IsValid()) return false;
            const CCityTech* t = e->GetCityTech();
            if (!t) return false;
            card.title = Text(t->GetName());
            card.description = Text(t->GetDescription());
            const CCity* city = FindCity(Db(), e->GetCityId());
            for (int32_t i = 0; i < 3; ++i) {
                const int32_t kind = t->Get(CityTechField::requiredKinds, i);
                if (!Present(CityTechField::requiredKinds, kind)) continue;
                const CHouseDesign* facility = Db().GetHouseDesignElement().GetByKindAndLevel(1, kind);
                if (!facility) continue;
                const int32_t built = city ? CitySumFacilityLevels(Db(), *city, kind, 1) : 0;
                char levels[32];
                std::snprintf(levels, sizeof levels, "%2d/%2d", built, t->Get(CityTechField::requiredLevels, i));
                card.values.push_back({Text(facility->GetName()), levels, 0});
            }
            return true;
        }
        case 26: {
            const auto* h = static_cast<const CHeika*>(subjects[0]);
            if (!h || !h->IsValid()) return false;
            card.title = Text(h->GetText(HeikaField::name));
            card.description = Text(h->GetText(HeikaField::description));
            card.values.push_back({kTroopKindLabel, TroopKindText(h), 0});
            // The troop type list's values, read for the given force (subject 1).
            for (const char* caption : kTroopTypeColumns) columns.Add(card, ColumnList::TroopType, caption, h, subjects[1]);
            columns.Add(card, ColumnList::TroopType, kSpecialColumn, h, subjects[1], kSpecialLabel);
            return true;
        }
        case 12: {
            // The force card: the ruler's name, then the force list's values, the first two
            // read against the viewing force (subject 1).
            const auto* f = static_cast<const CForce*>(subjects[0]);
            const CPerson* ruler = f ? FindPerson(db, f->Get(ForceField::ruler)) : nullptr;
            if (!ruler) return false;
            card.title = ruler->GetFullName();
            for (const char* caption : kForceColumns) columns.Add(card, ColumnList::Force, caption, f, subjects[1]);
            // With a viewing force: how many technologies the force could teach it.
            if (const auto* viewer = static_cast<const CForce*>(subjects[1])) {
                const int32_t n = ListTeachableTechnologies(db, f->GetId(), viewer->GetId(), {});
                card.values.push_back({kTeachableLabel, std::to_string(n), 0});
            }
            return true;
        }
        case 15: {
            const auto* s = static_cast<const CSkill*>(subjects[0]);
            if (!s) return false;
            card.title = Text(s->GetText(SkillField::name));
            card.description = Text(s->GetText(SkillField::description));
            return true;
        }
        default:
            return false;
    }
}

const void* GameMarkerSubject(int32_t tipKind, int32_t id) { return GameMarkerSubject(GetGameData(), tipKind, id); }

const void* GameMarkerSubject(CGameData& db, int32_t tipKind, int32_t id) {
    if (id < 0) return nullptr;
    switch (tipKind) {
        case 1: return db.GetSkillElement().GetSkill(static_cast<uint32_t>(id));
        case 2: return db.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(id));
        case 3: return FindCity(db, id);
        case 4: return db.GetCityTechElement().GetCityTech(static_cast<uint32_t>(id));
        case 5: {
            // Only a slot that holds a technology is a subject.
            const CCityTechEntity* e = db.GetCityTechEntityElement().GetCityTechEntity(static_cast<uint32_t>(id));
            return e && e->IsValid() ? e : nullptr;
        }
        default: return nullptr;
    }
}
