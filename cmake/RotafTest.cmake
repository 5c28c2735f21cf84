# rotaf_add_test(<name> [X11] SOURCES <files...> LIBS <targets...>)
# The tests of one folder are one executable, tests_<folder> (rotaf_test_target gives its name):
# each call adds its sources and libraries to it and one CTest test named after the file, which
# runs `tests_<folder> <name>`; the folder links once, over the precompiled headers of the windows.
# Every test runs headless with a pinned locale so dates and numbers print the same everywhere.
# X11: the test reads what an X window manager sees, on a virtual X server (Xvfb) of its own.

function(rotaf_test_target out)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(${out} tests_${folder} PARENT_SCOPE)
endfunction()

function(rotaf_add_test name)
  cmake_parse_arguments(T "X11" "" "SOURCES;LIBS" ${ARGN})
  rotaf_test_target(exe)
  if(NOT TARGET ${exe})
    add_executable(${exe} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
    target_link_libraries(${exe} PRIVATE Qt6::Test rotaf_testsupport)
    rotaf_precompile(${exe} WIDGETS)
  endif()
  target_sources(${exe} PRIVATE ${T_SOURCES})
  target_link_libraries(${exe} PRIVATE ${T_LIBS})
  set(platform offscreen)
  if(T_X11)
    add_test(NAME ${name} COMMAND xvfb-run -a $<TARGET_FILE:${exe}> ${name})
    set(platform xcb)
  else()
    add_test(NAME ${name} COMMAND ${exe} ${name})
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=${platform};LC_ALL=C.UTF-8;LANG=C.UTF-8;ROTAF_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TIMEOUT 300)
endfunction()
