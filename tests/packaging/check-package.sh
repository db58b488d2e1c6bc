#!/usr/bin/env bash
# Builds the Debian package of a build directory, unpacks it into a scratch
# root and checks that each file is where a desktop looks for it, that the
# package declares what it needs, and that the executable's libraries resolve.
set -euo pipefail
cpack=$1
build=$2
scratch=$3

rm -rf "$scratch"
mkdir -p "$scratch"
if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    exit 1
fi
debs=("$scratch"/out/*.deb)
deb=${debs[0]}
root=$scratch/root
dpkg-deb -x "$deb" "$root"
echo "package: $deb"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

[[ -x $root/usr/bin/corvane ]] || fail "/usr/bin/corvane is missing or not executable"
[[ -f $root/usr/lib/udev/rules.d/70-corvane-skylark.rules ]] || fail "the udev rule is not in /usr/lib/udev/rules.d"

for size in 16 32 48 64 96 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/corvane.png
    if [[ ! -f $icon ]]; then
        fail "no ${size}x${size} icon"
    elif ! file -b "$icon" | grep -q "PNG image data, $size x $size,"; then
        fail "the ${size}x${size} icon is $(file -b "$icon")"
    fi
done

desktop=$root/usr/share/applications/corvane.desktop
if [[ ! -f $desktop ]]; then
    fail "no desktop entry in /usr/share/applications"
else
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
    fi
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    [[ -x $root/usr/bin/$exec_name ]] || fail "Exec=$exec_name names no installed program"
    icon_name=$(sed -n 's/^Icon=//p' "$desktop")
    [[ -f $root/usr/share/icons/hicolor/48x48/apps/$icon_name.png ]] || fail "Icon=$icon_name names no installed icon"
fi

outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -e '^\./$' -e '^\./usr/' || true)
[[ -z $outside ]] || fail "files outside /usr: $outside"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libqt6widgets6 libusb-1.0-0; do
    [[ $depends == *"$library"* ]] || fail "Depends does not name $library"
done

# The Wayland platform plugin is loaded by name at run time, so no library
# dependency brings it in.
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Recommends: $recommends"
[[ $recommends == *qt6-wayland* || $depends == *qt6-wayland* ]] || fail "neither Depends nor Recommends names qt6-wayland"

# The package and both programs name one build: file version, then firmware.
version=$(dpkg-deb -f "$deb" Version)
expected="${version%%+fw*} (firmware ${version#*+fw})"
for program in corvane corvane-cli; do
    said=$("$root/usr/bin/$program" --version 2>&1 || true)
    [[ $said == "$program $expected" ]] || fail "$program --version says \"$said\"; the package is $version"
done

missing=$(ldd "$root/usr/bin/corvane" | grep 'not found' || true)
[[ -z $missing ]] || fail "unresolved libraries: $missing"

if ((failures)); then
    exit 1
fi
echo "package checked: $(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Version)"
