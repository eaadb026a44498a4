#include "data/records/NetRecords.h"

#include "data/GameData.h"

const CNetCard* CNetUserCard::GetCard() const {
    if (!record_) return nullptr;
    return Db().GetNetCardElement().GetNetCard(static_cast<uint32_t>(Get(NetUserCardField::cardId)));
}

int32_t CNetUserCard::GetSlotValue(int32_t slot) const {
    if (slot < 0 || slot >= kSlots) return 0;
    const CNetCard* card = GetCard();
    return card ? card->Get(NetCardField::skillSlots[slot]) : -1;
}

int32_t CNetUserCard::GetTacticId() const {
    const CNetCard* card = GetCard();
    return card ? card->Get(NetCardField::tacticId) : 0;
}
