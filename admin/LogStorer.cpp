#include "admin/LogStorer.h"

LogStoring LogStorer::Store(ReadLog& read) {
  const GradeLogSource& source = read.source;
  LogStoring storing;
  storing.order = read.order;
  storing.path = source.path;
  // A log known unchanged costs nothing more than its look.
  if (source.unchanged) return storing;
  const SeatOfLog& seat = read.seat;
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
  storing.outcome = writer_.Store(source, read.log, read.rows, read.digest, seat, exam_, student);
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
