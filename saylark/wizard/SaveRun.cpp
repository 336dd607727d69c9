/*
 * Drives one save run from its own thread: the constructor starts work(), which hands the people
 * in list order to saveOne(). Each conversation is extracted, given the user's photo and previews,
 * staged, committed and then given its receipt. Signals, the commit and the result fields are
 * handled in steps passed to post(), so they run on the object's thread in the order the worker
 * queued them. Cancellation is cooperative: checkCancelled() throws where the worker polls the
 * flag, and the exception unwinds to work().
 */
#include "wizard/SaveRun.hpp"

#include <QLocale>
#include <QMetaObject>
#include <cmath>
#include <chrono>
#include <future>

#include "SaylarkCore/base/SaylarkError.hpp"
#include "SaylarkCore/archive/PreviewMaker.hpp"
#include "SaylarkCore/messages/MessagesDatabase.hpp"
#include "library/LibraryStore.hpp"
#include "wizard/SaveReceipt.hpp"

namespace saylark::app {

// Every conversation gets an equal share of the bar, and the phase sets how far into that share it
// is; detecting and finishing are fixed points that ignore f. Decoding at f = 0.5 for index 1 of 3
// gives v = 0.05 + 0.175 = 0.225, so the fraction is 1.225 / 3, about 0.41. A count of 0 divides
// by 1.
SaveProgress SaveProgress::of(Extractor::Phase phase, double f, std::size_t index, std::size_t count) {
    double v = 0;
    switch (phase) {
    case Extractor::Phase::reading: v = 0.05 * f; break;
    case Extractor::Phase::decoding: v = 0.05 + 0.35 * f; break;
    case Extractor::Phase::detecting: v = 0.45; break;
    case Extractor::Phase::organizing: v = 0.5 + 0.45 * f; break;
    case Extractor::Phase::finishing: v = 0.98; break;
    }
    const std::string_view name = saylark::rawValue(phase);
    QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (count >= 2) text += QStringLiteral(" (%1 of %2)").arg(index + 1).arg(count);
    return {text, (v + static_cast<double>(index)) / static_cast<double>(std::max<std::size_t>(count, 1))};
}

Extractor::Options SaveRun::options() { return Extractor::Options{10800, true}; }

SaveRun::SaveRun(LibraryStore* library, Settings settings, QObject* parent) : QObject(parent), library_(library) {
    // Started in the body, once all members are initialized, because work() may use them at once.
    worker_ = std::thread([this, settings = std::move(settings)]() mutable { work(std::move(settings)); });
}

SaveRun::~SaveRun() {
    // The flag has to be set before the join, or the destructor would wait for the whole remaining
    // run.
    cancelled_ = true;
    if (worker_.joinable()) worker_.join();
}

void SaveRun::post(std::function<void()> step) {
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

void SaveRun::checkCancelled() const {
    if (cancelled_) throw Cancelled{};
}

void SaveRun::work(Settings settings) {
    try {
        for (std::size_t i = 0; i < settings.people.size(); ++i) saveOne(settings.people[i], i, settings);
    } catch (const Cancelled&) {
        return;  // quitting: nothing more is reported
    }
    // Queued behind the results of the last conversation, so lastItem_ and lastArchive_ are in
    // place when done() is heard. finished_ is a plain bool and is written on the object's thread
    // for that reason.
    post([this] {
        finished_ = true;
        emit done();
    });
}

void SaveRun::saveOne(const PersonSummary& person, std::size_t index, const Settings& settings) {
    const std::size_t count = settings.people.size();
    auto fail = [this](QString sentence) { post([this, sentence] { emit failed(sentence); }); };
    std::optional<ThreadArchive> archive;
    try {
        archive = Extractor::extract(person, *settings.database, options(), [&](Extractor::Phase phase, double f) {
            checkCancelled();
            const SaveProgress shown = SaveProgress::of(phase, f, index, count);
            post([this, shown] { emit progress(shown.phase, shown.fraction); });
        });
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& error) {
        fail(QString::fromStdString(SaylarkError::sentenceFor(error)));
        return;
    }
    // Set before staging, so the photo is part of what the library and the receipt are given.
    if (settings.me) archive->meImageData = settings.me->image;
    PreviewMaker::Previews previews;
    if (settings.includePreviews) previews = makePreviews(*archive);
    // Covers a run without previews, where no preview report has polled the flag, before a folder
    // is staged.
    checkCancelled();
    std::shared_ptr<StagedSave> staged;
    try {
        staged = std::make_shared<StagedSave>(library_->stage(*archive, previews, false));
    } catch (const std::exception& error) {
        fail(QString::fromStdString(SaylarkError::sentenceFor(error)));
        return;
    }
    QString error;
    const std::optional<LibraryItem> item = commitOnMain(std::move(staged), &error);
    if (!item) {
        fail(error);
        return;
    }
    // Written after the commit succeeded, and before the archive is moved away below.
    SaveReceipt::write(*archive, settings.receiptsFolder);
    // The archive travels in a shared_ptr because std::function copies its callable, and copying
    // the pointer does not copy the messages. A later conversation overwrites both fields.
    post([this, item = *item, saved = std::make_shared<ThreadArchive>(std::move(*archive))]() mutable {
        lastItem_ = std::move(item);
        lastArchive_ = std::move(*saved);
    });
}

QString SaveRun::previewsPhase(std::size_t done, std::size_t total) {
    QString text = QString::fromLatin1(kPreviewsPhase);
    if (total == 0) return text;
    const QLocale locale;
    return text +
           QStringLiteral(" (%1 of %2)").arg(locale.toString(qulonglong(done)), locale.toString(qulonglong(total)));
}

PreviewMaker::Previews SaveRun::makePreviews(ThreadArchive& archive) {
    const std::size_t candidates = PreviewMaker::candidates(archive).size();
    const std::size_t total = std::min(candidates, std::size_t(PreviewMaker::defaultLimit));
    post([this, total] { emit phaseShown(previewsPhase(0, total)); });
    // Reported in order, from the maker's workers too: i of the candidates
    // are done at i / candidates. A quit stops a long run of photos here.
    return PreviewMaker::makePreviews(
        archive, PreviewMaker::defaultMaxPixel, PreviewMaker::defaultLimit, [this, candidates, total](double f) {
            checkCancelled();
            // The fraction counts all candidates while the line counts at most the limit, hence
            // the cap. Rounding keeps 3 / 10 * 10 at 3 even when the product falls just below it.
            const auto done = std::min(std::size_t(std::llround(f * double(candidates))), total);
            if (done > 0) post([this, done, total] { emit phaseShown(previewsPhase(done, total)); });
        });
}

std::optional<LibraryItem> SaveRun::commitOnMain(std::shared_ptr<StagedSave> staged, QString* error) {
    struct Outcome {
        std::optional<LibraryItem> item;
        QString error;
    };
    // Shared with the queued step, so the promise outlives this call if a cancellation leaves it
    // early.
    auto promise = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> future = promise->get_future();
    post([this, staged, promise] {
        Outcome outcome;
        try {
            outcome.item = library_->commit(std::move(*staged));
        } catch (const std::exception& e) {
            // The error becomes part of the outcome so that the promise still gets its value;
            // without one the worker would poll on until a quit.
            outcome.error = QString::fromStdString(SaylarkError::sentenceFor(e));
        }
        promise->set_value(std::move(outcome));
    });
    // While the main thread is busy the worker waits; a quit (the main thread
    // waiting for this worker) ends the wait, and the staged folder is
    // removed with the step that never runs.
    while (future.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) checkCancelled();
    Outcome outcome = future.get();
    *error = outcome.error;
    return outcome.item;
}

}  // namespace saylark::app
