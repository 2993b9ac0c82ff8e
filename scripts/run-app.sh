#!/usr/bin/env bash
# Installs what is needed, builds and starts Dreamloom on its embedded local service.
# Options are passed to the app (see the README: --generate, --deployment, ...).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target dreamloom
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
exec build/release/src/app/dreamloom "$@"
