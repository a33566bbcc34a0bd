#include "admin/WatchSnapshot.h"

#include <algorithm>
#include <string>

#include "admin/CsvText.h"
#include "admin/FileNameText.h"
#include "admin/JsonText.h"
#include "admin/TableText.h"

namespace {

constexpr std::size_t kQuestionWidth = 40;

std::string Optional(const std::optional<int>& value) { return value ? std::to_string(*value) : std::string(); }

std::string SignedIn(const SeatRow& row) { return row.log.signedInAt ? MinuteText(*row.log.signedInAt) : ""; }

// A row's texts, UTF-8.
using Cells = std::vector<std::string>;

Cells CellsOf(const SeatRow& row, const SeatFacts& facts) {
  // As the report shows them: names as UTF-8 where they are, the log's texts read as code page 437.
  return {FileNameText(row.seat),
          SeatStateText(row.state),
          StudentNameText(row.student),
          SignedIn(row),
          ShownCp437(row.log.question),
          std::to_string(row.log.answers),
          std::to_string(row.log.solved),
          Optional(facts.sinceLastLine),
          facts.helpAge ? "help " + std::to_string(*facts.helpAge) + "m" : (facts.idle ? "idle" : ""),
          FileNameText(row.message)};
}

// Columns as wide as their widest cell, the question's at most kQuestionWidth characters.
void PrintTable(const std::vector<Cells>& rows, std::FILE* out) {
  const std::vector<std::string> header = {"SEAT",    "STATE",  "STUDENT", "IN",   "QUESTION",
                                           "ANSWERS", "SOLVED", "IDLE",    "FLAG", "MESSAGE"};
  constexpr std::size_t kQuestion = 4;
  const auto cut = [&](std::string text, std::size_t width) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
      if ((text[i] & 0xC0) != 0x80 && seen++ == width) return text.substr(0, i);
    return text;
  };
  std::vector<std::size_t> widths(header.size());
  for (std::size_t c = 0; c < header.size(); ++c) widths[c] = header[c].size();
  for (const Cells& row : rows)
    for (std::size_t c = 0; c < header.size(); ++c) widths[c] = std::max(widths[c], Columns(row[c]));
  widths[kQuestion] = std::min(widths[kQuestion], kQuestionWidth);
  const auto print = [&](const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const std::string text = c == kQuestion ? cut(cells[c], widths[c]) : cells[c];
      line += text;
      if (c + 1 < cells.size()) line += std::string(widths[c] - Columns(text) + 2, ' ');
    }
    while (line.ends_with(' ')) line.pop_back();
    std::fprintf(out, "%s\n", line.c_str());
  };
  print(header);
  for (const Cells& row : rows) print(row);
}

void AppendJsonNumber(std::string& out, const std::optional<int>& value) {
  out += value ? std::to_string(*value) : "null";
}

void PrintJson(const std::vector<const SeatRow*>& rows, const std::vector<std::size_t>& order, const SeatClock& clock,
               std::FILE* out) {
  std::string text = "{\"seats\": [";
  for (std::size_t n = 0; n < order.size(); ++n) {
    const SeatRow& row = *rows[order[n]];
    const SeatFacts facts = FactsOf(row, clock);
    text += n == 0 ? "\n  {" : ",\n  {";
    text += "\"seat\": ";
    AppendJsonString(text, row.seat);
    text += ", \"path\": ";
    AppendJsonString(text, row.path);
    text += ", \"state\": ";
    AppendJsonString(text, SeatStateText(row.state));
    text += ", \"student\": ";
    AppendJsonString(text, row.student);
    text += ", \"log\": ";
    AppendJsonString(text, row.logName);
    text += ", \"signedInAt\": ";
    if (row.log.signedInAt)
      AppendJsonString(text, MinuteText(*row.log.signedInAt));
    else
      text += "null";
    text += ", \"question\": ";
    AppendJsonString(text, row.log.question);
    text += ", \"answers\": " + std::to_string(row.log.answers) + ", \"solved\": " + std::to_string(row.log.solved);
    text += ", \"helpMinutes\": ";
    AppendJsonNumber(text, facts.helpAge);
    text += ", \"minutesSinceLastLine\": ";
    AppendJsonNumber(text, facts.sinceLastLine);
    text += std::string(", \"idle\": ") + (facts.idle ? "true" : "false") + ", \"message\": ";
    AppendJsonString(text, row.message);
    text += "}";
  }
  const RoomTotals totals = TotalsOf(rows, clock);
  text += "\n], \"totals\": {\"seats\": " + std::to_string(totals.seats) +
          ", \"running\": " + std::to_string(totals.running) + ", \"stopped\": " + std::to_string(totals.stopped) +
          ", \"solved\": " + std::to_string(totals.solved) + ", \"help\": " + std::to_string(totals.help) +
          ", \"idle\": " + std::to_string(totals.idle) + "}}\n";
  std::fputs(text.c_str(), out);
}

}  // namespace

void PrintSnapshot(const std::vector<const SeatRow*>& rows, const SeatClock& clock, SnapshotFormat format,
                   std::FILE* out) {
  const std::vector<std::size_t> order = OrderedSeats(rows, clock, SeatOrder::NeedsFirst, "");
  if (format == SnapshotFormat::Json) return PrintJson(rows, order, clock, out);
  std::vector<Cells> cells;
  for (const std::size_t i : order) cells.push_back(CellsOf(*rows[i], FactsOf(*rows[i], clock)));
  if (format == SnapshotFormat::Table) {
    PrintTable(cells, out);
    std::fprintf(out, "%s\n", TotalsText(TotalsOf(rows, clock)).c_str());
    return;
  }
  std::fputs(CsvRow({"seat", "state", "student", "signed_in_at", "question", "answers", "solved",
                     "minutes_since_last_line", "flag", "message"})
                 .c_str(),
             out);
  for (const Cells& row : cells) std::fputs(CsvRow(row).c_str(), out);
}
