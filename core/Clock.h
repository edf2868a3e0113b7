#pragma once
// "Today" and "now" for the whole program, so tests can fix the date and time.
#include <QDateTime>
#include <QString>

namespace payments {

class Clock {
public:
    Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime at) : at_(std::move(at)) {}
    QDateTime now() const override { return at_; }
    void set(const QDateTime& at) { at_ = at; }

private:
    QDateTime at_;
};

// The ten-digit code of a moment that names the files sent to the bank (the dispatch file's code,
// the DC dispatch file's ID): with s the second, the minute, the hour, then day + s, month + s and
// year - 2000 + s, two digits each (taken modulo 100, so the code stays ten digits).
// 14:05:30 on 6 Dec 2026 gives 0514364256.
QString timeCode(const QDateTime& now);

// The clock the program uses unless a test installs another one.
Clock& clock();
void setClock(Clock* clock);  // null restores the system clock

}  // namespace payments
