#pragma once
// Progress of a long action: counts (n of N) and a bar, shown while the window stays responsive.
// Operations take a Progress&; windows pass a QtProgress, tests and the benchmark a NullProgress.
#include <QElapsedTimer>
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace payments {

class Progress {
public:
    Progress() = default;
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    virtual ~Progress() = default;
    // A total of 0: the amount of work is not known; the display shows only that work goes on.
    virtual void start(const QString& label, long long total) = 0;
    virtual void step(long long done) = 0;
    virtual void finish() = 0;
};

class NullProgress final : public Progress {
public:
    void start(const QString&, long long) override {}
    void step(long long) override {}
    void finish() override {}
};

// A progress dialog without a cancel button; updates at most about ten times a second and lets the
// event loop run, so the window repaints.
class QtProgress final : public Progress {
public:
    explicit QtProgress(QWidget* parent);
    ~QtProgress() override;
    void start(const QString& label, long long total) override;
    void step(long long done) override;
    void finish() override;

private:
    QWidget* parent_;
    std::unique_ptr<QProgressDialog> dialog_;
    QString label_;
    long long total_ = 0;
    QElapsedTimer sinceUpdate_;
};

}  // namespace payments
