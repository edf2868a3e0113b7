/*
 * Builds the fixed-size splash window and runs its two timed steps. The constructor lays out a top
 * band, three centred text lines, a frame of four pictures and a footer, then creates two
 * single-shot timers timed from uiTimings(). showEvent starts the first; its timeout hides the
 * frame and starts the second, whose timeout calls showMain_ and closes the window. With the
 * default timings, the main window appears 2500 + 2000 = 4500 ms after the splash is shown.
 */
#include "core/ui/StartWindow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "core/ui/Artwork.h"
#include "core/ui/Timings.h"

namespace payments {

namespace {
// Makes a horizontally centred label with the given object name and style sheet; the parent owns
// it.
QLabel* line(const QString& name, const QString& text, const QString& style, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setStyleSheet(style);
    l->setAlignment(Qt::AlignHCenter);
    return l;
}
}  // namespace

StartWindow::StartWindow(std::function<void()> showMain, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      showMain_(std::move(showMain)) {
    setObjectName(QStringLiteral("frmStart"));
    setWindowTitle(QStringLiteral("Revozuvur Ivova"));
    setAutoFillBackground(true);
    // The #frmStart selector limits the background to this widget instead of cascading to every
    // child.
    setStyleSheet(QStringLiteral("#frmStart { background: #fbfaf6; }"));

    auto* layout = new QVBoxLayout(this);
    // Only the bottom gets a margin, so the band reaches the top and side edges.
    layout->setContentsMargins(0, 0, 0, 18);
    layout->setSpacing(4);

    // The bank's band across the top.
    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("bankBand"));
    band->setStyleSheet(
        QStringLiteral("#bankBand { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                       " stop:0 #17495a, stop:1 #2f7f95); }"));
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(22, 14, 22, 14);
    auto* logo = new QLabel(band);
    logo->setPixmap(artwork(Art::Bank, 54));
    logo->setStyleSheet(QStringLiteral("background: #fbfaf6; border-radius: 8px; padding: 4px;"));
    bandLayout->addWidget(logo);
    // Created without a parent; addLayout below puts it into the band's layout.
    auto* bankText = new QVBoxLayout;
    auto* bankName = new QLabel(QStringLiteral("Kelvara Bank"), band);
    bankName->setObjectName(QStringLiteral("lblBankName"));
    bankName->setStyleSheet(QStringLiteral("color: white; font-size: 22pt; font-weight: bold;"));
    auto* slogan = new QLabel(QStringLiteral("Your partner in every payment"), band);
    slogan->setObjectName(QStringLiteral("lblSlogan"));
    slogan->setStyleSheet(QStringLiteral("color: #e9cf84; font-size: 11pt; font-style: italic;"));
    bankText->addWidget(bankName);
    bankText->addWidget(slogan);
    // Stretch factor 1 lets the name and slogan take the spare width, pushing the address to the
    // right edge.
    bandLayout->addLayout(bankText, 1);
    auto* address = new QLabel(QStringLiteral("Head Office\n14 Harbour Road\nPort Anselm"), band);
    address->setObjectName(QStringLiteral("lblAddress"));
    address->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    address->setStyleSheet(QStringLiteral("color: #d7e7ec; font-size: 9pt;"));
    bandLayout->addWidget(address);
    layout->addWidget(band);

    layout->addSpacing(18);
    layout->addWidget(line(QStringLiteral("lblProductName"), QStringLiteral("Revozuvur Ivova"),
                           QStringLiteral("color: #1f5f73; font-size: 26pt; font-weight: bold;"), this));
    layout->addWidget(line(QStringLiteral("lblProductTitle"), QStringLiteral("Corporate Payment Preparation"),
                           QStringLiteral("color: #2b353b; font-size: 13pt;"), this));
    layout->addWidget(line(QStringLiteral("lblVersion"), QStringLiteral("Version 2.0.8"),
                           QStringLiteral("color: #7a868c; font-size: 10pt;"), this));
    layout->addSpacing(14);

    // The frame of pictures.
    frame_ = new QFrame(this);
    frame_->setObjectName(QStringLiteral("framePictures"));
    frame_->setFrameShape(QFrame::StyledPanel);
    frame_->setStyleSheet(
        QStringLiteral("#framePictures { background: white; border: 1px solid #d6dcdf;"
                       " border-radius: 10px; }"));
    auto* pictures = new QHBoxLayout(frame_);
    pictures->setContentsMargins(18, 12, 18, 12);
    pictures->setSpacing(26);
    // Object names run Image1 to Image4 in the order of the loop.
    int index = 1;
    for (Art art : {Art::Bank, Art::Coins, Art::Document, Art::Transfer}) {
        auto* picture = new QLabel(frame_);
        picture->setObjectName(QStringLiteral("Image%1").arg(index++));
        picture->setPixmap(artwork(art, 64));
        pictures->addWidget(picture);
    }
    auto* frameRow = new QHBoxLayout;
    // Stretches on both sides keep the frame at its own width, centred.
    frameRow->addStretch();
    frameRow->addWidget(frame_);
    frameRow->addStretch();
    layout->addLayout(frameRow);
    layout->addStretch();
    auto* foot = new QLabel(QStringLiteral("Copyright \u00a9 2015 Kelvara Bank. All rights reserved."), this);
    foot->setObjectName(QStringLiteral("lblFoot"));
    foot->setAlignment(Qt::AlignHCenter);
    foot->setStyleSheet(
        QStringLiteral("color: #9a8a5a; font-size: 9pt; border-top: 2px solid #d4a93c;"
                       " padding-top: 8px; margin: 0 60px;"));
    layout->addWidget(foot);

    // A fixed size, so the window cannot be resized.
    setFixedSize(620, 390);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setSingleShot(true);
    // The interval is read once, here; later changes to uiTimings() do not reach an existing
    // window.
    timer1_->setInterval(uiTimings().splashPicturesMs);
    connect(timer1_, &QTimer::timeout, this, &StartWindow::Timer1_Timer);
    timer2_ = new QTimer(this);
    timer2_->setObjectName(QStringLiteral("Timer2"));
    timer2_->setSingleShot(true);
    timer2_->setInterval(uiTimings().splashMainMs);
    connect(timer2_, &QTimer::timeout, this, &StartWindow::Timer2_Timer);
}

void StartWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // showEvent runs on every show. The sequence starts only when no timer is running and the
    // frame is still visible, so showing the window again after the first timeout does not restart
    // it.
    if (!timer1_->isActive() && !timer2_->isActive() && frame_->isVisibleTo(this)) timer1_->start();
}

void StartWindow::Timer1_Timer() {
    // Hiding the frame also stops showEvent from starting the sequence again.
    frame_->hide();
    timer2_->start();
}

void StartWindow::Timer2_Timer() {
    // showMain_ may be empty, so it is checked; it runs before close() so the main window is up
    // before the splash goes.
    if (showMain_) showMain_();
    close();
}

}  // namespace payments
