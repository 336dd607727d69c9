#pragma once
// The Messages schemas make-db can write: the CREATE TABLE files built into
// the tool (SchemaFiles.hpp), each named by its file name (ios6, ..., modern).
// Loading one runs its statements in the new database and records which
// columns each table then has, so the generator fills exactly those.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace saylark::makedb {

struct Schema {
    std::string name;
    bool nanoseconds = true;  // how message times count (seconds in the old generations)
    int firstYear = 2024;     // the years the generated history covers
    int years = 2;
    std::map<std::string, std::set<std::string>> columns;  // table -> its columns

    bool has(const std::string& table, const std::string& column) const;
};

// The schema names, oldest generation first; the last is the default.
std::vector<std::string> schemaNames();

// The CREATE TABLE statements of the schema of that name. Throws
// SaylarkError::cannotOpen, naming the known schemas, for an unknown name.
std::string_view schemaSQL(const std::string& name);

// Throws SaylarkError::cannotOpen, naming the known schemas, when there is
// no schema of that name.
void checkSchemaName(const std::string& name);

// Runs the schema file of that name in the open, empty database and probes
// its columns. Throws SaylarkError::cannotOpen for an unknown name and
// SaylarkError::sqlite when a statement fails.
Schema loadSchema(sqlite3* db, const std::string& name);

}  // namespace saylark::makedb
