#pragma once
// DCIfMain: the window in which a documentary-credit application is filled in, one per
// application, several open at once inside the main window. A thin window over the
// ApplicationEditor (dcapp/Editor.h): it shows the editor's controls, hands it every keystroke,
// choice and button, and shows the dialogs it asks for. Also the editor's two menu actions of the
// main window ("New Documentary Credit", "Open Documentary Credit") and the database reads the
// editor needs.
#include <QWidget>
#include <array>
#include <memory>

#include "core/ProgramFolder.h"
#include "core/WindowParts.h"
#include "dcapp/Editor.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace payments {
class AddUPDate;
}

namespace payments::dc {

class frmDate;
class RuledTextEdit;

// The applicants and their accounts from the database, every value bound. A failed read shows the
// database's error through the prompt.
class ApplicantTable final : public ApplicantSource {
public:
    ApplicantTable(AddUPDate& db, Prompt& prompt) : db_(db), prompt_(prompt) {}
    std::optional<std::vector<Applicant>> applicants() override;
    std::optional<std::array<QString, 3>> address(const QString& applicantId) override;
    std::optional<QStringList> accounts(const QString& applicantId) override;

private:
    AddUPDate& db_;
    Prompt& prompt_;
};

// The real dialogs (dcapp/DialogWindows.h), modal over the editor window. The date picker stays
// loaded between uses; every other dialog lives for one use.
class WidgetDialogs final : public EditorDialogs {
public:
    WidgetDialogs(ProgramFolder folder, Prompt& prompt, QWidget* owner);
    ~WidgetDialogs() override;
    std::optional<QDate> pickDate(const QDate& initial) override;
    bool address(Address& request) override;
    bool freeText(FreeText& request) override;
    bool documents(Documents& request) override;
    bool userData(UserData& request) override;

private:
    ProgramFolder folder_;
    Prompt& prompt_;
    QWidget* owner_;
    frmDate* picker_ = nullptr;
};

class DCIfMain final : public QWidget {
    Q_OBJECT
public:
    // A new, empty application. `dialogs` replaces the real dialogs (tests); the prompt as for
    // every window (null: message boxes over this window).
    DCIfMain(AddUPDate& db, ProgramFolder folder, Prompt* prompt = nullptr, QWidget* parent = nullptr,
             EditorDialogs* dialogs = nullptr);
    ~DCIfMain() override;

    ApplicationEditor& editor() { return *editor_; }
    bool FormTypedEver() const { return editor_->doc.state.FormTypedEver; }

    // The public operations, each showing its result.
    void FillDCIData();
    bool SaveDoc();
    bool SaveDocAs();
    bool CloseDoc();
    bool LoadDoc(const QString& fileName, const QString& fileTitle);
    // Shows an application file already read.
    void load(const DocumentFile& file, const QString& fileName);

    // Shows the editor's state in the controls.
    void render();
    // The whole content without scrolling, as far as a 1280x800 screen has room.
    QSize sizeHint() const override { return preferred_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void boxKey(int index, QKeyEvent* event, bool* consumed);
    void setBoxText(int index, const QString& text);
    QString boxWidgetText(int index) const;
    void runButton(int index);

    WindowPrompt prompt_;
    ApplicantTable source_;
    std::unique_ptr<WidgetDialogs> ownDialogs_;
    std::unique_ptr<ApplicationEditor> editor_;

    QScrollArea* scroll_ = nullptr;
    std::array<QWidget*, kBoxCount> DCIin_{};  // QLineEdit, except box 10 (RuledTextEdit)
    std::array<QComboBox*, kListCount> DCIcmb_{};
    std::array<QCheckBox*, kCheckCount> DCIchk_{};
    std::array<QRadioButton*, kOptionCount> DCIopt_{};
    std::array<QRadioButton*, 2> DCIop2_{};
    QButtonGroup* options_ = nullptr;
    QButtonGroup* tenors_ = nullptr;
    std::array<QPushButton*, 6> DCIcmx_{};
    QPushButton* cmdExit_ = nullptr;
    QLabel* DCIcot0_ = nullptr;    // "days"
    QLabel* DCItot11_ = nullptr;   // the presentation-period sentence
    bool closing_ = false;
    QSize preferred_;
};

// The documentary-credit editor's entries of the main window. "New Documentary Credit": a new
// editor window. "Open Documentary Credit": the open dialog in infiles/, then the chosen file in
// the active editor when that is untouched, else in a new one (openTarget). Both use the program's
// data-access object and its prompt. registerDcEditor registers them as the main window's actions
// "DCNew" and "DCOpen".
DCIfMain* newDocumentWindow(AddUPDate& db, EditorDialogs* dialogs = nullptr);
DCIfMain* openDocumentWindow(AddUPDate& db, EditorDialogs* dialogs = nullptr);
void registerDcEditor();

}  // namespace payments::dc
