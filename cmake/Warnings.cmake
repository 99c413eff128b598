# Our own targets build with these; third-party headers come in as SYSTEM.
function(kelvo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Woverloaded-virtual)
endfunction()

# Sources of a layer: every .cpp below DIR (new files join on the next build).
function(kelvo_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  set(${out} ${found} PARENT_SCOPE)
endfunction()
