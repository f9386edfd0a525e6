#!/usr/bin/env bash
# Runs a command inside Debian's own kernel under QEMU, with this machine's
# root filesystem mounted read-only over 9p and WORK (the build tree, say)
# writable at the same path, so the guest runs the build tree's binaries as
# they are. The guest's /tmp is its own: only what lies in WORK is seen
# there, wherever the tree is. The kernel
# package is fetched with apt into CACHE once and unpacked there; the
# initramfs (static busybox, the modules the guest needs and theirs) is
# built each time, which takes a fraction of a second. Ends with the
# command's exit status; the guest's console goes to standard output and
# its kernel log to WORK/vm-dmesg-NAME.txt (NAME: the command's file name,
# or the last one's where several run at once).
#   boot.sh CACHE WORK COMMAND [ARG...]
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: boot.sh CACHE WORK COMMAND [ARG...]" >&2; exit 2; }
cache=$(realpath -m "$1")
work=$(realpath "$2")
shift 2

for tool in qemu-system-x86_64 busybox apt-get dpkg-deb objcopy cpio; do
  command -v "$tool" >/dev/null || { echo "boot: $tool is missing (scripts/bootstrap installs it)" >&2; exit 1; }
done

# The kernel that linux-image-amd64 stands for today, as apt says.
mkdir -p "$cache"
kernel_package() {
  apt-cache depends linux-image-amd64 2>/dev/null | sed -n 's/^ *Depends: \(linux-image-[^ ]*\)$/\1/p' | head -n1
}
image=$(kernel_package)
if [ -z "$image" ] && [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq >&2
  image=$(kernel_package)
fi
[ -n "$image" ] || { echo "boot: apt knows no linux-image-amd64 (run apt-get update)" >&2; exit 1; }
version=${image#linux-image-}
tree=$cache/$image
# Machines booted at the same time fetch it once: the others wait on the lock.
exec {lock}>"$cache/.fetch.lock"
flock "$lock"
if [ ! -f "$tree/boot/vmlinuz-$version" ]; then
  (cd "$cache" && apt-get download -q "$image" >&2)
  rm -rf "$tree.tmp"
  dpkg-deb -x "$cache/${image}"_*.deb "$tree.tmp"
  rm -f "$cache/${image}"_*.deb
  mv "$tree.tmp" "$tree"
fi
flock -u "$lock"
exec {lock}>&-
modules=$tree/lib/modules/$version

# A module's dependencies, as its .modinfo section names them.
depends() {
  objcopy -O binary -j .modinfo "$1" /dev/stdout 2>/dev/null | tr '\0' '\n' |
    sed -n 's/^depends=//p' | tr ',' ' '
}
declare -A path_of=()
while read -r ko; do
  name=${ko##*/}
  name=${name%.ko}
  path_of[${name//-/_}]=$ko
done < <(find "$modules/kernel" -name '*.ko')
declare -A loaded=()
order=()
add() {
  local key=${1//-/_}
  [ -n "${loaded[$key]:-}" ] && return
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
for ko in "${order[@]}"; do cp "$ko" "$root/modules/"; done
printf '%s\n' "${order[@]##*/}" >"$root/modules/order"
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
