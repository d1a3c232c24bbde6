# The installed programs run from any folder with nothing of the build around
# them, find themes in the XDG data folders and in their installation, and
# write only into the user's folders, never into the installation.
source "$(dirname "$0")/common.sh"

# A copy of the installation of our own, so that the themes put into it here
# touch no other check.
prefix=$scratch/installed
cp -a "$TESSEL_PREFIX" "$prefix"
mkdir -p "$scratch/elsewhere" "$scratch/shared"
cp "$TESSEL_SOURCE_DIR/samples/welcome.tsl" "$scratch/elsewhere/"
cd "$scratch/elsewhere"

# theme FOLDER NAME: a valid theme (the built-in one's files) under another name.
theme() {
  mkdir -p "$1"
  cp "$TESSEL_SOURCE_DIR/resources/themes/Default.txt" "$1/$2.txt"
  cp "$TESSEL_SOURCE_DIR/resources/themes/Default.png" "$1/$2.png"
}
theme "$prefix/share/Tessel/Themes" Installed
theme "$scratch/shared/Tessel/Themes" Shared
theme "$scratch/home/.local/share/Tessel/Themes" Own
before=$(find "$prefix" -printf '%P %s %T@ %m\n' | sort)

run() { desktop_env "$scratch/shared:/usr/share" PATH="$prefix/bin:/usr/bin:/bin" "$@"; }

# In batch mode, as a build script starts it.
out=$(run tessel -exit -process welcome.tsl 2>"$scratch/err") ||
  fail "tessel -exit -process welcome.tsl ended with $?: $(cat "$scratch/err")"
[[ -z $out ]] || fail "tessel -exit -process welcome.tsl printed \"$out\""
grep -q "^welcome.tsl: There are no processors" "$scratch/err" ||
  fail "tessel -exit -process welcome.tsl did not process: $(cat "$scratch/err")"
out=$(run tessel -exit -save welcome.tsl 2>"$scratch/err") ||
  fail "tessel -exit -save welcome.tsl ended with $?: $(cat "$scratch/err")"
[[ $out == "welcome.tsl: saved" ]] || fail "tessel -exit -save welcome.tsl printed \"$out\""
[[ -f welcome.~tsl ]] || fail "saving made no backup copy"
# As the desktop entry starts it (by name, with the files) it opens its window,
# which needs a display and says so without one.
status=0
run tessel welcome.tsl >/dev/null 2>"$scratch/err" || status=$?
[[ $status == 3 ]] && grep -q "no display" "$scratch/err" ||
  fail "tessel welcome.tsl without a display ended with $status: $(cat "$scratch/err")"
[[ -f $scratch/home/.local/share/Tessel/Tessel/tessel.session ]] ||
  fail "no session file in the user's data folder"

for name in Installed Shared Own; do
  run tessel-tool render --theme "$name" welcome.tsl "$name.png" 2>"$scratch/err" ||
    fail "rendering with the theme $name ended with $?"
  ! grep -q "theme:" "$scratch/err" || fail "the theme $name was not found: $(cat "$scratch/err")"
  [[ -s $name.png ]] || fail "rendering with the theme $name made no picture"
done
# And a theme that is nowhere is reported, so the lines above can tell.
run tessel-tool render --theme Nowhere welcome.tsl nowhere.png 2>"$scratch/err" || true
grep -q "theme:" "$scratch/err" || fail "a missing theme was not reported"

after=$(find "$prefix" -printf '%P %s %T@ %m\n' | sort)
diff <(echo "$before") <(echo "$after") || fail "running the programs changed their installation"
finish
