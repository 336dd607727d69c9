#pragma once
// The whole words of one message, for the sheet that shows a message longer
// than its row lays out: the text cut into pieces of at most kPieceLimit
// UTF-16 units (at line breaks, else at the last space, never inside a
// surrogate pair), one list row each, so the sheet's list lays out only the
// pieces in view. Main thread only.
#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <utility>
#include <vector>

namespace saylark::app {

class ConversationModel;

namespace WholeText {
inline constexpr qsizetype kPieceLimit = 2000;
// (start, length) of each piece; the pieces joined give the text back, each
// line break kept at the end of its piece. An empty text is one empty piece.
std::vector<std::pair<qsizetype, qsizetype>> pieces(const QString& text, qsizetype limit = kPieceLimit);
}  // namespace WholeText

class WholeTextModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)

public:
    enum Role { PieceRole = Qt::UserRole + 1 };

    explicit WholeTextModel(QObject* parent = nullptr);

    // Takes the preview text of one message of the conversation (nothing for
    // an index outside it) and its title: the sender's name and the date.
    Q_INVOKABLE void show(saylark::app::ConversationModel* conversation, qint64 message);
    // The pieces joined: the message's whole text.
    Q_INVOKABLE QString text() const { return text_; }

    QString title() const { return title_; }
    int count() const { return static_cast<int>(pieces_.size()); }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count(); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override { return {{PieceRole, "piece"}}; }

signals:
    void changed();

private:
    QString text_;
    QString title_;
    std::vector<std::pair<qsizetype, qsizetype>> pieces_;
};

}  // namespace saylark::app
