#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The game's persistent settings: a map from case-sensitive string keys to 32-bit integers or floats, kept
// in one SQLite file. Contract:
// - Every write is committed and synced to disk (WAL, synchronous=FULL) before setInt/setFloat/deleteKey
//   return, so a value survives a crash or a killed process once the call has returned, unless the file is
//   held by another program at that moment (below).
// - Reads never touch the disk: they come from a write-through cache loaded at open, looked up by
//   string_view without allocating. A missing key, or a key stored with the other type, reads as the
//   caller's default; writing a key with the other type replaces it.
// - The open checks the whole file (its indexes included) and that no key is stored twice. A file that is
//   not a usable settings database is moved aside to `<path>.corrupt-<UTC time>` after every value that can
//   still be read from it has been copied into the fresh store that takes its place.
// - The game's thread never waits for a lock. Writes that find the file held by another program (at open or
//   later) wait in memory, in order, and are tried again by retryPending(); at close they are tried for a
//   few seconds more and any still waiting are reported by key.
// - A file that can be read but not written is read; changes are then kept for this run only.
// - Nothing here throws for a bad file. A path that is not a regular file is never opened nor moved; if
//   the store cannot be opened at all it runs in memory for this run. A failed write is logged and the value
//   is still kept in the cache, so the game goes on with it for this run.
// Not thread-safe: the game reads and writes settings from the main thread only.
class SettingsStore {
 public:
  enum class Type { Int, Float };
  struct Entry {
    std::string key;
    Type type;
    std::int32_t intValue;
    float floatValue;
  };
  using Clock = std::chrono::steady_clock;
  struct Options {
    // How long writes still waiting for another program are tried when the store closes.
    std::chrono::milliseconds patienceAtClose;
    // How often waiting writes are tried again while the game runs.
    std::chrono::milliseconds retryInterval;
  };
  static constexpr Options kDefaultOptions{std::chrono::seconds(3), std::chrono::milliseconds(500)};

  // Opens (or creates) the store at `path`; ":memory:" opens an in-memory store.
  SettingsStore(const std::string& path, Log& log, Options options = kDefaultOptions);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // $XDG_DATA_HOME/lanefire/settings.sqlite3 (when it is an absolute path), else
  // $HOME/.local/share/lanefire/settings.sqlite3. Creates the folder, so call it only when the file is
  // going to be used; if that fails the path is still returned and opening it reports the problem.
  static std::string defaultPath();
  // What is wrong with `path` as a settings file when it exists and is not a regular file (nor a link to
  // one), e.g. "it is a FIFO"; empty otherwise. Such a path is never opened, so a FIFO cannot block.
  static std::string notARegularFile(const std::string& path);

  std::int32_t getInt(std::string_view key, std::int32_t defaultValue) const;
  float getFloat(std::string_view key, float defaultValue) const;
  void setInt(std::string_view key, std::int32_t value);
  // NaN cannot be stored (SQLite turns it into NULL): it is logged as a failed write and kept for this run.
  void setFloat(std::string_view key, float value);
  void deleteKey(std::string_view key);
  bool hasKey(std::string_view key) const;

  // Tries the writes that are waiting for another program again, at most once per retry interval; when
  // none wait this is one test, so the engine calls it every frame.
  void retryPending() {
    if (waiting_) retryPendingAt(Clock::now());
  }
  void retryPendingAt(Clock::time_point now);

  // Every stored key, sorted by key bytes, with its type and value (the unused value field is zero).
  std::vector<Entry> entries() const;
  const std::string& path() const { return path_; }

 private:
  struct Value {
    Type type;
    std::int32_t intValue;
    float floatValue;
  };
  // Transparent hashing so a std::string_view finds a std::string key without building a string.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };
  struct DatabaseCloser {
    void operator()(sqlite3* db) const;
  };
  struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
  using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
  using Cache = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
  // A write that has not reached the file yet; no value is a delete.
  struct PendingWrite {
    std::string key;
    std::optional<Value> value;
  };

  enum class OpenResult { Opened, Corrupt, Locked, Failed };
  class Opening;

  static std::optional<Value> valueOf(sqlite3_stmt* statement, int column);

  // Opens the file, or recovers it when damaged; false while another program holds it.
  bool open(int busyMs);
  OpenResult openDatabase(const std::string& file, int busyMs, std::string& reason, Cache* salvaged);
  bool recover(const Cache& salvaged, std::string& movedTo, std::string& reason) const;
  void openInMemory(Cache salvaged);
  void write(std::string_view key, const Value* value);
  int writeToFile(std::string_view key, const Value* value);
  enum class Landing { StillWaiting, Landed, Dropped };
  Landing landPending(int busyMs);
  void startWaiting();
  void readSnapshot();
  void becomeReadOnly();
  void storeInCache(std::string_view key, const Value& value);

  std::string path_;
  Log& log_;
  Options options_;
  Database db_;
  Statement upsert_;
  Statement delete_;
  Cache cache_;
  // The file could be read but not written: changes stay in the cache.
  bool readOnly_ = false;
  // The file could not be used at all: the store lives in memory for this run.
  bool inMemory_ = false;
  // The file was held by another program when the store opened: nothing has been read from it yet.
  bool openPending_ = false;
  std::vector<PendingWrite> pending_;
  // Something waits for another program: the open, or writes.
  bool waiting_ = false;
  Clock::time_point nextAttempt_{};
};

}  // namespace platform
