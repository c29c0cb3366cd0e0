/*
 * Tests SettingsStore, which keeps keys with an int or a float value in a SQLite file, against
 * real files in a scratch folder. The usual pattern is to write through one store, let it go out
 * of scope, and open a second store on the same path, because only the second shows what reached
 * the disk. Raw SQLite connections, edited bytes and forked children bring about states the store
 * would not make itself: damaged files, held locks, killed writers, folders without write
 * permission. The fixture's log feeds a capture, and several tests compare message texts and line
 * counts exactly, so a change of log wording in the store has to be matched here.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/SettingsStore.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Fallbacks handed to the getters in expectReads. No test stores either number, so a getter that
// returns one has found no value of its type, which a fallback of 0 could not show.
constexpr std::int32_t kIntDefault = -12345;
constexpr float kFloatDefault = -99.5f;

// A fresh folder under the test temp dir, removed with everything in it when the test ends.
class ScratchDir {
 public:
  // mkdtemp overwrites the XXXXXX in place, which is why it gets the string's writable buffer and
  // why the path is taken from the string only afterwards.
  ScratchDir() {
    std::string pattern = (fs::path(testing::TempDir()) / "settings-store-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed: " << std::strerror(errno);
    path_ = pattern;
  }
  ~ScratchDir() {
    // The error_code overload reports a failed removal instead of throwing; an exception leaving a
    // destructor would end the whole test program.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string rather
// than an error, so a caller that depends on the file must check for that.
std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The length comes from the view, not from a terminator, so NUL bytes
// inside the data are written too.
void writeFile(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on the file through a separate connection, the way another tool (or an older build) would.
void runSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT returns from this helper only; the calling test goes on running with the
  // failure recorded.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
  // SQLite allocates the message only on failure and leaves the pointer null otherwise;
  // sqlite3_free accepts null.
  sqlite3_free(message);
  sqlite3_close(db);
}

// True for `<baseName>.corrupt-YYYYMMDD-HHMMSS`, optionally followed by `-<number>`.
bool isMovedAsideName(std::string_view name, std::string_view baseName) {
  // Works by eating the name from the front. After the prefix, eight digits, a dash and six digits
  // must follow; then either nothing is left, or a dash and a number. With "-12" left, the dash is
  // cut and both remaining characters are digits, so it matches. With "-wal" left, the check stops
  // at 'w', which is how companion files are kept out.
  const std::string prefix = std::string(baseName) + ".corrupt-";
  if (!name.starts_with(prefix)) return false;
  name.remove_prefix(prefix.size());
  // Consumes exactly `count` digits from the front of `name`, or leaves `name` as it was and
  // returns false. The comparison with '0' and '9' does not depend on the locale.
  const auto digits = [&](std::size_t count) {
    if (name.size() < count) return false;
    for (std::size_t i = 0; i < count; ++i) {
      if (name[i] < '0' || name[i] > '9') return false;
    }
    name.remove_prefix(count);
    return true;
  };
  if (!digits(8) || !name.starts_with('-')) return false;
  name.remove_prefix(1);
  if (!digits(6)) return false;
  if (name.empty()) return true;
  // A lone trailing dash is refused here, because digits(0) on the empty rest would succeed.
  if (!name.starts_with('-') || name.size() == 1) return false;
  name.remove_prefix(1);
  return digits(name.size());
}

// The files that a recovery moved aside, without their -wal/-shm companions.
std::vector<fs::path> movedAside(const fs::path& dir, const std::string& baseName) {
  std::vector<fs::path> found;
  // The iteration order of a folder is unspecified, so callers either expect a single match or
  // filter the result before they use an index.
  for (const auto& item : fs::directory_iterator(dir)) {
    if (isMovedAsideName(item.path().filename().string(), baseName)) found.push_back(item.path());
  }
  return found;
}

// Joins the captured error lines into the text shown when an error count is wrong.
std::string errorsOf(const LogCapture& capture) {
  std::ostringstream text;
  for (const LogLine& line : capture.lines()) {
    if (line.level == LogLevel::Error) text << line.text << "\n";
  }
  return text.str();
}

// GoogleTest builds a new fixture object for each test, so folder, log and capture start empty.
// Stores are locals of the test body and therefore close, and may log while closing, before the
// members here are destroyed.
class SettingsStoreTest : public testing::Test {
 protected:
  SettingsStoreTest() { log.addSink(capture); }
  // Only builds a path inside the scratch folder; nothing is created on disk.
  std::string file(const std::string& name = "settings.sqlite3") const { return (dir.path() / name).string(); }

  ScratchDir dir;
  Log log;
  LogCapture capture;
};

// What a key should hold. At most one member is set, and that also fixes the type; with both empty
// the key must be absent.
struct Expected {
  std::optional<std::int32_t> intValue;
  std::optional<float> floatValue;
};

// Asks for the key through both getters, so the type is checked along with the value. For {42, {}}
// getInt must give 42 while getFloat must give its fallback of -99.5; for {} both must fall back
// and hasKey must be false.
void expectReads(const SettingsStore& store, std::string_view key, const Expected& expected) {
  EXPECT_EQ(store.hasKey(key), expected.intValue.has_value() || expected.floatValue.has_value());
  EXPECT_EQ(store.getInt(key, kIntDefault), expected.intValue.value_or(kIntDefault));
  // Bit-exact, so -0.0 and the infinities count, and a float narrowed wrongly shows up.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(store.getFloat(key, kFloatDefault)),
            std::bit_cast<std::uint32_t>(expected.floatValue.value_or(kFloatDefault)));
}

TEST_F(SettingsStoreTest, TypedValuesReadBackLiveAndAfterReopen) {
  using Limits = std::numeric_limits<std::int32_t>;
  using FloatLimits = std::numeric_limits<float>;
  // One sequence of calls on a store and what "HighScore" must then hold. The loop passes that key
  // to `act`, which is free to ignore it, as the case-sensitivity entry does by writing
  // "highscore" instead.
  struct Case {
    const char* name;
    std::function<void(SettingsStore&, std::string_view)> act;
    Expected expected;
  };
  // The 1 and 1.0 entries belong together: SQLite turns a whole float into an integer under
  // numeric column affinity, which would lose the type. The limits, the negative zero and the
  // subnormal check that a value passes through SQLite's 64-bit integers and doubles and comes
  // back bit for bit.
  const Case cases[] = {
      {"absent key", [](SettingsStore&, std::string_view) {}, {}},
      {"int", [](SettingsStore& s, std::string_view k) { s.setInt(k, 42); }, {42, {}}},
      {"float", [](SettingsStore& s, std::string_view k) { s.setFloat(k, 2.5f); }, {{}, 2.5f}},
      {"float 1.0 stays a float", [](SettingsStore& s, std::string_view k) { s.setFloat(k, 1.0f); }, {{}, 1.0f}},
      {"int 1 stays an int", [](SettingsStore& s, std::string_view k) { s.setInt(k, 1); }, {1, {}}},
      {"int replaced by float",
       [](SettingsStore& s, std::string_view k) {
         // The second call has to replace the type as well as the value: a leftover int 7 would
         // make getInt return 7 instead of the fallback.
         s.setInt(k, 7);
         s.setFloat(k, 0.25f);
       },
       {{}, 0.25f}},
      {"float replaced by int",
       [](SettingsStore& s, std::string_view k) {
         s.setFloat(k, 0.25f);
         s.setInt(k, 7);
       },
       {7, {}}},
      {"int overwritten",
       [](SettingsStore& s, std::string_view k) {
         s.setInt(k, 1);
         s.setInt(k, 2);
       },
       {2, {}}},
      {"deleted",
       [](SettingsStore& s, std::string_view k) {
         s.setInt(k, 5);
         s.deleteKey(k);
       },
       {}},
      {"deleted then set with the other type",
       [](SettingsStore& s, std::string_view k) {
         // The float must come back with no trace of the deleted int, so getInt has to fall back
         // here as well.
         s.setInt(k, 5);
         s.deleteKey(k);
         s.setFloat(k, 3.5f);
       },
       {{}, 3.5f}},
      {"delete of an absent key", [](SettingsStore& s, std::string_view k) { s.deleteKey(k); }, {}},
      {"keys are case-sensitive", [](SettingsStore& s, std::string_view) { s.setInt("highscore", 9); }, {}},
      {"int minimum", [](SettingsStore& s, std::string_view k) { s.setInt(k, Limits::min()); }, {Limits::min(), {}}},
      {"int maximum", [](SettingsStore& s, std::string_view k) { s.setInt(k, Limits::max()); }, {Limits::max(), {}}},
      {"int zero", [](SettingsStore& s, std::string_view k) { s.setInt(k, 0); }, {0, {}}},
      {"int minus one", [](SettingsStore& s, std::string_view k) { s.setInt(k, -1); }, {-1, {}}},
      {"float negative zero", [](SettingsStore& s, std::string_view k) { s.setFloat(k, -0.0f); }, {{}, -0.0f}},
      {"float 0.1", [](SettingsStore& s, std::string_view k) { s.setFloat(k, 0.1f); }, {{}, 0.1f}},
      {"float maximum",
       [](SettingsStore& s, std::string_view k) { s.setFloat(k, FloatLimits::max()); },
       {{}, FloatLimits::max()}},
      {"float lowest",
       [](SettingsStore& s, std::string_view k) { s.setFloat(k, FloatLimits::lowest()); },
       {{}, FloatLimits::lowest()}},
      {"float smallest normal",
       [](SettingsStore& s, std::string_view k) { s.setFloat(k, FloatLimits::min()); },
       {{}, FloatLimits::min()}},
      {"float smallest subnormal",
       [](SettingsStore& s, std::string_view k) { s.setFloat(k, -FloatLimits::denorm_min()); },
       {{}, -FloatLimits::denorm_min()}},
      {"float infinity",
       [](SettingsStore& s, std::string_view k) { s.setFloat(k, FloatLimits::infinity()); },
       {{}, FloatLimits::infinity()}},
      {"float minus infinity",
       [](SettingsStore& s, std::string_view k) { s.setFloat(k, -FloatLimits::infinity()); },
       {{}, -FloatLimits::infinity()}},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A file for each case, so a value left by one case cannot satisfy the next.
    const std::string path = file("case" + std::to_string(index++) + ".sqlite3");
    {
      // The first check reads through the store that did the writing. The block then closes it, so
      // that the reopened store can know only what the file holds.
      SettingsStore store(path, log);
      c.act(store, "HighScore");
      expectReads(store, "HighScore", c.expected);
    }
    SettingsStore reopened(path, log);
    expectReads(reopened, "HighScore", c.expected);
  }
  // Covers both stores of each case: none of these calls, deleting an absent key included, may log
  // an error.
  EXPECT_EQ(log.count(LogLevel::Error), 0u) << errorsOf(capture);
}

// One line per entry, so a wrong order, type or value shows in the failure message.
std::string describe(const std::vector<SettingsStore::Entry>& entries) {
  std::ostringstream text;
  for (const SettingsStore::Entry& entry : entries) {
    text << '"' << entry.key << "\" ";
    // Prints only the field that belongs to the type, so the filler zero in the other field of an
    // expected entry is not compared.
    if (entry.type == SettingsStore::Type::Int) {
      text << "int " << entry.intValue << "\n";
    } else {
      // Hexadecimal notation shows a float exactly, so two different values cannot print alike
      // through rounding.
      text << "float " << std::hexfloat << entry.floatValue << std::defaultfloat << "\n";
    }
  }
  return text.str();
}

TEST_F(SettingsStoreTest, EntriesAreSortedByKeyBytesWithTypes) {
  using Type = SettingsStore::Type;
  {
    SettingsStore store(file(), log);
    // Written out of order on purpose. By bytes the order is "", "B" (0x42), "a" (0x61), "a0",
    // "b", "c"; a comparison that ignores case would put "B" after "a0". "gone" must not appear,
    // and "c" must appear once, as the float written last.
    store.setFloat("b", 0.5f);
    store.setInt("B", 3);
    store.setInt("a", 1);
    store.setFloat("a0", 1.0f);
    store.setInt("", 7);
    store.setInt("gone", 9);
    store.deleteKey("gone");
    store.setInt("c", 4);
    store.setFloat("c", 4.0f);
  }
  const std::vector<SettingsStore::Entry> expected = {
      {"", Type::Int, 7, 0.0f},     {"B", Type::Int, 3, 0.0f},   {"a", Type::Int, 1, 0.0f},
      {"a0", Type::Float, 0, 1.0f}, {"b", Type::Float, 0, 0.5f}, {"c", Type::Float, 0, 4.0f},
  };
  SettingsStore reopened(file(), log);
  EXPECT_EQ(describe(reopened.entries()), describe(expected));
  EXPECT_EQ(log.count(LogLevel::Error), 0u) << errorsOf(capture);
}

TEST_F(SettingsStoreTest, KeysThatLookLikeSqlAreOrdinaryKeys) {
  // Quotes, semicolons and the forms of SQL parameters would change the statement if keys were
  // pasted into its text. "nul\0inside" is built with its length of 10 so the NUL stays in it. It
  // stands beside "nul" because code that takes keys as C strings would merge the two: the first
  // holds float 9.5, the second int 110.
  const std::vector<std::string> keys = {
      "a'); DROP TABLE settings;--",
      "x' OR '1'='1",
      "O'Brien",
      "\"double\" quotes",
      "semi;colon",
      "100%_like",
      "?1",
      ":name",
      "Ünïcødé scène",
      std::string("nul\0inside", 10),
      "nul",
      "Scene1HighScore",
  };
  {
    SettingsStore store(file(), log);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // Even positions get an int and odd ones a float, so neighbours in the list differ in type
      // as well as in value.
      if (i % 2 == 0) {
        store.setInt(keys[i], static_cast<std::int32_t>(i) * 11);
      } else {
        store.setFloat(keys[i], static_cast<float>(i) + 0.5f);
      }
    }
  }
  SettingsStore reopened(file(), log);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(keys[i]);
    if (i % 2 == 0) {
      expectReads(reopened, keys[i], {static_cast<std::int32_t>(i) * 11, {}});
    } else {
      expectReads(reopened, keys[i], {{}, static_cast<float>(i) + 0.5f});
    }
  }
  // The count shows that no two keys fell together and that no extra row came up.
  EXPECT_EQ(reopened.entries().size(), keys.size());
  EXPECT_EQ(log.count(LogLevel::Error), 0u) << errorsOf(capture);
}

TEST_F(SettingsStoreTest, RowsOfOtherTypesInAHandEditedFileReadAsAbsent) {
  runSql(file(),
         "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT;"
         "INSERT INTO settings VALUES ('Name', 'text'), ('Blob', x'01'), ('Big', 5000000000), ('Huge', 1e300),"
         "('Fine', 3), ('Half', 0.5);");
  SettingsStore store(file(), log);
  // The first two hold types the store does not offer. 5000000000 is beyond the int32 maximum of
  // 2147483647 and 1e300 is beyond the largest float, so both must read as absent instead of being
  // cut down to something that fits.
  for (const char* key : {"Name", "Blob", "Big", "Huge"}) {
    SCOPED_TRACE(key);
    expectReads(store, key, {});
  }
  expectReads(store, "Fine", {3, {}});
  expectReads(store, "Half", {{}, 0.5f});
  // A row that reads as absent still occupies its key in the table, so this write has to replace
  // it rather than fail on the primary key.
  store.setInt("Name", 4);
  SettingsStore reopened(file(), log);
  expectReads(reopened, "Name", {4, {}});
  EXPECT_EQ(log.count(LogLevel::Error), 0u) << errorsOf(capture);
}

// The child writes keys one by one and reports each finished write with a byte on the pipe; the parent
// kills it with SIGKILL as soon as it has read `killAfter` bytes. Every reported write must be on disk.
TEST_F(SettingsStoreTest, WritesSurviveAKilledProcess) {
  struct Case {
    const char* name;
    int killAfter;
    bool keepsWriting;  // false: the child idles after its last write; true: it is killed mid-write
  };
  const Case cases[] = {{"one write", 1, false}, {"five writes", 5, false}, {"killed while writing", 8, true}};
  const auto keyFor = [](int i) { return "Key" + std::to_string(i); };
  // expectedFor below repeats this formula, and the two must change together. Step 2 writes int
  // 1993 under "Key2", step 3 writes float 3.25 under "Key3".
  const auto writeStep = [&](SettingsStore& store, int i) {
    if (i % 2 == 0) {
      store.setInt(keyFor(i), i * 1000 - 7);
    } else {
      store.setFloat(keyFor(i), static_cast<float>(i) + 0.25f);
    }
  };
  const auto expectedFor = [](int i) {
    return i % 2 == 0 ? Expected{i * 1000 - 7, {}} : Expected{{}, static_cast<float>(i) + 0.25f};
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = file(std::string(c.name) + ".sqlite3");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Each side closes the pipe end it does not use. If the parent kept the write end open, its
      // read would not report end of file after an early death of the child, and the test would
      // hang.
      close(fds[0]);
      // The child counts errors in a log of its own; after the fork, nothing it logs could reach
      // the parent's objects anyway.
      Log childLog;
      SettingsStore store(path, childLog);
      // With 100000 writes to do, the child is still busy when the parent has read its eighth
      // byte, so the kill lands somewhere among the writes.
      const int writes = c.keepsWriting ? 100000 : c.killAfter;
      for (int i = 0; i < writes; ++i) {
        writeStep(store, i);
        // _exit skips destructors and exit handlers. An ordinary exit or return would run the test
        // framework's remaining work a second time, in the child.
        if (childLog.count(LogLevel::Error) != 0) _exit(2);
        const char done = 'w';
        // Sent only after the setter has returned, so a byte received means that the store
        // considered that write finished.
        if (write(fds[1], &done, 1) != 1 && !c.keepsWriting) _exit(3);
      }
      // Waits to be killed. The store's destructor therefore never runs, and the values must
      // already be durable without it.
      for (;;) pause();
    }
    close(fds[1]);
    int received = 0;
    char byte;
    while (received < c.killAfter) {
      // An interrupted read is tried again; end of file or another error ends the loop, and the
      // count checked below then falls short.
      const ssize_t n = read(fds[0], &byte, 1);
      if (n == 1) {
        ++received;
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
    // waitpid returns once the child is gone, and its file locks with it, so the store opened
    // below does not compete with a living writer.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    ASSERT_EQ(received, c.killAfter) << "child exited early with status " << status;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    SettingsStore reopened(path, log);
    for (int i = 0; i < c.killAfter; ++i) {
      SCOPED_TRACE(keyFor(i));
      expectReads(reopened, keyFor(i), expectedFor(i));
    }
    // A write under way when the kill came is either wholly there or not at all.
    for (const SettingsStore::Entry& entry : reopened.entries()) {
      // Turns the key back into its step number, "Key12" into 12. Steps from killAfter on were not
      // waited for: such a key may be missing, but if it is there it must have its full value.
      const int i = std::stoi(entry.key.substr(3));
      if (i >= c.killAfter) expectReads(reopened, entry.key, expectedFor(i));
    }
    // What a killed writer leaves behind must be recovered in place, not treated as corruption.
    EXPECT_TRUE(movedAside(dir.path(), fs::path(path).filename().string()).empty());
  }
  EXPECT_EQ(log.count(LogLevel::Error), 0u) << errorsOf(capture);
}

using Values = std::map<std::string, Expected>;

// Compares the full key lists first, so an unexpected extra key fails as well as a missing one.
// The map sorts its strings by byte, the same order entries() gives, so the lists can be compared
// directly.
void expectValues(const SettingsStore& store, const Values& expected) {
  std::vector<std::string> keys;
  for (const SettingsStore::Entry& entry : store.entries()) keys.push_back(entry.key);
  std::vector<std::string> expectedKeys;
  for (const auto& [key, value] : expected) expectedKeys.push_back(key);
  EXPECT_EQ(keys, expectedKeys);
  for (const auto& [key, value] : expected) {
    SCOPED_TRACE(key);
    expectReads(store, key, value);
  }
}

// What any reader can still get out of a file, key by key through the index, as a tool would look a value
// up: the oracle for what a recovery must keep. Read from a copy, so the file itself stays as it is.
Values readableByKey(const fs::path& file, const std::vector<std::string>& keys) {
  const fs::path copy = file.string() + ".oracle";
  fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
  Values found;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    // Makes SQLite carry on with as much of a damaged schema as it can parse, where it would
    // otherwise refuse the file.
    sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
    for (const std::string& key : keys) {
      sqlite3_stmt* statement = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &statement, nullptr) != SQLITE_OK)
        break;
      // Binds up to the first NUL, which is enough because the keys passed in contain none.
      sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      // A lookup that runs into a damaged or missing page returns an error instead of a row; the
      // key is then simply left out of the result.
      if (sqlite3_step(statement) == SQLITE_ROW) {
        if (sqlite3_column_type(statement, 0) == SQLITE_INTEGER) {
          found[key] = {static_cast<std::int32_t>(sqlite3_column_int64(statement, 0)), {}};
        } else if (sqlite3_column_type(statement, 0) == SQLITE_FLOAT) {
          found[key] = {{}, static_cast<float>(sqlite3_column_double(statement, 0))};
        }
      }
      sqlite3_finalize(statement);
    }
  }
  sqlite3_close(db);
  fs::remove(copy);
  return found;
}

// The exact line a recovery must log. Only a count of 1 takes the singular, so an unreadable file
// gives "kept 0 values".
std::string movedAsideMessage(const std::string& path, const fs::path& movedTo, std::size_t kept) {
  return "Settings store is corrupt: moved " + path + " to " + movedTo.string() + "; kept " + std::to_string(kept) +
         (kept == 1 ? " value" : " values") + " in fresh settings";
}

// A file that is not a usable settings database is moved aside unchanged; whatever can still be read from
// it as a key and a number is in the fresh store, and stays there after a restart beside later writes.
TEST_F(SettingsStoreTest, DamagedFileIsMovedAsideWithItsReadableValuesKept) {
  struct Case {
    const char* name;
    // Makes the file and returns the values that must be kept.
    std::function<Values(const fs::path&)> make;
    // The store may keep more than a lookup by key finds (it also reads the table past a damaged index),
    // each as it was written.
    bool orMore = false;
  };
  // Filled by the truncated-database case with what it stored, and read again in the loop to judge
  // entries the oracle did not find.
  Values written;
  std::string garbage;
  // 300 times 15 characters makes 4500 bytes, more than one database page of 4096.
  for (int i = 0; i < 300; ++i) garbage += "not a database ";
  const Case cases[] = {
      {"garbage bytes",
       [&](const fs::path& p) {
         writeFile(p, garbage);
         return Values{};
       }},
      {"a settings file of another format",
       [](const fs::path& p) {
         writeFile(p, "{\"musicVolume\": 0.5}\n");
         return Values{};
       }},
      {"a database header followed by garbage",
       [&](const fs::path& p) {
         // The explicit length of 16 keeps the final NUL, which is part of SQLite's file
         // signature; without it the string would end after 15 characters.
         writeFile(p, std::string("SQLite format 3\0", 16) + garbage);
         return Values{};
       }},
      {"a truncated database",
       [&](const fs::path& p) {
         std::vector<std::string> keys = {"coin_num", "usr_curr_level", "ShowTips"};
         for (int i = 0; i < 400; ++i) keys.push_back("Scene" + std::to_string(i) + "HighScore");
         {
           // A separate log, so the capture later holds only what the recovery reports.
           Log quiet;
           SettingsStore store(p.string(), quiet);
           for (std::size_t i = 0; i < keys.size(); ++i) {
             store.setInt(keys[i], static_cast<std::int32_t>(i) * 3);
             written[keys[i]] = {static_cast<std::int32_t>(i) * 3, {}};
           }
         }
         // Read after the store has closed: SQLite moves a write-ahead log into the main file when
         // the last connection goes, so the main file now holds everything.
         const std::string whole = readFile(p);
         EXPECT_GT(whole.size(), 16384u);
         // Cuts 4096 bytes off the end. The size check above makes sure that at least three
         // quarters of the file remain.
         writeFile(p, whole.substr(0, whole.size() - 4096));
         Values readable = readableByKey(p, keys);
         // Most of the file is still there: a recovery that kept nothing would pass an empty oracle.
         EXPECT_GT(readable.size(), 100u);
         return readable;
       },
       true},
      {"a settings table of another shape",
       [](const fs::path& p) {
         // There is no primary key, so the table has no index on the key, and a recovery has to
         // get by without one.
         runSql(p, "CREATE TABLE settings (key TEXT, value INTEGER); INSERT INTO settings VALUES ('Volume', 3);");
         return Values{{"Volume", {3, {}}}};
       }},
      {"a settings table that is not STRICT, which stored 1.0 as 1",
       [](const fs::path& p) {
         // Without STRICT, a column declared ANY has numeric affinity, so 1.0 is on disk as the
         // integer 1. The recovery can only go by what is stored, hence int 1 for Volume, while
         // 2.5 stays a float.
         runSql(p,
                "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL);"
                "INSERT INTO settings VALUES ('Volume', 1.0), ('Speed', 2.5);");
         return Values{{"Speed", {{}, 2.5f}}, {"Volume", {1, {}}}};
       }},
      {"a settings table with an extra column",
       [](const fs::path& p) {
         // The extra column is dropped and the text row does not count as a value, so the log must
         // say "kept 1 value".
         runSql(p,
                "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL, note TEXT) STRICT;"
                "INSERT INTO settings VALUES ('Lives', 3, 'kept'), ('Name', 'text', 'skipped');");
         return Values{{"Lives", {3, {}}}};
       }},
      {"a settings table of other column names",
       [](const fs::path& p) {
         // Neither column has the usual name, yet the pair must be found. The REAL column stores
         // the 5 as 5.0, so it comes back as a float.
         runSql(p, "CREATE TABLE settings (name TEXT, amount REAL); INSERT INTO settings VALUES ('coin_num', 5);");
         return Values{{"coin_num", {{}, 5.0f}}};
       }},
      {"a settings table that holds a key twice: the row written last counts",
       [](const fs::path& p) {
         // Nothing in this table makes keys unique. The later row must win for each key, 40 over
         // 10 and 5 over 0, and the blob is skipped.
         runSql(p,
                "CREATE TABLE settings (key TEXT NOT NULL, value ANY NOT NULL) STRICT;"
                "INSERT INTO settings VALUES ('coin_num', 10), ('diamond_num', 0), ('coin_num', 40),"
                "('diamond_num', 5), ('Blob', x'00');");
         return Values{{"coin_num", {40, {}}}, {"diamond_num", {5, {}}}};
       }},
      {"a settings view",
       [](const fs::path& p) {
         // A view has rows but no storage of its own, so its values can only be had by running its
         // query.
         runSql(p, "CREATE VIEW settings AS SELECT 'a' AS key, 1 AS value;");
         return Values{{"a", {1, {}}}};
       }},
      {"a settings view that computes for ever without a row",
       [](const fs::path& p) {
         // The recursion counts up from 1 and the filter wants a negative x, so the query yields
         // no row and never finishes. The recovery must give up on it by itself; otherwise opening
         // the store would hang here.
         runSql(p,
                "CREATE VIEW settings AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
                "SELECT 'a' AS key, x AS value FROM n WHERE x < 0;");
         return Values{};
       }},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    capture.clear();
    const std::string name = "case" + std::to_string(index++) + ".sqlite3";
    const std::string path = file(name);
    Values expected = c.make(path);
    // Taken after the case has made the file and before the store touches it, to compare with the
    // file that was moved aside.
    const std::string original = readFile(path);
    ASSERT_FALSE(original.empty());
    {
      SettingsStore store(path, log);
      if (c.orMore) {
        // The oracle's values are the minimum. Anything beyond them must equal what was written,
        // and is added to `expected` so that the count in the log message and the check after the
        // restart include it.
        for (const auto& [key, value] : expected) expectReads(store, key, value);
        for (const SettingsStore::Entry& entry : store.entries()) {
          SCOPED_TRACE(entry.key);
          ASSERT_TRUE(written.contains(entry.key));
          expectReads(store, entry.key, written[entry.key]);
          expected[entry.key] = written[entry.key];
        }
      } else {
        expectValues(store, expected);
      }
      // Goes into the fresh store. It joins `expected` only after the message has been checked,
      // because the count in that message covers recovered values alone.
      store.setFloat("Written", 1.0f);

      const std::vector<fs::path> moved = movedAside(dir.path(), name);
      ASSERT_EQ(moved.size(), 1u);
      EXPECT_EQ(readFile(moved[0]), original);
      ASSERT_EQ(capture.count(LogLevel::Error), 1u) << errorsOf(capture);
      EXPECT_EQ(capture.lines().back().text, movedAsideMessage(path, moved[0], expected.size()));
    }
    expected["Written"] = {{}, 1.0f};
    SettingsStore reopened(path, log);
    expectValues(reopened, expected);
    // Still one error: the second opening must find a sound file and not start another recovery.
    EXPECT_EQ(capture.count(LogLevel::Error), 1u) << errorsOf(capture);
  }
}

// The bytes of one page of the file, found through the schema: where a damaged index is made by hand.
void flipInPage(const fs::path& file, const char* object, std::string_view bytes) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_schema "
                               "WHERE name = ?1",
                               -1, &statement, nullptr),
            SQLITE_OK);
  sqlite3_bind_text(statement, 1, object, -1, SQLITE_STATIC);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  const auto page = static_cast<std::size_t>(sqlite3_column_int64(statement, 0));
  const auto pageSize = static_cast<std::size_t>(sqlite3_column_int64(statement, 1));
  sqlite3_finalize(statement);
  sqlite3_close(db);
  std::string whole = readFile(file);
  // Page numbers start at 1, so page 3 of a file with 4096-byte pages begins at offset 8192.
  // Starting the search there passes over the copy of the same key in an earlier page.
  const std::size_t at = whole.find(bytes, (page - 1) * pageSize);
  ASSERT_LT(at + bytes.size(), page * pageSize) << "not on page " << page;
  // Flips the lowest bit of the first byte: "diamond_num" becomes "eiamond_num". The length stays
  // the same, so the page keeps its structure and only its content disagrees with the table.
  whole[at] ^= 0x01;
  writeFile(file, whole);
}

// A key index that no longer matches the table passes the quick check; the next write of that key would then
// add a second row, and the restart after it read the old one.
TEST_F(SettingsStoreTest, DamagedIndexIsFoundAndAKeyWrittenAfterItLastsAcrossARestart) {
  const std::string path = file();
  {
    SettingsStore store(path, log);
    store.setInt("coin_num", 120);
    store.setInt("diamond_num", 0);
    store.setFloat("ShowTips", 1.0f);
  }
  // The name SQLite gives to the index behind the table's primary key. The store above has closed,
  // so no open connection holds the old bytes.
  flipInPage(path, "sqlite_autoindex_settings_1", "diamond_num");
  {
    SettingsStore store(path, log);
    ASSERT_EQ(capture.count(LogLevel::Error), 1u) << errorsOf(capture);
    const std::vector<fs::path> moved = movedAside(dir.path(), "settings.sqlite3");
    ASSERT_EQ(moved.size(), 1u);
    // All three values are kept, because the table rows are intact and only the index is wrong.
    EXPECT_EQ(capture.lines().back().text, movedAsideMessage(path, moved[0], 3));
    // Writes the very key whose index entry was damaged; after the restart it must read 5 and not
    // the old 0.
    store.setInt("diamond_num", 5);
  }
  SettingsStore reopened(path, log);
  expectValues(reopened, {{"ShowTips", {{}, 1.0f}}, {"coin_num", {120, {}}}, {"diamond_num", {5, {}}}});
  EXPECT_EQ(capture.count(LogLevel::Error), 1u) << errorsOf(capture);
}

TEST_F(SettingsStoreTest, CorruptFileTakesItsCompanionsAlongAndKeepsEarlierCopies) {
  const std::string path = file();
  // None of the three files is valid SQLite, so the test can only pass if they are moved as plain
  // files.
  writeFile(path, "garbage main file");
  writeFile(path + "-wal", "stale log");
  writeFile(path + "-shm", "stale index");
  // Copies from earlier recoveries under this second's and the next second's names must stay untouched.
  std::vector<std::string> earlier;
  // Takes two seconds' worth of names because the clock may tick between this loop and the opening
  // of the store. With the plain name in use, the store has to pick another one.
  for (std::time_t t = std::time(nullptr); earlier.size() < 2; ++t) {
    std::tm parts{};
    gmtime_r(&t, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    earlier.push_back(path + ".corrupt-" + stamp);
    writeFile(earlier.back(), "earlier copy");
  }

  SettingsStore store(path, log);
  ASSERT_EQ(capture.count(LogLevel::Error), 1u) << errorsOf(capture);
  for (const std::string& copy : earlier) EXPECT_EQ(readFile(copy), "earlier copy");
  std::vector<fs::path> moved = movedAside(dir.path(), "settings.sqlite3");
  // movedAside finds the two prepared copies as well; dropping them by content leaves the file
  // this recovery moved.
  std::erase_if(moved, [&](const fs::path& p) { return readFile(p) == "earlier copy"; });
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(readFile(moved[0]), "garbage main file");
  // The companions take the new base name with their usual endings, so the three stay together.
  // Left behind, they would lie beside the fresh database under the names SQLite uses for its own
  // log.
  EXPECT_EQ(readFile(moved[0].string() + "-wal"), "stale log");
  EXPECT_EQ(readFile(moved[0].string() + "-shm"), "stale index");
  EXPECT_TRUE(capture.contains(LogLevel::Error, moved[0].string()));

  store.setInt("HighScore", 12);
  SettingsStore reopened(path, log);
  expectReads(reopened, "HighScore", {12, {}});
  EXPECT_EQ(capture.count(LogLevel::Error), 1u) << errorsOf(capture);
}

TEST_F(SettingsStoreTest, UnopenableStoreRunsInMemoryForThisRun) {
  struct Case {
    const char* name;
    std::string path;
    // False when this machine cannot make such a file (a device node needs root).
    std::function<bool(const std::string&)> make;
  };
  // A name this long can be opened, but the moved-aside name would pass the file system's limit, so the
  // corrupt file can be neither used nor moved (this works even for root, unlike a read-only folder).
  const std::string longName = std::string(236, 's') + ".db";
  // The long name has 239 characters and the shortest moved-aside ending, ".corrupt-" with its
  // time stamp, has 24. Together that is 263, above the usual limit of 255 for one file name.
  const Case cases[] = {
      {"missing folder", file("missing/settings.sqlite3"), [](const std::string&) { return true; }},
      {"path is a folder", file("folder"), [](const std::string& p) { return fs::create_directory(p); }},
      // Opening a FIFO for reading would wait for a writer forever.
      {"path is a FIFO", file("fifo"), [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; }},
      {"path is a device", file("full"),
       [](const std::string& p) { return mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0; }},
      {"corrupt file that cannot be moved aside", file(longName),
       [](const std::string& p) {
         writeFile(p, "garbage that cannot be moved");
         return true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    capture.clear();
    if (!c.make(c.path)) {
      // Only the device case may fail to be made, so a failure in another case is reported here
      // instead of being skipped silently.
      EXPECT_EQ(std::string(c.name), "path is a device") << "could not be made: " << std::strerror(errno);
      continue;
    }
    SettingsStore store(c.path, log);
    ASSERT_EQ(capture.count(LogLevel::Error), 1u) << errorsOf(capture);
    const std::string& text = capture.lines().back().text;
    // The beginning and the end of the message are fixed; the reason between them depends on the
    // case and is left open.
    const std::string prefix = "Settings store could not be opened (" + c.path + "): ";
    EXPECT_EQ(text.substr(0, prefix.size()), prefix) << text;
    EXPECT_TRUE(text.ends_with("; settings will not be kept")) << text;

    store.setInt("HighScore", 77);
    store.setFloat("Volume", 0.75f);
    expectReads(store, "HighScore", {77, {}});
    expectReads(store, "Volume", {{}, 0.75f});
    // Still the single error from opening: writes to the in-memory store work and must not log a
    // failure each.
    EXPECT_EQ(capture.count(LogLevel::Error), 1u) << errorsOf(capture);
    EXPECT_EQ(store.path(), c.path);
  }
  // The store must leave what it could not use as it found it: same content, same kind of file,
  // nothing moved.
  EXPECT_EQ(readFile(file(longName)), "garbage that cannot be moved");
  EXPECT_TRUE(fs::is_directory(file("folder")));
  EXPECT_TRUE(fs::is_fifo(file("fifo")));
  EXPECT_TRUE(!fs::exists(file("full")) || fs::is_character_file(file("full")));
  EXPECT_TRUE(movedAside(dir.path(), "fifo").empty());
  EXPECT_TRUE(movedAside(dir.path(), "full").empty());
}

// Another program with the settings file open, holding a lock as it pleases.
class OtherProgram {
 public:
  explicit OtherProgram(const std::string& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK); }
  ~OtherProgram() { letGo(); }
  // A write under way: in WAL mode others still read.
  void holdWrites() { run("BEGIN IMMEDIATE"); }
  // The file to itself, reads included (exclusive locking mode).
  void holdEverything() {
    // In WAL mode an exclusive transaction alone still lets others read. The exclusive locking
    // mode shuts readers out too, and it has to be set before the transaction begins.
    run("PRAGMA locking_mode=EXCLUSIVE");
    run("BEGIN EXCLUSIVE");
  }
  void letGo() {
    // Closing rolls back the open transaction and drops its locks. The pointer is cleared because
    // the destructor calls this again, and closing a null handle does nothing.
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  void run(const char* sql) { EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
  sqlite3* db_ = nullptr;
};

// What a restart reads, through a store of its own.
Values afterRestart(const std::string& path) {
  // Opens a second store while the test's own may still be open, so it sees only what is committed
  // to the file and none of the changes waiting in memory. Its separate log keeps the captured
  // line counts unaffected.
  Log quiet;
  SettingsStore store(path, quiet);
  Values values;
  for (const SettingsStore::Entry& entry : store.entries()) {
    values[entry.key] =
        entry.type == SettingsStore::Type::Int ? Expected{entry.intValue, {}} : Expected{{}, entry.floatValue};
  }
  return values;
}

std::string describe(const Values& values) {
  std::ostringstream text;
  for (const auto& [key, value] : values) {
    // Needs one of the two values to be set, since the float is taken whenever there is no int. An
    // int 0 prints as "0" and a float 0 as "0.000000", so a wrong type shows.
    text << key << "=" << (value.intValue ? std::to_string(*value.intValue) : std::to_string(*value.floatValue)) << " ";
  }
  return text.str();
}

const std::string kWaitingText = "; changes wait in memory and are saved once it lets go";
const std::string kLandedText = " is free again; the changes that waited are saved";

// A lock never stalls the game: writes that meet it wait in memory, in order, read back at once, and land
// together once the lock is gone, on the first retry that is due.
TEST_F(SettingsStoreTest, WritesThatMeetALockWaitAndLandOnceItIsGone) {
  const std::string path = file();
  SettingsStore store(path, log);
  store.setInt("coin_num", 10);
  store.setInt("Lives", 3);
  OtherProgram other(path);
  other.holdWrites();

  // Four changes meet the lock, two of them to the same key. The reads below must already see the
  // result, 30 and no Lives, and one warning must cover them all.
  store.setInt("coin_num", 20);
  store.deleteKey("Lives");
  store.setFloat("ShowTips", 0.0f);
  store.setInt("coin_num", 30);
  expectReads(store, "coin_num", {30, {}});
  expectReads(store, "Lives", {});
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0].level, LogLevel::Warning);
  EXPECT_EQ(capture.lines()[0].text, "Settings store: another program holds " + path + kWaitingText);
  const SettingsStore::Clock::time_point start = SettingsStore::Clock::now();
  // The time is an argument, so the test can jump ahead without sleeping. This retry is due but
  // the lock is still held, and the file must keep its old values.
  store.retryPendingAt(start + std::chrono::hours(1));
  EXPECT_EQ(describe(afterRestart(path)), describe({{"Lives", {3, {}}}, {"coin_num", {10, {}}}}));

  other.letGo();
  // The last retry was just now: the next waits its turn.
  store.retryPendingAt(start + std::chrono::hours(1) + std::chrono::milliseconds(100));
  EXPECT_EQ(describe(afterRestart(path)), describe({{"Lives", {3, {}}}, {"coin_num", {10, {}}}}));
  // Due again, and now the lock is gone: the deletion, the new float and the last coin_num arrive
  // together.
  store.retryPendingAt(start + std::chrono::hours(2));
  EXPECT_EQ(describe(afterRestart(path)), describe({{"ShowTips", {{}, 0.0f}}, {"coin_num", {30, {}}}}));
  ASSERT_EQ(capture.lines().size(), 2u);
  EXPECT_EQ(capture.lines()[1].level, LogLevel::Info);
  EXPECT_EQ(capture.lines()[1].text, "Settings store: " + path + kLandedText);

  // Writes go straight to the file again.
  store.setInt("coin_num", 31);
  // No retry is called after this write, so it must have gone to the file directly, and without
  // another log line.
  EXPECT_EQ(afterRestart(path)["coin_num"].intValue, 31);
  EXPECT_EQ(capture.lines().size(), 2u);
}

// A file held at start is read as it stands on disk at once, and properly once it is let go; what the game
// wrote meanwhile goes over what it holds.
TEST_F(SettingsStoreTest, StoreOpenedWhileTheFileIsHeldReadsItLater) {
  const std::string path = file();
  {
    SettingsStore store(path, log);
    store.setInt("coin_num", 100);
    store.setInt("diamond_num", 2);
  }
  OtherProgram other(path);
  // The store above has to be closed by now, as an exclusive lock cannot be taken while another
  // connection has the file open.
  other.holdEverything();
  SettingsStore store(path, log);
  expectValues(store, {{"coin_num", {100, {}}}, {"diamond_num", {2, {}}}});
  store.setInt("usr_curr_level", 3);
  // Deletes a key that is still in the held file. The deletion must be remembered and applied
  // later, or diamond_num would return when the file is read properly.
  store.deleteKey("diamond_num");
  expectReads(store, "usr_curr_level", {3, {}});
  const SettingsStore::Clock::time_point start = SettingsStore::Clock::now();
  store.retryPendingAt(start + std::chrono::hours(1));
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0].text, "Settings store: another program holds " + path + kWaitingText);

  other.letGo();
  store.retryPendingAt(start + std::chrono::hours(2));
  const Values expected = {{"coin_num", {100, {}}}, {"usr_curr_level", {3, {}}}};
  // The values from the file and the waiting changes are merged: coin_num survives, diamond_num
  // stays deleted and the new level is there.
  expectValues(store, expected);
  EXPECT_EQ(describe(afterRestart(path)), describe(expected));
  ASSERT_EQ(capture.lines().size(), 2u);
  EXPECT_EQ(capture.lines()[1].text, "Settings store: " + path + kLandedText);
}

// At close, writes still waiting are tried for a while; those that never land are named.
TEST_F(SettingsStoreTest, WritesStillWaitingAtCloseAreTriedThenNamed) {
  struct Case {
    const char* name;
    bool letGoDuringTheWait;
  };
  const Case cases[] = {{"the lock ends while the store closes", true}, {"the lock outlasts the patience", false}};
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    capture.clear();
    const std::string path = file("case" + std::to_string(index++) + ".sqlite3");
    {
      SettingsStore store(path, log);
      store.setInt("coin_num", 1);
    }
    OtherProgram other(path);
    other.holdWrites();
    std::thread letGo;
    {
      // The first option is how long closing keeps trying. 5000 ms leaves ample room for a lock
      // that ends after about 20 ms, while 50 ms keeps the case where it does not end short.
      const SettingsStore::Options options{std::chrono::milliseconds(c.letGoDuringTheWait ? 5000 : 50),
                                           SettingsStore::kDefaultOptions.retryInterval};
      SettingsStore store(path, log, options);
      store.setInt("coin_num", 2);
      store.setFloat("ShowTips", 0.0f);
      if (c.letGoDuringTheWait) {
        // Releases the lock from another thread, because the main thread will by then be inside
        // the store's destructor, waiting.
        letGo = std::thread([&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          other.letGo();
        });
      }
    }
    // Joined before the next line, so that two threads never use the connection at once. In this
    // case the second letGo does nothing; in the other it is the one that ends the lock.
    if (letGo.joinable()) letGo.join();
    other.letGo();
    if (c.letGoDuringTheWait) {
      EXPECT_EQ(describe(afterRestart(path)), describe({{"ShowTips", {{}, 0.0f}}, {"coin_num", {2, {}}}}));
      EXPECT_EQ(capture.lines().back().text, "Settings store: " + path + kLandedText);
      EXPECT_EQ(capture.count(LogLevel::Error), 0u) << errorsOf(capture);
    } else {
      EXPECT_EQ(describe(afterRestart(path)), describe({{"coin_num", {1, {}}}}));
      ASSERT_EQ(capture.count(LogLevel::Error), 1u);
      // The keys are listed in the order they were written: sorted by bytes, "ShowTips" would come
      // before "coin_num".
      EXPECT_EQ(capture.lines().back().text,
                "Settings store: another program still holds " + path + "; not saved: \"coin_num\", \"ShowTips\"");
    }
  }
}

// A file that can be read but not written, or one in a folder that cannot be written: its values are read,
// writes hold for the run, and one warning says that they will not be kept. File modes do not stop root,
// so the store runs in a child that gives up root first.
TEST_F(SettingsStoreTest, ReadOnlyFileOrFolderIsReadAndChangesHoldForTheRun) {
  struct Case {
    const char* name;
    fs::perms folder;
    fs::perms settings;
  };
  using fs::perms;
  const perms all = perms::owner_all | perms::group_all | perms::others_all;
  const perms readable = perms::owner_read | perms::group_read | perms::others_read;
  // A folder needs its execute bits for the files in it to be reached. The missing write bits are
  // what prevents creating or renaming files there.
  const perms folderReadable = readable | perms::owner_exec | perms::group_exec | perms::others_exec;
  const perms writable = readable | perms::owner_write | perms::group_write | perms::others_write;
  const Case cases[] = {
      {"read-only file", all, readable},
      {"read-only folder", folderReadable, writable},
      {"read-only folder and file", folderReadable, readable},
  };
  fs::permissions(dir.path(), folderReadable);
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir.path() / ("case" + std::to_string(index++));
    fs::create_directory(folder);
    const std::string path = (folder / "settings.sqlite3").string();
    {
      // Fills the file while it can still be written, with a log of its own so this step adds
      // nothing to the capture.
      Log quiet;
      SettingsStore store(path, quiet);
      store.setInt("coin_num", 7);
      store.setFloat("ShowTips", 1.0f);
    }
    fs::permissions(path, c.settings);
    fs::permissions(folder, c.folder);
    const std::string before = readFile(path);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      // The child reports through plain text, since a failed expectation in the child would not
      // reach the parent's test result.
      std::ostringstream report;
      constexpr uid_t kNobody = 65534;
      // The groups go first and the user last: once the user id is given up, the process may no
      // longer change its groups.
      if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
        report << "skip: cannot give up root: " << std::strerror(errno);
      } else {
        Log childLog;
        LogCapture childCapture;
        childLog.addSink(childCapture);
        {
          SettingsStore store(path, childLog);
          report << "read coin_num=" << store.getInt("coin_num", -1) << " ShowTips=" << store.getFloat("ShowTips", -1)
                 << "\n";
          store.setInt("coin_num", 8);
          store.deleteKey("ShowTips");
          report << "after writes coin_num=" << store.getInt("coin_num", -1)
                 << " ShowTips=" << store.getFloat("ShowTips", -1) << "\n";
        }
        // Opened after the first store has closed: coin_num must be back at 7, because the write
        // of 8 lasted only for that run.
        SettingsStore again(path, childLog);
        report << "restart coin_num=" << again.getInt("coin_num", -1) << "\n";
        for (const LogLine& line : childCapture.lines()) report << levelName(line.level) << ": " << line.text << "\n";
      }
      const std::string text = report.str();
      const ssize_t ignored = write(fds[1], text.data(), text.size());
      (void)ignored;
      _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buffer[512];
    // Reads until end of file, which comes when the child has exited, as the parent closed its own
    // write end just above.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Gives the write permissions back so the scratch folder can be removed. This has to come
    // before GTEST_SKIP, which leaves the test at once.
    fs::permissions(folder, all);
    fs::permissions(path, writable);
    if (text.starts_with("skip:")) GTEST_SKIP() << text;
    const std::string warning =
        "warning: Settings file " + path + " cannot be written: its settings are read, but changes will not be kept\n";
    // -1 is the getter's fallback, so the second line shows that the deletion took effect. The
    // warning appears twice because the child opened two stores, and not once for each change.
    EXPECT_EQ(text, "read coin_num=7 ShowTips=1\nafter writes coin_num=8 ShowTips=-1\nrestart coin_num=7\n" + warning +
                        warning);
    EXPECT_EQ(readFile(path), before);
  }
}

TEST_F(SettingsStoreTest, NanIsReportedAsAFailedWrite) {
  const std::string path = file();
  {
    SettingsStore store(path, log);
    store.setFloat("Volume", 0.5f);
    // SQLite stores NaN as NULL, which a NOT NULL column refuses. The running store still returns
    // the NaN, while the file keeps the earlier 0.5, as the reopened store shows.
    store.setFloat("Volume", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(store.getFloat("Volume", kFloatDefault)));
    ASSERT_EQ(capture.count(LogLevel::Error), 1u) << errorsOf(capture);
    EXPECT_TRUE(capture.contains(LogLevel::Error, "Settings store write failed (" + path + "): NaN cannot be stored"))
        << errorsOf(capture);
  }
  SettingsStore reopened(path, log);
  expectReads(reopened, "Volume", {{}, 0.5f});
}

TEST_F(SettingsStoreTest, RelativePathStartingWithFileIsAPlainFileName) {
  // The working directory belongs to the whole process, so it is put back at the end; later tests
  // would otherwise run in a folder that has been deleted.
  const fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  // Read as an SQLite URI, this name would mean a database in memory, and the value would be gone
  // on reopening. It must be taken literally, as a file of exactly this name.
  const std::string name = "file:settings.sqlite3?mode=memory";
  {
    SettingsStore store(name, log);
    store.setInt("HighScore", 5);
  }
  SettingsStore reopened(name, log);
  expectReads(reopened, "HighScore", {5, {}});
  EXPECT_TRUE(fs::exists(dir.path() / name));
  fs::current_path(previous);
  EXPECT_EQ(log.count(LogLevel::Error), 0u) << errorsOf(capture);
}

// Sets or clears an environment variable for one scope.
class EnvOverride {
 public:
  // A null value unsets the variable, while "" sets it to empty; the test below needs both. The
  // old value is copied because the pointer from getenv may not survive setenv. The name is kept
  // as a pointer only, so it must outlive this object.
  EnvOverride(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvOverride() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  // Empty when the variable was not set before, in which case the destructor unsets it again
  // instead of leaving it as an empty string.
  std::optional<std::string> old_;
};

TEST_F(SettingsStoreTest, DefaultPathFollowsXdgDataHomeThenHome) {
  const std::string dataHome = file("data");
  const std::string home = file("home");
  struct Case {
    const char* name;
    const char* xdg;
    std::string expected;
  };
  // Only an absolute XDG_DATA_HOME counts. Unset, empty and relative values must all lead to the
  // folder under HOME.
  const Case cases[] = {
      {"XDG_DATA_HOME set", dataHome.c_str(), dataHome + "/lanefire/settings.sqlite3"},
      {"XDG_DATA_HOME unset", nullptr, home + "/.local/share/lanefire/settings.sqlite3"},
      {"XDG_DATA_HOME empty", "", home + "/.local/share/lanefire/settings.sqlite3"},
      {"XDG_DATA_HOME relative", "relative/data", home + "/.local/share/lanefire/settings.sqlite3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both overrides end with the loop body, so each case starts from the real environment again.
    EnvOverride xdg("XDG_DATA_HOME", c.xdg);
    EnvOverride homeVariable("HOME", home.c_str());
    const std::string path = SettingsStore::defaultPath();
    EXPECT_EQ(path, c.expected);
    // Asking for the path must also create the folder: nothing else in this test makes it, and a
    // store whose folder is missing runs in memory only.
    EXPECT_TRUE(fs::is_directory(fs::path(path).parent_path()));
  }
}

}  // namespace
}  // namespace platform
