#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "admin/WatchSeat.h"
#include "fileio/UniqueFd.h"

// The seats named on the command line, kept up to date. Where the file
// system tells of changes (inotify), a seat is read again only when its
// directory changed, and a growing log only from where it was; on a file
// system that can't tell of other machines' writes (NFS and the like) each
// seat is stat'ed instead, once an Update.
class Room {
 public:
  // Where change events are asked for: where they see every write, or
  // nowhere (each seat stat'ed, as on NFS).
  enum class ChangeEvents { WhereComplete, Never };

  // Each path is a seat directory; with `recursive`, the seats are found
  // below it: a directory that holds exam files, or no directory, is one.
  Room(const std::vector<std::string>& paths, bool recursive, ChangeEvents events = ChangeEvents::WhereComplete);

  // The operands that name no directory, as "PATH: error: ...".
  const std::vector<std::string>& Messages() const { return messages_; }
  const std::vector<Seat>& Seats() const { return seats_; }
  // Each seat's row, in the seats' order; the rows change as they are read.
  const std::vector<const SeatRow*>& Rows() const { return rows_; }
  // How many seats are watched through change events.
  std::size_t NotifiedSeats() const { return watches_.size(); }

  // Reads every seat; true when a row changed.
  bool ReadAll();
  // What changed since the last call; true when a row changed.
  bool Update();

 private:
  void AddOperand(const std::string& path, bool recursive);
  void AddSeats(const std::string& path);
  void Watch(std::size_t seat);
  void TakeEvents(std::vector<int>& work);

  std::vector<Seat> seats_;  // never added to after the constructor: rows_ points into it
  std::vector<const SeatRow*> rows_;
  std::vector<bool> polled_;
  std::vector<std::string> messages_;
  UniqueFd notify_;
  std::map<int, std::size_t> watches_;  // watch descriptor -> seat
};
