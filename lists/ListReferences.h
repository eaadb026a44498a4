// The shared words the column sets read besides a row's own record: which city the
// execution-period columns measure from, and the database of the rows that carry no
// database link of their own (battle units). Every word is a record id (-1 none) or a
// plain flag, never a pointer into the records, so a load or a screen that forgets to
// clear it leaves nothing stale: a dialog sets the words it needs with a scope, which
// puts the previous words back when it ends.
#pragma once

#include <cstdint>

class CGameData;

struct ListReferences {
    // The city a command starts from (move, transport); -1 none.
    int32_t cityListReferenceCity = -1;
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

private:
    ListReferences saved_;
};
