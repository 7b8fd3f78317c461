# The four viewer builds: one source, two settings each (tune, pause in seconds). The display
# selector, "1" in all four, is a third setting that only test builds change.
function(frost_viewer_build name tune pauseSeconds displaySelector)
  add_executable(${name} ${PROJECT_SOURCE_DIR}/viewer/viewer_main.cpp)
  target_compile_definitions(${name} PRIVATE FROST_VIEWER_TUNE=${tune} FROST_VIEWER_PAUSE_SECONDS=${pauseSeconds}
    FROST_VIEWER_DISPLAY_SELECTOR="${displaySelector}")
  target_link_libraries(${name} PRIVATE frost_viewer frost_host)
endfunction()

foreach(build IN ITEMS "tlvkop;1;2" "tlvkopa;2;2" "tlvkopb;0;5" "tlvkopc;0;3")
  list(GET build 0 name)
  list(GET build 1 tune)
  list(GET build 2 pause)
  # The game starts a viewer for every picture; a player may start one alone, in a window.
  frost_viewer_build(${name} ${tune} ${pause} 1)
  frost_program(${name} CHILD)
  if(FROST_CHILDREN_LINKED_STATICALLY)
    frost_viewer_build(${name}-window ${tune} ${pause} 1)
    frost_program(${name}-window)
  endif()
endforeach()
