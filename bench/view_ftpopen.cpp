// Opening a file from an FTP site, as the user sees it: from queueing the download to the first
// painted screen of its document; and how long the window thread is ever held up while a server
// stalls. Not a Google Benchmark program: bench/compare runs it and compares with curl.
//   bench_view_ftpopen --open HOST:PORT USER PASSWORD PATH   queue to first paint (ms)
//   bench_view_ftpopen --local FILE                          open a local file to first paint (ms)
//   bench_view_ftpopen --stall SECONDS                       longest window-thread stall (ms)
//     while transfers wait on a server that accepts and then says nothing
#include "document/TextDoc.h"
#include "SilentPrompts.h"
#include "document/UserPrompts.h"
#include "ftp/FtpClient.h"
#include "ftp/FtpTransferQueue.h"
#include "preferences/EditorContext.h"
#include "view/TextView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace zephyrum;

namespace {

using Clock = std::chrono::steady_clock;

CFtpTransferQueue::Post postTo(QObject *object)
{
    QPointer<QObject> target(object);
    return [target](std::function<void()> work) {
        if (target)
            QMetaObject::invokeMethod(target.data(), std::move(work), Qt::QueuedConnection);
    };
}

void paint(CTextDoc &doc, CEditorContext &context)
{
    CTextView view(&doc, context);
    view.resize(1000, 800);
    view.show();
    view.viewport()->repaint();
}

int openRemote(const std::string &host, const std::string &user, const std::string &password, const std::string &path)
{
    QObject window;
    CEditorContext context;
    CFtpTransferQueue queue(postTo(&window), [](CFtpClient &c) { c.SetIntervalMs(0); });
    double took = -1;
    const auto start = Clock::now();
    queue.downloaded = [&](const CFtpTransferQueue::Row &row) {
        CTextDoc doc(4);
        doc.setText(path, {}, row.transfer->m_data);
        paint(doc, context);
        took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        QCoreApplication::quit();
    };
    queue.failed = [](const CFtpTransferQueue::Row &, const std::string &message) {
        std::fprintf(stderr, "%s\n", message.c_str());
        QCoreApplication::quit();
    };
    CFtpProfile site;
    site.m_host = host;
    site.m_user = user;
    site.m_password = password;
    site.m_pasv = true;
    queue.queueDownload(site, path);
    queue.startNext();
    QCoreApplication::exec();
    std::printf("%.1f\n", took);
    return took < 0;
}

int openLocal(const std::string &file)
{
    const auto start = Clock::now();
    SilentPrompts prompts;
    CEditorContext context;
    CTextDoc doc(4);
    doc.openDocument(file, prompts);
    paint(doc, context);
    std::printf("%.1f\n", std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    return 0;
}

int stall(int seconds)
{
    // A server that takes connections and never greets them.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(listener, 16);
    socklen_t size = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size);

    QObject window;
    CFtpTransferQueue queue(postTo(&window), [seconds](CFtpClient &c) {
        c.SetRetries(1);
        c.Socket().SetTimeout(seconds * 1000 / 2);
    });
    CFtpProfile site;
    site.m_host = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    site.m_user = "nobody";
    site.m_password = "x";
    // Two batches run side by side, each waiting on the silent server in turn.
    for (int batch = 0; batch < 2; ++batch) {
        for (int i = 0; i < 3; ++i)
            queue.queueDownload(site, "/file" + std::to_string(i));
        queue.startNext();
    }
    // The window thread's heartbeat: the longest gap between two ticks is the longest stall.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start(1);
    QTimer::singleShot(seconds * 1000, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    queue.cancelAll();
    ::close(listener);
    std::printf("%lld\n", static_cast<long long>(longest));
    CFtpClient::ShutdownAll(std::chrono::seconds(2));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--open" && argc == 6)
        return openRemote(argv[2], argv[3], argv[4], argv[5]);
    if (mode == "--local" && argc == 3)
        return openLocal(argv[2]);
    if (mode == "--stall" && argc == 3)
        return stall(std::max(1, std::atoi(argv[2])));
    std::fprintf(stderr, "usage: %s --open HOST:PORT USER PASSWORD PATH | --local FILE | --stall SECONDS\n", argv[0]);
    return 2;
}
