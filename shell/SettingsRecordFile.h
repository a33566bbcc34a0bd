#pragma once

#include <optional>
#include <string>

#include "shell/SettingsRecord.h"

struct RecordWriteOutcome {
  enum class Result {
    Written,
    Unreachable,  // the file can't be read, has no record, or its directory takes no new file
    Failed,       // an I/O failure after the copy was begun; Error holds errno
  };
  Result Outcome = Result::Failed;
  int Error = 0;
};

// A running executable can't be opened for writing, so the file is copied
// beside itself with the record patched, synced, given the original's mode
// and renamed over it; the new file is then read back to check the record.
RecordWriteOutcome WriteSettingsRecordFile(const std::string& path, const SettingsRecord& record);
// The record as it stands in the executable file at `path`.
std::optional<SettingsRecord> ReadSettingsRecordFile(const std::string& path);
