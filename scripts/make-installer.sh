#!/usr/bin/env bash
# Packs a program folder into the suite's self-extracting installer:
#
#   scripts/make-installer.sh <program folder> <output file>
#
# The output is a shell script (it needs only sh, coreutils, tar and gzip)
# followed by a tar.gz of the folder's entries that scripts/installer-contents.txt
# names (the one list of what is shipped; a missing entry fails the packing),
# with every ELF file's debug information stripped from the copy. The script checks the payload's SHA-256 before it
# extracts anything, so a truncated download fails with nothing changed.
# Run it with "/S" to install without questions into $TAVRO_INSTALL_DIR
# (default ~/.local/opt/Tavro); it exits 0 only when the new copy is in place.
set -euo pipefail

if [ "$#" -ne 2 ]; then
  echo "usage: $0 <program folder> <output file>" >&2
  exit 2
fi
source_dir=$1
output=$2
if [ ! -d "$source_dir" ]; then
  echo "$0: $source_dir is no folder" >&2
  exit 2
fi

contents="$(dirname "$0")/installer-contents.txt"
if [ ! -f "$contents" ]; then
  echo "$0: the list of what to ship, $contents, is missing" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/stage"
while IFS= read -r entry || [ -n "$entry" ]; do
  case "$entry" in
    ''|'#'*) continue ;;
  esac
  if [ ! -e "$source_dir/$entry" ]; then
    echo "$0: $source_dir/$entry is missing (listed in $contents)" >&2
    exit 1
  fi
  cp -a "$source_dir/$entry" "$work/stage/"
done < "$contents"

# Debug information stays out of the package; the programs' version notes
# are not debug information and stay.
while IFS= read -r -d '' file; do
  if [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' \n')" = "7f454c46" ]; then
    strip --strip-debug "$file"
  fi
done < <(find "$work/stage" -type f -print0)

tar -C "$work/stage" -czf "$work/payload.tar.gz" .
digest=$(sha256sum "$work/payload.tar.gz" | cut -d ' ' -f 1)

cat > "$work/head.sh" <<'HEAD'
#!/bin/sh
# TAVRO-SELF-EXTRACTING-INSTALLER 1
PAYLOAD_SHA256=@DIGEST@
# Installs the Tavro program folder carried below this script.
#   sh TavroSetup.run /S     install without questions
# Target: $TAVRO_INSTALL_DIR, default ~/.local/opt/Tavro. A folder that is not
# empty and holds no earlier installation is never replaced. The new copy is
# extracted beside the target and swapped in by renaming; the old copy is
# removed last. A fresh installation (no earlier one) gets the marker
# "FreshInstall" beside the programs, so Lectern's first start shows its
# first-run guide; an update carries over only a marker the earlier copy
# still has (its guide was not shown yet). Exit status 0 only on success.
set -u
umask 022
marker=.tavro-installation
fresh_marker=FreshInstall
silent=0
for argument in "$@"; do
  case "$argument" in
    /S) silent=1 ;;
    *) echo "usage: $0 [/S]" >&2; exit 2 ;;
  esac
done

fail() {
  echo "Tavro installer: $*" >&2
  [ -n "${new:-}" ] && rm -rf "$new"
  exit 1
}

target=${TAVRO_INSTALL_DIR:-${HOME:-}/.local/opt/Tavro}
case "$target" in
  /*) ;;
  *) fail "the installation folder must be an absolute path: $target" ;;
esac
target=${target%/}
[ -n "$target" ] || fail "the root folder cannot be the installation folder"
parent=$(dirname "$target")

line=$(awk '/^__TAVRO_PAYLOAD_BELOW__$/ { print NR + 1; exit }' "$0")
[ -n "$line" ] || fail "the package holds no payload"
actual=$(tail -n +"$line" "$0" | sha256sum | cut -d ' ' -f 1)
[ "$actual" = "$PAYLOAD_SHA256" ] || fail "the package is damaged or incomplete (SHA-256 mismatch)"

if [ -e "$target" ] || [ -L "$target" ]; then
  [ -d "$target" ] && [ ! -L "$target" ] || fail "$target is not a folder"
  if [ ! -e "$target/$marker" ] && [ -n "$(ls -A "$target")" ]; then
    fail "$target is not empty and holds no earlier installation"
  fi
fi

if [ "$silent" -ne 1 ]; then
  printf 'Install Tavro into %s? [y/N] ' "$target"
  read -r answer || answer=
  case "$answer" in
    y|Y|yes|YES) ;;
    *) echo "Nothing installed."; exit 1 ;;
  esac
fi

mkdir -p "$parent" || fail "cannot create $parent"
new=$(mktemp -d "$parent/.tavro-new.XXXXXX") || fail "cannot create a folder in $parent"
tail -n +"$line" "$0" | tar -xzf - -C "$new" || fail "cannot extract the package"
: > "$new/$marker" || fail "cannot write into $new"
if [ ! -e "$target/$marker" ] || [ -e "$target/$fresh_marker" ]; then
  : > "$new/$fresh_marker" || fail "cannot write into $new"
fi
chmod 755 "$new"

if [ -e "$target" ]; then
  old=$(mktemp -d "$parent/.tavro-old.XXXXXX") || fail "cannot create a folder in $parent"
  rmdir "$old"
  mv "$target" "$old" || fail "cannot move the earlier installation aside"
  if ! mv "$new" "$target"; then
    mv "$old" "$target"
    fail "cannot put the new installation in place"
  fi
  new=
  rm -rf "$old"
else
  mv "$new" "$target" || fail "cannot put the new installation in place"
  new=
fi
echo "Tavro installed into $target"
exit 0
__TAVRO_PAYLOAD_BELOW__
HEAD

mkdir -p "$(dirname "$output")"
partial="$output.partial"
sed "s/@DIGEST@/$digest/" "$work/head.sh" > "$partial"
cat "$work/payload.tar.gz" >> "$partial"
chmod 755 "$partial"
mv "$partial" "$output"
echo "$output"
