/*
 * Turns JSON values into the fields' C++ types and colours back into JSON, for the codecs the
 * header only declares. Each read checks the kind of value first, then its size or range, and
 * converts last. The code after a check takes it as passed, so the reads rely on context.fail not
 * returning. Vectors and colour arrays send each component through readFloat, under a path segment
 * that names its index in an error.
 */
#include "platform/core/FieldCodec.hpp"

#include <cstdio>
#include <limits>

#include "platform/core/Text.hpp"

namespace platform {

// Goes through text because widening the float straight to double would keep its binary rounding
// error; 0.1f becomes "0.1" and then the double nearest 0.1.
Json floatJson(float value) {
  if (!std::isfinite(value)) return toText(value);  // JSON has no NaN or infinity
  return std::stod(toText(value));
}

// Each name carries its own article, since callers append it directly to "found ".
std::string jsonKindName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "a whole number";
    case Json::value_t::number_float:
      return "a number with a fraction";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "an unsupported value";
  }
}

void refuseOtherKeys(const Json& reference, const std::string& key, LoadContext& context) {
  for (const auto& entry : reference.items()) {
    if (entry.key() == key) continue;
    PathSegment segment(context, entry.key());
    context.fail("unknown entry of a reference (" + key + ")");
  }
}

// Whole numbers pass too, so a designer may write 3 for 3.0.
float readFloat(const Json& value, LoadContext& context) {
  if (!value.is_number()) context.fail("expected a number, found " + jsonKindName(value));
  double number = value.get<double>();
  // Must come before the cast: converting a double outside float's range is undefined behaviour.
  // 1e39 fails here, 3e38 passes.
  if (std::fabs(number) > std::numeric_limits<float>::max()) context.fail("number out of range for a float");
  return static_cast<float>(number);
}

void FieldCodec<std::int32_t>::read(const Json& value, std::int32_t& out, LoadContext& context) {
  if (!value.is_number_integer()) context.fail("expected a whole number, found " + jsonKindName(value));
  // The parser stores non-negative whole numbers as unsigned. Read as int64, 18446744073709551615
  // would wrap to -1 and slip through the range check, so they are compared unsigned.
  if (value.is_number_unsigned()) {
    auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      context.fail("whole number out of the 32-bit range");
    }
    out = static_cast<std::int32_t>(number);
    return;
  }
  auto number = value.get<std::int64_t>();
  // Negative numbers come here, as do positive ones that code stored as signed: -2147483648
  // passes, -2147483649 fails.
  if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max()) {
    context.fail("whole number out of the 32-bit range");
  }
  out = static_cast<std::int32_t>(number);
}

void FieldCodec<Vec2>::read(const Json& value, Vec2& out, LoadContext& context) {
  if (!value.is_array() || value.size() != 2) context.fail("expected [x, y], found " + jsonKindName(value));
  // Filled apart from out, so a bad second component doesn't leave out half changed.
  Vec2 result;
  for (int i = 0; i < 2; ++i) {
    PathSegment segment(context, std::to_string(i));
    result[i] = readFloat(value[static_cast<std::size_t>(i)], context);
  }
  out = result;
}

void FieldCodec<Vec3>::read(const Json& value, Vec3& out, LoadContext& context) {
  if (!value.is_array() || value.size() != 3) context.fail("expected [x, y, z], found " + jsonKindName(value));
  Vec3 result;
  for (int i = 0; i < 3; ++i) {
    PathSegment segment(context, std::to_string(i));
    result[i] = readFloat(value[static_cast<std::size_t>(i)], context);
  }
  out = result;
}

namespace {

// Returns false on a wrong length, a missing '#' or a non-hex digit, and writes out only on
// success. In "#ff8000" the pairs start at 1, 3 and 5: ff gives 15 * 16 + 15 = 255, 80 gives 128,
// 00 gives 0, so the colour is 1, 0.502, 0 with alpha left at 255, or 1.
bool parseHexColor(const std::string& text, Color& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  unsigned channels[4] = {0, 0, 0, 255};
  // The two lengths let in above give three or four rounds, so channels is never overrun.
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    unsigned channel = 0;
    for (std::size_t j = 1 + i * 2; j < 3 + i * 2; ++j) {
      char c = text[j];
      unsigned digit;
      if (c >= '0' && c <= '9') {
        digit = static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<unsigned>(c - 'A' + 10);
      } else {
        return false;
      }
      channel = channel * 16 + digit;
    }
    channels[i] = channel;
  }
  out = {channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, channels[3] / 255.0f};
  return true;
}

}  // namespace

void FieldCodec<Color>::read(const Json& value, Color& out, LoadContext& context) {
  if (value.is_string()) {
    if (!parseHexColor(value.get<std::string>(), out)) context.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    return;
  }
  if (!value.is_array() || (value.size() != 3 && value.size() != 4)) {
    context.fail("expected a colour \"#rrggbb\" or [r, g, b, a], found " + jsonKindName(value));
  }
  // With three components given, alpha keeps its 1 and the colour is opaque.
  float channels[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < value.size(); ++i) {
    PathSegment segment(context, std::to_string(i));
    channels[i] = readFloat(value[i], context);
    // A designer writing 0-255 values would otherwise get a silently white colour.
    if (channels[i] < 0.0f || channels[i] > 1.0f) context.fail("colour components go from 0 to 1");
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
}

// Writes four components whichever form was read, a shape that read accepts.
Json FieldCodec<Color>::write(const Color& value) {
  return Json::array({floatJson(value.r), floatJson(value.g), floatJson(value.b), floatJson(value.a)});
}

void FieldCodec<TemplateRef>::read(const Json& value, TemplateRef& out, LoadContext& context) {
  if (value.is_null()) {
    out = {};
    return;
  }
  // The order matters: indexing a const Json by a key it lacks is undefined, so contains comes
  // before the lookup.
  if (!value.is_object() || !value.contains("template") || !value["template"].is_string()) {
    context.fail("expected {\"template\": \"name\"} or null, found " + jsonKindName(value));
  }
  refuseOtherKeys(value, "template", context);
  std::string name = value["template"].get<std::string>();
  // The cast is unchecked, so the kind "template" must stand for a GameObject. The lookup uses
  // name, so the move comes after it.
  out.root = static_cast<const GameObject*>(context.asset("template", name));
  out.name = std::move(name);
}

}  // namespace platform
