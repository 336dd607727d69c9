#pragma once
// The places page's rows and the map's pins, from the open conversation's
// places collection, newest message first.
//
// Every member of the collection is a row. A pin is made only for a place
// with finite coordinates, |latitude| ≤ 90 and |longitude| ≤ 180; the other
// places keep their row. Rows read the sender's shown name when asked, so a
// rename made in the editor shows at once (`refreshNames`).
//
// Main thread only, like the model it reads.
#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <vector>

#include "conversation/ConversationModel.hpp"
#include "SaylarkCore/archive/Records.hpp"

namespace saylark::app {


// One marker of the map.
struct PlacePin {
    std::int64_t message = 0;
    double latitude = 0, longitude = 0;
    QString title;   // the label, else the message's medium date
    QString symbol;  // "camera.fill" for a photo's place, else "mappin"
    friend bool operator==(const PlacePin&, const PlacePin&) = default;
};

// The title of a place's row: its label, else "Photo location" for a photo's
// place, else "Shared location".
QString placeTitle(const Message& message);
// The symbol of a place's row: "camera.fill", "location.fill" or "mappin".
QString placeSymbol(const Message& message);
// Whether the place has coordinates a map can show.
bool hasMapCoordinates(const Place& place);

class PlacesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(saylark::app::ConversationModel* conversation READ conversation WRITE setConversation NOTIFY changed)
    Q_PROPERTY(bool hasPins READ hasPins NOTIFY changed)
    Q_PROPERTY(int count READ rowCountValue NOTIFY changed)

public:
    enum Role { messageRole = Qt::UserRole + 1, sessionRole, titleRole, symbolRole, lineRole };

    explicit PlacesModel(QObject* parent = nullptr);

    ConversationModel* conversation() const { return conversation_; }
    void setConversation(ConversationModel* conversation);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<PlacePin>& pins() const { return pins_; }
    bool hasPins() const { return !pins_.empty(); }
    int rowCountValue() const { return static_cast<int>(rows_.size()); }
    // The message index of each row, newest first.
    const std::vector<std::int64_t>& rows() const { return rows_; }

    // The shown names changed: every row's line is read again.
    Q_INVOKABLE void refreshNames();

signals:
    void changed();

private:
    void rebuild();

    QPointer<ConversationModel> conversation_;
    std::vector<std::int64_t> rows_;
    std::vector<PlacePin> pins_;
};

}  // namespace saylark::app
