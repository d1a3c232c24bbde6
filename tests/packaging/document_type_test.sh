# With the installed type database and desktop entry, the desktop takes .tsl
# files, and files in the form Tessel saves whatever their name, for Tessel
# documents, and opens them with Tessel. xdg-mime asks the database as file
# managers do.
source "$(dirname "$0")/common.sh"
need xdg-mime xdg-utils
need mimetype libfile-mimeinfo-perl
need update-mime-database shared-mime-info
need update-desktop-database desktop-file-utils

# The installed files in a data folder of our own, with the caches the package
# triggers build on a real system.
data=$scratch/share
mkdir -p "$data/mime/packages" "$data/applications"
cp "$TESSEL_PREFIX/share/mime/packages/$TESSEL_APP_ID.xml" "$data/mime/packages/"
cp "$TESSEL_PREFIX/share/applications/$TESSEL_APP_ID.desktop" "$data/applications/"
XDG_DATA_DIRS=$data update-mime-database "$data/mime"
update-desktop-database "$data/applications" 2>/dev/null
type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$data/mime/packages/$TESSEL_APP_ID.xml")

files=$scratch/files
mkdir -p "$files"
sample=$TESSEL_SOURCE_DIR/samples/welcome.tsl
cp "$sample" "$files/welcome.tsl"
cp "$sample" "$files/with-mark"
"$TESSEL_PREFIX/bin/tessel-tool" format --encoding utf8-nobom "$sample" "$files/without-mark"
printf '\xef\xbb\xbf<Text FormatVersion="1.2">\r\n</Text>\r\n' >"$files/text-kind"
printf '<Text FormatVersion="1.2">\r\n</Text>\r\n' >"$files/text-kind-without-mark"
printf '<TextStyles Version="1"/>\n' >"$files/other-markup"

query() { desktop_env "$data:/usr/share" xdg-mime query "$@"; }
cases=(
  "welcome.tsl:$type"
  "with-mark:$type"
  "without-mark:$type"
  "text-kind:$type"
  "text-kind-without-mark:$type"
  "other-markup:text/plain"
)
for case in "${cases[@]}"; do
  name=${case%%:*} expected=${case#*:}
  found=$(query filetype "$files/$name")
  [[ $found == "$expected" ]] || fail "$name is \"$found\", not \"$expected\""
done

default=$(query default "$type")
[[ $default == "$TESSEL_APP_ID.desktop" ]] || fail "$type opens with \"$default\", not with Tessel"
icon=$(sed -n "s|^$type:||p" "$data/mime/icons" 2>/dev/null)
[[ $icon == "$TESSEL_APP_ID" ]] || fail "$type shows the icon \"$icon\", not Tessel's"
finish
