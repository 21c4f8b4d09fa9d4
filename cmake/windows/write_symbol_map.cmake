# Writes the symbol map of a Windows program: every function of its symbol table,
# those of anonymous namespaces and other local ones included (the linker's own
# map leaves them out), as lines of an address and a mangled name, after the image
# base. A trace file names the functions of its addresses through it.
#   cmake -DNM=... -DOBJDUMP=... -DPROGRAM=... -DOUT=... -P write_symbol_map.cmake
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed OR NOT headers MATCHES "ImageBase[ \t]+([0-9a-fA-F]+)")
  message(FATAL_ERROR "no image base in ${PROGRAM}")
endif()
set(image_base ${CMAKE_MATCH_1})
execute_process(COMMAND ${NM} --defined-only ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} failed on ${PROGRAM}")
endif()
# Code symbols only ("t" local, "T" global); everything else goes.
string(REGEX REPLACE "[0-9a-fA-F]+ [^tT\n] [^\n]*\n" "" symbols "${symbols}")
string(REGEX REPLACE "([0-9a-fA-F]+) [tT] ([^\n]*)" "0x\\1 \\2" symbols "${symbols}")
file(WRITE ${OUT} "0x${image_base} __image_base__\n${symbols}")
