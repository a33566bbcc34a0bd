// exam-admin report on grade logs written by real runs of the exam (the
// whole program on the virtual screen), read back by real CSV and JSON readers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gradelog/LogFormat.h"
#include "tests/admin/SeatRuns.h"
#include "tests/shell/ExamScreen.h"
#include "tests/support/AdminProcess.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

// Plays whole exam runs for two students on a virtual screen, then checks what exam-admin report
// makes of the logs they leave. The runs happen once for the suite: RunExamIn carries a seat's
// files into an exam and back into the shared room directory, which the tests then only read. JSON
// and CSV output is saved and read back through Python, and the table is searched as text. The
// expected times and counts follow from the clock steps and keys in the scripts, so a change there
// has to be carried into the tests.
constexpr char kHard[] =
    "Q: What is 2 to the power 10?\r\n"
    "A:2^10\r\n"
    "H:Double 1 ten times.\r\n";

// Output of a Python program given the file's path; rows split at \x1e, fields at \x1f.
Rows RunPython(const std::string& program, const fs::path& file) {
  const std::string text = PythonOutput(file.parent_path() / "read.py", program, file);
  Rows rows;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\x1e', start)) != std::string::npos; start = end + 1) {
    std::vector<std::string> fields;
    const std::string row = text.substr(start, end - start);
    std::size_t at = 0;
    for (std::size_t stop; (stop = row.find('\x1f', at)) != std::string::npos; at = stop + 1)
      fields.push_back(row.substr(at, stop - at));
    fields.push_back(row.substr(at));
    rows.push_back(fields);
  }
  return rows;
}

// With newline='' Python hands the CR LF to the csv module unchanged, and strict=True makes bad
// quoting an error instead of a guess. The doubled backslashes leave the escapes for Python to
// read.
constexpr char kCsvReader[] =
    "import csv, sys\n"
    "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
    "    for row in csv.reader(f, strict=True):\n"
    "        sys.stdout.write('\\x1f'.join(row) + '\\x1e')\n";

// Per attempt: student, number, session, question, posed, answers, solved at, help, comments.
constexpr char kJsonReader[] =
    "import json, sys\n"
    "data = json.load(open(sys.argv[1], encoding='utf-8'))\n"
    "for log in data['logs']:\n"
    "    t = log['totals']\n"
    "    print('\\x1f'.join([log['student'], 'totals'] + [str(t[k]) for k in\n"
    "        ('sessions', 'questionsPosed', 'solved', 'answers', 'minutes')]), end='\\x1e')\n"
    "    for a in log['attempts']:\n"
    "        print('\\x1f'.join([log['student'], str(a['number']), str(a['session']), a['question'],\n"
    "            a['posed']['at'], '|'.join(x['text'] for x in a['answers']),\n"
    "            a['solved']['at'] if a['solved'] else '', str(a['helpRequests']),\n"
    "            '|'.join(x['text'] for x in a['comments'])]), end='\\x1e')\n";

class ReportOfARoom : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    room_ = new TempDir;
    const fs::path smith = room_->Path() / "seat01";
    const fs::path jones = room_->Path() / "seat02";
    fs::create_directories(smith);
    fs::create_directories(jones);
    for (const fs::path& seat : {smith, jones}) {
      std::FILE* f = std::fopen((seat / "MULT.QSN").c_str(), "wb");
      std::fputs(kSixTimesSeven, f);
      std::fclose(f);
      f = std::fopen((seat / "HARD.QSN").c_str(), "wb");
      std::fputs(kHard, f);
      std::fclose(f);
    }
    // The clock change is handed to the exam as a step between the keys around it; set directly,
    // it would take effect before any key is played. The time is captured by value because the
    // step runs after this call has returned, while the exam itself outlives its steps.
    const auto clockAt = [](ExamScreen& exam, ClockReading when) { exam.at([&exam, when] { exam.clock.Set(when); }); };
    // Saturday, from before noon to after it: help, a wrong answer with hints,
    // a comment of three lines imitating the program, the right answer; then
    // a question given up.
    RunExamIn(smith, At(14, 11, 50), [&](ExamScreen& exam) {
      exam.signIn().choose("MULT.QSN");
      clockAt(exam, At(14, 11, 52));
      // This F1 and the hints accepted with Y after the wrong answer make up the 2 help requests
      // the tests expect for the first attempt.
      exam.screen.key(kbF1).key(kbEsc);
      clockAt(exam, At(14, 11, 55));
      exam.answer("6+7");
      exam.screen.text("Y").key(kbEnter).key(kbEsc);
      clockAt(exam, At(14, 12, 5));
      // The comment keeps its leading blank, and its comma makes the CSV field need quotes. Its
      // second and third lines read as the program's own, yet must come back as comments: the
      // question is solved only by the 42 at 12:10.
      exam.screen.key(kbAltF4).key(kbCtrlEnd).text("noon, already").key(kbEnter).text("Student got correct answer.");
      exam.screen.key(kbEnter).text("--------=E=N=D===Q=U=E=S=T=I=O=N=--------").key(kbEsc);
      clockAt(exam, At(14, 12, 10));
      exam.answer("42");
      exam.screen.key(kbEnter);
      exam.choose("HARD.QSN");
      clockAt(exam, At(14, 12, 20));
      exam.answer("1000");
      exam.screen.key(kbEnter);  // declines the hints
      clockAt(exam, At(14, 12, 25));
      // Gives the question up: the attempt keeps its one answer and stays unsolved. The table
      // expects this session to end at 12:20, the time of that answer, and not at 12:25 or at the
      // quitting at 12:30.
      exam.screen.key(kbF2);
      exam.cancelChooser();
      clockAt(exam, At(14, 12, 30));
      exam.quit();
    });
    // Monday: the question given up is solved.
    RunExamIn(smith, At(16, 9, 0), [&](ExamScreen& exam) {
      // The seat still holds Saturday's encoded log, so this run adds a second session to it. The
      // question posed again counts as a new attempt, number 3, and does not change attempt 2.
      exam.signIn().choose("HARD.QSN");
      clockAt(exam, At(16, 9, 5));
      exam.answer("1024");
      exam.screen.key(kbEnter);
      exam.cancelChooser().quit();
    });
    // Saturday after noon: "12AM" then "1PM".
    RunExamIn(jones, At(14, 12, 40), [&](ExamScreen& exam) {
      // The log's 12AM is noon here, as midnight is written 0AM. Read as midnight, it would spoil
      // the 22 minutes from 12:40 to 13:02.
      exam.signIn("JONES").choose("MULT.QSN");
      clockAt(exam, At(14, 13, 2));
      exam.answer("42");
      exam.screen.key(kbEnter);
      exam.cancelChooser().quit();
    });
  }
  static void TearDownTestSuite() {
    delete room_;
    room_ = nullptr;
  }

  void SetUp() override { ASSERT_TRUE(fs::exists(AdminProgram())) << AdminProgram(); }

  static AdminResult Report(const std::vector<std::string>& options) {
    std::vector<std::string> words = {"report"};
    words.insert(words.end(), options.begin(), options.end());
    words.insert(words.end(), {"-r", "."});
    return RunAdmin(words, room_->Path());
  }

  // The file goes to the test's own directory and not into the room, which later reports walk.
  fs::path Saved(const std::string& name, const std::string& bytes) {
    const fs::path path = out_.Path() / name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }

  // Owned by the suite: made before its first test and deleted after its last. The tests share it,
  // so none of them may change what is in it.
  static TempDir* room_;
  TempDir out_;
};

TempDir* ReportOfARoom::room_ = nullptr;

const char kQuestionEndRule[] = "--------=E=N=D===Q=U=E=S=T=I=O=N=--------";

TEST_F(ReportOfARoom, TheRunsLeftEncodedLogsOnly) {
  EXPECT_TRUE(fs::exists(room_->Path() / "seat01" / "SMITH.GDX"));
  EXPECT_FALSE(fs::exists(room_->Path() / "seat01" / "SMITH.GD$"));
  EXPECT_TRUE(fs::exists(room_->Path() / "seat02" / "JONES.GDX"));
}

TEST_F(ReportOfARoom, JsonHoldsWhatHappened) {
  const AdminResult result = Report({"--format", "json"});
  EXPECT_EQ(result.exit, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // The totals are sessions, questions posed, solved, answers and minutes. The minutes run from
  // the first opening to the last entry, Saturday 11:50 to Monday 9:05: 2880 + 545 - 710 = 2715,
  // the table's 45:15. They are not the sum of the two sessions, which would be 35.
  const Rows expected = {
      {"SMITH", "totals", "2", "3", "2", "4", std::to_string(2 * 24 * 60 + 9 * 60 + 5 - (11 * 60 + 50))},
      {"SMITH", "1", "1", "What is 6 times 7?", "2026-03-14T11:50", "6+7|42", "2026-03-14T12:10", "2",
       " noon, already|Student got correct answer.|" + std::string(kQuestionEndRule)},
      {"SMITH", "2", "1", "What is 2 to the power 10?", "2026-03-14T12:10", "1000", "", "0", ""},
      {"SMITH", "3", "2", "What is 2 to the power 10?", "2026-03-16T09:00", "1024", "2026-03-16T09:05", "0", ""},
      {"JONES", "totals", "1", "1", "1", "1", "22"},
      {"JONES", "1", "1", "What is 6 times 7?", "2026-03-14T12:40", "42", "2026-03-14T13:02", "0", ""},
  };
  EXPECT_EQ(RunPython(kJsonReader, Saved("report.json", result.out)), expected);
}

TEST_F(ReportOfARoom, CsvReadBackByPythonGivesTheSameRows) {
  const AdminResult result = Report({"--format", "csv"});
  EXPECT_EQ(result.exit, 0) << result.err;
  const std::string comments = " noon, already | Student got correct answer. | " + std::string(kQuestionEndRule);
  // A record is one attempt and repeats its session's opening time. Several answers or comments
  // share a field, joined by " | ", and an unsolved attempt has an empty solved_at.
  const Rows expected = {
      {"student", "log", "session_opened", "comments_marked", "attempt", "question", "posed", "answers", "answer_list",
       "solved", "solved_at", "help_requests", "comments", "times_guessed"},
      {"SMITH", "./seat01/SMITH.GDX", "2026-03-14 11:50", "yes", "1", "What is 6 times 7?", "2026-03-14 11:50", "2",
       "6+7 | 42", "yes", "2026-03-14 12:10", "2", comments, "no"},
      {"SMITH", "./seat01/SMITH.GDX", "2026-03-14 11:50", "yes", "2", "What is 2 to the power 10?", "2026-03-14 12:10",
       "1", "1000", "no", "", "0", "", "no"},
      {"SMITH", "./seat01/SMITH.GDX", "2026-03-16 09:00", "yes", "3", "What is 2 to the power 10?", "2026-03-16 09:00",
       "1", "1024", "yes", "2026-03-16 09:05", "0", "", "no"},
      {"JONES", "./seat02/JONES.GDX", "2026-03-14 12:40", "yes", "1", "What is 6 times 7?", "2026-03-14 12:40", "1",
       "42", "yes", "2026-03-14 13:02", "0", "", "no"},
  };
  EXPECT_EQ(RunPython(kCsvReader, Saved("report.csv", result.out)), expected);
  // Every record ends in CR LF.
  EXPECT_EQ(result.out.substr(result.out.size() - 2), "\r\n");
}

TEST_F(ReportOfARoom, TableShowsEachAttemptInTheTerminalsWidth) {
  setenv("COLUMNS", "72", 1);
  const AdminResult result = Report({"--format", "table"});
  unsetenv("COLUMNS");
  EXPECT_EQ(result.exit, 0) << result.err;
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = result.out.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(result.out.substr(start, end - start));
  const auto has = [&](const std::string& text) {
    for (const std::string& line : lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("SMITH  ./seat01/SMITH.GDX")) << result.out;
  EXPECT_TRUE(has("2 sessions, 3 questions posed, 2 solved, 4 answers, time 45:15"));
  EXPECT_TRUE(has("session 2026-03-14 11:50 to 12:20"));
  EXPECT_TRUE(has("session 2026-03-16 09:00 to 09:05"));
  EXPECT_TRUE(has("comment 12:05  noon, already"));
  EXPECT_TRUE(has("comment 12:05 Student got correct answer."));
  EXPECT_TRUE(has("1 session, 1 question posed, 1 solved, 1 answer, time 0:22"));
  EXPECT_FALSE(has("~")) << "no day was guessed";
  // The rows of the attempts, in the width.
  int rows = 0;
  for (const std::string& line : lines) {
    // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are left
    // out. An ellipsis takes three bytes and counts as 1.
    EXPECT_LE(std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; }), 72) << line;
    // An attempt's row starts with its number and the time it was posed. Numbers start again for
    // each student, so 1 appears twice, with different times.
    if (line.rfind("  1   11:50 ", 0) == 0 || line.rfind("  2   12:10 ", 0) == 0 ||
        line.rfind("  3   09:00 ", 0) == 0 || line.rfind("  1   12:40 ", 0) == 0)
      ++rows;
  }
  EXPECT_EQ(rows, 4) << result.out;
}

// In a narrow terminal the rows of the columns are cut, every other line is
// wrapped so that nothing of it is lost.
TEST_F(ReportOfARoom, ANarrowTerminalWrapsTheLinesOfText) {
  setenv("COLUMNS", "40", 1);
  const AdminResult result = Report({"--format", "table"});
  unsetenv("COLUMNS");
  EXPECT_EQ(result.exit, 0) << result.err;
  for (std::size_t start = 0, end; (end = result.out.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = result.out.substr(start, end - start);
    EXPECT_LE(std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; }), 40) << line;
  }
  // Blanks and line breaks are taken out of both the output and the wanted text, so a text is
  // found wherever the wrapping broke it.
  const auto printable = [](std::string text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
    return text;
  };
  for (const char* text :
       {"SMITH  ./seat01/SMITH.GDX", "2 sessions, 3 questions posed, 2 solved, 4 answers, time 45:15",
        "comment 12:05 Student got correct answer.", "comment 12:05 --------=E=N=D===Q=U=E=S=T=I=O=N=--------"})
    EXPECT_NE(printable(result.out).find(printable(text)), std::string::npos) << text << "\n" << result.out;
  // The question column's texts are cut to its width, the cut marked.
  EXPECT_NE(result.out.find("What is 6 t\u2026 "), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("What is 2 t\u2026 "), std::string::npos) << result.out;
  // The column is 12 wide: 11 characters of the text and the ellipsis. The rest of the question
  // must not turn up on another line either.
  EXPECT_EQ(result.out.find("What is 6 ti"), std::string::npos) << result.out;
}

TEST_F(ReportOfARoom, SinceLeavesOutEarlierSessions) {
  const AdminResult result = Report({"--format", "json", "--since", "2026-03-15"});
  EXPECT_EQ(result.exit, 0) << result.err;
  const Rows rows = RunPython(kJsonReader, Saved("since.json", result.out));
  // Only Monday's session passes the date, so JONES, who sat on Saturday alone, has no log in the
  // output. The two rows left are SMITH's totals, with 5 minutes from 9:00 to 9:05, and one
  // attempt. The ASSERT guards the indexing below.
  ASSERT_EQ(rows.size(), 2u) << result.out;
  EXPECT_EQ(rows[0], (std::vector<std::string>{"SMITH", "totals", "1", "1", "1", "1", "5"}));
  EXPECT_EQ(rows[1][4], "2026-03-16T09:00");
}

}  // namespace
