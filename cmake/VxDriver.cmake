# vx_add_driver(NAME SOURCE...): an insurance driver library, built into the host's program
# folder. Only CreateInstance and ReleaseInstance leave it: everything else is hidden, and the
# static libraries it links keep their symbols to themselves.
function(vx_add_driver name)
  add_library(${name} SHARED ${ARGN})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden
                        VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PRIVATE vx_core)
  target_link_options(${name} PRIVATE -Wl,--no-undefined -Wl,--exclude-libs,ALL)
endfunction()
