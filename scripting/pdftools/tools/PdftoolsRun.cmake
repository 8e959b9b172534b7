# Runs every pdftools command on example files in a scratch folder, as a person would, and checks what each
# prints and leaves behind.
#   cmake -DPDFTOOLS=path -DPDFSAMPLE=path -DEXAMPLES=folder -DSCRATCH=folder -P PdftoolsRun.cmake
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})

# run(EXPECT code MATCH regex COMMAND args...)
function(run)
  cmake_parse_arguments(R "" "EXPECT;MATCH" "COMMAND" ${ARGN})
  execute_process(COMMAND ${R_COMMAND} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
  if(NOT result EQUAL R_EXPECT)
    message(FATAL_ERROR "${R_COMMAND}\nexited with ${result}, not ${R_EXPECT}:\n${out}${err}")
  endif()
  if(R_MATCH AND NOT "${out}${err}" MATCHES "${R_MATCH}")
    message(FATAL_ERROR "${R_COMMAND}\nprinted no \"${R_MATCH}\":\n${out}${err}")
  endif()
endfunction()

set(S ${SCRATCH})
run(EXPECT 0 MATCH "wrote" COMMAND ${PDFSAMPLE} pages ${S}/source.pdf 14)
run(EXPECT 0 MATCH "wrote" COMMAND ${PDFSAMPLE} sheet ${S}/sheet.pdf --layers)
run(EXPECT 0 MATCH "embedded [0-9]+ bytes as \"QVRIMPOSITION\"" COMMAND ${PDFTOOLS} attach ${S}/sheet.pdf QVRIMPOSITION
    ${EXAMPLES}/booklet-2up.json -o ${S}/template.pdf)
run(EXPECT 0 MATCH "\"ImposeType\": 5" COMMAND ${PDFTOOLS} extract ${S}/template.pdf QVRIMPOSITION)
run(EXPECT 0 MATCH "imposed 14 source pages onto 8 sheet sides.*|progress: imposing pages 100%" COMMAND ${PDFTOOLS} impose
    ${S}/template.pdf ${S}/source.pdf ${S}/imposed.pdf --kind 5 --layers 2)
run(EXPECT 0 MATCH "^8\n" COMMAND ${PDFTOOLS} pages ${S}/imposed.pdf)
run(EXPECT 0 MATCH "\"pageCount\":8,\"pageInfo\":.{\"page\":2,.*\"mediaBox\":{\"left\":0.0,\"right\":1191.0"
    COMMAND ${PDFTOOLS} info ${S}/imposed.pdf --page 2)
run(EXPECT 0 MATCH "stamped" COMMAND ${PDFTOOLS} stamp ${S}/imposed.pdf ${EXAMPLES}/stamp.json -o ${S}/stamped.pdf
    --progress "Stamping proofs")
run(EXPECT 0 MATCH "cell fields shown, slug fields shown" COMMAND ${PDFTOOLS} fields ${S}/template.pdf --cells --slugs
    -o ${S}/preview.pdf)
run(EXPECT 0 MATCH "pages 14 -> 9 \\(range \"2,11-14\"\\)" COMMAND ${PDFTOOLS} delete ${S}/source.pdf "2, 11-last"
    -o ${S}/trimmed.pdf)
run(EXPECT 0 MATCH "joined 3 files, 32 pages" COMMAND ${PDFTOOLS} join ${S}/trimmed.pdf ${S}/source.pdf ${S}/trimmed.pdf
    -o ${S}/joined.pdf --dpart 1)
# Failures: a status with its meaning and exit 1; a wrong command line and exit 2.
run(EXPECT 1 MATCH "status -6696: a page of the range does not exist" COMMAND ${PDFTOOLS} delete ${S}/source.pdf 15)
run(EXPECT 1 MATCH "status -6661: the PDF file cannot be opened" COMMAND ${PDFTOOLS} info ${S}/none.pdf)
run(EXPECT 1 MATCH "status -6501: the source PDF cannot be opened" COMMAND ${PDFTOOLS} impose ${S}/template.pdf
    ${S}/none.pdf ${S}/out.pdf)
run(EXPECT 1 MATCH "status -6413" COMMAND ${PDFTOOLS} impose ${S}/source.pdf ${S}/source.pdf ${S}/out.pdf)
run(EXPECT 2 MATCH "--kind needs a whole number" COMMAND ${PDFTOOLS} impose a b c --kind two)
run(EXPECT 2 MATCH "unknown option --colour" COMMAND ${PDFTOOLS} delete a 1 --colour)
run(EXPECT 2 MATCH "missing arguments" COMMAND ${PDFTOOLS} join a)
run(EXPECT 2 MATCH "unknown command" COMMAND ${PDFTOOLS} shuffle)
run(EXPECT 0 MATCH "usage: pdftools COMMAND" COMMAND ${PDFTOOLS} --help)
run(EXPECT 0 MATCH "impose TEMPLATE SOURCE OUT" COMMAND ${PDFTOOLS} impose --help)
if(EXISTS ${S}/out.pdf)
  message(FATAL_ERROR "a failed imposition left an output file")
endif()
