/*
 * Shows the progress of a long action in a window-modal Qt dialog that has no cancel button. start
 * builds a fresh dialog and starts the timer. step redraws at most every 100 ms, except for the
 * final count. finish destroys the dialog; step then does nothing until the next start.
 */
#include "core/Progress.h"

#include <QApplication>
#include <QProgressDialog>

namespace payments {

QtProgress::QtProgress(QWidget* parent) : parent_(parent) {}
QtProgress::~QtProgress() = default;

void QtProgress::start(const QString& label, long long total) {
    label_ = label;
    total_ = total;
    dialog_ = std::make_unique<QProgressDialog>(parent_);
    dialog_->setObjectName(QStringLiteral("progress"));
    dialog_->setWindowTitle(label);
    dialog_->setCancelButton(nullptr);
    dialog_->setMinimumDuration(0);
    dialog_->setWindowModality(Qt::WindowModal);
    // With no total the bar shows that work goes on, without counts.
    dialog_->setRange(0, total > 0 ? 1000 : 0);
    dialog_->setLabelText(total > 0 ? QStringLiteral("%1\n0 of %2").arg(label).arg(total) : label);
    dialog_->show();
    QApplication::processEvents();
    sinceUpdate_.start();
}

void QtProgress::step(long long done) {
    // The final count (done reaching total_) always gets through, so the bar ends full.
    if (!dialog_ || (sinceUpdate_.elapsed() < 100 && (total_ <= 0 || done < total_))) return;
    sinceUpdate_.restart();
    if (total_ > 0) {
        // The bar runs from 0 to 1000, so large counts still fit an int: 3 of 4 gives 750.
        dialog_->setValue(static_cast<int>(done * 1000 / total_));
        dialog_->setLabelText(QStringLiteral("%1\n%2 of %3").arg(label_).arg(done).arg(total_));
    }
    // User input is held back, so clicks cannot start another action while this one runs.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtProgress::finish() { dialog_.reset(); }

}  // namespace payments
