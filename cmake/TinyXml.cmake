# TinyXML 2.6 comes from Debian's source package, fetched once into the build folder at configure
# time and compiled with our cross compiler. Debian's patch that forces its standard-library option
# is left out; the entity-encoding and security patches are applied.
set(TINYXML_DIR ${CMAKE_BINARY_DIR}/_deps/tinyxml)
set(TINYXML_SRC ${TINYXML_DIR}/src)
set(TINYXML_STAMP ${TINYXML_DIR}/.ready)

if(NOT EXISTS ${TINYXML_STAMP})
  file(REMOVE_RECURSE ${TINYXML_DIR})
  file(MAKE_DIRECTORY ${TINYXML_DIR})
  execute_process(COMMAND apt-get source --download-only tinyxml
    WORKING_DIRECTORY ${TINYXML_DIR} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  file(GLOB dsc ${TINYXML_DIR}/tinyxml_*.dsc)
  if(NOT rc EQUAL 0 OR NOT dsc)
    message(FATAL_ERROR "Could not fetch Debian's tinyxml source (run scripts/setup.sh first): ${err}")
  endif()
  execute_process(COMMAND dpkg-source --skip-patches -x ${dsc} ${TINYXML_SRC}
    WORKING_DIRECTORY ${TINYXML_DIR} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Could not unpack tinyxml: ${err}")
  endif()
  file(STRINGS ${TINYXML_SRC}/debian/patches/series patches)
  foreach(p IN LISTS patches)
    if(p MATCHES "^#" OR p STREQUAL "" OR p MATCHES "enforce-use-stl")
      continue()
    endif()
    execute_process(COMMAND patch -p1 -i debian/patches/${p}
      WORKING_DIRECTORY ${TINYXML_SRC} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "Could not apply tinyxml patch ${p}: ${err}")
    endif()
  endforeach()
  file(TOUCH ${TINYXML_STAMP})
endif()

add_library(tinyxml STATIC
  ${TINYXML_SRC}/tinyxml.cpp ${TINYXML_SRC}/tinyxmlparser.cpp
  ${TINYXML_SRC}/tinyxmlerror.cpp ${TINYXML_SRC}/tinystr.cpp)
target_include_directories(tinyxml SYSTEM PUBLIC ${TINYXML_SRC})
# Its only warnings are intended switch fall-throughs; it is not our code to change.
target_compile_options(tinyxml PRIVATE -w)
