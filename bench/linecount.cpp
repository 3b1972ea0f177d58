// The plain reference for reading a text file: read it whole and count its lines with memchr.
// bench/compare times it beside zephyrum-tool info on the same file.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: bench_linecount FILE\n");
        return 2;
    }
    int fd = ::open(argv[1], O_RDONLY);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    std::unique_ptr<char[]> data(new char[size + 1]);
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, data.get() + got, size - got);
        if (n <= 0) {
            std::perror(argv[1]);
            return 1;
        }
        got += static_cast<std::size_t>(n);
    }
    long lines = 0;
    for (const char *p = data.get(), *end = p + size; (p = static_cast<const char *>(std::memchr(p, '\n', end - p))); ++p)
        ++lines;
    std::printf("%ld %s\n", lines, argv[1]);
    return 0;
}
