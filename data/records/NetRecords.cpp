/*
 * Answers queries about a card the user owns by joining two records: the owned card holds a
 * catalogue id and an experience total, and the catalogue card holds the names, cost, stats and
 * skills. Nothing is cached, so each query repeats the look-up. The level is not stored either: it
 * is derived from the experience through the thresholds in the online configuration, and the stats
 * build on it.
 */
#include "data/records/NetRecords.h"

#include <algorithm>
#include <cstring>

#include "data/GameData.h"
#include "graphics/text/RingStringBuffer.h"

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

int32_t GetNetLevelThreshold(CGameData& db, int32_t level) {
    if (level < 2 || level > 9) return 0;
    const std::span<uint8_t> config = db.GetNetConfig().Data();
    int32_t v = 0;
    // Level 2 is read from byte 0 and level 9 from byte 28. memcpy is used because the bytes need
    // not be aligned for an int32.
    std::memcpy(&v, config.data() + static_cast<std::size_t>(level - 2) * 4, sizeof v);
    return v;
}

int32_t GetNetLevelForExperience(CGameData& db, int32_t experience) {
    // The climb stops at the first threshold not reached: with 100, 250 and 450 for levels 2 to 4,
    // an experience of 300 gives level 3.
    int32_t level = 1;
    while (level < 9 && experience >= GetNetLevelThreshold(db, level + 1)) ++level;
    return level;
}

const char* CNetUserCard::GetName() const {
    char* out = CRingStringBuffer::NextBuffer();
    out[0] = '\0';
    if (const CNetCard* card = GetCard()) {
        const std::string_view family = card->GetText(NetCardField::familyName);
        const std::string_view given = card->GetText(NetCardField::givenName);
        std::size_t n = 0;
        for (std::string_view part : {family, given}) {
            // One byte is held back for the terminator, so a name too long for the buffer is cut.
            const std::size_t take = std::min(part.size(), CRingStringBuffer::kBufferSize - 1 - n);
            std::memcpy(out + n, part.data(), take);
            n += take;
        }
        out[n] = '\0';
    }
    return out;
}

std::string_view CNetUserCard::GetCardReading() const {
    const CNetCard* card = GetCard();
    return card ? card->GetText(NetCardField::reading) : std::string_view();
}

int32_t CNetUserCard::GetCost() const {
    const CNetCard* card = GetCard();
    return card ? card->Get(NetCardField::cost) : 1;
}

int32_t CNetUserCard::GetStat(int32_t index) const {
    const CNetCard* card = GetCard();
    if (!card || index < 0 || index > 2) return 1;
    // At level 1 the stat equals the base stat; a base of 5 at level 3 gives 7.
    return GetLevel() + card->Get(NetCardField::stats[index]) - 1;
}

int32_t CNetUserCard::GetCardValue() const {
    const CNetCard* card = GetCard();
    return card ? card->Get(NetCardField::troops) : 0;
}

int32_t CNetUserCard::GetTroopType() const {
    const CNetCard* card = GetCard();
    return card ? card->Get(NetCardField::troopType) : 0;
}

int32_t CNetUserCard::GetRarity() const {
    const CNetCard* card = GetCard();
    return card ? card->Get(NetCardField::rarity) : 0;
}

int32_t CNetUserCard::GetLevel() const {
    return record_ ? GetNetLevelForExperience(Db(), Get(NetUserCardField::experience)) : 1;
}

int32_t CNetUserCard::GetExperienceInLevel() const {
    if (!record_) return 0;
    const int32_t experience = Get(NetUserCardField::experience);
    const int32_t level = GetLevel();
    // With 250 as the threshold of level 3, an experience of 300 gives 50.
    return level == 1 ? experience : experience - GetNetLevelThreshold(Db(), level);
}
