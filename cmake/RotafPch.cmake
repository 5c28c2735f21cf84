# Precompiled Qt and standard headers, two in all: one for the data libraries (Qt Core and
# SQL, no widgets), one for the window libraries and the test executables. Each is built once
# by a small target of its own and reused by every target of its kind (REUSE_FROM), whose
# compile flags match: a header of its own per library cost more to build than it saved on
# libraries of a dozen sources. QtTest stays out: each test executable defines
# QT_TESTCASE_BUILDDIR as its own folder, which would make a header holding QtTest unusable.
#   rotaf_precompile(<target> DATA|WIDGETS)
set(ROTAF_PCH_STD <functional> <memory> <optional> <vector>)
set(ROTAF_PCH_DATA <QtCore> <QtSql> ${ROTAF_PCH_STD})
set(ROTAF_PCH_WIDGETS ${ROTAF_PCH_DATA} <QtGui> <QtWidgets>)

file(WRITE ${CMAKE_BINARY_DIR}/pch_donor.cpp "// Builds a shared precompiled header.\n")
function(rotaf_pch_donor kind)
  add_library(rotaf_pch_${kind} OBJECT ${CMAKE_BINARY_DIR}/pch_donor.cpp)
  target_link_libraries(rotaf_pch_${kind} PUBLIC ${ARGN})
  target_precompile_headers(rotaf_pch_${kind} PRIVATE ${ROTAF_PCH_${kind}})
endfunction()
rotaf_pch_donor(DATA Qt6::Core Qt6::Sql)
rotaf_pch_donor(WIDGETS Qt6::Core Qt6::Sql Qt6::Gui Qt6::Widgets Qt6::PrintSupport)

function(rotaf_precompile target kind)
  target_precompile_headers(${target} REUSE_FROM rotaf_pch_${kind})
endfunction()
