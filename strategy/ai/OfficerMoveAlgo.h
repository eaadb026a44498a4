// The AI's officer moves within one district: the district's officers are
// ranked, the best share is meant for the exposed (front) cities and the rest
// for the rear cities, and single officers are sent, one move order each,
// from cities holding more than their share to cities holding less. The
// moves go out as the player's move order (one officer, quiet).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "strategy/ai/StrategyAlgo.h"

class CStrategyIdouAlgo final : public CStrategyBaseAlgo {
public:
    // 1 when the last stage ran to its end; 0 when a stage found nothing to do
    // (too early in the game, one city, no city that can give an officer, a
    // record missing).
    int32_t Decide(IForceMap* map) override;

    // The share of the district's officers meant for the front cities, for
    // Fc front and Rc rear cities, N officers, front and rear slot capacities
    // Fk and Rk and St support cities (balance parameters 52 and 53 read).
    static int32_t FrontQuota(int32_t fc, int32_t rc, int32_t n, int32_t fk, int32_t rk, int32_t st);

private:
    static constexpr int kMaxOfficers = 1500;
    static constexpr int kCities = 40;

    bool Survey();
    void ComputeQuotas();
    int32_t Desired(int32_t city) const;
    bool FillRear();
    bool FillFront();
    // Sends the officer from his city to the target; false when a record is missing.
    bool Move(int32_t officer, int32_t from, int32_t target);
    // The officer's city free list without him; the city stops giving officers
    // when too few are left.
    void LeaveFreeList(int32_t officer, int32_t city);
    bool IsFree(int32_t officer, int32_t city) const;
    // Orders ids for the target's facilities (the ability they call for);
    // false when no facility calls for one.
    bool OrderForFacilities(int32_t target, std::span<int32_t> ids);
    int32_t Destination(int32_t officer) const;

    // Work tables, filled anew by every run.
    std::array<int32_t, kCities> cities_{};
    int32_t cityCount_ = 0;
    std::array<int32_t, kMaxOfficers> free_{};  // per city segments
    std::array<int32_t, kCities> freeStart_{};
    std::array<int32_t, kCities> freeCount_{};
    std::array<uint8_t, kCities> movable_{};
    std::array<uint8_t, kCities> isFront_{};      // exposed
    std::array<uint8_t, kCities> attackable_{};   // borders a force it may attack
    std::array<uint8_t, kCities> support_{};
    std::array<uint8_t, kCities> inDistrict_{};
    std::array<int32_t, kMaxOfficers> officers_{};  // district officers in rank order
    int32_t officerCount_ = 0;
    std::array<uint8_t, kMaxOfficers> rear_{};      // by person id
    std::array<int32_t, kCities> desired_{};
    std::array<int32_t, kCities> current_{};
    std::array<int32_t, kCities> surplus_{};
    std::array<int32_t, kCities> deficit_{};
    std::array<int32_t, kCities> kindA_{};
    std::array<int32_t, kCities> kindB_{};
    std::array<int32_t, kMaxOfficers> work_{};
    std::array<int32_t, kMaxOfficers> candidates_{};
    int32_t fc_ = 0, rc_ = 0, fk_ = 0, rk_ = 0, st_ = 0, n_ = 0, s_ = 0, q_ = 0;
};
