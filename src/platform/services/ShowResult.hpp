#pragma once

#include <string_view>

namespace platform {

// The advertising service's report of one shown advertisement. The numbers are part of the contract:
// the game logs and compares them as Failed = 0, Skipped = 1, Finished = 2.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

constexpr std::string_view showResultName(ShowResult result) {
  switch (result) {
    case ShowResult::Failed:
      return "Failed";
    case ShowResult::Skipped:
      return "Skipped";
    case ShowResult::Finished:
      return "Finished";
  }
  return "Unknown";
}

}  // namespace platform
