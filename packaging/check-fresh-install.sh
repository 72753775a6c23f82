#!/usr/bin/env bash
# The Debian package on new machines of the given release (default: this machine's). Builds the
# .deb in a fresh root of that release from a clean clone of this checkout's HEAD and runs
# lintian on it there; then, in a second fresh root, installs it with apt and starts the
# installed flimbrel under Xvfb: its window must come, and Esc must end it with exit status 0.
# The roots are made with mmdebstrap --variant=apt from this machine's apt sources and thrown
# away afterwards. Needs root and the network to the package archive; exit status 77, after one
# line saying so, when a root cannot be made because the archive cannot be reached.
# With FLIMBREL_BUILD_LOCK=FILE the build holds that lock (flock), the downloads do not.
# usage: packaging/check-fresh-install.sh [RELEASE]   (bookworm or trixie; the .deb and the
#        logs go to build-package/RELEASE/)
set -euo pipefail

# Inside a fresh root (the script runs itself there).
if [ "${1:-}" = --inside ]; then
  start=$SECONDS
  case $2 in
    deps)
      cd /root/flimbrel
      scripts/deps.sh package
      echo "step packages to build with: $((SECONDS - start)) s" ;;
    build)
      # As the README's Install section, without the tests.
      cd /root/flimbrel
      cmake -S . -B build-package -DFLIMBREL_TESTS=OFF -DFLIMBREL_BENCH=OFF >/dev/null
      cmake --build build-package -j"$(nproc)" >/dev/null
      (cd build-package && cpack >/dev/null)
      deb=$(ls build-package/flimbrel_*.deb)
      lintian --fail-on error,warning "$deb"
      echo "step built $(basename "$deb") on $(. /etc/os-release && echo "$PRETTY_NAME"), lintian clean: $((SECONDS - start)) s"
      echo "Depends: $(dpkg-deb -f "$deb" Depends)" ;;
    window)
      source /tmp/x_windows.sh
      in_private_x_server 60 "$0" --inside window
      export HOME=/tmp/home XDG_RUNTIME_DIR=/tmp/runtime
      mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
      flimbrel &
      pid=$!
      main=$(wait_for_window '^Flimbrel$') || { kill $pid; echo "FAIL: the installed flimbrel showed no window"; exit 1; }
      echo "the installed flimbrel shows its window"
      escape_until_ended $pid "$main" ;;
  esac
  exit
fi

script=$(realpath "$0")
cd "$(dirname "$0")/.."
source scripts/fresh_root.sh
[ "$(id -u)" -eq 0 ] || { echo "run me as root: mmdebstrap needs it to make the root" >&2; exit 2; }
release=${1:-$(host_release)}
scripts/deps.sh roots
start=$SECONDS
out=$PWD/build-package/$release
rm -rf "$out"
mkdir -p "$out"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clean_clone "$work"
commit=$(git -C "$work/flimbrel" rev-parse HEAD)

# Reports a failed root's log, or passes a skip on.
failed() {
  [ "$1" -eq 77 ] && exit 77
  tail -n 40 "$2"
  echo "FAIL: $3 (whole log: $2)"
  exit 1
}

# A new machine's environment, not this one's.
inside="env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin chroot \"\$1\""
lock=
[ -n "${FLIMBREL_BUILD_LOCK:-}" ] && lock="flock $FLIMBREL_BUILD_LOCK"
status=0
in_fresh_root "$release" "$out/build.log" \
  --customize-hook="cp -a $work/flimbrel \"\$1/root/flimbrel\" && cp $script \"\$1/root/flimbrel-check\"" \
  --customize-hook="$inside /root/flimbrel-check --inside deps" \
  --customize-hook="$lock $inside /root/flimbrel-check --inside build" \
  --customize-hook="cp \"\$1\"/root/flimbrel/build-package/flimbrel_*.deb $out/" || status=$?
[ $status -eq 0 ] || failed $status "$out/build.log" "the package did not build on fresh Debian $release"
grep -E '^(step |Depends:)' "$out/build.log"
deb=$(ls "$out"/flimbrel_*.deb)

in_fresh_root "$release" "$out/install.log" --include=xvfb,xauth,xdotool \
  --customize-hook="copy-in $deb /tmp" \
  --customize-hook="copy-in $PWD/scripts/x_windows.sh $script /tmp" \
  --customize-hook="$inside sh -c 'DEBIAN_FRONTEND=noninteractive apt-get install -y -q /tmp/$(basename "$deb")'" \
  --customize-hook="$inside /tmp/$(basename "$script") --inside window" || status=$?
[ $status -eq 0 ] || failed $status "$out/install.log" "the package did not install and run on fresh Debian $release"
grep -E '^(the installed|flimbrel exited)' "$out/install.log"
echo "$(basename "$deb") from ${commit:0:7} built, installed and run on fresh Debian $release in $((SECONDS - start)) s"
