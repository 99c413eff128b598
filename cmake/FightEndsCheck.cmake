# Run with cmake -P: -DTOOL=fight_replay -DFIXTURE=file.json -DOUT=trace.jsonl.
#
# A fight of hostile values must come to an end: the tool exits 0 (a
# sanitizer report ends it otherwise) and the final line names the end.
foreach(var TOOL FIXTURE OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "FightEndsCheck needs -D${var}=...")
  endif()
endforeach()
execute_process(COMMAND ${TOOL} --out ${OUT} ${FIXTURE} RESULT_VARIABLE rc ERROR_VARIABLE log)
if(NOT rc EQUAL 0)
  string(REGEX MATCHALL "[^\n]*(runtime error|Sanitizer|fight_replay:)[^\n]*" why "${log}")
  message(FATAL_ERROR "${FIXTURE}: the replay failed (${rc}): ${why}")
endif()
file(READ ${OUT} text)
if(NOT text MATCHES "\"event\":\"final\",[^\n]*\"end\":\"[a-z_ 0-9]+\"}")
  message(FATAL_ERROR "${FIXTURE}: the fight did not end:\n${text}")
endif()
