/*
 * Checks the source tree against the build's layer table. parseLayers turns the table's text into
 * Layer records, layerOf finds the owner of a path by its folder, and wrongIncludes puts the two
 * together to report each include that breaks the rule. One test applies this to the files under
 * src/, another to small made-up texts with known answers. Two more check which folders include
 * window, GL and audio headers, and that the architecture notes show the same table as the build.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestFolder.hpp"

// Every `#include "…"` under src/ goes down the layers: a folder includes its own layer and the layers its
// layer uses, as the build's layer table says (CMakeLists.txt writes it to layers.txt, one line a layer:
// "name | folders | layers used"). The same table makes the libraries, so a wrong-way include that the
// linker happens to accept still fails here, with the file, the line and the rule it breaks.

namespace {

namespace fs = std::filesystem;

// One row of the table. Folders are relative to src/, and `uses` holds only the layers named in
// the row: it isn't extended with the layers those use in turn. Being a set, it lists its names in
// sorted order, which keeps messages stable.
struct Layer {
  std::string name;
  std::vector<std::string> folders;
  std::set<std::string> uses;
};

// Splits on runs of white space, so padding around the table's columns disappears and a blank
// column gives an empty list.
std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

std::vector<Layer> parseLayers(const std::string& table) {
  std::vector<Layer> layers;
  std::istringstream in(table);
  for (std::string line; std::getline(in, line);) {
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    std::size_t first = line.find('|');
    // Without a first bar, first + 1 wraps round to 0 and this search finds nothing either, so the
    // check below covers both cases.
    std::size_t second = line.find('|', first + 1);
    if (first == std::string::npos || second == std::string::npos) {
      // ADD_FAILURE marks the running test as failed but lets parsing go on, so several bad lines
      // are reported in one run.
      ADD_FAILURE() << "layer table line without two '|': " << line;
      continue;
    }
    Layer layer;
    std::vector<std::string> name = words(line.substr(0, first));
    layer.name = name.empty() ? "" : name.front();
    // The length leaves out both bars: in "a | b c | d" they stand at 2 and 8, so 5 characters
    // from position 3 give " b c ".
    layer.folders = words(line.substr(first + 1, second - first - 1));
    for (const std::string& used : words(line.substr(second + 1))) layer.uses.insert(used);
    layers.push_back(std::move(layer));
  }
  return layers;
}

// The layer whose folder holds `path` (relative to src/) directly, or null: layers own whole folders.
const Layer* layerOf(const std::vector<Layer>& layers, const std::string& path) {
  // Only the part before the last slash counts, and it must equal a listed folder:
  // platform/physics/Collider.cpp is looked up as platform/physics, and a folder below that would
  // need its own entry. The result points into `layers`, which must outlive it unchanged.
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return nullptr;
  const std::string folder = path.substr(0, slash);
  for (const Layer& layer : layers) {
    if (std::find(layer.folders.begin(), layer.folders.end(), folder) != layer.folders.end()) return &layer;
  }
  return nullptr;
}

// Used for the "may include" part of a message; a layer that uses no other reads as "nothing".
std::string joined(const std::set<std::string>& names) {
  if (names.empty()) return "nothing";
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

// One line per include that breaks the table: "<file>:<line>: includes <header>: <rule>".
std::vector<std::string> wrongIncludes(const std::vector<Layer>& layers, const std::string& file,
                                       const std::string& text) {
  std::vector<std::string> problems;
  const Layer* own = layerOf(layers, file);
  if (own == nullptr) return {file + ": the file is in no layer's folder"};
  // Matches quoted includes only, so system headers in angle brackets are passed over. The pattern
  // itself contains a bracket followed by a quote, which would end a plain raw string, hence the
  // "re" delimiter.
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Counted before the match test, so blank lines and other code keep the number in step with
    // the file.
    ++number;
    std::smatch match;
    if (!std::regex_search(line, match, include)) continue;
    const std::string header = match[1];
    const std::string where = file + ":" + std::to_string(number) + ": includes " + header + ": ";
    // The header is looked up as written, so it must be given relative to src/. A bare "Log.hpp"
    // has no folder and is reported even when the file lies beside it.
    const Layer* target = layerOf(layers, header);
    if (target == nullptr) {
      problems.push_back(where + "the header is in no layer's folder");
    } else if (target != own && own->uses.count(target->name) == 0) {
      // Both pointers come from the same vector, so equal addresses mean the same layer, which may
      // always include itself.
      problems.push_back(where + "the " + own->name + " layer may include " + joined(own->uses) + ", not " +
                         target->name);
    }
  }
  return problems;
}

std::vector<Layer> buildLayers() { return parseLayers(testsupport::readText(LANEFIRE_LAYERS_FILE)); }

TEST(IncludeLayersTest, EveryIncludeUnderSrcGoesDownTheLayers) {
  std::vector<Layer> layers = buildLayers();
  // Stops here when the table is missing or nearly empty, instead of reporting every file as being
  // in no layer.
  ASSERT_GE(layers.size(), 2u) << "no layer table in " << LANEFIRE_LAYERS_FILE;
  const fs::path src = fs::path(LANEFIRE_SOURCE_DIR) / "src";
  std::vector<std::string> problems;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".hpp")) continue;
    ++files;
    // generic_string gives forward slashes on any platform, which layerOf needs to split off the
    // folder.
    const std::string relative = entry.path().lexically_relative(src).generic_string();
    for (std::string& problem : wrongIncludes(layers, relative, testsupport::readText(entry.path()))) {
      problems.push_back("src/" + problem);
    }
  }
  // Keeps the test from passing because the walk found few or no files.
  EXPECT_GT(files, 100);
  // Directory iteration has no fixed order; sorting makes the report the same from run to run.
  std::sort(problems.begin(), problems.end());
  std::string report;
  for (const std::string& problem : problems) report += problem + "\n";
  EXPECT_TRUE(problems.empty()) << report;
}

// The rule itself, on the build's table: a wrong-way include is named with its line and the rule.
TEST(IncludeLayersTest, AWrongWayIncludeIsReportedWithItsLineAndRule) {
  // The cases use the real table, so a change to what the components, headless or game layer may
  // use also changes the messages expected below.
  std::vector<Layer> layers = buildLayers();
  struct Case {
    const char* file;
    const char* text;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"platform/physics/Collider.cpp", "#include \"platform/core/GameObject.hpp\"\n", {}},
      {"platform/ui/Button.cpp", "#include \"platform/input/Input.hpp\"\n", {}},
      {"platform/physics/Collider.cpp",
       "#include <vector>\n\n#include \"platform/scene/World.hpp\"\n",
       {"platform/physics/Collider.cpp:3: includes platform/scene/World.hpp: the components layer may include "
        "core, not scene"}},
      {"headless/HeadlessRunner.cpp",
       "  #  include \"desktop/SdlWindow.hpp\"\n",
       {"headless/HeadlessRunner.cpp:1: includes desktop/SdlWindow.hpp: the headless layer may include autopilot, "
        "components, core, game, scene, session, not desktop"}},
      {"gameplay/ZibGameController.cpp",
       "#include \"session/StateDump.hpp\"\n#include \"actors/ZibEnemy.hpp\"\n",
       {"gameplay/ZibGameController.cpp:1: includes session/StateDump.hpp: the game layer may include components, "
        "core, scene, not session"}},
      {"platform/core/Log.cpp",
       "#include \"Log.hpp\"\n",
       {"platform/core/Log.cpp:1: includes Log.hpp: the header is in no layer's folder"}},
      {"tools/Thing.cpp", "", {"tools/Thing.cpp: the file is in no layer's folder"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.file + std::string(": ") + test.text);
    EXPECT_EQ(wrongIncludes(layers, test.file, test.text), test.expected);
  }
}

// Only the front ends and the renderer they share see the window, GL and audio libraries: the core is meant
// to build for phones.
TEST(IncludeLayersTest, OnlyTheFrontEndsIncludeWindowGlAndAudioHeaders) {
  const fs::path src = fs::path(LANEFIRE_SOURCE_DIR) / "src";
  // The match takes in the header's name between the angle brackets, which the report prints.
  static const std::regex systemInclude(
      R"(^\s*#\s*include\s*<(SDL[^>]*|epoxy/[^>]*|GL/[^>]*|GLES[^>]*|AL/[^>]*|emscripten[^>]*)>)");
  std::string report;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    // No filter on the extension here, unlike the layer test, so any regular file under src/ is
    // read.
    if (!entry.is_regular_file()) continue;
    const std::string relative = entry.path().lexically_relative(src).generic_string();
    // rfind with position 0 can only match at the start, so this asks whether the path begins with
    // the folder.
    if (relative.rfind("desktop/", 0) == 0 || relative.rfind("render/", 0) == 0 || relative.rfind("web/", 0) == 0) {
      continue;
    }
    std::istringstream in(testsupport::readText(entry.path()));
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      std::smatch match;
      if (std::regex_search(line, match, systemInclude)) {
        report += "src/" + relative + ":" + std::to_string(number) + ": includes <" + match[1].str() + ">\n";
      }
    }
  }
  EXPECT_TRUE(report.empty()) << report;
}

// docs/ARCHITECTURE.md shows the build's table; the two must not drift apart.
TEST(IncludeLayersTest, TheArchitectureNotesShowTheBuildsTable) {
  std::istringstream notes(testsupport::readText(fs::path(LANEFIRE_SOURCE_DIR) / "docs/ARCHITECTURE.md"));
  std::map<std::string, std::pair<std::string, std::string>> shown;
  // A row counts when its first cell is a lower-case name in backticks, which passes over the
  // table's heading and its line of dashes.
  static const std::regex row(R"(^\|\s*`([a-z]+)`\s*\|([^|]*)\|([^|]*)\|)");
  for (std::string line; std::getline(notes, line);) {
    std::smatch match;
    if (std::regex_search(line, match, row)) {
      // Brings a cell to the form of the build's table: "`core`, `scene`" becomes "core scene",
      // and a lone "-" becomes an empty string.
      auto clean = [](std::string text) {
        text.erase(std::remove(text.begin(), text.end(), '`'), text.end());
        std::replace(text.begin(), text.end(), ',', ' ');
        std::string out;
        for (const std::string& word : words(text)) out += (out.empty() ? "" : " ") + word;
        return out == "-" ? std::string() : out;
      };
      shown[match[1]] = {clean(match[2]), clean(match[3])};
    }
  }
  for (const Layer& layer : buildLayers()) {
    SCOPED_TRACE(layer.name);
    // An ASSERT, because the lookups with [] below would otherwise add an empty row for a missing
    // layer and report misleading differences.
    ASSERT_EQ(shown.count(layer.name), 1u) << "the layer is not in the table of docs/ARCHITECTURE.md";
    std::string folders;
    // The notes write folders with src/ in front and the build's table doesn't, so it is added
    // here. Folders are compared as one string, so their order must agree too; the used layers are
    // compared as sets, so theirs may differ.
    for (const std::string& folder : layer.folders) folders += (folders.empty() ? "" : " ") + ("src/" + folder);
    EXPECT_EQ(shown[layer.name].first, folders);
    std::set<std::string> shownUses;
    for (const std::string& used : words(shown[layer.name].second)) shownUses.insert(used);
    EXPECT_EQ(shownUses, layer.uses);
  }
}

}  // namespace
