#pragma once

#include <string>

#include "admin/ResultsDatabase.h"

// The version of the results schema this program writes and reads.
inline constexpr int kResultsSchemaVersion = 2;

// Brings the database to version `wanted` (kResultsSchemaVersion, unless a test
// wants an older one), one migration after the other, in one transaction;
// refuses a database of a newer program. The empty text when it is ready,
// else why not.
std::string MigrateResults(ResultsDatabase& db, int wanted = kResultsSchemaVersion);

// The empty text when the database holds results of this schema version, else why not (for readers, which never write).
std::string CheckResultsVersion(ResultsDatabase& db);
