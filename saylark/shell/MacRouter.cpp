#include "shell/MacRouter.hpp"

#include <QUrl>
#include <type_traits>

#include "conversation/ConversationModel.hpp"
#include "conversation/OpenConversation.hpp"
#include "library/LibraryStore.hpp"
#include "services/EngineObjects.hpp"
#include "wizard/SaveRun.hpp"

namespace saylark::app {

namespace {

// The name the router is handed to an engine under.
constexpr const char* kEngineName = "saylarkRouter";

}  // namespace

// QML makes a singleton with its default constructor, when it has one, rather
// than calling create() (Qt 6.4): a router of its own, over no library.
static_assert(!std::is_default_constructible_v<MacRouter>);

MacRouter* MacRouter::create(QQmlEngine* engine, QJSEngine*) {
    return qobject_cast<MacRouter*>(EngineObjects::provided(engine, kEngineName));
}

void MacRouter::provide(QQmlEngine& engine, MacRouter* router) { EngineObjects::provide(engine, kEngineName, router); }

MacRouter::MacRouter(LibraryStore* library, QObject* parent) : QObject(parent), library_(library) {
    if (library_) connect(library_, &LibraryStore::itemsChanged, this, &MacRouter::stateChanged);
    connect(this, &MacRouter::stateChanged, this, &MacRouter::followState);
    makeFlow();
}

MacRouter::~MacRouter() {
    // Quitting: a save still running stops at its next report and is waited for.
    if (flow_) leftSaves_.push_back(flow_->takeRunningSave());
    delete flow_;
    leftSaves_.clear();
}

void MacRouter::setWizard(LaunchOptions launch, ExtractFlow::Environment environment) {
    launch_ = std::move(launch);
    environment_ = std::move(environment);
    makeFlow();
}

void MacRouter::makeFlow() {
    ExtractFlow* old = flow_;
    if (old) {
        if (auto run = old->takeRunningSave()) {
            SaveRun* raw = run.get();
            connect(
                raw, &SaveRun::done, this,
                [this, raw] { std::erase_if(leftSaves_, [raw](const auto& r) { return r.get() == raw; }); },
                Qt::QueuedConnection);
            leftSaves_.push_back(std::move(run));
        }
        old->release();
        old->deleteLater();
    }
    flow_ = new ExtractFlow(library_, launch_, environment_, this);
    connect(flow_, &ExtractFlow::finished, this, &MacRouter::openId);
    emit flowChanged();
}

void MacRouter::followState() {
    const State now = state();
    const bool wizard = now == Wizard || now == Idle;
    if (wizard && !showingWizard_) makeFlow();
    if (!wizard && showingWizard_ && flow_) flow_->release();
    showingWizard_ = wizard;
}

QString MacRouter::selectedText() const { return selected_ ? QString::fromStdString(selected_->text()) : QString{}; }

MacRouter::State MacRouter::state() const {
    if (extracting_) return Wizard;
    if (!selected_) return Idle;
    if (model_ && model_->item().id == *selected_) return Reading;
    return Opening;
}

QString MacRouter::openingTitle() const {
    if (!selected_ || !library_) return {};
    const LibraryItem* item = library_->find(*selected_);
    return item ? item->shownTitle() : QString{};
}

void MacRouter::open(const LibraryItem& item) {
    setSelected(item.id);
    setExtracting(false);
}

void MacRouter::openId(const QString& id) {
    const auto uuid = UUID::parse(id.toStdString());
    if (!uuid || !library_) return;
    if (const LibraryItem* item = library_->find(*uuid)) open(*item);
}

void MacRouter::importAndOpen(const QString& pathOrUrl) {
    if (!library_) return;
    const QUrl url(pathOrUrl);
    const QString path = url.isLocalFile() ? url.toLocalFile() : pathOrUrl;
    library_->importInBackground(path.toStdString(), this, [this](std::optional<LibraryItem> item) {
        if (item) open(*item);
    });
}

void MacRouter::startExtraction() {
    // A wizard on screen starts over at its first step; a save it runs goes
    // on into the library.
    if (showingWizard_) makeFlow();
    // All three change before anyone hears of it: the views see the wizard
    // come, never the empty state on the way to it.
    selected_.reset();
    model_.reset();
    extracting_ = true;
    emit selectedChanged();
    emit modelChanged();
    emit extractingChanged();
    emit stateChanged();
}

void MacRouter::prepareLibrary() {
    if (!library_) return;
    bool ownConversation = false;
    for (const LibraryItem& item : library_->items()) ownConversation = ownConversation || !item.isSample;
    if (!ownConversation) setExtracting(true);
}

void MacRouter::setSelected(std::optional<UUID> id) {
    const bool changed = id != selected_;
    selected_ = std::move(id);
    emit selectedChanged();
    emit stateChanged();
    if (changed) loadSelection();
}

void MacRouter::setModel(std::shared_ptr<ConversationModel> model) {
    model_ = std::move(model);
    emit modelChanged();
    emit stateChanged();
}

void MacRouter::setExtracting(bool on) {
    extracting_ = on;
    emit extractingChanged();
    emit stateChanged();
}

void MacRouter::loadSelection() {
    if (!selected_ || !library_) return;
    const LibraryItem* item = library_->find(*selected_);
    if (!item) return;
    if (model_ && model_->item().id == *selected_) return;
    const UUID id = item->id;
    openInBackground(library_->loader(*item), this,
                     [this, id](std::shared_ptr<ConversationModel> model) { finishLoad(id, std::move(model)); });
}

void MacRouter::finishLoad(const UUID& id, std::shared_ptr<ConversationModel> model) {
    // A read that finishes after the user chose another item is dropped, so it
    // never replaces what belongs to the current selection.
    if (!selected_ || *selected_ != id) return;
    setModel(std::move(model));
}

}  // namespace saylark::app
