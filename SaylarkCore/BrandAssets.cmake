# The core library's resource folder in the build: share/saylark/BrandAssets
# with the brand faces (Fonts/) and the two logo mark PDFs. Executables in
# build/bin find it as ../share/saylark (SaylarkCore/platform/ResourcePaths).
set(SAYLARK_RESOURCES_DIR ${CMAKE_BINARY_DIR}/share/saylark)
set(SAYLARK_BRAND_DIR ${SAYLARK_RESOURCES_DIR}/BrandAssets)
set(SAYLARK_FONT_CACHE ${CMAKE_SOURCE_DIR}/.cache/fonts)
set(SAYLARK_BRAND_FACES Inter-Regular Inter-Medium Inter-SemiBold Inter-Bold InterDisplay-Bold DMSans-Light DMSans-Bold)
set(SAYLARK_FONT_LICENCES OFL-Inter.txt OFL-DMSans.txt)

# The faces are made from registry packages by scripts/make-fonts, which
# caches them; when cached this returns at once.
execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/make-fonts ${SAYLARK_FONT_CACHE}
  RESULT_VARIABLE make_fonts_result)
if(NOT make_fonts_result EQUAL 0)
  message(FATAL_ERROR "The brand faces could not be made: scripts/make-fonts failed (see its message above). "
                      "It needs npm with access to the npm registry, woff2 and python3-fonttools (scripts/setup installs them).")
endif()

set(font_sources)
set(font_outputs)
foreach(file IN LISTS SAYLARK_BRAND_FACES)
  list(APPEND font_sources ${SAYLARK_FONT_CACHE}/${file}.ttf)
  list(APPEND font_outputs ${SAYLARK_BRAND_DIR}/Fonts/${file}.ttf)
endforeach()
foreach(file IN LISTS SAYLARK_FONT_LICENCES)
  list(APPEND font_sources ${SAYLARK_FONT_CACHE}/${file})
  list(APPEND font_outputs ${SAYLARK_BRAND_DIR}/Fonts/${file})
endforeach()
foreach(file IN LISTS font_sources)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "The brand face file ${file} is missing after scripts/make-fonts; delete ${SAYLARK_FONT_CACHE} and configure again.")
  endif()
endforeach()

# At build time the script runs again (it remakes a deleted cache) and the
# files are copied; a missing file stops the build with the script's message.
add_custom_command(OUTPUT ${font_outputs}
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/make-fonts ${SAYLARK_FONT_CACHE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SAYLARK_BRAND_DIR}/Fonts
  COMMAND ${CMAKE_COMMAND} -E copy ${font_sources} ${SAYLARK_BRAND_DIR}/Fonts/
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make-fonts
  COMMENT "Copying the brand faces into ${SAYLARK_BRAND_DIR}/Fonts"
  VERBATIM)

# The logo mark, drawn by our own tool (tools/make-mark).
set(mark_outputs ${SAYLARK_BRAND_DIR}/maker-mark-on-light.pdf ${SAYLARK_BRAND_DIR}/maker-mark-on-dark.pdf)
add_custom_command(OUTPUT ${mark_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SAYLARK_BRAND_DIR}
  COMMAND saylark-make-mark ${SAYLARK_BRAND_DIR}
  DEPENDS saylark-make-mark
  COMMENT "Drawing the logo mark"
  VERBATIM)

add_custom_target(saylark_brand_assets ALL DEPENDS ${font_outputs} ${mark_outputs})
add_dependencies(SaylarkCore saylark_brand_assets)
if(TARGET SaylarkCoreApp)
  add_dependencies(SaylarkCoreApp saylark_brand_assets)
endif()
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/platform/ResourcePaths.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS SAYLARK_BUILD_RESOURCES_DIR="${SAYLARK_RESOURCES_DIR}")
install(DIRECTORY ${SAYLARK_RESOURCES_DIR}/ DESTINATION share/saylark)
