# Run by CPack after it has built the package. CPack gives a package with a
# shared object below /usr/lib postinst and postrm scripts that run
# ldconfig; the only one here is the program's private window module in
# /usr/lib/kelvaro/, which nothing links and ldconfig never looks at. The
# scripts would also leave the package in the "rc" state after removal. The
# package is repacked without them; everything else stays as CPack made it.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb -R "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE "${tree}/DEBIAN/postinst" "${tree}/DEBIAN/postrm")
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b "${tree}" "${package}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
