# A replay tool run twice, in two processes, with the same arguments (ARGN
# after "--out FILE"), and CTest comparing the two traces byte for byte:
# tools/TOOL.Run_a, tools/TOOL.Run_b and tools/TOOL.TwoProcessesAgree. The
# traces are STEM_a.jsonl and STEM_b.jsonl in the current binary folder.
function(kelvo_two_process_check tool stem)
  foreach(run a b)
    add_test(NAME tools/${tool}.Run_${run}
      COMMAND ${tool} --out ${CMAKE_CURRENT_BINARY_DIR}/${stem}_${run}.jsonl ${ARGN})
    set_tests_properties(tools/${tool}.Run_${run} PROPERTIES FIXTURES_SETUP ${tool}_${run} LABELS "game")
  endforeach()
  add_test(NAME tools/${tool}.TwoProcessesAgree
    COMMAND ${CMAKE_COMMAND} -E compare_files ${CMAKE_CURRENT_BINARY_DIR}/${stem}_a.jsonl
            ${CMAKE_CURRENT_BINARY_DIR}/${stem}_b.jsonl)
  set_tests_properties(tools/${tool}.TwoProcessesAgree PROPERTIES
    FIXTURES_REQUIRED "${tool}_a;${tool}_b" LABELS "game")
endfunction()
