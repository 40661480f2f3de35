# Builds that make the same bytes wherever, whenever and by whom they run:
# no build path, build time or umask reaches the program or its package.

# The time every generated file carries: SOURCE_DATE_EPOCH when the builder
# sets it (dpkg-buildpackage does, from debian/changelog), otherwise the
# time of the newest entry in the release's changelog.
set(VIRMETA_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VIRMETA_CHANGELOG})
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(VIRMETA_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  # The first trailer line: " -- Name <address>  Tue, 22 Dec 2026 12:00:00 +0000".
  file(STRINGS ${VIRMETA_CHANGELOG} trailer REGEX "^ -- .*>  " LIMIT_COUNT 1)
  if(NOT trailer MATCHES ">  ([^\n]+)$")
    message(FATAL_ERROR "${VIRMETA_CHANGELOG}: no ' -- Name <address>  date' line")
  endif()
  # date(1) reads the changelog's RFC 2822 date; CMake has no date parser.
  execute_process(COMMAND date -u -d "${CMAKE_MATCH_1}" +%s
    OUTPUT_VARIABLE VIRMETA_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
endif()
if(NOT VIRMETA_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is '${VIRMETA_SOURCE_DATE_EPOCH}', not a number of seconds")
endif()

# Tools run by the build's custom commands see that time: the resource
# compiler would otherwise embed each file's modification time, which is
# its checkout time, and scdoc the day of the build.
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
  "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${VIRMETA_SOURCE_DATE_EPOCH}")

# Source and build folders out of debug information, __FILE__ and so the
# build ID: the paths in the binaries are relative to the source.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${PROJECT_BINARY_DIR} NORMALIZE binary_in_source)
if(NOT binary_in_source)
  add_compile_options(-ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
endif()

# Folders that an install or a package makes get rwxr-xr-x, not what the
# builder's umask leaves; files already get fixed modes from install().
set(VIRMETA_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${VIRMETA_DIRECTORY_PERMISSIONS})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${VIRMETA_DIRECTORY_PERMISSIONS})
