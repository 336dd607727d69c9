/*
 * Serves people's photos to the interface by entry id. The flow and the person are looked up anew
 * for each request, so neither is held after a flow ends.
 */
#include "wizard/PeoplePictures.hpp"

#include <QUrl>

#include "design/BrandImages.hpp"
#include "wizard/ExtractFlow.hpp"

namespace saylark::app {

PeoplePictures::PeoplePictures(CurrentFlow currentFlow)
    : QQuickImageProvider(QQuickImageProvider::Image), currentFlow_(std::move(currentFlow)) {}

QImage PeoplePictures::pictureOf(const PersonSummary* person, const QSize& requestedSize) {
    if (!person || !person->imageData) return {};
    QImage photo;
    photo.loadFromData(person->imageData->data(), static_cast<int>(person->imageData->size()));
    return avatarPicture(photo, requestedSize);
}

QImage PeoplePictures::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    // Calling an empty std::function would throw, so it counts as having no flow, which ends in a
    // null image.
    ExtractFlow* flow = currentFlow_ ? currentFlow_() : nullptr;
    const PersonSummary* person = flow ? flow->person(QUrl::fromPercentEncoding(id.toUtf8()).toStdString()) : nullptr;
    QImage image = pictureOf(person, requestedSize);
    // Reports the size of the picture returned, not the requested one.
    if (size) *size = image.size();
    return image;
}

}  // namespace saylark::app
