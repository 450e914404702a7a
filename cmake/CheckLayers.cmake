# Fails naming every include that goes up the folder layers. From the top down:
#   tools, filter, subtitle, gui, filesystem, system, data, core.
# A file may include headers of its own folder and of any folder below it. tests/ may include anything.
# The few upward includes that the framework's design needs are listed below, each with its reason.
# One of them is a two-way tie: the system object owns a Windows file system, and that file system
# asks the system object back for paths, folders and names; every other exception goes one way.
#
# Run as: cmake -DSOURCE_DIR=<root> -P CheckLayers.cmake
# (-DFILES=<list of paths below SOURCE_DIR> checks those files instead of git's tracked *.h and *.cpp.)
cmake_policy(SET CMP0007 NEW)

set(layer_tools 7)
set(layer_filter 6)
set(layer_subtitle 5)
set(layer_gui 4)
set(layer_filesystem 3)
set(layer_system 2)
set(layer_data 1)
set(layer_core 0)

# The allowed upward includes: a regular expression for the including file, one for the included header,
# and the reason.
set(allowed_count 0)
function(allow source header reason)
    math(EXPR n "${allowed_count} + 1")
    set(allowed_count ${n} PARENT_SCOPE)
    set(allowed_source_${n} "${source}" PARENT_SCOPE)
    set(allowed_header_${n} "${header}" PARENT_SCOPE)
    set(allowed_reason_${n} "${reason}" PARENT_SCOPE)
endfunction()

allow("^core/errors/" "^data/uri/IURI\\.h$"
    "errors carry the URI of the file or object they are about")
allow("^core/errors/CURIError\\.cpp$" "^system/SystemWindowsPathOf\\.h$"
    "an error's text names its file by the Windows path that the system object gives its URI")
allow("^core/collections/(I|C)ValueList\\.(h|cpp)$" "^data/uri/IURI\\.h$"
    "a value list holds URI values among its typed values")
allow("^core/collections/CValueList\\.cpp$" "^data/text/NumberConversion\\.h$"
    "the value list's typed reads convert text values with data's number conversions")
allow("^core/globals/LoadTimeGlobals\\.cpp$" "^(data|gui|system)/"
    "the load-time globals of every folder are built in one file, so their order is written in one place")
allow("^core/threads/CWorkerManager\\.cpp$" "^system/ITimeManager\\.h$"
    "the worker manager times its workers by the time manager's clock")
allow("^core/memory/" "^data/stream/(ISerializable|IInStream|IOutStream)\\.h$"
    "memory blocks serialise themselves over streams")
# The two-way tie between system/ and filesystem/ (see the top).
allow("^system/(ISystem\\.h|win32/IWin32System\\.h|win32/CSystem[^/]*\\.(h|cpp))$" "^filesystem/"
    "the system object owns the Windows file system and hands out file times, file information, item id lists and shell folders")

if(NOT DEFINED FILES)
    find_program(GIT git REQUIRED)
    execute_process(COMMAND ${GIT} ls-files -- "*.h" "*.cpp"
        WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE listed RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "git ls-files failed in ${SOURCE_DIR}")
    endif()
    string(REPLACE ";" "\\;" listed "${listed}")
    string(REPLACE "\n" ";" FILES "${listed}")
    list(FILTER FILES EXCLUDE REGEX "^$")
endif()

set(upward)
set(checked 0)
foreach(file IN LISTS FILES)
    string(REGEX MATCH "^[^/]+" folder "${file}")
    if(NOT DEFINED layer_${folder})
        continue()
    endif()
    math(EXPR checked "${checked} + 1")
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" header "${line}")
        string(REGEX MATCH "^[^/]+" target "${header}")
        if(NOT header MATCHES "/" OR NOT DEFINED layer_${target} OR target STREQUAL folder)
            continue()
        endif()
        if(layer_${target} LESS_EQUAL layer_${folder})
            continue()
        endif()
        set(ok FALSE)
        foreach(i RANGE 1 ${allowed_count})
            if(file MATCHES "${allowed_source_${i}}" AND header MATCHES "${allowed_header_${i}}")
                set(ok TRUE)
                break()
            endif()
        endforeach()
        if(NOT ok)
            list(APPEND upward "${file} -> ${header}")
        endif()
    endforeach()
endforeach()

if(upward)
    list(JOIN upward "\n  " names)
    message(FATAL_ERROR "includes that go up the folder layers (tools, filter, subtitle, gui, filesystem, "
        "system, data, core):\n  ${names}")
endif()
message(STATUS "${checked} files include only downward or as listed")
