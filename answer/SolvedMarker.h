#pragma once

#include <string>

// A solved question's file is renamed, in the current directory, to its base
// name followed by ".DON", so that the chooser no longer offers it.
// Never replaces an existing file: false when the marker name is taken or the
// rename fails otherwise. The name is taken from the file's whole path, not
// from the store's path cut at 79, which could name another question.
bool RenameToSolvedMarker(const std::string& questionFileName);
