// spindle: the console spawner the editor runs commands through. It takes the whole command line
// as its one argument and becomes "/bin/sh -c COMMAND" in a process group of its own, reading
// from /dev/null and writing standard error onto standard output, so that the editor reads one
// stream, can end everything the command starts, and sees the command's exit status as its own.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zephyrum {

int spawn(const char *command)
{
    setpgid(0, 0);
    int in = open("/dev/null", O_RDONLY);
    if (in < 0 || dup2(in, STDIN_FILENO) < 0) {
        std::fprintf(stderr, "spindle: cannot open /dev/null: %s\n", std::strerror(errno));
        return 126;
    }
    if (in != STDIN_FILENO)
        close(in);
    dup2(STDOUT_FILENO, STDERR_FILENO);
    execl("/bin/sh", "sh", "-c", command, static_cast<char *>(nullptr));
    std::fprintf(stdout, "spindle: cannot run /bin/sh: %s\n", std::strerror(errno));
    return 127;
}

} // namespace zephyrum

int main(int argc, char **argv)
{
    using namespace zephyrum;
    if (argc != 2) {
        std::fprintf(stderr, "Usage: spindle COMMAND-LINE\n");
        return 2;
    }
    return spawn(argv[1]);
}
