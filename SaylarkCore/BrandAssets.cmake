# The core library's resource folder in the build: share/saylark/BrandAssets
# with the brand faces (Fonts/), the application's symbol face (Symbols/, apart
# from the faces the documents are set in) and the two logo mark PDFs. Executables in
# build/bin find it as ../share/saylark (SaylarkCore/platform/ResourcePaths);
# SAYLARK_RESOURCES_DIR is set before this file is included.
set(SAYLARK_BRAND_DIR ${SAYLARK_RESOURCES_DIR}/BrandAssets)
set(SAYLARK_FONT_CACHE ${CMAKE_SOURCE_DIR}/.cache/fonts)
set(SAYLARK_BRAND_FACES Inter-Regular Inter-Medium Inter-SemiBold Inter-Bold InterDisplay-Bold DMSans-Light DMSans-Bold)
set(SAYLARK_FONT_LICENCES OFL-Inter.txt OFL-DMSans.txt)
set(SAYLARK_SYMBOL_FILES SaylarkSymbols-Regular.ttf LICENSE-SaylarkSymbols.txt)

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
set(symbol_sources)
set(symbol_outputs)
foreach(file IN LISTS SAYLARK_SYMBOL_FILES)
  list(APPEND symbol_sources ${SAYLARK_FONT_CACHE}/${file})
  list(APPEND symbol_outputs ${SAYLARK_BRAND_DIR}/Symbols/${file})
endforeach()
foreach(file IN LISTS font_sources symbol_sources)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "The brand face file ${file} is missing after scripts/make-fonts; delete ${SAYLARK_FONT_CACHE} and configure again.")
  endif()
endforeach()

# At build time the script runs again (it remakes a deleted cache) and the
# files are copied; a missing file stops the build with the script's message.
add_custom_command(OUTPUT ${font_outputs} ${symbol_outputs}
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/make-fonts ${SAYLARK_FONT_CACHE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SAYLARK_BRAND_DIR}/Fonts ${SAYLARK_BRAND_DIR}/Symbols
  COMMAND ${CMAKE_COMMAND} -E copy ${font_sources} ${SAYLARK_BRAND_DIR}/Fonts/
  COMMAND ${CMAKE_COMMAND} -E copy ${symbol_sources} ${SAYLARK_BRAND_DIR}/Symbols/
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make-fonts
  COMMENT "Copying the brand faces into ${SAYLARK_BRAND_DIR}/Fonts and the symbol face into ${SAYLARK_BRAND_DIR}/Symbols"
  VERBATIM)

# The logo mark, drawn by our own tool (tools/make-mark).
set(mark_outputs ${SAYLARK_BRAND_DIR}/maker-mark-on-light.pdf ${SAYLARK_BRAND_DIR}/maker-mark-on-dark.pdf)
add_custom_command(OUTPUT ${mark_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SAYLARK_BRAND_DIR}
  COMMAND saylark-make-mark ${SAYLARK_BRAND_DIR}
  DEPENDS saylark-make-mark
  COMMENT "Drawing the logo mark"
  VERBATIM)

# The mark's pictures at the heights in pixels the application draws it at
# while it starts, drawn from the PDFs (tools/mark-pictures), so that starting
# it reads no PDF: MakerMark.qml asks for twice its height, 24, 26 or 40, and
# twice that again on a screen of scale 2. Other heights are drawn from the PDF.
set(SAYLARK_MARK_PICTURE_HEIGHTS 48 52 80 96 104 160)
set(mark_pictures)
foreach(height IN LISTS SAYLARK_MARK_PICTURE_HEIGHTS)
  list(APPEND mark_pictures ${SAYLARK_BRAND_DIR}/maker-mark-on-light-${height}.png
    ${SAYLARK_BRAND_DIR}/maker-mark-on-dark-${height}.png)
endforeach()
add_custom_command(OUTPUT ${mark_pictures}
  COMMAND ${CMAKE_COMMAND} -E env SAYLARK_RESOURCES=${SAYLARK_RESOURCES_DIR}
    $<TARGET_FILE:saylark-mark-pictures> ${SAYLARK_BRAND_DIR} ${SAYLARK_MARK_PICTURE_HEIGHTS}
  DEPENDS saylark-mark-pictures ${mark_outputs}
  COMMENT "Drawing the logo mark's pictures"
  VERBATIM)

add_custom_target(saylark_brand_assets ALL DEPENDS ${font_outputs} ${symbol_outputs} ${mark_outputs} ${mark_pictures})
add_dependencies(SaylarkCore saylark_brand_assets)
if(TARGET SaylarkCoreApp)
  add_dependencies(SaylarkCoreApp saylark_brand_assets)
endif()
install(DIRECTORY ${SAYLARK_RESOURCES_DIR}/ DESTINATION share/saylark)
