/*
 * Walks the collections whose wrappers carry a database link and stores the address of the given
 * database in each wrapper; a linked collection left out of the list would fall back to the
 * program's one database in Db().
 */
#include "data/DatabaseLink.h"

#include "data/GameData.h"

namespace {
template <class TElement>
void AttachAll(TElement& element, CGameData& db) {
    // Slot ignores the loaded count; Get would return null here for a variable collection that is
    // still empty.
    for (uint32_t i = 0; i < TElement::kCapacity; ++i) element.Slot(i)->SetDatabase(&db);
}
}  // namespace

void AttachRecordsToDatabase(CGameData& db) {
    AttachAll(db.GetPersonElement(), db);
    AttachAll(db.GetCityElement(), db);
    AttachAll(db.GetDistrictElement(), db);
    AttachAll(db.GetForceElement(), db);
    AttachAll(db.GetCityTechEntityElement(), db);
    AttachAll(db.GetTacticsElement(), db);
    AttachAll(db.GetBattekiPersonElement(), db);
    AttachAll(db.GetActionUnitElement(), db);
    AttachAll(db.GetItemElement(), db);
    AttachAll(db.GetMakePersonElement(), db);
    AttachAll(db.GetMakeItemElement(), db);
    AttachAll(db.GetHouseElement(), db);
    AttachAll(db.GetHouseDesignElement(), db);
    AttachAll(db.GetGunzeiElement(), db);
    AttachAll(db.GetNetUserCardElement(), db);
    db.GetHisakuElement().SetDatabase(&db);
}
