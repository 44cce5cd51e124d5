#!/usr/bin/env bash
# The one list of Debian 12 packages the suite needs to build, test and run.
# Installs only what is missing; running it again changes nothing.
#
#   scripts/install-deps.sh          the packages every machine needs
#   scripts/install-deps.sh bench    also the peers the whole-program benchmarks
#                                    run beside (never needed to build or test)
#   scripts/install-deps.sh fuzz     also clang and its runtimes for the fuzzing
#                                    script (never needed to build or test)
set -euo pipefail

PACKAGES=(
  # build tools
  build-essential cmake ninja-build pkg-config ccache git
  # the format check of every C++ file (scripts/check-format.sh)
  clang-format
  # Qt 6 widgets (window layer, markup engine)
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # Qt's SVG renderer: the build draws the programs' pictures from their sources
  qt6-svg-dev
  # FFmpeg libraries and the command-line tool the clip editor runs
  libavformat-dev libavcodec-dev libavutil-dev libavdevice-dev libswscale-dev
  libswresample-dev libavfilter-dev ffmpeg
  # the camera and microphone control's device lists (PulseAudio, ALSA as fallback),
  # and a sound server its tests start privately with a sine source
  libpulse-dev libasound2-dev pulseaudio
  # HTTP, XML, JSON, logging, QR codes, compression, images, digests
  libcurl4-openssl-dev libpugixml-dev libjsoncpp-dev libgoogle-glog-dev
  libqrencode-dev zlib1g-dev libpng-dev nettle-dev
  # the viewer's web server, the capture control's transport, the clip editor's players
  libmicrohttpd-dev libace-dev libvlc-dev vlc-plugin-base
  # device changes, X11 capture, hotkeys, input synthesis
  libudev-dev libxcb1-dev libxcb-shm0-dev libxcb-damage0-dev libxcb-xfixes0-dev
  libxcb-xtest0-dev libxcb-keysyms1-dev libxcb-randr0-dev
  # tests and benchmarks (python3 and openssl: the updater's https test peer and its CA made at test time)
  python3 openssl
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth xdotool x11-utils x11-xserver-utils xclip
  # an XEmbed system tray the viewer's tray icon tests embed into
  trayer
  # an outside SWF reader that the tests check written movies with
  python3-yaswfp
  # decodes the QR codes the share dialog writes
  zbar-tools
  # the browser test of the course package: Debian's browser and the runtime of its driver script
  chromium nodejs
  # the desktop's opener and the fonts the user interface maps its faces to
  xdg-utils fonts-wqy-microhei fonts-wqy-zenhei
  # locale sources, so tests can prove texts ignore a decimal-comma locale
  locales
  # checks the viewer's "open with" desktop entry in its tests
  desktop-file-utils
)

# The slide-show adapter over the office's UNO API: the presentation program, its
# SDK (cppumaker and the type libraries the adapter's headers are generated from)
# and the UNO bridge of the tests' driver script. Installed without their
# recommended packages, which would bring a Java runtime along.
OFFICE_PACKAGES=(
  libreoffice-impress libreoffice-dev python3-uno
)

# Peers of the benchmarks in bench/: the viewer runs beside nginx under wrk.
BENCH_PACKAGES=(
  nginx-light wrk
)

# The fuzzing script (scripts/fuzz-glimpse-core.sh) builds with clang and its
# libFuzzer and sanitizer runtimes.
FUZZ_PACKAGES=(
  clang libclang-rt-14-dev
)

case "${1:-}" in
  "") ;;
  bench) PACKAGES+=("${BENCH_PACKAGES[@]}") ;;
  fuzz) PACKAGES+=("${FUZZ_PACKAGES[@]}") ;;
  *) echo "usage: $0 [bench|fuzz]" >&2; exit 2 ;;
esac

# One dpkg-query for every package, looked up in the shell: a process per
# package made an unchanged start wait seconds for this check alone.
declare -A installed=()
while read -r name want ok state; do
  if [ "$want $ok $state" = "install ok installed" ]; then
    installed["${name%%:*}"]=1
  fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" "${OFFICE_PACKAGES[@]}" 2>/dev/null || true)

is_installed() {
  [ -n "${installed[$1]:-}" ]
}

missing=()
for package in "${PACKAGES[@]}"; do
  if ! is_installed "$package"; then
    missing+=("$package")
  fi
done

missing_office=()
for package in "${OFFICE_PACKAGES[@]}"; do
  if ! is_installed "$package"; then
    missing_office+=("$package")
  fi
done

# Debian's nodejs comes without npm; other builds of nodejs bring their own.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if [ ${#missing[@]} -gt 0 ] || [ ${#missing_office[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $SUDO apt-get install -y -q "${missing[@]}"
  fi
  if [ ${#missing_office[@]} -gt 0 ]; then
    echo "Installing without recommended packages: ${missing_office[*]}"
    $SUDO apt-get install -y -q --no-install-recommends "${missing_office[@]}"
  fi
fi

# The browser test's driver (playwright-core, pinned in package-lock.json). It
# drives the chromium package above and downloads no browser of its own.
e2e_dir="$(cd "$(dirname "$0")/../tests/e2e" && pwd)"
if [ ! -d "$e2e_dir/node_modules" ]; then
  echo "Installing the npm packages of $e2e_dir"
  (cd "$e2e_dir" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
fi
