#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, only when one is missing.
# Safe to run on every build: it does nothing when everything is present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  nlohmann-json3-dev libcurl4-openssl-dev libsqlite3-dev sqlite3 libspdlog-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  librsvg2-bin sox python3 clang-format
  fonts-dejavu-core fonts-comic-neue
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install_deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# Another package install (a second set-up beside this one, the system's own updates) holds apt's
# lock for a while: wait for it, up to BV_APT_LOCK_WAIT seconds, instead of failing at once.
LOCK_WAIT="${BV_APT_LOCK_WAIT:-300}"
RETRY_EVERY="${BV_APT_RETRY_SECONDS:-5}"
apt_get() {
  local waited=0 out status
  while true; do
    status=0
    out=$($SUDO apt-get -o DPkg::Lock::Timeout="$LOCK_WAIT" "$@" 2>&1) || status=$?
    if [ "$status" -eq 0 ]; then
      [ -n "$out" ] && printf '%s\n' "$out"
      return 0
    fi
    if grep -qiE "could not get lock|unable to lock|is another process using it" <<<"$out" && [ "$waited" -lt "$LOCK_WAIT" ]; then
      echo "install_deps: apt is busy with another install; waiting (${waited}s of ${LOCK_WAIT}s)"
      sleep "$RETRY_EVERY"
      waited=$((waited + (RETRY_EVERY > 0 ? RETRY_EVERY : 1)))
      continue
    fi
    printf '%s\n' "$out" >&2
    return "$status"
  done
}

apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
