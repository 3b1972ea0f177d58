#!/bin/sh
# Back up the given folders into one archive.
set -eu

target=${BACKUP_DIR:-/tmp}
stamp=$(date +%Y%m%d)

usage() {
    echo "usage: $0 folder..." >&2
    exit 2
}

[ $# -gt 0 ] || usage
for dir in "$@"; do
    if [ ! -d "$dir" ]; then
        echo "no such folder: $dir" >&2
        continue
    fi
    case $dir in
        /*) name=$(basename "$dir") ;;
        *) name=$dir ;;
    esac
    tar -czf "$target/$name-$stamp.tar.gz" "$dir" 2>/dev/null && echo 'saved' # ok
done
echo "${#} folders, status $?"
here="$(dirname "$0")"; echo "$here"  # quoted twice
