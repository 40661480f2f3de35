# The hardening flags Debian builds its packages with (dpkg-buildflags with
# hardening=+all), on every target: stack protector, format checks, fortified
# libc calls, full RELRO with BIND_NOW, position-independent executables.

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
add_link_options(LINKER:-z,relro LINKER:-z,now)

# _FORTIFY_SOURCE works only with the optimiser on (it warns without it) and
# bypasses the sanitizers' own checks of the same calls, so the optimised
# builds without sanitizers get it.
if(NOT VIRMETA_SANITIZE AND NOT VIRMETA_FUZZ)
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()
