# Installs the build into a temporary prefix, then runs the installed game
# headless from a folder outside the source and build trees, with the
# source tree's assets out of reach of its answer: it must use its own.
# The addresses a distributor sets (CMake's RW_HOMEPAGE, RW_MAINTAINER,
# RW_STORE_WEB_PAGE, RW_PRIVACY_POLICY_URL, RW_SCREENSHOTS_URL) must reach the installed files and
# the program, and be written nowhere else in the tree's packaging.
#   cmake -DBUILD=<build dir> -DSRC=<source dir> -DAPP_ID=<desktop id> -DHOMEPAGE=... -DMAINTAINER=...
#         -DSTORE=... -DPRIVACY=... -DSCREENSHOTS=... -P install_check.cmake
foreach(f packaging/copyright packaging/changelog packaging/${APP_ID}.metainfo.xml packaging/${APP_ID}.desktop
          packaging/rampwright.6 assets/settings.json)
  file(READ "${SRC}/${f}" text)
  foreach(value "${HOMEPAGE}" "${MAINTAINER}" "${STORE}" "${PRIVACY}" "${SCREENSHOTS}")
    string(FIND "${text}" "${value}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${f} writes out \"${value}\": take it from the build's setting (docs/packaging.md)")
    endif()
  endforeach()
endforeach()
string(RANDOM LENGTH 8 tag)
set(prefix "/tmp/rampwright-install-${tag}")
file(REMOVE_RECURSE "${prefix}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}"
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()

foreach(f bin/rampwright share/games/rampwright/scenes/GUI.json share/applications/${APP_ID}.desktop
          share/metainfo/${APP_ID}.metainfo.xml share/icons/hicolor/48x48/apps/${APP_ID}.png
          share/icons/hicolor/256x256/apps/${APP_ID}.png share/man/man6/rampwright.6.gz
          share/doc/rampwright/copyright share/locale/fr/LC_MESSAGES/rampwright.mo
          share/locale/de/LC_MESSAGES/rampwright.mo)
  if(NOT EXISTS "${prefix}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

file(READ "${prefix}/share/applications/${APP_ID}.desktop" entry)
if(NOT entry MATCHES "\nName\\[fr\\]=" OR NOT entry MATCHES "\nComment\\[de\\]=")
  message(FATAL_ERROR "the installed desktop entry is not translated:\n${entry}")
endif()

file(READ "${prefix}/share/metainfo/${APP_ID}.metainfo.xml" meta)
file(READ "${prefix}/share/doc/rampwright/copyright" copyright)
foreach(want "<url type=\"homepage\">${HOMEPAGE}</url>" "${SCREENSHOTS}menu.png")
  string(FIND "${meta}" "${want}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the installed metainfo lacks ${want}:\n${meta}")
  endif()
endforeach()
string(FIND "${copyright}" "Upstream-Contact: ${MAINTAINER}\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed copyright does not name ${MAINTAINER}:\n${copyright}")
endif()

file(MAKE_DIRECTORY "${prefix}/run")
file(WRITE "${prefix}/run/commands" "scene\nstep 5\nengine\nlanguage fr\ntranslate Play\nlog\npress /Canvas/MainPanel/RateButton\npress /Canvas/MainPanel/PrivacyButton\nlog\nquit\n")
execute_process(COMMAND "${prefix}/bin/rampwright" --headless --data-dir "${prefix}/run/data" --script "${prefix}/run/commands"
                WORKING_DIRECTORY "${prefix}/run" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE "${prefix}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game exited ${rc}: ${err}\n${out}")
endif()
if(NOT out MATCHES "\"scene\":\"GUI\"")
  message(FATAL_ERROR "the installed game did not load its menu:\n${out}")
endif()
if(NOT out MATCHES "\"assets\":\"${prefix}/share/games/rampwright\"")
  message(FATAL_ERROR "the installed game did not take its installed assets:\n${out}")
endif()
# Its own texts: the installed ones beside it, not the build tree's.
if(NOT out MATCHES "\"text\":\"Jouer\"")
  message(FATAL_ERROR "the installed game did not find its installed translations:\n${out}")
endif()
# The menu's store link opens the build's store page.
string(FIND "${out}" "Would open URL ${STORE}details?id=${APP_ID}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed game's store link did not open ${STORE}:\n${out}")
endif()
string(FIND "${out}" "Would open URL ${PRIVACY}\"" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed game's privacy button did not open ${PRIVACY}:\n${out}")
endif()
message(STATUS "installed game ran from ${prefix}")
