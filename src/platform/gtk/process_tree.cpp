#include "platform/gtk/process_tree.hpp"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "audio_output/audio_output_router.hpp"

namespace kelo::platform::gtk {

std::optional<std::int64_t> parentProcessOf(std::int64_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return std::nullopt;
  // "pid (name) state ppid …"; the name may hold spaces and parentheses,
  // so read after the last closing one.
  const auto nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) return std::nullopt;
  std::istringstream rest(stat.substr(nameEnd + 1));
  char state = 0;
  std::int64_t parent = 0;
  if (!(rest >> state >> parent)) return std::nullopt;
  return parent;
}

bool isProgramProcess(std::int64_t pid) { return audio_output::descendsFrom(pid, getpid(), parentProcessOf); }

}  // namespace kelo::platform::gtk
