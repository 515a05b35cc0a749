// GTK 3, opened with dlopen when a game may need it (the headers give only
// the types), so the runner neither links it nor pays its start-up unless a
// game asks; missing, or without a display, it is not there.
//
// The toolkit lives on a thread of its own: loading it, starting it and
// building its first chooser take about a tenth of a second, which a game that
// calls the choosers has done meanwhile (PrepareGtk) instead of waiting for it
// at the first chooser. Every GTK call is made on that thread, through RunOnGtk;
// the caller's thread meanwhile keeps the game window presented.
#pragma once

#include <gtk/gtk.h>

#include <functional>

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
    decltype(&gtk_widget_realize) realize;
    decltype(&g_timeout_add) timeoutAdd;
    decltype(&g_idle_add) idleAdd;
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

/// Starts loading and starting the toolkit on its thread, then building (not
/// showing) a file and a colour chooser so that the first one shown opens as
/// fast as later ones; returns at once. Once per process; nothing without a display.
void PrepareGtk();
/// Runs `job` on the toolkit's thread (preparing it first when that has not
/// begun) and returns when the job has. Meanwhile `waiting` runs on the
/// calling thread at least every 10 ms and whenever the job calls
/// WakeGtkCaller. False, without running the job, when the toolkit is
/// missing or cannot reach a display.
bool RunOnGtk(const std::function<void(const RGtk&)>& job, const std::function<void()>& waiting);
/// From a job: lets the waiting caller run `waiting` now.
void WakeGtkCaller();
/// Ends the toolkit's thread (the dialogs stop); a later RunOnGtk finds no toolkit.
void StopGtk();
/// Handles what is pending, so that a closed window leaves the screen.
void Settle(const RGtk& g);

}  // namespace qr
