// The native choosers in GTK 3, built and run on the toolkit's thread while
// the game's thread keeps its window presented and asks the probe; when the
// toolkit is missing or cannot reach a display, nothing is shown and the
// caller prompts instead.
#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "platform/Platform_Files.h"
#include "platform/common/Chooser_Native.h"
#include "platform/gtk/Gtk_Load.h"
#include "support/Support_Text.h"

namespace qr {

namespace {

// What the chooser's run shares with the waiting game thread.
struct RTick {
    const RGtk* g = nullptr;
    GtkWidget* dialog = nullptr;
    std::atomic<bool> mapped{false};  ///< the dialog is on screen
    std::atomic<bool> cancel{false};  ///< the probe closed it
};

// Runs the dialog modally; a cancel asked for from the game thread answers
// as the Cancel button would.
gint RunDialog(const RGtk& g, GtkWidget* dialog, RTick& tick) {
    g.setKeepAbove(reinterpret_cast<GtkWindow*>(dialog), TRUE);
    tick.g = &g;
    tick.dialog = dialog;
    const guint source = g.timeoutAdd(
        10,
        [](gpointer data) -> gboolean {
            auto& t = *static_cast<RTick*>(data);
            if (t.cancel) t.g->respond(reinterpret_cast<GtkDialog*>(t.dialog), GTK_RESPONSE_CANCEL);
            return G_SOURCE_CONTINUE;
        },
        &tick);
    gboolean (*mapped)(GtkWidget*, GdkEvent*, gpointer) = [](GtkWidget*, GdkEvent*,
                                                             gpointer data) -> gboolean {
        static_cast<RTick*>(data)->mapped = true;
        WakeGtkCaller();
        return FALSE;
    };
    g.connect(dialog, "map-event", reinterpret_cast<GCallback>(mapped), &tick, nullptr,
              G_CONNECT_AFTER);
    const gint response = g.run(reinterpret_cast<GtkDialog*>(dialog));
    g.sourceRemove(source);
    return response;
}

void AddFilters(const RGtk& g, GtkFileChooser* chooser, std::string_view filter) {
    for (const RChooserFilter& f : ParseChooserFilter(filter)) {
        GtkFileFilter* gf = g.filterNew();
        g.filterSetName(gf, CodePageToUtf8(f.name).c_str());
        for (const std::string& p : f.patterns) g.filterAddPattern(gf, CodePageToUtf8(p).c_str());
        g.addFilter(chooser, gf);
    }
}

// The preset name: a folder opens there; a file is selected, or (saving a new
// file) its name is proposed in its folder when that exists.
void Preset(const RGtk& g, GtkFileChooser* chooser, EChooserKind kind, std::string_view value) {
    namespace fs = std::filesystem;
    std::error_code ec;
    g.setCurrentFolder(chooser, fs::current_path(ec).c_str());  // the game's folder unless preset
    if (value.empty()) return;
    const fs::path host = files::MapPath(value);
    if (fs::is_directory(host, ec)) {
        g.setCurrentFolder(chooser, host.c_str());
    } else if (kind != CHOOSER_SAVE && fs::exists(host, ec)) {
        g.setFilename(chooser, host.c_str());
    } else if (kind == CHOOSER_SAVE) {
        if (host.has_parent_path() && fs::is_directory(host.parent_path(), ec))
            g.setCurrentFolder(chooser, host.parent_path().c_str());
        g.setCurrentName(chooser, host.filename().c_str());
    }
}

std::optional<std::string> ChooseFile(const RGtk& g, const RChooserRequest& r, RTick& tick) {
    static constexpr GtkFileChooserAction kActions[] = {
        GTK_FILE_CHOOSER_ACTION_OPEN, GTK_FILE_CHOOSER_ACTION_SAVE,
        GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER};  // ORDER EChooserKind
    const bool folder = r.kind == CHOOSER_DIRECTORY;
    const std::string title =
        folder && !r.prompt.empty() ? CodePageToUtf8(r.prompt) : ChooserTitle(r.kind);
    GtkWidget* dialog =
        g.fileDialogNew(title.c_str(), nullptr, kActions[r.kind], "_Cancel", GTK_RESPONSE_CANCEL,
                        r.kind == CHOOSER_SAVE ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    auto* chooser = reinterpret_cast<GtkFileChooser*>(dialog);
    g.setOverwriteConfirmation(chooser, TRUE);
    g.setDefaultSize(reinterpret_cast<GtkWindow*>(dialog), 760, 520);
    if (!folder) AddFilters(g, chooser, r.prompt);
    Preset(g, chooser, r.kind, r.value);
    std::optional<std::string> chosen;
    if (RunDialog(g, dialog, tick) == GTK_RESPONSE_ACCEPT) {
        if (gchar* name = g.getFilename(chooser)) {
            chosen = files::HostToGame(name);
            g.free(name);
        }
    }
    g.destroy(dialog);
    return chosen;
}

std::optional<std::string> ChooseColor(const RGtk& g, const RChooserRequest& r, RTick& tick) {
    GtkWidget* dialog = g.colorDialogNew(ChooserTitle(CHOOSER_COLOR), nullptr);
    auto* chooser = reinterpret_cast<GtkColorChooser*>(dialog);
    g.setUseAlpha(chooser, FALSE);
    const RChooserRgba start = ColorToRgba(static_cast<uint32_t>(std::atoll(r.value.c_str())));
    const GdkRGBA rgba{start.red, start.green, start.blue, 1.0};
    g.setRgba(chooser, &rgba);
    std::optional<std::string> chosen;
    if (RunDialog(g, dialog, tick) == GTK_RESPONSE_OK) {
        GdkRGBA got{};
        g.getRgba(chooser, &got);
        chosen = std::to_string(RgbaToColor({got.red, got.green, got.blue, got.alpha}));
    }
    g.destroy(dialog);
    return chosen;
}

}  // namespace

RNativeChoice RunNativeChooser(const RChooserRequest& request) {
    RTick tick;
    std::optional<std::string> chosen;
    const bool shown = RunOnGtk(
        [&](const RGtk& g) {
            chosen = request.kind == CHOOSER_COLOR ? ChooseColor(g, request, tick)
                                                   : ChooseFile(g, request, tick);
            Settle(g);  // the closed dialog leaves the screen before the game goes on
        },
        [&] {
            DialogWaiting();
            if (tick.mapped && !tick.cancel && ProbeDialogShown()) tick.cancel = true;
        });
    return {shown, chosen};
}

void PrepareNativeDialogs() {
    PrepareGtk();
}

void StopNativeDialogs() {
    StopGtk();
}

}  // namespace qr
