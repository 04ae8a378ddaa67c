# Two Debian packages. `cmake --build build --target package` writes both into build/:
#   billprint-export_<version>_<arch>.deb  the headless exporter for batch nodes: billprint-export,
#                                          billprint-not-exported, their manual page; no desktop
#   billprint_<version>_<arch>.deb         BillPrintOrvel, printing through CUPS and the preview
# Install with `apt install ./billprint-export_*.deb` (and ./billprint_*.deb on a desktop).
include(GNUInstallDirs)

install(TARGETS billprint-export RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT export)
# The rerun list of a batch's logs, under a name of the package's own.
install(PROGRAMS scripts/not-exported.sh DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME billprint-not-exported COMPONENT export)
install(TARGETS BillPrintOrvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT desktop)

# Debian wants manual pages and the changelog (changelog.gz: a native package) compressed,
# without a time stamp so the packages are reproducible.
function(bp_gzip_for_package source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/package
    COMMAND gzip -9 -n -c ${source} > ${output}
    DEPENDS ${source} VERBATIM)
endfunction()

set(BP_PACKAGE_DIR ${CMAKE_CURRENT_BINARY_DIR}/package)
set(BP_CHANGELOG ${BP_PACKAGE_DIR}/changelog.gz)
bp_gzip_for_package(${CMAKE_CURRENT_SOURCE_DIR}/cmake/package/changelog ${BP_CHANGELOG})
set(package_files ${BP_CHANGELOG})
foreach(entry "export;billprint-export;billprint-export.1;billprint-not-exported.1"
              "desktop;billprint;BillPrintOrvel.1")
  list(POP_FRONT entry component package)
  foreach(page ${entry})
    set(output ${BP_PACKAGE_DIR}/${page}.gz)
    bp_gzip_for_package(${CMAKE_CURRENT_SOURCE_DIR}/man/${page} ${output})
    install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
    list(APPEND package_files ${output})
  endforeach()
  install(FILES cmake/package/copyright ${BP_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
          COMPONENT ${component})
endforeach()
add_custom_target(package_files ALL DEPENDS ${package_files})

# The company's settings, marked as samples so that nothing prints until they are set, and the
# folder of its template overrides. A conffile: an upgrade keeps the company's values.
# They come with the exporter's package, which the desktop's depends on: both programs read them.
install(FILES samples/billprint.conf DESTINATION /etc/billprint COMPONENT export)
install(DIRECTORY DESTINATION /etc/billprint/templates COMPONENT export)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/package/conffiles "/etc/billprint/billprint.conf\n")
set(CPACK_DEBIAN_EXPORT_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/package/conffiles)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL export desktop)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "BillPrintOrvel maintainers <billprint@example.com>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The debug information stays in the build tree.
set(CPACK_STRIP_FILES ON)
# Shared libraries are found by dpkg-shlibdeps from the binaries themselves (Qt's platform
# plugins come with libqt6gui6). Only what no binary links is named here: the faces the font
# substitution maps the templates' Song and Arial faces onto.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(BP_FONTS "fonts-arphic-gbsn00lp, fonts-liberation2")

set(CPACK_DEBIAN_EXPORT_PACKAGE_NAME billprint-export)
set(CPACK_DEBIAN_EXPORT_PACKAGE_DEPENDS ${BP_FONTS})
# The sRGB profile a PDF/A file carries (--pdfa).
set(CPACK_DEBIAN_EXPORT_PACKAGE_RECOMMENDS icc-profiles-free)
set(CPACK_COMPONENT_EXPORT_DESCRIPTION
    "renders fund statements and confirmations to PDF or PNG in batches\n\
billprint-export renders many job files to PDF or PNG in parallel worker\n\
processes, for e-statements (encrypted, signed, with a manifest) and archives\n\
(PDF/A). It needs no display, no window system toolkit and no print system.")

set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME billprint)
set(CPACK_DEBIAN_DESKTOP_PACKAGE_DEPENDS "${BP_FONTS}, billprint-export (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DESKTOP_PACKAGE_SUGGESTS cups)
# Qt's own translations: the buttons of Qt's dialogs in the operator's language (ours are built in).
set(CPACK_DEBIAN_DESKTOP_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_COMPONENT_DESKTOP_DESCRIPTION
    "prints fund transaction statements and account confirmations\n\
BillPrintOrvel prints one open-ended fund transaction statement or account\n\
confirmation from a job file that a host application writes, on the default\n\
CUPS printer, or shows it in a preview window.")
include(CPack)
