#include "platform/gtk/Gtk_Load.h"

#include <dlfcn.h>

#include <cstdlib>

namespace qr {

namespace {

template <class F>
bool Find(void* library, const char* name, F& to) {
    to = reinterpret_cast<F>(dlsym(library, name));
    return to != nullptr;
}

bool Bind(void* l, RGtk& g) {
    return Find(l, "gtk_disable_setlocale", g.disableSetlocale) &&
           Find(l, "gtk_init_check", g.initCheck) &&
           Find(l, "gtk_events_pending", g.eventsPending) &&
           Find(l, "gtk_main_iteration", g.mainIteration) &&
           Find(l, "gtk_file_chooser_dialog_new", g.fileDialogNew) &&
           Find(l, "gtk_file_chooser_set_do_overwrite_confirmation", g.setOverwriteConfirmation) &&
           Find(l, "gtk_file_chooser_set_current_folder", g.setCurrentFolder) &&
           Find(l, "gtk_file_chooser_set_current_name", g.setCurrentName) &&
           Find(l, "gtk_file_chooser_set_filename", g.setFilename) &&
           Find(l, "gtk_file_chooser_get_filename", g.getFilename) &&
           Find(l, "gtk_file_chooser_add_filter", g.addFilter) &&
           Find(l, "gtk_file_filter_new", g.filterNew) &&
           Find(l, "gtk_file_filter_set_name", g.filterSetName) &&
           Find(l, "gtk_file_filter_add_pattern", g.filterAddPattern) &&
           Find(l, "gtk_color_chooser_dialog_new", g.colorDialogNew) &&
           Find(l, "gtk_color_chooser_set_use_alpha", g.setUseAlpha) &&
           Find(l, "gtk_color_chooser_set_rgba", g.setRgba) &&
           Find(l, "gtk_color_chooser_get_rgba", g.getRgba) &&
           Find(l, "gtk_window_set_keep_above", g.setKeepAbove) &&
           Find(l, "gtk_window_set_default_size", g.setDefaultSize) &&
           Find(l, "gtk_dialog_run", g.run) && Find(l, "gtk_dialog_response", g.respond) &&
           Find(l, "gtk_widget_destroy", g.destroy) && Find(l, "g_timeout_add", g.timeoutAdd) &&
           Find(l, "g_source_remove", g.sourceRemove) && Find(l, "g_free", g.free) &&
           Find(l, "g_signal_connect_data", g.connect) && Find(l, "gtk_window_new", g.windowNew) &&
           Find(l, "gtk_window_set_title", g.setTitle) &&
           Find(l, "gtk_window_set_decorated", g.setDecorated) &&
           Find(l, "gtk_window_move", g.move) && Find(l, "gtk_window_resize", g.resize) &&
           Find(l, "gtk_container_add", g.add) && Find(l, "gtk_widget_show_all", g.showAll) &&
           Find(l, "gtk_window_present", g.present) && Find(l, "gtk_main", g.main) &&
           Find(l, "gtk_main_quit", g.mainQuit) && Find(l, "g_filename_to_uri", g.filenameToUri);
}

bool HaveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace

// Opens and starts the toolkit once; null from then on when it failed. GTK
// must not set the process locale: numbers are written and read in the C locale.
// Without a session bus the choosers' settings cannot be stored, so they stay
// in memory instead of failing (and warning) at every change.
const RGtk* TheGtk() {
    static const RGtk* gtk = []() -> const RGtk* {
        if (!HaveDisplay()) return nullptr;
        void* library = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
        static RGtk g{};
        if (!library || !Bind(library, g)) return nullptr;
        if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) setenv("GSETTINGS_BACKEND", "memory", 0);
        g.disableSetlocale();
        return g.initCheck(nullptr, nullptr) ? &g : nullptr;
    }();
    return gtk;
}

void Settle(const RGtk& g) {
    while (g.eventsPending()) g.mainIteration();
}

}  // namespace qr
