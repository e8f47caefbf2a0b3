# Game headers stay small: none of them may pull in the heavy libraries
# that only engine .cpp files wrap. Run by ctest as `game_headers_are_light`.
file(GLOB_RECURSE headers
  ${SRC}/progress/*.h ${SRC}/menu/*.h ${SRC}/gameplay/*.h ${SRC}/objectives/*.h
  ${SRC}/vehicle/*.h ${SRC}/ads/*.h ${SRC}/showroom/*.h ${SRC}/engine/*.h)
set(bad "")
foreach(h ${headers})
  if(h MATCHES "/engine/(driver|window|physics)/.*_impl\\.h$")
    continue()
  endif()
  file(STRINGS ${h} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(l ${lines})
    if(l MATCHES "btBullet|Bullet[A-Za-z]*/|sqlite3\\.h|SDL|nlohmann|imgui|GL/|AL/")
      string(APPEND bad "${h}: ${l}\n")
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "heavy includes in headers:\n${bad}")
endif()
