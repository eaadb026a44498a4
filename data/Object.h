// CObject: the wrapper of one packed record. The wrapper keeps a pointer to its
// record (bound by the owning collection) and reads and writes fields through
// the field specs of data/Field.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/Field.h"
#include "graphics/messages/MessageTag.h"

// Record kind codes returned by CObject::GetKind.
enum class RecordKind : int32_t {
    Person = 2,
    City = 3,
    CityType = 5,
    Force = 6,
    Kingdom = 9,
    District = 10,
    Rank = 11,
    Item = 12,
    Gunzei = 13,
    Butai = 14,
    ActionUnit = 15,
    House = 16,
    HouseDesign = 17,
    Hisaku = 18,
    Heika = 19,
    Result = 20,
    SingleCombatCard = 21,
    Skill = 22,
    Tactics = 23,
    Technology = 24,
    MakeName = 25,
    MakePerson = 26,
    KaisouData = 27,
    KaisouDataKind = 28,
    EventSaveData = 29,
    Petition = 30,
    BattekiPerson = 31,
    BattekiTraining = 32,
    BattekiExpedition = 33,
    PersonBiography = 34,
    AdjustParam = 35,
    NetEvent = 36,
    NetUser = 37,
    NetUserCard = 38,
    NetUserItem = 39,
    NetUserHisaku = 40,
    NetUserParts = 41,
    NetUserCardGet = 42,
    NetHistory = 46,
    NetDeck = 48,
    NetCard = 50,
    NetItem = 51,
    NetParts = 52,
    NetCompose = 53,
    NetRanking = 54,
    NetConfig = 55,
    MakeItem = 56,
    ItemBiography = 57,
    CityTech = 58,
    Foreigner = 59,
    ForeignerGunzei = 60,
    Combo = 61,
    ForeignerCity = 62,
    ForeignerDistrict = 63,
    ForeignerForce = 64,
    CityTechEntity = 65,
};

// Every record can be named in a message: its tag kind is the letter of its record kind
// (MessageTagKindOfRecord, -1 for kinds messages never name) and its texts are the name
// (code 0), the reading (code 1) and a few kind-specific fields (data/MessageTagText.cpp,
// listed in docs/formats/messages.md).
class CObject : public IMessageTagObject {
public:
    CObject() = default;
    ~CObject() override = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    virtual RecordKind GetKind() const = 0;
    // Whether the slot holds a live record; true unless a record kind says otherwise.
    virtual bool IsValid() const { return true; }

    int GetMessageTagKind() const override;
    bool GetMessageTagText(int code, char* out, std::size_t size) const override;

    void SetRecord(uint8_t* record) { record_ = record; }
    uint8_t* Record() { return record_; }
    const uint8_t* Record() const { return record_; }

    // Field access through the record's field specs (data/RecordFields.h);
    // always inline, so a constant field folds into the call.
    [[gnu::always_inline]] int32_t Get(const FieldSpec& f, int i = 0) const { return ReadField(record_, f, i); }
    // Entry i holds the field's own none value (IsFieldNone).
    bool IsNone(const FieldSpec& f, int i = 0) const { return IsFieldNone(f, Get(f, i)); }
    [[gnu::always_inline]] int32_t Set(const FieldSpec& f, int32_t value, int i = 0) { return WriteField(record_, f, value, i); }
    int32_t Add(const FieldSpec& f, int32_t amount, int i = 0) { return AddField(record_, f, amount, i); }
    [[gnu::always_inline]] void SetRaw(const FieldSpec& f, uint32_t bits, int i = 0) { WriteFieldRaw(record_, f, bits, i); }
    std::string_view GetText(const TextSpec& t) const { return ReadText(record_, t); }
    void SetText(const TextSpec& t, std::string_view text) { WriteText(record_, t, text); }

protected:
    uint8_t* record_ = nullptr;
};

// The message tag kind (0..25, letter 'A' + kind) of a record kind, -1 for none.
int MessageTagKindOfRecord(RecordKind kind);

// A wrapper class of one record kind with a fixed record size.
template <RecordKind Kind, std::size_t Bytes>
class TRecordObject : public CObject {
public:
    static constexpr RecordKind kKind = Kind;
    static constexpr std::size_t kRecordBytes = Bytes;
    RecordKind GetKind() const override { return Kind; }
};

// The validity rule shared by treasures, court ranks, secret plans,
// technologies and recollection kinds: the first text byte (byte 4) is set.
template <RecordKind Kind, std::size_t Bytes>
class TNamedRecordObject : public TRecordObject<Kind, Bytes> {
public:
    bool IsValid() const override { return this->record_ && this->record_[4] != 0; }
};
