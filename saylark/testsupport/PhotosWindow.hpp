#pragma once
// Shared by the photos grid's benchmark and its tests: the photos page of one
// conversation in a window of its own engine (offscreen), made and shown, and
// waiting for its next frame. Main thread only.
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include "testsupport/QuickFrames.hpp"
#include "conversation/ConversationModel.hpp"
#include "shell/AppSetup.hpp"

namespace saylark::app {

struct PhotosWindow {
    PhotosWindow(ConversationModel* model, int width, int height) {
        addAppImportPath(engine);
        engine.rootContext()->setContextProperty(QStringLiteral("photosConversation"), model);
        addImageProviders(engine);
        engine.loadData(QStringLiteral(R"(
            import QtQuick
            import QtQuick.Window
            import Saylark.Conversation
            Window {
                width: %1; height: %2; visible: true
                PhotosView { anchors.fill: parent; conversation: photosConversation }
            })")
                            .arg(width)
                            .arg(height)
                            .toUtf8());
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
        grid = window ? window->findChild<QQuickItem*>(QStringLiteral("photoGrid")) : nullptr;
    }
    void nextFrame() { QuickFrames::next(window); }

    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    QQuickItem* grid = nullptr;  // the page's GridView
};

}  // namespace saylark::app
