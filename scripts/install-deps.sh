#!/bin/sh
# Installs the Debian packages the build, the tests and the demo need. Safe to run again.
# scripts/test.sh runs the layer checks with python3 and nm (binutils, via build-essential)
# and the format check with clang-format.
set -eu
PACKAGES="build-essential cmake pkg-config git python3 clang-format \
  qt6-base-dev \
  libpugixml-dev libsqlite3-dev libpq-dev postgresql \
  libxlsxwriter-dev libgtest-dev libgmock-dev libbenchmark-dev libicu-dev \
  fonts-wqy-microhei unzip"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends $missing
fi
