// The command line as the program reads it: the forms it refuses (some of which a general parser would
// take), the order in which faults are found, the values it keeps, and each front end's refusals.
#include "session/CommandLine.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The text in what also becomes the test's name in gtest, so it has to be unique within the table
// and made of letters, digits and underscores.
struct LineCase {
  const char* what;
  std::vector<std::string> arguments;
  const char* error;  // empty: the line is good
};

// gtest finds this overload by the argument's type and prints the case's name with it; without it
// a failure would show the struct as raw bytes.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.what; }

class CommandLineErrorTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineErrorTest, NamesTheFirstFault) {
  EXPECT_EQ(CommandLine::parse(GetParam().arguments).error, GetParam().error);
}

// Many rows sit on the edge of a rule. 1001 is one past the highest rate, and 18446744073709551616
// is 2^64, one past what a 64-bit seed can hold. An option that needs a value takes the next word
// whatever it looks like, so --frames reports "--headless" as a bad number. Faults come out from
// left to right, as the two rows with --frobnicate show, but the clash of --validate with run
// options yields to a bad value: "--validate --frames x" reports the x. The clash row names
// --seed, which stands before --headless on its line.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineErrorTest,
    ::testing::Values(
        LineCase{"empty", {}, ""},
        LineCase{"valueJoined", {"--frames=3"}, "unknown option \"--frames=3\" (see --help)"},
        LineCase{"flagWithValue", {"--headless=true"}, "unknown option \"--headless=true\" (see --help)"},
        LineCase{"shortFlagsTogether", {"-hh"}, "unknown option \"-hh\" (see --help)"},
        LineCase{"endOfOptions", {"--", "--help"}, "unknown option \"--\" (see --help)"},
        LineCase{"word", {"--headless", "play"}, "unknown option \"play\" (see --help)"},
        LineCase{"emptyArgument", {""}, "unknown option \"\" (see --help)"},
        LineCase{"otherCase", {"--Help"}, "unknown option \"--Help\" (see --help)"},
        LineCase{"hexNumber", {"--seed", "0x10"}, "--seed needs a whole number of 0 or more, not \"0x10\""},
        LineCase{"plusSign", {"--fps", "+5"}, "--fps needs a whole number from 1 to 1000, not \"+5\""},
        LineCase{"tooFast", {"--fps", "1001"}, "--fps needs a whole number from 1 to 1000, not \"1001\""},
        LineCase{"seedTooBig",
                 {"--seed", "18446744073709551616"},
                 "--seed needs a whole number of 0 or more, not \"18446744073709551616\""},
        LineCase{"framesEmpty", {"--frames", ""}, "--frames needs a whole number of 0 or more, not \"\""},
        LineCase{"logTailNegative", {"--log-tail", "-1"}, "--log-tail needs a whole number of 0 or more, not \"-1\""},
        LineCase{"optionAsValue",
                 {"--frames", "--headless"},
                 "--frames needs a whole number of 0 or more, not \"--headless\""},
        LineCase{"valueMissingAtTheEnd", {"--headless", "--dump-state"}, "--dump-state needs a value"},
        LineCase{"badValueBeforeUnknown",
                 {"--fps", "0", "--frobnicate"},
                 "--fps needs a whole number from 1 to 1000, not \"0\""},
        LineCase{
            "unknownBeforeBadValue", {"--frobnicate", "--fps", "0"}, "unknown option \"--frobnicate\" (see --help)"},
        LineCase{"badValueBeforeValidate",
                 {"--validate", "--frames", "x"},
                 "--frames needs a whole number of 0 or more, not \"x\""},
        LineCase{"validateTakesData", {"--data", "d", "--validate", "-h", "--version"}, ""},
        LineCase{"validateNamesTheFirstRunOption",
                 {"--seed", "3", "--validate", "--headless"},
                 "--validate checks the data and plays nothing: it takes --data only, not --seed"}),
    [](const auto& info) { return std::string(info.param.what); });

// The words of a line that holds no quoted spaces.
std::vector<std::string> words(const std::string& line) {
  // Splits at white space alone and gives quotes no meaning, so an empty argument cannot be
  // written this way; the tables spell out their vectors instead.
  std::istringstream in(line);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

TEST(CommandLine, EachOptionReachesItsFieldWithItsValueAsWrittenAndTheLastOfARepeatCounts) {
  // --fps comes twice, 30 and then 45, and the seed is 2^64 - 1, the largest that fits in 64 bits
  // and one less than the seed refused in the table above.
  CommandLine::Result result =
      CommandLine::parse(words("--headless --verbose --autoplay -h --version --frames 7 --fps 30 --fps 45 --seed "
                               "18446744073709551615 --settings :memory: --data [a,b] --scene --help --platform ios "
                               "--input i.json --record r.json --dump-state o.json --log-tail 0 --screenshot s.png"));
  ASSERT_EQ(result.error, "");
  const CommandLine& options = result.options;
  EXPECT_TRUE(options.headless && options.verbose && options.autoplay && options.help && options.version);
  EXPECT_FALSE(options.validate);
  EXPECT_EQ(options.frames, 7);
  EXPECT_EQ(options.fps, 45);
  EXPECT_EQ(options.seed, 18446744073709551615u);
  EXPECT_EQ(options.settingsPath, ":memory:");
  // A general parser would split "[a,b]" into a list, and take "--help" for an option.
  EXPECT_EQ(options.dataDir, "[a,b]");
  // The -h earlier on the line has already set help, so scene is what shows that this --help was
  // taken as a value.
  EXPECT_EQ(options.scene, "--help");
  EXPECT_EQ(options.platform, "ios");
  EXPECT_EQ(options.inputFile, "i.json");
  EXPECT_EQ(options.recordFile, "r.json");
  EXPECT_EQ(options.dumpStateFile, "o.json");
  EXPECT_EQ(options.logTail, 0u);
  EXPECT_EQ(options.screenshotFile, "s.png");

  // --validate refuses run options such as --headless, so it needs a line of its own, which also
  // shows what the options left out hold.
  CommandLine defaults = CommandLine::parse({"--validate"}).options;
  EXPECT_TRUE(defaults.validate);
  EXPECT_FALSE(defaults.headless || defaults.help || defaults.autoplay);
  EXPECT_EQ(defaults.fps, 60);
  EXPECT_FALSE(defaults.frames || defaults.seed || defaults.scene || defaults.dataDir);
  EXPECT_EQ(defaults.logTail, 10'000u);
}

// The front end is part of the case because the same option can be good in one and refused in the
// other: --input passes headless and is refused on the desktop.
struct RefusalCase {
  const char* what;
  FrontEnd frontEnd;
  std::vector<std::string> arguments;
  const char* refusal;  // empty: taken
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.what; }

class CommandLineRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CommandLineRefusalTest, StatesTheFirstProblemInTheFrontEndsOrder) {
  const RefusalCase& c = GetParam();
  CommandLine::Result parsed = CommandLine::parse(c.arguments);
  ASSERT_EQ(parsed.error, "");
  // No refusal becomes the empty string, which is how the table writes a line that is taken.
  EXPECT_EQ(parsed.options.refusal(c.frontEnd).value_or(""), c.refusal);
}

// Both front ends use this wording. It quotes the file name, so the rows that expect it have to
// pass t.json to --input.
const char* const kAutoplayAndInput = "--autoplay plays the game itself; it cannot also replay --input t.json";
const char* const kHeadlessRecord =
    "--record writes the timeline of a game played in the window; a headless run replays one with --input";

// The order belongs to the front end, not to the line. The desktop objects to --autoplay with
// --input even though --record comes first in that row. Headless looks at --record, then
// --screenshot, then --autoplay with --input: the row headlessRecordFirst has all three problems
// with --record written last, and each later row drops the one just reported.
INSTANTIATE_TEST_SUITE_P(
    FrontEnds, CommandLineRefusalTest,
    ::testing::Values(
        RefusalCase{"desktopPlain", FrontEnd::Desktop, {"--record", "r.json", "--screenshot", "s.png"}, ""},
        RefusalCase{"desktopAutoplayFirst",
                    FrontEnd::Desktop,
                    {"--record", "r.json", "--input", "t.json", "--autoplay"},
                    kAutoplayAndInput},
        RefusalCase{"desktopAutoplayRecord",
                    FrontEnd::Desktop,
                    {"--autoplay", "--record", "r.json"},
                    "--record cannot keep the presses of --autoplay's bot; record a game you play yourself"},
        RefusalCase{"desktopInput",
                    FrontEnd::Desktop,
                    {"--input", "t.json", "--record", "r.json"},
                    "--input replays a timeline in the headless runner; run it with --headless"},
        RefusalCase{"headlessPlain", FrontEnd::Headless, {"--input", "t.json", "--dump-state", "o.json"}, ""},
        RefusalCase{"headlessRecordFirst",
                    FrontEnd::Headless,
                    {"--autoplay", "--input", "t.json", "--screenshot", "s.png", "--record", "r.json"},
                    kHeadlessRecord},
        RefusalCase{"headlessScreenshot",
                    FrontEnd::Headless,
                    {"--autoplay", "--input", "t.json", "--screenshot", "s"},
                    "--screenshot needs the window: a headless run draws nothing"},
        RefusalCase{
            "headlessAutoplayInput", FrontEnd::Headless, {"--autoplay", "--input", "t.json"}, kAutoplayAndInput}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
