/*
 * Turns raw AI resources into checked tables, with defaults in place when data is missing. A map
 * code is first mapped to a record index, which sets the byte offset into the layout flag and
 * point resources. Each slice must arrive whole before its bytes are decoded, and links, facings
 * and tactic classes outside their range are replaced by a none marker during decoding. Output is
 * reset before reading starts, so nothing from an earlier battlefield survives a failure.
 */
#include "battle/ai/AiData.h"

#include <memory>

#include "battle/core/BattleResources.h"
#include "battle/field/MapView.h"
#include "frame/system/Log.h"

namespace battle {

namespace {

// Reads `count` bytes at `offset` of a resource: false (and nothing read) when
// the resource is missing, shorter or unreadable.
bool ReadSlice(IBattleResources& resources, int32_t id, uint64_t offset, uint8_t* out, std::size_t count) {
    std::unique_ptr<zngl::IInputStream> in = resources.Open(id);
    if (!in || !in->IsOpen()) return false;
    // Checked before seeking, so a short resource fails with the buffer untouched. For offset 1200
    // and count 600 the stream must hold at least 1800 bytes.
    if (in->GetSize() < offset + count) return false;
    if (!in->Seek(offset)) return false;
    std::size_t got = 0;
    while (got < count) {
        const std::size_t n = in->Read(out, got, count - got);
        // A read may deliver less than asked, so the loop resumes at got; zero bytes means no
        // progress and must end it.
        if (n == 0) return false;
        got += n;
    }
    return true;
}

}  // namespace

int32_t BattlefieldLayoutIndex(int32_t mapCode) { return GetBattlefieldLayout(mapCode) - 1; }

// Codes from 45 up number their layouts from 1 again, so they are placed behind the 27 ordinary
// records: layout 1 gives record 27 there, but record 0 for a lower code.
int32_t AiRecordIndex(int32_t mapCode) {
    const int32_t layout = GetBattlefieldLayout(mapCode);
    if (layout == 0) return -1;
    return mapCode >= 45 ? layout + 26 : layout - 1;
}

bool IsSpecialBattlefieldCode(int32_t mapCode) { return mapCode == 39 || (mapCode >= 45 && mapCode <= 49); }

AiPoint ParseAiPoint(const uint8_t* b) {
    AiPoint p;
    p.cellX = LoadI32(b);
    p.cellY = LoadI32(b + 4);
    p.valid = p.cellX >= 64 && p.cellX <= 196 && p.cellY >= 64 && p.cellY <= 196;
    for (int i = 0; i < kAiPhases; ++i) {
        p.weight[static_cast<std::size_t>(i)] = b[8 + i];
        p.priority[static_cast<std::size_t>(i)] = b[16 + i];
        p.open[static_cast<std::size_t>(i)] = b[24 + i];
        p.routeOrder[static_cast<std::size_t>(i)] = b[32 + i];
    }
    p.flags = static_cast<uint32_t>(LoadI32(b + 40));
    const int32_t linked = LoadI32(b + 44), fallback = LoadI32(b + 48), facing = LoadI32(b + 52);
    p.linked = linked >= 0 && linked < kAiPoints ? static_cast<uint8_t>(linked) : kNoAiPoint;
    p.fallback = fallback >= 0 && fallback < kAiPoints ? static_cast<uint8_t>(fallback) : kNoAiPoint;
    p.facing = facing >= 0 && facing <= 3 ? facing : -1;
    return p;
}

bool ReadAiLayout(IBattleResources& resources, int32_t mapCode, AiLayoutData& out) {
    out = AiLayoutData{};
    const int32_t r = AiRecordIndex(mapCode);
    if (r < 0) {
        GetErrLog().Writef("battle AI: map code %d has no layout record\n", mapCode);
        return false;
    }
    bool whole = true;
    uint8_t flags[4] = {};
    // Missing flags are not fatal: they stay zero and the points are still read, though the result
    // becomes false.
    if (ReadSlice(resources, kAiLayoutResource, 4ull * static_cast<uint64_t>(r), flags, 4)) {
        out.layoutFlags = static_cast<uint32_t>(LoadI32(flags));
    } else {
        GetErrLog().Writef("battle AI: layout flags of record %d missing\n", r);
        whole = false;
    }
    uint8_t record[kAiRecordBytes] = {};
    if (!ReadSlice(resources, kAiPointResource, static_cast<uint64_t>(kAiRecordBytes) * static_cast<uint64_t>(r),
                   record, kAiRecordBytes)) {
        GetErrLog().Writef("battle AI: points of record %d missing\n", r);
        return false;
    }
    for (int i = 0; i < kAiPoints; ++i) out.points[static_cast<std::size_t>(i)] = ParseAiPoint(record + i * kAiPointBytes);
    // Route order: numbers above 10 and repeats within a route are dropped.
    for (int route = 0; route < kAiRoutes; ++route) {
        uint32_t seen = 0;
        for (AiPoint& p : out.points) {
            uint8_t& o = p.routeOrder[static_cast<std::size_t>(route)];
            // The limit on o also keeps the shift below the width of seen. The first valid point
            // keeps a number: if points 2 and 5 both hold 3, seen is 8 after point 2, so point 5
            // gets 0.
            if (!p.valid || o > 10 || (o != 0 && (seen >> o) & 1u)) {
                o = 0;
                continue;
            }
            if (o != 0) seen |= 1u << o;
        }
    }
    return whole;
}

bool ReadAiTacticTable(IBattleResources& resources, AiTacticTable& out) {
    out = AiTacticTable{};
    uint8_t bytes[kAiTacticBytes] = {};
    if (!ReadSlice(resources, kAiTacticResource, 0, bytes, kAiTacticBytes)) {
        GetErrLog().Write("battle AI: tactic table missing\n");
        return false;
    }
    bool logged = false;
    for (int i = 0; i < kAiTactics; ++i) {
        AiTacticEntry& e = out[static_cast<std::size_t>(i)];
        // Entries take 8 bytes, so tactic 3 has its bonus at byte 24 and its class at byte 28.
        e.bonus = LoadI32(bytes + 8 * i);
        e.aiClass = LoadI32(bytes + 8 * i + 4);
        if (e.aiClass < 0 || e.aiClass >= kAiTacticClasses) {
            if (!logged) GetErrLog().Writef("battle AI: tactic %d names class %d\n", i, e.aiClass);
            logged = true;
            e.aiClass = -1;
        }
    }
    return true;
}

}  // namespace battle
