# Writes the C++ source that carries the schema files into make-db:
#   cmake -DSCHEMA_DIR=schemas -DOUTPUT=SchemaFiles.cpp -P EmbedSchemas.cmake
# Each .sql file there becomes one raw string literal, named by its file name
# without .sql.
file(GLOB SCHEMAS ${SCHEMA_DIR}/*.sql)
list(SORT SCHEMAS)
set(delimiter "schema_sql")
set(body "")
foreach(file IN LISTS SCHEMAS)
  get_filename_component(name ${file} NAME_WE)
  file(READ ${file} sql)
  string(FIND "${sql}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} holds the literal's closing sequence")
  endif()
  string(APPEND body "    {\"${name}\", R\"${delimiter}(${sql})${delimiter}\"},\n")
endforeach()
set(text "// Made at build time by EmbedSchemas.cmake from the schemas folder; do not edit.
#include \"makedb/SchemaFiles.hpp\"

namespace saylark::makedb {

namespace {
constexpr SchemaFile kFiles[] = {
${body}};
}  // namespace

std::span<const SchemaFile> schemaFiles() { return kFiles; }

}  // namespace saylark::makedb
")
file(WRITE ${OUTPUT} "${text}")
