#include "shell/AppSetup.hpp"

#include <QCoreApplication>
#include <QFont>
#include <QQmlEngine>
#include <QtQml/qqml.h>

#include "design/BrandImages.hpp"
#include "design/Design.hpp"
#include "design/DisplayPrefs.hpp"
#include "design/Symbols.hpp"
#include "shell/LibraryStore.hpp"
#include "shell/MacRouter.hpp"

namespace saylark::app {

void configureApplication() {
    QCoreApplication::setOrganizationName(QStringLiteral("saylark"));
    QCoreApplication::setApplicationName(QStringLiteral("saylark"));
    Fonts::registerBrandFonts();
    Symbols::registerFont();
    QFont::insertSubstitution(QStringLiteral("Inter"), QStringLiteral("Noto Color Emoji"));
}

void registerAppObjects(LibraryStore* library, MacRouter* router) {
    // A module of their own: the compiled module "Saylark" takes no additions.
    qmlRegisterSingletonInstance("SaylarkApp", 1, 0, "Library", library);
    qmlRegisterSingletonInstance("SaylarkApp", 1, 0, "Router", router);
}

void addImageProviders(QQmlEngine& engine) {
    engine.addImageProvider(QStringLiteral("brand"), new BrandImageProvider());
}

}  // namespace saylark::app
