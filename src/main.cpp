// Program entry: the start-up sequence, in its fixed order. Everything else
// lives in app/, bridge/, notify/ and platform/.
#include <chrono>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <variant>

#include "app/give_back_memory_command.hpp"
#include "app/orderly_quit.hpp"
#include "app/search_request_command.hpp"
#include "app/shell_operations.hpp"
#include "app/single_instance.hpp"
#include "app/updater_operations.hpp"
#include "audio_output/audio_output_router.hpp"
#include "assets/embedded_assets.hpp"
#include "bridge/bootstrap_script.hpp"
#include "bridge/bridge.hpp"
#include "config/page_server_port.hpp"
#include "config/search_origin.hpp"
#include "config/shell_config.hpp"
#include "media_controls/media_controls.hpp"
#include "config/updater_config.hpp"
#include "notify/import_notification.hpp"
#include "platform/gtk/gio_single_instance.hpp"
#include "platform/gtk/gtk_shell.hpp"
#include "platform/gtk/libnotify_notifier.hpp"
#include "platform/gtk/main_thread.hpp"
#include "platform/gtk/mpris_service.hpp"
#include "platform/gtk/process_tree.hpp"
#include "platform/gtk/pulse_audio_outputs.hpp"
#include "platform/gtk/spawned_installer.hpp"
#include "platform/gtk/web_painting.hpp"
#include "platform/gtk/web_process_memory.hpp"
#include "relay/relay.hpp"

namespace {

[[noreturn]] void stop(const char* what, const std::string& description) {
  std::cerr << what << ": " << description << std::endl;
  std::exit(EXIT_FAILURE);
}

constexpr const char* RELAY_FAILED = "YouTube-Music-Suche konnte nicht initialisiert werden";
constexpr const char* SHELL_FAILED = "KELO DEVED konnte nicht gestartet werden";

}  // namespace

int main() {
  using namespace kelo;

  // The environment the web processes inherit is settled while this is the
  // only thread.
  platform::gtk::paintOnCpuWhereGraphicsAreEmulated();
  platform::gtk::keepWebProcessHeapsCompact();

  // One copy per user session: a later start brings the running copy's
  // window back and ends here, before it builds anything of its own.
  platform::gtk::GioSingleInstance instance(config::IDENTIFIER);
  const auto role = app::claimOrHandOver(instance);
  if (const auto* failure = std::get_if<std::string>(&role)) stop(SHELL_FAILED, *failure);
  if (std::get<app::StartRole>(role) == app::StartRole::HandedOver) return EXIT_SUCCESS;
  const auto pagePort = config::pageServerPort();
  if (!pagePort) stop(SHELL_FAILED, "KELO_TEST_PAGE_PORT holds no port number");

  // 1. The one HTTP client of the run, before anything else.
  std::shared_ptr<relay::RelayClient> relayClient;
  try {
    relayClient = relay::RelayClient::create();
  } catch (const std::exception& error) {
    stop(RELAY_FAILED, error.what());
  }

  // 2. Shared shell state: the relay client is held for the whole run by the
  //    command that uses it.
  // 3. Services for the page: desktop notifications, then the self-updater.
  //    The session bus is the shell's alone: the webview's processes must
  //    not export media controls of their own.
  platform::gtk::keepSessionBusFromWebProcesses();
  if (!platform::gtk::LibnotifyNotifier::install(config::PRODUCT_NAME)) {
    stop(SHELL_FAILED, "the notification service could not be set up");
  }
  platform::gtk::LibnotifyNotifier notifier;
  std::shared_ptr<updater::Updater> selfUpdater;
  try {
    selfUpdater = std::make_shared<updater::Updater>(config::updaterSettings());
  } catch (const std::exception& error) {
    stop(SHELL_FAILED, error.what());
  }
  platform::gtk::SpawnedInstaller installer;

  // 4. The program's own two commands.
  bridge::Bridge bridge(bridge::newCallToken(), platform::gtk::postToMainThread);
  app::registerSearchRequest(bridge, relayClient, config::searchTargetOrigin());
  notify::registerNotifyImport(bridge, notifier);

  // 5./6. Configuration and the stored UI files; the start-up hook and
  //    close-to-tray are wired inside the shell.
  const assets::AssetTable assets(assets::embeddedAssets());
  platform::gtk::GtkShell shell(bridge, assets, *pagePort);
  // Every orderly end (tray, media controls, updater) lets the page write
  // what it holds first.
  app::QuitSequence quit({
      .windows = shell,
      .events = shell,
      .lifecycle = shell,
      .delayed = shell,
      .pageListens = [&shell](std::string_view event) { return shell.pageListensTo(event); },
  });
  app::registerQuitReady(bridge, quit);
  // The page's word after an import: the engine returns what it left behind.
  app::registerGiveBackMemory(bridge, shell);
  shell.setQuitPath(quit);
  // The built-in operations of the permission set that need the shell.
  app::registerShellOperations(bridge, shell, shell);
  app::registerUpdaterOperations(bridge, app::UpdaterWiring{
                                             .updater = selfUpdater,
                                             .installerCommand = config::UPDATE_INSTALLER_COMMAND,
                                             .runInBackground = app::runOnNewThread,
                                             .postToMainThread = platform::gtk::postToMainThread,
                                             .events = &shell,
                                             .launcher = &installer,
                                             .lifecycle = &quit,
                                         });

  // The desktop's media controls: the page reports its player through
  // media_controls_update; the desktop's requests reach it as events.
  media_controls::MediaControls mediaControls({
      .windows = shell,
      .events = shell,
      .lifecycle = quit,
      .mainWindowShown = [&shell] { return shell.mainWindowShown(); },
      .clock =
          [] {
            return std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
          },
  });
  media_controls::registerMediaControlsUpdate(bridge, mediaControls);

  // The choice of audio output: the page lists the sound server's outputs
  // and picks one; the program's streams follow it.
  audio_output::AudioOutputRouter audioOutputs(shell, platform::gtk::isProgramProcess);
  audio_output::registerAudioOutputCommands(bridge, audioOutputs);

  // 7. Build the shell and run its loop; 8. happens once the loop is ready.
  if (auto error = shell.build()) stop(SHELL_FAILED, *error);
  app::openMainWindowOnLaterStart(instance, shell, shell);
  platform::gtk::MprisService mpris(mediaControls);
  mediaControls.setPublisher(&mpris);
  platform::gtk::PulseAudioOutputs soundServer(audioOutputs);
  audioOutputs.setMover(&soundServer);
  return shell.run();
}
