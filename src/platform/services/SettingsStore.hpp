#pragma once

#include <cstdint>
#include <memory>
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
//   return, so a value survives a crash or a killed process once the call has returned.
// - Reads never touch the disk: they come from a write-through cache loaded at open, looked up by
//   string_view without allocating. A missing key, or a key stored with the other type, reads as the
//   caller's default; writing a key with the other type replaces it.
// - Nothing here throws for a bad file. A file that is not a usable settings database is moved aside to
//   `<path>.corrupt-<UTC time>` and the store starts fresh; if the store cannot be opened at all it runs in
//   memory for this run. A failed write is logged and the value is still kept in the cache, so the game
//   goes on with it for this run.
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

  // Opens (or creates) the store at `path`; ":memory:" opens an in-memory store.
  SettingsStore(const std::string& path, Log& log);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // $XDG_DATA_HOME/lanefire/settings.sqlite3 (when it is an absolute path), else
  // $HOME/.local/share/lanefire/settings.sqlite3. Creates the folder; if that fails the path is still
  // returned and opening it reports the problem.
  static std::string defaultPath();

  std::int32_t getInt(std::string_view key, std::int32_t defaultValue) const;
  float getFloat(std::string_view key, float defaultValue) const;
  void setInt(std::string_view key, std::int32_t value);
  // NaN cannot be stored (SQLite turns it into NULL): it is logged as a failed write and kept for this run.
  void setFloat(std::string_view key, float value);
  void deleteKey(std::string_view key);
  bool hasKey(std::string_view key) const;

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

  enum class OpenResult { Opened, Corrupt, Failed };
  class Opening;

  OpenResult openDatabase(const std::string& file, std::string& reason);
  bool moveAside(std::string& newPath, std::string& reason) const;
  void openInMemory();
  void write(std::string_view key, const Value* value);
  void storeInCache(std::string_view key, const Value& value);

  std::string path_;
  Log& log_;
  Database db_;
  Statement upsert_;
  Statement delete_;
  Cache cache_;
};

}  // namespace platform
