// docs/DATA.md is the designers' reference: every component type data files may name has its section, and
// the section names every field the data may set and every message the type receives. A field or message
// added to a type without a word in the reference fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/TypeInfo.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "session/GameTypes.hpp"

namespace {

std::string readReference() {
  const std::filesystem::path file = std::filesystem::path(LANEFIRE_DATA_DIR).parent_path() / "docs" / "DATA.md";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text under "### <Type>…" up to the next heading of that level or above; empty when there is none.
std::string sectionOf(const std::string& reference, const std::string& type) {
  // Text and RichText share one section.
  const std::string heading = "\n### " + (type == "RichText" ? std::string("Text") : type);
  std::size_t start = reference.find(heading + "\n");
  if (start == std::string::npos) start = reference.find(heading + " ");
  if (start == std::string::npos) return "";
  const std::size_t end = reference.find("\n## ", start + 1);
  const std::size_t next = reference.find("\n### ", start + 1);
  return reference.substr(start, std::min(end, next) - start);
}

TEST(DataReference, NamesEveryTypeFieldAndMessage) {
  const std::string reference = readReference();
  ASSERT_FALSE(reference.empty()) << "docs/DATA.md could not be read";
  platform::TypeRegistry types;
  registerGameTypes(types);
  for (const platform::TypeInfo* type : types.types()) {
    const std::string section = sectionOf(reference, type->name);
    if (section.empty()) {
      ADD_FAILURE() << "no section \"### " << type->name << "\"";
      continue;
    }
    for (const platform::FieldInfo& field : type->fields) {
      if (!field.designer) continue;
      EXPECT_NE(section.find("`" + field.name + "`"), std::string::npos) << type->name << "." << field.name;
    }
    for (const platform::MessageInfo& message : type->messages) {
      EXPECT_NE(section.find("`" + message.name), std::string::npos) << type->name << " message " << message.name;
    }
  }
}

}  // namespace
