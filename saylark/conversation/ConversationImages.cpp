#include "conversation/ConversationImages.hpp"

#include <QQmlEngine>
#include <QQuickAsyncImageProvider>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QRunnable>
#include <QThreadPool>
#include <atomic>

#include "SaylarkCore/platform/LargeBuffers.hpp"
#include "conversation/AttachmentFiles.hpp"
#include "design/BrandImages.hpp"

namespace saylark::app {
namespace fs = std::filesystem;
namespace {

// The longer side asked for, else the viewer's full size.
int longerSide(QSize requested) {
    if (!requested.isValid() || requested.isEmpty()) return AttachmentFiles::fullImagePixels;
    return std::min(std::max(requested.width(), requested.height()), AttachmentFiles::fullImagePixels);
}

}  // namespace

// The provider

namespace {

using Shared = ConversationImages::Shared;

// One decode on the provider's pool. The response lives on Qt's image
// thread; the job tells it through a queued signal, which goes nowhere once
// the response is gone.
class ImageJob : public QObject, public QRunnable {
    Q_OBJECT
public:
    ImageJob(std::shared_ptr<Shared> shared, QString id, QSize requested, std::shared_ptr<std::atomic_bool> cancelled)
        : shared_(std::move(shared)), id_(std::move(id)), requested_(requested), cancelled_(std::move(cancelled)) {}
    void run() override {
        QImage image;
        if (!cancelled_->load()) image = decode();
        emit done(image);
    }
signals:
    void done(QImage image);

private:
    // "<revision>/me", "<revision>/them", "<revision>/participant/<p>",
    // "<revision>/preview/<message>/<attachment>".
    QImage decode() const {
        const QStringList parts = id_.split(QLatin1Char('/'));
        if (parts.size() < 2 || parts[1] == QLatin1String("preview") || parts[1] == QLatin1String("full"))
            return decodePart(parts);
        // People's pictures are shown as avatars: the centre square in a circle.
        const int side = requested_.width() > 0 ? std::min(requested_.width(), 1024) : 256;
        return circularPhoto(decodePart(parts), side);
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
        if (kind == QLatin1String("them")) {
            if (photos->them) return ConversationImages::decodeBytes(*photos->them, requested_);
            if (!files->pictures.empty() && files->pictures.front())
                return ConversationImages::decodeBytes(*files->pictures.front(), requested_);
            return {};
        }
        if (kind == QLatin1String("participant") && parts.size() == 3) {
            bool ok = false;
            const qsizetype p = parts[2].toLongLong(&ok);
            if (!ok || p < 0 || p >= static_cast<qsizetype>(files->pictures.size()) || !files->pictures[p]) return {};
            return ConversationImages::decodeBytes(*files->pictures[static_cast<std::size_t>(p)], requested_);
        }
        if ((kind == QLatin1String("preview") || kind == QLatin1String("full")) && parts.size() == 4) {
            bool okMessage = false, okIndex = false;
            const auto* a = files->attachment(parts[2].toLongLong(&okMessage), parts[3].toLongLong(&okIndex));
            if (!okMessage || !okIndex || !a) return {};
            if (kind == QLatin1String("full")) return ConversationImages::fullImage(files->folder, *a);
            // The revision plays no part in a preview: the key leaves it out.
            const bool sized = requested_.isValid() && !requested_.isEmpty();
            const QString key = QStringList(parts.mid(1)).join(QLatin1Char('/')) + QLatin1Char('@') +
                                QString::number(requested_.width()) + QLatin1Char('x') + QString::number(requested_.height());
            if (sized) {
                if (auto cached = shared_->thumbnails.find(key)) return *cached;
            }
            if (cancelled_->load()) return {};
            QImage image = ConversationImages::previewImage(files->folder, *a, requested_);
            if (sized) shared_->thumbnails.insert(key, image);
            return image;
        }
        return {};
    }

    std::shared_ptr<Shared> shared_;
    QString id_;
    QSize requested_;
    std::shared_ptr<std::atomic_bool> cancelled_;
};

class PictureResponse : public QQuickImageResponse {
    Q_OBJECT
public:
    PictureResponse(std::shared_ptr<Shared> shared, const QString& id, QSize requested, QThreadPool& pool)
        : cancelled_(std::make_shared<std::atomic_bool>(false)) {
        auto* job = new ImageJob(std::move(shared), id, requested, cancelled_);
        connect(job, &ImageJob::done, this, &PictureResponse::finish, Qt::QueuedConnection);
        pool.start(job);
    }
    QQuickTextureFactory* textureFactory() const override {
        return QQuickTextureFactory::textureFactoryForImage(image_);
    }
    QString errorString() const override { return image_.isNull() ? QStringLiteral("no image") : QString(); }
    void cancel() override { cancelled_->store(true); }

private:
    void finish(const QImage& image) {
        image_ = image;
        emit finished();
    }
    QImage image_;
    std::shared_ptr<std::atomic_bool> cancelled_;
};

class ConversationImageProvider : public QQuickAsyncImageProvider {
public:
    explicit ConversationImageProvider(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {
        pool_.setMaxThreadCount(2);
    }
    ~ConversationImageProvider() override { pool_.waitForDone(); }
    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override {
        return new PictureResponse(shared_, id, requestedSize, pool_);
    }

private:
    std::shared_ptr<Shared> shared_;
    QThreadPool pool_;
};

}  // namespace

// ConversationImages

const ConversationImages::AttachmentFile* ConversationImages::Files::attachment(std::int64_t message,
                                                                               std::int64_t index) const {
    if (message < 0 || message + 1 >= static_cast<std::int64_t>(firstAttachment.size()) || index < 0) return nullptr;
    const std::size_t at = firstAttachment[static_cast<std::size_t>(message)] + static_cast<std::size_t>(index);
    return at < firstAttachment[static_cast<std::size_t>(message) + 1] ? &attachments[at] : nullptr;
}

ConversationImages::ConversationImages(const ThreadArchive& archive, fs::path folder, QObject* parent)
    : QObject(parent), shared_(std::make_shared<Shared>()),
      name_(QStringLiteral("conversation-%1").arg(reinterpret_cast<quintptr>(this), 0, 16)) {
    auto files = std::make_shared<Files>();
    files->folder = std::move(folder);
    LargeBuffers::reserve(files->firstAttachment, archive.messages.size() + 1);
    std::size_t attachments = 0;
    for (const Message& m : archive.messages) attachments += m.attachments.size();
    LargeBuffers::reserve(files->attachments, attachments);
    for (const Message& m : archive.messages) {
        files->firstAttachment.push_back(files->attachments.size());
        for (const Attachment& a : m.attachments)
            files->attachments.push_back({a.preview, a.path, a.kind, a.missing, a.original});
    }
    files->firstAttachment.push_back(files->attachments.size());
    for (const Participant& p : archive.participants) files->pictures.push_back(p.imageData);
    hasThem_ = !files->pictures.empty() && files->pictures.front().has_value();
    shared_->files = std::move(files);
    shared_->photos = std::make_shared<const Photos>();
}

ConversationImages::~ConversationImages() {
    {
        std::lock_guard guard(shared_->lock);
        shared_->files.reset();
        shared_->photos.reset();
    }
    if (engine_) engine_->removeImageProvider(name_);
}

void ConversationImages::setPhotos(std::optional<Bytes> me, std::optional<Bytes> them) {
    hasMe_ = me.has_value();
    bool firstPicture = false;
    {
        std::lock_guard guard(shared_->lock);
        firstPicture = shared_->files && !shared_->files->pictures.empty() && shared_->files->pictures.front();
        shared_->photos = std::make_shared<const Photos>(Photos{std::move(me), std::move(them)});
        hasThem_ = shared_->photos->them.has_value() || firstPicture;
    }
    ++revision_;
    emit photosChanged();
}

void ConversationImages::attach(QQmlEngine* engine) {
    if (engine_ || !engine) return;
    engine_ = engine;
    engine->addImageProvider(name_, new ConversationImageProvider(shared_));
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
    if (a.missing || !a.path || a.kind != AttachmentKind::image) return {};
    return decodeFile(*a.path, requested);
}

QImage ConversationImages::fullImage(const fs::path& folder, const AttachmentFile& a) {
    Attachment attachment;
    attachment.original = a.original;
    attachment.path = a.path;
    attachment.preview = a.preview;
    attachment.missing = a.missing;
    const auto found = AttachmentFiles::find(folder, attachment);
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
