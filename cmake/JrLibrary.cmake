# jr_library(NAME SOURCES file... [PUBLIC lib...] [PRIVATE lib...]): the static library of one folder
# of src/, built from exactly the sources listed. PUBLIC names what its headers include, PRIVATE
# what only its sources use; the include test (tests/architecture) keeps the folders' order.
# src/android/ndk/CMakeLists.txt defines its own jr_library that gathers the same lists into the
# one library a phone app links.
function(jr_library name)
  cmake_parse_arguments(L "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${JR_SOURCE_ROOT})
  target_link_libraries(${name} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE} jr_warnings)
endfunction()

# jr_source_folders(VAR): the folders of src/ in the order of src/layers.txt, lowest first.
function(jr_source_folders var)
  file(STRINGS "${JR_SOURCE_ROOT}/layers.txt" lines REGEX "^[^#]")
  set(folders "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "[ \t]+" ";" names "${line}")
    list(APPEND folders ${names})
  endforeach()
  set(${var} ${folders} PARENT_SCOPE)
endfunction()
