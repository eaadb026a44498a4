// Writing event sources: a small assembler for script command words and the
// writers of the event file (SEH) and the script file (SES). Layouts and the
// writer's choices are in docs/formats/event-files.md.
//
//   ScriptBlock cond;  cond.Condition(5, Var(3), Lit(200));      // year == 200
//   ScriptBlock effect; effect.Line(19, 0, 0, 0, "...");
//   EventSource src(0x00F00001);
//   src.AddEvent(3, EventDesc{...}, cond, {}, effect);
//   src.AddScene(scene);  src.Write(folder);
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// --- operands ---------------------------------------------------------------
uint32_t Lit(int32_t value);                 // kind 0: signed 20-bit literal
uint32_t Var(uint32_t number);               // kind 1: a script variable
uint32_t Flag(uint32_t number);              // kind 3: event flag
uint32_t Counter(uint32_t number);           // kind 4: event counter
uint32_t Global(uint32_t selector);          // kind 27: a global count
uint32_t Truth(uint32_t code);               // kind 18: a truth value (plain code)
uint32_t Obj(uint32_t kind, uint32_t attribute, uint32_t code);  // object operands (28, 35, 43, 61, 66, 78, 81)

// A block of command words ending with a zero word when finished.
class ScriptBlock {
public:
    // Raw words.
    ScriptBlock& Word(uint32_t w);
    ScriptBlock& Words(const std::vector<uint32_t>& ws);
    // A command word with opcode and the bits above 8.
    ScriptBlock& Cmd(uint32_t op, uint32_t bits = 0) { return Word(op | (bits << 8)); }
    // Texts padded to the 4-byte boundary (Shift-JIS bytes as given).
    ScriptBlock& Text(std::string_view text);

    // Control: loop, if (selector 1023 always), else-if/else, AND/OR groups, switch.
    ScriptBlock& Loop(const ScriptBlock& body);
    ScriptBlock& If(uint32_t selector, const ScriptBlock& body);
    ScriptBlock& Else(uint32_t selector, const ScriptBlock& body);
    ScriptBlock& And(const ScriptBlock& body);
    ScriptBlock& Or(const ScriptBlock& body);
    ScriptBlock& Switch(uint32_t operand, const std::vector<ScriptBlock>& cases);  // cases built with Case/CaseOfficer
    ScriptBlock& Case(bool hasValue, uint32_t operand, const ScriptBlock& body);
    ScriptBlock& CaseOfficer(uint32_t code, const ScriptBlock& body);
    ScriptBlock& Break(uint32_t selector);
    // Condition: operator 0-10 (15: one operand) over operands.
    ScriptBlock& Condition(uint32_t op, uint32_t a, uint32_t b);
    ScriptBlock& Condition1(uint32_t a);
    ScriptBlock& SetVariable(uint32_t variable, uint32_t op, uint32_t a, uint32_t b);
    // Store: source kind 0/2 number, 1 variable number, 3 an operand.
    ScriptBlock& Store(uint32_t sourceKind, uint32_t number, uint32_t destination);
    ScriptBlock& StoreOperand(uint32_t source, uint32_t destination);
    // Text commands: 17 spoken line, 18 narration, 19 notice (mode 0-2).
    ScriptBlock& Line(uint32_t op, uint32_t mode, uint32_t speaker, uint32_t listener, std::string_view text);
    ScriptBlock& Choice(const std::vector<std::string>& texts);
    // List build/filter commands 21-24.
    ScriptBlock& ListCommand(uint32_t op, uint32_t kind, uint32_t comparison, uint32_t reference, uint32_t templ);

    // The words with the end word appended.
    std::vector<uint32_t> Finished() const;
    const std::vector<uint32_t>& Body() const { return words_; }

private:
    ScriptBlock& Nested(uint32_t op, uint32_t shift, uint32_t low, const std::vector<uint32_t>& head,
                        const ScriptBlock& body);
    std::vector<uint32_t> words_;
};

struct EventDesc {
    uint16_t flags = 0;  // bit 0 repeatable, bit 1 exclusive
    uint32_t scene = 0;  // scene script number in the source's script file
    uint32_t index = 0xFFFFFF;
    uint32_t chapter = 0;
};

// The bytes of one event record.
std::vector<uint8_t> BuildEventRecord(const EventDesc& desc, const ScriptBlock& condition,
                                      const ScriptBlock& alternative, const ScriptBlock& effect);

class EventSource {
public:
    explicit EventSource(uint32_t id) : id_(id) {}
    uint32_t Id() const { return id_; }
    // Adds an event of a trigger kind; its index (when set) joins the proper list.
    void AddEvent(int kind, const EventDesc& desc, const ScriptBlock& condition, const ScriptBlock& alternative,
                  const ScriptBlock& effect);
    void AddRawRecord(int kind, std::vector<uint8_t> record) { records_[kind].push_back(std::move(record)); }
    void AddProperIndex(uint32_t index) { proper_.push_back(index); }
    // Appends a scene script; returns its number.
    uint32_t AddScene(const ScriptBlock& scene);
    void SetHighest(uint32_t index, uint32_t flag, uint32_t chapter) {
        highestIndex_ = index;
        highestFlag_ = flag;
        highestChapter_ = chapter;
    }

    std::vector<uint8_t> EventFileBytes() const;
    std::vector<uint8_t> ScriptFileBytes() const;
    // Writes both files into the folder (native path; created when missing)
    // under their names (temporary file and rename). False on any failure.
    bool Write(const std::string& folder) const;

private:
    uint32_t id_;
    uint32_t highestIndex_ = 0, highestFlag_ = 0, highestChapter_ = 0;
    std::array<std::vector<std::vector<uint8_t>>, 10> records_;
    std::vector<uint32_t> proper_;
    std::vector<std::vector<uint32_t>> scenes_;
};
