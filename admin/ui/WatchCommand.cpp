#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "admin/Args.h"
#include "admin/Commands.h"
#include "admin/WatchRoom.h"
#include "admin/WatchSnapshot.h"
#include "admin/ui/WatchApp.h"
#include "tv/terminal/CursesBackend.h"

namespace {

constexpr char kWatchUsage[] =
    "exam-admin watch [--once [--format table|csv|json]] [--idle MIN] [-r] PATH...   (a live view of seat "
    "directories, or of the seats below PATH with -r; takes no lock and writes nothing)";
constexpr int kDefaultIdleMinutes = 10;
constexpr int kLongestIdle = 24 * 60;

std::optional<int> IdleMinutes(const std::optional<std::string>& text) {
  if (!text) return kDefaultIdleMinutes;
  if (text->empty() || text->size() > 4 || text->find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int value = std::atoi(text->c_str());
  if (value < 1 || value > kLongestIdle) return std::nullopt;
  return value;
}

}  // namespace

int RunWatch(const std::vector<std::string>& args) {
  const std::optional<ParsedArgs> parsed = ParseArgs(args, {"--format", "--idle"}, {"-r", "--once"});
  if (!parsed) return UsageError(kWatchUsage);
  if (const std::optional<int> answered = AnswerHelpOrVersion(*parsed, kWatchUsage)) return *answered;
  if (parsed->operands.empty()) return UsageError(kWatchUsage);
  const std::optional<int> idleMinutes = IdleMinutes(parsed->Option("--idle"));
  if (!idleMinutes) return UsageError(kWatchUsage);
  const bool once = parsed->Option("--once").has_value();
  const std::string format = parsed->Option("--format").value_or("table");
  if (format != "table" && format != "csv" && format != "json") return UsageError(kWatchUsage);
  if (!once && parsed->Option("--format")) return UsageError(kWatchUsage);

  Room room(parsed->operands, parsed->Option("-r").has_value());
  for (const std::string& message : room.Messages()) std::fprintf(stderr, "%s\n", message.c_str());
  room.ReadAll();
  if (once) {
    bool unreadable = !room.Messages().empty();
    for (const SeatRow* row : room.Rows())
      if (row->unreadable || row->state == SeatState::Gone) unreadable = true;
    const SnapshotFormat chosen = format == "csv"    ? SnapshotFormat::Csv
                                  : format == "json" ? SnapshotFormat::Json
                                                     : SnapshotFormat::Table;
    PrintSnapshot(room.Rows(), ClockAt(std::time(nullptr), *idleMinutes), chosen, stdout);
    if (std::fflush(stdout) != 0) return kIoErrorExit;
    return unreadable ? kNoInputExit : 0;
  }
  if (room.Seats().empty()) return kNoInputExit;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "error: the live view needs a terminal; --once prints one look at the room\n");
    return kUsageExit;
  }
  TWatchApp app(makeCursesBackend(), room, *idleMinutes);
  app.run();
  app.shutDown();
  return 0;
}
