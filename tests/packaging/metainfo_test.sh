# The AppStream metadata passes appstreamcli, with nothing but pedantic hints,
# and names the installed desktop entry, programs and document type.
source "$(dirname "$0")/common.sh"
need appstreamcli appstream

share=$TESSEL_PREFIX/share
metainfo=$share/metainfo/$TESSEL_APP_ID.metainfo.xml
appstreamcli validate --no-net --strict "$metainfo" || fail "appstreamcli found faults in $metainfo"

grep -q "<launchable type=\"desktop-id\">$TESSEL_APP_ID.desktop</launchable>" "$metainfo" &&
  [[ -f $share/applications/$TESSEL_APP_ID.desktop ]] ||
  fail "the metainfo does not launch the installed desktop entry"
for binary in $(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo"); do
  [[ -x $TESSEL_PREFIX/bin/$binary ]] || fail "the metainfo provides $binary, which is not installed"
done
type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$share/mime/packages/$TESSEL_APP_ID.xml")
grep -q "<mediatype>$type</mediatype>" "$metainfo" || fail "the metainfo does not provide $type"
finish
