// Cost of the one-pass substitution and of the Latin-1 conversion, each
// against a plain copy of a string as long as its result.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_ratio.h"
#include "str_util.h"

namespace {

// 256 KiB with a match every 8 bytes.
std::string substitution_line() {
  std::string line;
  while (line.size() < 256 * 1024) line += "abcd&HP ";
  return line;
}

// 1 MiB of script text: mostly ASCII with an accented letter now and then.
std::string latin1_text() {
  const std::string line =
      "The old man looks at you: \"Reach the caf\xE9 before nightfall, or the village is lost.\"\n";
  std::string text;
  while (text.size() < 1024 * 1024) text += line;
  text.resize(1024 * 1024);
  return text;
}

void copy_of_size(benchmark::State& state, std::size_t size) {
  std::string result(size, 'x');
  for (auto _ : state) {
    std::string copy = result;
    benchmark::DoNotOptimize(copy.data());
  }
}

void BM_Replace(benchmark::State& state) {
  const std::string line = substitution_line();
  for (auto _ : state) {
    std::string edited = line;
    replace("&hp", "1234", edited);
    benchmark::DoNotOptimize(edited.data());
  }
}

void BM_CopyReplaceResult(benchmark::State& state) {
  std::string edited = substitution_line();
  replace("&hp", "1234", edited);
  copy_of_size(state, edited.size());
}

void BM_Latin1ToUtf8(benchmark::State& state) {
  const std::string text = latin1_text();
  for (auto _ : state) benchmark::DoNotOptimize(latin1_to_utf8(text));
}

void BM_CopyLatin1Result(benchmark::State& state) { copy_of_size(state, latin1_to_utf8(latin1_text()).size()); }

BENCHMARK(BM_Replace)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyReplaceResult)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Latin1ToUtf8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyLatin1Result)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_ratio::run(argc, argv,
                          {{"BM_Replace", "BM_CopyReplaceResult", 20}, {"BM_Latin1ToUtf8", "BM_CopyLatin1Result", 20}});
}
