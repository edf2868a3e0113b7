#pragma once
// Application files for the view, authorisation and dispatch tests, written by the record's own
// writer: a full application as the editor and its dialogs fill it (a three-line description of
// goods in field 46, a quote in the beneficiary's name, documents with "~" and grave accents, the
// fixed forwarding instruction), and the scripted scrambling factors.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <stdexcept>
#include <vector>

#include "core/crypto/Scramble.h"
#include "dcapp/DCIData.h"

namespace payments::dc::testing {

inline const QDateTime kSavedAt{QDate(2026, 12, 5), QTime(16, 45)};

// A completed application with every kind of value an application carries.
inline DCIData fullApplication() {
    DCIData d;
    d[Field::ApplicantId] = QStringLiteral("AP01");
    d[Field::ApplicantName] = QStringLiteral("ALDMOUTH TEXTILE MILLS LTD");
    d[Field::ApplicantAddress1] = QStringLiteral("12 MILL LANE");
    d[Field::ApplicantAddress1 + 1] = QStringLiteral("ALDMOUTH");
    d[Field::Currency] = QStringLiteral("USD");
    d[Field::Amount] = QStringLiteral("25000.00");
    d[Field::Tolerance] = QStringLiteral("5");
    d[Field::DebitAccount] = QStringLiteral("004071234567");
    d[Field::ApplicationDate] = QStringLiteral("5 Dec 2026");
    d[Field::ExpiryDate] = QStringLiteral("31 Mar 2027");
    d[Field::LatestShipment] = QStringLiteral("15 Mar 2027");
    d[Field::PresentationDays] = QStringLiteral("16");
    d[Field::BeneficiaryName] = QStringLiteral("O'BRIEN & SONS: COTTON TRADERS");
    d[Field::BeneficiaryAddress1] = QStringLiteral("4 QUAY STREET");
    d[Field::BeneficiaryAddress1 + 1] = QStringLiteral("CORK");
    d[Field::Transferable] = QStringLiteral("N");
    d[Field::PartialShipment] = QStringLiteral("Y");
    d[Field::Transshipment] = QStringLiteral("N");
    d[Field::ShipmentMode] = QStringLiteral("SEA");
    d[Field::ShipmentTerms] = QStringLiteral("CIF");
    d[Field::NamedPlace] = QStringLiteral("ALDMOUTH");
    d[Field::Confirmation] = QStringLiteral("M");
    d[Field::Goods1] = QStringLiteral("HS CODE 5201.00");
    d[Field::Goods2] = QStringLiteral("RAW COTTON");
    d[Field::Goods4] = QStringLiteral("200 BALES RAW COTTON\r\nGRADE: MIDDLING 1-1/8\"\r\nHS CODE 5201.00");
    d[Field::TenorDays] = QStringLiteral("90");
    d[Field::TenorBasis] = QStringLiteral("FROM SHIPMENT DATE");
    d[Field::DocumentsRequired] = QStringLiteral(
        "1. SIGNED COMMERCIAL INVOICE IN 3 ORIGINALS.`2. PACKING LIST IN TRIPLICATE.`~"
        "INSURANCE CERTIFICATE FOR 110 PCT OF THE INVOICE VALUE");
    d[Field::ForwardingInstruction] = *forwardingInstruction(QStringLiteral("ONE LOT BY AIRMAIL"));
    d[Field::AdditionalConditions] = QStringLiteral(
        "ALL CHARGES OUTSIDE ALDMOUTH FOR BENEFICIARY.`THIRD PARTY "
        "DOCUMENTS ACCEPTABLE`DOCUMENTS IN ENGLISH");
    d[Field::EstablishmentMode] = QStringLiteral("SWIFT");
    d[Field::PlaceOfExpiry] = QStringLiteral("CORK");
    d[Field::AvailableWith] = QStringLiteral("ANY BANK");
    d[Field::Availability] = QStringLiteral("BY NEGOTIATION");
    d[Field::PlaceOfLoading] = QStringLiteral("CORK");
    d[Field::Destination] = QStringLiteral("ALDMOUTH");
    d[Field::AdvisingBank] = QStringLiteral("HARBOUR BANK OF IRELAND");
    d[Field::AdvisingBankCopy] = d[Field::AdvisingBank];
    d[Field::AdvisingAddress1] = QStringLiteral("1 DOCK ROAD, CORK");
    d[Field::ChargesFor] = QStringLiteral("B");
    d[Field::BttFileNumber] = QStringLiteral("BTT/2026/118");
    d[Field::ContactName] = QStringLiteral("M. PERERA");
    d[Field::Telephone] = QStringLiteral("+94 11 2345678");
    d[Field::Fax] = QStringLiteral("+94 11 2345679");
    d[Field::CompletionTime] = QStringLiteral("05/12/2026 16:44:10");
    return d;
}

// Writes the application with the record's writer and returns the file's bytes.
inline QByteArray writeApplication(const QString& path, const DCIData& data, const QString& name) {
    QString error;
    EXPECT_TRUE(writeDocumentFile(path, data, kSavedAt, true, name, &error)) << error.toStdString();
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Scrambling factors from a fixed list, cycling; after `limit` factors (when given) it fails, as a
// writer failing half-way would.
class ScriptedFactors final : public FactorSource {
public:
    explicit ScriptedFactors(std::vector<int> factors = {10, 28, 17, 23, 11, 19}, long long limit = -1)
        : factors_(std::move(factors)), limit_(limit) {}
    int nextFactor() override {
        if (limit_ >= 0 && drawn_ >= limit_) throw std::runtime_error("no more scrambling factors");
        return factors_[static_cast<size_t>(drawn_++) % factors_.size()];
    }
    long long drawn() const { return drawn_; }

private:
    std::vector<int> factors_;
    long long limit_;
    long long drawn_ = 0;
};

}  // namespace payments::dc::testing
