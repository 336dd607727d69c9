#pragma once
// The image provider "wizard": the address-book photo of a people-list
// entry of the current flow (the router's), by entry id
// ("image://wizard/<percent-encoded id>"), cut round as every avatar is.
// Asked on the main thread (the pick rows load their pictures
// synchronously); an id without a photo gives an empty image.
#include <QQuickImageProvider>
#include <functional>

namespace saylark {
struct PersonSummary;
}

namespace saylark::app {

class ExtractFlow;

class PeoplePictures : public QQuickImageProvider {
public:
    // The flow whose people are asked for, or none.
    using CurrentFlow = std::function<ExtractFlow*()>;
    explicit PeoplePictures(CurrentFlow currentFlow);
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The entry's photo as an avatar; a null image without one (or for none).
    static QImage pictureOf(const PersonSummary* person, const QSize& requestedSize);

private:
    CurrentFlow currentFlow_;
};

}  // namespace saylark::app
