#pragma once

#include <string>

#include "platform/core/Behaviour.hpp"
#include "platform/core/TypeInfo.hpp"

namespace Quorrel::Types {

// Sets the text label of its own object, at scene start, to the start prompt that suits the platform the
// game runs as: `computerText` on Windows (editor or player) and the macOS and Linux players,
// `mobileText` on iOS and Android, `consoleText` on PlayStation 4 and Xbox One.
//
// Contract: any other platform (the macOS and Linux editors) leaves the label's designed text, and so does
// an object without a text label.
class ZibTextByPlatform final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  std::string computerText = "CLICK TO START";
  std::string mobileText = "TAP TO START";
  std::string consoleText = "PRESS 'A' TO START";

  void start() override;
};

}  // namespace Quorrel::Types
