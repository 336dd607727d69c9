# The sample conversation the application installs into an empty library,
# made at build time by the developer tool from its written story: a Messages
# database (make-db --story sample), the extraction of the friend's
# conversation under her name, and the photo previews packed into the archive
# file as an imported file carries them. The file goes into the shell's
# resources as :/saylark/Sample.saylark, where main.cpp looks for it.
# Both lie in the application's build folder, where the e2e checks read the file.
set(SAYLARK_SAMPLE_WORK ${CMAKE_BINARY_DIR}/saylark/sample)
set(SAYLARK_SAMPLE_FILE ${CMAKE_BINARY_DIR}/saylark/sample-resource/Sample.saylark)
add_custom_command(OUTPUT ${SAYLARK_SAMPLE_FILE}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${SAYLARK_SAMPLE_WORK}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SAYLARK_SAMPLE_WORK} ${CMAKE_BINARY_DIR}/saylark/sample-resource
  COMMAND saylark-dev make-db ${SAYLARK_SAMPLE_WORK}/sample.db --story sample
  COMMAND saylark-dev extract ${SAYLARK_SAMPLE_WORK}/sample.db --person p:4155550142 --name "Tessa Marlow"
          -o ${SAYLARK_SAMPLE_WORK}/extracted.saylark
  COMMAND saylark-dev previews ${SAYLARK_SAMPLE_WORK}/extracted.saylark ${SAYLARK_SAMPLE_WORK}/previews
          --pack ${SAYLARK_SAMPLE_FILE}
  DEPENDS saylark-dev
  COMMENT "Making the sample conversation"
  VERBATIM)

qt_add_resources(saylark_shell saylark_sample
  PREFIX /saylark
  BASE ${CMAKE_BINARY_DIR}/saylark/sample-resource
  FILES ${SAYLARK_SAMPLE_FILE})
