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

# Every target sees the same Qt modules. GCC refuses a precompiled header
# when a macro the header tests differs between the header and the unit
# (QT_NETWORK_LIB, QT_PRINTSUPPORT_LIB ...), so a target that links one more
# Qt module than the header's owner would silently parse everything again.
add_library(yrk_qt INTERFACE)
target_link_libraries(yrk_qt INTERFACE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Network Qt6::Xml
                      Qt6::Concurrent)

# The same for test code, with QtTest. QtTest defines the test's own build
# and source folders as macros (for QFINDTESTDATA, unused here); they differ
# between folders and would invalidate the shared header, so they are
# removed. YRK_SOURCE_DIR is the one folder tests may read files from.
add_library(yrk_qt_test INTERFACE)
target_link_libraries(yrk_qt_test INTERFACE yrk_qt Qt6::Test)
target_compile_options(yrk_qt_test INTERFACE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
target_compile_definitions(yrk_qt_test INTERFACE YRK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

# The system headers most units include, directly or through the project's
# own headers. One precompiled header is built once and reused by every
# library; the tests reuse a second one that adds QtTest. The list stays
# short on purpose: a unit pays for loading the whole header (the umbrella
# <QtWidgets> or <QtTest> would make every unit slower, not faster).
# Project headers never join it: each change would rebuild everything.
set(YRK_PCH_HEADERS
  <QString> <QStringList> <QVariant> <QDate> <QDateTime> <QList> <QHash> <QSet> <QByteArray>
  <QObject> <QPointer> <QTimer> <QFile> <QDir> <QLocale> <QRegularExpression>
  <QAbstractItemModel> <QApplication> <QWidget> <QDialog> <QKeyEvent>
  <QPushButton> <QToolButton> <QLabel> <QLineEdit> <QComboBox> <QCheckBox> <QGroupBox> <QDateEdit>
  <QVBoxLayout> <QHBoxLayout> <QTreeView> <QHeaderView>
  <algorithm> <functional> <memory> <optional> <stdexcept> <vector>)
set(YRK_TEST_PCH_HEADERS ${YRK_PCH_HEADERS} <QTest> <QSignalSpy> <QTemporaryDir>)
# A CI build is made once from nothing and thrown away: there the tests' header
# also holds the project's headers most test programs include (the test main,
# datasets, the grid, the data module), a third of what a test unit costs to
# compile. A developer's build leaves them out: an edit of one would rebuild
# every test.
if(CMAKE_BUILD_TYPE STREQUAL "CI")
  list(APPEND YRK_TEST_PCH_HEADERS [["support/testmain.h"]] [["platform/db/dataset.h"]] [["core/globals.h"]]
       [["core/dmyrk.h"]] [["platform/grid/datagrid.h"]])
endif()

# The folder of this file and of the scripts beside it, for the functions
# below wherever they are called.
set(YRK_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
# The project's own include folders, those below the sources or the build,
# as a pattern (the paths' special characters escaped).
string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" _yrk_src_re "${CMAKE_SOURCE_DIR}")
string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" _yrk_bin_re "${CMAKE_BINARY_DIR}")
set(YRK_OWN_FOLDERS_RE "^(${_yrk_src_re}|${_yrk_bin_re})/")

# The automatic moc without the compiler's own include folders (see the
# script). Generated once per build folder with the moc found and the
# compiler's folders of this configuration.
get_target_property(_yrk_moc Qt6::moc LOCATION)
set(_yrk_moc_dropped "")
foreach(_dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
  list(APPEND _yrk_moc_dropped "\"-I${_dir}\"")
endforeach()
if(_yrk_moc AND _yrk_moc_dropped)
  string(JOIN "|" YRK_MOC_DROPPED ${_yrk_moc_dropped})
  set(YRK_MOC ${_yrk_moc})
  set(YRK_AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/moc-without-system-headers.sh)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/moc-without-system-headers.sh.in ${YRK_AUTOMOC_EXECUTABLE} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
endif()

function(_yrk_apply_common target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(YRK_AUTOMOC_EXECUTABLE)
    set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${YRK_AUTOMOC_EXECUTABLE})
  endif()
endfunction()

function(_yrk_use_pch target owner)
  if(TARGET ${owner})
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()

# yrk_add_library(name SOURCES ... DEPS ...)
function(yrk_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC yrk_qt ${A_DEPS})
  _yrk_apply_common(${name})
  _yrk_use_pch(${name} yrk_pch)
endfunction()

# yrk_add_test_library(name SOURCES ... DEPS ...): code shared by several
# test programs (fixtures, fake servers), compiled once.
function(yrk_add_test_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PUBLIC yrk_qt_test ${A_DEPS})
  _yrk_apply_common(${name})
  _yrk_use_pch(${name} yrk_testpch)
  # No designer forms in tests; AUTOUIC would take ui_doubles.h for one.
  set_target_properties(${name} PROPERTIES AUTOUIC OFF)
endfunction()

# A test program's classes live in its .cpp, which includes its own moc
# output ("tst_x.moc"). One moc call per unit does that; the automatic moc
# would add, per program, a CMake process, a run of the compiler for its
# predefined macros and an empty unit to compile: about a quarter of what
# the test programs cost to build.
function(_yrk_moc_included target)
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
  set(_params ${_dir}/moc.params)
  set(_own ${_dir}/moc-own.params)
  set(_inc "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
  set(_def "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
  set(_own_inc "$<FILTER:${_inc},INCLUDE,${YRK_OWN_FOLDERS_RE}>")
  set(_defs "$<$<BOOL:${_def}>:-D$<JOIN:${_def},\n-D>>\n")
  file(GENERATE OUTPUT ${_params} CONTENT "$<$<BOOL:${_inc}>:-I$<JOIN:${_inc},\n-I>>\n${_defs}")
  file(GENERATE OUTPUT ${_own} CONTENT "$<$<BOOL:${_own_inc}>:-I$<JOIN:${_own_inc},\n-I>>\n${_defs}")
  foreach(_src IN LISTS ARGN)
    get_filename_component(_abs ${_src} ABSOLUTE)
    get_filename_component(_base ${_src} NAME_WE)
    set(_out ${_dir}/${_base}.moc)
    add_custom_command(OUTPUT ${_out}
                       COMMAND sh ${YRK_CMAKE_DIR}/moc-test-unit.sh $<TARGET_FILE:Qt6::moc> ${_out} ${_abs} ${_own}
                               ${_params}
                       DEPENDS ${_abs} ${_params} ${_own} ${YRK_CMAKE_DIR}/moc-test-unit.sh Qt6::moc
                       COMMENT "moc ${target}: ${_src}" VERBATIM)
    target_sources(${target} PRIVATE ${_out})
    set_source_files_properties(${_out} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  endforeach()
  target_include_directories(${target} PRIVATE ${_dir})
endfunction()

# yrk_add_test(name SOURCES ... DEPS ...): a QtTest executable registered with CTest.
function(yrk_add_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE yrk_qt_test yrk_testsupport ${A_DEPS})
  _yrk_apply_common(${name})
  _yrk_use_pch(${name} yrk_testpch)
  # A test program is one unit: a batch of one gains nothing.
  set_target_properties(${name} PROPERTIES AUTOUIC OFF AUTOMOC OFF UNITY_BUILD OFF)
  _yrk_moc_included(${name} ${A_SOURCES})
  add_test(NAME ${name} COMMAND ${name})
  # A test function that reads every month of both demo companies may run
  # past QtTest's own five minutes on a machine of two busy cores: the
  # program's limit (ctest's) is the one that counts.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=580000"
                                          TIMEOUT 600)
  if(DEFINED YRK_TEST_COST_${name})
    set_tests_properties(${name} PROPERTIES COST ${YRK_TEST_COST_${name}})
  endif()
  foreach(_half 1 2)
    if(name IN_LIST YRK_BUILD_DAY_${_half})
      set_tests_properties(${name} PROPERTIES LABELS "build-day;build-day-${_half}")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY YRK_TESTS ${name})
endfunction()

# yrk_add_test_folder(DEPS ... [EXCEPT file ...]): the convention of a test
# folder. Every tst_<name>.cpp is the test program tst_<name>; every other
# .cpp/.h of the folder (fixtures, fakes) is compiled once into the folder's
# test library, yrk_fix_<folder path>, which the folder's programs link and
# other folders may link too. DEPS are what the folder's code needs. Files
# named in EXCEPT are left to the folder's CMakeLists.txt (a program with a
# name or definitions of its own).
function(yrk_add_test_folder)
  cmake_parse_arguments(A "" "" "DEPS;EXCEPT" ${ARGN})
  file(GLOB _fixture CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER _fixture EXCLUDE REGEX "^tst_")
  file(GLOB _tests CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  list(SORT _tests)
  set(_deps ${A_DEPS})
  if(_fixture)
    yrk_test_folder_library(_lib)
    list(SORT _fixture)
    yrk_add_test_library(${_lib} SOURCES ${_fixture} DEPS yrk_testsupport ${A_DEPS})
    set(_deps ${_lib})
  endif()
  foreach(_src IN LISTS _tests)
    if(_src IN_LIST A_EXCEPT)
      continue()
    endif()
    get_filename_component(_name ${_src} NAME_WE)
    yrk_add_test(${_name} SOURCES ${_src} DEPS ${_deps})
  endforeach()
endfunction()

# The name of the current test folder's library: yrk_fix_ and the folder's
# path below tests/ with / turned into _ (tests/services/anaf ->
# yrk_fix_services_anaf).
function(yrk_test_folder_library out)
  file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" _rel "${_rel}")
  set(${out} yrk_fix_${_rel} PARENT_SCOPE)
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

# The build system targets of DIR and of every folder below it.
function(_yrk_targets_below dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    _yrk_targets_below(${_sub} _more)
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

# The automatic moc of a target none of whose files names a macro moc acts
# on is a CMake process, a run of the compiler for its predefined macros and
# a unit to compile, for nothing: such targets (most fixtures, services and
# benchmarks) go without. The files looked at are the ones the automatic moc
# itself would scan: the target's sources and the headers beside them
# (<name>.h, <name>_p.h, ...). A source that does not exist yet (generated)
# keeps the automatic moc.
function(yrk_automoc_only_where_needed)
  set(_macros "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA|Q_GADGET_EXPORT|Q_NAMESPACE_EXPORT|\\.moc[\">]|moc_")
  _yrk_targets_below(${CMAKE_SOURCE_DIR} _targets)
  foreach(_t IN LISTS _targets)
    get_target_property(_type ${_t} TYPE)
    if(NOT _type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(_automoc ${_t} AUTOMOC)
    if(NOT _automoc)
      continue()
    endif()
    get_target_property(_srcs ${_t} SOURCES)
    get_target_property(_srcdir ${_t} SOURCE_DIR)
    set(_needed OFF)
    foreach(_s IN LISTS _srcs)
      if(_s MATCHES "\\$<")
        set(_needed ON)
        break()
      endif()
      if(NOT IS_ABSOLUTE ${_s})
        set(_s ${_srcdir}/${_s})
      endif()
      if(NOT EXISTS ${_s})
        set(_needed ON)
        break()
      endif()
      get_filename_component(_d ${_s} DIRECTORY)
      get_filename_component(_b ${_s} NAME_WLE)
      set(_files ${_s})
      foreach(_ext h hh h++ hm hpp hxx in txx)
        list(APPEND _files ${_d}/${_b}.${_ext} ${_d}/${_b}_p.${_ext})
      endforeach()
      foreach(_f IN LISTS _files)
        if(EXISTS ${_f} AND NOT IS_DIRECTORY ${_f})
          file(STRINGS ${_f} _hits REGEX "${_macros}" LIMIT_COUNT 1)
          if(_hits)
            set(_needed ON)
            break()
          endif()
        endif()
      endforeach()
      if(_needed)
        break()
      endif()
    endforeach()
    if(NOT _needed)
      set_target_properties(${_t} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
endfunction()

# The batches of a unity build: each target's C++ files, in their order, 8 to
# a batch (CMake's own batch size). They are numbered once from every file,
# so that a file taken out of its batch (below) leaves every other batch as
# it was, and only its own is compiled again.
#
# The sources edited since the build folder's first configure
# (yrk-unity-since) leave their batches: each is compiled alone, so that an
# edit recompiles that one file (and, the first time, the batch it left).
# CMake notes the edits itself, in whatever build: every source still in a
# batch is a file the build system depends on, so that its first edit makes
# any build (the scripts', a plain `cmake --build build`, an IDE's) configure
# again, and the file is then taken out and no longer watched. The list of
# files taken out (YRK_UNITY_EDITED, paths relative to the checkout, one a
# line) stays: a file once edited is compiled alone from then on.
set(YRK_UNITY_EDITED ${CMAKE_BINARY_DIR}/yrk-unity-edited.txt CACHE FILEPATH
    "Sources compiled outside the unity batches, one a line")
function(yrk_unity_edited_apart)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  set(_since ${CMAKE_BINARY_DIR}/yrk-unity-since)
  if(NOT EXISTS ${_since})
    # A new build folder: every file in its batch, none edited yet.
    file(TOUCH ${_since})
    file(WRITE ${YRK_UNITY_EDITED} "")
  elseif(NOT EXISTS ${YRK_UNITY_EDITED})
    file(WRITE ${YRK_UNITY_EDITED} "")
  endif()
  file(STRINGS ${YRK_UNITY_EDITED} _listed)
  set(_edited ${_listed})
  list(TRANSFORM _listed PREPEND ${CMAKE_SOURCE_DIR}/)
  set(_watched "")
  _yrk_targets_below(${CMAKE_SOURCE_DIR} _targets)
  foreach(_t IN LISTS _targets)
    get_target_property(_unity ${_t} UNITY_BUILD)
    get_target_property(_srcs ${_t} SOURCES)
    get_target_property(_srcdir ${_t} SOURCE_DIR)
    if(NOT _unity OR NOT _srcs)
      continue()
    endif()
    set_target_properties(${_t} PROPERTIES UNITY_BUILD_MODE GROUP)
    set(_n 0)
    foreach(_s IN LISTS _srcs)
      if(_s MATCHES "\\$<" OR NOT _s MATCHES "\\.(cpp|cc|cxx)$")
        continue()
      endif()
      if(NOT IS_ABSOLUTE ${_s})
        set(_s ${_srcdir}/${_s})
      endif()
      math(EXPR _batch "${_n} / 8")
      math(EXPR _n "${_n} + 1")
      set_source_files_properties(${_s} TARGET_DIRECTORY ${_t} PROPERTIES UNITY_GROUP "batch${_batch}")
      if(NOT _s IN_LIST _listed AND ${_s} IS_NEWER_THAN ${_since})
        file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_s})
        list(APPEND _edited ${_rel})
        list(APPEND _listed ${_s})
      endif()
      if(_s IN_LIST _listed)
        set_source_files_properties(${_s} TARGET_DIRECTORY ${_t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      else()
        list(APPEND _watched ${_s})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES _edited)
  list(SORT _edited)
  list(JOIN _edited "\n" _text)
  if(_edited)
    string(APPEND _text "\n")
  endif()
  # Written only when it changed: the file is one the build depends on too.
  file(READ ${YRK_UNITY_EDITED} _old)
  if(NOT _old STREQUAL _text)
    file(WRITE ${YRK_UNITY_EDITED} "${_text}")
  endif()
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${YRK_UNITY_EDITED} ${_watched})
endfunction()

# The libraries and programs of the code that `target` links itself, into
# `out`: its link list, seen through aliases and through the interface
# libraries that only gather others (the Qt modules, the precompiled header).
function(_yrk_direct_links target out)
  set(_seen "")
  get_target_property(_todo ${target} LINK_LIBRARIES)
  if(NOT _todo)
    set(_todo "")
  endif()
  set(_found "")
  while(_todo)
    list(POP_FRONT _todo _t)
    if(NOT _t OR _t MATCHES "\\$<" OR _t MATCHES "-NOTFOUND$" OR _t IN_LIST _seen OR NOT TARGET ${_t})
      continue()
    endif()
    list(APPEND _seen ${_t})
    get_target_property(_alias ${_t} ALIASED_TARGET)
    if(_alias)
      list(APPEND _todo ${_alias})
      continue()
    endif()
    get_target_property(_imported ${_t} IMPORTED)
    if(_imported)
      continue()
    endif()
    get_target_property(_type ${_t} TYPE)
    get_target_property(_dir ${_t} SOURCE_DIR)
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_dir})
    if(_type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" AND _rel MATCHES "^(src|tools)/")
      list(APPEND _found ${_t})
    elseif(_type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_iface ${_t} INTERFACE_LINK_LIBRARIES)
      if(_iface)
        list(APPEND _todo ${_iface})
      endif()
    endif()
  endwhile()
  list(REMOVE_DUPLICATES _found)
  list(SORT _found)
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

# The layers as the link lists make them: every library and program of src/
# and tools/, one a line, with its folder, the libraries it links itself and
# the files of its own (its SOURCES that are in the checkout):
#   yrk_platform_dbui src/platform/ui: yrk_platform_db yrk_platform_grid yrk_platform_ui | dbcontrols.cpp ...
# The layer test (tests/docs/tst_layers.cpp) holds every include of the
# sources to it: a file may include the headers of its own library and of
# those its library links, at any depth, and no others. So a lower layer that
# includes a higher one, or one library of a folder the other's, fails a test
# rather than a link some day later.
function(yrk_write_layers file)
  _yrk_targets_below(${CMAKE_SOURCE_DIR} _targets)
  set(_lines "")
  foreach(_t IN LISTS _targets)
    get_target_property(_type ${_t} TYPE)
    get_target_property(_dir ${_t} SOURCE_DIR)
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_dir})
    if(NOT _type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR NOT _rel MATCHES "^(src|tools)/")
      continue()
    endif()
    _yrk_direct_links(${_t} _links)
    get_target_property(_sources ${_t} SOURCES)
    set(_own "")
    foreach(_s IN LISTS _sources)
      if(_s MATCHES "\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH _s BASE_DIRECTORY ${_dir} NORMALIZE OUTPUT_VARIABLE _abs)
      cmake_path(IS_PREFIX _dir ${_abs} NORMALIZE _inside)
      if(_inside AND EXISTS ${_abs})
        file(RELATIVE_PATH _f ${_dir} ${_abs})
        list(APPEND _own ${_f})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES _own)
    list(SORT _own)
    list(JOIN _links " " _l)
    list(JOIN _own " " _o)
    list(APPEND _lines "${_t} ${_rel}: ${_l} | ${_o}")
  endforeach()
  list(SORT _lines)
  list(JOIN _lines "\n" _text)
  file(CONFIGURE OUTPUT ${file} CONTENT "${_text}\n" @ONLY)
endfunction()
