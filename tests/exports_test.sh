#!/bin/sh
# libqx.so exports only what the published headers declare: no C++ names
# but those of the C++ interface (namespace quorvex; none from the
# library's internals or the standard headers it instantiates), no C name
# that include/ does not declare; and it carries its SONAME libqx.so.MAJOR.
# Usage: exports_test.sh LIBQX_SO INCLUDE_DIR MAJOR
set -eu
lib=$1 inc=$2 major=$3
status=0
syms=$(nm -D --defined-only "$lib" | awk '{print $3}')
[ -n "$syms" ] || { echo "FAILED: no symbols read from $lib" >&2; exit 1; }
for s in $syms; do
  case $s in
    _Z*)
      case $(echo "$s" | c++filt) in
        quorvex::*|"typeinfo for quorvex::"*|"typeinfo name for quorvex::"*|"vtable for quorvex::"*) ;;
        *) echo "FAILED: C++ symbol exported: $s" >&2; status=1 ;;
      esac ;;
    *) grep -qw -- "$s" "$inc"/*.h "$inc"/quorvex/*.hpp || {
         echo "FAILED: $s is exported but no published header declares it" >&2
         status=1; } ;;
  esac
done
soname=$(objdump -p "$lib" | awk '/SONAME/ {print $2}')
[ "$soname" = "libqx.so.$major" ] || { echo "FAILED: SONAME $soname" >&2; status=1; }
exit $status
