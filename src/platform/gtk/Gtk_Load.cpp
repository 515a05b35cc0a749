#include "platform/gtk/Gtk_Load.h"

#include "platform/posix/Posix_Symbol.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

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
           FindSymbol(l, "gtk_widget_realize", g.realize) &&
           FindSymbol(l, "g_timeout_add", g.timeoutAdd) && FindSymbol(l, "g_idle_add", g.idleAdd) &&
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

enum EGtkState : int32_t { GTK_IDLE, GTK_STARTING, GTK_READY, GTK_MISSING };

// The toolkit's thread and what it shares with the callers, under `lock`.
struct RGtkThread {
    std::mutex lock;
    std::condition_variable changed;
    EGtkState state = GTK_IDLE;
    bool wake = false;   ///< a job asked its caller to look now
    bool asked = false;  ///< a job waits: there is no time to build choosers ahead
    RGtk g{};
    std::thread thread;
};

// Never destroyed: a process that ends without stopping the dialogs must not
// meet a joinable thread among its static objects.
RGtkThread& Shared() {
    static RGtkThread* t = new RGtkThread;
    return *t;
}

EGtkState StateOf(RGtkThread& t) {
    std::lock_guard<std::mutex> hold(t.lock);
    return t.state;
}

void SetState(RGtkThread& t, EGtkState state) {
    std::lock_guard<std::mutex> hold(t.lock);
    t.state = state;
    t.changed.notify_all();
}

// GTK must not set the process locale: numbers are written and read in the C locale.
bool Start(RGtk& g) {
    void* library = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library || !Bind(library, g)) return false;
    g.disableSetlocale();
    return g.initCheck(nullptr, nullptr);
}

bool Asked(RGtkThread& t) {
    std::lock_guard<std::mutex> hold(t.lock);
    return t.asked;
}

// Builds and drops a chooser of each kind: the first one built loads the
// widget classes, the theme and the icons, which then serve the ones shown;
// the file chooser lists the game's folder, where choosers open, once.
// A job already waiting is not kept waiting for that.
void WarmUp(RGtkThread& t) {
    const RGtk& g = t.g;
    if (Asked(t)) return;
    GtkWidget* file = g.fileDialogNew("", nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                      GTK_RESPONSE_CANCEL, nullptr);
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    if (!ec) g.setCurrentFolder(reinterpret_cast<GtkFileChooser*>(file), here.c_str());
    g.realize(file);
    Settle(g);
    g.destroy(file);
    if (Asked(t)) return;
    GtkWidget* colour = g.colorDialogNew("", nullptr);
    g.realize(colour);
    g.destroy(colour);
    Settle(g);
}

void Body(RGtkThread& t) {
    if (!Start(t.g)) return SetState(t, GTK_MISSING);
    WarmUp(t);
    SetState(t, GTK_READY);
    t.g.main();
}

// The caller's side of a wait: `waiting` every 10 ms or when woken, until `done`.
void Wait(RGtkThread& t, const std::function<bool()>& done, const std::function<void()>& waiting) {
    std::unique_lock<std::mutex> hold(t.lock);
    while (!done()) {
        t.changed.wait_for(hold, std::chrono::milliseconds(10), [&] { return t.wake || done(); });
        t.wake = false;
        hold.unlock();
        waiting();
        hold.lock();
    }
}

struct RGtkJob {
    RGtkThread* t;
    const std::function<void(const RGtk&)>* job;
    bool done = false;
};

}  // namespace

// Without a session bus the choosers' settings cannot be stored, so they stay
// in memory instead of failing (and warning) at every change. The environment
// is set here, before the thread that reads it starts.
void PrepareGtk() {
    RGtkThread& t = Shared();
    std::lock_guard<std::mutex> hold(t.lock);
    if (t.state != GTK_IDLE) return;
    if (!HaveDisplay()) {
        t.state = GTK_MISSING;
        return;
    }
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) setenv("GSETTINGS_BACKEND", "memory", 0);
    t.state = GTK_STARTING;
    t.thread = std::thread(Body, std::ref(t));
}

bool RunOnGtk(const std::function<void(const RGtk&)>& job, const std::function<void()>& waiting) {
    RGtkThread& t = Shared();
    {
        std::lock_guard<std::mutex> hold(t.lock);
        t.asked = true;
    }
    PrepareGtk();
    Wait(
        t, [&] { return t.state != GTK_STARTING; }, waiting);
    if (StateOf(t) != GTK_READY) return false;
    RGtkJob j{&t, &job};
    t.g.idleAdd(
        [](gpointer data) -> gboolean {
            auto& run = *static_cast<RGtkJob*>(data);
            (*run.job)(run.t->g);
            std::lock_guard<std::mutex> hold(run.t->lock);
            run.done = true;
            run.t->changed.notify_all();
            return G_SOURCE_REMOVE;
        },
        &j);
    Wait(
        t, [&] { return j.done; }, waiting);
    return true;
}

void WakeGtkCaller() {
    RGtkThread& t = Shared();
    std::lock_guard<std::mutex> hold(t.lock);
    t.wake = true;
    t.changed.notify_all();
}

void StopGtk() {
    RGtkThread& t = Shared();
    if (!t.thread.joinable()) return;
    Wait(
        t, [&] { return t.state != GTK_STARTING; }, [] {});
    if (StateOf(t) == GTK_READY)
        t.g.idleAdd(
            [](gpointer data) -> gboolean {
                static_cast<RGtk*>(data)->mainQuit();
                return G_SOURCE_REMOVE;
            },
            &t.g);
    t.thread.join();
    SetState(t, GTK_MISSING);
}

void Settle(const RGtk& g) {
    while (g.eventsPending()) g.mainIteration();
}

}  // namespace qr
