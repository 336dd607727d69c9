#include "wizard/PeoplePictures.hpp"

#include <QUrl>

#include "shell/MacRouter.hpp"

namespace saylark::app {

PeoplePictures::PeoplePictures(MacRouter* router) : QQuickImageProvider(QQuickImageProvider::Image), router_(router) {}

QImage PeoplePictures::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    QImage image;
    ExtractFlow* flow = router_ ? router_->flow() : nullptr;
    const PersonSummary* person = flow ? flow->person(QUrl::fromPercentEncoding(id.toUtf8()).toStdString()) : nullptr;
    if (person && person->imageData)
        image.loadFromData(person->imageData->data(), static_cast<int>(person->imageData->size()));
    if (!image.isNull() && requestedSize.isValid())
        image = image.scaled(requestedSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    if (size) *size = image.size();
    return image;
}

}  // namespace saylark::app
