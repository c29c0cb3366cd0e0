#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The platform the game runs as. The plain names are built players; the editor variants stand for running
// inside the editor on that desktop system, which the game tells apart in its platform prompt. The desktop
// build can play as any of them (`--platform NAME`), so the mobile and console paths can be tried on a PC.
enum class RuntimePlatform {
  Android,
  IOS,
  Windows,
  OSX,
  Linux,
  PS4,
  XboxOne,
  WindowsEditor,
  OSXEditor,
  LinuxEditor,
};

inline constexpr std::array<RuntimePlatform, 10> kAllPlatforms = {
    RuntimePlatform::Android,   RuntimePlatform::IOS,        RuntimePlatform::Windows, RuntimePlatform::OSX,
    RuntimePlatform::Linux,     RuntimePlatform::PS4,        RuntimePlatform::XboxOne, RuntimePlatform::WindowsEditor,
    RuntimePlatform::OSXEditor, RuntimePlatform::LinuxEditor};

// The command-line name: "android", "ios", "windows", "osx", "linux", "ps4", "xboxone", "windows-editor",
// "osx-editor", "linux-editor".
std::string_view platformName(RuntimePlatform platform);
// Exact, lower-case names only; anything else is none.
std::optional<RuntimePlatform> platformFromName(std::string_view name);
// The error text for a name platformFromName refuses, listing the valid names.
std::string unknownPlatformMessage(std::string_view name);
bool isEditor(RuntimePlatform platform);
// The system this build was compiled for, as a player.
RuntimePlatform detectedPlatform();

}  // namespace platform
