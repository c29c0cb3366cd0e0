/*
 * Turns a label's marked-up text into styled runs and caches them against the text they came from.
 * parse scans from left to right and offers what stands between '<' and '>' to a RunBuilder, which
 * either updates its style state or refuses, and then the '<' is added as an ordinary character.
 * Characters gather under the current style and become a run just before that style changes. Bold
 * and italic are depth counters while colours and sizes are stacks, so each kind closes
 * independently of the others.
 */
#include "platform/ui/RichText.hpp"

#include <algorithm>
#include <cctype>

namespace platform {

const TypeInfo& RichText::typeInfo() {
  // The fields are Text's, declared again for this type's own table.
  static const TypeInfo info = describe<RichText>("RichText")
                                   .field<std::string>("text", &RichText::text)
                                   .field<std::int32_t>("fontSize", &RichText::fontSize)
                                   .field<Color>("color", &RichText::color)
                                   .field<TextAlignment>("alignment", &RichText::alignment);
  return info;
}

// text is a public field that can be assigned directly, so the cache is checked by comparing the
// whole string on each call. The returned reference points into the cache, and the first call
// after a text change replaces its contents.
const std::vector<TextRun>& RichText::runs() const {
  if (!parsed_ || parsedFrom_ != text) {
    runs_ = parse(text);
    parsedFrom_ = text;
    parsed_ = true;
  }
  return runs_;
}

std::string RichText::plainText() const {
  std::string plain;
  for (const TextRun& run : runs()) plain += run.text;
  return plain;
}

namespace {

// The size test comes first because std::equal reads as many characters from b as a has. The casts
// matter because std::tolower is undefined for negative char values.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Strips one matching pair of quotes. A lone or mismatched quote stays in the value, which the
// colour and size parsers then refuse.
std::string_view unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#rrggbb" or "#rrggbbaa".
std::optional<Color> parseColor(std::string_view value) {
  if (value.empty() || value.front() != '#' || (value.size() != 7 && value.size() != 9)) return std::nullopt;
  float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // Seven characters give three passes and nine give four, so without an alpha pair channels[3]
  // keeps its 1. "#ff8000" yields 1, 128/255 and 0.
  for (std::size_t i = 0; i * 2 + 1 < value.size(); ++i) {
    int high = hexDigit(value[1 + i * 2]);
    int low = hexDigit(value[2 + i * 2]);
    if (high < 0 || low < 0) return std::nullopt;
    channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

// A positive whole number of pixels; absurd sizes are refused rather than handed to the renderer.
std::optional<std::int32_t> parseSize(std::string_view value) {
  // Four digits at most keep the value within 9999, so the sum below cannot overflow.
  if (value.empty() || value.size() > 4) return std::nullopt;
  std::int32_t size = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    size = size * 10 + (c - '0');
  }
  if (size <= 0) return std::nullopt;
  return size;
}

class RunBuilder {
 public:
  // Applies one tag (the text between '<' and '>'); false when it is not a tag we know, so the caller
  // keeps it as text.
  bool tag(std::string_view tag) {
    bool closing = !tag.empty() && tag.front() == '/';
    if (closing) tag.remove_prefix(1);
    std::string_view name = tag.substr(0, tag.find('='));
    bool hasValue = name.size() < tag.size();
    std::string_view value = hasValue ? unquoted(tag.substr(name.size() + 1)) : std::string_view();
    // A closing tag carries no value: "/color=#ffffff" is refused and stays visible as text.
    if (closing && hasValue) return false;

    if (equalsIgnoringCase(name, "b") || equalsIgnoringCase(name, "i")) {
      if (hasValue) return false;
      int& depth = equalsIgnoringCase(name, "b") ? bold_ : italic_;
      if (closing && depth == 0) return false;
      // Text gathered so far belongs to the old style, so it is flushed before the depth changes.
      flush();
      depth += closing ? -1 : 1;
      return true;
    }
    if (equalsIgnoringCase(name, "color")) return nest(colors_, closing, closing ? std::nullopt : parseColor(value));
    if (equalsIgnoringCase(name, "size")) return nest(sizes_, closing, closing ? std::nullopt : parseSize(value));
    return false;
  }

  void character(char c) { pending_ += c; }

  std::vector<TextRun> finish() {
    flush();
    return std::move(runs_);
  }

 private:
  template <class V>
  bool nest(std::vector<V>& stack, bool closing, std::optional<V> opened) {
    if (closing) {
      // Both refusals return before flush, so a refused tag leaves the builder's state untouched.
      if (stack.empty()) return false;
      flush();
      stack.pop_back();
      return true;
    }
    if (!opened) return false;
    flush();
    stack.push_back(*opened);
    return true;
  }

  void flush() {
    if (pending_.empty()) return;
    TextRun run;
    run.bold = bold_ > 0;
    run.italic = italic_ > 0;
    if (!colors_.empty()) run.color = colors_.back();
    if (!sizes_.empty()) run.size = sizes_.back();
    // Merging equal styles keeps neighbouring runs distinct: "<b>a</b><b>b</b>" gives one bold run
    // "ab", since nothing was pending between the tags.
    if (!runs_.empty()) {
      TextRun& last = runs_.back();
      if (last.bold == run.bold && last.italic == run.italic && last.color == run.color && last.size == run.size) {
        last.text += pending_;
        pending_.clear();
        return;
      }
    }
    run.text = std::move(pending_);
    // A moved-from string has an unspecified value, so it is emptied explicitly before more
    // characters are appended.
    pending_.clear();
    runs_.push_back(std::move(run));
  }

  int bold_ = 0;
  int italic_ = 0;
  std::vector<Color> colors_;
  std::vector<std::int32_t> sizes_;
  std::string pending_;
  std::vector<TextRun> runs_;
};

}  // namespace

std::vector<TextRun> RichText::parse(std::string_view source) {
  RunBuilder builder;
  std::size_t at = 0;
  while (at < source.size()) {
    if (source[at] == '<') {
      std::size_t close = source.find('>', at + 1);
      if (close != std::string_view::npos && builder.tag(source.substr(at + 1, close - at - 1))) {
        at = close + 1;
        continue;
      }
    }
    // Only one character is consumed after a refusal, so a tag starting later is still found: in
    // "<<b>x" the first '<' is shown and "<b>" then applies.
    builder.character(source[at]);
    ++at;
  }
  return builder.finish();
}

}  // namespace platform
