# Debian packages the build and the tests need; sourced by the scripts.
# FLTK 1.3 is the desktop program's toolkit; its folder is configured with the rest.
QUOR_BUILD_PACKAGES=(cmake g++ ninja-build ccache binutils libfltk1.3-dev)
# clang and its runtime libraries build the libFuzzer targets; GSL is the reference of the
# Bessel benchmark; LAPACKE (with the reference LAPACK) that of the linear-algebra benchmark;
# FFTW that of the Fourier benchmark. The SVG tests check files with xmllint (libxml2-utils),
# render them with rsvg-convert (librsvg2-bin) and read the pictures with libpng. tmux runs the
# console host in a terminal of fixed size. The desktop program's tests open its windows under
# their own X server (xvfb, xauth for xvfb-run) with a fixed font (fonts-dejavu-core).
QUOR_TEST_PACKAGES=("${QUOR_BUILD_PACKAGES[@]}" libgtest-dev googletest libbenchmark-dev locales
  clang libclang-rt-dev libgsl-dev liblapacke-dev libfftw3-dev libxml2-utils librsvg2-bin
  libpng-dev tmux xvfb xauth fonts-dejavu-core)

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

# A locale with a decimal comma, so the tests can check that numbers are read and written the
# same whatever the user's locale is.
ensure_comma_locale() {
  locale -a 2>/dev/null | grep -qi '^de_DE.utf8$' && return 0
  localedef -i de_DE -f UTF-8 de_DE.UTF-8 >/dev/null 2>&1 || echo "note: could not build de_DE.UTF-8"
}
