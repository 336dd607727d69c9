// libvips first: glib's headers use names that Qt defines as macros.
#include <vips/vips.h>

#include "conversation/ConversationImages.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QQmlEngine>
#include <QQuickAsyncImageProvider>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QRunnable>
#include <QThreadPool>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SaylarkCore/platform/VipsRuntime.hpp"
#include "design/BrandImages.hpp"

namespace saylark::app {
namespace fs = std::filesystem;
namespace {

bool isOneComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The whole file, when it is a regular file of at most maxFileBytes. Opened
// without blocking, so a FIFO in its place answers at once.
std::optional<QByteArray> readRegularFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= ConversationImages::maxFileBytes) {
        QByteArray data(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
        qsizetype done = 0;
        while (done < data.size()) {
            const ssize_t n = ::read(fd, data.data() + done, static_cast<std::size_t>(data.size() - done));
            if (n <= 0) break;
            done += n;
        }
        data.truncate(done);
        bytes = std::move(data);
    }
    ::close(fd);
    return bytes;
}

QSize fitted(QSize size, QSize requested) {
    if (!requested.isValid() || requested.isEmpty()) return size;
    if (size.width() <= requested.width() && size.height() <= requested.height()) return size;
    return size.scaled(requested, Qt::KeepAspectRatio);
}

// What libvips can read and Qt cannot (HEIC among them), at most `requested`.
QImage decodeWithVips(const QByteArray& data, QSize requested) {
    if (!VipsRuntime::start()) return {};
    VipsImage* header = vips_image_new_from_buffer(data.constData(), static_cast<std::size_t>(data.size()), "",
                                                   "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
    if (!header) {
        vips_error_clear();
        return {};
    }
    const std::int64_t pixels = std::int64_t{vips_image_get_width(header)} * vips_image_get_height(header);
    const QSize target = fitted(QSize(vips_image_get_width(header), vips_image_get_height(header)), requested);
    g_object_unref(header);
    if (pixels <= 0 || pixels > ConversationImages::maxPixels) return {};
    VipsImage* thumb = nullptr;
    if (vips_thumbnail_buffer(const_cast<char*>(data.constData()), static_cast<std::size_t>(data.size()), &thumb,
                              std::max(1, target.width()), "height", std::max(1, target.height()), "size",
                              VIPS_SIZE_DOWN, nullptr) != 0) {
        vips_error_clear();
        return {};
    }
    VipsImage* srgb = nullptr;
    VipsImage* rgb = nullptr;
    QImage image;
    if (vips_colourspace(thumb, &srgb, VIPS_INTERPRETATION_sRGB, nullptr) == 0 &&
        vips_cast_uchar(srgb, &rgb, nullptr) == 0) {
        const int bands = vips_image_get_bands(rgb);
        std::size_t length = 0;
        void* memory = vips_image_write_to_memory(rgb, &length);
        if (memory && (bands == 3 || bands == 4)) {
            const QImage view(static_cast<const uchar*>(memory), vips_image_get_width(rgb), vips_image_get_height(rgb),
                              vips_image_get_width(rgb) * bands,
                              bands == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
            image = view.copy();
        }
        g_free(memory);
    }
    vips_error_clear();
    if (rgb) g_object_unref(rgb);
    if (srgb) g_object_unref(srgb);
    g_object_unref(thumb);
    return image;
}

QImage decodeData(const QByteArray& data, QSize requested) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (reader.canRead()) {
        const QSize size = reader.size();
        if (!size.isValid() || std::int64_t{size.width()} * size.height() > ConversationImages::maxPixels) return {};
        reader.setScaledSize(fitted(size, requested));
        return reader.read();
    }
    return decodeWithVips(data, requested);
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
        if (parts.size() < 2 || parts[1] == QLatin1String("preview")) return decodePart(parts);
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
        if (kind == QLatin1String("preview") && parts.size() == 4) {
            bool okMessage = false, okIndex = false;
            const auto* a = files->attachment(parts[2].toLongLong(&okMessage), parts[3].toLongLong(&okIndex));
            if (!okMessage || !okIndex || !a) return {};
            return ConversationImages::previewImage(files->folder, *a, requested_);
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
    files->firstAttachment.reserve(archive.messages.size() + 1);
    for (const Message& m : archive.messages) {
        files->firstAttachment.push_back(files->attachments.size());
        for (const Attachment& a : m.attachments) files->attachments.push_back({a.preview, a.path, a.kind, a.missing});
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

QImage ConversationImages::previewImage(const fs::path& folder, const AttachmentFile& a, QSize requested) {
    if (a.preview && isOneComponent(*a.preview)) {
        QImage image = decodeFile(folder / "previews" / *a.preview, requested);
        if (!image.isNull()) return image;
    }
    if (a.missing || !a.path || a.kind != AttachmentKind::image) return {};
    return decodeFile(*a.path, requested);
}

QImage ConversationImages::decodeFile(const fs::path& path, QSize requested) {
    const auto data = readRegularFile(path);
    return data ? decodeData(*data, requested) : QImage();
}

QImage ConversationImages::decodeBytes(const Bytes& bytes, QSize requested) {
    if (static_cast<std::int64_t>(bytes.size()) > maxFileBytes) return {};
    return decodeData(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size())),
                      requested);
}

}  // namespace saylark::app

#include "ConversationImages.moc"
