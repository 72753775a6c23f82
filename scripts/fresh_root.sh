# Shared by the checks that run in a fresh Debian root (scripts/check-debian.sh,
# packaging/check-fresh-install.sh): this machine's apt sources moved to another release, and
# mmdebstrap, with one clear line when the root cannot be made for want of the package archive.

# The machine's own Debian release, by its code name (bookworm, trixie).
host_release() { (. /etc/os-release && echo "${VERSION_CODENAME:?no code name in /etc/os-release}"); }

# Writes this machine's enabled Debian apt sources to FILE, one line each, moved to RELEASE: a
# suite named after the machine's release (bookworm, bookworm-updates, bookworm-security)
# becomes RELEASE's. Sources of other suites (another vendor's archive) are left out.
release_sources() {
  local release=$1 file=$2 host list=() deb822=()
  host=$(host_release)
  [ -f /etc/apt/sources.list ] && list+=(/etc/apt/sources.list)
  for source in /etc/apt/sources.list.d/*; do
    case $source in
      *.list) list+=("$source") ;;
      *.sources) deb822+=("$source") ;;
    esac
  done
  {
    # One-line form: deb [options] URI SUITE COMPONENT...
    [ ${#list[@]} -eq 0 ] || awk -v host="$host" -v release="$release" '
      $1 != "deb" { next }
      {
        i = 2; options = ""
        if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) options = options $(i++) " "; options = options $(i++) " " }
        suite = $(i + 1)
        if (suite != host && index(suite, host "-") != 1) next
        line = "deb " options $i " " release substr(suite, length(host) + 1)
        for (j = i + 2; j <= NF && $j !~ /^#/; j++) line = line " " $j
        print line
      }' "${list[@]}"
    # deb822 form: one stanza a paragraph; a line starting with a blank continues its field.
    [ ${#deb822[@]} -eq 0 ] || awk -v host="$host" -v release="$release" '
      function flush(   n, u, s, types, uris, suites, option, i, j, k) {
        if (!("Types" in f) || f["Enabled"] == "no") { delete f; return }
        option = ""
        if (f["Signed-By"] ~ /^\//) option = "signed-by=" f["Signed-By"]
        if ("Architectures" in f) { gsub(/ +/, ",", f["Architectures"]); option = option (option ? " " : "") "arch=" f["Architectures"] }
        if (option) option = "[" option "] "
        n = split(f["Types"], types, / +/); u = split(f["URIs"], uris, / +/); s = split(f["Suites"], suites, / +/)
        for (i = 1; i <= n; i++) {
          if (types[i] != "deb") continue
          for (j = 1; j <= u; j++)
            for (k = 1; k <= s; k++)
              if (suites[k] == host || index(suites[k], host "-") == 1)
                print "deb " option uris[j] " " release substr(suites[k], length(host) + 1) " " f["Components"]
        }
        delete f
      }
      FNR == 1 { flush(); field = "" }
      /^#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^[ \t]/ { if (field != "") { sub(/^[ \t]+/, ""); f[field] = f[field] " " $0 } ; next }
      {
        field = substr($0, 1, index($0, ":") - 1); value = substr($0, index($0, ":") + 1)
        gsub(/^[ \t]+|[ \t]+$/, "", value); f[field] = value
      }
      END { flush() }' "${deb822[@]}"
  } >"$file"
  [ -s "$file" ] || { echo "no Debian $host apt sources in /etc/apt to make a $release root from" >&2; return 1; }
}

# Makes a fresh RELEASE root with mmdebstrap --variant=apt (what a new machine has) from this
# machine's apt sources and runs the given mmdebstrap options in it, customize hooks among them;
# the root is thrown away afterwards. Everything goes to LOG. When the root cannot be made
# because the package archive cannot be reached, says so in one line and returns 77.
# usage: in_fresh_root RELEASE LOG [MMDEBSTRAP_OPTION...]
in_fresh_root() {
  local release=$1 log=$2 state status=0
  shift 2
  state=$(mktemp -d)
  release_sources "$release" "$state/$release.list" || { rm -rf "$state"; return 1; }
  mmdebstrap --variant=apt --mode=root --customize-hook="touch $state/made" "$@" \
    "$release" /dev/null "$state/$release.list" >"$log" 2>&1 || status=$?
  local unreachable='Could not resolve|Failed to fetch|Temporary failure|Unable to connect|Could not connect|Network is unreachable|Connection (failed|refused|timed out)'
  if [ $status -ne 0 ] && [ ! -e "$state/made" ] && grep -qE "$unreachable" "$log"; then
    echo "SKIP: no fresh Debian $release root, the package archive cannot be reached: $(grep -m1 -E "$unreachable" "$log")"
    status=77
  fi
  rm -rf "$state"
  return $status
}

# Clones this checkout's HEAD into DIR/flimbrel, as CI's clean clone would be; uncommitted
# changes are not in it, and a note says so.
clean_clone() {
  local dir=$1 commit
  commit=$(git rev-parse HEAD)
  git clone -q --no-checkout . "$dir/flimbrel"
  git -C "$dir/flimbrel" checkout -q --detach "$commit"
  [ -z "$(git status --porcelain --untracked-files=no)" ] || echo "note: uncommitted changes are not in the clone"
}
