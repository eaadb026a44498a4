// Records of the online mode: filled by the online client, neither loaded from
// scenarios nor saved. Each collection has a loaded count; look-ups return null
// at or above it.
#pragma once

#include <array>
#include <string_view>

#include "data/DatabaseLink.h"
#include "data/Element.h"

template <class TObject, uint32_t Capacity>
class TNetElement : public TRecordElement<TObject, Capacity, 0, true, SaveKind::None> {
public:
    // Copies n packed records and sets the count; more than the capacity is
    // ignored (the previous contents and count stay). Returns whether it was taken.
    bool Fill(const uint8_t* records, uint32_t n) {
        if (n > Capacity || (n > 0 && !records)) return false;
        if (n) std::memcpy(this->RecordBytes(0), records, static_cast<std::size_t>(n) * this->kRecordBytes);
        this->SetCount(n);
        return true;
    }
};

#define VX_NET_COLLECTION(Obj, Kind, Bytes, Cap, Getter)                                   \
    class Obj : public TRecordObject<RecordKind::Kind, Bytes> {};                          \
    class Obj##Element : public TNetElement<Obj, Cap> {                                    \
    public:                                                                                \
        const char* Name() const override { return #Obj "Element"; }                       \
        Obj* Getter(uint32_t id) { return this->Get(id); }                                 \
    };

// Card catalogue record (79 bytes): the tactic the card names (byte 68, a `CTactics` id)
// and its five skill slots (bytes 69-73, each a skill id; read signed, so 0xFF is an empty
// slot, -1).
namespace NetCardField {
inline constexpr TextSpec familyName = Text(8, 5, "cardFamilyName");
inline constexpr TextSpec givenName = Text(13, 10, "cardGivenName");
inline constexpr TextSpec reading = Text(23, 38, "cardReading");
inline constexpr FieldSpec troops = Half(61).Name("cardValue16");
inline constexpr FieldSpec cost = Byte(63).Name("cardCost");
inline constexpr FieldSpec stats[3] = {Byte(64).Name("cardBaseStats"), Byte(65), Byte(66)};
inline constexpr FieldSpec troopType = Byte(67).Name("cardHeika");
inline constexpr FieldSpec rarity = Byte(75).Name("cardValue75");
inline constexpr FieldSpec tacticId = Byte(68).Name("cardTacticId");
inline constexpr FieldSpec skillSlots[5] = {Byte(69).Signed().Name("cardSkills"), Byte(70).Signed(), Byte(71).Signed(),
                                            Byte(72).Signed(), Byte(73).Signed()};
}  // namespace NetCardField

// A card the user owns (24 bytes): its catalogue card id is the 16 bits at byte 16. Every
// query looks the catalogue card up and answers its own value when the card is missing.
namespace NetUserCardField {
inline constexpr FieldSpec uniqueId = Word(2).RawBits().Name("userCardUniqueId");
inline constexpr FieldSpec experience = Word(3).RawBits().Name("userCardExp");
inline constexpr FieldSpec cardId = Half(16).Name("userCardId");
}  // namespace NetUserCardField

// The online level 1-9 of an experience total: 1 plus the leading thresholds of the
// configuration (its first eight int32, levels 2 to 9) that the total reaches.
class CGameData;
int32_t GetNetLevelForExperience(CGameData& db, int32_t experience);
// The threshold of a level 2-9 (0 for any other level).
int32_t GetNetLevelThreshold(CGameData& db, int32_t level);

class CNetCard;
class CNetUserCard : public TRecordObject<RecordKind::NetUserCard, 24>, public CDatabaseLink {
public:
    static constexpr int32_t kSlots = 5;
    // The catalogue card; null when the id names no loaded card.
    const CNetCard* GetCard() const;
    // Slot 0-4: its skill id, -1 for an empty slot or without a catalogue card; 0 for any
    // other slot.
    int32_t GetSlotValue(int32_t slot) const;
    // The tactic the catalogue card names; 0 without a catalogue card.
    int32_t GetTacticId() const;

    // What the catalogue card says of the user's card, with the value in brackets
    // when the catalogue card is missing.
    int32_t GetUniqueId() const { return Get(NetUserCardField::uniqueId); }
    // The full name (family name, then given name) in the ring of temporary texts (empty).
    const char* GetName() const;
    std::string_view GetCardReading() const;  // (empty)
    int32_t GetCost() const;                  // (1)
    // Stat 0-2 at the card's level: level + base stat - 1 (1).
    int32_t GetStat(int32_t index) const;
    int32_t GetStat0() const { return GetStat(0); }
    int32_t GetStat1() const { return GetStat(1); }
    int32_t GetStat2() const { return GetStat(2); }
    int32_t GetCardValue() const;   // troops (0)
    int32_t GetTroopType() const;   // (0)
    int32_t GetRarity() const;      // 0-3 (0)
    int32_t GetLevel() const;       // 1-9 from the experience
    // The experience above the card's level threshold (the whole experience at level 1).
    int32_t GetExperienceInLevel() const;
};
class CNetUserCardElement : public TNetElement<CNetUserCard, 1000> {
public:
    const char* Name() const override { return "CNetUserCardElement"; }
    CNetUserCard* GetNetUserCard(uint32_t id) { return this->Get(id); }
};

VX_NET_COLLECTION(CNetUserItem, NetUserItem, 8, 1000, GetNetUserItem)
VX_NET_COLLECTION(CNetUserHisaku, NetUserHisaku, 8, 256, GetNetUserHisaku)
VX_NET_COLLECTION(CNetUserParts, NetUserParts, 16, 1000, GetNetUserParts)
VX_NET_COLLECTION(CNetUserCardGet, NetUserCardGet, 8, 1000, GetNetUserCardGet)
VX_NET_COLLECTION(CNetHistory, NetHistory, 176, 20, GetNetHistory)
VX_NET_COLLECTION(CNetRanking, NetRanking, 176, 100, GetNetRanking)
VX_NET_COLLECTION(CNetCard, NetCard, 79, 1000, GetNetCard)
VX_NET_COLLECTION(CNetItem, NetItem, 152, 1000, GetNetItem)
VX_NET_COLLECTION(CNetParts, NetParts, 41, 1000, GetNetParts)
VX_NET_COLLECTION(CNetCompose, NetCompose, 16, 1000, GetNetCompose)

#undef VX_NET_COLLECTION

// A single online object holding its bytes inline.
template <RecordKind Kind, std::size_t Bytes>
class TNetObject : public TRecordObject<Kind, Bytes> {
public:
    TNetObject() { this->SetRecord(data_.data()); }
    void ClearData() { data_.fill(0); }
    void CopyFrom(const uint8_t* bytes) {
        if (bytes) std::memcpy(data_.data(), bytes, Bytes);
    }
    std::span<uint8_t> Data() { return {data_.data(), data_.size()}; }

private:
    std::array<uint8_t, Bytes> data_{};
};

class CNetEvent : public TNetObject<RecordKind::NetEvent, 528> {};
class CNetUser : public TNetObject<RecordKind::NetUser, 301> {};
class CNetUser2 : public TNetObject<RecordKind::NetUser, 216> {};
class CNetDeck : public TNetObject<RecordKind::NetDeck, 288> {};
class CNetConfig : public TNetObject<RecordKind::NetConfig, 256> {};
