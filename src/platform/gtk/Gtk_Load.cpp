#include "platform/gtk/Gtk_Load.h"

#include "platform/posix/Posix_Symbol.h"

#include <cstdlib>

namespace qr {

namespace {

bool Bind(void* l, RGtk& g) {
    return FindSymbol(l, "gtk_disable_setlocale", g.disableSetlocale) &&
           FindSymbol(l, "gtk_init_check", g.initCheck) &&
           FindSymbol(l, "gtk_events_pending", g.eventsPending) &&
           FindSymbol(l, "gtk_main_iteration", g.mainIteration) &&
           FindSymbol(l, "gtk_file_chooser_dialog_new", g.fileDialogNew) &&
           FindSymbol(l, "gtk_file_chooser_set_do_overwrite_confirmation",
                      g.setOverwriteConfirmation) &&
           FindSymbol(l, "gtk_file_chooser_set_current_folder", g.setCurrentFolder) &&
           FindSymbol(l, "gtk_file_chooser_set_current_name", g.setCurrentName) &&
           FindSymbol(l, "gtk_file_chooser_set_filename", g.setFilename) &&
           FindSymbol(l, "gtk_file_chooser_get_filename", g.getFilename) &&
           FindSymbol(l, "gtk_file_chooser_add_filter", g.addFilter) &&
           FindSymbol(l, "gtk_file_filter_new", g.filterNew) &&
           FindSymbol(l, "gtk_file_filter_set_name", g.filterSetName) &&
           FindSymbol(l, "gtk_file_filter_add_pattern", g.filterAddPattern) &&
           FindSymbol(l, "gtk_color_chooser_dialog_new", g.colorDialogNew) &&
           FindSymbol(l, "gtk_color_chooser_set_use_alpha", g.setUseAlpha) &&
           FindSymbol(l, "gtk_color_chooser_set_rgba", g.setRgba) &&
           FindSymbol(l, "gtk_color_chooser_get_rgba", g.getRgba) &&
           FindSymbol(l, "gtk_window_set_keep_above", g.setKeepAbove) &&
           FindSymbol(l, "gtk_window_set_default_size", g.setDefaultSize) &&
           FindSymbol(l, "gtk_dialog_run", g.run) &&
           FindSymbol(l, "gtk_dialog_response", g.respond) &&
           FindSymbol(l, "gtk_widget_destroy", g.destroy) &&
           FindSymbol(l, "g_timeout_add", g.timeoutAdd) &&
           FindSymbol(l, "g_source_remove", g.sourceRemove) && FindSymbol(l, "g_free", g.free) &&
           FindSymbol(l, "g_signal_connect_data", g.connect) &&
           FindSymbol(l, "gtk_window_new", g.windowNew) &&
           FindSymbol(l, "gtk_window_set_title", g.setTitle) &&
           FindSymbol(l, "gtk_window_set_decorated", g.setDecorated) &&
           FindSymbol(l, "gtk_window_move", g.move) &&
           FindSymbol(l, "gtk_window_resize", g.resize) &&
           FindSymbol(l, "gtk_container_add", g.add) &&
           FindSymbol(l, "gtk_widget_show_all", g.showAll) &&
           FindSymbol(l, "gtk_window_present", g.present) && FindSymbol(l, "gtk_main", g.main) &&
           FindSymbol(l, "gtk_main_quit", g.mainQuit) &&
           FindSymbol(l, "g_filename_to_uri", g.filenameToUri);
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
