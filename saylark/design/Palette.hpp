#pragma once
// The application's colours. Three fixed colours, eleven that have a light and
// a dark value, and the eight topic colours (also adaptive). The palette
// follows `dark`, which the display preferences set; every view binds to the
// properties, so a change of appearance recolours the window without any view
// code running.
#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <cstdint>

class QQmlEngine;
class QJSEngine;

namespace saylark {
struct Topic;
}

namespace saylark::app {

struct AdaptiveColor {
    std::uint32_t light;
    std::uint32_t dark;
    QColor resolve(bool dark) const;
};

class Palette : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppPalette)  // "Palette" is taken by QtQuick
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QColor accentFixed READ accentFixed CONSTANT)
    Q_PROPERTY(QColor accentBright READ accentBright CONSTANT)
    Q_PROPERTY(QColor accentGreen READ accentGreen CONSTANT)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor surfaceRaised READ surfaceRaised NOTIFY changed)
    Q_PROPERTY(QColor fill READ fill NOTIFY changed)
    Q_PROPERTY(QColor border READ border NOTIFY changed)
    Q_PROPERTY(QColor ink READ ink NOTIFY changed)
    Q_PROPERTY(QColor inkSecondary READ inkSecondary NOTIFY changed)
    Q_PROPERTY(QColor inkMuted READ inkMuted NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor accentSoft READ accentSoft NOTIFY changed)
    Q_PROPERTY(QColor highlight READ highlight NOTIFY changed)
    Q_PROPERTY(QColor violet READ violet NOTIFY changed)
    Q_PROPERTY(QColor teal READ teal NOTIFY changed)
    Q_PROPERTY(QColor orange READ orange NOTIFY changed)
    Q_PROPERTY(QColor orchid READ orchid NOTIFY changed)
    Q_PROPERTY(QColor amber READ amber NOTIFY changed)
    Q_PROPERTY(QColor green READ green NOTIFY changed)
    Q_PROPERTY(QColor sky READ sky NOTIFY changed)
    Q_PROPERTY(QColor rose READ rose NOTIFY changed)
    Q_PROPERTY(QColor errorRed READ errorRed NOTIFY changed)
    Q_PROPERTY(QVariantList topicColors READ topicColors NOTIFY changed)

public:
    enum class Role {
        background,
        surface,
        surfaceRaised,
        fill,
        border,
        ink,
        inkSecondary,
        inkMuted,
        accent,
        accentSoft,
        highlight,
        violet,
        teal,
        orange,
        orchid,
        amber,
        green,
        sky,
        rose,
        errorRed,  // failure sentences
    };
    static constexpr int roleCount = 20;
    static constexpr int firstTopicRole = static_cast<int>(Role::violet);

    // The light and dark values of an adaptive role.
    static const AdaptiveColor& values(Role role);
    // The colour of `role` in the given appearance.
    static QColor color(Role role, bool dark) { return values(role).resolve(dark); }

    static constexpr std::uint32_t accentFixedHex = 0x3E68DE;
    static constexpr std::uint32_t accentBrightHex = 0x5B7CFA;
    static constexpr std::uint32_t accentGreenHex = 0x34D399;

    // The one palette of the process.
    static Palette* instance();
    static Palette* create(QQmlEngine*, QJSEngine*);

    bool dark() const { return dark_; }
    void setDark(bool dark);

    QColor accentFixed() const { return QColor::fromRgb(accentFixedHex); }
    QColor accentBright() const { return QColor::fromRgb(accentBrightHex); }
    QColor accentGreen() const { return QColor::fromRgb(accentGreenHex); }
    QColor background() const { return at(Role::background); }
    QColor surface() const { return at(Role::surface); }
    QColor surfaceRaised() const { return at(Role::surfaceRaised); }
    QColor fill() const { return at(Role::fill); }
    QColor border() const { return at(Role::border); }
    QColor ink() const { return at(Role::ink); }
    QColor inkSecondary() const { return at(Role::inkSecondary); }
    QColor inkMuted() const { return at(Role::inkMuted); }
    QColor accent() const { return at(Role::accent); }
    QColor accentSoft() const { return at(Role::accentSoft); }
    QColor highlight() const { return at(Role::highlight); }
    QColor violet() const { return at(Role::violet); }
    QColor teal() const { return at(Role::teal); }
    QColor orange() const { return at(Role::orange); }
    QColor orchid() const { return at(Role::orchid); }
    QColor amber() const { return at(Role::amber); }
    QColor green() const { return at(Role::green); }
    QColor sky() const { return at(Role::sky); }
    QColor rose() const { return at(Role::rose); }
    QColor errorRed() const { return at(Role::errorRed); }
    QVariantList topicColors() const;

    // The topic colour at a position of the list of eight (taken modulo 8).
    QColor topicColorAt(qint64 index) const;

signals:
    void changed();

private:
    explicit Palette(QObject* parent = nullptr) : QObject(parent) {}
    QColor at(Role role) const { return color(role, dark_); }
    bool dark_ = false;
};

// A topic's colour: inkMuted for an everyday topic, else the topic colour at
// id modulo 8.
QColor topicColor(bool isEveryday, qint64 id);
QColor topicColor(const Topic& topic);

}  // namespace saylark::app
