#pragma once
// What the application and its QML tests set up alike: application names
// (QSettings' location), fonts, and the shared objects registered with QML.
class QQmlEngine;

namespace saylark::app {

class LibraryStore;
class MacRouter;

void configureApplication();
// Registers the shared objects as the singletons `Library` and `Router` of the
// module "SaylarkApp"; they must outlive every engine.
void registerAppObjects(LibraryStore* library, MacRouter* router);
// The image provider "brand" (logo mark, round photos) for one engine.
void addImageProviders(QQmlEngine& engine);

}  // namespace saylark::app
