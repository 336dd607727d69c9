// Which attachment files the timeline hands to the desktop: a small folder of
// disguised programs, odd file kinds and escapes, and one real PDF; the
// desktop's opener is replaced by a handler that records what reached it.
#include <QDesktopServices>
#include <QTemporaryDir>
#include <QUrl>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "reading/timeline/AttachmentOpener.hpp"

namespace saylark::app {
namespace {

namespace fs = std::filesystem;
using AttachmentOpener::Verdict;

// Qt finds the handler's method by name at run time, so the class needs Q_OBJECT and a slot. Being
// declared in a .cpp file, it also needs the .moc include at the end.
class OpenedFiles : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> urls;
public slots:
    void record(const QUrl& url) { urls.push_back(url); }
};

// The temporary stream closes at the end of its statement, so the bytes are written before chmod
// runs. chmod sets the exact mode whatever the umask; the default has no execute bit.
void write(const fs::path& path, const std::string& bytes, unsigned mode = 0600) {
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), mode);
}

// The literal is split after \x7f because E and F are hex digits and would be read as part of the
// escape.
std::string elf() {
    std::string header(
        "\x7f"
        "ELF\x02\x01\x01",
        7);
    header.resize(64, '\0');
    header[16] = 2;  // an executable
    header[18] = 0x3e;
    return header;
}

// The length is given because the bytes contain zeros; without it the string would end after the
// first four.
const std::string kJpeg("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
const std::string kPdf = "%PDF-1.4\n1 0 obj << >> endobj\ntrailer << >>\n%%EOF\n";

TEST(AttachmentOpener, OnlyTheHarmlessFileOpens) {
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    const fs::path previews = folder / "previews";
    fs::create_directories(previews);
    write(previews / "elf.jpg", elf());
    write(previews / "entry.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c true\n");
    // The same bytes as the other JPEGs, so only the execute bit can cause the refusal.
    write(previews / "run.jpg", kJpeg, 0700);
    write(previews / "script.txt", "#!/bin/sh\necho hi\n");
    write(previews / "page.html", "<html><script>alert(1)</script></html>");
    ::mkfifo((previews / "fifo.jpg").c_str(), 0600);
    // The link's target is a plain JPEG, which leaves the link itself as the reason to refuse it.
    write(folder / "outside.jpg", kJpeg);
    fs::create_symlink(folder / "outside.jpg", previews / "link.jpg");
    // A real PDF one level above previews, so the refusal of ../escape.pdf comes from its place
    // and not its content.
    write(folder / "escape.pdf", kPdf);
    write(previews / "doc.pdf", kPdf);
    // This one also lies outside previews, but its case names it as the attachment's own
    // sourcePath, and it opens.
    write(folder / "source.pdf", kPdf);

    const struct {
        const char* name;    // the attachment's preview name
        fs::path candidate;  // the file found for it
        std::optional<std::string> sourcePath;
        Verdict verdict;
    } cases[] = {
        {"elf.jpg", previews / "elf.jpg", {}, Verdict::refused},
        {"entry.desktop", previews / "entry.desktop", {}, Verdict::refused},
        {"run.jpg", previews / "run.jpg", {}, Verdict::refused},
        {"script.txt", previews / "script.txt", {}, Verdict::refused},
        {"page.html", previews / "page.html", {}, Verdict::refused},
        {"fifo.jpg", previews / "fifo.jpg", {}, Verdict::refused},
        {"link.jpg", previews / "link.jpg", {}, Verdict::refused},
        {"../escape.pdf", previews / "../escape.pdf", {}, Verdict::refused},
        {"gone.jpg", previews / "gone.jpg", {}, Verdict::missing},
        {"doc.pdf", previews / "doc.pdf", {}, Verdict::open},
        {"other.jpg", folder / "source.pdf", (folder / "source.pdf").string(), Verdict::open},
    };
    OpenedFiles opened;
    // The handler takes every file URL in the process, so no desktop program starts. It points at
    // a local object and must be unset before that object goes away.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "record");
    for (const auto& c : cases) {
        Attachment attachment{"shown name"};
        attachment.preview = c.name;
        attachment.path = c.sourcePath;
        const auto check = AttachmentOpener::check(c.candidate, folder, attachment);
        EXPECT_EQ(check.verdict, c.verdict) << c.name;
        // open is called for every verdict on purpose: two recorded URLs from eleven cases show
        // that refused and missing files go no further.
        AttachmentOpener::open(check);
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(opened.urls.size(), 2u);
    // URLs arrive in case order, doc.pdf first. Both sides are compared as canonical paths, since
    // the temporary folder may itself be reached through a link.
    EXPECT_EQ(opened.urls[0].toLocalFile().toStdString(), fs::canonical(previews / "doc.pdf").string());
    EXPECT_EQ(opened.urls[1].toLocalFile().toStdString(), fs::canonical(folder / "source.pdf").string());
    EXPECT_EQ(AttachmentOpener::check(std::nullopt, folder, Attachment{}).verdict, Verdict::missing);
    EXPECT_EQ(AttachmentOpener::tooltip(Verdict::refused), "Not opened: this kind of file can run a program");
    EXPECT_EQ(AttachmentOpener::tooltip(Verdict::missing), "Not on this computer");
}

}  // namespace
}  // namespace saylark::app

#include "AttachmentOpenerTests.moc"
