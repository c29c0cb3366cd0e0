/*
 * Hands the address to the page's window.open as a C string and reports true without looking at
 * the outcome.
 */
#include "web/WindowOpener.hpp"

#include <emscripten/emscripten.h>

namespace platform {

namespace {

// clang-format off
EM_JS(void, openInNewTab, (const char* address), {
  window.open(UTF8ToString(address), "_blank", "noopener");
});
// clang-format on

}  // namespace

bool WindowOpener::open(const std::string& address) {
  openInNewTab(address.c_str());
  return true;
}

}  // namespace platform
