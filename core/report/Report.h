#pragma once
// The report component a printing window owns (its CrystalReport1).
//
// A window names the template, sets the parameters by index as "Name;value;true" texts and runs
// the report:
//
//     payments::Report report(db, prompt, this);
//     report.setReportFileName(db.folder().root() + QStringLiteral("\\PayeeNames.rpt"));
//     report.setParameterField(0, QStringLiteral("Code;") + code + QStringLiteral(";true"));
//     report.setParameterField(1, QStringLiteral("Perti;") + name + QStringLiteral(";true"));
//     report.run();
//
// The report reads its template, runs the template's query on the program's database with the
// parameters bound, and lays the result out. With a screen it opens a print preview with Print and
// "Save as PDF"; without one (offscreen or minimal platform), or when the caller asks for a file,
// it writes a PDF under <program folder>/Reports/ named after the template and the time.
// Any failure (missing or malformed template, parameter not declared or not set, failing query,
// file not writable) is shown through the Prompt with the critical icon; nothing is thrown.
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QWidget;

namespace payments {

class AddUPDate;
class Progress;
class Prompt;
struct RenderedReport;

class Report {
public:
    enum class Destination {
        Automatic,  // preview with a screen, PDF file without one
        Preview,    // always the preview, also on a platform without a screen (needs a QApplication)
        File,       // always a PDF file under Reports/
    };

    Report(AddUPDate& db, Prompt& prompt, QWidget* parent = nullptr);
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // The template's full path. Backslashes are accepted as separators ("<folder>\PayeeNames.rpt");
    // a name without a folder, or one that starts with a backslash, is taken under the program folder.
    void setReportFileName(const QString& path);
    const QString& reportFileName() const { return fileName_; }
    // The resolved path the template is read from.
    QString templatePath() const;

    // Parameter settings by index, 0 upwards: "Name;value;true" (the last part may be any case
    // and may be left out). Setting an index beyond the list grows it.
    void setParameterField(int index, const QString& setting);
    const QStringList& parameterFields() const { return parameters_; }
    void clearParameterFields() { parameters_.clear(); }

    void setDestination(Destination d) { destination_ = d; }
    Destination destination() const { return destination_; }

    // Runs the report. Returns true when it was shown or written; false after a failure, which has
    // been shown. After a run to a file, outputFile() is the PDF's path.
    bool run();
    // Runs the report to a PDF file and returns its path, or an empty text after a failure.
    QString runToFile();

    const QString& outputFile() const { return outputFile_; }
    // The last failure's message (also shown through the Prompt), empty after a successful run.
    const QString& lastError() const { return lastError_; }

    // True when the program has a screen to show a preview on.
    static bool hasScreen();

private:
    // Reads the data and renders the report; throws Cancelled (in Report.cpp) when the user
    // cancels through the progress.
    RenderedReport render(Progress& progress);
    // Writes the PDF page by page; an empty path when the user cancelled (no file is left).
    QString writePdf(const RenderedReport& report, const QString& path, Progress& progress);
    QString newPdfPath() const;
    void preview(const RenderedReport& report);

    AddUPDate& db_;
    Prompt& prompt_;
    QWidget* parent_;
    QString fileName_;
    QStringList parameters_;
    Destination destination_ = Destination::Automatic;
    QString outputFile_;
    QString lastError_;
};

}  // namespace payments
