/*
 * Keeps one global set of words and swaps it whole: a With function copies the current words and
 * changes its own part, and a ListReferenceScope puts that copy in force until it ends. Nested
 * scopes must end in reverse order, or an older copy overwrites newer words.
 */
#include "lists/ListReferences.h"

#include "data/GameData.h"

namespace {
ListReferences g_words;
}  // namespace

const ListReferences& GetListReferences() { return g_words; }

CGameData& ListDatabase() { return g_words.database ? *g_words.database : GetGameData(); }

// The member initialiser saves the old words before the body overwrites them.
ListReferenceScope::ListReferenceScope(const ListReferences& words) : saved_(g_words) { g_words = words; }

ListReferenceScope::~ListReferenceScope() { g_words = saved_; }

ListReferences ListReferenceScope::WithReferenceCity(int32_t city) {
    ListReferences w = g_words;
    w.cityListReferenceCity = city;
    return w;
}

ListReferences ListReferenceScope::WithDatabase(CGameData* db) {
    ListReferences w = g_words;
    w.database = db;
    return w;
}

ListReferences ListReferenceScope::WithReferenceForce(int32_t force) {
    ListReferences w = g_words;
    w.listReferenceForce = force;
    return w;
}

ListReferences ListReferenceScope::WithForeignerReference(int32_t force, int32_t city) {
    ListReferences w = g_words;
    w.foreignerListReferenceForce = force;
    w.foreignerListReferenceCity = city;
    return w;
}

ListReferences ListReferenceScope::WithBuildForce(int32_t force) {
    ListReferences w = g_words;
    w.listBuildForce = force;
    return w;
}

ListReferences ListReferenceScope::WithReferenceCard(int32_t card) {
    ListReferences w = g_words;
    w.cardListReferenceCard = card;
    return w;
}

ListReferences ListReferenceScope::WithNegotiation(const ItemNegotiationContext& context) {
    ListReferences w = g_words;
    w.negotiation = context;
    // Set after the copy, so the words are active even if the caller left the flag false.
    w.negotiation.active = true;
    return w;
}
