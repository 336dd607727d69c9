/*
 * Supplies tests with message databases made by an external tool, and with the facts the tool
 * wrote down about them in a JSON manifest. A request goes first to a memo for this process, then
 * to a folder on disk shared between processes, and the tool runs when neither has the database. A
 * lock file beside each database folder keeps other processes from building or removing it at the
 * same time, and the memo holds that lock until the process ends. A marker file written last tells
 * a finished folder from an abandoned one. The lookup methods and the address book work on the
 * parsed manifest alone and never open the database.
 */
#include "support/GeneratedDatabase.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "support/TestSupport.hpp"

// POSIX leaves this declaration to the program. It is passed on so that the tool inherits the
// environment of the tests.
extern char** environ;

namespace saylark::test {

namespace fs = std::filesystem;

// A name that was not counted reads as 0 and is not inserted, so this works on a const object.
std::int64_t GeneratedCounts::operator[](const std::string& name) const {
    const auto it = values.find(name);
    return it == values.end() ? 0 : it->second;
}

// Adds name by name. One that is new here starts at 0, so sums can begin from an empty object.
void GeneratedCounts::add(const GeneratedCounts& other) {
    for (const auto& [name, n] : other.values) values[name] += n;
    for (const auto& [kind, n] : other.kinds) kinds[kind] += n;
}

// The pointer leads into the chats list and holds as long as that list is unchanged. An unknown
// rowid gives null.
const GeneratedChat* GeneratedDatabase::chat(std::int64_t rowid) const {
    for (const auto& c : chats)
        if (c.rowid == rowid) return &c;
    return nullptr;
}

// Ids without a chat are passed over, and an id listed twice is added twice.
GeneratedCounts GeneratedDatabase::countsOf(const std::vector<std::int64_t>& chatIDs) const {
    GeneratedCounts sum;
    for (auto id : chatIDs)
        if (const GeneratedChat* c = chat(id)) sum.add(c->counts);
    return sum;
}

// Returns an empty string when no person has a handle with this rowid.
std::string GeneratedDatabase::address(std::int64_t handleRowid) const {
    for (const auto& p : people)
        for (const auto& h : p.handles)
            if (h.rowid == handleRowid) return h.id;
    return {};
}

// Addresses are reduced by handleKey both when the table is filled and when it is asked, so
// spellings with the same key find the same person. If two people share a key, the later one wins.
// The image is two bytes beginning with the person's index, which lets a test tell whose image it
// received.
ContactResolver addressBookOf(const GeneratedDatabase& db) {
    std::map<std::string, ResolvedContact> byKey;
    for (std::size_t i = 0; i < db.people.size(); ++i)
        for (const auto& h : db.people[i].handles)
            byKey[MessagesDatabase::handleKey(h.id)] = {"person-" + std::to_string(i), db.people[i].name,
                                                        Bytes{static_cast<std::uint8_t>(i), 0xFF}};
    // Captures the table by value, so the resolver can outlive both this call and the database
    // description.
    return [byKey](const std::string& address) -> std::optional<ResolvedContact> {
        const auto it = byKey.find(MessagesDatabase::handleKey(address));
        if (it == byKey.end()) return std::nullopt;
        return it->second;
    };
}

namespace {

// This and the readers below expect a JSON object and fall back to an empty or zero value when the
// member is absent or of another type. The length is passed along so that a zero character inside
// the text does not cut it short.
std::string text(const rapidjson::Value& object, const char* key) {
    const auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString()
               ? std::string(it->value.GetString(), it->value.GetStringLength())
               : std::string{};
}

// A number with a fraction, or one too large for 64 bits, counts as absent and gives 0.
std::int64_t integer(const rapidjson::Value& object, const char* key) {
    const auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsInt64() ? it->value.GetInt64() : 0;
}

bool flag(const rapidjson::Value& object, const char* key) {
    const auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsBool() && it->value.GetBool();
}

double number(const rapidjson::Value& object, const char* key) {
    const auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : 0;
}

// The elements of an array member (an empty array when there is none).
const rapidjson::Value& array(const rapidjson::Value& object, const char* key) {
    // Static because the function returns a reference, which must still be valid after the call.
    static const rapidjson::Value empty(rapidjson::kArrayType);
    const auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsArray() ? it->value : empty;
}

// Entries that are not integers are dropped, so the result can be shorter than the array.
std::vector<std::int64_t> ids(const rapidjson::Value& object, const char* key) {
    std::vector<std::int64_t> out;
    for (const auto& v : array(object, key).GetArray())
        if (v.IsInt64()) out.push_back(v.GetInt64());
    return out;
}

// Integer members go into values, and the nested object kinds goes into its own map. For example
// {"a": 12, "kinds": {"b": 9}} gives values["a"] = 12 and kinds["b"] = 9. Members of other types
// are ignored.
GeneratedCounts counts(const rapidjson::Value& object) {
    GeneratedCounts c;
    for (const auto& m : object.GetObject()) {
        const std::string name(m.name.GetString(), m.name.GetStringLength());
        if (m.value.IsInt64()) {
            c.values[name] = m.value.GetInt64();
        } else if (name == "kinds" && m.value.IsObject()) {
            for (const auto& k : m.value.GetObject())
                if (k.value.IsInt64()) c.kinds[k.name.GetString()] = k.value.GetInt64();
        }
    }
    return c;
}

std::unique_ptr<GeneratedDatabase> readManifest(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string json = buffer.str();
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    // A file that cannot be opened leaves the text empty, which is a parse error too, so a missing
    // manifest also ends here with a failed test and a null result.
    if (doc.HasParseError() || !doc.IsObject()) {
        ADD_FAILURE() << "the manifest " << path << " is not a JSON object";
        return nullptr;
    }
    auto db = std::make_unique<GeneratedDatabase>();
    db->database = text(doc, "database");
    db->attachments = text(doc, "attachments");
    db->schema = text(doc, "schema");
    db->nanoseconds = flag(doc, "nanoseconds");
    db->wal = flag(doc, "wal");
    db->messages = integer(doc, "messages");
    for (const auto& p : array(doc, "people").GetArray()) {
        // The reference is used just until the next person is added, since growing the list may
        // move its elements.
        GeneratedPerson& person = db->people.emplace_back();
        person.name = text(p, "name");
        person.language = text(p, "language");
        for (const auto& h : array(p, "handles").GetArray())
            person.handles.push_back({integer(h, "rowid"), text(h, "id"), text(h, "service")});
        person.chats = ids(p, "chats");
    }
    for (const auto& c : array(doc, "chats").GetArray()) {
        GeneratedChat& chat = db->chats.emplace_back();
        chat.rowid = integer(c, "rowid");
        chat.guid = text(c, "guid");
        chat.identifier = text(c, "identifier");
        chat.service = text(c, "service");
        chat.displayName = text(c, "displayName");
        chat.isGroup = flag(c, "isGroup");
        chat.members = ids(c, "members");
        // Without a counts object the chat keeps empty counts, which read as 0.
        if (const auto it = c.FindMember("counts"); it != c.MemberEnd() && it->value.IsObject())
            chat.counts = counts(it->value);
        for (const auto& e : array(c, "events").GetArray())
            chat.events.push_back({text(e, "guid"), text(e, "kind"), text(e, "title"), flag(e, "fromMe"),
                                   integer(e, "handle"), integer(e, "other")});
    }
    for (const auto& p : array(doc, "places").GetArray())
        db->places.push_back({text(p, "attachment"), text(p, "message"), text(p, "kind"), text(p, "label"),
                              number(p, "latitude"), number(p, "longitude")});
    return db;
}

// Runs the tool with its arguments, standard output and error into `log`;
// its exit status, or -1 when it could not be started.
int runTool(const std::string& tool, const std::vector<std::string>& args, const fs::path& log) {
    std::vector<std::string> argv{tool};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    // The pointers lead into the strings of argv, so argv must be complete before this loop and
    // must live until the spawn. Adding a string later could move the others.
    for (auto& a : argv) raw.push_back(a.data());
    // The argument list has to end with a null pointer.
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in this order in the child: the log becomes standard output, then standard
    // error is made a copy of it. Both share one file position, so neither overwrites the other.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    // Takes the tool as a path and does not search PATH. Errors come back as the return value, not
    // in errno.
    const int rc = posix_spawn(&pid, tool.c_str(), &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    // A signal can interrupt the wait. Trying again avoids leaving the child uncollected.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // A tool ended by a signal has no exit status and also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Tells builds of the tool apart: its size and modification time in hex.
std::string toolStamp(const std::string& tool) {
    struct stat st {};
    // An empty stamp tells the caller that the tool is not there.
    if (::stat(tool.c_str(), &st) != 0) return {};
    char stamp[64];
    // Seconds and nanoseconds are joined into one number, so two builds within the same second
    // still differ. pruneOlderBuilds recognises the form: two lowercase hex numbers with a single
    // dash between them.
    std::snprintf(stamp, sizeof stamp, "%llx-%llx", static_cast<unsigned long long>(st.st_size),
                  static_cast<unsigned long long>(st.st_mtim.tv_sec) * 1000000000ULL +
                      static_cast<unsigned long long>(st.st_mtim.tv_nsec));
    return stamp;
}

// Holds a lock on a file while it lives: exclusive while the database is
// made, then shared while the process uses it, so that no other process
// prunes it meanwhile.
class FileLock {
public:
    // Waits until any other holder lets go, and tries again when a signal interrupts. The
    // close-on-exec flag matters because a started tool would otherwise inherit the descriptor and
    // could keep the lock alive.
    explicit FileLock(const fs::path& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {}
    }
    // Changes the lock already held from exclusive to shared, so other processes can use the same
    // database at once.
    void share() {
        while (fd_ >= 0 && ::flock(fd_, LOCK_SH) != 0 && errno == EINTR) {}
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    // A copy would close the same descriptor twice, so the lock is handed on through a unique_ptr
    // instead.
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool locked() const { return fd_ >= 0; }

private:
    int fd_;
};

// Removes the databases of the same settings made by earlier builds of the
// tool: only one binary exists per build folder, so they are never used
// again. One whose lock another process holds is left alone.
void pruneOlderBuilds(const fs::path& cache, const std::string& prefix, const std::string& stamp) {
    std::error_code ec;
    // Names are collected first and removed afterwards, because changing a folder while iterating
    // over it may skip or repeat entries.
    std::vector<fs::path> stale;
    for (const auto& entry : fs::directory_iterator(cache, ec)) {
        const std::string n = entry.path().filename().string();
        if (!n.starts_with(prefix) || !n.ends_with(".lock") || n == prefix + stamp + ".lock") continue;
        // What follows the prefix must be a stamp alone ("ios6-seed1-600-" is
        // also the start of the names of "ios6-seed1-600-wal-").
        const std::string rest = n.substr(prefix.size(), n.size() - prefix.size() - 5);
        // A stamp has exactly one dash. The remainder "wal-1a2b-3c4d" has two, and letters outside
        // hex as well, so it is kept.
        if (std::count(rest.begin(), rest.end(), '-') != 1 ||
            rest.find_first_not_of("0123456789abcdef-") != std::string::npos)
            continue;
        stale.push_back(entry.path());
    }
    for (const fs::path& lockPath : stale) {
        // Opened without creating, so a lock file that another process has just removed does not
        // come back.
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) continue;
        // Does not wait: a database in use is skipped, and a later build gets another chance to
        // remove it.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fs::path dir = lockPath;
            // Dropping ".lock" gives the database folder, which has the same name. The folder goes
            // before its lock file, and both go while the lock is held.
            dir.replace_extension();
            fs::remove_all(dir, ec);
            fs::remove(lockPath, ec);
        }
        ::close(fd);
    }
}

// A database made (or found made) and the shared lock that keeps it there.
struct Made {
    // Null when nothing could be made, which generatedDatabase checks.
    std::unique_ptr<GeneratedDatabase> database;
    std::unique_ptr<FileLock> lock;
};

// Fails in two ways. Without a tool it fills whyNot and records no failure, which leaves the
// decision to the caller. When the lock, the tool run or the manifest fails, it records a test
// failure and leaves whyNot as it was.
Made make(const GenerateSettings& s, std::string& whyNot) {
    const char* tool = std::getenv("SAYLARK_DEV");
    if (!tool || !*tool) {
        whyNot = "SAYLARK_DEV is not set";
        return {};
    }
    const std::string stamp = toolStamp(tool);
    if (stamp.empty()) {
        whyNot = std::string("the tool ") + tool + " is not there";
        return {};
    }
    const fs::path cache = fs::path(SAYLARK_BINARY_DIR) / "test-databases";
    fs::create_directories(cache);
    // All settings go into the name, and the stamp comes last so that cutting it off yields the
    // prefix for pruning. A rebuilt tool has a new stamp and so gets a new folder.
    const std::string name = s.schema + "-seed" + std::to_string(s.seed) + "-" + std::to_string(s.messages) +
                             (s.wal ? "-wal" : "") + "-" + stamp;
    const fs::path dir = cache / name;
    const fs::path done = dir / "done";
    const fs::path database = dir / "chat.db";

    // The lock file lies beside the folder, not in it, because the folder is removed and made
    // again under the lock.
    auto lock = std::make_unique<FileLock>(cache / (name + ".lock"));
    if (!lock->locked()) {
        ADD_FAILURE() << "cannot lock " << cache / (name + ".lock");
        return {};
    }
    std::error_code ec;
    // Must be asked after the lock is taken. A process that waited while another made the database
    // then finds the marker and uses that one.
    if (!fs::exists(done, ec)) {
        fs::remove_all(dir, ec);  // what a process that died half-way left
        fs::create_directories(dir);
        std::vector<std::string> args{"make-db", database.string(),      "--schema",   s.schema,
                                      "--seed",  std::to_string(s.seed), "--messages", std::to_string(s.messages)};
        if (s.wal) args.push_back("--wal");
        const fs::path log = dir / "make-db.log";
        const int status = runTool(tool, args, log);
        if (status != 0) {
            ADD_FAILURE() << "make-db failed (" << status << "): " << readText(log);
            return {};
        }
        // Written after the tool has succeeded, so the marker stands for a complete database. A
        // run that fails returns before this line, and the next attempt starts over.
        std::ofstream(done) << "made\n";
        pruneOlderBuilds(cache, name.substr(0, name.size() - stamp.size()), stamp);
    }
    lock->share();
    // The manifest is read before the lock is moved into the result, so the lock is held during
    // the reading.
    return {readManifest(dir / "chat.manifest.json"), std::move(lock)};
}

}  // namespace

// The returned pointer stays valid until the process ends: entries are never removed from the
// memo, and adding one does not move the others. Null means there is no database, with whyNot
// filled when the tool was not available.
const GeneratedDatabase* generatedDatabase(const GenerateSettings& settings, std::string& whyNot) {
    // One database per settings and process; tests run one after another,
    // but the lock keeps the memo safe if they ever do not.
    static std::mutex mutex;
    static std::map<std::string, Made> made;
    const std::lock_guard<std::mutex> guard(mutex);
    // The key leaves out the tool's stamp, so a tool rebuilt during the run has no effect on
    // settings already served.
    const std::string key = settings.schema + "/" + std::to_string(settings.seed) + "/" +
                            std::to_string(settings.messages) + (settings.wal ? "/wal" : "");
    auto it = made.find(key);
    if (it == made.end()) {
        Made db = make(settings, whyNot);
        // A failure is not remembered, so the next request with the same settings tries again.
        if (!db.database) return nullptr;
        it = made.emplace(key, std::move(db)).first;
    }
    return it->second.database.get();
}

}  // namespace saylark::test
