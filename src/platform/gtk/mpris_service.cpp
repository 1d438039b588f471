/*
 * Publishes the state of a MediaControlsSource as two D-Bus interfaces at one object path and
 * turns incoming method calls into requests to that source. The constructor asks for the bus name;
 * onBusAcquired later registers both interfaces with the same pair of handlers. Property reads and
 * change signals both get player values from playerProperty, so a client that asks and one that
 * listens see the same formatting. connection_ is also the on/off switch: while it is null,
 * neither signal is sent. The free function at the end prepares the environment that child
 * processes inherit and does not touch the service.
 */
#include "platform/gtk/mpris_service.hpp"

#include <unistd.h>

#include <cstring>
#include <variant>

#include "config/shell_config.hpp"
#include "media_controls/media_metadata.hpp"

namespace kelo::platform::gtk {
namespace {

namespace mc = media_controls;

// MPRIS fixes this path and both interface names, and clients look for them literally; the
// interface names must also match the introspection XML, where they are looked up for
// registration.
constexpr const char* OBJECT_PATH = "/org/mpris/MediaPlayer2";
constexpr const char* ROOT_INTERFACE = "org.mpris.MediaPlayer2";
constexpr const char* PLAYER_INTERFACE = "org.mpris.MediaPlayer2.Player";
// The process id is appended, so pid 4321 ends in "instance4321". The word before the number is
// needed because an element of a bus name may not begin with a digit.
constexpr const char* BUS_NAME_PREFIX = "org.mpris.MediaPlayer2.kelodeved.instance";
// The desktop entry the package installs (packaging/kelo-deved.desktop).
constexpr const char* DESKTOP_ENTRY = "kelo-deved";
constexpr const char* NOT_SUPPORTED = "org.freedesktop.DBus.Error.NotSupported";

// Volume, LoopStatus and Shuffle stay with the page's own controls.
constexpr const char* INTROSPECTION = R"(<node>
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek"><arg direction="in" type="x" name="Offset"/></method>
    <method name="SetPosition">
      <arg direction="in" type="o" name="TrackId"/>
      <arg direction="in" type="x" name="Position"/>
    </method>
    <method name="OpenUri"><arg direction="in" type="s" name="Uri"/></method>
    <signal name="Seeked"><arg type="x" name="Position"/></signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Rate" type="d" access="read"/>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Position" type="x" access="read">
      <annotation name="org.freedesktop.DBus.Property.EmitsChangedSignal" value="false"/>
    </property>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read">
      <annotation name="org.freedesktop.DBus.Property.EmitsChangedSignal" value="false"/>
    </property>
  </interface>
</node>)";

// The result goes straight back into playerProperty, so each string must match one compared there.
// A new enumerator needs a case here and a branch there, otherwise it ends as an empty name
// without a value.
const char* propertyName(MediaProperty property) {
  switch (property) {
    case MediaProperty::PlaybackStatus: return "PlaybackStatus";
    case MediaProperty::Metadata: return "Metadata";
    case MediaProperty::CanGoNext: return "CanGoNext";
    case MediaProperty::CanGoPrevious: return "CanGoPrevious";
    case MediaProperty::CanPlay: return "CanPlay";
    case MediaProperty::CanPause: return "CanPause";
    case MediaProperty::CanSeek: return "CanSeek";
  }
  return "";
}

// Wraps one variant alternative in the matching D-Bus type: text as "s", an object path as "o", a
// number as "x". What is left must be the list of names; another alternative added to the variant
// would make std::get throw. The result is a floating reference that the enclosing builder takes
// over.
GVariant* metadataValue(const mc::MetadataValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return g_variant_new_string(text->c_str());
  if (const auto* path = std::get_if<mc::ObjectPath>(&value)) return g_variant_new_object_path(path->path.c_str());
  if (const auto* number = std::get_if<std::int64_t>(&value)) return g_variant_new_int64(*number);
  const auto& names = std::get<std::vector<std::string>>(value);
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("as"));
  for (const auto& name : names) g_variant_builder_add(&list, "s", name.c_str());
  return g_variant_builder_end(&list);
}

// Built anew from the current track on each call, for reads and change signals alike.
// buildMetadata chooses the keys; this only boxes each value for the "a{sv}" dictionary.
GVariant* metadataOf(const mc::MediaState& state, mc::CoverFiles& covers) {
  GVariantBuilder map;
  g_variant_builder_init(&map, G_VARIANT_TYPE("a{sv}"));
  for (const auto& entry : mc::buildMetadata(state.track, covers.urlFor(state.track.coverImage))) {
    g_variant_builder_add(&map, "{sv}", entry.key.c_str(), metadataValue(entry.value));
  }
  return g_variant_builder_end(&map);
}

// With length 0 the null pointer is not read, and the result still has the type "as" that both
// properties declare.
GVariant* emptyStringList() { return g_variant_new_strv(nullptr, 0); }

// Answers the root interface from constants, independent of the playback state. Null means an
// unknown name, which onGetProperty turns into a D-Bus error.
GVariant* rootProperty(const char* property) {
  if (std::strcmp(property, "CanQuit") == 0 || std::strcmp(property, "CanRaise") == 0) {
    return g_variant_new_boolean(TRUE);
  }
  if (std::strcmp(property, "HasTrackList") == 0) return g_variant_new_boolean(FALSE);
  if (std::strcmp(property, "Identity") == 0) return g_variant_new_string(config::PRODUCT_NAME);
  if (std::strcmp(property, "DesktopEntry") == 0) return g_variant_new_string(DESKTOP_ENTRY);
  if (std::strcmp(property, "SupportedUriSchemes") == 0 || std::strcmp(property, "SupportedMimeTypes") == 0) {
    return emptyStringList();
  }
  return nullptr;
}

// Asks the source at each call and caches nothing. Returns a floating reference, or null for a
// name it does not know.
GVariant* playerProperty(const char* property, const MediaControlsSource& source, mc::CoverFiles& covers) {
  const auto& state = source.state();
  if (std::strcmp(property, "PlaybackStatus") == 0) {
    // The temporary string supplies the terminating zero and lives until the end of the statement;
    // GLib has made its own copy by then.
    return g_variant_new_string(std::string(mc::statusName(state.status())).c_str());
  }
  if (std::strcmp(property, "Metadata") == 0) return metadataOf(state, covers);
  // In microseconds, so a minute and a half is 90000000.
  if (std::strcmp(property, "Position") == 0) return g_variant_new_int64(source.positionUs());
  if (std::strcmp(property, "Rate") == 0 || std::strcmp(property, "MinimumRate") == 0 ||
      std::strcmp(property, "MaximumRate") == 0) {
    // Equal minimum and maximum tell clients that the speed is fixed, so they have no reason to
    // offer a speed control.
    return g_variant_new_double(1.0);
  }
  if (std::strcmp(property, "CanGoNext") == 0) return g_variant_new_boolean(state.canGoNext);
  if (std::strcmp(property, "CanGoPrevious") == 0) return g_variant_new_boolean(state.canGoPrevious);
  if (std::strcmp(property, "CanPlay") == 0) return g_variant_new_boolean(state.canPlay());
  if (std::strcmp(property, "CanPause") == 0) return g_variant_new_boolean(state.canPause());
  if (std::strcmp(property, "CanSeek") == 0) return g_variant_new_boolean(state.canSeek());
  if (std::strcmp(property, "CanControl") == 0) return g_variant_new_boolean(TRUE);
  return nullptr;
}

}  // namespace

MprisService::MprisService(MediaControlsSource& source)
    : source_(source),
      busName_(std::string(BUS_NAME_PREFIX) + std::to_string(getpid())),
      covers_(std::filesystem::path(g_get_user_runtime_dir()) / config::IDENTIFIER / "media-covers") {
  // Parsed before the name is requested because onBusAcquired needs it. If parsing fails the
  // pointer is null and no object gets registered.
  introspection_ = g_dbus_node_info_new_for_xml(INTROSPECTION, nullptr);
  // Only starts the request; the callbacks arrive later through the main loop with this object as
  // user data. DO_NOT_QUEUE makes a taken name fail at once, ending in onNameLost, instead of
  // waiting for its owner to leave.
  ownerId_ = g_bus_own_name(G_BUS_TYPE_SESSION, busName_.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, onBusAcquired,
                            nullptr, onNameLost, this, nullptr);
}

// The objects go first, while the connection is still held, then the name, and last the
// introspection data they were registered from.
MprisService::~MprisService() {
  unregisterObjects();
  if (ownerId_) g_bus_unown_name(ownerId_);
  if (introspection_) g_dbus_node_info_unref(introspection_);
}

// Reached from both the loss of the name and the destructor, so a second call must do nothing; the
// null connection_ sees to that. An id of 0 stands for a registration that failed and is skipped.
void MprisService::unregisterObjects() {
  if (!connection_) return;
  if (rootObjectId_) g_dbus_connection_unregister_object(connection_, rootObjectId_);
  if (playerObjectId_) g_dbus_connection_unregister_object(connection_, playerObjectId_);
  rootObjectId_ = playerObjectId_ = 0;
  g_object_unref(connection_);
  connection_ = nullptr;
}

void MprisService::onBusAcquired(GDBusConnection* connection, const gchar*, gpointer self) {
  auto* service = static_cast<MprisService*>(self);
  // Without introspection data there is nothing to register. With a connection already held, going
  // on would overwrite its pointer and ids and lose the means to release them.
  if (!service->introspection_ || service->connection_) return;
  // The null entry is the property setter: the introspection data declares each property as
  // read-only.
  static const GDBusInterfaceVTable vtable = {onMethodCall, onGetProperty, nullptr, {nullptr}};
  // Takes a reference of its own, given back in unregisterObjects.
  service->connection_ = G_DBUS_CONNECTION(g_object_ref(connection));
  service->rootObjectId_ = g_dbus_connection_register_object(
      connection, OBJECT_PATH, g_dbus_node_info_lookup_interface(service->introspection_, ROOT_INTERFACE), &vtable,
      service, nullptr, nullptr);
  service->playerObjectId_ = g_dbus_connection_register_object(
      connection, OBJECT_PATH, g_dbus_node_info_lookup_interface(service->introspection_, PLAYER_INTERFACE), &vtable,
      service, nullptr, nullptr);
}

// Also called when no bus could be reached; connection_ is then still null and nothing happens.
void MprisService::onNameLost(GDBusConnection*, const gchar*, gpointer self) {
  // Without the name nobody finds the objects; a later bus does not come
  // back on its own in this session.
  static_cast<MprisService*>(self)->unregisterObjects();
}

// Serves both interfaces by method name alone, which works because no name occurs in both. GDBus
// checks the arguments against the introspection data before calling, so the format strings below
// fit what arrives.
void MprisService::onMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
  auto* service = static_cast<MprisService*>(self);
  const auto action = mc::actionOfMethod(method);
  if (!action) {
    // An error is still a reply; without one the caller would wait until its own timeout.
    g_dbus_method_invocation_return_dbus_error(invocation, NOT_SUPPORTED, "Opening addresses is not supported");
    return;
  }
  mc::DesktopRequest request{*action};
  if (*action == mc::DesktopAction::Seek) {
    // GLib writes a 64-bit integer through this pointer, so the field has to be exactly that wide.
    // The offset is signed: -5000000 asks for five seconds back.
    g_variant_get(parameters, "(x)", &request.offsetUs);
  } else if (*action == mc::DesktopAction::SetPosition) {
    const gchar* path = nullptr;
    // "&o" lends a pointer into parameters instead of copying, so it must not be freed here.
    g_variant_get(parameters, "(&ox)", &path, &request.positionUs);
    request.trackPath = path ? path : "";
  }
  // Answered first: Quit may end the program inside the request.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  service->source_.request(request);
}

// Only two interfaces are registered, so whatever is not the root one is the player. GDBus expects
// either a value or a set error, which is why null is paired with g_set_error.
GVariant* MprisService::onGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
                                      const gchar* property, GError** error, gpointer self) {
  auto* service = static_cast<MprisService*>(self);
  GVariant* value = std::strcmp(interface, ROOT_INTERFACE) == 0 ? rootProperty(property)
                                                                : playerProperty(property, service->source_, service->covers_);
  if (!value) g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", property);
  return value;
}

// Sends one signal for the whole batch: PlaybackStatus and CanPause changing together give one
// dictionary with two entries. The values are read from the source now, so it must already hold
// the new state.
void MprisService::propertiesChanged(std::span<const MediaProperty> changed) {
  if (!connection_ || changed.empty()) return;
  GVariantBuilder values;
  g_variant_builder_init(&values, G_VARIANT_TYPE("a{sv}"));
  for (const auto property : changed) {
    const char* name = propertyName(property);
    g_variant_builder_add(&values, "{sv}", name, playerProperty(name, source_, covers_));
  }
  // Stays empty because the new values travel in the signal itself and clients need not ask again.
  GVariantBuilder invalidated;
  g_variant_builder_init(&invalidated, G_VARIANT_TYPE("as"));
  // The null destination broadcasts to all listeners. g_variant_new consumes both builders, so
  // neither is cleared afterwards.
  g_dbus_connection_emit_signal(connection_, nullptr, OBJECT_PATH, "org.freedesktop.DBus.Properties",
                                "PropertiesChanged",
                                g_variant_new("(sa{sv}as)", PLAYER_INTERFACE, &values, &invalidated), nullptr);
}

// Position sends no change signal, so clients advance it by themselves and need this to learn of a
// jump. The cast gives the variadic call the exact type that "x" reads.
void MprisService::seeked(std::int64_t positionUs) {
  if (!connection_) return;
  g_dbus_connection_emit_signal(connection_, nullptr, OBJECT_PATH, PLAYER_INTERFACE, "Seeked",
                                g_variant_new("(x)", static_cast<gint64>(positionUs)), nullptr);
}

// The order is fixed: open the connection, fetch the accessibility address through it, and only
// then overwrite the session address.
void keepSessionBusFromWebProcesses() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  // Without a session bus there is nothing to share and nothing to hide.
  if (!bus) return;
  // GDBus keeps the shared connection only while someone holds it; once the
  // address is cleared it could not be opened again.
  static GDBusConnection* const heldForTheRun = bus;
  (void)heldForTheRun;

  // An address already in the environment is kept, and NO_AT_BRIDGE=1 turns the bridge off; both
  // make the lookup pointless. g_strcmp0 accepts the null of an unset variable.
  const bool accessibilityWanted = !g_getenv("AT_SPI_BUS_ADDRESS") && g_strcmp0(g_getenv("NO_AT_BRIDGE"), "1") != 0;
  if (accessibilityWanted) {
    constexpr int LOOKUP_TIMEOUT_MS = 2000;
    // Blocks the caller for two seconds at most. On an error, a timeout or a reply of another type
    // the result is null and the variable stays unset.
    if (GVariant* reply = g_dbus_connection_call_sync(bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                                       nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE,
                                                       LOOKUP_TIMEOUT_MS, nullptr, nullptr)) {
      const gchar* address = nullptr;
      g_variant_get(reply, "(&s)", &address);
      // The address points into reply, so it is copied into the environment before reply is
      // released.
      if (address && *address) g_setenv("AT_SPI_BUS_ADDRESS", address, TRUE);
      g_variant_unref(reply);
    }
  }
  // An address no client can open: children fail fast instead of looking
  // for a bus elsewhere.
  g_setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", TRUE);
}

}  // namespace kelo::platform::gtk
