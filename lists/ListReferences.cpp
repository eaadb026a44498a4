#include "lists/ListReferences.h"

#include "data/GameData.h"

namespace {
ListReferences g_words;
}  // namespace

const ListReferences& GetListReferences() { return g_words; }

CGameData& ListDatabase() { return g_words.database ? *g_words.database : GetGameData(); }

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
