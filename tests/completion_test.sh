#!/usr/bin/env bash
# The bash completion for vuxactl, driven as bash drives it, against the
# built tool on a simulated camera: what each position offers, and that it
# knows every control the tool lists.
#   completion_test.sh COMPLETION VUXACTL
set -u
completion=$1 vuxactl=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VUXA_SIMULATOR=$work/camera.json
# Three cameras, so that ids come from the tool; one id holds a space.
"$vuxactl" cameras >/dev/null
python3 - "$VUXA_SIMULATOR" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
a, b, c = dict(s), dict(s), dict(s)
a["serial"] = "VX0009"
c["serial"] = "Lab Cam"
json.dump({"cameras": [a, b, c]}, open(sys.argv[1], "w"))
PY
# shellcheck source=/dev/null
source "$completion"
failed=0
# offers LINE EXPECTED: the words offered for the last word of LINE.
offers() {
    read -r -a COMP_WORDS <<<"$1"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_WORDS[0]=$vuxactl
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _vuxactl
    local got="${COMPREPLY[*]}"
    if [[ $got != "$2" ]]; then
        echo "completion_test: '$1' offered '$got', not '$2'" >&2
        failed=1
    fi
}
offers "vuxactl ca" "cameras"
offers "vuxactl --camera " "1-2 Lab\\ Cam VX0009"
offers "vuxactl --camera V" "VX0009"
offers "vuxactl --camera=" "--camera=1-2 --camera=Lab\\ Cam --camera=VX0009"
offers "vuxactl --camera = L" "Lab\\ Cam"
offers "vuxactl --camera =" "1-2 Lab\\ Cam VX0009"
offers "vuxactl --camera = VX0009 g" "get"
offers "vuxactl --camera VX0009 s" "set"
offers "vuxactl --camera=VX0009 get fo" "focus-auto focus"
offers "vuxactl set exposure-mode a" "auto aperture"
offers "vuxactl set wb-auto " "on off"
offers "vuxactl set zoom " ""
offers "vuxactl reset pan" "pantilt"
offers "vuxactl cameras " "--json"
offers "vuxactl get focus " ""
# Every control the tool lists, and no other.
listed=$("$vuxactl" | awk 'NR > 1 { print $1 }' | sort | tr '\n' ' ')
read -r -a COMP_WORDS <<<"vuxactl get"
COMP_WORDS+=("")
COMP_CWORD=2
_vuxactl
known=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
if [[ $listed != "$known" ]]; then
    echo "completion_test: the tool lists '$listed', completion knows '$known'" >&2
    failed=1
fi
exit $failed
