#pragma once

#include <string>
#include <string_view>

// The game's output files (state dump, recording, screenshot) are written by what their path names:
// - a regular file, or nothing: the bytes go to a file beside it first, which is renamed over it once
//   written, so a reader (a test comparing dumps, a replay) never finds half a file and an old file survives
//   a failed write;
// - a symbolic link: followed to the file it names, which is then replaced the same way, in its own folder,
//   so the link stays a link;
// - anything else that exists (a device, a FIFO, a descriptor link such as /dev/stdout): written in place,
//   never renamed or removed, so `--dump-state /dev/stdout` pipes the dump. Opening never waits for a FIFO's
//   reader: a FIFO nobody reads is an error.

// Writes `bytes` to `path`; false with `reason` saying what failed (without the path).
bool writeOutputFile(const std::string& path, std::string_view bytes, std::string& reason);

// Writes `text` to `path` whole or not at all; false with `error` saying what failed, naming the path.
bool writeTextFile(const std::string& path, std::string_view text, std::string& error);

// Whether `path` can be written later, asked before a long run: a file that is replaced is opened to append
// (an absent one is created empty), anything written in place only has its permission checked, since opening
// a FIFO would hand its reader an end of file. False with `reason` saying why not.
bool outputFileWritable(const std::string& path, std::string& reason);
