#pragma once
// What the window's detail column shows: the wizard while `extracting`, the
// conversation of `model` when it belongs to `selected`, the opening
// placeholder while `selected` is set without its model, and the wizard again
// when nothing is selected. All state lives on the main thread.
//
// The router owns the wizard's flow: a new one (a new wizard at its first
// step) is made each time a wizard comes back from the reading or opening
// state and each time "Save a conversation" is asked for, also while a
// wizard is shown; a text-size rebuild of the view finds the same flow. A
// save still running when its wizard goes away finishes into the library;
// quitting stops and waits for it.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

#include <vector>

#include "SaylarkCore/archive/UUID.hpp"
#include "wizard/ExtractFlow.hpp"

class QJSEngine;
class QQmlEngine;

namespace saylark::app {

class ConversationModel;
class LibraryStore;
class SaveRun;
struct LibraryItem;

class MacRouter : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("conversation/ConversationModel.hpp")
    QML_NAMED_ELEMENT(Router)
    QML_SINGLETON
    Q_PROPERTY(QString selected READ selectedText NOTIFY selectedChanged)
    Q_PROPERTY(saylark::app::ConversationModel* model READ model NOTIFY modelChanged)
    Q_PROPERTY(bool extracting READ extracting NOTIFY extractingChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString openingTitle READ openingTitle NOTIFY stateChanged)
    Q_PROPERTY(saylark::app::ExtractFlow* flow READ flow NOTIFY flowChanged)

public:
    enum State { Wizard, Reading, Opening, Idle };
    Q_ENUM(State)

    // The singleton Router of `engine`: the router handed to it by provide(),
    // owned by C++; none (QML reports the error) when it was given none.
    static MacRouter* create(QQmlEngine* engine, QJSEngine*);
    // Hands `router` to `engine` as its Router, before the engine loads a
    // view that uses it; `router` must outlive the engine.
    static void provide(QQmlEngine& engine, MacRouter* router);

    // `library` (may be null in tests of the states alone) opens selections.
    // No default: QML would make its own Router with it.
    explicit MacRouter(LibraryStore* library, QObject* parent = nullptr);
    ~MacRouter() override;

    const std::optional<UUID>& selected() const { return selected_; }
    QString selectedText() const;
    ConversationModel* model() const { return model_.get(); }
    bool extracting() const { return extracting_; }
    State state() const;
    // The shown title of the selected item, or the empty text.
    QString openingTitle() const;

    void open(const LibraryItem& item);
    Q_INVOKABLE void openId(const QString& id);
    // "Save a conversation": the wizard at its welcome step, a new flow.
    Q_INVOKABLE void startExtraction();
    // A file opened from outside or chosen in the open panel (a path or a
    // file URL): imported on a worker thread, then opened; a failed import
    // changes nothing here.
    Q_INVOKABLE void importAndOpen(const QString& pathOrUrl);
    // The first look at the library: starts the wizard when the library
    // holds no conversation of the user's own (the sample is installed after
    // the window's first frame, see prepareAfterFirstFrame).
    Q_INVOKABLE void prepareLibrary();

    ExtractFlow* flow() const { return flow_; }
    // The launch switches and the system the wizard's flows work with; the
    // current flow is made anew with them (call before the views load).
    void setWizard(LaunchOptions launch, ExtractFlow::Environment environment);
    // Saves that went on after their wizard left.
    std::size_t leftSaves() const { return leftSaves_.size(); }

    // Sets the model of a finished load, unless the selection moved on.
    void finishLoad(const UUID& id, std::shared_ptr<ConversationModel> model);

signals:
    void selectedChanged();
    void modelChanged();
    void extractingChanged();
    void stateChanged();
    void flowChanged();

private:
    // Makes a new flow when a wizard state begins, releases it when one ends.
    void followState();
    void makeFlow();
    void setSelected(std::optional<UUID> id);
    void setModel(std::shared_ptr<ConversationModel> model);
    void setExtracting(bool on);
    // Opens the selected item through the library, off the main thread.
    void loadSelection();

    LibraryStore* library_;
    std::optional<UUID> selected_;
    std::shared_ptr<ConversationModel> model_;
    bool extracting_ = false;

    LaunchOptions launch_;
    ExtractFlow::Environment environment_;
    ExtractFlow* flow_ = nullptr;
    bool showingWizard_ = true;
    std::vector<std::unique_ptr<SaveRun>> leftSaves_;
};

}  // namespace saylark::app
