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
# Commands that move the camera wait for each other (a lock in $VUXA_PRESETS).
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

# A preset name is one plain file name in the presets directory; it is only
# ever used inside a path, so a leading '-' is harmless. NAME.env must fit a
# file name (255 bytes).
check_name() {
    case $1 in
        '') fail "a preset needs a name" ;;
        . | ..) fail "'$1' is not a preset name" ;;
        */*) fail "a preset name cannot contain '/'" ;;
        *"$NEWLINE"*) fail "a preset name cannot contain control characters" ;;
    esac
    # C0 and DEL, and C1 (U+0080 to U+009F) as UTF-8.
    if printf '%s' "$1" | LC_ALL=C grep -q -e '[[:cntrl:]]' -e "$C1"; then
        fail "a preset name cannot contain control characters"
    fi
    bytes=$(printf '%s' "$1" | LC_ALL=C wc -c)
    [ $((bytes)) -le 251 ] || fail "the preset name is too long"
}
C1=$(printf '\302[\200-\237]')

# Sets $dir to the presets directory; a plain assignment, not a subshell, so
# that its failure ends the script.
need_presets() {
    [ -n "${VUXA_PRESETS:-}" ] || fail "VUXA_PRESETS is not set"
    dir=$VUXA_PRESETS
}

# Other programs write to the presets directory too. A preset file is read
# only when it is a regular file of at most 64 KiB of UTF-8 text without NUL
# bytes, the same reading the application makes.
readable_preset() {
    [ -f "$1" ] || return 1
    size=$(LC_ALL=C wc -c <"$1" 2>/dev/null) || return 1
    [ $((size)) -le 65536 ] || return 1
    text=$(LC_ALL=C tr -d '\000' <"$1" | LC_ALL=C wc -c)
    [ $((text)) -eq $((size)) ] || return 1
    iconv -f UTF-8 -t UTF-8 <"$1" >/dev/null 2>&1
}

# The value of the first KEY= line of a preset file: 0 and the integer, 1
# when there is no such line, 2 when the line holds no integer.
stored() {
    line=$(LC_ALL=C grep -m 1 "^$1=" "$2" 2>/dev/null) || return 1
    number=${line#*=}
    is_integer "$number" || return 2
    printf '%s\n' "$number"
}

# Camera moves of overlapping runs are serialised with a lock directory in
# the presets folder (mkdir is atomic everywhere). A lock whose holder died
# is taken over.
LOCK=
# shellcheck disable=SC2317  # called from the traps below
unlock() {
    [ -z "$LOCK" ] || rm -rf -- "$LOCK" 2>/dev/null
    LOCK=
}
lock() {
    [ -n "${VUXA_PRESETS:-}" ] || return 0
    mkdir -p -- "$VUXA_PRESETS" 2>/dev/null || fail "cannot create $VUXA_PRESETS"
    target=$VUXA_PRESETS/.camera-presets.lock
    waited=0
    while ! mkdir -- "$target" 2>/dev/null; do
        holder=$(cat -- "$target/pid" 2>/dev/null) || holder=
        if is_integer "$holder" && ! kill -0 "$holder" 2>/dev/null; then
            rm -rf -- "$target" 2>/dev/null
            continue
        fi
        waited=$((waited + 1))
        [ "$waited" -le 300 ] || fail "another preset command holds the camera"
        sleep 0.1
    done
    LOCK=$target
    trap unlock EXIT
    trap 'unlock; exit 1' HUP INT TERM
    echo "$$" >"$target/pid"
}

save() {
    check_name "$1"
    need_presets
    mkdir -p -- "$dir" 2>/dev/null || fail "cannot create $dir"
    target="$dir/$1.env"
    # A folder (or a link to one) of that name would take the file inside.
    [ ! -d "$target" ] || fail "'$1.env' in the presets folder is not a file"
    lens=$(value_of lens) || exit 1
    focus=$(value_of focus) || exit 1
    # A fresh name nobody could have planted a link at, created exclusively.
    tmp=$(mktemp "$dir/.save.XXXXXX" 2>/dev/null) || fail "cannot write the preset '$1'"
    if ! { printf 'LENS=%s\nFOCUS=%s\n' "$lens" "$focus" >"$tmp" && chmod 644 "$tmp"; } 2>/dev/null; then
        rm -f -- "$tmp" 2>/dev/null
        fail "cannot write the preset '$1'"
    fi
    # The rename replaces the name itself, never what a link there points to,
    # and makes the new file appear whole to every reader.
    mv -f -- "$tmp" "$target" 2>/dev/null || {
        rm -f -- "$tmp" 2>/dev/null
        fail "cannot write the preset '$1'"
    }
}

apply() {
    check_name "$1"
    case ${2:-} in
        af | mf) ;;
        *) fail "apply needs af or mf after the preset name" ;;
    esac
    need_presets
    file="$dir/$1.env"
    [ -e "$file" ] || fail "no preset named '$1'"
    readable_preset "$file" || fail "the preset '$1' is not a readable preset file"
    lens=$(stored LENS "$file") || fail "the preset '$1' has no lens position"
    focus=$(stored FOCUS "$file")
    case $? in
        0) ;;
        1) focus= ;;
        *) fail "the preset '$1' has no valid focus position" ;;
    esac
    ctl set lens "$lens"
    [ -n "$focus" ] || return 0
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
    save | apply | lens | af | mf | refocus | wb-set | auto) lock ;;
esac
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
