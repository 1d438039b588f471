// The running desktop shell on GTK: event loop, the window `main`, the tray
// icon. The platform-free rules (tray menu, close-to-tray) decide; this
// class carries them out.
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "assets/embedded_assets.hpp"
#include "bridge/bridge.hpp"
#include "platform/app_control.hpp"
#include "platform/engine_memory.hpp"
#include "platform/window.hpp"
#include "platform/window_queries.hpp"

namespace kelo::platform::gtk {

class AssetServer;
struct AssetServerFailure;
class GtkMainWindow;
class TrayIndicator;

class GtkShell final : public WindowDirectory,
                       public WindowQueryDirectory,
                       public EventSender,
                       public AppLifecycle,
                       public DelayedWork,
                       public EngineMemory {
 public:
  // The page is served at `pagePort` on loopback, and only there.
  GtkShell(bridge::Bridge& bridge, const assets::AssetTable& assets, std::uint16_t pagePort);
  ~GtkShell() override;

  // Initialises GTK, the webview context and the asset server. The error's
  // description when the shell cannot be built. Another program holding the
  // page's port is no such error: the window then says so and offers to try
  // again.
  std::optional<std::string> build();
  // Opens the window and the tray once the loop is ready, then runs the
  // loop until the program ends; returns the exit status. A failure to
  // create the window or tray ends the process with a diagnostic.
  int run();

  // The window `main` is mapped and not minimised: its page is visible.
  bool mainWindowShown() const;
  // Whether the page of `main` listens to `event` now.
  bool pageListensTo(std::string_view event) const;
  // The way the tray's "Beenden" ends the program (the orderly quit); this
  // shell's own loop end until set.
  void setQuitPath(AppLifecycle& quit) { quitPath_ = &quit; }

  AppWindow* find(std::string_view label) override;
  WindowQueries* queriesFor(std::string_view label) override;
  void emitToAll(std::string_view event, const nlohmann::json& payload) override;
  bool requestExit(int status) override;
  [[noreturn]] void exitNow(int status) override;
  void runAfter(std::chrono::milliseconds delay, std::function<void()> work) override;
  void giveBackUnused(std::function<void(std::string how)> done) override;

 private:
  void startUp();
  std::string writeTrayIcon() const;
  // Starts the asset server unless it runs; true when it does.
  bool servePage();
  // Closes the page before the process ends: the webview and its context
  // are released and the loop turns until the web engine's helper processes
  // have taken their leave, so the storage they hold is written.
  void closePage();

  bridge::Bridge& bridge_;
  const assets::AssetTable& assets_;
  std::uint16_t pagePort_;
  std::string dataDir_;
  WebKitWebContext* context_ = nullptr;
  std::unique_ptr<AssetServer> server_;
  std::unique_ptr<GtkMainWindow> window_;
  std::unique_ptr<TrayIndicator> tray_;
  AppLifecycle* quitPath_ = this;
  int exitStatus_ = 0;
  bool loopRunning_ = false;
};

}  // namespace kelo::platform::gtk
