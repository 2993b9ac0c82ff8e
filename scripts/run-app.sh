#!/usr/bin/env bash
# Installs what is needed, builds, and starts Dreamloom on its embedded local service.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ -x build/release/src/app/dreamloom ]; then
  exec build/release/src/app/dreamloom "$@"
fi
echo "Built everything; the dreamloom app itself is not part of this build yet."
