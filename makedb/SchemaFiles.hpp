#pragma once
// The schema files of the schemas folder beside this file, built into the
// tool: the CREATE TABLE statements of one Messages database generation
// each, named by the file's name without ".sql" (ios6, ..., modern). Constant
// data; callable from any thread.

#include <span>
#include <string_view>

namespace saylark::makedb {

struct SchemaFile {
    std::string_view name;
    std::string_view sql;
};

// Every schema file, in file-name order.
std::span<const SchemaFile> schemaFiles();

}  // namespace saylark::makedb
