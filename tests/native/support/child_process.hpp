// Starts a helper program for a test (a TLS server, a certificate tool) and
// stops exactly that process again, by its id.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace kelo::testing {

// The full path of `name` on PATH, or empty when it is not installed.
std::string findProgram(const std::string& name);

class ChildProcess {
 public:
  // Runs argv[0] with its standard output and error going to `outputPath`.
  // Throws std::runtime_error when it cannot be started.
  ChildProcess(const std::vector<std::string>& argv, const std::string& outputPath);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits for the process to end by itself; returns its exit status, or -1
  // when a signal ended it.
  int wait();
  // Sends SIGTERM and waits; does nothing once the process has ended.
  void stop();

 private:
  pid_t pid_ = -1;
};

// Runs a program to its end; true when it exited with status 0.
bool runToCompletion(const std::vector<std::string>& argv, const std::string& outputPath);

}  // namespace kelo::testing
