#pragma once
// The automation service: other programs (a debugger, a build front end, a script) bring the
// editor forward and open a file at a line through the session bus, under the name
// "Zephyrum.Application". Without a session bus, or when the name belongs to another editor,
// automation is simply off for this run.
#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

#include <functional>

namespace zephyrum {

// What the editor does for a call. openDocument returns "" on success, else the reason.
struct AutomationTarget {
    std::function<void()> showWindow;
    std::function<QString(const QString &path, int line)> openDocument;
};

class CAutomationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Zephyrum.IZephyrum")

public:
    static constexpr const char *kServiceName = "Zephyrum.Application";
    static constexpr const char *kObjectPath = "/Zephyrum/Application";
    static constexpr const char *kInterface = "Zephyrum.IZephyrum";
    static constexpr const char *kErrorCannotOpen = "Zephyrum.Error.CannotOpen";
    static constexpr const char *kErrorBadLine = "Zephyrum.Error.InvalidLine";

    explicit CAutomationService(AutomationTarget target, QObject *parent = nullptr);
    ~CAutomationService() override;
    CAutomationService(const CAutomationService &) = delete;
    CAutomationService &operator=(const CAutomationService &) = delete;

    // Offers the service on the bus; false with the reason when there is no bus or the name is
    // taken (by another instance or another user's program).
    bool start(const QDBusConnection &bus, QString *why);
    // Takes the name and the object off the bus (also done by the destructor).
    void stop();
    bool running() const { return m_running; }

    // The per-user D-Bus activation file, so that a call starts the editor when none runs.
    static QString activationFilePath();
    // Writes it for the given program (a no-op when it already says the same); false with the
    // reason when it cannot be written.
    static bool writeActivationFile(const QString &program, QString *why);
    // Removes it; true when it is gone afterwards.
    static bool removeActivationFile();

public Q_SLOTS:
    // Brings the main window to the front as far as the desktop allows.
    void ShowWindow();
    // Opens the file (or activates it when open) and puts the caret on `line` (from 1; 0 leaves
    // the caret where it is); an empty name opens a new empty document. A file that cannot be
    // opened, or a negative line, is an error reply to the caller.
    void OpenDocument(const QString &filename, int line);

private:
    AutomationTarget m_target;
    QDBusConnection m_bus;
    bool m_running = false;
};

} // namespace zephyrum
