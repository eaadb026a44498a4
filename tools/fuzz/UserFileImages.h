// Whole-file images of the user's files, made with the program's own writers
// over a database whose user ranges hold empty slots: the templates the user
// file fuzz target patches and the seed corpus's inputs.
#pragma once

#include <cstdint>
#include <vector>

class CGameData;

namespace userfiles {

using Bytes = std::vector<uint8_t>;

// Officers 1000-1299 as empty new-officer slots, items 250-299 as empty
// created items, tactics 0-254 with their ids.
void PrepareUserRanges(CGameData& db);

Bytes MakeDataImage(CGameData& db);
Bytes BaseMakeDataImage(CGameData& db);
Bytes EditDataImage(CGameData& db);
Bytes BaseEditDataImage();
Bytes MakeItemDataImage(CGameData& db);
Bytes EditTacticsImage(CGameData& db);
// One named officer or item in an exchange file of this edition or the base edition.
Bytes ExchangeImage(CGameData& db, int32_t officerId);
Bytes BaseExchangeImage(CGameData& db, int32_t officerId);
Bytes ItemExchangeImage(CGameData& db, int32_t itemId);
// A previous-title officer file with names, abilities, aptitudes and a text.
Bytes PreviousTitleImage();

}  // namespace userfiles
