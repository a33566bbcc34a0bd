#pragma once

#include <functional>
#include <string>
#include <vector>

// The grade logs that report's operands name, read without writing or
// locking anything, so that a running exam's directory is left as it is.

struct GradeLogSource {
  std::string path;        // as the operand gave it, joined with the names below it
  std::string student;     // the file's name up to its first "."
  std::string bytes;       // the plain log, decoded from the encoded form when that is what was read
  std::string name;        // the file's name without ".GD$", ".GDX" or ".GDX.OLD": one name for every form of a log
  std::string mark;        // the status and first bytes of the files it was taken from
  bool unchanged = false;  // its files bear a mark the caller knows: they were not read, `bytes` is empty
};

struct CollectedLogs {
  std::vector<std::string> messages;  // "PATH: error: ..." and "PATH: warning: ..."
  bool damaged = false;
  bool unreadable = false;
};

// Each path is a log (".GDX" files are decoded in memory, anything else is
// read as a plain log) or a directory, whose *.GD$ and *.GDX files are taken
// and, with `recursive`, those of every directory below it. Where a
// student's plain and encoded logs lie side by side, the plain one alone is
// taken when it begins with the encoded one's content (a run in progress, or
// one that ended without its exit conversion); otherwise both, with a warning.
// A log is known by its whole name without the log extension, so that a
// copy such as SMITH.bak.GD$ is a log of its own; two logs of one student in
// one directory are both taken, with a warning. An entry whose status can't
// be had is named as unreadable.
// Encoded logs that the exam's exit kept aside (NAME.GDX.OLD, .OLD2, ...)
// hold sessions that no other copy holds: they are reported too, with a
// warning.
//
// `known`, when given, is asked about each log's mark (files' status and
// first bytes, taken before they are read): a log whose mark it knows is
// listed as unchanged without being read. Without it no mark is taken.
// Each log is handed to `take` as soon as it is read, so that only one log's
// bytes are held at a time.
CollectedLogs ForEachGradeLog(const std::vector<std::string>& paths, bool recursive,
                              const std::function<void(GradeLogSource&&)>& take,
                              const std::function<bool(const std::string& mark)>& known = {});
