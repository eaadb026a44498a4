// The officer edit data: the player's changes to the officers of the scenarios
// (ids 0-1299), kept apart from scenario and save data. One entry per officer
// id, each with the current 180-byte record (what the officer edit file
// stores and what a new game applies when its edited flag is set) and a default
// copy of the officer's own values taken when the table is built.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "data/Field.h"

class CGameData;
class CPerson;

// Fields of the 180-byte edit record (45 little-endian words).
namespace EditPersonField {
inline constexpr FieldSpec id = Bits(0, 0, 10).RawBits().Name("id");
inline constexpr FieldSpec portrait = Bits(0, 11, 22).Signed().RawBits().Name("portrait");
inline constexpr FieldSpec edited = Bits(0, 23, 23).Bool().Name("edited");
inline constexpr FieldSpec sex = Bits(0, 24, 25).RawBits().Name("sex");
inline constexpr FieldSpec deathYear = Bits(1, 0, 9).Signed().RawBits().Name("deathYear");
inline constexpr FieldSpec leadership = Bits(1, 10, 17).RawBits().Name("leadership");
inline constexpr FieldSpec war = Bits(1, 18, 25).RawBits().Name("war");
inline constexpr FieldSpec intelligence = Byte(8).RawBits().Name("intelligence");
inline constexpr FieldSpec politics = Byte(9).RawBits().Name("politics");
inline constexpr FieldSpec troopType = Byte(10).Signed().RawBits().Name("troopType");
inline constexpr FieldSpec tactic = Bits(3, 0, 8).Signed().RawBits().Name("tactic");
inline constexpr FieldSpec skills = Word(4).RawBits().Array(20).Name("skills");
inline constexpr FieldSpec bravery = Bits(24, 0, 2).Signed().RawBits().Name("bravery");
inline constexpr FieldSpec compatibility = Bits(24, 3, 11).Signed().RawBits().Name("compatibility");
inline constexpr FieldSpec liked = Word(25).RawBits().Array(5).Name("liked");
inline constexpr FieldSpec disliked = Word(30).RawBits().Array(5).Name("disliked");
inline constexpr FieldSpec voice = Bits(35, 0, 6).Signed().RawBits().Name("voice");
inline constexpr FieldSpec honour = Bits(35, 7, 10).Signed().RawBits().Name("honour");
inline constexpr FieldSpec hisaku = Word(36).RawBits().Array(5).Name("hisaku");
}  // namespace EditPersonField

inline constexpr uint32_t kEditPersonBytes = 180;
inline constexpr uint32_t kEditPersonCount = 1300;
inline constexpr uint32_t kEditPersonBlockBytes = kEditPersonBytes * kEditPersonCount;  // 234000
// The base edition's edit list: one word per officer 0-899.
inline constexpr uint32_t kBaseEditWordCount = 900;
inline constexpr uint32_t kBaseEditListBytes = kBaseEditWordCount * 4;

// One entry: a view of its current record.
class CEditPerson {
public:
    explicit CEditPerson(uint8_t* record = nullptr) : record_(record) {}
    uint8_t* Record() { return record_; }
    const uint8_t* Record() const { return record_; }
    int32_t Get(const FieldSpec& f, int i = 0) const { return ReadField(record_, f, i); }
    void SetRaw(const FieldSpec& f, int32_t v, int i = 0) { WriteFieldRaw(record_, f, static_cast<uint32_t>(v), i); }
    // The edited flag.
    bool IsValid() const { return record_ && Get(EditPersonField::edited) != 0; }
    // Copies a whole record over the current one (nothing for a null source).
    void CopyRecord(const uint8_t* source);
    // The blank values; id, unused bits and words 41-44 stay, the flag clears.
    void ResetToBlank();

private:
    uint8_t* record_;
};

class CEditPersonElement {
public:
    // Fills the table from the database's officers 0-1299. False (the table
    // left empty) when memory runs out; a second Build rebuilds.
    bool Build(CGameData& db);
    void Release();
    bool IsBuilt() const { return !current_.empty(); }
    // The entry of an officer 0-1299, null otherwise or before Build.
    CEditPerson* GetEditPerson(int32_t id);
    const uint8_t* GetDefaultRecord(int32_t id) const;

    // The 1300 current records in id order (234000 bytes); nothing before Build.
    void Save(std::vector<uint8_t>& out) const;
    // Reads exactly that block: every entry's id is forced to its index.
    // False (nothing changed) for another length or before Build.
    bool Load(std::span<const uint8_t> bytes);
    // Takes the portrait choices over from the base edition's edit list (900
    // words): an entry whose word carries the edited flag and which is not
    // edited yet becomes its default copy with that portrait and the flag; a
    // negative portrait or one of 2000 or more leaves it at its default, flag
    // clear. False (nothing changed) for another length or before Build.
    bool MergeBaseEditList(std::span<const uint8_t> words);
    // Back to the officer's own values (id 0-1299; other ids do nothing).
    void RestoreDefault(int32_t id);

private:
    std::vector<uint8_t> current_;
    std::vector<uint8_t> defaults_;
    std::vector<CEditPerson> entries_;
};

// The edit data the program's screens read (the officer lists' edit marks): the table an
// editor or a new game has built and made current, null when none is.
void SetCurrentEditPersons(CEditPersonElement* table);
CEditPersonElement* GetCurrentEditPersons();
// The current table's entry of an officer 0-1299; null without a table or outside.
CEditPerson* GetEditPerson(int32_t id);

// Fills an edit record from an officer record by the field mapping.
void FillEditRecordFromPerson(uint8_t* editRecord, const CPerson& person);
// Writes an entry into an officer through the record's setters (each value
// within its field's range; skill flags stored as 0 or 1; a liked or disliked
// officer who is not in use stored as none).
void ApplyEditPerson(CPerson& person, const CEditPerson& entry);
// Every officer 0-1299 in use whose entry is edited.
void ApplyAllEditData(CGameData& db, CEditPersonElement& table);

// Officers whose values the edit data may change: 0-899 and 1150-1297.
bool IsEditableOfficerId(int32_t id);

// Only double-byte characters, and no full-width blank, up to the end or length.
bool IsFullWidthText(const char* text, std::size_t length);
// No full-width blank (0x81 0x40) in the first length bytes.
bool HasNoFullWidthBlank(const char* text, std::size_t length);
// 0 when another officer in use (ids 0-799, 1150-1299, 1000-1149) bears both
// name parts, else 1.
int IsNameFree(CGameData& db, int32_t ownId, const char* familyName, const char* givenName);
// Whether a portrait may be chosen for an officer: it must exist in the face
// set, and a portrait that belongs to one officer only for him.
bool IsPortraitSelectable(bool portraitExists, int32_t portrait, int32_t officerId);
