// Cost of the durable grade log (one write and one fdatasync per line) and of
// checking a proctor password against its Argon2id digest.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "shell/ConsoleDialogs.h"
#include "shell/GradeLog.h"
#include "shell/PasswordDigest.h"
#include "shell/SettingsRecord.h"
#include "textutil/Clock.h"

namespace {

void BM_LogLine(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "exam-bench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) {
    state.SkipWithError("mkdtemp");
    return;
  }
  ConsoleDialogs dialogs;
  SystemClock clock;
  {
    GradeLog log(dialogs, clock);
    log.Open(dir + "/BENCH.GD$");
    const std::string text(static_cast<std::size_t>(state.range(0)), 'x');
    for (auto _ : state) log.LogLine(text);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LogLine)->Arg(40)->Arg(250)->UseRealTime();

void BM_PasswordCheck(benchmark::State& state) {
  SettingsRecord record;
  SetProctorPassword(record, "bench");
  for (auto _ : state) benchmark::DoNotOptimize(MatchesProctorPassword(record, "BENCH"));
}
BENCHMARK(BM_PasswordCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
