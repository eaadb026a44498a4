/*
 * Describes two sets of list columns as constant tables and hands them out as descriptors together
 * with the pages that select from them. A cell's value, text or sort key comes from a small
 * function that takes the row's typed record, and DescribeTable turns the tables into the untyped
 * descriptors the accessors return. A column is known by its position in its table: the page lists
 * hold such positions, ended by -1. The one changeable state here is the installed online client,
 * which the deck and synthesis columns ask each time they are evaluated.
 */
#include "lists/columns/CardColumns.h"

#include <cstring>

#include "data/GameData.h"
#include "data/records/Military.h"
#include "data/records/NetRecords.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/EnumNames.h"
#include "graphics/text/RingStringBuffer.h"
#include "graphics/text/TextCuts.h"
#include "lists/ListReferences.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/ColumnTable.h"

namespace columns {
// These specialisations must stand before DescribeTable is used for the two record types, since a
// template cannot be specialised after its first use. From yields null for a row of another record
// kind.
template <>
struct RowRecord<CNetUserCard> {
    static const CNetUserCard* From(const void* row) { return RecordOf<CNetUserCard>(row); }
};
template <>
struct RowRecord<CNetHistory> {
    static const CNetHistory* From(const void* row) { return RecordOf<CNetHistory>(row); }
};
}  // namespace columns

namespace {

using namespace columns;
using enum Align;
using enum ColumnOrderKind;
using Row = Column<CNetUserCard>;

// Null until SetOnlineCardQueries installs a client, so Synthesis and InDeck test it before each
// use.
const IOnlineCardQueries* g_online = nullptr;

// --- the card's catalogue values ---------------------------------------------------------------

CGameData& Db(const CNetUserCard& c) { return c.Db(); }
int32_t UniqueId(const CNetUserCard& c) { return c.GetUniqueId(); }
// The flag beside the text is false when the user card has no catalogue card behind it.
OrderText CardReading(const CNetUserCard& c) { return {c.GetCardReading(), c.GetCard() != nullptr}; }

// The single test for a usable troop type: the catalogue card must exist and the troop record must
// be valid. The key, the name and the lineage column all go through it, so they agree on which
// cards have none.
const CHeika* TroopType(const CNetUserCard& c) {
    const CHeika* h = c.GetCard() ? Db(c).GetHeikaElement().GetHeika(static_cast<uint32_t>(c.GetTroopType())) : nullptr;
    return h && h->IsValid() ? h : nullptr;
}
int32_t TroopKey(const CNetUserCard& c) { return TroopType(c) ? c.GetTroopType() : -1; }
const char* TroopName(const CNetUserCard& c) {
    // This comes before the special case below, so a card of type 9 without a valid troop record
    // still shows the empty text.
    if (!TroopType(c)) return "";
    // Troop type 9 is drawn by two characters of the font's private area.
    if (c.GetTroopType() == 9) return "\xF0\xB1\xF0\xB2";
    return GetRecordName(*TroopType(c));
}
const CTactics* TacticOf(CGameData& db, const CNetCard* card) {
    // A missing card becomes -1 here. The sign test on the next line must precede the cast, which
    // would turn -1 into 4294967295.
    const int32_t t = card ? card->Get(NetCardField::tacticId) : -1;
    const CTactics* x = t >= 0 ? db.GetTacticsElement().GetTactics(static_cast<uint32_t>(t)) : nullptr;
    // A tactic record with an empty name counts as no tactic, so callers need no separate check
    // for unnamed entries.
    return x && !FieldText(*x, TacticsField::name).empty() ? x : nullptr;
}
const CTactics* Tactic(const CNetUserCard& c) { return TacticOf(Db(c), c.GetCard()); }
// Both the tactic name and its description use this key, so those two columns are keyed by tactic
// id and not by their text.
int32_t TacticKey(const CNetUserCard& c) { return Tactic(c) ? c.GetTacticId() : -1; }

bool HasSkill(const CNetUserCard& c, int32_t skill) {
    for (int32_t s = 0; s < CNetUserCard::kSlots; ++s)
        if (c.GetSlotValue(s) == skill) return true;
    return false;
}
// K is the number of the skill column, not the skill id: K = 7 looks for skill 17. It is a
// template argument because a column stores a plain function pointer, which cannot carry a
// captured value.
template <int32_t K>
int32_t SkillMark(const CNetUserCard& c) { return HasSkill(c, GetCardSkillId(K)) ? 1 : 0; }

// The reference card of a synthesis, null when none.
const CNetUserCard* ReferenceCard(const CNetUserCard& c) {
    const int32_t r = GetListReferences().cardListReferenceCard;
    return r >= 0 ? Db(c).GetNetUserCardElement().GetNetUserCard(static_cast<uint32_t>(r)) : nullptr;
}
// Three results: -1 without a reference card, 0 when no client is installed or the pair has no
// entry, 1 when it has one. The lookup is compared with -1 and not tested for being positive, so
// an entry numbered 0 counts as found.
int32_t Synthesis(const CNetUserCard& c) {
    const CNetUserCard* ref = ReferenceCard(c);
    if (!ref) return -1;
    if (!g_online) return 0;
    return g_online->FindSpecialSynthesis(c.Get(NetUserCardField::cardId), ref->Get(NetUserCardField::cardId)) != -1 ? 1 : 0;
}
// Compares unique ids, not catalogue ids, so two copies of the same card are told apart and only
// the one in the deck is marked.
int32_t InDeck(const CNetUserCard& c) {
    if (!g_online) return 0;
    for (int32_t id : g_online->CurrentDeck())
        if (id == UniqueId(c)) return 1;
    return 0;
}

const char* RarityName(int rarity) {
    switch (rarity) {
        case 0: return "C";
        case 1: return "UC";
        case 2: return "R";
        case 3: return "SR";
        default: return "";
    }
}

// The function parameter accepts the table's lambdas because they capture nothing. Being
// constexpr, the helper can be used inside the constant table.
constexpr Row CardNumber(const char* caption, int32_t width, int32_t (*value)(const CNetUserCard&)) {
    return {.caption = caption, .width = width, .cell = R, .head = C, .form = Cell::Number, .value = value};
}
template <int32_t K>
constexpr Row SkillColumn(const char* caption) {
    return {.caption = caption, .width = 40, .cell = C, .head = C, .form = Cell::MarkBlank, .value = &SkillMark<K>};
}

// The position of an entry is its column number, used by the page lists below and by
// GetUserCardColumn: 0 is the name, 13 the rarity, 14 the synthesis, 15 to 23 the skills and 24
// the deck mark. Inserting an entry in the middle renumbers those after it, so the page lists must
// change too. The command cost is divided as an integer, so a stored 45 shows as 4.
constexpr Row kUserCardTable[] = {
    {.caption = SJ("武将"), .width = 80, .cell = L, .head = C, .ascendingFirst = true, .form = Cell::Text,
     .key = &UniqueId, .text = [](const CNetUserCard& c) { return c.GetName(); }, .order = Text, .orderText = &CardReading},
    {.caption = SJ("読み"), .width = 120, .cell = L, .head = C, .ascendingFirst = true, .form = Cell::Text,
     .key = &UniqueId,
     .text = [](const CNetUserCard& c) {
         // The reading is a view bounded by its length, so it is printed with an explicit size
         // into a ring buffer and needs no terminator.
         const std::string_view r = c.GetCardReading();
         return CRingStringBuffer::Format("%.*s", static_cast<int>(r.size()), r.data());
     },
     .order = Text, .orderText = &CardReading},
    CardNumber(SJ("ｺｽﾄ"), 30, [](const CNetUserCard& c) { return c.GetCost(); }),
    CardNumber("Lv", 20, [](const CNetUserCard& c) { return c.GetLevel(); }),
    CardNumber(SJ("経験"), 40, [](const CNetUserCard& c) { return c.GetExperienceInLevel(); }),
    CardNumber(SJ("統率"), 40, [](const CNetUserCard& c) { return c.GetStat0(); }),
    CardNumber(SJ("武力"), 40, [](const CNetUserCard& c) { return c.GetStat1(); }),
    CardNumber(SJ("知力"), 40, [](const CNetUserCard& c) { return c.GetStat2(); }),
    {.caption = SJ("兵科"), .width = 40, .cell = L, .head = C, .ascendingFirst = true, .form = Cell::Text,
     .key = &TroopKey, .text = &TroopName},
    CardNumber(SJ("兵力"), 50, [](const CNetUserCard& c) { return c.GetCardValue(); }),
    {.caption = SJ("戦法"), .width = 100, .cell = L, .head = C, .form = Cell::Text, .key = &TacticKey,
     .text = [](const CNetUserCard& c) { return Tactic(c) ? FieldTextC(*Tactic(c), TacticsField::name) : ""; }},
    {.caption = SJ("采配"), .width = 40, .cell = R, .head = C, .form = Cell::Number, .noKey = NoKey::Empty,
     .value = [](const CNetUserCard& c) { return Tactic(c) ? Tactic(c)->Get(TacticsField::commandCost) / 10 : -1; }},
    {.caption = SJ("説明"), .width = 480, .cell = L, .head = C, .form = Cell::Text, .key = &TacticKey,
     .text = [](const CNetUserCard& c) { return Tactic(c) ? FieldTextC(*Tactic(c), TacticsField::description) : ""; }},
    {.caption = SJ("ﾚｱﾘﾃｨ"), .width = 50, .cell = C, .head = C, .form = Cell::Name,
     .value = [](const CNetUserCard& c) { return c.GetRarity(); }, .names = &RarityName},
    {.caption = SJ("特殊合成"), .width = 80, .cell = C, .head = C, .form = Cell::MarkCross, .noKey = NoKey::Empty,
     .value = &Synthesis},
    SkillColumn<1>(SJ("豪傑")),
    SkillColumn<2>(SJ("一騎")),
    SkillColumn<3>(SJ("神速")),
    SkillColumn<4>(SJ("水練")),
    SkillColumn<5>(SJ("遠射")),
    SkillColumn<6>(SJ("攻城")),
    SkillColumn<7>(SJ("冷静")),
    SkillColumn<8>(SJ("軍師")),
    SkillColumn<9>(SJ("鬼謀")),
    {.caption = SJ("編制"), .width = 40, .cell = C, .head = C, .form = Cell::MarkBlank, .value = &InDeck},
    {.caption = SJ("系統"), .width = 40, .form = Cell::Name, .noKey = NoKey::Empty,
     .value = [](const CNetUserCard& c) { return TroopType(c) ? TroopType(c)->Get(HeikaField::lineage) : -1; },
     .names = &GetTroopKindName},
};
// The accessor checks its range against the constant and not the table, so the two must stay
// equal.
static_assert(std::size(kUserCardTable) == kUserCardColumnCount, "the user-card set has 26 columns");
constexpr auto kUserCardDescriptors = DescribeTable<CNetUserCard, kUserCardTable>();

// --- the battle history ----------------------------------------------------------------------

using HistoryRow = Column<CNetHistory>;
// The leading :: is needed because the using enum above brings in an enumerator that is also
// called Text. The opponent field ends where the date begins: 8 + 129 = 137.
constexpr TextSpec kOpponents = ::Text(8, 129, "opponents");
constexpr TextSpec kDate = ::Text(137, 23, "date");
constexpr FieldSpec kNumber = Word(40).RawBits();
constexpr FieldSpec kResult = Word(41).RawBits();
// The opponent text within 32 bytes.
constexpr int32_t kOpponentLimit = 32;

const char* ResultName(int result) {
    switch (result) {
        case 0: return SJ("引分");
        case 1: return SJ("勝利");
        case 2: return SJ("敗北");
        default: return "";
    }
}
// The date is passed as bytes with the field-bounded length, so a date that fills its field
// without a terminator is not read past its end.
const char* DateText(const CNetHistory& h) {
    const std::string_view date = FieldText(h, kDate);
    return FormatOnlineRecordDate(std::span(reinterpret_cast<const uint8_t*>(date.data()), date.size()));
}

// The opponent cell shows a cut text but sorts by the whole field, so names that differ only after
// the cut still sort apart. The date sorts by its stored text, not the formatted one, and its key
// is the same 0 for every row.
constexpr HistoryRow kHistoryTable[] = {
    {.caption = SJ("対戦相手"), .width = 320, .cell = L, .head = C, .form = Cell::Text,
     .key = [](const CNetHistory& h) { return h.Get(kNumber); },
     .text = [](const CNetHistory& h) { return CutTextWithEllipsis(FieldTextC(h, kOpponents), kOpponentLimit); },
     .order = Text, .orderText = [](const CNetHistory& h) { return OrderText{FieldText(h, kOpponents), true}; }},
    {.caption = SJ("勝敗"), .width = 40, .cell = L, .head = C, .form = Cell::Name,
     .value = [](const CNetHistory& h) { return h.Get(kResult); }, .names = &ResultName},
    {.caption = SJ("日時"), .width = 110, .cell = L, .head = C, .form = Cell::Text,
     .key = [](const CNetHistory&) { return 0; }, .text = &DateText, .order = Text,
     .orderText = [](const CNetHistory& h) { return OrderText{FieldText(h, kDate), true}; }},
};
static_assert(std::size(kHistoryTable) == kHistoryColumnCount, "the history set has 3 columns");
constexpr auto kHistoryDescriptors = DescribeTable<CNetHistory, kHistoryTable>();

// The lists below give column numbers in page order and end with -1. Here the rarity (13) follows
// the reading (1) and comes before the cost (2).
constexpr int32_t kAbilities[] = {0, 1, 13, 2, 5, 6, 7, 9, 8, 10, -1};
constexpr int32_t kTactic[] = {0, 10, 11, 12, -1};
constexpr int32_t kSkills[] = {0, 15, 16, 17, 18, 19, 20, 21, 22, 23, -1};
constexpr int32_t kState[] = {0, 3, 4, 5, 6, 7, -1};
constexpr int32_t kRelatedOnly[] = {0, -1};
constexpr int32_t kDeckEdit[] = {0, 13, 2, 5, 6, 7, 3, 9, 8, 10, 11, -1};
constexpr int32_t kComposeFirst[] = {0, 24, 3, 4, 13, 2, 5, 6, 7, 9, 8, 10, -1};
constexpr int32_t kComposeSecond[] = {0, 14, 13, 3, 4, 2, 5, 6, 7, 9, 8, 24, -1};
constexpr int32_t kHistoryBasic[] = {0, 1, 2, -1};

// Both view tables take these four pages from one place. In the second table they follow one extra
// page, so 能力 is view 0 in A and view 1 in B.
#define VX_CARD_VIEWS                                                                               \
    ListPage{kAbilities, SJ("能力")}, ListPage{kTactic, SJ("戦法")}, ListPage{kSkills, SJ("特技")}, \
        ListPage{kState, SJ("状態")}
constexpr ListPage kViewsA[] = {VX_CARD_VIEWS};
constexpr ListPage kViewsB[] = {ListPage{kRelatedOnly, SJ("関連")}, VX_CARD_VIEWS};
#undef VX_CARD_VIEWS
constexpr ListPage kHistoryViews[] = {{kHistoryBasic, SJ("基本")}};
// These three pages belong to neither table. They have static storage, so the references the
// accessors return stay valid for the whole run.
constexpr ListPage kDeckEditPage{kDeckEdit, SJ("関連")};
constexpr ListPage kComposeFirstPage{kComposeFirst, SJ("関連")};
constexpr ListPage kComposeSecondPage{kComposeSecond, SJ("関連")};

}  // namespace

// Only the pointer is kept and nothing here deletes it. The client must outlive its use by the
// columns, or null must be installed before it goes away.
void SetOnlineCardQueries(const IOnlineCardQueries* queries) { g_online = queries; }

std::span<const ColumnDescriptor> UserCardListColumns() { return kUserCardDescriptors; }
std::span<const ColumnDescriptor> HistoryListColumns() { return kHistoryDescriptors; }
// The range is checked before the cast to an unsigned index; a column outside 0 to 25 gives null.
const ColumnDescriptor* GetUserCardColumn(int32_t c) {
    return c >= 0 && c < kUserCardColumnCount ? &kUserCardDescriptors[static_cast<std::size_t>(c)] : nullptr;
}
const ColumnDescriptor* GetHistoryColumn(int32_t c) {
    return c >= 0 && c < kHistoryColumnCount ? &kHistoryDescriptors[static_cast<std::size_t>(c)] : nullptr;
}
ListPageTable UserCardViewsA() { return kViewsA; }
ListPageTable UserCardViewsB() { return kViewsB; }
ListPageTable HistoryViews() { return kHistoryViews; }
const ListPage& UserCardDeckEditPage() { return kDeckEditPage; }
const ListPage& UserCardComposeFirstPage() { return kComposeFirstPage; }
const ListPage& UserCardComposeSecondPage() { return kComposeSecondPage; }

int32_t GetCardSkillId(int32_t k) {
    // Skill 16 has no column, so the id cannot be computed as k + 9 beyond the sixth: k = 6 gives
    // 15 but k = 7 gives 17.
    static constexpr int32_t kSkillIds[] = {10, 11, 12, 13, 14, 15, 17, 18, 19};
    return k >= 1 && k <= 9 ? kSkillIds[k - 1] : -1;
}

// The message numbers run on without a gap although the skill ids skip 16: skill 15 gives 6653 and
// skill 17 gives 6654.
int32_t GetCardSkillMessageId(int32_t skill) {
    if (skill >= 10 && skill <= 15) return 6648 + (skill - 10);
    if (skill >= 17 && skill <= 19) return 6654 + (skill - 17);
    return 0;
}

const char* GetNetCardTacticNameText(const CNetCard* card) {
    // The caller has only a catalogue card, so the lists' database is used here; TacticOf accepts
    // a null card.
    const CTactics* t = TacticOf(ListDatabase(), card);
    return t ? FieldTextC(*t, TacticsField::name) : "";
}
