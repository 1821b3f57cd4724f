#!/usr/bin/env bash
# Builds the Debian package of the analyser from a clean optimised build:
#
#   bash scripts/package.sh --key maker_public_key.pem   # rovan-zuvuduvoreru_<version>_<arch>.deb
#   bash scripts/package.sh --dev-key                    # rovan-zuvuduvoreru-devkey_<version>_<arch>.deb
#
# The package's verifier SealCheck carries the public key it is given; a
# package never carries the development key unless --dev-key asks for it, and
# then it is named for it and says so (the analyser's caption, a warning line
# from SealCheck). Options:
#   --key FILE        the recorder maker's public key (PEM, RSA SubjectPublicKeyInfo, 256-byte modulus)
#   --dev-key         build on the development key (verifier/keys/public_key.pem), for trials only
#   --build-dir DIR   the build folder, emptied first (default build-package)
#   --out DIR         where the package is put (default: the build folder)
# The package's path is the last line on standard output. Nothing is fetched
# from the network; the build runs under the machine's build lock
# (/tmp/vdr-build.lock; VDR_BUILD_LOCK_HELD=1 when the caller holds it).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

usage() {
  sed -n '2,16s/^# \{0,1\}//p' "$0" >&2
}
fail() {
  echo "package.sh: $*" >&2
  exit 2
}

key="" dev=0 build=build-package out=""
while [ $# -gt 0 ]; do
  case $1 in
    --key) [ $# -ge 2 ] || fail "--key needs a PEM file"; key=$2; shift 2 ;;
    --key=*) key=${1#--key=}; shift ;;
    --dev-key) dev=1; shift ;;
    --build-dir) [ $# -ge 2 ] || fail "--build-dir needs a folder"; build=$2; shift 2 ;;
    --out) [ $# -ge 2 ] || fail "--out needs a folder"; out=$2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) usage; fail "unknown argument: $1" ;;
  esac
done

# Builds take the machine's build lock, unless the caller holds it already
# (VDR_BUILD_LOCK_HELD=1: "VDR_BUILD_LOCK_HELD=1 flock /tmp/vdr-build.lock bash scripts/test.sh").
locked() {
  if [ -n "${VDR_BUILD_LOCK_HELD:-}" ]; then "$@"; else VDR_BUILD_LOCK_HELD=1 flock /tmp/vdr-build.lock "$@"; fi
}

dev_pem=$root/verifier/keys/public_key.pem
fingerprint() { openssl pkey -pubin -in "$1" -outform DER 2>/dev/null | sha256sum | cut -d' ' -f1; }

if [ -z "$key" ] && [ $dev -eq 0 ]; then
  fail "no key given. The package's verifier must carry the recorder maker's public key:
    bash scripts/package.sh --key maker_public_key.pem
or, for a trial package on the development key (named rovan-zuvuduvoreru-devkey):
    bash scripts/package.sh --dev-key"
fi
[ -n "$key" ] && [ $dev -eq 1 ] && fail "give either --key or --dev-key, not both"

if [ $dev -eq 1 ]; then
  key=$dev_pem
  name=rovan-zuvuduvoreru-devkey
else
  [ -f "$key" ] || fail "--key: no such file: $key"
  key=$(realpath "$key")
  modulus=$(openssl rsa -pubin -in "$key" -noout -modulus 2>/dev/null | sed -n 's/^Modulus=//p') ||
    true
  [ ${#modulus} -eq 512 ] ||
    fail "--key: $key is not an RSA public key (PEM SubjectPublicKeyInfo) with a 256-byte modulus"
  [ "$(fingerprint "$key")" != "$(fingerprint "$dev_pem")" ] ||
    fail "--key: $key is the development key, which anyone can sign with; use --dev-key for a trial package"
  name=rovan-zuvuduvoreru
fi

build=$(realpath -m "$build")
out=$(realpath -m "${out:-$build}")
# Only a build folder (or an empty or new one) is emptied.
if [ -e "$build" ] && [ ! -f "$build/CMakeCache.txt" ] && [ -n "$(ls -A "$build" 2>/dev/null)" ]; then
  fail "--build-dir: $build is not a build folder; not emptying it"
fi
rm -rf "$build"
mkdir -p "$build" "$out"
# Debian's compiler and linker flags, hardening included (read at the first configure).
if command -v dpkg-buildflags >/dev/null; then
  # Without -g: the binaries are stripped and no debug package is made.
  flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1" | sed -E 's/(^| )-g( |$)/ /'; }
  export CFLAGS="$(flags CPPFLAGS) $(flags CFLAGS)" CXXFLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)"
  export LDFLAGS="$(flags LDFLAGS)"
fi
locked cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVDR_SANITIZE=OFF -DVDR_BUILD_TESTS=OFF -DVDR_BUILD_BENCH=OFF -DVDR_BUILD_FUZZ=OFF \
  -DVDR_PACKAGE=ON -DSEALCHECK_MARK_DEVELOPMENT_KEY=ON -DSEALCHECK_PUBLIC_KEY_PEM="$key" \
  -DVDR_PROGRAM_FOLDER="lib/$name" >&2
locked cmake --build "$build" -j 2 >&2
(cd "$build" && locked cpack -G DEB -B "$out" >&2)
rm -rf "$out/_CPack_Packages"
deb=$(ls "$out/${name}_"*.deb)
echo "package.sh: $(basename "$deb"), public key SHA-256 $(fingerprint "$key")" >&2
echo "$deb"
