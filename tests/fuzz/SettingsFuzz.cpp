// Fuzzes opening a settings database: each input is the file --settings names, opened and read the way the
// game starts. A file that is not a settings database is moved aside, so the folder is emptied after each.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFolder.hpp"
#include "platform/core/Log.hpp"
#include "platform/services/SettingsStore.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzzing::FuzzFolder folder("settings");
  static platform::Log log;
  folder.clear();
  const std::string file = folder.write("settings.sqlite3", data, size);
  fuzzing::readExpectingOnlyLoadErrors("the settings store", [&] {
    platform::SettingsStore store(file, log);
    for (const platform::SettingsStore::Entry& entry : store.entries()) {
      if (entry.type == platform::SettingsStore::Type::Int) {
        store.getInt(entry.key, 0);
      } else {
        store.getFloat(entry.key, 0.0f);
      }
    }
    store.getInt("usr_curr_level", 1);
    store.getFloat("MusicVolume", 1.0f);
  });
  folder.clear();
  return 0;
}
