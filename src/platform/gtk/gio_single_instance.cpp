#include "platform/gtk/gio_single_instance.hpp"

#include <iostream>

namespace kelo::platform::gtk {
namespace {

// The running copy answers from its event loop; a loaded machine or a page
// still starting may keep it a few seconds.
constexpr int HAND_OVER_TIMEOUT_MS = 15'000;

}  // namespace

GioSingleInstance::GioSingleInstance(std::string applicationId) : applicationId_(std::move(applicationId)) {}

GioSingleInstance::~GioSingleInstance() {
  if (application_) g_object_unref(application_);
}

SingleInstance::Claim GioSingleInstance::claim() {
  // A registered application cannot register again; a repeated claim (the
  // running copy did not answer) starts afresh.
  if (application_) g_object_unref(application_);
  application_ = g_application_new(applicationId_.c_str(), G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(application_, "activate", G_CALLBACK(onActivate), this);
  GError* error = nullptr;
  if (!g_application_register(application_, nullptr, &error)) {
    // The bus refused the name for another reason than a running copy.
    // Running on is what the program did before copies found each other;
    // the page server still keeps a second copy off the library's port.
    std::cerr << "KELO DEVED: cannot tell whether another copy runs: " << (error ? error->message : "unknown error")
              << std::endl;
    g_clear_error(&error);
    return Claim::First;
  }
  return g_application_get_is_remote(application_) ? Claim::AnotherIsRunning : Claim::First;
}

std::optional<std::string> GioSingleInstance::askRunningCopyToShow() {
  if (!application_) return "no copy was asked for";
  GDBusConnection* bus = g_application_get_dbus_connection(application_);
  const char* path = g_application_get_dbus_object_path(application_);
  if (!bus || !path) return "no session bus";
  // Activate with a reply, not g_application_activate(): that one is sent
  // without waiting, and this process could not tell whether anyone
  // showed a window.
  GVariantBuilder platformData;
  g_variant_builder_init(&platformData, G_VARIANT_TYPE_VARDICT);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus, applicationId_.c_str(), path, "org.freedesktop.Application",
                                                "Activate", g_variant_new("(a{sv})", &platformData), nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, HAND_OVER_TIMEOUT_MS, nullptr, &error);
  if (!reply) {
    std::string description = error ? error->message : "unknown error";
    g_clear_error(&error);
    return description;
  }
  g_variant_unref(reply);
  return std::nullopt;
}

void GioSingleInstance::onLaterStart(std::function<void()> handler) { laterStart_ = std::move(handler); }

void GioSingleInstance::onActivate(GApplication*, gpointer self) {
  auto* instance = static_cast<GioSingleInstance*>(self);
  if (instance->laterStart_) instance->laterStart_();
}

}  // namespace kelo::platform::gtk
