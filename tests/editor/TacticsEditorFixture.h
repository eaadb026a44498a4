// The world of the tactics editor's tests: the headless widget harness with the sample
// pictures, a documents folder with the user's edit folders and the engine on it, a
// database holding the command world, the list columns reading it, a recording message
// service answering the editor's questions, and a few tactics with known numbers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "data/GameData.h"
#include "data/records/Military.h"
#include "editor/TacticsEdit.h"
#include "engine/System.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "frame/system/Paths.h"
#include "lists/ListReferences.h"
#include "lists/selection/ListSelectionContext.h"
#include "rules/core/GameRules.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/SamplePictures.h"
#include "tools/world/World.h"
#include "ui/ListContextHolder.h"
#include "ui/MessageService.h"
#include "ui/widgets/ModalWait.h"

namespace tacticstest {

namespace TF = TacticsField;

// The numbers of a test tactic.
struct TacticNumbers {
    int32_t cost = 30;
    int32_t target = 1;  // 0 allies, 1 enemies, 2 all, 3 own unit
    int32_t radius = 500;
    int32_t duration = 20000;
    int32_t leadership = 0, war = 0, intelligence = 0;
    int32_t combatPower = 0, attack = 0, destructive = 0, defence = 0;
    int32_t mobility = 10, shooting = 10, sight = 10;
    int32_t troop = 0;
    int32_t kind = 3;  // 0, 1, 2, 7, 9 strengthen; 3, 4, 5, 6, 8 weaken
};

class TacticsEditorWorld : public WidgetHarness {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vx_tactics_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        docs = root + "/docs";
        for (const std::string& d : {root + "/data", docs, root + "/config", root + "/state"})
            std::filesystem::create_directories(d);
        setenv("VEXOR_DOCUMENTS", docs.c_str(), 1);
        setenv("VEXOR_CONFIG", (root + "/config").c_str(), 1);
        setenv("VEXOR_STATE", (root + "/state").c_str(), 1);
        zngl::EngineConfig cfg;
        cfg.programRoot = root + "/data";
        cfg.userRoot = docs;
        ASSERT_TRUE(zngl::StartEngine(cfg));
        ASSERT_TRUE(CreateUserDataFolders());
        ASSERT_TRUE(GetErrLog().Open(root + "/state", root + "/state"));
        InstallGameRules();
        CWorldBuilder(CommandWorldOptions()).Build(*db);
        db->ResetGameData();
        GetGame().SetGameState(0);
        ASSERT_TRUE(folder.Start(WorldResources()));
        words = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(db.get()));
        GetListContextHolder().Reset();
        previousMessages_ = SetMessageService(&messages);
        // Tactic 0 weakens the enemies: war down 30, combat power down 6 (shown as 30), the
        // troops hit by 5 (shown as 50), a slower mobility (x0.8).
        TacticNumbers t0;
        t0.war = -30;
        t0.combatPower = -6;
        t0.destructive = 4;
        t0.mobility = 8;
        t0.troop = -5;
        SetTactic(0, t0);
        // Tactic 1 strengthens the own unit: cost 5, war up 20, a faster mobility (x1.5).
        TacticNumbers t1;
        t1.cost = 50;
        t1.target = 3;
        t1.kind = 0;
        t1.war = 20;
        t1.mobility = 15;
        t1.troop = 5;
        SetTactic(1, t1);
        // Tactic 2 costs nothing and is left out of the title's list.
        TacticNumbers t2;
        t2.cost = 0;
        SetTactic(2, t2);
    }
    void TearDown() override {
        SetMessageService(previousMessages_);
        GetListContextHolder().Reset();
        words.reset();
        GetErrLog().Close();
        zngl::StopEngine();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    static const std::map<int32_t, restools::Bytes>& Resources() {
        static const std::map<int32_t, restools::Bytes> r = restools::MakeSampleResources();
        return r;
    }
    // The resources the case's folder holds: the sample data's unless a case needs more.
    virtual const std::map<int32_t, restools::Bytes>& WorldResources() { return Resources(); }

    CTactics& Tactic(int id) { return *db->GetTacticsElement().GetTactics(static_cast<uint32_t>(id)); }
    void SetTactic(int id, const TacticNumbers& n) {
        CTactics& t = Tactic(id);
        t.Set(TF::commandCost, n.cost);
        t.Set(TF::areaShape, n.target);
        t.Set(TF::areaKind, 1);
        t.Set(TF::areaWidth, n.radius);
        t.Set(TF::areaHeight, n.radius);
        t.Set(TF::baseEffectTime, n.duration);
        t.Set(TF::leadershipValue, n.leadership);
        const int32_t values[11] = {n.war,         n.intelligence, n.combatPower, n.attack, n.defence, n.mobility,
                                    n.destructive, n.shooting,     n.sight,       0,        n.troop};
        for (int v = 0; v < 11; ++v) t.Set(TF::tacticValues[v], values[v]);
        t.Set(TF::tacticValue34, n.kind);
    }
    int32_t Field(const uint8_t* record, const FieldSpec& f) const { return ReadField(record, f); }

    std::string EditFilePath() const { return docs + "/Marbledun/Vexor/EDITQZ/EditTacticsData.vxr"; }
    static std::string ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The questions the editor asked.
    int Questions() const {
        int n = 0;
        for (const auto& e : messages.entries)
            if (e.kind == CRecordingMessageService::Kind::Question) ++n;
        return n;
    }
    // A click in the middle of a view.
    void ClickView(const CView& v, uint32_t at = 0) {
        const VxRect r = v.GetAbsoluteRect();
        ClickIn(at, r.x + r.w / 2, r.y + r.h / 2);
    }

    std::string root, docs;
    std::unique_ptr<CGameData> db = std::make_unique<CGameData>();
    ResourceFolder folder;
    std::unique_ptr<ListReferenceScope> words;
    CRecordingMessageService messages;

private:
    IMessageService* previousMessages_ = nullptr;
};

}  // namespace tacticstest
