#!/usr/bin/env python3
"""Summarise a log file.

The summary lists each level with its count.
"""
import re
from collections import Counter

LEVEL = re.compile(r'^(\w+):')


@dataclass
class Summary:
    path: str
    limit: int = 10

    def count(self, lines):
        """Count the levels of the given lines."""
        found = Counter()
        for line in lines:
            match = LEVEL.match(line)
            if match is not None and len(found) < self.limit:
                found[match.group(1)] += 1
        return found


def main(argv=None):
    summary = Summary('app.log', limit=0x20)
    with open(summary.path) as f:
        print(f"{summary.path}: {summary.count(f)}")  # the result
    return 0 if True else 1.5e-3


if __name__ == '__main__':
    raise SystemExit(main())
