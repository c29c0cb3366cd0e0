/*
 * Builds the physics settings either from the built-in table or from a JSON document. Both ways
 * fill the list of layer names first, because a layer's number is its place in that list and the
 * collision rows are resolved through layerIndex(). The matrix is one 32-bit row per layer, and
 * setTouches() writes both halves of a pair so that it stays symmetric. Reading stops at the first
 * problem by throwing, so a caller never receives half-read settings.
 */
#include "platform/physics/PhysicsSettings.hpp"

#include <cmath>

#include "platform/core/JsonFile.hpp"
#include "platform/core/LoadContext.hpp"

namespace platform {

namespace {

// Each row names what that layer touches; the matrix is symmetric, so every pair appears in both rows.
const char* const kDefaultLayers[] = {"Default", "Player", "Enemy",  "Shot", "Pickup",
                                      "Trigger", "Debris", "Ground", "UI"};
// Rows use names rather than numbers, so that reordering the layer list cannot shift them onto the
// wrong layers.
struct DefaultRow {
  const char* layer;
  std::vector<const char*> touches;
};
const DefaultRow kDefaultRows[] = {
    {"Default", {"Default", "Player", "Enemy", "Shot", "Pickup", "Trigger", "Debris", "Ground"}},
    // Not "Shot": a shot starts at the player's muzzle and must never hit the one who fired it.
    {"Player", {"Default", "Enemy", "Pickup", "Trigger"}},
    {"Enemy", {"Default", "Player", "Shot", "Trigger"}},
    // Not "Trigger": a zone the player or the enemies walk through would eat every shot flying past.
    {"Shot", {"Default", "Enemy", "Pickup"}},
    {"Pickup", {"Default", "Player", "Shot", "Trigger"}},
    {"Trigger", {"Default", "Player", "Enemy", "Pickup"}},
    {"Debris", {"Default", "Debris", "Ground"}},
    {"Ground", {"Default", "Debris"}},
    {"UI", {}},
};

// The path names the entry in slash form, such as /layers/2, and is empty when the document as a
// whole is wrong.
[[noreturn]] void fail(const std::string& file, const std::string& path, const std::string& reason) {
  throw LoadError(file, path, reason);
}

}  // namespace

// All names go in before the first row is read: layerIndex() gives -1 for a name not yet listed,
// and setTouches() ignores a negative number without a word.
PhysicsSettings PhysicsSettings::defaults() {
  PhysicsSettings settings;
  for (const char* name : kDefaultLayers) settings.layers.emplace_back(name);
  for (const DefaultRow& row : kDefaultRows) {
    for (const char* other : row.touches)
      settings.setTouches(settings.layerIndex(row.layer), settings.layerIndex(other), true);
  }
  return settings;
}

int PhysicsSettings::layerIndex(std::string_view name) const {
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (layers[i] == name) return static_cast<int>(i);
  }
  return -1;
}

std::uint32_t PhysicsSettings::mask(int layer) const {
  return layer >= 0 && layer < kMaxLayers ? masks_[static_cast<std::size_t>(layer)] : 0u;
}

// With a = 1 and b = 2, row 1 gets bit 2 and row 2 gets bit 1. With a equal to b both references
// are the same row and the same bit is written twice, which does no harm. The range check also
// keeps the shifts below 32.
void PhysicsSettings::setTouches(int a, int b, bool touch) {
  if (a < 0 || b < 0 || a >= kMaxLayers || b >= kMaxLayers) return;
  auto& rowA = masks_[static_cast<std::size_t>(a)];
  auto& rowB = masks_[static_cast<std::size_t>(b)];
  if (touch) {
    rowA |= 1u << b;
    rowB |= 1u << a;
  } else {
    rowA &= ~(1u << b);
    rowB &= ~(1u << a);
  }
}

PhysicsSettings PhysicsSettings::load(const std::string& file) { return fromJson(JsonFile::read(file), file); }

PhysicsSettings PhysicsSettings::fromJson(const Json& document, const std::string& file) {
  if (!document.is_object())
    fail(file, "", "expected an object with \"fixedStep\", \"gravity\", \"layers\", \"collisions\"");
  PhysicsSettings settings;
  // Unknown keys are refused, since a misspelt optional entry would otherwise leave its default in
  // force unnoticed.
  for (const auto& [key, value] : document.items()) {
    if (key != "fixedStep" && key != "gravity" && key != "layers" && key != "collisions") {
      fail(file, "/" + key, "unknown entry (fixedStep, gravity, layers, collisions)");
    }
  }

  // Both this entry and gravity are optional; without them the member defaults stay.
  if (document.contains("fixedStep")) {
    const Json& step = document["fixedStep"];
    // A step of 0 would never let the step loop end; one beyond the frame-time cap is no simulation at all.
    if (!step.is_number() || !(step.get<double>() > 0.0) || step.get<double>() > 1.0 / 3.0) {
      fail(file, "/fixedStep", "expected a number of seconds above 0 and at most 1/3");
    }
    settings.fixedStep = step.get<double>();
  }

  if (document.contains("gravity")) {
    const Json& gravity = document["gravity"];
    if (!gravity.is_array() || gravity.size() != 3) fail(file, "/gravity", "expected [x, y, z]");
    for (std::size_t i = 0; i < 3; ++i) {
      if (!gravity[i].is_number() || !std::isfinite(gravity[i].get<double>())) {
        fail(file, "/gravity/" + std::to_string(i), "expected a number");
      }
      settings.gravity[static_cast<int>(i)] = gravity[i].get<float>();
    }
  }

  if (!document.contains("layers")) fail(file, "/layers", "the layer names are missing");
  const Json& layers = document["layers"];
  if (!layers.is_array() || layers.empty() || layers.size() > static_cast<std::size_t>(kMaxLayers)) {
    fail(file, "/layers", "expected an array of 1 to 32 layer names");
  }
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const std::string at = "/layers/" + std::to_string(i);
    if (!layers[i].is_string() || layers[i].get<std::string>().empty()) fail(file, at, "expected a layer name");
    const std::string name = layers[i].get<std::string>();
    // Only the names before this one are in the list yet, so a duplicate is reported at its second
    // place.
    if (settings.layerIndex(name) >= 0) fail(file, at, "layer \"" + name + "\" is named twice");
    settings.layers.push_back(name);
  }

  if (document.contains("collisions")) {
    const Json& rows = document["collisions"];
    if (!rows.is_object()) fail(file, "/collisions", "expected an object: layer name -> layers it touches");
    // Rows as written, before symmetry is checked.
    std::array<std::uint32_t, kMaxLayers> written{};
    // This pass resolves names and collects bits only. Symmetry has to wait for a second pass,
    // because a row may name a layer whose own row comes later.
    for (const auto& [name, row] : rows.items()) {
      const std::string at = "/collisions/" + name;
      int layer = settings.layerIndex(name);
      if (layer < 0) fail(file, at, "unknown layer \"" + name + "\"");
      if (!row.is_array()) fail(file, at, "expected an array of layer names");
      for (std::size_t i = 0; i < row.size(); ++i) {
        if (!row[i].is_string()) fail(file, at + "/" + std::to_string(i), "expected a layer name");
        int other = settings.layerIndex(row[i].get<std::string>());
        if (other < 0) fail(file, at + "/" + std::to_string(i), "unknown layer \"" + row[i].get<std::string>() + "\"");
        written[static_cast<std::size_t>(layer)] |= 1u << other;
      }
    }
    // Every name was resolved in the first pass, so layerIndex() cannot return -1 here.
    for (const auto& [name, row] : rows.items()) {
      int layer = settings.layerIndex(name);
      for (std::size_t i = 0; i < row.size(); ++i) {
        int other = settings.layerIndex(row[i].get<std::string>());
        // If Player (1) lists Enemy (2), this looks for bit 1 in Enemy's row. A layer without a
        // row has no bits, so naming it fails here; a layer that lists itself passes.
        if ((written[static_cast<std::size_t>(other)] >> layer & 1u) == 0) {
          fail(file, "/collisions/" + name + "/" + std::to_string(i),
               "\"" + name + "\" touches \"" + settings.layers[static_cast<std::size_t>(other)] + "\" but \"" +
                   settings.layers[static_cast<std::size_t>(other)] + "\" does not list \"" + name + "\"");
        }
        settings.setTouches(layer, other, true);
      }
    }
  }
  return settings;
}

}  // namespace platform
