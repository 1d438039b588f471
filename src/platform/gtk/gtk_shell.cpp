/*
 * Runs the desktop shell on GTK's main loop, from start-up to an orderly end. build() prepares
 * GTK, the data folder, the web context and the page server, and has to succeed before run(),
 * whose first task creates the window and the tray from them. Window and tray call back into the
 * shell through lambdas holding `this`, so both are released before the context and the server.
 * Events for the page go through the bridge's listener table, looked up by the window's label.
 */
#include "platform/gtk/gtk_shell.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <variant>

#include <unistd.h>

#include "app/hide_on_close.hpp"
#include "app/port_held_page.hpp"
#include "app/tray_menu.hpp"
#include "bridge/event_hub.hpp"
#include "config/page_server_port.hpp"
#include "config/shell_config.hpp"
#include "platform/gtk/asset_server.hpp"
#include "platform/gtk/bridge_transport.hpp"
#include "platform/gtk/engine_memory_release.hpp"
#include "platform/gtk/main_window.hpp"
#include "platform/gtk/tray_indicator.hpp"
#include "platform/gtk/web_context.hpp"

namespace kelo::platform::gtk {
namespace {

constexpr const char* ICON_ASSET = "/icon-512.png";

// The caller owns the returned reference; null when the bytes do not decode as an image.
GdkPixbuf* pixbufFrom(const std::string& bytes) {
  auto* loader = gdk_pixbuf_loader_new();
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    // The pixbuf belongs to the loader, so without this reference it would go with the loader
    // below.
    if (pixbuf) g_object_ref(pixbuf);
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return pixbuf;
}

// "Beenden" arrives as a D-Bus call from the tray host; its reply is still
// queued when the loop ends and would be lost on exit.
void flushSessionBus() {
  // The connection is shared within the process, so flushing it here also sends what other code
  // queued on it. Without a bus there is nothing to flush.
  if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
  }
}

// Another program holding the port is written down here and shown in the
// window; every other failure ends the start-up.
std::optional<AssetServerFailure> startPageServer(const assets::AssetTable& assets, std::uint16_t port,
                                                  std::unique_ptr<AssetServer>& server) {
  // `server` is assigned only on success; an empty return therefore means that it now holds a
  // running server.
  auto started = AssetServer::start(assets, port);
  if (auto* failure = std::get_if<AssetServerFailure>(&started)) {
    if (failure->portHeld) std::cerr << "KELO DEVED: " << failure->description << std::endl;
    return *failure;
  }
  server = std::move(std::get<std::unique_ptr<AssetServer>>(started));
  return std::nullopt;
}

// _Exit runs no destructors and no exit handlers, as this is called from inside the loop with the
// shell only half built.
[[noreturn]] void failStartUp(const std::string& diagnostic) {
  std::cerr << diagnostic << std::endl;
  std::_Exit(EXIT_FAILURE);
}

}  // namespace

GtkShell::GtkShell(bridge::Bridge& bridge, const assets::AssetTable& assets, std::uint16_t pagePort)
    : bridge_(bridge), assets_(assets), pagePort_(pagePort) {}

// After run() only the server is left to release here; the other steps count when the shell goes
// without having run.
GtkShell::~GtkShell() {
  tray_.reset();
  window_.reset();
  server_.reset();
  if (context_) g_object_unref(context_);
}

std::optional<std::string> GtkShell::build() {
  // The program takes no command-line arguments, GTK's own included.
  if (!gtk_init_check(nullptr, nullptr)) return "GTK could not be initialised (no display?)";
  dataDir_ = std::string(g_get_user_data_dir()) + "/" + config::IDENTIFIER;
  // A folder that already exists counts as success; the mode, owner only, applies to folders
  // created here.
  if (g_mkdir_with_parents(dataDir_.c_str(), 0700) != 0) return "cannot create the data folder " + dataDir_;
  context_ = createWebContext(dataDir_);
  // The window does not exist until startUp(), so the view is looked up at each call and is null
  // before that.
  allowAutomation(context_, [this]() -> WebKitWebView* { return window_ ? window_->webView() : nullptr; });

  // A held port passes as success: the window calls servePage() again when it opens its page, and
  // on each retry.
  if (auto failure = startPageServer(assets_, pagePort_, server_); failure && !failure->portHeld) {
    return "the page server could not start: " + failure->description;
  }
  return std::nullopt;
}

bool GtkShell::servePage() { return server_ || !startPageServer(assets_, pagePort_, server_); }

int GtkShell::run() {
  // Queued before gtk_main(), so startUp() runs inside the loop and a requestExit() during it has
  // a loop to end.
  g_idle_add_full(
      G_PRIORITY_HIGH,
      [](gpointer self) -> gboolean {
        static_cast<GtkShell*>(self)->startUp();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
  loopRunning_ = true;
  gtk_main();
  // Cleared before closePage(), which still dispatches callbacks: a requestExit() from one of them
  // is refused and cannot change the status.
  loopRunning_ = false;
  closePage();
  flushSessionBus();
  return exitStatus_;
}

std::string GtkShell::writeTrayIcon() const {
  const auto icon = assets_.serve(ICON_ASSET);
  // An answer under another path is some other asset and counts as no icon.
  if (!icon || icon->path != ICON_ASSET) return {};
  // The indicator takes a file; written beside the webview data, replaced
  // atomically so a second instance never reads half a file.
  const std::string path = dataDir_ + "/kelo-deved-tray.png";
  // The process id keeps two instances from writing the same partial file: process 4242 writes
  // kelo-deved-tray.png.part-4242 and renames that.
  const std::string partial = path + ".part-" + std::to_string(getpid());
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(icon->bytes.data(), static_cast<std::streamsize>(icon->bytes.size()));
    if (!out) return {};
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) return {};
  return path;
}

void GtkShell::startUp() {
  const std::string origin = config::pageOrigin(pagePort_);
  const std::string pageUrl = origin + "/";
  GdkPixbuf* icon = nullptr;
  if (const auto iconFile = assets_.serve(ICON_ASSET); iconFile && iconFile->path == ICON_ASSET) {
    icon = pixbufFrom(iconFile->bytes);
  }
  window_ = std::make_unique<GtkMainWindow>(MainWindowSetup{
      .window = config::MAIN_WINDOW,
      .context = context_,
      .bridge = &bridge_,
      .pageUrl = pageUrl,
      .pageOrigin = origin,
      .servePage = [this] { return servePage(); },
      .portHeldPage = app::portHeldPage(pagePort_, pageUrl),
      .icon = icon,
      .onCloseRequested =
          [this] {
            // window_ is still null while the GtkMainWindow constructor runs, so a close arriving
            // then is not cancelled.
            return window_ && app::hideOnClose(app::WindowEventKind::CloseRequested, *window_) ==
                                  app::CloseOutcome::CancelClose;
          },
      .onDestroyed =
          [this] {
            // With no window left the program ends.
            requestExit(0);
          },
  });
  // gtk_window_set_icon() took its own reference in the constructor.
  if (icon) g_object_unref(icon);
  if (!window_->alive() || !window_->webView()) failStartUp("KELO DEVED: the main window could not be created");

  tray_ = std::make_unique<TrayIndicator>(config::IDENTIFIER, app::TRAY_TOOLTIP, writeTrayIcon(), app::TRAY_ITEMS,
                                          [this](std::string_view itemId) {
                                            // quitPath_ is read at each click, so a later
                                            // setQuitPath() still takes effect.
                                            app::handleTrayMenuItem(itemId, *this, *this, *quitPath_);
                                          });
}

bool GtkShell::mainWindowShown() const {
  if (!window_ || !window_->alive() || !window_->webView()) return false;
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(window_->webView()));
  // A window hidden to the tray is unmapped, but a minimised one can stay mapped, hence the second
  // test on the window state.
  if (!gtk_widget_get_mapped(toplevel)) return false;
  GdkWindow* surface = gtk_widget_get_window(toplevel);
  return surface && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_ICONIFIED) == 0;
}

AppWindow* GtkShell::find(std::string_view label) {
  if (window_ && window_->alive() && window_->label() == label) return window_.get();
  return nullptr;
}

WindowQueries* GtkShell::queriesFor(std::string_view label) {
  if (window_ && window_->alive() && window_->label() == label) return window_.get();
  return nullptr;
}

void GtkShell::emitToAll(std::string_view event, const nlohmann::json& payload) {
  if (!window_ || !window_->alive()) return;
  // The ids are forgotten when a new document commits. An event sent before that document has
  // registered its listeners is dropped, not queued.
  const auto ids = bridge_.events().listenersOf(window_->label(), event);
  if (ids.empty()) return;
  runEventScript(window_->webView(), bridge::eventDispatchScript(event, ids, payload));
}

bool GtkShell::pageListensTo(std::string_view event) const {
  if (!window_ || !window_->alive()) return false;
  return !bridge_.events().listenersOf(window_->label(), event).empty();
}

void GtkShell::giveBackUnused(std::function<void(std::string how)> done) {
  askPageToGiveBackMemory(window_ && window_->alive() ? window_->webView() : nullptr, std::move(done));
}

void GtkShell::runAfter(std::chrono::milliseconds delay, std::function<void()> work) {
  // GLib carries only a plain pointer, so the work moves to the heap; the destroy callback frees
  // it after its one run, or if the source is removed before.
  auto* held = new std::function<void()>(std::move(work));
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()),
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      held, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void GtkShell::closePage() {
  tray_.reset();
  window_.reset();
  if (context_) {
    // Cleared as well, or the destructor would release the context a second time.
    g_object_unref(context_);
    context_ = nullptr;
  }
  // The turns do not block: they run what is ready and stop at the first turn that finds nothing
  // to dispatch.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

bool GtkShell::requestExit(int status) {
  if (!loopRunning_ || gtk_main_level() == 0) return false;
  exitStatus_ = status;
  // This only marks the loop to end; run() continues with closePage() once the current callback
  // has returned.
  gtk_main_quit();
  return true;
}

void GtkShell::exitNow(int status) {
  tray_.reset();
  flushSessionBus();
  // std::exit does not unwind the stack, so run() never resumes and closePage() is skipped.
  std::exit(status);
}

}  // namespace kelo::platform::gtk
