/*
 * Finds helper programs and runs them with fork and execv, their output going to a file. The state
 * is pid_: the constructor sets it and wait() resets it to -1 once the child has ended, after
 * which wait(), stop() and the destructor have nothing left to do. execv does not search PATH, so
 * argv[0] should be a full path such as findProgram() returns.
 */
#include "child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace kelo::testing {

std::string findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream directories(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
  std::string directory;
  while (std::getline(directories, directory, ':')) {
    const std::string candidate = directory + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  // Server programs often live in sbin, which a user's PATH may lack.
  for (const char* sbin : {"/usr/sbin/", "/sbin/"}) {
    const std::string candidate = sbin + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& outputPath) {
  std::vector<char*> args;
  // The pointers refer to the strings in argv, which outlive the fork, and execv needs the null at
  // the end.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // O_CLOEXEC closes this descriptor in the new program; the copies that dup2 makes for output and
  // error do not inherit the flag and stay open.
  const int outputFd = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (outputFd < 0) throw std::runtime_error("cannot open " + outputPath);
  pid_ = ::fork();
  if (pid_ < 0) {
    ::close(outputFd);
    throw std::runtime_error("fork failed");
  }
  // In the child, execv returns only on failure. _exit(127) then ends it without running the
  // parent's exit handlers or flushing its copied buffers, so a program that cannot be run shows
  // as status 127 from wait() and not as an exception.
  if (pid_ == 0) {
    ::dup2(outputFd, STDOUT_FILENO);
    ::dup2(outputFd, STDERR_FILENO);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(outputFd);
}

ChildProcess::~ChildProcess() { stop(); }

int ChildProcess::wait() {
  if (pid_ < 0) return -1;
  int status = 0;
  // A signal handled by the test process can interrupt the wait, which is then simply repeated.
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Forgetting the id keeps a later stop() from signalling another process that has been given the
  // same number.
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::stop() {
  if (pid_ < 0) return;
  ::kill(pid_, SIGTERM);
  wait();
}

bool runToCompletion(const std::vector<std::string>& argv, const std::string& outputPath) {
  ChildProcess process(argv, outputPath);
  return process.wait() == 0;
}

}  // namespace kelo::testing
