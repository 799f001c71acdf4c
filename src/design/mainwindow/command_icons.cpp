/*
 * Draws every command icon in code instead of loading image files. A table maps action object
 * names to drawing functions that paint on a 32 by 32 canvas, using shared colours and helper
 * shapes. CommandIcon wraps the matching function in an icon engine that scales the canvas to
 * whatever size Qt asks for and dims it when disabled. ApplicationIcon uses the same engine with a
 * drawing of its own, and a name missing from the table gets a null icon.
 */
#include "design/mainwindow/command_icons.h"

#include "graphics/gp.h"
#include "model/regular_polygon.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>

#include <cmath>
#include <functional>

namespace strellis::design {
namespace {

// Every picture is drawn on a 32 x 32 canvas.
using Drawer = std::function<void(QPainter&)>;

// The palette shared by the pictures: ink for outlines and text, the others for fills and marks.
const QColor kInk(0x33, 0x3a, 0x44);
const QColor kBlue(0x2f, 0x6f, 0xb5);
const QColor kLightBlue(0xcf, 0xe2, 0xf6);
const QColor kOrange(0xe8, 0x8a, 0x1a);
const QColor kGreen(0x3c, 0x9a, 0x4a);
const QColor kRed(0xc8, 0x3a, 0x32);
const QColor kPaper(0xfb, 0xfb, 0xf8);

// Round joins and caps keep corners and short strokes soft when scaled down. The width is in
// canvas units, so 2.0 becomes one pixel at a 16 pixel icon.
QPen Pen(const QColor& c, double w = 2.0) {
    QPen pen(c, w);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// A page with its top-right corner folded: the outline cuts the corner 6 units in, and the two
// extra lines draw the fold. With the default rect the fold runs from (19,3) down to (19,9) and
// across to (25,9).
void Sheet(QPainter& p, QRectF r = QRectF(7, 3, 18, 25)) {
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 6, r.top());
    path.lineTo(r.right(), r.top() + 6);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(Pen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - 6, r.top()), QPointF(r.right() - 6, r.top() + 6));
    p.drawLine(QPointF(r.right() - 6, r.top() + 6), QPointF(r.right(), r.top() + 6));
}

// Draws alternating bars and gaps from the width list, starting with a bar. One unit is a 26th of
// the rect's width, and each run advances 1.1 times its own width. For the barcode command's rect,
// at left 3 with width 26, the unit is 1: the first bar is 2 wide at x = 3, and the next run
// starts at 5.2.
void Bars(QPainter& p, QRectF r) {
    static const int widths[] = {2, 1, 1, 3, 1, 2, 1, 1, 2, 1, 3, 1};
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    double x = r.left();
    bool bar = true;
    const double unit = r.width() / 26.0;
    for (int w : widths) {
        if (bar)
            p.drawRect(QRectF(x, r.top(), w * unit, r.height()));
        x += w * unit * 1.1;
        bar = !bar;
    }
}

// The handle is drawn first so the filled lens covers its inner end. The minus stroke is always
// drawn, and plus adds the vertical stroke through the same centre.
void Magnifier(QPainter& p, bool plus) {
    p.setPen(Pen(kInk, 3));
    p.drawLine(QPointF(19, 19), QPointF(28, 28));
    p.setPen(Pen(kInk, 2));
    p.setBrush(kLightBlue);
    p.drawEllipse(QPointF(13, 13), 9, 9);
    p.setPen(Pen(kBlue, 2.5));
    p.drawLine(QPointF(8.5, 13), QPointF(17.5, 13));
    if (plus)
        p.drawLine(QPointF(13, 8.5), QPointF(13, 17.5));
}

void CurvedArrow(QPainter& p, bool left) {
    p.save();
    // For the right-pointing version the whole canvas is mirrored about its centre, so x becomes
    // 32 - x. save and restore keep the mirror out of later drawing.
    if (!left) {
        p.translate(32, 0);
        p.scale(-1, 1);
    }
    QPainterPath path;
    path.moveTo(8, 14);
    path.cubicTo(12, 6, 26, 6, 26, 17);
    path.cubicTo(26, 23, 21, 26, 16, 26);
    p.setPen(Pen(kBlue, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    // The head sits at the path's start near (8,14), and the tail curls round to (16,26).
    QPolygonF head{{3, 9}, {13, 9}, {6, 18}};
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(head);
    p.restore();
}

// A back panel with a tab, then a lighter, slanted front flap drawn over it.
void Folder(QPainter& p) {
    p.setPen(Pen(kInk, 1.5));
    p.setBrush(QColor(0xf2, 0xc2, 0x4f));
    QPainterPath back;
    back.moveTo(3, 8);
    back.lineTo(12, 8);
    back.lineTo(14, 11);
    back.lineTo(27, 11);
    back.lineTo(27, 26);
    back.lineTo(3, 26);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(0xf8, 0xd8, 0x7a));
    p.drawPolygon(QPolygonF{{3, 26}, {7, 15}, {30, 15}, {27, 26}});
}

// Body, paper label, lower plate and then the dark slot, each drawn over the one before.
void Disk(QPainter& p) {
    p.setPen(Pen(kInk, 1.5));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 4, 14, 9));
    p.setBrush(kLightBlue);
    p.drawRect(QRectF(8, 18, 16, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRect(QRectF(18, 6, 3, 5));
}

// Paper going in, the body, then the outgoing sheet in front of the body with two text lines, and
// a green light on the body.
void Printer(QPainter& p) {
    p.setPen(Pen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 4, 14, 9));
    p.setBrush(QColor(0xb8, 0xc2, 0xcc));
    p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 19, 14, 9));
    p.setPen(Pen(kInk, 1));
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 25.5), QPointF(19, 25.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(25, 15.5), 1.3, 1.3);
}

// The pictures are laid out for vertical guide lines; the three kinds that align along rows are
// drawn the same way after a quarter turn. The painter state is restored before returning.
void AlignPicture(QPainter& p, int kind) {
    // kind: 0 left, 1 right, 2 top, 3 bottom, 4 horizontal centre, 5 vertical centre
    const bool vertical = kind == 2 || kind == 3 || kind == 5;
    p.save();
    if (vertical) {
        p.translate(32, 0);
        // Translating and then rotating maps a point (x, y) to (32 - y, x). A vertical guide at x
        // = 5 therefore becomes a horizontal one at y = 5, the top edge for kind 2.
        p.rotate(90);
    }
    // Two bars of different lengths; the kind changes only their horizontal placement and the
    // guide line.
    QRectF a(0, 6, 18, 7), b(0, 18, 12, 7);
    double line = 6;
    if (kind == 0 || kind == 2) {
        a.moveLeft(7);
        b.moveLeft(7);
        line = 5;
    } else if (kind == 1 || kind == 3) {
        a.moveRight(25);
        b.moveRight(25);
        line = 27;
    } else {
        // Centred on 16, the 18-wide bar moves to 7 and the 12-wide one to 10.
        a.moveLeft(16 - a.width() / 2);
        b.moveLeft(16 - b.width() / 2);
        line = 16;
    }
    p.setPen(Pen(kInk, 1.2));
    p.setBrush(kLightBlue);
    p.drawRect(a);
    p.setBrush(QColor(0xf6, 0xd6, 0xa8));
    p.drawRect(b);
    p.setPen(Pen(kBlue, 2));
    p.drawLine(QPointF(line, 3), QPointF(line, 29));
    p.restore();
}

// Two overlapping boxes with an arrow beside them. For up the arrow is on the right and points to
// the top; for down it is on the left and points to the bottom.
void OrderPicture(QPainter& p, bool up, bool all) {
    p.setPen(Pen(kInk, 1.2));
    p.setBrush(up ? QColor(0xf6, 0xd6, 0xa8) : kLightBlue);
    p.drawRect(QRectF(4, 4, 15, 13));
    p.setBrush(up ? kLightBlue : QColor(0xf6, 0xd6, 0xa8));
    p.drawRect(QRectF(13, 14, 15, 13));
    if (up) { // the front one drawn again on top
        p.setBrush(QColor(0xf6, 0xd6, 0xa8));
        p.drawRect(QRectF(4, 4, 15, 13));
    }
    p.setPen(Pen(kBlue, 2.2));
    const double x = up ? 24 : 8;
    // Going up, the shaft runs from y 11 to 2; going down, from 20 to 30. The "to" end is the tip.
    const double from = up ? 11 : 20, to = up ? 2 : 30;
    p.drawLine(QPointF(x, from), QPointF(x, to));
    // The head's arms point back against the direction: below the tip for up (dir 1) and above it
    // for down.
    const double dir = up ? 1 : -1;
    p.drawLine(QPointF(x, to), QPointF(x - 3, to + 3 * dir));
    p.drawLine(QPointF(x, to), QPointF(x + 3, to + 3 * dir));
    // all adds a bar across the tip.
    if (all)
        p.drawLine(QPointF(x - 3.5, to), QPointF(x + 3.5, to));
}

// The shackle is a U made of the left leg, a half arc over the top and the right leg. open
// shortens the right leg to end at y 9 and shifts the whole shackle by (4, -2).
void Padlock(QPainter& p, bool open) {
    p.setPen(Pen(kInk, 2.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    shackle.moveTo(10, 15);
    shackle.lineTo(10, 10);
    shackle.arcTo(QRectF(10, 4, 12, 12), 180, -180);
    shackle.lineTo(22, open ? 9 : 15);
    if (open)
        p.translate(4, -2);
    p.drawPath(shackle);
    // Undoes the shift so that the body stays in place.
    if (open)
        p.translate(-4, 2);
    p.setPen(Pen(kInk, 1.5));
    p.setBrush(kOrange);
    p.drawRoundedRect(QRectF(6, 14, 20, 14), 2, 2);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(16, 20), 1.8, 1.8);
}

// Splits the rect into cols by rows cells and fills the first row as a header. Lines fall at
// fractions of the size: with left 3, width 26 and 3 columns they sit at about x 11.67 and 20.33.
void GridTable(QPainter& p, QRectF r, int cols, int rows) {
    p.setPen(Pen(kInk, 1.3));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setBrush(kLightBlue);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), r.height() / rows));
    for (int c = 1; c < cols; ++c) {
        const double x = r.left() + r.width() * c / cols;
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    }
    for (int row = 1; row < rows; ++row) {
        const double y = r.top() + r.height() * row / rows;
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
}

// A filled rect with no border, used to mark a band over a drawn table or frame.
void Highlight(QPainter& p, QRectF r, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRect(r);
}

// Centres the text in r at a pixel size. The size is cut to a whole number, so any fraction is
// dropped.
void Letter(QPainter& p, const QString& text, QRectF r, const QColor& c, double size, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(int(size));
    font.setBold(bold);
    p.setFont(font);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, text);
}

// Built once, on the first call, as a function-local static and only read after that. Keys are
// action object names, and an action not listed here has no drawn icon.
const QHash<QString, Drawer>& Drawers() {
    static const QHash<QString, Drawer> drawers = [] {
        QHash<QString, Drawer> d;
        // A sheet with an orange plus at its lower right.
        d[QStringLiteral("Act_FileNew")] = [](QPainter& p) {
            Sheet(p);
            p.setPen(Pen(kOrange, 2.5));
            p.drawLine(QPointF(24, 20), QPointF(24, 30));
            p.drawLine(QPointF(19, 25), QPointF(29, 25));
        };
        d[QStringLiteral("Act_FileOpen")] = [](QPainter& p) { Folder(p); };
        d[QStringLiteral("Act_FileSave")] = [](QPainter& p) { Disk(p); };
        // The disk with a pen stroke across its lower right corner; the short ink line is the
        // pen's tip.
        d[QStringLiteral("Act_FileSaveAs")] = [](QPainter& p) {
            Disk(p);
            p.setPen(Pen(kOrange, 2.5));
            p.drawLine(QPointF(18, 29), QPointF(29, 18));
            p.setPen(Pen(kInk, 1));
            p.drawLine(QPointF(16, 31), QPointF(18, 29));
        };
        d[QStringLiteral("Act_Close")] = [](QPainter& p) {
            Sheet(p);
            p.setPen(Pen(kRed, 3));
            p.drawLine(QPointF(18, 18), QPointF(28, 28));
            p.drawLine(QPointF(28, 18), QPointF(18, 28));
        };
        // A sheet holding a 2 by 3 grid of rounded label blanks, 9 units apart across and 7.5
        // apart down.
        d[QStringLiteral("Act_Setup")] = [](QPainter& p) {
            p.setPen(Pen(kInk, 1.5));
            p.setBrush(kPaper);
            p.drawRect(QRectF(5, 3, 22, 26));
            p.setBrush(kLightBlue);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 2; ++c)
                    p.drawRoundedRect(QRectF(8 + c * 9, 6 + r * 7.5, 7, 5.5), 1.5, 1.5);
        };
        d[QStringLiteral("Act_ZoomIn")] = [](QPainter& p) { Magnifier(p, true); };
        d[QStringLiteral("Act_ZoomOut")] = [](QPainter& p) { Magnifier(p, false); };
        d[QStringLiteral("Act_Zoom")] = [](QPainter& p) {
            Magnifier(p, false);
            // The magnifier without the plus, with 1:1 in small bold text over the lens.
            Letter(p, QStringLiteral("1:1"), QRectF(4, 7, 18, 12), kBlue, 8, true);
        };
        d[QStringLiteral("Act_ShowGrid")] = [](QPainter& p) {
            p.setPen(Pen(kInk, 1));
            p.setBrush(kPaper);
            p.drawRect(QRectF(4, 4, 24, 24));
            p.setPen(Qt::NoPen);
            p.setBrush(kBlue);
            // Dots every 4 units from 8 to 24 in both directions, a 5 by 5 pattern of 25.
            for (int y = 8; y <= 24; y += 4)
                for (int x = 8; x <= 24; x += 4)
                    p.drawEllipse(QPointF(x, y), 0.9, 0.9);
        };
        d[QStringLiteral("Act_ShowRuler")] = [](QPainter& p) {
            p.setPen(Pen(kInk, 1.3));
            p.setBrush(QColor(0xf4, 0xd7, 0x7a));
            p.drawRect(QRectF(2, 10, 28, 12));
            // Ticks every 3 units from x 5. Where x - 5 is a multiple of 9, at 5, 14 and 23, the
            // tick is longer.
            for (int x = 5; x <= 27; x += 3)
                p.drawLine(QPointF(x, 10), QPointF(x, (x - 5) % 9 == 0 ? 17 : 14));
        };
        d[QStringLiteral("Act_ShowStatbar")] = [](QPainter& p) {
            p.setPen(Pen(kInk, 1.3));
            p.setBrush(kPaper);
            p.drawRect(QRectF(3, 5, 26, 22));
            Highlight(p, QRectF(4, 21, 25, 5), kBlue);
        };
        d[QStringLiteral("Act_ShowPanel")] = [](QPainter& p) {
            p.setPen(Pen(kInk, 1.3));
            p.setBrush(kPaper);
            p.drawRect(QRectF(3, 5, 26, 22));
            // A light strip down the right side of the frame with a divider line at its left edge.
            Highlight(p, QRectF(20, 6, 8, 20), kLightBlue);
            p.setPen(Pen(kInk, 1.3));
            p.drawLine(QPointF(20, 5), QPointF(20, 27));
        };
        d[QStringLiteral("Act_ExportPic")] = [](QPainter& p) {
            p.setPen(Pen(kInk, 1.5));
            p.setBrush(kPaper);
            p.drawRect(QRectF(3, 6, 22, 20));
            p.setPen(Qt::NoPen);
            p.setBrush(kGreen);
            p.drawPolygon(QPolygonF{{5, 24}, {12, 14}, {17, 20}, {20, 17}, {23, 24}});
            p.setBrush(kOrange);
            p.drawEllipse(QPointF(19, 11), 2.5, 2.5);
            p.setPen(Pen(kBlue, 2.5));
            p.drawLine(QPointF(22, 22), QPointF(30, 22));
            p.drawLine(QPointF(27, 19), QPointF(30, 22));
            p.drawLine(QPointF(27, 25), QPointF(30, 22));
        };
        d[QStringLiteral("Act_CheckLabels")] = [](QPainter& p) {
            // The sheet is moved left to make room for the green tick in its corner.
            Sheet(p, QRectF(4, 3, 18, 25));
            p.setPen(Pen(kInk, 1.3));
            for (double y : {9.0, 14.0, 19.0})
                p.drawLine(QPointF(8, y), QPointF(18, y));
            p.setPen(Pen(kGreen, 3));
            p.drawPolyline(QPolygonF{{16, 22}, {20, 27}, {29, 15}});
        };
        d[QStringLiteral("Act_Preview")] = [](QPainter& p) {
            Sheet(p, QRectF(4, 3, 18, 25));
            p.setPen(Pen(kInk, 3));
            p.drawLine(QPointF(22, 22), QPointF(29, 29));
            p.setPen(Pen(kInk, 2));
            p.setBrush(kLightBlue);
            p.drawEllipse(QPointF(18, 18), 6, 6);
        };
        d[QStringLiteral("Act_Print")] = [](QPainter& p) { Printer(p); };
        d[QStringLiteral("Act_Options")] = [](QPainter& p) {
            p.setPen(Pen(kInk, 1.5));
            p.setBrush(QColor(0xb8, 0xc2, 0xcc));
            p.save();
            // Eight teeth, each turned 45 degrees from the last, so the loop ends a full turn
            // round. The body and hub are drawn over the teeth's inner ends, and restore undoes
            // the translate.
            p.translate(16, 16);
            for (int i = 0; i < 8; ++i) {
                p.drawRect(QRectF(-2.5, -13.5, 5, 6));
                p.rotate(45);
            }
            p.drawEllipse(QPointF(0, 0), 9, 9);
            p.setBrush(kPaper);
            p.drawEllipse(QPointF(0, 0), 3.5, 3.5);
            p.restore();
        };
        d[QStringLiteral("Act_Help")] = [](QPainter& p) {
            p.setPen(Pen(kBlue, 1.5));
            p.setBrush(kBlue);
            p.drawEllipse(QPointF(16, 16), 13, 13);
            Letter(p, QStringLiteral("?"), QRectF(3, 3, 26, 26), Qt::white, 20, true);
        };
        d[QStringLiteral("Act_About")] = [](QPainter& p) {
            p.setPen(Pen(kBlue, 1.5));
            p.setBrush(kBlue);
            p.drawEllipse(QPointF(16, 16), 13, 13);
            Letter(p, QStringLiteral("i"), QRectF(3, 3, 26, 26), Qt::white, 20, true);
        };
        d[QStringLiteral("Act_ExitApplication")] = [](QPainter& p) {
            p.setPen(Pen(kInk, 1.5));
            p.setBrush(kPaper);
            p.drawRect(QRectF(4, 4, 14, 24));
            p.setPen(Pen(kRed, 2.5));
            p.drawLine(QPointF(13, 16), QPointF(29, 16));
            p.drawLine(QPointF(24, 11), QPointF(29, 16));
            p.drawLine(QPointF(24, 21), QPointF(29, 16));
        };
        d[QStringLiteral("Act_Pointer")] = [](QPainter& p) {
            p.setPen(Pen(kInk, 1.5));
            p.setBrush(Qt::white);
            p.drawPolygon(
                QPolygonF{{9, 3}, {9, 25}, {14, 20}, {18, 29}, {21, 28}, {17, 19}, {24, 19}});
        };
        d[QStringLiteral("Act_AddLine")] = [](QPainter& p) {
            p.setPen(Pen(kBlue, 3));
            p.drawLine(QPointF(5, 27), QPointF(27, 5));
            p.setPen(Pen(kInk, 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(3, 25, 4, 4));
            p.drawRect(QRectF(25, 3, 4, 4));
        };
        d[QStringLiteral("Act_AddRect")] = [](QPainter& p) {
            p.setPen(Pen(kBlue, 2.5));
            p.setBrush(kLightBlue);
            p.drawRect(QRectF(4, 7, 24, 18));
        };
        d[QStringLiteral("Act_AddRoundRect")] = [](QPainter& p) {
            p.setPen(Pen(kBlue, 2.5));
            p.setBrush(kLightBlue);
            p.drawRoundedRect(QRectF(4, 7, 24, 18), 6, 6);
        };
        d[QStringLiteral("Act_AddEllipse")] = [](QPainter& p) {
            p.setPen(Pen(kBlue, 2.5));
            p.setBrush(kLightBlue);
            p.drawEllipse(QRectF(3, 7, 26, 18));
        };
        d[QStringLiteral("Act_AddPolygon")] = [](QPainter& p) {
            // The outline a new element of the command has (a star by default), from its
            // unit box to the canvas.
            TRegularPolygon shape;
            TGPPath outline;
            shape.DrawGraphToPath(outline);
            // The bounding box of the element's own outline, in whatever units the polygon draws
            // in.
            const QRectF unit = outline.ToQ().boundingRect();
            QTransform toCanvas;
            // For a point, the steps apply right to left: move the box's corner to the origin,
            // scale the box to 26 by 26, then offset by (3, 3). The outline fills the canvas from
            // 3 to 29 whatever its own size or aspect.
            toCanvas.translate(3, 3);
            toCanvas.scale(26 / unit.width(), 26 / unit.height());
            toCanvas.translate(-unit.left(), -unit.top());
            p.setPen(Pen(kBlue, 2));
            p.setBrush(kLightBlue);
            p.drawPath(toCanvas.map(outline.ToQ()));
        };
        // Three columns and four rows in a 26 by 22 frame.
        d[QStringLiteral("Act_AddGrid")] = [](QPainter& p) { GridTable(p, {3, 5, 26, 22}, 3, 4); };
        d[QStringLiteral("Act_AddText")] = [](QPainter& p) {
            // A large bold A with a smaller a overlapping its right side.
            Letter(p, QStringLiteral("A"), QRectF(0, 0, 22, 30), kBlue, 26, true);
            Letter(p, QStringLiteral("a"), QRectF(16, 8, 16, 22), kInk, 17, false);
        };
        d[QStringLiteral("Act_AddImage")] = [](QPainter& p) {
            p.setPen(Pen(kInk, 1.5));
            p.setBrush(QColor(0xd9, 0xec, 0xfb));
            p.drawRect(QRectF(3, 5, 26, 22));
            p.setPen(Qt::NoPen);
            p.setBrush(kGreen);
            p.drawPolygon(QPolygonF{{4, 26}, {12, 14}, {19, 23}, {23, 18}, {28, 26}});
            p.setBrush(kOrange);
            p.drawEllipse(QPointF(22, 11), 3, 3);
        };
        d[QStringLiteral("Act_AddBarcode")] = [](QPainter& p) {
            Bars(p, QRectF(3, 5, 26, 18));
            // Digits under the bars, centred across the full canvas width.
            Letter(p, QStringLiteral("123456"), QRectF(0, 22, 32, 9), kInk, 8, false);
        };
        d[QStringLiteral("Act_Copy")] = [](QPainter& p) {
            Sheet(p, QRectF(3, 2, 16, 21));
            // Two sheets; the second is drawn later, so it lies on top.
            Sheet(p, QRectF(12, 9, 16, 21));
        };
        d[QStringLiteral("Act_Cut")] = [](QPainter& p) {
            p.setPen(Pen(kInk, 2));
            p.drawLine(QPointF(9, 3), QPointF(20, 21));
            p.drawLine(QPointF(23, 3), QPointF(12, 21));
            p.setBrush(Qt::NoBrush);
            p.setPen(Pen(kRed, 2.5));
            p.drawEllipse(QPointF(9, 25), 4.5, 4.5);
            p.drawEllipse(QPointF(23, 25), 4.5, 4.5);
        };
        d[QStringLiteral("Act_Paste")] = [](QPainter& p) {
            p.setPen(Pen(kInk, 1.5));
            p.setBrush(QColor(0xc9, 0x9a, 0x5b));
            p.drawRoundedRect(QRectF(4, 5, 20, 24), 2, 2);
            p.setBrush(QColor(0xb8, 0xc2, 0xcc));
            p.drawRoundedRect(QRectF(9, 2, 10, 6), 1.5, 1.5);
            Sheet(p, QRectF(14, 12, 15, 18));
        };
        d[QStringLiteral("Act_DeleteGraph")] = [](QPainter& p) {
            p.setPen(Pen(kRed, 4));
            p.drawLine(QPointF(7, 7), QPointF(25, 25));
            p.drawLine(QPointF(25, 7), QPointF(7, 25));
        };
        d[QStringLiteral("Act_Group")] = [](QPainter& p) {
            // A dashed frame around the two shapes; the ungroup picture draws them apart with a
            // dashed divider instead.
            p.setPen(QPen(kInk, 1.2, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(2, 2, 28, 28));
            p.setPen(Pen(kBlue, 1.5));
            p.setBrush(kLightBlue);
            p.drawRect(QRectF(6, 6, 12, 10));
            p.setBrush(QColor(0xf6, 0xd6, 0xa8));
            p.drawEllipse(QRectF(13, 13, 14, 13));
        };
        d[QStringLiteral("Act_Ungroup")] = [](QPainter& p) {
            p.setPen(Pen(kBlue, 1.5));
            p.setBrush(kLightBlue);
            p.drawRect(QRectF(3, 3, 12, 10));
            p.setBrush(QColor(0xf6, 0xd6, 0xa8));
            p.drawEllipse(QRectF(16, 16, 13, 13));
            p.setPen(QPen(kInk, 1.2, Qt::DashLine));
            p.drawLine(QPointF(4, 28), QPointF(28, 4));
        };
        d[QStringLiteral("Act_Lock")] = [](QPainter& p) { Padlock(p, false); };
        d[QStringLiteral("Act_UnlockAll")] = [](QPainter& p) { Padlock(p, true); };
        const char* const aligns[] = {"Act_AlignLeft",   "Act_AlignRight",   "Act_AlignTop",
                                      "Act_AlignBottom", "Act_AlignHCenter", "Act_AlignVCenter"};
        // i is captured by value, so each entry keeps its own kind from 0 to 5, in the order of
        // the names above.
        for (int i = 0; i < 6; ++i)
            d[QLatin1String(aligns[i])] = [i](QPainter& p) { AlignPicture(p, i); };
        d[QStringLiteral("Act_BringUp")] = [](QPainter& p) { OrderPicture(p, true, false); };
        d[QStringLiteral("Act_BringTop")] = [](QPainter& p) { OrderPicture(p, true, true); };
        d[QStringLiteral("Act_Sendback")] = [](QPainter& p) { OrderPicture(p, false, false); };
        d[QStringLiteral("Act_SendBottom")] = [](QPainter& p) { OrderPicture(p, false, true); };
        // The undo arrow points left, and redo is its mirror image.
        d[QStringLiteral("QAct_Undo")] = [](QPainter& p) { CurvedArrow(p, true); };
        d[QStringLiteral("QAct_Redo")] = [](QPainter& p) { CurvedArrow(p, false); };
        // A copy first: inserting may move the entry being copied.
        d.insert(QStringLiteral("QAct_ZoomIn"), d.value(QStringLiteral("Act_ZoomIn")));
        // A copy first: inserting may move the entry being copied.
        d.insert(QStringLiteral("QAct_ZoomOut"), d.value(QStringLiteral("Act_ZoomOut")));
        // Data page.
        const auto rowIcon = [](int mark) {
            // Returns a drawer bound to mark. Mark 0 adds a green plus and 1 a red cross, both
            // over an orange band; 2 whites out the band and adds no mark.
            return [mark](QPainter& p) {
                GridTable(p, {3, 5, 26, 22}, 3, 4);
                // The band covers the third table row. With top 5 and height 22 over four rows,
                // that row runs from 16 to 21.5, and the band is inset slightly to sit inside the
                // lines.
                Highlight(p, QRectF(3.7, 16.2, 24.6, 4.8),
                          mark == 2 ? QColor(255, 255, 255) : kOrange.lighter(140));
                if (mark == 0) {
                    p.setPen(Pen(kGreen, 2.5));
                    p.drawLine(QPointF(26, 13), QPointF(26, 23));
                    p.drawLine(QPointF(21, 18), QPointF(31, 18));
                } else if (mark == 1) {
                    p.setPen(Pen(kRed, 2.5));
                    p.drawLine(QPointF(22, 14), QPointF(30, 22));
                    p.drawLine(QPointF(30, 14), QPointF(22, 22));
                }
            };
        };
        d[QStringLiteral("Act_DataAddRow")] = rowIcon(0);
        d[QStringLiteral("Act_DataDelRow")] = rowIcon(1);
        d[QStringLiteral("Act_DataEmptyRow")] = rowIcon(2);
        const auto colIcon = [](int mark) {
            // Like the row pictures but for the middle column, with two more marks: 3 writes ab
            // and 4 writes # in the lower right, both over the orange band.
            return [mark](QPainter& p) {
                GridTable(p, {3, 5, 26, 22}, 3, 4);
                // For three columns of width 26 starting at 3, the middle column spans about x
                // 11.67 to 20.33; the band sits just inside it.
                Highlight(p, QRectF(12.4, 5.7, 7.8, 20.6),
                          mark == 2 ? QColor(255, 255, 255) : kOrange.lighter(140));
                if (mark == 0) {
                    p.setPen(Pen(kGreen, 2.5));
                    p.drawLine(QPointF(25, 19), QPointF(25, 29));
                    p.drawLine(QPointF(20, 24), QPointF(30, 24));
                } else if (mark == 1) {
                    p.setPen(Pen(kRed, 2.5));
                    p.drawLine(QPointF(21, 20), QPointF(29, 28));
                    p.drawLine(QPointF(29, 20), QPointF(21, 28));
                } else if (mark == 3) {
                    Letter(p, QStringLiteral("ab"), QRectF(14, 18, 18, 13), kBlue, 10, true);
                } else if (mark == 4) {
                    Letter(p, QStringLiteral("#"), QRectF(16, 16, 16, 16), kBlue, 14, true);
                }
            };
        };
        d[QStringLiteral("Act_DataAddCol")] = colIcon(0);
        d[QStringLiteral("Act_DataDelCol")] = colIcon(1);
        d[QStringLiteral("Act_DataEmptyCol")] = colIcon(2);
        d[QStringLiteral("Act_RenameCol")] = colIcon(3);
        d[QStringLiteral("Act_DataAmountCol")] = colIcon(4);
        d[QStringLiteral("Act_DataFind")] = [](QPainter& p) {
            // A smaller two by three table, with the same lens as the preview picture over its
            // corner.
            GridTable(p, {2, 3, 20, 18}, 2, 3);
            p.setPen(Pen(kInk, 3));
            p.drawLine(QPointF(22, 22), QPointF(29, 29));
            p.setPen(Pen(kInk, 2));
            p.setBrush(kLightBlue);
            p.drawEllipse(QPointF(18, 18), 6, 6);
        };
        d[QStringLiteral("Act_DataRefresh")] = [](QPainter& p) {
            p.setPen(Pen(kGreen, 3));
            p.setBrush(Qt::NoBrush);
            // Angles are in sixteenths of a degree. The arc starts at 30 degrees and spans 280,
            // leaving an 80 degree gap at the upper right where the head goes.
            p.drawArc(QRectF(5, 5, 22, 22), 30 * 16, 280 * 16);
            p.setPen(Qt::NoPen);
            p.setBrush(kGreen);
            p.drawPolygon(QPolygonF{{20, 3}, {30, 9}, {21, 14}});
        };
        d[QStringLiteral("Act_DataSequence")] = [](QPainter& p) {
            // One column of four rows; the three digits sit in rows two to four, below the header
            // row.
            GridTable(p, {3, 3, 14, 26}, 1, 4);
            Letter(p, QStringLiteral("1"), QRectF(3, 9, 14, 6), kInk, 6, true);
            Letter(p, QStringLiteral("2"), QRectF(3, 15.5, 14, 6), kInk, 6, true);
            Letter(p, QStringLiteral("3"), QRectF(3, 22, 14, 6), kInk, 6, true);
            p.setPen(Pen(kBlue, 2.5));
            p.drawLine(QPointF(24, 6), QPointF(24, 27));
            p.drawLine(QPointF(20, 23), QPointF(24, 27));
            p.drawLine(QPointF(28, 23), QPointF(24, 27));
        };
        // A copy first: inserting may move the entry being copied.
        d.insert(QStringLiteral("Act_DataImagePath"), d.value(QStringLiteral("Act_AddImage")));
        const auto fileArrow = [](bool in) {
            return [in](QPainter& p) {
                // A sheet on the left. For in, a green arrow comes from the right edge into the
                // sheet; for out, a blue arrow leaves the sheet to the right.
                Sheet(p, QRectF(3, 3, 17, 24));
                p.setPen(Pen(in ? kGreen : kBlue, 2.8));
                const double from = in ? 30 : 14, to = in ? 14 : 30;
                p.drawLine(QPointF(from, 20), QPointF(to, 20));
                // The arms point back from the tip: to its right for in, whose arrow points left,
                // and to its left for out.
                const double dir = in ? 4 : -4;
                p.drawLine(QPointF(to, 20), QPointF(to + dir, 16));
                p.drawLine(QPointF(to, 20), QPointF(to + dir, 24));
            };
        };
        d[QStringLiteral("Act_DataImport")] = fileArrow(true);
        d[QStringLiteral("Act_DataExport")] = fileArrow(false);
        d[QStringLiteral("Act_DataLink")] = [](QPainter& p) {
            p.setPen(Pen(kBlue, 3));
            p.setBrush(Qt::NoBrush);
            // Two rounded links overlapping by 4 units.
            p.drawRoundedRect(QRectF(3, 11, 15, 10), 5, 5);
            p.drawRoundedRect(QRectF(14, 11, 15, 10), 5, 5);
        };
        d[QStringLiteral("Act_DataSQL")] = [](QPainter& p) {
            p.setPen(Pen(kInk, 1.5));
            p.setBrush(kLightBlue);
            p.drawRect(QRectF(6, 8, 20, 17));
            // A cylinder. The bottom ellipse goes first, then a borderless rect hides its upper
            // half so only the lower curve shows, then the sides and the top ellipse are drawn
            // over the rest.
            p.drawEllipse(QRectF(6, 21, 20, 8));
            p.setPen(Qt::NoPen);
            p.drawRect(QRectF(6.8, 20, 18.4, 5));
            p.setPen(Pen(kInk, 1.5));
            p.drawLine(QPointF(6, 8), QPointF(6, 25));
            p.drawLine(QPointF(26, 8), QPointF(26, 25));
            p.drawEllipse(QRectF(6, 4, 20, 8));
        };
        // The letters in alphabetical order with a downward arrow. The descending picture swaps
        // the letters, and the unsorted one replaces the arrow with a red slash.
        d[QStringLiteral("Act_DataSortAsce")] = [](QPainter& p) {
            Letter(p, QStringLiteral("A"), QRectF(2, 2, 16, 14), kInk, 12, true);
            Letter(p, QStringLiteral("Z"), QRectF(2, 16, 16, 14), kInk, 12, true);
            p.setPen(Pen(kBlue, 2.5));
            p.drawLine(QPointF(24, 4), QPointF(24, 28));
            p.drawLine(QPointF(20, 24), QPointF(24, 28));
            p.drawLine(QPointF(28, 24), QPointF(24, 28));
        };
        d[QStringLiteral("Act_DataSortDesc")] = [](QPainter& p) {
            Letter(p, QStringLiteral("Z"), QRectF(2, 2, 16, 14), kInk, 12, true);
            Letter(p, QStringLiteral("A"), QRectF(2, 16, 16, 14), kInk, 12, true);
            p.setPen(Pen(kBlue, 2.5));
            p.drawLine(QPointF(24, 4), QPointF(24, 28));
            p.drawLine(QPointF(20, 24), QPointF(24, 28));
            p.drawLine(QPointF(28, 24), QPointF(24, 28));
        };
        d[QStringLiteral("Act_DataSortNone")] = [](QPainter& p) {
            Letter(p, QStringLiteral("A"), QRectF(2, 2, 16, 14), kInk, 12, true);
            Letter(p, QStringLiteral("Z"), QRectF(2, 16, 16, 14), kInk, 12, true);
            p.setPen(Pen(kRed, 2.5));
            p.drawLine(QPointF(20, 8), QPointF(29, 24));
        };
        return d;
    }();
    return drawers;
}

// Draws the picture anew for every size asked, so it stays sharp at any scale.
class TDrawnIconEngine : public QIconEngine {
public:
    explicit TDrawnIconEngine(Drawer drawer) : FDrawer(std::move(drawer)) {}
    // Maps the 32 unit canvas onto rect, which need not be square: a 48 by 24 rect stretches x by
    // 1.5 and y by 0.75. Only Disabled changes the look, at 35 per cent opacity; the other modes
    // draw as Normal, and state is ignored. save and restore return the painter unchanged.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / 32.0, rect.height() / 32.0);
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.35);
        FDrawer(*painter);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // The pixmap is size times scale in real pixels, but the device pixel ratio keeps size as
        // its logical size, so painting into the logical rect uses every pixel. At 16 by 16 and
        // scale 2 that gives 32 by 32 pixels, one per canvas unit.
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        // Starts transparent, so only the drawn shapes show.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }
    // Copies the drawing function, so the clone does not depend on this engine.
    QIconEngine* clone() const override { return new TDrawnIconEngine(FDrawer); }
    QString key() const override { return QStringLiteral("TDrawnIconEngine"); }

private:
    Drawer FDrawer;
};

} // namespace

// Each call makes a new engine owned by the returned QIcon. An unknown name gives a null QIcon,
// which callers can test with isNull().
QIcon CommandIcon(const QString& actionName) {
    const auto& drawers = Drawers();
    const auto it = drawers.find(actionName);
    if (it == drawers.end())
        return QIcon();
    return QIcon(new TDrawnIconEngine(*it));
}

// Not in the table, so CommandIcon never returns it; the About window draws it at 96 pixels.
QIcon ApplicationIcon() {
    return QIcon(new TDrawnIconEngine([](QPainter& p) {
        p.setPen(QPen(QColor(0x1d, 0x4f, 0x8a), 1.2));
        p.setBrush(QColor(0x2f, 0x6f, 0xb5));
        // A blue rounded frame around a white label, an orange dot in the corner, and bars from
        // the same helper the barcode command uses.
        p.drawRoundedRect(QRectF(1.5, 4.5, 29, 23), 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(4.5, 7.5, 23, 17), 2, 2);
        p.setBrush(QColor(0xe8, 0x8a, 0x1a));
        p.drawEllipse(QPointF(25.5, 9.5), 2.4, 2.4);
        Bars(p, QRectF(7, 10, 18, 11));
    }));
}

} // namespace strellis::design
