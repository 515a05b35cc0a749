# The curated warning set, applied to our own targets through qr_target_warnings().
set(QR_WARNINGS -Wall -Wextra -Wshadow -Wundef -Wdouble-promotion -Wmissing-declarations
    -Wnon-virtual-dtor -Wcast-align -Wformat=2 -Wno-unused-parameter)

function(qr_target_warnings target)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${QR_WARNINGS}>)
endfunction()

# qr_library(name SOURCES ... DEPS ...): one static library for one src/ folder.
function(qr_library name)
  cmake_parse_arguments(QL "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${QL_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${QL_DEPS} PRIVATE ${QL_PRIVATE_DEPS})
  qr_target_warnings(${name})
endfunction()
