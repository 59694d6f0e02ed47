#!/bin/sh
# Drives the Wine programs of the automation server's tests (run by ctest):
#
#   com_driver.sh register   BUILD BIN WINE-RUN ARCH   regsvr32 twice, then the registry holds every entry
#   com_driver.sh unregister BUILD BIN WINE-RUN ARCH   regsvr32 /u, then every entry is gone; in
#                                                      a 64-bit prefix, then also with the server
#                                                      of the other width registered
#   com_driver.sh script     BUILD FILE WINE-RUN ARCH  runs a .vbs or .js under cscript
#
# BUILD is the build tree (its Wine prefix is the one tools/wine-run.sh uses), BIN the folder
# of UBOQEL6A.dll and com_registry_check.exe, WINE-RUN ARCH the cross build's emulator.
set -eu
[ $# -eq 5 ] || { echo "usage: $0 register|unregister|script BUILD BIN|FILE WINE-RUN ARCH" >&2; exit 2; }
mode=$1 build=$2 target=$3 wine_run=$4 arch=$5

# The Windows system programs of the prefix, reached by their path inside the prefix.
if [ -n "${QEL_WINE_ROOT:-}" ]; then
  prefix=$QEL_WINE_ROOT/$arch/prefix
else
  prefix=$build/wine/$arch/prefix
fi
system=$prefix/drive_c/windows/system32
# The prefix is made by the first program run when the ctest fixture did not make it.
[ -f "$prefix/system.reg" ] || "$wine_run" "$arch" --init "$build" >/dev/null

# The Windows form of a host path: the prefix maps / to drive Z:.
windows_path() {
  printf 'Z:%s' "$1" | tr / '\\'
}

run() {
  printf '+ %s\n' "$*"
  "$wine_run" "$arch" "$@"
}

case $mode in
  register)
    # Registering twice succeeds (the second run rewrites the same entries).
    run "$system/regsvr32.exe" /s "$(windows_path "$target/UBOQEL6A.dll")"
    run "$system/regsvr32.exe" /s "$(windows_path "$target/UBOQEL6A.dll")"
    run "$target/com_registry_check.exe" registered
    ;;
  unregister)
    server=$(windows_path "$target/UBOQEL6A.dll")
    run "$system/regsvr32.exe" /u /s "$server"
    run "$target/com_registry_check.exe" unregistered
    if [ "$arch" = win64 ]; then
      # 64-bit Windows keeps the class key once per registry view, but the ProgIDs, the
      # AppID and the category descriptions once for both: while the server of the other
      # width stays registered, they stay.
      run "$system/regsvr32.exe" /s "$server"
      run "$target/com_registry_check.exe" add-other-width
      run "$system/regsvr32.exe" /u /s "$server"
      status=0
      run "$target/com_registry_check.exe" shared-kept || status=$?
      run "$target/com_registry_check.exe" remove-other-width
      # Unregistered again once the other width is gone: nothing of the server is left.
      run "$system/regsvr32.exe" /u /s "$server"
      run "$target/com_registry_check.exe" unregistered
      exit $status
    fi
    ;;
  script)
    run "$system/cscript.exe" //nologo "$(windows_path "$target")"
    ;;
  *)
    echo "com_driver: unknown mode $mode" >&2
    exit 2
    ;;
esac
