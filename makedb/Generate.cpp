/*
 * Builds one message database from the options: it checks names and paths first, then fills the
 * file inside a transaction, either from a named story or from a random world and its history.
 * AttachmentFiles and RowWriter are shared by both ways of filling. The manifest gathers settings
 * up front, is passed through the filling and RowWriter::finish, and is saved last, once the inner
 * block has closed the database.
 */
#include "makedb/Generate.hpp"

#include <algorithm>
#include <system_error>

#include "SaylarkCore/base/SaylarkError.hpp"
#include "makedb/AttachmentFiles.hpp"
#include "makedb/History.hpp"
#include "makedb/RowWriter.hpp"
#include "makedb/Schema.hpp"
#include "makedb/Sql.hpp"
#include "makedb/Story.hpp"
#include "makedb/World.hpp"

namespace saylark::makedb {

namespace fs = std::filesystem;

Manifest generate(const GenerateOptions& options) {
    if (!options.story.empty() && !isStory(options.story))
        throw SaylarkError::cannotOpen("unknown story \"" + options.story + "\" (known: sample)");
    const std::string schemaName = options.schema.empty() ? schemaNames().back() : options.schema;
    checkSchemaName(schemaName);  // before any file is made
    const fs::path database = fs::absolute(options.database);
    const fs::path attachments = attachmentsDirFor(database);
    std::error_code ec;
    // Checked before Database creates its file, so a name clash leaves the existing outputs
    // untouched.
    for (const fs::path& p : {database, attachments, manifestPathFor(database)})
        if (fs::exists(p, ec)) throw SaylarkError::cannotOpen(p.string() + " already exists");

    Manifest manifest;
    {
        Database db(database);
        const Schema schema = loadSchema(db.handle(), schemaName);
        fs::create_directories(attachments);
        manifest.schema = schema.name;
        manifest.seed = options.seed;
        manifest.story = options.story;
        manifest.nanoseconds = schema.nanoseconds;
        manifest.wal = options.wal;
        manifest.database = database.string();
        manifest.attachments = attachments.string();

        db.exec("BEGIN");
        AttachmentFiles files;
        RowWriter writer(db, schema, attachments, options.seed);
        if (options.wal) {
            // The newest rows go to the log only, as on a live system.
            const std::int64_t rows = options.story.empty() ? options.messages : 0;
            // About the last fiftieth of the rows, at least one, is held back: 2000 messages give
            // 2000 - 40 = 1960, and 30 give 29. SQLite cannot switch to WAL inside a transaction,
            // hence the COMMIT first; the new BEGIN is what the final COMMIT closes.
            writer.walBefore(std::max<std::int64_t>(0, rows - std::max<std::int64_t>(1, rows / 50)), [&db] {
                db.exec("COMMIT");
                db.switchToWal();
                db.exec("BEGIN");
            });
        }
        if (!options.story.empty()) {
            writeStory(options.story, writer, files, manifest);
        } else {
            // World and history draw from separate forks of one seeded generator.
            Random random(options.seed);
            Random worldRandom = random.fork(1);
            World world = makeWorld(worldRandom, writer, options.messages, options.people, manifest);
            Random historyRandom = random.fork(2);
            writeHistory(historyRandom, writer, world, files, options.messages);
        }
        writer.finish(manifest);
        db.exec("COMMIT");
    }
    manifest.save(manifestPathFor(database));
    return manifest;
}

}  // namespace saylark::makedb
