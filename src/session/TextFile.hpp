#pragma once

#include <string>
#include <string_view>

// Writes `text` to `path` whole or not at all: it goes to a file beside the target first and is renamed over
// it once written and flushed, so a reader (a test comparing dumps, a replay) never finds half a file, and
// an old file survives a failed write. False with `error` saying what failed, naming the path.
bool writeTextFile(const std::string& path, std::string_view text, std::string& error);
