#include <gtest/gtest.h>

#include "tests/strategy/ai/diplomacy/DiplomacyWorld.h"

namespace {

class Alliance : public DiplomacyWorld {};

TEST_F(Alliance, Explore) {
    Likes(Ruler(0), Ruler(1));
    CStrategyDoumeiAlgo algo;
    std::printf("result %d\n", Run(algo));
    for (auto& s : Envoys()) std::printf("%s\n", s.c_str());
    CStrategyKankokuAlgo k;
    Force(0).Set(ForceField::credit, 9999);
    for (int c = 0; c < 3; ++c) City(c).Set(CityField::troops, 999999);
    std::printf("surrender %d\n", Run(k));
    for (auto& s : Envoys()) std::printf("%s\n", s.c_str());
    CStrategyBusshiKoushouAlgo g;
    std::printf("goods %d\n", Run(g));
    CStrategyBusshiKounyuuAlgo b;
    Money(100000);
    std::printf("buy %d\n", Run(b));
    CStrategyShuugekiYouseiAlgo r;
    std::printf("raid %d\n", Run(r));
    CStrategyTettaiYouseiAlgo w;
    std::printf("withdraw %d\n", Run(w));
    for (auto& s : Envoys()) std::printf("%s\n", s.c_str());
}

}  // namespace
