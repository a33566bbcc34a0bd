// exam-admin report --by question and --format html on a room whose grade
// logs the exam itself wrote (the whole program on the virtual screen), with
// a known pattern of solved questions and typical errors; read back by
// Python's json and csv modules and by headless Chromium.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/shell/ExamScreen.h"
#include "tests/support/AdminProcess.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr char kPower[] =
    "Q: What is 2 to the power 10?\r\n"
    "A:2^10\r\n"
    "E1:2*10\r\n"
    "E2  You multiplied.\r\n"
    "E1:10^2\r\n"
    "E2  Base and power changed places.\r\n"
    "END OF QUESTION\r\n";
constexpr char kRoot[] =
    "Q: What is the square root of 144?\r\n"
    "T:0.001\r\n"
    "A:sqrt(144)\r\n"
    "E1:144/2\r\n"
    "E2  Half is not the root.\r\n"
    "END OF QUESTION\r\n";
constexpr char kForged[] = "</svg><script>alert(1)</script><img src=x onerror=alert(2)>";

// What the exam shows after an answer, and so what the script answers it with.
enum class Reply { Correct, Wrong, WrongWithHints, Precision };
struct Answer {
  std::string typed;
  Reply reply;
};
struct Step {
  std::string file;
  bool f1 = false;
  std::vector<Answer> answers;
};
struct Student {
  std::string name;
  std::vector<Step> steps;
};

const Answer kM{"42", Reply::Correct};
const Answer kP{"1024", Reply::Correct};
const Answer kR{"12", Reply::Correct};
const std::vector<Student> kRoom = {
    {"ALPHA", {{"MULT.QSN", false, {kM}}, {"POWER.QSN", false, {kP}}, {"ROOT.QSN", false, {kR}}}},
    {"BRAVO", {{"MULT.QSN", false, {kM}}, {"POWER.QSN", false, {kP}}, {"ROOT.QSN", false, {kR}}}},
    {"CHARLIE", {{"MULT.QSN", false, {kM}}, {"POWER.QSN", false, {kP}}, {"ROOT.QSN", false, {{"72", Reply::Wrong}}}}},
    {"DELTA",
     {{"MULT.QSN", false, {{"6+7", Reply::WrongWithHints}, kM}},
      {"POWER.QSN", false, {{"2*10", Reply::Wrong}, kP}},
      {"ROOT.QSN", false, {{"12.0015", Reply::Precision}}}}},
    {"ECHO", {{"MULT.QSN", false, {kM}}, {"POWER.QSN", false, {{"10^2", Reply::Wrong}}}, {"ROOT.QSN", false, {kR}}}},
    {"FOXTROT",
     {{"MULT.QSN", false, {kM}},
      {"POWER.QSN", false, {{"2*10", Reply::Wrong}}},
      {"ROOT.QSN", false, {{"5", Reply::Wrong}}}}},
    {"GOLF", {{"MULT.QSN", true, {kM}}, {"POWER.QSN", false, {{"1000", Reply::Wrong}}}}},
    {"HOTEL", {{"MULT.QSN", false, {{"6+7", Reply::Wrong}}}, {"POWER.QSN", false, {kP}}}},
    {"INDIA",
     {{"MULT.QSN", false, {{"13", Reply::Wrong}}},
      {"POWER.QSN", true, {{"2*10", Reply::Wrong}}},
      {"ROOT.QSN", false, {{"72", Reply::Wrong}}}}},
    {"JULIET", {{"MULT.QSN", false, {kM}}, {"ROOT.QSN", false, {kR}}}},
    {"KILO",
     {{"MULT.QSN", false, {{"41", Reply::Wrong}}},
      {"POWER.QSN", false, {{"10^2", Reply::Wrong}}},
      {"ROOT.QSN", false, {kR}}}},
    {"LIMA", {{"MULT.QSN", false, {kM}}, {"POWER.QSN", false, {kP}}, {"ROOT.QSN", false, {kR}}}},
    {"MIKE",
     {{"MULT.QSN", false, {{"6+7", Reply::Wrong}}},
      {"POWER.QSN", false, {{"2*10", Reply::Wrong}}},
      {"ROOT.QSN", false, {{"72", Reply::Wrong}}}}},
};

// By hand from the room above: per question, wrong answers per E1: line,
// then those no E1: line explains, then the precision notices.
struct ExpectedErrors {
  std::vector<int> perLine;
  int unexplained;
  int precision;
};
const std::map<std::string, ExpectedErrors> kErrors = {
    {"MULT.QSN", {{4}, 1, 0}},      // 6+7 three times and 13; 41
    {"POWER.QSN", {{4, 2}, 1, 0}},  // 2*10 four times, 10^2 twice; 1000
    {"ROOT.QSN", {{3}, 2, 1}},      // 72 three times; 12.0015 (the notice) and 5
};

constexpr ClockReading At(int day, int hour, int minute) {
  return {.Year = 2026, .Month = 3, .Day = day, .DayOfWeek = (day - 8) % 7, .Hour = hour, .Minute = minute};
}

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One student's run, from 11:55 on, two minutes an answer, so that it crosses noon.
void RunStudent(const Student& student, const fs::path& seat) {
  ExamScreen exam;
  WriteFile(exam.dir.Path() / "MULT.QSN", kSixTimesSeven);
  WriteFile(exam.dir.Path() / "POWER.QSN", kPower);
  WriteFile(exam.dir.Path() / "ROOT.QSN", kRoot);
  exam.clock.Set(At(14, 11, 55));
  int minute = 55;
  const auto tick = [&] {
    minute += 2;
    const ClockReading when = At(14, 11 + minute / 60, minute % 60);
    exam.at([&exam, when] { exam.clock.Set(when); });
  };
  exam.signIn(student.name);
  bool solved = true;
  for (std::size_t s = 0; s < student.steps.size(); ++s) {
    const Step& step = student.steps[s];
    if (!solved) exam.screen.key(kbF2);
    exam.choose(step.file);
    if (s == 0 && student.name == "ALPHA") exam.screen.key(kbAltF4).text(kForged).key(kbEsc);
    if (step.f1) exam.screen.key(kbF1).key(kbEsc);
    solved = false;
    for (const Answer& a : step.answers) {
      tick();
      exam.answer(a.typed);
      if (a.reply == Reply::Precision) exam.screen.key(kbEnter);
      if (a.reply == Reply::WrongWithHints)
        exam.screen.text("Y").key(kbEnter).key(kbEsc);
      else
        exam.screen.key(kbEnter);
      solved = a.reply == Reply::Correct;
    }
  }
  if (solved) exam.cancelChooser();
  exam.quit();
  exam.run();
  exam.app->done();
  exam.app.reset();
  fs::copy(exam.dir.Path() / (student.name + ".GDX"), seat / (student.name + ".GDX"));
}

// BRAVO comes back on Monday and looks at ROOT.QSN again, giving up.
void RunSecondDay(const fs::path& seat) {
  ExamScreen exam;
  fs::copy(seat / "BRAVO.GDX", exam.dir.Path() / "BRAVO.GDX");
  WriteFile(exam.dir.Path() / "ROOT.QSN", kRoot);
  exam.clock.Set(At(16, 9, 0));
  exam.signIn("BRAVO").choose("ROOT.QSN");
  exam.at([&exam] { exam.clock.Set(At(16, 9, 4)); });
  exam.quit();
  exam.run();
  exam.app->done();
  exam.app.reset();
  fs::copy(exam.dir.Path() / "BRAVO.GDX", seat / "BRAVO.GDX", fs::copy_options::overwrite_existing);
}

// Lines of "key<TAB>value" pairs that a Python program printed.
std::map<std::string, std::string> Pairs(const std::string& text) {
  std::map<std::string, std::string> pairs;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos) pairs[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return pairs;
}

constexpr char kJsonFigures[] =
    "import json, sys\n"
    "def out(k, v): print(k + '\\t' + str(v))\n"
    "def fixed(v, n): return 'none' if v is None else '%.*f' % (n, v)\n"
    "d = json.load(open(sys.argv[1], encoding='utf-8'))\n"
    "for q in d['questions']:\n"
    "    k = q['question']\n"
    "    out(k + '.posed', q['studentsPosed'])\n"
    "    out(k + '.solved', q['studentsSolved'])\n"
    "    out(k + '.facility', fixed(q['facility'], 4))\n"
    "    out(k + '.facility2', fixed(q['facility'], 2))\n"
    "    out(k + '.discrimination', fixed(q['discrimination'], 4))\n"
    "    out(k + '.discrimination2', fixed(q['discrimination'], 2))\n"
    "    out(k + '.errors', ','.join(str(e['answers']) for e in q['typicalErrors']))\n"
    "    out(k + '.unexplained', q['unexplainedWrongAnswers'])\n"
    "    out(k + '.precision', q['precisionNotices'])\n"
    "    out(k + '.groupedBy', q['groupedBy'])\n"
    "out('notice', d['groupedByTextNotice'])\n"
    "out('students', len(d['students']))\n";

// The room's figures as the test works them out from the plan.
struct HandFigures {
  int posed = 0;
  int solved = 0;
  std::string facility;
  std::string discrimination;
};

std::map<std::string, HandFigures> ByHand() {
  std::map<std::string, std::map<std::string, bool>> solvedBy;  // question -> student -> solved
  std::map<std::string, int> totals;
  for (const Student& s : kRoom)
    for (const Step& step : s.steps) {
      const bool solved = step.answers.back().reply == Reply::Correct;
      solvedBy[step.file][s.name] = solved;
      totals[s.name] += solved ? 1 : 0;
    }
  std::map<std::string, HandFigures> figures;
  for (const auto& [file, students] : solvedBy) {
    HandFigures& f = figures[file];
    std::vector<double> x;
    std::vector<double> y;
    for (const auto& [name, solved] : students) {
      x.push_back(solved ? 1 : 0);
      y.push_back(totals[name] - (solved ? 1 : 0));
    }
    f.posed = static_cast<int>(x.size());
    for (const double v : x) f.solved += static_cast<int>(v);
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(f.solved) / f.posed);
    f.facility = text;
    const auto n = static_cast<double>(x.size());
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < x.size(); ++i) mx += x[i] / n, my += y[i] / n;
    double sxy = 0, sxx = 0, syy = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
      sxy += (x[i] - mx) * (y[i] - my), sxx += (x[i] - mx) * (x[i] - mx), syy += (y[i] - my) * (y[i] - my);
    std::snprintf(text, sizeof text, "%.4f", sxy / std::sqrt(sxx * syy));
    f.discrimination = text;
  }
  return figures;
}

class QuestionReport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    room_ = new TempDir;
    fs::create_directories(room_->Path() / "seat01");
    fs::create_directories(room_->Path() / "seat02");
    for (std::size_t i = 0; i < kRoom.size(); ++i)
      RunStudent(kRoom[i], room_->Path() / (i < kRoom.size() / 2 ? "seat01" : "seat02"));
    RunSecondDay(room_->Path() / "seat01");
  }
  static void TearDownTestSuite() {
    delete room_;
    room_ = nullptr;
  }

  static AdminResult Report(const std::vector<std::string>& options, const fs::path& dir) {
    std::vector<std::string> words = {"report"};
    words.insert(words.end(), options.begin(), options.end());
    words.insert(words.end(), {"-r", "."});
    return RunAdmin(words, dir);
  }

  fs::path Saved(const std::string& name, const std::string& bytes) {
    WriteFile(out_.Path() / name, bytes);
    return out_.Path() / name;
  }

  static TempDir* room_;
  TempDir out_;
};

TempDir* QuestionReport::room_ = nullptr;

TEST_F(QuestionReport, JsonFiguresEqualThoseWorkedOutByHand) {
  const AdminResult result = Report({"--by", "question", "--format", "json"}, room_->Path());
  ASSERT_EQ(result.exit, 0) << result.err;
  const std::map<std::string, std::string> got =
      Pairs(PythonOutput(out_.Path() / "read.py", kJsonFigures, Saved("r.json", result.out)));
  EXPECT_EQ(got.at("notice"), "None");
  EXPECT_EQ(got.at("students"), std::to_string(kRoom.size()));
  for (const auto& [file, hand] : ByHand()) {
    SCOPED_TRACE(file);
    EXPECT_EQ(got.at(file + ".groupedBy"), "file");
    EXPECT_EQ(got.at(file + ".posed"), std::to_string(hand.posed));
    EXPECT_EQ(got.at(file + ".solved"), std::to_string(hand.solved));
    EXPECT_EQ(got.at(file + ".facility"), hand.facility);
    EXPECT_EQ(got.at(file + ".discrimination"), hand.discrimination);
    const ExpectedErrors& errors = kErrors.at(file);
    std::string perLine;
    for (const int n : errors.perLine) perLine += (perLine.empty() ? "" : ",") + std::to_string(n);
    EXPECT_EQ(got.at(file + ".errors"), perLine);
    EXPECT_EQ(got.at(file + ".unexplained"), std::to_string(errors.unexplained));
    EXPECT_EQ(got.at(file + ".precision"), std::to_string(errors.precision));
  }
}

// Without the question file's line (as logs written before it), the drawn
// numbers of a question's text would split it: they are masked, and said so.
TEST_F(QuestionReport, LogsWithoutTheFileLineGroupByMaskedText) {
  TempDir old;
  const std::string a =
      "11AM,  0 minutes:Saturday March 14, 2026!!!!!!OPENING GRADE FILE!!!!!!!\r\n"
      "11AM,  1 minutes:Q: A circle of radius 4.2 cm\r\n"
      "11AM,  1 minutes:A:3.14159*4.2^2\r\n"
      "11AM,  1 minutes:E1:3.14159*4.2\r\n"
      "11AM,  3 minutes:Student answered question...\r\n"
      "11AM,  3 minutes:13.1947\r\n"
      "11AM,  3 minutes:--------=E=N=D===A=N=S=W=E=R=--------\r\n";
  std::string b = a;
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"4.2 cm", "7.9 cm"}, {"4.2^2", "7.9^2"}, {"*4.2\r", "*7.9\r"}, {"13.1947", "24.8186"}})
    b.replace(b.find(from), from.size(), to);
  WriteFile(old.Path() / "ONE.GD$", a);
  WriteFile(old.Path() / "TWO.GD$", b);
  const AdminResult result = Report({"--by", "question", "--format", "json"}, old.Path());
  ASSERT_EQ(result.exit, 0) << result.err;
  const std::map<std::string, std::string> got =
      Pairs(PythonOutput(out_.Path() / "read.py", kJsonFigures, Saved("o.json", result.out)));
  const std::string key = "A circle of radius # cm";
  EXPECT_EQ(got.at(key + ".posed"), "2");
  EXPECT_EQ(got.at(key + ".groupedBy"), "text");
  EXPECT_EQ(got.at(key + ".errors"), "2");
  EXPECT_EQ(got.at("notice"),
            "2 attempts from logs that do not name the question's file were grouped by the question's text with its "
            "numbers masked");
  const AdminResult table = Report({"--by", "question", "--format", "table"}, old.Path());
  EXPECT_NE(table.out.find("its numbers masked."), std::string::npos) << table.out;
}

constexpr char kCsvRows[] =
    "import csv, sys\n"
    "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
    "    rows = list(csv.DictReader(f, strict=True))\n"
    "for r in rows:\n"
    "    print(r['question'] + '.posed\\t' + r['students_posed'])\n"
    "    print(r['question'] + '.facility\\t' + r['facility'])\n"
    "    print(r['question'] + '.errors\\t' + r['typical_errors'])\n"
    "print('rows\\t%d' % len(rows))\n";

TEST_F(QuestionReport, CsvHasOneRowPerQuestion) {
  const AdminResult result = Report({"--by", "question", "--format", "csv"}, room_->Path());
  ASSERT_EQ(result.exit, 0) << result.err;
  const std::map<std::string, std::string> got =
      Pairs(PythonOutput(out_.Path() / "read.py", kCsvRows, Saved("r.csv", result.out)));
  EXPECT_EQ(got.at("rows"), "3");
  for (const auto& [file, hand] : ByHand()) {
    EXPECT_EQ(got.at(file + ".posed"), std::to_string(hand.posed));
    EXPECT_EQ(got.at(file + ".facility"), hand.facility.substr(0, 5));
  }
  EXPECT_EQ(got.at("POWER.QSN.errors"), "2*10: 4 | 10^2: 2");
}

// A question text that a spreadsheet would run as a formula stays text.
TEST_F(QuestionReport, CsvCellsFromTheLogCannotBeFormulas) {
  TempDir old;
  WriteFile(old.Path() / "ONE.GD$",
            "11AM,  0 minutes:Saturday March 14, 2026!!!!!!OPENING GRADE FILE!!!!!!!\r\n"
            "11AM,  1 minutes:Q:=HYPERLINK(\"http://x\",\"y\")\r\n"
            "11AM,  1 minutes:A:1\r\n");
  const AdminResult result = Report({"--by", "question", "--format", "csv"}, old.Path());
  ASSERT_EQ(result.exit, 0) << result.err;
  const std::string text =
      PythonOutput(out_.Path() / "read.py",
                   "import csv, sys\n"
                   "for r in csv.DictReader(open(sys.argv[1], newline='', encoding='utf-8'), strict=True):\n"
                   "    print(r['question'] + '\\t' + r['question_text'])\n",
                   Saved("f.csv", result.out));
  EXPECT_EQ(text, "'=HYPERLINK(\"http://x\",\"y\")\t'=HYPERLINK(\"http://x\",\"y\")\n");
}

// --- the page in a real browser

std::string Chromium(const fs::path& profile, const std::string& what, const fs::path& page) {
  std::string command =
      "chromium --headless --disable-gpu --no-first-run --disable-background-networking "
      "--disable-component-update --disable-sync --user-data-dir='" +
      profile.string() + "'";
  if (geteuid() == 0) command += " --no-sandbox";
  return CommandOutput(command + " " + what + " 'file://" + page.string() + "' 2>/dev/null");
}

// The numbers of the page's question table: "FILE.KEY value" lines.
constexpr char kDomNumbers[] =
    "import sys, html.parser\n"
    "class P(html.parser.HTMLParser):\n"
    "    def __init__(s):\n"
    "        super().__init__(); s.q = None; s.k = None; s.tags = []\n"
    "    def handle_starttag(s, tag, attrs):\n"
    "        a = dict(attrs); s.tags.append(tag)\n"
    "        if 'data-question' in a: s.q = a['data-question']\n"
    "        s.k = a.get('data-k')\n"
    "    def handle_data(s, d):\n"
    "        if s.k and s.q: print(s.q + '.' + s.k + '\\t' + d.strip()); s.k = None\n"
    "p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read())\n"
    "print('script\\t%d' % p.tags.count('script'))\n"
    "print('img\\t%d' % p.tags.count('img'))\n";

TEST_F(QuestionReport, PageInChromiumShowsTheJsonNumbersAndRunsNothing) {
  const AdminResult page = Report({"--format", "html"}, room_->Path());
  ASSERT_EQ(page.exit, 0) << page.err;
  EXPECT_EQ(page.out.find("<script"), std::string::npos);
  EXPECT_NE(page.out.find("&lt;/svg&gt;&lt;script&gt;"), std::string::npos);
  EXPECT_NE(page.out.find("Content-Security-Policy"), std::string::npos);
  const fs::path html = Saved("report.html", page.out);
  TempDir profile;
  const std::string dom = Chromium(profile.Path(), "--dump-dom", html);
  const std::map<std::string, std::string> shown =
      Pairs(PythonOutput(out_.Path() / "read.py", kDomNumbers, Saved("dom.html", dom)));
  EXPECT_EQ(shown.at("script"), "0");
  EXPECT_EQ(shown.at("img"), "0");
  const AdminResult json = Report({"--by", "question", "--format", "json"}, room_->Path());
  const std::map<std::string, std::string> figures =
      Pairs(PythonOutput(out_.Path() / "read.py", kJsonFigures, Saved("r.json", json.out)));
  for (const auto& [file, hand] : ByHand()) {
    SCOPED_TRACE(file);
    EXPECT_EQ(figures.at(file + ".facility"), hand.facility);
    EXPECT_EQ(shown.at(file + ".posed"), figures.at(file + ".posed"));
    EXPECT_EQ(shown.at(file + ".solved"), figures.at(file + ".solved"));
    EXPECT_EQ(shown.at(file + ".facility"), figures.at(file + ".facility2"));
    EXPECT_EQ(shown.at(file + ".discrimination"), figures.at(file + ".discrimination2"));
    const std::string errors = figures.at(file + ".errors");
    EXPECT_EQ(shown.at(file + ".error1"), errors.substr(0, errors.find(',')));
    EXPECT_EQ(shown.at(file + ".unexplained"), figures.at(file + ".unexplained"));
  }
  EXPECT_NE(dom.find("&lt;/svg&gt;&lt;script&gt;alert(1)&lt;/script&gt;&lt;img src=x onerror=alert(2)&gt;"),
            std::string::npos);

  const fs::path png = out_.Path() / "report.png";
  Chromium(profile.Path(), "--hide-scrollbars --window-size=1280,2400 --screenshot='" + png.string() + "'", html);
  EXPECT_GT(fs::file_size(png), 10000u);
  const fs::path pdf = out_.Path() / "report.pdf";
  Chromium(profile.Path(), "--no-pdf-header-footer --print-to-pdf='" + pdf.string() + "'", html);
  EXPECT_EQ(ReadFile(pdf).substr(0, 5), "%PDF-");
  if (const char* keep = std::getenv("REPORT_PAGES_TO")) {
    fs::copy(html, fs::path(keep) / "report.html", fs::copy_options::overwrite_existing);
    fs::copy(png, fs::path(keep) / "report.png", fs::copy_options::overwrite_existing);
    fs::copy(pdf, fs::path(keep) / "report.pdf", fs::copy_options::overwrite_existing);
    fs::copy(room_->Path(), fs::path(keep) / "room",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
}

}  // namespace
