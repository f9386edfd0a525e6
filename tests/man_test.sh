#!/bin/sh
# The manual pages format without a warning, and vuxactl's names every
# control the tool lists, every command and every variable it reads.
#   man_test.sh MAN_DIR VUXACTL
set -u
dir=$1 vuxactl=$2
failed=0
for page in "$dir"/*.1; do
    warnings=$(LC_ALL=C.UTF-8 groff -ww -z -t -man "$page" 2>&1)
    [ -z "$warnings" ] || { echo "man_test: $page: $warnings" >&2; failed=1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# As the page is read: roff's escaped hyphens plain.
text=$(sed 's/\\-/-/g' "$dir/vuxactl.1")
names=$(VUXA_SIMULATOR=$work/camera.json "$vuxactl" | awk 'NR > 1 { print $1 }')
for word in $names list get set adjust reset cameras watch --json --camera --help --version \
    VUXA_CAMERA VUXA_BACKEND VUXA_SIMULATOR VUXA_SIMULATOR_TRACE "EXIT STATUS" EXAMPLES; do
    case $text in
        *"$word"*) ;;
        *) echo "man_test: vuxactl(1) does not name $word" >&2; failed=1 ;;
    esac
done
exit $failed
