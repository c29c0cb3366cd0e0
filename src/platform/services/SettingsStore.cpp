#include "platform/services/SettingsStore.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

namespace platform {

namespace {

constexpr const char* kInMemory = ":memory:";

// How long a write waits for another process (a second copy of the game) to release the file.
constexpr int kBusyTimeoutMs = 1000;

// The files SQLite keeps beside the database. A stale write-ahead log or journal left next to a fresh
// database would be replayed into it, so they move aside together with a corrupt file.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

bool isCorruption(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

bool nameTaken(const std::string& name) {
  struct stat info {};
  return ::lstat(name.c_str(), &info) == 0;
}

std::string errnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

// False for a file that has bytes but not the SQLite header. Such a file is known to be foreign before SQLite
// opens it; SQLite would otherwise open (and reset) its -wal and -shm companions before noticing, and they
// should be moved aside as they were. Missing and unreadable files pass, for SQLite to create or report.
bool startsLikeADatabase(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  constexpr std::string_view kMagic("SQLite format 3\0", 16);
  char header[16];
  std::size_t got = 0;
  while (got < sizeof header) {
    const ssize_t n = ::read(fd, header + got, sizeof header - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return got == 0 || std::string_view(header, got) == kMagic.substr(0, got);
}

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  const int bytes = sqlite3_column_bytes(statement, column);
  return text ? std::string_view(text, static_cast<std::size_t>(bytes)) : std::string_view();
}

}  // namespace

void SettingsStore::DatabaseCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void SettingsStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SettingsStore::SettingsStore(const std::string& path, Log& log) : path_(path), log_(log) {
  std::string reason;
  OpenResult result = openDatabase(path_, reason);
  if (result == OpenResult::Corrupt) {
    std::string newPath;
    std::string moveReason;
    if (moveAside(newPath, moveReason)) {
      log_.error(
          fmt::format("Settings store is corrupt: moved {} to {}; starting with fresh settings", path_, newPath));
      result = openDatabase(path_, reason);
    } else {
      reason = fmt::format("the file is not a usable settings database ({}) and could not be moved aside: {}", reason,
                           moveReason);
      result = OpenResult::Failed;
    }
  }
  if (result != OpenResult::Opened) {
    log_.error(fmt::format("Settings store could not be opened ({}): {}; settings will not be kept", path_, reason));
    openInMemory();
  }
}

SettingsStore::~SettingsStore() = default;

// One try at opening a settings file, in steps. Each step returns true to go on; a step that stops keeps
// whether the file looked damaged or could not be used, and SQLite's or its own words for why.
class SettingsStore::Opening {
 public:
  explicit Opening(std::string& reason) : reason_(reason) {}

  bool connect(const std::string& file);
  bool checkIntegrity();
  bool findTable();
  bool checkColumns();
  bool setUpJournal();
  bool createTable();
  bool prepareStatements();
  bool readSettings();

  OpenResult result() const { return result_; }

  // Declared before the statements, so that they are finalized before the connection closes.
  Database db;
  Statement upsert;
  Statement remove;
  Cache cache;

 private:
  bool stop(OpenResult result, std::string reason);
  bool failure(int rc);
  int prepare(const char* sql, Statement& statement);

  std::string& reason_;
  OpenResult result_ = OpenResult::Opened;
  bool tableExists_ = false;
  Statement select_;
};

bool SettingsStore::Opening::stop(OpenResult result, std::string reason) {
  result_ = result;
  reason_ = std::move(reason);
  return false;
}

bool SettingsStore::Opening::failure(int rc) {
  return stop(isCorruption(rc) ? OpenResult::Corrupt : OpenResult::Failed, sqlite3_errmsg(db.get()));
}

int SettingsStore::Opening::prepare(const char* sql, Statement& statement) {
  sqlite3_stmt* prepared = nullptr;
  const int rc = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
  statement.reset(prepared);
  return rc;
}

bool SettingsStore::Opening::connect(const std::string& file) {
  if (file != kInMemory && !startsLikeADatabase(file))
    return stop(OpenResult::Corrupt, "the file is not a SQLite database");
  // This SQLite reads names starting with "file:" as URIs, whose query can change how the file is opened;
  // a "./" in front keeps such a name an ordinary relative path.
  const std::string sqliteName = file.rfind("file:", 0) == 0 ? "./" + file : file;
  sqlite3* raw = nullptr;
  const int openRc = sqlite3_open_v2(sqliteName.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  db.reset(raw);
  if (openRc != SQLITE_OK) return stop(OpenResult::Failed, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(openRc));
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  return true;
}

bool SettingsStore::Opening::checkIntegrity() {
  Statement check;
  int rc = prepare("PRAGMA quick_check", check);
  if (rc != SQLITE_OK) return failure(rc);
  while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
    const std::string_view verdict = columnText(check.get(), 0);
    if (verdict != "ok") return stop(OpenResult::Corrupt, std::string(verdict));
  }
  if (rc != SQLITE_DONE) return failure(rc);
  return true;
}

// A settings table of another shape would hand back values we cannot trust (a non-STRICT table turns
// 1.0 into 1), so only the exact shape counts as ours: here its kind, width and strictness, then its columns.
bool SettingsStore::Opening::findTable() {
  Statement table;
  int rc =
      prepare("SELECT type, ncol, strict FROM pragma_table_list WHERE schema = 'main' AND name = 'settings'", table);
  if (rc != SQLITE_OK) return failure(rc);
  rc = sqlite3_step(table.get());
  if (rc == SQLITE_ROW) {
    tableExists_ = true;
    if (columnText(table.get(), 0) != "table" || sqlite3_column_int(table.get(), 1) != 2 ||
        sqlite3_column_int(table.get(), 2) != 1) {
      return stop(OpenResult::Corrupt, "the settings table has another shape");
    }
  } else if (rc != SQLITE_DONE) {
    return failure(rc);
  }
  return true;
}

bool SettingsStore::Opening::checkColumns() {
  if (!tableExists_) return true;
  Statement columns;
  int rc = prepare("SELECT name, type, \"notnull\", pk FROM pragma_table_info('settings') ORDER BY cid", columns);
  if (rc != SQLITE_OK) return failure(rc);
  struct Expected {
    std::string_view name, type;
    int primaryKey;
  };
  constexpr Expected kExpected[] = {{"key", "TEXT", 1}, {"value", "ANY", 0}};
  for (const Expected& expected : kExpected) {
    rc = sqlite3_step(columns.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failure(rc);
    if (rc == SQLITE_DONE || !sameName(columnText(columns.get(), 0), expected.name) ||
        !sameName(columnText(columns.get(), 1), expected.type) || sqlite3_column_int(columns.get(), 2) != 1 ||
        sqlite3_column_int(columns.get(), 3) != expected.primaryKey) {
      return stop(OpenResult::Corrupt, "the settings table has another shape");
    }
  }
  return true;
}

// WAL with synchronous=FULL syncs the log on every commit: a returned write is on disk. If the mode cannot
// be changed (a read-only file) the store still reads, and writes report their own failure.
bool SettingsStore::Opening::setUpJournal() {
  {
    Statement journal;
    int rc = prepare("PRAGMA journal_mode=WAL", journal);
    if (rc == SQLITE_OK) rc = sqlite3_step(journal.get());
    if (isCorruption(rc)) return failure(rc);
  }
  if (const int rc = sqlite3_exec(db.get(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr); rc != SQLITE_OK)
    return failure(rc);
  return true;
}

bool SettingsStore::Opening::createTable() {
  if (tableExists_) return true;
  const int rc = sqlite3_exec(
      db.get(), "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT",
      nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failure(rc);
  return true;
}

bool SettingsStore::Opening::prepareStatements() {
  if (const int rc = prepare(
          "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
          upsert);
      rc != SQLITE_OK)
    return failure(rc);
  if (const int rc = prepare("DELETE FROM settings WHERE key = ?1", remove); rc != SQLITE_OK) return failure(rc);
  if (const int rc = prepare("SELECT key, value FROM settings", select_); rc != SQLITE_OK) return failure(rc);
  return true;
}

bool SettingsStore::Opening::readSettings() {
  int rc;
  while ((rc = sqlite3_step(select_.get())) == SQLITE_ROW) {
    const std::string_view key = columnText(select_.get(), 0);
    Value value{};
    switch (sqlite3_column_type(select_.get(), 1)) {
      case SQLITE_INTEGER: {
        // Rows the game did not write (a hand-edited file) are skipped when they do not fit the types.
        const sqlite3_int64 stored = sqlite3_column_int64(select_.get(), 1);
        if (stored < std::numeric_limits<std::int32_t>::min() || stored > std::numeric_limits<std::int32_t>::max())
          continue;
        value = {Type::Int, static_cast<std::int32_t>(stored), 0.0f};
        break;
      }
      case SQLITE_FLOAT: {
        const double stored = sqlite3_column_double(select_.get(), 1);
        if (std::isfinite(stored) && std::fabs(stored) > std::numeric_limits<float>::max()) continue;
        value = {Type::Float, 0, static_cast<float>(stored)};
        break;
      }
      default:
        continue;
    }
    cache.emplace(std::string(key), value);
  }
  if (rc != SQLITE_DONE) return failure(rc);
  select_.reset();
  return true;
}

SettingsStore::OpenResult SettingsStore::openDatabase(const std::string& file, std::string& reason) {
  Opening opening(reason);
  // Read-only checks come first, so a file that turns out not to be ours is moved aside unchanged.
  const bool opened = opening.connect(file) && opening.checkIntegrity() && opening.findTable() &&
                      opening.checkColumns() && opening.setUpJournal() && opening.createTable() &&
                      opening.prepareStatements() && opening.readSettings();
  if (!opened) return opening.result();
  cache_ = std::move(opening.cache);
  upsert_ = std::move(opening.upsert);
  delete_ = std::move(opening.remove);
  db_ = std::move(opening.db);
  return OpenResult::Opened;
}

bool SettingsStore::moveAside(std::string& newPath, std::string& reason) const {
  const std::string stem = path_ + ".corrupt-" + utcStamp();
  constexpr int kMaxAttempts = 1000;
  for (int attempt = 0;; ++attempt) {
    if (attempt == kMaxAttempts) {
      reason = "no free name beside it";
      return false;
    }
    newPath = attempt == 0 ? stem : fmt::format("{}-{}", stem, attempt);
    bool taken = nameTaken(newPath);
    for (const char* suffix : kCompanionSuffixes) taken = taken || nameTaken(newPath + suffix);
    if (!taken) break;
  }
  if (std::rename(path_.c_str(), newPath.c_str()) != 0) {
    reason = fmt::format("moving it to {} failed: {}", newPath, errnoText(errno));
    return false;
  }
  for (const char* suffix : kCompanionSuffixes) {
    const std::string companion = path_ + suffix;
    if (!nameTaken(companion)) continue;
    if (std::rename(companion.c_str(), (newPath + suffix).c_str()) != 0) {
      reason = fmt::format("moving {} to {} failed: {}", companion, newPath + suffix, errnoText(errno));
      return false;
    }
  }
  return true;
}

void SettingsStore::openInMemory() {
  std::string reason;
  // Should even an in-memory database fail (out of memory), db_ stays empty and the cache alone serves.
  openDatabase(kInMemory, reason);
}

std::string SettingsStore::defaultPath() {
  namespace fs = std::filesystem;
  fs::path base;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // Relative values of XDG_DATA_HOME are invalid and are ignored, as the XDG convention says.
  if (dataHome && *dataHome && fs::path(dataHome).is_absolute()) {
    base = dataHome;
  } else {
    std::string home;
    if (const char* homeVariable = std::getenv("HOME"); homeVariable && *homeVariable) {
      home = homeVariable;
    } else {
      passwd entry{};
      passwd* found = nullptr;
      char buffer[4096];
      if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        home = found->pw_dir;
    }
    base = fs::path(home.empty() ? "." : home) / ".local" / "share";
  }
  const fs::path folder = base / "lanefire";
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  return (folder / "settings.sqlite3").string();
}

std::int32_t SettingsStore::getInt(std::string_view key, std::int32_t defaultValue) const {
  const auto found = cache_.find(key);
  return found != cache_.end() && found->second.type == Type::Int ? found->second.intValue : defaultValue;
}

float SettingsStore::getFloat(std::string_view key, float defaultValue) const {
  const auto found = cache_.find(key);
  return found != cache_.end() && found->second.type == Type::Float ? found->second.floatValue : defaultValue;
}

bool SettingsStore::hasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

void SettingsStore::setInt(std::string_view key, std::int32_t value) {
  const Value stored{Type::Int, value, 0.0f};
  write(key, &stored);
}

void SettingsStore::setFloat(std::string_view key, float value) {
  const Value stored{Type::Float, 0, value};
  write(key, &stored);
}

void SettingsStore::deleteKey(std::string_view key) { write(key, nullptr); }

void SettingsStore::write(std::string_view key, const Value* value) {
  std::string error;
  if (value && value->type == Type::Float && std::isnan(value->floatValue)) {
    error = fmt::format("NaN cannot be stored for key \"{}\"", key);
  } else if (db_) {
    sqlite3_stmt* statement = value ? upsert_.get() : delete_.get();
    // An empty string_view may carry a null pointer, which SQLite would bind as NULL rather than "".
    int rc = sqlite3_bind_text64(statement, 1, key.data() ? key.data() : "", key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc == SQLITE_OK && value) {
      rc = value->type == Type::Int ? sqlite3_bind_int(statement, 2, value->intValue)
                                    : sqlite3_bind_double(statement, 2, static_cast<double>(value->floatValue));
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_.get());
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
  if (!error.empty()) log_.error(fmt::format("Settings store write failed ({}): {}", path_, error));

  if (value) {
    storeInCache(key, *value);
  } else if (const auto found = cache_.find(key); found != cache_.end()) {
    cache_.erase(found);
  }
}

void SettingsStore::storeInCache(std::string_view key, const Value& value) {
  if (const auto found = cache_.find(key); found != cache_.end()) {
    found->second = value;
  } else {
    cache_.emplace(std::string(key), value);
  }
}

std::vector<SettingsStore::Entry> SettingsStore::entries() const {
  std::vector<Entry> result;
  result.reserve(cache_.size());
  for (const auto& [key, value] : cache_) result.push_back({key, value.type, value.intValue, value.floatValue});
  std::sort(result.begin(), result.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return result;
}

}  // namespace platform
