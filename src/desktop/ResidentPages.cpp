#include "desktop/ResidentPages.hpp"

#include <sys/mman.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace platform {

namespace {

struct Mapping {
  std::uintptr_t low = 0;
  std::uintptr_t high = 0;
  bool candidate = false;  // a file mapped without write access
  long privatePages = -1;  // "Anonymous:" in kB: pages copied on write (relocations), kept
  long swapped = -1;       // "Swap:" in kB: private pages now in swap, which a drop would lose
  long resident = 0;       // "Rss:" in kB
};

// One mapping's header line: "low-high perms offset dev inode [path]".
bool parseHeader(const std::string& line, Mapping& mapping) {
  std::istringstream fields(line);
  std::string range, perms, offset, device, path;
  unsigned long long inode = 0;
  if (!(fields >> range >> perms >> offset >> device >> inode)) return false;
  const std::size_t dash = range.find('-');
  if (dash == std::string::npos || perms.size() != 4) return false;
  try {
    mapping.low = static_cast<std::uintptr_t>(std::stoull(range.substr(0, dash), nullptr, 16));
    mapping.high = static_cast<std::uintptr_t>(std::stoull(range.substr(dash + 1), nullptr, 16));
  } catch (const std::exception&) {
    return false;
  }
  fields >> path;
  mapping.candidate = inode != 0 && perms[1] == '-' && !path.empty() && path[0] == '/';
  return true;
}

long kilobytes(const std::string& line) {
  const std::size_t colon = line.find(':');
  return colon == std::string::npos ? -1 : std::strtol(line.c_str() + colon + 1, nullptr, 10);
}

}  // namespace

std::size_t ResidentPages::releaseCleanFilePages() {
  std::ifstream smaps("/proc/self/smaps");
  if (!smaps) return 0;
  // Read whole before any page is dropped, so the file does not change under the reading.
  std::vector<Mapping> mappings;
  std::string line;
  while (std::getline(smaps, line)) {
    Mapping mapping;
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') != std::string::npos &&
        parseHeader(line, mapping)) {
      mappings.push_back(mapping);
    } else if (!mappings.empty() && line.rfind("Anonymous:", 0) == 0) {
      mappings.back().privatePages = kilobytes(line);
    } else if (!mappings.empty() && line.rfind("Swap:", 0) == 0) {
      mappings.back().swapped = kilobytes(line);
    } else if (!mappings.empty() && line.rfind("Rss:", 0) == 0) {
      mappings.back().resident = kilobytes(line);
    }
  }
  std::size_t released = 0;
  for (const Mapping& mapping : mappings) {
    // A mapping whose counts were not read is left alone, as one with private pages.
    if (!mapping.candidate || mapping.privatePages != 0 || mapping.swapped != 0 || mapping.resident <= 0) continue;
    if (madvise(reinterpret_cast<void*>(mapping.low), mapping.high - mapping.low, MADV_DONTNEED) == 0) {
      released += static_cast<std::size_t>(mapping.resident) * 1024;
    }
  }
  return released;
}

}  // namespace platform
