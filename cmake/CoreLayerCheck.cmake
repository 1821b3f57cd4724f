# The build keeps the layers apart. Every source and header of the subsystem
# folders belongs to one layer by its path, and each layer may include and link
# only what it is allowed to:
#
#   core     (vdrcore)    everything outside ui/ and link/serial/   Qt Core only
#   serial   (vdrserial)  link/serial/                              Qt Core, Qt SerialPort
#   database (vdrfleetdb) fleet/db/                                 Qt Core, Qt SQL
#   ui       (vdrui)      every ui/ folder except maps/ui/web/      no Qt WebEngine, no Qt SerialPort
#   maps web (vdrmaps)    maps/ui/web/                              anything the windows need, Qt WebEngine
#   program               shell/main.cpp                            puts the targets together
#
# A Qt header is told apart by the Qt module folder that holds it, so <QWidget>,
# <QtWidgets/QWidget> and <qwidget.h> are all caught.

set(VDR_LAYER_FOLDERS common settings recordfile link analysis charts maps fleet shell)

# The layer of a file path relative to the source root.
function(vdr_layer_of rel out)
  if(rel MATCHES "^maps/ui/web/" OR rel STREQUAL "shell/main.cpp")
    set(${out} mapsweb PARENT_SCOPE)
  elseif(rel MATCHES "^link/serial/")
    set(${out} serial PARENT_SCOPE)
  elseif(rel MATCHES "^fleet/db/")
    set(${out} database PARENT_SCOPE)
  elseif(rel MATCHES "/ui/")
    set(${out} ui PARENT_SCOPE)
  else()
    set(${out} core PARENT_SCOPE)
  endif()
endfunction()

# The Qt module folder that holds an included header, or "" when none does.
function(vdr_qt_module_of header qt_root out)
  set(found "")
  if(header MATCHES "^(Qt[A-Za-z]+)/")
    set(found ${CMAKE_MATCH_1})
  else()
    foreach(mod IN LISTS VDR_QT_MODULES)
      if(EXISTS "${qt_root}/${mod}/${header}")
        set(found ${mod})
        break()
      endif()
    endforeach()
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(vdr_check_layers)
  get_target_property(core_inc Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  set(qt_root "")
  foreach(dir IN LISTS core_inc)
    if(dir MATCHES "^(.*)/QtCore$")
      set(qt_root ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(NOT qt_root)
    message(FATAL_ERROR "layer check: Qt's include folder not found")
  endif()
  # Core first: a header that several modules hold counts as Qt Core's.
  set(VDR_QT_MODULES QtCore QtGui QtWidgets QtPrintSupport QtNetwork QtSerialPort QtSql QtWebEngineCore
      QtWebEngineWidgets QtWebChannel QtTest)

  set(allowed_core QtCore)
  set(allowed_serial QtCore QtSerialPort)
  set(allowed_database QtCore QtSql)
  set(forbidden_ui QtSerialPort QtWebEngineCore QtWebEngineWidgets QtWebEngineQuick QtWebChannel)

  foreach(folder IN LISTS VDR_LAYER_FOLDERS)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    foreach(file IN LISTS files)
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${file})
      vdr_layer_of(${rel} layer)
      file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*<[^>]+>")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>.*$" "\\1" header "${line}")
        if(header MATCHES "^(qcustomplot|QCustomPlot)")
          set(mod QCustomPlot)
        else()
          vdr_qt_module_of(${header} ${qt_root} mod)
        endif()
        if(NOT mod)
          continue()
        endif()
        if(layer STREQUAL "core" AND NOT mod IN_LIST allowed_core)
          message(FATAL_ERROR "${rel} is core code but includes <${header}> (${mod}); the core may use Qt Core only")
        elseif(layer STREQUAL "database" AND NOT mod IN_LIST allowed_database)
          message(FATAL_ERROR "${rel} is database code but includes <${header}> (${mod}); it may use Qt Core and Qt SQL only")
        elseif(layer STREQUAL "serial" AND NOT mod IN_LIST allowed_serial)
          message(FATAL_ERROR "${rel} is serial-port code but includes <${header}> (${mod}); it may use Qt Core and Qt SerialPort only")
        elseif(layer STREQUAL "ui" AND mod IN_LIST forbidden_ui)
          message(FATAL_ERROR "${rel} is window code but includes <${header}> (${mod}); that belongs to link/serial/ or maps/ui/web/")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

# Links of one target: everything outside the allowed list fails the configure step.
function(vdr_check_target_links target)
  if(NOT TARGET ${target})
    return()
  endif()
  get_target_property(libs ${target} LINK_LIBRARIES)
  foreach(lib IN LISTS libs)
    if(lib MATCHES "^Qt6::(.*)$" AND NOT CMAKE_MATCH_1 IN_LIST ARGN)
      message(FATAL_ERROR "${target} links ${lib}; it may link Qt ${ARGN} at most")
    endif()
    if(lib MATCHES "QCustomPlot" AND NOT "QCustomPlot" IN_LIST ARGN)
      message(FATAL_ERROR "${target} links ${lib}")
    endif()
  endforeach()
  get_target_property(srcs ${target} SOURCES)
  foreach(src IN LISTS srcs)
    if(target STREQUAL "vdrcore" AND src MATCHES "/ui/|/link/serial/|/fleet/db/")
      message(FATAL_ERROR "${target} compiles ${src}; it belongs to a window or serial-port target")
    endif()
  endforeach()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/IncludeOrder.cmake)

function(vdr_check_core_layer target)
  vdr_check_include_order(${CMAKE_SOURCE_DIR})
  vdr_check_layers()
  vdr_check_target_links(vdrcore Core)
  vdr_check_target_links(vdrserial Core SerialPort)
  vdr_check_target_links(vdrfleetdb Core Sql)
  if(TARGET vdrui)
    get_target_property(ui_libs vdrui LINK_LIBRARIES)
    foreach(lib IN LISTS ui_libs)
      if(lib MATCHES "Qt6::(WebEngine|WebChannel|SerialPort)")
        message(FATAL_ERROR "vdrui links ${lib}; that belongs to vdrmaps or vdrserial")
      endif()
    endforeach()
  endif()
endfunction()
