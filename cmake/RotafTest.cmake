# rotaf_add_test(<name> [X11] SOURCES <files...> LIBS <targets...>)
# Every test runs headless with a pinned locale so dates and numbers print the same everywhere.
# X11: the test reads what an X window manager sees, on a virtual X server (Xvfb) of its own.
function(rotaf_add_test name)
  cmake_parse_arguments(T "X11" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test rotaf_testsupport ${T_LIBS})
  set(platform offscreen)
  if(T_X11)
    add_test(NAME ${name} COMMAND xvfb-run -a $<TARGET_FILE:${name}>)
    set(platform xcb)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=${platform};LC_ALL=C.UTF-8;LANG=C.UTF-8;ROTAF_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TIMEOUT 300)
endfunction()
