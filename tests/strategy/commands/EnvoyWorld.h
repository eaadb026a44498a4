// The standard 40-city world for the move and envoy command tests: the world
// rules installed, every force computer-run until a test makes force 0 the
// player's, recording sound and message services and a request formatter
// that spells out the message id, its tags and its first number, all put back
// afterwards. Force 0 holds cities 0, 1, 8 and 9 in district 0 (its ruler,
// officer 0, is the viceroy, in city 0); cities 8 and 9 border other forces,
// city 0 does not.
#pragma once

#include <string>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/records/Foreigner.h"
#include "data/GameData.h"
#include "data/files/SaveDataFile.h"
#include "rules/core/RuleRequest.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerVoice.h"
#include "sound/SoundService.h"
#include "tests/rules/RelinkedWorld.h"
#include "ui/MessageService.h"

inline std::string SpellRequest(const RuleRequest& request) {
    std::string out = std::to_string(request.messageId);
    for (int i = 0; i < request.tagCount; ++i) {
        const RecordTag& tag = request.tags[static_cast<std::size_t>(i)];
        const char letter = tag.kind == RecordKind::Person ? 'P'
                            : tag.kind == RecordKind::City  ? 'C'
                            : tag.kind == RecordKind::Force ? 'F'
                            : tag.kind == RecordKind::Kingdom ? 'N'
                                                              : '?';
        out += " " + std::string(1, letter) + std::to_string(tag.slot) + "=" + std::to_string(tag.id);
    }
    return out + " n0=" + std::to_string(request.numbers[0]);
}

class EnvoyWorld : public RelinkedWorld {
protected:
    void SetUp() override {
        InstallWorldRules();
        BuildWorld(StandardWorldOptions(), true);
        oldSound = SetSoundService(&sound);
        oldMessages = SetMessageService(&messages);
        oldFormatter = SetRuleRequestFormatter(&SpellRequest);
    }
    void TearDown() override {
        SetSoundService(oldSound);
        SetMessageService(oldMessages);
        SetRuleRequestFormatter(oldFormatter);
        RelinkedWorld::TearDown();
    }

    void MakePlayer() { Force(0).Set(ForceField::isPlayer, 1); }
    // The officers a command may take in the city, in roster order.
    std::vector<int32_t> Free(int32_t city) {
        std::vector<int32_t> ids(1500);
        ids.resize(static_cast<std::size_t>(ListCityOfficers(*db, city, ids, 0, 0, 0)));
        return ids;
    }
    CActionUnit& Unit(int32_t id) { return *db->GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(id)); }
    int32_t UnitsInUse() {
        int32_t n = 0;
        for (uint32_t u = 0; u < 1300; ++u) n += db->GetActionUnitElement().GetActionUnit(u)->InUse() ? 1 : 0;
        return n;
    }
    // Every unit taken by a one-officer guard unit of nobody.
    void FillUnitTable() {
        for (uint32_t u = 0; u < 1300; ++u) db->GetActionUnitElement().GetActionUnit(u)->Set(ActionUnitField::command, 4);
    }
    // Tribes 1-5 exist, each with a ruler and kingdom 10 + tribe.
    void MakeTribes() {
        for (uint32_t t = 1; t < 6; ++t) {
            CForeignerForce& tribe = *db->GetForeignerForceElement().GetForeignerForce(t);
            tribe.Set(ForceField::ruler, 1400 + static_cast<int32_t>(t));
            tribe.Set(ForceField::kingdom, 10 + static_cast<int32_t>(t));
        }
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& e : messages.entries) out.push_back(e.text);
        return out;
    }
    // The sound calls of the officer's order voice alone, then sound 23.
    std::vector<std::string> VoiceThenSound(int32_t officer) {
        std::vector<std::string> out = VoiceCalls(officer);
        out.push_back("PlaySound:23");
        return out;
    }
    std::vector<std::string> SoundThenVoice(int32_t officer) {
        std::vector<std::string> out{"PlaySound:23"};
        for (const std::string& call : VoiceCalls(officer)) out.push_back(call);
        return out;
    }
    // What the officer's order voice alone asks of the sound service.
    std::vector<std::string> VoiceCalls(int32_t officer) {
        CRecordingSoundService alone;
        ISoundService* mine = SetSoundService(&alone);
        PlayOfficerVoice(*db, &Person(officer), 3);
        SetSoundService(mine);
        std::vector<std::string> out;
        for (const auto& c : alone.calls) out.push_back(c.name + ":" + std::to_string(c.a));
        return out;
    }
    std::vector<std::string> SoundCalls() const {
        std::vector<std::string> out;
        for (const auto& c : sound.calls) out.push_back(c.name + ":" + std::to_string(c.a));
        return out;
    }
    std::vector<uint8_t> SavedBytes() {
        SaveBlockList blocks;
        db->CollectSaveBlocks(blocks);
        std::vector<uint8_t> out;
        for (int i = 0; i < blocks.Count(); ++i) out.insert(out.end(), blocks[i].data, blocks[i].data + blocks[i].size);
        return out;
    }

    CRecordingSoundService sound;
    CRecordingMessageService messages;
    ISoundService* oldSound = nullptr;
    IMessageService* oldMessages = nullptr;
    RuleRequestFormatter oldFormatter = nullptr;
};
