#pragma once
// The bank that issues the documentary credits and the installation's home port: the one place
// that names them (the forwarding instruction of an application, the editor's labels, the
// pre-filled named place and destination).
#include <QString>
#include <QStringList>

namespace payments::dc {

// The issuing bank, as the editor's label names it ("on Kelvara Bank Limited").
inline const QString kBankName = QStringLiteral("Kelvara Bank Limited");
// Its trade-services postal address, one entry per line.
inline const QStringList kTradeServicesAddress = {QStringLiteral("Trade Services Department"),
                                                  QStringLiteral("P.O. Box 2210"),
                                                  QStringLiteral("48 Harbour Road, Aldmouth")};
// The home port: pre-fills the named place of the shipment terms and the place of destination.
inline const QString kHomePort = QStringLiteral("ALDMOUTH");

}  // namespace payments::dc
