/*
 * Queues a heap copy of the function as an idle source, which runs it once; GLib then deletes it
 * through the destroy function.
 */
#include "platform/gtk/main_thread.hpp"

#include <glib.h>

namespace kelo::platform::gtk {

void postToMainThread(std::function<void()> work) {
  auto* job = new std::function<void()>(std::move(work));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      job, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace kelo::platform::gtk
