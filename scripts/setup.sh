#!/usr/bin/env bash
# Installs every Debian package that building, running and testing payments needs.
# Safe to run again: packages already present are left alone.
#   setup.sh             what building, running and testing need
#   setup.sh sanitizers  also clang and its sanitizer and libFuzzer runtimes (scripts/check-sanitizers.sh)
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6sql6-odbc qt6-qpa-plugins
  unixodbc-dev odbcinst unixodbc libsqliteodbc sqlite3
  postgresql postgresql-client odbc-postgresql
  liborcus-dev libgsf-1-dev libssl-dev libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils python3 python3-xlwt
  xvfb xauth fonts-dejavu-core
)
if [ "${1:-}" = "sanitizers" ]; then
  packages+=(clang llvm libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
