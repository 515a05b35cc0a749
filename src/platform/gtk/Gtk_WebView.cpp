// Web page splashes in WebKitGTK, opened with dlopen when first asked for (it
// is large and optional: without it the caller opens the system's browser),
// on the toolkit's thread while the game's thread keeps its window presented.
// Its functions are declared here by their signatures; GTK gives the types.
#include <dlfcn.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "platform/Platform_Files.h"
#include "platform/common/Web_Native.h"
#include "platform/gtk/Gtk_Load.h"
#include "support/Support_Text.h"

namespace qr {

namespace {

struct RWebKit {
    GtkWidget* (*viewNew)();
    void (*loadUri)(GtkWidget* view, const gchar* uri);
};

const RWebKit* TheWebKit() {
    static const RWebKit* web = []() -> const RWebKit* {
        static RWebKit w{};
        for (const char* name : {"libwebkit2gtk-4.1.so.0", "libwebkit2gtk-4.0.so.37"}) {
            void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
            if (!library) continue;
            w.viewNew = reinterpret_cast<GtkWidget* (*)()>(dlsym(library, "webkit_web_view_new"));
            w.loadUri = reinterpret_cast<void (*)(GtkWidget*, const gchar*)>(
                dlsym(library, "webkit_web_view_load_uri"));
            auto defaultContext =
                reinterpret_cast<gpointer (*)()>(dlsym(library, "webkit_web_context_get_default"));
            auto ref = reinterpret_cast<gpointer (*)(gpointer)>(dlsym(library, "g_object_ref"));
            if (!w.viewNew || !w.loadUri || !defaultContext || !ref) continue;
            // The engine drops its default context when the process ends, on
            // whatever thread ends it; it may do so only on the thread that
            // made the context (this one), so it keeps a reference past the end.
            ref(defaultContext());
            return &w;
        }
        return nullptr;
    }();
    return web;
}

// What the page's window waits for, shared with its signal handlers.
struct RWebWait {
    const RGtk* g = nullptr;
    const RWebKit* web = nullptr;
    GtkWidget* view = nullptr;
    std::string uri;
    bool stopKey = true;
    int32_t failures = 0;
    bool closed = false;
    guint closer = 0;                 ///< the delay's timer while it is pending
    std::atomic<bool> shown{false};   ///< on screen: the game thread may probe
    std::atomic<bool> cancel{false};  ///< the probe closed it
};

void Close(RWebWait& w) {
    if (w.closed) return;
    w.closed = true;
    w.g->mainQuit();
}

// Escape closes when splashes close on it; the window's close button always.
void Connect(const RGtk& g, GtkWidget* window, RWebWait& w) {
    gboolean (*deleted)(GtkWidget*, GdkEvent*, gpointer) = [](GtkWidget*, GdkEvent*,
                                                              gpointer data) -> gboolean {
        Close(*static_cast<RWebWait*>(data));
        return TRUE;  // the window goes when the wait is over
    };
    gboolean (*key)(GtkWidget*, GdkEventKey*, gpointer) = [](GtkWidget*, GdkEventKey* e,
                                                             gpointer data) -> gboolean {
        auto& wait = *static_cast<RWebWait*>(data);
        if (!wait.stopKey || e->keyval != GDK_KEY_Escape) return FALSE;
        Close(wait);
        return TRUE;
    };
    // A failed load is tried once more; the second failure ends the splash.
    gboolean (*failed)(GtkWidget*, gint, gchar*, GError*, gpointer) =
        [](GtkWidget*, gint, gchar*, GError*, gpointer data) -> gboolean {
        auto& wait = *static_cast<RWebWait*>(data);
        if (wait.closed) return FALSE;  // a load cut short by closing is no failure
        if (++wait.failures == 1)
            wait.web->loadUri(wait.view, wait.uri.c_str());
        else
            Close(wait);
        return FALSE;
    };
    g.connect(window, "delete-event", reinterpret_cast<GCallback>(deleted), &w, nullptr,
              GConnectFlags(0));
    g.connect(window, "key-press-event", reinterpret_cast<GCallback>(key), &w, nullptr,
              GConnectFlags(0));
    g.connect(w.view, "load-failed", reinterpret_cast<GCallback>(failed), &w, nullptr,
              GConnectFlags(0));
}

// An address with a scheme as it stands; else the game path of a file.
std::string UriOf(const RGtk& g, std::string_view url) {
    if (url.find("://") != std::string_view::npos) return CodePageToUtf8(url);
    std::error_code ec;
    const std::filesystem::path host = std::filesystem::absolute(files::MapPath(url), ec);
    gchar* uri = g.filenameToUri(host.c_str(), nullptr, nullptr);
    std::string out = uri ? uri : "";
    g.free(uri);
    return out;
}

// The delay's timer (in w.closer) and the tick that closes the page when the
// game thread's probe asks, returned; both go before `w` does.
guint StartTimers(const RGtk& g, RWebWait& w, int32_t delay) {
    if (delay >= 1)
        w.closer = g.timeoutAdd(
            guint(delay),
            [](gpointer data) -> gboolean {
                auto& wait = *static_cast<RWebWait*>(data);
                wait.closer = 0;
                Close(wait);
                return G_SOURCE_REMOVE;
            },
            &w);
    return g.timeoutAdd(
        10,
        [](gpointer data) -> gboolean {
            auto& wait = *static_cast<RWebWait*>(data);
            if (wait.cancel) Close(wait);
            return G_SOURCE_CONTINUE;
        },
        &w);
}

// On the toolkit's thread: the page until its closing rules close it.
EWebShown ShowPage(const RGtk& g, const RWebKit& web, const RSplashWindow& s, std::string_view url,
                   RWebWait& wait) {
    GtkWidget* window = g.windowNew(GTK_WINDOW_TOPLEVEL);
    auto* w = reinterpret_cast<GtkWindow*>(window);
    wait.g = &g;
    wait.web = &web;
    wait.view = web.viewNew();
    wait.uri = UriOf(g, url);
    wait.stopKey = s.stopKey;
    g.setTitle(w, CodePageToUtf8(s.caption).c_str());
    g.setDecorated(w, s.border && !s.inGame);
    g.setKeepAbove(w, s.top || s.inGame);
    g.setDefaultSize(w, s.window.w, s.window.h);
    g.resize(w, s.window.w, s.window.h);
    if (s.window.x >= 0 && s.window.y >= 0) g.move(w, s.window.x, s.window.y);
    g.add(reinterpret_cast<GtkContainer*>(window), wait.view);
    Connect(g, window, wait);
    web.loadUri(wait.view, wait.uri.c_str());
    g.showAll(window);
    g.present(w);  // takes the keys from the game window
    wait.shown = true;
    const guint tick = StartTimers(g, wait, s.delay);
    g.main();
    g.sourceRemove(tick);
    if (wait.closer) g.sourceRemove(wait.closer);
    g.destroy(window);
    Settle(g);
    return wait.failures >= 2 ? WEB_FAILED : WEB_SHOWN;
}

}  // namespace

EWebShown RunNativeWebSplash(const RSplashWindow& s, std::string_view url) {
    if (s.window.w <= 0 || s.window.h <= 0) return WEB_UNAVAILABLE;
    EWebShown shown = WEB_UNAVAILABLE;
    RWebWait wait;
    RunOnGtk(
        [&](const RGtk& g) {
            if (const RWebKit* web = TheWebKit()) shown = ShowPage(g, *web, s, url, wait);
        },
        [&] {
            DialogWaiting();
            if (wait.shown && !wait.cancel && ProbeDialogShown()) wait.cancel = true;
        });
    return shown;
}

}  // namespace qr
