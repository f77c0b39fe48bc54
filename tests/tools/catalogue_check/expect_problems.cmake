# Runs the catalogue check over the packaged assets with the bad fixture laid over them: it must fail
# and name the item with "/" and the group used twice, each on its own line.
execute_process(COMMAND ${TOOL} --overlay ${OVERLAY} ${ASSETS} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a bad catalogue:\n${out}${err}")
endif()
foreach(expected
    "catalogue/girl.json: Tops_girl_1/Top_1/pink: item name holds '/'"
    "catalogue/boy_1.json: group 'Tops_boy_1': group name already used in catalogue/boy_1.json")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing the line \"${expected}\" in:\n${out}${err}")
  endif()
endforeach()
message(STATUS "${out}")
