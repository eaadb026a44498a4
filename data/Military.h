// Troop types (CHeika), tactics, skills and techniques (CTechnology).
#pragma once

#include "data/Element.h"
#include "data/ScenarioSections.h"

// IsValid is the default here and is true for every slot, so it cannot tell an empty record from a
// filled one.
class CHeika : public TRecordObject<RecordKind::Heika, 160> {};
class CHeikaElement : public TRecordElement<CHeika, 256, Section::Heika, true> {
public:
    const char* Name() const override { return "CHeikaElement"; }
    // The id is unsigned: a field value of -1 would arrive as 4294967295, so check for none before
    // calling.
    CHeika* GetHeika(uint32_t id) { return Get(id); }
};

class CTactics : public TRecordObject<RecordKind::Tactics, 168> {};
class CTacticsElement : public TRecordElement<CTactics, 256, Section::Tactics, true> {
public:
    const char* Name() const override { return "CTacticsElement"; }
    CTactics* GetTactics(uint32_t id) { return Get(id); }
};

class CSkill : public TRecordObject<RecordKind::Skill, 136> {};
// Ids run from 0 to 19, the same limit that ItemField::grantedSkill sets; the two must change
// together.
class CSkillElement : public TRecordElement<CSkill, 20, Section::Skill> {
public:
    const char* Name() const override { return "CSkillElement"; }
    CSkill* GetSkill(uint32_t id) { return Get(id); }
};

// Valid only while byte 4, the first text byte, is nonzero, unlike the other three record types
// here.
class CTechnology : public TNamedRecordObject<RecordKind::Technology, 244> {};
class CTechnologyElement : public TRecordElement<CTechnology, 22, Section::Technology> {
public:
    const char* Name() const override { return "CTechnologyElement"; }
    CTechnology* GetTechnology(uint32_t id) { return Get(id); }
};
