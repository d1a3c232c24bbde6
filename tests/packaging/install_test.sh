# Installs the build into a fresh prefix and checks that everything a desktop
# program needs lands where the GNU layout and the desktop look for it.
source "$(dirname "$0")/common.sh"
need file file

rm -rf "$TESSEL_PREFIX"
cmake --install "$TESSEL_BUILD_DIR" --prefix "$TESSEL_PREFIX" >/dev/null
cd "$TESSEL_PREFIX"

id=$TESSEL_APP_ID
expected=(
  bin/tessel
  bin/tessel-tool
  share/applications/$id.desktop
  share/mime/packages/$id.xml
  share/metainfo/$id.metainfo.xml
  share/icons/hicolor/scalable/apps/$id.svg
  share/man/man1/tessel.1.gz
  share/man/man1/tessel-tool.1.gz
  share/doc/tessel/copyright
  share/doc/tessel/changelog.gz
)
sizes=(16 32 48 64 128 256)
for size in "${sizes[@]}"; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
# Exactly these: anything more (a test program, a static library) is a mistake.
diff <(printf '%s\n' "${expected[@]}" | sort) <(find . -type f -printf '%P\n' | sort) ||
  fail "the installed files differ from the list above (< missing, > unexpected)"

for program in bin/tessel bin/tessel-tool; do
  [[ -x $program ]] || fail "$program is not executable"
done
for size in "${sizes[@]}"; do
  picture=share/icons/hicolor/${size}x${size}/apps/$id.png
  file -b "$picture" | grep -q "^PNG image data, $size x $size, 8-bit/color RGBA" ||
    fail "$picture is not a $size pixel RGBA PNG: $(file -b "$picture")"
done
for page in share/man/man1/*.1.gz share/doc/tessel/changelog.gz; do
  gzip -t "$page" || fail "$page is not gzip data"
done

# The version of the program is the one its package and metadata announce.
version=$(bin/tessel --version)
[[ $version == "tessel $TESSEL_VERSION" ]] || fail "tessel --version says \"$version\""
changelog=$(zcat share/doc/tessel/changelog.gz | head -n 1)
[[ $changelog == "tessel ($TESSEL_VERSION) "* ]] ||
  fail "the changelog starts with \"$changelog\"; add an entry for $TESSEL_VERSION"
grep -q "<release version=\"$TESSEL_VERSION\"" share/metainfo/$id.metainfo.xml ||
  fail "the metainfo has no release $TESSEL_VERSION"
finish
