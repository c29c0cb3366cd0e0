/*
 * Starts an external program with an address as its only argument and returns without waiting for
 * it. Each started process id stays in children_ until the process is reaped, either in passing by
 * open() and the destructor or by waitForAll(), which blocks. No shell is involved, so characters
 * such as & or ; in the address reach the program unchanged.
 */
#include "platform/services/SpawnAddressOpener.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/core/Log.hpp"

// Must stay outside the namespace to name the C library's variable; it gives the child this
// process's environment.
extern char** environ;

namespace platform {

namespace {

// Owns the spawn attributes and file actions for one start.
class SpawnSetup {
 public:
  // Blocked and ignored signals would otherwise carry over into the started program. The two set
  // calls take effect only because the flags name them.
  SpawnSetup() {
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_init(&actions_);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setsigdefault(&attributes_, &all);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Closes every descriptor above standard error in the child, so it does not hold the game's
    // files open.
    posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
#endif
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  const posix_spawnattr_t* attributes() const { return &attributes_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
};

}  // namespace

SpawnAddressOpener::SpawnAddressOpener(Log& log, std::string program) : log_(&log), program_(std::move(program)) {}

// Children still running are not waited for and outlive this object.
SpawnAddressOpener::~SpawnAddressOpener() { reapEnded(); }

bool SpawnAddressOpener::open(const std::string& address) {
  reapEnded();
  SpawnSetup setup;
  // posix_spawnp takes non-const strings for historical reasons; it does not write to them.
  std::string program = program_;
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  const int failure = posix_spawnp(&child, program.c_str(), setup.actions(), setup.attributes(), argv, environ);
  // posix_spawnp returns the error number itself, so errno is not consulted. Success means only
  // that the program started.
  if (failure != 0) {
    log_->warning("Could not open the address \"" + address + "\": " + program_ + " could not be started (" +
                  std::strerror(failure) + ")");
    return false;
  }
  children_.push_back(child);
  return true;
}

void SpawnAddressOpener::reapEnded() {
  // WNOHANG makes waitpid return 0 for a running child, which therefore stays in the list. Without
  // this call, ended children would remain as zombies.
  std::erase_if(children_, [](pid_t child) {
    int status = 0;
    const pid_t ended = waitpid(child, &status, WNOHANG);
    // Gone already (reaped elsewhere) counts as ended too.
    return ended == child || (ended < 0 && errno == ECHILD);
  });
}

int SpawnAddressOpener::waitForAll() {
  int failed = 0;
  for (pid_t child : children_) {
    int status = 0;
    pid_t ended;
    do {
      ended = waitpid(child, &status, 0);
    } while (ended < 0 && errno == EINTR);
    // A nonzero exit or death by a signal counts as failed: exits 0 and 1 plus one killed child
    // give 2. Children reaped earlier are not included.
    if (ended == child && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) ++failed;
  }
  children_.clear();
  return failed;
}

}  // namespace platform
