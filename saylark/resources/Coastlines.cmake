# The places map's coastlines: the public-domain Natural Earth coastline
# shapefile that Debian's libplplot-data ships, packed by saylark-coastlines
# into :/Saylark/coastlines.bin (format in conversation/Coastlines.hpp).
find_file(SAYLARK_COASTLINE_SHAPEFILE globe.shp
  PATHS /usr/share/plplot5.15.0 /usr/share/plplot /usr/share/plplot5
  NO_DEFAULT_PATH REQUIRED)
set(SAYLARK_COASTLINE_FILE ${CMAKE_CURRENT_BINARY_DIR}/coastline-resource/coastlines.bin)
add_custom_command(OUTPUT ${SAYLARK_COASTLINE_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/coastline-resource
  COMMAND saylark-coastlines ${SAYLARK_COASTLINE_SHAPEFILE} ${SAYLARK_COASTLINE_FILE}
  DEPENDS saylark-coastlines ${SAYLARK_COASTLINE_SHAPEFILE}
  COMMENT "Packing the map's coastlines"
  VERBATIM)
qt_add_resources(saylark_ui saylark_coastlines_resource
  PREFIX /Saylark
  BASE ${CMAKE_CURRENT_BINARY_DIR}/coastline-resource
  FILES ${SAYLARK_COASTLINE_FILE})
