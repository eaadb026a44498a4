// The world of the main-screen tests: the headless widget harness at a chosen display
// size, the sample data's pictures (the land, the masks, the buttons), and a database
// holding the sample world on the force map's geography, with force 0 the player's.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "engine/MemoryAllocator.h"
#include "frame/Game.h"
#include "rules/core/GameRules.h"
#include "rules/core/SharedQueries.h"
#include "strategy/StrategyRules.h"
#include "strategy/screen/ForceMap.h"
#include "tests/rules/RequestText.h"
#include "tests/rules/SaveBodyBytes.h"
#include "ui/MessageService.h"
#include "rules/core/RuleRequest.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/SampleMap.h"
#include "tools/world/World.h"
#include "ui/SpectatorMode.h"
#include "ui/widgets/ModalWait.h"

class MainScreenWorld : public WidgetHarness {
protected:
    explicit MainScreenWorld(int32_t w = kW, int32_t h = kH) : WidgetHarness(w, h) {}

    void SetUp() override {
        InstallGameRules();
        InstallStrategyRules();
        const CWorldBuilder builder(MapWorldOptions());
        builder.Build(*db);
        for (int i = 0; i < kAdjustParamCount; ++i) {
            oldParams[static_cast<std::size_t>(i)] = GetAdjustParamValue(i);
            SetAdjustParamValue(i, builder.BalanceParams()[static_cast<std::size_t>(i)]);
        }
        for (int f = 0; f < 40; ++f)
            if (CForce* force = Force(f)) force->Set(ForceField::isPlayer, f == 0 ? 1 : 0);
        db->ResetGameData();
        GetGame().SetGameState(0);
        ASSERT_TRUE(folder.Start(ScreenResources()));
        ResetCommandRunners();
        SetMainScreenHooks({});
        oldMessages = SetMessageService(&messages);
        oldFormatter = SetRuleRequestFormatter(&ScreenRequestText);
    }
    void TearDown() override {
        map.reset();
        ResetCommandRunners();
        SetMainScreenHooks({});
        SetSpectatorMode(false);
        SetRuleRequestFormatter(oldFormatter);
        SetMessageService(oldMessages);
        for (int i = 0; i < kAdjustParamCount; ++i) SetAdjustParamValue(i, oldParams[static_cast<std::size_t>(i)]);
    }

    // The sample data's resources with the land, made once for the whole test program.
    static const std::map<int32_t, restools::Bytes>& ScreenResources() {
        static const std::map<int32_t, restools::Bytes> resources = [] {
            std::map<int32_t, restools::Bytes> r = restools::MakeSampleResources();
            r.merge(restools::MakeSampleMapPicture());
            return r;
        }();
        return resources;
    }
    CForce* Force(int id) { return db->GetForceElement().GetForce(static_cast<uint32_t>(id)); }
    CCity* City(int id) { return db->GetCityElement().GetCity(static_cast<uint32_t>(id)); }
    CDistrict* District(int id) { return db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(id)); }

    // A force map on the city, opened with every part shown; input on as the turn loop
    // sets it while the player may act.
    CForceMap& OpenMap(int32_t city, int32_t playerTurn = 1) {
        map = std::make_unique<CForceMap>(*db);
        EXPECT_EQ(map->Setup(city, playerTurn, &zngl::GetDefaultAllocator()), 1);
        map->ReloadOwners(-1);
        map->Open();
        map->ShowPartsOf(1, 1, 1, 0, 1);
        map->SetInputWord(1);
        Step(2);
        return *map;
    }
    // The centre of a city's icon on the display.
    VxPoint IconCentre(int32_t city) const {
        const VxRect& r = map->IconRect(city);
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    std::vector<uint8_t> SaveBody() { return SaveBodyBytes(*db); }

    // Texts read "m<message> C<city>@<slot> n<i>=<number>".
    static char KindLetter(RecordKind kind) {
        switch (kind) {
            case RecordKind::Person: return 'P';
            case RecordKind::City: return 'C';
            case RecordKind::Force: return 'F';
            case RecordKind::District: return 'D';
            default: return '?';
        }
    }
    static std::string ScreenRequestText(const RuleRequest& r) { return RecordedRequestText(r, KindLetter); }
    // The questions asked so far.
    std::vector<std::string> Questions() const {
        std::vector<std::string> out;
        for (const auto& e : messages.entries)
            if (e.kind == CRecordingMessageService::Kind::Question) out.push_back(e.text);
        return out;
    }

    // The top bar's pixels as its panel holds them; none before it is drawn.
    static std::vector<uint32_t> TopBarPixels(CTacMainBase& m) {
        std::vector<uint32_t> out;
        const CVexorSurface* s = m.PanelSurface(kPanelTopBar);
        if (!s) return out;
        for (int32_t y = 0; y < s->height; ++y)
            for (int32_t x = 0; x < s->width; ++x) out.push_back(*s->PixelAt(x, y));
        return out;
    }

    CRecordingMessageService messages;
    IMessageService* oldMessages = nullptr;
    RuleRequestFormatter oldFormatter = nullptr;
    std::unique_ptr<CGameData> db = std::make_unique<CGameData>();
    std::unique_ptr<CForceMap> map;
    ResourceFolder folder;
    std::array<int32_t, kAdjustParamCount> oldParams{};
};
