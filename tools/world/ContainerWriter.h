// Writer of the sectioned container files read by CScenarioFile: scenario
// files and the balance file. Sections are written in the order they are
// added; every section but the id table is stored scrambled unless told.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CContainerWriter {
public:
    // Adds a section (copied). scrambled = false stores the bytes as they are
    // (the balance table's section is kept that way).
    void AddSection(uint32_t id, std::span<const uint8_t> bytes, bool scrambled = true);
    std::size_t SectionCount() const { return sections_.size(); }
    // The whole file: free word, entry count, offsets, id table, sections.
    std::vector<uint8_t> Build() const;
    // Writes Build() to a native path, creating folders; false on failure.
    bool WriteFile(const std::string& nativePath) const;

private:
    struct Section {
        uint32_t id;
        std::vector<uint8_t> bytes;
        bool scrambled;
    };
    std::vector<Section> sections_;
};

// Writes bytes to a native path (creating its folders); false on failure.
bool WriteNativeFile(const std::string& nativePath, std::span<const uint8_t> bytes);
