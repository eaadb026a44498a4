/*
 * Creates the five economy algorithms and stores each under its own index, destroying whatever the
 * manager's array held in that entry before.
 */
#include "strategy/ai/economy/EconomyAlgos.h"

void CreateEconomyAlgos(std::array<std::unique_ptr<CStrategyBaseAlgo>, kStrategyAlgoCount>& out) {
    out[kAlgoTransport] = std::make_unique<CStrategyYusouAlgo>();
    out[kAlgoSearchRecruit] = std::make_unique<CStrategyTouyouTansakuAlgo>();
    out[kAlgoManufacture] = std::make_unique<CStrategySeizouAlgo>();
    out[kAlgoConstruction] = std::make_unique<CStrategyKensetsuAlgo>();
    out[kAlgoExtension] = std::make_unique<CStrategyZouchikuAlgo>();
}
