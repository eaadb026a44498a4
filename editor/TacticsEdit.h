// The tactics edit data: the player's edited values of the 255 battle tactics,
// kept in "EditTacticsData.vxr" of the user's edit folder and copied field by
// field, each within its range, into the live tactics of a new game.
//
//   EditTacticsData.vxr  42860 bytes: header "VEXOREDITTAC", the 255 tactic
//                        records (168 bytes each) in id order
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "editor/EditFile.h"

class CGameData;

inline constexpr const char* kEditTacticsFileName = "EditTacticsData.vxr";
inline constexpr uint32_t kEditTacticsFileBytes = 42860;
inline constexpr int32_t kEditTacticCount = 255;
inline constexpr uint32_t kTacticRecordBytes = 168;

// Copies the edited fields of one tactic record into another, each read with
// its sign and clamped to its range: cost 0-200, the two radii 0-1000, the
// base duration 0-500000, the leadership, war, intelligence and troop changes
// -100..100, combat power, attack, destructive power and defence -127..127,
// the mobility, shooting range and sight factors 0-100. Nothing else changes.
void CopyTacticEditFields(const uint8_t* from, uint8_t* to);

class CTacticsEditManager {
public:
    // Snapshot of the live tactics, and edited records equal to it. False
    // (nothing held) when memory runs out.
    bool Create(CGameData& db);
    void Release();
    bool IsCreated() const { return !edited_.empty(); }
    // The edited record of a tactic 0-254, null otherwise or when not created.
    uint8_t* GetEditTactics(int32_t id);
    const uint8_t* GetScenarioRecord(int32_t id) const;
    void RestoreScenarioValues(int32_t id);
    void ApplyToGame(CGameData& db, int32_t id);
    void ApplyAllToGame(CGameData& db);
    // The 255 edited records (42840 bytes).
    void Save(std::vector<uint8_t>& out) const;
    // Exactly that block (false, nothing changed, for another length).
    bool Load(std::span<const uint8_t> block);

private:
    std::vector<uint8_t> edited_;
    std::vector<uint8_t> snapshot_;
};

bool ApplyEditTacticsImage(CTacticsEditManager& manager, std::span<const uint8_t> file, std::string* why);
int SaveEditTacticsData(const CTacticsEditManager& manager);
EditFileRead LoadEditTacticsDataFile(CTacticsEditManager& manager);
int LoadEditTacticsData(CTacticsEditManager& manager);
// Create, load, apply to the live tactics, release. 1 when the file was applied.
int ApplyEditTacticsAtNewGame(CGameData& db);
