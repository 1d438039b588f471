// The updater's two operations for the page: `updater:check` and
// `updater:download_and_install`, with the progress events
// `kelo-update-progress`.
//
// check {timeoutMs} → null, or {version, currentVersion, date, body,
// rawJson}; a failed check rejects with a short text.
// download_and_install {version} → progress events
//   {"event":"Started","data":{"contentLength"?}},
//   {"event":"Progress","data":{"chunkLength"}} per chunk,
//   {"event":"Finished","data":{}};
// then the signature check; on success the installer is started and the
// program ends with status 0; any failure rejects and the program runs on.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "bridge/bridge.hpp"
#include "platform/app_control.hpp"
#include "platform/installer_launcher.hpp"
#include "updater/updater.hpp"

namespace kelo::app {

inline constexpr const char* UPDATE_PROGRESS_EVENT = "kelo-update-progress";

struct UpdaterWiring {
  std::shared_ptr<updater::Updater> updater;
  std::string installerCommand;
  // Runs blocking network work away from the main thread.
  std::function<void(std::function<void()>)> runInBackground;
  bridge::MainThreadPoster postToMainThread;
  // The rest are used on the main thread only and outlive the bridge.
  platform::EventSender* events = nullptr;
  platform::InstallerLauncher* launcher = nullptr;
  platform::AppLifecycle* lifecycle = nullptr;
};

void registerUpdaterOperations(bridge::Bridge& bridge, UpdaterWiring wiring);

// A detached worker thread per job.
void runOnNewThread(std::function<void()> job);

}  // namespace kelo::app
