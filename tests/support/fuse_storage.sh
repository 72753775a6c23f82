# Storage that delays or hangs reads in the kernel, for the smoke tests (source this file):
#   fuse_storage_start HELPER SOURCE MOUNTPOINT  mirrors SOURCE at MOUNTPOINT (made if missing)
#                                                with HELPER (flimbrel-test-storage)
#   fuse_storage COMMAND...                      one command, e.g. "hang slow", "delay . 300",
#                                                "release"; prints the count for "held"
#   fuse_storage_wait_held N [SECONDS]           waits until N requests are held (10 s)
#   fuse_storage_stop                            answers what is held, unmounts; safe to call
#                                                twice, so put it in the EXIT trap
# The commands are described at the top of tests/support/fuse_storage.cpp.
fuse_storage_pid=
fuse_storage_mount=

fuse_storage_start() {
  local fifos line
  mkdir -p "$3"
  fifos=$(mktemp -d)
  mkfifo "$fifos/in" "$fifos/out"
  "$1" "$2" "$3" <"$fifos/in" >"$fifos/out" &
  fuse_storage_pid=$! fuse_storage_mount=$3
  exec {fuse_storage_in}>"$fifos/in" {fuse_storage_out}<"$fifos/out"
  rm -r "$fifos"
  if ! read -r -t 10 -u "$fuse_storage_out" line || [ "$line" != ready ]; then
    echo "flimbrel-test-storage did not mount $3" >&2
    fuse_storage_stop
    return 1
  fi
}

fuse_storage() {
  local line
  # In a subshell: a helper that died takes only the subshell with it (SIGPIPE).
  if ! (echo "$*" >&"$fuse_storage_in") 2>/dev/null || ! read -r -t 10 -u "$fuse_storage_out" line; then
    echo "flimbrel-test-storage did not answer \"$*\"" >&2
    return 1
  fi
  case $line in
    ok) ;;
    "held "*) echo "${line#held }" ;;
    *) echo "flimbrel-test-storage: $line" >&2; return 1 ;;
  esac
}

fuse_storage_wait_held() {
  local deadline=$((SECONDS + ${2:-10})) held
  while held=$(fuse_storage held) && [ "$held" -lt "$1" ]; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.02
  done
  [ -n "$held" ] && [ "$held" -ge "$1" ]
}

fuse_storage_stop() {
  [ -n "$fuse_storage_pid" ] || return 0
  local pid=$fuse_storage_pid
  fuse_storage_pid=
  kill -TERM "$pid" 2>/dev/null || true  # it answers what it holds, unmounts and ends
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # Killed, it leaves its mount behind, dead.
    umount -l "$fuse_storage_mount" 2>/dev/null || fusermount3 -u -z -q "$fuse_storage_mount" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
  exec {fuse_storage_in}>&- {fuse_storage_out}<&-
}
