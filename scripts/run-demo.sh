#!/bin/sh
# Installs what is needed, builds, creates the demo database when missing and starts the host.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
if [ ! -f "${VXHOST_HOME:-$HOME/.vxhost}/demo.db" ]; then
  build/bin/vxhost init-demo || true
fi
exec build/bin/vxhost "$@"
