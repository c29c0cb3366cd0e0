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
#include <map>
#include <set>
#include <system_error>

namespace platform {

namespace {

constexpr const char* kInMemory = ":memory:";

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT";

// The files SQLite keeps beside the database. A stale write-ahead log or journal left next to a fresh
// database would be replayed into it, so they move aside together with a corrupt file.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// A damaged b-tree can make a scan run on; no settings file of the game comes near this many rows.
constexpr int kMaxSalvagedRows = 100000;
// What a salvage may spend, in SQLite's virtual machine steps (about a second): a view of another program
// in the settings table's place could compute for ever without giving a row.
constexpr long kSalvageSteps = 50'000'000;
constexpr int kStepsPerCheck = 1000;

int primaryCode(int rc) { return rc & 0xff; }

bool isCorruption(int rc) {
  const int primary = primaryCode(rc);
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Another connection holds the lock the statement needs.
bool isBusy(int rc) {
  const int primary = primaryCode(rc);
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// The file, or the folder its journal and shared-memory files go in, cannot be written.
bool isReadOnly(int rc) {
  const int primary = primaryCode(rc);
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN;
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

// This SQLite reads names starting with "file:" as URIs, whose query can change how the file is opened;
// a "./" in front keeps such a name an ordinary relative path.
std::string sqliteName(const std::string& file) { return file.rfind("file:", 0) == 0 ? "./" + file : file; }

// The file as a URI that opens it read-only and unlocked: the only way to read a database in WAL mode
// from a folder where its shared-memory file cannot be made. The empty authority keeps a leading "//"
// of the path a path.
std::string immutableUri(const std::string& file) {
  std::error_code ignored;
  const std::string absolute = std::filesystem::absolute(file, ignored).string();
  std::string uri = "file://";
  for (const char c : absolute) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
      uri += c;
    } else {
      uri += fmt::format("%{:02X}", byte);
    }
  }
  return uri + "?immutable=1";
}

std::string kindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// False for a file that has bytes but not the SQLite header. Such a file is known to be foreign before SQLite
// opens it; SQLite would otherwise open (and reset) its -wal and -shm companions before noticing, and they
// should be moved aside as they were. Missing and unreadable files pass, for SQLite to create or report.
bool startsLikeADatabase(const std::string& file) {
  // Not blocking, should a FIFO have taken the regular file's place since it was looked at.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return true;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return true;
  }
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

// The file a settings path names: a symbolic link's target, so that a recovery moves the database and its
// companions where SQLite keeps them and leaves the link in place.
std::string fileBehind(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return path;
  std::string target(resolved);
  std::free(resolved);
  return target;
}

void syncFolderOf(const std::string& file) {
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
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

std::string quotedIdentifier(std::string_view name) {
  std::string quoted = "\"";
  for (const char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string countOfValues(std::size_t count) {
  return count == 1 ? std::string("1 value") : fmt::format("{} values", count);
}

}  // namespace

void SettingsStore::DatabaseCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void SettingsStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

std::string SettingsStore::notARegularFile(const std::string& path) {
  struct stat info {};
  if (path == kInMemory || ::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
  return "it is " + kindOfFile(info.st_mode);
}

SettingsStore::SettingsStore(const std::string& path, Log& log, Options options)
    : path_(path), log_(log), options_(options) {
  if (!open(0)) {
    openPending_ = true;
    readSnapshot();
    startWaiting();
  }
}

SettingsStore::~SettingsStore() {
  // A file never read and never written to has nothing to wait for.
  if (pending_.empty()) return;
  const auto patience = static_cast<int>(options_.patienceAtClose.count());
  if (db_) sqlite3_busy_timeout(db_.get(), patience);
  const Landing landing = landPending(patience);
  if (landing == Landing::Landed) {
    log_.info(fmt::format("Settings store: {} is free again; the changes that waited are saved", path_));
  } else if (landing == Landing::StillWaiting) {
    std::string keys;
    for (const PendingWrite& pending : pending_) keys += fmt::format("{}\"{}\"", keys.empty() ? "" : ", ", pending.key);
    log_.error(fmt::format("Settings store: another program still holds {}; not saved: {}", path_, keys));
  }
}

// The value of a row as the store's types hold it, if it is one. Rows the game did not write (a hand-edited
// file) are skipped when they do not fit the types.
std::optional<SettingsStore::Value> SettingsStore::valueOf(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: {
      const sqlite3_int64 stored = sqlite3_column_int64(statement, column);
      if (stored < std::numeric_limits<std::int32_t>::min() || stored > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
      return Value{Type::Int, static_cast<std::int32_t>(stored), 0.0f};
    }
    case SQLITE_FLOAT: {
      const double stored = sqlite3_column_double(statement, column);
      if (std::isfinite(stored) && std::fabs(stored) > std::numeric_limits<float>::max()) return std::nullopt;
      return Value{Type::Float, 0, static_cast<float>(stored)};
    }
    default:
      return std::nullopt;
  }
}

// One try at opening a settings file, in steps. Each step returns true to go on; a step that stops keeps
// whether the file looked damaged, was held by another program or could not be used, and SQLite's or its
// own words for why.
class SettingsStore::Opening {
 public:
  Opening(std::string& reason, int busyMs) : reason_(reason), busyMs_(busyMs) {}

  bool connect(const std::string& file, bool immutable);
  bool checkIntegrity();
  bool findTable();
  bool checkColumns();
  bool checkKeysAreUnique();
  bool setUpJournal();
  bool createTable();
  bool prepareStatements();
  bool readSettings();
  // Copies every row of a damaged file that can still be read into `into`, the last written row of a key
  // winning, and leaves the file as it was found.
  void salvage(Cache& into);

  OpenResult result() const { return result_; }
  bool readOnly() const { return readOnly_; }
  // The file could not be read where it lies (its folder is not writable); an unlocked read-only open may.
  bool needsImmutable() const { return needsImmutable_; }

  // Declared before the statements, so that they are finalized before the connection closes.
  Database db;
  Statement upsert;
  Statement remove;
  Cache cache;

 private:
  bool stop(OpenResult result, std::string reason);
  bool failure(int rc);
  int prepare(const std::string& sql, Statement& statement);
  // Reads (rowid, key, value) rows of `sql` into `rows` until the end or the first error.
  void readRows(const std::string& sql, std::int64_t boundRowid,
                std::map<std::int64_t, std::pair<std::string, Value>>& rows);

  std::string& reason_;
  int busyMs_;
  OpenResult result_ = OpenResult::Opened;
  bool immutable_ = false;
  bool readOnly_ = false;
  bool needsImmutable_ = false;
  bool tableExists_ = false;
  Statement select_;
};

bool SettingsStore::Opening::stop(OpenResult result, std::string reason) {
  result_ = result;
  reason_ = std::move(reason);
  return false;
}

bool SettingsStore::Opening::failure(int rc) {
  if (isCorruption(rc)) return stop(OpenResult::Corrupt, sqlite3_errmsg(db.get()));
  if (isBusy(rc)) return stop(OpenResult::Locked, sqlite3_errmsg(db.get()));
  if (!immutable_ && isReadOnly(rc)) needsImmutable_ = true;
  return stop(OpenResult::Failed, sqlite3_errmsg(db.get()));
}

int SettingsStore::Opening::prepare(const std::string& sql, Statement& statement) {
  sqlite3_stmt* prepared = nullptr;
  const int rc = sqlite3_prepare_v3(db.get(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
  statement.reset(prepared);
  return rc;
}

bool SettingsStore::Opening::connect(const std::string& file, bool immutable) {
  immutable_ = immutable;
  if (file != kInMemory) {
    if (std::string why = notARegularFile(file); !why.empty()) return stop(OpenResult::Failed, why);
    if (!startsLikeADatabase(file)) return stop(OpenResult::Corrupt, "the file is not a SQLite database");
  }
  sqlite3* raw = nullptr;
  const int openRc =
      immutable ? sqlite3_open_v2(immutableUri(file).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                : sqlite3_open_v2(sqliteName(file).c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  db.reset(raw);
  if (openRc != SQLITE_OK) return stop(OpenResult::Failed, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(openRc));
  // No busy handler during the game: a held lock is met at once and the write waits in memory instead.
  if (busyMs_ > 0) sqlite3_busy_timeout(db.get(), busyMs_);
  // The checks' sorting stays off the disk, which may be the very thing that is full or read-only.
  sqlite3_exec(db.get(), "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
  readOnly_ = immutable || sqlite3_db_readonly(db.get(), "main") == 1;
  return true;
}

// The whole check, not the quick one: only it compares the key index with the table, and a key missing
// from the index would make the next write of that key a second row.
bool SettingsStore::Opening::checkIntegrity() {
  Statement check;
  int rc = prepare("PRAGMA integrity_check(1)", check);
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

// Read past the index, which is what would hide a second row of a key.
bool SettingsStore::Opening::checkKeysAreUnique() {
  if (!tableExists_) return true;
  Statement twice;
  int rc = prepare("SELECT key FROM settings NOT INDEXED GROUP BY key HAVING count(*) > 1 LIMIT 1", twice);
  if (rc != SQLITE_OK) return failure(rc);
  rc = sqlite3_step(twice.get());
  if (rc == SQLITE_ROW)
    return stop(OpenResult::Corrupt, fmt::format("the key \"{}\" is stored twice", columnText(twice.get(), 0)));
  if (rc != SQLITE_DONE) return failure(rc);
  return true;
}

// WAL with synchronous=FULL syncs the log on every commit: a returned write is on disk. If the mode cannot
// be changed (another program reads the file in its old mode) the store goes on in that mode, still synced.
bool SettingsStore::Opening::setUpJournal() {
  if (readOnly_) return true;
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
  if (tableExists_ || readOnly_) return true;
  const int rc = sqlite3_exec(db.get(), kCreateTable, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failure(rc);
  tableExists_ = true;
  return true;
}

bool SettingsStore::Opening::prepareStatements() {
  // A read-only file without the table holds no settings, and nothing will be written to it.
  if (!tableExists_) return true;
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
  if (!select_) return true;
  int rc;
  while ((rc = sqlite3_step(select_.get())) == SQLITE_ROW) {
    if (const std::optional<Value> value = valueOf(select_.get(), 1))
      cache.emplace(std::string(columnText(select_.get(), 0)), *value);
  }
  if (rc != SQLITE_DONE) return failure(rc);
  select_.reset();
  return true;
}

void SettingsStore::Opening::readRows(const std::string& sql, std::int64_t boundRowid,
                                      std::map<std::int64_t, std::pair<std::string, Value>>& rows) {
  Statement statement;
  if (prepare(sql, statement) != SQLITE_OK) return;
  sqlite3_bind_int64(statement.get(), 1, boundRowid);
  for (int count = 0; count < kMaxSalvagedRows && sqlite3_step(statement.get()) == SQLITE_ROW; ++count) {
    if (sqlite3_column_type(statement.get(), 1) != SQLITE_TEXT) continue;
    if (const std::optional<Value> value = valueOf(statement.get(), 2)) {
      rows.insert_or_assign(sqlite3_column_int64(statement.get(), 0),
                            std::pair(std::string(columnText(statement.get(), 1)), *value));
    }
  }
}

void SettingsStore::Opening::salvage(Cache& into) {
  if (!db) return;
  // Closing would otherwise fold the write-ahead log into the damaged file before it is moved aside.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Lets SQLite read a file shorter than its header says (a truncated copy): the pages that are there.
  sqlite3_exec(db.get(), "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
  upsert.reset();
  remove.reset();
  select_.reset();
  long stepsLeft = kSalvageSteps;
  sqlite3_progress_handler(
      db.get(), kStepsPerCheck,
      [](void* left) {
        long& steps = *static_cast<long*>(left);
        steps -= kStepsPerCheck;
        return steps < 0 ? 1 : 0;
      },
      &stepsLeft);
  struct HandlerOff {
    sqlite3* db;
    ~HandlerOff() { sqlite3_progress_handler(db, 0, nullptr, nullptr); }
  } handlerOff{db.get()};

  // The key and value columns: those names in a table of another shape, else its first two columns.
  std::vector<std::string> names;
  {
    Statement columns;
    if (prepare("SELECT name FROM pragma_table_info('settings') ORDER BY cid", columns) == SQLITE_OK) {
      while (sqlite3_step(columns.get()) == SQLITE_ROW) names.emplace_back(columnText(columns.get(), 0));
    }
  }
  const auto named = [&](std::string_view wanted) {
    return std::find_if(names.begin(), names.end(), [&](const std::string& name) { return sameName(name, wanted); });
  };
  std::string key, value;
  if (named("key") != names.end() && named("value") != names.end()) {
    key = quotedIdentifier(*named("key"));
    value = quotedIdentifier(*named("value"));
  } else if (names.size() >= 2) {
    key = quotedIdentifier(names[0]);
    value = quotedIdentifier(names[1]);
  } else {
    return;
  }

  // Rows by rowid, which grows with every insert: the last written row of a key is the one read last. A
  // scan stops at the first damaged page, so the table is read from both ends, and then every row any
  // index still points at is fetched on its own.
  std::map<std::int64_t, std::pair<std::string, Value>> rows;
  const std::string select = fmt::format("SELECT rowid, {}, {} FROM settings NOT INDEXED", key, value);
  const bool hasRowids = [&] {
    Statement probe;
    return prepare(select, probe) == SQLITE_OK;
  }();
  if (!hasRowids) {
    // A view, or a table without rowids: one scan in its own order.
    Statement scan;
    if (prepare(fmt::format("SELECT {}, {} FROM settings", key, value), scan) != SQLITE_OK) return;
    std::int64_t order = 0;
    while (order < kMaxSalvagedRows && sqlite3_step(scan.get()) == SQLITE_ROW) {
      if (sqlite3_column_type(scan.get(), 0) != SQLITE_TEXT) continue;
      if (const std::optional<Value> read = valueOf(scan.get(), 1))
        rows.insert_or_assign(order++, std::pair(std::string(columnText(scan.get(), 0)), *read));
    }
  } else {
    readRows(select + " ORDER BY rowid", 0, rows);
    readRows(select + " ORDER BY rowid DESC", 0, rows);
    std::vector<std::string> indexes;
    {
      Statement list;
      if (prepare("SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'settings'", list) == SQLITE_OK) {
        while (sqlite3_step(list.get()) == SQLITE_ROW) indexes.emplace_back(columnText(list.get(), 0));
      }
    }
    std::set<std::int64_t> pointedAt;
    for (const std::string& index : indexes) {
      for (const char* order : {"", " DESC"}) {
        Statement scan;
        if (prepare(fmt::format("SELECT rowid FROM settings INDEXED BY {} ORDER BY {}{}", quotedIdentifier(index), key,
                                order),
                    scan) != SQLITE_OK)
          continue;
        for (int count = 0; count < kMaxSalvagedRows && sqlite3_step(scan.get()) == SQLITE_ROW; ++count)
          pointedAt.insert(sqlite3_column_int64(scan.get(), 0));
      }
    }
    for (const std::int64_t rowid : pointedAt) {
      if (!rows.contains(rowid)) readRows(select + " WHERE rowid = ?1", rowid, rows);
    }
  }
  for (auto& [rowid, row] : rows) into.insert_or_assign(std::move(row.first), row.second);
}

SettingsStore::OpenResult SettingsStore::openDatabase(const std::string& file, int busyMs, std::string& reason,
                                                      Cache* salvaged) {
  for (const bool immutable : {false, true}) {
    Opening opening(reason, busyMs);
    // Read-only checks come first, so a file that turns out not to be ours is moved aside unchanged.
    const bool opened = opening.connect(file, immutable) && opening.checkIntegrity() && opening.findTable() &&
                        opening.checkColumns() && opening.checkKeysAreUnique() && opening.setUpJournal() &&
                        opening.createTable() && opening.prepareStatements() && opening.readSettings();
    if (!opened) {
      if (opening.needsImmutable() && file != kInMemory) continue;
      if (opening.result() == OpenResult::Corrupt && salvaged) opening.salvage(*salvaged);
      return opening.result();
    }
    cache_ = std::move(opening.cache);
    upsert_ = std::move(opening.upsert);
    delete_ = std::move(opening.remove);
    db_ = std::move(opening.db);
    if (opening.readOnly()) becomeReadOnly();
    return OpenResult::Opened;
  }
  return OpenResult::Failed;
}

// A file that another program holds even against readers is read as it stands on disk, without a lock, so
// that the game starts from the stored progress: starting from nothing, its first writes (the coins after a
// kill) would land over the stored values once the file is let go. It is read properly then.
void SettingsStore::readSnapshot() {
  std::string reason;
  Opening opening(reason, 0);
  if (opening.connect(path_, true) && opening.checkIntegrity() && opening.findTable() && opening.checkColumns() &&
      opening.checkKeysAreUnique() && opening.prepareStatements() && opening.readSettings()) {
    cache_ = std::move(opening.cache);
  }
}

bool SettingsStore::open(int busyMs) {
  std::string reason;
  Cache salvaged;
  OpenResult result = openDatabase(path_, busyMs, reason, &salvaged);
  if (result == OpenResult::Corrupt) {
    std::string movedTo;
    std::string moveReason;
    if (recover(salvaged, movedTo, moveReason)) {
      log_.error(fmt::format("Settings store is corrupt: moved {} to {}; kept {} in fresh settings", path_, movedTo,
                             countOfValues(salvaged.size())));
      result = openDatabase(path_, busyMs, reason, nullptr);
    } else {
      reason = fmt::format("the file is not a usable settings database ({}) and could not be moved aside: {}", reason,
                           moveReason);
      result = OpenResult::Failed;
    }
  }
  if (result == OpenResult::Locked) return false;
  if (result != OpenResult::Opened) {
    log_.error(fmt::format("Settings store could not be opened ({}): {}; settings will not be kept", path_, reason));
    openInMemory(std::move(salvaged));
  }
  return true;
}

// The fresh store is written in full beside the damaged file before either moves, so that at every moment
// the settings path holds the damaged file or the fresh one with everything salvaged from it.
bool SettingsStore::recover(const Cache& salvaged, std::string& movedTo, std::string& reason) const {
  const std::string file = fileBehind(path_);
  const std::string stem = file + ".corrupt-" + utcStamp();
  constexpr int kMaxAttempts = 1000;
  for (int attempt = 0;; ++attempt) {
    if (attempt == kMaxAttempts) {
      reason = "no free name beside it";
      return false;
    }
    movedTo = attempt == 0 ? stem : fmt::format("{}-{}", stem, attempt);
    bool taken = nameTaken(movedTo) || nameTaken(movedTo + ".fresh");
    for (const char* suffix : kCompanionSuffixes) taken = taken || nameTaken(movedTo + suffix);
    if (!taken) break;
  }

  const std::string fresh = movedTo + ".fresh";
  const auto removeFresh = [&] {
    ::unlink(fresh.c_str());
    ::unlink((fresh + "-journal").c_str());
  };
  {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(sqliteName(fresh).c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database db(raw);
    // One transaction with a rollback journal: the file is complete and synced when the commit returns.
    if (rc == SQLITE_OK)
      rc = sqlite3_exec(db.get(), "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; BEGIN IMMEDIATE", nullptr,
                        nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db.get(), kCreateTable, nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    if (rc == SQLITE_OK)
      rc = sqlite3_prepare_v2(db.get(), "INSERT INTO settings (key, value) VALUES (?1, ?2)", -1, &insert, nullptr);
    Statement statement(insert);
    for (auto it = salvaged.begin(); rc == SQLITE_OK && it != salvaged.end(); ++it) {
      sqlite3_bind_text64(insert, 1, it->first.data(), it->first.size(), SQLITE_STATIC, SQLITE_UTF8);
      const Value& value = it->second;
      if (value.type == Type::Int) {
        sqlite3_bind_int(insert, 2, value.intValue);
      } else {
        sqlite3_bind_double(insert, 2, static_cast<double>(value.floatValue));
      }
      rc = sqlite3_step(insert);
      if (rc == SQLITE_DONE) rc = sqlite3_reset(insert);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      reason = fmt::format("writing the fresh settings to {} failed: {}", fresh,
                           raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
      statement.reset();
      db.reset();
      removeFresh();
      return false;
    }
  }

  // A second name for the damaged file first, where the file system allows it: the settings path then
  // never stands empty. Without hard links it is renamed, as before a fresh store existed.
  const bool linked = ::link(file.c_str(), movedTo.c_str()) == 0;
  if (!linked && std::rename(file.c_str(), movedTo.c_str()) != 0) {
    reason = fmt::format("moving it to {} failed: {}", movedTo, errnoText(errno));
    removeFresh();
    return false;
  }
  const auto undo = [&] {
    if (linked) {
      ::unlink(movedTo.c_str());
    } else {
      std::rename(movedTo.c_str(), file.c_str());
    }
    removeFresh();
  };
  for (const char* suffix : kCompanionSuffixes) {
    const std::string companion = file + suffix;
    if (!nameTaken(companion)) continue;
    if (std::rename(companion.c_str(), (movedTo + suffix).c_str()) != 0) {
      reason = fmt::format("moving {} to {} failed: {}", companion, movedTo + suffix, errnoText(errno));
      undo();
      return false;
    }
  }
  if (std::rename(fresh.c_str(), file.c_str()) != 0) {
    reason = fmt::format("putting the fresh settings in its place failed: {}", errnoText(errno));
    undo();
    return false;
  }
  syncFolderOf(file);
  return true;
}

void SettingsStore::openInMemory(Cache salvaged) {
  std::string reason;
  // Should even an in-memory database fail (out of memory), db_ stays empty and the cache alone serves.
  openDatabase(kInMemory, 0, reason, nullptr);
  inMemory_ = true;
  cache_ = std::move(salvaged);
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

int SettingsStore::writeToFile(std::string_view key, const Value* value) {
  sqlite3_stmt* statement = value ? upsert_.get() : delete_.get();
  // An empty string_view may carry a null pointer, which SQLite would bind as NULL rather than "".
  int rc = sqlite3_bind_text64(statement, 1, key.data() ? key.data() : "", key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (rc == SQLITE_OK && value) {
    rc = value->type == Type::Int ? sqlite3_bind_int(statement, 2, value->intValue)
                                  : sqlite3_bind_double(statement, 2, static_cast<double>(value->floatValue));
  }
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc;
}

void SettingsStore::write(std::string_view key, const Value* value) {
  if (value && value->type == Type::Float && std::isnan(value->floatValue)) {
    log_.error(fmt::format("Settings store write failed ({}): NaN cannot be stored for key \"{}\"", path_, key));
  } else if (openPending_ || !pending_.empty()) {
    // Behind the writes already waiting; an earlier waiting write of the key is outdated by this one.
    std::erase_if(pending_, [&](const PendingWrite& pending) { return pending.key == key; });
    pending_.push_back({std::string(key), value ? std::optional<Value>(*value) : std::nullopt});
  } else if (db_ && !readOnly_ && upsert_) {
    const int rc = writeToFile(key, value);
    if (isBusy(rc)) {
      pending_.push_back({std::string(key), value ? std::optional<Value>(*value) : std::nullopt});
      startWaiting();
    } else if (isReadOnly(rc) && path_ != kInMemory && !inMemory_) {
      becomeReadOnly();
    } else if (rc != SQLITE_DONE) {
      log_.error(fmt::format("Settings store write failed ({}): {}", path_, sqlite3_errmsg(db_.get())));
    }
  }

  if (value) {
    storeInCache(key, *value);
  } else if (const auto found = cache_.find(key); found != cache_.end()) {
    cache_.erase(found);
  }
}

void SettingsStore::startWaiting() {
  if (waiting_) return;
  waiting_ = true;
  nextAttempt_ = Clock::now() + options_.retryInterval;
  log_.warning(fmt::format(
      "Settings store: another program holds {}; changes wait in memory and are saved once it lets go", path_));
}

void SettingsStore::becomeReadOnly() {
  if (readOnly_) return;
  readOnly_ = true;
  pending_.clear();
  log_.warning(
      fmt::format("Settings file {} cannot be written: its settings are read, but changes will not be kept", path_));
}

void SettingsStore::retryPendingAt(Clock::time_point now) {
  if (!waiting_ || now < nextAttempt_) return;
  nextAttempt_ = now + options_.retryInterval;
  const Landing landing = landPending(0);
  if (landing == Landing::StillWaiting) return;
  waiting_ = false;
  if (landing == Landing::Landed)
    log_.info(fmt::format("Settings store: {} is free again; the changes that waited are saved", path_));
}

// Everything that waits, in one transaction, or nothing: a lock met on the way leaves it all waiting.
SettingsStore::Landing SettingsStore::landPending(int busyMs) {
  if (openPending_) {
    // The cache holds only what the game wrote this run; the file's values go under it once read.
    Cache written = std::move(cache_);
    cache_.clear();
    const std::vector<PendingWrite> writes = pending_;
    if (!open(busyMs)) {
      cache_ = std::move(written);
      return Landing::StillWaiting;
    }
    openPending_ = false;
    for (const PendingWrite& pending : writes) {
      if (pending.value) {
        storeInCache(pending.key, *pending.value);
      } else {
        cache_.erase(pending.key);
      }
    }
  }
  if (readOnly_ || inMemory_ || !db_ || !upsert_) {
    pending_.clear();
    return Landing::Dropped;
  }
  if (pending_.empty()) return Landing::Landed;
  int rc = sqlite3_exec(db_.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
    rc = writeToFile(it->key, it->value ? &*it->value : nullptr);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    pending_.clear();
    return Landing::Landed;
  }
  const std::string message = sqlite3_errmsg(db_.get());
  if (!sqlite3_get_autocommit(db_.get())) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  if (isBusy(rc)) return Landing::StillWaiting;
  if (isReadOnly(rc)) {
    becomeReadOnly();
  } else {
    log_.error(fmt::format("Settings store write failed ({}): {}", path_, message));
  }
  pending_.clear();
  return Landing::Dropped;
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
