// Fakes for the shell's platform seams: a window that records what was done
// to it and can be told to fail, and the program around it.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/app_control.hpp"
#include "platform/notifier.hpp"
#include "platform/window.hpp"

namespace kelo::testing {

class FakeWindow : public platform::AppWindow {
 public:
  explicit FakeWindow(std::string label = "main") : label_(std::move(label)) {}
  std::string_view label() const override { return label_; }
  bool show() override { return record("show"); }
  bool unminimize() override { return record("unminimize"); }
  bool focus() override { return record("focus"); }
  bool hide() override { return record("hide"); }

  std::vector<std::string> calls;
  std::vector<std::string> failing;  // steps that report failure

 private:
  // Logs the step before looking for a failure, so a step told to fail still appears in calls.
  // With failing set to {"focus"}, focus() is logged and returns false, while show() returns true.
  bool record(const std::string& step) {
    calls.push_back(step);
    for (const auto& failure : failing) {
      if (failure == step) return false;
    }
    return true;
  }
  // label() hands out a view into this string, which is valid only as long as the window lives.
  std::string label_;
};

class FakeDirectory : public platform::WindowDirectory {
 public:
  // Does not own the window, which must outlive the directory. A null pointer makes find() return
  // null for every label, as if the window were gone.
  explicit FakeDirectory(platform::AppWindow* window) : window_(window) {}
  platform::AppWindow* find(std::string_view label) override {
    return window_ && window_->label() == label ? window_ : nullptr;
  }

 private:
  platform::AppWindow* window_;
};

class FakeEvents : public platform::EventSender {
 public:
  void emitToAll(std::string_view event, const nlohmann::json& payload) override {
    // Copies the name, so the record stays valid after the caller's text is gone.
    sent.emplace_back(std::string(event), payload);
  }
  std::vector<std::pair<std::string, nlohmann::json>> sent;
};

// Thrown by exitNow() instead of ending the process, so a test can catch it and read the status. A
// [[noreturn]] function may leave by an exception.
struct ExitCalled {
  int status;
};

class FakeLifecycle : public platform::AppLifecycle {
 public:
  bool requestExit(int status) override {
    // Recorded even when loopRunning is false and the request is turned down.
    requested.push_back(status);
    return loopRunning;
  }
  [[noreturn]] void exitNow(int status) override { throw ExitCalled{status}; }

  bool loopRunning = true;
  std::vector<int> requested;
};

class FakeNotifier : public platform::Notifier {
 public:
  std::optional<std::string> show(std::string_view title, std::string_view body) override {
    shown.emplace_back(std::string(title), std::string(body));
    return failure;
  }
  std::vector<std::pair<std::string, std::string>> shown;
  // Unset means success. The notification is recorded in shown either way.
  std::optional<std::string> failure;
};

}  // namespace kelo::testing
