/*
 * Checks the data side of the interface components: values read from JSON, values written back and
 * the errors for bad fields. Objects are built from JSON and their components fetched by type, or,
 * for the failing cases, the LoadError is caught and its path and reason compared. An out-of-range
 * fill amount is corrected quietly, while a field of the wrong shape or an unknown name stops the
 * load.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "UiFixture.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RichText.hpp"
#include "platform/ui/Text.hpp"

namespace {

using Json = nlohmann::json;

class UiComponentsTest : public testsupport::UiFixture {};

// The limit applies on both ways in: the 3 from the data reads back as 1, and so do values given
// to setFillAmount. NaN needs care, as ordinary comparisons with it are false and a simple clamp
// can let it through; it has to read as 0.
TEST_F(UiComponentsTest, FillAmountStaysInsideZeroToOne) {
  build(Json::array(
      {{{"name", "Progress"},
        {"components", Json::array({{{"type", "Image"}, {"fillMethod", "Horizontal"}, {"fillAmount", 3}}})}}}));
  auto* image = named("Progress")->getComponent<platform::Image>();
  EXPECT_TRUE(image->isFilled());
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);  // a designer's value out of range
  struct Case {
    float set;
    float read;
  };
  // A progress of kills over a target of 0 is a division by zero: it shows empty or full, never garbage.
  for (Case c : {Case{0.3f, 0.3f}, Case{-0.5f, 0.0f}, Case{std::numeric_limits<float>::infinity(), 1.0f},
                 Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
    image->setFillAmount(c.set);
    EXPECT_FLOAT_EQ(image->fillAmount(), c.read) << c.set;
  }
}

// Covers both directions of the field tables. The alignment and argument go in as JSON and must
// come out in the same form, a name and a one-key object, not as an enum number or a bare value.
TEST_F(UiComponentsTest, FieldsReadFromDataAndWriteBackForTheDump) {
  build(Json::array(
      {{{"name", "Label"},
        {"components",
         Json::array({{{"type", "RichText"},
                       {"text", "<b>7</b>"},
                       {"fontSize", 32},
                       {"color", "#ff000080"},
                       {"alignment", "LowerCenter"}},
                      {{"type", "Button"}, {"message", "ChangeLane"}, {"argument", {{"float", 0.5}}}}})}}}));
  auto* label = named("Label")->getComponent<platform::Text>();  // a rich-text label is a text label
  // Stops the test here if lookup by the base type fails to find the RichText component, before
  // the pointer is used.
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->alignment, platform::TextAlignment::LowerCenter);
  EXPECT_EQ(label->fontSize, 32);
  EXPECT_EQ(named("Label")->getComponent<platform::RichText>()->plainText(), "7");

  const auto& buttonType = platform::Button::typeInfo();
  const auto* button = named("Label")->getComponent<platform::Button>();
  // 0.5 has an exact binary form, so comparing the JSON values for equality holds even after a
  // trip through float.
  EXPECT_EQ(buttonType.field("argument")->write(*button), (Json{{"float", 0.5}}));
  EXPECT_EQ(platform::RichText::typeInfo().field("alignment")->write(*label), "LowerCenter");
}

// One component that must not load, with the place and the wording of the error it should raise.
struct BadField {
  const char* what;
  Json component;
  // A JSON pointer from the document's root to the offending value. It goes as deep as the fault:
  // a fraction under "int" is reported at argument/int, two kinds at once at argument itself.
  const char* path;
  // Matched as a part of the reason, so a case can leave out the rest of a long message, such as
  // the further names in a list of allowed values.
  const char* reason;
};

void PrintTo(const BadField& c, std::ostream* out) { *out << c.what; }

class UiBadFieldTest : public testsupport::UiFixture, public ::testing::WithParamInterface<BadField> {};

// The single object and component put each fault under /objects/0/components/0.
TEST_P(UiBadFieldTest, IsALoadErrorWithItsPath) {
  try {
    build(Json::array({{{"name", "Thing"}, {"components", Json::array({GetParam().component})}}}));
    // Reached when build accepts the bad component. Without it a load that wrongly succeeds would
    // pass, since the checks sit in the catch block.
    FAIL() << "loaded";
  } catch (const platform::LoadError& error) {
    EXPECT_EQ(error.path(), GetParam().path);
    EXPECT_NE(error.reason().find(GetParam().reason), std::string::npos) << error.reason();
  }
}

INSTANTIATE_TEST_SUITE_P(UiBadField, UiBadFieldTest,
                         ::testing::Values(BadField{"argument of two kinds",
                                                    {{"type", "Button"}, {"argument", {{"int", 1}, {"float", 2.0}}}},
                                                    "/objects/0/components/0/argument",
                                                    "expected null, {\"int\": n} or {\"float\": x}"},
                                           BadField{"int argument with a fraction",
                                                    {{"type", "Button"}, {"argument", {{"int", 1.5}}}},
                                                    "/objects/0/components/0/argument/int",
                                                    "whole number"},
                                           BadField{"argument as a bare number",
                                                    {{"type", "Button"}, {"argument", 1}},
                                                    "/objects/0/components/0/argument",
                                                    "expected null"},
                                           BadField{"unknown alignment",
                                                    {{"type", "Text"}, {"alignment", "Centre"}},
                                                    "/objects/0/components/0/alignment",
                                                    "unknown value \"Centre\" (expected \"UpperLeft\""},
                                           BadField{
                                               "fill method of the wrong kind",
                                               {{"type", "Image"}, {"fillMethod", 2}},
                                               "/objects/0/components/0/fillMethod",
                                               "expected one of \"None\", \"Horizontal\", \"Vertical\", \"Radial\""}),
                         [](const auto& info) {
                           // The description doubles as the test's name, so characters gtest does
                           // not accept turn into underscores.
                           std::string name = info.param.what;
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
