// The smaller rule tables: kingdoms, court ranks, secret plans, monthly
// results, single-combat cards, talent promotion (trainings, candidates,
// expeditions), recollections and petitions.
#pragma once

#include "data/Element.h"
#include "data/ScenarioSections.h"

class CKingdom : public TRecordObject<RecordKind::Kingdom, 100> {};
class CKingdomElement : public TRecordElement<CKingdom, 43, Section::Kingdom> {
public:
    const char* Name() const override { return "CKingdomElement"; }
    CKingdom* GetKingdom(uint32_t id) { return Get(id); }
};

class CRank : public TNamedRecordObject<RecordKind::Rank, 104> {};
class CRankElement : public TRecordElement<CRank, 82, Section::Rank> {
public:
    const char* Name() const override { return "CRankElement"; }
    CRank* GetRank(uint32_t id) { return Get(id); }
};

class CHisaku : public TNamedRecordObject<RecordKind::Hisaku, 140> {};
class CHisakuElement : public TRecordElement<CHisaku, 256, Section::Hisaku, true> {
public:
    const char* Name() const override { return "CHisakuElement"; }
    CHisaku* GetHisaku(uint32_t id) { return Get(id); }
};

class CResult : public TRecordObject<RecordKind::Result, 32> {};
class CResultElement : public TRecordElement<CResult, 480, Section::Result> {
public:
    const char* Name() const override { return "CResultElement"; }
    CResult* GetResult(uint32_t id) { return Get(id); }
};

class CSingleCombatCard : public TRecordObject<RecordKind::SingleCombatCard, 68> {};
class CSingleCombatCardElement : public TRecordElement<CSingleCombatCard, 8, Section::SingleCombatCard> {
public:
    const char* Name() const override { return "CSingleCombatCardElement"; }
    CSingleCombatCard* GetSingleCombatCard(uint32_t id) { return Get(id); }
};

class CBattekiTraining : public TRecordObject<RecordKind::BattekiTraining, 56> {};
class CBattekiTrainingElement : public TRecordElement<CBattekiTraining, 50, Section::BattekiTraining> {
public:
    const char* Name() const override { return "CBattekiTrainingElement"; }
    CBattekiTraining* GetBattekiTraining(uint32_t id) { return Get(id); }
};

// Promotion candidates: no scenario section, but saved.
class CBattekiPerson : public TRecordObject<RecordKind::BattekiPerson, 160> {};
class CBattekiPersonElement : public TRecordElement<CBattekiPerson, 10, 0> {
public:
    const char* Name() const override { return "CBattekiPersonElement"; }
    CBattekiPerson* GetBattekiPerson(uint32_t id) { return Get(id); }
};

class CBattekiExpedition : public TRecordObject<RecordKind::BattekiExpedition, 100> {};
class CBattekiExpeditionElement : public TRecordElement<CBattekiExpedition, 50, Section::BattekiExpedition> {
public:
    const char* Name() const override { return "CBattekiExpeditionElement"; }
    CBattekiExpedition* GetBattekiExpedition(uint32_t id) { return Get(id); }
};

class CKaisouDataKind : public TNamedRecordObject<RecordKind::KaisouDataKind, 56> {};
class CKaisouDataKindElement : public TRecordElement<CKaisouDataKind, 100, Section::KaisouDataKind> {
public:
    const char* Name() const override { return "CKaisouDataKindElement"; }
    CKaisouDataKind* GetKaisouDataKind(uint32_t id) { return Get(id); }
};

class CKaisouData : public TRecordObject<RecordKind::KaisouData, 232> {};
class CKaisouDataElement : public TRecordElement<CKaisouData, 120, Section::KaisouData> {
public:
    const char* Name() const override { return "CKaisouDataElement"; }
    CKaisouData* GetKaisouData(uint32_t id) { return Get(id); }
};

// Petitions come from the scenario and are not saved.
class CPetition : public TRecordObject<RecordKind::Petition, 72> {};
class CPetitionElement : public TRecordElement<CPetition, 100, Section::Petition, false, SaveKind::None> {
public:
    const char* Name() const override { return "CPetitionElement"; }
    CPetition* GetPetition(uint32_t id) { return Get(id); }
};
