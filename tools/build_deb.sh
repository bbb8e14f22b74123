#!/usr/bin/env bash
# Builds the Debian packages nurvo_<version>_<arch>.deb (the terminal program) and
# xnurvo_<version>_<arch>.deb (the X11 one) in OUT (build-deb/ unless told), from a copy of the
# source tree made there, so the tree itself gets none of dpkg-buildpackage's
# leavings; then lintian must find no error or warning in them, the AppStream metadata and the
# desktop entries they install must validate, and the terminal package must depend on nothing of
# X or fonts.
#     tools/build_deb.sh [OUT [JOBS]]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build-deb}")
jobs=${2:-$(nproc)}

version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
# One version everywhere: the package's, the program's and the AppStream release's.
program_version=$(sed -n 's/^project(nurvo VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
if [ "$version" != "$program_version" ] ||
   ! grep -q "<release version=\"$version\"" desktop/org.nurvo.Nurvo.metainfo.xml; then
  echo "build_deb: debian/changelog says $version, CMakeLists.txt $program_version; the" \
       "metainfo's newest release must be the same" >&2
  exit 1
fi
source="$out/nurvo-$version"
rm -rf "$out"
mkdir -p "$source"

# The files of the tree as they are now: in a git work tree its tracked files (edits included)
# and new files it does not ignore; otherwise everything but build folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do
      if [ -e "$file" ] || [ -L "$file" ]; then printf '%s\0' "$file"; fi   # not deleted
    done |
    tar --null --files-from=- -cf - | tar -xf - -C "$source"
else
  tar --exclude-vcs --exclude='./build*' --exclude=./NURVO.PFL -cf - . | tar -xf - -C "$source"
fi

(cd "$source" && dpkg-buildpackage --no-sign -J"$jobs")

deb="$out/nurvo_${version}_${arch}.deb"
xdeb="$out/xnurvo_${version}_${arch}.deb"
changes="$out/nurvo_${version}_${arch}.changes"
for built in "$deb" "$xdeb"; do
  [ -f "$built" ] || { echo "build_deb: $built was not built" >&2; exit 1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
if grep -Eq 'libx|xcb|xkb|freetype|png|font' <<<"$depends"; then
  echo "build_deb: the terminal package depends on X or font libraries: $depends" >&2
  exit 1
fi

echo "Checking the package with lintian"
lintian --fail-on error,warning --display-info "$changes"

contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$deb" "$contents"
dpkg-deb -x "$xdeb" "$contents"
appstreamcli validate --no-net "$contents"/usr/share/metainfo/*.metainfo.xml
desktop-file-validate "$contents"/usr/share/applications/*.desktop
# Two menu entries, two names: a menu never shows "Nurvo" twice.
names=$(grep -h '^Name=' "$contents"/usr/share/applications/*.desktop | sort)
if [ "$(uniq -d <<<"$names")" != "" ]; then
  echo "build_deb: two menu entries carry one name: $names" >&2
  exit 1
fi
echo "Built $deb and $xdeb"
