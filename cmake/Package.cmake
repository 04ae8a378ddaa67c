# The Debian package for the nodes of a batch: both programs (their report templates are built
# in), the rerun-list script and a manual page each. `cmake --build build --target package` writes
# build/billprint_<version>_<arch>.deb; install it with `apt install ./billprint_*.deb`.
include(GNUInstallDirs)

install(TARGETS BillPrintOrvel billprint-export RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The rerun list of a batch's logs, under a name of the package's own.
install(PROGRAMS scripts/not-exported.sh DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME billprint-not-exported)

# Debian wants manual pages compressed, and without a time stamp so the package is reproducible.
set(BILLPRINT_MAN_PAGES BillPrintOrvel.1 billprint-export.1)
set(compressed_pages)
foreach(page ${BILLPRINT_MAN_PAGES})
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/man/${page})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMAND gzip -9 -n -c ${source} > ${output}
    DEPENDS ${source} VERBATIM)
  list(APPEND compressed_pages ${output})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${compressed_pages})
install(FILES ${compressed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The company's settings, marked as samples so that nothing prints until they are set, and the
# folder of its template overrides. A conffile: an upgrade keeps the company's values.
install(FILES samples/billprint.conf DESTINATION /etc/billprint)
install(DIRECTORY DESTINATION /etc/billprint/templates)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/package/conffiles "/etc/billprint/billprint.conf\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/package/conffiles)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME billprint)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "BillPrintOrvel maintainers <billprint@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "prints and exports fund transaction statements and account confirmations")
set(CPACK_PACKAGE_DESCRIPTION
    "BillPrintOrvel prints one statement or confirmation from a job file on the default CUPS\n\
printer; billprint-export renders many job files to PDF or PNG, for e-statements and archives.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The debug information stays in the build tree.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Shared libraries are found by dpkg-shlibdeps from the binaries themselves (Qt's platform
# plugins come with libqt6gui6). Only what no binary links is named here: the faces the font
# substitution maps the templates' Song and Arial faces onto.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-arphic-gbsn00lp, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups")
include(CPack)
