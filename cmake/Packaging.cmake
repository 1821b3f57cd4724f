# What an install puts where, and the Debian package (scripts/package.sh).
#
# Every program goes into the one program folder (VDR_PROGRAM_FOLDER, set by
# shell/): the analyser runs SealCheck from there, and the console tools read
# the same settings there. bin/ holds relative links to them, so the commands
# are on the PATH. Each console program has a manual page. SealSign, MakeDemo
# and the development private key have no install rule: no install carries them.
#
# VDR_PACKAGE (scripts/package.sh) builds the package: the program folder gets
# the marker that makes every user keep their own settings, downloads and
# results (settings/Tools.h), and the package is named after the key its
# verifier carries: rovan-zuvuduvoreru, or rovan-zuvuduvoreru-devkey on the
# development key, which then says so (SEALCHECK_MARK_DEVELOPMENT_KEY).
include(GNUInstallDirs)
if(NOT TARGET Rovan_ZuvuDuvoreru)
  return() # a partial build without the application
endif()
option(VDR_PACKAGE "Configure the Debian package (scripts/package.sh)" OFF)

set(vdr_commands Rovan_ZuvuDuvoreru)
foreach(tool SealCheck VdrExport VdrDownload VdrSim VdrFleet)
  if(TARGET ${tool})
    list(APPEND vdr_commands ${tool})
    if(NOT tool STREQUAL "SealCheck") # SealCheck's rule comes with the analyser's
      install(TARGETS ${tool} RUNTIME DESTINATION ${VDR_PROGRAM_FOLDER})
    endif()
  endif()
endforeach()

# Links in bin/ to the program folder, relative so that they hold wherever the
# prefix lies (/usr, ~/.local, a package's staging folder).
file(RELATIVE_PATH vdr_bin_to_programs "/root/${CMAKE_INSTALL_BINDIR}" "/root/${VDR_PROGRAM_FOLDER}")
foreach(command IN LISTS vdr_commands)
  if(command STREQUAL "Rovan_ZuvuDuvoreru")
    continue() # linked by shell/ with the desktop entry
  endif()
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${command}\")
    message(STATUS \"Installing: \${link}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK \"${vdr_bin_to_programs}/${command}\" \"\${link}\" SYMBOLIC)
  ")
endforeach()

# Manual pages, compressed as Debian wants them (gzip -9n: no name, no time).
find_program(VDR_GZIP gzip REQUIRED)
foreach(command IN LISTS vdr_commands)
  set(page "${CMAKE_SOURCE_DIR}/packaging/man/${command}.1")
  if(NOT EXISTS "${page}")
    message(FATAL_ERROR "no manual page for ${command}: ${page}")
  endif()
  install(CODE "
    set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1\")
    file(MAKE_DIRECTORY \"\${dir}\")
    message(STATUS \"Installing: \${dir}/${command}.1.gz\")
    execute_process(COMMAND \"${VDR_GZIP}\" -9n -c \"${page}\" OUTPUT_FILE \"\${dir}/${command}.1.gz\"
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR \"gzip ${page} failed\")
    endif()
  ")
endforeach()

if(NOT VDR_PACKAGE)
  return()
endif()

if(SEALCHECK_CARRIES_DEVELOPMENT_KEY)
  if(NOT SEALCHECK_MARK_DEVELOPMENT_KEY)
    message(FATAL_ERROR "a package on the development key must mark it (-DSEALCHECK_MARK_DEVELOPMENT_KEY=ON)")
  endif()
  set(VDR_DEB_NAME rovan-zuvuduvoreru-devkey)
  set(vdr_other_name rovan-zuvuduvoreru)
else()
  set(VDR_DEB_NAME rovan-zuvuduvoreru)
  set(vdr_other_name rovan-zuvuduvoreru-devkey)
endif()
if(NOT SEALCHECK_KEY_FINGERPRINT)
  message(FATAL_ERROR "the verifier's key has no fingerprint (is openssl installed?)")
endif()
if(NOT VDR_PROGRAM_FOLDER STREQUAL "lib/${VDR_DEB_NAME}")
  message(FATAL_ERROR "the package's program folder is lib/${VDR_DEB_NAME} (-DVDR_PROGRAM_FOLDER)")
endif()

# Installed for every user: the program folder is only read.
install(FILES "${CMAKE_SOURCE_DIR}/packaging/shared-install" DESTINATION ${VDR_PROGRAM_FOLDER})

# README, copyright and the change log.
set(vdr_doc "${CMAKE_INSTALL_DATADIR}/doc/${VDR_DEB_NAME}")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/copyright" DESTINATION ${vdr_doc})
set(VDR_DEB_MAINTAINER "Rovan-ZuvuDuvoreru developers <packages@rovan-zuvuduvoreru.example.org>" CACHE STRING
    "The package's maintainer, as the Maintainer field wants it")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(vdr_epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND git -C "${CMAKE_SOURCE_DIR}" log -1 --format=%ct OUTPUT_VARIABLE vdr_epoch
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT vdr_epoch)
  set(vdr_epoch 0)
endif()
execute_process(COMMAND date -u -R -d "@${vdr_epoch}" OUTPUT_VARIABLE VDR_DEB_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
# The version has no Debian revision (the package is its own source): the log is changelog.gz.
configure_file("${CMAKE_SOURCE_DIR}/packaging/changelog.in" "${CMAKE_BINARY_DIR}/packaging/changelog" @ONLY)
foreach(doc README.md:${CMAKE_SOURCE_DIR}/README.md changelog:${CMAKE_BINARY_DIR}/packaging/changelog)
  string(REPLACE ":" ";" doc "${doc}")
  list(GET doc 0 name)
  list(GET doc 1 source)
  install(CODE "
    set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${vdr_doc}\")
    file(MAKE_DIRECTORY \"\${dir}\")
    message(STATUS \"Installing: \${dir}/${name}.gz\")
    execute_process(COMMAND \"${VDR_GZIP}\" -9n -c \"${source}\" OUTPUT_FILE \"\${dir}/${name}.gz\")
  ")
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VDR_DEB_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "${VDR_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VDR_DEB_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Loaded by name at run time, so the library scan does not find them: the web
# engine's helper process, the fonts of the Chinese interface and the toolkit's
# Chinese texts (and the database drivers of the fleet archive).
set(vdr_run_time libqt6webenginecore6-bin fonts-noto-cjk qt6-translations-l10n)
if(TARGET VdrFleet)
  list(APPEND vdr_run_time libqt6sql6-sqlite libqt6sql6-psql)
endif()
string(REPLACE ";" ", " CPACK_DEBIAN_PACKAGE_DEPENDS "${vdr_run_time}")
# The desktop's caches follow through their packages' triggers.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")
# The two packages carry the same commands.
set(CPACK_DEBIAN_PACKAGE_CONFLICTS ${vdr_other_name})
set(CPACK_DEBIAN_PACKAGE_REPLACES ${vdr_other_name})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "analyser of driving recorder record files")
if(SEALCHECK_CARRIES_DEVELOPMENT_KEY)
  set(vdr_key_text "Built on the DEVELOPMENT key (開發用金鑰): records that anyone signs\nwith the key in the source tree verify. For trials only.")
else()
  set(vdr_key_text "Its verifier carries the recorder maker's public key.")
endif()
set(CPACK_PACKAGE_DESCRIPTION "Rovan-ZuvuDuvoreru reads the .vdr record file of a vehicle driving-data
recorder, has its signature checked by the verifier SealCheck and shows the
technical data, faults and events, driver activity, speed, positions and the
unit's own log. It downloads recorders over a serial port.
${vdr_key_text}
Public key SHA-256:
${SEALCHECK_KEY_FINGERPRINT}")
include(CPack)
