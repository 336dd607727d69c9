#pragma once
// The images of one open conversation for QML: the user's and the other
// side's photos, the participants' pictures and the attachments' previews.
// One asynchronous image provider per conversation serves them, decoding on a
// thread pool of its own; QML gets ready URLs from the getters here, never
// builds them:
//
//   image://conversation-<n>/<revision>/me          the user's photo
//   image://conversation-<n>/<revision>/them        the other side's photo
//   image://conversation-<n>/<revision>/participant/<p>
//   image://conversation-<n>/<revision>/preview/<message>/<attachment>
//   image://conversation-<n>/<revision>/full/<message>/<attachment>
//
// Previews asked for at a size come at exactly that size, covering it
// (scaled to fill, the centre kept, as the views crop them), and are kept in
// a bounded least-recently-used cache (the grid's thumbnails), so a cell
// scrolled back in decodes nothing;
// a request whose cell scrolls out or is reused is cancelled before it runs.
//
// People's pictures come as circles (the centre square), ready for avatars.
// The revision goes up with each photo edit, so a changed photo gets a new
// URL and QML's image cache never shows the old one.
//
// Thread contract: the object lives on the main thread and is changed there
// only. The provider never reads the model: it reads immutable copies (the
// photos, the pictures, each attachment's file names), swapped whole under a
// lock; the attachments' names are read from the archive itself, shared with
// the model. Decoding opens regular files only (no FIFO, device or folder), at
// most `maxFileBytes` long, through the core's one image decoder (which
// refuses pictures of more than 64 megapixels). A decode answers its response
// from its worker and never posts to the engine's image thread; once the model
// or the engine is gone, the decodes still waiting read nothing and answer
// with no image.
//
// Others extend this provider: a new kind of image is one more path word in
// ImageJob::decode (see the .cpp), one getter here, and whatever it needs
// in the shared copies.
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "SaylarkCore/archive/Records.hpp"
#include "conversation/ImageCache.hpp"

class QQmlEngine;

namespace saylark::app {

class ConversationImages : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QUrl mePhoto READ mePhoto NOTIFY photosChanged)
    // The picture shown for the other side (ConversationModel::shownThemPhoto).
    Q_PROPERTY(QUrl themPhoto READ themPhoto NOTIFY photosChanged)
    Q_PROPERTY(int revision READ revision NOTIFY photosChanged)

public:
    static constexpr std::int64_t maxFileBytes = 256LL * 1024 * 1024;

    // What the provider needs of one attachment.
    struct AttachmentFile {
        std::optional<std::string> preview;  // a name in <folder>/previews/
        std::optional<std::string> path;     // the attachment's own file
        AttachmentKind kind = AttachmentKind::other;
        bool missing = false;
        std::optional<std::string> original;  // a stored full-size copy in <folder>/previews/
        std::int64_t bytes = 0;               // the recorded size
        // What the file lookups need of it.
        Attachment record() const;
    };
    // The archive the model shows (never changed: an edit of the names gives
    // the model a new one, with the same attachments and pictures).
    struct Files {
        std::filesystem::path folder;
        std::shared_ptr<const ThreadArchive> archive;
        std::optional<AttachmentFile> attachment(std::int64_t message, std::int64_t index) const;
        const std::optional<Bytes>* picture(std::int64_t participant) const;
    };
    // Replaced by each photo edit.
    struct Photos {
        std::optional<Bytes> me, them;
    };
    // What the provider reads, under its lock.
    struct Shared {
        ImageCache thumbnails;  // previews decoded at a size asked for
        std::mutex lock;
        std::shared_ptr<const Files> files;
        std::shared_ptr<const Photos> photos;
    };

    ConversationImages(std::shared_ptr<const ThreadArchive> archive, std::filesystem::path folder,
                       QObject* parent = nullptr);
    ~ConversationImages() override;

    void setPhotos(std::optional<Bytes> me, std::optional<Bytes> them);
    // Reads from the model's new archive after an edit, so the old one can go.
    void setArchive(std::shared_ptr<const ThreadArchive> archive);

    // Empty URLs where there is nothing to show.
    QUrl mePhoto() const;
    QUrl themPhoto() const;
    Q_INVOKABLE QUrl participantPicture(int participant) const;
    Q_INVOKABLE QUrl preview(qint64 message, int attachment) const;
    // The viewer's full picture of an attachment (see fullImage).
    Q_INVOKABLE QUrl fullPicture(qint64 message, int attachment) const;
    // The thumbnails held for the grid, in bytes (for tests and benchmarks).
    qsizetype cachedThumbnailBytes() const { return shared_->thumbnails.bytes(); }
    int revision() const { return revision_; }
    // The provider's name in the engine ("conversation-<n>").
    QString providerName() const { return name_; }

    // Decoding, callable from any thread. Null images for anything that is
    // not there, not a regular file, too large or not an image.
    // The preview of an attachment: the stored preview when its name is one
    // path component and it loads, else (images only) its own file when
    // that is usable (AttachmentFiles::checkSource).
    static QImage previewImage(const std::filesystem::path& folder, const AttachmentFile& attachment,
                               QSize requested = {});
    // The viewer's picture: the best file of the attachment (stored full-size
    // copy, own file, stored preview), its longer side at most 4096.
    static QImage fullImage(const std::filesystem::path& folder, const AttachmentFile& attachment);
    static QImage decodeFile(const std::filesystem::path& path, QSize requested = {});
    static QImage decodeBytes(const Bytes& bytes, QSize requested = {});

    // Puts the provider into the engine (once; later calls do nothing). The
    // getters do it themselves for the engine QML reaches this object from.
    void attach(QQmlEngine* engine);

signals:
    void photosChanged();

private:
    QUrl url(const QString& path) const;
    void attachToCaller() const;

    std::shared_ptr<Shared> shared_;
    QString name_;
    int revision_ = 0;
    bool hasThem_ = false;
    bool hasMe_ = false;
    QPointer<QQmlEngine> engine_;
};

}  // namespace saylark::app
