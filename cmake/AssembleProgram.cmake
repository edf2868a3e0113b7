# Copies the installation data into the program folder: marker file, report templates and the
# documentary-credit parameter files. Run by the build as a script.
file(WRITE ${PROGRAM_DIR}/ODBC.txt "Y\n")
file(GLOB reports ${DATA_DIR}/reports/*.rpt)
foreach(r IN LISTS reports)
  file(COPY ${r} DESTINATION ${PROGRAM_DIR})
endforeach()
file(GLOB dcfiles ${DATA_DIR}/DC/*.par)
foreach(f IN LISTS dcfiles)
  file(COPY ${f} DESTINATION ${PROGRAM_DIR}/DC)
endforeach()
