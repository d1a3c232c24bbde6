# The desktop entry passes desktop-file-validate and points at what is installed:
# the program it starts, its icon and the document type of .tsl files.
source "$(dirname "$0")/common.sh"
need desktop-file-validate desktop-file-utils

share=$TESSEL_PREFIX/share
entry=$share/applications/$TESSEL_APP_ID.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate found faults in $entry"

value() { sed -n "s/^$1=//p" "$entry"; }
program=$(value Exec | cut -d' ' -f1)
[[ -x $TESSEL_PREFIX/bin/$program ]] || fail "Exec names \"$program\", which is not installed"
[[ $(value Exec) == *"%F"* ]] || fail "Exec does not pass the files (%F)"
[[ $(value TryExec) == "$program" ]] || fail "TryExec is not \"$program\""
icon=$(value Icon)
[[ -f $share/icons/hicolor/48x48/apps/$icon.png && -f $share/icons/hicolor/scalable/apps/$icon.svg ]] ||
  fail "no installed icon is called \"$icon\""
type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$share/mime/packages/$TESSEL_APP_ID.xml")
[[ -n $type && ";$(value MimeType)" == *";$type;"* ]] ||
  fail "MimeType \"$(value MimeType)\" lacks the document type \"$type\""
finish
