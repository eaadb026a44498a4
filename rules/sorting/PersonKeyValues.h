// Officer sort key values for a caller that holds the record and asks for one
// key of many officers: each is the value EvaluateSortKey gives for the key.
#pragma once

#include <cstdint>

class CPerson;

// Officer key 50: the grade, read with its sign (3 bits, -4..3).
int32_t PersonGradeSortValue(const CPerson& p);
