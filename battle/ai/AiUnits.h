// Shorthands of the battle AI's routines for the units in its lists.
#pragma once

#include <cstdint>

#include "battle/core/BtlList.h"
#include "battle/units/UnitFormation.h"

namespace battle {

// The unit a node of a unit list holds.
inline CUnitFormation& U(BtlNode* n) { return *static_cast<CUnitFormation*>(n->item); }

// The unit's bit in a side's masks of 32 units.
inline uint32_t Bit(const CUnitFormation& u) { return 1u << (u.unitIndex & 31); }

// Visits the AI groups among the listed units, a group a call: the LAST listed
// unit not yet visited leads (the walk's copy holds the list reversed), and
// visit(lead, members) gets every unit not yet visited of the lead's group
// mask (the lead among them) in list order. The walk runs over the copy, so
// the visit may take units out of `units`.
template <class Visit>
void ForEachAiGroup(const BtlList& units, Visit visit) {
    BtlList work;
    work.InitCopy(units);
    while (BtlNode* first = work.Head()) {
        CUnitFormation& lead = U(first);
        const uint32_t group = lead.aiGroupMask | Bit(lead);
        BtlList members;
        for (BtlNode* n = work.Head(); n; n = n->next)
            if (group & Bit(U(n))) members.Add(0, n->item, false);
        visit(lead, members);
        work.RemoveAll(members);
        work.Remove(-2, &lead);
    }
}

}  // namespace battle
