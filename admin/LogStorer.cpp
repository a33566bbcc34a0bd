#include "admin/LogStorer.h"

#include <cstdlib>

namespace {

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

}  // namespace

const SeatOfLog& LogStorer::SeatOf(const std::string& logPath) {
  const std::string directory = DirectoryOf(logPath);
  const auto known = seats_.find(directory);
  if (known != seats_.end()) return known->second;
  char* real = realpath(directory.c_str(), nullptr);
  std::string full = real ? real : directory;
  std::free(real);
  const std::size_t slash = full.find_last_of('/');
  std::string name = slash == std::string::npos || full.size() == 1 ? full : full.substr(slash + 1);
  return seats_.emplace(directory, SeatOfLog{host_, std::move(full), std::move(name)}).first->second;
}

LogStoring LogStorer::Store(const ReadLog& read) {
  const GradeLogSource& source = read.source;
  LogStoring storing;
  storing.order = read.order;
  storing.path = source.path;
  // A log known unchanged costs nothing more than its look.
  if (source.unchanged) return storing;
  const SeatOfLog& seat = SeatOf(source.path);
  storing.present = {seat.name, source.student};
  const RosteredStudent* student = nullptr;
  if (roster_) {
    const auto row = roster_->rows.find({seat.name, source.student});
    if (row == roster_->rows.end())
      storing.messages.push_back(source.path + ": warning: " + source.student + " in " + seat.name +
                                 " is not on the roster");
    else
      student = &row->second.student;
  }
  for (const LogFault& fault : read.log.faults)
    storing.messages.push_back(source.path + ":" + std::to_string(fault.line) + ": error: " + fault.text);
  storing.damaged = !read.log.faults.empty();
  storing.outcome = writer_.Store(source, read.log, seat, exam_, student);
  if (storing.outcome == StoredLog::NewVersion)
    storing.messages.push_back(source.path +
                               ": warning: does not begin with what was collected from it before: stored as version " +
                               std::to_string(writer_.Version()) + " beside the earlier one");
  if (storing.outcome == StoredLog::Failed) {
    storing.fault = db_.Fault();
    storing.faultText = db_.FaultText();
  }
  return storing;
}
