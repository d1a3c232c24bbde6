# Builds the Debian package from the build as "./dev package" does, and checks
# that lintian finds neither errors nor warnings in it (notes are allowed), and
# that its dependencies were worked out from the programs' libraries.
source "$(dirname "$0")/common.sh"
need cpack cmake
need dpkg-shlibdeps dpkg-dev
need file file
need lintian lintian

out=$scratch/package
cpack --config "$TESSEL_BUILD_DIR/CPackConfig.cmake" -B "$out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; finish; }
package=("$out"/tessel_"$TESSEL_VERSION"_*.deb)
[[ -f ${package[0]} ]] || { fail "cpack made no tessel_${TESSEL_VERSION}_*.deb"; finish; }

depends=$(dpkg-deb -f "${package[0]}" Depends)
for library in libqt6core6 libqt6gui6 libqt6widgets6 libc6; do
  [[ $depends == *"$library "* ]] || fail "the package does not depend on $library: $depends"
done
files=$(dpkg-deb -c "${package[0]}" | awk '{print $6}')
for path in ./usr/bin/tessel ./usr/share/applications/"$TESSEL_APP_ID".desktop \
            ./usr/share/man/man1/tessel.1.gz; do
  grep -qxF "$path" <<<"$files" || fail "the package lacks $path"
done

lintian --info --display-info --fail-on error,warning "${package[0]}" \
  >"$scratch/lintian.log" 2>&1 || fail "lintian: $(cat "$scratch/lintian.log")"
grep -E '^[EW]:' "$scratch/lintian.log" >&2 && fail "lintian reported the lines above"
cat "$scratch/lintian.log"
finish
