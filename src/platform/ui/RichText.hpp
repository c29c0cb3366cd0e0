#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/TypeInfo.hpp"
#include "platform/ui/Text.hpp"

namespace platform {

// A stretch of a rich-text label with one style. Colour and size are absent where the label's own apply.
struct TextRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  std::optional<Color> color;
  std::optional<std::int32_t> size;
  bool operator==(const TextRun&) const = default;
};

// A text label whose text may carry style tags: <b>…</b>, <i>…</i>, <color=#rrggbb>…</color> (or
// #rrggbbaa; the value may be quoted), <size=n>…</size>. Tag names are case-insensitive and may nest. As
// labels in engines do, the markup is forgiving: a tag that is not one of these, or is malformed, or a closing
// tag with nothing open, is shown as plain text, and a tag left open runs to the end. Each kind of tag has
// its own nesting, so "<b><i>x</b>y</i>" is bold-italic "x" then italic "y".
//
// It is a Text, so code that sets "the text label" of an object works on either kind.
class RichText final : public Text {
 public:
  static const TypeInfo& typeInfo();

  // The text split into styled runs; adjacent runs always differ in style. Parsed on first use after the
  // text changed.
  const std::vector<TextRun>& runs() const;
  // The text without its tags.
  std::string plainText() const;

  static std::vector<TextRun> parse(std::string_view source);

 private:
  mutable bool parsed_ = false;
  mutable std::string parsedFrom_;
  mutable std::vector<TextRun> runs_;
};

}  // namespace platform
