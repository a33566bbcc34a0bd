#pragma once

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The screen column of the first `text` in a pane row of UTF-8, or -1.
int ScreenColumn(std::string_view row, std::string_view text);

// A program run in a detached tmux session of its own (its own server socket),
// for end-to-end tests in a real terminal. The session is killed on destruction.
class TmuxSession {
 public:
  struct Options {
    std::vector<std::string> Command;  // program and arguments, run without a shell
    std::filesystem::path WorkingDirectory = std::filesystem::current_path();
    std::vector<std::pair<std::string, std::string>> Environment;  // added to ours
    int Width = 80;
    int Height = 25;
  };

  using Duration = std::chrono::milliseconds;
  static constexpr Duration kDefaultTimeout{10000};

  explicit TmuxSession(const Options& options);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // False when tmux could not start the session.
  bool Started() const { return started_; }
  const std::string& SocketName() const { return socket_; }
  // Process id of the program, 0 before it has started and after it has ended.
  int ProgramPid() const;

  // The pane, one UTF-8 string per row, trailing blanks removed.
  std::vector<std::string> Capture() const;
  // The rows joined with "\n".
  std::string Screen() const;
  bool ScreenContains(std::string_view text) const;
  bool Running() const;
  // Where the terminal's cursor stands (column, row, from 0), and whether it is shown.
  struct Cursor {
    int X = -1, Y = -1;
    bool Shown = false;
  };
  Cursor CursorPosition() const;
  // The program's exit status once it has ended; 128 + N after signal N.
  std::optional<int> ExitCode() const;

  // Polls the pane until it shows `text`; false if the deadline passes first.
  bool WaitForText(std::string_view text, Duration timeout = kDefaultTimeout) const;
  bool WaitForExit(Duration timeout = kDefaultTimeout) const;

  // Typed as they stand, no key names.
  void SendText(std::string_view text) const;
  // Key names as tmux knows them: "Enter", "Escape", "F2", "M-x", "C-c", "BSpace"...
  void SendKeys(std::initializer_list<std::string_view> keys) const;
  void Resize(int width, int height) const;

 private:
  struct Result {
    int Status = -1;
    std::string Output;
  };

  Result Tmux(std::vector<std::string> arguments) const;
  std::string Query(const std::string& format) const;
  bool TmuxSawTheEnd() const;

  std::string socket_;
  std::string target_;
  std::filesystem::path configDirectory_;
  std::filesystem::path exitFile_;
  bool started_ = false;
};
