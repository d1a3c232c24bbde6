# Shared by the packaging checks: strict mode, the paths handed over by ctest,
# a scratch folder removed at the end, and a way to fail with a reason.
set -euo pipefail
: "${TESSEL_BUILD_DIR:?}" "${TESSEL_SOURCE_DIR:?}" "${TESSEL_PREFIX:?}" "${TESSEL_APP_ID:?}" \
  "${TESSEL_VERSION:?}"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tessel-packaging.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0

# fail MESSAGE: reports one fault and goes on; finish ends with the verdict.
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
finish() {
  if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}
# need PROGRAM PACKAGE: the tool a check runs, from debian-packages.txt.
need() {
  command -v "$1" >/dev/null || { echo "FAIL: $1 is missing (Debian package $2; ./dev installs it)" >&2; exit 1; }
}
# A clean desktop environment of our own: nothing from the user's desktop, data
# from the given folders only.
desktop_env() {
  local data_dirs=$1
  shift
  env -i PATH=/usr/bin:/bin HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/.local/share" \
    XDG_CONFIG_HOME="$scratch/home/.config" XDG_CONFIG_DIRS="$scratch/etc/xdg" \
    XDG_DATA_DIRS="$data_dirs" XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=offscreen "$@"
}
mkdir -p "$scratch/home" "$scratch/run"
chmod 700 "$scratch/run"
