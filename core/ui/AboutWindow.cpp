/*
 * Builds the About window and finds and starts a system-information program. findSystemInfoProgram
 * tries each program name in order of preference against every folder of a colon-separated search
 * path and returns the first executable file it finds. startSysInfo starts that file detached, or
 * tells the user through the Prompt that none is available. The window's System Info button
 * reaches startSysInfo through the run state's database object, and OK closes the window through
 * closeWindow. When the window sits in an MDI sub-window, each show moves it to the top-left
 * corner.
 */
#include "core/ui/AboutWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/AddUPDate.h"
#include "core/Prompt.h"
#include "core/RunState.h"
#include "core/ui/Artwork.h"
#include "core/ui/Widgets.h"
#include "core/ui/WindowRegistry.h"

namespace payments {

const QStringList& systemInfoPrograms() {
    static const QStringList programs = {QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"),
                                         QStringLiteral("kinfocenter"), QStringLiteral("gnome-system-monitor")};
    return programs;
}

// Programs form the outer loop, so a preferred program in a late folder wins over a lesser one in
// an early folder. With path "/a:/b", hardinfo in /b and kinfocenter in /a, the result is
// /b/hardinfo. Empty path segments are skipped, and an empty path returns an empty string.
QString findSystemInfoProgram(const QStringList& programs, const QString& searchPath) {
    const QStringList folders = searchPath.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& program : programs) {
        for (const QString& folder : folders) {
            const QFileInfo candidate(QDir(folder).filePath(program));
            // A directory bearing the program's name, or a file that is not executable, is passed
            // over.
            if (candidate.isFile() && candidate.isExecutable()) return candidate.absoluteFilePath();
        }
    }
    return {};
}

bool startSysInfo(Prompt& prompt, const QStringList& programs, const QString& searchPath) {
    const QString program = findSystemInfoProgram(programs, searchPath);
    // The message is also shown when a program was found but could not be started.
    if (!program.isEmpty() && QProcess::startDetached(program, {})) return true;
    prompt.message(QStringLiteral("System Information Is Unavailable At This Time"), Icon::None);
    return false;
}

FormAbout::FormAbout(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("About"));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(artwork(Art::Bank, 72));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* title = new QLabel(QStringLiteral("Revozuvur Ivova"), this);
    title->setObjectName(QStringLiteral("Label1"));
    title->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold; color: #1f5f73;"));
    auto* subtitle = new QLabel(QStringLiteral("Corporate Payment Preparation"), this);
    subtitle->setObjectName(QStringLiteral("lblDescription"));
    auto* version = new QLabel(QStringLiteral("Version  2.0.8"), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    auto* release = new QLabel(QStringLiteral("Release On 13th February 2015"), this);
    release->setObjectName(QStringLiteral("Label2"));

    auto* text = new QVBoxLayout;
    text->addWidget(title);
    text->addWidget(subtitle);
    text->addSpacing(8);
    text->addWidget(version);
    text->addWidget(release);
    text->addStretch();
    auto* top = new QHBoxLayout;
    top->setSpacing(18);
    top->addWidget(picture);
    top->addLayout(text, 1);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    auto* ok = commandButton(QStringLiteral("cmdOK"), QStringLiteral("OK"), this);
    auto* sysInfo = commandButton(QStringLiteral("cmdSysInfo"), QStringLiteral("&System Info..."), this);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(sysInfo);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 18, 22, 14);
    // Sets the minimum width; the layout's margins are 22 at the sides.
    setMinimumWidth(440);
    layout->addLayout(top);
    layout->addWidget(rule);
    layout->addLayout(bottom);

    connect(ok, &QPushButton::clicked, this, [this] { closeWindow(this); });
    // Captures nothing and reads the run state at each click, so a database object set after the
    // window was built is still used; with none, the click does nothing.
    connect(sysInfo, &QPushButton::clicked, this, [] {
        if (AddUPDate* db = runState().DBObject) startSysInfo(db->prompt());
    });
    ok->setFocus();
}

void FormAbout::showEvent(QShowEvent* event) {
    // The base handler runs first. When the parent is not a QMdiSubWindow the cast yields null and
    // the window stays where it is.
    QWidget::showEvent(event);
    // The top-left corner of the main window's client area.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->move(0, 0);
}

}  // namespace payments
