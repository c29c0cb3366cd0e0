#pragma once

#include <cstddef>

namespace platform {

// Gives back pages of mapped files that the process read once and may not need again.
//
// Why: with Mesa's software renderer, creating the GL context loads LLVM, and LLVM's start-up runs code
// spread over its whole library: some 44 MB of it stays resident, most of it never run again, and each
// shader compile then adds the compiler's own pages on top. Those are clean pages of files (code and
// constants), the page cache's own: dropping them from this process loses nothing, and what is still used
// comes back from the page cache at the next touch, as a minor fault.
//
// Only mappings that cannot hold data of this process are touched: file mappings without write access and
// without a single private (copied-on-write) page, such as relocated data made read-only after loading. So
// code, constants and read-only file data go; nothing whose contents exist only in this process does.
class ResidentPages {
 public:
  // Drops the clean file pages of read-only mappings and returns how many bytes were resident in them.
  // Linux only (it reads /proc/self/smaps); elsewhere, or when that cannot be read, it does nothing.
  static std::size_t releaseCleanFilePages();
};

}  // namespace platform
