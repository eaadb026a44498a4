// Where each face picture lives: the face descriptor table, the 23 image-bank slots and
// the five size classes. Shared by the face cache and the sample-data generator, so the
// banks the generator writes are the banks the cache reads.
#pragma once

#include <array>
#include <cstdint>

namespace faces {

inline constexpr int32_t kFaceCount = 2000;      // face number = id % 2000
inline constexpr int32_t kFaceIdLimit = 8230;    // ids 0-8229 have a size class
inline constexpr int32_t kItemFirstId = 8000;    // item pictures 8000-8219
inline constexpr int32_t kItemLastId = 8219;
inline constexpr int32_t kBankSlots = 23;
inline constexpr int32_t kSizeClasses = 5;
inline constexpr int32_t kProtectedLists = 3;
inline constexpr int32_t kProtectedListSize = 11;

// One bank slot: its archive, the id range its archive starts at and its group.
struct BankSlot {
    int32_t resource;
    int32_t firstId;
    int32_t lastId;
    int32_t group;  // 0-4, 5 extra bank 1, 6 extra bank 2
};
inline constexpr int32_t kExtraBank1Group = 5;
inline constexpr int32_t kExtraBank2Group = 6;

inline constexpr std::array<BankSlot, kBankSlots> kBankSlotTable{{
    {504, 0, 1999, 0},      {505, 2000, 3999, 0},   {502, 4000, 5999, 0},   {503, 6000, 7999, 0},
    {506, 8000, 8219, 0},   {539, 800, 803, 1},     {540, 800, 803, 1},     {537, 800, 803, 1},
    {538, 800, 803, 1},     {718, 1900, 1935, 2},   {719, 1900, 1935, 2},   {716, 1900, 1935, 2},
    {717, 1900, 1935, 2},   {1801, 1128, 1146, 3},  {1802, 1128, 1146, 3},  {1799, 1128, 1146, 3},
    {1800, 1128, 1146, 3},  {1804, 179, 199, 5},    {1807, 1150, 1184, 4},  {1808, 1150, 1184, 4},
    {1805, 1150, 1184, 4},  {1806, 1150, 1184, 4},  {1810, 200, 219, 6},
}};
inline constexpr int32_t kGroupFirstSlot[5] = {0, 5, 9, 13, 18};
inline constexpr int32_t kExtraBank1Slot = 17;
inline constexpr int32_t kExtraBank2Slot = 22;

// The size classes: pool surfaces and how many of each.
struct SizeClass {
    int32_t side;
    int32_t surfaces;
};
inline constexpr std::array<SizeClass, kSizeClasses> kSizeClassTable{{{512, 9}, {128, 8}, {64, 40}, {32, 512}, {256, 9}}};

// The size class of an id below 8230, -1 for others.
constexpr int32_t SizeClassOf(int32_t id) {
    if (id < 0 || id >= kFaceIdLimit) return -1;
    if (id < kItemFirstId) return id / kFaceCount;
    if (id <= kItemLastId) return 4;
    return (id - (kItemLastId + 1)) / 2;
}

// A face number's descriptor: its group (0-4) and index within the group's bank.
struct FaceDescriptor {
    int32_t group = 0;
    int32_t index = 0;
};

// Group 2's numbers: three fixed ones, then 1400-1576.
inline constexpr int32_t kGroup2Fixed[3] = {99, 129, 185};
inline constexpr int32_t kGroup2First = 1400;
inline constexpr int32_t kGroup2Count = 180;

constexpr FaceDescriptor DescriptorOf(int32_t face) {
    if (face >= 800 && face <= 803) return {1, face - 800};
    if (face >= 1128 && face <= 1146) return {3, face - 1128};
    if (face >= 1150 && face <= 1184) return {4, face - 1150};
    for (int32_t i = 0; i < 3; ++i)
        if (face == kGroup2Fixed[i]) return {2, i};
    if (face >= kGroup2First && face < kGroup2First + kGroup2Count - 3) return {2, 3 + face - kGroup2First};
    return {0, face};
}

// The bank slot and picture index that hold an id; false for ids without a place
// (8220 and more, negative ids).
struct FacePlace {
    int32_t slot = -1;
    int32_t index = -1;
};
constexpr bool PlaceOf(int32_t id, FacePlace& place) {
    place = {};
    const int32_t sizeClass = SizeClassOf(id);
    if (sizeClass < 0 || id > kItemLastId) return false;
    if (sizeClass == 4) {
        if (id >= kItemFirstId + 179 && id <= kItemFirstId + 199) place = {kExtraBank1Slot, id - (kItemFirstId + 179)};
        else if (id >= kItemFirstId + 200) place = {kExtraBank2Slot, id - (kItemFirstId + 200)};
        else place = {4, id - kItemFirstId};
        return true;
    }
    const FaceDescriptor d = DescriptorOf(id % kFaceCount);
    if (d.group == 0) place = {sizeClass, id - kBankSlotTable[static_cast<std::size_t>(sizeClass)].firstId};
    else place = {kGroupFirstSlot[d.group] + sizeClass, d.index};
    return true;
}

// The face id of a face number in a variant (0-4): face + 2000 x variant; -1 for a
// variant outside 0-4 or a negative face.
constexpr int32_t FaceIdOf(int32_t face, int32_t variant) {
    if (face < 0 || variant < 0 || variant > 4) return -1;
    return face + kFaceCount * variant;
}

}  // namespace faces
