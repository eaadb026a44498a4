// The shared words the column sets read besides a row's own record: which city the
// execution-period columns measure from, and the database of the rows that carry no
// database link of their own (battle units). Every word is a record id (-1 none) or a
// plain flag, never a pointer into the records, so a load or a screen that forgets to
// clear it leaves nothing stale: a dialog sets the words it needs with a scope, which
// puts the previous words back when it ends.
#pragma once

#include <array>
#include <cstdint>

class CGameData;

// What the diplomacy item sub-dialog is negotiating while its item list is open: the
// item columns' predicted impression and success prospect read it, and only while
// `active` is set (outside that dialog they show nothing and never reach the rules).
struct ItemNegotiationContext {
    bool active = false;
    int32_t ownForce = -1;      // the negotiating force
    int32_t partnerForce = -1;  // the force negotiated with
    int32_t officer = -1;       // the envoy
    int32_t impression = 0;     // the current relation value between the two forces
    int32_t chanceA = 0, chanceB = 0;          // the dialog's values the chance rule reads
    std::array<int32_t, 4> terms{};            // the dialog's values the terms rule reads
    bool towardsPartner = false;               // the direction flag (the dialog's side 0)
    bool yesNo = false;                        // show the prospect as yes / no
};

// One block of the officers a sortie dialog has placed: six officer slots and the
// staff officer (ids, -1 empty), and whether the dialog uses the block at all.
struct ListSortieBlock {
    bool present = false;
    std::array<int32_t, 6> officers{-1, -1, -1, -1, -1, -1};
    int32_t staff = -1;
};

// The prisoner negotiation's words while its officer list is open: the relation value
// between the two forces, the forces (A the one addressed), the envoy, the dialog's
// terms passed on to the negotiation rules unchanged, the direction flag and the
// yes/no word.
struct PrisonerTalksContext {
    bool active = false;
    int32_t relation = 0;
    int32_t forceA = -1;
    int32_t forceB = -1;
    int32_t envoy = -1;
    std::array<int32_t, 7> terms{};
    bool direction = false;
    bool yesNo = false;
};

struct ListReferences {
    // The city a command starts from (move, transport); -1 none.
    int32_t cityListReferenceCity = -1;
    // The force the force list's relation columns measure against (the diplomacy
    // dialog's own force, the force value panel's force); -1 none.
    int32_t listReferenceForce = -1;
    // The force asking the foreign tribes and the city it asks from; -1 none.
    int32_t foreignerListReferenceForce = -1;
    int32_t foreignerListReferenceCity = -1;
    // The force of the city the construction window builds in; -1 none.
    int32_t listBuildForce = -1;
    // The user card chosen as the base of a synthesis (its index among the user
    // cards); -1 none.
    int32_t cardListReferenceCard = -1;
    ItemNegotiationContext negotiation;
    // The officer who recruits in the talent posting dialog, and the facility design
    // the recruitment uses (-1: the default design); -1 none.
    int32_t listRecruiter = -1;
    int32_t listRecruitHouseDesign = -1;
    // The city the summon dialog calls officers to; -1 none.
    int32_t listSummonTargetCity = -1;
    // Set while a command dialog forms a unit: the troops an officer may lead are capped.
    bool listTroopCapActive = false;
    // Set while the player picks an envoy: politics sorts by the envoy ability.
    bool listEnvoyChoiceActive = false;
    // The sortie dialogs' two member blocks.
    std::array<ListSortieBlock, 2> listSortieMembers{};
    PrisonerTalksContext prisonerTalks{};
    // The database of rows without a database link; null: the program's one database.
    CGameData* database = nullptr;
};

// The program's one set of words (main thread only, like the lists).
const ListReferences& GetListReferences();
// The database a row without a link of its own reads.
CGameData& ListDatabase();

// Sets words for as long as it lives, then puts the words before it back.
class ListReferenceScope {
public:
    explicit ListReferenceScope(const ListReferences& words);
    ~ListReferenceScope();
    ListReferenceScope(const ListReferenceScope&) = delete;
    ListReferenceScope& operator=(const ListReferenceScope&) = delete;

    // The words as they were when the scope began, with one changed.
    static ListReferences WithReferenceCity(int32_t city);
    static ListReferences WithDatabase(CGameData* db);
    static ListReferences WithReferenceForce(int32_t force);
    static ListReferences WithForeignerReference(int32_t force, int32_t city);
    static ListReferences WithBuildForce(int32_t force);
    static ListReferences WithReferenceCard(int32_t card);
    static ListReferences WithNegotiation(const ItemNegotiationContext& context);

private:
    ListReferences saved_;
};
