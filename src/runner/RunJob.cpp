#include "runner/RunJob.h"

#include "base/ElapsedTime.h"
#include "base/Numbers.h"
#include "runner/ProgramSearch.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zephyrum {

namespace {

// The longest single argument Linux passes to a program, its terminating zero included.
constexpr std::size_t kMaxArgument = 32 * 4096;
constexpr int kPollMs = 50; // how soon a silent command notices Stop
// As much as the pipe holds, taken in one read: fewer system calls and fewer turns on the pipe's
// lock while the writer keeps writing.
constexpr std::size_t kReadSize = 1 << 20;
constexpr int kPipeSize = 1 << 20; // a roomy pipe lets a fast writer run ahead of the reader

std::string exitText(int status, const std::string &took)
{
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return strprintf("Finished (took %s)\n", took.c_str());
    if (WIFEXITED(status))
        return strprintf("Failed with exit status %d (took %s)\n", WEXITSTATUS(status), took.c_str());
    if (WIFSIGNALED(status))
        return strprintf("Ended by signal %d, %s (took %s)\n", WTERMSIG(status), strsignal(WTERMSIG(status)),
                         took.c_str());
    return strprintf("Ended with status %d (took %s)\n", status, took.c_str());
}

} // namespace

std::string spindleBesideProgram()
{
    std::vector<char> buf(PATH_MAX + 1);
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0)
        return std::string();
    std::string self(buf.data(), static_cast<std::size_t>(n));
    return self.substr(0, self.rfind('/') + 1) + "spindle";
}

std::string noSpawnerMessage()
{
    return "Cannot do the build command.  The file\n\"spindle\" could not be found in\nthe Zephyrum install "
           "folder.\n\nPlease re-install Zephyrum.";
}

CRunJob::CRunJob() : m_spawner(spindleBesideProgram())
{
}

RunStart CRunJob::start()
{
    if (isRunning())
        return RunStart::Busy;
    if (!startFolder.empty() && !canEnterFolder(startFolder))
        return RunStart::NoFolder;
    if (m_spawner.empty() || m_spawner[0] != '/' || access(m_spawner.c_str(), X_OK) != 0)
        return RunStart::NoSpawner;
    if (commandLine.size() + 1 > kMaxArgument)
        return RunStart::CommandTooLong;
    return startWorker([this] { run(); }, false) ? RunStart::Started : RunStart::Busy;
}

void CRunJob::run()
{
    const auto started = std::chrono::steady_clock::now();
    auto took = [&] {
        return elapsedText(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count());
    };
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        post(strprintf("Couldn't create the output pipe (%s)\n", std::strerror(errno)));
        return;
    }
    // Everything the child needs is ready before the fork: it only calls async-signal-safe functions.
    const std::string folder = startFolder;
    const std::string spawner = m_spawner;
    const std::string command = commandLine;
    const char *argv[] = {spawner.c_str(), command.c_str(), nullptr};
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        post(strprintf("Couldn't start \"%s\" (%s)\n", spawner.c_str(), std::strerror(errno)));
        return;
    }
    if (pid == 0) {
        setpgid(0, 0); // the command's own process group, so that Stop reaches all it starts
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        int in = open("/dev/null", O_RDONLY);
        if (in >= 0)
            dup2(in, STDIN_FILENO);
        if (!folder.empty() && chdir(folder.c_str()) != 0)
            _exit(126);
        execv(argv[0], const_cast<char *const *>(argv));
        _exit(127);
    }
    setpgid(pid, pid); // also here, so that a Stop right after the fork finds the group
    close(fds[1]);
    const int out = fds[0];
    fcntl(out, F_SETPIPE_SZ, kPipeSize);
    fcntl(out, F_SETFL, fcntl(out, F_GETFL) | O_NONBLOCK);

    bool stopped = false, exited = false;
    int status = 0;
    std::string failure;
    bool atLineStart = true; // the closing line starts a line of its own
    std::vector<char> buffer(kReadSize);
    for (;;) {
        if (stopRequested()) {
            stopped = true;
            break;
        }
        // Read while there is something to read; wait (briefly, so Stop is heard) only when not.
        // One buffer for every read; what came is posted as a text of its own size (a fresh
        // block per read would have to be cleared first, which costs as much as the copy).
        ssize_t n = read(out, buffer.data(), buffer.size());
        if (n > 0) {
            atLineStart = buffer[static_cast<std::size_t>(n) - 1] == '\n';
            post(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
            continue;
        }
        if (n == 0)
            break; // everyone holding the pipe has closed it
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN) {
            failure = strprintf("Error #%d reading pipe.\n", errno);
            break;
        }
        if (exited)
            break; // the command has ended and what it wrote has been read; helpers it left behind go
        pollfd p{out, POLLIN, 0};
        if (poll(&p, 1, kPollMs) < 0 && errno != EINTR) {
            failure = strprintf("Error #%d reading pipe.\n", errno);
            break;
        }
        if (p.revents != 0)
            continue;
        if (waitpid(pid, &status, WNOHANG) == pid)
            exited = true; // read what is left, then end
    }
    if (!stopped && !exited && failure.empty()) {
        // The pipe closed: wait for the command itself, still heeding Stop (it may have closed
        // its output and gone on running).
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (stopRequested()) {
                stopped = true;
                break;
            }
            usleep(20'000);
        }
        exited = !stopped;
    }
    if (!exited) {
        kill(-pid, SIGTERM);
        for (int i = 0; i < 20 && waitpid(pid, &status, WNOHANG) == 0; ++i)
            usleep(10'000);
        kill(-pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    // Whatever the command left running in its process group goes with it: nothing outlives a run.
    kill(-pid, SIGKILL);
    close(out);
    if (!atLineStart)
        post("\n");
    if (stopped)
        post("Stopped\n");
    else if (!failure.empty())
        post(failure);
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 126 && !startFolder.empty() && !canEnterFolder(startFolder))
        post(strprintf("Couldn't enter the folder \"%s\"\n", startFolder.c_str()));
    else
        post(exitText(status, took()));
}

} // namespace zephyrum
