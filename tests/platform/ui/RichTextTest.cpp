/*
 * Checks how marked-up label text is split into runs that share one style, and that a label's
 * parsed form keeps up with its text. The table compares RichText::parse with runs made by small
 * helpers, one per style. Its main rule is that markup which cannot be understood stays in the
 * output as literal text, so nothing the writer typed is lost. The second test goes through a
 * RichText component instead, where text is a plain field and the results are read from
 * plainText() and runs().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/RichText.hpp"

namespace platform {

// gtest finds printers of a type in the type's namespace.
void PrintTo(const TextRun& run, std::ostream* out) {
  *out << '"' << run.text << '"' << (run.bold ? " b" : "") << (run.italic ? " i" : "");
  // Colour and size are optional, and are printed just when set, so an unset colour can be told
  // from an explicit white in a failure message.
  if (run.color)
    *out << " color(" << run.color->r << "," << run.color->g << "," << run.color->b << "," << run.color->a << ")";
  if (run.size) *out << " size " << *run.size;
}

}  // namespace platform

namespace {

using platform::Color;
using platform::RichText;
using platform::TextRun;
using Runs = std::vector<TextRun>;

// These helpers fill TextRun by position: text, bold, italic, colour, size. Reordering or
// inserting fields there would silently change or break the expected values.
TextRun plain(std::string text) { return TextRun{std::move(text), false, false, {}, {}}; }
TextRun bold(std::string text) { return TextRun{std::move(text), true, false, {}, {}}; }
TextRun italic(std::string text) { return TextRun{std::move(text), false, true, {}, {}}; }
TextRun boldItalic(std::string text) { return TextRun{std::move(text), true, true, {}, {}}; }
TextRun coloured(std::string text, Color color) { return TextRun{std::move(text), false, false, color, {}}; }
TextRun sized(std::string text, int size) { return TextRun{std::move(text), false, false, {}, size}; }

constexpr Color kRed{1, 0, 0, 1};

struct ParseCase {
  const char* name;
  const char* source;
  // Adjacent runs here must differ in style, since the parser merges equal neighbours: "a<b></b>b"
  // gives the single run "ab".
  Runs runs;
};

// Keeps failure output to the case's name; the runs themselves are printed by the comparison.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }
class RichTextParseTest : public ::testing::TestWithParam<ParseCase> {};

// Styles nest and are undone by kind, not strictly by position. In "<b><i>x</b>y</i>" the bold
// close leaves italic open, giving bold italic "x" and italic "y". A rejected tag stays in its run
// whole, so "<size=0>x" yields one plain run with those same characters.
TEST_P(RichTextParseTest, SplitsTheTextIntoStyledRuns) {
  EXPECT_EQ(RichText::parse(GetParam().source), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(
    RichTextParse, RichTextParseTest,
    ::testing::Values(ParseCase{"empty", "", {}}, ParseCase{"no tags", "STAGE : 01", {plain("STAGE : 01")}},
                      ParseCase{"bold", "<b>Score</b> 100", {bold("Score"), plain(" 100")}},
                      ParseCase{"colour", "<color=#ff0000>red</color>!", {coloured("red", kRed), plain("!")}},
                      ParseCase{"colour with alpha, quoted",
                                "<color=\"#00FF0080\">g</color>",
                                {coloured("g", Color{0, 1, 0, 128.0f / 255.0f})}},
                      ParseCase{"size", "<size=40>BIG</size>", {sized("BIG", 40)}},
                      ParseCase{"nested", "<b>a<i>b</i></b>", {bold("a"), boldItalic("b")}},
                      ParseCase{"nested colours come back out",
                                "<color=#ff0000>a<color=#0000ff>b</color>c</color>",
                                {coloured("a", kRed), coloured("b", Color{0, 0, 1, 1}), coloured("c", kRed)}},
                      ParseCase{"crossed tags close by kind", "<b><i>x</b>y</i>", {boldItalic("x"), italic("y")}},
                      ParseCase{"tag names ignore case", "<B>x</B>", {bold("x")}},
                      ParseCase{"an open tag runs to the end", "<i>still", {italic("still")}},
                      ParseCase{"a close with nothing open is text", "a</b>b", {plain("a</b>b")}},
                      ParseCase{
                          "a bad colour is text", "<color=#zz0000>x</color>", {plain("<color=#zz0000>x</color>")}},
                      ParseCase{"a short colour is text", "<color=#f00>x", {plain("<color=#f00>x")}},
                      ParseCase{"size 0 is text", "<size=0>x", {plain("<size=0>x")}},
                      ParseCase{"unknown tags are text", "<u>x</u>", {plain("<u>x</u>")}},
                      ParseCase{"a lone angle bracket", "3 < 5 > 4", {plain("3 < 5 > 4")}},
                      ParseCase{"an unclosed bracket", "a <b", {plain("a <b")}},
                      ParseCase{"a bracket before a tag", "<<b>x</b>", {plain("<"), bold("x")}},
                      ParseCase{"empty styled runs vanish and neighbours merge", "a<b></b>b", {plain("ab")}}),
    [](const auto& info) {
      // Makes a valid gtest name: "colour with alpha, quoted" becomes "colour_with_alpha__quoted".
      std::string name = info.param.name;
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// The text is assigned directly, with no call that announces the change, so plainText() and runs()
// have to notice it themselves. Reading once before the second assignment matters: a parse result
// kept from "Score 7" would show up here.
TEST(RichTextTest, PlainTextFollowsTheTextAsItChanges) {
  RichText label;
  label.text = "<b>Score</b> 7";
  EXPECT_EQ(label.plainText(), "Score 7");
  label.text = "<color=#ff0000>Score</color> 8";
  EXPECT_EQ(label.plainText(), "Score 8");
  EXPECT_EQ(label.runs().front().color, kRed);
}

}  // namespace
