// The headless dialogs: one line each on a stream, the default answer at once.
#include <cstdio>

#include "platform/Platform_Dialogs.h"

namespace qr {

namespace {

// Answers dialog calls without a user: a call writes its text to one stream and returns at once.
// Messages, questions and errors return a fixed answer, while forms, menus, choosers and windows
// ask NextDialogAnswer after writing, so the text is out before the answer is looked up. The load
// window keeps two flags between calls that decide whether progress is printed, and the clipboard
// is a string held in the object.
class HeadlessDialogs final : public Dialogs {
public:
    // A null stream means stderr.
    explicit HeadlessDialogs(std::FILE* out) : m_out(out ? out : stderr) {}

    const char* BackendName() const override { return "headless"; }
    void SetCaption(std::string_view) override {}

    void ShowMessage(std::string_view text) override { Print("message", text); }
    bool AskQuestion(std::string_view text) override {
        Print("question", text);
        return true;
    }
    EErrorAnswer ShowErrorWindow(std::string_view text, bool) override {
        Print("error", text);
        return ERROR_ABORT;
    }

    void ShowLoadWindow(LoadOptions options) override {
        // Both flags must be set before SetLoadProgress below, which tests them. With
        // showProgressBar on and debugMode off, even the opening "0 Loading" is not printed.
        m_labelVisible = options.showProgressBar && options.debugMode;
        m_shown = true;
        SetLoadProgress(0, "Loading");
    }
    void SetLoadProgress(int32_t percent, std::string_view text) override {
        if (m_shown && m_labelVisible)
            Print("loading", std::to_string(percent) + " " + std::string(text));
    }
    void HideLoadWindow() override { m_shown = false; }

    RMessageAnswer ShowMessageForm(const RMessageRequest& request) override {
        Write(MessageFormLine(request));
        return AnswerMessageForm(request, NextDialogAnswer());
    }
    int32_t ShowPopupMenu(int32_t, int32_t, const std::vector<std::string>& items) override {
        std::string text;
        // The bar goes before each item but the first: "Open" and "Save" give "Open|Save", and an
        // empty list gives an empty text.
        for (size_t i = 0; i < items.size(); ++i) text += (i ? "|" : "") + items[i];
        Print("menu", text);
        return AnswerPopupMenu(items, NextDialogAnswer());
    }
    std::optional<std::string> Choose(const RChooserRequest& request) override {
        Write(ChooserLine(request));
        return AnswerChooser(request, NextDialogAnswer());
    }
    std::string ShowScoreWindow(const RScoreWindow& window) override {
        Write(ScoreWindowLine(window));
        // Having no answer gives the same result as an empty one.
        return NextDialogAnswer().value_or("");
    }
    void ShowTextWindow(const RTextWindow& window) override {
        Print(window.kind, window.caption + "\n" + window.plainText);
        NextDialogAnswer();
    }

    void ShowSplash(const RSplashWindow& splash) override {
        Print("splash", splash.caption + "\n" + splash.description);
        NextDialogAnswer();
    }

    bool ClipboardHasText() override { return !m_clipboard.empty(); }
    std::string ClipboardText() override { return m_clipboard; }
    void SetClipboardText(std::string_view text) override { m_clipboard = text; }

private:
    void Write(const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), m_out);
        // Flushing after each write lets a reader of a pipe or file see the text at once, and
        // keeps it if the process then dies.
        std::fflush(m_out);
    }
    void Print(std::string_view prefix, std::string_view text) {
        Write(HeadlessLine(prefix, text));
    }

    // Borrowed, not closed here, so it must stay open as long as this object is used.
    std::FILE* m_out;
    bool m_shown = false;
    bool m_labelVisible = false;
    std::string m_clipboard;
};

}  // namespace

std::unique_ptr<Dialogs> MakeHeadlessDialogs(std::FILE* out) {
    return std::make_unique<HeadlessDialogs>(out);
}

}  // namespace qr
