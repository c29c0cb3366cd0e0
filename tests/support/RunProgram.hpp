#pragma once

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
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

// Runs the built lanefire with an argument vector (no shell) and collects what it prints. With a limit in
// seconds, a program still running then is killed and the status is -1, so a run that blocks (on a FIFO, a
// device) fails its test instead of hanging the suite.
inline ProgramResult runProgram(const std::vector<std::string>& arguments, int limitSeconds = 0) {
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
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
  bool timedOut = false;
  std::array<char, 4096> buffer{};
  for (;;) {
    if (limitSeconds > 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd output{pipeEnds[0], POLLIN, 0};
      const int ready = left.count() > 0 ? poll(&output, 1, static_cast<int>(left.count())) : 0;
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) {
        timedOut = true;
        break;
      }
    }
    const ssize_t count = read(pipeEnds[0], buffer.data(), buffer.size());
    if (count <= 0) break;
    result.output.append(buffer.data(), static_cast<std::size_t>(count));
  }
  close(pipeEnds[0]);
  if (child == -1) return result;
  if (timedOut) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  result.status = timedOut ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (timedOut) result.output += "\n(killed after " + std::to_string(limitSeconds) + " s)";
  return result;
}

}  // namespace testsupport
