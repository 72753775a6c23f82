#!/usr/bin/env bash
# The README's two commands on a new machine of the given Debian release. Makes a fresh root
# with mmdebstrap --variant=apt from this machine's apt sources, copies a clean clone of this
# checkout's HEAD into it, and there runs scripts/run.sh (the program must build and start;
# headless, so the window itself is left to the suite's first-steps test) and then
# scripts/test.sh. Each installs what it misses with apt, as on a new machine; the packages are
# installed (scripts/deps.sh) just before each command, so that downloads and builds are timed
# apart. The root is thrown away afterwards.
# Needs root and the network to the package archive. Exit status 77, after one line saying so,
# when the root cannot be made because the archive cannot be reached.
# With FLIMBREL_BUILD_LOCK=FILE the builds and tests, not the downloads, hold that lock (flock).
# usage: scripts/check-debian.sh RELEASE   (bookworm or trixie; the log goes to build-check/)
set -euo pipefail

# Inside the fresh root, in the clone: one step, timed.
if [ "${1:-}" = --inside ]; then
  cd /root/flimbrel
  start=$SECONDS
  case $2 in
    run)
      QT_QPA_PLATFORM=offscreen scripts/run.sh &
      pid=$!
      # run.sh ends by becoming the program.
      until [ "$(basename "$(readlink "/proc/$pid/exe" 2>/dev/null || true)")" = flimbrel ]; do
        kill -0 $pid 2>/dev/null || { echo "FAIL: scripts/run.sh ended before the program started"; exit 1; }
        sleep 1
      done
      sleep 5
      kill -0 $pid 2>/dev/null || { echo "FAIL: the program ended on its own"; exit 1; }
      kill $pid
      wait $pid || true
      echo "step scripts/run.sh: built and started the program in $((SECONDS - start)) s" ;;
    test)
      scripts/test.sh
      echo "step scripts/test.sh: passed in $((SECONDS - start)) s" ;;
    deps-*)
      scripts/deps.sh "${2#deps-}"
      echo "step scripts/deps.sh ${2#deps-}: $((SECONDS - start)) s" ;;
  esac
  exit
fi

[ $# -eq 1 ] || { echo "usage: $0 RELEASE   (bookworm or trixie)" >&2; exit 2; }
release=$1
script=$(realpath "$0")
cd "$(dirname "$0")/.."
source scripts/fresh_root.sh
[ "$(id -u)" -eq 0 ] || { echo "run me as root: mmdebstrap needs it to make the root" >&2; exit 2; }
scripts/deps.sh roots
start=$SECONDS

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clean_clone "$work"
commit=$(git -C "$work/flimbrel" rev-parse HEAD)

mkdir -p build-check
log=$PWD/build-check/$release.log
lock=()
[ -n "${FLIMBREL_BUILD_LOCK:-}" ] && lock=(flock "$FLIMBREL_BUILD_LOCK")
# A new machine's environment, not this one's.
inside() { echo "env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin chroot \"\$1\" /root/flimbrel-check $1"; }
status=0
in_fresh_root "$release" "$log" \
  --customize-hook="cp -a $work/flimbrel \"\$1/root/flimbrel\" && cp $script \"\$1/root/flimbrel-check\"" \
  --customize-hook="$(inside '--inside deps-run')" \
  --customize-hook="${lock[*]} $(inside '--inside run')" \
  --customize-hook="$(inside '--inside deps-test')" \
  --customize-hook="${lock[*]} $(inside '--inside test')" || status=$?
[ $status -eq 77 ] && exit 77
grep -E '^(step |FAIL|note:)|tests passed|Test +#.*\*\*\*' "$log" || true
if [ $status -ne 0 ]; then
  tail -n 40 "$log"
  echo "FAIL: the README's commands on fresh Debian $release, commit ${commit:0:7} (whole log: $log)"
  exit 1
fi
echo "Debian $release from a clean clone of ${commit:0:7}: both commands pass, $((SECONDS - start)) s in all"
