// kelo-sync-server: keeps one library state per sync key and serves it to the
// player's devices over HTTPS.
//
//   kelo-sync-server add-key --database DB
//   kelo-sync-server list-keys --database DB
//   kelo-sync-server remove-key --database DB ID
//   kelo-sync-server serve --database DB --certificate PEM --private-key PEM
//                          [--address IP] [--port N] [--max-body-bytes N]
//                          [connection caps and time limits, see limit_options.hpp]
//
// DB is an SQLite file, or a PostgreSQL connection URI ("postgresql://…")
// that several serving processes may share.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include <glib-unix.h>
#include <glib.h>
#include <sodium.h>
#include <sys/resource.h>

#include "https_server.hpp"
#include "key_admin.hpp"
#include "limit_options.hpp"
#include "sync_keys.hpp"
#include "sync_protocol.hpp"
#include "sync_store.hpp"

namespace {

using namespace kelo::sync;

constexpr const char* USAGE =
    "usage: kelo-sync-server add-key --database DB\n"
    "       kelo-sync-server list-keys --database DB\n"
    "       kelo-sync-server remove-key --database DB ID\n"
    "       kelo-sync-server serve --database DB --certificate PEM --private-key PEM\n"
    "                              [--address IP] [--port N] [--max-body-bytes N]\n"
    "                              [--max-connections N] [--max-connections-per-address N]\n"
    "                              [--handshake-timeout S] [--header-timeout S] [--idle-timeout S]\n"
    "                              [--transfer-timeout S]\n"
    "DB is an SQLite file or a postgresql:// connection URI.\n";

constexpr const char* DATABASE_HELP = "The SQLite file or postgresql:// URI of the server";

// Returns the exit status so that a command can report and leave in one statement.
int fail(const std::string& message) {
  std::fprintf(stderr, "kelo-sync-server: %s\n", message.c_str());
  return EXIT_FAILURE;
}

// Parses the options of one command; false (after printing why) on bad use.
// `positional` is how many plain arguments the command takes after its options.
bool parseOptions(int& argc, char**& argv, const char* command, GOptionEntry* entries, int positional = 0,
                  GOptionEntry* moreEntries = nullptr) {
  // GOption takes the options it knows out of argv and lowers argc to match, which is why both are
  // references. What stays is the program name and the plain arguments: for remove-key,
  // `--database DB ID` goes from argc 4 to 2, with ID in argv[1].
  GOptionContext* context = g_option_context_new(command);
  g_option_context_add_main_entries(context, entries, nullptr);
  if (moreEntries) g_option_context_add_main_entries(context, moreEntries, nullptr);
  GError* error = nullptr;
  const bool parsed = g_option_context_parse(context, &argc, &argv, &error);
  if (!parsed) {
    std::fprintf(stderr, "kelo-sync-server: %s\n%s", error->message, USAGE);
    g_clear_error(&error);
  } else if (argc > 1 + positional) {
    // The first argument beyond the expected ones is the one named in the message.
    std::fprintf(stderr, "kelo-sync-server: unexpected argument %s\n%s", argv[1 + positional], USAGE);
  } else if (argc < 1 + positional) {
    std::fprintf(stderr, "kelo-sync-server: %s needs an argument\n%s", command, USAGE);
  }
  g_option_context_free(context);
  return parsed && argc == 1 + positional;
}

// The --database value of a key command, or nothing (after saying why).
std::optional<std::string> databaseOption(int& argc, char**& argv, const char* command, int positional = 0) {
  // GOption allocates this string. It is copied and freed before the parse result is looked at, so
  // both outcomes release it; g_free accepts null.
  gchar* database = nullptr;
  GOptionEntry entries[] = {{"database", 0, 0, G_OPTION_ARG_FILENAME, &database, DATABASE_HELP, "DB"}, {}};
  const bool parsed = parseOptions(argc, argv, command, entries, positional);
  std::optional<std::string> value;
  if (database) value = database;
  g_free(database);
  if (!parsed) return std::nullopt;
  if (!value) std::fprintf(stderr, "kelo-sync-server: %s needs --database\n%s", command, USAGE);
  return value;
}

// The key is printed only after the store has accepted its hash, so a key that could not be saved
// is never handed out.
int addKey(int argc, char** argv) {
  const std::optional<std::string> database = databaseOption(argc, argv, "add-key");
  if (!database) return EXIT_FAILURE;

  SyncStore store(*database);
  const std::string key = generateSyncKey();
  const KeyHash hash = hashSyncKey(key);
  if (store.addAccount(hash) != StoreStatus::Ok) {
    return fail("cannot store the new key in " + redactedDatabaseAddress(*database));
  }
  // The key is shown this once, alone on standard output; only its hash is
  // kept. Its id (for list-keys and remove-key) goes to the error stream.
  std::printf("%s\n", key.c_str());
  std::fprintf(stderr, "key id %s\n", keyIdOf(hash).c_str());
  return EXIT_SUCCESS;
}

int listKeys(int argc, char** argv) {
  const std::optional<std::string> database = databaseOption(argc, argv, "list-keys");
  if (!database) return EXIT_FAILURE;
  SyncStore store(*database);
  const StoreResult<std::vector<AccountSummary>> accounts = store.listAccounts();
  if (accounts.status != StoreStatus::Ok) return fail("cannot list the keys of " + redactedDatabaseAddress(*database));
  std::fputs(formatKeyList(accounts.value).c_str(), stdout);
  return EXIT_SUCCESS;
}

// Resolves the id against the current list, then removes by account number rather than by prefix.
// A key added in between that shares the prefix is therefore not touched.
int removeKey(int argc, char** argv) {
  const std::optional<std::string> database = databaseOption(argc, argv, "remove-key", 1);
  if (!database) return EXIT_FAILURE;
  // databaseOption() was told to expect one plain argument and fails otherwise, so argv[1] exists
  // here.
  const std::string id = argv[1];
  SyncStore store(*database);
  const StoreResult<std::vector<AccountSummary>> accounts = store.listAccounts();
  if (accounts.status != StoreStatus::Ok) return fail("cannot read the keys of " + redactedDatabaseAddress(*database));
  const KeyMatch match = matchKeyId(accounts.value, id);
  switch (match.status) {
    case KeyMatchStatus::Malformed:
      return fail("a key id is " + std::to_string(MIN_KEY_ID_DIGITS) + " or more hex digits, as list-keys shows it");
    case KeyMatchStatus::NoneMatches:
      return fail("no key has the id " + id);
    case KeyMatchStatus::Ambiguous:
      return fail("more than one key has an id starting with " + id + "; give more of it");
    case KeyMatchStatus::Unique:
      break;
  }
  const StoreStatus removed = store.removeAccount(match.account);
  // The key was listed a moment ago, but another process may have removed it since; that reads the
  // same as an unknown id.
  if (removed == StoreStatus::NotFound) return fail("no key has the id " + id);
  if (removed != StoreStatus::Ok) return fail("cannot remove the key from " + redactedDatabaseAddress(*database));
  std::printf("removed key %s and its stored state\n", id.c_str());
  return EXIT_SUCCESS;
}

// g_unix_signal_add() calls this from the main loop and not from the signal handler itself, so it
// may use GLib freely.
gboolean quitLoop(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

// Checks all options before the database is opened or the port is taken. The server is declared
// after the store it is given, so on return it is destroyed first, while the store still exists.
int serve(int argc, char** argv) {
  gchar* database = nullptr;
  gchar* certificate = nullptr;
  gchar* privateKey = nullptr;
  gchar* address = nullptr;
  gint port = 8443;
  // Signed, like the port, so that a negative value can be seen and refused before the cast to an
  // unsigned type.
  gint64 maxBodyBytes = static_cast<gint64>(DEFAULT_MAX_BODY_BYTES);
  GOptionEntry entries[] = {
      {"database", 0, 0, G_OPTION_ARG_FILENAME, &database, DATABASE_HELP, "DB"},
      {"certificate", 0, 0, G_OPTION_ARG_FILENAME, &certificate, "The TLS certificate (PEM, with its chain)", "PEM"},
      {"private-key", 0, 0, G_OPTION_ARG_FILENAME, &privateKey, "The certificate's private key (PEM)", "PEM"},
      {"address", 0, 0, G_OPTION_ARG_STRING, &address, "The IP address to listen on (default 127.0.0.1)", "IP"},
      {"port", 0, 0, G_OPTION_ARG_INT, &port, "The port to listen on (default 8443; 0 for any free one)", "N"},
      {"max-body-bytes", 0, 0, G_OPTION_ARG_INT64, &maxBodyBytes, "The largest state accepted (default 8 MiB)", "N"},
      {}};
  // The parse writes into this object through its entries, and resolve() reads it afterwards, so
  // it has to live across both.
  LimitOptions limitOptions;
  const bool parsed = parseOptions(argc, argv, "serve", entries, 0, limitOptions.entries());
  ServeOptions options;
  // An option that was not given becomes an empty string, so one check below covers both missing
  // and empty values.
  options.databasePath = database ? database : "";
  options.certificatePath = certificate ? certificate : "";
  options.privateKeyPath = privateKey ? privateKey : "";
  // Without --address the default of ServeOptions stays in place.
  if (address) options.address = address;
  g_free(database);
  g_free(certificate);
  g_free(privateKey);
  g_free(address);
  // Tested only after the strings are freed, so a failed parse releases them too.
  if (!parsed) return EXIT_FAILURE;
  if (options.databasePath.empty() || options.certificatePath.empty() || options.privateKeyPath.empty()) {
    return fail(std::string("serve needs --database, --certificate and --private-key\n") + USAGE);
  }
  // The range check must come before the cast: as a 16-bit number, 70000 would silently become
  // 4464.
  if (port < 0 || port > 65535) return fail("--port must lie between 0 and 65535");
  if (maxBodyBytes < 1) return fail("--max-body-bytes must be positive");
  options.port = static_cast<std::uint16_t>(port);
  options.maxBodyBytes = static_cast<std::size_t>(maxBodyBytes);
  // rlim_cur is the soft limit, the one the system enforces on this process.
  rlimit descriptors{};
  getrlimit(RLIMIT_NOFILE, &descriptors);
  std::string limitError;
  std::string limitWarning;
  if (!limitOptions.resolve(descriptors.rlim_cur, options.limits, limitError, limitWarning)) return fail(limitError);
  if (!limitWarning.empty()) std::fprintf(stderr, "kelo-sync-server: %s\n", limitWarning.c_str());

  // An exception from the store or the server ends up in main(), which prints its reason and
  // returns a failure status.
  SyncStore store(options.databasePath);
  HttpsServer server(store, options);
  for (const std::string& url : server.listeningUrls()) std::printf("listening on %s\n", url.c_str());
  // Standard output is fully buffered when it is a pipe or a file. Without the flush, whoever
  // started the server might not see the address until it exits.
  std::fflush(stdout);

  // The null context is GLib's default one, where g_unix_signal_add() also attaches its sources; a
  // loop on another context would not see the signals.
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_unix_signal_add(SIGTERM, quitLoop, loop);
  g_unix_signal_add(SIGINT, quitLoop, loop);
  // Blocks until SIGTERM or SIGINT reaches quitLoop(); returning normally lets the destructors of
  // the server and the store run.
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  // libsodium must be initialised before its other functions are used. A result of 1 means it
  // already was, so only negative values are errors.
  if (sodium_init() < 0) return fail("libsodium cannot be initialised");
  // The view points at the characters of the word, not at the argv slot, so it survives the
  // overwrite below. With `kelo-sync-server serve --port 0`, serve() then receives argc 3 and the
  // arguments kelo-sync-server, --port, 0.
  const std::string_view command = argc > 1 ? argv[1] : "";
  // The command's own options follow it; GOption sees them as its arguments.
  argv[1 < argc ? 1 : 0] = argv[0];
  try {
    if (command == "add-key") return addKey(argc - 1, argv + 1);
    if (command == "list-keys") return listKeys(argc - 1, argv + 1);
    if (command == "remove-key") return removeKey(argc - 1, argv + 1);
    if (command == "serve") return serve(argc - 1, argv + 1);
  } catch (const std::exception& error) {
    return fail(error.what());
  }
  std::fputs(USAGE, stderr);
  // Asking for help is a success. A missing or unknown command gives 2, which sets it apart from
  // the EXIT_FAILURE of a command that ran and failed.
  return command == "--help" || command == "-h" ? EXIT_SUCCESS : 2;
}
