// The texts a message reads from the records it names ({P0}, {C0:1}, ...): every record
// kind that messages name has a tag letter, a name (code 0) and a reading (code 1); the
// officer, the force and the corps have a few more fields. A record without a name (an
// empty slot, a force without a ruler) gives the empty text.
#include <string>
#include <string_view>

#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "data/GameData.h"
#include "data/records/House.h"
#include "data/records/Item.h"
#include "data/records/Military.h"
#include "data/Object.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "frame/text/FormatText.h"
#include "frame/text/SjisString.h"
#include "frame/text/SjisTexts.h"

namespace {

// Tag letter, name and reading of the record kinds whose name lies in the record itself.
struct NamedKind {
    RecordKind kind;
    char letter;
    const TextSpec* name;
    const TextSpec* reading;
};

constexpr NamedKind kNamedKinds[] = {
    {RecordKind::City, 'C', &CityField::name, &CityField::reading},
    {RecordKind::Hisaku, 'H', &HisakuField::name, &HisakuField::reading},
    {RecordKind::Item, 'I', &ItemField::name, &ItemField::reading},
    {RecordKind::Technology, 'T', &TechnologyField::name, &TechnologyField::reading},
    {RecordKind::CityTech, 'K', &CityTechField::name, &CityTechField::reading},
    {RecordKind::Tactics, 'L', &TacticsField::name, &TacticsField::reading},
    {RecordKind::Skill, 'X', &SkillField::name, &SkillField::reading},
    {RecordKind::Heika, 'B', &HeikaField::name, &HeikaField::reading},
    {RecordKind::Kingdom, 'N', &KingdomField::name, &KingdomField::reading},
    {RecordKind::Rank, 'R', &RankField::name, &RankField::reading},
    {RecordKind::HouseDesign, 'Y', &HouseDesignField::name, &HouseDesignField::reading},
};

// The kinds whose texts come from other records.
constexpr struct {
    RecordKind kind;
    char letter;
} kLinkedKinds[] = {
    {RecordKind::Person, 'P'},          {RecordKind::Force, 'F'},          {RecordKind::District, 'D'},
    {RecordKind::House, 'S'},           {RecordKind::ForeignerForce, 'E'}, {RecordKind::ForeignerDistrict, 'G'},
    {RecordKind::Gunzei, 'A'},          {RecordKind::ForeignerGunzei, 'J'},
};

const NamedKind* FindNamed(RecordKind kind) {
    for (const NamedKind& k : kNamedKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

bool Put(char* out, std::size_t size, std::string_view text) {
    CopySjisStringN(out, size, text.data(), text.size());
    return true;
}

const CPerson* FindPerson(CGameData& db, int32_t id) {
    return id >= 0 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)) : nullptr;
}

// Officer: 0 full name, 1 reading, 2 courtesy name, 3 its reading, 4 family name, 5 given name.
bool PersonText(const CPerson& p, int code, char* out, std::size_t size) {
    switch (code) {
        case 0: {
            char name[32];
            p.GetFullName(name);
            return Put(out, size, name);
        }
        case 1: return Put(out, size, p.GetText(PersonField::nameReading));
        case 2: return Put(out, size, p.GetText(PersonField::courtesyName));
        case 3: return Put(out, size, p.GetText(PersonField::courtesyNameReading));
        case 4: return Put(out, size, p.GetText(PersonField::familyName));
        case 5: return Put(out, size, p.GetText(PersonField::givenName));
        default: return false;
    }
}

// A leader's full name, or "" without one.
std::string LeaderName(CGameData& db, int32_t officer) {
    const CPerson* p = FindPerson(db, officer);
    if (!p) return {};
    char name[32];
    p->GetFullName(name);
    return name;
}

std::string_view LeaderReading(CGameData& db, int32_t officer) {
    const CPerson* p = FindPerson(db, officer);
    return p ? p->GetText(PersonField::nameReading) : std::string_view();
}

// Force: 0 the force as it is shown (its kingdom's name, else the ruler's name and "軍"),
// 1 the ruler's reading, 2 the ruler's full name. No ruler: the empty text.
bool ForceText(const CForce& f, int code, char* out, std::size_t size) {
    CGameData& db = f.Db();
    const int32_t ruler = f.IsValid() ? f.Get(ForceField::ruler) : -1;
    const std::string rulerName = LeaderName(db, ruler);
    switch (code) {
        case 0: {
            if (rulerName.empty()) return Put(out, size, {});
            const CKingdom* k = db.GetKingdomElement().GetKingdom(static_cast<uint32_t>(f.Get(ForceField::kingdom)));
            if (k && !k->GetText(KingdomField::name).empty()) return Put(out, size, k->GetText(KingdomField::name));
            char text[64];
            FormatText(text, SJ("%s軍"), rulerName.c_str());
            return Put(out, size, text);
        }
        case 1: return Put(out, size, rulerName.empty() ? std::string_view() : LeaderReading(db, ruler));
        case 2: return Put(out, size, rulerName);
        default: return false;
    }
}

// Corps: 0 the viceroy's name and "軍団", 1 the viceroy's reading, 2 his full name. No
// viceroy: the empty text.
bool DistrictText(const CDistrict& d, int code, char* out, std::size_t size) {
    CGameData& db = d.Db();
    const int32_t viceroy = d.Get(DistrictField::viceroy);
    const std::string name = LeaderName(db, viceroy);
    switch (code) {
        case 0: {
            if (name.empty()) return Put(out, size, {});
            char text[64];
            FormatText(text, SJ("%s軍団"), name.c_str());
            return Put(out, size, text);
        }
        case 1: return Put(out, size, name.empty() ? std::string_view() : LeaderReading(db, viceroy));
        case 2: return Put(out, size, name);
        default: return false;
    }
}

// Facility: 0 the name of its type, 1 that type's reading; an empty slot has neither.
bool HouseText(const CHouse& h, int code, char* out, std::size_t size) {
    const CHouseDesign* design = h.GetDesign();
    switch (code) {
        case 0: return Put(out, size, design ? design->GetText(HouseDesignField::name) : std::string_view());
        case 1: return Put(out, size, design ? design->GetText(HouseDesignField::reading) : std::string_view());
        default: return false;
    }
}

// Tribe force: 0 its kingdom title's name, 1 that title's reading. The tribe records
// carry no database link: the program's database.
bool ForeignerForceText(const CForeignerForce& f, int code, char* out, std::size_t size) {
    switch (code) {
        case 0: return Put(out, size, f.GetKingdomName(GetGameData()));
        case 1: return Put(out, size, f.GetKingdomReading(GetGameData()));
        default: return false;
    }
}

// A leader's name with a suffix (code 0), his reading (1) and his full name (2); an
// empty name and reading without a leader, and without a leader the suffix alone when
// `bare` is set (an army's name "勢"), else the empty text.
bool LedText(CGameData& db, int32_t leader, const char* suffix, bool bare, int code, char* out, std::size_t size) {
    const std::string name = LeaderName(db, leader);
    switch (code) {
        case 0: {
            if (name.empty() && !bare) return Put(out, size, {});
            char text[64];
            FormatText(text, "%s%s", name.c_str(), suffix);
            return Put(out, size, text);
        }
        case 1: return Put(out, size, name.empty() ? std::string_view() : LeaderReading(db, leader));
        case 2: return Put(out, size, name);
        default: return false;
    }
}

}  // namespace

int MessageTagKindOfRecord(RecordKind kind) {
    if (const NamedKind* k = FindNamed(kind)) return MessageTagKindOf(k->letter);
    for (const auto& k : kLinkedKinds)
        if (k.kind == kind) return MessageTagKindOf(k.letter);
    return -1;
}

int CObject::GetMessageTagKind() const { return MessageTagKindOfRecord(GetKind()); }

bool CObject::GetMessageTagText(int code, char* out, std::size_t size) const {
    if (!out || size == 0) return false;
    out[0] = 0;
    if (!record_) return false;
    if (const NamedKind* k = FindNamed(GetKind())) {
        if (code == 0) return Put(out, size, GetText(*k->name));
        if (code == 1) return Put(out, size, GetText(*k->reading));
        return false;
    }
    if (const auto* p = dynamic_cast<const CPerson*>(this)) return PersonText(*p, code, out, size);
    if (const auto* f = dynamic_cast<const CForce*>(this)) return ForceText(*f, code, out, size);
    if (const auto* d = dynamic_cast<const CDistrict*>(this)) return DistrictText(*d, code, out, size);
    if (const auto* h = dynamic_cast<const CHouse*>(this)) return HouseText(*h, code, out, size);
    if (const auto* f = dynamic_cast<const CForeignerForce*>(this)) return ForeignerForceText(*f, code, out, size);
    if (const auto* d = dynamic_cast<const CForeignerDistrict*>(this))
        return LedText(GetGameData(), d->Get(ForeignerDistrictField::viceroy), SJ("軍団"), false, code, out, size);
    if (const auto* a = dynamic_cast<const CGunzei*>(this))
        return LedText(a->Db(), a->Get(GunzeiField::leaderId), SJ("勢"), true, code, out, size);
    if (const auto* a = dynamic_cast<const CForeignerGunzei*>(this))
        return LedText(GetGameData(), a->Get(ForeignerGunzeiField::leaderId), SJ("勢"), true, code, out, size);
    return false;
}
