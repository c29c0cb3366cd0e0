// Costs of the settings store: a read served from the cache, and a durable write (committed and synced to
// a file in /tmp before it returns).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/services/SettingsStore.hpp"

namespace {

// A store in a fresh folder under /tmp, removed afterwards.
class TempStore {
 public:
  TempStore() {
    char pattern[] = "/tmp/lanefire-settings-bench-XXXXXX";
    folder_ = mkdtemp(pattern) ? pattern : "/tmp";
    store_.emplace((std::filesystem::path(folder_) / "settings.sqlite3").string(), log_);
  }
  ~TempStore() {
    store_.reset();
    std::error_code ignored;
    if (folder_ != "/tmp") std::filesystem::remove_all(folder_, ignored);
  }
  platform::SettingsStore& store() { return *store_; }
  const platform::Log& log() const { return log_; }

 private:
  std::string folder_;
  platform::Log log_;
  std::optional<platform::SettingsStore> store_;
};

void BM_CachedGetInt(benchmark::State& state) {
  TempStore temp;
  // A realistic number of keys: a high score per scene plus the options.
  for (int i = 0; i < 64; ++i) temp.store().setInt("Scene" + std::to_string(i) + "HighScore", i * 100);
  const std::string key = "Scene17HighScore";
  for (auto _ : state) {
    benchmark::DoNotOptimize(temp.store().getInt(key, -1));
  }
}
BENCHMARK(BM_CachedGetInt);

void BM_DurableSetInt(benchmark::State& state) {
  TempStore temp;
  std::int32_t value = 0;
  for (auto _ : state) {
    temp.store().setInt("Scene1HighScore", ++value);
  }
  if (temp.log().count(platform::LogLevel::Error) != 0) state.SkipWithError("a write failed");
}
BENCHMARK(BM_DurableSetInt)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
