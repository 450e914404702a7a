# Runs CheckLayers.cmake over a small tree of includes, written here, and fails unless it names
# exactly the upward includes among them.
# Run as: cmake -DWORK_DIR=<scratch folder> -P CheckLayersTest.cmake
set(tree ${WORK_DIR}/layers-tree)
file(REMOVE_RECURSE ${tree})

# file | included header | whether the check must name it
set(cases
    "core/text/T.cpp|core/text/S.h|no"
    "core/text/W.cpp|windows.h|no"
    "core/errors/CFileError.h|data/uri/IURI.h|no"
    "core/errors/CError.cpp|system/ISystem.h|yes"
    "core/collections/CArray.cpp|data/uri/IURI.h|yes"
    "core/globals/LoadTimeGlobals.cpp|gui/COpacityFactorTable.h|no"
    "core/globals/CGlobalObjFactory.cpp|gui/COpacityFactorTable.h|yes"
    "core/memory/CMemoryBlockBase.h|data/stream/ISerializable.h|no"
    "core/memory/CMemoryBlock.cpp|data/stream/CStreamManager.h|yes"
    "data/store/S.cpp|system/ISystem.h|yes"
    "filesystem/win32/F.cpp|system/ISystem.h|no"
    "system/win32/CSystem.h|data/uri/IPathes.h|no"
    "system/win32/CSystemFiles.cpp|filesystem/IFileTimes.h|no"
    "system/win32/CTimeManager.cpp|filesystem/IFileTimes.h|yes"
    "data/uri/CURI.cpp|filesystem/IFileTimes.h|yes"
    "gui/win32/CFont.cpp|subtitle/ISubtitle.h|yes"
    "filter/Exports.cpp|<tools/demo/PngWriter.h>|yes"
    "tools/demo/D.cpp|filter/tarvelo.h|no"
    "tests/core/A.cpp|tools/demo/PngWriter.h|no")

set(files)
set(expected)
foreach(entry IN LISTS cases)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 file)
    list(GET parts 1 header)
    list(GET parts 2 named)
    if(header MATCHES "^<")
        set(line "#include ${header}")
        string(REGEX REPLACE "[<>]" "" header "${header}")
    else()
        set(line "#include \"${header}\"")
    endif()
    file(APPEND ${tree}/${file} "// a line before\n${line}\n")
    list(APPEND files ${file})
    if(named STREQUAL "yes")
        list(APPEND expected "${file} -> ${header}")
    endif()
endforeach()
list(REMOVE_DUPLICATES files)

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} "-DFILES=${files}"
    -P ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
    message(FATAL_ERROR "the check passed a tree with upward includes:\n${out}")
endif()
string(REGEX MATCHALL "[^ \n]+ -> [^ \n]+" named "${err}")
list(SORT named)
list(SORT expected)
if(NOT named STREQUAL expected)
    list(JOIN named "\n  " got)
    list(JOIN expected "\n  " want)
    message(FATAL_ERROR "the check named:\n  ${got}\nbut the upward includes are:\n  ${want}")
endif()
message(STATUS "the check names exactly the upward includes")
