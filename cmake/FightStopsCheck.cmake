# Run with cmake -P: -DTOOL=fight_replay -DFIXTURE=file.json -DOUT=trace.jsonl.
#
# A fight that cannot go on: exit 1, the trace so far written, its last
# line the reason, byte for byte after the time.
foreach(var TOOL FIXTURE OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "FightStopsCheck needs -D${var}=...")
  endif()
endforeach()
file(REMOVE ${OUT})
execute_process(COMMAND ${TOOL} --out ${OUT} ${FIXTURE} RESULT_VARIABLE rc ERROR_QUIET)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "exit ${rc}, not 1")
endif()
file(READ ${OUT} text)
if(NOT text MATCHES "^{\"t\":0,\"event\":\"fixture\"")
  message(FATAL_ERROR "the trace so far is missing:\n${text}")
endif()
if(NOT text MATCHES "\"event\":\"pick\",\"cell\":\\[0,0\\],\"moves\":\"U\"}\n{\"t\":[0-9]+,\"event\":\"stopped\",\"reason\":\"input 2 moves off the board\"}\n$")
  message(FATAL_ERROR "the last line does not say why:\n${text}")
endif()
