/*
 * Converts between platform values and their command-line names, and picks the value that matches
 * the compile target. Parsing and the error text both walk kAllPlatforms through platformName(),
 * so a new platform must be added to that array and to the switch before it can be chosen by name.
 */
#include "platform/services/RuntimePlatform.hpp"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace platform {

std::string_view platformName(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::Android:
      return "android";
    case RuntimePlatform::IOS:
      return "ios";
    case RuntimePlatform::Windows:
      return "windows";
    case RuntimePlatform::OSX:
      return "osx";
    case RuntimePlatform::Linux:
      return "linux";
    case RuntimePlatform::PS4:
      return "ps4";
    case RuntimePlatform::XboxOne:
      return "xboxone";
    case RuntimePlatform::WindowsEditor:
      return "windows-editor";
    case RuntimePlatform::OSXEditor:
      return "osx-editor";
    case RuntimePlatform::LinuxEditor:
      return "linux-editor";
  }
  // Reached only by a value outside the enumerators; platformFromName() never accepts this text.
  return "unknown";
}

std::optional<RuntimePlatform> platformFromName(std::string_view name) {
  for (RuntimePlatform platform : kAllPlatforms) {
    if (platformName(platform) == name) return platform;
  }
  return std::nullopt;
}

std::string unknownPlatformMessage(std::string_view name) {
  std::string valid;
  for (RuntimePlatform platform : kAllPlatforms) {
    if (!valid.empty()) valid += ", ";
    valid += platformName(platform);
  }
  return "unknown platform \"" + std::string(name) + "\" (valid: " + valid + ")";
}

bool isEditor(RuntimePlatform platform) {
  return platform == RuntimePlatform::WindowsEditor || platform == RuntimePlatform::OSXEditor ||
         platform == RuntimePlatform::LinuxEditor;
}

// The first matching branch wins, so iOS is tested before the plain Apple branch, which would
// match it too. A target without its own branch counts as Linux.
RuntimePlatform detectedPlatform() {
#if defined(__ANDROID__)
  return RuntimePlatform::Android;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
  return RuntimePlatform::IOS;
#elif defined(__APPLE__)
  return RuntimePlatform::OSX;
#elif defined(_WIN32)
  return RuntimePlatform::Windows;
#else
  return RuntimePlatform::Linux;
#endif
}

}  // namespace platform
