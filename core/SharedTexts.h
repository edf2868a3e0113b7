#pragma once
// Keeps one copy of texts that repeat across many rows read from the database (a bank's name, a
// template's name, a branch code): each distinct text is stored once and the rows share it, so a
// list of 100,000 payees does not hold 100,000 copies of a few dozen names.
#include <QHash>
#include <QString>

namespace payments {

class SharedTexts {
public:
    // The kept copy of the text (kept on first sight).
    QString operator()(const QString& text) {
        if (text.isEmpty()) return QString();
        auto it = kept_.constFind(text);
        if (it == kept_.constEnd()) it = kept_.insert(text, text);
        return it.value();
    }

private:
    QHash<QString, QString> kept_;
};

}  // namespace payments
