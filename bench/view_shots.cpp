// A try-out harness for the text view (not part of the product): with --shots DIR it plays a few
// scripted sessions (a C file, UTF-8 text with accents and CJK, dragging a block and undoing it,
// justifying a paragraph, invisibles, Goto, bookmarks, the bracket mate) and saves each screen as
// a PNG; with file names it opens each in a window to try by hand.
#include "document/TextDoc.h"
#include "document/UserPrompts.h"
#include "preferences/EditorContext.h"
#include "syntax/LanguageMgr.h"
#include "view/TextView.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStatusBar>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace zephyrum;

namespace {

// Answers every yes/no question with yes and sends messages and status text to stderr, so opening
// files by hand never stops on a dialog.
struct Prompts : CUserPrompts {
    bool askYesNo(const std::string &, bool) override { return true; }
    void message(const std::string &text, Icon) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void status(const std::string &text) override { std::fprintf(stderr, "status: %s\n", text.c_str()); }
};

std::string sourceDir()
{
    if (const char *env = std::getenv("ZEPHYRUM_SOURCE_DIR"); env && *env)
        return env;
    const std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    std::ifstream cache(bin.parent_path() / "CMakeCache.txt");
    const std::string key = "Zephyrum_SOURCE_DIR:STATIC=";
    for (std::string line; std::getline(cache, line);)
        if (line.rfind(key, 0) == 0)
            return line.substr(key.size());
    return ".";
}

// Loads the syntax folder on the first call only; the `|| true` keeps the result true either way,
// so a failed load is neither reported nor retried.
CLanguageMgr &languages()
{
    static CLanguageMgr mgr;
    static bool loaded = mgr.LoadAll(sourceDir() + "/syntax") || true;
    (void)loaded;
    return mgr;
}

// Unlike a key sent with processEvents afterwards, the repaint it causes waits; shot() processes
// events before grabbing the frame.
void keyClick(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

// Runs a nested event loop for ms milliseconds, so timers and queued events keep being handled
// during the pause between the press and the move of the drag.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// doc and context are declared before frame, so they are destroyed after it; the view, a child of
// frame, is therefore deleted while its document still exists.
struct Window {
    CEditorContext context;
    std::unique_ptr<CTextDoc> doc = std::make_unique<CTextDoc>(4);
    QMainWindow frame;
    CTextView *view;

    Window(std::string_view text, const char *fileName, const CPreferences &prefs = CPreferences())
    {
        // The text goes in at a default position; the edit is closed and a save point marked, so
        // the window opens as if the text had been loaded.
        CTextPos pos;
        doc->insertText(pos, text);
        doc->closeEdit();
        doc->markSavePoint();
        doc->setLanguage(languages().FindForFile(fileName));
        doc->setLanguageFixed(true);
        // The preferences are set before the view is built, so it is created with them already in
        // effect.
        context.preferences() = prefs;
        view = new CTextView(doc.get(), context, &frame);
        frame.setCentralWidget(view);
        frame.statusBar()->showMessage(QStringLiteral(" "));
        // Each caret move shows the position text followed by the overwrite-mode text.
        QObject::connect(view, &CTextView::positionChanged, &frame, [this](const QString &t) {
            frame.statusBar()->showMessage(t + QStringLiteral("    ") + view->overwriteText());
        });
        frame.resize(720, 420);
        frame.show();
        view->setFocus();
        QApplication::processEvents();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { keyClick(view, k, m); }
    // Gives the point at the vertical middle of a line and at a display column, in viewport
    // coordinates, for the mouse events below.
    QPoint at(int line, int display) const
    {
        const auto &g = view->geometry();
        return {g.xOfDisplay(display), g.yOfLine(line) + g.lineHeight / 2};
    }
    // The changed button is always the left one and `buttons` are those still held, so a release
    // passes NoButton.
    void mouse(QEvent::Type type, QPoint p, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, p, view->viewport()->mapToGlobal(p), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &e);
    }
    void shot(const QString &dir, const QString &name)
    {
        QApplication::processEvents();
        frame.grab().save(dir + "/" + name + ".png");
        std::printf("%s/%s.png\n", qPrintable(dir), qPrintable(name));
    }
};

const char *kCSource =
    "#include <stdio.h>\n"
    "\n"
    "/* Counts the lines of a file. */\n"
    "static int count_lines(FILE *f)\n"
    "{\n"
    "\tint lines = 0, c;\n"
    "\twhile ((c = getc(f)) != EOF) {\n"
    "\t\tif (c == '\\n')\n"
    "\t\t\tlines++;   // one more\n"
    "\t}\n"
    "\treturn lines;\n"
    "}\n"
    "\n"
    "int main(int argc, char **argv)\n"
    "{\n"
    "\tprintf(\"%d\\n\", count_lines(stdin));\n"
    "\treturn 0x00;\n"
    "}\n";

// The last line carries bytes that are not valid UTF-8, so the shots show how the view draws them.
const char *kUtf8Text =
    "Crème brûlée, façade, naïve, Ærøskøbing, Straße.\n"
    "漢字とかな混じりの文章: 東京都は日本の首都です。\n"
    "한국어 텍스트 and ASCII\tafter a tab.\n"
    "Mixed: café 中文 ok\n"
    "Invalid bytes: \xff\xfe and a lone \xc3 byte.\n";

const char *kParagraph =
    "Zephyrum refills a paragraph between the left and the right margin, spreading the blanks\n"
    "of each line so that it reaches the right margin exactly, while the last line of the\n"
    "paragraph stays left aligned as a reader expects it to be.\n"
    "\n"
    "The next paragraph is left alone.\n";

// Each session sits in its own block, so its window and document are destroyed before the next one
// opens.
void shots(const QString &dir)
{
    QDir().mkpath(dir);
    {
        CPreferences o;
        o.lineNrs = true;
        Window w(kCSource, "count.c", o);
        w.view->placeCaret({6, 0});
        w.view->toggleBookmark();
        w.view->placeCaret({14, 0}); // on '{': its mate is highlighted
        w.shot(dir, "1-c-file-mate-bookmark");
        w.view->setSelection({{3, 11}, {5, 5}});
        w.shot(dir, "2-c-file-selection");
        w.view->setSelection({{3, 0}, {3, 0}});
        w.view->placeCaret({9, 1});
        w.key(Qt::Key_Return);
        // Key code 0 with the character as text makes the view take each one as typed text rather
        // than as a key binding.
        for (const char *s = "puts(\"typed\");"; *s; ++s)
            keyClick(w.view, 0, Qt::NoModifier, QString(QChar(*s)));
        w.shot(dir, "3-c-file-typed");
    }
    {
        CPreferences o;
        o.showInvisibles = true;
        Window w(kUtf8Text, "text.txt", o);
        w.view->setSelection({{0, 7}, {2, 4}});
        w.view->placeCaret({2, 4});
        w.shot(dir, "4-utf8-invisibles-selection");
    }
    {
        Window w(kUtf8Text, "text.txt");
        // Select "Crème brûlée," and drag it to the start of line 3.
        w.view->placeCaret({0, 15});
        w.view->setSelection({{0, 0}, {0, 15}});
        w.mouse(QEvent::MouseButtonPress, w.at(0, 3), Qt::LeftButton);
        wait(100);
        w.mouse(QEvent::MouseMove, w.at(3, 0), Qt::LeftButton);
        w.shot(dir, "5-drag-in-progress");
        w.mouse(QEvent::MouseButtonRelease, w.at(3, 0), Qt::NoButton);
        w.shot(dir, "6-dropped");
        w.view->undo();
        w.shot(dir, "7-drop-undone");
    }
    {
        CPreferences o;
        o.lhsMargin = 4;
        o.rhsMargin = 50;
        Window w(kParagraph, "notes.txt", o);
        // The caret is inside the first paragraph; the second one, after the blank line, shows in
        // the shot whether it stays as it was.
        w.view->placeCaret({1, 3});
        w.shot(dir, "8-paragraph-before");
        w.view->refill(zephyrum::RefillMode::Justify);
        w.shot(dir, "9-paragraph-justified");
    }
    {
        std::string lines;
        for (int i = 1; i <= 400; ++i)
            lines += "line " + std::to_string(i) + " of a long file\n";
        CPreferences o;
        o.lineNrs = true;
        Window w(lines, "long.txt", o);
        w.view->goToLine(299);
        w.shot(dir, "10-goto-line-300");
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--shots") {
        shots(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    // docs is declared before windows, so the windows, and with them the views they own, are
    // destroyed before the documents.
    std::vector<std::unique_ptr<CTextDoc>> docs;
    std::vector<std::unique_ptr<QMainWindow>> windows;
    Prompts prompts;
    CEditorContext context;
    for (int i = 1; i < argc; ++i) {
        auto doc = std::make_unique<CTextDoc>(4);
        // Files that fail to open are skipped; when none opens, the program returns 0 without
        // entering the event loop.
        if (!doc->openDocument(argv[i], prompts))
            continue;
        doc->setLanguage(languages().FindForFile(argv[i]));
        doc->setLanguageFixed(true);
        auto frame = std::make_unique<QMainWindow>();
        auto *view = new CTextView(doc.get(), context, frame.get());
        frame->setCentralWidget(view);
        QObject::connect(view, &CTextView::positionChanged, frame.get(),
                         [f = frame.get()](const QString &t) { f->statusBar()->showMessage(t); });
        frame->setWindowTitle(QString::fromLocal8Bit(argv[i]));
        frame->resize(900, 700);
        frame->show();
        docs.push_back(std::move(doc));
        windows.push_back(std::move(frame));
    }
    return windows.empty() ? 0 : app.exec();
}
