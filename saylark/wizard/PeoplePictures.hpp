#pragma once
// The image provider "wizard": the address-book photo of a people-list
// entry of the router's current flow, by entry id
// ("image://wizard/<percent-encoded id>"), cut round as every avatar is.
// Asked on the main thread (the pick rows load their pictures
// synchronously); an id without a photo gives an empty image.
#include <QPointer>
#include <QQuickImageProvider>

namespace saylark {
struct PersonSummary;
}

namespace saylark::app {

class MacRouter;

class PeoplePictures : public QQuickImageProvider {
public:
    explicit PeoplePictures(MacRouter* router);
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The entry's photo as an avatar; a null image without one (or for none).
    static QImage pictureOf(const PersonSummary* person, const QSize& requestedSize);

private:
    QPointer<MacRouter> router_;
};

}  // namespace saylark::app
