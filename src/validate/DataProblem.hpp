#pragma once

#include <string>

// One thing wrong with the designer's data, placed the way load errors are: the file, the JSON path inside
// it (e.g. /objects/2/components/0/levels/1/enemyCount; empty for the file as a whole) and what is wrong,
// in words a level designer can act on. Two problems are equal when all three parts are.
struct DataProblem {
  std::string file;
  std::string path;
  std::string problem;

  // "file: /path: problem", the form of the engine's load errors ("/" for the whole file).
  std::string line() const;
  bool operator==(const DataProblem&) const = default;
};
