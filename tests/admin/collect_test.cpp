// exam-admin collect and report --db on grade logs written by real runs of
// the exam (the whole program on the virtual screen), into a SQLite file and
// into a throw-away PostgreSQL server, read back by report and Python.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "admin/ResultsSchema.h"
#include "tests/admin/ResultsTestSupport.h"
#include "tests/admin/SeatRuns.h"
#include "tests/shell/ExamScreen.h"
#include "tests/support/AdminProcess.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr char kHard[] =
    "Q: What is 2 to the power 10?\r\n"
    "A:2^10\r\n"
    "H:Double 1 ten times.\r\n";
constexpr char kInjection[] = "'); DROP TABLE answer; --";

void Put(const fs::path& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// A run in a seat that holds the two questions from the start.
void RunExamInSeat(const fs::path& seat, ClockReading start, const std::function<void(ExamScreen&)>& script) {
  fs::create_directories(seat);
  if (!fs::exists(seat / "MULT.QSN") && !fs::exists(seat / "MULT.QSX")) {
    Put(seat / "MULT.QSN", kSixTimesSeven);
    Put(seat / "HARD.QSN", kHard);
  }
  RunExamIn(seat, start, script);
}

void ClockAt(ExamScreen& exam, ClockReading when) {
  exam.at([&exam, when] { exam.clock.Set(when); });
}

// Two rooms, two exams: the rooms as the first exam left them, and as the second left them.
struct Rooms {
  TempDir base;
  fs::path first = base.Path() / "first";
  fs::path second = base.Path() / "second";
};
Rooms* rooms = nullptr;

void MakeRooms() {
  rooms = new Rooms;
  const fs::path& r = rooms->first;
  // The first exam, on Saturday: help, a wrong answer, the right one; a
  // question solved at once; a comment that is SQL.
  RunExamInSeat(r / "roomA" / "seat01", At(14, 9, 0), [](ExamScreen& exam) {
    exam.signIn("SMITH").choose("MULT.QSN");
    ClockAt(exam, At(14, 9, 2));
    exam.screen.key(kbF1).key(kbEsc);
    exam.answer("6+7");
    exam.screen.text("N").key(kbEnter).key(kbEsc);
    ClockAt(exam, At(14, 9, 5));
    exam.answer("42");
    exam.screen.key(kbEnter);
    exam.cancelChooser().quit();
  });
  RunExamInSeat(r / "roomA" / "seat02", At(14, 9, 1), [](ExamScreen& exam) {
    exam.signIn("JONES").choose("HARD.QSN");
    ClockAt(exam, At(14, 9, 4));
    exam.answer("1024");
    exam.screen.key(kbEnter);
    exam.cancelChooser().quit();
  });
  RunExamInSeat(r / "roomB" / "seat01", At(14, 10, 0), [](ExamScreen& exam) {
    exam.signIn("BROWN").choose("MULT.QSN");
    ClockAt(exam, At(14, 10, 3));
    exam.screen.key(kbAltF4).key(kbCtrlEnd).text(kInjection).key(kbEsc);
    exam.answer("42");
    exam.screen.key(kbEnter);
    exam.cancelChooser().quit();
  });
  fs::copy(r, rooms->second, fs::copy_options::recursive);
  // The second exam, on Monday: SMITH's log and BROWN's grow by a session.
  const fs::path& s = rooms->second;
  RunExamInSeat(s / "roomA" / "seat01", At(16, 11, 0), [](ExamScreen& exam) {
    exam.signIn("SMITH").choose("HARD.QSN");
    ClockAt(exam, At(16, 11, 7));
    exam.answer("1000");
    exam.screen.key(kbEnter);
    exam.screen.key(kbF2);
    exam.cancelChooser().quit();
  });
  RunExamInSeat(s / "roomB" / "seat01", At(16, 11, 30), [](ExamScreen& exam) {
    exam.signIn("BROWN").choose("HARD.QSN");
    ClockAt(exam, At(16, 11, 32));
    exam.answer("1024");
    exam.screen.key(kbEnter);
    exam.cancelChooser().quit();
  });
}

PostgresServer* server = nullptr;
int databases = 0;

class Collect : public ::testing::TestWithParam<Backend> {
 protected:
  static void SetUpTestSuite() {
    if (rooms == nullptr) MakeRooms();
  }
  // The server is stopped and its directory removed.
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(fs::exists(AdminProgram())) << AdminProgram();
    url_ = NewDatabase();
    ASSERT_FALSE(url_.empty());
  }

  // A database of its own for each use.
  std::string NewDatabase() {
    const std::string name = "results" + std::to_string(++databases);
    if (GetParam() == Backend::Sqlite) return (work_.Path() / (name + ".sqlite")).string();
    if (server == nullptr) server = new PostgresServer;
    EXPECT_EQ(server->Failure(), "");
    return server->Failure().empty() ? server->NewDatabase(name) : "";
  }

  // The rooms as `exam` (first or second) left them, in the work directory.
  void Take(const fs::path& exam) {
    for (const char* room : {"roomA", "roomB"}) {
      fs::remove_all(work_.Path() / room);
      fs::copy(exam / room, work_.Path() / room, fs::copy_options::recursive);
    }
  }

  AdminResult Run(std::vector<std::string> words) { return RunAdmin(words, work_.Path()); }
  AdminResult CollectInto(const std::string& url, std::vector<std::string> words) {
    words.insert(words.begin(), {"collect", "--db", url});
    return Run(words);
  }
  AdminResult Collected(std::vector<std::string> words) { return CollectInto(url_, std::move(words)); }
  AdminResult FromDatabase(std::vector<std::string> words) {
    words.insert(words.begin(), {"report", "--db", url_});
    return Run(words);
  }

  std::string url_;
  TempDir work_;
};

INSTANTIATE_TEST_SUITE_P(Databases, Collect, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

TEST_P(Collect, TheReportFromTheDatabaseIsTheReportOfTheFilesInEveryFormat) {
  Take(rooms->second);
  for (const char* room : {"roomA", "roomB"}) {
    const AdminResult collected = Collected({"-r", room});
    EXPECT_EQ(collected.exit, 0) << collected.err;
  }
  setenv("COLUMNS", "100", 1);
  struct Choice {
    const char* grouping;
    const char* format;
    const char* shown;  // what only a report that read the logs in full shows
  };
  // Per question, the file's name and the typical error matched come only from what was stored of the attempt.
  const Choice choices[] = {
      {"student", "json", "BROWN"},
      {"student", "csv", "BROWN"},
      {"student", "table", "BROWN"},
      {"student", "html", "BROWN"},
      {"question", "json", "MULT.QSN"},
      {"question", "json", R"("expected": "6+7", "hint": "You added instead of multiplying.", "answers": 1)"},
      {"question", "csv", "HARD.QSN"},
      {"question", "table", "MULT.QSN"},
      {"question", "html", "MULT.QSN"},
  };
  for (const Choice& choice : choices) {
    const AdminResult files =
        Run({"report", "--by", choice.grouping, "--format", choice.format, "-r", "roomA", "roomB"});
    const AdminResult stored = FromDatabase({"--by", choice.grouping, "--format", choice.format});
    EXPECT_EQ(files.exit, 0) << files.err;
    EXPECT_EQ(stored.exit, 0) << stored.err;
    EXPECT_NE(files.out.find(choice.shown), std::string::npos) << choice.grouping << " " << choice.format;
    EXPECT_EQ(stored.out, files.out) << choice.grouping << " " << choice.format;
  }
  unsetenv("COLUMNS");
  // A filter of the database gives what the same choice of files gives.
  const AdminResult since = FromDatabase({"--format", "json", "--since", "2026-03-16"});
  EXPECT_EQ(since.out, Run({"report", "--format", "json", "--since", "2026-03-16", "-r", "roomA", "roomB"}).out);
  const AdminResult student = FromDatabase({"--format", "json", "--student", "JONES"});
  EXPECT_EQ(student.out, Run({"report", "--format", "json", "-r", "roomA/seat02"}).out);
  EXPECT_NE(student.out.find("JONES"), std::string::npos);
  // A question is chosen by its text or by its file's name, case aside.
  for (const char* chosen : {"2 TO THE POWER", "hard.qsn"}) {
    const AdminResult question = FromDatabase({"--by", "question", "--format", "json", "--question", chosen});
    EXPECT_EQ(question.exit, 0) << question.err;
    EXPECT_NE(question.out.find("HARD.QSN"), std::string::npos) << chosen;
    EXPECT_EQ(question.out.find("MULT.QSN"), std::string::npos) << chosen;
  }
}

TEST_P(Collect, CollectingAgainChangesNoRow) {
  Take(rooms->second);
  ASSERT_EQ(Collected({"-r", "roomA", "roomB"}).exit, 0);
  const auto before = RowsPerTable(url_);
  const auto logsBefore = RowsPerLog(url_);
  const AdminResult again = Collected({"-r", "roomA", "roomB"});
  EXPECT_EQ(again.exit, 0) << again.err;
  EXPECT_NE(again.out.find("0 new, 0 grown, 3 unchanged, 0 new versions"), std::string::npos) << again.out;
  EXPECT_EQ(RowsPerTable(url_), before);
  EXPECT_EQ(RowsPerLog(url_), logsBefore);
  EXPECT_EQ(before.at("log"), 3);
  EXPECT_GT(before.at("answer"), 0);
}

TEST_P(Collect, AGrownLogAddsOnlyItsNewSessionToTheNextExam) {
  Take(rooms->first);
  ASSERT_EQ(Collected({"--exam", "Test 1", "-r", "roomA", "roomB"}).exit, 0);
  const LogRows first = RowsPerLog(url_);
  Take(rooms->second);
  const AdminResult grown = Collected({"--exam", "Test 2", "-r", "roomA", "roomB"});
  EXPECT_EQ(grown.exit, 0) << grown.err;
  EXPECT_NE(grown.out.find("0 new, 2 grown, 1 unchanged, 0 new versions"), std::string::npos) << grown.out;
  const LogRows second = RowsPerLog(url_);
  ASSERT_EQ(second.size(), first.size());
  for (const auto& [log, rows] : second) {
    ASSERT_TRUE(first.contains(log));
    const bool grew = std::get<1>(log) != "JONES";
    EXPECT_EQ(rows[0], first.at(log)[0] + (grew ? 1 : 0)) << std::get<1>(log);
  }
  // The sessions of each exam are those its files held, the earlier ones untouched.
  Take(rooms->first);
  EXPECT_EQ(FromDatabase({"--format", "json", "--exam", "Test 1"}).out,
            Run({"report", "--format", "json", "-r", "roomA", "roomB"}).out);
  Take(rooms->second);
  const AdminResult secondExam = FromDatabase({"--format", "json", "--exam", "Test 2"});
  EXPECT_EQ(secondExam.out, Run({"report", "--format", "json", "--since", "2026-03-16", "-r", "roomA", "roomB"}).out);
  EXPECT_NE(secondExam.out.find("2026-03-16T11:00"), std::string::npos);
}

TEST_P(Collect, ALogThatNoLongerBeginsAsCollectedIsANewVersion) {
  Take(rooms->second);
  ASSERT_EQ(Collected({"-r", "roomA"}).exit, 0);
  // As the exam's exit does with an encoded log that the new one does not hold: kept aside.
  const fs::path seat = work_.Path() / "roomA" / "seat01";
  fs::rename(seat / "SMITH.GDX", seat / "SMITH.GDX.OLD");
  Put(seat / "SMITH.GD$",
      " 8AM,  0 minutes:Friday March 20, 2026!!!!!!OPENING GRADE FILE!!!!!!!\r\n"
      " 8AM,  1 minutes:Q: What is 1 and 1?\r\n");
  const AdminResult replaced = Collected({"-r", "roomA"});
  EXPECT_EQ(replaced.exit, 0) << replaced.err;
  EXPECT_NE(replaced.err.find("SMITH.GD$: warning: does not begin with what was collected from it before: stored "
                              "as version 2"),
            std::string::npos)
      << replaced.err;
  // The log kept aside is the version collected before, not a third one.
  const LogRows logs = RowsPerLog(url_);
  EXPECT_EQ(logs.size(), 3u);
  const std::string directory = fs::canonical(seat).string();
  ASSERT_TRUE(logs.contains({directory, "SMITH", 1}));
  ASSERT_TRUE(logs.contains({directory, "SMITH", 2}));
  EXPECT_EQ(logs.at({directory, "SMITH", 2})[1], 1);  // its one attempt
  EXPECT_GT(logs.at({directory, "SMITH", 1})[1], 1);  // the earlier version kept whole
  const AdminResult again = Collected({"-r", "roomA"});
  EXPECT_EQ(again.err.find("does not begin with"), std::string::npos) << again.err;
  EXPECT_EQ(RowsPerLog(url_), logs);
  // Both versions are reported, as the files are.
  EXPECT_EQ(FromDatabase({"--format", "json"}).out, Run({"report", "--format", "json", "-r", "roomA"}).out);
}

TEST_P(Collect, ACommentThatIsSqlIsStoredAsText) {
  Take(rooms->first);
  ASSERT_EQ(Collected({"-r", "roomB"}).exit, 0);
  OpenedDatabase opened = OpenResultsDatabase(url_, false);
  ASSERT_TRUE(opened.database) << opened.text;
  std::vector<SqlRow> rows;
  ASSERT_TRUE(opened.database->Run("SELECT text FROM comment WHERE text LIKE $1", {"%DROP TABLE%"}, &rows));
  ASSERT_EQ(rows.size(), 1u);
  // The comment dialog's text, as the log holds it, after the blank that the memo begins with.
  EXPECT_EQ(rows[0][0], std::string(" ") + kInjection);
  EXPECT_GT(RowsPerTable(url_).at("answer"), 0);
}

// Collect killed at one call after another of what writes its database: every
// log is after each kill as before it or complete, and the next run completes.
TEST_P(Collect, KilledAtAnyWriteLeavesEachLogWholeOrAbsentAndTheNextRunCompletes) {
  if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace can't trace here";
  Take(rooms->second);
  const std::string reference = NewDatabase();
  ASSERT_EQ(CollectInto(reference, {"-r", "roomA", "roomB"}).exit, 0);
  const LogRows complete = RowsPerLog(reference);
  ASSERT_EQ(complete.size(), 3u);
  // SQLite writes its file and journal with pwrite; libpq sends each statement with sendto, from
  // threads of their own for a server (-f follows them).
  const std::string call = GetParam() == Backend::Sqlite ? "pwrite64" : "sendto";
  int kills = 0;
  for (int when = 1;; ++when) {
    const std::string url = NewDatabase();
    const std::string command = "cd '" + work_.Path().string() +
                                "' && ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -e trace=" + call +
                                " -e inject=" + call + ":signal=KILL:when=" + std::to_string(when) + " '" +
                                AdminProgram().string() + "' collect --db '" + url + "' -r roomA roomB >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const LogRows left = RowsPerLog(url);
    for (const auto& [log, rows] : left) {
      ASSERT_TRUE(complete.contains(log)) << std::get<1>(log) << " killed at " << call << " #" << when;
      EXPECT_EQ(rows, complete.at(log)) << std::get<1>(log) << " killed at " << call << " #" << when;
    }
    if (finished) break;
    ++kills;
    const AdminResult next = CollectInto(url, {"-r", "roomA", "roomB"});
    EXPECT_EQ(next.exit, 0) << next.err << " after a kill at " << call << " #" << when;
    EXPECT_EQ(RowsPerLog(url), complete) << "after a kill at " << call << " #" << when;
    ASSERT_LT(when, 2000);
  }
  EXPECT_GT(kills, 3);
}

// A room of `seats` seats, each a copy of one seat of the second exam.
void MakeBigRoom(const fs::path& room, int seats) {
  const fs::path a = rooms->second / "roomA";
  for (int i = 0; i < seats; ++i) {
    const fs::path seat = room / ("seat" + std::to_string(i));
    fs::create_directories(seat);
    const fs::path from = a / (i % 2 ? "seat01" : "seat02");
    for (const fs::directory_entry& e : fs::directory_iterator(from))
      if (e.path().extension() == ".GDX") fs::copy(e.path(), seat / e.path().filename());
  }
}

TEST_P(Collect, ConcurrentCollectsEndWithTheRowsOfOneRun) {
  MakeBigRoom(work_.Path() / "big1", 60);
  MakeBigRoom(work_.Path() / "big2", 60);
  const std::string reference = NewDatabase();
  ASSERT_EQ(CollectInto(reference, {"-r", "big1", "big2"}).exit, 0);
  const auto oneRun = RowsPerTable(reference);
  const int input = open("/dev/null", O_RDONLY);
  // Two rooms into one database at once, then the same room twice at once.
  for (const std::vector<std::string>& operands :
       {std::vector<std::string>{"big1", "big2"}, std::vector<std::string>{"big1", "big1"}}) {
    const std::string url = NewDatabase();
    std::vector<std::unique_ptr<AdminProcess>> runs;
    for (const std::string& room : operands)
      runs.push_back(std::make_unique<AdminProcess>(std::vector<std::string>{"collect", "--db", url, "-r", room},
                                                    work_.Path(), input));
    for (auto& run : runs) {
      const AdminResult result = run->Wait();
      EXPECT_EQ(result.exit, 0) << result.err;
    }
    if (operands[1] == "big1") {
      ASSERT_EQ(CollectInto(url, {"-r", "big2"}).exit, 0);
    }
    EXPECT_EQ(RowsPerTable(url), oneRun) << operands[0] << " and " << operands[1];
    EXPECT_EQ(RowsPerLog(url), RowsPerLog(reference));
  }
  close(input);
}

TEST_P(Collect, TheRosterNamesTheStudentsAndTheGradebookCarriesTheirIds) {
  Take(rooms->second);
  Put(work_.Path() / "roster.csv",
      "seat,last_name,student_id,full_name,email\r\n"
      "seat01,SMITH,1001,\"Smith, Anna\",anna@school.example\r\n"
      "seat02,JONES,1002,=HYPERLINK(\"x\"),jones@school.example\r\n"
      "seat03,TAYLOR,1003,Tom Taylor,tom@school.example\r\n");
  const AdminResult a = Collected({"--exam", "Spring", "--roster", "roster.csv", "-r", "roomA"});
  EXPECT_EQ(a.exit, 0) << a.err;
  EXPECT_NE(a.err.find("roster.csv:4: absent: TAYLOR in seat03 (1003, Tom Taylor) has no grade log"), std::string::npos)
      << a.err;
  const AdminResult b = Collected({"--exam", "Spring", "--roster", "roster.csv", "-r", "roomB"});
  EXPECT_NE(b.err.find("roomB/seat01/BROWN.GDX: warning: BROWN in seat01 is not on the roster"), std::string::npos)
      << b.err;

  const AdminResult book = FromDatabase({"--format", "gradebook", "--exam", "Spring"});
  EXPECT_EQ(book.exit, 0) << book.err;
  EXPECT_NE(book.err.find("BROWN in seat01 is not on the roster"), std::string::npos) << book.err;
  Put(work_.Path() / "book.csv", book.out);
  const std::string rows = PythonOutput(work_.Path() / "read.py",
                                        "import csv, sys\n"
                                        "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                        "    for row in csv.reader(f, strict=True):\n"
                                        "        print('|'.join(row))\n",
                                        work_.Path() / "book.csv");
  // The exam posed two questions in all: SMITH solved one of them, JONES one, BROWN (unrostered) is left out.
  EXPECT_EQ(rows,
            "ID number|Email address|Full name|Spring|Spring (feedback)\n"
            "1001|anna@school.example|Smith, Anna|50.00|1 of 2 questions solved\n"
            "1002|jones@school.example|'=HYPERLINK(\"x\")|50.00|1 of 2 questions solved\n");
  // The roster's ID finds the student's results too.
  EXPECT_EQ(FromDatabase({"--format", "json", "--student", "1001"}).out,
            Run({"report", "--format", "json", "-r", "roomA/seat01"}).out);
}

TEST_P(Collect, ARosterWithOneNameTwiceInASeatIsRefusedWithBothLines) {
  Take(rooms->first);
  Put(work_.Path() / "roster.csv",
      "seat,last_name,student_id,full_name,email\n"
      "seat01,SMITH,1001,Anna Smith,anna@school.example\n"
      "seat02,JONES,1002,Jo Jones,jo@school.example\n"
      "seat01,SMITH,1009,Al Smith,al@school.example\n");
  const AdminResult refused = Collected({"--roster", "roster.csv", "-r", "roomA"});
  EXPECT_EQ(refused.exit, 65);
  EXPECT_NE(refused.err.find("roster.csv:4: error: SMITH in seat01 is on the roster twice, also on line 2"),
            std::string::npos)
      << refused.err;
  EXPECT_TRUE(RowsPerLog(url_).empty());
}

TEST_P(Collect, ADatabaseOfANewerSchemaIsRefused) {
  Take(rooms->first);
  ASSERT_EQ(Collected({"-r", "roomA"}).exit, 0);
  {
    OpenedDatabase opened = OpenResultsDatabase(url_, false);
    ASSERT_TRUE(opened.database);
    ASSERT_TRUE(opened.database->Run("UPDATE results_schema SET version = 99"));
  }
  const AdminResult collect = Collected({"-r", "roomA"});
  EXPECT_EQ(collect.exit, 65);
  EXPECT_NE(collect.err.find("schema version 99, made by a newer exam-admin"), std::string::npos) << collect.err;
  EXPECT_EQ(FromDatabase({"--format", "json"}).exit, 65);
}

// A database that an earlier exam-admin made, of schema version 1, with the
// answers, help and comments in tables of their own: collect brings it to
// the current version, and every row comes along.
TEST_P(Collect, ADatabaseOfTheFirstSchemaIsBroughtUpWithEveryRow) {
  Take(rooms->second);
  ASSERT_EQ(Collected({"-r", "roomA", "roomB"}).exit, 0);
  const std::string first = NewDatabase();
  {
    OpenedDatabase from = OpenResultsDatabase(url_, false);
    OpenedDatabase to = OpenResultsDatabase(first, true);
    ASSERT_TRUE(from.database && to.database);
    ASSERT_EQ(MigrateResults(*to.database, 1), "");
    // The rows in the columns that version 1 has, read through the current schema.
    const struct {
      const char* table;
      const char* columns;
    } tables[] = {
        {"exam", "exam_id, label, first_day, last_day"},
        {"seat", "seat_id, host, directory, name"},
        {"log",
         "log_id, seat_id, name, version, student_name, student_id, path, mark, collected_bytes, digest, sessions, "
         "attempts"},
        {"session",
         "log_id, number, exam_id, opening_line, opened, opened_guessed, last_line, last_line_guessed, "
         "comments_marked"},
        {"attempt",
         "log_id, number, session_number, question_file, question, question_lines, posed, posed_guessed, solved, "
         "solved_guessed"},
        {"answer", "log_id, attempt_number, number, at, at_guessed, text, verdict"},
        {"help", "log_id, attempt_number, number, at, at_guessed"},
        {"comment", "log_id, session_number, attempt_number, number, at, at_guessed, text"},
    };
    ASSERT_TRUE(to.database->Begin());
    for (const auto& t : tables) {
      std::vector<SqlRow> rows;
      ASSERT_TRUE(from.database->Run(std::string("SELECT ") + t.columns + " FROM " + t.table, {}, &rows));
      const std::string columns = t.columns;
      std::string insert = std::string("INSERT INTO ") + t.table + " (" + columns + ") VALUES ($1";
      for (long c = 2; c <= std::count(columns.begin(), columns.end(), ',') + 1; ++c)
        insert += ", $" + std::to_string(c);
      for (const SqlRow& row : rows) ASSERT_TRUE(to.database->Run(insert + ")", row)) << to.database->FaultText();
    }
    ASSERT_TRUE(to.database->Commit());
  }
  const AdminResult brought = CollectInto(first, {"-r", "roomA", "roomB"});
  EXPECT_EQ(brought.exit, 0) << brought.err;
  EXPECT_NE(brought.out.find("0 new, 0 grown, 3 unchanged, 0 new versions"), std::string::npos) << brought.out;
  const auto rows = RowsPerTable(first);
  EXPECT_EQ(rows, RowsPerTable(url_));
  EXPECT_GT(rows.at("help"), 0);
  EXPECT_GT(rows.at("comment"), 0);
  EXPECT_EQ(RowsPerLog(first), RowsPerLog(url_));
  EXPECT_EQ(Run({"report", "--db", first, "--format", "json"}).out, FromDatabase({"--format", "json"}).out);
}

// A server that lets the proctor's role have only two connections: collect
// stores over those it gets, and ends with the rows of a collect that had all it asked for.
TEST(CollectIntoAServer, FewConnectionsToSpareStoreEveryLog) {
  if (rooms == nullptr) MakeRooms();
  PostgresServer pg;
  ASSERT_EQ(pg.Failure(), "");
  TempDir work;
  MakeBigRoom(work.Path() / "big", 60);
  const std::string reference = pg.NewDatabase("asked");
  ASSERT_FALSE(reference.empty());
  ASSERT_EQ(RunAdmin({"collect", "--db", reference, "-r", "big"}, work.Path()).exit, 0);
  {
    std::string error;
    DatabaseFault fault{};
    const auto admin = OpenPostgresResults(pg.Url("postgres"), error, fault);
    ASSERT_TRUE(admin) << error;
    ASSERT_TRUE(admin->Script("CREATE ROLE few LOGIN CONNECTION LIMIT 2")) << admin->FaultText();
    ASSERT_TRUE(admin->Script("CREATE DATABASE few OWNER few")) << admin->FaultText();
  }
  std::string url = pg.Url("few");
  url.replace(url.find("user=postgres"), 13, "user=few");
  const AdminResult few = RunAdmin({"collect", "--db", url, "-r", "big"}, work.Path());
  EXPECT_EQ(few.exit, 0) << few.err;
  EXPECT_NE(few.out.find("60 new"), std::string::npos) << few.out;
  EXPECT_EQ(RowsPerLog(url), RowsPerLog(reference));
}

// The server stopped while collect writes a big room: a clear sentence and
// EX_UNAVAILABLE; once it is back, the next collect completes.
TEST(CollectIntoAServer, StoppedInTheMiddleTheCollectSaysSoAndTheNextRunCompletes) {
  if (rooms == nullptr) MakeRooms();
  PostgresServer pg;
  ASSERT_EQ(pg.Failure(), "");
  TempDir work;
  MakeBigRoom(work.Path() / "big", 3000);
  const std::string url = pg.NewDatabase("stopped");
  const std::string reference = pg.NewDatabase("whole");
  ASSERT_EQ(RunAdmin({"collect", "--db", reference, "-r", "big"}, work.Path()).exit, 0);
  const int input = open("/dev/null", O_RDONLY);
  AdminProcess collect({"collect", "--db", url, "-r", "big"}, work.Path(), input);
  while (RowsPerTable(url)["log"] < 10) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(pg.Stop());
  const AdminResult stopped = collect.Wait();
  close(input);
  EXPECT_EQ(stopped.exit, 69) << stopped.err;
  EXPECT_NE(stopped.err.find("error: the results server stopped answering while big/"), std::string::npos)
      << stopped.err;
  EXPECT_NE(stopped.err.find("run exam-admin collect again to complete"), std::string::npos) << stopped.err;
  ASSERT_TRUE(pg.Start());
  const AdminResult again = RunAdmin({"collect", "--db", url, "-r", "big"}, work.Path());
  EXPECT_EQ(again.exit, 0) << again.err;
  EXPECT_EQ(RowsPerLog(url).size(), 3000u);
  EXPECT_EQ(RowsPerTable(url), RowsPerTable(reference));
}

TEST(CollectIntoAServer, AnUnreachableServerNeverShowsThePassword) {
  TempDir work;
  const AdminResult result =
      RunAdmin({"collect", "--db", "postgresql://proctor:s3cret-word@/results?host=/nonexistent", "."}, work.Path());
  EXPECT_EQ(result.exit, 69);
  EXPECT_NE(result.err.find("cannot reach the results server postgresql://proctor:***@/results"), std::string::npos)
      << result.err;
  EXPECT_EQ(result.err.find("s3cret"), std::string::npos) << result.err;
}

}  // namespace

namespace {

// The SQL blocks of the guide's section on a teacher's questions.
std::vector<std::string> GuideQueries() {
  const fs::path guide = fs::path(__FILE__).parent_path().parent_path().parent_path() / "docs" / "proctor-guide.md";
  const std::string text = ReadWholeFile(guide);
  std::vector<std::string> queries;
  const std::size_t section = text.find("### Three questions a teacher asks");
  const std::size_t end = text.find("\n## ", section);
  for (std::size_t at = text.find("```sql\n", section); at < end; at = text.find("```sql\n", at)) {
    const std::size_t close = text.find("```\n", at + 7);
    queries.push_back(text.substr(at + 7, close - at - 7));
    at = close;
  }
  return queries;
}

TEST_P(Collect, TheGuidesQueriesAnswerOnTheCollectedResults) {
  Take(rooms->second);
  Put(work_.Path() / "roster.csv",
      "seat,last_name,student_id,full_name,email\n"
      "seat01,SMITH,20261001,Anna Smith,anna@school.example\n");
  ASSERT_EQ(Collected({"--exam", "7B Algebra 3", "--roster", "roster.csv", "-r", "roomA", "roomB"}).exit, 0);
  const std::vector<std::string> queries = GuideQueries();
  ASSERT_EQ(queries.size(), 3u);
  OpenedDatabase opened = OpenResultsDatabase(url_, false);
  ASSERT_TRUE(opened.database) << opened.text;
  std::vector<std::vector<SqlRow>> answers(queries.size());
  for (std::size_t i = 0; i < queries.size(); ++i) {
    std::string query = queries[i];
    query.erase(query.find_last_of(';'));
    ASSERT_TRUE(opened.database->Run(query, {}, &answers[i])) << opened.database->FaultText() << "\n" << query;
  }
  // The class: three students of the one exam; SMITH's year: the questions of both of his sessions.
  EXPECT_EQ(answers[0].size(), 3u);
  EXPECT_EQ(answers[1].size(), 2u);
  // Six times seven was posed to SMITH and BROWN, and both solved it.
  ASSERT_EQ(answers[2].size(), 1u);
  EXPECT_EQ(SqlRow(answers[2][0].begin(), answers[2][0].begin() + 3), (SqlRow{"7B Algebra 3", "2", "2"}));
}

}  // namespace
