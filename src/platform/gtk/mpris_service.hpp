// The desktop's media controls on Linux: an MPRIS 2 player on the session
// bus, named org.mpris.MediaPlayer2.kelodeved.instance<pid> so that every
// running instance has its own. It shows what the MediaControlsSource holds
// and hands every method call to it. Main thread only.
#pragma once

#include <gio/gio.h>

#include <string>

#include "media_controls/cover_files.hpp"

#include "platform/media_controls.hpp"

namespace kelo::platform::gtk {

class MprisService final : public MediaControlsPublisher {
 public:
  // Asks for the bus name; the objects appear once the bus is reached. A
  // session without a bus simply has no media controls.
  explicit MprisService(MediaControlsSource& source);
  ~MprisService() override;
  MprisService(const MprisService&) = delete;
  MprisService& operator=(const MprisService&) = delete;

  void propertiesChanged(std::span<const MediaProperty> changed) override;
  void seeked(std::int64_t positionUs) override;

  const std::string& busName() const { return busName_; }

 private:
  static void onBusAcquired(GDBusConnection* connection, const gchar* name, gpointer self);
  static void onNameLost(GDBusConnection* connection, const gchar* name, gpointer self);
  static void onMethodCall(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* interface,
                           const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                           gpointer self);
  static GVariant* onGetProperty(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* interface,
                                 const gchar* property, GError** error, gpointer self);
  void unregisterObjects();

  MediaControlsSource& source_;
  std::string busName_;
  guint ownerId_ = 0;
  GDBusConnection* connection_ = nullptr;
  GDBusNodeInfo* introspection_ = nullptr;
  guint rootObjectId_ = 0;
  guint playerObjectId_ = 0;
  // Imported tracks' covers as files the desktop can read, under the
  // user's runtime folder (the cache folder where there is none).
  media_controls::CoverFiles covers_;
};

// WebKitGTK's web process exports an MPRIS player of its own for any media
// the page plays (the embedded YouTube player's, an imported file's), and the
// setting that would stop it (the "MediaSession" feature) also keeps media
// elements from starting. So the desktop sees one player, the processes this
// program starts from here on get no session bus: the shell opens its
// connection now and holds it for the whole run (every library of the shell
// shares it), then clears the address its children inherit. The
// accessibility bus, which is otherwise looked up through the session bus,
// is handed on by address. Call on the main thread before GTK starts and
// before any thread reads the environment.
void keepSessionBusFromWebProcesses();

}  // namespace kelo::platform::gtk
