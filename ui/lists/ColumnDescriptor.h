// The information lists' column record. It lives with the list sort in rules/sorting, so
// that the sort and the list windows read one record; ui code includes it from here.
#pragma once

#include "rules/sorting/ColumnDescriptor.h"
