#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

struct ProgramResult {
  int status = -1;
  std::string output;  // stdout and stderr together
};

// Starts the built lanefire with an argument vector (no shell) and the given file actions; its process id,
// or -1 when it could not be started.
inline pid_t spawnProgram(const std::vector<std::string>& arguments, const posix_spawn_file_actions_t& actions) {
  std::vector<std::string> argv{LANEFIRE_EXE};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  for (auto& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  pid_t child = -1;
  return posix_spawn(&child, pointers[0], &actions, nullptr, pointers.data(), environ) == 0 ? child : -1;
}

// Runs the built lanefire with an argument vector (no shell) and collects what it prints.
inline ProgramResult runProgram(const std::vector<std::string>& arguments) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  const pid_t child = spawnProgram(arguments, actions);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  ProgramResult result;
  std::array<char, 4096> buffer{};
  ssize_t count;
  while ((count = read(pipeEnds[0], buffer.data(), buffer.size())) > 0) result.output.append(buffer.data(), count);
  close(pipeEnds[0]);
  if (child == -1) return result;
  int status = 0;
  waitpid(child, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace testsupport
