#!/usr/bin/env bash
# Several dreamloom-service instances behind HAProxy on loopback, with one settings file:
#   scripts/run-cluster.sh --instances N --port PORT [--backend URL]... [--slots N] [--queue N]
#                          [--settings FILE] [--service PATH]
# Prints the front address on one line, then serves until SIGTERM or Ctrl+C, when the services
# drain (finish what they hold) and HAProxy stops after its last answer. Each --backend names
# one service's image engine, in order (a single one serves them all); without, the services
# draw their own pictures. --settings FILE uses that deployment file, or writes one with fresh
# keys there if it does not exist (default: a file removed at the end). --service runs that
# dreamloom-service instead of building one. Everything else goes to stderr.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  echo "usage: $0 --instances N --port PORT [--backend URL]... [--slots N] [--queue N] [--settings FILE] [--service PATH]" >&2
  exit 2
}
say() { echo "run-cluster: $*" >&2; }
number() { [[ $1 =~ ^[0-9]+$ ]] && ((10#$1 >= $2 && 10#$1 <= $3)); }

instances='' port='' slots='' queue='' settings='' service=''
backends=()
while (($#)); do
  [[ $# -ge 2 ]] || usage
  case $1 in
    --instances) instances=$2 ;;
    --port) port=$2 ;;
    --backend) backends+=("$2") ;;
    --slots) slots=$2 ;;
    --queue) queue=$2 ;;
    --settings) settings=$2 ;;
    --service) service=$2 ;;
    *) usage ;;
  esac
  shift 2
done
number "$instances" 1 32 || { say "--instances must be a number from 1 to 32"; exit 2; }
number "$port" 1 65535 || { say "--port must be a number from 1 to 65535"; exit 2; }
[[ -z $slots ]] || number "$slots" 1 64 || { say "--slots must be a number from 1 to 64"; exit 2; }
queue=${queue:-$((16 * instances))}
number "$queue" 1 100000 || { say "--queue must be a number from 1 to 100000"; exit 2; }
if ((${#backends[@]} > 1 && ${#backends[@]} != instances)); then
  say "give one --backend per instance, or a single one for all"
  exit 2
fi

if [[ -z $service ]]; then
  bash "$root/scripts/install-deps.sh" >&2
  (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release -j "$(nproc)" --target dreamloom-service) >&2
  service=$root/build/release/localservice/dreamloom-service
fi
command -v haproxy >/dev/null || { say "haproxy is not installed (scripts/install-deps.sh installs it)"; exit 1; }

run=$(mktemp -d -t dreamloom-cluster.XXXXXX)
front=http://127.0.0.1:$port
pids=()
haproxy_pid=''

stop() {
  trap '' TERM INT
  [[ -z $haproxy_pid ]] || kill -USR1 "$haproxy_pid" 2>/dev/null || true
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  wait || true
  rm -rf "$run"
  say "stopped"
  exit "${1:-0}"
}
trap 'stop 0' TERM INT
fail() { say "$*"; stop 1; }

if [[ -z $settings ]]; then
  settings=$run/settings.json
fi
if [[ ! -e $settings ]]; then
  key() { od -An -N32 -tx1 /dev/urandom | tr -d ' \n'; }
  jti=$(LC_ALL=C tr -dc 'A-Za-z0-9' </dev/urandom | head -c 9 || true)
  (umask 077 && cat >"$settings" <<JSON
{
  "configHost": "$front",
  "generationKey": "$(key)",
  "enhancementKey": "$(key)",
  "jti": "$jti",
  "attestationKey": "$(key)",
  "supportMail": "support@dreamloom.invalid",
  "storePage": "https://dreamloom.invalid/app",
  "socialPage": "https://dreamloom.invalid/social"
}
JSON
  )
fi
grep -q "\"configHost\": *\"$front\"" "$settings" ||
  say "note: the \"configHost\" of $settings is not $front; the app asks there for its addresses"
say "settings: $settings (the app: dreamloom --deployment $settings)"

servers=() tracks=()
for ((i = 1; i <= instances; i++)); do
  args=(--host 127.0.0.1 --port 0 --settings "$settings" --announce "$front")
  [[ -z $slots ]] || args+=(--slots "$slots")
  if ((${#backends[@]})); then
    args+=(--backend "${backends[$(( ${#backends[@]} == 1 ? 0 : i - 1 ))]}")
  fi
  "$service" "${args[@]}" >"$run/service$i.out" &
  pids+=($!)
done
for ((i = 1; i <= instances; i++)); do
  base=''
  for ((tries = 0; tries < 200; tries++)); do
    base=$(head -n 1 "$run/service$i.out")
    [[ -z $base ]] || break
    kill -0 "${pids[i - 1]}" 2>/dev/null || fail "service $i did not start"
    sleep 0.05
  done
  [[ -n $base ]] || fail "service $i did not start within 10 s"
  count=$(curl -sf --max-time 5 "$base/metrics" | awk '$1 == "dreamloom_slots" { print $2 }')
  [[ -n $count ]] || fail "service $i at $base does not answer /metrics"
  say "service $i at $base (pid ${pids[i - 1]}, $count slots)"
  servers+=("    server s$i ${base#http://} maxconn $count")
  tracks+=("    server s$i ${base#http://} track pictures/s$i")
done

# The shipped configuration with these services' server lines.
{
  printf '%s\n' "${servers[@]}" >"$run/servers"
  printf '%s\n' "${tracks[@]}" >"$run/tracks"
  awk -v servers="$run/servers" -v tracks="$run/tracks" '
    /^[ \t]*server / { next }
    { print }
    /# one line per service: .*maxconn/ { while ((getline line < servers) > 0) print line }
    /# one line per service: .*track/ { while ((getline line < tracks) > 0) print line }
  ' "$root/deploy/haproxy.cfg" >"$run/haproxy.cfg"
}
DREAMLOOM_FRONT=127.0.0.1:$port DREAMLOOM_QUEUE=$queue haproxy -db -f "$run/haproxy.cfg" >&2 &
haproxy_pid=$!
for ((tries = 0; ; tries++)); do
  [[ $(curl -s -o /dev/null --max-time 2 -w '%{http_code}' "$front/endpoint/dreamloom/" || true) == 200 ]] && break
  kill -0 "$haproxy_pid" 2>/dev/null || { haproxy_pid=''; fail "HAProxy did not start (is port $port free?)"; }
  ((tries < 200)) || fail "the front at $front did not answer within 10 s"
  sleep 0.05
done
echo "$front"

wait "$haproxy_pid" || true
haproxy_pid=''
fail "HAProxy ended"
