# Helpers shared by every subsystem's CMakeLists.txt.

# Adds every direct subfolder of DIR that has a CMakeLists.txt (except those
# handled explicitly by the caller).
function(yrk_add_subdirectories dir)
  file(GLOB children CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    set(path ${dir}/${child})
    if(child STREQUAL "platform" OR child STREQUAL "app" OR child STREQUAL "pch")
      continue()
    endif()
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${path} AND EXISTS ${CMAKE_SOURCE_DIR}/${path}/CMakeLists.txt)
      add_subdirectory(${path})
    endif()
  endforeach()
endfunction()

# The Qt headers nearly every translation unit includes; one precompiled
# header is built once and reused by all libraries and tests.
set(YRK_PCH_HEADERS
  <QString> <QStringList> <QVariant> <QDate> <QDateTime> <QList> <QHash>
  <QObject> <QWidget> <QDialog> <QAbstractItemModel> <functional> <memory> <vector>)

function(_yrk_apply_common target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(YRK_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
  if(TARGET yrk_pch)
    target_precompile_headers(${target} REUSE_FROM yrk_pch)
  endif()
endfunction()

# yrk_add_library(name SOURCES ... DEPS ...)
function(yrk_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets ${A_DEPS})
  _yrk_apply_common(${name})
endfunction()

# yrk_add_test(name SOURCES ... DEPS ...): a QtTest executable registered with CTest.
function(yrk_add_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE Qt6::Test yrk_testsupport ${A_DEPS})
  _yrk_apply_common(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()

# Adds every folder below DIR (at any depth) that holds a CMakeLists.txt.
function(yrk_add_subdirectories_recursive dir)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(l IN LISTS lists)
    get_filename_component(d ${l} DIRECTORY)
    add_subdirectory(${d})
  endforeach()
endfunction()

# Adds every folder below DIR (at any depth) that holds a CMakeLists.txt,
# parents before children, except the precompiled-header owner and the
# program itself, which the top level adds explicitly. Subsystem folders
# therefore never add their own subfolders.
function(yrk_add_source_tree dir)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${dir}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(l IN LISTS lists)
    get_filename_component(d ${l} DIRECTORY)
    if(d STREQUAL "${dir}/pch" OR d STREQUAL "${dir}/app")
      continue()
    endif()
    add_subdirectory(${d})
  endforeach()
endfunction()
