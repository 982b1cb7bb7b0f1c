#!/usr/bin/env bash
# Installs the build into a scratch prefix and builds the Debian package from
# it, then checks both: every file a desktop needs is there, the icons have
# their sizes, the package depends only on installed Debian runtime packages
# and the fonts the program names, its licence texts agree, and lintian finds
# no error or warning (skipped, status 77, when lintian is not installed).
# Usage: check_package.sh BUILD_DIR WORK_DIR SOURCE_DIR
set -euo pipefail
build="$1"
work="$2"
source="$3"
# dpkg-deb comes with every Debian system, desktop-file-validate does not.
if ! command -v desktop-file-validate >/dev/null; then
  echo "SKIPPED: desktop-file-validate is not installed (scripts/setup.sh installs desktop-file-utils)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }

expected=(
  bin/tarvo
  share/applications/tarvo.desktop
  share/metainfo/example.vornsys.tarvo.metainfo.xml
  share/icons/hicolor/scalable/apps/tarvo.svg
  share/icons/hicolor/16x16/apps/tarvo.png
  share/icons/hicolor/32x32/apps/tarvo.png
  share/icons/hicolor/48x48/apps/tarvo.png
  share/man/man1/tarvo.1.gz
  share/doc/tarvo/copyright
  share/doc/tarvo/changelog.gz
)

# 1. cmake --install into a scratch prefix.
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
for f in "${expected[@]}"; do
  [ -f "$work/prefix/$f" ] || fail "cmake --install did not install $f"
done
[ -x "$work/prefix/bin/tarvo" ] || fail "bin/tarvo is not executable"
for size in 16 32 48; do
  png="$work/prefix/share/icons/hicolor/${size}x${size}/apps/tarvo.png"
  # A PNG's width and height are big-endian 32-bit numbers at bytes 16..23.
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$png is ${w}x${h}, not ${size}x${size}"
done
desktop-file-validate "$work/prefix/share/applications/tarvo.desktop"
grep -qx 'Exec=tarvo %f' "$work/prefix/share/applications/tarvo.desktop" || fail "Exec is not tarvo %f"
grep -qx 'MimeType=application/octet-stream;' "$work/prefix/share/applications/tarvo.desktop" ||
  fail "the menu entry does not offer TARVO for binary files"
zcat "$work/prefix/share/man/man1/tarvo.1.gz" | grep -q '^\.TH TARVO 1' || fail "tarvo.1.gz is no man page"

# One licence everywhere: the LICENSE file, the copyright file, the metainfo
# and the splash notice.
grep -q '^MIT License$' "$source/LICENSE" || fail "LICENSE is not the MIT License"
grep -qx 'License: MIT' "$work/prefix/share/doc/tarvo/copyright" || fail "copyright does not say MIT"
grep -q '<project_license>MIT</project_license>' \
  "$work/prefix/share/metainfo/example.vornsys.tarvo.metainfo.xml" || fail "metainfo does not say MIT"
grep -q 'MIT License' "$source/app/splashwindow.cpp" || fail "the splash notice does not say MIT"
grep -qi 'all rights reserved' "$source/app/splashwindow.cpp" && fail "the splash still reserves all rights"
grep -qx 'Icon=tarvo' "$work/prefix/share/applications/tarvo.desktop" || fail "Icon is not tarvo"

# 2. The Debian package.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log") ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb=$(find "$work/deb" -maxdepth 1 -name 'tarvo_*.deb' | head -n 1)
[ -n "$deb" ] || fail "cpack made no tarvo_*.deb"
echo "package: $(basename "$deb")"
dpkg-deb -I "$deb"

[ "$(dpkg-deb -f "$deb" Package)" = tarvo ] || fail "package name is not tarvo"
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for f in "${expected[@]}"; do
  grep -qx "./usr/$f" <<<"$contents" || fail "the package lacks /usr/$f"
done

depends=$(dpkg-deb -f "$deb" Depends)
[ -n "$depends" ] || fail "the package has no Depends"
grep -q 'libqt6widgets6' <<<"$depends" || fail "Depends lacks libqt6widgets6: $depends"
grep -q 'fonts-dejavu-core' <<<"$depends" || fail "Depends lacks fonts-dejavu-core: $depends"
grep -q 'fonts-liberation' <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "Recommends lacks fonts-liberation"
# Every dependency is a Debian runtime package that this machine has installed
# (the build linked against it), never a -dev package.
IFS=',' read -r -a deps <<<"$depends"
for dep in "${deps[@]}"; do
  for alt in ${dep//|/ }; do
    case "$alt" in (\(*|*\)|'>='*|'<='*|'='*|'>>'*|'<<'*) continue ;; esac
    name="${alt%%:*}"
    [[ "$name" == *-dev ]] && fail "depends on a development package: $name"
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed' ||
      fail "depends on $name, which is not an installed Debian package"
  done
done
echo "OK: install tree and $(basename "$deb") hold ${#expected[@]} files; Depends: $depends"

if ! command -v lintian >/dev/null; then
  echo "SKIPPED: lintian is not installed (scripts/setup.sh installs it)"
  exit 77
fi
lintian --fail-on error,warning --no-tag-display-limit "$deb" || fail "lintian reports errors or warnings"
echo "OK: lintian"
