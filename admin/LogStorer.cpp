#include "admin/LogStorer.h"

#include <utility>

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

StoringTogether::StoringTogether(const std::vector<LogStorer*>& storers, LogReadAhead& logs)
    : working_(storers.size()) {
  for (LogStorer* storer : storers) threads_.emplace_back([this, storer, &logs] { Work(*storer, logs); });
}

StoringTogether::~StoringTogether() {
  for (std::thread& thread : threads_) thread.join();
}

std::optional<LogStoring> StoringTogether::Next() {
  std::unique_lock lock(mutex_);
  stored_.wait(lock, [this] { return done_.contains(next_) || working_ == 0; });
  const auto found = done_.find(next_);
  if (found == done_.end()) return std::nullopt;
  LogStoring storing = std::move(found->second);
  done_.erase(found);
  ++next_;
  return storing;
}

void StoringTogether::Work(LogStorer& storer, LogReadAhead& logs) {
  while (std::optional<ReadLog> read = logs.Next()) {
    LogStoring storing = storer.Store(*read);
    logs.Done(std::move(*read));
    const bool failed = storing.outcome == StoredLog::Failed;
    {
      const std::lock_guard lock(mutex_);
      done_.emplace(storing.order, std::move(storing));
      stored_.notify_one();
    }
    // The logs taken before this one are stored by the others all the same.
    if (failed) logs.Stop();
  }
  const std::lock_guard lock(mutex_);
  --working_;
  stored_.notify_one();
}
