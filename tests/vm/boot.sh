#!/usr/bin/env bash
# Runs a command inside Debian's own kernel under QEMU, with this machine's
# root filesystem mounted read-only over 9p and WORK (the build tree, say)
# writable at the same path, so the guest runs the build tree's binaries as
# they are. The guest's /tmp is its own: only what lies in WORK is seen
# there, wherever the tree is. The kernel is the one Debian's
# linux-image-amd64 names in RELEASE (bookworm, Debian 12's 6.1, unless
# --kernel says otherwise), fetched once into CACHE with an apt
# configuration of its own there, on this machine's own Debian mirrors; the
# system's apt state is left as it is. The initramfs (static busybox, the
# modules the guest needs and theirs) is built each time, which takes a
# fraction of a second. Ends with the command's exit status; the guest's
# console goes to standard output and its kernel log to
# WORK/vm-dmesg-NAME.txt (NAME: the command's file name, or the last one's
# where several run at once).
#   boot.sh [--kernel RELEASE] CACHE WORK COMMAND [ARG...]
set -euo pipefail
release=bookworm
if [ "${1:-}" = --kernel ]; then
  release=${2:?boot: --kernel needs a Debian release}
  shift 2
fi
[ $# -ge 3 ] || { echo "usage: boot.sh [--kernel RELEASE] CACHE WORK COMMAND [ARG...]" >&2; exit 2; }
cache=$(realpath -m "$1")
work=$(realpath "$2")
shift 2
here=$(dirname "$(realpath "$0")")

for tool in qemu-system-x86_64 busybox apt-get dpkg-deb objcopy cpio xz zstd; do
  command -v "$tool" >/dev/null || { echo "boot: $tool is missing (scripts/bootstrap installs it)" >&2; exit 1; }
done

mkdir -p "$cache"
# Machines booted at the same time fetch it once: the others wait on the lock.
exec {lock}>"$cache/.fetch.lock"
flock "$lock"
# apt of its own for RELEASE: its sources, lists and downloads under CACHE.
aptdir=$cache/apt-$release
mkdir -p "$aptdir"/lists/partial "$aptdir"/archives/partial "$aptdir"/parts
touch "$aptdir/status"
apt=(-o Dir::State::Lists="$aptdir/lists" -o Dir::State::status="$aptdir/status"
  -o Dir::Cache="$aptdir" -o Dir::Cache::archives="$aptdir/archives"
  -o Dir::Etc::SourceList="$aptdir/sources.list" -o Dir::Etc::SourceParts="$aptdir/parts"
  -o Debug::NoLocking=1)
[ "$(id -u)" -eq 0 ] && apt+=(-o APT::Sandbox::User=root)
kernel_package() {
  apt-cache "${apt[@]}" depends linux-image-amd64 2>/dev/null |
    sed -n 's/^ *Depends: \(linux-image-[^ ]*\)$/\1/p' | head -n1
}
image=
if [ -f "$aptdir/sources.list" ] && [ -z "$(find "$aptdir/sources.list" -mtime +6)" ]; then
  image=$(kernel_package)
fi
if [ -z "$image" ]; then
  "$here/../../scripts/debian-sources" "$release" >"$aptdir/sources.list"
  apt-get "${apt[@]}" -qq update >&2 || { echo "boot: apt could not read $release's package lists" >&2; exit 1; }
  image=$(kernel_package)
fi
[ -n "$image" ] || { echo "boot: $release has no linux-image-amd64" >&2; exit 1; }
version=${image#linux-image-}
tree=$cache/$image
if [ ! -f "$tree/boot/vmlinuz-$version" ]; then
  (cd "$aptdir/archives" && apt-get "${apt[@]}" download -q "$image" >&2)
  rm -rf "$tree.tmp"
  dpkg-deb -x "$aptdir/archives/${image}"_*.deb "$tree.tmp"
  rm -f "$aptdir/archives/${image}"_*.deb
  mv "$tree.tmp" "$tree"
fi
flock -u "$lock"
exec {lock}>&-
# Debian 12 keeps modules under /lib, plain; Debian 13 under /usr/lib,
# compressed, with some (virtio_pci) built into the kernel.
modules=$tree/lib/modules/$version
[ -d "$modules" ] || modules=$tree/usr/lib/modules/$version

# A module as a plain object (busybox's insmod reads no compressed ones).
plain() {
  case $1 in
    *.xz) xz -dc "$1" ;;
    *.zst) zstd -qdc "$1" ;;
    *) cat "$1" ;;
  esac
}
# A module's dependencies, as its .modinfo section names them.
depends() {
  local object
  object=$(mktemp)
  plain "$1" >"$object"
  objcopy -O binary -j .modinfo "$object" /dev/stdout 2>/dev/null | tr '\0' '\n' |
    sed -n 's/^depends=//p' | tr ',' ' '
  rm -f "$object"
}
module_name() {
  local name=${1##*/}
  name=${name%.xz}
  name=${name%.zst}
  name=${name%.ko}
  echo "${name//-/_}"
}
declare -A path_of=() builtin=()
while read -r ko; do
  path_of[$(module_name "$ko")]=$ko
done < <(find "$modules/kernel" -name '*.ko' -o -name '*.ko.xz' -o -name '*.ko.zst')
if [ -f "$modules/modules.builtin" ]; then
  while read -r ko; do builtin[$(module_name "$ko")]=1; done <"$modules/modules.builtin"
fi
declare -A loaded=()
order=()
add() {
  local key=${1//-/_}
  [ -n "${loaded[$key]:-}" ] || [ -n "${builtin[$key]:-}" ] && return
  local ko=${path_of[$key]:-}
  [ -n "$ko" ] || { echo "boot: no module $1 in $image" >&2; exit 1; }
  loaded[$key]=1
  for dep in $(depends "$ko"); do add "$dep"; done
  order+=("$ko")
}
for m in virtio_pci 9pnet_virtio 9p vhci-hcd uvcvideo; do add "$m"; done

initramfs=$(mktemp -d)
trap 'rm -rf "$initramfs"' EXIT
root=$initramfs/root
mkdir -p "$root"/{bin,dev,proc,sys,newroot,modules}
cp "$(command -v busybox)" "$root/bin/busybox"
for ko in "${order[@]}"; do plain "$ko" >"$root/modules/$(module_name "$ko").ko"; done
for ko in "${order[@]}"; do echo "$(module_name "$ko").ko"; done >"$root/modules/order"
# The command, one argument per line, with the place it runs in.
printf '%s\n' "$@" >"$root/command"
printf '%s\n' "$work" >"$root/work"
printf '%s\n' "$PWD" >"$root/cwd"
# Where this run leaves its status and the guest's kernel log: runs at the
# same time share WORK.
name=$(basename "${@: -1}")
printf '%s\n' "$work/.vm-exit-status.$$" "$work/vm-dmesg-$name.txt" >"$root/results"
# What the command's own tools read from the environment goes along. A
# sanitizer's suppressions file outside WORK (in a source tree under /tmp,
# say) would not be seen in the guest: it goes along as a copy inside WORK.
mkdir -p "$work/.vm-suppressions"
for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS GTEST_FILTER; do
  value=${!name:-}
  [ -n "$value" ] || continue
  if [[ $value =~ suppressions=([^:]+) ]] && [[ ${BASH_REMATCH[1]} != "$work"/* ]]; then
    file=${BASH_REMATCH[1]}
    copy=$work/.vm-suppressions/$$-${file##*/}
    cp "$file" "$copy"
    value=${value/suppressions=$file/suppressions=$copy}
  fi
  printf '%s=%s\n' "$name" "$value"
done >"$root/env"
cat >"$root/init" <<'EOF'
#!/bin/busybox sh
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
while read -r ko; do insmod "/modules/$ko" || echo "init: cannot load $ko"; done </modules/order
work=$(cat /work)
mount -t 9p -o trans=virtio,version=9p2000.L,ro,cache=loose,msize=262144 hostroot /newroot
for fs in proc:proc sysfs:sys devtmpfs:dev tmpfs:tmp tmpfs:run; do
  mount -t "${fs%%:*}" "${fs#*:}" "/newroot/${fs#*:}"
done
mkdir -p /newroot/dev/pts /newroot/dev/shm "/newroot$work"
mount -t devpts pts /newroot/dev/pts
mount -t tmpfs shm /newroot/dev/shm
mount -t 9p -o trans=virtio,version=9p2000.L,cache=loose,msize=262144 vuxawork "/newroot$work" || { echo "init: cannot mount the work folder"; dmesg | tail -5; }
# Every open after two idle seconds would cost the camera a reset.
echo -1 >/sys/module/usbcore/parameters/autosuspend
# env -i SETTINGS... sh -c 'cd CWD; exec COMMAND...'
set --
while IFS= read -r setting; do set -- "$@" "$setting"; done </env
set -- PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/tmp TMPDIR=/tmp LANG=C.UTF-8 "$@" \
  /bin/sh -c 'cd "$1" 2>/dev/null || cd "$2"; shift 2 && exec "$@"' sh "$(cat /cwd)" "$work"
while IFS= read -r arg; do set -- "$@" "$arg"; done </command
chroot /newroot /usr/bin/env -i "$@" </dev/console >/dev/console 2>&1
status=$?
{ read -r status_file; read -r dmesg_file; } </results
echo "$status" >"/newroot$status_file"
dmesg >"/newroot$dmesg_file"
sync
poweroff -f
EOF
chmod +x "$root/init"
(cd "$root" && find . | cpio -o -H newc --quiet | gzip -1) >"$initramfs/initrd.gz"

status_file=$work/.vm-exit-status.$$
rm -f "$status_file"
trap 'rm -rf "$initramfs" "$status_file" "$work"/.vm-suppressions/$$-*' EXIT
qemu-system-x86_64 -accel tcg -smp 1 -m 1536 -nographic -no-reboot \
  -kernel "$tree/boot/vmlinuz-$version" -initrd "$initramfs/initrd.gz" \
  -append "console=ttyS0 quiet loglevel=3 panic=-1 rdinit=/init" \
  -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
  -virtfs "local,path=$work,mount_tag=vuxawork,security_model=none" \
  -nic none </dev/null
[ -f "$status_file" ] || { echo "boot: the guest ended without an exit status" >&2; exit 1; }
exit "$(cat "$status_file")"
