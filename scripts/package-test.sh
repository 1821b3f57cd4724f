#!/usr/bin/env bash
# Builds the development-key package and tries it on this machine the way a
# depot's IT would use it: lintian, apt-get install, every program from the
# PATH on a signed record, the analyser started for a user (a temporary home)
# with the password typed by a stand-in user (tests/package/UserAgent.cpp,
# loaded with LD_PRELOAD), the user's settings in the home folder and nothing
# under /usr changed, then apt-get purge leaving no file behind. Also: no
# package without a key, and a package on another key rejects a record signed
# with the development key.
#
# Needs root and apt-get (CI runs as root); skips itself otherwise. The signed
# record is made with the test build's MakeDemo and SealSign (VDR_TEST_BUILD,
# default build-test, built by scripts/test.sh first).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(realpath -m "${VDR_TEST_BUILD:-build-test}")
pkg=rovan-zuvuduvoreru-devkey
program_folder=/usr/lib/$pkg

if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null || ! command -v dpkg >/dev/null; then
  echo "package-test: skipped (needs root and apt-get)"
  exit 0
fi
export DEBIAN_FRONTEND=noninteractive

work=$(mktemp -d /tmp/vdr-package-test.XXXXXX)
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
cleanup() {
  if installed $pkg; then apt-get purge -y -qq $pkg >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
ok() { echo "ok   $*"; }
bad() { echo "FAIL $*"; failures=$((failures + 1)); }
# check DESCRIPTION COMMAND...: the command must succeed.
check() {
  local what=$1
  shift
  if "$@"; then ok "$what"; else bad "$what"; fi
}
has_line() { grep -qxF -- "$2" "$1"; }
has_text() { grep -qF -- "$2" "$1"; }
has_manual() { man -w "$1" >/dev/null 2>&1; }

# --- No package without a key; no maker package on the development key. -----
for args in "" "--key verifier/keys/public_key.pem" "--key README.md" "--key /nonexistent.pem"; do
  # shellcheck disable=SC2086
  if bash scripts/package.sh $args >"$work/out" 2>"$work/err"; then
    bad "package.sh $args refuses to build"
  else
    check "package.sh ${args:-(no key)} refuses to build, saying why" grep -q -- "--key" "$work/err"
  fi
done
bash scripts/package.sh >/dev/null 2>"$work/err" || true
check "package.sh without a key says so" has_text "$work/err" "no key given"

# --- The development-key package. -----------------------------------------
# package.sh's build log goes to a file, shown when it fails.
package() {
  local log=$work/package-$RANDOM.log
  if ! bash scripts/package.sh "$@" 2>"$log" | tail -n 1; then
    tail -n 60 "$log" >&2
    return 1
  fi
}
deb=$(package --dev-key --build-dir build-package)
check "the package is named for the development key" test "$(basename "$deb")" = \
  "${pkg}_$(sed -n 's/^project(.* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)_$(dpkg --print-architecture).deb"
dpkg-deb -c "$deb" >"$work/contents"
for unwanted in SealSign MakeDemo private_key DO_NOT_SHIP; do
  if grep -qi "$unwanted" "$work/contents"; then bad "the package carries no $unwanted"; else ok "the package carries no $unwanted"; fi
done
dpkg-deb -f "$deb" Depends >"$work/depends"
for dep in libqt6widgets6 libwolfssl fonts-noto-cjk qt6-translations-l10n libqt6webenginecore6-bin; do
  check "Depends names $dep" has_text "$work/depends" "$dep"
done
tr ',' '\n' <"$work/depends" | sed -E 's/^ *([^ ]+).*/\1/' >"$work/depends-names"
if grep -Ex 'cmake|ninja-build|build-essential|gcc(-[0-9]+)?|g\+\+(-[0-9]+)?|clang.*|pkg-config|.*-dev' \
  "$work/depends-names"; then bad "Depends has no build tools"; else ok "Depends has no build tools"; fi

lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1 && lintian_ok=1 || lintian_ok=0
grep -v 'root privileges' "$work/lintian" | sed 's/^/  lintian: /' || true
check "lintian reports no errors" test $lintian_ok -eq 1

# --- Install it. -----------------------------------------------------------
if installed $pkg; then apt-get purge -y -qq $pkg >/dev/null; fi
apt-get install -y -qq "$deb" >"$work/apt" 2>&1 || { cat "$work/apt"; bad "apt-get install"; exit 1; }
ok "apt-get install $(basename "$deb")"
dpkg -L $pkg | sort >"$work/files"
# /usr as installed (the triggers have run): running the programs adds nothing.
find /usr -xdev | sort >"$work/usr-installed"

for command in Rovan_ZuvuDuvoreru SealCheck VdrExport VdrDownload VdrSim; do
  check "$command is on the PATH, in the program folder" \
    test "$(readlink -f "$(command -v $command)")" = "$program_folder/$command"
done
for command in SealCheck VdrExport VdrDownload VdrSim Rovan_ZuvuDuvoreru; do
  check "man $command" has_manual "$command"
done
check "the program folder is marked as shared" test -f "$program_folder/shared-install"
check "README and copyright under /usr/share/doc" test -f "/usr/share/doc/$pkg/copyright" -a -f "/usr/share/doc/$pkg/README.md.gz"
check "the MIME database knows *.vdr" grep -q 'application/x-vdr-record:\*\.vdr' /usr/share/mime/globs2
if [ -f /usr/share/applications/mimeinfo.cache ]; then
  check "the desktop database opens *.vdr with the analyser" \
    grep -q 'application/x-vdr-record=.*rovan-zuvuduvoreru.desktop' /usr/share/applications/mimeinfo.cache
fi

# --- A signed record. ------------------------------------------------------
record="$work/記錄 demo.vdr"
"$build/bin/MakeDemo" "$record" >/dev/null
"$build/bin/SealSign" --key tests/verifier/keys/dev_private_key_DO_NOT_SHIP.pem "$record" >/dev/null
"$build/bin/MakeDemo" "$work/unsigned.vdr" >/dev/null

set +e
SealCheck "$record" >"$work/out" 2>"$work/err"; status=$?
set -e
check "SealCheck: a signed record verifies (exit 0)" test $status -eq 0
check "SealCheck: standard output is the one line" test "$(cat "$work/out")" = "Verification SUCCESS"
check "SealCheck: the development key is named on standard error" has_text "$work/err" "開發用金鑰"
set +e
SealCheck "$work/unsigned.vdr" >"$work/out" 2>/dev/null; status=$?
set -e
check "SealCheck: an unsigned record does not verify (252)" test $status -eq 252 -a "$(cat "$work/out")" = "Verification FAILED: -3"
dev_fingerprint=$(openssl pkey -pubin -in verifier/keys/public_key.pem -outform DER | sha256sum | cut -d' ' -f1)
SealCheck --version >"$work/version" 2>/dev/null
check "SealCheck --version names the key's fingerprint" has_line "$work/version" "public key SHA-256: $dev_fingerprint"

set +e
VdrExport --only tech "$record" >"$work/export.json"; status=$?
set -e
check "VdrExport: exit 0" test $status -eq 0
check "VdrExport: the plate" has_text "$work/export.json" '車牌號碼：KLM-5678'
check "VdrExport: the record verified" has_text "$work/export.json" '"ok": true'

if command -v VdrFleet >/dev/null; then
  check "VdrFleet is on the PATH, in the program folder" test "$(readlink -f "$(command -v VdrFleet)")" = "$program_folder/VdrFleet"
  check "man VdrFleet" has_manual VdrFleet
  check "VdrFleet import into a temporary database" VdrFleet import --db "$work/fleet.db" "$record"
fi

# --- The analyser for a user with a home of their own. ----------------------
locked() {
  if [ -n "${VDR_BUILD_LOCK_HELD:-}" ]; then "$@"; else VDR_BUILD_LOCK_HELD=1 flock /tmp/vdr-build.lock "$@"; fi
}
locked g++ -std=c++17 -shared -fPIC -O1 -o "$work/libuseragent.so" tests/package/UserAgent.cpp \
  $(pkg-config --cflags --libs Qt6Widgets)
home=$work/home
mkdir -p "$home"
# The offscreen platform with a screen of a desk's size (the analyser warns below 1280 x 768).
cat >"$work/screen.json" <<'JSON'
{ "screens": [ { "name": "desk", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96 } ] }
JSON
set +e
env -u XDG_CONFIG_HOME -u XDG_STATE_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME HOME="$home" \
  QT_QPA_PLATFORM="offscreen:configfile=$work/screen.json" LD_PRELOAD="$work/libuseragent.so" VDR_AGENT_PASSWORD=735291 \
  VDR_AGENT_REPORT="$work/report" timeout 150 Rovan_ZuvuDuvoreru "$record" >"$work/analyser.log" 2>&1
status=$?
set -e
touch "$work/report"
sed 's/^/  user: /' "$work/report"
check "the analyser ends as the user leaves it (exit 0)" test $status -eq 0
check "the caption names the development key" grep -q '^title .*開發用金鑰' "$work/report"
check "the start-up password was asked for and taken" has_line "$work/report" "password"
check "the record loaded without a question" has_line "$work/report" "loaded 記錄 demo.vdr 已正確載入"
if grep -q '^message' "$work/report"; then bad "no message box"; fi
check "the user chose COM3" has_line "$work/report" "chose COM3"
settings=$home/.config/Rovan-ZuvuDuvoreru/Rovan-ZuvuDuvoreru.ini
check "the user's settings are in ~/.config" grep -q '^TRComPort=3' "$settings"
check "the user's download folder is ~/記錄下載區" test -d "$home/記錄下載區"
check "the verifier's line is in the user's state folder" \
  has_line "$home/.local/state/Rovan-ZuvuDuvoreru/Result.txt" "Verification SUCCESS"
[ $status -eq 0 ] || sed 's/^/  analyser: /' "$work/analyser.log" | tail -n 40

set +e
dpkg --verify $pkg >"$work/verify" 2>&1; status=$?
set -e
check "dpkg --verify is clean" test $status -eq 0 -a ! -s "$work/verify"
find /usr -xdev | sort >"$work/usr-after"
comm -3 "$work/usr-installed" "$work/usr-after" >"$work/usr-changed"
check "running the programs added or removed nothing under /usr" test ! -s "$work/usr-changed"
sed 's/^/  changed under \/usr: /' "$work/usr-changed"

# --- Purge. ----------------------------------------------------------------
apt-get purge -y -qq $pkg >"$work/apt" 2>&1 || { cat "$work/apt"; bad "apt-get purge"; }
left=$work/left
: >"$left"
while read -r f; do
  if [ -L "$f" ] || [ -f "$f" ]; then echo "$f" >>"$left"; fi
done <"$work/files"
for dir in "$program_folder" "/usr/share/doc/$pkg"; do
  if [ -e "$dir" ]; then echo "$dir" >>"$left"; fi
done
check "apt-get purge leaves no file of the package" test ! -s "$left"
sed 's/^/  left: /' "$left"
check "the MIME database forgets *.vdr" bash -c "! grep -q 'application/x-vdr-record' /usr/share/mime/globs2"

# --- Another key rejects what the development key signed. ----------------------
openssl genrsa -traditional -out "$work/other_private.pem" 2047 2>/dev/null
openssl rsa -in "$work/other_private.pem" -pubout -out "$work/other_public.pem" 2>/dev/null
other=$(package --key "$work/other_public.pem" --build-dir build-package-otherkey)
check "a package on another key is the maker's package" test "$(dpkg-deb -f "$other" Package)" = rovan-zuvuduvoreru
mkdir "$work/other"
dpkg-deb -x "$other" "$work/other"
set +e
"$work/other/usr/lib/rovan-zuvuduvoreru/SealCheck" "$record" >"$work/out" 2>"$work/err"; status=$?
set -e
check "its SealCheck rejects a record signed with the development key" \
  test $status -eq 252 -a "$(cat "$work/out")" = "Verification FAILED: -3"
check "its SealCheck writes nothing on standard error" test ! -s "$work/err"
"$build/bin/SealSign" --key "$work/other_private.pem" --out "$work/other-signed.vdr" "$work/unsigned.vdr" >/dev/null
check "its SealCheck accepts a record signed with its own key" \
  "$work/other/usr/lib/rovan-zuvuduvoreru/SealCheck" "$work/other-signed.vdr" >/dev/null

if [ $failures -ne 0 ]; then
  echo "package-test: $failures check(s) failed"
  exit 1
fi
echo "package-test: all checks passed"
