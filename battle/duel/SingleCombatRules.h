// Single combat between two unit leaders: who may duel, the card game that
// decides it, the computer's choices and the whole duel without a window. The
// duel reads its units through plain views and its cards through a plain
// table, so its rules run without a battle. Every random draw goes through
// SeededRandom with the duel's draw counter among its keys.
#pragma once

#include <array>
#include <cstdint>

class CGameData;

namespace battle {

inline constexpr int32_t kDuelHandSize = 5;
inline constexpr int32_t kDuelRounds = 5;
inline constexpr int32_t kDuelCardKinds = 8;
inline constexpr uint8_t kNoCard = 255;
inline constexpr uint8_t kSpecialStrike = 0;
inline constexpr uint8_t kSpecialCounter = 1;
// A round's life gain that ends the duel at once (the other side is at 0).
inline constexpr int32_t kDuelDecisiveLead = 200;

struct DuelCard {
    int32_t kind = -1;
    int32_t strength = -1;
    friend bool operator==(const DuelCard&, const DuelCard&) = default;
};

// One side's play of a round (also the 7 bytes an online peer would send).
struct SingleCombatPlay {
    uint8_t kind = kNoCard;
    std::array<uint8_t, kDuelHandSize> strength{kNoCard, kNoCard, kNoCard, kNoCard, kNoCard};
    uint8_t special = kNoCard;
    friend bool operator==(const SingleCombatPlay&, const SingleCombatPlay&) = default;
};
static_assert(sizeof(SingleCombatPlay) == 7);

// The card records: type and affinity against each opposing type.
struct DuelCardTable {
    std::array<bool, kDuelCardKinds> present{};
    std::array<int32_t, kDuelCardKinds> type{};
    std::array<std::array<int32_t, kDuelCardKinds>, kDuelCardKinds> affinity{};
};

// The balance values the duel reads.
struct DuelParams {
    int32_t troopTerm = 0;      // 253
    int32_t ownTroopTerm = 0;   // 254
    int32_t dislike = 0;        // 255
    int32_t ruler = 0;          // 256
    int32_t threshold = 0;      // 257
    int32_t chanceRange = 0;    // 258
    int32_t warTerm = 0;        // 259
    int32_t weightTop = 0;      // 260
    int32_t warBonus = 0;       // 261
    int32_t specialBonus = 0;   // 262
    int32_t specialWar = 0;     // 263
    int32_t strikeFactor = 0;   // 265
    int32_t specialRange = 0;   // 266
};
// The values of the balance table.
DuelParams ReadDuelParams();

// A duelling unit as the duel sees it. Recorded values are the unit's battle
// entry; the person values are the officer's current record.
struct DuelUnitView {
    bool exists = false;
    int32_t slot = -1;          // unit slot 0..31
    int32_t side = 0;
    int32_t army = -1;          // army slot 0..19
    int32_t troops = 0;
    uint32_t flags = 0;         // the unit's flag word
    int32_t leaderInjury = 0;
    int32_t currentTarget = -1; // unit slot of the current target, -1 none
    int32_t effectiveWar = 0;
    int32_t officer = -1;
    int32_t leadership = 0, war = 0, intelligence = 0;
    int32_t grade = 0;          // duel grade; 0 or less never duels
    bool specialMove = false;
    bool hasPerson = false;
    int32_t personLeadership = 0, personWar = 0, personIntelligence = 0;
    bool isRuler = false;
    bool dislikesOther = false;  // this leader dislikes the other unit's leader
};

// The battle's side of the start check.
struct DuelStartContext {
    int32_t duelFought = 0;
    int32_t skip = 0;
    int32_t duelSetting = 0;     // -1 or 0 allow duels
    bool tipsAvailable = false;
    bool tipsOn = false;
    int32_t battleMode = 0;      // 1 and 2 online
    std::array<int32_t, 2> playerSlots{-1, -1};
    int32_t runningCounter = 0;
};

// Unit flag bits that keep a leader from a duel, and the one of which one unit must be clear.
inline constexpr uint32_t kDuelBlockingFlags = 0x1 | 0x100 | 0x800;
inline constexpr uint32_t kDuelMissileFlag = 0x100000;

// The number (1..10) of the first start condition that fails, 0 when the duel may start.
int32_t FirstFailingDuelCondition(const DuelStartContext& c, const DuelUnitView& a, const DuelUnitView& b,
                                  int32_t roll, const DuelParams& p);
inline bool CanStartSingleCombat(const DuelStartContext& c, const DuelUnitView& a, const DuelUnitView& b,
                                 int32_t roll, const DuelParams& p) {
    return FirstFailingDuelCondition(c, a, b, roll, p) == 0;
}
// The chance figure K of condition 10 (the stronger leader S, the other W).
int32_t DuelChanceFigure(const DuelStartContext& c, const DuelUnitView& s, const DuelUnitView& w, const DuelParams& p);

// --- cards --------------------------------------------------------------------------------

using DuelHand = std::array<DuelCard, kDuelHandSize>;

// Affinity of kind a against kind b and of b against a; the lower becomes
// minus the higher (equal values stay).
void GetCardAffinity(const DuelCardTable& t, int32_t a, int32_t b, int32_t& va, int32_t& vb);
// > 0 when card x must come after card y (type ascending, strength descending).
int32_t CompareSingleCombatCards(const DuelCardTable& t, const DuelCard& x, const DuelCard& y);
void SortHand(const DuelCardTable& t, DuelHand& hand, int32_t count);
int32_t SumPlayStrength(const SingleCombatPlay& play);
int32_t CountPlayCards(const SingleCombatPlay& play);
bool AddCardToPlay(SingleCombatPlay& play, int32_t strength);
bool RemoveCardFromPlay(SingleCombatPlay& play, int32_t strength);
int32_t CountCardsOfKind(const DuelHand& hand, int32_t count, int32_t kind);
int32_t CountMostOfOneKind(const DuelHand& hand, int32_t count);
bool HandContainsCard(const DuelHand& hand, int32_t count, int32_t kind, int32_t strength);
// Removes the first card of that kind and strength, the rest moving up.
bool RemoveCardFromHand(DuelHand& hand, int32_t& count, int32_t kind, int32_t strength);
bool BeatsAnyCard(const DuelCardTable& t, int32_t kind, const DuelHand& other, int32_t otherCount);
bool TiesAnyCard(const DuelCardTable& t, int32_t kind, const DuelHand& other, int32_t otherCount);
bool LosesToAnyCard(const DuelCardTable& t, int32_t kind, const DuelHand& other, int32_t otherCount);

// Each side's life change of one exchange (A first).
std::array<int32_t, 2> ResolveExchange(const DuelCardTable& t, const DuelParams& p, const SingleCombatPlay& a,
                                       const SingleCombatPlay& b);
// A strength 3..9 for a card of a leader with war ownWar against otherWar.
int32_t DrawCardStrength(const DuelParams& p, int32_t ownWar, int32_t otherWar, int32_t drawCounter);
// The weights of strengths 3..9 (index 0 is strength 3) before the fallback.
std::array<int32_t, 7> CardStrengthWeights(const DuelParams& p, int32_t ownWar, int32_t otherWar);
int32_t GetSpecialMoveChance(const DuelParams& p, const DuelUnitView& own, const DuelUnitView& other);

// One side's state as the computer's choice reads it.
struct DuelSideView {
    const DuelHand* hand = nullptr;
    int32_t count = 0;
    std::array<int32_t, 2> special{};  // strike, counter available
    int32_t life = 0;
};
SingleCombatPlay ChooseSingleCombatPlay(const DuelCardTable& t, const DuelSideView& own, const DuelSideView& other,
                                        int32_t round, int32_t drawCounter);

// --- the duel -----------------------------------------------------------------------------

class CBtlSingleCombatUI;
class IDuelWindow;

// Where side A's plays come from when the computer does not choose them.
class IDuelChooser {
public:
    virtual ~IDuelChooser() = default;
    virtual SingleCombatPlay ChoosePlay(const CBtlSingleCombatUI& duel, int32_t side) = 0;
};
// The computer's rule.
class ComputerDuelChooser final : public IDuelChooser {
public:
    SingleCombatPlay ChoosePlay(const CBtlSingleCombatUI& duel, int32_t side) override;
};

struct SingleCombatResult {
    int32_t winner = -1;
    int32_t loser = -1;
    int32_t lifeDifference = 0;
    friend bool operator==(const SingleCombatResult&, const SingleCombatResult&) = default;
};

// The duel's state and flow. With a window (noWindow 0) side A's plays come
// from the player's confirmed choice in it unless autoPlay is set, and every
// round is presented there. Without a window every choice of side A comes
// from the chooser (the computer's rule when none is given or autoPlay is set).
// Either way a play the hand cannot make is refused (logged) and the
// computer's rule plays for side A.
class CBtlSingleCombatUI {
public:
    CBtlSingleCombatUI(const DuelCardTable& cards, const DuelParams& params) : cards_(cards), params_(params) {}

    void ResetDuel();
    // 1 when set up; 0 for an online duel (not fought here) or a missing unit.
    int32_t SetupDuel(int32_t sideA, const DuelUnitView& unitA, const DuelUnitView& unitB, int32_t online,
                      int32_t autoPlay, int32_t noWindow, IDuelChooser* chooser = nullptr,
                      IDuelWindow* window = nullptr);
    // -1 when the duel ran to its end. With a window: the opening first (its
    // answer becomes autoPlay), the closing last.
    int32_t RunDuel();
    void PlayRound();
    void ResolveRound();
    void EndRound();
    // Releases the window (nothing without one).
    void CloseWindow();
    // The window the duel is presented in (null: none, or dropped when the program quits).
    IDuelWindow* Window() const { return window_; }
    // Nothing is written without both units.
    void GetDuelResult(SingleCombatResult& out) const;
    // A card of side s drawn into its hand (the draw counter advances).
    DuelCard DrawSingleCombatCard(int32_t side);

    const DuelCardTable& Cards() const { return cards_; }
    const DuelParams& Params() const { return params_; }
    DuelSideView SideView(int32_t side) const;

    std::array<int32_t, 2> handCount{};
    std::array<DuelHand, 2> hand{};
    std::array<int32_t, 2> life{};
    int32_t online = 0, autoPlay = 0, noWindow = 0;
    int32_t sideA = 0, sideB = 1;
    std::array<DuelUnitView, 2> unit{};  // by side number
    int32_t drawCounter = 0;
    int32_t round = 0;
    std::array<std::array<int32_t, 2>, 2> special{};
    std::array<std::array<SingleCombatPlay, 2>, kDuelRounds> plays{};
    int32_t resultCount = 0;
    std::array<int32_t, 2> handTarget{};
    std::array<int32_t, 2> bonusActive{}, bonusHalved{};
    std::array<int32_t, kDuelRounds> roundGain{};
    std::array<int32_t, kDuelRounds> roundWinner{};
    // By role: 0 side A, 1 side B; whether each kind 0..2 has been played.
    std::array<std::array<int32_t, 3>, 2> kindUsed{};
    // The winner of the round just resolved (2 a draw).
    int32_t lastWinner = 2;
    // Random draws made (the benchmark weighs the duel against them).
    int32_t randomDraws = 0;
    // Side A's plays a chooser gave that the hand could not make (the computer's rule played instead).
    int32_t refusedPlays = 0;

private:
    int32_t Draw(int32_t n, int32_t k1, int32_t k2, int32_t k3, int32_t k4);
    void Refill(int32_t side);
    bool IsValidPlay(int32_t side, const SingleCombatPlay& play) const;
    const DuelCardTable& cards_;
    const DuelParams& params_;
    // Side A's play chosen in the window; false when the program quit while choosing.
    bool ChooseInWindow(SingleCombatPlay& play);
    // The program is quitting: the rest of the duel runs without the window on the computer's plays.
    void DropWindow();
    IDuelChooser* chooser_ = nullptr;
    IDuelWindow* window_ = nullptr;
    IDuelWindow* openedWindow_ = nullptr;  // released by CloseWindow even after a drop
    friend class ComputerDuelChooser;
};

// The card table of a game database.
DuelCardTable ReadDuelCardTable(CGameData& db);
// Random draws the duel rules have made since the program started.
uint64_t DuelRandomDraws();

}  // namespace battle
