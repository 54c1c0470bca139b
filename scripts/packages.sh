# Debian packages the build and the tests need; sourced by the scripts.
QUOR_BUILD_PACKAGES=(cmake g++ ninja-build ccache binutils)
QUOR_TEST_PACKAGES=("${QUOR_BUILD_PACKAGES[@]}" libgtest-dev googletest libbenchmark-dev)

install_missing_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}
