# cmake -DCOMPILE_COMMANDS=<compile_commands.json> -P check_hardening_flags.cmake
# Every compile of the build carries Debian's hardening flags. lintian, on
# the package, checks the link (RELRO, BIND_NOW, PIE) but cannot see the
# stack protector, nor fortify in a program that has no call it could check.
file(READ ${COMPILE_COMMANDS} json)
string(JSON count LENGTH "${json}")
set(required -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Werror=format-security)
set(faults 0)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON command GET "${json}" ${index} command)
  string(JSON source GET "${json}" ${index} file)
  foreach(flag IN LISTS required)
    string(FIND " ${command} " " ${flag} " found)
    if(found EQUAL -1)
      message("FAIL: ${source} is compiled without ${flag}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} missing hardening flags in ${count} compiles")
endif()
message("${count} compiles, each with ${required}")
