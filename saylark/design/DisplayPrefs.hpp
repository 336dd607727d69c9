#pragma once
// The two display preferences, stored in QSettings: "sl.theme" ("dark",
// "light", anything else follows the system) and "sl.textStep" (0 to 8; a
// missing, negative or non-integer value is unset and sizes text as step 2).
// The object keeps the palette's appearance in step with them and offers the
// toolbar control's three actions.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <array>

class QQmlEngine;
class QJSEngine;
class QSettings;

namespace saylark::app {

inline constexpr std::array<double, 9> textScaleFactors{0.85, 0.92, 1.0, 1.1, 1.2, 1.32, 1.46, 1.62, 1.8};

// The factor of a stored step: the table's entry at min(step, 8), 1.0 when
// the step is negative (unset).
double textScaleFactor(int storedStep);

class DisplayPrefs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString theme READ theme NOTIFY themeChanged)
    Q_PROPERTY(int textStep READ textStep NOTIFY textStepChanged)
    Q_PROPERTY(int effectiveStep READ effectiveStep NOTIFY textStepChanged)
    Q_PROPERTY(double textFactor READ textFactor NOTIFY textStepChanged)
    Q_PROPERTY(bool canShrink READ canShrink NOTIFY textStepChanged)
    Q_PROPERTY(bool canGrow READ canGrow NOTIFY textStepChanged)
    Q_PROPERTY(bool systemDark READ systemDark WRITE setSystemDark NOTIFY appearanceChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY appearanceChanged)

public:
    static constexpr const char* themeKey = "sl.theme";
    static constexpr const char* textStepKey = "sl.textStep";

    static DisplayPrefs* instance();
    static DisplayPrefs* create(QQmlEngine*, QJSEngine*);

    QString theme() const { return theme_; }
    int textStep() const { return step_; }
    int effectiveStep() const { return step_ >= 0 ? step_ : 2; }
    double textFactor() const { return textScaleFactor(step_); }
    // Disabled only at the ends exactly: a step stored above 8 elsewhere can
    // still be lowered and raised (raising stores 8).
    bool canShrink() const { return effectiveStep() != 0; }
    bool canGrow() const { return effectiveStep() != 8; }
    bool systemDark() const { return systemDark_; }
    void setSystemDark(bool dark);
    // The appearance the window is drawn in.
    bool dark() const;

    // "A−" and "A+": one step from the effective step, clamped to 0...8.
    Q_INVOKABLE void smaller();
    Q_INVOKABLE void larger();
    // Stores "light" while the window is dark, otherwise "dark".
    Q_INVOKABLE void toggleTheme();

    // Reads both preferences again (after another process changed them).
    void reload();

signals:
    void themeChanged();
    void textStepChanged();
    void appearanceChanged();

protected:
    // Follows the system's appearance when its palette changes while running.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DisplayPrefs(QObject* parent = nullptr);
    void storeStep(int step);
    void storeTheme(const QString& theme);
    void updatePalette();

    QString theme_;
    int step_ = -1;
    bool systemDark_ = false;
};

}  // namespace saylark::app
