#!/bin/sh
# Shot presets and multi-step camera actions for Vuxa Control.
#
# Drives the camera only through $VUXACTL and keeps presets as NAME.env in
# $VUXA_PRESETS, a directory other programs share. A preset file holds lines
# KEY=VALUE (LENS= and FOCUS=); it is read as data, never sourced.
#
#   save NAME               store the current lens and focus positions
#   apply NAME af|mf        bring lens and focus to a stored preset
#   lens POSITION           move the power-zoom lens
#   af | mf                 autofocus on | off
#   refocus                 focus once more
#   wb-set KELVIN           fixed white balance
#   auto                    autofocus, auto white balance, auto exposure
#
# Failures print one line "ERROR: ..." on standard error and exit 1.
set -u

fail() {
    printf 'ERROR: %s\n' "$1" >&2
    exit 1
}

usage() {
    fail "usage: camera-presets.sh save NAME | apply NAME af|mf | lens POSITION | af | mf | refocus | wb-set KELVIN | auto"
}

[ -n "${VUXACTL:-}" ] || fail "VUXACTL is not set"

# Runs vuxactl; on failure its own message becomes the one error line.
ctl() {
    if ! output=$("$VUXACTL" "$@" 2>&1); then
        fail "$(printf '%s\n' "$output" | sed -n '$p')"
    fi
}

# Prints a control's current value.
value_of() {
    if ! output=$("$VUXACTL" get "$1" 2>&1); then
        fail "$(printf '%s\n' "$output" | sed -n '$p')"
    fi
    printf '%s\n' "$output"
}

is_integer() {
    case $1 in
        '' | [+-] | *[!0-9+-]* | ?*[+-]*) return 1 ;;
        *) return 0 ;;
    esac
}

NEWLINE='
'

# A preset name must be one plain file name in the presets directory.
check_name() {
    case $1 in
        '') fail "a preset needs a name" ;;
        . | ..) fail "'$1' is not a preset name" ;;
        */*) fail "a preset name cannot contain '/'" ;;
        -*) fail "a preset name cannot begin with '-'" ;;
        *"$NEWLINE"*) fail "a preset name cannot contain control characters" ;;
    esac
    if printf '%s' "$1" | LC_ALL=C grep -q '[[:cntrl:]]'; then
        fail "a preset name cannot contain control characters"
    fi
}

presets_dir() {
    [ -n "${VUXA_PRESETS:-}" ] || fail "VUXA_PRESETS is not set"
    printf '%s\n' "$VUXA_PRESETS"
}

# The value of the first KEY= line of a preset file, if it is an integer.
stored() {
    line=$(grep -m 1 "^$1=" "$2" 2>/dev/null) || return 1
    number=${line#*=}
    is_integer "$number" || return 1
    printf '%s\n' "$number"
}

save() {
    check_name "$1"
    dir=$(presets_dir)
    mkdir -p -- "$dir" || fail "cannot create $dir"
    lens=$(value_of lens) || exit 1
    focus=$(value_of focus) || exit 1
    tmp="$dir/.$1.env.$$"
    if ! printf 'LENS=%s\nFOCUS=%s\n' "$lens" "$focus" >"$tmp" 2>/dev/null; then
        rm -f -- "$tmp"
        fail "cannot write the preset '$1'"
    fi
    # The rename makes the new file appear whole to every reader.
    mv -f -- "$tmp" "$dir/$1.env" || {
        rm -f -- "$tmp"
        fail "cannot write the preset '$1'"
    }
}

apply() {
    check_name "$1"
    case ${2:-} in
        af | mf) ;;
        *) fail "apply needs af or mf after the preset name" ;;
    esac
    file="$(presets_dir)/$1.env"
    [ -f "$file" ] || fail "no preset named '$1'"
    lens=$(stored LENS "$file") || fail "the preset '$1' has no lens position"
    ctl set lens "$lens"
    focus=$(stored FOCUS "$file") || return 0
    if [ "$2" = mf ]; then
        ctl set focus-auto off
        ctl set focus "$focus"
    else
        # Autofocus owns the focus: start it from the stored position.
        ctl set focus-auto off
        ctl set focus "$focus"
        ctl set focus-auto on
    fi
}

refocus() {
    autofocus=$(value_of focus-auto) || exit 1
    if [ "$autofocus" = on ]; then
        ctl set focus-auto off
        ctl set focus-auto on
    else
        # Manual focus: let autofocus settle once, then hold the result.
        ctl set focus-auto on
        sleep 1
        ctl set focus-auto off
    fi
}

command=${1:-}
[ $# -gt 0 ] && shift
case $command in
    save)
        [ $# -ge 1 ] || usage
        save "$1"
        ;;
    apply)
        [ $# -ge 2 ] || usage
        apply "$1" "$2"
        ;;
    lens)
        is_integer "${1:-}" || fail "lens needs a position"
        ctl set lens "$1"
        ;;
    af) ctl set focus-auto on ;;
    mf) ctl set focus-auto off ;;
    refocus) refocus ;;
    wb-set)
        is_integer "${1:-}" || fail "wb-set needs a temperature in kelvin"
        ctl set wb-auto off
        ctl set wb "$1"
        ;;
    auto)
        ctl set focus-auto on
        ctl set wb-auto on
        # Cameras without full auto exposure offer aperture priority.
        "$VUXACTL" set exposure-mode auto >/dev/null 2>&1 || ctl set exposure-mode aperture
        ;;
    *) usage ;;
esac
exit 0
