#pragma once
// The documentary-credit windows of the preparer and the authoriser:
//   DCView ("View/Print/Transfer"): picks an application file, prints it, hands it over for
//     authorisation;
//   DCDispatchFile ("Authorization"): picks up the application waiting for authorisation, prints
//     it for checking and authorises it into the DC dispatch file.
// What the buttons do lives in DCHandOver (dcapp/ViewAuthorise.h).
#include <QWidget>

#include "core/Progress.h"
#include "core/WindowParts.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace payments {
class AddUPDate;
class FactorSource;
class Prompt;
}  // namespace payments

namespace payments::dc {

// The progress of an action on the window's own progress bar, shown only while the action runs.
class BarProgress final : public Progress {
public:
    explicit BarProgress(QProgressBar* bar) : bar_(bar) {}
    void start(const QString& label, long long total) override;
    void step(long long done) override;
    void finish() override;

private:
    QProgressBar* bar_;
};

class DCView final : public QWidget {
    Q_OBJECT
public:
    // prompt: null for message boxes over the window.
    explicit DCView(AddUPDate& db, Prompt* prompt = nullptr, QWidget* parent = nullptr);

    // The browse button's dialog filter, as the system writes it.
    static const QString kFilter;

    // "&View/Print": prints the application file named in the path box; enables "&Transfer>>".
    bool viewPrint();
    // "&Transfer>>": hands the printed application over for authorisation.
    bool transfer();
    // Where the last print went (a PDF's path; empty after a preview).
    const QString& printed() const { return printed_; }

private:
    void build();
    void browse();
    void pathChanged();
    QString path() const;

    AddUPDate& db_;
    WindowPrompt prompt_;
    QString printed_;

    QLineEdit* TextfilePath_ = nullptr;
    QPushButton* txtSelectTextFile_ = nullptr;
    QPushButton* cmdView_ = nullptr;
    QPushButton* CommandDownLoad_ = nullptr;
    QPushButton* cmdExit_ = nullptr;
    QProgressBar* bar_ = nullptr;
};

class DCDispatchFile final : public QWidget {
    Q_OBJECT
public:
    // Reads FPT.txt; with no application waiting, says so and leaves only "&Exit" usable.
    explicit DCDispatchFile(AddUPDate& db, Prompt* prompt = nullptr, QWidget* parent = nullptr);

    // The application waiting for authorisation, empty when none.
    const QString& path() const { return path_; }

    // "&View": prints the waiting application; enables "&Authorize".
    bool view();
    // "&Authorize": writes the DC dispatch file and closes the window. Returns the file's path, or
    // empty when nothing was authorised.
    QString authorise();
    // Where the scrambling factors come from (tests); null: a source seeded from the clock.
    void setFactorSource(FactorSource* factors) { factors_ = factors; }
    const QString& printed() const { return printed_; }

private:
    void build();

    AddUPDate& db_;
    WindowPrompt prompt_;
    QString path_;
    QString printed_;
    FactorSource* factors_ = nullptr;

    QLabel* lblPath_ = nullptr;
    QPushButton* cmdView_ = nullptr;
    QPushButton* CommandDownLoad_ = nullptr;
    QPushButton* cmdExit_ = nullptr;
    QProgressBar* bar_ = nullptr;
};

// Registers DCView and DCDispatchFile with the window registry (the "Documentary Credit" menu's
// "&View/Print" and "&Authorization").
void registerDCViewWindows();

}  // namespace payments::dc
