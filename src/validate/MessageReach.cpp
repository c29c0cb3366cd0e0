/*
 * Decides whether a message name taken from data can be delivered to a set of objects, and words
 * the problem when it cannot. It reads the message tables of the component types and calls no
 * receiver. The problem text is chosen in order: a name that no registered type declares, then an
 * argument that a receiver refuses, then targets on which nothing receives the name. The first
 * target that takes the message settles the answer as an empty string.
 */
#include "validate/MessageReach.hpp"

#include <algorithm>
#include <cctype>

#include "platform/core/GameObject.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace {

bool takes(platform::MessageArg::Kind parameter, platform::MessageArg::Kind sent) {
  using Kind = platform::MessageArg::Kind;
  switch (parameter) {
    case Kind::None:
      return true;
    case Kind::Int:
    case Kind::Float:
      return sent == Kind::Int || sent == Kind::Float;
    case Kind::Transform:
      return sent == Kind::Transform;
  }
  return false;
}

// Edits (insert, delete, replace) between two names, ignoring letter case; enough to spot a typo.
std::size_t distance(std::string_view a, std::string_view b) {
  // One row of the edit table is enough: after round i, row[j] holds the edits between the first i
  // letters of a and the first j of b. It starts as j inserts from an empty a.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const bool same =
          std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
      // The choices are a delete, an insert, and a replace that is free when the letters match.
      // The saved diagonal is the previous round's value at j - 1, which row no longer holds.
      // "cat" and "cut" give 1.
      const std::size_t next = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = row[j];
      row[j] = next;
    }
  }
  return row[b.size()];
}

// A message name in quotes, as a problem names it; one too long to read is cut (at a character's start) and
// its length given.
std::string quotedName(std::string_view message) {
  constexpr std::size_t kShown = 60;
  // Names of up to 80 bytes stay whole, so a cut always leaves out more than 20 bytes.
  if (message.size() <= kShown + 20) return "\"" + std::string(message) + "\"";
  std::size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80) --cut;
  return "\"" + std::string(message.substr(0, cut)) + "…\" (" + std::to_string(message.size()) + " bytes)";
}

std::string nearSpelling(const platform::TypeRegistry& types, std::string_view message) {
  std::string best;
  std::size_t bestDistance = 3;  // at most two edits away
  for (const platform::TypeInfo* type : types.types()) {
    for (const platform::MessageInfo& declared : type->messages) {
      // Names of lengths further apart than the edits allowed cannot be near, and the distance costs the
      // product of the lengths: a megabyte of text in a message field must not take seconds.
      const std::size_t longer = std::max(message.size(), declared.name.size());
      const std::size_t shorter = std::min(message.size(), declared.name.size());
      if (longer - shorter >= bestDistance) continue;
      const std::size_t d = distance(message, declared.name);
      // Strictly less, so the first of equally near names wins, and each hit tightens the length
      // test for the names after it.
      if (d < bestDistance) {
        bestDistance = d;
        best = declared.name;
      }
    }
  }
  return best;
}

}  // namespace

bool MessageReach::receives(const platform::GameObject& object, std::string_view message) {
  for (const auto& component : object.components()) {
    if (component->type().behaviour && component->type().message(message) != nullptr) return true;
  }
  return false;
}

bool MessageReach::declared(const platform::TypeRegistry& types, std::string_view message) {
  for (const platform::TypeInfo* type : types.types()) {
    if (type->message(message) != nullptr) return true;
  }
  return false;
}

std::string MessageReach::problem(const platform::TypeRegistry& types,
                                  const std::vector<const platform::GameObject*>& targets, std::string_view message,
                                  platform::MessageArg::Kind sent, std::string_view targetWords) {
  const std::string quoted = quotedName(message);
  if (!declared(types, message)) {
    std::string near = nearSpelling(types, message);
    return quoted + " is a message no behaviour receives" + (near.empty() ? "" : " (did you mean \"" + near + "\"?)");
  }
  std::string refused;
  for (const platform::GameObject* target : targets) {
    bool received = false;
    std::string refusal;
    for (const auto& component : target->components()) {
      if (!component->type().behaviour) continue;
      const platform::MessageInfo* method = component->type().message(message);
      if (method == nullptr) continue;
      received = true;
      if (!takes(method->parameter, sent) && refusal.empty()) {
        refusal = component->type().name + "." + method->name + " on \"" + target->name() + "\" takes " +
                  std::string(platform::kindName(method->parameter)) + ", but " +
                  std::string(platform::kindName(sent)) + " is sent";
      }
    }
    // One refusing behaviour spoils its own target only; a later target can still take the
    // message.
    if (received && refusal.empty()) return "";
    // The first refusal is kept and outranks the closing text, because there the name was received
    // and just the argument was wrong.
    if (refused.empty()) refused = refusal;
  }
  if (!refused.empty()) return refused;
  return "no behaviour on " + std::string(targetWords) + " receives " + quoted;
}
