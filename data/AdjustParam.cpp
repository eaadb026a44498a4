/*
 * Keeps one table of balance values, filled from the balance file, from a scenario's section or
 * from a buffer, and read by index through free functions. Each path that changes values also
 * raises a shared generation counter, so code that caches results can compare numbers to notice a
 * change.
 */
#include "data/AdjustParam.h"

#include <cstring>

#include "data/files/ScenarioFile.h"
#include "events/XorScramble.h"
#include "frame/text/FormatText.h"
#include "frame/system/Log.h"

namespace {
// Starts at 1, so a cache that remembers 0 counts as outdated at its first comparison.
uint64_t g_generation = 1;
}  // namespace

CAdjustParamElement& GetAdjustParamElement() {
    static CAdjustParamElement table;
    return table;
}

uint64_t AdjustParamGeneration() { return g_generation; }
void BumpAdjustParamGeneration() { ++g_generation; }

int32_t GetAdjustParamValue(int index) {
    const CAdjustParam* p = GetAdjustParamElement().GetAdjustParam(static_cast<uint32_t>(index));
    return p ? p->GetValue() : 0;
}

void SetAdjustParamValue(int index, int32_t value) {
    if (CAdjustParam* p = GetAdjustParamElement().GetAdjustParam(static_cast<uint32_t>(index)))
        p->SetRaw(AdjustParamField::value, static_cast<uint32_t>(value));
    BumpAdjustParamGeneration();
}

// Zero, negative values and an index without a record all give 1, so the result can be divided by.
int32_t GetAdjustParamDivisor(int index) {
    const int32_t v = GetAdjustParamValue(index);
    return v <= 0 ? 1 : v;
}

bool CAdjustParamElement::Reload() {
    BumpAdjustParamGeneration();
    CScenarioFile file;
    if (!OpenAdjustParamFile(file)) {
        GetErrLog().Write(FormatToString("failed to load the balance file %s\n", kAdjustParamFileName).c_str());
        return false;
    }
    bool ok = FindScenarioSection(file, kAdjustParamSection) >= 0;
    if (!ok) GetErrLog().Write("balance file: section 127 missing\n");
    ok = ok && CheckScenario(file);
    if (ok) {
        // Binds each record to its bytes and zeroes its value before loading. This happens only
        // after the checks, so a rejected file leaves the old values in place.
        for (uint32_t i = 0; i < kCapacity; ++i) {
            objects_[i].SetRecord(RecordBytes(i));
            objects_[i].SetRaw(AdjustParamField::value, 0);
        }
        ok = LoadScenario(file);
    }
    file.Close();
    return ok;
}

bool CAdjustParamElement::LoadScenario(CScenarioFile& file) {
    BumpAdjustParamGeneration();
    const uint32_t size = GetScenarioSectionSize(file, kAdjustParamSection);
    if (!CheckScenario(file)) return false;
    if (!ReadScenarioSection(file, kAdjustParamSection, Block().first(size))) return false;
    // The reader unscrambled the section; scrambling it again over the same
    // length gives back the bytes as stored, which is what the table holds.
    XorScrambleBuffer(size, Block().data(), kDataScrambleSeed);
    return true;
}

// Skips the first 24 bytes and counts 8 bytes per entry: a length of 104 leaves 80 bytes, or 10
// entries. A rejected buffer changes nothing.
bool CAdjustParamElement::SetFromBuffer(uint32_t length, const uint8_t* data) {
    if (length < 24 || !data) return false;
    const uint32_t payload = length - 24;
    if (payload > kBlockBytes) return false;
    std::memcpy(Block().data(), data + 24, payload);
    BumpAdjustParamGeneration();
    onlineCount_ = payload / 8;
    return true;
}
