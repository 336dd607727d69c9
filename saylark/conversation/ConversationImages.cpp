#include "conversation/ConversationImages.hpp"

#include <QQmlEngine>
#include <QQuickAsyncImageProvider>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QRunnable>
#include <QThreadPool>
#include <atomic>

#include "library/AttachmentFiles.hpp"
#include "design/BrandImages.hpp"

namespace saylark::app {
namespace fs = std::filesystem;
namespace {

// The longer side asked for, else the viewer's full size.
int longerSide(QSize requested) {
    if (!requested.isValid() || requested.isEmpty()) return AttachmentFiles::fullImagePixels;
    return std::min(std::max(requested.width(), requested.height()), AttachmentFiles::fullImagePixels);
}

// A thumbnail asked for at a width and a height is made to cover that box
// exactly (scaled to fill, the centre kept), as the views draw it cropped: a
// cell then draws its picture pixel for pixel, with no scaling in each frame.
// It is decoded at twice the box, which covers pictures up to 2:1.
QSize coverBound(QSize requested) {
    return {std::min(2 * requested.width(), AttachmentFiles::fullImagePixels),
            std::min(2 * requested.height(), AttachmentFiles::fullImagePixels)};
}

QImage covering(const QImage& image, QSize box) {
    if (image.isNull() || image.size() == box) return image;
    const QImage scaled = image.scaled(box, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - box.width()) / 2, (scaled.height() - box.height()) / 2, box.width(),
                       box.height());
}

}  // namespace

// The provider

namespace {

using Shared = ConversationImages::Shared;

class PictureResponse;

// One decode on the provider's pool. It answers its response from the worker
// itself: the engine keeps a response until it says it is finished, so the
// pointer stays good, and nothing is posted to the response's thread (the
// engine's image thread), which stops when the engine goes, possibly while
// the decode runs. A cancelled job, or one whose engine is gone, decodes
// nothing but still answers.
class ImageJob : public QRunnable {
public:
    ImageJob(std::shared_ptr<Shared> shared, QString id, QSize requested, std::shared_ptr<std::atomic_bool> cancelled,
             std::shared_ptr<const std::atomic_bool> engineGone, PictureResponse* response)
        : shared_(std::move(shared)),
          id_(std::move(id)),
          requested_(requested),
          cancelled_(std::move(cancelled)),
          engineGone_(std::move(engineGone)),
          response_(response) {}
    void run() override;

private:
    bool wanted() const { return !cancelled_->load() && !engineGone_->load(); }
    // "<revision>/me", "<revision>/them", "<revision>/participant/<p>",
    // "<revision>/preview/<message>/<attachment>".
    QImage decode() const {
        const QStringList parts = id_.split(QLatin1Char('/'));
        if (parts.size() < 2 || parts[1] == QLatin1String("preview") || parts[1] == QLatin1String("full"))
            return decodePart(parts);
        // People's pictures are shown as avatars: the centre square in a circle.
        return avatarPicture(decodePart(parts), requested_);
    }
    QImage decodePart(const QStringList& parts) const {
        std::shared_ptr<const ConversationImages::Files> files;
        std::shared_ptr<const ConversationImages::Photos> photos;
        {
            std::lock_guard guard(shared_->lock);
            files = shared_->files;
            photos = shared_->photos;
        }
        if (!files || !photos || parts.size() < 2) return {};
        const QString& kind = parts[1];
        if (kind == QLatin1String("me") && photos->me) return ConversationImages::decodeBytes(*photos->me, requested_);
        if (kind == QLatin1String("them"))
            return photos->them ? ConversationImages::decodeBytes(*photos->them, requested_) : QImage();
        if (kind == QLatin1String("participant") && parts.size() == 3) {
            bool ok = false;
            const auto* picture = files->picture(parts[2].toLongLong(&ok));
            if (!ok || !picture || !*picture) return {};
            return ConversationImages::decodeBytes(**picture, requested_);
        }
        if ((kind == QLatin1String("preview") || kind == QLatin1String("full")) && parts.size() == 4) {
            bool okMessage = false, okIndex = false;
            const auto a = files->attachment(parts[2].toLongLong(&okMessage), parts[3].toLongLong(&okIndex));
            if (!okMessage || !okIndex || !a) return {};
            if (kind == QLatin1String("full")) return ConversationImages::fullImage(files->folder, *a);
            // The revision plays no part in a preview: the key leaves it out.
            const bool sized = requested_.isValid() && !requested_.isEmpty();
            const QString key = QStringList(parts.mid(1)).join(QLatin1Char('/')) + QLatin1Char('@') +
                                QString::number(requested_.width()) + QLatin1Char('x') +
                                QString::number(requested_.height());
            if (sized) {
                if (auto cached = shared_->thumbnails.find(key)) return *cached;
            }
            if (!wanted()) return {};
            QImage image = sized ? covering(ConversationImages::previewImage(files->folder, *a, coverBound(requested_)),
                                            requested_)
                                 : ConversationImages::previewImage(files->folder, *a, requested_);
            if (sized) shared_->thumbnails.insert(key, image);
            return image;
        }
        return {};
    }

    std::shared_ptr<Shared> shared_;
    QString id_;
    QSize requested_;
    std::shared_ptr<std::atomic_bool> cancelled_;
    std::shared_ptr<const std::atomic_bool> engineGone_;
    PictureResponse* response_;
};

// Made on the engine's image thread; finished from the worker that decoded
// (any thread may say a response is finished). The engine reads the image
// only after that, on its own thread.
class PictureResponse : public QQuickImageResponse {
    Q_OBJECT
public:
    PictureResponse(std::shared_ptr<Shared> shared, const QString& id, QSize requested, QThreadPool& pool,
                    std::shared_ptr<const std::atomic_bool> engineGone)
        : cancelled_(std::make_shared<std::atomic_bool>(false)) {
        pool.start(new ImageJob(std::move(shared), id, requested, cancelled_, std::move(engineGone), this));
    }
    QQuickTextureFactory* textureFactory() const override {
        std::lock_guard guard(lock_);
        return QQuickTextureFactory::textureFactoryForImage(image_);
    }
    QString errorString() const override {
        std::lock_guard guard(lock_);
        return image_.isNull() ? QStringLiteral("no image") : QString();
    }
    void cancel() override { cancelled_->store(true); }
    // Called once, by the job; the engine may delete this as soon as it is called.
    void finish(QImage image) {
        {
            std::lock_guard guard(lock_);
            image_ = std::move(image);
        }
        emit finished();
    }

private:
    mutable std::mutex lock_;
    QImage image_;
    std::shared_ptr<std::atomic_bool> cancelled_;
};

void ImageJob::run() {
    QImage image;
    if (wanted()) image = decode();
    response_->finish(std::move(image));
}

class ConversationImageProvider : public QQuickAsyncImageProvider {
public:
    ConversationImageProvider(std::shared_ptr<Shared> shared, std::shared_ptr<const std::atomic_bool> engineGone)
        : shared_(std::move(shared)), engineGone_(std::move(engineGone)) {
        pool_.setMaxThreadCount(2);
    }
    ~ConversationImageProvider() override { pool_.waitForDone(); }
    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override {
        return new PictureResponse(shared_, id, requestedSize, pool_, engineGone_);
    }

private:
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<const std::atomic_bool> engineGone_;
    QThreadPool pool_;
};

}  // namespace

// ConversationImages

std::optional<ConversationImages::AttachmentFile> ConversationImages::Files::attachment(std::int64_t message,
                                                                                        std::int64_t index) const {
    const auto& messages = archive->messages;
    if (message < 0 || message >= static_cast<std::int64_t>(messages.size()) || index < 0) return std::nullopt;
    const auto& attachments = messages[static_cast<std::size_t>(message)].attachments;
    if (index >= static_cast<std::int64_t>(attachments.size())) return std::nullopt;
    const Attachment& a = attachments[static_cast<std::size_t>(index)];
    return AttachmentFile{a.preview, a.path, a.kind, a.missing, a.original, a.bytes};
}

const std::optional<Bytes>* ConversationImages::Files::picture(std::int64_t participant) const {
    const auto& all = archive->participants;
    if (participant < 0 || participant >= static_cast<std::int64_t>(all.size())) return nullptr;
    return &all[static_cast<std::size_t>(participant)].imageData;
}

ConversationImages::ConversationImages(std::shared_ptr<const ThreadArchive> archive, fs::path folder, QObject* parent)
    : QObject(parent),
      shared_(std::make_shared<Shared>()),
      name_(QStringLiteral("conversation-%1").arg(reinterpret_cast<quintptr>(this), 0, 16)) {
    shared_->files = std::make_shared<const Files>(Files{std::move(folder), std::move(archive)});
    shared_->photos = std::make_shared<const Photos>();
}

ConversationImages::~ConversationImages() {
    {
        std::lock_guard guard(shared_->lock);
        shared_->files.reset();
        shared_->photos.reset();
    }
    // A provider can outlive its engine's image thread (which keeps answered
    // responses it no longer runs for): it then holds this, but no pixels.
    shared_->thumbnails.clear();
    if (engine_) engine_->removeImageProvider(name_);
}

void ConversationImages::setArchive(std::shared_ptr<const ThreadArchive> archive) {
    std::lock_guard guard(shared_->lock);
    if (shared_->files)
        shared_->files = std::make_shared<const Files>(Files{shared_->files->folder, std::move(archive)});
}

void ConversationImages::setPhotos(std::optional<Bytes> me, std::optional<Bytes> them) {
    hasMe_ = me.has_value();
    hasThem_ = them.has_value();
    {
        std::lock_guard guard(shared_->lock);
        shared_->photos = std::make_shared<const Photos>(Photos{std::move(me), std::move(them)});
    }
    ++revision_;
    emit photosChanged();
}

void ConversationImages::attach(QQmlEngine* engine) {
    if (engine_ || !engine) return;
    engine_ = engine;
    // Decodes still waiting when the engine goes are skipped: nothing would show them.
    auto engineGone = std::make_shared<std::atomic_bool>(false);
    connect(engine, &QObject::destroyed, engine, [engineGone] { engineGone->store(true); });
    engine->addImageProvider(name_, new ConversationImageProvider(shared_, engineGone));
}

void ConversationImages::attachToCaller() const {
    if (engine_) return;
    if (auto* engine = qobject_cast<QQmlEngine*>(qjsEngine(this)))
        const_cast<ConversationImages*>(this)->attach(engine);
}

QUrl ConversationImages::url(const QString& path) const {
    attachToCaller();
    return QUrl(QStringLiteral("image://%1/%2/%3").arg(name_).arg(revision_).arg(path));
}

QUrl ConversationImages::mePhoto() const { return hasMe_ ? url(QStringLiteral("me")) : QUrl(); }
QUrl ConversationImages::themPhoto() const { return hasThem_ ? url(QStringLiteral("them")) : QUrl(); }

QUrl ConversationImages::participantPicture(int participant) const {
    return url(QStringLiteral("participant/%1").arg(participant));
}

QUrl ConversationImages::preview(qint64 message, int attachment) const {
    return url(QStringLiteral("preview/%1/%2").arg(message).arg(attachment));
}

QUrl ConversationImages::fullPicture(qint64 message, int attachment) const {
    return url(QStringLiteral("full/%1/%2").arg(message).arg(attachment));
}

QImage ConversationImages::previewImage(const fs::path& folder, const AttachmentFile& a, QSize requested) {
    if (const auto stored = AttachmentFiles::storedFile(folder, a.preview)) {
        QImage image = decodeFile(*stored, requested);
        if (!image.isNull()) return image;
    }
    if (a.kind != AttachmentKind::image) return {};
    const AttachmentFiles::Source source = AttachmentFiles::checkSource(a.record());
    return source.state == AttachmentFiles::SourceState::usable ? decodeFile(source.path, requested) : QImage();
}

Attachment ConversationImages::AttachmentFile::record() const {
    Attachment attachment;
    attachment.original = original;
    attachment.path = path;
    attachment.preview = preview;
    attachment.missing = missing;
    attachment.kind = kind;
    attachment.bytes = bytes;
    return attachment;
}

QImage ConversationImages::fullImage(const fs::path& folder, const AttachmentFile& a) {
    const auto found = AttachmentFiles::find(folder, a.record());
    return found ? AttachmentFiles::decodeImage(found->path.string(), AttachmentFiles::fullImagePixels) : QImage();
}

QImage ConversationImages::decodeFile(const fs::path& path, QSize requested) {
    return AttachmentFiles::decodeImage(path.string(), longerSide(requested));
}

QImage ConversationImages::decodeBytes(const Bytes& bytes, QSize requested) {
    if (static_cast<std::int64_t>(bytes.size()) > maxFileBytes) return {};
    return AttachmentFiles::decodeImage(bytes, longerSide(requested));
}

}  // namespace saylark::app

#include "ConversationImages.moc"
