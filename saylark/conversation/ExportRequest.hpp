#pragma once
// A request to export some messages: a fresh id (the export sheet is made
// anew for each), the message indices in ascending order, shared and never
// copied on the way (a whole conversation is 100,000 of them), and the scope
// label: none for the whole conversation, "12 messages" for a selection, the
// topic's title for a topic. A plain value; QML holds it as a value type and
// never sees the indices as a list.
#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "SaylarkCore/archive/Records.hpp"

namespace saylark::app {

struct ExportRequest {
    Q_GADGET
    QML_VALUE_TYPE(exportRequest)
    Q_PROPERTY(QString id READ idText CONSTANT)
    Q_PROPERTY(qint64 count READ count CONSTANT)
    Q_PROPERTY(bool hasLabel READ hasLabel CONSTANT)
    Q_PROPERTY(QString label READ labelText CONSTANT)
    Q_PROPERTY(bool valid READ valid CONSTANT)

public:
    using Ids = std::shared_ptr<const std::vector<std::int64_t>>;
    QUuid id;
    Ids ids;
    std::optional<QString> label;

    // Every index 0..count-1, system messages included; no label.
    static ExportRequest whole(std::int64_t messageCount);
    // The given indices, sorted and without repeats; "1 message", "1,234 messages".
    static ExportRequest selection(std::vector<std::int64_t> indices);
    // The messages of the topic's sessions (first through last of each, the
    // sessions the archive does not hold skipped), ascending; the topic's title.
    static ExportRequest topic(const ThreadArchive& archive, const Topic& topic);

    QString idText() const { return id.toString(QUuid::WithoutBraces); }
    qint64 count() const { return ids ? static_cast<qint64>(ids->size()) : 0; }
    bool hasLabel() const { return label.has_value(); }
    QString labelText() const { return label.value_or(QString()); }
    bool valid() const { return !id.isNull(); }

    // Equal ids, equal indices and equal labels.
    friend bool operator==(const ExportRequest& a, const ExportRequest& b);
};

}  // namespace saylark::app
