#pragma once

#include <string>
#include <string_view>

#include "platform/core/FieldCodec.hpp"

namespace platform {

template <class E>
struct EnumName {
  E value;
  std::string_view name;
};

// The field codec of an enum written in data files by name ("MiddleCenter", "Radial"): an unknown name
// fails with the list of the known ones. Use as
//   template <> struct FieldCodec<MyEnum> : EnumFieldCodec<MyEnum, kMyEnumNames> {};
// with `inline constexpr std::array<EnumName<MyEnum>, N> kMyEnumNames{...}`.
template <class E, const auto& Names>
struct EnumFieldCodec {
  static void read(const Json& value, E& out, LoadContext& context) {
    if (value.is_string()) {
      const std::string& text = value.get_ref<const std::string&>();
      for (const auto& entry : Names) {
        if (entry.name == text) {
          out = entry.value;
          return;
        }
      }
      context.fail("unknown value \"" + text + "\" (expected " + known() + ")");
    }
    context.fail("expected one of " + known() + ", found " + jsonKindName(value));
  }
  static Json write(E value) {
    for (const auto& entry : Names) {
      if (entry.value == value) return std::string(entry.name);
    }
    return nullptr;
  }
  static void remap(E&, const CloneMap&) {}

 private:
  static std::string known() {
    std::string list;
    for (const auto& entry : Names) list += (list.empty() ? "\"" : ", \"") + std::string(entry.name) + "\"";
    return list;
  }
};

}  // namespace platform
