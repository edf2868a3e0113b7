/*
 * Holds the window-free logic behind the dialogs. It builds the date lists and parses the chosen
 * date, checks the mandatory address, account and contact fields, and builds the
 * documents-required text from the documents parameter file. Each object keeps the cancelled or
 * completed flags its window reads. Messages go through the Prompt passed in.
 */
#include "dcapp/Dialogs.h"

#include <QLocale>

#include "core/Prompt.h"

namespace payments::dc {

namespace {
const QString kMessageTitle = QStringLiteral("Message");
const QString kSavingNote =
    QStringLiteral("Saving the file in specific name will be helpful to retrieve the same for future use.");
}  // namespace

void DatePicker::prepare(const QDate& today) {
    // Reset on every preparation, so only a successful ok clears it.
    cancelled = true;
    const QDate working = date.isValid() ? date : today;
    const QLocale c = QLocale::c();
    days.clear();
    months.clear();
    years.clear();
    for (int d = 1; d <= 31; ++d) days << QString::number(d);
    // The C locale gives fixed English abbreviations, matching the parse in ok on any system. The
    // day and year only make a valid date for each month.
    for (int m = 1; m <= 12; ++m) months << c.toString(QDate(2000, m, 29), QStringLiteral("MMM"));
    for (int y = today.year() - 12; y <= today.year() + 12; ++y) years << QString::number(y);
    dayIndex = working.day() - 1;
    monthIndex = working.month() - 1;
    // A working year outside the 25 listed years gives index 0, the earliest year.
    const int y = static_cast<int>(years.indexOf(QString::number(working.year())));
    yearIndex = y < 0 ? 0 : y;
}

bool DatePicker::ok(const QString& day, const QString& month, const QString& year, Prompt& prompt) {
    const QDate picked =
        QLocale::c().toDate(day + QLatin1Char('/') + month + QLatin1Char('/') + year, QStringLiteral("d/MMM/yyyy"));
    if (!picked.isValid()) {
        prompt.message(QStringLiteral("Invalid Date"));
        return false;
    }
    date = picked;
    cancelled = false;
    return true;
}

bool AddressEntry::done(const std::array<QString, 3>& lines, Prompt& prompt) {
    // Set first so a refused address leaves the entry cancelled.
    cancelled = true;
    if (!advisingBank) {
        bool any = false;
        // Lines of blanks count as empty: three whitespace-only lines are refused.
        for (const QString& line : lines) any = any || !line.trimmed().isEmpty();
        if (!any) {
            prompt.message(QStringLiteral("Address is Mandatory"), Icon::None, kMessageTitle);
            return false;
        }
    }
    cancelled = false;
    return true;
}

std::vector<int> UserDataEntry::submit(const QString& account, const std::array<QString, 4>& entries, Prompt& prompt) {
    // The note appears on every submit, even one refused for blank fields.
    prompt.info(kSavingNote);
    cancelled = false;
    std::vector<int> blank;
    if (account.trimmed().isEmpty()) blank.push_back(0);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].trimmed().isEmpty()) blank.push_back(static_cast<int>(i) + 1);
    if (!blank.empty()) {
        prompt.message(QStringLiteral("Fields Coloured with Yellow are Mandatory"), Icon::None, kMessageTitle);
        return blank;
    }
    // completed is only ever set here, never cleared.
    completed = true;
    return blank;
}

void UserDataEntry::cancel(Prompt& prompt) {
    prompt.info(kSavingNote);
    cancelled = true;
}

std::optional<QString> DocumentsEntry::create(const ShipmentInputs& in, Prompt& prompt, Missing* missing) const {
    auto refuse = [&](Missing why, const QString& text, Icon icon = Icon::None) -> std::optional<QString> {
        if (missing) *missing = why;
        prompt.message(text, icon);
        return std::nullopt;
    };
    if (missing) *missing = Missing::None;
    // Checked in this order, and only the first blank input is reported.
    if (in.invoices.trimmed().isEmpty())
        return refuse(Missing::Invoices, kInvoicesCaption + QStringLiteral(" is Mandatory"));
    if (in.proforma.trimmed().isEmpty())
        return refuse(Missing::Proforma, kProformaCaption + QStringLiteral(" is Mandatory"));
    if (in.namedPlace.trimmed().isEmpty())
        return refuse(Missing::NamedPlace, QStringLiteral("Shipment Details are Mandatory"));

    QString error;
    const std::optional<QStringList> documents = ReadDocumentPar(folder_, in.tradeTerm, in.mode, &error);
    if (!documents) return refuse(Missing::ParameterFile, error, Icon::Critical);

    const std::array<std::pair<QString, QString>, 4> pairs = {{
        {QStringLiteral("?NIR?"), in.invoices},
        {QStringLiteral("?IND?"), in.proforma},
        {QStringLiteral("?ICC?"), in.cargoClauses},
        {QStringLiteral("?CCD?"), in.courierDays},
    }};
    QString text;
    // Each document line gets its own placeholder by position, so at most the first four of up to
    // six lines are used. A line with an empty text or an empty value is left out.
    for (size_t i = 0; i < pairs.size() && i < static_cast<size_t>(documents->size()); ++i) {
        const QString document = (*documents)[static_cast<qsizetype>(i)].trimmed();
        // Filtering drops reserved characters from the value, so only grave accents from the
        // parameter file itself become line breaks at the end.
        const QString value = boxText(pairs[i].second.trimmed(), kPlainBox);
        if (document.isEmpty() || value.isEmpty()) continue;
        text += ReplaceAll(document, pairs[i].first, value);
    }
    return accentsToLineBreaks(text);
}

}  // namespace payments::dc
