// GTK 3, opened with dlopen the first time a native window is asked for (the
// headers give only the types), so the runner neither links it nor pays its
// start-up unless a game asks; missing, or without a display, it is not there.
#pragma once

#include <gtk/gtk.h>

namespace qr {

/// The calls we make, looked up once by name.
struct RGtk {
    decltype(&gtk_disable_setlocale) disableSetlocale;
    decltype(&gtk_init_check) initCheck;
    decltype(&gtk_events_pending) eventsPending;
    decltype(&gtk_main_iteration) mainIteration;
    decltype(&gtk_file_chooser_dialog_new) fileDialogNew;
    decltype(&gtk_file_chooser_set_do_overwrite_confirmation) setOverwriteConfirmation;
    decltype(&gtk_file_chooser_set_current_folder) setCurrentFolder;
    decltype(&gtk_file_chooser_set_current_name) setCurrentName;
    decltype(&gtk_file_chooser_set_filename) setFilename;
    decltype(&gtk_file_chooser_get_filename) getFilename;
    decltype(&gtk_file_chooser_add_filter) addFilter;
    decltype(&gtk_file_filter_new) filterNew;
    decltype(&gtk_file_filter_set_name) filterSetName;
    decltype(&gtk_file_filter_add_pattern) filterAddPattern;
    decltype(&gtk_color_chooser_dialog_new) colorDialogNew;
    decltype(&gtk_color_chooser_set_use_alpha) setUseAlpha;
    decltype(&gtk_color_chooser_set_rgba) setRgba;
    decltype(&gtk_color_chooser_get_rgba) getRgba;
    decltype(&gtk_window_set_keep_above) setKeepAbove;
    decltype(&gtk_window_set_default_size) setDefaultSize;
    decltype(&gtk_dialog_run) run;
    decltype(&gtk_dialog_response) respond;
    decltype(&gtk_widget_destroy) destroy;
    decltype(&g_timeout_add) timeoutAdd;
    decltype(&g_source_remove) sourceRemove;
    decltype(&g_free) free;
    decltype(&g_signal_connect_data) connect;
    decltype(&gtk_window_new) windowNew;
    decltype(&gtk_window_set_title) setTitle;
    decltype(&gtk_window_set_decorated) setDecorated;
    decltype(&gtk_window_move) move;
    decltype(&gtk_window_resize) resize;
    decltype(&gtk_container_add) add;
    decltype(&gtk_widget_show_all) showAll;
    decltype(&gtk_window_present) present;
    decltype(&gtk_main) main;
    decltype(&gtk_main_quit) mainQuit;
    decltype(&g_filename_to_uri) filenameToUri;
};

/// The started toolkit; null when it is missing or cannot reach a display
/// (decided at the first call).
const RGtk* TheGtk();
/// Handles what is pending, so that a closed window leaves the screen.
void Settle(const RGtk& g);

}  // namespace qr
