#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/core/TypeInfo.hpp"

namespace testsupport {

// Every run-time field of `type` and the designer fields that `expected` names, in declared order, each as
// "name = default" for a designer field or "name (run time) = default" for a run-time one, the default
// being what a fresh component dumps. A test compares the result with `expected`, written in the same
// form, so one list checks the names, their order, their kinds and their defaults, and a run-time field
// the list does not know shows as a difference.
inline std::vector<std::string> declaredFields(const platform::TypeInfo& type,
                                               const std::vector<std::string>& expected) {
  std::set<std::string> names;
  for (const std::string& entry : expected) names.insert(entry.substr(0, entry.find(' ')));
  const auto fresh = type.create();
  std::vector<std::string> found;
  for (const platform::FieldInfo& field : type.fields) {
    if (field.designer && names.count(field.name) == 0) continue;
    found.push_back(field.name + (field.designer ? "" : " (run time)") + " = " + field.write(*fresh).dump());
  }
  return found;
}

}  // namespace testsupport
