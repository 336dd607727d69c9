// What a name typed into the file dialog stands for: relative to the folder
// shown (never the working folder), "~" for home, the format's extension
// added only where a name has none, and what is at a path.
#include <gtest/gtest.h>

#include <QDir>

#include "design/FileChoice.hpp"
#include "support/TestSupport.hpp"

namespace saylark::app {
namespace {

// Checks how a typed name becomes a full path, when it gains an extension and what is then found
// there. The first two tests use plain strings, with the shown folder and home passed in, so their
// results do not hang on the machine. The last one drives a FileChoice against a real temporary
// folder, where saveTarget joins both steps and also looks at what exists.
TEST(FileChoice, TypedNamesResolveAgainstTheShownFolder) {
    const struct {
        const char* typed;
        const char* expected;
    } cases[] = {
        {"renamed.pdf", "/data/Documents/renamed.pdf"},
        {"  renamed.pdf ", "/data/Documents/renamed.pdf"},
        {"sub/deeper.pdf", "/data/Documents/sub/deeper.pdf"},
        {"../up.pdf", "/data/up.pdf"},
        {"./here.pdf", "/data/Documents/here.pdf"},
        {"/elsewhere/abs.pdf", "/elsewhere/abs.pdf"},
        {"/elsewhere//x/../abs.pdf", "/elsewhere/abs.pdf"},
        {"~", "/home/ana"},
        {"~/notes.txt", "/home/ana/notes.txt"},
        {"~ana.txt", "/data/Documents/~ana.txt"},
        {"", ""},
        {"   ", ""},
    };
    // The tilde means home only alone or before a slash, so ~ana.txt is an ordinary name. Blank
    // input gives an empty result, not the folder itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(FileChoices::resolve(QString::fromUtf8(c.typed), "/data/Documents", "/home/ana"),
                  QString::fromUtf8(c.expected));
    }
    EXPECT_NE(FileChoices::resolve("x.pdf", "/data/Documents", "/home/ana"), QDir::current().filePath("x.pdf"));
}

TEST(FileChoice, TheExtensionIsAddedOnlyWhereANameHasNone) {
    const struct {
        const char* path;
        const char* suffix;
        const char* expected;
    } cases[] = {
        {"/d/renamed", "pdf", "/d/renamed.pdf"},
        {"/d/renamed", ".pdf", "/d/renamed.pdf"},
        {"/d/renamed.pdf", "pdf", "/d/renamed.pdf"},
        {"/d/report.final", "pdf", "/d/report.final"},
        {"/d/.notes", "txt", "/d/.notes.txt"},
        {"/d.v2/renamed", "csv", "/d.v2/renamed.csv"},
        {"/d/renamed", "", "/d/renamed"},
    };
    // Only a dot inside the last name counts: d.v2 is a folder and .notes merely starts with one,
    // so both gain an extension, while report.final keeps its own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileChoices::withSuffix(c.path, c.suffix), QString::fromUtf8(c.expected));
    }
}

TEST(FileChoice, SaveTargetsAndKinds) {
    saylark::test::TempDir dir;
    const QString root = QString::fromStdString(dir.path().string());
    QDir(root).mkdir("Reports");
    saylark::test::writeBytes(dir / "old.pdf", {'x'});
    FileChoice choice;
    const QUrl folder = QUrl::fromLocalFile(root);
    EXPECT_EQ(choice.saveTarget("renamed", folder, "pdf"), root + "/renamed.pdf");
    // "Reports" has no extension, but a folder of that name exists, so none is added.
    EXPECT_EQ(choice.saveTarget("Reports", folder, "pdf"), root + "/Reports") << "a folder keeps its name";
    EXPECT_EQ(choice.kind(root + "/Reports"), FileChoice::Folder);
    EXPECT_EQ(choice.kind(choice.saveTarget("old", folder, "pdf")), FileChoice::File);
    EXPECT_EQ(choice.kind(root + "/renamed.pdf"), FileChoice::Missing);
    EXPECT_EQ(choice.kind(""), FileChoice::Missing);
    // A closing slash does not count as a level, and the root is its own parent.
    EXPECT_EQ(choice.parentOf(root + "/Reports/"), root);
    EXPECT_EQ(choice.parentOf("/"), "/");
    EXPECT_EQ(choice.parentOf("/top"), "/");
    EXPECT_EQ(choice.suffixOf("IMG_1.jpg"), "jpg");
    EXPECT_EQ(choice.suffixOf("photo"), "");
    EXPECT_EQ(choice.suffixOf(".hidden"), "");
    EXPECT_EQ(choice.patternsOf({"PDF document (*.pdf)", "Pictures (*.jpg *.png)"}),
              (QStringList{"*.pdf", "*.jpg", "*.png"}));
    // With no filters the single pattern * lets every file show.
    EXPECT_EQ(choice.patternsOf({}), QStringList{"*"});
}

}  // namespace
}  // namespace saylark::app
