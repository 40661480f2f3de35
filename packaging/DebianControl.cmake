# The Debian package's fields as debian/ gives them, for the packages that
# cpack builds from this build: one definition for dpkg-buildpackage and
# for cpack. Sets VIRMETA_DEB_<Field> for Maintainer, Section, Priority,
# Recommends, Summary and Description, VIRMETA_DEB_VERSION and
# VIRMETA_DEB_REVISION.

# virmeta_deb822_field(<paragraph> <field> <out>): the field's value, its
# continuation lines joined with their line ends.
function(virmeta_deb822_field paragraph field out)
  if(NOT paragraph MATCHES "(^|\n)${field}:([^\n]*(\n[ \t][^\n]*)*)")
    message(FATAL_ERROR "debian/control: no ${field} field")
  endif()
  string(STRIP "${CMAKE_MATCH_2}" value)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

set(debian_dir ${PROJECT_SOURCE_DIR}/debian)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${debian_dir}/control ${debian_dir}/changelog)
file(READ ${debian_dir}/control control)
string(FIND "${control}" "\n\nPackage: ${PROJECT_NAME}\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "debian/control: no paragraph for the package ${PROJECT_NAME}")
endif()
string(SUBSTRING "${control}" 0 ${at} source_paragraph)
string(SUBSTRING "${control}" ${at} -1 binary_paragraph)

foreach(field IN ITEMS Maintainer Section Priority)
  virmeta_deb822_field("${source_paragraph}" ${field} VIRMETA_DEB_${field})
endforeach()
# A folded field: one line, no trailing comma.
virmeta_deb822_field("${binary_paragraph}" Recommends recommends)
string(REGEX REPLACE "[ \t]*\n[ \t]*" " " recommends "${recommends}")
string(REGEX REPLACE ",$" "" VIRMETA_DEB_Recommends "${recommends}")
# The first line is the summary; in the rest each line drops its leading
# space and " ." stands for an empty line.
virmeta_deb822_field("${binary_paragraph}" Description description)
string(FIND "${description}" "\n" at)
string(SUBSTRING "${description}" 0 ${at} VIRMETA_DEB_Summary)
math(EXPR at "${at} + 1")
string(SUBSTRING "${description}" ${at} -1 description)
string(REGEX REPLACE "(^|\n)[ \t]\\.?" "\\1" VIRMETA_DEB_Description "${description}")

# The version in the newest entry of debian/changelog: this release, with
# the Debian revision after its last hyphen.
file(STRINGS ${debian_dir}/changelog first_line LIMIT_COUNT 1)
if(NOT first_line MATCHES "^${PROJECT_NAME} \\(([^)]+)-([^-)]+)\\) ")
  message(FATAL_ERROR "debian/changelog: '${first_line}' names no ${PROJECT_NAME} version with a Debian revision")
endif()
set(VIRMETA_DEB_VERSION ${CMAKE_MATCH_1})
set(VIRMETA_DEB_REVISION ${CMAKE_MATCH_2})
if(NOT VIRMETA_DEB_VERSION STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "debian/changelog is for ${VIRMETA_DEB_VERSION}, the project is ${PROJECT_VERSION}")
endif()
