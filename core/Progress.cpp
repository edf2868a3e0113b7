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
    dialog_->setRange(0, 1000);
    dialog_->setLabelText(QStringLiteral("%1\n0 of %2").arg(label).arg(total));
    dialog_->show();
    QApplication::processEvents();
    sinceUpdate_.start();
}

void QtProgress::step(long long done) {
    if (!dialog_ || (sinceUpdate_.elapsed() < 100 && done < total_)) return;
    sinceUpdate_.restart();
    dialog_->setValue(total_ > 0 ? static_cast<int>(done * 1000 / total_) : 1000);
    dialog_->setLabelText(QStringLiteral("%1\n%2 of %3").arg(label_).arg(done).arg(total_));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtProgress::finish() { dialog_.reset(); }

}  // namespace payments
