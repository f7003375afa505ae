// PanelTheme in QML: an attached object per view (`color: PanelTheme.accent`) that resolves every colour
// of the theme tables for the window that view is in: the theme AppearanceState publishes, dark or light by
// the window's override, the application's appearance or the system's, and the increase-contrast option.
// One signal, changed(), follows any change that alters one of its values (nothing when a change leaves
// them as they were), so every binding re-reads its colour. Also the fonts and the accessibility options
// the views follow. Main thread.
#pragma once

#include "settings/interface_settings.h"
#include "ui/look/appearance_palette.h"

#include <QColor>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <cstdint>

class QQuickItem;
class QQuickWindow;

namespace ui {

class PanelThemeAttached final : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(QColor card READ card NOTIFY changed)
    Q_PROPERTY(QColor subdued READ subdued NOTIFY changed)
    Q_PROPERTY(QColor border READ border NOTIFY changed)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY changed)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY changed)
    Q_PROPERTY(QColor mixerSecondary READ mixerSecondary NOTIFY changed)
    Q_PROPERTY(QColor warning READ warning NOTIFY changed)
    Q_PROPERTY(QColor warningSurface READ warningSurface NOTIFY changed)
    Q_PROPERTY(QColor danger READ danger NOTIFY changed)
    Q_PROPERTY(QColor dangerSurface READ dangerSurface NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor accentSurface READ accentSurface NOTIFY changed)
    Q_PROPERTY(QColor outputText READ outputText NOTIFY changed)
    Q_PROPERTY(QColor outputSecondary READ outputSecondary NOTIFY changed)
    Q_PROPERTY(QColor outputSurface READ outputSurface NOTIFY changed)
    Q_PROPERTY(QColor outputBorder READ outputBorder NOTIFY changed)
    // The four system colours (separator, labels, control background).
    Q_PROPERTY(QColor separator READ separator NOTIFY changed)
    Q_PROPERTY(QColor secondaryLabel READ secondaryLabel NOTIFY changed)
    Q_PROPERTY(QColor tertiaryLabel READ tertiaryLabel NOTIFY changed)
    Q_PROPERTY(QColor controlBackground READ controlBackground NOTIFY changed)
    Q_PROPERTY(double outputOpacity READ outputOpacity NOTIFY changed)
    // The two stops of mixerOutputGradient (top-leading to bottom-trailing).
    Q_PROPERTY(QColor mixerGradientStart READ mixerGradientStart NOTIFY changed)
    Q_PROPERTY(QColor mixerGradientEnd READ mixerGradientEnd NOTIFY changed)
    // The published theme's raw value.
    Q_PROPERTY(QString theme READ theme NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(bool increaseContrast READ increaseContrast NOTIFY changed)
    Q_PROPERTY(bool reduceTransparency READ reduceTransparency NOTIFY changed)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY changed)
    Q_PROPERTY(bool differentiateWithoutColor READ differentiateWithoutColor NOTIFY changed)
    // The interface's font family (Chinese and Latin) and its monospaced family (equal-width digits).
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString monoFamily READ monoFamily CONSTANT)
    // The weights the views ask for, as the faces of the family draw them (font.weight: PanelTheme.semibold).
    Q_PROPERTY(int regular READ regular CONSTANT)
    Q_PROPERTY(int medium READ medium CONSTANT)
    Q_PROPERTY(int semibold READ semibold CONSTANT)
    Q_PROPERTY(int bold READ bold CONSTANT)

  public:
    explicit PanelThemeAttached(QObject* attachee);

    QColor card() const { return get(ThemeColor::card); }
    QColor subdued() const { return get(ThemeColor::subdued); }
    QColor border() const { return get(ThemeColor::border); }
    QColor textPrimary() const { return get(ThemeColor::textPrimary); }
    QColor textSecondary() const { return get(ThemeColor::textSecondary); }
    QColor mixerSecondary() const { return get(ThemeColor::mixerSecondary); }
    QColor warning() const { return get(ThemeColor::warning); }
    QColor warningSurface() const { return get(ThemeColor::warningSurface); }
    QColor danger() const { return get(ThemeColor::danger); }
    QColor dangerSurface() const { return get(ThemeColor::dangerSurface); }
    QColor background() const { return get(ThemeColor::background); }
    QColor accent() const { return get(ThemeColor::accent); }
    QColor accentSurface() const { return get(ThemeColor::accentSurface); }
    QColor outputText() const { return get(ThemeColor::outputText); }
    QColor outputSecondary() const { return get(ThemeColor::outputSecondary); }
    QColor outputSurface() const { return get(ThemeColor::outputSurface); }
    QColor outputBorder() const { return get(ThemeColor::outputBorder); }
    QColor separator() const { return get(SystemColor::separator); }
    QColor secondaryLabel() const { return get(SystemColor::secondaryLabel); }
    QColor tertiaryLabel() const { return get(SystemColor::tertiaryLabel); }
    QColor controlBackground() const { return get(SystemColor::controlBackground); }
    double outputOpacity() const;
    QColor mixerGradientStart() const;
    QColor mixerGradientEnd() const;
    QString theme() const;
    bool dark() const;
    bool increaseContrast() const;
    bool reduceTransparency() const;
    bool reduceMotion() const;
    bool differentiateWithoutColor() const;
    static QString fontFamily();
    static QString monoFamily();
    static int regular();
    static int medium();
    static int semibold();
    static int bold();

    // A colour member (or system colour) by name (tests and C++ items); an unknown name is transparent.
    Q_INVOKABLE QColor named(const QString& member) const;

  signals:
    void changed();

  private:
    struct State {
        AppearanceTheme theme = AppearanceTheme::classic;
        bool dark = false;
        bool increaseContrast = false;
        bool reduceTransparency = false;
        bool reduceMotion = false;
        bool differentiateWithoutColor = false;
        bool operator==(const State&) const = default;
    };
    QColor get(ThemeColor color) const;
    QColor get(SystemColor color) const;
    const State& state() const;
    void hook() const;
    void windowMoved();
    void reevaluate();
    State compute() const;

    QPointer<QObject> attachee_;
    mutable QPointer<QQuickItem> item_;
    mutable QPointer<QQuickWindow> window_;
    mutable bool hooked_ = false;
    mutable State state_;
    mutable QMetaObject::Connection windowConnection_;
};

// The attaching type: PanelTheme.<member> in any QML object.
class PanelThemeQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(PanelTheme)
    QML_UNCREATABLE("PanelTheme is an attached type: read PanelTheme.<colour>.")
    QML_ATTACHED(ui::PanelThemeAttached)

  public:
    static PanelThemeAttached* qmlAttachedProperties(QObject* object) {
        return new PanelThemeAttached(object);
    }
};

// The colour as QML takes it.
QColor toQColor(std::uint32_t rgb, double alpha = 1);

} // namespace ui
