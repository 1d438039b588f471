// One copy per user session on GIO: the copy that owns the application id
// as a name on the session bus is the running one (GApplication's
// uniqueness); a later start calls its org.freedesktop.Application.Activate.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/single_instance.hpp"

namespace kelo::platform::gtk {

class GioSingleInstance final : public SingleInstance {
 public:
  // `applicationId` is a valid D-Bus name (the program's identifier).
  explicit GioSingleInstance(std::string applicationId);
  ~GioSingleInstance() override;
  GioSingleInstance(const GioSingleInstance&) = delete;
  GioSingleInstance& operator=(const GioSingleInstance&) = delete;

  Claim claim() override;
  std::optional<std::string> askRunningCopyToShow() override;
  void onLaterStart(std::function<void()> handler) override;

 private:
  static void onActivate(GApplication*, gpointer self);

  std::string applicationId_;
  GApplication* application_ = nullptr;
  std::function<void()> laterStart_;
};

}  // namespace kelo::platform::gtk
