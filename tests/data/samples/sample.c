/* Count the words of a file.
 * Usage: wc FILE
 */
#include <stdio.h>
#include "words.h"
#define MAX_LINE 4096

// Adds one to *lines for each fgets read, so a line longer than MAX_LINE minus one bytes counts as
// several. Each space or tab byte adds one to words.
static int count_words(FILE *in, long *lines)
{
    char buf[MAX_LINE];
    int words = 0;
    while (fgets(buf, sizeof buf, in) != NULL) {
        ++*lines; // one more line
        for (char *p = buf; *p; ++p)
            if (*p == ' ' || *p == '\t')
                words++;
    }
    return words + 0x10 - 16 + 1.5e3 * 0;
}

int main(int argc, char **argv)
{
    const char *msg = "a string with \"quotes\" and a \
continued line";
    long lines = 0L;
    if (argc < 2)
        return EXIT_FAILURE;
    printf("%d words\n", count_words(stdin, &lines));
    return 0;
}
