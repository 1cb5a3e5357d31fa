#!/bin/sh
# Fails when a source file differs from the repository's .clang-format; `--fix` formats them.
set -eu
cd "$(dirname "$0")/.."
files=$(find platform hostapi core module host drivers tests bench \
    \( -name '*.cpp' -o -name '*.h' \) -not -path '*/build*' | sort)
if [ "${1:-}" = "--fix" ]; then
    echo "$files" | xargs clang-format -i
else
    echo "$files" | xargs clang-format --dry-run --Werror
fi
