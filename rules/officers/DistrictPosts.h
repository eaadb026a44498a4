// The ruler and viceroy tests and the force of many officers, with the
// district's posts read once for each run of officers of one district (a
// city's roster, as a rule) instead of the district and force look-ups of
// every officer's own test. The answers are those of CPerson::IsRuler,
// IsViceroy and the force of GetForceId; a district or force that does not
// exist leaves the ruler and viceroy tests to the officer's own.
#pragma once

#include <cstdint>

#include "data/GameData.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"

class CDistrictPosts {
public:
    explicit CDistrictPosts(CGameData& db) : db_(db) {}

    bool IsRuler(const CPerson& p) {
        Read(p);
        return hasForce_ ? p.GetId() == ruler_ : p.IsRuler();
    }
    bool IsViceroy(const CPerson& p) {
        Read(p);
        return hasDistrict_ ? p.GetId() == viceroy_ : p.IsViceroy();
    }
    // IsRuler and IsViceroy of p at once, the posts read once.
    struct Posts {
        bool ruler, viceroy;
    };
    Posts PostsOf(const CPerson& p) {
        Read(p);
        const int32_t me = p.GetId();
        return {hasForce_ ? me == ruler_ : p.IsRuler(), hasDistrict_ ? me == viceroy_ : p.IsViceroy()};
    }
    // The force record of p.GetForceId(), null without one.
    const CForce* Force(const CPerson& p) {
        Read(p);
        return force_;
    }

private:
    // The posts of the officer's district, unless they are the ones read last.
    void Read(const CPerson& p) {
        const int32_t d = p.Get(PersonField::district);
        if (read_ && d == district_) return;
        read_ = true;
        district_ = d;
        const CDistrict* district = db_.GetDistrictElement().GetDistrict(static_cast<uint32_t>(d));
        hasDistrict_ = district != nullptr;
        const CForce* force =
            district ? db_.GetForceElement().GetForce(static_cast<uint32_t>(district->Get(DistrictField::force))) : nullptr;
        hasForce_ = force != nullptr;
        force_ = force;
        viceroy_ = district ? district->Get(DistrictField::viceroy) : -1;
        ruler_ = force ? force->Get(ForceField::ruler) : -1;
    }

    CGameData& db_;
    bool read_ = false, hasDistrict_ = false, hasForce_ = false;
    int32_t district_ = 0, viceroy_ = -1, ruler_ = -1;
    const CForce* force_ = nullptr;
};
