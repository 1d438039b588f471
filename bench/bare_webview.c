/* Baseline for the start-up benchmark: the least a WebKitGTK window needs
 * to show a page — one GTK window of the same size with one web view that
 * loads an empty page. Built and run by startup.bench.sh. With
 * --no-compositing it paints as the program does where OpenGL is emulated. */
#include <string.h>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static gboolean on_delete(GtkWidget *widget, GdkEvent *event, gpointer data) {
  (void)widget; (void)event; (void)data;
  gtk_main_quit();
  return FALSE;
}

int main(int argc, char **argv) {
  if (!gtk_init_check(NULL, NULL)) return 1;
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare webview");
  gtk_window_set_default_size(GTK_WINDOW(window), 1320, 850);
  GtkWidget *view = webkit_web_view_new();
  if (argc > 1 && strcmp(argv[1], "--no-compositing") == 0)
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), NULL);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!doctype html><html><body></body></html>", "http://localhost/");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
