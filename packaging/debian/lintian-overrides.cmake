# Run by CPack while it stages the package: lintian reads a package's
# overrides from /usr/share/lintian/overrides whatever its prefix, and only
# the package needs them, so `cmake --install` leaves them out.
# (file(INSTALL) puts DESTDIR, the staging folder, in front.)
file(INSTALL ${CMAKE_CURRENT_LIST_DIR}/virmeta.lintian-overrides
  DESTINATION /usr/share/lintian/overrides
  RENAME virmeta)
