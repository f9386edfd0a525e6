#!/bin/sh
# Shot presets and multi-step camera actions for Vuxa Control.
#
# Drives the camera only through $VUXACTL and keeps presets as NAME.env in
# $VUXA_PRESETS, a directory other programs share. A preset file holds lines
# KEY=VALUE (LENS= and FOCUS=); it is read as data, never sourced.
#
#   save NAME               store the current lens and focus positions
#   apply NAME af|mf        bring lens and focus to a stored preset
#                           (NAME may be given as --hex HEX, the name's bytes)
#   lens POSITION           move the power-zoom lens
#   af | mf                 autofocus on | off
#   refocus                 focus once more
#   wb-set KELVIN           fixed white balance
#   auto                    autofocus, auto white balance, auto exposure
#
# Failures print one line "ERROR: ..." on standard error and exit 1 (one of
# vuxactl's is followed by its JSON line where VUXA_FAILURE_JSON asks).
# Commands that move the camera wait for each other, in the order they came
# (a lock in $VUXA_PRESETS, kept by perl); an apply that a later apply
# would undo at once is skipped.
set -u

fail() {
    printf 'ERROR: %s\n' "$1" >&2
    exit 1
}

usage() {
    fail "usage: camera-presets.sh save NAME | apply NAME af|mf | lens POSITION | af | mf | refocus | wb-set KELVIN | auto"
}

[ -n "${VUXACTL:-}" ] || fail "VUXACTL is not set"

# Ends with vuxactl's failure in $output: its own message becomes the one
# error line, followed, for a caller that asked vuxactl for it
# (VUXA_FAILURE_JSON), by the failure's JSON line.
tool_failed() {
    json=$(printf '%s\n' "$output" | grep '^{"failure"' | sed -n '$p')
    printf 'ERROR: %s\n' "$(printf '%s\n' "$output" | grep -v '^{"failure"' | sed -n '$p')" >&2
    if [ -n "${VUXA_FAILURE_JSON:-}" ] && [ -n "$json" ]; then printf '%s\n' "$json" >&2; fi
    exit 1
}

# Runs vuxactl; on failure its own message becomes the error.
ctl() {
    output=$("$VUXACTL" "$@" 2>&1) || tool_failed
}

# Prints a control's current value.
value_of() {
    output=$("$VUXACTL" get "$1" 2>&1) || tool_failed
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
    # Errors go away before the file is opened: it may vanish meanwhile.
    size=$(LC_ALL=C wc -c 2>/dev/null <"$1") || return 1
    [ $((size)) -le 65536 ] || return 1
    text=$(LC_ALL=C tr -d '\000' 2>/dev/null <"$1" | LC_ALL=C wc -c)
    [ $((text)) -eq $((size)) ] || return 1
    iconv -f UTF-8 -t UTF-8 >/dev/null 2>&1 <"$1"
}

# The value of the first KEY= line of a preset file: 0 and the integer, 1
# when there is no such line, 2 when the line holds no integer.
stored() {
    line=$(LC_ALL=C grep -m 1 "^$1=" "$2" 2>/dev/null) || return 1
    number=${line#*=}
    is_integer "$number" || return 2
    printf '%s\n' "$number"
}

# Runs that move the camera wait for each other and go in the order they
# came. perl (part of macOS and of every Debian system) keeps the lock: a
# run takes a numbered ticket in a lock folder and holds it with flock(2)
# until it ends, so a run that dies lets go by itself and nothing stale is
# ever taken over by guessing. Nothing is read from the lock files. Waiting
# ends after LIMIT seconds, under the window's 10 s allowance for a run.
# Without a usable presets folder the lock lives in a private folder.
LIMIT=8
# shellcheck disable=SC2016  # perl code: its $ are perl's
GATE='
use strict;
use warnings;
use Errno qw(EEXIST);
use Fcntl qw(:DEFAULT :flock :mode F_SETFD);

my ($home, $kind, $limit, @command) = @ARGV;
sub fail { print STDERR "ERROR: $_[0]\n"; exit 1 }
# The alarm also ends a flock that waits.
$SIG{ALRM} = sub { fail("another preset command holds the camera") };
alarm($limit);

# When this run was started, to order the presses of a keypad: runs reach
# the lock in whatever order the system schedules them. The start time in
# clock ticks where the system tells it (boot time plus ticks since), then
# the process number.
my $started = 0;
if (open(my $stat, "<", "/proc/$$/stat")) {
    my $line = <$stat> // "";
    $started = $1 if $line =~ /.*\)\s+(?:\S+\s+){19}([0-9]{1,15})\s/;
}
if ($started && open(my $boot, "<", "/proc/stat")) {
    while (my $line = <$boot>) {
        if ($line =~ /^btime ([0-9]{1,12})$/) { $started += $1 * 100; last }
    }
}
my $key = sprintf("%020d-%010d", $started, $$);

# Moves what sits at a name of ours aside and removes it as far as it can.
sub put_aside {
    my ($path) = @_;
    my $aside = "$path.$$.old";
    rename($path, $aside) or return 0;
    if (-d $aside) {
        require File::Path;
        File::Path::remove_tree($aside, { safe => 1, error => \my $ignored });
    }
    unlink($aside);
    return 1;
}

# A folder for the lock at $path: anything else at the name is replaced.
sub lock_folder {
    my ($path) = @_;
    for (1 .. 3) {
        return $path if mkdir($path, 0755);
        my $error = $! + 0;
        my @st = lstat($path);
        if (!@st) { return undef unless $error == EEXIST; next }
        return $path if S_ISDIR($st[2]) && -w _ && -x _;
        put_aside($path) or return undef;
    }
    return undef;
}

# Opens a file of the lock folder without following a link or blocking on a
# FIFO; undef unless it is a regular file. Read-only is enough for a lock.
sub open_plain {
    my ($path, $flags) = @_;
    sysopen(my $fh, $path, $flags | O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0644) or return undef;
    my @st = stat($fh);
    return S_ISREG($st[2]) ? $fh : undef;
}

# Tickets in a lock folder: NUMBER.KIND.STARTED, each held (shared) by its run.
sub tickets {
    my ($lock) = @_;
    opendir(my $dh, $lock) or return ();
    my @found;
    while (defined(my $name = readdir($dh))) {
        push @found, [$1 + 0, $2, "$lock/$name", $3]
            if $name =~ /^([0-9]{1,15})\.(apply|move)\.([0-9]{20}-[0-9]{10})$/;
    }
    return sort { $a->[0] <=> $b->[0] } @found;
}

# Whether the run holding a ticket is alive; the file of a dead one goes.
sub alive {
    my ($path, $wait) = @_;
    my $fh = open_plain($path, 0) or return 0;
    return 1 unless flock($fh, $wait ? LOCK_EX : LOCK_EX | LOCK_NB);
    my @held = stat($fh);
    my @now = lstat($path);
    unlink($path) if @now && $now[0] == $held[0] && $now[1] == $held[1];
    return 0;
}

# Takes a ticket one above every one in the folder, under the gate, so that
# it is in place, and held, before anyone can take the next. Undef when the
# folder cannot hold a lock at all.
sub take_ticket {
    my ($lock) = @_;
    my $gate;
    for (1 .. 3) {
        last if $gate = open_plain("$lock/gate", O_CREAT);
        put_aside("$lock/gate") or last;
    }
    return undef unless $gate && flock($gate, LOCK_EX);
    my @before = tickets($lock);
    my $number = @before ? $before[-1][0] + 1 : 1;
    my $fresh = "$lock/new.$$";
    unlink($fresh);
    my $ticket = open_plain($fresh, O_CREAT | O_EXCL) or return undef;
    unless (flock($ticket, LOCK_SH) && rename($fresh, "$lock/$number.$kind.$key")) {
        unlink($fresh);
        return undef;
    }
    return ($ticket, $number, \@before);
}

# The presets folder when it can hold the lock, else a private folder of
# this user: moving the camera never depends on the presets being writable.
my ($lock, $ticket, $number, $before);
if (-d $home && ($lock = lock_folder("$home/.camera-presets.lock"))) {
    ($ticket, $number, $before) = take_ticket($lock);
}
unless ($ticket) {
    my $own = $ENV{XDG_RUNTIME_DIR};
    unless (defined $own && $own =~ m{^/} && -d $own && -o _) {
        $own = ($ENV{TMPDIR} // "/tmp") . "/vuxa-control-$<";
        mkdir($own, 0700);
        my @st = lstat($own);
        fail("cannot make a lock in $home or $own")
            unless @st && S_ISDIR($st[2]) && $st[4] == $< && !($st[2] & 022);
    }
    $lock = lock_folder("$own/camera-presets.lock") or fail("cannot make a lock in $own");
    ($ticket, $number, $before) = take_ticket($lock);
    $ticket or fail("cannot make a lock in $lock");
}

# Runs go in the order they came: wait for every earlier one to end. An
# apply drops out as soon as an apply started after it is waiting too, or
# has already run: it would be undone at once, and the presses of a keypad
# never pile up.
if ($kind eq "apply") {
    my @earlier = @$before;
    while (1) {
        for (tickets($lock)) {
            exit 0 if $_->[1] eq "apply" && $_->[3] gt $key && alive($_->[2], 0);
        }
        shift @earlier while @earlier && !alive($earlier[0][2], 0);
        last unless @earlier;
        select(undef, undef, undef, 0.02);
    }
    # The newest apply that ran in the last seconds: a regular file of one
    # short line, read without blocking and no further than that.
    my $newest = "";
    if (my $fh = open_plain("$lock/applied", 0)) {
        sysread($fh, $newest, 31) if (stat($fh))[9] > time - 2 * $limit;
    }
    exit 0 if $newest =~ /^([0-9]{20}-[0-9]{10})$/ && $1 gt $key;
    my $note = "$lock/applied.$$";
    unlink($note);
    if (sysopen(my $fh, $note, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644)) {
        print $fh $key;
        close($fh);
        rename($note, "$lock/applied") or unlink($note);
    }
} else {
    alive($_->[2], 1) for @$before;
}
alarm(0);
fcntl($ticket, F_SETFD, 0) or fail("cannot pass the lock on: $!");
$ENV{CAMERA_PRESETS_TICKET} = fileno($ticket);
exec { $command[0] } @command or fail("cannot run $command[0]: $!");
'
lock() {
    # Past the gate already: this is the run it started.
    [ -z "${CAMERA_PRESETS_TICKET:-}" ] || return 0
    command -v perl >/dev/null 2>&1 || fail "perl is needed to keep preset commands apart"
    [ -z "${VUXA_PRESETS:-}" ] || mkdir -p -- "$VUXA_PRESETS" 2>/dev/null
    kind=move
    [ "$command" != apply ] || kind=apply
    exec perl -e "$GATE" -- "${VUXA_PRESETS:-}" "$kind" "$LIMIT" /bin/sh "$0" "$command" "$@"
}

save() {
    check_name "$1"
    need_presets
    mkdir -p -- "$dir" 2>/dev/null || fail "cannot create $dir"
    # The folder as it was looked at, never where a link sends the preset:
    # the save works inside it from here on, whatever its name leads to
    # meanwhile, and says so if that changed before the save was done.
    case $dir in /*) ;; *) dir=$PWD/$dir ;; esac
    [ ! -L "$dir" ] || fail "the presets folder $dir is a symbolic link; the preset was not saved"
    cd -P -- "$dir" 2>/dev/null || fail "cannot enter $dir"
    here=$(stat -c '%d:%i' . 2>/dev/null) || fail "cannot enter $dir"
    target="./$1.env"
    # A folder (or a link to one) of that name would take the file inside.
    [ ! -d "$target" ] || fail "'$1.env' in the presets folder is not a file"
    lens=$(value_of lens) || exit 1
    focus=$(value_of focus) || exit 1
    # A fresh name nobody could have planted a link at, created exclusively.
    tmp=$(mktemp "./.save.XXXXXX" 2>/dev/null) || fail "cannot write the preset '$1'"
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
    if [ -L "$dir" ] || [ "$(stat -c '%d:%i' -- "$dir" 2>/dev/null)" != "$here" ]; then
        fail "the presets folder $dir changed during the save; the preset is not in it"
    fi
}

# Sets $lens and $focus (empty when the preset stores none) from a preset.
read_preset() {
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
}

apply() {
    # Read again under the lock: the file may have changed while waiting.
    read_preset "$1" "$2"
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
# "save --hex HEX" and "apply --hex HEX af|mf" name a preset by the bytes of
# its name: the window's way to pass a file name that is not UTF-8.
case $command:$# in
    save:[2-9] | apply:[3-9])
        if [ "$1" = --hex ]; then
            command -v perl >/dev/null 2>&1 || fail "perl is needed for a name given in hexadecimal"
            name=$(perl -e 'exit 1 unless $ARGV[0] =~ /\A(?:[0-9a-fA-F]{2})+\z/; print pack("H*", $ARGV[0]), "x"' "$2") ||
                fail "'$2' is not a name in hexadecimal"
            shift 2
            set -- "${name%x}" "$@"
        fi
        ;;
esac
# The shape of the arguments is checked before the lock, so a mistyped
# command neither waits nor holds up anyone. Nothing here starts a process:
# the order in which runs reach the lock is the order they were started in.
case $command in
    save) [ $# -ge 1 ] || usage ;;
    apply)
        [ $# -ge 2 ] || usage
        case $2 in
            af | mf) ;;
            *) fail "apply needs af or mf after the preset name" ;;
        esac
        ;;
    lens) is_integer "${1:-}" || fail "lens needs a position" ;;
    wb-set) is_integer "${1:-}" || fail "wb-set needs a temperature in kelvin" ;;
    af | mf | refocus | auto) ;;
    *) usage ;;
esac
lock "$@"
case $command in
    save) save "$1" ;;
    apply) apply "$1" "$2" ;;
    lens) ctl set lens "$1" ;;
    af) ctl set focus-auto on ;;
    mf) ctl set focus-auto off ;;
    refocus) refocus ;;
    wb-set)
        ctl set wb-auto off
        ctl set wb "$1"
        ;;
    auto)
        ctl set focus-auto on
        ctl set wb-auto on
        # Cameras without full auto exposure offer aperture priority.
        "$VUXACTL" set exposure-mode auto >/dev/null 2>&1 || ctl set exposure-mode aperture
        ;;
esac
exit 0
