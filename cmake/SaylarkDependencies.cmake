# Every library the project uses is found here, once, and exposed as a target
# named saylark::<name>. scripts/setup installs the Debian packages behind them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(SQLite3 REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n data)
find_package(TBB REQUIRED)
find_package(JPEG REQUIRED)

pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(EXIF REQUIRED IMPORTED_TARGET libexif)
pkg_check_modules(VIPS REQUIRED IMPORTED_TARGET vips-cpp)
pkg_check_modules(HEIF REQUIRED IMPORTED_TARGET libheif)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo cairo-pdf pangocairo pangofc fontconfig)
pkg_check_modules(HUNSPELL REQUIRED IMPORTED_TARGET hunspell)
pkg_check_modules(POPPLER REQUIRED IMPORTED_TARGET poppler-glib)
pkg_check_modules(NETCDF REQUIRED IMPORTED_TARGET netcdf)

find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
add_library(saylark::rapidjson INTERFACE IMPORTED)
target_include_directories(saylark::rapidjson SYSTEM INTERFACE ${RAPIDJSON_INCLUDE_DIR})
target_compile_definitions(saylark::rapidjson INTERFACE RAPIDJSON_HAS_STDSTRING=1)

find_path(CLD2_INCLUDE_DIR cld2/public/compact_lang_det.h REQUIRED)
find_library(CLD2_LIBRARY cld2 REQUIRED)
add_library(saylark::cld2 UNKNOWN IMPORTED)
set_target_properties(saylark::cld2 PROPERTIES IMPORTED_LOCATION ${CLD2_LIBRARY})
target_include_directories(saylark::cld2 SYSTEM INTERFACE ${CLD2_INCLUDE_DIR})

find_path(PHONENUMBER_INCLUDE_DIR phonenumbers/phonenumberutil.h REQUIRED)
find_library(PHONENUMBER_LIBRARY phonenumber REQUIRED)
find_package(Protobuf REQUIRED)
add_library(saylark::phonenumber UNKNOWN IMPORTED)
set_target_properties(saylark::phonenumber PROPERTIES IMPORTED_LOCATION ${PHONENUMBER_LIBRARY})
target_include_directories(saylark::phonenumber SYSTEM INTERFACE ${PHONENUMBER_INCLUDE_DIR})
target_link_libraries(saylark::phonenumber INTERFACE protobuf::libprotobuf)

find_package(GTest REQUIRED)
if(SAYLARK_BENCH)
  find_package(benchmark REQUIRED)
endif()
