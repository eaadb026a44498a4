// The machine description: the record sent to the online service and the
// lines written into the log at start-up.
#pragma once

#include <cstdint>

struct SystemInfoRecord {
    char processor[128];
    int32_t osKind;          // 0 unknown, 1 Linux
    char osText[128];
    int32_t width;           // 0 unknown, 1 32-bit system, 2 32-bit program on a 64-bit system, 3 64-bit program
    uint32_t totalMemoryMiB;
    uint32_t availableMemoryMiB;
};

// Clears a record.
void InitSystemInfo(SystemInfoRecord& record);
// Fills it; 1 when every part could be read, else 0 (what was read stays).
int ReadSystemInfo(SystemInfoRecord& record);

// Writes the description of the machine into the log: language, touch device,
// user, processor, memory, folders, settings and the display's modes.
void WriteMachineDescription();

// The six-byte node id of this machine, sent with the online login: made once
// from random bytes and kept in the setting "NodeId" (binary).
void GetMachineNodeId(uint8_t out[6]);

// True when the processor has SSE2 (always on x86-64).
bool CpuHasSse2();
