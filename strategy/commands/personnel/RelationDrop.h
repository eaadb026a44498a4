// Lowers one force's relation toward another force (the month's turn loop
// uses it for two forces' relations toward a third).
#pragma once

#include <cstdint>

class CForce;

// The relation toward otherForce (0-39) loses 100 and never falls below 0;
// another id changes nothing.
void DropRelationTowards(CForce& force, int32_t otherForce);
