# Run by ctest: cmake --install into PREFIX, then look at what landed there.
cmake_minimum_required(VERSION 3.25)

function(fail text)
  message(FATAL_ERROR "${text}")
endfunction()

function(expect_file path)
  if(NOT EXISTS "${PREFIX}/${path}")
    fail("not installed: ${path}")
  endif()
endfunction()

function(expect_line file line)
  file(STRINGS "${PREFIX}/${file}" lines)
  if(NOT line IN_LIST lines)
    fail("${file} lacks the line '${line}'")
  endif()
endfunction()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  fail("cmake --install failed:\n${output}")
endif()

foreach(program tessaly tessaly-spell dctbuild)
  expect_file(bin/${program})
endforeach()

# Every dictionary the build made, unchanged, in the data directory; none
# beside the program, or the program would look for its data there.
file(GLOB dictionaries RELATIVE "${BUILT_PROGRAMS}" "${BUILT_PROGRAMS}/*.DCT")
if(NOT dictionaries)
  fail("the build made no dictionaries to install")
endif()
foreach(name IN LISTS dictionaries)
  expect_file(share/tessaly/${name})
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${BUILT_PROGRAMS}/${name}" "${PREFIX}/share/tessaly/${name}"
    RESULT_VARIABLE different)
  if(different)
    fail("share/tessaly/${name} differs from the one built")
  endif()
endforeach()
file(GLOB stray "${PREFIX}/bin/*.DCT")
if(stray)
  fail("dictionaries installed beside the program: ${stray}")
endif()

# The installed spell checker finds the installed dictionary on its own.
set(ENV{XDG_DATA_HOME} "${PREFIX}/xdg-data")
set(ENV{XDG_CONFIG_HOME} "${PREFIX}/xdg-config")
set(ENV{XDG_STATE_HOME} "${PREFIX}/xdg-state")
file(WRITE "${PREFIX}/words.txt" "the quick brown fox jumsp\n")
execute_process(COMMAND "${PREFIX}/bin/tessaly-spell" -l "${PREFIX}/words.txt"
  RESULT_VARIABLE result OUTPUT_VARIABLE unknown ERROR_VARIABLE errors)
if(NOT unknown STREQUAL "jumsp\n")
  fail("installed tessaly-spell -l gave '${unknown}' (${result}): ${errors}")
endif()

# The manual, with the topics the program opens.
expect_file(share/tessaly/tessaly.hlp)
file(READ "${PREFIX}/share/tessaly/tessaly.hlp" manual)
foreach(anchor INDEX TS_HEADFOOT)
  string(FIND "${manual}" "name=\"${anchor}\"" at)
  if(at EQUAL -1)
    fail("the manual has no anchor ${anchor}")
  endif()
endforeach()

# A desktop entry that opens text files, and the icon it names.
set(entry share/applications/tessaly.desktop)
expect_file(${entry})
expect_line(${entry} "[Desktop Entry]")
expect_line(${entry} "Type=Application")
expect_line(${entry} "Exec=tessaly %F")
expect_line(${entry} "MimeType=text/plain;")
expect_line(${entry} "Icon=tessaly")
set(icon share/icons/hicolor/scalable/apps/tessaly.svg)
expect_file(${icon})
file(READ "${PREFIX}/${icon}" svg)
string(FIND "${svg}" "<svg" at)
if(at EQUAL -1)
  fail("${icon} is no SVG image")
endif()
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${PREFIX}/${entry}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0 OR output)
    fail("desktop-file-validate: ${output}")
  endif()
else()
  message(STATUS "desktop-file-validate not found; the entry's lines were checked alone")
endif()

file(REMOVE_RECURSE "${PREFIX}")
