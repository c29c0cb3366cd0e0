/*
 * Gathers the state of a run into one JSON document and writes it out as text. StateDump::build
 * reads the engine's world, settings, toasts, audio, ads and system services along with the
 * caller's log, and the file-local helpers each convert one of these sources. The finished
 * document owns its data; text serialises it, and write sends that text to writeTextFile.
 */
#include "session/StateDump.hpp"

#include "actors/ZibEnemy.hpp"
#include "platform/scene/Engine.hpp"
#include "session/LogTail.hpp"
#include "session/ObjectDump.hpp"
#include "session/TextFile.hpp"

namespace {

using platform::Json;

Json settingsJson(const platform::SettingsStore& settings) {
  Json entries = Json::object();
  for (const platform::SettingsStore::Entry& entry : settings.entries()) {
    // Every type other than Int takes the float branch, so a further type in the store would need
    // its own case here.
    if (entry.type == platform::SettingsStore::Type::Int) {
      entries[entry.key] = {{"type", "int"}, {"value", entry.intValue}};
    } else {
      entries[entry.key] = {{"type", "float"}, {"value", platform::floatJson(entry.floatValue)}};
    }
  }
  return entries;
}

Json logJson(const LogTail& log) {
  Json lines = Json::array();
  for (const platform::LogLine& line : log.lines()) {
    lines.push_back(
        {{"frame", line.frame}, {"level", std::string(platform::levelName(line.level))}, {"text", line.text}});
  }
  // The three counts cover every line written, not just the kept ones: after 12000 lines with a
  // tail of 10000 they add up to 12000, while lines starts at the 2001st.
  return {{"info", log.count(platform::LogLevel::Info)},
          {"warning", log.count(platform::LogLevel::Warning)},
          {"error", log.count(platform::LogLevel::Error)},
          {"lines", std::move(lines)}};
}

Json toastsJson(const platform::Toasts& toasts) {
  Json entries = Json::array();
  for (const platform::Toasts::Entry& entry : toasts.history()) {
    entries.push_back(
        {{"text", entry.text}, {"frame", entry.frame}, {"lastFrame", entry.lastFrame}, {"count", entry.count}});
  }
  return entries;
}

// Without a recording output (null) the result still has both keys, with a count of 0 and an empty
// list.
Json soundsJson(const platform::HeadlessAudioOutput* audio) {
  Json plays = Json::array();
  std::size_t count = 0;
  if (audio != nullptr) {
    const auto& all = audio->plays();
    count = all.size();
    // Comparing before subtracting keeps the unsigned start index from wrapping when there are few
    // plays. With 250 plays the loop runs from 50 to 249, with 120 it starts at 0; count stays the
    // full number either way.
    for (std::size_t i = count > StateDump::kSoundsKept ? count - StateDump::kSoundsKept : 0; i < count; ++i) {
      const platform::HeadlessAudioOutput::Play& play = all[i];
      plays.push_back({{"frame", play.frame},
                       {"clip", play.clip},
                       {"object", play.object},
                       {"pitch", platform::floatJson(play.pitch)},
                       {"volume", platform::floatJson(play.volume)},
                       {"loop", play.loop}});
    }
  }
  return {{"count", count}, {"plays", std::move(plays)}};
}

Json sceneLoadsJson(const platform::World& world) {
  Json loads = Json::array();
  for (const platform::World::SceneLoad& load : world.sceneLoads()) {
    loads.push_back({{"frame", load.frame}, {"scene", load.scene}});
  }
  return loads;
}

}  // namespace

Json StateDump::build(platform::Engine& engine, std::int64_t framesRun, const LogTail& log) {
  platform::World& world = engine.world();
  const platform::Clock& clock = world.clock();
  const platform::GameObject* selected = engine.interface().selected();
  const platform::SystemServices& system = engine.system();
  Json dump = Json::object();
  dump["scene"] = world.sceneName();
  dump["sceneLoads"] = sceneLoadsJson(world);
  dump["frame"] = framesRun;
  dump["time"] = clock.time();
  dump["timeScale"] = platform::floatJson(clock.timeScale());
  dump["objects"] = dumpObjects(world.objects());
  // This comes from a static member, not from the engine passed in, so it is shared by the whole
  // process.
  dump["enemySpeedMultiplier"] = platform::floatJson(Quorrel::ZibEnemy::speedMultiplier);
  dump["selected"] = selected != nullptr ? Json(selected->name()) : Json(nullptr);
  dump["settings"] = settingsJson(engine.settings());
  dump["log"] = logJson(log);
  dump["toasts"] = toastsJson(engine.toasts());
  dump["toastsDropped"] = engine.toasts().droppedHistory();
  dump["sounds"] = soundsJson(engine.recordedAudio());
  dump["ads"] = engine.ads().state();
  dump["platform"] = std::string(platform::platformName(system.platform()));
  dump["opened"] = system.openedAddresses();
  dump["refused"] = system.refusedAddresses();
  dump["quit"] = system.quitRequested();
  return dump;
}

std::string StateDump::text(const Json& dump) {
  // The false argument keeps non-ASCII text as UTF-8 instead of escaping it. Under the library's
  // default strict handler, one invalid byte in a logged line would throw here.
  return dump.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool StateDump::write(const std::string& path, const Json& dump, std::string& error) {
  return writeTextFile(path, text(dump), error);
}
