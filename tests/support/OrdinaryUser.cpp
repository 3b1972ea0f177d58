/*
 * Forks a child that, when this process is root, drops its supplementary groups, group and user to
 * 65534 before running the work, then sends the returned text back over a pipe. A failed pipe or
 * fork, or any nonzero or abnormal child exit, yields nullopt.
 */
#include "support/OrdinaryUser.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ztest {

namespace {

constexpr uid_t kNobody = 65534;
constexpr int kCannotDrop = 77;

} // namespace

unsigned ordinaryUserId()
{
    return ::geteuid() == 0 ? kNobody : ::geteuid();
}

std::optional<std::string> asOrdinaryUser(const std::function<std::string()> &work)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        ::close(fds[0]);
        // The groups and group id are dropped while the child is still root, because after setuid
        // it could no longer change them.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(kCannotDrop);
        const std::string out = work();
        for (std::size_t done = 0; done < out.size();) {
            const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0)
                ::_exit(1);
            done += std::size_t(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[4096];
    // Reads until end of file, which comes only once the child's write end is closed; the parent
    // closed its own copy first for that reason.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, std::size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return out;
}

} // namespace ztest
