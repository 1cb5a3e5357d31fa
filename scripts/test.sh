#!/bin/sh
# Installs what is needed, builds and runs every test; database tests also run on a
# throw-away PostgreSQL server started here.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
# The module's folders include, and call, only the folders below them.
./scripts/check-layers.py
./scripts/check-layer-links.py
# The tree keeps one format.
./scripts/check-format.sh
if [ -x scripts/start-test-postgres.sh ] && [ -z "${VX_TEST_PG:-}" ]; then
  if VX_TEST_PG="$(./scripts/start-test-postgres.sh)"; then
    export VX_TEST_PG
  else
    echo "PostgreSQL could not be started; its tests are skipped" >&2
  fi
fi
cd build
ctest --output-on-failure -j"$(nproc)" --timeout 600
