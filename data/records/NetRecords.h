// Records of the online mode: filled by the online client, neither loaded from
// scenarios nor saved. Each collection has a loaded count; look-ups return null
// at or above it.
#pragma once

#include <array>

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

VX_NET_COLLECTION(CNetUserCard, NetUserCard, 24, 1000, GetNetUserCard)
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
