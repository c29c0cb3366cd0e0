#pragma once

#include <cstddef>
#include <string>

namespace platform {

// The bytes of a file the game reads whole (a data file, a timeline, a WAV file). Only a regular file is
// read, or a symbolic link to one: a FIFO would block the read forever, a device such as /dev/zero would
// never end, and a folder holds no bytes. The type is checked before the file is opened and again on the
// open descriptor (opened without blocking), so a path swapped between the two cannot slip a FIFO in.
//
// Contract: read() returns the whole file or throws a LoadError naming the path: "cannot open the file",
// "not a regular file (a folder)" (or a FIFO, a device, a socket), "the file is larger than N MiB" when it
// holds more than `maxBytes`, "cannot read the file".
class RegularFile {
 public:
  static std::string read(const std::string& path, std::size_t maxBytes);
};

}  // namespace platform
