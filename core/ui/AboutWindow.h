#pragma once
// FormAbout: product title, version and release date, and a button that starts a
// system-information program when one is installed.
#include <QStringList>
#include <QWidget>

namespace payments {

class Prompt;

// Programs that show the machine's system information, in order of preference.
const QStringList& systemInfoPrograms();
// The first of the programs found in the folders of the search path (":"-separated, like PATH),
// or empty.
QString findSystemInfoProgram(const QStringList& programs, const QString& searchPath);
// Starts the first installed one; otherwise shows "System Information Is Unavailable At This Time".
// Returns whether a program was started.
bool startSysInfo(Prompt& prompt, const QStringList& programs = systemInfoPrograms(),
                  const QString& searchPath = QString::fromLocal8Bit(qgetenv("PATH")));

class FormAbout : public QWidget {
    Q_OBJECT
public:
    explicit FormAbout(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace payments
