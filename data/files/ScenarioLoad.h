// Loading scenario files into the database.
#pragma once

#include <cstdint>

class CGameData;
class CScenarioFile;

// Loads scenario file n into the database; 1 on success, 0 when the file
// cannot be opened or its data are refused. A refused file leaves the
// database as it was: the header is checked (its scenario number must be n)
// and every section's length is checked before anything is read; the
// sections are read into a copy of the database whose every record is checked
// (CheckDatabaseRecords: ids, links, ranges; the first bad record and field go
// to the log) before the database takes the copy over.
int LoadScenarioFile(int32_t n);
int LoadScenarioFile(CGameData& data, int32_t n);
// Reads the header and all sections of an open scenario file.
int LoadScenarioData(CGameData& data, int32_t n, CScenarioFile& file);

// A new game's scenario: scenario file 0 for the base data, then file n over
// it when n is 1 or more (logged "failed to load scenario %d\n" when that
// fails), then ResetGameData and the city-link refresh. Returns 1 or 0.
int LoadScenarioWithBase(CGameData& data, int32_t n);
