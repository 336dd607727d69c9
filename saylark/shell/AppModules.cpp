// The application's QML modules, linked statically: every program that loads
// the views links this file (the target saylark_app), which makes each
// module's plugin known to the engines, from the controls' style up to the
// shell's module.
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(SaylarkStylePlugin)
Q_IMPORT_QML_PLUGIN(SaylarkDesignPlugin)
Q_IMPORT_QML_PLUGIN(SaylarkServicesPlugin)
Q_IMPORT_QML_PLUGIN(SaylarkLibraryPlugin)
Q_IMPORT_QML_PLUGIN(SaylarkConversationPlugin)
Q_IMPORT_QML_PLUGIN(SaylarkReadingPlugin)
Q_IMPORT_QML_PLUGIN(SaylarkWizardPlugin)
Q_IMPORT_QML_PLUGIN(SaylarkShellPlugin)
