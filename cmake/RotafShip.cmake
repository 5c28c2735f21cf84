# Files and libraries the program ships, read-only at run time.
#
# The build tree mirrors the installed layout: build/bin/rotaf finds shipped files in
# build/${ROTAF_FILES_DIR} and libraries in build/${ROTAF_LIBS_DIR}, an installed copy in the same
# places under its prefix. The program asks platform::appFiles() and platform::appLibraryDir().
include(GNUInstallDirs)
# The desktop id (desktop entry, AppStream component, icon name): reverse-DNS as AppStream asks,
# from the organisation's and the program's names (platform/places.h).
set(ROTAF_APP_ID org.ostrivel.rotaf)
set(ROTAF_FILES_DIR ${CMAKE_INSTALL_DATADIR}/rotaf)
set(ROTAF_LIBS_DIR ${CMAKE_INSTALL_LIBDIR}/rotaf)

# rotaf_ship_files([DESTINATION <folder inside the files folder>] FILES <files...>)
# e.g. rotaf_ship_files(DESTINATION reports FILES 会员档案.frf 非会员档案.frf)
function(rotaf_ship_files)
  cmake_parse_arguments(S "" "DESTINATION" "FILES" ${ARGN})
  set(dest ${ROTAF_FILES_DIR})
  if(S_DESTINATION)
    set(dest ${dest}/${S_DESTINATION})
  endif()
  foreach(f ${S_FILES})
    get_filename_component(abs ${f} ABSOLUTE)
    get_filename_component(name ${f} NAME)
    configure_file(${abs} ${CMAKE_BINARY_DIR}/${dest}/${name} COPYONLY)
  endforeach()
  install(FILES ${S_FILES} DESTINATION ${dest})
endfunction()

# rotaf_ship_library(<shared library target>): a library the program loads at run time
# (QLibrary on platform::appLibraryDir() + "/lib<name>.so").
function(rotaf_ship_library target)
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${ROTAF_LIBS_DIR})
  install(TARGETS ${target} LIBRARY DESTINATION ${ROTAF_LIBS_DIR})
endfunction()
