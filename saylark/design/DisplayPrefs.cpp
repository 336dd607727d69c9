/*
 * Keeps the stored theme and text step in memory and tells QML when they change. The toolbar
 * actions write to QSettings first and then update the copy, while reload goes the other way. Each
 * change that can affect dark or light ends in updatePalette, which hands the result of dark() to
 * the palette.
 */
#include "design/DisplayPrefs.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>
#include <QSettings>
#include <algorithm>

#include "design/Palette.hpp"

namespace saylark::app {
namespace {

// The stored step, or -1 when it is missing or not an integer.
int storedStep(const QSettings& settings) {
    const QVariant value = settings.value(DisplayPrefs::textStepKey);
    if (!value.isValid()) return -1;
    bool ok = false;
    const qlonglong step = value.toLongLong(&ok);
    if (!ok) return -1;
    // Clamped before narrowing, so 5,000,000,000 becomes 1,000,000 instead of a wrapped int, and
    // anything below -1 counts as unset.
    return static_cast<int>(std::clamp<qlonglong>(step, -1, 1'000'000));
}

// Whether the platform's own palette is a dark one.
bool platformIsDark() {
    if (!qGuiApp) return false;
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    // Lightness runs from 0 to 255, so the lower half counts as dark.
    return window.lightness() < 128;
}

}  // namespace

double textScaleFactor(int storedStep) {
    if (storedStep < 0) return 1.0;
    // Step 12 uses entry 8, which is 1.8.
    return textScaleFactors[static_cast<std::size_t>(std::min(storedStep, 8))];
}

DisplayPrefs* DisplayPrefs::instance() {
    static DisplayPrefs* prefs = new DisplayPrefs();  // lives as long as the process
    return prefs;
}

DisplayPrefs* DisplayPrefs::create(QQmlEngine*, QJSEngine*) {
    // Without this the QML engine could delete the object that the whole process shares.
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

DisplayPrefs::DisplayPrefs(QObject* parent) : QObject(parent), systemDark_(platformIsDark()) {
    if (qGuiApp) qGuiApp->installEventFilter(this);
    reload();
}

bool DisplayPrefs::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange) setSystemDark(platformIsDark());
    return QObject::eventFilter(watched, event);
}

void DisplayPrefs::reload() {
    QSettings settings;
    const QString theme = settings.value(themeKey).toString();
    const int step = storedStep(settings);
    if (theme != theme_) {
        // Stored before the signals, so that handlers reading dark() see the new theme.
        theme_ = theme;
        emit themeChanged();
        emit appearanceChanged();
    }
    if (step != step_) {
        step_ = step;
        emit textStepChanged();
    }
    // Also run when nothing changed, so the palette is set at construction even with no stored
    // theme.
    updatePalette();
}

bool DisplayPrefs::dark() const {
    if (theme_ == QLatin1String("dark")) return true;
    if (theme_ == QLatin1String("light")) return false;
    return systemDark_;
}

void DisplayPrefs::setSystemDark(bool isDark) {
    if (systemDark_ == isDark) return;
    systemDark_ = isDark;
    emit appearanceChanged();
    updatePalette();
}

// An unset step counts as 2, so the first press stores 1.
void DisplayPrefs::smaller() { storeStep(std::max(effectiveStep() - 1, 0)); }

void DisplayPrefs::larger() { storeStep(std::min(effectiveStep() + 1, 8)); }

void DisplayPrefs::toggleTheme() { storeTheme(dark() ? QStringLiteral("light") : QStringLiteral("dark")); }

void DisplayPrefs::storeStep(int step) {
    QSettings().setValue(textStepKey, step);
    if (step == step_) return;
    step_ = step;
    emit textStepChanged();
}

void DisplayPrefs::storeTheme(const QString& theme) {
    QSettings().setValue(themeKey, theme);
    if (theme == theme_) return;
    theme_ = theme;
    emit themeChanged();
    emit appearanceChanged();
    updatePalette();
}

void DisplayPrefs::updatePalette() { Palette::instance()->setDark(dark()); }

}  // namespace saylark::app
