#!/usr/bin/env bash
# Runs the real tessel program in a private X server on a copy of a document, with
# the end-to-end driver loaded into it to play one scenario, then checks how the
# program ended: the driver's verdict, the exit code, and that no process of the
# run is left.
#   run-scenario.sh TESSEL DRIVER DOCUMENT SCENARIO
# The program sees a fresh home, configuration and data folder and no display but
# the private one. With TESSEL_E2E_SCREENSHOTS naming a folder the driver saves its
# screenshots there.
set -uo pipefail
tessel=$1 driver=$2 document=$3 scenario=$4

for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (debian-packages.txt names it)"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tessel-e2e.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"/{home,config,data,cache,runtime,documents,output}
chmod 700 "$work/runtime"
cp "$document" "$work/documents/"
copy=$work/documents/$(basename "$document")

screenshots=${TESSEL_E2E_SCREENSHOTS:-}
[[ -z $screenshots ]] || mkdir -p "$screenshots"

# Only what is named here reaches the program: never the developer's display,
# settings or files. With -a, xvfb-run moves on to the next display number when
# another server took the one it chose, so runs may go side by side.
timeout --kill-after=5 45 env -i \
  PATH=/usr/local/bin:/usr/bin:/bin \
  LANG=C.UTF-8 \
  HOME="$work/home" \
  XDG_CONFIG_HOME="$work/config" \
  XDG_DATA_HOME="$work/data" \
  XDG_CACHE_HOME="$work/cache" \
  XDG_RUNTIME_DIR="$work/runtime" \
  QT_QPA_PLATFORM=xcb \
  TESSEL_TEST_DRIVER="$driver" \
  TESSEL_E2E_SCENARIO="$scenario" \
  TESSEL_E2E_OUTPUT="$work/output" \
  TESSEL_E2E_DOCUMENTS="$work/documents" \
  TESSEL_E2E_SCREENSHOTS="$screenshots" \
  xvfb-run -a -e "$work/xvfb.log" -s "-screen 0 1280x900x24" \
  "$tessel" "$copy" >"$work/stdout" 2>"$work/stderr"
status=$?

failed=0
verdict=$(head -n 1 "$work/output/verdict.txt" 2>/dev/null || echo "no verdict: the driver never finished")
if [[ $verdict != PASS ]]; then
  echo "verdict: $verdict"
  failed=1
fi
if ((status != 0)); then
  ((status == 124 || status == 137)) && echo "the program did not end within 45 s"
  echo "exit code $status, expected 0"
  failed=1
fi
# Every scenario leaves through the main window, which writes the window layout
# into the session file, here in the private data folder.
if ((status == 0)) && [[ ! -f $work/data/Tessel/Tessel/tessel.session ]]; then
  echo "no session file was written to the private data folder"
  failed=1
fi
# The program's arguments name this run's private folder, so nothing else matches.
leftover=$(pgrep -f -- "$work/documents" || true)
if [[ -n $leftover ]]; then
  echo "processes left running: $leftover"
  kill $leftover 2>/dev/null
  failed=1
fi

if ((failed)); then
  for part in output/driver.log stdout stderr xvfb.log; do
    [[ -s $work/$part ]] || continue
    echo "--- $part"
    cat "$work/$part"
  done
  exit 1
fi
echo "$scenario: passed"
