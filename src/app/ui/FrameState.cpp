// The main frame's stored state: window geometry, dock and toolbar placement, the buttons of every
// toolbar, the user toolbars and the keyboard map. Everything lives in the per-user settings store
// (never in a file relative to the current folder).
#include "app/ui/ZephyrumApp.h"

#include "base/RegKey.h"
#include "commands/CommandRegistry.h"
#include "app/ui/MainFrame.h"

#include <QHash>
#include <QStringList>
#include <QToolBar>

namespace zephyrum {

namespace {

const char *const kFrameKey = "Software\\Quintelle\\Zephyrum\\Settings\\MainFrame";
const char *const kToolbarsKey = "Software\\Quintelle\\Zephyrum\\Settings\\Toolbars";
const char *const kKeyboardKey = "Software\\Quintelle\\Zephyrum\\Settings\\Keyboard";

std::string buttonsText(CCommandRegistry &registry, const std::vector<int> &ids)
{
    QStringList names;
    for (int id : ids) {
        const CommandDef *def = registry.def(id);
        if (id == 0)
            names.append(QStringLiteral("-"));
        else if (def && *def->name)
            names.append(QString::fromUtf8(def->name));
    }
    return names.join(QLatin1Char(',')).toStdString();
}

std::vector<int> buttonsFromText(CCommandRegistry &registry, const std::string &text)
{
    QHash<QString, int> byName;
    for (int id : registry.ids())
        byName.insert(QString::fromUtf8(registry.def(id)->name), id);
    std::vector<int> ids;
    for (const QString &name : QString::fromStdString(text).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (name == QLatin1String("-"))
            ids.push_back(0);
        else if (const int id = byName.value(name.trimmed()))
            ids.push_back(id); // a command that no longer exists is dropped
    }
    return ids;
}

} // namespace

void CZephyrumApp::loadFrameState()
{
    CRegKey keyboard;
    if (keyboard.Open(HKEY_CURRENT_USER, kKeyboardKey, KEY_READ)) {
        QHash<QString, QString> stored;
        for (const std::string &name : keyboard.ValueNames()) {
            std::string keys;
            if (keyboard.GetString(name, keys))
                stored.insert(QString::fromStdString(name), QString::fromStdString(keys));
        }
        m_commands->applyCustomShortcuts(stored);
    }

    CRegKey bars;
    if (bars.Open(HKEY_CURRENT_USER, kToolbarsKey, KEY_READ)) {
        std::string text;
        if (bars.GetString("Standard", text))
            m_frame->setToolbarCommands(m_frame->standardToolbar(), buttonsFromText(*m_commands, text));
        if (bars.GetString("Edit toolbar", text))
            m_frame->setToolbarCommands(m_frame->editToolbar(), buttonsFromText(*m_commands, text));
        for (int i = 1; i <= CMainFrame::kMaxUserToolbars; ++i) {
            CRegKey user;
            std::string name;
            if (!user.Open(bars, "User" + std::to_string(i), KEY_READ) || !user.GetString("Name", name))
                break;
            QToolBar *bar = m_frame->addUserToolbar(QString::fromStdString(name));
            if (user.GetString("Buttons", text))
                m_frame->setToolbarCommands(bar, buttonsFromText(*m_commands, text));
        }
    }

    CRegKey frame;
    if (frame.Open(HKEY_CURRENT_USER, kFrameKey, KEY_READ)) {
        std::string bytes;
        if (frame.GetBinary("Geometry", bytes))
            m_frame->restoreGeometry(QByteArray::fromStdString(bytes));
        if (frame.GetBinary("State", bytes))
            m_frame->restoreState(QByteArray::fromStdString(bytes));
    }
}

void CZephyrumApp::saveKeyboardMap()
{
    CRegKey keyboard;
    if (!keyboard.Open(HKEY_CURRENT_USER, kKeyboardKey, KEY_ALL_ACCESS))
        return;
    keyboard.DeleteAllValues();
    const QHash<QString, QString> custom = m_commands->customShortcuts();
    for (auto it = custom.begin(); it != custom.end(); ++it)
        keyboard.SetString(it.key().toStdString(), it.value().toStdString());
}

void CZephyrumApp::saveFrameState()
{
    if (!m_frame)
        return;
    saveKeyboardMap();
    CRegKey bars;
    if (bars.Open(HKEY_CURRENT_USER, kToolbarsKey, KEY_ALL_ACCESS)) {
        bars.DeleteAll();
        bars.SetString("Standard", buttonsText(*m_commands, m_frame->toolbarCommands(m_frame->standardToolbar())));
        bars.SetString("Edit toolbar", buttonsText(*m_commands, m_frame->toolbarCommands(m_frame->editToolbar())));
        int i = 1;
        for (QToolBar *bar : m_frame->userToolbars()) {
            CRegKey user;
            if (!user.Open(bars, "User" + std::to_string(i++), KEY_ALL_ACCESS))
                break;
            user.SetString("Name", bar->windowTitle().toStdString());
            user.SetString("Buttons", buttonsText(*m_commands, m_frame->toolbarCommands(bar)));
        }
    }
    CRegKey frame;
    if (frame.Open(HKEY_CURRENT_USER, kFrameKey, KEY_ALL_ACCESS)) {
        const QByteArray geometry = m_frame->saveGeometry();
        const QByteArray state = m_frame->saveState();
        frame.SetBinary("Geometry", geometry.constData(), static_cast<size_t>(geometry.size()));
        frame.SetBinary("State", state.constData(), static_cast<size_t>(state.size()));
    }
}

} // namespace zephyrum
