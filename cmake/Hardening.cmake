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
# builds without sanitizers get it: the optimised build types, and a build
# whose flags from the builder turn the optimiser on (a distribution's
# CXXFLAGS under build type None). Flags that already choose a level keep it.
string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
set(builder_flags " ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}} ")
set(VIRMETA_OPTIMISED OFF)
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$"
   OR builder_flags MATCHES " -O([1-3sz]|fast)? " AND NOT builder_flags MATCHES " -O0 ")
  set(VIRMETA_OPTIMISED ON)
endif()
if(NOT VIRMETA_SANITIZE AND NOT VIRMETA_FUZZ AND NOT builder_flags MATCHES "_FORTIFY_SOURCE")
  if(VIRMETA_OPTIMISED)
    add_compile_definitions(_FORTIFY_SOURCE=2)
  else()
    add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  endif()
endif()
