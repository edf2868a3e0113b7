/*
 * Draws each picture of the Art enumeration into a transparent square pixmap with QPainter.
 * artwork makes a pixmap at twice the requested size with a device pixel ratio of 2, turns on
 * antialiasing and scales the painter to the 100 by 100 canvas. It then passes the painter to the
 * one drawing function chosen by the switch. The drawing functions share five palette colours and
 * two helpers, person and badge, and set their own pen and brush before the shapes they colour.
 * Shapes drawn later paint over earlier ones, so drawing order decides what is seen.
 */
#include "core/ui/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace payments {

namespace {

const QColor kDeep(0x1f, 0x5f, 0x73);
const QColor kMid(0x3a, 0x8f, 0xa6);
const QColor kGold(0xd4, 0xa9, 0x3c);
const QColor kPaper(0xf7, 0xf4, 0xec);
const QColor kInk(0x2b, 0x35, 0x3b);

// Everything is drawn on a 100 x 100 canvas and scaled to the requested size.
void person(QPainter& p, QPointF at, double scale, const QColor& colour) {
    // Draws a head, a circle of radius 11·scale centred 30·scale above at, over a rounded body 36
    // by 32 scaled. For example, scale 1.3 at (42,62) gives a head at (42,23) with radius 14.3.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(at + QPointF(0, -30 * scale), 11 * scale, 11 * scale);
    p.drawRoundedRect(QRectF(at.x() - 18 * scale, at.y() - 15 * scale, 36 * scale, 32 * scale), 14 * scale, 14 * scale);
}

void badge(QPainter& p, QPointF centre, const QColor& colour) {
    // Draws a circle of radius 15 with a white rim 3 wide. It is not scaled, so callers give
    // canvas coordinates, and callers draw it after the shapes it should cover.
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(colour);
    p.drawEllipse(centre, 15, 15);
}

void drawBank(QPainter& p) {
    // Draws a roof triangle with a gold disc, then a beam from x 14 to 86. Four columns follow, 8
    // wide and 18 apart from x 20, so the last ends at 82 inside the beam; two widening steps form
    // the base.
    p.setPen(Qt::NoPen);
    p.setBrush(kDeep);
    QPolygonF roof;
    roof << QPointF(50, 10) << QPointF(90, 32) << QPointF(10, 32);
    p.drawPolygon(roof);
    p.setBrush(kGold);
    p.drawEllipse(QPointF(50, 24), 5, 5);
    p.setBrush(kDeep);
    p.drawRect(QRectF(14, 34, 72, 6));
    p.setBrush(kMid);
    for (int i = 0; i < 4; ++i) p.drawRect(QRectF(20 + i * 18, 42, 8, 34));
    p.setBrush(kDeep);
    p.drawRect(QRectF(12, 78, 76, 6));
    p.drawRect(QRectF(8, 86, 84, 6));
}

void drawCoins(QPainter& p) {
    // Draws five bars from the bottom up at y 78, 67, 56, 45 and 34. Odd bars shift 3 right so the
    // stack looks uneven, and a dark-light-dark gradient across each bar gives a rounded look.
    for (int i = 0; i < 5; ++i) {
        const double y = 78 - i * 11;
        QLinearGradient g(20, y, 80, y);
        g.setColorAt(0, kGold.darker(130));
        g.setColorAt(0.5, kGold.lighter(125));
        g.setColorAt(1, kGold.darker(130));
        p.setPen(QPen(kGold.darker(160), 1.5));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(24 + (i % 2) * 3, y - 6, 52, 12), 6, 6);
    }
    // The top ellipse keeps the outline pen left by the loop and ends at y 28, where the top bar
    // begins.
    p.setBrush(kGold.lighter(115));
    p.drawEllipse(QRectF(27, 12, 46, 16));
}

void drawDocument(QPainter& p) {
    // The sheet's top-right corner is cut from (64,8) to (80,24), and that triangle is filled
    // lighter as a fold.
    QPainterPath sheet;
    sheet.moveTo(22, 8);
    sheet.lineTo(64, 8);
    sheet.lineTo(80, 24);
    sheet.lineTo(80, 92);
    sheet.lineTo(22, 92);
    sheet.closeSubpath();
    p.setPen(QPen(kDeep, 2.5));
    p.setBrush(kPaper);
    p.drawPath(sheet);
    p.setBrush(kDeep.lighter(160));
    p.drawPolygon(QPolygonF({QPointF(64, 8), QPointF(64, 24), QPointF(80, 24)}));
    p.setPen(QPen(kMid, 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 5; ++i) p.drawLine(QPointF(30, 36 + i * 10), QPointF(i == 4 ? 52 : 72, 36 + i * 10));
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    p.drawEllipse(QPointF(66, 80), 8, 8);
}

void drawTransfer(QPainter& p) {
    p.setPen(Qt::NoPen);
    // The shaft is 14 tall (y ± 7) and the head 34 tall (y ± 17). The tip is at x 88 when pointing
    // right, or at x 12 when pointing left. The upper arrow points right at y 32 and the lower one
    // left at y 68.
    auto arrow = [&](double y, bool right, const QColor& c) {
        QPainterPath a;
        if (right) {
            a.moveTo(12, y - 7);
            a.lineTo(62, y - 7);
            a.lineTo(62, y - 17);
            a.lineTo(88, y);
            a.lineTo(62, y + 17);
            a.lineTo(62, y + 7);
            a.lineTo(12, y + 7);
        } else {
            a.moveTo(88, y - 7);
            a.lineTo(38, y - 7);
            a.lineTo(38, y - 17);
            a.lineTo(12, y);
            a.lineTo(38, y + 17);
            a.lineTo(38, y + 7);
            a.lineTo(88, y + 7);
        }
        a.closeSubpath();
        p.setBrush(c);
        p.drawPath(a);
    };
    arrow(32, true, kDeep);
    arrow(68, false, kGold);
}

void drawPersonIcon(QPainter& p, bool plus, bool pencil) {
    // The person is drawn first, so the plus badge or the pencil overlaps the body.
    person(p, QPointF(42, 62), 1.3, kDeep);
    if (plus) {
        badge(p, QPointF(74, 70), kGold);
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(74, 62), QPointF(74, 78));
        p.drawLine(QPointF(66, 70), QPointF(82, 70));
    }
    if (pencil) {
        // save and restore keep the translate and rotate from reaching later drawing. The -45°
        // turn tilts the pencil so its tip, at x 10 to 20, points up and to the right.
        p.save();
        p.translate(72, 70);
        p.rotate(-45);
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kGold);
        p.drawRect(QRectF(-18, -5, 28, 10));
        p.setBrush(kPaper);
        p.drawPolygon(QPolygonF({QPointF(10, -5), QPointF(20, 0), QPointF(10, 5)}));
        p.setBrush(QColor(0xd9, 0x6c, 0x6c));
        p.drawRect(QRectF(-24, -5, 6, 10));
        p.restore();
    }
}

// Draws a bow ring of radius 20 with a hole set 5 to the left, a shaft 40 long and two teeth. The
// outline is drawn last with no brush, so it rings the bow over the fill.
void drawKey(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    p.drawEllipse(QPointF(32, 50), 20, 20);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(27, 50), 7, 7);
    p.setBrush(kGold);
    p.drawRect(QRectF(48, 45, 40, 10));
    p.drawRect(QRectF(72, 55, 7, 12));
    p.drawRect(QRectF(82, 55, 6, 8));
    p.setPen(QPen(kGold.darker(150), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(32, 50), 20, 20);
}

void drawLevels(QPainter& p) {
    p.setPen(Qt::NoPen);
    const QColor colours[] = {kMid, kDeep, kGold};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colours[i]);
        // Bar heights are 26, 50 and 74, and each top sits at 88 - h, so all the bars stand on the
        // baseline at y 88.
        const double h = 26 + i * 24;
        p.drawRoundedRect(QRectF(14 + i * 26, 88 - h, 20, h), 3, 3);
    }
    p.setBrush(kInk);
    p.drawRect(QRectF(8, 88, 84, 4));
}

void drawTemplates(QPainter& p) {
    // Draws the sheets back to front (i = 2 first) so the front sheet at (18,6) covers the others.
    // The back sheets sit 8 further right and down each and are darker by 110 and 115 percent.
    for (int i = 2; i >= 0; --i) {
        p.setPen(QPen(kDeep, 2));
        p.setBrush(i == 0 ? kPaper : kPaper.darker(105 + i * 5));
        p.drawRoundedRect(QRectF(18 + i * 8, 14 + i * 8 - 8, 52, 66), 4, 4);
    }
    p.setPen(QPen(kMid, 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) p.drawLine(QPointF(26, 22 + i * 11), QPointF(60, 22 + i * 11));
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    p.drawRect(QRectF(26, 66, 18, 6));
}

void drawGear(QPainter& p) {
    // Eight 45° turns make 360°, so each tooth lands in its own place and the rotation ends where
    // it began. The teeth run from radius 42 to 22 and sink under the body of radius 30.
    p.save();
    p.translate(50, 50);
    p.setPen(Qt::NoPen);
    p.setBrush(kDeep);
    for (int i = 0; i < 8; ++i) {
        p.drawRoundedRect(QRectF(-7, -42, 14, 20), 2, 2);
        p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), 30, 30);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(0, 0), 12, 12);
    p.setBrush(kGold);
    p.drawEllipse(QPointF(0, 0), 6, 6);
    p.restore();
}

void drawCustomers(QPainter& p) {
    // The back person is smaller and drawn first, so the front one overlaps it.
    person(p, QPointF(64, 60), 1.0, kMid);
    person(p, QPointF(40, 70), 1.15, kDeep);
}

void drawForms(QPainter& p) {
    p.setPen(QPen(kDeep, 2.5));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(14, 12, 72, 78), 5, 5);
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(kMid, 2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(24, 24 + i * 20, 12, 12));
        p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(44, 30 + i * 20), QPointF(76, 30 + i * 20));
    }
    // The gold tick is drawn last, over the first box, which spans 24 to 36 on both axes.
    p.setPen(QPen(kGold, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(26, 30), QPointF(30, 34), QPointF(36, 24)}));
}

void drawDatabase(QPainter& p) {
    // The gradient runs across x only, so the shading forms vertical bands.
    QLinearGradient g(18, 0, 82, 0);
    g.setColorAt(0, kDeep);
    g.setColorAt(0.5, kMid);
    g.setColorAt(1, kDeep);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(QRectF(18, 22, 64, 58));
    p.drawEllipse(QRectF(18, 70, 64, 20));
    // The lighter top ellipse is drawn after the body and covers its top edge.
    p.setBrush(kMid.lighter(140));
    p.drawEllipse(QRectF(18, 12, 64, 20));
    p.setPen(QPen(kMid.lighter(150), 2));
    p.setBrush(Qt::NoBrush);
    // Qt angles are in sixteenths of a degree. Starting at 180° with a span of 180° traces the
    // lower half, which marks the seams between bands.
    p.drawArc(QRectF(18, 36, 64, 20), 180 * 16, 180 * 16);
    p.drawArc(QRectF(18, 54, 64, 20), 180 * 16, 180 * 16);
}

void drawLock(QPainter& p) {
    // Draws the shackle as the upper half-arc with two legs down to y 46. The body starts at y 44,
    // so the legs run into it.
    p.setPen(QPen(kInk, 8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(30, 14, 40, 44), 0, 180 * 16);
    p.drawLine(QPointF(30, 36), QPointF(30, 46));
    p.drawLine(QPointF(70, 36), QPointF(70, 46));
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    p.drawRoundedRect(QRectF(20, 44, 60, 46), 6, 6);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(50, 62), 6, 6);
    p.drawRect(QRectF(47, 62, 6, 14));
}

}  // namespace

QPixmap artwork(Art kind, int size) {
    const qreal ratio = 2.0;  // drawn at twice the size so it stays crisp on high-density screens
    // With size 72 the pixmap is 144 by 144 pixels but reports 72 by 72 logical pixels; one canvas
    // unit is then 0.72 logical pixels.
    QPixmap pm(QSize(size, size) * ratio);
    pm.setDevicePixelRatio(ratio);
    // Clears the pixmap first, so unpainted areas stay transparent instead of keeping leftover
    // contents.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 100.0, size / 100.0);
    // A value matching no case, such as an out-of-range int cast to Art, draws nothing and returns
    // a blank pixmap.
    switch (kind) {
        case Art::Bank:
            drawBank(p);
            break;
        case Art::Coins:
            drawCoins(p);
            break;
        case Art::Document:
            drawDocument(p);
            break;
        case Art::Transfer:
            drawTransfer(p);
            break;
        case Art::UserAdd:
            drawPersonIcon(p, true, false);
            break;
        case Art::UserEdit:
            drawPersonIcon(p, false, true);
            break;
        case Art::Key:
            drawKey(p);
            break;
        case Art::Levels:
            drawLevels(p);
            break;
        case Art::Templates:
            drawTemplates(p);
            break;
        case Art::Parameters:
            drawGear(p);
            break;
        case Art::Customers:
            drawCustomers(p);
            break;
        case Art::Forms:
            drawForms(p);
            break;
        case Art::Database:
            drawDatabase(p);
            break;
        case Art::Lock:
            drawLock(p);
            break;
    }
    return pm;
}

}  // namespace payments
