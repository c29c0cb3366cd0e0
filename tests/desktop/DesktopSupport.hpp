#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/TestFolder.hpp"

extern char** environ;

// What the desktop tests need to run the real game in a window: a virtual X server of their own, the game
// as a child process whose output is watched, a data folder of small scenes, and screenshots read back.
namespace desktoptest {

namespace fs = std::filesystem;

// Long enough for a sanitizer build under a software renderer on a busy machine; the tests never measure
// time, they only stop waiting for something that will not come.
constexpr std::chrono::seconds kPatience{90};

inline bool executableOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string list = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(':', start);
    std::string dir = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// A temporary folder, removed with its contents at the end; unique per process and per use.
using TempFolder = testsupport::TestFolder;

// A child process started with an argument vector and an environment of our choosing, its standard output
// and error gathered by a thread so the test can wait for a line while the child runs.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment) {
    std::vector<std::string> arguments = argv;
    std::vector<char*> argp;
    for (auto& argument : arguments) argp.push_back(argument.data());
    argp.push_back(nullptr);
    std::vector<std::string> env;
    for (const auto& [name, value] : environment) env.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    started_ = posix_spawnp(&pid_, argp[0], &actions, nullptr, argp.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    reader_ = std::thread([this, fd = ends[0]] {
      char buffer[4096];
      ssize_t count;
      while ((count = ::read(fd, buffer, sizeof buffer)) > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        output_.append(buffer, static_cast<std::size_t>(count));
      }
      ::close(fd);
    });
  }
  ~Child() {
    if (started_ && !status_) {
      ::kill(pid_, SIGKILL);
      wait();
    }
    if (reader_.joinable()) reader_.join();
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return started_; }
  pid_t pid() const { return pid_; }
  std::string output() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return output_;
  }
  // Waits until the output holds `text` (`times` times); false if the child ended or patience ran out first.
  bool waitForOutput(const std::string& text, int times = 1, std::chrono::seconds patience = kPatience) {
    auto seen = [&] {
      std::string all = output();
      int found = 0;
      for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++found;
      return found >= times;
    };
    auto until = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < until) {
      if (seen()) return true;
      if (exited()) return seen();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  void signal(int number) {
    if (started_ && !status_) ::kill(pid_, number);
  }
  // The exit status (128 + signal for a child killed by one); -1 if it had to be killed after our patience.
  int wait(std::chrono::seconds patience = kPatience) {
    if (!started_) return -1;
    auto until = std::chrono::steady_clock::now() + patience;
    while (!exited()) {
      if (std::chrono::steady_clock::now() >= until) {
        ::kill(pid_, SIGKILL);
        int raw = 0;
        ::waitpid(pid_, &raw, 0);
        status_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (reader_.joinable()) reader_.join();
    return *status_;
  }

 private:
  bool exited() {
    if (status_) return true;
    int raw = 0;
    if (::waitpid(pid_, &raw, WNOHANG) != pid_) return false;
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return true;
  }

  pid_t pid_ = -1;
  bool started_ = false;
  std::optional<int> status_;
  mutable std::mutex mutex_;
  std::string output_;
  std::thread reader_;
};

// The environment of the test process, minus any display, plus what every game child needs: silent sound,
// no leak report from the system's GL and D-Bus libraries at exit, logs in a folder of the test's own.
inline std::map<std::string, std::string> childEnvironment(const std::string& stateFolder) {
  std::map<std::string, std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    std::size_t equals = text.find('=');
    if (equals != std::string::npos) environment[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XAUTHORITY", "LANEFIRE_FONT"}) {
    environment.erase(name);
  }
  environment["ALSOFT_DRIVERS"] = "null";
  environment["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1";
  environment["XDG_STATE_HOME"] = stateFolder;
  environment["XDG_DATA_HOME"] = stateFolder;
  return environment;
}

// An X server of the test's own on a free display (Xvfb picks the number and tells it through a pipe), so
// tests never meet each other's windows or the developer's desktop.
class VirtualDisplay {
 public:
  static bool available() { return executableOnPath("Xvfb") && executableOnPath("xvfb-run"); }

  explicit VirtualDisplay(const std::string& screen = "1600x900x24") {
    int ends[2];
    if (::pipe(ends) != 0) return;
    std::string fd = std::to_string(ends[1]);
    std::vector<std::string> arguments{"Xvfb", "-displayfd", fd,    "-screen", "0",
                                       screen, "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> argp;
    for (auto& argument : arguments) argp.push_back(argument.data());
    argp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    bool spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argp.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (spawned) {
      std::string number;
      pollfd wanted{ends[0], POLLIN, 0};
      char c;
      while (::poll(&wanted, 1, static_cast<int>(kPatience.count() * 1000)) > 0 && ::read(ends[0], &c, 1) == 1) {
        if (c == '\n') break;
        number += c;
      }
      if (!number.empty()) display_ = ":" + number;
    } else {
      pid_ = -1;
    }
    ::close(ends[0]);
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int raw = 0;
      ::waitpid(pid_, &raw, 0);
    }
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool ready() const { return !display_.empty(); }
  const std::string& name() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// A screenshot read back: 8-bit RGB, top row first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  static std::optional<Picture> read(const std::string& path) {
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (data == nullptr) return std::nullopt;
    Picture picture{width, height,
                    std::vector<std::uint8_t>(data, data + static_cast<std::size_t>(width) * height * 3)};
    stbi_image_free(data);
    return picture;
  }
  struct Rgb {
    int r, g, b;
  };
  Rgb at(int x, int y) const {
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  // Pixels in [x0, x1) × [y0, y1) that satisfy `test`.
  template <class Test>
  int count(int x0, int y0, int x1, int y1, Test&& test) const {
    int found = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
        if (test(at(x, y))) ++found;
      }
    }
    return found;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Picture::Rgb& c) {
  return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// A data folder with the game's own set-up files from data/ (physics layers, input map, advertising, …,
// clips, sounds) and, instead of its scenes, the scenes a test writes.
inline void prepareData(const fs::path& data) {
  fs::create_directories(data / "scenes");
  for (const auto& entry : fs::directory_iterator(LANEFIRE_DATA_DIR)) {
    const fs::path& file = entry.path();
    if (entry.is_regular_file() && file.extension() == ".json" && file.filename() != "scenes.json") {
      fs::copy_file(file, data / file.filename(), fs::copy_options::overwrite_existing);
    }
  }
  for (const char* folder : {"clips", "sounds"}) {
    fs::copy(fs::path(LANEFIRE_DATA_DIR) / folder, data / folder,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
}

}  // namespace desktoptest
