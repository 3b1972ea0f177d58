// The application's side of the automation service: what ShowWindow and OpenDocument do.
#include "app/ui/ZephyrumApp.h"

#include "app/ui/DocumentManager.h"
#include "app/ui/MainFrame.h"
#include "app/ui/TextChildFrame.h"
#include "document/TextDoc.h"
#include "automation/AutomationService.h"
#include "view/TextView.h"

#include <QCoreApplication>
#include <QDir>
#include <QDBusConnection>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace zephyrum {

void CZephyrumApp::startAutomation()
{
    if (m_cmdInfo.noAutomation)
        return;
    AutomationTarget target;
    target.showWindow = [this] { bringToFront(); };
    target.openDocument = [this](const QString &path, int line) { return openForAutomation(path, line); };
    m_automation = std::make_unique<CAutomationService>(std::move(target));
    QString why;
    if (!m_automation->start(QDBusConnection::sessionBus(), &why)) {
        // Not a failed start: the editor simply runs without automation this time.
        std::fprintf(stderr, "zephyrum: automation is off: %s\n", why.toLocal8Bit().constData());
        m_automation.reset();
        return;
    }
    // A call that finds no editor running starts this one.
    if (!CAutomationService::writeActivationFile(QCoreApplication::applicationFilePath(), &why))
        std::fprintf(stderr, "zephyrum: automation cannot start the editor on demand: %s\n",
                     why.toLocal8Bit().constData());
}

QString CZephyrumApp::openForAutomation(const QString &name, int line)
{
    if (!m_docs)
        return QStringLiteral("the editor is not ready");
    CTextDoc *doc = nullptr;
    if (name.isEmpty()) {
        doc = m_docs->newDocument();
    } else {
        // The long, absolute form, as for a name on the command line.
        const QString path = QDir::cleanPath(QFileInfo(name).absoluteFilePath());
        const QFileInfo info(path);
        // The caller hears why; the editor asks nothing (no offer to create a missing file).
        if (!info.exists())
            return QStringLiteral("\"%1\": No such file or directory").arg(path);
        if (info.isDir())
            return QStringLiteral("\"%1\" is a folder").arg(path);
        if (!info.isReadable())
            return QStringLiteral("\"%1\": Permission denied").arg(path);
        doc = openDocumentFile(path);
        if (!doc)
            return QStringLiteral("\"%1\" could not be opened").arg(path);
    }
    if (!doc)
        return QStringLiteral("no document could be made");
    m_docs->activate(*doc);
    if (line > 0 && doc->lineCount() > 0) {
        // A line past the end goes to the last one.
        const std::vector<CTextChildFrame *> frames = m_docs->framesOf(*doc);
        if (!frames.empty() && frames.front()->view())
            frames.front()->view()->goToLine(std::min(line, doc->lineCount()) - 1);
    }
    return QString();
}

} // namespace zephyrum
