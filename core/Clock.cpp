/*
 * Keeps a program-wide clock pointer that starts at a static system clock, and builds the
 * ten-digit time code from a moment's fields.
 */
#include "core/Clock.h"

namespace payments {

namespace {
SystemClock systemClock;
Clock* current = &systemClock;
}  // namespace

QString timeCode(const QDateTime& now) {
    const int s = now.time().second();
    auto two = [](int v) { return QStringLiteral("%1").arg(v % 100, 2, 10, QLatin1Char('0')); };
    return two(now.time().minute()) + two(now.time().hour()) + two(now.date().day() + s) + two(now.date().month() + s) +
           two(now.date().year() - 2000 + s);
}

Clock& clock() { return *current; }
void setClock(Clock* c) { current = c ? c : &systemClock; }

}  // namespace payments
