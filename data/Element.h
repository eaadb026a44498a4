// CElement: one record collection of the game database. A collection holds its
// wrappers, then its records as one contiguous block (read from a scenario
// section, written as a save block and copied in one piece), then its counts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "data/Object.h"

class CScenarioFile;
class CSaveDataFile;

// One block of a save body: where its bytes live in the database and how many.
struct SaveBlock {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    uint16_t section = 0;  // the scenario section id, for section lists
};

// The blocks of a save body in order (at most kMax).
class SaveBlockList {
public:
    static constexpr int kMax = 64;
    void Add(uint8_t* data, uint32_t size, uint16_t section = 0) {
        if (count_ < kMax) blocks_[count_++] = {data, size, section};
        else overflow_ = true;
    }
    int Count() const { return count_; }
    bool Overflowed() const { return overflow_; }
    const SaveBlock& operator[](int i) const { return blocks_[i]; }
    uint64_t TotalBytes() const {
        uint64_t n = 0;
        for (int i = 0; i < count_; ++i) n += blocks_[i].size;
        return n;
    }

private:
    std::array<SaveBlock, kMax> blocks_{};
    int count_ = 0;
    bool overflow_ = false;
};

// How a collection's records reach a save body.
enum class SaveKind : uint8_t {
    Block,        // the whole record block (count x size for variable collections)
    FirstRecord,  // only record 0 (the created names)
    None,         // nothing (online data, petitions, user-made slots)
};

class CElement {
public:
    CElement() = default;
    virtual ~CElement() = default;
    CElement(const CElement&) = delete;
    CElement& operator=(const CElement&) = delete;

    virtual const char* Name() const = 0;
    virtual uint32_t GetCapacity() const = 0;
    virtual uint32_t GetRecordSize() const = 0;
    // Used slots: the capacity, or the loaded count of a variable collection.
    virtual uint32_t UsedCount() const = 0;
    virtual bool IsVariable() const = 0;
    // The look-up by id as a plain object (null outside, as the typed look-ups).
    virtual CObject* GetObject(uint32_t id) = 0;
    // Binds every wrapper to its record and performs the collection's own relinking.
    virtual void Reset() = 0;
    // The scenario section that makes the database call LoadScenario (0: none).
    virtual uint16_t ScenarioSection() const { return 0; }
    // Checks the sizes of this collection's sections present in the file
    // (logged when refused); nothing is read.
    virtual bool CheckScenario(const CScenarioFile& file) const;
    // Reads this collection's sections of an open scenario file; false when a
    // section is refused or cannot be read (a missing section is no failure).
    virtual bool LoadScenario(CScenarioFile& file);
    // Appends the blocks this collection writes into a save body.
    virtual void AppendSaveBlocks(SaveBlockList& blocks) { (void)blocks; }
    // Appends the scenario sections of this collection as they stand (for the
    // writers of scenario files): id, bytes, length.
    virtual void AppendScenarioSections(SaveBlockList& sections) { (void)sections; }
    // Write and read this collection's blocks through a save file.
    bool Save(CSaveDataFile& file);
    bool Load(CSaveDataFile& file);
    virtual void MonthTick() {}
    // Zeroes every record and count (the state at program start).
    virtual void Clear() = 0;
    // Copies the records and counts of the same collection of another
    // database (nothing when other is a different collection).
    virtual void CopyRecordsFrom(const CElement& other) = 0;
};

// Shared section checks and reads (data/Element.cpp).
// A section passes when it is a whole number of recordBytes records and at most
// capacity records long; an absent section passes.
bool CheckSectionSize(const CScenarioFile& file, uint16_t sectionId, uint32_t recordBytes, uint32_t capacity,
                      const char* collection);
// Reads a section into block (checked as above). *count, when given, receives the
// number of records read. Returns false when refused or unreadable; true and
// *present=false when the section is absent.
bool ReadCheckedSection(CScenarioFile& file, uint16_t sectionId, std::span<uint8_t> block, uint32_t recordBytes,
                        const char* collection, uint32_t* count, bool* present);

// A record block in memory that starts zeroed: it comes from calloc, so a large block is
// fresh pages from the system that are neither written nor touched until a record is
// used (the database holds several megabytes of records, most of them unused until a
// game is loaded). Throws std::bad_alloc when there is no memory, as a member array of a
// heap-made database would.
class CZeroedRecordBlock {
public:
    explicit CZeroedRecordBlock(std::size_t bytes);
    ~CZeroedRecordBlock();
    CZeroedRecordBlock(const CZeroedRecordBlock&) = delete;
    CZeroedRecordBlock& operator=(const CZeroedRecordBlock&) = delete;

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    const uint8_t* begin() const { return data_; }
    const uint8_t* end() const { return data_ + size_; }

private:
    uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// A collection of Capacity wrappers of type TObject over one record block.
// Variable collections count their used slots (set from the section length);
// look-ups return null at or above that count.
template <class TObject, uint32_t Capacity, uint16_t Section, bool Variable = false,
          SaveKind Saved = SaveKind::Block>
class TRecordElement : public CElement {
public:
    static constexpr uint32_t kCapacity = Capacity;
    static constexpr uint32_t kRecordBytes = static_cast<uint32_t>(TObject::kRecordBytes);
    static constexpr uint32_t kBlockBytes = Capacity * kRecordBytes;
    static constexpr uint16_t kSection = Section;
    static constexpr bool kVariable = Variable;

    TRecordElement() { Bind(); }

    // The wrapper of slot id, null outside the capacity or the loaded count.
    TObject* Get(uint32_t id) { return id < Limit() ? &objects_[id] : nullptr; }
    const TObject* Get(uint32_t id) const { return id < Limit() ? &objects_[id] : nullptr; }
    // The wrapper of slot id within the capacity, whatever the count.
    TObject* Slot(uint32_t id) { return id < Capacity ? &objects_[id] : nullptr; }
    // The slot of one of this collection's wrappers (always 0 .. Capacity - 1,
    // whatever id its record holds), -1 for null or any other object.
    int32_t IndexOf(const TObject* object) const {
        const auto at = reinterpret_cast<std::uintptr_t>(object);
        const auto first = reinterpret_cast<std::uintptr_t>(objects_.data());
        if (!object || at < first || at >= first + sizeof(objects_)) return -1;
        return static_cast<int32_t>((at - first) / sizeof(TObject));
    }

    uint32_t Limit() const { return Variable ? count_ : Capacity; }
    uint32_t GetCount() const { return Variable ? count_ : Capacity; }
    void SetCount(uint32_t n) {
        if constexpr (Variable) count_ = n < Capacity ? n : Capacity;
    }

    std::span<uint8_t> Block() { return {records_.data(), records_.size()}; }
    std::span<const uint8_t> Block() const { return {records_.data(), records_.size()}; }
    uint8_t* RecordBytes(uint32_t id) { return id < Capacity ? records_.data() + id * kRecordBytes : nullptr; }

    // Copies the whole record block out / in (nothing for a null buffer).
    void CopyRecordsOut(uint8_t* buffer) const {
        if (buffer) std::memcpy(buffer, records_.data(), records_.size());
    }
    void CopyRecordsIn(const uint8_t* buffer) {
        if (buffer) std::memcpy(records_.data(), buffer, records_.size());
    }

    uint32_t GetCapacity() const override { return Capacity; }
    uint32_t GetRecordSize() const override { return kRecordBytes; }
    uint32_t UsedCount() const override { return GetCount(); }
    bool IsVariable() const override { return Variable; }
    CObject* GetObject(uint32_t id) override { return Get(id); }
    void Reset() override { Bind(); }
    uint16_t ScenarioSection() const override { return Section; }
    bool CheckScenario(const CScenarioFile& file) const override {
        if constexpr (Section == 0) {
            (void)file;
            return true;
        } else {
            return CheckSectionSize(file, Section, kRecordBytes, Capacity, Name());
        }
    }
    bool LoadScenario(CScenarioFile& file) override {
        if constexpr (Section == 0) {
            (void)file;
            return true;
        } else {
            uint32_t n = 0;
            bool present = false;
            if (!ReadCheckedSection(file, Section, Block(), kRecordBytes, Name(), &n, &present)) return false;
            if (present && Variable) SetCount(n);
            return true;
        }
    }
    void AppendScenarioSections(SaveBlockList& sections) override {
        if constexpr (Section != 0) sections.Add(records_.data(), Limit() * kRecordBytes, Section);
        else (void)sections;
    }
    void AppendSaveBlocks(SaveBlockList& blocks) override {
        if constexpr (Saved == SaveKind::Block) {
            blocks.Add(records_.data(), GetCount() * kRecordBytes);
        } else if constexpr (Saved == SaveKind::FirstRecord) {
            blocks.Add(records_.data(), kRecordBytes);
        } else {
            (void)blocks;
        }
    }
    void Clear() override {
        std::memset(records_.data(), 0, records_.size());
        count_ = 0;
    }
    void CopyRecordsFrom(const CElement& other) override {
        const auto* o = dynamic_cast<const TRecordElement*>(&other);
        if (!o || o == this) return;
        std::memcpy(records_.data(), o->records_.data(), records_.size());
        count_ = o->count_;
    }

protected:
    void Bind() {
        for (uint32_t i = 0; i < Capacity; ++i) objects_[i].SetRecord(records_.data() + i * kRecordBytes);
    }

    std::array<TObject, Capacity> objects_;
    CZeroedRecordBlock records_{kBlockBytes};
    uint32_t count_ = 0;
};
