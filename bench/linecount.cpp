// The plain reference for reading a text file: read it whole and count its lines with memchr.
// With --starts it also keeps where every line starts, the least an editor must know: the limit
// bench/compare holds zephyrum-tool info against.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    const bool keepStarts = argc == 3 && std::string(argv[1]) == "--starts";
    if (argc != 2 && !keepStarts) {
        std::fprintf(stderr, "Usage: bench_linecount [--starts] FILE\n");
        return 2;
    }
    const char *path = argv[argc - 1];
    int fd = ::open(path, O_RDONLY);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        std::perror(path);
        return 1;
    }
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    std::unique_ptr<char[]> data(new char[size + 1]);
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, data.get() + got, size - got);
        if (n <= 0) {
            std::perror(path);
            return 1;
        }
        got += static_cast<std::size_t>(n);
    }
    long lines = 0;
    std::vector<const char *> starts;
    if (keepStarts)
        starts.push_back(data.get());
    for (const char *p = data.get(), *end = p + size; (p = static_cast<const char *>(std::memchr(p, '\n', end - p))); ++p) {
        ++lines;
        if (keepStarts)
            starts.push_back(p + 1);
    }
    std::printf("%ld %s\n", lines, path);
    return 0;
}
